// The three withdrawal routines: shortfall withdrawals from assets and annuities, the fixed payouts,
// and IRA withdrawals (minimum, limited and unrestricted).
#include <gtest/gtest.h>

#include "engine/account_taxes.h"
#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Every test here uses a combined tax rate of 0.25, since the state rate is 0; the gross-ups below
// divide the amount needed by 0.75.
class Withdrawals : public ::testing::Test {
protected:
    Withdrawals() {
        p.params->YourFederalTaxRate = 0.25f;
        p.params->YourStateTaxRate = 0;
        p.AddPerson("Pat", 1960, 90);  // 70 in 2030
        // The last argument leaves Kid out of the payout sources, which lets the tests check that
        // an account owned by Kid is never drawn.
        p.AddPerson("Kid", 1990, 90, false);
    }
    // Call this only after adding the accounts a test needs, because ContextInYear resolves owners
    // and searches for tax-deferred owners over the plan as it stands at that moment.
    CalcContext& Ctx() { return ContextInYear(p, 2030); }
    EnginePlan p;
};

// ---- GetShortfallPayout ---------------------------------------------------------------------

TEST_F(Withdrawals, LongTermAssetTakesOnlyTheTaxOnItsGainWhenTheGainIsSmall) {
    ASSET& stocks = AddOpenAsset(p, "Stocks", "Pat", 100000);
    stocks.TaxNormal = false;
    stocks.TaxNormalLongTerm = true;
    // With a 100,000 balance, a 95,000 basis leaves a gain of only 5,000.
    stocks.AdjustedCostBasis = Money(95000);
    stocks.SpecificTaxRateForThisAccount = 0.2f;
    CalcContext& ctx = Ctx();

    // need / keep = 12,500 is more than the gain of 5,000, so gross = 10,000 + 0.2 x 5,000; only
    // the gain is taxed and the need is met exactly.
    const Currency net =
        GetShortfallPayout(ctx, phase::GETLONGTERMASSETPAYOUTS, 2030, Money(0), Money(10000), stocks);
    // The fourth and fifth arguments are the amount collected so far and the amount required, so
    // the need here is 10,000 - 0 = 10,000.
    EXPECT_EQ(net, Money(10000));
    EXPECT_EQ(stocks.YearsNetPayout, Money(10000));
    // The tax is 0.2 of the 5,000 gain. Because the whole gain was realised, the basis left equals
    // the 89,000 balance left.
    EXPECT_EQ(stocks.YearsTaxPayments, Money(1000));
    EXPECT_EQ(stocks.AdjustedCostBasis, Money(89000));  // 100,000 - 11,000
    // The wording has no "shortfall" because nothing had been collected before this call. A taxed
    // withdrawal writes three lines: the gross amount, the tax and the net contribution.
    EXPECT_EQ(Journal(stocks), (std::vector<std::string>{"2030\t11,000\tWithdrawal for payout contribution",
                                                         "2030\t1,000\tTax payment due for withdrawal",
                                                         "2030\t10,000\tRetiree Payout contribution"}));
}

TEST_F(Withdrawals, LongTermAssetIsGrossedUpFullyWhenItsGainCoversIt) {
    ASSET& stocks = AddOpenAsset(p, "Stocks", "Pat", 100000);
    stocks.TaxNormal = false;
    stocks.TaxNormalLongTerm = true;
    // A 40,000 gain is larger than any gross amount this need can reach, so the whole withdrawal
    // counts as gain.
    stocks.AdjustedCostBasis = Money(60000);
    stocks.SpecificTaxRateForThisAccount = 0.2f;
    CalcContext& ctx = Ctx();

    // 0.2 as a Single keeps 0.800000011920929: 10,000 / keep = 12,499.9998, all of it gain; its
    // tax 12,499.9998 x 0.2 comes to 2,500.0000 and rounds down to 2,500.
    const Currency net =
        GetShortfallPayout(ctx, phase::GETLONGTERMASSETPAYOUTS, 2030, Money(4000), Money(14000), stocks);
    // The need is 14,000 - 4,000 = 10,000. The net is the gross of 12,499.9998 less 2,500 of tax,
    // so it misses 10,000 because of the float's error, not because of rounding.
    EXPECT_EQ(stocks.YearsTaxPayments, Money(2500));
    EXPECT_EQ(net, Money(9999.9998));
    EXPECT_EQ(stocks.AdjustedCostBasis, Money(60000));  // the gain was not used up
    // Something was collected before: the withdrawal makes up a shortfall.
    EXPECT_EQ(Journal(stocks),
              (std::vector<std::string>{"2030\t12,500\tWithdrawal for payout shortfall contribution",
                                        "2030\t2,500\tTax payment due for shortfall withdrawal",
                                        "2030\t10,000\tRetiree Payout shortfall contribution"}));
}

TEST_F(Withdrawals, ShortfallGrossUpByAccountKind) {
    struct Case {
        const char* name;
        double balance;
        double untaxedBase;  // contribution value of the annuity
        double need;
        double gross;
        double tax;
    };
    // Annuity at 0.25: a gain of 1,000 under 8,000 / 0.75 -> 8,000 + 250; no gain -> the need itself;
    // a small balance caps the gross amount.
    const Case annuityCases[] = {
        {"gain covers the gross-up", 50000, 10000, 6000, 8000, 2000},
        {"small gain", 50000, 49000, 8000, 8250, 250},
        {"no gain", 50000, 50000, 8000, 8000, 0},
        {"balance too small", 5000, 4000, 8000, 5000, 250},
    };
    // Each case gets its own plan and context, so one case's withdrawal cannot change the balance
    // or contributions seen by the next.
    for (const Case& c : annuityCases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.params->YourFederalTaxRate = 0.25f;
        plan.AddPerson("Pat", 1960, 90);
        // The contribution value is the untaxed part: a 50,000 balance with 49,000 of
        // contributions holds a gain of 1,000.
        ANNUITY& a = AddAnnuity(plan, "Annuity", "Pat", c.balance, c.untaxedBase);
        CalcContext& ctx = ContextInYear(plan, 2030);
        const Currency net =
            GetShortfallPayout(ctx, phase::GETANNUITYPAYOUTS, 2030, Money(0), Money(c.need), a);
        // In the capped case, the 5,000 gross contains all of the 1,000 gain, so the tax is 250
        // and the net is 4,750.
        EXPECT_EQ(a.YearsTaxPayments, Money(c.tax));
        EXPECT_EQ(net, Money(c.gross - c.tax));
    }

    ASSET& deferred = AddOpenAsset(p, "Deferred", "Pat", 50000);
    deferred.TaxNormal = false;
    deferred.TaxNormalDeferred = true;
    ASSET& normal = AddOpenAsset(p, "Normal", "Pat", 50000);
    ASSET& exempt = AddOpenAsset(p, "Exempt", "Pat", 50000);
    exempt.TaxNormal = false;
    exempt.TaxExemptFed = true;
    // The three assets are added before the context is prepared. One context then serves all three
    // calls, because each call changes only its own account.
    CalcContext& ctx = Ctx();
    // A tax-deferred asset: 7,500 / 0.75 = 10,000, taxed 2,500 by the recipient's rate.
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETDISCRETIONARYPAYOUTS, 2030, Money(0), Money(7500), deferred),
              Money(7500));
    // The deferred asset's whole withdrawal is taxed, unlike the long-term asset, where only the
    // gain was taxed.
    EXPECT_EQ(deferred.YearsTaxPayments, Money(2500));
    // Normally taxed and tax-exempt assets pay their tax on earnings: the need is withdrawn as is.
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETDISCRETIONARYPAYOUTS, 2030, Money(0), Money(7500), normal),
              Money(7500));
    // An untaxed withdrawal writes a single line marked "not taxed", with no tax or net lines
    // after it.
    EXPECT_EQ(Journal(normal),
              (std::vector<std::string>{"2030\t7,500\tWithdrawal for payout contribution, not taxed"}));
    // Because 100 had already been collected, the need is 7,400, and the line uses the shortfall
    // wording.
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETTAXFREEACCOUNTPAYOUTS, 2030, Money(100), Money(7500), exempt),
              Money(7400));
    EXPECT_EQ(
        Journal(exempt),
        (std::vector<std::string>{"2030\t7,400\tWithdrawal for payout shortfall contribution, not taxed"}));
}

TEST_F(Withdrawals, ShortfallPaysNothingWithoutANeedOrASource) {
    ASSET& mine = AddOpenAsset(p, "Mine", "Pat", 50000);
    ASSET& kids = AddOpenAsset(p, "Kid's", "Kid", 50000);  // not a source of payout funds
    ASSET& spent = AddOpenAsset(p, "Spent", "Pat", 50000);
    spent.TotalBalanceIsSpentYearly = true;
    ASSET& empty = AddOpenAsset(p, "Empty", "Pat", 0);
    CalcContext& ctx = Ctx();

    // Here the collected amount equals the required amount, so the need is zero.
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETDISCRETIONARYPAYOUTS, 2030, Money(9000), Money(9000), mine),
              Money(0));
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETDISCRETIONARYPAYOUTS, 2030, Money(0), Money(9000), kids),
              Money(0));
    // An account whose whole balance is spent each year is not drawn for a shortfall.
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETDISCRETIONARYPAYOUTS, 2030, Money(0), Money(9000), spent),
              Money(0));
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETDISCRETIONARYPAYOUTS, 2030, Money(0), Money(9000), empty),
              Money(0));
    // Every refused call leaves its account untouched: there is no payout and no journal entry.
    for (const Account* a : {static_cast<Account*>(&mine), static_cast<Account*>(&kids),
                             static_cast<Account*>(&spent), static_cast<Account*>(&empty)}) {
        EXPECT_EQ(a->YearsNetPayout, Money(0));
        EXPECT_EQ(a->TransactionRecordCount, 0);
    }
    // Once the only source of payout funds has died, nothing is drawn either.
    p.plan.Persons.Item(1).Dead = true;
    EXPECT_EQ(GetShortfallPayout(ctx, phase::GETDISCRETIONARYPAYOUTS, 2030, Money(0), Money(9000), mine),
              Money(0));
}

// ---- GetFixedPayouts ------------------------------------------------------------------------

TEST_F(Withdrawals, FixedPayoutsPayInTheirYearsAndAreCutToTheBalance) {
    ASSET& savings = AddOpenAsset(p, "Savings", "Pat", 3000);
    // With the start year and period left at 0, this payout applies in 2030, as the later call
    // shows.
    AddPayout(savings, 5000);
    ASSET& term = AddOpenAsset(p, "Term", "Pat", 100000);
    // This 1,000 payout runs for five years starting in 2030, so it pays only in 2030 through
    // 2034.
    AddPayout(term, 1000, 2030, 5);

    // The years 2029 and 2035 lie just outside that range and must pay nothing.
    for (int year : {2029, 2030, 2034, 2035}) {
        // The same account serves all four years, so its yearly payout total is cleared before
        // each call.
        term.YearsNetPayout = Currency();
        CalcContext& ctx = ContextInYear(p, year);
        const Currency paid = GetFixedPayouts(ctx, phase::GETFIXEDPAYOUTS, static_cast<Integer>(year),
                                              Money(0), Money(0), term);
        EXPECT_EQ(paid, Money(year >= 2030 && year <= 2034 ? 1000 : 0)) << year;
    }

    CalcContext& ctx = Ctx();
    // 5,000 wanted from an account holding 3,000; it counts toward the 20,000 needed.
    EXPECT_EQ(GetFixedPayouts(ctx, phase::GETFIXEDPAYOUTS, 2030, Money(0), Money(20000), savings),
              Money(3000));
    EXPECT_EQ(savings.YearsNetPayout, Money(3000));
    EXPECT_EQ(Journal(savings),
              (std::vector<std::string>{
                  "2030\t3,000\tWithdrawal for payout contribution toward 20,000 needed, not taxed"}));
}

TEST_F(Withdrawals, IncomeOnlyPayoutsPayTheYearsIncomeNetOfItsTax) {
    // The account has one fixed payout of 2,000 and one payout of income only.
    ASSET& bonds = AddOpenAsset(p, "Bonds", "Pat", 100000);
    AddPayout(bonds, 2000);
    AddPayout(bonds, 0).PayoutIncomeOnly = true;
    CalcContext& ctx = Ctx();

    // No income this year: the income payout pays nothing, also after another payout paid.
    EXPECT_EQ(GetFixedPayouts(ctx, phase::GETFIXEDPAYOUTS, 2030, Money(0), Money(0), bonds), Money(2000));

    // The account's yearly payout total is cleared so the second call counts from zero. The income
    // is then set by hand.
    bonds.YearsNetPayout = Currency();
    bonds.YearsIncome = Money(4000);
    bonds.YearsTaxPayments = Money(1000);  // the tax on that income
    // The income payout pays the year's 4,000 of income less its 1,000 of tax, on top of the fixed
    // 2,000.
    EXPECT_EQ(GetFixedPayouts(ctx, phase::GETFIXEDPAYOUTS, 2030, Money(0), Money(0), bonds),
              Money(2000 + 3000));
}

TEST_F(Withdrawals, FixedPayoutFromAnIraIsTaxedAndCountsTowardItsMinimum) {
    p.AddPerson("Young", 1975, 90);  // 55 in 2030
    // The owner is 55, so a withdrawal from this traditional IRA counts as early.
    IRA& ira = AddIra(p, "IRA", "Young", 100000);
    AddPayout(ira, 10000);
    CalcContext& ctx = Ctx();
    ira.CurrentBeneficialOwner = "Young";

    // 2,500 of tax and 1,000 of penalty.
    EXPECT_EQ(GetFixedPayouts(ctx, phase::GETFIXEDPAYOUTS, 2030, Money(2000), Money(30000), ira),
              Money(6500));
    EXPECT_EQ(ira.YearsTaxPayments, Money(3500));
    // The gross fixed payout is recorded as the elective amount. In MinimumDistributions, that
    // amount is subtracted from the required minimum.
    EXPECT_EQ(ira.YearsElectiveMoneyAmount, Money(10000));
    EXPECT_EQ(
        Journal(ira),
        (std::vector<std::string>{
            "2030\t1,000\tPenalty tax due for early withdrawal of 10,000 (included in tax amount below)",
            "2030\t10,000\tWithdrawal for payout contribution", "2030\t3,500\tTax payment due for withdrawal",
            "2030\t6,500\tRetiree Payout contribution toward 28,000 needed"}));
}

// ---- GetIRAPayout ---------------------------------------------------------------------------

class IraPayout : public Withdrawals {
protected:
    // This IRA's owner, Pat, is 70 in 2030. It is not flagged as open to withdrawals until a test
    // sets MayWithdraw.
    IraPayout() : ira(AddIra(p, "IRA", "Pat", 100000)) { ira.CurrentBeneficialOwner = "Pat"; }
    IRA& ira;
};

TEST_F(IraPayout, MinimumDistributions) {
    struct Case {
        const char* name;
        float divisor;
        int yearsLeft;
        double elective;
        bool all;
        double amount;
        const char* amountText;
        const char* word;
        const char* taxText;  // 0.25 of the amount, rounded down
        double net;
        const char* netText;
    };
    // With no divisor, the minimum is the balance divided by the owner's years left: 100,000 / 20
    // = 5,000. An elective amount of 1,000 leaves 3,906 - 1,000 = 2,906, and its tax of 726.5 is
    // rounded down to 726. An elective amount of 4,000 covers the whole minimum.
    const Case cases[] = {
        // 100,000 / 25.6 = 3,906.25, rounded down.
        {"by the divisor", 25.6f, 0, 0, false, 3906, "3,906", "Minimum ", "976", 2930, "2,930"},
        {"by the owner's years left", 0, 20, 0, false, 5000, "5,000", "Minimum ", "1,250", 3750, "3,750"},
        {"reduced by the fixed payouts", 25.6f, 0, 1000, false, 2906, "2,906",
         "Minimum (reduced by elective) ", "726", 2180, "2,180"},
        {"covered by the fixed payouts", 25.6f, 0, 4000, false, 0, "", "", "", 0, ""},
        {"everything", 25.6f, 0, 0, true, 100000, "100,000", "Minimum ", "25,000", 75000, "75,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.params->YourFederalTaxRate = 0.25f;
        plan.AddPerson("Pat", 1955, 90);  // 75
        IRA& a = AddIra(plan, "IRA", "Pat", 100000);
        a.CurrentBeneficialOwner = "Pat";
        a.MustWithdraw = true;
        a.MustWithdrawAll = c.all;
        a.PayoutDivisor = c.divisor;
        a.OwnerYearsLeft = static_cast<Integer>(c.yearsLeft);
        a.YearsElectiveMoneyAmount = Money(c.elective);
        CalcContext& ctx = ContextInYear(plan, 2030);

        // Taken in full even though nothing is needed.
        const Currency net = GetIRAPayout(ctx, phase::GETIRAMINIMUMS, 2030, Money(50000), Money(50000), a);
        EXPECT_EQ(net, Money(c.net));
        EXPECT_EQ(a.YearsNetPayout, Money(c.net));
        EXPECT_EQ(a.YearsTotalWithdrawals(), Money(c.amount));
        const std::vector<std::string> journal = Journal(a);
        // When the minimum is fully covered, no withdrawal is made and the journal stays empty.
        if (c.amount == 0) {
            EXPECT_TRUE(journal.empty());
        } else {
            EXPECT_EQ(journal, (std::vector<std::string>{
                                   std::string("2030\t") + c.amountText + "\t" + c.word +
                                       "withdrawal from IRA for payout contribution",
                                   std::string("2030\t") + c.taxText + "\tTax payment due for IRA withdrawal",
                                   std::string("2030\t") + c.netText + "\tNet IRA payout contribution"}));
        }
    }
}

TEST_F(IraPayout, LimitedWithdrawalIsGrossedUpForTheOwner) {
    ira.MayWithdraw = true;
    CalcContext& ctx = Ctx();
    // 7,500 needed at 0.25: 10,000 gross.
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRALIMITED, 2030, Money(12500), Money(20000), ira), Money(7500));
    EXPECT_EQ(ira.YearsNetPayout, Money(7500));
    // The "toward" figure in the net line is the 7,500 still needed, not the 20,000 required.
    EXPECT_EQ(Journal(ira), (std::vector<std::string>{
                                "2030\t10,000\tDiscretionary withdrawal from IRA for payout contribution",
                                "2030\t2,500\tTax payment due for IRA withdrawal",
                                "2030\t7,500\tNet IRA payout contribution toward 7,500 needed"}));
}

TEST_F(IraPayout, LimitedWithdrawalWordsAndRefusals) {
    CalcContext& ctx = Ctx();
    // Before 59 1/2 (MayWithdraw false) a traditional IRA is not drawn for a shortfall.
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRALIMITED, 2030, Money(0), Money(7500), ira), Money(0));
    ira.MayWithdraw = true;
    // With a required minimum also in force, the discretionary withdrawal is worded "Another".
    ira.MustWithdraw = true;
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRALIMITED, 2030, Money(0), Money(7500), ira), Money(7500));
    EXPECT_EQ(Journal(ira)[0],
              "2030\t10,000\tAnother (discretionary) withdrawal from IRA for payout contribution");

    // This Roth account is added after the context was prepared, and its beneficial owner is set
    // by hand before the unrestricted call.
    IRA& roth = AddIra(p, "Roth", "Pat", 100000, true);
    roth.MayWithdraw = true;
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRALIMITED, 2030, Money(0), Money(7500), roth), Money(0));
    // A Roth account is drawn unrestricted, untaxed: the need itself, one journal line.
    roth.CurrentBeneficialOwner = "Pat";
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRAUNRESTRICTED, 2030, Money(0), Money(7500), roth), Money(7500));
    EXPECT_EQ(Journal(roth),
              (std::vector<std::string>{
                  "2030\t7,500\tUnrestricted (discretionary) withdrawal from IRA for payout contribution"}));
}

TEST_F(IraPayout, NothingIsTakenWithoutANeedOrAfterTheOwnersDeath) {
    ira.MayWithdraw = true;
    CalcContext& ctx = Ctx();
    // Here the collected amount equals the required amount, so a limited withdrawal finds nothing
    // needed.
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRALIMITED, 2030, Money(7500), Money(7500), ira), Money(0));
    ira.MustWithdraw = true;
    ira.PayoutDivisor = 20;
    // After the owner's death, no minimum is taken even though a divisor is set.
    ira.OwnerDied = true;
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRAMINIMUMS, 2030, Money(0), Money(7500), ira), Money(0));
    // A need larger than the account takes what is there.
    ira.OwnerDied = false;
    ira.YearsStartingBalance = Money(4000);
    ira.PayoutDivisor = 0;
    // The whole 4,000 balance is withdrawn, and 25% tax leaves 3,000 of the 7,500 needed.
    EXPECT_EQ(GetIRAPayout(ctx, phase::GETIRAUNRESTRICTED, 2030, Money(0), Money(7500), ira), Money(3000));
    EXPECT_EQ(ira.YearsTotalWithdrawals(), Money(4000));
}

TEST(IsPayoutSource, OnlyAPersonWhoIsASource) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 90);
    p.AddPerson("Kid", 1990, 90, false);
    CalcContext& ctx = p.NewContext();
    EXPECT_TRUE(IsPayoutSource(ctx, "Pat", 2030));
    EXPECT_FALSE(IsPayoutSource(ctx, "Kid", 2030));
    // An empty name and a name that matches no person are both rejected, as Kid is.
    EXPECT_FALSE(IsPayoutSource(ctx, "", 2030));
    EXPECT_FALSE(IsPayoutSource(ctx, "Nobody", 2030));
}

}  // namespace
}  // namespace kel::test
