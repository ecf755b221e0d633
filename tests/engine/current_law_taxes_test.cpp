// Estate and gift tax of plans calculated under current law: the couple's estate against the old
// exemption, the exclusion a first spouse leaves the survivor, and lifetime gifts counted above
// the annual exclusion. Figures: basic exclusion 15,000,000 in 2026, annual exclusion 19,000 in
// 2026, 40 % above 1,000,000 on the unified schedule.

#include "engine/current_law_taxes.h"
#include "engine/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payout_test_support.h"
#include "record_lines.h"

namespace kel::test {
namespace {

// The amount column of the first estate-journal row whose text is `text`; "" when none is.
std::string EstateAmount(EnginePlan& p, const std::string& text) {
    for (const std::string& row : EstateLines(p.Results())) {
        const std::size_t first = row.find('\t');
        const std::size_t second = row.find('\t', first + 1);
        if (second != std::string::npos && row.substr(second + 1) == text) {
            return row.substr(first + 1, second - first - 1);
        }
    }
    return "";
}

// Everything in `account` goes to `heir` at the owner's death.
void Bequeath(Account& account, const std::string& heir) {
    BENEFICIARY& b = *account.Beneficiaries.AddNewItem();
    b.BeneficiaryName = heir;
    b.AllocationPriority = 1;
}

// Lee dies in 2039 owning nothing; Pat dies in 2040 leaving 6,000,000 to Kim.
//   Acts, 2001 act rescinded: 1,000,000 exempt, then 40 % on 500,000 (200,000), 42 % on 500,000
//   (210,000), 45 % on 1,000,000 (450,000), 50 % on 2,000,000 (1,000,000), 55 % on 1,000,000
//   (550,000): 2,410,000.
//   Current law (cost of living 0): Lee's whole 15,000,000 passes to Pat; 6,000,000 is below
//   Pat's 30,000,000, so nothing is due. The sunset switch is ignored.
TEST(CurrentLawEstateTax, TheCouplesEstateOwesTheOldTaxUnderTheActsAndNothingToday) {
    struct Case {
        TaxLaw law;
        const char* tax;
        const char* passed;
    };
    for (const Case c : {Case{TaxLaw::Acts2001And2003, "2,410,000", ""},
                         Case{TaxLaw::Current, "0", "15,000,000"}}) {
        SCOPED_TRACE(TaxLawName(c.law));
        EnginePlan p;
        p.params->Law = c.law;
        p.params->YourEstimatedROI = 0;
        p.params->TaxAct2001RescindedAtSunsetYear = true;
        p.AddPerson("Pat", 1960, 80);
        p.AddPerson("Lee", 1961, 78);
        p.AddPerson("Kim", 1990, 90, /*principal=*/false);
        Bequeath(p.AddAsset("Savings", "Pat", 6000000), "Kim");

        CalcContext& ctx = p.Calculate();
        ASSERT_TRUE(ctx.CalculationIsComplete());
        EXPECT_EQ(EstateAmount(p, "Total taxable value of accounts plus bequeaths, from Pat"), "6,000,000");
        EXPECT_EQ(EstateAmount(p, "Total estate tax paid by Pat"), c.tax);
        EXPECT_EQ(EstateAmount(p, "Unused exclusion of Lee passed to Pat"), c.passed);
        EXPECT_EQ(EstateAmount(p, "Unused exclusion received from Lee, added to the exclusion of Pat"), c.passed);
        EXPECT_EQ(ctx.PieChartTaxAmount, ctx.TotalEstateTaxPaid);
        // The journal's closing note names the law.
        EXPECT_EQ(EstateAmount(p, std::string("Tax law: ") + TaxLawName(c.law)), " ");
    }
}

// Pat dies in 2030 leaving 4,000,000 to Kim; Lee dies in 2040. Cost of living 3 %.
//   2030: 15,000,000 x 1.03^4 = 16,882,632 -> 16,880,000; unused 12,880,000 goes to Lee as is.
//   2040: 15,000,000 x 1.03^14 = 22,688,846 -> 22,690,000, plus 12,880,000: 35,570,000.
//   Lee's 25,000,000 is below it: no tax. 40,000,000 is 4,430,000 above it: 40 % is 1,772,000
//   (both amounts lie in the 40 % bracket, above 1,000,000).
TEST(CurrentLawEstateTax, TheSurvivorAddsTheFirstSpousesUnusedExclusionToItsOwnIndexedOne) {
    struct Case {
        double leesEstate;
        const char* tax;
    };
    for (const Case c : {Case{25000000, "0"}, Case{40000000, "1,772,000"}}) {
        SCOPED_TRACE(c.leesEstate);
        EnginePlan p;
        p.params->Law = TaxLaw::Current;
        p.params->YourEstimatedROI = 0;
        p.params->CostOfLivingAdjustment = 0.03f;
        p.AddPerson("Pat", 1960, 70);
        p.AddPerson("Lee", 1962, 78);
        p.AddPerson("Kim", 1990, 90, /*principal=*/false);
        Bequeath(p.AddAsset("Pat's Savings", "Pat", 4000000), "Kim");
        Bequeath(p.AddAsset("Lee's Savings", "Lee", c.leesEstate), "Kim");

        CalcContext& ctx = p.Calculate();
        ASSERT_TRUE(ctx.CalculationIsComplete());
        EXPECT_EQ(EstateAmount(p, "Total taxable value of accounts plus bequeaths, from Pat"), "4,000,000");
        EXPECT_EQ(EstateAmount(p, "Total estate tax paid by Pat"), "0");
        EXPECT_EQ(EstateAmount(p, "Unused exclusion of Pat passed to Lee"), "12,880,000");
        EXPECT_EQ(EstateAmount(p, "Unused exclusion received from Pat, added to the exclusion of Lee"),
                  "12,880,000");
        EXPECT_EQ(EstateAmount(p, "Total estate tax paid by Lee"), c.tax);
        // The survivor leaves no spouse to carry anything to.
        EXPECT_EQ(EstateAmount(p, "Unused exclusion of Lee passed to Pat"), "");
    }
}

// Pat gives Kid 30,000 a year from 2026 to 2028 and dies in 2035 leaving the rest to Kid. Cost of
// living 3 %. Annual exclusion: 19,000 in 2026; 2027: 19,000 x 1.03 = 19,570, lowered to 19,000;
// 2028: 19,000 x 1.03^2 = 20,157 -> 20,000. Counted: 11,000 + 11,000 + 10,000 = 32,000, far below
// the basic exclusion, so no gift tax. The estate counts the same 32,000 plus the 910,000 left.
TEST(CurrentLawGifts, OnlyWhatAYearsGiftsToOneRecipientExceedTheAnnualExclusionCounts) {
    EnginePlan p;
    p.params->Law = TaxLaw::Current;
    p.params->YourEstimatedROI = 0;
    p.params->CostOfLivingAdjustment = 0.03f;
    p.params->PlanCalculationStartYear = 2026;
    p.params->PlanPayoutStartYear = 2026;
    PERSON& pat = p.AddPerson("Pat", 1960, 75);
    p.AddPerson("Kid", 1990, 90, /*principal=*/false);
    ASSET& savings = p.AddAsset("Savings", "Pat", 1000000);
    TRANSFER& gift = *savings.Transfers.AddNewItem();
    gift.DestinationTitle = "Kid";
    gift.TransferAmount = Money(30000);
    gift.TransferStartYear = 2026;
    gift.TransferPeriodLimitYears = 3;
    Bequeath(savings, "Kid");

    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_EQ(ctx.CurrentLaw.Of(pat.RecipientIndex).CountedLifetimeGifts, Money(32000));
    EXPECT_EQ(ctx.CurrentLaw.Of(pat.RecipientIndex).GiftTaxPaid, Money(0));
    EXPECT_EQ(EstateAmount(p, "Transferred to Kid from account of Pat, gift tax not required"), "30,000");
    EXPECT_EQ(EstateAmount(p, "Total of all estate assets bequeathed from Pat, tax due"), "942,000");
    EXPECT_EQ(EstateAmount(p, "Total estate tax paid by Pat"), "0");
}

// Gift tax with each gift once the lifetime total passes the basic exclusion. Pat has already
// given 14,990,000 over the annual exclusions; cost of living 3 %.
TEST(CurrentLawGifts, ALifetimeTotalAboveTheExclusionBearsFortyPercentUntilIndexingFreesRoom) {
    EnginePlan p;
    p.params->Law = TaxLaw::Current;
    p.params->CostOfLivingAdjustment = 0.03f;
    PERSON& pat = p.AddPerson("Pat", 1960, 90);
    const PERSON& kid = p.AddPerson("Kid", 1990, 90, /*principal=*/false);
    const PERSON& ann = p.AddPerson("Ann", 1992, 90, /*principal=*/false);
    CalcContext& ctx = ContextInYear(p, 2026);
    ctx.CurrentLaw.Of(pat.RecipientIndex).CountedLifetimeGifts = Money(14990000);

    struct Step {
        int year;
        const PERSON* to;
        double gift;
        double tax;
    };
    const Step steps[] = {
        // 50,000 - 19,000 = 31,000 counts: 15,021,000, 21,000 over 15,000,000: 8,400.
        {2026, &kid, 50000, 8400},
        // Kid's exclusion is used up: 15,041,000; 40 % of 41,000 = 16,400 less 8,400 paid.
        {2026, &kid, 20000, 8000},
        // Within Ann's own exclusion: nothing counts.
        {2026, &ann, 10000, 0},
        // 2027: 100,000 counts (15,141,000), but the exclusion is 15,000,000 x 1.03 = 15,450,000.
        {2027, &kid, 119000, 0},
        // 390,000 counts: 15,531,000, 81,000 over: 32,400 less the 16,400 paid.
        {2027, &ann, 409000, 16000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.year) + " " + s.to->Title);
        // As at the start of each plan year.
        IndexGiftExclusion(ctx, static_cast<Integer>(s.year));
        EXPECT_EQ(ChargeCurrentLawGift(ctx, pat, s.to->RecipientIndex, s.year, Money(s.gift)), Money(s.tax));
    }
    EXPECT_EQ(ctx.CurrentLaw.Of(pat.RecipientIndex).CountedLifetimeGifts, Money(15531000));
    EXPECT_EQ(ctx.CurrentLaw.Of(pat.RecipientIndex).GiftTaxPaid, Money(32400));
}

}  // namespace
}  // namespace kel::test
