// Passing an account to its beneficiaries in the year its owner dies: the two passes (accounts,
// then persons), the allocation in priority order, taxes, the estate lines and the warnings.

#include "engine/death_benefits.h"

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "core/formats.h"
#include "engine/account_taxes.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Appends a beneficiary to the account's list. The percent is a fraction: 0.5 pays half of what is
// available, as the cases below expect. With percent and amount both left at zero, the beneficiary
// takes whatever remains. ParentTitle ties the entry back to the account that pays it.
BENEFICIARY& AddBeneficiary(Account& account, const std::string& name, int priority, double percent = 0,
                            double amount = 0) {
    BENEFICIARY& b = *account.Beneficiaries.AddNewItem();
    b.BeneficiaryName = name;
    b.AllocationPriority = static_cast<Integer>(priority);
    b.BeneficiaryPercent = static_cast<Single>(percent);
    b.BeneficiaryAmount = Money(amount);
    b.ParentTitle = account.Title;
    return b;
}

// Keeps only the text of each message the scripted host recorded, so comparisons ignore the
// buttons; those are checked separately where they matter.
std::vector<std::string> Texts(const ScriptedHost& host) {
    std::vector<std::string> out;
    for (const RecordedMessage& m : host.Messages()) out.push_back(m.text);
    return out;
}

// Estate-journal rows of the plan's results, each one "year<TAB>amount<TAB>text", as the
// expectations in the priority test build them.
std::vector<std::string> EstateRows(EnginePlan& p) { return EstateLines(p.Results()); }

// Pat, a principal, dies in 2031 (71); Lee, the other principal, lives on unless told otherwise.
// Kim, Ann and Bob are heirs; Dee, an heir, dies in 2031 too. Savings is Pat's, 100,000.
struct DeathYearPlan {
    // Life expectancies set the year of death: Pat 1960 + 71 and Dee 1990 + 41 both give 2031.
    // Lee's default of 90 keeps Lee alive, while 69 (1962 + 69) makes Lee die in 2031 as well,
    // which leaves no principal alive.
    explicit DeathYearPlan(int leesLifeExpectancy = 90) {
        pat = &p.AddPerson("Pat", 1960, 71);
        lee = &p.AddPerson("Lee", 1962, leesLifeExpectancy);
        p.AddPerson("Kim", 1990, 90, false);
        p.AddPerson("Ann", 1991, 90, false);
        p.AddPerson("Bob", 1992, 90, false);
        p.AddPerson("Dee", 1990, 41, false);
        // Pat's account that most tests pay out; it opens the year with 100,000 available.
        savings = &AddOpenAsset(p, "Savings", "Pat", 100000);
    }
    // Every test built on this plan runs in 2031, the year Pat dies.
    CalcContext& Context() { return ContextInYear(p, 2031); }

    // Both passes of the death year, as the calculator of the account makes them; the owner's death
    // was already noted in the account.
    void Distribute(CalcContext& ctx, Account& account) {
        // The account's kind picks the pair of phase codes: insurance policies use the
        // life-insurance phases, every other account the owner-death phases.
        const bool insurance = account.Kind() == AccountKind::Insurance;
        // Marks the death as already noticed, as the account's calculator would have done before
        // the passes.
        account.DeathNoticeRecieved = true;
        // The pass starts from the owner as the current beneficial owner.
        account.CurrentBeneficialOwner = account.Owner;
        // The accounts' pass runs first, then the persons' pass; the later-priority test depends
        // on this order.
        PayDeathBenefits(
            ctx,
            insurance ? phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS : phase::PAYOWNERDEATHBENEFITSTOACCOUNTS,
            2031, account);
        // Set again so the second pass starts from the same owner as the first, whatever the first
        // pass left in the field.
        account.CurrentBeneficialOwner = account.Owner;
        PayDeathBenefits(
            ctx, insurance ? phase::PAYLIFEINSURANCEBENEFITSTOPERSONS : phase::PAYOWNERDEATHBENEFITSTOPERSONS,
            2031, account);
    }

    // The plan each test builds on; pat, lee and savings are set in the constructor from what it
    // returns.
    EnginePlan p;
    PERSON* pat;
    PERSON* lee;
    ASSET* savings;
};

// Fixture that gives each TEST_F body the 2031 plan with Lee alive, with direct access to p, pat,
// lee, savings, Context and Distribute.
class PatsDeath : public ::testing::Test, protected DeathYearPlan {};

// Each case adds its beneficiaries to a fresh plan, runs both passes, and compares the account's
// payment rows, the estate rows, the messages and the totals against rows built from its Paid
// list.
TEST(DeathBenefits, BeneficiariesArePaidInPriorityOrder) {
    // Warning expected when 50,000 stays in Savings, which happens in the case that lists Ann
    // (priority 2) before Kim (priority 1).
    const std::string remaining =
        "Savings has a balance of 50,000 remaining after beneficiaries were paid. Check each beneficary's "
        "priority "
        "and allocation percentage or amount. Your plan results could change if these funds were completely "
        "paid "
        "out.";
    // One beneficiary as AddBeneficiary takes it: name, priority, percent as a fraction, fixed
    // amount.
    struct Given {
        const char* name;
        int priority;
        double percent;
        double amount;
    };
    // One expected payment, in the order the account's journal shows it.
    struct Paid {
        const char* name;
        double amount;
    };
    struct Case {
        const char* name;
        std::vector<Given> beneficiaries;
        std::vector<Paid> payments;
        std::vector<std::string> messages;
    };
    // Worked cases: with a fixed 30,000 first, 70,000 is left, so Ann's half is 35,000 and Bob
    // takes the last 35,000. A fixed 150,000 is capped at the 100,000 available, so nothing
    // reaches Ann. When Kim takes everything, Ann's 10 % share finds nothing and a warning
    // follows. With two beneficiaries of priority 1, only the first listed is paid, and the
    // duplicate-priority warning is the only message.
    const std::vector<Case> cases = {
        {"a share, then the rest",
         {{"Kim", 1, 0.5, 0}, {"Ann", 2, 0, 0}},
         {{"Kim", 50000}, {"Ann", 50000}},
         {}},
        {"a fixed amount above the balance takes it all and is the last",
         {{"Kim", 1, 0, 150000}, {"Ann", 2, 0, 0}},
         {{"Kim", 100000}},
         {}},
        {"amount, share of what is left, rest",
         {{"Kim", 1, 0, 30000}, {"Ann", 2, 0.5, 0}, {"Bob", 3, 0, 0}},
         {{"Kim", 30000}, {"Ann", 35000}, {"Bob", 35000}},
         {}},
        {"a beneficiary dead in the year is passed over",
         {{"Dee", 1, 0, 0}, {"Kim", 2, 0, 0}},
         {{"Kim", 100000}},
         {}},
        {"one listed after a higher priority is never reached",
         {{"Ann", 2, 0.5, 0}, {"Kim", 1, 0, 0}},
         {{"Ann", 50000}},
         {remaining}},
        {"both a share and an amount: the share is used",
         {{"Kim", 1, 0.5, 10000}, {"Ann", 2, 0, 0}},
         {{"Kim", 50000}, {"Ann", 50000}},
         {"You have mistakenly specified a single beneficiary with both an allocation percentage and amount "
          "forSavings. The default allocation was used."}},
        {"two of the same priority: the second is never used",
         {{"Kim", 1, 0.5, 0}, {"Ann", 1, 0, 0}},
         {{"Kim", 50000}},
         {"You have mistakenly specified two beneficiaries with the same priority of \"1\" for Savings. The "
          "second "
          "beneficiary will never be used."}},
        {"nothing left for a later beneficiary",
         {{"Kim", 1, 0, 0}, {"Ann", 2, 0.1, 0}},
         {{"Kim", 100000}},
         {"You have mistakenly specified more beneficiaries than can be paid from Savings. Check each "
          "beneficary's "
          "priority and allocation percentage or amount. Your plan results could change if all beneficiaries "
          "were "
          "paid."}},
    };
    // A new plan for each case, so beneficiaries, journals and host messages never carry over from
    // one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeathYearPlan d;
        for (const Given& g : c.beneficiaries)
            AddBeneficiary(*d.savings, g.name, g.priority, g.percent, g.amount);
        CalcContext& ctx = d.Context();
        d.Distribute(ctx, *d.savings);

        // Builds the expected rows from the Paid list: each payment gives an account row ending
        // "Estate tax due." and an estate row ending "tax pending", both dated 2031. The payments
        // are also summed into the total that must have left the account.
        std::vector<std::string> payments;
        std::vector<std::string> estate;
        Currency total;
        for (const Paid& paid : c.payments) {
            const std::string amount = "2031\t" + FormatMoney(Money(paid.amount)) + "\t";
            payments.push_back(amount + "Beneficiary benefit paid to " + paid.name + ". Estate tax due.");
            estate.push_back(amount + "Savings benefit paid to " + paid.name + " from estate, tax pending");
            total += Money(paid.amount);
        }
        std::vector<std::string> journal;
        // Only the payment rows are compared here; the opening-balance row is checked on its own
        // below, and any remaining-balance row is left out.
        for (const std::string& row : Journal(*d.savings)) {
            if (row.find("benefit paid to") != std::string::npos) journal.push_back(row);
        }
        EXPECT_EQ(journal, payments);
        EXPECT_EQ(EstateRows(d.p), estate);
        EXPECT_EQ(Texts(d.p.host), c.messages);
        // What was paid left the account and counts in Pat's estate.
        EXPECT_EQ(d.savings->YearsTransfers, total);
        EXPECT_EQ(d.pat->CumulativeEstateBequeaths, total);
        // Whatever the beneficiaries, the first row of the journal is the full 100,000 made
        // available.
        EXPECT_EQ(Journal(*d.savings)[0], "2031\t100,000\tBalance available for beneficiary benefits");
    }
}

// Kim's 25 % share is 25,000, which leaves 75,000 in the account. The remaining balance is
// journalled and warned about in the persons' pass, not in the accounts' pass.
TEST_F(PatsDeath, RemainingBalanceIsJournalledInTheSecondPassOnly) {
    AddBeneficiary(*savings, "Kim", 1, 0.25);
    CalcContext& ctx = Context();
    // Distribute is not used here, so the owner is set by hand before each pass.
    savings->CurrentBeneficialOwner = "Pat";
    PayDeathBenefits(ctx, phase::PAYOWNERDEATHBENEFITSTOACCOUNTS, 2031, *savings);
    // After the accounts' pass alone no warning has been raised yet.
    EXPECT_TRUE(p.host.Messages().empty());
    savings->CurrentBeneficialOwner = "Pat";
    PayDeathBenefits(ctx, phase::PAYOWNERDEATHBENEFITSTOPERSONS, 2031, *savings);
    // The warning is also journalled, as a row with year and amount both 0.
    EXPECT_EQ(Journal(*savings),
              (std::vector<std::string>{
                  "2031\t100,000\tBalance available for beneficiary benefits",
                  "2031\t25,000\tBeneficiary benefit paid to Kim. Estate tax due.",
                  "2031\t75,000\tBalance remaining after beneficiaries were paid.",
                  "0\t0\tSavings has a balance of 75,000 remaining after beneficiaries were paid. "
                  "Check each beneficary's priority and allocation percentage or amount. Your plan "
                  "results could change if these funds were completely paid out.",
              }));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    // The remaining-balance warning asks OK/Cancel with an exclamation icon.
    EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKCancel | mb::Exclamation);
    EXPECT_EQ(CurrentBalance(*savings), Money(75000));
}

// A spouse's account named as beneficiary gets the whole 100,000 as a transfer. The payment row
// carries no "Estate tax due.", and nothing is added to Pat's estate bequeaths.
TEST_F(PatsDeath, SpousesAccountReceivesUntaxedAndTheMoneyStaysInTheHousehold) {
    ASSET& lees = AddOpenAsset(p, "Lee's Savings", "Lee", 0);
    AddBeneficiary(*savings, "Lee's Savings", 1);
    CalcContext& ctx = Context();
    Distribute(ctx, *savings);

    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_EQ(Journal(*savings),
              (std::vector<std::string>{"2031\t100,000\tBalance available for beneficiary benefits",
                                        "2031\t100,000\tBeneficiary benefit paid to Lee's Savings"}));
    EXPECT_EQ(Journal(lees),
              (std::vector<std::string>{"2031\t100,000\tReceived money transfer from Savings"}));
    // The receiving account counts the benefit among its receipts for the year.
    EXPECT_EQ(lees.YearsReceipts, Money(100000));
    EXPECT_EQ(EstateRows(p),
              (std::vector<std::string>{
                  "2031\t100,000\tSavings benefit paid to to spousal account Lee's Savings, not taxed"}));
    EXPECT_EQ(pat->CumulativeEstateBequeaths, Money(0));
    // Leaving one principal's account and arriving in the other's, it is neither added nor spent.
    const YearlyDataRecord& year = p.Results().CombinedYearlyData().at(2);
    EXPECT_EQ(year.YearsAdditions, Money(-100000));
    EXPECT_EQ(year.YearsExpenses, Money(-100000));
}

// Each spouse names the other's account as beneficiary, and Pat also moves 10,000 a year into
// Sam's Savings. Sam dies first (2033), so from then on the transfers, and at Pat's death (2036,
// the last plan year) the benefit, cannot reach Sam's Savings: the money leaves Pat's Savings and
// the household, and the plan is reported in error. Money that does reach the other spouse's
// account is neither an addition nor a deletion of the household; money lost on the way is a
// deletion, never a negative addition. No earnings.
TEST(DeathBenefits, MoneyThatCannotReachADeadSpousesAccountIsADeletionOfTheHousehold) {
    EnginePlan p;
    // With no earnings, balances move only through transfers, losses and benefits, so the expected
    // figures are exact.
    p.params->YourEstimatedROI = 0;
    // Pat dies in 2036 (1960 + 76) and Sam in 2033 (1962 + 71); 2036 is the last plan year.
    p.AddPerson("Pat", 1960, 76);
    p.AddPerson("Sam", 1962, 71);
    ASSET& pats = p.AddAsset("Pat's Savings", "Pat", 100000);
    ASSET& sams = p.AddAsset("Sam's Savings", "Sam", 50000);
    // Each spouse's account is the spousal beneficiary of the other's.
    AddBeneficiary(pats, "Sam's Savings", 1).Spousal = true;
    AddBeneficiary(sams, "Pat's Savings", 1).Spousal = true;
    // No start year or limit is set, so in the expected data the 10,000 moves in every plan year.
    TRANSFER& t = *pats.Transfers.AddNewItem();
    t.DestinationTitle = "Sam's Savings";
    t.TransferAmount = Money(10000);
    // The whole plan is calculated here, unlike the single-year tests built on the fixture.
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());

    // 2030-2032: 10,000 moves from Pat's to Sam's Savings, 150,000 in all stays.
    // 2033: Sam dies; Pat's 10,000 is lost (Pat's: 70,000 - 10,000), then Sam's 80,000 goes to
    //       Pat's Savings: Pat's ends at 140,000, Sam's at 0.
    // 2034, 2035: 10,000 lost each year: 130,000, 120,000.
    // 2036: Pat dies; the 120,000 for Sam's Savings is lost.
    const std::vector<YearlyDataRecord> expected{
        {2030, Money(150000), Money(0), Money(0), Money(0), Money(150000)},
        {2031, Money(150000), Money(0), Money(0), Money(0), Money(150000)},
        {2032, Money(150000), Money(0), Money(0), Money(0), Money(150000)},
        {2033, Money(150000), Money(0), Money(10000), Money(0), Money(140000)},
        {2034, Money(140000), Money(0), Money(10000), Money(0), Money(130000)},
        {2035, Money(130000), Money(0), Money(10000), Money(0), Money(120000)},
        {2036, Money(120000), Money(0), Money(120000), Money(0), Money(0)},
    };
    // In each expected record the second field holds additions and the third the money lost on the
    // way, which is counted as a deletion in the test's comment above.
    const std::vector<YearlyDataRecord>& combined = p.Results().CombinedYearlyData();
    // Years 2030 to 2036 occupy entries 1 to 7.
    ASSERT_EQ(p.Results().LastYearIndex(), 7);
    // Entry 0 is not compared; streaming the year into the assertion labels any failing entry.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(combined[i + 1], expected[i]) << 2030 + i;
    // Pat's 2033 row: 70,000 at the start (100,000 less three 10,000 transfers), 80,000 received
    // from Sam's Savings, 10,000 lost, 140,000 at the end.
    EXPECT_EQ(YearEndLines(pats)[4], "2033\t70,000\t0\t80,000\t0\t10,000\t0\t140,000");
    // 2036 row: all 120,000 goes out as the failed benefit, leaving 0.
    EXPECT_EQ(YearEndLines(pats)[7], "2036\t120,000\t0\t0\t0\t120,000\t0\t0");

    // The failed delivery is reported once for the account; the failed transfer once per run,
    // though it fails each year; the failed benefit once.
    EXPECT_EQ(
        Texts(p.host),
        (std::vector<std::string>{
            "Owner of Sam's Savings died, can't do transfer from Pat's Savings. Your plan results are in "
            "error.",
            "Unable to complete money transfer to Sam's Savings from Pat's Savings",
            "Unable to transfer beneficiary benefit paid to Sam's Savings from Pat's Savings"}));
}

// A life insurance benefit is new money for the household: the policy never counted it as a
// deletion, so when it reaches the surviving spouse's account it is an addition, whether or not it
// is spousal. Pat dies at 72 in 2032, Lee at 72 in 2034; no earnings.
TEST(DeathBenefits, InsurancePaidToTheSpousesAccountIsAnAdditionOfTheHousehold) {
    // Pat dies in 2032 (1960 + 72) and Lee in 2034 (1962 + 72); Lee's Savings starts empty, so any
    // balance it has comes from the policy.
    EnginePlan p;
    p.params->YourEstimatedROI = 0;
    p.AddPerson("Pat", 1960, 72);
    p.AddPerson("Lee", 1962, 72);
    ASSET& lees = p.AddAsset("Lee's Savings", "Lee", 0);
    // A policy Pat owns on Pat's own life, paying 200,000.
    INSURANCE& policy = *p.plan.Insurances.AddNewItem();
    policy.Title = "Policy";
    policy.Owner = "Pat";
    policy.InsuredPerson = "Pat";
    policy.StraightLifePolicy = true;
    policy.BenefitAmount = Money(200000);
    policy.SpecificTaxRateForThisAccount = -1;
    // The spousal flag is set, yet the benefit still counts as an addition for the household.
    AddBeneficiary(policy, "Lee's Savings", 1).Spousal = true;
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());

    // Entry 3 is 2032: Lee's Savings ends the year with the whole benefit.
    EXPECT_EQ(lees.YearlyData()[3].YearsEndingBalance, Money(200000));
    const std::vector<YearlyDataRecord>& combined = p.Results().CombinedYearlyData();
    // 2031, the year before the death, shows nothing in any column; 2032 shows the 200,000 as an
    // addition and as the ending balance, and 2033 starts from it.
    EXPECT_EQ(combined[2], (YearlyDataRecord{2031, Money(0), Money(0), Money(0), Money(0), Money(0)}));
    EXPECT_EQ(combined[3],
              (YearlyDataRecord{2032, Money(0), Money(200000), Money(0), Money(0), Money(200000)}));
    EXPECT_EQ(combined[4],
              (YearlyDataRecord{2033, Money(200000), Money(0), Money(0), Money(0), Money(200000)}));
}

// Naming the spouse as a person, rather than an account the spouse owns, brings one warning across
// both passes, pays nothing and writes no estate entry.
TEST_F(PatsDeath, SpouseNamedInPersonIsWarnedAboutOnceAndNotPaid) {
    AddBeneficiary(*savings, "Lee", 1);
    CalcContext& ctx = Context();
    Distribute(ctx, *savings);
    EXPECT_EQ(Texts(p.host),
              (std::vector<std::string>{"You have mistakenly specified a spouse, Lee, as a direct "
                                        "beneficiary of \"Savings\". Instead, in order "
                                        "to correctly maintain the assets of this estate, please specify an "
                                        "account owned by this spouse as the "
                                        "beneficiary. The benefits were not distributed."}));
    EXPECT_EQ(savings->YearsTransfers, Money(0));
    EXPECT_EQ(CurrentBalance(*savings), Money(100000));
    EXPECT_EQ(p.Results().EstateEntryCount(), 0);
}

// Kim (priority 1, 60,000) is paid in the persons' pass, Kim's Fund (priority 2, 60,000) in the
// accounts' pass, which comes first. Kim's Fund gets only the 40,000 that Kim's share leaves, so
// that the earlier priority is still paid in full from what stays in the account.
TEST_F(PatsDeath, ALaterPriorityPaidInTheFirstPassLeavesTheEarlierOnesShare) {
    ASSET& fund = AddOpenAsset(p, "Kim's Fund", "Kim", 0);
    AddBeneficiary(*savings, "Kim", 1, 0, 60000);
    AddBeneficiary(*savings, "Kim's Fund", 2, 0, 60000);
    CalcContext& ctx = Context();
    Distribute(ctx, *savings);
    EXPECT_TRUE(p.host.Messages().empty());
    // The Fund's row comes first because the accounts' pass runs first; both payments are to
    // non-spouses, so each carries "Estate tax due.".
    EXPECT_EQ(Journal(*savings),
              (std::vector<std::string>{"2031\t100,000\tBalance available for beneficiary benefits",
                                        "2031\t40,000\tBeneficiary benefit paid to Kim's Fund. Estate tax "
                                        "due.",
                                        "2031\t60,000\tBeneficiary benefit paid to Kim. Estate tax due."}));
    EXPECT_EQ(fund.YearsReceipts, Money(40000));
    EXPECT_EQ(CurrentBalance(*savings), Money(0));
    // Both payments count in Pat's estate: 40,000 + 60,000.
    EXPECT_EQ(pat->CumulativeEstateBequeaths, Money(100000));
}

// The estate line and the journal by whose account the benefit reaches. Dee is no principal and
// dies in 2031 like Pat.
TEST(DeathBenefits, BenefitToTheDeceasedsOwnAccount) {
    // One case per kind of deceased and tax law, with the estate line, estate bequeaths and
    // household movement each expects.
    struct Case {
        const char* name;
        const char* deceased;
        bool actRescinded;  // the law before the 2001 act applies
        std::string estateLine;
        double bequeathed;
        double movedWithinHousehold;
    };
    // Pat is a principal, so From and To are both household accounts: the estate line reads "not
    // taxed" under either law, nothing is bequeathed, and 100,000 moves within the household. Dee
    // is an heir: the benefit counts as 100,000 bequeathed, and only the law decides between "tax
    // pending" and "not taxed".
    const Case cases[] = {
        {"principal", "Pat", false, "From benefit paid to to To, not taxed", 0, 100000},
        {"principal, old law", "Pat", true, "From benefit paid to to To, not taxed", 0, 100000},
        {"heir", "Dee", false, "From benefit paid to To from estate, tax pending", 100000, 0},
        {"heir, old law", "Dee", true, "From benefit paid to To, not taxed", 100000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeathYearPlan d;
        // The switch is set before the context is built, and the context is checked to reflect it
        // before anything is paid.
        d.p.params->TaxAct2001RescindedAtSunsetYear = c.actRescinded;
        ASSET& from = AddOpenAsset(d.p, "From", c.deceased, 100000);
        ASSET& to = AddOpenAsset(d.p, "To", c.deceased, 0);
        AddBeneficiary(from, "To", 1);
        CalcContext& ctx = d.Context();
        ASSERT_EQ(ctx.TaxSwitches.TaxAct2001NotInForce, c.actRescinded);
        d.Distribute(ctx, from);

        EXPECT_TRUE(d.p.host.Messages().empty());
        // The benefit reaches its own giver: no estate tax is due on it.
        EXPECT_EQ(Journal(from),
                  (std::vector<std::string>{"2031\t100,000\tBalance available for beneficiary benefits",
                                            "2031\t100,000\tBeneficiary benefit paid to To"}));
        EXPECT_EQ(Journal(to),
                  (std::vector<std::string>{"2031\t100,000\tReceived money transfer from From"}));
        EXPECT_EQ(EstateRows(d.p), (std::vector<std::string>{"2031\t100,000\t" + c.estateLine}));
        // Looks up whichever person the case names as the deceased, so the same check serves both
        // Pat and Dee.
        const PERSON& deceased = *FindObjectByTitle(d.p.plan, c.deceased).Person;
        EXPECT_EQ(deceased.CumulativeEstateBequeaths, Money(c.bequeathed));
        // Only a principal's money moving between the principals' accounts is posted.
        const std::vector<YearlyDataRecord>& combined = d.p.Results().CombinedYearlyData();
        // When the combined data has no 2031 entry, the check falls back to a default-constructed
        // record.
        const YearlyDataRecord year = combined.size() > 2 ? combined[2] : YearlyDataRecord{};
        EXPECT_EQ(year.YearsAdditions, Money(-c.movedWithinHousehold));
        EXPECT_EQ(year.YearsExpenses, Money(-c.movedWithinHousehold));
    }
}

// One IRA passing its whole balance to another IRA: despite the 25 % rate, no tax row is
// journalled and no tax is paid.
TEST_F(PatsDeath, IraPassingWholeToOneIraIsNotTaxed) {
    IRA& pats = AddIra(p, "Pat's IRA", "Pat", 100000);
    pats.SpecificTaxRateForThisAccount = 0.25f;
    AddIra(p, "Lee's IRA", "Lee", 0);
    AddBeneficiary(pats, "Lee's IRA", 1);
    CalcContext& ctx = Context();
    Distribute(ctx, pats);
    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_EQ(Journal(pats),
              (std::vector<std::string>{"2031\t100,000\tBalance available for beneficiary benefits",
                                        "2031\t100,000\tBeneficiary benefit paid to Lee's IRA"}));
    EXPECT_EQ(pats.YearsTaxPayments, Money(0));
}

// With two beneficiaries, the whole balance is taxed first: 25 % of 100,000 is 25,000, leaving
// 75,000. Lee's IRA takes half of that, 37,500, and Kim the rest, 37,500.
TEST_F(PatsDeath, IraWithTwoBeneficiariesIsTaxedInFullFirst) {
    IRA& pats = AddIra(p, "Pat's IRA", "Pat", 100000);
    pats.SpecificTaxRateForThisAccount = 0.25f;
    AddIra(p, "Lee's IRA", "Lee", 0);
    AddBeneficiary(pats, "Lee's IRA", 1, 0.5);
    AddBeneficiary(pats, "Kim", 2);
    CalcContext& ctx = Context();
    Distribute(ctx, pats);
    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_EQ(Journal(pats), (std::vector<std::string>{
                                 "2031\t100,000\tBalance available for beneficiary benefits",
                                 "2031\t25,000\tTax payment due for withdrawal from tax sheltered account",
                                 "2031\t37,500\tBeneficiary benefit paid to Lee's IRA",
                                 "2031\t37,500\tBeneficiary benefit paid to Kim. Estate tax due.",
                             }));
    EXPECT_EQ(pats.YearsTaxPayments, Money(25000));
    EXPECT_EQ(pats.YearsTransfers, Money(75000));
    EXPECT_EQ(CurrentBalance(pats), Money(0));
    // Only Kim's 37,500 counts in Pat's estate; the share paid to Lee's IRA does not.
    EXPECT_EQ(pat->CumulativeEstateBequeaths, Money(37500));
}

TEST_F(PatsDeath, InsuranceHeldInTrustPaysHeirsTaxFree) {
    // An irrevocable trust that owns the policy on Pat's life.
    ASSET& trust = AddOpenAsset(p, "Family Trust", "Pat", 0);
    trust.IrrevocableTrust = true;
    INSURANCE& policy = *p.plan.Insurances.AddNewItem();
    policy.Title = "Policy";
    policy.Owner = "Family Trust";
    policy.InsuredPerson = "Pat";
    policy.BenefitAmount = Money(500000);
    AddBeneficiary(policy, "Kim", 1);
    CalcContext& ctx = Context();
    Distribute(ctx, policy);
    EXPECT_TRUE(p.host.Messages().empty());
    // Insurance rows read "Amount available" and "Insurance benefit paid", where an asset's read
    // "Balance available" and "Beneficiary benefit paid".
    EXPECT_EQ(Journal(policy),
              (std::vector<std::string>{"2031\t500,000\tAmount available for beneficiary benefits",
                                        "2031\t500,000\tInsurance benefit paid to Kim"}));
    EXPECT_EQ(EstateRows(p),
              (std::vector<std::string>{"2031\t500,000\tPolicy benefit paid to Kim from trust, not taxed"}));
    // The benefit is counted as paid through trusts, not as a transfer out of the policy, and it
    // adds nothing to Pat's estate.
    EXPECT_EQ(ctx.InsuranceBenefitsToTrusts, Money(500000));
    EXPECT_EQ(policy.YearsTransfers, Money(0));
    EXPECT_EQ(pat->CumulativeEstateBequeaths, Money(0));
}

// A variable policy adds its cash value to the benefit: 100,000 + 20,000 starting balance + 1,000
// income - 200 tax = 120,800.
TEST_F(PatsDeath, VariablePolicyAddsItsCashValueToTheBenefit) {
    INSURANCE& policy = *p.plan.Insurances.AddNewItem();
    policy.Title = "Policy";
    policy.Owner = "Pat";
    policy.BenefitAmount = Money(100000);
    policy.VariablePolicy = true;
    policy.YearsStartingBalance = Money(20000);
    policy.YearsIncome = Money(1000);
    policy.YearsTaxPayments = Money(200);
    AddBeneficiary(policy, "Kim", 1);
    CalcContext& ctx = Context();
    Distribute(ctx, policy);
    EXPECT_EQ(Journal(policy),
              (std::vector<std::string>{"2031\t120,800\tAmount available for beneficiary benefits",
                                        "2031\t120,800\tInsurance benefit paid to Kim"}));
    // The full 120,800 goes to Kim, a non-spouse, so all of it counts in Pat's estate.
    EXPECT_EQ(pat->CumulativeEstateBequeaths, Money(120800));
}

// Accounts without any beneficiary: the balance stays, and is questioned while a principal lives.
TEST(DeathBenefits, WithoutBeneficiariesTheBalanceStaysAndIsQuestionedOnceWhileAPrincipalLives) {
    // Shared ending of each expected warning; the beginning names either a balance or a benefit
    // and asks for an account or a policy.
    const std::string tail =
        " Your plan results could change if these funds were paid out for investing in an active account.";
    // message holds the one warning expected; an empty message means no warning at all.
    struct Case {
        const char* name;
        const char* kind;
        bool leeAlive;
        std::vector<std::string> journal;
        std::string message;  // empty: none
        double taxPaid;
    };
    const std::vector<Case> cases = {
        {"asset, Lee alive",
         "asset",
         true,
         {"2031\t100,000\tBalance remaining, no beneficiaries"},
         "Account has a balance of 100,000 after the death of the owner, but no beneficiaries were "
         "specified. Please "
         "name a beneficiary for this account." +
             tail,
         0},
        {"asset, nobody left", "asset", false, {"2031\t100,000\tBalance remaining, no beneficiaries"}, "", 0},
        {"IRA, Lee alive",
         "ira",
         true,
         {"2031\t100,000\tBalance remaining, no beneficiaries"},
         "Account has a balance of 100,000 after the death of the owner, but no beneficiaries were "
         "specified. Please "
         "name a beneficiary for this account." +
             tail,
         0},
        {"IRA, nobody left: taxed in full",
         "ira",
         false,
         {"2031\t100,000\tBalance remaining, no beneficiaries",
          "2031\t25,000\tTax payment due for withdrawal from tax sheltered account",
          "2031\t75,000\tBalance remaining after taxes, no beneficiaries"},
         "",
         25000},
        {"insurance, Lee alive",
         "insurance",
         true,
         {"2031\t250,000\t benefit available, no beneficiaries"},
         "Account has a benefit of 250,000 after the death of the owner, but no beneficiaries were "
         "specified. Please "
         "name a beneficiary for this policy." +
             tail,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lee's life expectancy of 69 makes Lee die in 2031 too, so no principal is left and no
        // warning is raised.
        DeathYearPlan fresh(c.leeAlive ? 90 : 69);
        Account* account = nullptr;
        const std::string kind = c.kind;
        // The kind string picks how the account is created; anything other than "asset" or "ira"
        // makes an insurance policy worth 250,000.
        if (kind == "asset") {
            account = &AddOpenAsset(fresh.p, "Account", "Pat", 100000);
        } else if (kind == "ira") {
            account = &AddIra(fresh.p, "Account", "Pat", 100000);
        } else {
            INSURANCE& policy = *fresh.p.plan.Insurances.AddNewItem();
            policy.Title = "Account";
            policy.Owner = "Pat";
            policy.BenefitAmount = Money(250000);
            account = &policy;
        }
        // The 25 % rate shows only in the IRA case with nobody left: 25,000 of 100,000 is taxed
        // and 75,000 remains.
        account->SpecificTaxRateForThisAccount = 0.25f;
        CalcContext& ctx = fresh.Context();
        fresh.Distribute(ctx, *account);
        // A warning is journalled too.
        std::vector<std::string> journal = c.journal;
        // A warning, when there is one, also appears as a journal row with year and amount 0.
        if (!c.message.empty()) journal.push_back("0\t0\t" + c.message);
        EXPECT_EQ(Journal(*account), journal);
        EXPECT_EQ(Texts(fresh.p.host),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(account->YearsTaxPayments, Money(c.taxPaid));
        // No case transfers anything out of the account.
        EXPECT_EQ(account->YearsTransfers, Money(0));
    }
}

// Each case breaks the chain from the paying account "Sub" to a person or beneficiary. Each must
// raise exactly one OK/Cancel warning, pay nothing and write no estate entry.
TEST_F(PatsDeath, BrokenChainsOfOwnersPayNothing) {
    const std::string tail = " Beneficiaries were not paid. Plan results are in error.";
    struct Case {
        const char* name;
        std::string owner;         // of the paying account "Sub"
        std::string holdingOwner;  // of the account "Holding"
        std::string beneficiary;
        std::string message;
    };
    // Ghost and Nobody are never added as persons. In the circle case Sub is owned by Holding and
    // Holding by Sub. The last case names an account whose owner is missing.
    const Case cases[] = {
        {"missing owner", "Ghost", "Pat", "Kim", "Unable to find owner Ghost of Sub." + tail},
        {"missing owner further up", "Holding", "Ghost", "Kim",
         "Unable to find owner Ghost of Holding, grantor of benefit from Sub." + tail},
        {"owners in a circle", "Holding", "Sub", "Kim",
         "Unable to find the person who owns Sub: the chain of owners returns to Sub." + tail},
        {"missing beneficiary", "Pat", "Pat", "Nobody",
         "Unable to find beneficiary Nobody for benefit from Sub." + tail},
        {"beneficiary account without owner", "Pat", "Ghost", "Holding",
         "Unable to find owner Ghost of Holding for benefit from Sub." + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plan of its own holding only Pat and Kim, so nothing from the fixture's plan can
        // complete a chain.
        EnginePlan q;
        q.AddPerson("Pat", 1960, 71);
        q.AddPerson("Kim", 1990, 90, false);
        ASSET& sub = AddOpenAsset(q, "Sub", c.owner, 100000);
        AddOpenAsset(q, "Holding", c.holdingOwner, 0);
        AddBeneficiary(sub, c.beneficiary, 1);
        CalcContext& ctx = ContextInYear(q, 2031);
        // Only the persons' pass runs, from the account's own owner.
        sub.CurrentBeneficialOwner = sub.Owner;
        PayDeathBenefits(ctx, phase::PAYOWNERDEATHBENEFITSTOPERSONS, 2031, sub);
        EXPECT_EQ(Texts(q.host), std::vector<std::string>{c.message});
        EXPECT_EQ(q.host.Messages()[0].buttons, mb::OKCancel | mb::Exclamation);
        EXPECT_EQ(sub.YearsTransfers, Money(0));
        EXPECT_EQ(q.Results().EstateEntryCount(), 0);
    }
}

// Dee (priority 1) dies in 2031, Kim has priority 3, and the fund is priority 5. The priority
// argument is both read and written: on return it holds the priority of the beneficiary found, and
// it is left as it was when none is found.
TEST_F(PatsDeath, FindBeneficiaryTakesTheFirstLivingOneOfAtLeastThePriority) {
    AddBeneficiary(*savings, "Dee", 1);  // dead in 2031
    AddBeneficiary(*savings, "Kim", 3);
    AddBeneficiary(*savings, "Savings Heir Fund", 5);  // not a person: counts as alive
    // Set by hand, because Distribute is not called here.
    savings->DeathNoticeRecieved = true;
    CalcContext& ctx = Context();
    // Dee is alive the year before.
    Integer before = 0;
    // In 2030 Dee is still alive, so a search from priority 0 finds Dee.
    EXPECT_EQ(FindBeneficiary(ctx, 2030, before, *savings)->BeneficiaryName, "Dee");
    struct Case {
        int priority;
        const char* name;  // null: none
        int found;
    };
    // In 2031, a search from 0 skips the dead Dee and lands on Kim at 3; from 2 it lands on Kim at
    // 3, from 4 on the fund at 5, and from 6 it finds nothing and the priority stays 6.
    for (const Case c :
         {Case{0, "Kim", 3}, Case{2, "Kim", 3}, Case{4, "Savings Heir Fund", 5}, Case{6, nullptr, 6}}) {
        SCOPED_TRACE(c.priority);
        auto priority = static_cast<Integer>(c.priority);
        BENEFICIARY* b = FindBeneficiary(ctx, 2031, priority, *savings);
        if (c.name == nullptr) {
            EXPECT_EQ(b, nullptr);
        } else {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->BeneficiaryName, c.name);
        }
        EXPECT_EQ(priority, c.found);
    }
}

// The return value tells whether the beneficiary found is spousal, found tells whether any was
// found, and the priority is moved to the one found.
TEST_F(PatsDeath, FindSpousalBeneficiaryReadsTheFirstOfAtLeastThePriority) {
    CalcContext& ctx = Context();
    // Starts true, so the call must clear it when the account has no beneficiaries.
    bool found = true;
    Integer priority = 0;
    EXPECT_FALSE(FindSpousalBeneficiary(ctx, priority, *savings, found));
    EXPECT_FALSE(found);

    AddBeneficiary(*savings, "Lee's Account", 2).Spousal = true;
    AddBeneficiary(*savings, "Kim", 4);
    struct Case {
        int priority;
        bool spousal;
        bool found;
        int after;
    };
    // From 0 or 1 the spousal entry at 2 is found. From 3 only Kim at 4 is left: found, but not
    // spousal. From 5 nothing is found and the priority stays 5.
    for (const Case c : {Case{0, true, true, 2}, Case{1, true, true, 2}, Case{3, false, true, 4},
                         Case{5, false, false, 5}}) {
        SCOPED_TRACE(c.priority);
        priority = static_cast<Integer>(c.priority);
        EXPECT_EQ(FindSpousalBeneficiary(ctx, priority, *savings, found), c.spousal);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(priority, c.after);
    }
}

}  // namespace
}  // namespace kel::test
