// Asset accounts carried through whole projections and through single phases.
//
// Rates are single precision: 5 % is 0.0500000007450580596923828125 and 20 % is
// 0.20000000298023223876953125, so a year's earnings carry a last-decimal remainder that the
// expected values below include.

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/phase_codes.h"
#include "engine_fixture.h"
#include "model/registry.h"

namespace kel::test {
namespace {

// Joins the eight fields with tabs in the order YearEndLines uses: year, start, earnings,
// receipts, tax, transfers out, payout, end. For example, Row("2030", "100,000", ...) gives
// "2030\t100,000\t...".
std::string Row(const char* year, const char* start, const char* earnings, const char* receipts,
                const char* tax, const char* transfers, const char* payout, const char* end) {
    return std::string(year) + "\t" + start + "\t" + earnings + "\t" + receipts + "\t" + tax + "\t" +
           transfers + "\t" + payout + "\t" + end;
}

// One principal (70 in 2030, life expectancy 72: plan years 2030 to 2032) with one asset of
// 100,000 at 5 %, taxed at a 20 % federal rate.
class SingleAssetPlan : public ::testing::Test {
protected:
    // AddAsset returns a reference to the plan's own asset, so keeping its address lets each test
    // read and change the same object that Calculate works on.
    SingleAssetPlan() {
        p.AddPerson("Pat", 1960, 72);
        asset = &p.AddAsset("Savings", "Pat", 100000);
    }
    EnginePlan p;
    ASSET* asset = nullptr;
};

TEST_F(SingleAssetPlan, ThreeYearsOfEarningsTaxAndBalances) {
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_FALSE(ctx.CalculationCancelled());
    // The plan ends in 2032 because Pat is born in 1960 and has a life expectancy of 72, and 1960
    // + 72 = 2032.
    EXPECT_EQ(ctx.PlanEndYear, 2032);
    EXPECT_TRUE(p.host.Messages().empty());

    // 2030: 100,000 x 0.05 = 5,000.0001; tax 5,000.0001 x 0.2 = 1,000.00003 -> 1,000.
    // 2031: 104,000.0001 x 0.05 = 5,200.0001; tax 1,040.00004 -> 1,040.
    // 2032: 108,160.0002 x 0.05 = 5,408.0001; tax 1,081.60004 -> 1,081.
    const std::vector<std::string>& rows = YearEndLines(*asset);
    // There is one header line plus one line for each plan year from 2030 to 2032.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], Row("Year", "Start Balance", "Earnings", "Receipts", "Tax Payments", "Transfers Out",
                           "Retiree Payout", "End Balance"));
    // The lines show whole amounts, but the stored figures keep the remainder. End = start +
    // earnings − tax: 100,000 + 5,000.0001 − 1,000 = 104,000.0001, which is shown as 104,000.
    EXPECT_EQ(rows[1], Row("2030", "100,000", "5,000", "0", "1,000", "0", "0", "104,000"));
    EXPECT_EQ(rows[2], Row("2031", "104,000", "5,200", "0", "1,040", "0", "0", "108,160"));
    EXPECT_EQ(rows[3], Row("2032", "108,160", "5,408", "0", "1,081", "0", "0", "112,487"));

    // Entry 0 comes before the first plan year, as the empty first graph label shows, so entries 1
    // to 3 hold 2030 to 2032.
    const std::vector<YearlyDataRecord>& data = asset->YearlyData();
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(GraphFigures(data[1]), (YearlyDataRecord{2030, Money(100000), Money(5000.0001), Money(1000), Money(0),
                                         Money(104000.0001)}));
    EXPECT_EQ(GraphFigures(data[2]), (YearlyDataRecord{2031, Money(104000.0001), Money(5200.0001), Money(1040), Money(0),
                                         Money(108160.0002)}));
    EXPECT_EQ(GraphFigures(data[3]), (YearlyDataRecord{2032, Money(108160.0002), Money(5408.0001), Money(1081), Money(0),
                                         Money(112487.0003)}));
    EXPECT_EQ(GraphLabels(*asset), (std::vector<std::string>{"", "2030", "2031", "2032"}));
    // The last balance keeps the summed remainders: 108,160.0002 + 5,408.0001 − 1,081 =
    // 112,487.0003.
    EXPECT_EQ(asset->YearsEndingBalance, Money(112487.0003));

    // The only events are Pat's death in the last year; without beneficiaries the balance stays.
    EXPECT_EQ(JournalLines(*asset),
              (std::vector<std::string>{"Year\tAmount\tEvent", "2032\t******\tDeath of Pat, age 72",
                                        "2032\t112,487\tBalance remaining, no beneficiaries"}));

    // The principal's account counts for the household; the estate is taken at the end of 2031.
    const auto& combined = CombinedLines(p.Results());
    ASSERT_EQ(combined.size(), 4u);
    EXPECT_EQ(combined[1], "2030\t100,000\t5,000\t1,000\t0\t104,000");
    EXPECT_EQ(combined[3], "2032\t108,160\t5,408\t1,081\t0\t112,487");
    // The estate equals the 2031 ending balance, not the 112,487.0003 left at the end of 2032.
    EXPECT_EQ(p.session.DeterministicEndingEstate, Money(108160.0002));
}

// In the June case, 2030 earns 5,000. In the July case, 2030 stays flat at 100,000 and the
// earnings move one year later, so 2031 shows what 2030 would have shown.
TEST_F(SingleAssetPlan, FirstYearThatIsTheCurrentYearEarnsOnlyWhenCalculatedByJune) {
    struct Case {
        int month;
        const char* firstRow;
        const char* secondRow;
    };
    const Case cases[] = {
        {6, "2030\t100,000\t5,000\t0\t1,000\t0\t0\t104,000", "2031\t104,000\t5,200\t0\t1,040\t0\t0\t108,160"},
        {7, "2030\t100,000\t0\t0\t0\t0\t0\t100,000", "2031\t100,000\t5,000\t0\t1,000\t0\t0\t104,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        // Today is set to the first of the case's month in 2030, so the plan's first year is the
        // current year.
        p.clock.Set(Date::FromYmd(2030, c.month, 1));
        p.params->PlanCalculationStartYear = 0;  // taken from today, and kept
        CalcContext& ctx = p.Calculate();
        ASSERT_TRUE(ctx.CalculationIsComplete());
        EXPECT_EQ(p.params->PlanCalculationStartYear, 2030);
        EXPECT_TRUE(ctx.CreditEarningsThisYear);
        // Both cases reuse the fixture's plan, so the second calculation runs on the same plan and
        // asset as the first.
        ASSERT_GE(YearEndLines(*asset).size(), 3u);
        EXPECT_EQ(YearEndLines(*asset)[1], c.firstRow);
        EXPECT_EQ(YearEndLines(*asset)[2], c.secondRow);
    }
}

// Kim is not a principal, and the trust is marked irrevocable. Neither account may change the
// combined lines, which must match the single-asset figures of the first test.
TEST_F(SingleAssetPlan, AccountsOfTrustsAndOtherPersonsStayOutOfTheCombinedResults) {
    p.AddPerson("Kim", 1995, 90, /*principal=*/false);
    ASSET& trust = p.AddAsset("Family Trust", "Pat", 50000);
    trust.IrrevocableTrust = true;
    ASSET& childs = p.AddAsset("Kim's Account", "Kim", 30000);
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());

    // The calculation sets this flag because the owner, Kim, is not a principal.
    EXPECT_TRUE(childs.OwnerIsNotASpouse);
    // 30,000 × 0.05 = 1,500 in earnings and 1,500 × 0.2 = 300 in tax, so the year ends at 30,000 +
    // 1,500 − 300 = 31,200.
    EXPECT_EQ(YearEndLines(childs)[1], "2030\t30,000\t1,500\t0\t300\t0\t0\t31,200");
    const auto& combined = CombinedLines(p.Results());
    ASSERT_EQ(combined.size(), 4u);
    EXPECT_EQ(combined[1], "2030\t100,000\t5,000\t1,000\t0\t104,000");
    EXPECT_EQ(combined[2], "2031\t104,000\t5,200\t1,040\t0\t108,160");

    // Trust gain = earnings less tax: 2,500 - 500, 2,600 - 520, 2,704 - 540.
    EXPECT_EQ(ctx.IrrevocableTrustGain, Money(2000 + 2080 + 2164));
    // The trust is owned by the principal, so it is part of her holdings: 108,160.0002 + 54,080.
    EXPECT_EQ(p.session.DeterministicEndingEstate, Money(162240.0002));
}

// Runs the start of a calculation and then single phases of one account by hand.
class AssetPhases : public ::testing::Test {
protected:
    // Sets up a context without running the plan: tax rates, results starting in 2030 and resolved
    // owners. This lets each test call CalculateAssetAccount one phase at a time. NewContext must
    // come first, because the later calls work on the context it creates.
    AssetPhases() {
        p.AddPerson("Pat", 1960, 72);
        p.AddPerson("Kim", 1995, 90, /*principal=*/false);
        asset = &p.AddAsset("Allowance", "Kim", 10000);
        CalcContext& c = p.NewContext();
        SetupPlanTaxRates(c);
        c.Results().InitializeAllResults(2030);
        ResolveAllAccountOwners(p.plan);
    }
    // Every call passes the fixture's collected and required fields, so their values carry from
    // one phase to the next. An amount is given only when the test supplies one.
    void Phase(Integer code, Integer year, std::optional<Currency> amount = std::nullopt) {
        CalculateAssetAccount(*p.ctx, *asset, code, year, collected, required, amount);
    }
    // Runs one year's phases in order: set up the year, add earnings, receive money, close the
    // year. The receiving step is skipped when no amount is given.
    void Year(Integer year, std::optional<Currency> received = std::nullopt) {
        Phase(phase::INITIALIZEYEARLY, year);
        Phase(phase::ADDINVESTMENTEARNINGS, year);
        if (received) Phase(phase::RECEIVEMONEYTRANSFERS, year, received);
        Phase(phase::FINISHYEARLY, year);
    }
    EnginePlan p;
    ASSET* asset = nullptr;
    Currency collected, required;
};

TEST_F(AssetPhases, SpentYearlyAccountEndsEveryYearEmptyAndCountsReceiptsAsSpent) {
    // Setting this flag makes the account spend its whole balance each year, so it closes every
    // year at zero.
    asset->TotalBalanceIsSpentYearly = true;
    asset->WithdrawalsForPlanPayoutAreUnrestricted = false;  // would be warned about: it never pays out
    Phase(phase::INITIALIZECALCULATION, 2030);
    // In 2030 the account earns 500 on 10,000, pays 100 in tax and receives 2,500.
    Year(2030, Money(2500));
    Year(2031);
    Phase(phase::FINISHCALCULATION, 2032);

    // 10,000 x 0.05 = 500.0000, tax 100; the 2,500 received is spent in the year.
    EXPECT_EQ(YearEndLines(*asset),
              (std::vector<std::string>{kAccountYearEndHeader, "2030\t10,000\t500\t2,500\t100\t0\t0\t0",
                                        "2031\t0\t0\t0\t0\t0\t0\t0"}));
    EXPECT_EQ(
        JournalLines(*asset),
        (std::vector<std::string>{"Year\tAmount\tEvent", "2030\t2,500\tWithdrawn and spent this year"}));
    // Counted for the household although its owner is not a principal.
    const auto& data = p.Results().CombinedYearlyData();
    ASSERT_GE(data.size(), 2u);
    // The 2,500 received appears in two figures. The third figure is earnings plus receipts, 500 +
    // 2,500 = 3,000. The fourth is tax plus money spent, 100 + 2,500 = 2,600. The year ends at 0.
    EXPECT_EQ(data[1], (YearlyDataRecord{2030, Money(10000), Money(3000), Money(2600), Money(0), Money(0)}));
}

TEST_F(AssetPhases, AccountHandedToBeneficiariesSitsOutLaterYearsButIsTrimmed) {
    Phase(phase::INITIALIZECALCULATION, 2030);
    Year(2030);
    // The owner's death is set by hand, so the 2031 phases below include the death-benefit steps
    // that hand the account to Kim.
    asset->OwnerDied = true;
    asset->OwnerDeathYear = 2031;
    Phase(phase::INITIALIZEYEARLY, 2031);
    Phase(phase::ADDINVESTMENTEARNINGS, 2031);
    Phase(phase::PAYOWNERDEATHBENEFITSTOACCOUNTS, 2031);
    Phase(phase::PAYOWNERDEATHBENEFITSTOPERSONS, 2031);
    Phase(phase::FINISHYEARLY, 2031);
    EXPECT_EQ(asset->AccountIsDormantInYear, 2031);
    EXPECT_EQ(asset->CurrentBeneficialOwner, "Kim");
    // Once the account is dormant from 2031, the 2032 phases leave it alone, so TransactionCode
    // keeps the last code it handled.
    Year(2032);
    EXPECT_EQ(asset->TransactionCode, phase::FINISHYEARLY);  // 2032 never reached the account
    // The closing phase still reaches a dormant account.
    Phase(phase::FINISHCALCULATION, 2033);
    EXPECT_EQ(asset->TransactionCode, phase::FINISHCALCULATION);

    // There are three lines: the header, 2030 and 2031. No line is written for 2032 after the
    // account went dormant.
    ASSERT_EQ(YearEndLines(*asset).size(), 3u);
    // 10,400 × 0.05 = 520 in earnings and 104 in tax, so 2031 ends at 10,816.
    EXPECT_EQ(YearEndLines(*asset)[2], "2031\t10,400\t520\t0\t104\t0\t0\t10,816");
    // The result is 2, matching the three entries that remain (the leading one, 2030 and 2031).
    // Asking a second time must give the same answer.
    EXPECT_EQ(asset->UboundYearlyData(), 2);
    EXPECT_EQ(asset->UboundYearlyData(), 2);
}

// A long-term account pays no tax on earnings each year. Money received adds to its cost basis and
// to the amount being distributed.
TEST_F(AssetPhases, MoneyReceivedRaisesTheBasisOfALongTermAccountAndTheAmountBeingDistributed) {
    asset->TaxNormal = false;
    asset->TaxNormalLongTerm = true;
    asset->CostBasis = Money(4000);
    Phase(phase::INITIALIZECALCULATION, 2030);
    Phase(phase::INITIALIZEYEARLY, 2030);
    Phase(phase::ADDINVESTMENTEARNINGS, 2030);
    EXPECT_EQ(asset->YearsIncome, Money(500));
    EXPECT_EQ(asset->YearsTaxPayments, Money(0));  // long-term gains are taxed when withdrawn
    Phase(phase::RECEIVEMONEYTRANSFERS, 2030);     // without an amount nothing happens
    EXPECT_EQ(asset->YearsReceipts, Money(0));
    asset->TotalBeneficiaryAmount = Money(100);
    Phase(phase::RECEIVEMONEYTRANSFERS, 2030, Money(700));
    EXPECT_EQ(asset->YearsReceipts, Money(700));
    // The cost basis of 4,000 plus the 700 received gives 4,700.
    EXPECT_EQ(asset->AdjustedCostBasis, Money(4700));
    // The beneficiary amount of 100 plus the 700 received gives 800.
    EXPECT_EQ(asset->TotalBeneficiaryAmount, Money(800));
}

TEST_F(AssetPhases, OwnRateOfZeroEarnsNothingAndMinusOneTakesThePlanRate) {
    struct Case {
        Single rate;
        double income;
        double tax;
    };
    // A rate of −1 means the plan's 5 % is used: 10,000 × 0.05 = 500 in earnings, with 100 in tax
    // at 20 %.
    const Case cases[] = {{0.0f, 0, 0}, {-1.0f, 500, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        asset->SpecificROIForThisAccount = c.rate;
        // Each case starts the calculation again, because the loop reuses the same asset.
        Phase(phase::INITIALIZECALCULATION, 2030);
        Phase(phase::INITIALIZEYEARLY, 2030);
        Phase(phase::ADDINVESTMENTEARNINGS, 2030);
        EXPECT_EQ(asset->YearsIncome, Money(c.income));
        EXPECT_EQ(asset->YearsTaxPayments, Money(c.tax));
    }
}

// A simulation's draws: every draw is offset from its mean by a fixed amount.
class OffsetDraws : public TrialHooks {
public:
    explicit OffsetDraws(double offset) : offset_(offset) {}
    // Records every mean and standard deviation it is asked for. A positive deviation moves the
    // rate by the fixed offset; a deviation of zero returns the mean unchanged.
    double DrawNormalRate(double mean, double standardDeviation) override {
        draws.push_back({mean, standardDeviation});
        return standardDeviation > 0 ? mean + offset_ : mean;
    }
    // Records each result that is reported.
    void LogMonteCarloIteration(Currency result, Integer) override { estates.push_back(result); }
    std::vector<std::pair<double, double>> draws;
    std::vector<Currency> estates;

private:
    double offset_;
};

TEST_F(AssetPhases, InASimulationEachAccountDrawsItsRateAndNegativeEarningsAreUntaxed) {
    // The mean of 0.05 plus the offset of −0.15 gives a drawn rate of −0.1.
    OffsetDraws draws(-0.15);
    // The context is replaced by one that uses these hooks, so the tax rates and results set up by
    // the fixture must be prepared again for the new context.
    p.ctx = std::make_unique<CalcContext>(p.plan, p.session, p.host, p.clock, &draws);
    SetupPlanTaxRates(*p.ctx);
    p.ctx->Results().InitializeAllResults(2030);
    asset->SpecificROIForThisAccount = 0.05f;
    asset->SpecificSDForThisAccountROI = 0.1f;
    Phase(phase::INITIALIZECALCULATION, 2030);
    Phase(phase::INITIALIZEYEARLY, 2030);
    Phase(phase::ADDINVESTMENTEARNINGS, 2030);
    // Drawn -0.1 (as a Single): 10,000 x -0.1 = -1,000.0000149 -> -1,000.
    EXPECT_EQ(asset->YearsIncome, Money(-1000));
    EXPECT_EQ(asset->YearsTaxPayments, Money(0));
    // On the plan rate the draw uses the plan's standard deviation.
    asset->SpecificROIForThisAccount = -1;
    p.params->ROIsd = 0.02f;
    Phase(phase::ADDINVESTMENTEARNINGS, 2030);
    // There is one draw for each earnings phase run.
    ASSERT_EQ(draws.draws.size(), 2u);
    EXPECT_EQ(draws.draws[0], (std::pair<double, double>{0.05f, 0.1f}));
    EXPECT_EQ(draws.draws[1], (std::pair<double, double>{0.05f, 0.02f}));
}

TEST(AssetCalculatorFailure, AStepThatKeepsFailingIsRetriedTwiceAndThenStopsTheCalculation) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 72);
    ASSET& a = p.AddAsset("Huge", "Pat", 0);
    // Half the largest raw value, grown at 300 %, cannot be held in Currency.
    a.StartingValue = Currency::FromRaw(INT64_MAX / 2);
    a.SpecificROIForThisAccount = 3.0f;  // earnings beyond the range of money
    CalcContext& ctx = p.Calculate();
    EXPECT_FALSE(ctx.CalculationIsComplete());
    EXPECT_TRUE(ctx.CalculationCancelled());
    // Three messages means the first try plus two retries. Each one reports the overflow with a
    // single OK button.
    ASSERT_EQ(p.host.Messages().size(), 3u);
    for (const RecordedMessage& m : p.host.Messages()) {
        EXPECT_EQ(m.text, "Object error: Overflow");
        EXPECT_EQ(m.buttons, mb::OKOnly);
        EXPECT_EQ(m.title, "Kelvandrum");
    }
    // The failed earnings step leaves the year's income at zero.
    EXPECT_EQ(a.YearsIncome, Money(0));
}

}  // namespace
}  // namespace kel::test
