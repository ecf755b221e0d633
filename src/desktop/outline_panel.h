// The body of the outline window: the plan as a tree on the left and, docked on the right, the
// panel that says where the selection is and what can be done with it, above the calculate
// button. The panel only shows and asks; running an action is the window's business
// (actionRequested).
#pragma once

#include <QPoint>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "model/outline.h"
#include "model/plan.h"
#include "present/outline_actions.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QGridLayout;

namespace kel {

// A push button whose caption wraps onto several lines (the calculate button's captions are
// long sentences). text() and setText() work as for any button.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class OutlinePanel : public QWidget {
    Q_OBJECT
public:
    explicit OutlinePanel(QWidget* parent = nullptr);

    // Rebuilds the tree from the plan, every row expanded. The row of the object open in the
    // data-entry window is selected; otherwise the row at the remembered screen position (the
    // last selected row's place), so that after an edit the selection stays where the user was.
    void Rebuild(Plan& plan);
    // Forgets the remembered position: the first row is selected at the next rebuild (a plan
    // was opened or created).
    void ResetClickPoint();

    // The selection and what the panel offers for it.
    const OutlineSelection& selection() const { return selection_; }
    const OutlineLocation& location() const { return location_; }
    const std::vector<OutlineAction>& actions() const { return actions_; }
    const std::vector<OutlineNode>& nodes() const { return nodes_; }
    int selectedNode() const { return selectedNode_; }
    // Selects a row by its index in nodes() (the panel follows).
    void selectNode(int index);

    QTreeWidget* tree() const { return tree_; }
    WrappingButton* calculateButton() const { return calculate_; }
    QLabel* headingLabel() const { return heading_; }
    QLabel* locationLabel() const { return locationLabel_; }
    QLabel* hintLabel() const { return hint_; }
    // Action row i: its "text:" label and its "..." button (rows beyond the list are hidden).
    QLabel* actionLabel(int i) const;
    QPushButton* actionButton(int i) const;
    int actionRowCount() const { return static_cast<int>(rows_.size()); }
    QWidget* actionPanel() const { return panel_; }

    // The two row pictures: levels 0 and 2 show the first, levels 1 and 3 the second.
    static QIcon LevelPicture(int level);

signals:
    // The user asked for action `index` of actions(): its button, a double click (0), Enter (0),
    // or the Delete key (the delete action).
    void actionRequested(int index);
    // The selection (and with it the action list) changed.
    void selectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    void CurrentLocationDialog();
    void EnsureRows(int count);
    void FitColumn();
    void RememberClickPoint(QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOfNode(int index) const;

    Plan* plan_ = nullptr;
    std::vector<OutlineNode> nodes_;
    std::vector<QTreeWidgetItem*> items_;
    int selectedNode_ = -1;
    OutlineSelection selection_;
    OutlineLocation location_;
    std::vector<OutlineAction> actions_;
    bool rebuilding_ = false;
    // Where the selected row sits in the tree's viewport, and the scroll position with it.
    QPoint clickPoint_;
    int scrollValue_ = 0;
    bool haveClickPoint_ = false;

    QTreeWidget* tree_;
    QWidget* panel_;
    QLabel* hint_;
    QLabel* heading_;
    QLabel* locationLabel_;
    QGridLayout* rowsLayout_;
    struct Row {
        QLabel* label;
        QPushButton* button;
    };
    std::vector<Row> rows_;
    WrappingButton* calculate_;
};

}  // namespace kel
