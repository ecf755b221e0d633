// Whole projections of a retired couple whose yearly buying power is funded from their accounts.
#include <gtest/gtest.h>

#include <map>

#include "engine/payout_funding.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Pat (70) and Sam (68) both reach life expectancy in 2033, the last plan year: nobody dies in
// the years the tests look at. No earnings, so every withdrawal shows as it was worked out.
class RetiredCouple : public ::testing::Test {
protected:
    RetiredCouple() {
        p.params->PlanYearlyBuyingPower = Money(20000);
        p.params->YourEstimatedROI = 0;
        p.AddPerson("Pat", 1960, 73);
        p.AddPerson("Sam", 1962, 71);
        brokerage = &p.AddAsset("Brokerage", "Pat", 30000);
        munis = &p.AddAsset("Munis", "Sam", 100000);
        munis->TaxNormal = false;
        munis->TaxExemptFed = true;
        munis->TaxExemptState = true;
    }

    // Runs the plan, noting each year's payout totals as they stand at the year's end.
    CalcContext& Calculate() {
        CalcContext& ctx = p.NewContext();
        ctx.OnYearEnd = [this](const CalcContext& c) {
            seen[c.run.Year] = {c.run.CollectedPayout, c.run.RequiredPayout};
        };
        CalculatePlan(ctx);
        return ctx;
    }

    // The account's net payout per plan year (index 1 is 2030).
    static std::vector<Currency> NetPayouts(const Account& a) {
        std::vector<Currency> out;
        for (Integer i = 1; i <= a.YearEndRecordCount; ++i) out.push_back(a.YearlyData()[i].YearsNetPayout);
        return out;
    }

    struct Totals {
        Currency collected;
        Currency required;
    };

    EnginePlan p;
    ASSET* brokerage;
    ASSET* munis;
    std::map<int, Totals> seen;
};

TEST_F(RetiredCouple, DrawsTheTaxedAssetFirstThenTheTaxExemptOne) {
    CalcContext& ctx = Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());

    // 2030: 20,000 from Brokerage; 2031: its last 10,000 and 10,000 from Munis; 2032: 20,000 from
    // Munis (Brokerage is empty and pays nothing).
    EXPECT_EQ(NetPayouts(*brokerage),
              (std::vector<Currency>{Money(20000), Money(10000), Money(0), Money(0)}));
    EXPECT_EQ(NetPayouts(*munis)[0], Money(0));
    EXPECT_EQ(NetPayouts(*munis)[1], Money(10000));
    EXPECT_EQ(NetPayouts(*munis)[2], Money(20000));
    EXPECT_EQ(munis->YearlyData()[3].YearsEndingBalance, Money(70000));
    for (int year : {2030, 2031, 2032}) EXPECT_EQ(seen[year].collected, Money(20000)) << year;

    EXPECT_EQ(Journal(*brokerage),
              (std::vector<std::string>{"2030\t20,000\tWithdrawal for payout contribution, not taxed",
                                        "2031\t10,000\tWithdrawal for payout contribution, not taxed",
                                        "2033\t******\tDeath of Pat, age 73",
                                        "2033\t0\tBalance remaining, no beneficiaries"}));
    const std::vector<std::string> munisJournal = Journal(*munis);
    ASSERT_GE(munisJournal.size(), 2u);
    EXPECT_EQ(munisJournal[0], "2031\t10,000\tWithdrawal for payout shortfall contribution, not taxed");
    EXPECT_EQ(munisJournal[1], "2032\t20,000\tWithdrawal for payout contribution, not taxed");
    EXPECT_EQ(p.Results().CombinedYearlyData()[2].YearsNetPayout, Money(20000));
}

TEST_F(RetiredCouple, UserRankedSequenceIsFollowed) {
    p.params->IsSpecifiedPayoutSequence = true;
    munis->ShortfallPayoutRank = 1;
    brokerage->ShortfallPayoutRank = 2;
    Calculate();
    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_TRUE(p.params->IsSpecifiedPayoutSequence);
    EXPECT_EQ(NetPayouts(*munis)[0], Money(20000));
    EXPECT_EQ(NetPayouts(*brokerage)[0], Money(0));
}

TEST_F(RetiredCouple, MissingRankIsReportedAndTheDefaultSequenceTakesOver) {
    p.params->IsSpecifiedPayoutSequence = true;
    brokerage->ShortfallPayoutRank = 2;  // Munis has no rank
    CalcContext& ctx = Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(
        p.host.Messages()[0].text,
        "You mistakenly have forgotten to completely specify the sequence of account withdrawals to make up "
        "a "
        "shortfall of retirement expenses.\r\n\r\nClick \"Cancel\" to stop the calculations so you can "
        "return to "
        "the Parameters data entry window now to specify your desired sequence. Otherwise click \"OK\" to "
        "continue the calculations, and the default sequence will be assigned to your accounts now.");
    EXPECT_EQ(p.host.Messages()[0].buttons & mb::ButtonMask, mb::OKCancel);
    EXPECT_FALSE(p.params->IsSpecifiedPayoutSequence);
    // The default sequence: Brokerage first, as if no ranks had been given.
    EXPECT_EQ(NetPayouts(*brokerage)[0], Money(20000));
    EXPECT_EQ(NetPayouts(*munis)[1], Money(10000));
}

TEST_F(RetiredCouple, MissingRankCancelStopsTheRun) {
    p.params->IsSpecifiedPayoutSequence = true;
    p.host.QueueAnswer(answer::Cancel);
    CalcContext& ctx = Calculate();
    EXPECT_TRUE(ctx.CalculationCancelled());
    EXPECT_FALSE(ctx.CalculationIsComplete());
    EXPECT_EQ(brokerage->YearEndRecordCount, 0);
    EXPECT_TRUE(p.params->IsSpecifiedPayoutSequence);
}

TEST_F(RetiredCouple, FixedWithdrawalCountsTowardThePayout) {
    AddPayout(*munis, 5000);
    Calculate();
    // Munis pays its 5,000 first; Brokerage, first in the sequence, makes up the other 15,000.
    EXPECT_EQ(NetPayouts(*munis)[0], Money(5000));
    EXPECT_EQ(NetPayouts(*brokerage)[0], Money(15000));
    EXPECT_EQ(Journal(*munis)[0],
              "2030\t5,000\tWithdrawal for payout contribution toward 20,000 needed, not taxed");
    EXPECT_EQ(Journal(*brokerage)[0],
              "2030\t15,000\tWithdrawal for payout shortfall contribution, not taxed");
    EXPECT_EQ(seen[2030].collected, Money(20000));
}

TEST_F(RetiredCouple, SurplusOfExactly1000IsNotRouted) {
    AddPayout(*munis, 21000);
    p.params->SurplusPayoutDestinationTitle = "Brokerage";
    Calculate();
    // Not more than 1,000 over: no destination is looked up, nothing is paid in, nothing is drawn
    // from Brokerage (asked first, it finds nothing missing).
    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_EQ(seen[2030].collected, Money(21000));
    EXPECT_EQ(brokerage->YearlyData()[1].YearsNetPayout, Money(0));
    // Its journal holds only Pat's death in the last plan year.
    EXPECT_EQ(Journal(*brokerage)[0], "2033\t******\tDeath of Pat, age 73");
    EXPECT_EQ(brokerage->TransactionRecordCount, 2);
}

TEST_F(RetiredCouple, SurplusOverAThousandGoesToTheDestination) {
    AddPayout(*munis, 21500);
    p.params->SurplusPayoutDestinationTitle = "Brokerage";
    Calculate();
    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_EQ(seen[2030].collected, Money(20000));
    EXPECT_EQ(brokerage->YearlyData()[1].YearsEndingBalance, Money(31500));
    EXPECT_EQ(Journal(*brokerage)[0], "2030\t1,500\tAddition to account as per surplus payout instruction.");
}

TEST_F(RetiredCouple, CostRaisesTheRequiredPayoutAndIsPaidInAtYearEnd) {
    ASSET& college = p.AddAsset("College", "Pat", 0);
    PAYIN& cost = *college.Payins.AddNewItem();
    cost.PayinAmount = Money(3000);
    Calculate();
    // 23,000 is drawn from Brokerage; the 3,000 go into College out of the collected payout.
    EXPECT_EQ(seen[2030].required, Money(23000));
    EXPECT_EQ(seen[2030].collected, Money(20000));
    EXPECT_EQ(NetPayouts(*brokerage)[0], Money(23000));
    EXPECT_EQ(college.YearlyData()[1].YearsEndingBalance, Money(3000));
    EXPECT_EQ(Journal(college)[0], "2030\t3,000\tAddition to account specified by cost instruction");
    // In the household's results the cost is money that stayed in the household: 23,000 left
    // Brokerage, 3,000 arrived in College, 20,000 was spent.
    const YearlyDataRecord& household = p.Results().CombinedYearlyData()[1];
    EXPECT_EQ(household.YearsNetPayout, Money(20000));
    EXPECT_EQ(household.YearsAdditions, Money(0));
    EXPECT_EQ(household.YearsExpenses, Money(20000));
}

TEST(ShortfallWarning, IsGivenOncePerRun) {
    EnginePlan p;
    p.params->PlanYearlyBuyingPower = Money(20000);
    p.params->YourEstimatedROI = 0;
    p.AddPerson("Pat", 1960, 74);  // plan runs 2030 to 2034
    p.AddAsset("Brokerage", "Pat", 30000);
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    // Short in 2031 (10,000 of 20,000), 2032 and 2033 (nothing): one warning, the first.
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Unable to provide required payout of 20,000 in 2031. Only 10,000 available.");
}

}  // namespace
}  // namespace kel::test
