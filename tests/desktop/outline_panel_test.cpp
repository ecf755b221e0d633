/*
 * Tests the outline panel on its own, with no main window around it. The fixture fills a plan with
 * rows of every level plus one more person, shows the panel, records each index the panel's
 * actionRequested signal sends, and builds the tree from the plan. The helpers find rows by their
 * exact text at any depth, make a row current, send key presses to the tree, and read the visible
 * action rows back as strings. The tests then check the tree's order and pictures, the action
 * panel for a given selection, how keys and a double-click start actions, which row is selected
 * after a rebuild, and that dropped data is refused.
 */
#include "desktop/outline_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

#include "present/outline_fixture.h"

namespace kel {
namespace {

// A plan with two persons, an asset holding a deposit and a beneficiary, and an income-only
// pension withdrawal: every kind of row.
class OutlinePanelTest : public ::testing::Test {
protected:
    // The signal is connected before Rebuild runs, so the panel's first build already reports into
    // `requested`. The plan is filled before that same call.
    OutlinePanelTest() {
        test::AddRowsOfEveryLevel(plan);
        // A second person goes after the fixture's rows, so the Persons category gets two
        // children. The removal tests rely on that second child.
        plan.Persons.AddNewItem()->Title = "Bob";

        // The panel is shown so that visualItemRect gives real places and isVisible reports each
        // action row's own state. A widget whose parent is hidden always reports isVisible as
        // false.
        panel.resize(900, 600);
        panel.show();
        QObject::connect(&panel, &OutlinePanel::actionRequested, [this](int i) { requested.push_back(i); });
        panel.Rebuild(plan);
    }

    QTreeWidgetItem* Item(const std::string& text) {
        // MatchRecursive searches every level. When two rows share a text, the first match wins,
        // and nullptr means no row has that text.
        const auto found = panel.tree()->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Select(const std::string& text) {
        QTreeWidgetItem* item = Item(text);
        // A fatal assertion inside a helper returns only from the helper. The calling test goes
        // on, and its next check then fails.
        ASSERT_NE(item, nullptr) << text;
        panel.tree()->setCurrentItem(item);
    }
    void Key(int key) {
        // The key goes straight to the tree widget, the widget whose key handling turns Return,
        // Enter and Delete into actions.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(panel.tree(), &press);
    }
    std::string Current() {
        QTreeWidgetItem* item = panel.tree()->currentItem();
        return item ? item->text(0).toStdString() : std::string("<none>");
    }
    std::vector<std::string> ShownActionRows() {
        std::vector<std::string> rows;
        // The loop counts hidden surplus rows as well and keeps only the visible ones. Each kept
        // entry is the label, the button text and the button's "tag" property, for example "Edit
        // this Withdrawal:", "..." and "Edit".
        for (int i = 0; i < panel.actionRowCount(); ++i) {
            if (panel.actionLabel(i)->isVisible()) {
                rows.push_back(panel.actionLabel(i)->text().toStdString() + " " +
                               panel.actionButton(i)->text().toStdString() + " " +
                               panel.actionButton(i)->property("tag").toString().toStdString());
            }
        }
        return rows;
    }

    // The plan is declared first, so it outlives the panel that was built from it.
    Plan plan;
    OutlinePanel panel;
    std::vector<int> requested;
};

TEST_F(OutlinePanelTest, TheTreeShowsEveryRowInOrderWithItsLevelPicture) {
    std::vector<std::string> rows;
    QTreeWidgetItemIterator it(panel.tree());
    // Rows alternate between two level pictures. The test compares them by cacheKey, because QIcon
    // has no equality check.
    const qint64 first = OutlinePanel::LevelPicture(0).cacheKey();
    const qint64 second = OutlinePanel::LevelPicture(1).cacheKey();
    // If the two pictures were the same, the per-row icon check below would pass whatever the
    // depth.
    EXPECT_NE(first, second);
    for (; *it; ++it) {
        int depth = 0;
        // The depth is the number of parents. For example, "Deposits" sits under "Savings" under
        // "Assets" and so has depth 2, an indent of 4 spaces and the first picture.
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        rows.push_back(std::string(2 * depth, ' ') + (*it)->text(0).toStdString());
        // Every row that has children must start expanded.
        EXPECT_TRUE((*it)->isExpanded() || (*it)->childCount() == 0);
        EXPECT_EQ((*it)->icon(0).cacheKey(), depth % 2 == 0 ? first : second) << rows.back();
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Persons", "  Ann", "  Bob", "Annuities", "Assets", "  Savings",
                                              "    Deposits", "      $5,000 starting when opened forever",
                                              "    Beneficiaries", "      Carl", "Insurances", "IRAs-401(k)s",
                                              "Pensions or Other Income", "  Teacher", "    Withdrawals",
                                              "      Income only starting 2010 for 5 years", "Parameters",
                                              "  Our plan"}));
    // A fresh outline has its first row selected.
    EXPECT_EQ(Current(), "Persons");
}

TEST_F(OutlinePanelTest, TheActionPanelShowsTheLocationAndOneRowPerAction) {
    EXPECT_EQ(panel.headingLabel()->text().toStdString(), "What You Can Do With This Selection:");
    EXPECT_EQ(panel.headingLabel()->font().pointSize(), 14);
    EXPECT_TRUE(panel.headingLabel()->font().bold());
    EXPECT_TRUE(panel.locationLabel()->font().bold());
    EXPECT_EQ(panel.hintLabel()->text().toStdString(), "Click on an element in the outline to make your selection");

    // The location of a top-level account reads "category: title".
    Select("Savings");
    EXPECT_EQ(panel.locationLabel()->text().toStdString(), "Assets: Savings");
    EXPECT_EQ(ShownActionRows(), (std::vector<std::string>{"Edit this Asset account: ... Edit",
                                                           "Delete this Asset account: ... Delete",
                                                           "Add a Beneficiary instruction: ... Addbeneficiary",
                                                           "Add a Deposit instruction: ... Adddeposit",
                                                           "Add a Cost instruction: ... AddCost",
                                                           "Add a Transfer instruction: ... Addtransfer",
                                                           "Add a Withdrawal instruction: ... Addwithdrawal"}));

    // An instruction row's location spans two lines: first its account, then its group and the
    // instruction's own text.
    Select("Income only starting 2010 for 5 years");
    EXPECT_EQ(panel.locationLabel()->text().toStdString(),
              "Pensions or Other Income: Teacher\nWithdrawals: Income only starting 2010 for 5 years");
    // The label keeps room for at least four lines, so a long location does not move the action
    // rows below it.
    EXPECT_GE(panel.locationLabel()->minimumHeight(), 4 * panel.locationLabel()->fontMetrics().lineSpacing());
    EXPECT_EQ(ShownActionRows(),
              (std::vector<std::string>{"Edit this Withdrawal: ... Edit", "Delete this Withdrawal: ... Delete"}));

    // Surplus rows are hidden, never removed.
    EXPECT_EQ(panel.actionRowCount(), 7);

    // A button sends its own row index, not the action's tag.
    panel.actionButton(1)->click();
    EXPECT_EQ(requested, std::vector<int>{1});
}

TEST_F(OutlinePanelTest, KeysAndDoubleClickRunActions) {
    // Return starts action 0 on the person and Delete starts action 1. On the category, Delete
    // sends nothing and Enter sends 0, which gives {0, 1, 0}.
    Select("Ann");
    Key(Qt::Key_Return);
    Key(Qt::Key_Delete);
    Select("Persons");
    Key(Qt::Key_Delete);  // a category row has nothing to delete
    Key(Qt::Key_Enter);
    EXPECT_EQ(requested, (std::vector<int>{0, 1, 0}));

    requested.clear();
    QTreeWidgetItem* bob = Item("Bob");
    const QPoint at = panel.tree()->visualItemRect(bob).center();
    QWidget* viewport = panel.tree()->viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    // These events copy what Qt gets from a real double-click: press, release, double-click,
    // release. Each release carries no buttons still held.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    EXPECT_EQ(Current(), "Bob");
    // A double-click starts action 0 exactly once, even though two presses came before it.
    EXPECT_EQ(requested, std::vector<int>{0});
    // The double-click must not collapse the row it starts an action on.
    EXPECT_TRUE(bob->isExpanded() || bob->childCount() == 0);
}

TEST_F(OutlinePanelTest, AfterAnEditTheRowAtTheSameScreenPositionIsSelectedAgain) {
    Select("Bob");
    // The second person's row was the third row, at index 2. After the removal, index 2 holds
    // "Annuities", so selection follows the row's position, not the object.
    plan.Persons.Remove(1);  // a row above it goes
    panel.Rebuild(plan);
    EXPECT_EQ(Current(), "Annuities");
    EXPECT_EQ(panel.selection().Category, 2);
    EXPECT_EQ(panel.location().Text, "Annuities");

    // The rows got fewer than the remembered place: the last row.
    Select("Our plan");
    plan.Persons.Remove(1);
    plan.Assets.Item(1).Deposits.Remove(1);
    panel.Rebuild(plan);
    EXPECT_EQ(Current(), "Our plan");
}

TEST_F(OutlinePanelTest, TheObjectOpenInTheDataEntryWindowIsSelectedAfterARebuild) {
    Select("Persons");
    // An object flagged as open in the data-entry window wins over the remembered position, even
    // though the remembered row is the first one.
    plan.Assets.Item(1).Beneficiaries.Item(1).CurrentWizardDisplay = true;
    panel.Rebuild(plan);
    EXPECT_EQ(Current(), "Carl");
    EXPECT_EQ(panel.selection().InstructionKind, 1);
    // location().Text joins its lines with '\r', while the label shows them with '\n'.
    EXPECT_EQ(panel.location().Text, "Assets: Savings\rBeneficiaries: Carl");
}

TEST_F(OutlinePanelTest, DroppedDataIsRefused) {
    // The panel must accept drops so that drag events come to it at all; each drop is then refused
    // at enter.
    EXPECT_TRUE(panel.acceptDrops());  // the panel takes the drag so the main window never sees it
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/plan.kel"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts out accepted, so the check below proves the panel itself set it back to
    // ignored.
    enter.accept();
    QApplication::sendEvent(&panel, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
}  // namespace kel
