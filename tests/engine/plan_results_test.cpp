// Combined yearly results and the estate journal.

#include "engine/plan_results.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace kel::test {
namespace {

// Short helper turning a double into Currency, so expected records can be written with plain
// numbers.
Currency M(double v) { return Currency::FromDouble(v); }

// Records posted for the same year are summed field by field. For 2030 that gives 100+1000=1100,
// 10+50=60, 5+20=25, 2+0=2 and 105+1030=1135. Year 2030 is row 1 and 2031 row 2, and row 0 is not
// checked.
TEST(PlanResults, AccountsPostingTheSameYearAddUp) {
    PLANRESULTS r;
    r.InitializeAllResults(2030);
    r.PostResultRecord(2030, M(100), M(10), M(5), M(2), M(105));
    r.PostResultRecord(2030, M(1000), M(50), M(20), M(0), M(1030));
    // A second account that starts posting in the plan's second year.
    r.PostResultRecord(2031, M(105), M(11), M(6), M(3), M(110));
    r.PostResultRecord(2031, M(7), M(0), M(0), M(0), M(7));
    EXPECT_EQ(r.LastYearIndex(), 2);
    const auto& data = r.CombinedYearlyData();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[1], (YearlyDataRecord{2030, M(1100), M(60), M(25), M(2), M(1135)}));
    EXPECT_EQ(data[2], (YearlyDataRecord{2031, M(112), M(11), M(6), M(3), M(117)}));
}

// Posting 45 years, 2000 through 2044, fills rows 1 to 45. With row 0 the table has 46 rows, past
// the size of twenty the test name refers to.
TEST(PlanResults, YearsBeyondTwentyGrowTheArrays) {
    PLANRESULTS r;
    r.InitializeAllResults(2000);
    for (int y = 2000; y < 2045; ++y)
        r.PostResultRecord(static_cast<Integer>(y), M(y), M(1), M(0), M(0), M(y + 1));
    EXPECT_EQ(r.LastYearIndex(), 45);
    const auto& data = r.CombinedYearlyData();
    ASSERT_EQ(data.size(), 46u);
    EXPECT_EQ(data[1].YearsStartingBalance, M(2000));
    EXPECT_EQ(data[45], (YearlyDataRecord{2044, M(2044), M(1), M(0), M(0), M(2045)}));
}

// Re-initializing drops both the earlier sums and the second year. Only row 1 remains, holding 5
// rather than 1+5.
TEST(PlanResults, ANewCalculationStartsTheSumsFromNothing) {
    PLANRESULTS r;
    r.InitializeAllResults(2030);
    r.PostResultRecord(2030, M(1), M(1), M(1), M(1), M(1));
    r.PostResultRecord(2031, M(1), M(1), M(1), M(1), M(1));
    r.InitializeAllResults(2030);
    r.PostResultRecord(2030, M(5), M(0), M(0), M(0), M(5));
    EXPECT_EQ(r.LastYearIndex(), 1);
    ASSERT_EQ(r.CombinedYearlyData().size(), 2u);
    EXPECT_EQ(r.CombinedYearlyData()[1], (YearlyDataRecord{2030, M(5), M(0), M(0), M(0), M(5)}));
}

using Kind = EstateEntry::Kind;

// Amount -1 marks a heading and -2 a note. A heading is preceded by a separator row, and an empty
// heading writes only that separator. Six calls therefore make 8 rows, and a heading logged with
// year 0 keeps year 0.
TEST(PlanResults, EstateJournalRowsHeadingsAndNotes) {
    PLANRESULTS r;
    r.InitializeAllResults(2030);
    r.LogEstateEntry(2031, M(1500.5), "Paid to Trust from Pat, gift tax not required");
    r.LogEstateEntry(2032, M(-1), "Summary Of Estate Planning Result At The Death Of Pat");
    r.LogEstateEntry(2032, M(250000), "Total estate tax paid by Pat");
    r.LogEstateEntry(2032, M(-1), "");  // an empty heading leaves a separator only
    r.LogEstateEntry(0, M(-1), "  ----IMPORTANT NOTE----");
    r.LogEstateEntry(0, M(-2), "These calculations are for federal gift and estate taxes only");
    const std::vector<EstateEntry> expected = {
        {Kind::Amount, 2031, M(1500.5), "Paid to Trust from Pat, gift tax not required"},
        {Kind::Separator, 0, M(0), ""},
        {Kind::Heading, 2032, M(0), "Summary Of Estate Planning Result At The Death Of Pat"},
        {Kind::Amount, 2032, M(250000), "Total estate tax paid by Pat"},
        {Kind::Separator, 0, M(0), ""},
        {Kind::Separator, 0, M(0), ""},
        {Kind::Heading, 0, M(0), "  ----IMPORTANT NOTE----"},
        {Kind::Note, 0, M(0), "These calculations are for federal gift and estate taxes only"},
    };
    EXPECT_EQ(r.EstateEntryCount(), 8);
    EXPECT_EQ(r.EstateJournal(), expected);
}

// Three calls make five rows: a Blank for the first, empty heading, then Separator and Heading for
// "Heading", then Separator and Blank for the heading at year -1.
TEST(PlanResults, FirstHeadingHasNoSeparatorAndAnEmptyOneWritesNothing) {
    PLANRESULTS r;
    r.InitializeAllResults(2030);
    r.LogEstateEntry(2030, M(-1), "");
    r.LogEstateEntry(2030, M(-1), "Heading");
    // A heading before a negative year is counted but not written.
    r.LogEstateEntry(-1, M(-1), "Unwritten");
    EXPECT_EQ(r.EstateEntryCount(), 5);
    EXPECT_EQ(r.EstateJournal(), (std::vector<EstateEntry>{{Kind::Blank, 0, M(0), ""},
                                                           {Kind::Separator, 0, M(0), ""},
                                                           {Kind::Heading, 2030, M(0), "Heading"},
                                                           {Kind::Separator, 0, M(0), ""},
                                                           {Kind::Blank, 0, M(0), ""}}));
}

// The 45 entries keep call order, so row 20 holds the 21st entry's amount.
TEST(PlanResults, EstateJournalGrowsPastTwentyEntries) {
    PLANRESULTS r;
    r.InitializeAllResults(2030);
    for (int i = 1; i <= 45; ++i) r.LogEstateEntry(2030, M(i), "Entry " + std::to_string(i));
    const std::vector<EstateEntry>& rows = r.EstateJournal();
    ASSERT_EQ(rows.size(), 45u);
    EXPECT_EQ(rows[0].TheEvent, "Entry 1");
    EXPECT_EQ(rows[20].Amount, M(21));
    EXPECT_EQ(rows[44].TheEvent, "Entry 45");
}

// The results windows read the estate graph long after the run's context is gone, and must know
// whether the figures they show came from a run that reached its end.
TEST(PlanResults, KeepTheEstateGraphTotalsOfACompletedRunOnly) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 72);
    p.AddAsset("Savings", "Pat", 100000);
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    const PLANRESULTS& done = p.Results();
    EXPECT_TRUE(done.CalculationIsComplete());
    // The stored totals must equal the figures the context held when the complete run ended.
    EXPECT_EQ(done.EstateTotals().PieChartTaxAmount, ctx.PieChartTaxAmount);
    EXPECT_EQ(done.EstateTotals().PieChartAfterTaxAmount, ctx.PieChartAfterTaxAmount);
    EXPECT_GT(done.EstateTotals().PieChartAfterTaxAmount, Money(0));

    // The limit counts from the progress calls the first run already made, so the second run stops
    // three calls later. Its stored totals are expected to read 0 and be marked incomplete.
    p.host.StopAfterProgressCalls(p.host.ProgressCalls() + 3);
    CalcContext& stopped = p.Calculate();
    ASSERT_TRUE(stopped.CalculationCancelled());
    EXPECT_FALSE(p.Results().CalculationIsComplete());
    EXPECT_EQ(p.Results().EstateTotals().PieChartAfterTaxAmount, Money(0));
}

}  // namespace
}  // namespace kel::test
