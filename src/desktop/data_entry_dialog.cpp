/*
 * Runs a modal data-entry dialog over a PageEngine, which holds the pages, their fields and the
 * outcome of each button. Each ordinary page is built fresh from the engine's current Page into
 * controls_ and captions_, which are indexed like Page::Fields. A button press first writes the
 * controls back into the fields with ReadControls, then asks the engine whether to stay, show a
 * new page or finish. A Monte Carlo page instead shows a fixed panel of line edits, built once,
 * whose edits go to the engine's MonteCarloPage keystroke by keystroke. Enter is caught by event
 * filters and steps from field to field, pressing More or Close at the last one; the window's
 * place is read from and saved to a settings file in twips.
 */
#include "desktop/data_entry_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "desktop/gui_host.h"
#include "desktop/shell_dialogs.h"
#include "desktop/window_placement.h"
#include "files/settings.h"
#include "model/objects.h"

namespace kel {

namespace {

const QColor kPanelColor(128, 255, 128);  // light green, as every panel of the window

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The prompts separate their paragraphs with CR LF pairs.
QWidget* MakePanel(const char* name) {
    auto* panel = new QWidget;
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelColor);
    panel->setPalette(palette);
    return panel;
}

// A caption that works its check box or option button when clicked, as the caption of a single
// control would.
class CaptionLabel final : public QLabel {
public:
    CaptionLabel(const QString& text, QAbstractButton* target) : QLabel(text), target_(target) {}

protected:
    // Clicks the target only when the release lands inside the label and the target is enabled, so
    // dragging off the caption or clicking beside a disabled option does nothing. The label still
    // receives the event afterwards.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (target_ != nullptr && target_->isEnabled() && rect().contains(event->position().toPoint())) {
            target_->click();
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    QAbstractButton* target_;
};

QLabel* MakeCaption(const QString& text, int width, QAbstractButton* target = nullptr) {
    // With a target the caption is a CaptionLabel that clicks it. Captions are right-aligned and
    // word-wrapped at a fixed width, so long text grows downward instead of widening the column.
    QLabel* label = target != nullptr ? new CaptionLabel(text, target) : new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(width);
    return label;
}

QLabel* MakeHeading(const QString& text) {
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The width of a text box by its kind and mode, in twips, and a sample of the widest text it holds.
std::pair<int, const char*> TextBoxWidth(const PageField& f) {
    const int mode = f.ValueMode();
    // Priority, age and sequence values are short, so their date and number boxes use the small
    // width. For example, a Number in Age mode gets 450 twips sized for "0000", while any other
    // Number gets 1300 twips sized for "999,999,999".
    const bool small = mode == field_mode::Priority || mode == field_mode::Age || mode == field_mode::Sequence;
    switch (f.Kind) {
        case FieldKind::Text:
            return mode == field_mode::StateCode ? std::pair{450, "WWW"} : std::pair{2490, "W"};
        case FieldKind::Date:
            return small ? std::pair{450, "0000"} : std::pair{1300, "Sep 30 1950"};
        case FieldKind::Percent:
            return {750, "100.25%"};
        case FieldKind::Number:
            return small ? std::pair{450, "0000"} : std::pair{1300, "999,999,999"};
        // Any other kind gets 2385 twips, the same width as a list box.
        default:
            return {2385, "W"};
    }
}

}  // namespace

// Converts twips to pixels at 15 twips per pixel, times the font scale, rounded to nearest. For
// example, 1300 twips is 86.67 + 0.5, giving 87 pixels at scale 1.0, and 104.0 + 0.5, giving 104
// pixels at scale 1.2.
int FormDataEntry::Px(int twips) const { return static_cast<int>(twips / 15.0 * scale_ + 0.5); }

FormDataEntry::FormDataEntry(PageEngine& engine, std::filesystem::path iniPath, QWidget* parent)
    : QDialog(parent, kDialogFrame),
      engine_(engine),
      iniPath_(std::move(iniPath)) {
    setObjectName(QStringLiteral("FormDataEntry"));
    setModal(true);
    // The window was drawn for an 8-point font 13 pixels high; a larger font widens the columns alike.
    scale_ = std::max(1.0, QFontMetricsF(font()).height() / 13.0);

    // Every size below goes through Px, so it depends on scale_ having been set just above. The
    // main layout has no size constraint, leaving the window's size to FitWindow's setFixedSize.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->setSizeConstraint(QLayout::SetNoConstraint);

    // The Monte Carlo panel is built once here and afterwards only shown or hidden; the data
    // panel's rows are rebuilt for each page.
    monteCarloPanel_ = MakePanel("PictureMonteCarloData");
    BuildMonteCarloPanel();
    monteCarloPanel_->hide();

    dataPanel_ = MakePanel("PictureDataEntry");
    auto* data = new QVBoxLayout(dataPanel_);
    data->setContentsMargins(Px(60), Px(120), Px(60), Px(60));
    data->setSpacing(0);
    prompt_ = new QLabel;
    prompt_->setObjectName(QStringLiteral("LabelPrompt"));
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt_->setFixedWidth(Px(6555));
    data->addWidget(prompt_);
    data->addSpacing(Px(200));
    // rowsHost_ is a holder widget that ClearPage swaps for a fresh one on each page; the stretch
    // after it keeps the rows and the sequence buttons at the left.
    rowsArea_ = new QHBoxLayout;
    rowsArea_->setContentsMargins(0, 0, 0, 0);
    rowsHost_ = new QWidget;
    rowsArea_->addWidget(rowsHost_, 0, Qt::AlignTop);
    rowsArea_->addStretch(1);
    // The payout-sequence page's buttons stand beside its rows, just below the prompt.
    sequenceButtons_ = new QWidget;
    auto* sequence = new QVBoxLayout(sequenceButtons_);
    sequence->setContentsMargins(0, 0, 0, 0);
    sequence->setSpacing(Px(75));
    applyRankButton_ = new QPushButton(QStringLiteral("Arrange By Sequence"));
    applyRankButton_->setObjectName(QStringLiteral("CommandApplyRank"));
    defaultRankButton_ = new QPushButton(QStringLiteral("Get Default Sequence"));
    defaultRankButton_->setObjectName(QStringLiteral("CommandDefaultRank"));
    for (QPushButton* b : {applyRankButton_, defaultRankButton_}) {
        b->setMinimumWidth(Px(1245));
        sequence->addWidget(b);
    }
    sequenceButtons_->hide();
    rowsArea_->addWidget(sequenceButtons_, 0, Qt::AlignTop);
    data->addLayout(rowsArea_);
    data->addStretch(1);

    buttonPanel_ = MakePanel("PictureButtons");
    // The button strip has a fixed height of 430 twips, and each of its four buttons a fixed
    // height of 375 twips.
    buttonPanel_->setFixedHeight(Px(430));
    auto* buttons = new QHBoxLayout(buttonPanel_);
    buttons->setContentsMargins(0, Px(25), 0, Px(30));
    buttons->setSpacing(Px(40));
    closeButton_ = new QPushButton(QStringLiteral("Close"));
    closeButton_->setObjectName(QStringLiteral("CmdOK"));
    backButton_ = new QPushButton(QStringLiteral("Back"));
    backButton_->setObjectName(QStringLiteral("cmdBack"));
    moreButton_ = new QPushButton(QStringLiteral("More. . ."));
    moreButton_->setObjectName(QStringLiteral("CmdMore"));
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
    cancelButton_->setObjectName(QStringLiteral("CmdCancel"));
    for (QPushButton* b : {closeButton_, backButton_, moreButton_, cancelButton_}) {
        b->setFixedHeight(Px(375));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    main->addWidget(monteCarloPanel_);
    main->addWidget(dataPanel_, 1);
    main->addWidget(buttonPanel_);
    // No default button: Enter in a field moves on to the next field (keyPressEvent), so typing is
    // never thrown away by a Cancel pressed with Enter. Escape still cancels, through reject.

    connect(closeButton_, &QPushButton::clicked, this, [this] { Press(button_code::Close); });
    connect(backButton_, &QPushButton::clicked, this, [this] { Press(button_code::Back); });
    connect(moreButton_, &QPushButton::clicked, this, [this] { Press(button_code::More); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Press(button_code::Cancel); });
    connect(applyRankButton_, &QPushButton::clicked, this, [this] { Press(button_code::ArrangeBySequence); });
    connect(defaultRankButton_, &QPushButton::clicked, this, [this] { Press(button_code::DefaultSequence); });

    // The first page is built before placement, so the size used for centring is the fitted one.
    ShowCurrentPage();
    // Placed before it is shown, so the window manager puts the frame where it was.
    RestorePlacement();
}

FormDataEntry::~FormDataEntry() = default;

// Lists the fields Enter steps through, in tab order: either the nine editable Monte Carlo boxes
// (the read-only starting value is left out) or the page's controls in field order. Disabled and
// hidden fields are dropped, so Enter skips them.
std::vector<QWidget*> FormDataEntry::EntryFields() const {
    std::vector<QWidget*> fields;
    if (engine_.MonteCarlo() != nullptr) {
        for (McsField f : {McsField::Expensebudget, McsField::ROImean, McsField::ROI68variance,
                           McsField::ROI95variance, McsField::COLAmean, McsField::COLA68variance,
                           McsField::COLA95variance, McsField::Seed, McsField::Trials}) {
            fields.push_back(McsControl(f));
        }
    } else {
        for (QWidget* control : controls_) {
            if (control != nullptr) fields.push_back(control);
        }
    }
    std::erase_if(fields, [](QWidget* w) { return !w->isEnabled() || w->isHidden(); });
    return fields;
}

void FormDataEntry::EnterPressed(QWidget* from) {
    const std::vector<QWidget*> fields = EntryFields();
    // The focused widget is matched either as a field itself or as a child of one, such as the
    // line edit inside an editable list.
    auto at = std::find_if(fields.begin(), fields.end(),
                           [from](QWidget* field) { return from != nullptr && (field == from || field->isAncestorOf(from)); });
    // The next field gets focus with its text selected, so typing replaces it.
    if (at != fields.end() && std::next(at) != fields.end()) {
        QWidget* next = *std::next(at);
        next->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(next)) edit->selectAll();
        return;
    }
    // The last field: the page goes forward as its own button would take it.
    if (moreButton_->isVisible() && moreButton_->isEnabled()) {
        Press(button_code::More);
    } else if (closeButton_->isEnabled()) {
        Press(button_code::Close);
    }
}

namespace {
// Return and keypad Enter count only without Shift, Ctrl, Alt or Meta; the keypad flag alone is
// ignored, so Enter on the number pad counts.
bool IsPlainEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}  // namespace

void FormDataEntry::WatchEnter(QWidget* field) {
    // An editable list keeps Enter for itself, so the fields are watched before they see it.
    field->installEventFilter(this);
    // The combo's own line edit is filtered too, because that is the widget that holds focus and
    // receives the key.
    if (auto* list = qobject_cast<QComboBox*>(field); list != nullptr && list->lineEdit() != nullptr) {
        list->lineEdit()->installEventFilter(this);
    }
}

// A plain Enter on a watched widget is consumed, so it never reaches the field or the dialog's own
// handling; every other event passes on.
bool FormDataEntry::eventFilter(QObject* watched, QEvent* event) {
    if (IsPlainEnter(event) && watched->isWidgetType()) {
        EnterPressed(static_cast<QWidget*>(watched));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormDataEntry::keyPressEvent(QKeyEvent* event) {
    QWidget* from = focusWidget();
    // A focused button takes Enter itself; anything else that lets Enter through lands here.
    if (IsPlainEnter(event) && qobject_cast<QPushButton*>(from) == nullptr) {
        event->accept();
        EnterPressed(from);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormDataEntry::FocusInvalidField() {
    // InvalidField indexes the page's fields, which controls_ mirrors. An out-of-range index, or
    // the null slot of a spacer, leaves focus where it is.
    const int index = engine_.CurrentPage().InvalidField;
    if (index < 0 || static_cast<std::size_t>(index) >= controls_.size()) return;
    QWidget* control = controls_[static_cast<std::size_t>(index)];
    if (control == nullptr) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    } else if (auto* list = qobject_cast<QComboBox*>(control); list != nullptr && list->lineEdit() != nullptr) {
        list->lineEdit()->selectAll();
    }
}

// A dialog closed before the engine finished reports Cancel.
int FormDataEntry::ResultCode() const { return engine_.Finished() ? engine_.Result() : button_code::Cancel; }

QWidget* FormDataEntry::FieldControl(const std::string& caption) const {
    // A caption not on the current page gives -1 and so null, as does a field with no control,
    // such as a spacer.
    const int i = engine_.CurrentPage().IndexOf(caption);
    return i < 0 || static_cast<std::size_t>(i) >= controls_.size() ? nullptr : controls_[static_cast<std::size_t>(i)];
}

QLabel* FormDataEntry::FieldCaption(const std::string& caption) const {
    const int i = engine_.CurrentPage().IndexOf(caption);
    return i < 0 || static_cast<std::size_t>(i) >= captions_.size() ? nullptr : captions_[static_cast<std::size_t>(i)];
}

QPushButton* FormDataEntry::Button(int code) const {
    switch (code) {
        case button_code::Close:
            return closeButton_;
        case button_code::Back:
            return backButton_;
        case button_code::More:
            return moreButton_;
        case button_code::Cancel:
            return cancelButton_;
        case button_code::ArrangeBySequence:
            return applyRankButton_;
        case button_code::DefaultSequence:
            return defaultRankButton_;
        default:
            return nullptr;
    }
}

void FormDataEntry::ShowCurrentPage() {
    // Order matters: the page's widgets must exist before ArrangeButtons and FitWindow measure
    // them. Focus is set here only when the window is already visible; before that, showEvent sets
    // it.
    setWindowTitle(Q(engine_.Caption()));
    if (engine_.MonteCarlo() != nullptr) {
        ShowMonteCarloPage();
    } else {
        monteCarloPanel_->hide();
        dataPanel_->show();
        BuildPage();
    }
    ArrangeButtons();
    FitWindow(engine_.CurrentPage().HeightTwips);
    if (isVisible()) FocusField();
}

void FormDataEntry::ClearPage() {
    // controls_ and captions_ are cleared first, so no pointer to a widget deleted below remains.
    // The button group belonged to the old host and goes with it.
    controls_.clear();
    captions_.clear();
    optionGroup_ = nullptr;
    auto* fresh = new QWidget;
    // replaceWidget puts an empty host in the old one's slot in rowsArea_, and deleting the old
    // host deletes every row widget it holds.
    rowsArea_->replaceWidget(rowsHost_, fresh);
    delete rowsHost_;
    rowsHost_ = fresh;
}

void FormDataEntry::BuildPage() {
    ClearPage();
    const Page& page = engine_.CurrentPage();
    prompt_->setText(WithLineFeeds(page.Prompt));
    sequenceButtons_->setVisible(page.SequenceButtons);

    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(Px(50));
    optionGroup_ = new QButtonGroup(rowsHost_);
    optionGroup_->setExclusive(true);
    QWidget* optionFrame = nullptr;
    QGridLayout* optionGrid = nullptr;
    const QFontMetrics metrics(font());

    // Both vectors match the page's field count, and their slots stay null for spacers and for
    // options without a control index.
    controls_.assign(page.Fields.size(), nullptr);
    captions_.assign(page.Fields.size(), nullptr);
    for (std::size_t i = 0; i < page.Fields.size(); ++i) {
        const PageField& f = page.Fields[i];
        const QString caption = Q(f.Caption);
        if (f.Kind == FieldKind::Spacer) {
            // A spacer adds 360 twips per unit of IntegerValue; for example, 2 gives 720 twips, or
            // 48 pixels at scale 1.
            rowsLayout_->addSpacing(Px(360 * f.IntegerValue));
            continue;
        }
        if (f.Kind == FieldKind::Option) {
            if (f.ControlIndex < 0) continue;
            if (optionFrame == nullptr) {
                // One frame holds the page's options, where its first option stands.
                optionFrame = new QWidget;
                optionFrame->setObjectName(QStringLiteral("PictureOptions"));
                optionGrid = new QGridLayout(optionFrame);
                optionGrid->setContentsMargins(Px(15), 0, 0, 0);
                optionGrid->setHorizontalSpacing(Px(75));
                optionGrid->setVerticalSpacing(Px(60));
                rowsLayout_->addWidget(optionFrame);
            }
            auto* option = new QRadioButton;
            option->setObjectName(QStringLiteral("OptionControl%1").arg(f.ControlIndex));
            option->setAccessibleName(caption);
            option->setChecked(f.Checked);
            // The option's id in the group is its ControlIndex, and the same number picks its grid
            // row, so options stand in ControlIndex order whatever their place among the fields.
            optionGroup_->addButton(option, f.ControlIndex);
            QLabel* label = MakeCaption(caption, Px(4620), option);
            label->setObjectName(QStringLiteral("OptionLabel%1").arg(f.ControlIndex));
            optionGrid->addWidget(label, f.ControlIndex, 0);
            optionGrid->addWidget(option, f.ControlIndex, 1, Qt::AlignLeft);
            WatchEnter(option);
            controls_[i] = option;
            captions_[i] = label;
            continue;
        }

        QWidget* control = nullptr;
        QAbstractButton* clickable = nullptr;
        switch (f.Kind) {
            case FieldKind::List: {
                auto* list = new QComboBox;
                list->setObjectName(QStringLiteral("ComboEntry%1").arg(f.ControlIndex));
                // The list accepts typing but inserts nothing typed. It starts with no item
                // selected, so what shows is the stored entry, which need not be one of the items.
                list->setEditable(true);
                list->setInsertPolicy(QComboBox::NoInsert);
                for (const std::string& title : f.ListItems) list->addItem(Q(title));
                list->setCurrentIndex(-1);
                list->setEditText(Q(f.Entry));
                list->setFixedWidth(Px(2385));
                control = list;
                break;
            }
            case FieldKind::Check: {
                auto* check = new QCheckBox;
                check->setObjectName(QStringLiteral("CheckEntry%1").arg(f.ControlIndex));
                check->setChecked(f.Checked);
                control = check;
                clickable = check;
                break;
            }
            default: {
                auto* edit = new QLineEdit(Q(f.Entry));
                edit->setObjectName(QStringLiteral("TextEntry%1").arg(f.ControlIndex));
                const auto [twips, sample] = TextBoxWidth(f);
                // The box is at least its twips width, and is widened when the sample text plus
                // 150 twips is wider in the current font.
                edit->setFixedWidth(std::max(Px(twips), metrics.horizontalAdvance(QLatin1String(sample)) + Px(150)));
                control = edit;
                break;
            }
        }
        control->setAccessibleName(caption);
        WatchEnter(control);
        // Only a check box gets a caption that clicks it; the other captions are set as buddies of
        // their controls.
        QLabel* label = MakeCaption(caption, Px(3735), clickable);
        label->setObjectName(QStringLiteral("LabelEntry%1").arg(static_cast<int>(i)));
        label->setBuddy(control);
        auto* row = new QHBoxLayout;
        row->setSpacing(Px(75));
        row->addWidget(label);
        row->addWidget(control, 0, Qt::AlignVCenter);
        row->addStretch(1);
        rowsLayout_->addLayout(row);
        controls_[i] = control;
        captions_[i] = label;
    }
    // Run after every control exists, since a field may be disabled by an option that stands later
    // on the page.
    BindDisablingOptions(page);

    // Tab order: the fields, then Close, Back, More and Cancel.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* next) {
        if (next == nullptr) return;
        if (previous != nullptr) QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (QWidget* control : controls_) chain(control);
    for (QWidget* b : {static_cast<QWidget*>(closeButton_), static_cast<QWidget*>(backButton_),
                       static_cast<QWidget*>(moreButton_), static_cast<QWidget*>(cancelButton_)}) {
        chain(b);
    }
    // The sequence buttons come last in the tab order, after Cancel, although they stand beside
    // the rows.
    if (page.SequenceButtons) {
        chain(applyRankButton_);
        chain(defaultRankButton_);
    }
}

void FormDataEntry::BindDisablingOptions(const Page& page) {
    for (std::size_t i = 0; i < page.Fields.size(); ++i) {
        // DisabledWhileOption holds the index of an option field; while that option is checked,
        // this field and its caption are disabled. An index that is out of range or not an option
        // is ignored.
        const int by = page.Fields[i].DisabledWhileOption;
        if (by < 0 || static_cast<std::size_t>(by) >= controls_.size() || controls_[i] == nullptr) continue;
        auto* option = qobject_cast<QRadioButton*>(controls_[static_cast<std::size_t>(by)]);
        if (option == nullptr) continue;
        QWidget* control = controls_[i];
        QWidget* caption = captions_[i];
        auto apply = [control, caption](bool selected) {
            control->setEnabled(!selected);
            if (caption != nullptr) caption->setEnabled(!selected);
        };
        // The state is applied once now and again on each toggle. The connection's context is the
        // control, so it ends when the page's rows are deleted.
        apply(option->isChecked());
        connect(option, &QRadioButton::toggled, control, apply);
    }
}

void FormDataEntry::BuildMonteCarloPanel() {
    // Three columns: the captions, the text boxes, and the remarks beside them.
    const int captionWidth = Px(3300);
    auto* grid = new QGridLayout(monteCarloPanel_);
    grid->setContentsMargins(Px(120), Px(120), Px(120), Px(120));
    grid->setHorizontalSpacing(Px(90));
    grid->setVerticalSpacing(Px(60));
    grid->setColumnMinimumWidth(0, captionWidth);
    grid->setColumnMinimumWidth(1, Px(1300));
    grid->setColumnStretch(2, 1);
    // row counts the grid rows as the lambdas below add them. A heading after the first gets extra
    // height above it, which sets the sections apart.
    int row = 0;
    auto heading = [&](const std::string& text) {
        QLabel* label = MakeHeading(Q(text));
        if (row > 0) grid->setRowMinimumHeight(row, label->sizeHint().height() + Px(120));
        grid->addWidget(label, row++, 0, 1, 3, Qt::AlignLeft | Qt::AlignBottom);
    };
    auto field = [&](McsField f, const std::string& caption, int widthTwips) {
        QLabel* label = MakeCaption(Q(caption), captionWidth);
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Mcs%1").arg(static_cast<int>(f)));
        edit->setAccessibleName(Q(caption));
        edit->setFixedWidth(Px(widthTwips));
        WatchEnter(edit);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        mcsEdits_[static_cast<std::size_t>(f)] = edit;
        // The read-only starting value is the one box whose edits are not sent to the engine.
        if (f != McsField::Startingvalue) {
            connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& text) { OnMonteCarloEdited(f, text); });
        }
        return row++;
    };
    auto remark = [&](int at, const std::string& text) {
        auto* label = new QLabel(Q(text));
        label->setWordWrap(true);
        label->hide();  // the standard-deviation remarks stay hidden
        grid->addWidget(label, at, 2, Qt::AlignLeft | Qt::AlignVCenter);
    };
    auto orLine = [&] {
        auto* label = new QLabel(Q(mcs_text::Or));
        grid->addWidget(label, row++, 0, 1, 2, Qt::AlignCenter);
    };

    heading(mcs_text::DecisionsHeading);
    field(McsField::Expensebudget, mcs_text::Budget, 1300);
    heading(mcs_text::CertaintiesHeading);
    field(McsField::Startingvalue, mcs_text::StartingValue, 1300);
    McsControl(McsField::Startingvalue)->setReadOnly(true);
    heading(mcs_text::UncertaintiesHeading);
    field(McsField::ROImean, mcs_text::ROImean, 750);
    // field returns the row it used, so each remark lands on the same grid row as its box.
    remark(field(McsField::ROI68variance, mcs_text::ROI68, 750), mcs_text::OneDeviation);
    orLine();
    remark(field(McsField::ROI95variance, mcs_text::ROI95, 750), mcs_text::TwoDeviations);
    field(McsField::COLAmean, mcs_text::COLAmean, 750);
    field(McsField::COLA68variance, mcs_text::COLA68, 750);
    orLine();
    field(McsField::COLA95variance, mcs_text::COLA95, 750);
    heading(mcs_text::RunningHeading);
    // The seed's remark and the run-time estimate stand right beside their boxes.
    auto besideBox = [&](McsField f, const std::string& caption, const std::string& text) {
        const int at = field(f, caption, 750);
        QLineEdit* edit = McsControl(f);
        // The box leaves its grid cell for a row layout spanning columns 1 and 2, so the text
        // follows the box directly instead of starting in column 2.
        grid->removeWidget(edit);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(Px(120));
        pair->addWidget(edit, 0, Qt::AlignVCenter);
        auto* label = new QLabel(Q(text));
        label->setWordWrap(true);
        pair->addWidget(label, 1);
        grid->addLayout(pair, at, 1, 1, 2);
        return label;
    };
    besideBox(McsField::Seed, mcs_text::Seed, mcs_text::SeedRemark);
    // The run-time label starts empty; ShowMonteCarloPage fills it, and so does each edit of
    // Trials.
    runTime_ = besideBox(McsField::Trials, mcs_text::Trials, "");
    runTime_->setObjectName(QStringLiteral("McsRunTime"));
    targetCaption_ = MakeCaption(Q(mcs_text::Target), captionWidth);
    targetValue_ = new QLabel;
    targetValue_->setObjectName(QStringLiteral("McsTarget"));
    grid->addWidget(targetCaption_, row, 0);
    grid->addWidget(targetValue_, row++, 1, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    // The last row takes the spare height, so the rows stay at the top of the panel.
    grid->setRowStretch(row, 1);
}

void FormDataEntry::ShowMonteCarloPage() {
    MonteCarloPage& mc = *engine_.MonteCarlo();
    dataPanel_->hide();
    sequenceButtons_->hide();
    monteCarloPanel_->show();
    // Every box, the read-only starting value included, takes its text from the engine.
    for (int i = 0; i < kMcsFieldCount; ++i) {
        const auto f = static_cast<McsField>(i);
        McsControl(f)->setText(Q(mc.Text(f)));
    }
    // The target line shows only when the page option is the Monte Carlo page itself.
    const bool alone = mc.PageOption() == kMonteCarloPage;
    runTime_->setText(Q(mc.RunTimeText()));
    targetCaption_->setVisible(alone);
    targetValue_->setVisible(alone);
    targetValue_->setText(Q(mc.TargetText()));
    QWidget* previous = nullptr;
    for (McsField f : {McsField::Expensebudget, McsField::ROImean, McsField::ROI68variance, McsField::ROI95variance,
                       McsField::COLAmean, McsField::COLA68variance, McsField::COLA95variance, McsField::Seed,
                       McsField::Trials}) {
        if (previous != nullptr) QWidget::setTabOrder(previous, McsControl(f));
        previous = McsControl(f);
    }
    for (QWidget* b : {static_cast<QWidget*>(closeButton_), static_cast<QWidget*>(backButton_),
                       static_cast<QWidget*>(moreButton_), static_cast<QWidget*>(cancelButton_)}) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
}

void FormDataEntry::ArrangeButtons() {
    const Page& page = engine_.CurrentPage();
    // Close runs the simulation only on a Monte Carlo page opened with the Monte Carlo page
    // option; then Back and More are hidden.
    const bool runSimulation = page.MonteCarlo && engine_.PageOption() == kMonteCarloPage;
    closeButton_->setText(runSimulation ? Q(mcs_text::RunSimulation) : QStringLiteral("Close"));
    backButton_->setVisible(!runSimulation);
    moreButton_->setVisible(!runSimulation);
    // "Run Simulation" reaches to where Back ends; Cancel takes the place of More and Cancel.
    closeButton_->setFixedWidth(Px(runSimulation ? 3350 : 1655));
    backButton_->setFixedWidth(Px(1655));
    moreButton_->setFixedWidth(Px(1655));
    cancelButton_->setFixedWidth(Px(runSimulation ? 3315 : 1665));
    closeButton_->setEnabled(page.CloseEnabled);
    backButton_->setEnabled(page.BackEnabled);
    moreButton_->setEnabled(page.MoreEnabled);
    // Cancel is always enabled, so any page can be left.
    cancelButton_->setEnabled(true);
}

void FormDataEntry::FitWindow(int heightTwips) {
    // Heights are those of the whole window, its caption bar included.
    const int width = std::max(Px(kPageWidthTwips), layout()->totalMinimumSize().width());
    layout()->activate();
    int needed = layout()->totalMinimumSize().height();
    if (layout()->hasHeightForWidth()) needed = std::max(needed, layout()->totalHeightForWidth(width));
    // The page height loses 405 twips before conversion, and the layout's need wins when it is
    // larger. For example, a 4905-twip page gives 300 pixels at scale 1.
    const int height = std::max(Px(heightTwips - 405), needed);
    // Wide enough for the whole caption in the title bar, beside its close button.
    const int titleRoom = QFontMetrics(font()).horizontalAdvance(windowTitle()) * 6 / 5 + Px(1800);
    setFixedSize(std::max(width, titleRoom), height);
}

void FormDataEntry::FocusField() {
    // On a Monte Carlo page focus goes to the mean return box. Elsewhere it goes to the first
    // field marked Focus, or to Cancel when no field is marked.
    if (engine_.MonteCarlo() != nullptr) {
        McsControl(McsField::ROImean)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Page& page = engine_.CurrentPage();
    for (std::size_t i = 0; i < page.Fields.size() && i < controls_.size(); ++i) {
        if (page.Fields[i].Focus && controls_[i] != nullptr) {
            controls_[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    cancelButton_->setFocus(Qt::OtherFocusReason);
}

void FormDataEntry::ReadControls() {
    Page& page = engine_.CurrentPage();
    // Writes each control back into the field of the same index: text from line edits and lists,
    // the checked state from check boxes and options. Null slots are skipped.
    for (std::size_t i = 0; i < page.Fields.size() && i < controls_.size(); ++i) {
        PageField& f = page.Fields[i];
        QWidget* control = controls_[i];
        if (control == nullptr) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            f.Entry = edit->text().toStdString();
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            f.Entry = list->currentText().toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            f.Checked = button->isChecked();
        }
    }
}

void FormDataEntry::OnMonteCarloEdited(McsField field, const QString& text) {
    MonteCarloPage* mc = engine_.MonteCarlo();
    if (mc == nullptr) return;
    QLineEdit* edit = McsControl(field);
    // The caret is passed as a byte count into the UTF-8 text, since the engine works on
    // std::string. The caret it returns is turned back into characters the same way below.
    const int caret = static_cast<int>(text.left(edit->cursorPosition()).toStdString().size());
    const MonteCarloPage::EditResult r = mc->Edit(field, text.toStdString(), caret, engine_.GetHost());
    const QString shown = Q(r.text);
    // Setting the text programmatically does not count as an edit, so neither the field nor its
    // partner rewrites itself again.
    if (shown != edit->text()) edit->setText(shown);
    edit->setCursorPosition(static_cast<int>(Q(r.text.substr(0, static_cast<std::size_t>(r.caret))).size()));
    // The engine may name a partner box, whose text is set without an edit signal.
    if (r.partner) McsControl(*r.partner)->setText(Q(r.partnerText));
    // Only an edit of Trials changes the run-time estimate.
    if (field == McsField::Trials) runTime_->setText(Q(mc->RunTimeText()));
}

void FormDataEntry::Press(int code) {
    // Presses after the engine has finished are ignored. The controls are read first so the engine
    // checks what is on screen; Monte Carlo boxes are already in the engine from their edits.
    if (engine_.Finished()) return;
    if (engine_.MonteCarlo() == nullptr) ReadControls();
    switch (engine_.Press(code)) {
        case PageEngine::Outcome::Stay:
            // After a message the next key goes to the field it was about, not to the button again.
            if (engine_.MonteCarlo() == nullptr) FocusInvalidField();
            break;
        case PageEngine::Outcome::NewPage:
            ShowCurrentPage();
            break;
        case PageEngine::Outcome::Finished:
            Finish();
            break;
    }
}

void FormDataEntry::Finish() {
    // The placement is saved before done closes the dialog, while the frame still stands where the
    // user left it.
    SavePlacement();
    done(engine_.Result());
}

void FormDataEntry::reject() {
    // Escape, and a window closed without a button, cancel the edit.
    if (!engine_.Finished()) {
        // The press runs through the engine like any other; only a finished engine lets the plain
        // reject close the dialog.
        Press(button_code::Cancel);
        return;
    }
    QDialog::reject();
}

void FormDataEntry::closeEvent(QCloseEvent* event) {
    // A close that does not go through a finished engine abandons the edit in the engine, and the
    // dialog still returns the engine's result code.
    if (!engine_.Finished()) {
        engine_.Abandon();
        SavePlacement();
        setResult(engine_.Result());
    }
    QDialog::closeEvent(event);
}

void FormDataEntry::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    KeepOnScreen(*this);
    // Focus is set on the next turn of the event loop, once the window is fully shown.
    QTimer::singleShot(0, this, [this] { FocusField(); });
}

namespace {
// The section of the settings file where the window's place is kept.
const std::string kWindowSection = WindowSettingsSection("Kelvandrum", "FormDataEntry");
}

void FormDataEntry::RestorePlacement() {
    // Centres the window on the parent's screen, or the primary screen, or a 1024 by 768 area when
    // there is neither; for example, an area 1920 wide and a window 600 wide give x = 660. A
    // stored Top key switches to the saved place, kept in twips at 15 per pixel.
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = frameGeometry().size();
    QPoint at((area.width() - size.width()) / 2 + area.left(), (area.height() - size.height()) / 2 + area.top());
    if (!iniPath_.empty() && !ReadIniString(kWindowSection, "Top", "", iniPath_).empty()) {
        WindowPlacement current;
        current.top = y() * 15;
        current.left = x() * 15;
        const WindowPlacement stored = RestoreWindowPlacement(kWindowSection, current, WindowTraits{}, iniPath_);
        at = QPoint(stored.left / 15, stored.top / 15);
    }
    // Never above or left of the screen, and never out of reach on a smaller screen.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    move(at);
}

void FormDataEntry::SavePlacement() {
    // placementSaved_ lets only the first of Finish and closeEvent write, so a close that follows
    // Finish saves nothing more.
    if (iniPath_.empty() || placementSaved_) return;
    placementSaved_ = true;
    const QRect frame = frameGeometry();
    WindowPlacement bounds;
    bounds.top = frame.top() * 15;
    bounds.left = frame.left() * 15;
    bounds.height = frame.height() * 15;
    bounds.width = frame.width() * 15;
    SaveWindowPlacement(kWindowSection, 0, bounds, iniPath_);
}

int RunDataEntry(QWidget* parent, Plan& plan, PlanObject& object, int pageOption, Host& host, const Clock& clock,
                 MonteCarloPageValues* monteCarloValues, const std::string& iniPath, DataEntryOptions* options) {
    // The dialog is shown only when Start succeeds, and an edit left unfinished when exec returns
    // is abandoned. The result and the payout-sequence flag come from the engine either way, so a
    // failed Start still reports a result.
    PageEngine engine(plan, object, pageOption, host, clock, monteCarloValues,
                      options != nullptr ? options->taxSwitches : nullptr);
    if (engine.Start()) {
        FormDataEntry form(engine, iniPath, parent);
        form.exec();
        if (!engine.Finished()) engine.Abandon();
    }
    if (options != nullptr) options->payoutSequenceChanged = engine.PayoutSequenceChanged();
    return engine.Result();
}

}  // namespace kel
