// The pages of every object, driven as the window drives them: type into the fields, press a
// button, look at the page that follows and at what was written into the object.
#include "present/page_catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/clock.h"
#include "engine/payout_funding.h"
#include "model/accounts.h"
#include "model/number_entry.h"
#include "model/objects.h"
#include "model/plan.h"
#include "present/page_engine.h"

namespace kel {
namespace {

using V = std::vector<std::string>;
using Outcome = PageEngine::Outcome;

// A couple with one account of every kind: a brokerage asset and a conventional IRA of Ann, a
// Roth IRA of Bob, an annuity, a policy and a pension.
class PagesTest : public ::testing::Test {
protected:
    // Builds the plan shared by every test. The clock is fixed, so defaults taken from "today" are
    // predictable: new parameters start at the clock's year, and two-digit birth years are placed
    // against it. Tests look accounts up by position within their collection (Item(1) is the first
    // added), so the order of the AddNewItem calls below matters. The policy and the pension are
    // left out of the payout sequence pages, which count only the two IRAs, the brokerage account
    // and the annuity.
    PagesTest() : clock(Date::FromYmd(2026, 6, 15)) {
        Parameters& p = *plan.ParametersCollection.AddNewItem();
        p.Title = "Our plan";
        p.PlanYearlyBuyingPower = Currency::FromWhole(60000);
        p.PlanCalculationStartYear = 2026;
        p.PlanPayoutStartYear = 2026;
        p.CostOfLivingAdjustment = 0.03f;
        p.YourEstimatedROI = 0.05f;
        p.YourFederalTaxRate = 0.2f;
        // Ann and Bob get principal counts 0 and 1. A person added after them is given count 2 on
        // Open and loses the principal fields. A person added after Bob is removed is given count
        // 1.
        AddPerson("Ann", 1950, 0);
        AddPerson("Bob", 1952, 1);
        ASSET& brokerage = *plan.Assets.AddNewItem();
        brokerage.Title = "Brokerage";
        brokerage.InitialOwner = brokerage.Owner = "Ann";
        brokerage.StartingValue = Currency::FromWhole(800000);
        brokerage.TaxNormal = true;
        brokerage.WithdrawalsForPlanPayoutAreUnrestricted = true;
        brokerage.SpecificROIForThisAccount = brokerage.SpecificSDForThisAccountROI = -1;
        brokerage.SpecificTaxRateForThisAccount = -1;
        IRA& annIra = *plan.IRAs.AddNewItem();
        annIra.Title = "Ann IRA";
        annIra.Owner = "Ann";
        annIra.StartingValue = Currency::FromWhole(300000);
        annIra.SpecificROIForThisAccount = annIra.SpecificSDForThisAccountROI = -1;
        // Ann's IRA keeps a specific 25% tax rate. IraPageSkipsAndWhereBackReturns expects the
        // rate to read 0 while the Roth box is ticked and to come back as 25% once the box is
        // cleared again.
        annIra.SpecificTaxRateForThisAccount = 0.25f;
        IRA& roth = *plan.IRAs.AddNewItem();
        roth.Title = "Bob Roth";
        roth.Owner = "Bob";
        // Because the Roth has a starting value, More on its first page skips the conversion-tax
        // page and goes straight to the rates page.
        roth.RothIRA = true;
        roth.StartingValue = Currency::FromWhole(50000);
        ANNUITY& annuity = *plan.Annuities.AddNewItem();
        annuity.Title = "Annuity A";
        annuity.InitialOwner = annuity.Owner = "Ann";
        // Straight life is set here so that the policy's type page opens with that option checked.
        INSURANCE& policy = *plan.Insurances.AddNewItem();
        policy.Title = "Policy";
        policy.StraightLifePolicy = true;
        policy.SpecificROIForThisAccount = policy.SpecificSDForThisAccountROI = -1;
        // The pension has only a title. The pension tests type its owner, amount and kind
        // themselves.
        plan.Pensions.AddNewItem()->Title = "Pension P";
    }

    // Every person added here is a spouse and a source of payout funds, born on 1 March of `year`.
    // The count is stored exactly as given, so callers pass the person's place among the
    // principals (Cy, added in one test, gets 2).
    void AddPerson(const std::string& title, int year, int principalCount) {
        PERSON& person = *plan.Persons.AddNewItem();
        person.Title = title;
        person.BirthDate = Date::FromYmd(year, 3, 1);
        person.LifeExpectancy = 90;
        person.IsASpouse = person.IsASourceOfPayoutFunds = true;
        person.PrincipalCount = static_cast<Integer>(principalCount);
    }

    // Replaces any earlier engine, which ends that session without a button press. Before Start it
    // marks the object as shown in the wizard, as the data-entry window does. The payout test
    // checks that Close clears this flag again. `pageOption` picks the object's own pages or the
    // Monte Carlo page; `values` is passed to the engine unchanged.
    PageEngine& Open(PlanObject& object, int pageOption = kObjectPages, MonteCarloPageValues* values = nullptr) {
        engine = std::make_unique<PageEngine>(plan, object, pageOption, host, clock, values);
        SetCurrentWizardDisplay(object, true);
        engine->Start();
        return *engine;
    }

    // Throws instead of returning null, so a page that lacks the caption fails the test with the
    // caption's name rather than by dereferencing null.
    PageField& F(const std::string& caption) {
        PageField* f = engine->CurrentPage().Find(caption);
        if (f == nullptr) throw std::runtime_error("the page has no field " + caption);
        return *f;
    }
    bool Has(const std::string& caption) { return engine->CurrentPage().Find(caption) != nullptr; }
    // Type writes the field's Entry, which a button press reads. Tests read Text to see what the
    // page showed from the object (a stored 5000 shows as "5,000").
    void Type(const std::string& caption, const std::string& text) { F(caption).Entry = text; }
    void Tick(const std::string& caption, bool on) { F(caption).Checked = on; }
    // Selects one option of the page's group.
    void Choose(const std::string& caption) {
        for (PageField& f : engine->CurrentPage().Fields) {
            if (f.Kind == FieldKind::Option) f.Checked = f.Caption == caption;
        }
    }
    // Spacers are skipped, so positions such as Captions()[8] count only real fields.
    V Captions() {
        V captions;
        for (const PageField& f : engine->CurrentPage().Fields) {
            if (f.Kind != FieldKind::Spacer) captions.push_back(f.Caption);
        }
        return captions;
    }
    // Returns an empty string when the host has recorded no message, and otherwise the newest
    // message.
    std::string LastMessage() { return host.Messages().empty() ? "" : host.Messages().back().text; }

    Parameters& Params() { return *plan.Params(); }
    // These indices assume the constructor's order: Brokerage is the only asset, and the IRAs were
    // added Ann's first, then Bob's.
    ASSET& Brokerage() { return plan.Assets.Item(1); }
    IRA& AnnIra() { return plan.IRAs.Item(1); }
    IRA& BobRoth() { return plan.IRAs.Item(2); }

    Plan plan;
    FixedClock clock;
    ScriptedHost host;
    std::unique_ptr<PageEngine> engine;
};

// ---- Instructions ---------------------------------------------------------------------------

TEST_F(PagesTest, EveryObjectTypeHasItsWindowCaption) {
    // Pairs an object with the window caption its pages must show.
    struct Case {
        PlanObject* object;
        const char* caption;
    };
    // These objects belong to no account. Their captions still come out right, so the caption
    // depends on the object's type alone.
    PAYOUT payout;
    PAYIN payin;
    DEPOSIT deposit;
    TRANSFER transfer;
    BENEFICIARY beneficiary;
    PENSION& pension = plan.Pensions.Item(1);
    const Case cases[] = {
        {&Brokerage(), "Kelvandrum Data Entry - Asset Parameters"},
        {&payout, "Kelvandrum Data Entry - Withdrawal Parameters"},
        {&payin, "Kelvandrum Data Entry - Cost Parameters"},
        {&deposit, "Kelvandrum Data Entry - Deposit Parameters"},
        {&transfer, "Kelvandrum Data Entry - Transfer Parameters"},
        {&beneficiary, "Kelvandrum Data Entry - Beneficiary Parameters"},
        {&Params(), "Kelvandrum Data Entry - Plan Parameters"},
        {&pension, "Kelvandrum Data Entry - Pension Or Other Income Parameters"},
        {&AnnIra(), "Kelvandrum Data Entry - IRA-401(k) Parameters"},
        {&plan.Insurances.Item(1), "Kelvandrum Data Entry - Insurance Parameters"},
        {&plan.Annuities.Item(1), "Kelvandrum Data Entry - Annuity Parameters"},
        {&plan.Persons.Item(1), "Kelvandrum Data Entry - Person Parameters"},
    };
    // Each session is cancelled before the next Open.
    for (const auto& c : cases) {
        Open(*c.object);
        EXPECT_EQ(engine->Caption(), c.caption);
        // "Kelvandrum Data Entry" is 21 characters long, so the suffix keeps the separator. For
        // example, "Kelvandrum Data Entry - Asset Parameters" gives " - Asset Parameters".
        EXPECT_EQ(CaptionSuffixFor(c.object->ObjectType), std::string(c.caption).substr(21));
        engine->Press(button_code::Cancel);
    }
    // The same parameters object opened with kMonteCarloPage gets a caption of its own.
    Open(Params(), kMonteCarloPage);
    EXPECT_EQ(engine->Caption(), "Kelvandrum Data Entry - Monte Carlo Simulation Parameters");
}

// A withdrawal has a single page. Back and More are disabled, and pressing More anyway leaves the
// engine where it was.
TEST_F(PagesTest, AWithdrawalOfIncomeOnlyNeedsNoAmount) {
    PAYOUT& payout = *Brokerage().Payouts.AddNewItem();
    payout.ParentTitle = "Brokerage";
    Open(payout);
    EXPECT_EQ(Captions(), (V{"Amount To Withdraw:", "Withdraw Income Only:", "Withdrawal Start Year:",
                             "Withdrawal Period Years:", "Description:"}));
    EXPECT_TRUE(F("Amount To Withdraw:").Focus);
    EXPECT_FALSE(engine->CurrentPage().BackEnabled);
    EXPECT_FALSE(engine->CurrentPage().MoreEnabled);
    EXPECT_EQ(engine->Press(button_code::More), Outcome::Stay);  // not offered

    // Only the income-only box, the start year and the description are filled in, yet Close
    // finishes. With income only ticked, an empty amount is accepted.
    Tick("Withdraw Income Only:", true);
    Type("Withdrawal Start Year:", "2030");
    Type("Description:", "Dividends");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(engine->Result(), button_code::Close);
    EXPECT_TRUE(payout.PayoutIncomeOnly);
    EXPECT_EQ(payout.PayoutAmount, Currency());
    EXPECT_EQ(payout.PayoutStartYear, 2030);
    // The period field was left empty and is stored as 0.
    EXPECT_EQ(payout.PayoutPeriodYears, 0);
    EXPECT_EQ(payout.Description, "Dividends");
    EXPECT_FALSE(payout.CurrentWizardDisplay);
}

// Close with an empty amount stays on the page and reports the omission through the host's
// messages.
TEST_F(PagesTest, CostsAndDepositsNeedTheirAmount) {
    PAYIN& payin = *Brokerage().Payins.AddNewItem();
    Open(payin);
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have omitted the amount in the \"Amount Of Cost:\" field. Please enter this neccessary "
              "data.");
    // Thousands separators are accepted: "12,000" is stored as 12000 whole dollars.
    Type("Amount Of Cost:", "12,000");
    Type("Start Year Of Cost:", "2027");
    Type("Cost Period Years:", "15");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(payin.PayinAmount, Currency::FromWhole(12000));
    EXPECT_EQ(payin.PayinPeriodYears, 15);

    DEPOSIT& deposit = *Brokerage().Deposits.AddNewItem();
    deposit.DepositAmount = Currency::FromWhole(5000);
    Open(deposit);
    // A stored amount is shown formatted, while a stored start year of 0 is shown as an empty
    // field.
    EXPECT_EQ(F("Deposit Amount:").Text, "5,000");
    EXPECT_EQ(F("Deposit Start Year:").Text, "");  // 0 is not entered
    // Unlike an empty period on the withdrawal page, a typed 0 period for a deposit is refused as
    // unreasonable.
    Type("Deposit Period Years:", "0");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have entered an unreasonable data value in the  \"Deposit Period Years:\" field. "
              "Please change your entry.");
}

// A transfer's destination list offers every account except the one the transfer belongs to. Here
// that one is Brokerage, which is also the plan's only asset.
TEST_F(PagesTest, ATransferNeverGoesToItsOwnAccountAndAnEmptyPercentageIsNotEntered) {
    TRANSFER& transfer = *Brokerage().Transfers.AddNewItem();
    transfer.ParentTitle = "Brokerage";
    Open(transfer);
    // The order is annuities, policies, IRAs, then pensions. The assets' place (between annuities
    // and policies, as in the beneficiary list) is empty here because the only asset is the source
    // account.
    EXPECT_EQ(F("Destination Title:").ListItems, (V{"Annuity A", "Policy", "Ann IRA", "Bob Roth", "Pension P"}));
    Type("Destination Title:", "Ann IRA");
    // Priority 0 is accepted. The second session below shows that 100 is refused.
    Type("Transfer Priority:", "0");
    Type("Transfer Amount:", "10,000");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(transfer.DestinationTitle, "Ann IRA");
    EXPECT_EQ(transfer.Priority, 0);
    // Leaving the percentage empty stores kNotEnteredRate, and reopening the transfer shows the
    // field empty again.
    EXPECT_EQ(transfer.TransferPercent, kNotEnteredRate);
    EXPECT_EQ(transfer.TransferAmount, Currency::FromWhole(10000));

    Open(transfer);
    EXPECT_EQ(F("Transfer Percentage:").Text, "");
    EXPECT_EQ(F("Transfer Amount:").Text, "10,000");
    Type("Transfer Priority:", "100");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have entered an unreasonable data value in the  \"Transfer Priority:\" field. Please "
              "change your entry.");
    Type("Transfer Priority:", "2");
    // A percentage typed as "25" is stored as the fraction 0.25 and shown back as "25%".
    Type("Transfer Percentage:", "25");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_FLOAT_EQ(transfer.TransferPercent, 0.25f);
    Open(transfer);
    EXPECT_EQ(F("Transfer Percentage:").Text, "25%");
}

TEST_F(PagesTest, ABeneficiaryIsAPersonOrAnAccount) {
    BENEFICIARY& beneficiary = *Brokerage().Beneficiaries.AddNewItem();
    Open(beneficiary);
    // The beneficiary list holds every person, then every account, including the account that owns
    // this beneficiary.
    EXPECT_EQ(F("Beneficiary Name:").ListItems,
              (V{"Ann", "Bob", "Annuity A", "Brokerage", "Policy", "Ann IRA", "Bob Roth", "Pension P"}));
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have omitted the beneficiary in the \"Beneficiary Name:\" field. Please enter this "
              "neccessary data.");
    Type("Beneficiary Name:", "Bob");
    Tick("Beneficiary Is A Spouse:", true);
    // A trailing % sign is accepted: "50%" is stored as 0.5. The amount is left at zero.
    Type("Beneficiary's Percentage:", "50%");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(beneficiary.BeneficiaryName, "Bob");
    EXPECT_TRUE(beneficiary.Spousal);
    EXPECT_FLOAT_EQ(beneficiary.BeneficiaryPercent, 0.5f);
    // The amount field was not filled in, so the amount stays zero.
    EXPECT_EQ(beneficiary.BeneficiaryAmount, Currency());
}

// ---- Persons --------------------------------------------------------------------------------

TEST_F(PagesTest, ANewSecondPrincipalWithATwoDigitBirthYear) {
    // Removing Bob (item 2) leaves Ann as the only principal. The person added next is given
    // principal count 1 once it is opened.
    plan.Persons.Remove(2);
    PERSON& person = *plan.Persons.AddNewItem();
    Open(person);
    // On a first edit the page proposes a life expectancy of 85 and ticks the principal box.
    EXPECT_EQ(person.PrincipalCount, 1);
    EXPECT_EQ(engine->CurrentPage().Prompt.substr(0, 34), "If there is a spouse, please ident");
    EXPECT_EQ(F("Age At End Of Life Expectancy:").Text, "85");
    EXPECT_EQ(F("This Person Is A Principal:").Checked, true);  // first-edit default
    Type("Person's Name:", "Bob");
    // Two-digit years are expanded to 20yy first. 45 gives 2045, which lies after the clock's year
    // 2026, so the stored year becomes 1945.
    Type("Birth Date:", "4/7/45");  // read as 2045, which is still to come
    Type("At Death, Reduce Total Retirement Expenses By This Percentage:", "30");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(person.BirthDate, Date::FromYmd(1945, 4, 7));
    EXPECT_EQ(person.LifeExpectancy, 85);
    EXPECT_FLOAT_EQ(person.ExpensesReductionRate, 0.3f);

    // A date in the past stays as typed, a two-digit one too.
    Open(person);
    EXPECT_EQ(F("Birth Date:").Text, "Apr 7 1945");
    Type("Birth Date:", "4/7/20");
    engine->Press(button_code::Close);
    // Here 20 gives 2020, which is not after the clock's year, so 2020 is kept.
    EXPECT_EQ(person.BirthDate, Date::FromYmd(2020, 4, 7));
}

// A person after the two principals gets count 2, is not a spouse, and gets a shorter page without
// the principal and expense fields.
TEST_F(PagesTest, TheThirdPersonHasNoPrincipalFields) {
    PERSON& person = *plan.Persons.AddNewItem();
    Open(person);
    EXPECT_EQ(person.PrincipalCount, 2);
    EXPECT_FALSE(person.IsASpouse);
    // The birth date is required here, and a life expectancy of 0 is refused until 88 is typed.
    EXPECT_EQ(Captions(), (V{"Person's Name:", "Birth Date:", "Age At End Of Life Expectancy:", "Description:"}));
    EXPECT_EQ(engine->CurrentPage().Prompt,
              "Please identify another person involved in the forecast.\r\n\r\nYou may identify an heir or a "
              "beneficiary.\r\n\r\n\r\n\r\n");
    Type("Person's Name:", "Carl");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have omitted the date in the \"Birth Date:\" field. Please enter this neccessary data.");
    Type("Birth Date:", "Jan 5 1980");
    Type("Age At End Of Life Expectancy:", "0");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    Type("Age At End Of Life Expectancy:", "88");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(person.Title, "Carl");
    EXPECT_EQ(person.LifeExpectancy, 88);
}

// Ann stays ticked as a source of funds while her principal box is cleared. Close then refuses to
// finish, because only principals may fund the plan.
TEST_F(PagesTest, OnlyAPrincipalCanBeASourceOfFunds) {
    PERSON& ann = plan.Persons.Item(1);
    ann.ExpensesReductionRate = 0.2f;
    Open(ann);
    Tick("This Person Is A Principal:", false);
    Type("At Death, Reduce Total Retirement Expenses By This Percentage:", "40");
    Type("Description:", "changed");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have specified a person as a source of expense funds who is not a principal. Only "
              "principals can be sources of funds for your plan.");
    // The flags were written before the check; the rate and the description were not.
    EXPECT_FALSE(ann.IsASpouse);
    EXPECT_TRUE(ann.IsASourceOfPayoutFunds);
    EXPECT_FLOAT_EQ(ann.ExpensesReductionRate, 0.2f);
    EXPECT_EQ(ann.Description, "");
    // The engine stays open on the same page, so the user can correct the entry and press Close
    // again.
    EXPECT_FALSE(engine->Finished());
}

// ---- Plan parameters ------------------------------------------------------------------------

TEST_F(PagesTest, NewParametersStartFromTodaysYearAndNeedTheirRequiredFields) {
    // A plan with no persons and no accounts. The engine is built directly, without Open, so no
    // wizard flag is set and no Monte Carlo values are passed.
    Plan empty;
    Parameters& p = *empty.ParametersCollection.AddNewItem();
    engine = std::make_unique<PageEngine>(empty, p, kObjectPages, host, clock);
    engine->Start();
    // A new parameters object starts its calculation at the clock's year, while the buying power
    // shows empty until it is typed.
    EXPECT_EQ(F("Calculation Start Year:").Text, "2026");
    EXPECT_EQ(F("Desired Buying Power (After Taxes):").Text, "");  // -1 until entered
    // The two acts' sunset switches sit at positions 8 and 9, just before the two law options at
    // 10 and 11.
    EXPECT_EQ(Captions()[8], "Tax Relief Act of 2001 Rescinded in 2011:");
    EXPECT_EQ(Captions()[9], "Tax Relief Act of 2003 Rescinded in 2008:");
    Type("Descriptive Title For The Forecast:", "New");
    Type("Desired Buying Power (After Taxes):", "60,000");
    Type("Calculation Start Year:", "");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have omitted the year in the \"Calculation Start Year:\" field. Please enter this "
              "neccessary data.");
    // 1950 is refused as a start year, while 1951 is accepted.
    Type("Calculation Start Year:", "1950");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    Type("Calculation Start Year:", "1951");
    Type("Cost Of Living Adjustment Percentage:", "3");
    Type("Earnings Rate For All Accounts:", "5");
    Type("Effective Federal Tax Rate:", "20");
    // Without accounts there is no payout sequence: More leads straight to the surplus page.
    EXPECT_EQ(engine->Press(button_code::More), Outcome::NewPage);
    EXPECT_EQ(engine->PageId(), page_id::ParamsSurplus);
    // The plan has no accounts, so no surplus destination can be offered.
    EXPECT_EQ(F("Surplus Payout Destination Account:").ListItems, V{});
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::ParamsMain);
    // The state tax rate was never typed, so it stays not entered after the page is written.
    EXPECT_EQ(F("Calculation Start Year:").Text, "1951");  // written when More was pressed
    EXPECT_EQ(p.YourStateTaxRate, kNotEnteredRate);
}

// The law is a choice of two options; the acts' sunset switches are disabled while current law is
// chosen, and keep their values.
TEST_F(PagesTest, TheParametersPageChoosesTheTaxLaw) {
    Parameters& p = Params();
    p.TaxAct2001RescindedAtSunsetYear = true;
    // Runs once from each law to the other, so both options are shown checked, and both are
    // chosen, once each.
    for (const TaxLaw from : {TaxLaw::Acts2001And2003, TaxLaw::Current}) {
        const TaxLaw to = from == TaxLaw::Current ? TaxLaw::Acts2001And2003 : TaxLaw::Current;
        SCOPED_TRACE(TaxLawName(from));
        p.Law = from;
        Open(p);
        EXPECT_EQ(Captions()[10], "Tax Relief Acts of 2001 and 2003");
        EXPECT_EQ(Captions()[11], "Current law");
        EXPECT_EQ(F("Current law").Checked, from == TaxLaw::Current);
        EXPECT_EQ(F("Tax Relief Acts of 2001 and 2003").Checked, from == TaxLaw::Acts2001And2003);
        // DisabledWhileOption holds the page index of the option that disables the field. -1 means
        // no option ever disables it, as with the state tax rate.
        const int currentOption = engine->CurrentPage().IndexOf("Current law");
        EXPECT_EQ(F("Tax Relief Act of 2001 Rescinded in 2011:").DisabledWhileOption, currentOption);
        EXPECT_EQ(F("Tax Relief Act of 2003 Rescinded in 2008:").DisabledWhileOption, currentOption);
        EXPECT_EQ(F("Effective State Tax Rate:").DisabledWhileOption, -1);
        Choose(TaxLawName(to));
        EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
        EXPECT_EQ(p.Law, to);
        // The 2001 sunset switch was set before the loop and survives both changes of law, so
        // disabling a switch does not clear it.
        EXPECT_TRUE(p.TaxAct2001RescindedAtSunsetYear);
    }
}

TEST_F(PagesTest, TheSequencePageGrowsWithItsAccounts) {
    // Each account adds 375 twips: 4 accounts give 6825 and 5 accounts give 7200.
    EXPECT_EQ(SequencePageHeight(4), 6825);
    EXPECT_EQ(SequencePageHeight(5), 7200);
    // Two IRAs, the brokerage account and the annuity draw for the payout.
    Open(Params());
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::ParamsSequence);
    // One numbered field per account that draws for the payout, plus the buttons that arrange the
    // fields and restore the default order.
    EXPECT_EQ(engine->CurrentPage().Fields.size(), 4u);
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 6825);
    EXPECT_TRUE(engine->CurrentPage().SequenceButtons);
    engine->Press(button_code::Cancel);

    // An unrestricted, tax-exempt asset also draws for the payout, which brings the sequence page
    // to five fields.
    ASSET& bonds = *plan.Assets.AddNewItem();
    bonds.Title = "Bonds";
    bonds.WithdrawalsForPlanPayoutAreUnrestricted = true;
    bonds.TaxExemptFed = true;
    Open(Params());
    engine->Press(button_code::More);
    EXPECT_EQ(engine->CurrentPage().Fields.size(), 5u);
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 7200);
}

TEST_F(PagesTest, SequenceNumbersAreWorkingCopiesUntilClose) {
    Open(Params());
    engine->Press(button_code::More);
    // The default sequence: numbered 1 to 4 in drawing order.
    const V defaultOrder = Captions();
    ASSERT_EQ(defaultOrder.size(), 4u);
    // Field i shows i + 1, so the default order is numbered 1 to 4 down the page.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(engine->CurrentPage().Fields[i].Text, std::to_string(i + 1));
    EXPECT_FALSE(Params().IsSpecifiedPayoutSequence);

    // Reverse the order and arrange by it.
    for (std::size_t i = 0; i < 4; ++i) engine->CurrentPage().Fields[i].Entry = std::to_string(4 - i);
    EXPECT_EQ(engine->Press(button_code::ArrangeBySequence), Outcome::NewPage);
    EXPECT_EQ(Captions(), (V{defaultOrder[3], defaultOrder[2], defaultOrder[1], defaultOrder[0]}));
    EXPECT_TRUE(Params().IsSpecifiedPayoutSequence);
    // Nothing reaches the accounts before Close.
    EXPECT_EQ(Brokerage().ShortfallPayoutRank, 0);

    // A rank of 0 is refused when More is pressed. The page stays until a number from 1 up is
    // typed.
    Type(defaultOrder[0], "0");
    EXPECT_EQ(engine->Press(button_code::More), Outcome::Stay);
    EXPECT_EQ(LastMessage(), "You mistakenly have entered an unreasonable data value in the  \"" + defaultOrder[0] +
                                 "\" field. Please change your entry.");
    Type(defaultOrder[0], "4");
    EXPECT_EQ(engine->Press(button_code::More), Outcome::NewPage);
    EXPECT_EQ(engine->PageId(), page_id::ParamsSurplus);
    // No IRAs and no persons receive the surplus.
    EXPECT_EQ(F("Surplus Payout Destination Account:").ListItems, (V{"Annuity A", "Brokerage", "Policy", "Pension P"}));
    Type("Surplus Payout Destination Account:", "Brokerage");
    // Close commits the working numbers to the accounts and reports that the payout sequence
    // changed.
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(Params().SurplusPayoutDestinationTitle, "Brokerage");
    EXPECT_TRUE(engine->PayoutSequenceChanged());
    // Each account got the number the user gave it.
    for (int i = 0; i < 4; ++i) {
        Integer rank = 0;
        for (Account* a : plan.Accounts()) {
            if (a->Title == defaultOrder[static_cast<std::size_t>(i)]) rank = *ShortfallPayoutRankOf(*a);
        }
        EXPECT_EQ(rank, 4 - i) << defaultOrder[static_cast<std::size_t>(i)];
    }
}

TEST_F(PagesTest, CancelDiscardsTheSequenceNumbersAndDefaultRestoresThem) {
    Params().IsSpecifiedPayoutSequence = true;
    // The ranks stored before Open decide the order of the fields: Brokerage first, then the two
    // IRAs, then the annuity.
    Brokerage().ShortfallPayoutRank = 1;
    AnnIra().ShortfallPayoutRank = 2;
    BobRoth().ShortfallPayoutRank = 3;
    plan.Annuities.Item(1).ShortfallPayoutRank = 4;
    Open(Params());
    engine->Press(button_code::More);
    EXPECT_EQ(Captions(), (V{"Brokerage", "Ann IRA", "Bob Roth", "Annuity A"}));
    // Once arranged, 9 sorts after the others' 2, 3 and 4, so Brokerage moves to the bottom.
    Type("Brokerage", "9");
    engine->Press(button_code::ArrangeBySequence);
    EXPECT_EQ(Captions(), (V{"Ann IRA", "Bob Roth", "Annuity A", "Brokerage"}));
    engine->Press(button_code::Cancel);
    EXPECT_EQ(engine->Result(), button_code::Cancel);
    // Cancel leaves Brokerage's stored rank at 1, even though it was renumbered 9 and moved on the
    // page.
    EXPECT_EQ(Brokerage().ShortfallPayoutRank, 1);
    EXPECT_EQ(plan.ShortfallList->Item(1).AccountPayoutRank, 2);  // the entries take the accounts' numbers back
    EXPECT_FALSE(engine->PayoutSequenceChanged());

    Open(Params());
    engine->Press(button_code::More);
    // Default clears the specified flag and renumbers the fields from 1 in the default order.
    EXPECT_EQ(engine->Press(button_code::DefaultSequence), Outcome::NewPage);
    EXPECT_FALSE(Params().IsSpecifiedPayoutSequence);
    EXPECT_EQ(F(Captions()[0]).Text, "1");
    // Back leaves the sequence page without writing it.
    EXPECT_EQ(engine->Press(button_code::Back), Outcome::NewPage);
    EXPECT_EQ(engine->PageId(), page_id::ParamsMain);
    // Back restores the main page's own height.
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 6825);
}

TEST_F(PagesTest, TheParametersEndOnTheMonteCarloPage) {
    Open(Params());
    // Three presses lead from the main page through the sequence page and the surplus page to the
    // Monte Carlo page, the last one.
    engine->Press(button_code::More);
    engine->Press(button_code::More);
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::ParamsMonteCarlo);
    ASSERT_NE(engine->MonteCarlo(), nullptr);
    EXPECT_EQ(engine->Caption(), "Kelvandrum Data Entry - Monte Carlo Simulation Parameters");
    // The Monte Carlo page is 8610 twips high. Going Back gives the surplus page its 6825 height
    // again.
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 8610);
    EXPECT_FALSE(engine->CurrentPage().MoreEnabled);
    EXPECT_EQ(engine->Press(button_code::Back), Outcome::NewPage);
    EXPECT_EQ(engine->PageId(), page_id::ParamsSurplus);
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 6825);
    engine->Press(button_code::More);
    // "12" typed into the 68% variance box is stored as the fraction 0.12 in ROIsd when Close is
    // pressed.
    engine->MonteCarlo()->Edit(McsField::ROI68variance, "12", 2, host);
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(engine->Result(), button_code::Close);
    EXPECT_FLOAT_EQ(Params().ROIsd, 0.12f);
    // The fixture never set Trials, yet it reads 1000 after Close.
    EXPECT_EQ(Params().Trials, 1000);
    EXPECT_TRUE(host.Messages().empty());  // page option 1 never asks to recalculate
    EXPECT_EQ(Brokerage().ShortfallPayoutRank, 1);  // the default sequence was committed
}

// ---- Assets ---------------------------------------------------------------------------------

TEST_F(PagesTest, ANewIrrevocableTrustNeedsNoOwnerAndWithdrawsOnlyAsSpecified) {
    // A new asset starts with unrestricted withdrawals on its first edit. Close then refuses to
    // finish because no owner was chosen.
    ASSET& trust = *plan.Assets.AddNewItem();
    Open(trust);
    EXPECT_TRUE(trust.WithdrawalsForPlanPayoutAreUnrestricted);  // first-edit default
    Type("Asset Account's Title:", "ILIT");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You did not specify an owner. This account needs an owner for tax determinations (unless it is an "
              "irrevocable trust).");
    // Choosing the trust option lets Close finish without an owner. Because the asset is new, its
    // withdrawals also switch to as-specified only.
    Choose("Irrevocable Trust:");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_TRUE(trust.IrrevocableTrust);
    EXPECT_EQ(trust.Owner, "");
    EXPECT_TRUE(trust.WithdrawalsForPlanPayoutAsSpecified);
    EXPECT_FALSE(trust.WithdrawalsForPlanPayoutAreUnrestricted);

    // An existing asset that becomes a trust keeps its withdrawal option.
    Open(Brokerage());
    Choose("Irrevocable Trust:");
    engine->Press(button_code::Close);
    EXPECT_TRUE(Brokerage().WithdrawalsForPlanPayoutAreUnrestricted);
}

TEST_F(PagesTest, ALongTermGainAssetGetsACostBasisAndIsNeverSpentYearly) {
    ASSET& a = Brokerage();
    a.TotalBalanceIsSpentYearly = true;
    Open(a);
    // Ann, Bob and the six accounts: two persons plus six accounts give eight owners.
    EXPECT_EQ(F("Owner:").ListItems.size(), 8u);
    Type("Joint Owner:", "Bob");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::AssetTax);
    EXPECT_EQ(a.JointOwner, "Bob");
    // The deferred-tax option is absent for this asset. The next test's asset, which is already
    // deferred, does list it.
    EXPECT_FALSE(Has("Tax Normal - Deferred Taxes:"));
    Choose("Tax Normal - Long Term Capital Gain:");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::AssetWithdrawal);
    // Choosing the long-term option and pressing More cleared the spent-yearly flag, and the
    // withdrawal page no longer offers it.
    EXPECT_FALSE(a.TotalBalanceIsSpentYearly);
    EXPECT_EQ(Captions(), (V{"Withdrawals Are Unrestricted (default):", "Withdrawals Only As Specified:",
                             "Withdrawals Are Not Allowed:"}));
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::AssetRates);
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 8600);
    EXPECT_EQ(Captions(), (V{"Cost Basis For This Asset:", "Specific Earnings Percentage Rate:",
                             "Specific Earnings Standard Deviation:",
                             "Specific Long-term Capital Gain Income Tax Rate:"}));
    // The rates page of a long-term asset is taller (8600) and leads with the cost basis. The cost
    // basis appears because the account has a starting value.
    EXPECT_EQ(F("Cost Basis For This Asset:").Text, "0");  // shown because the account has a starting value
    // The 2003 act's rates in 2026: 15% above a 15% income tax rate, else 5%.
    EXPECT_NE(engine->CurrentPage().Prompt.find(
                  "If your global estimated effective income tax rate for your investment accounts is over 15%, then "
                  "the long-term capital gains tax rate is 15%, else it is 5%. If the long-term capital gains tax "
                  "rate for this asset account is different than this, indicate the specific rate below."),
              std::string::npos);
    Type("Cost Basis For This Asset:", "500,000");
    Type("Specific Earnings Standard Deviation:", "12");
    // A standard deviation without a matching earnings rate is refused. Once a 6% rate is typed,
    // both are stored as fractions.
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have specified a standard deviation without a corresponding specific earnings rate.");
    Type("Specific Earnings Percentage Rate:", "6");
    // The mid-term percentage is set on the object directly, behind the page's back. Close resets
    // it to 0 for a long-term asset.
    a.MidTermCapitalGainPercentage = 0.1f;
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(a.CostBasis, Currency::FromWhole(500000));
    EXPECT_EQ(a.AdjustedCostBasis, Currency::FromWhole(500000));
    EXPECT_FLOAT_EQ(a.SpecificROIForThisAccount, 0.06f);
    EXPECT_FLOAT_EQ(a.SpecificSDForThisAccountROI, 0.12f);
    EXPECT_EQ(a.SpecificTaxRateForThisAccount, kNotEnteredRate);
    EXPECT_EQ(a.MidTermCapitalGainPercentage, 0.0f);
    EXPECT_TRUE(a.TaxNormalLongTerm);
    EXPECT_FALSE(a.TaxNormal);
}

TEST_F(PagesTest, AssetTaxOptionsAndTheRatesPageOfAnOrdinaryAsset) {
    ASSET& a = Brokerage();
    // Deferred plus both exemption flags are stored at once, to see which single option the page
    // shows checked.
    a.TaxNormal = false;
    a.TaxNormalDeferred = true;
    a.TaxExemptFed = a.TaxExemptState = true;
    Open(a);
    engine->Press(button_code::More);
    EXPECT_EQ(Captions(),
              (V{"Tax Normal - Short Term Gains (default):", "Tax Normal - Long Term Capital Gain:",
                 "Tax Normal - Deferred Taxes:", "Tax Exempt Federal:", "Tax Exempt State:",
                 "Tax Exempt Federal And State:"}));
    // With both exemptions set, only the combined option is checked, even though the deferred flag
    // was also set.
    EXPECT_TRUE(F("Tax Exempt Federal And State:").Checked);
    EXPECT_FALSE(F("Tax Exempt Federal:").Checked);
    EXPECT_FALSE(F("Tax Exempt State:").Checked);
    // Choosing the state-only option on More clears the federal exemption and the deferred flag.
    Choose("Tax Exempt State:");
    engine->Press(button_code::More);
    EXPECT_FALSE(a.TaxExemptFed);
    EXPECT_TRUE(a.TaxExemptState);
    EXPECT_FALSE(a.TaxNormalDeferred);
    // The total-balance box is offered here because this asset is not a long-term gain asset.
    EXPECT_TRUE(Has("Total Balance Is Used Up Yearly:"));
    engine->Press(button_code::More);
    // The rates page of an ordinary asset is 7800 twips and ends with the share of income taken as
    // long-term gain. More is disabled, and Back returns to the 6825-high withdrawal page.
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 7800);
    EXPECT_EQ(Captions(), (V{"Specific Earnings Percentage Rate:", "Specific Earnings Standard Deviation:",
                             "Specific Income Tax Rate:", "% Of Income As Long-term Capital Gain:"}));
    EXPECT_FALSE(engine->CurrentPage().MoreEnabled);
    EXPECT_EQ(engine->Press(button_code::Back), Outcome::NewPage);
    EXPECT_EQ(engine->PageId(), page_id::AssetWithdrawal);
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 6825);
}

// ---- IRAs -----------------------------------------------------------------------------------

TEST_F(PagesTest, IraPageSkipsAndWhereBackReturns) {
    // A Roth IRA with a starting value has no rollover to pay tax on: straight to its rates.
    Open(BobRoth());
    engine->Press(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::IraRates);
    // A Roth's rates page is 7600 twips and has no income tax rate field.
    EXPECT_EQ(engine->CurrentPage().HeightTwips, 7600);
    EXPECT_FALSE(Has("Specific Income Tax Rate:"));
    engine->Press(button_code::Cancel);

    // A conventional IRA goes straight to its rates, and Back returns to page 1.
    Open(AnnIra());
    // Ticking Roth on Ann's IRA, which has a starting value, leads straight to the rates page and
    // sets the specific tax rate aside as 0.
    Tick("This is a Roth IRA or a Roth 401(k):", true);
    engine->Press(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::IraRates);  // it has a starting value
    EXPECT_EQ(AnnIra().SpecificTaxRateForThisAccount, 0.0f);
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::IraMain);
    // Clearing the Roth box brings back the 25% rate that was set aside, both in the object and on
    // the page.
    Tick("This is a Roth IRA or a Roth 401(k):", false);
    engine->Press(button_code::More);
    EXPECT_FLOAT_EQ(AnnIra().SpecificTaxRateForThisAccount, 0.25f);  // set aside, now back
    EXPECT_EQ(F("Specific Income Tax Rate:").Text, "25%");
    // After Back and More the rate is typed again before Close. Close stores 0.3 both as the
    // specific rate and as the user-specified rate.
    Type("Specific Income Tax Rate:", "30");
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::IraMain);
    engine->Press(button_code::More);
    Type("Specific Income Tax Rate:", "30");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_FLOAT_EQ(AnnIra().SpecificTaxRateForThisAccount, 0.3f);
    EXPECT_FLOAT_EQ(AnnIra().UserSpecifiedTaxRate, 0.3f);

    // A conventional IRA without a starting value has no Roth page either.
    IRA& empty = *plan.IRAs.AddNewItem();
    Open(empty);
    Type("IRA or 401(k) Title:", "Rollover");
    Type("Owner:", "Bob");
    engine->Press(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::IraRates);
    EXPECT_TRUE(Has("Specific Income Tax Rate:"));
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::IraMain);
}

// The IRA page says when minimums start: at 70 1/2 under the acts; under today's law at the owner's
// applicable age (Cy, born March 1949: 70 1/2; Ann, 1950: 72; Bob, 1952: 73).
TEST_F(PagesTest, TheIraPageNamesTheAgeAtWhichMinimumsStart) {
    // Cy, born March 1949 with principal count 2, gives the 70 1/2 case under today's law.
    AddPerson("Cy", 1949, 2);
    struct Case {
        TaxLaw law;
        const char* owner;
        const char* age;
    };
    const Case cases[] = {{TaxLaw::Acts2001And2003, "Bob", "70\u00bd"},
                          {TaxLaw::Current, "Cy", "70\u00bd"},
                          {TaxLaw::Current, "Ann", "72"},
                          {TaxLaw::Current, "Bob", "73"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TaxLawName(c.law)) + ", " + c.owner);
        Params().Law = c.law;
        AnnIra().Owner = c.owner;
        // The owner and the law are set before Open, so the prompt is built from them when the
        // page opens.
        Open(AnnIra());
        EXPECT_NE(
            engine->CurrentPage().Prompt.find("minimum distribution withdrawals start automatically in the "
                                              "year you are " +
                                              std::string(c.age) + ". Withdrawals start earlier"),
            std::string::npos);
        engine->Press(button_code::Cancel);
    }
    // Before an owner is chosen, the ages by birth year.
    IRA& fresh = *plan.IRAs.AddNewItem();
    Open(fresh);
    EXPECT_NE(
        engine->CurrentPage().Prompt.find(
            "start automatically in the year you reach the age the law sets by your birth date (73 if born "
            "1951 to 1959, 75 if born 1960 or later). Withdrawals"),
        std::string::npos);
}

// Under today's law the rates page of a long-term gain asset quotes today's three rates.
TEST_F(PagesTest, TheLongTermRatesPageQuotesTodaysCapitalGainRates) {
    Params().Law = TaxLaw::Current;
    Brokerage().TaxNormal = false;
    Brokerage().TaxNormalLongTerm = true;
    Open(Brokerage());
    // Three presses move from the main page through the tax and withdrawal pages to the rates
    // page.
    engine->Press(button_code::More);
    engine->Press(button_code::More);
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::AssetRates);
    EXPECT_NE(
        engine->CurrentPage().Prompt.find(
            "If your global estimated effective income tax rate for your investment accounts is over 12%, "
            "then "
            "the long-term capital gains tax rate is 15% (over 35%: 20%), else it is 0%. If the long-term "
            "capital gains tax rate for this asset account is different than this, indicate the specific "
            "rate "
            "below."),
        std::string::npos);
}

TEST_F(PagesTest, ANewRothWithoutStartingValueAsksWhoPaysTheConversionTax) {
    IRA& ira = *plan.IRAs.AddNewItem();
    Open(ira);
    // A new IRA can be owned only by a person, so the owner list holds just Ann and Bob.
    EXPECT_EQ(F("Owner:").ListItems, (V{"Ann", "Bob"}));
    Type("IRA or 401(k) Title:", "Conversion");
    Type("Owner:", "Ann");
    Tick("This is a Roth IRA or a Roth 401(k):", true);
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::IraRoth);
    EXPECT_TRUE(F("Pay from rolled-over IRA amount:").Checked);  // first-edit default
    EXPECT_FALSE(F("Pay From:").Focus);
    // The tax source can be any account except the IRAs.
    EXPECT_EQ(F("Pay From:").ListItems, (V{"Annuity A", "Brokerage", "Policy", "Pension P"}));
    Type("Pay From:", "Brokerage");
    // A source account paired with the rolled-over option is refused. The selected-account option
    // with no account is refused too. Only both together pass and are written.
    EXPECT_EQ(engine->Press(button_code::More), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have specified one of your plan's accounts as a source of the income tax due, but have "
              "not selected that as an option.");
    // The source is emptied first so that the next refusal is about the missing account.
    Type("Pay From:", "");
    Choose("Pay from the account selected below:");
    EXPECT_EQ(engine->Press(button_code::More), Outcome::Stay);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have not specified which of your plan's accounts is the source of the income tax due.");
    Type("Pay From:", "Brokerage");
    EXPECT_EQ(engine->Press(button_code::More), Outcome::NewPage);
    EXPECT_EQ(engine->PageId(), page_id::IraRates);
    EXPECT_EQ(ira.RothIRATaxSourceTitle, "Brokerage");
    EXPECT_TRUE(ira.RothIRATaxFromSelectedAccountOption);
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    // Close leaves a Roth's specific tax rate at 0 and its earnings rate not entered.
    EXPECT_EQ(ira.SpecificTaxRateForThisAccount, 0.0f);
    EXPECT_EQ(ira.SpecificROIForThisAccount, kNotEnteredRate);
}

// ---- Annuities ------------------------------------------------------------------------------

TEST_F(PagesTest, AnAnnuityWithoutAmountSkipsItsOptionPages) {
    ANNUITY& a = plan.Annuities.Item(1);
    Open(a);
    // With no annuity amount, More skips the option and detail pages. Back returns straight to the
    // first page.
    engine->Press(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::AnnuityRates);
    EXPECT_EQ(Captions(), (V{"Specific Earnings Percentage Rate:", "Specific Earnings Standard Deviation:",
                             "Specific Income Tax Rate:"}));
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::AnnuityMain);
}

TEST_F(PagesTest, AnAnnuityAmountFollowsItsIncomeOption) {
    ANNUITY& a = plan.Annuities.Item(1);
    Open(a);
    Type("Annuity Amount:", "24,000");
    // The variable tick clears NormalAnnuity when More is pressed, and the typed amount is first
    // stored as the single-life amount.
    Tick("This Is A Variable Annuity:", true);
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::AnnuityOption);
    EXPECT_FALSE(engine->CurrentPage().CloseEnabled);
    EXPECT_EQ(a.SingleLifeAnnuityAmount, Currency::FromWhole(24000));
    EXPECT_FALSE(a.NormalAnnuity);
    // Choosing term certain moves the 24,000 from the single-life amount to the term-certain
    // amount, which the details page then shows.
    Choose("Term Certain Annuity Policy:");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::AnnuityDetails);
    EXPECT_EQ(a.TermCertainAmount, Currency::FromWhole(24000));
    EXPECT_EQ(a.SingleLifeAnnuityAmount, Currency());
    EXPECT_EQ(Captions(), (V{"Term Certain Period:", "Term Certain Amount:"}));
    EXPECT_EQ(F("Term Certain Period:").Text, "");
    EXPECT_EQ(F("Term Certain Amount:").Text, "24,000");
    EXPECT_EQ(engine->Press(button_code::More), Outcome::Stay);  // the period is required
    Type("Term Certain Period:", "10");
    engine->Press(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::AnnuityRates);
    EXPECT_EQ(a.TermCertainPeriod, 10);
    // Back retraces the skips: rates, then details, then options.
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::AnnuityDetails);
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::AnnuityOption);
}

// ---- Pensions -------------------------------------------------------------------------------

TEST_F(PagesTest, APensionGoesOnByItsKind) {
    PENSION& p = *plan.Pensions.AddNewItem();
    Open(p);
    // A new pension cannot close or go back from its first page, so the user must continue with
    // More.
    EXPECT_FALSE(engine->CurrentPage().CloseEnabled);
    EXPECT_FALSE(engine->CurrentPage().BackEnabled);
    Type("Title:", "Social Security");
    Type("Owner:", "Ann");
    Type("Payment Amount:", "20,000");
    // Social Security leads to its own page. The amount is stored as the contingent annuitant
    // amount, and indexing continues.
    Choose("Payments Are Social Security Receipts:");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::PensionSocialSecurity);
    EXPECT_TRUE(p.IndexContinues);
    EXPECT_EQ(p.ContingentAnnuitantLifeAnnuityAmount, Currency::FromWhole(20000));
    EXPECT_EQ(F("If not indexed by COLA, enter rate:").Text, "");
    // Close stays until the survivor percentage is typed. "50" is stored as 0.5.
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);  // the survivor percentage is required
    Type("Survivor benefit percentage:", "50");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_FLOAT_EQ(p.ContingentBeneficiaryPercentage, 0.5f);
    // The index rate was left empty and is stored as not entered.
    EXPECT_EQ(p.IndexRate, kNotEnteredRate);

    // Other income: its period, then its tax rate; Back leads the same way home.
    Open(p);
    EXPECT_EQ(F("Payment Amount:").Text, "20,000");
    // On the second session the amount shows from the stored value. Choosing other income moves
    // that amount into the term-certain amount.
    Choose("Payments Are Other Income Receipts:");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::PensionDetails);
    EXPECT_EQ(Captions(), V{"Other Income Period:"});
    EXPECT_EQ(p.TermCertainAmount, Currency::FromWhole(20000));
    Type("Other Income Period:", "5");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::PensionTax);
    EXPECT_NE(engine->CurrentPage().Prompt.find("Enter more information about other income \"Social Security\"."),
              std::string::npos);
    // Back leaves the tax page for the details page, then for the first page.
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::PensionDetails);
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::PensionMain);
}

TEST_F(PagesTest, PensionOptionsDecideTheDetailsPage) {
    PENSION& p = plan.Pensions.Item(1);
    Open(p);
    Type("Owner:", "Bob");
    Type("Payment Amount:", "12,000");
    // With an owner and an amount but no income kind chosen, More goes to the pension option page,
    // where Close is disabled.
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::PensionOption);
    EXPECT_FALSE(engine->CurrentPage().CloseEnabled);
    // Single life has no details: straight to the tax page, and back to the options.
    engine->Press(button_code::More);
    // Single life, the option already selected, has no details page.
    EXPECT_EQ(engine->PageId(), page_id::PensionTax);
    engine->Press(button_code::Back);
    EXPECT_EQ(engine->PageId(), page_id::PensionOption);

    // The contingent annuitant option needs a details page. The index rate "2" is stored as 0.02
    // when More is pressed.
    Choose("Contingent Annuitant Pension Option:");
    Type("If this pension is indexed, enter rate:", "2");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::PensionDetails);
    EXPECT_EQ(p.ContingentAnnuitantLifeAnnuityAmount, Currency::FromWhole(12000));
    EXPECT_FLOAT_EQ(p.IndexRate, 0.02f);
    EXPECT_EQ(Captions(), (V{"Contingent Beneficiary Percentage:", "Indexing Continues For Beneficiary:"}));
    Type("Contingent Beneficiary Percentage:", "60");
    Tick("Indexing Continues For Beneficiary:", true);
    engine->Press(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::PensionTax);
    EXPECT_TRUE(p.IndexContinues);
    Type("Specific Income Tax Rate:", "22");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_FLOAT_EQ(p.SpecificTaxRateForThisAccount, 0.22f);
    EXPECT_FLOAT_EQ(p.ContingentBeneficiaryPercentage, 0.6f);
}

// ---- Insurances -----------------------------------------------------------------------------

TEST_F(PagesTest, APolicyHasThreePages) {
    INSURANCE& policy = plan.Insurances.Item(1);
    Open(policy);
    // Only persons can be insured, so the list holds Ann and Bob.
    EXPECT_EQ(F("Insured Person:").ListItems, (V{"Ann", "Bob"}));
    Type("Owner:", "Ann");
    Type("Insured Person:", "Ann");
    Type("Benefit Amount:", "250,000");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::InsuranceType);
    // The fixture made the policy straight life, so that option starts out checked.
    EXPECT_TRUE(F("Straight Life Policy:").Checked);
    Choose("Variable Policy:");
    Type("Present Value Of Variable Policy:", "30,000");
    engine->Press(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::InsuranceRates);
    EXPECT_FALSE(engine->CurrentPage().MoreEnabled);
    // As on the asset rates page, a standard deviation without an earnings rate keeps Close from
    // finishing.
    Type("Specific Earnings Standard Deviation:", "10");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Stay);
    Type("Specific Earnings Percentage Rate:", "4");
    EXPECT_EQ(engine->Press(button_code::Close), Outcome::Finished);
    EXPECT_EQ(policy.BenefitAmount, Currency::FromWhole(250000));
    EXPECT_TRUE(policy.VariablePolicy);
    EXPECT_FALSE(policy.StraightLifePolicy);
    EXPECT_EQ(policy.PresentValue, Currency::FromWhole(30000));
    EXPECT_FLOAT_EQ(policy.SpecificSDForThisAccountROI, 0.1f);
}

}  // namespace
}  // namespace kel
