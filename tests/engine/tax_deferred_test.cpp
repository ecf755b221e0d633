// The tax-deferred monitor: income tax and the early-withdrawal penalty on payments to each
// recipient, the gross-up of a needed withdrawal, and the yearly sums.
#include "engine/tax_deferred.h"

#include <gtest/gtest.h>

#include "engine/account_taxes.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Federal 0.25 with state 0 gives the combined rate of 0.25 used in every worked figure below.
class Monitor : public ::testing::Test {
protected:
    Monitor() {
        p.params->YourFederalTaxRate = 0.25f;
        p.params->YourStateTaxRate = 0;
    }
    EnginePlan p;
};

struct PaymentCase {
    const char* name;
    int birthYear;
    int birthMonth;
    bool roth;
    bool rolloverIntoRoth;
    // The expected tax includes any penalty.
    double specificRate;  // -1: the plan's combined rate (0.25)
    double expectedTax;
    bool penalised;
};

// On 10,000 the tax at 0.25 is 2,500, and a payee under 59 1/2 adds a 1,000 penalty for 3,500. A
// specific rate of 0.3 gives 3,000. The Roth case owes only the 1,000 penalty. A rollover into a
// Roth at 58 owes 2,500 with no penalty.
TEST_F(Monitor, TaxesEachPaymentWithThePenaltyBefore59AndAHalf) {
    const PaymentCase cases[] = {
        // 2,500 of tax on 10,000 plus a 1,000 penalty at 58.
        {"aged 58", 1972, 3, false, false, -1, 3500, true},
        // 59 in 2030: born in August still under 59 1/2, born in June not.
        {"59, born in August", 1971, 8, false, false, -1, 3500, true},
        {"59, born in June", 1971, 6, false, false, -1, 2500, false},
        {"aged 65, own rate 0.3", 1965, 1, false, false, 0.3, 3000, false},
        // The penalty looks only at the rollover flag, not at the Roth flag.
        {"Roth account at 58", 1972, 3, true, false, -1, 1000, true},
        {"rollover into a Roth account at 58", 1972, 3, false, true, -1, 2500, false},
    };
    for (const PaymentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.params->YourFederalTaxRate = 0.25f;
        // The fifth argument is the birth month, which the month rule for the year a person turns
        // 59 needs.
        plan.AddPerson("Pat", c.birthYear, 90, true, c.birthMonth);
        IRA& ira = AddIra(plan, "IRA", "Pat", 50000, c.roth);
        if (c.specificRate >= 0) ira.SpecificTaxRateForThisAccount = static_cast<Single>(c.specificRate);
        CalcContext& ctx = ContextInYear(plan, 2030);

        const Currency tax =
            ctx.Monitor->PostPaymentToRecipient(ctx, "Pat", 2030, Money(10000), ira, c.rolloverIntoRoth);
        EXPECT_EQ(tax, Money(c.expectedTax));
        const std::vector<std::string> journal = Journal(ira);
        if (c.penalised) {
            ASSERT_EQ(journal.size(), 1u);
            EXPECT_EQ(
                journal[0],
                "2030\t1,000\tPenalty tax due for early withdrawal of 10,000 (included in tax amount below)");
        } else {
            EXPECT_TRUE(journal.empty());
        }
        // The cumulative payment is the gross 10,000, not the amount left after tax. The
        // recipient's tax sum equals the returned tax, penalty included.
        EXPECT_EQ(ctx.Monitor->GetCumulativePaymentToRecipient("Pat"), Money(10000));
        EXPECT_EQ(ctx.Monitor->Recipients()[0].CumulativeTaxpaid, Money(c.expectedTax));
    }
}

// Pat is 58 in 2030, yet a payment from a tax-deferred asset that is not an IRA gets no penalty
// and no journal line, only 2,500 at the combined rate.
TEST_F(Monitor, OnlyIraPaymentsArePenalised) {
    p.AddPerson("Pat", 1972, 90);
    ASSET& deferred = AddOpenAsset(p, "401(k) rollover", "Pat", 50000);
    deferred.TaxNormal = false;
    deferred.TaxNormalDeferred = true;
    CalcContext& ctx = ContextInYear(p, 2030);
    // Set after the context is created, naming Pat as the owner the monitor posts the payment to.
    deferred.CurrentBeneficialOwner = "Pat";

    // A tax-deferred asset is taxed through the monitor at the combined rate, without penalty.
    EXPECT_EQ(TaxOnWithdrawal(ctx, phase::GETDISCRETIONARYPAYOUTS, Money(10000), 2030, deferred),
              Money(2500));
    EXPECT_TRUE(Journal(deferred).empty());
    EXPECT_EQ(ctx.Monitor->GetCumulativePaymentToRecipient("Pat"), Money(10000));
}

// A trust recipient has a zero birth date, so no penalty applies. The tax is 2,500, and a need of
// 7,500 grosses up at 0.75 to exactly 10,000.
TEST_F(Monitor, ARecipientThatIsNotAPersonIsNeverUnder59AndAHalf) {
    p.AddPerson("Pat", 1972, 90);
    ASSET& trust = AddOpenAsset(p, "Family Trust", "Pat", 0);
    trust.IrrevocableTrust = true;
    IRA& ira = AddIra(p, "Trust IRA", "Family Trust", 50000);
    CalcContext& ctx = ContextInYear(p, 2030);

    EXPECT_EQ(ctx.Monitor->PostPaymentToRecipient(ctx, "Family Trust", 2030, Money(10000), ira), Money(2500));
    EXPECT_EQ(
        ctx.Monitor->GetNecessaryWithdrawalAmountForRecipient(ctx, "Family Trust", 2030, Money(7500), ira),
        Money(10000));
    ASSERT_EQ(ctx.Monitor->Recipients().size(), 1u);
    EXPECT_TRUE(ctx.Monitor->Recipients()[0].BirthDate.IsZero());
}

TEST_F(Monitor, GrossesANeedUpToTheWithdrawalThatLeavesIt) {
    p.AddPerson("Young", 1972, 90);  // 58 in 2030
    p.AddPerson("Old", 1960, 90);    // 70
    IRA& young = AddIra(p, "Young IRA", "Young", 100000);
    IRA& old = AddIra(p, "Old IRA", "Old", 100000);
    IRA& roth = AddIra(p, "Young Roth", "Young", 100000, true);
    // Owned by Young, who is 58, but as a non-IRA asset its gross-up leaves out the penalty term,
    // giving 13,333 like Old's IRA.
    ASSET& deferred = AddOpenAsset(p, "Deferred", "Young", 100000);
    deferred.TaxNormalDeferred = true;
    CalcContext& ctx = ContextInYear(p, 2030);
    TaxDeferredMonitor& m = *ctx.Monitor;

    // 10,000 / (1 - 0.25 - 0.1) = 15,384.6 -> 15,384.
    EXPECT_EQ(m.GetNecessaryWithdrawalAmountForRecipient(ctx, "Young", 2030, Money(10000), young),
              Money(15384));
    // 10,000 / 0.75 = 13,333.3 -> 13,333.
    EXPECT_EQ(m.GetNecessaryWithdrawalAmountForRecipient(ctx, "Old", 2030, Money(10000), old), Money(13333));
    // A Roth account takes the need itself, rounded down.
    EXPECT_EQ(m.GetNecessaryWithdrawalAmountForRecipient(ctx, "Young", 2030, Money(10000.75), roth),
              Money(10000));
    // The penalty rate is added for IRAs only.
    EXPECT_EQ(m.GetNecessaryWithdrawalAmountForRecipient(ctx, "Young", 2030, Money(10000), deferred),
              Money(13333));
    // Asking posts nothing.
    EXPECT_EQ(m.GetCumulativePaymentToRecipient("Young"), Money(0));
}

// Recipients come from IRA owners in list order, with Pat's two IRAs merged into one, then from
// pension owners. Pat, added without a month, has the birth date 10 January 1960.
TEST_F(Monitor, KeepsOneRecipientPerOwnerWithTheYearsSums) {
    p.AddPerson("Pat", 1960, 90);
    p.AddPerson("Sam", 1962, 90);
    ASSET& trust = AddOpenAsset(p, "Family Trust", "Pat", 0);
    trust.IrrevocableTrust = true;
    IRA& first = AddIra(p, "Pat IRA", "Pat", 1000);
    AddIra(p, "Pat IRA 2", "Pat", 1000);
    AddIra(p, "Trust IRA", "Family Trust", 1000);
    PENSION& pension = *p.plan.Pensions.AddNewItem();
    pension.Title = "Sam Pension";
    pension.Owner = "Sam";
    CalcContext& ctx = ContextInYear(p, 2030);
    TaxDeferredMonitor& m = *ctx.Monitor;

    // IRAs first, then pensions; one recipient per owner; a trust has the zero birth date.
    ASSERT_EQ(m.Recipients().size(), 3u);
    EXPECT_EQ(m.Recipients()[0].RecipientName, "Pat");
    EXPECT_EQ(m.Recipients()[0].BirthDate, Date::FromYmd(1960, 1, 10));
    EXPECT_EQ(m.Recipients()[1].RecipientName, "Family Trust");
    EXPECT_TRUE(m.Recipients()[1].BirthDate.IsZero());
    EXPECT_EQ(m.Recipients()[2].RecipientName, "Sam");

    // Two payments to Pat, aged 70, add to 10,000. Their tax at 0.25 is 1,000 + 1,500, with no
    // penalty.
    m.PostPaymentToRecipient(ctx, "Pat", 2030, Money(4000), first);
    m.PostPaymentToRecipient(ctx, "Pat", 2030, Money(6000), first);
    // Pension income is summed apart from IRA payments, in CumulativePension.
    m.PostPensionToRecipient(ctx, "Sam", 2030, Money(12000), pension);
    EXPECT_EQ(m.GetCumulativePaymentToRecipient("Pat"), Money(10000));
    EXPECT_EQ(m.Recipients()[0].CumulativeTaxpaid, Money(1000 + 1500));
    EXPECT_EQ(m.Recipients()[2].CumulativePension, Money(12000));

    // A name never seen gives 0 and is not added; a beneficiary paid later is added and stays.
    EXPECT_EQ(m.GetCumulativePaymentToRecipient("Nobody"), Money(0));
    EXPECT_EQ(m.Recipients().size(), 3u);
    // A payee that owns no IRA or pension is appended as a fourth recipient when first paid.
    m.PostPaymentToRecipient(ctx, "Heir", 2030, Money(1000), first);
    EXPECT_EQ(m.Recipients().size(), 4u);

    // Clearing zeroes every recipient's three sums but keeps all four recipients, Heir included.
    m.ClearCumulativePaymentToRecipients();
    for (const Recipient& r : m.Recipients()) {
        EXPECT_EQ(r.CumulativePayment, Money(0));
        EXPECT_EQ(r.CumulativePension, Money(0));
        EXPECT_EQ(r.CumulativeTaxpaid, Money(0));
    }
    EXPECT_EQ(m.Recipients().size(), 4u);
}

// Only a person who turns 59 in the year depends on the birth month: born July or later is still
// under 59 1/2, born June or earlier is not. Other birth years depend on age alone, and a zero
// Date is never under.
TEST(Under59AndAHalf, TheBirthMonthDecidesOnlyTheYearOf59) {
    EXPECT_TRUE(IsUnder59AndAHalf(Date::FromYmd(1972, 12, 31), 2030));   // 58
    EXPECT_TRUE(IsUnder59AndAHalf(Date::FromYmd(1971, 7, 1), 2030));     // 59, born in July
    EXPECT_FALSE(IsUnder59AndAHalf(Date::FromYmd(1971, 6, 30), 2030));   // 59, born in June
    EXPECT_FALSE(IsUnder59AndAHalf(Date::FromYmd(1970, 12, 31), 2030));  // 60
    EXPECT_FALSE(IsUnder59AndAHalf(Date(), 2030));                       // no person
}

}  // namespace
}  // namespace kel::test
