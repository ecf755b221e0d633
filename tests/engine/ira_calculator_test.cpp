// IRA accounts carried through whole projections and through single phases, and the yearly
// withdrawal rules that decide their minimum distributions.
//
// Rates are single precision: 5 % is 0.0500000007450580596923828125, 20 % is
// 0.20000000298023223876953125 and the share kept after 20 % is 0.800000011920928955078125, so
// some amounts below carry a last-decimal remainder or lose a unit when rounded down.

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/ira_distribution_rules.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"
#include "rules/life_tables.h"

namespace kel::test {
namespace {

// Tests IRA accounts in three ways: whole projections through Calculate or CalculatePlan, direct
// calls to SetIRADistributionRules, and single phases driven through CalculateIraAccount.
// SnapshotAt installs an OnYearEnd hook that copies an IRA's withdrawal state for one chosen year,
// before later years or the owner's death at the plan's end overwrite it. The IraPhases fixture
// sets tax rates, results and resolved owners so that phases can be called one at a time. Row
// joins eight fields with tabs, in the year-end column order year, start, earnings, receipts, tax,
// transfers, payout, end, to build an expected row.
std::string Row(const char* year, const char* start, const char* earnings, const char* receipts,
                const char* tax, const char* transfers, const char* payout, const char* end) {
    return std::string(year) + "\t" + start + "\t" + earnings + "\t" + receipts + "\t" + tax + "\t" +
           transfers + "\t" + payout + "\t" + end;
}

// What a run looked like at the end of one of its years, before later years (and the owner's death
// at the plan's end) could change it.
struct YearEndSnapshot {
    // The count of host messages raised up to the end of the snapshot year.
    std::size_t messages = 0;
    Single payoutDivisor = 0;
    bool mayWithdraw = false;
    bool mustWithdraw = false;
    Integer ownerYearsLeft = 0;
    // Set true only when the hook fires in the chosen year. Tests assert it before trusting the
    // other fields, which otherwise keep their defaults.
    bool taken = false;
};

// Replaces any OnYearEnd hook already on ctx. The lambda holds references to p, ira and snap, so
// all three must outlive the run, and this must be called before the plan is calculated. The hook
// fires at every year end but copies only when the run's year matches.
void SnapshotAt(EnginePlan& p, CalcContext& ctx, int year, const IRA& ira, YearEndSnapshot& snap) {
    ctx.OnYearEnd = [&p, &ira, &snap, year](const CalcContext& c) {
        if (c.run.Year != year) return;
        snap = {p.host.Messages().size(), ira.PayoutDivisor,  ira.MayWithdraw,
                ira.MustWithdraw,         ira.OwnerYearsLeft, true};
    };
}

TEST(IraPlan, TraditionalIraGrowsUntaxedAndEveryIraCountsForTheHousehold) {
    EnginePlan p;
    // Pat, born 1970 with a life expectancy of 63, is 60 in 2030, so the plan runs through 2033.
    p.AddPerson("Pat", 1970, 63);                       // 60 in 2030: plan years 2030 to 2033
    p.AddPerson("Kim", 1990, 90, /*principal=*/false);  // neither principal nor source
    IRA& pats = AddIra(p, "Pat IRA", "Pat", 100000);
    IRA& kims = AddIra(p, "Kim IRA", "Kim", 20000);
    pats.SingleLifeExpectancyPayoutOption = true;
    kims.SingleLifeExpectancyPayoutOption = true;
    CalcContext& ctx = p.NewContext();
    YearEndSnapshot snap;
    SnapshotAt(p, ctx, 2031, pats, snap);
    CalculatePlan(ctx);
    ASSERT_TRUE(snap.taken);
    EXPECT_EQ(snap.messages, 0u);
    // At 61 Pat is past 59 1/2, so withdrawals are allowed, but Pat is not yet old enough to be
    // required to take them.
    EXPECT_TRUE(snap.mayWithdraw);  // 61
    EXPECT_FALSE(snap.mustWithdraw);
    // OwnerYearsLeft is life expectancy minus age in the snapshot year.
    EXPECT_EQ(snap.ownerYearsLeft, 63 - 61);

    // 100,000 x 0.05 = 5,000.0001, then 105,000.0001 x 0.05 = 5,250.0001; no tax is charged.
    const std::vector<std::string>& rows = YearEndLines(pats);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], kAccountYearEndHeader);
    EXPECT_EQ(rows[1], Row("2030", "100,000", "5,000", "0", "0", "0", "0", "105,000"));
    EXPECT_EQ(rows[2], Row("2031", "105,000", "5,250", "0", "0", "0", "0", "110,250"));
    ASSERT_GE(pats.YearlyData().size(), 3u);
    // Graph figures keep the unrounded amounts: 105,000.0001 + 5,250.0001 = 110,250.0002.
    EXPECT_EQ(GraphFigures(pats.YearlyData()[2]), (YearlyDataRecord{2031, Money(105000.0001), Money(5250.0001), Money(0),
                                                      Money(0), Money(110250.0002)}));
    EXPECT_EQ(GraphLabels(pats)[1], "2030");

    // Kim is not a principal, yet her IRA is part of the combined results: 20,000 x 0.05 = 1,000.0000.
    const std::vector<YearlyDataRecord>& combined = p.Results().CombinedYearlyData();
    ASSERT_GE(combined.size(), 2u);
    EXPECT_EQ(combined[1], (YearlyDataRecord{2030, Money(120000), Money(6000.0001), Money(0), Money(0),
                                             Money(126000.0001)}));
}

TEST(IraPlan, NoEarningsInAFirstYearCalculatedAfterJune) {
    // The plan is calculated on 1 July 2030, which is after June.
    EnginePlan p(Date::FromYmd(2030, 7, 1));
    // A start year of 0 begins the plan in the calculation date's year, 2030.
    p.params->PlanCalculationStartYear = 0;  // this year
    p.AddPerson("Pat", 1970, 62);
    IRA& ira = AddIra(p, "IRA", "Pat", 100000);
    ira.SingleLifeExpectancyPayoutOption = true;
    p.Calculate();
    ASSERT_GE(YearEndLines(ira).size(), 3u);
    // With no earnings in the first year, 2030 ends where it started, and growth begins in 2031 at
    // 100,000 x 0.05.
    EXPECT_EQ(YearEndLines(ira)[1], Row("2030", "100,000", "0", "0", "0", "0", "0", "100,000"));
    EXPECT_EQ(YearEndLines(ira)[2], Row("2031", "100,000", "5,000", "0", "0", "0", "0", "105,000"));
}

// Pat, born in March 1960, is 70 1/2 in 2030 and must take the minimum from then on; the plan
// needs 10,000 a year and the IRA is its only source.
TEST(IraPlan, RequiredMinimumByTheUniformTableThenTheRestAsALimitedWithdrawal) {
    EnginePlan p;
    // Born in March 1960, Pat reaches 70 1/2 in September 2030, so the minimum applies from 2030
    // on.
    p.AddPerson("Pat", 1960, 72, true, /*birthMonth=*/3);
    // The plan needs 10,000 a year, and the IRA is the only account that can supply it.
    p.params->PlanYearlyBuyingPower = Money(10000);
    IRA& ira = AddIra(p, "IRA", "Pat", 100000);
    ira.SingleLifeExpectancyPayoutOption = true;
    CalcContext& ctx = p.NewContext();
    YearEndSnapshot snap;
    SnapshotAt(p, ctx, 2031, ira, snap);
    CalculatePlan(ctx);
    ASSERT_TRUE(snap.taken);
    EXPECT_EQ(snap.messages, 0u);  // the payout was met in full
    EXPECT_TRUE(snap.mustWithdraw);
    // 25.3 is the divisor for age 71, the owner's age in 2031.
    EXPECT_EQ(snap.payoutDivisor, 25.3f);  // age 71
    // Life expectancy 72 minus age 71.
    EXPECT_EQ(snap.ownerYearsLeft, 1);
    EXPECT_TRUE(ira.RecalculationLifeExpectancyCalculation);

    // 2030, divisor 26.2: minimum Int(100,000 / 26.2) = 3,816, tax Int(763.2) = 763, net 3,053.
    // Still needed 6,947: gross Int(6,947 / 0.8) = Int(8,683.7499) = 8,683, tax 1,736, net 6,947.
    // End: 100,000 + 5,000.0001 - 2,499 - 10,000 = 92,501.0001.
    // 2031, divisor 25.3: earnings 4,625.0501; minimum Int(3,656.17) = 3,656, tax 731, net 2,925;
    // then 7,075 needed: gross Int(8,843.7499) = 8,843, tax 1,768, net 7,075. End 84,627.0502.
    const std::vector<std::string>& rows = YearEndLines(ira);
    ASSERT_GE(rows.size(), 3u);
    // Tax 763 + 1,736 = 2,499, and payout 3,053 + 6,947 = 10,000, so the need is met in full.
    EXPECT_EQ(rows[1], Row("2030", "100,000", "5,000", "0", "2,499", "0", "10,000", "92,501"));
    EXPECT_EQ(rows[2], Row("2031", "92,501", "4,625", "0", "2,499", "0", "10,000", "84,627"));
    ASSERT_GE(ira.YearlyData().size(), 3u);
    EXPECT_EQ(ira.YearlyData()[2].YearsEndingBalance, Money(84627.0502));

    const std::vector<std::string> journal = Journal(ira);
    ASSERT_GE(journal.size(), 12u);
    const std::vector<std::string> expected = {
        "2030\t3,816\tMinimum withdrawal from IRA for payout contribution",
        "2030\t763\tTax payment due for IRA withdrawal",
        "2030\t3,053\tNet IRA payout contribution toward 10,000 needed",
        "2030\t8,683\tAnother (discretionary) withdrawal from IRA for payout contribution",
        "2030\t1,736\tTax payment due for IRA withdrawal",
        "2030\t6,947\tNet IRA payout contribution toward 6,947 needed",
        "2031\t3,656\tMinimum withdrawal from IRA for payout contribution",
        "2031\t731\tTax payment due for IRA withdrawal",
        "2031\t2,925\tNet IRA payout contribution toward 10,000 needed",
        "2031\t8,843\tAnother (discretionary) withdrawal from IRA for payout contribution",
        "2031\t1,768\tTax payment due for IRA withdrawal",
        "2031\t7,075\tNet IRA payout contribution toward 7,075 needed",
    };
    // Only the first 12 entries are compared; later years and the owner's death add more.
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 12), expected);
}

TEST(IraPlan, RothIraIsNeverForcedToDistribute) {
    EnginePlan p;
    // Pat is 80 in 2030, well past the required-minimum ages that apply to a traditional IRA.
    p.AddPerson("Pat", 1950, 83);  // 80 in 2030
    IRA& roth = AddIra(p, "Roth", "Pat", 100000, /*roth=*/true);
    roth.SingleLifeExpectancyPayoutOption = true;
    CalcContext& ctx = p.NewContext();
    YearEndSnapshot snap;
    SnapshotAt(p, ctx, 2031, roth, snap);
    CalculatePlan(ctx);
    ASSERT_TRUE(snap.taken);
    // A Roth IRA may be drawn but is never made to, so it grows at 5 % with no withdrawal, tax or
    // message.
    EXPECT_FALSE(snap.mustWithdraw);
    EXPECT_TRUE(snap.mayWithdraw);
    EXPECT_EQ(snap.messages, 0u);
    ASSERT_GE(YearEndLines(roth).size(), 3u);
    EXPECT_EQ(YearEndLines(roth)[1], Row("2030", "100,000", "5,000", "0", "0", "0", "0", "105,000"));
    EXPECT_EQ(YearEndLines(roth)[2], Row("2031", "105,000", "5,250", "0", "0", "0", "0", "110,250"));
}

// The IRA as the plan's only source of a 10,000 payout in 2030, for owners on either side of 59 1/2.
TEST(IraPlan, ShortfallWithdrawalsAndTheEarlyWithdrawalPenalty) {
    struct Case {
        const char* name;
        int birthYear;
        bool roth;
        std::vector<std::string> journal;
        const char* row2030;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        // 60: gross Int(10,000 / 0.8) = Int(12,499.9998) = 12,499, tax Int(2,499.8) = 2,499.
        {"traditional, 60",
         1970,
         false,
         {"2030\t12,499\tDiscretionary withdrawal from IRA for payout contribution",
          "2030\t2,499\tTax payment due for IRA withdrawal",
          "2030\t10,000\tNet IRA payout contribution toward 10,000 needed"},
         "2030\t100,000\t5,000\t0\t2,499\t0\t10,000\t92,501",
         {}},
        // 50: a traditional IRA gives nothing to the payout before 59 1/2.
        {"traditional, 50",
         1980,
         false,
         {},
         "2030\t100,000\t5,000\t0\t0\t0\t0\t105,000",
         {"Unable to provide required payout of 10,000 in 2030. Only 0 available."}},
        // A Roth IRA is drawn at rate 0, but the payment before 59 1/2 is penalised: 10 % of 10,000.
        {"Roth, 50",
         1980,
         true,
         {"2030\t10,000\tUnrestricted (discretionary) withdrawal from IRA for payout contribution",
          "2030\t1,000\tPenalty tax due for early withdrawal of 10,000 (included in tax amount below)",
          "2030\t1,000\tTax payment due for IRA withdrawal",
          "2030\t9,000\tNet IRA payout contribution toward 10,000 needed"},
         "2030\t100,000\t5,000\t0\t1,000\t0\t9,000\t95,000",
         {}},  // 1,000 short is not more than 1,000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan p;
        // Every case's owner dies in 2032, so each plan runs 2030 to 2032 whatever the birth year.
        p.AddPerson("Pat", c.birthYear, 2032 - c.birthYear);  // plan years 2030 to 2032
        p.params->PlanYearlyBuyingPower = Money(10000);
        IRA& ira = AddIra(p, "IRA", "Pat", 100000, c.roth);
        ira.SingleLifeExpectancyPayoutOption = true;
        CalcContext& ctx = p.NewContext();
        YearEndSnapshot snap;
        // The snapshot is taken at the end of 2030, so its message count covers only that year.
        SnapshotAt(p, ctx, 2030, ira, snap);
        CalculatePlan(ctx);
        ASSERT_TRUE(snap.taken);
        ASSERT_GE(YearEndLines(ira).size(), 2u);
        EXPECT_EQ(YearEndLines(ira)[1], c.row2030);
        std::vector<std::string> journal2030;
        for (const std::string& line : Journal(ira)) {
            // rfind with position 0 tests only whether the line starts with "2030" followed by a
            // tab, which keeps the 2030 entries.
            if (line.rfind("2030\t", 0) == 0) journal2030.push_back(line);
        }
        EXPECT_EQ(journal2030, c.journal);
        // Messages are read from the host's full list by index. This works because messages raised
        // in 2030 come before any from later years.
        ASSERT_EQ(snap.messages, c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(p.host.Messages()[i].text, c.messages[i]);
    }
}

TEST(IraPlan, FixedPayoutIsHonouredBefore59AndAHalfWithThePenalty) {
    EnginePlan p;
    // Pat, born 1980, is 50 in 2030, under 59 1/2.
    p.AddPerson("Pat", 1980, 52);  // 50 in 2030
    p.params->PlanYearlyBuyingPower = Money(10000);
    IRA& ira = AddIra(p, "IRA", "Pat", 100000);
    ira.SingleLifeExpectancyPayoutOption = true;
    // A fixed payout of 10,000 is honoured even before 59 1/2, whereas the discretionary draw in
    // the previous test gave nothing.
    AddPayout(ira, 10000);
    CalcContext& ctx = p.NewContext();
    YearEndSnapshot snap;
    SnapshotAt(p, ctx, 2030, ira, snap);
    CalculatePlan(ctx);
    ASSERT_TRUE(snap.taken);

    // Tax Int(10,000 x 0.2) = 2,000 plus the penalty of 1,000; 7,000 reaches the payout.
    const std::vector<std::string> journal = Journal(ira);
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(journal.begin(), journal.begin() + 4),
        (std::vector<std::string>{
            "2030\t1,000\tPenalty tax due for early withdrawal of 10,000 (included in tax amount below)",
            "2030\t10,000\tWithdrawal for payout contribution", "2030\t3,000\tTax payment due for withdrawal",
            "2030\t7,000\tRetiree Payout contribution toward 10,000 needed"}));
    // End 100,000 + 5,000 - 3,000 tax - 7,000 payout = 95,000.
    EXPECT_EQ(YearEndLines(ira)[1], Row("2030", "100,000", "5,000", "0", "3,000", "0", "7,000", "95,000"));
    // The fixed payout reaches only 7,000, so the unmet 10,000 need raises exactly one message.
    ASSERT_EQ(snap.messages, 1u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Unable to provide required payout of 10,000 in 2030. Only 7,000 available.");
}

// Pat (60 in 2030) dies in 2032; the IRA goes whole to Lee's IRA that year and then sits out.
TEST(IraPlan, OwnersDeathHandsTheIraToItsBeneficiaryInTheDeathYear) {
    EnginePlan p;
    // Pat, born 1970 with a life expectancy of 62, dies in 2032.
    p.AddPerson("Pat", 1970, 62);
    p.AddPerson("Lee", 1972, 70);  // plan years 2030 to 2042
    IRA& pats = AddIra(p, "Pat IRA", "Pat", 100000);
    IRA& lees = AddIra(p, "Lee IRA", "Lee", 0);
    pats.SingleLifeExpectancyPayoutOption = true;
    lees.SingleLifeExpectancyPayoutOption = true;
    // The beneficiary is Lee's IRA, an account rather than a person, and takes the whole balance
    // at priority 1.
    BENEFICIARY& b = *pats.Beneficiaries.AddNewItem();
    b.BeneficiaryName = "Lee IRA";
    b.AllocationPriority = 1;
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());

    // 2032: 110,250.0002 + 5,512.5001 = 115,762.5003, all of it transferred (an IRA passing to an
    // IRA is not taxed); the records end with that year.
    EXPECT_TRUE(pats.OwnerDied);
    EXPECT_EQ(pats.OwnerDeathYear, 2032);
    EXPECT_EQ(pats.AccountIsDormantInYear, 2032);
    // Header plus 2030, 2031 and 2032: no row follows the death year.
    ASSERT_EQ(YearEndLines(pats).size(), 4u);
    // The balance leaves through the transfers column, so the year ends at 0 with no tax.
    EXPECT_EQ(YearEndLines(pats)[3], Row("2032", "110,250", "5,513", "0", "0", "115,763", "0", "0"));
    ASSERT_GE(YearEndLines(lees).size(), 4u);
    // Lee's IRA records the same amount as receipts.
    EXPECT_EQ(YearEndLines(lees)[3], Row("2032", "0", "0", "115,763", "0", "0", "0", "115,763"));
    EXPECT_EQ(lees.YearlyData()[3].YearsEndingBalance, Money(115762.5003));
}

// ---- The yearly withdrawal rules --------------------------------------------------------------

class DistributionRules : public ::testing::Test {
protected:
    // Adds a 100,000 IRA for the given owner with the single life expectancy option on.
    IRA& Ira(const std::string& owner, bool roth = false) {
        IRA& ira = AddIra(p, "IRA", owner, 100000, roth);
        ira.SingleLifeExpectancyPayoutOption = true;
        return ira;
    }
    EnginePlan p;
};

// The half-year ages are reached six months after the birthday. Born in May 1960, Pat reaches 70
// 1/2 in November 2030, so the minimum is due in 2030. Born in August, it is reached in February
// 2031, so the minimum is due only from 2031. The same rule at 59 1/2 makes June count in 2030 and
// July not.
TEST_F(DistributionRules, HalfYearAgesDependOnTheMonthOfBirth) {
    struct Case {
        const char* name;
        int birthYear;
        int birthMonth;
        int year;
        bool roth;
        bool may;
        bool must;
    };
    const Case cases[] = {
        {"70 in 2030, born in May", 1960, 5, 2030, false, true, true},
        {"70 in 2030, born in August", 1960, 8, 2030, false, true, false},
        {"71 in 2031, born in August", 1960, 8, 2031, false, true, true},
        {"59, born in June", 1971, 6, 2030, false, true, false},
        {"59, born in July", 1971, 7, 2030, false, false, false},
        {"80, Roth", 1950, 1, 2030, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", c.birthYear, 90, true, c.birthMonth);
        IRA& ira = AddIra(plan, "IRA", "Pat", 100000, c.roth);
        ira.SingleLifeExpectancyPayoutOption = true;
        // Sets MustWithdraw beforehand for the Roth case, so the test checks that the rules clear
        // it.
        ira.MustWithdraw = c.roth;  // a Roth IRA is set back even when it was on
        SetIRADistributionRules(plan.NewContext(), static_cast<Integer>(c.year), ira);
        EXPECT_EQ(ira.MayWithdraw, c.may);
        EXPECT_EQ(ira.MustWithdraw, c.must);
        // With a life expectancy of 90, the years left are 90 minus the age in the given year.
        EXPECT_EQ(ira.OwnerYearsLeft, 90 - (c.year - c.birthYear));
        if (!c.must) {
            // A divisor is set only when withdrawal is required.
            EXPECT_EQ(ira.PayoutDivisor, 0.0f);
        }
    }
}

TEST_F(DistributionRules, DivisorByOption) {
    struct Case {
        const char* name;
        int birthYear;
        bool single;
        bool child;
        Single divisor;
    };
    const Case cases[] = {
        {"single, 71", 1959, true, false, 25.3f},
        {"single, 116 reads the row of 115", 1914, true, false, 1.8f},
        {"child, 71", 1959, false, true, 25.3f},
        {"no option", 1959, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        // A life expectancy of 120 keeps both owners alive, at ages 71 and 116 in 2030.
        plan.AddPerson("Pat", c.birthYear, 120);
        IRA& ira = AddIra(plan, "IRA", "Pat", 100000);
        ira.SingleLifeExpectancyPayoutOption = c.single;
        ira.JointLifeExpectancyWithChildOption = c.child;
        SetIRADistributionRules(plan.NewContext(), 2030, ira);
        // Withdrawal is required at both ages, and even with no option chosen; that option still
        // gets a divisor of 0.
        EXPECT_TRUE(ira.MustWithdraw);
        EXPECT_EQ(ira.PayoutDivisor, c.divisor);
        // The recalculation flag is set in every case, including the one with no option.
        EXPECT_TRUE(ira.RecalculationLifeExpectancyCalculation);
        EXPECT_TRUE(plan.host.Messages().empty());
    }
}

TEST_F(DistributionRules, DeadOwnerChangesNothing) {
    // The owner is marked dead before the rules run, so every field keeps its default.
    p.AddPerson("Pat", 1950, 90).Dead = true;
    IRA& ira = Ira("Pat");
    SetIRADistributionRules(p.NewContext(), 2030, ira);
    EXPECT_FALSE(ira.MayWithdraw);
    EXPECT_FALSE(ira.MustWithdraw);
    EXPECT_EQ(ira.OwnerYearsLeft, 0);
    EXPECT_EQ(ira.PayoutDivisor, 0.0f);
}

TEST_F(DistributionRules, MissingOwnerIsReportedEveryYear) {
    p.AddPerson("Pat", 1950, 90);
    // No person named "Nobody" exists, so the owner cannot be found.
    IRA& ira = Ira("Nobody");
    CalcContext& ctx = p.NewContext();
    // Two calls in two years give two identical messages; nothing suppresses the repeat.
    SetIRADistributionRules(ctx, 2030, ira);
    SetIRADistributionRules(ctx, 2031, ira);
    const std::string text =
        "Can't find Nobody, the owner of IRA. This IRA is ignored and the plan's calculation is in error.";
    ASSERT_EQ(p.host.Messages().size(), 2u);
    for (const RecordedMessage& m : p.host.Messages()) {
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.buttons, mb::OKCancel | mb::Exclamation);
        EXPECT_EQ(m.title, "Kelvandrum");
    }
    // Each message is also journaled, with 0 for the year and 0 for the amount.
    EXPECT_EQ(Journal(ira), (std::vector<std::string>{"0\t0\t" + text, "0\t0\t" + text}));
    EXPECT_FALSE(ira.MustWithdraw);
}

TEST_F(DistributionRules, JointOptionWithoutBeneficiaryWarnsOnceAndUsesTheOwnerAgeLessFive) {
    p.AddPerson("Pat", 1955, 95);  // 75 in 2030, 76 in 2031
    IRA& ira = Ira("Pat");
    ira.SingleLifeExpectancyPayoutOption = false;
    ira.JointLifeExpectancyWithBrotherOption = true;
    CalcContext& ctx = p.NewContext();
    const JointAgeTable& table = LoadLifeExpectancyTables().JointLifeTable;

    // With no beneficiary, the other age in the joint table is the owner's age less five: (75, 70)
    // in 2030 and (76, 71) in 2031.
    SetIRADistributionRules(ctx, 2030, ira);
    EXPECT_EQ(ira.PayoutDivisor, table.AtOrZero(75, 70));
    EXPECT_GT(ira.PayoutDivisor, 0.0f);
    SetIRADistributionRules(ctx, 2031, ira);
    EXPECT_EQ(ira.PayoutDivisor, table.AtOrZero(76, 71));

    // Only the first of the two years raises the warning. BeneficiaryError is left set.
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(
        p.host.Messages()[0].text,
        "Can't find a beneficiary for IRA. You have specified this IRA as a joint life expectancy option, "
        "so a beneficiary is required. Plan calculation is in error.");
    EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKCancel | mb::Exclamation);
    EXPECT_TRUE(ira.BeneficiaryError);
}

TEST_F(DistributionRules, CancelAtTheMissingBeneficiaryLeavesTheDivisorUnset) {
    p.AddPerson("Pat", 1955, 95);
    IRA& ira = Ira("Pat");
    ira.SingleLifeExpectancyPayoutOption = false;
    ira.JointLifeExpectancyWithSpouseOption = true;
    // The queued Cancel answers the missing-beneficiary warning. The calculation is then cancelled
    // before any divisor or recalculation flag is set, while MustWithdraw has already been set
    // true.
    p.host.QueueAnswer(answer::Cancel);
    CalcContext& ctx = p.NewContext();
    SetIRADistributionRules(ctx, 2030, ira);
    EXPECT_TRUE(ctx.CalculationCancelled());
    EXPECT_TRUE(ira.MustWithdraw);
    EXPECT_EQ(ira.PayoutDivisor, 0.0f);
    EXPECT_FALSE(ira.RecalculationLifeExpectancyCalculation);
}

// The other age of the joint table comes from the first living beneficiary: a person, or the
// person owning the account named. Divisors are the published table's.
TEST_F(DistributionRules, JointWithSpouseReadsTheBeneficiarysAge) {
    // The row is the owner's age in 2030 and the column the beneficiary's age. The cases check
    // that naming Lee's account gives the same cell as naming Lee.
    struct Case {
        const char* name;
        int ownerBirthYear;
        int spouseBirthYear;
        bool throughAccount;
        int row;
        int column;
        Single divisor;
    };
    const Case cases[] = {
        {"owner 70, spouse 60", 1960, 1970, false, 70, 60, 26.2f},
        {"the spouse's account", 1960, 1970, true, 70, 60, 26.2f},
        {"owner 70, spouse 70", 1960, 1960, false, 70, 70, 20.6f},
        {"owner 80, spouse 70", 1950, 1960, false, 80, 70, 17.6f},
        {"owner 72, spouse 65", 1958, 1965, false, 72, 65, -1},  // filled; value not published here
        {"owner 72, spouse 76: unfilled cell", 1958, 1954, false, 72, 76, 0.0f},
    };
    const JointAgeTable& table = LoadLifeExpectancyTables().JointLifeTable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", c.ownerBirthYear, 95);
        plan.AddPerson("Lee", c.spouseBirthYear, 95);
        // The account exists in every case but is named as the beneficiary only in the
        // through-account case; its owner Lee supplies the age.
        ASSET& savings = AddOpenAsset(plan, "Lee Savings", "Lee", 1000);
        IRA& ira = AddIra(plan, "IRA", "Pat", 100000);
        ira.JointLifeExpectancyWithSpouseOption = true;
        BENEFICIARY& b = *ira.Beneficiaries.AddNewItem();
        b.BeneficiaryName = c.throughAccount ? savings.Title : "Lee";
        b.AllocationPriority = 1;
        SetIRADistributionRules(plan.NewContext(), 2030, ira);
        EXPECT_EQ(ira.PayoutDivisor, table.AtOrZero(c.row, c.column));
        // A negative expected divisor means only that the cell must hold a positive value. A zero
        // expects an unfilled cell.
        if (c.divisor >= 0) {
            EXPECT_EQ(ira.PayoutDivisor, c.divisor);
        } else {
            EXPECT_GT(ira.PayoutDivisor, 0.0f);
        }
        EXPECT_TRUE(plan.host.Messages().empty());
    }
}

// ---- Single phases ----------------------------------------------------------------------------

class IraPhases : public ::testing::Test {
protected:
    // ira is bound to a new account before Pat is added. Owners are then resolved once everything
    // exists, and tax rates and results from 2030 are set so that phases can be called one at a
    // time.
    IraPhases() : ira(AddIra(p, "IRA", "Pat", 0)) {
        p.AddPerson("Pat", 1970, 90);
        ira.SingleLifeExpectancyPayoutOption = true;
        CalcContext& c = p.NewContext();
        SetupPlanTaxRates(c);
        c.Results().InitializeAllResults(2030);
        ResolveAllAccountOwners(p.plan);
    }
    // The optional amount is for phases that take money in, such as RECEIVEMONEYTRANSFERS. The
    // other phases are called without it.
    void Phase(Integer code, Integer year, std::optional<Currency> amount = std::nullopt) {
        CalculateIraAccount(*p.ctx, ira, code, year, collected, required, amount);
    }
    EnginePlan p;
    IRA& ira;
    Currency collected, required;
};

TEST_F(IraPhases, ErrorAbandonsThePhaseWithoutRetryAndTheNextPhaseRuns) {
    // 200 % of 500 trillion is beyond the range of money.
    ira.StartingValue = Currency::FromWhole(500'000'000'000'000);
    // A rate of 2.0 is 200 %, so the earnings would be 1,000 trillion.
    ira.SpecificROIForThisAccount = 2.0f;
    Phase(phase::INITIALIZECALCULATION, 2030);
    Phase(phase::INITIALIZEYEARLY, 2030);
    Phase(phase::ADDINVESTMENTEARNINGS, 2030);
    ASSERT_EQ(p.host.Messages().size(), 1u);
    // The overflow is shown once with an OK-only box and does not cancel the calculation.
    EXPECT_EQ(p.host.Messages()[0].text, "Object error: Overflow");
    EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKOnly);
    EXPECT_EQ(p.host.Messages()[0].title, "Kelvandrum");
    EXPECT_FALSE(p.ctx->CalculationCancelled());
    // The failed phase leaves the year's income at zero.
    EXPECT_EQ(ira.YearsIncome, Currency());

    // The next phases still run normally: 500,000,000,000,000 + 2,500 received gives the ending
    // balance.
    Phase(phase::RECEIVEMONEYTRANSFERS, 2030, Money(2500));
    Phase(phase::FINISHYEARLY, 2030);
    EXPECT_EQ(YearEndLines(ira)[1],
              Row("2030", "500,000,000,000,000", "0", "2,500", "0", "0", "0", "500,000,000,002,500"));
}

TEST_F(IraPhases, DormantIraSitsOutLaterYearsButIsTrimmed) {
    ira.StartingValue = Money(1000);
    Phase(phase::INITIALIZECALCULATION, 2030);
    Phase(phase::INITIALIZEYEARLY, 2030);
    Phase(phase::FINISHYEARLY, 2030);
    // Marked dormant in 2030, so the 2031 phases should leave the account untouched.
    ira.AccountIsDormantInYear = 2030;  // handed to its beneficiaries in 2030
    Phase(phase::INITIALIZEYEARLY, 2031);
    Phase(phase::RECEIVEMONEYTRANSFERS, 2031, Money(500));
    Phase(phase::FINISHYEARLY, 2031);
    EXPECT_EQ(ira.TransactionCode, phase::FINISHYEARLY);  // set by the last call that acted in 2030
    // Only the 2030 year-end record exists, and the 500 transfer in 2031 was not taken in as
    // receipts.
    EXPECT_EQ(ira.YearEndRecordCount, 1);
    EXPECT_EQ(ira.YearsReceipts, Currency());
    // FINISHCALCULATION still acts on a dormant account, updating TransactionCode. The lines are
    // then the header and 2030 only.
    Phase(phase::FINISHCALCULATION, 2032);
    EXPECT_EQ(ira.TransactionCode, phase::FINISHCALCULATION);
    EXPECT_EQ(YearEndLines(ira).size(), 2u);
}

}  // namespace
}  // namespace kel::test
