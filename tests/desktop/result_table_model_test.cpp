// The results window's table model: the text a cell shows and the number behind it.
#include "desktop/result_table_model.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(ResultTableModel, DisplaysTheTextAndKeepsTheNumberOfEachCell) {
    const ResultTable rows = {
        JournalHeadings(),
        JournalRow({2030, JournalEvent::Movement, Currency::FromDouble(1234.56), "", "Deposit"}),
        JournalRow({2031, JournalEvent::Notice, std::nullopt, "", "Death of Ann, age 85"}),
    };
    ResultTableModel model;
    model.SetContent(FillGridFromRows(grid_kind::AccountJournal, rows, true));
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 5);  // the three headings and two empty columns
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Amount");
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), "");

    const struct {
        int row, column;
        const char* text;
        QVariant value;
    } cells[] = {
        {0, 0, "2030", QVariant(2030)},
        {0, 1, "1,235", QVariant(1234.56)},  // shown whole, kept exact
        {0, 2, "Deposit", QVariant()},
        {1, 1, "******", QVariant()},       // no amount, no number
        {1, 4, "", QVariant()},             // a column past the row's cells
    };
    for (const auto& c : cells) {
        const QModelIndex index = model.index(c.row, c.column);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString().toStdString(), c.text) << c.row << "," << c.column;
        EXPECT_EQ(index.data(Qt::UserRole), c.value) << c.row << "," << c.column;
    }
    EXPECT_EQ(model.index(0, 0).data(Qt::UserRole).typeId(), QMetaType::Int);
    // The event column reads from the left, the others are centred.
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignHCenter | Qt::AlignVCenter);
}

TEST(ResultTableModel, AProbabilityKeepsItsFraction) {
    ResultTableModel model;
    model.SetContent(FillGridFromRows(grid_kind::MonteCarlo,
                                      {{TextCell("Probability Is"), TextCell("That Estate Is More Than")},
                                       {ProbabilityCell(0.05f), MoneyCell(Currency::FromWhole(250000))}},
                                      true));
    EXPECT_EQ(model.index(0, 0).data().toString(), "5.0%");
    EXPECT_DOUBLE_EQ(model.index(0, 0).data(Qt::UserRole).toDouble(), 0.05f);
    EXPECT_EQ(model.index(0, 1).data().toString(), "250,000");
    EXPECT_DOUBLE_EQ(model.index(0, 1).data(Qt::UserRole).toDouble(), 250000.0);
}

}  // namespace
}  // namespace kel
