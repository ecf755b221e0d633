// Tax rates of accounts, taxes on withdrawals and on asset earnings.

#include "engine/account_taxes.h"

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "engine/phase_codes.h"
#include "engine_fixture.h"

namespace kel::test {
namespace {

// Builds a context with federal 0.25 and state 0.05 and one asset, "Fund", owned by Pat; each test
// then picks that asset's tax treatment through SetTreatment.
class AccountTaxes : public ::testing::Test {
protected:
    AccountTaxes() {
        p.params->YourFederalTaxRate = 0.25f;
        p.params->YourStateTaxRate = 0.05f;
        ctx = &p.NewContext();
        // SetupPlanTaxRates copies the rates from params into the context, so the rates must be
        // set first. The assertion at the start of RateByTaxTreatment sees 0.25 + 0.05 in
        // CombinedTaxRate.
        SetupPlanTaxRates(*ctx);
        ctx->PlanCapitalGainRate = 0.15f;
        asset = &p.AddAsset("Fund", "Pat", 0);
    }
    // Sets all five flags on every call, so a case never inherits a flag left set by the case
    // before it on the shared asset.
    void SetTreatment(bool normal, bool longTerm, bool deferred, bool exemptFed, bool exemptState) {
        asset->TaxNormal = normal;
        asset->TaxNormalLongTerm = longTerm;
        asset->TaxNormalDeferred = deferred;
        asset->TaxExemptFed = exemptFed;
        asset->TaxExemptState = exemptState;
    }
    EnginePlan p;
    CalcContext* ctx = nullptr;
    ASSET* asset = nullptr;
};

// The false argument asks for the rate on earnings and true the rate on a withdrawal. Long-term
// assets pay the capital gain rate only on withdrawal, and deferred ones pay the combined rate
// only on withdrawal. A specific rate of -1 means none, while 0 is a real rate that overrides the
// treatment.
TEST_F(AccountTaxes, RateByTaxTreatment) {
    const Single combined = 0.25f + 0.05f;
    ASSERT_EQ(ctx->CombinedTaxRate, combined);
    struct Case {
        const char* name;
        bool normal, longTerm, deferred, exemptFed, exemptState;
        Single specific;
        Single onEarnings, onWithdrawal;
    };
    const Case cases[] = {
        {"normal", true, false, false, false, false, -1, combined, combined},
        {"long-term", false, true, false, false, false, -1, 0.0f, 0.15f},
        {"deferred", false, false, true, false, false, -1, 0.0f, combined},
        {"federal and state exempt", false, false, false, true, true, -1, 0.0f, 0.0f},
        {"state exempt", false, false, false, false, true, -1, 0.25f, 0.25f},
        {"federal exempt", false, false, false, true, false, -1, 0.05f, 0.05f},
        {"own rate of 0 wins", false, true, false, false, false, 0.0f, 0.0f, 0.0f},
        {"own rate", true, false, false, false, false, 0.4f, 0.4f, 0.4f},
    };
    // SpecificTaxRateForThisAccount is rewritten each pass, so the own-rate cases at the end do
    // not leak their rate back into earlier treatments.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTreatment(c.normal, c.longTerm, c.deferred, c.exemptFed, c.exemptState);
        asset->SpecificTaxRateForThisAccount = c.specific;
        EXPECT_EQ(AccountTaxRate(*ctx, *asset, false), c.onEarnings);
        EXPECT_EQ(AccountTaxRate(*ctx, *asset, true), c.onWithdrawal);
    }
    // An IRA with no rate of its own (-1) is taxed on withdrawal at the combined rate.
    IRA& ira = *p.plan.IRAs.AddNewItem();
    ira.SpecificTaxRateForThisAccount = -1;
    EXPECT_EQ(AccountTaxRate(*ctx, ira, true), combined);
}

// The gain is the balance less the basis, and it is withdrawn before any basis. For 25,000: the
// 20,000 of gain pays 3,000 in tax, and the other 5,000 comes from basis, which falls from 30,000
// to 25,000.
TEST_F(AccountTaxes, LongTermWithdrawalTaxesTheGainFirst) {
    SetTreatment(false, true, false, false, false);
    struct Case {
        double withdrawal;
        double tax;
        double basisAfter;
    };
    // Balance 50,000 with a basis of 30,000: the first 20,000 withdrawn are gain.
    // 5,000 x 0.15 = 750.00003 -> 750; 20,000 x 0.15 = 3,000.0001 -> 3,000.
    const Case cases[] = {{5000, 750, 30000}, {25000, 3000, 25000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withdrawal);
        // Balance and basis are reset each pass because TaxOnWithdrawal lowers AdjustedCostBasis.
        asset->YearsStartingBalance = Money(50000);
        asset->AdjustedCostBasis = Money(30000);
        EXPECT_EQ(TaxOnWithdrawal(*ctx, phase::GETLONGTERMASSETPAYOUTS, Money(c.withdrawal), 2030, *asset),
                  Money(c.tax));
        EXPECT_EQ(asset->AdjustedCostBasis, Money(c.basisAfter));
    }
    // Normally taxed and tax-exempt assets paid their tax as they earned.
    SetTreatment(true, false, false, false, false);
    EXPECT_EQ(TaxOnWithdrawal(*ctx, phase::GETDISCRETIONARYPAYOUTS, Money(5000), 2030, *asset), Money(0));
}

// The gain is the balance less the contributions, and it comes out taxed before the contributions.
// For 100,000 with 95,000 paid in, a 10,000 withdrawal has 5,000 of gain that is taxable, and the
// other 5,000 lowers the contributions to 90,000. The contribution value never drops below 0.
TEST_F(AccountTaxes, AnnuityWithdrawalPaysOutGainBeforeContributions) {
    ANNUITY& annuity = *p.plan.Annuities.AddNewItem();
    annuity.SpecificTaxRateForThisAccount = 1.0f;  // the tax then equals the taxable part
    struct Case {
        double balance, contributions, withdrawal, taxable, contributionsAfter;
    };
    const Case cases[] = {
        {0, 5000, 1000, 1000, 0},              // nothing left: all taxable
        {100000, 60000, 10000, 10000, 60000},  // gain above the withdrawal
        {100000, 95000, 10000, 5000, 90000},   // gain 5,000, then contributions
        {100000, 100000, 10000, 0, 90000},     // no gain
        {8000, 5000, 10000, 3000, 0},          // more than the balance, with gain
        {8000, 9000, 10000, 1000, 0},          // more than the balance, without gain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        annuity.YearsStartingBalance = Money(c.balance);
        annuity.CumulativeContributionValue = Money(c.contributions);
        EXPECT_EQ(TaxOnWithdrawal(*ctx, phase::GETANNUITYPAYMENTS, Money(c.withdrawal), 2030, annuity),
                  Money(c.taxable));
        EXPECT_EQ(annuity.CumulativeContributionValue, Money(c.contributionsAfter));
    }
}

// The case names give the owner's age in 2030. The owner born in March 1971 escapes the penalty
// and the one born in September does not. GETANNUITYPAYMENTS, the scheduled payment, never adds
// the penalty. Here the gain of 40,000 covers the whole 10,000, so with a penalty the tax is 2,500
// + 1,000 = 3,500.
TEST_F(AccountTaxes, EarlyAnnuityWithdrawalPaysAPenaltyOnItsTaxablePart) {
    ANNUITY& annuity = *p.plan.Annuities.AddNewItem();
    annuity.SpecificTaxRateForThisAccount = -1;
    ctx->CombinedTaxRate = 0.25f;
    struct Case {
        const char* name;
        int birthYear, birthMonth;
        Integer code;
        double tax;
    };
    // Taxable 10,000 at 25 % = 2,500; the penalty is 10 % of the taxable part.
    const Case cases[] = {
        {"58", 1972, 1, phase::GETANNUITYPAYOUTS, 3500},
        {"59, born in March", 1971, 3, phase::GETANNUITYPAYOUTS, 2500},
        {"59, born in September", 1971, 9, phase::GETANNUITYPAYOUTS, 3500},
        {"scheduled payment at 58", 1972, 1, phase::GETANNUITYPAYMENTS, 2500},
    };
    // Gives each case a new, distinctly named owner with its own birth date.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PERSON& owner = p.AddPerson("Owner" + std::to_string(++n), c.birthYear, 85, true, c.birthMonth);
        annuity.CurrentBeneficialOwner = owner.Title;
        annuity.YearsStartingBalance = Money(100000);
        annuity.CumulativeContributionValue = Money(60000);
        // Reset so that the penalty line written by an earlier case does not count toward this
        // case's expected record count.
        annuity.TransactionRecordCount = 0;
        EXPECT_EQ(TaxOnWithdrawal(*ctx, c.code, Money(10000), 2030, annuity), Money(c.tax));
        if (c.tax == 3500) {
            EXPECT_EQ(annuity.TransactionRecordCount, 1);
            EXPECT_EQ(JournalLines(annuity)[1],
                      "2030\t1,000\tPenalty tax due for early withdrawal of taxable amount: 10,000");
        } else {
            EXPECT_EQ(annuity.TransactionRecordCount, 0);
        }
    }
}

// The taxed share of the benefit depends on the household's grossed-up payout: 0 up to and
// including 25,000, half above it, and 85 % above 34,000. For example, 10,000 x 0.25 x 0.5 =
// 1,250, and x 0.85 = 2,125.
TEST_F(AccountTaxes, SocialSecurityIsTaxedByTheHouseholdsGrossedUpPayout) {
    PENSION& pension = *p.plan.Pensions.AddNewItem();
    pension.SocialSecurityBenefit = true;
    pension.SpecificTaxRateForThisAccount = -1;
    ctx->CombinedTaxRate = 0.25f;
    struct Case {
        double grossedUp, tax;
    };
    // 10,000 at 25 %: none up to 25,000, half above it, 85 % (0.850000024) above 34,000.
    const Case cases[] = {{25000, 0}, {25000.0001, 1250}, {34000, 1250}, {34000.0001, 2125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grossedUp);
        // TaxOnWithdrawal reads GrossedUpPayout from the context, so setting it here selects the
        // bracket.
        ctx->GrossedUpPayout = Money(c.grossedUp);
        EXPECT_EQ(TaxOnWithdrawal(*ctx, phase::GETPENSIONPAYMENTS, Money(10000), 2030, pension),
                  Money(c.tax));
    }
}

TEST_F(AccountTaxes, EarningsTaxSplitsLongTermGainsFromOrdinaryIncome) {
    asset->LongTermCapitalGainPercentage = 0.4f;
    // 10,000 earned, 40 % long-term gain: 0.15 x 4,000 = 600.0000; ordinary 0.25 x 6,000 =
    // 1,500.0001 (0.6 as a Single); state 0.05 x 10,000 = 500.0000 -> 2,600.0001 -> 2,600.
    EXPECT_EQ(TaxOnAssetEarnings(*ctx, phase::ADDINVESTMENTEARNINGS, Money(10000), 2030, *asset),
              Money(2600));
    // A state rate left empty (-1) adds no tax rather than a negative one.
    p.params->YourStateTaxRate = -1;
    // Called again because the changed state rate reaches the context only through
    // SetupPlanTaxRates.
    SetupPlanTaxRates(*ctx);
    EXPECT_EQ(TaxOnAssetEarnings(*ctx, phase::ADDINVESTMENTEARNINGS, Money(10000), 2030, *asset),
              Money(2100));
    SetTreatment(false, false, false, true, false);  // federal exempt: the empty state rate is no rate
    asset->LongTermCapitalGainPercentage = 0;
    EXPECT_EQ(AccountTaxRate(*ctx, *asset, false), 0.0f);
    EXPECT_EQ(TaxOnAssetEarnings(*ctx, phase::ADDINVESTMENTEARNINGS, Money(10000), 2030, *asset), Money(0));
}

// With no capital gain share, all the earnings are taxed at the account's earnings rate, and the
// result is cut down to a whole amount. A loss or zero earnings give no tax, never a negative one.
TEST_F(AccountTaxes, EarningsTaxWithoutCapitalGainShare) {
    struct Case {
        const char* name;
        bool normal, longTerm, exemptFed, exemptState;
        double earnings, tax;
    };
    const Case cases[] = {
        {"normal", true, false, false, false, 1000, 300},
        {"state exempt", false, false, false, true, 1000, 250},
        {"federal exempt", false, false, true, false, 1000, 50},
        {"long-term", false, true, false, false, 1000, 0},
        {"loss", true, false, false, false, -1000, 0},
        {"nothing", true, false, false, false, 0, 0},
        {"rounded down", true, false, false, false, 3.33, 0.0},  // 0.999 -> 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTreatment(c.normal, c.longTerm, false, c.exemptFed, c.exemptState);
        EXPECT_EQ(TaxOnAssetEarnings(*ctx, phase::ADDINVESTMENTEARNINGS, Money(c.earnings), 2030, *asset),
                  Money(c.tax));
    }
}

// On an account exempt from both taxes, a long-term share gives no tax and raises a warning. The
// warning is also written to the asset's journal.
TEST_F(AccountTaxes, CapitalGainShareOnTaxFreeEarningsWarnsOncePerAccount) {
    SetTreatment(false, false, false, true, true);
    asset->LongTermCapitalGainPercentage = 0.2f;
    EXPECT_EQ(TaxOnAssetEarnings(*ctx, phase::ADDINVESTMENTEARNINGS, Money(1000), 2030, *asset), Money(0));
    EXPECT_EQ(TaxOnAssetEarnings(*ctx, phase::ADDINVESTMENTEARNINGS, Money(1000), 2031, *asset), Money(0));
    const std::string text =
        "For Fund, you have mistakenly specified a long term capital gain percentage when this account's "
        "earnings "
        "are tax free. If you continue, your plan results will assume zero long term capital gain percentage "
        "for "
        "this account. Please correct your specifications.";
    // Only one message although two years were calculated. Clearing TaxRateError later brings the
    // box back, so that flag holds the warning to once per account.
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text, text);
    EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKCancel | mb::Exclamation);
    EXPECT_EQ(JournalLines(*asset)[1], "0\t0\t" + text);
    EXPECT_FALSE(ctx->CalculationCancelled());

    // Cancel in that box stops the calculation.
    asset->TaxRateError = false;
    // The queued Cancel answers the warning box that the call raises again.
    p.host.QueueAnswer(answer::Cancel);
    TaxOnAssetEarnings(*ctx, phase::ADDINVESTMENTEARNINGS, Money(1000), 2032, *asset);
    EXPECT_TRUE(ctx->CalculationCancelled());
}

// A payment to an account whose owner died returns false and moves nothing. Only the first refusal
// shows a message, and TransferError stays set afterwards.
TEST_F(AccountTaxes, SurplusToAnAccountWhoseOwnerDiedIsRefusedAndReportedOnce) {
    asset->OwnerDied = true;
    EXPECT_FALSE(PaySurplusToAccount(*ctx, 2030, Money(5000), *asset));
    EXPECT_FALSE(PaySurplusToAccount(*ctx, 2031, Money(5000), *asset));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Owner of Fund died, can't pay surplus payout amount to this account. Your plan results are in "
              "error.");
    EXPECT_TRUE(asset->TransferError);
}

}  // namespace
}  // namespace kel::test
