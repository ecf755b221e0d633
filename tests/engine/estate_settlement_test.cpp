// Deaths at life expectancy, the year's gifts against the annual exclusion, and the estate
// summaries written at each death and at the end of the plan.

#include "engine/estate_settlement.h"

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include <map>

#include "core/formats.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// The estate journal's rows after the header.
std::vector<std::string> EstateRows(EnginePlan& p) { return EstateLines(p.Results()); }

// Expected separator row: the year, amount and text cells are each a single space between the two
// tabs; the summaries below are matched against it verbatim.
const std::string kSeparator = " \t \t ";

// ---- OwnerHasDied -----------------------------------------------------------------------------

TEST(OwnerHasDied, MarksThePersonDeadFromLifeExpectancyOnAndWritesTheDeathLineOncePerAccount) {
    // Pat is born in 1960 with a life expectancy of 72, so the death year is 1960 + 72 = 2032.
    EnginePlan p;
    PERSON& pat = p.AddPerson("Pat", 1960, 72);
    ASSET& savings = AddOpenAsset(p, "Savings", "Pat", 1000);
    // Lee owns this account and Pat is only its joint owner, so Pat's death line on it carries the
    // joint-owner suffix.
    ASSET& joint = AddOpenAsset(p, "Joint", "Lee", 1000);
    joint.JointOwner = "Pat";
    // The context's year does not set the death year: OwnerHasDied compares against the year
    // passed to each call.
    CalcContext& ctx = ContextInYear(p, 2031);

    // In 2031 Pat is 2031 - 1960 = 71, below 72, so nothing is marked and no line is written.
    EXPECT_FALSE(OwnerHasDied(ctx, "Pat", 2031, savings));  // 71
    EXPECT_FALSE(pat.Dead);
    // In 2032 Pat is 72, at the life expectancy, so this first call marks the person dead and
    // writes the death line to savings.
    EXPECT_TRUE(OwnerHasDied(ctx, "Pat", 2032, savings));  // 72: dies
    EXPECT_TRUE(pat.Dead);
    // The same account asked again in the same or a later year still answers true; the journal
    // check below shows the line is not written again.
    EXPECT_TRUE(OwnerHasDied(ctx, "Pat", 2032, savings));
    EXPECT_TRUE(OwnerHasDied(ctx, "Pat", 2033, savings));
    // Once dead, dead in any year asked about; each account gets its own line.
    EXPECT_TRUE(OwnerHasDied(ctx, "Pat", 2031, joint));
    // An owner name that matches no person answers false instead of failing.
    EXPECT_FALSE(OwnerHasDied(ctx, "Nobody", 2032, savings));

    // Three true calls leave one line, carrying the year and age of the first call that found Pat
    // dead.
    EXPECT_EQ(Journal(savings), (std::vector<std::string>{"2032\t******\tDeath of Pat, age 72"}));
    // The joint account's line carries the year of its own call (2031) and the age that year gives
    // (71), even though Pat was marked dead at 72.
    EXPECT_EQ(Journal(joint), (std::vector<std::string>{"2031\t******\tDeath of Pat, age 71, joint owner"}));
    // The account's notice flag is set once its death line has been written.
    EXPECT_TRUE(savings.DeathNoticeRecieved);
    // A life expectancy of 72 raises no message; the next test covers the low ones.
    EXPECT_TRUE(p.host.Messages().empty());
}

// The warning threshold is checked at its boundary: 25 and 29 warn, 30 does not.
TEST(OwnerHasDied, LifeExpectancyBelowThirtyIsQuestionedWhenThePersonDies) {
    struct Case {
        int lifeExpectancy;
        bool warned;
    };
    for (const Case c : {Case{25, true}, Case{29, true}, Case{30, false}}) {
        SCOPED_TRACE(c.lifeExpectancy);
        EnginePlan p;
        // A non-principal person still gets a death line and, below 30, the warning.
        p.AddPerson("Kid", 2000, c.lifeExpectancy, /*principal=*/false);
        ASSET& fund = AddOpenAsset(p, "Fund", "Kid", 1000);
        CalcContext& ctx = ContextInYear(p, 2030);
        // For example, 2000 + 25 = 2025, the year the call must first answer true.
        const int deathYear = 2000 + c.lifeExpectancy;
        EXPECT_TRUE(OwnerHasDied(ctx, "Kid", static_cast<Integer>(deathYear), fund));
        // A second call a year later must not raise the warning again; the size check of one
        // message proves it.
        EXPECT_TRUE(OwnerHasDied(ctx, "Kid", static_cast<Integer>(deathYear + 1), fund));
        const std::string death =
            std::to_string(deathYear) + "\t******\tDeath of Kid, age " + std::to_string(c.lifeExpectancy);
        // At 30 there is no message, and the journal holds only the death line.
        if (!c.warned) {
            EXPECT_TRUE(p.host.Messages().empty());
            EXPECT_EQ(Journal(fund), (std::vector<std::string>{death}));
            continue;
        }
        const std::string text = "Unusually low life expectancy of " + std::to_string(c.lifeExpectancy) +
                                 " years for Kid. Please change if this is not correct.";
        ASSERT_EQ(p.host.Messages().size(), 1u);  // when marked dead, not at every question
        EXPECT_EQ(p.host.Messages()[0].text, text);
        // The message is shown with an OK button only and the exclamation icon.
        EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKOnly | mb::Exclamation);
        // The warning is also written into the account's journal, with "0" in the year and amount
        // cells, before the death line.
        EXPECT_EQ(Journal(fund), (std::vector<std::string>{"0\t0\t" + text, death}));
    }
}

// ---- Gifts of the year ------------------------------------------------------------------------

class YearsGifts : public ::testing::Test {
protected:
    // Pat is the principal who gives; Kim and Ann are non-principals whose RecipientIndex serials
    // select cells in Pat's yearly gift tables.
    YearsGifts() {
        pat = &p.AddPerson("Pat", 1960, 90);
        kim = &p.AddPerson("Kim", 1990, 90, /*principal=*/false);
        ann = &p.AddPerson("Ann", 1992, 90, /*principal=*/false);
    }
    CalcContext& Context(int year, bool actRescinded) {
        // The flag is set before the context is built; UnderThe2001ActTheYearsGiftsAreOneLine
        // checks that TaxSwitches.TaxAct2001NotInForce follows it.
        p.params->TaxAct2001RescindedAtSunsetYear = actRescinded;
        CalcContext& ctx = ContextInYear(p, year);
        // Overriding the exclusion after the context is built makes every case below split each
        // recipient's gifts against exactly 11,000.
        ctx.AnnualGiftExclusion = Money(11000);
        return ctx;
    }
    EnginePlan p;
    PERSON* pat;
    PERSON* kim;
    PERSON* ann;
};

TEST_F(YearsGifts, EachRecipientsGiftsAreSplitAgainstTheExclusion) {
    struct Case {
        const char* name;
        double toKim;
        double toAnn;
        double taxFree;
        double taxable;
    };
    // Each recipient's gifts count as tax free up to 11,000 and the excess is taxable; for "both
    // over", 11,000 + 11,000 = 22,000 tax free and 1,000 + 9,000 = 10,000 taxable.
    const Case cases[] = {
        {"one recipient over the exclusion", 15000, 0, 11000, 4000},
        {"two recipients within it", 5000, 5000, 10000, 0},
        {"exactly the exclusion", 11000, 0, 11000, 0},
        {"both over", 12000, 20000, 22000, 10000},
    };
    // The fixture's persons persist across cases: the previous case's AccumulateGiftsAndBequests
    // emptied the tables, and the totals are reassigned below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcContext& ctx = Context(2030, /*actRescinded=*/true);  // the law before the 2001 act
        pat->AddToCumulativeYearlyBequeaths(kim->RecipientIndex, Money(c.toKim));
        pat->AddToCumulativeYearlyBequeaths(ann->RecipientIndex, Money(c.toAnn));
        pat->CumulativeEstateGifts = Money(1000);  // from earlier years
        pat->CumulativeEstateBequeaths = Money(0);

        // This writes only the estate rows; the cumulative totals are checked after
        // AccumulateGiftsAndBequests.
        LogYearsGifts(ctx, 2030);
        std::vector<std::string> expected = {"2030\t" + FormatMoney(Money(c.taxFree)) +
                                             "\tYear's tax free gifts made by Pat"};
        // The taxable row appears only when some recipient exceeds the exclusion; "exactly the
        // exclusion" and "two recipients within it" write the tax-free row alone.
        if (c.taxable > 0) {
            expected.push_back("2030\t" + FormatMoney(Money(c.taxable)) +
                               "\tYear's bequeaths made by Pat, tax not determined yet");
        }
        // Each case expects only its own rows, even though the same plan is reused by every case.
        EXPECT_EQ(EstateRows(p), expected);

        // A last argument of false adds the year's tables into the totals without the reset that
        // true performs.
        AccumulateGiftsAndBequests(ctx, 2030, false);
        // Earlier gifts plus this year's tax-free part; for "both over" that is 1,000 + 22,000 =
        // 23,000.
        EXPECT_EQ(pat->CumulativeEstateGifts, Money(1000 + c.taxFree));
        EXPECT_EQ(pat->CumulativeEstateBequeaths, Money(c.taxable));
        // The year's tables are emptied: the next year starts from nothing.
        EXPECT_EQ(pat->GetTheCumulativeYearlyBequeaths(kim->RecipientIndex), Money(0));
        // With the tables already emptied, a further year adds nothing, so the total stays put.
        AccumulateGiftsAndBequests(ctx, 2031, false);
        EXPECT_EQ(pat->CumulativeEstateGifts, Money(1000 + c.taxFree));
    }
}

// When the 2001 act is in force, the gifts are not split against the exclusion: 15,000 + 5,000 =
// 20,000 goes into a single total row.
TEST_F(YearsGifts, UnderThe2001ActTheYearsGiftsAreOneLine) {
    CalcContext& ctx = Context(2030, /*actRescinded=*/false);
    ASSERT_FALSE(ctx.TaxSwitches.TaxAct2001NotInForce);
    pat->AddToCumulativeYearlyBequeaths(kim->RecipientIndex, Money(15000));
    pat->AddToCumulativeYearlyBequeaths(ann->RecipientIndex, Money(5000));
    LogYearsGifts(ctx, 2030);
    EXPECT_EQ(EstateRows(p), (std::vector<std::string>{
                                 "2030\t20,000\tTotal year's gifts made by Pat, taxes paid as shown above"}));
}

// With no amounts in any table, neither law writes a row, not even a zero-amount one.
TEST_F(YearsGifts, PersonsWithoutGiftsWriteNothing) {
    for (bool rescinded : {false, true}) {
        CalcContext& ctx = Context(2030, rescinded);
        LogYearsGifts(ctx, 2030);
        EXPECT_EQ(p.Results().EstateEntryCount(), 0);
    }
}

TEST_F(YearsGifts, PremiumsCountAsInsuranceGiftsUpToTheTaxFreeGiftsSoFar) {
    CalcContext& ctx = Context(2030, true);
    // Kim: 15,000 given, all of it premiums; 11,000 of it is tax free, so 11,000 are insurance
    // gifts. Ann: 5,000 given, 2,000 premiums: 2,000 is below the 16,000 of tax-free gifts so far.
    pat->AddToCumulativeYearlyBequeaths(kim->RecipientIndex, Money(15000));
    pat->AddToCumulativeYearlyPremiums(kim->RecipientIndex, Money(15000));
    pat->AddToCumulativeYearlyBequeaths(ann->RecipientIndex, Money(5000));
    pat->AddToCumulativeYearlyPremiums(ann->RecipientIndex, Money(2000));
    AccumulateGiftsAndBequests(ctx, 2030, false);
    EXPECT_EQ(pat->CumulativeInsuranceGifts, Money(13000));
    EXPECT_EQ(pat->CumulativeEstateGifts, Money(16000));
    // Kim's 15,000 less the 11,000 exclusion; Ann's 5,000 lies within it, so only Kim adds to the
    // bequeaths.
    EXPECT_EQ(pat->CumulativeEstateBequeaths, Money(4000));
    // The premiums table is emptied along with the bequeaths table.
    EXPECT_EQ(pat->GetTheCumulativeYearlyPremiums(kim->RecipientIndex), Money(0));
}

// The reset path that starts a calculation.
TEST(AccumulateGiftsAndBequests, ResetClearsTheEstateTotalsAndOpensTheYearlyTables) {
    EnginePlan p;
    PERSON& pat = p.AddPerson("Pat", 1960, 90);
    // A bare context from NewContext is enough here; no year needs to be set for the reset.
    CalcContext& ctx = p.NewContext();
    ctx.TotalEstateTaxPaid = Money(1);
    ctx.TotalNetInheritance = Money(2);
    ctx.IrrevocableTrustGain = Money(3);
    ctx.TotalInsuranceToHeirs = Money(4);
    ctx.InsuranceBenefitsToTrusts = Money(5);
    pat.CumulativeEstateBequeaths = Money(6);
    pat.CumulativeEstateGifts = Money(7);
    pat.CumulativeInsuranceGifts = Money(8);
    pat.CumulativeInsuranceBequeaths = Money(9);
    pat.TotalCumulative2001TaxActGifts = Money(10);

    // True resets instead of accumulating: the context's estate totals and the person's cumulative
    // totals drop to zero and the yearly tables are opened.
    AccumulateGiftsAndBequests(ctx, 2030, true);
    EXPECT_EQ(ctx.TotalEstateTaxPaid, Money(0));
    EXPECT_EQ(ctx.TotalNetInheritance, Money(0));
    EXPECT_EQ(ctx.IrrevocableTrustGain, Money(0));
    EXPECT_EQ(ctx.TotalInsuranceToHeirs, Money(0));
    EXPECT_EQ(ctx.InsuranceBenefitsToTrusts, Money(5));  // only a settlement clears it
    EXPECT_EQ(pat.CumulativeEstateBequeaths, Money(0));
    EXPECT_EQ(pat.CumulativeEstateGifts, Money(0));
    EXPECT_EQ(pat.CumulativeInsuranceGifts, Money(0));
    EXPECT_EQ(pat.CumulativeInsuranceBequeaths, Money(0));
    EXPECT_EQ(pat.TotalCumulative2001TaxActGifts, Money(0));
    // The opened tables accept serials up to RecipientIndexCount() and answer zero there; the next
    // serial throws std::out_of_range.
    const RecipientSerial last = RecipientIndexCount();
    EXPECT_EQ(pat.GetTheCumulativeYearlyBequeaths(last), Money(0));
    EXPECT_EQ(pat.GetTheCumulativeYearlyPremiums(last), Money(0));
    EXPECT_THROW(pat.GetTheCumulativeYearlyBequeaths(last + 1), std::out_of_range);
}

TEST(LogYearsGifts, RecipientsCreatedAfterTheTablesWereOpenedArePassedOver) {
    EnginePlan p;
    PERSON& pat = p.AddPerson("Pat", 1960, 90);
    PERSON& kim = p.AddPerson("Kim", 1990, 90, false);
    CalcContext& ctx = ContextInYear(p, 2030);
    // The switch is set directly on the context rather than through the plan's parameters.
    ctx.TaxSwitches.TaxAct2001NotInForce = true;
    ctx.AnnualGiftExclusion = Money(10000);
    pat.AddToCumulativeYearlyBequeaths(kim.RecipientIndex, Money(3000));
    // Late draws a serial after ContextInYear opened the tables; looking it up would throw, as the
    // previous test shows, so both calls below must skip it.
    p.AddPerson("Late", 1995, 90, false);  // a serial the tables do not cover
    LogYearsGifts(ctx, 2030);
    AccumulateGiftsAndBequests(ctx, 2030, false);
    // Only Kim's 3,000 is reported, all of it within the 10,000 exclusion.
    EXPECT_EQ(EstateRows(p), (std::vector<std::string>{"2030\t3,000\tYear's tax free gifts made by Pat"}));
    EXPECT_EQ(pat.CumulativeEstateGifts, Money(3000));
}

// A desktop that stays open creates persons and accounts plan after plan: serials keep growing far
// past what a 16-bit number holds, while each person's gift tables hold one cell per person and
// account of the plan being calculated, not one per serial ever drawn.
TEST(YearlyGiftTables, StaySizedByThePlanAfterManyPlansWereOpenedAndCleared) {
    // Serials come from one counter shared by the whole process, so the test measures from the
    // value it finds on entry.
    const RecipientSerial first = RecipientIndexCount();
    bool created = true;
    {
        // The throwaway plan lives in its own scope and is destroyed before the plan that gets
        // calculated.
        Plan other;
        for (int plan = 0; plan < 1000; ++plan) {
            // 1,000 plans of 50 persons and 50 accounts draw 100,000 serials; ClearPlan does not
            // return them, as the ASSERT below checks.
            for (int i = 0; i < 50; ++i) created = created && other.Persons.AddNewItem() != nullptr;
            for (int i = 0; i < 50; ++i) created = created && other.Assets.AddNewItem() != nullptr;
            ClearPlan(other);
        }
    }
    ASSERT_TRUE(created);
    ASSERT_EQ(RecipientIndexCount(), first + 100000);

    // Pat (70 in 2030, dies at 72) gives Kim's Fund 15,000 in each of 2030 and 2031. Under the old
    // law (2001 act rescinded), each year 10,000 is within the exclusion and 5,000 is taxable.
    EnginePlan p;
    // With a zero return, balances change only through the transfers, which keeps the fund's end
    // balance exact.
    p.params->YourEstimatedROI = 0;
    p.params->TaxAct2001RescindedAtSunsetYear = true;
    PERSON& pat = p.AddPerson("Pat", 1960, 72);
    PERSON& kim = p.AddPerson("Kim", 1990, 90, /*principal=*/false);
    ASSET& brokerage = p.AddAsset("Brokerage", "Pat", 100000);
    ASSET& fund = p.AddAsset("Kim's Fund", "Kim", 0);
    // This transfer has no start year or period limit; the rows show it running in 2030 and 2031,
    // the years before Pat's death.
    TRANSFER& gift = *brokerage.Transfers.AddNewItem();
    gift.DestinationTitle = "Kim's Fund";
    gift.TransferAmount = Money(15000);
    // Persons and accounts share the counter: Pat +100001, Kim +100002, Brokerage +100003, Kim's
    // Fund +100004.
    EXPECT_EQ(pat.RecipientIndex, first + 100001);  // numbering goes on where it was
    EXPECT_EQ(fund.RecipientIndex, first + 100004);

    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());
    // The four serials of this plan, in the order they were drawn; the tables list these and none
    // of the 100,000 earlier ones.
    const std::vector<RecipientSerial> plansRecipients{pat.RecipientIndex, kim.RecipientIndex,
                                                       brokerage.RecipientIndex, fund.RecipientIndex};
    for (const PERSON* person : {&pat, &kim}) {
        EXPECT_EQ(person->CumulativeYearlyBequeathsRecipients(), plansRecipients);
        EXPECT_EQ(person->CumulativeYearlyPremiumsRecipients(), plansRecipients);
    }
    const std::vector<std::string> rows = EstateRows(p);
    // Only the first six rows, the two years of gifts, are compared; the death summaries that
    // follow are left out.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 6),
              (std::vector<std::string>{
                  "2030\t15,000\tTransferred to Kim's Fund from account of Pat, gift tax to be determined",
                  "2030\t10,000\tYear's tax free gifts made by Pat",
                  "2030\t5,000\tYear's bequeaths made by Pat, tax not determined yet",
                  "2031\t15,000\tTransferred to Kim's Fund from account of Pat, gift tax to be determined",
                  "2031\t10,000\tYear's tax free gifts made by Pat",
                  "2031\t5,000\tYear's bequeaths made by Pat, tax not determined yet",
              }));
    // Two years of 10,000 within the exclusion and two of 5,000 above it.
    EXPECT_EQ(pat.CumulativeEstateGifts, Money(20000));
    EXPECT_EQ(pat.CumulativeEstateBequeaths, Money(10000));
    // Two transfers of 15,000 at zero return.
    EXPECT_EQ(fund.YearsEndingBalance, Money(30000));
}

// ---- Estate settlement ------------------------------------------------------------------------

// Pat dies in 2010 under the 2001 act, which levies no estate tax that year.
class SettlementIn2010 : public ::testing::Test {
protected:
    SettlementIn2010() {
        // Starting in 2008 puts 2010 inside the plan, so ContextInYear can reach it.
        p.params->PlanCalculationStartYear = 2008;
        pat = &p.AddPerson("Pat", 1940, 70);
        p.AddPerson("Lee", 1942, 90);
        ASSET& savings = AddOpenAsset(p, "Savings", "Pat", 0);
        // The settlement reads the ending balance, so it is set directly instead of being grown
        // through a calculation.
        savings.YearsEndingBalance = Money(2000000);
        ASSET& joint = AddOpenAsset(p, "Joint", "Lee", 0);
        joint.JointOwner = "Pat";
        joint.YearsEndingBalance = Money(300000);  // half is Pat's
    }
    // Each test's totals are set after the context is built, so they are the values SettleEstate
    // sees.
    CalcContext& Context() {
        CalcContext& ctx = ContextInYear(p, 2010);
        pat->CumulativeEstateBequeaths = Money(50000);
        pat->CumulativeEstateGifts = Money(20000);
        pat->CumulativeInsuranceGifts = Money(3000);
        pat->CumulativeInsuranceBequeaths = Money(5000);
        ctx.IrrevocableTrustGain = Money(7000);
        ctx.InsuranceBenefitsToTrusts = Money(100000);
        return ctx;
    }
    EnginePlan p;
    PERSON* pat;
};

TEST_F(SettlementIn2010, PersonsSummaryAndTotals) {
    CalcContext& ctx = Context();
    ASSERT_FALSE(ctx.TaxSwitches.TaxAct2001NotInForce);
    // Taxable: 50,000 bequeathed + 2,000,000 + 150,000 held = 2,200,000; no tax in 2010.
    EXPECT_EQ(PersonsTaxableEstate(ctx, "Pat"), Money(2200000));
    // An unknown name gives a zero estate rather than an error.
    EXPECT_EQ(PersonsTaxableEstate(ctx, "Nobody"), Money(0));

    // Net: 2,200,000 - 0 + 20,000 - 5,000 = 2,215,000; the result adds the trust gain and the
    // insurance benefits paid to heirs.
    const Currency result = SettleEstate(ctx, 2010, std::string("Pat"));
    // 2,215,000 + 7,000 + 100,000 = 2,322,000.
    EXPECT_EQ(result, Money(2215000 + 7000 + 100000));
    // The 2,150,000 row is the 2,000,000 in Savings plus the 150,000 half of Joint; the insurance
    // row appears because benefits were paid to heirs.
    EXPECT_EQ(
        EstateRows(p),
        (std::vector<std::string>{
            "2010\t******\tSummary Of Estate Planning Result At The Death Of Pat",
            "2010\t2,150,000\tTotal of estate assets remaining in accounts of Pat, tax due",
            "2010\t50,000\tTotal of all estate assets bequeathed from Pat, tax due",
            "2010\t20,000\tThe estate bequeaths that were gifts, not taxed, from Pat",
            "2010\t2,200,000\tTotal taxable value of accounts plus bequeaths, from Pat",
            "2010\t0\tTotal estate tax paid by Pat",
            "2010\t5,000\tThe estate bequeaths paid as insurance premiums, by Pat",
            "2010\t2,215,000\tNet inheritance after taxes, including trusts and gifts, excluding insurance "
            "premiums",
            "2010\t100,000\tPayments to heirs from tax free insurance benefits",
            kSeparator,
        }));
    // The death's figures are added to the context's totals, and the benefits paid to trusts move
    // into TotalInsuranceToHeirs and are cleared.
    EXPECT_EQ(ctx.TotalEstateTaxPaid, Money(0));
    EXPECT_EQ(ctx.TotalNetInheritance, Money(2215000));
    EXPECT_EQ(ctx.TotalInsuranceToHeirs, Money(100000));
    EXPECT_EQ(ctx.InsuranceBenefitsToTrusts, Money(0));
    // Plain gifts are the gifts that did not pay premiums: 20,000 - 3,000.
    EXPECT_EQ(ctx.PieChartTaxAmount, Money(0));
    // After tax = 2,215,000 net - 17,000 plain gifts + 7,000 trust gain = 2,205,000.
    EXPECT_EQ(ctx.PieChartAfterTaxAmount, Money(2215000 - 17000 + 7000));
    EXPECT_EQ(ctx.PieChartGiftAmount, Money(17000));
    EXPECT_EQ(ctx.PieChartInsurancePayout, Money(100000));
}

TEST_F(SettlementIn2010, OverallSummaryAfterTheLastYear) {
    CalcContext& ctx = Context();
    SettleEstate(ctx, 2010, std::string("Pat"));
    // Counting the rows after the death settlement lets the comparison cover only what the second
    // call writes.
    const std::size_t before = EstateRows(p).size();
    // Called without a name, SettleEstate writes the overall summary and returns the same sum
    // drawn from the context's totals.
    const Currency result = SettleEstate(ctx, 2012);
    EXPECT_EQ(result, Money(2215000 + 7000 + 100000));
    const std::vector<std::string> rows = EstateRows(p);
    // The overall summary is framed by separators and ends with fixed note rows whose year and
    // amount cells are blank.
    EXPECT_EQ(
        std::vector<std::string>(rows.begin() + static_cast<std::ptrdiff_t>(before), rows.end()),
        (std::vector<std::string>{
            kSeparator,
            "2012\t******\tSummary Of Overall Estate Planning Result At End Of The Plan",
            "2012\t0\tTotal estate tax paid",
            "2012\t2,215,000\tNet inheritance after taxes, including trusts and gifts, excluding insurance "
            "premiums",
            "2012\t7,000\tGain in value of the irrevocable trust(s)",
            "2012\t100,000\tTotal payments to heirs from tax free insurance benefits",
            kSeparator,
            " \t******\t  ----IMPORTANT NOTE----",
            " \t \tThese calculations are for federal gift and estate taxes only",
            " \t \tThe federal tax calculations assume zero offset for state estate taxes",
            " \t \tAny additional effect of your state estate tax is not included",
            " \t \tTax law: Tax Relief Acts of 2001 and 2003",
        }));
}

TEST(SettleDeathsOfYear, SettlesOnlyThoseReachingLifeExpectancyThisYear) {
    EnginePlan p;
    // Pat reaches 1960 + 72 = 2032 this year, and so does Kim with 1990 + 42; each gets a death
    // summary.
    p.AddPerson("Pat", 1960, 72);
    p.AddPerson("Kim", 1990, 42, /*principal=*/false);
    // 1940 + 85 = 2025: a non-principal already past the life expectancy is neither settled nor
    // marked dead.
    PERSON& gran = p.AddPerson("Gran", 1940, 85, /*principal=*/false);  // 92: past it already
    // 1955 + 70 = 2025: a principal already past it is marked dead but gets no summary this year.
    PERSON& old = p.AddPerson("Old", 1955, 70);                         // a principal past it
    CalcContext& ctx = ContextInYear(p, 2032);
    SettleDeathsOfYear(ctx, 2032);
    std::vector<std::string> headings;
    // Summary headings are the rows whose amount cell is the asterisk marker.
    for (const std::string& row : EstateRows(p)) {
        if (row.find("******") != std::string::npos) headings.push_back(row);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{
                            "2032\t******\tSummary Of Estate Planning Result At The Death Of Pat",
                            "2032\t******\tSummary Of Estate Planning Result At The Death Of Kim"}));
    EXPECT_TRUE(p.plan.Persons.Item(1).Dead);  // principals at or past life expectancy are now dead
    EXPECT_TRUE(old.Dead);
    EXPECT_FALSE(gran.Dead);
}

// ---- Whole projections --------------------------------------------------------------------------

// Pat (70 in 2030) dies in 2032 without any account; Lee (68) lives until 2037 and keeps 100,000
// that nothing draws on. A buying power of 10,000 that nothing pays.
class PrincipalsDying : public ::testing::Test {
protected:
    PrincipalsDying() {
        p.params->PlanYearlyBuyingPower = Money(10000);
        p.params->YourEstimatedROI = 0;
        pat = &p.AddPerson("Pat", 1960, 72);
        // The payout falls to 1 - 0.3 of the buying power once Pat has died.
        pat->ExpensesReductionRate = 0.3f;
        lee = &p.AddPerson("Lee", 1962, 75);
        savings = &p.AddAsset("Lee's Savings", "Lee", 100000);
        // With restricted withdrawals, no payout draws on Lee's savings.
        savings->WithdrawalsForPlanPayoutAreUnrestricted = false;
    }
    EnginePlan p;
    PERSON* pat;
    PERSON* lee;
    ASSET* savings;
};

TEST_F(PrincipalsDying, ExpenseReductionCountsOnceFromTheYearOfDeath) {
    std::map<int, Currency> required;
    CalcContext& ctx = p.NewContext();
    // Records each year's required payout as the run ends that year.
    ctx.OnYearEnd = [&](const CalcContext& c) { required[c.run.Year] = c.run.RequiredPayout; };
    CalculatePlan(ctx);
    ASSERT_TRUE(ctx.CalculationIsComplete());
    // Lee, born 1962 with a life expectancy of 75, dies in 2037, the last plan year.
    EXPECT_EQ(ctx.PlanEndYear, 2037);
    // 1 - 0.3 in single precision is 0.699999988: 6,999.99988 truncated.
    const std::map<int, Currency> expected = {{2030, Money(10000)}, {2031, Money(10000)}, {2032, Money(6999)},
                                              {2033, Money(6999)},  {2034, Money(6999)},  {2035, Money(6999)},
                                              {2036, Money(6999)},  {2037, Money(6999)}};
    // The reduction starts in 2032, Pat's death year, and is not applied a second time when Lee
    // dies in 2037.
    EXPECT_EQ(required, expected);
    EXPECT_TRUE(pat->Dead);
    EXPECT_TRUE(lee->Dead);

    // Lee's account records Lee's death in the last year; with no principal left, the balance
    // without beneficiaries stays where it is without a warning.
    EXPECT_EQ(Journal(*savings),
              (std::vector<std::string>{"2037\t******\tDeath of Lee, age 75",
                                        "2037\t100,000\tBalance remaining, no beneficiaries"}));
    // The single message is the 2030 payout warning, matched only as a prefix since rfind at
    // position 0 tests how the text starts.
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text.rfind("Unable to provide required payout of 10,000 in 2030.", 0), 0u);

    // Both deaths are settled: Pat without anything, Lee with the 100,000; the 2001 act levies no
    // estate tax after 2009.
    std::vector<std::string> headings;
    for (const std::string& row : EstateRows(p)) {
        if (row.find("Summary Of") != std::string::npos) headings.push_back(row);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{
                            "2032\t******\tSummary Of Estate Planning Result At The Death Of Pat",
                            "2037\t******\tSummary Of Estate Planning Result At The Death Of Lee",
                            "2037\t******\tSummary Of Overall Estate Planning Result At End Of The Plan"}));
    // Pat left nothing, so the total net inheritance is Lee's 100,000 with no tax taken.
    EXPECT_EQ(ctx.TotalNetInheritance, Money(100000));
}

// Pat, the only principal, gives Kim 15,000 in 2030 and dies in 2031; the savings go half to Kim's
// account and the rest to Kim. The 2001 act is taken to lapse, so the old estate tax applies.
TEST(LastPrincipalsEstate, GiftsBequestsAndTaxInTheEstateJournal) {
    EnginePlan p;
    p.params->YourEstimatedROI = 0;
    p.params->TaxAct2001RescindedAtSunsetYear = true;
    // 1960 + 71 = 2031, one year after the gift.
    PERSON& pat = p.AddPerson("Pat", 1960, 71);
    p.AddPerson("Kim", 1990, 90, /*principal=*/false);
    ASSET& savings = p.AddAsset("Pat's Savings", "Pat", 1500000);
    ASSET& kims = p.AddAsset("Kim's Account", "Kim", 0);
    TRANSFER& gift = *savings.Transfers.AddNewItem();
    // The gift names the person Kim rather than an account.
    gift.DestinationTitle = "Kim";
    gift.TransferAmount = Money(15000);
    gift.TransferStartYear = 2030;
    // A one-year limit starting in 2030 means the gift is made in 2030 only.
    gift.TransferPeriodLimitYears = 1;
    BENEFICIARY& toAccount = *savings.Beneficiaries.AddNewItem();
    toAccount.BeneficiaryName = "Kim's Account";
    toAccount.AllocationPriority = 1;
    // The first priority takes 0.5 and the second, with no percent given, takes the remainder:
    // 1,485,000 x 0.5 = 742,500 each.
    toAccount.BeneficiaryPercent = 0.5f;
    BENEFICIARY& toKim = *savings.Beneficiaries.AddNewItem();
    toKim.BeneficiaryName = "Kim";
    toKim.AllocationPriority = 2;

    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_TRUE(pat.Dead);

    EXPECT_EQ(Journal(savings),
              (std::vector<std::string>{
                  "2030\t15,000\tWithdrawn and transferred to Kim",
                  "2031\t******\tDeath of Pat, age 71",
                  "2031\t1,485,000\tBalance available for beneficiary benefits",
                  "2031\t742,500\tBeneficiary benefit paid to Kim's Account. Estate tax due.",
                  "2031\t742,500\tBeneficiary benefit paid to Kim. Estate tax due.",
              }));
    EXPECT_EQ(YearEndLines(savings)[2], "2031\t1,485,000\t0\t0\t0\t1,485,000\t0\t0");
    EXPECT_EQ(Journal(kims),
              (std::vector<std::string>{
                  "2031\t742,500\tReceived money transfer from Pat's Savings. Estate tax due."}));
    // Kim's account receives its 742,500 as a transfer from the estate.
    EXPECT_EQ(kims.YearsEndingBalance, Money(742500));
    // Each movement names its other side: the transfer and the benefits their receivers, the
    // received benefit the paying account; the death and the opening balance name nobody.
    const auto counterparts = [](const Account& account) {
        std::vector<std::string> names;
        for (const JournalEntry& entry : account.Journal()) names.push_back(entry.Counterpart);
        return names;
    };
    EXPECT_EQ(counterparts(savings), (std::vector<std::string>{"Kim", "", "", "Kim's Account", "Kim"}));
    EXPECT_EQ(counterparts(kims), (std::vector<std::string>{"Pat's Savings"}));

    // Taxable: 5,000 given over the exclusion + 1,485,000 bequeathed = 1,490,000. The old law's
    // exemption of 1,000,000 falls in the 40 % bracket: 490,000 x 0.400000006 = 196,000.0029.
    // Net: 1,490,000 - 196,000.0029 + 10,000 tax-free gifts = 1,303,999.9971.
    EXPECT_EQ(
        EstateRows(p),
        (std::vector<std::string>{
            "2030\t15,000\tTransferred to Kim from account of Pat, gift tax to be determined",
            "2030\t10,000\tYear's tax free gifts made by Pat",
            "2030\t5,000\tYear's bequeaths made by Pat, tax not determined yet",
            "2031\t742,500\tPat's Savings benefit paid to Kim's Account from estate, tax pending",
            "2031\t742,500\tPat's Savings benefit paid to Kim from estate, tax pending",
            kSeparator,
            "2031\t******\tSummary Of Estate Planning Result At The Death Of Pat",
            "2031\t0\tTotal of estate assets remaining in accounts of Pat, tax due",
            "2031\t1,490,000\tTotal of all estate assets bequeathed from Pat, tax due",
            "2031\t10,000\tThe estate bequeaths that were gifts, not taxed, from Pat",
            "2031\t1,490,000\tTotal taxable value of accounts plus bequeaths, from Pat",
            "2031\t196,000\tTotal estate tax paid by Pat",
            "2031\t0\tThe estate bequeaths paid as insurance premiums, by Pat",
            "2031\t1,304,000\tNet inheritance after taxes, including trusts and gifts, excluding insurance "
            "premiums",
            kSeparator,
            kSeparator,
            "2031\t******\tSummary Of Overall Estate Planning Result At End Of The Plan",
            "2031\t196,000\tTotal estate tax paid",
            "2031\t1,304,000\tNet inheritance after taxes, including trusts and gifts, excluding insurance "
            "premiums",
            kSeparator,
            " \t******\t  ----IMPORTANT NOTE----",
            " \t \tThese calculations are for federal gift and estate taxes only",
            " \t \tThe federal tax calculations assume zero offset for state estate taxes",
            " \t \tAny additional effect of your state estate tax is not included",
            " \t \tTax law: Tax Relief Acts of 2001 and 2003",
        }));
    // The context keeps the unrounded tax; the journal rows show it rounded to 196,000.
    EXPECT_EQ(ctx.TotalEstateTaxPaid, Money(196000.0029));
    EXPECT_EQ(ctx.TotalNetInheritance, Money(1303999.9971));
    EXPECT_EQ(ctx.PieChartTaxAmount, Money(196000.0029));
    // After tax is the net less the 10,000 of plain gifts, since no premiums were paid.
    EXPECT_EQ(ctx.PieChartAfterTaxAmount, Money(1303999.9971 - 10000));
    EXPECT_EQ(ctx.PieChartGiftAmount, Money(10000));
    EXPECT_EQ(ctx.PieChartInsurancePayout, Money(0));
    // The results keep the totals the estate graph shows.
    EXPECT_EQ(p.Results().EstateTotals(),
              (EstateGraphTotals{Money(196000.0029), Money(1293999.9971), Money(10000), Money(0)}));
    // The 5,000 of taxable gifts plus the 1,485,000 paid to beneficiaries at the death.
    EXPECT_EQ(pat.CumulativeEstateBequeaths, Money(1490000));
}

// An irrevocable life-insurance trust entered without an owner, as its entry page allows. Pat (70 in
// 2030, dies at 80 in 2040, the last plan year) gives it 14,000 a year from 2030 to 2039 out of
// Pat's Savings; the trust owns a 200,000 policy on Pat's life that pays the trust. The old law
// applies (2001 act rescinded): the exclusion is 10,000, the exemption in 2040 1,000,000.
TEST(IrrevocableTrustWithoutAnOwner, TakesTenYearsOfGiftsAndItsGainAndInsuranceReachTheEstateResults) {
    EnginePlan p;
    p.params->YourEstimatedROI = 0;
    p.params->TaxAct2001RescindedAtSunsetYear = true;
    PERSON& pat = p.AddPerson("Pat", 1960, 80);
    ASSET& savings = p.AddAsset("Savings", "Pat", 300000);
    // An empty owner name, with no person to tie the trust's value to Pat's estate.
    ASSET& trust = p.AddAsset("ILIT", "", 0);
    trust.IrrevocableTrust = true;
    trust.WithdrawalsForPlanPayoutAreUnrestricted = false;
    // Money leaves the trust only as specified, so no plan payout draws on it.
    trust.WithdrawalsForPlanPayoutAsSpecified = true;
    trust.SpecificROIForThisAccount = 0.0625f;  // exact in single precision
    trust.SpecificTaxRateForThisAccount = 0;
    INSURANCE& policy = *p.plan.Insurances.AddNewItem();
    policy.Title = "Policy";
    policy.Owner = "ILIT";
    policy.InsuredPerson = "Pat";
    policy.StraightLifePolicy = true;
    policy.BenefitAmount = Money(200000);
    policy.SpecificTaxRateForThisAccount = -1;
    BENEFICIARY& toTrust = *policy.Beneficiaries.AddNewItem();
    toTrust.BeneficiaryName = "ILIT";
    toTrust.AllocationPriority = 1;
    TRANSFER& gift = *savings.Transfers.AddNewItem();
    gift.DestinationTitle = "ILIT";
    gift.TransferAmount = Money(14000);
    gift.TransferStartYear = 2030;
    gift.TransferPeriodLimitYears = 10;

    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());
    // The missing owner raises no owner-not-found flag and no message.
    EXPECT_FALSE(trust.OwnerNotFound);

    // The trust earns 1/16 of its starting balance a year, untaxed, rounded to the ten-thousandth:
    //   2030: 0                         2031: 14,000 -> 875
    //   2032: 28,875 -> 1,804.6875      2033: 44,679.6875 -> 2,792.4805 (2,792.48046875)
    //   2034: 61,472.168 -> 3,842.0105  2035: 79,314.1785 -> 4,957.1362 (4,957.13615625)
    //   2036: 98,271.3147 -> 6,141.9572 2037: 118,413.2719 -> 7,400.8295
    //   2038: 139,814.1014 -> 8,738.3813 2039: 162,552.4827 -> 10,159.5302
    //   2040: 186,712.0129 -> 11,669.5008, then the 200,000 of the policy (a receipt, not gain).
    // Its gain: 58,381.5137; its end: 186,712.0129 + 11,669.5008 + 200,000 = 398,381.5137.
    EXPECT_EQ(ctx.IrrevocableTrustGain, Money(58381.5137));
    EXPECT_EQ(trust.YearsEndingBalance, Money(398381.5137));
    EXPECT_EQ(YearEndLines(trust)[1], "2030\t0\t0\t14,000\t0\t0\t0\t14,000");
    EXPECT_EQ(Journal(trust)[0], "2030\t14,000\tReceived money transfer from Savings");
    EXPECT_EQ(savings.YearsEndingBalance, Money(160000));  // 300,000 - 10 x 14,000

    // Each year 10,000 of the gift is within the exclusion and 4,000 is a taxable bequest. At the
    // death: bequests 40,000 + Savings 160,000 = 200,000 taxable, under the exemption, so no tax;
    // net 200,000 + 100,000 of tax-free gifts = 300,000. The trust and the policy it owns are not
    // Pat's estate.
    std::vector<std::string> expected;
    // Ten gift years, from 2030 to 2039, each write the same three rows.
    for (int year = 2030; year <= 2039; ++year) {
        const std::string y = std::to_string(year);
        expected.push_back(y +
                           "\t14,000\tTransferred to ILIT from account of Pat, gift tax to be determined");
        expected.push_back(y + "\t10,000\tYear's tax free gifts made by Pat");
        expected.push_back(y + "\t4,000\tYear's bequeaths made by Pat, tax not determined yet");
    }
    // The policy pays the trust in the death year and is reported as not taxed, ahead of the death
    // summary.
    const std::vector<std::string> end{
        "2040\t200,000\tPolicy benefit paid to ILIT from trust, not taxed",
        kSeparator,
        "2040\t******\tSummary Of Estate Planning Result At The Death Of Pat",
        "2040\t160,000\tTotal of estate assets remaining in accounts of Pat, tax due",
        "2040\t40,000\tTotal of all estate assets bequeathed from Pat, tax due",
        "2040\t100,000\tThe estate bequeaths that were gifts, not taxed, from Pat",
        "2040\t200,000\tTotal taxable value of accounts plus bequeaths, from Pat",
        "2040\t0\tTotal estate tax paid by Pat",
        "2040\t0\tThe estate bequeaths paid as insurance premiums, by Pat",
        "2040\t300,000\tNet inheritance after taxes, including trusts and gifts, excluding insurance "
        "premiums",
        "2040\t200,000\tPayments to heirs from tax free insurance benefits",
        kSeparator,
        kSeparator,
        "2040\t******\tSummary Of Overall Estate Planning Result At End Of The Plan",
        "2040\t0\tTotal estate tax paid",
        "2040\t300,000\tNet inheritance after taxes, including trusts and gifts, excluding insurance "
        "premiums",
        "2040\t58,382\tGain in value of the irrevocable trust(s)",
        "2040\t200,000\tTotal payments to heirs from tax free insurance benefits",
        kSeparator,
        " \t******\t  ----IMPORTANT NOTE----",
        " \t \tThese calculations are for federal gift and estate taxes only",
        " \t \tThe federal tax calculations assume zero offset for state estate taxes",
        " \t \tAny additional effect of your state estate tax is not included",
            " \t \tTax law: Tax Relief Acts of 2001 and 2003",
    };
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(EstateRows(p), expected);
    // Ten years of 10,000 within the exclusion.
    EXPECT_EQ(pat.CumulativeEstateGifts, Money(100000));
    // Ten years of 4,000 above it.
    EXPECT_EQ(pat.CumulativeEstateBequeaths, Money(40000));

    // The estate graph: no tax; after tax 300,000 - 100,000 of plain gifts + the trust's gain.
    EXPECT_EQ(p.Results().EstateTotals(),
              (EstateGraphTotals{Money(0), Money(258381.5137), Money(100000), Money(200000)}));
}

}  // namespace
}  // namespace kel::test
