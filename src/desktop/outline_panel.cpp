/*
 * The outline window's body: a tree of the plan's outline on the left and, on the right, a
 * fixed-width panel that lists what can be done with the selected element (one label and "..."
 * button per action) above a word-wrapping calculate button. Rebuild turns a Plan into outline
 * nodes and tree items, then picks the row to select: the node the builder marks open, else the
 * row under the last remembered click point, else the first row. Each change of the current item
 * reads the selection, its location text and its actions, refills the panel and emits
 * selectionChanged. Action buttons, a double-click, Enter and Delete all emit actionRequested with
 * an index into the current actions.
 */
#include "desktop/outline_panel.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/gui_host.h"

namespace kel {

namespace {

// Width of the panel on the right: room for the longest action text beside its button.
constexpr int kPanelWidth = 310;
// The outline needs this much beside the panel, and the panel this much height to list an
// account's seven actions above the calculate button (the window is at least 7000 twips high).
constexpr int kMinimumTreeWidth = 200;
constexpr int kMinimumHeight = 440;

// A 16x16 folder drawn at run time on a transparent ground: a small tab over a larger rounded
// body.
QPixmap FolderPicture() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x9a, 0x74, 0x10));
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
    return pm;
}

// A 16x16 page with three ruled lines, at y 4, 7 and 10 (the loop stops before 13).
QPixmap DocumentPicture() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::white);
    p.drawRect(QRect(3, 1, 10, 14));
    p.setPen(QColor(0x30, 0x60, 0xb0));
    for (int y = 4; y <= 12; y += 3) p.drawLine(5, y, 11, y);
    return pm;
}

// The tree, with the width its rows need made available to the panel.
class OutlineTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    using QTreeWidget::sizeHintForColumn;
};

}  // namespace

// ---- WrappingButton --------------------------------------------------------------------------------

namespace {
// heightForWidth adds 2 * kButtonPadY (16) to the text height, but paintEvent insets the text by
// only kButtonPadY / 2 (4) top and bottom, so the wrapped text has vertical slack around it.
constexpr int kButtonPadX = 10;
constexpr int kButtonPadY = 8;
}  // namespace

// The fixed vertical policy with height-for-width makes layouts ask heightForWidth for the
// button's height at the width they give it, so a long caption grows the button downwards instead
// of widening it.
WrappingButton::WrappingButton(QWidget* parent) : QPushButton(parent) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The text is wrapped into the width less both side paddings, never narrower than 40. For example,
// a width of 260 wraps into 240 pixels, and two wrapped lines give twice the line height plus 16.
int WrappingButton::heightForWidth(int width) const {
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, qMax(40, width - 2 * kButtonPadX), 10000),
                                               Qt::AlignCenter | Qt::TextWordWrap, text());
    return r.height() + 2 * kButtonPadY;
}

// A preferred width of 260, with the height that width needs.
QSize WrappingButton::sizeHint() const {
    const int w = 260;
    return {w, heightForWidth(w)};
}

// At least 120 wide; the height follows the current width, or 120 while the button is narrower
// than that.
QSize WrappingButton::minimumSizeHint() const { return {120, heightForWidth(qMax(width(), 120))}; }

// The style draws the frame with the text cleared, because it would draw the caption on one line.
// The caption is then drawn wrapped, in the button-text colour of the active or disabled group.
void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(kButtonPadX, kButtonPadY / 2, -kButtonPadX, -kButtonPadY / 2),
               Qt::AlignCenter | Qt::TextWordWrap, text());
}

// ---- OutlinePanel ----------------------------------------------------------------------------------

QIcon OutlinePanel::LevelPicture(int level) {
    // Made once, on the first call. Even levels get the folder and odd levels the page: levels 0
    // and 2 are folders, levels 1 and 3 are pages.
    static const QIcon folder(FolderPicture());
    static const QIcon document(DocumentPicture());
    return level % 2 == 0 ? folder : document;
}

OutlinePanel::OutlinePanel(QWidget* parent) : QWidget(parent) {
    // Dragging anything over the outline is refused here, so that it never reaches the main
    // window, which would open a dropped plan file.
    setAcceptDrops(true);

    tree_ = new OutlineTree(this);
    tree_->setObjectName(QStringLiteral("OutlineTree"));
    tree_->setColumnCount(1);
    tree_->header()->hide();
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click runs the first action (see the connection below) instead of folding a branch,
    // and the tree is kept fully expanded.
    tree_->setExpandsOnDoubleClick(false);
    tree_->setUniformRowHeights(true);
    // The tree takes no drops itself; the panel's drag handlers at the end refuse them.
    tree_->setAcceptDrops(false);
    tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree_->setMinimumWidth(kMinimumTreeWidth);
    // One column as wide as the longest row or the view, whichever is wider: long rows scroll
    // sideways, and the selected row is highlighted across the whole view.
    tree_->header()->setSectionResizeMode(QHeaderView::Fixed);
    tree_->header()->setStretchLastSection(false);
    // On the viewport, so a resize refits the column; the filter on the tree itself (below)
    // catches Enter and Delete.
    tree_->viewport()->installEventFilter(this);
    // The selected row keeps its dark blue highlight with white text even when the tree does not
    // have the focus (after the data-entry window closes, or while the panel's buttons have it).
    QPalette pal = tree_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, QColor(0x00, 0x00, 0x80));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    tree_->setPalette(pal);
    tree_->installEventFilter(this);

    // The panel on the right.
    auto* side = new QFrame(this);
    side->setObjectName(QStringLiteral("PictureControls"));
    side->setFrameShape(QFrame::StyledPanel);
    side->setFixedWidth(kPanelWidth);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 8);

    auto* scroll = new QScrollArea(side);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Rows wrap to the panel's width, so the panel never scrolls sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel_ = new QWidget;
    scroll->setWidget(panel_);
    auto* v = new QVBoxLayout(panel_);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(0);

    auto* hintRow = new QHBoxLayout;
    auto* arrow = new QLabel(panel_);
    arrow->setPixmap(style()->standardIcon(QStyle::SP_ArrowLeft).pixmap(16, 16));
    arrow->setAlignment(Qt::AlignTop);
    hint_ = new QLabel(QStringLiteral("Click on an element in the outline to make your selection"), panel_);
    hint_->setWordWrap(true);
    hintRow->addWidget(arrow);
    hintRow->addWidget(hint_, 1);
    v->addLayout(hintRow);
    v->addSpacing(14);

    heading_ = new QLabel(QStringLiteral("What You Can Do With This Selection:"), panel_);
    QFont hf = heading_->font();
    hf.setPointSize(14);
    hf.setBold(true);
    heading_->setFont(hf);
    heading_->setWordWrap(true);
    heading_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(heading_);
    v->addSpacing(7);

    locationLabel_ = new QLabel(panel_);
    QFont lf = locationLabel_->font();
    lf.setBold(true);
    locationLabel_->setFont(lf);
    locationLabel_->setWordWrap(true);
    locationLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    locationLabel_->setTextFormat(Qt::PlainText);
    v->addWidget(locationLabel_);
    v->addSpacing(7);

    rowsLayout_ = new QGridLayout;
    rowsLayout_->setHorizontalSpacing(8);
    rowsLayout_->setVerticalSpacing(4);
    rowsLayout_->setColumnStretch(0, 1);
    v->addLayout(rowsLayout_);
    v->addStretch(1);
    sideLayout->addWidget(scroll, 1);

    calculate_ = new WrappingButton(side);
    calculate_->setObjectName(QStringLiteral("CommandCalculate"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 0);
    buttonRow->addWidget(calculate_);
    sideLayout->addLayout(buttonRow);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tree_, 1);
    layout->addWidget(side);
    // 510 by 440: the panel plus the smallest useful tree width.
    setMinimumSize(kPanelWidth + kMinimumTreeWidth, kMinimumHeight);

    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
    // Only a double-click on the current row counts, and only when it offers at least one action;
    // action 0 runs.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item != nullptr && item == tree_->currentItem() && !actions_.empty()) emit actionRequested(0);
    });

    // The rows are made up front so the panel's layout holds them from the start. EnsureRows adds
    // more if a selection ever lists more actions.
    EnsureRows(7);  // the longest list, an account's
    // At start location_ and actions_ are empty, so this clears the location and hides every row.
    CurrentLocationDialog();
}

QLabel* OutlinePanel::actionLabel(int i) const { return rows_.at(static_cast<std::size_t>(i)).label; }
QPushButton* OutlinePanel::actionButton(int i) const { return rows_.at(static_cast<std::size_t>(i)).button; }

// Rows are only ever added, never removed, and each starts hidden. Row i's button is named
// "cmdDoNow" followed by i.
void OutlinePanel::EnsureRows(int count) {
    while (static_cast<int>(rows_.size()) < count) {
        const int i = static_cast<int>(rows_.size());
        auto* label = new QLabel(panel_);
        label->setWordWrap(true);
        auto* button = new QPushButton(QStringLiteral("..."), panel_);
        button->setObjectName(QStringLiteral("cmdDoNow%1").arg(i));
        button->setFixedWidth(36);
        label->setBuddy(button);
        rowsLayout_->addWidget(label, i, 0, Qt::AlignVCenter);
        rowsLayout_->addWidget(button, i, 1, Qt::AlignVCenter);
        // Rows past the current action count are hidden; the check also keeps such a row from
        // emitting an index that has no action.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i < static_cast<int>(actions_.size())) emit actionRequested(i);
        });
        label->hide();
        button->hide();
        rows_.push_back({label, button});
    }
}

// Out of range, including -1 for "no node", gives null.
QTreeWidgetItem* OutlinePanel::ItemOfNode(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

// rebuilding_ mutes OnCurrentItemChanged while the tree is cleared and refilled. parents[l] holds
// the last item made at level l. For levels 0, 1, 2, 1, the third node goes under the second and
// the fourth under the first. A node whose parent level is empty becomes a top-level item.
void OutlinePanel::Rebuild(Plan& plan) {
    plan_ = &plan;
    rebuilding_ = true;
    int open = -1;
    nodes_ = BuildOutlineNodes(plan, &open);

    tree_->clear();
    items_.clear();
    items_.reserve(nodes_.size());
    std::vector<QTreeWidgetItem*> parents(4, nullptr);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const OutlineNode& n = nodes_[i];
        const int level = std::clamp(n.Level, 0, 3);
        QTreeWidgetItem* item = level == 0 || parents[static_cast<std::size_t>(level - 1)] == nullptr
                                    ? new QTreeWidgetItem(tree_)
                                    : new QTreeWidgetItem(parents[static_cast<std::size_t>(level - 1)]);
        item->setText(0, QString::fromStdString(n.Text));
        item->setIcon(0, LevelPicture(level));
        // The node's index, read back by OnCurrentItemChanged to find the selected node.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        parents[static_cast<std::size_t>(level)] = item;
        // Clearing the deeper levels keeps a later deep node from hanging under an item from an
        // earlier branch.
        for (std::size_t deeper = static_cast<std::size_t>(level) + 1; deeper < parents.size(); ++deeper) parents[deeper] = nullptr;
        items_.push_back(item);
    }
    tree_->expandAll();
    FitColumn();
    // Lays the new rows out now, so itemAt and the scrolling below see them.
    tree_->doItemsLayout();

    QTreeWidgetItem* select = ItemOfNode(open);
    // With no open node, the scroll position is restored and the row under the remembered point is
    // taken, so the same screen row stays selected.
    if (select == nullptr && haveClickPoint_) {
        tree_->verticalScrollBar()->setValue(scrollValue_);
        select = tree_->itemAt(clickPoint_);
        // Below the last row (the rows got fewer): the last row.
        if (select == nullptr && !items_.empty()) select = items_.back();
    }
    if (select == nullptr && !items_.empty()) select = items_.front();
    tree_->setCurrentItem(select);
    if (select != nullptr) tree_->scrollToItem(select);
    rebuilding_ = false;
    // The signals from setCurrentItem were muted above, so the panel is refreshed here once, for
    // the final selection.
    OnCurrentItemChanged(select);
}

// The next Rebuild without an open node then selects the first row.
void OutlinePanel::ResetClickPoint() {
    haveClickPoint_ = false;
    scrollValue_ = 0;
}

void OutlinePanel::selectNode(int index) {
    if (QTreeWidgetItem* item = ItemOfNode(index)) tree_->setCurrentItem(item);
}

// The centre of the item's row in viewport coordinates, with the scroll value it was taken at. A
// row with no valid rectangle leaves the previous point in place.
void OutlinePanel::RememberClickPoint(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const QRect r = tree_->visualItemRect(item);
    if (!r.isValid()) return;
    clickPoint_ = r.center();
    scrollValue_ = tree_->verticalScrollBar()->value();
    haveClickPoint_ = true;
}

void OutlinePanel::OnCurrentItemChanged(QTreeWidgetItem* current) {
    if (rebuilding_) return;
    // -1 when no item is current.
    selectedNode_ = current != nullptr ? current->data(0, Qt::UserRole).toInt() : -1;
    RememberClickPoint(current);
    selection_ = ReadSelection(nodes_, selectedNode_);
    location_ = DescribeLocation(selection_);
    // No actions before the first Rebuild has supplied a plan.
    actions_ = plan_ != nullptr ? ActionsForSelection(*plan_, selection_) : std::vector<OutlineAction>{};
    CurrentLocationDialog();
    emit selectionChanged();
}

// The location label's minimum height reserves the line count its level calls for. Rows beyond the
// action count are hidden but kept for later selections.
void OutlinePanel::CurrentLocationDialog() {
    locationLabel_->setText(WithLineFeeds(location_.Text));
    const int lines = LocationLineCount(location_.Level);
    locationLabel_->setMinimumHeight(lines * locationLabel_->fontMetrics().lineSpacing());
    EnsureRows(static_cast<int>(actions_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool used = i < actions_.size();
        if (used) {
            // The label ends in a colon; the button carries the action's tag as its "tag" property
            // and the full text as its tooltip.
            rows_[i].label->setText(QString::fromStdString(actions_[i].Text) + QLatin1Char(':'));
            rows_[i].button->setProperty("tag", QString::fromStdString(actions_[i].Tag));
            rows_[i].button->setToolTip(QString::fromStdString(actions_[i].Text));
        }
        rows_[i].label->setVisible(used);
        rows_[i].button->setVisible(used);
    }
}

// The column is as wide as the widest row or the viewport, whichever is larger. It is resized only
// when that width changed, so a resize does not set off needless re-layouts.
void OutlinePanel::FitColumn() {
    // The cast holds because tree_ is always made as an OutlineTree.
    const int wanted = qMax(static_cast<OutlineTree*>(tree_)->sizeHintForColumn(0), tree_->viewport()->width());
    if (tree_->header()->sectionSize(0) != wanted) tree_->header()->resizeSection(0, wanted);
}

// Enter and Delete are consumed even when no action matches, so the tree never handles them
// itself. Resize events pass on after the refit.
bool OutlinePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport() && event->type() == QEvent::Resize) FitColumn();
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const int i = EnterActionIndex(actions_); i >= 0) emit actionRequested(i);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            if (const int i = DeleteActionIndex(actions_); i >= 0) emit actionRequested(i);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// All three refuse the drag, whatever it carries.
void OutlinePanel::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void OutlinePanel::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void OutlinePanel::dropEvent(QDropEvent* event) { event->ignore(); }

}  // namespace kel
