/*
 * Builds the data-entry pages for each kind of plan object and writes each confirmed page back
 * into that object. MakePageSequence picks a page sequence from the object's dynamic type, and
 * every sequence derives from BoundPages. BoundPages::Build clears the previous page's bindings,
 * has the subclass Compose the current page, and gives the first field the focus. Fields declared
 * through BoundFields remember which property they fill, so Write usually calls WriteBack and then
 * handles unbound fields and cross-field checks by caption. GoNext and GoBack move the page_
 * cursor, often by reading what Write has just stored, so the route depends on the last page
 * written.
 */
#include "present/page_catalogue.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/calc_context.h"
#include "engine/payout_funding.h"
#include "model/accounts.h"
#include "model/editing.h"
#include "model/number_entry.h"
#include "model/objects.h"
#include "model/plan.h"
#include "model/registry.h"
#include "rules/current_distributions.h"
#include "rules/current_law.h"

namespace kel {

namespace {

// ---- What a field shows ---------------------------------------------------------------------

// The amount a pension's or an annuity's first page shows: the first of the three above 0.
Currency FirstAmountAbove0(Currency single, Currency term, Currency contingent) {
    // The amounts are checked in this order, so when several are positive the single-life one
    // wins. For example, (0, 500, 800) yields 500, and three amounts at or below 0 yield a
    // default-constructed Currency.
    if (single > Currency()) return single;
    if (term > Currency()) return term;
    if (contingent > Currency()) return contingent;
    return Currency();
}

// Most pages give the focus to their first field.
void FocusFirst(Page& page) {
    // Spacers are skipped, and only the first other field is marked. A page with no fields, or
    // only spacers, ends with no field focused. A Focus flag already set on a later field is left
    // as it is.
    for (PageField& f : page.Fields) {
        if (f.Kind != FieldKind::Spacer) {
            f.Focus = true;
            return;
        }
    }
}

// ---- What a confirmed field holds -----------------------------------------------------------

const PageField& Field(const Page& page, const std::string& caption) {
    // Each reader from TextOf to FlagOf comes through here. Asking for a caption the page does not
    // carry throws logic_error instead of returning a default. Code that may face an absent field
    // tests with Has first, as the asset rates page does for its cost basis.
    const PageField* f = page.Find(caption);
    if (f == nullptr) throw std::logic_error("no field " + caption);
    return *f;
}
// Each reader takes the one value member that matches the kind of field, so the accessor must
// match the kind of field the caption was built as.
const std::string& TextOf(const Page& page, const std::string& caption) { return Field(page, caption).TextValue; }
Currency MoneyOf(const Page& page, const std::string& caption) { return Field(page, caption).MoneyValue; }
Single RateOf(const Page& page, const std::string& caption) { return Field(page, caption).RateValue; }
Integer WholeOf(const Page& page, const std::string& caption) { return Field(page, caption).IntegerValue; }
bool FlagOf(const Page& page, const std::string& caption) { return Field(page, caption).FlagValue; }
// This is the only lookup here that tolerates an absent caption.
bool Has(const Page& page, const std::string& caption) { return page.Find(caption) != nullptr; }

// ---- Fields bound to properties -------------------------------------------------------------

// The fields of a page that each show one property and, once the page is confirmed, write their
// value back into it. Declaring such a field once keeps its caption, what it shows and where it is
// written together.
class BoundFields {
public:
    // BoundPages::Build calls this before each Compose, so only the fields of the page just built
    // are written back.
    void Clear() { writes_.clear(); }

    // Each overload stores a closure that holds a reference to the property, so the property must
    // still exist when WriteBack runs. The property's type picks the overload, and the overload
    // decides which value member of the field is copied.
    PageField Bind(PageField field, std::string& property) {
        return Keep(std::move(field), [&property](const PageField& f) { property = f.TextValue; });
    }
    PageField Bind(PageField field, Currency& property) {
        return Keep(std::move(field), [&property](const PageField& f) { property = f.MoneyValue; });
    }
    PageField Bind(PageField field, Integer& property) {
        return Keep(std::move(field), [&property](const PageField& f) { property = f.IntegerValue; });
    }
    PageField Bind(PageField field, Single& property) {
        return Keep(std::move(field), [&property](const PageField& f) { property = f.RateValue; });
    }
    PageField Bind(PageField field, bool& property) {
        return Keep(std::move(field), [&property](const PageField& f) { property = f.FlagValue; });
    }

    // The common shown forms: amounts, whole numbers and percentages only above 0.
    PageField Text(const std::string& caption, std::string& property, bool required = false) {
        // The field starts from the property's current text, and its binding writes the confirmed
        // text back unchanged.
        return Bind(TextField(caption, property, required), property);
    }
    PageField List(const std::string& caption, ListSource source, int mode, std::string& property,
                   bool required = false) {
        return Bind(ListField(caption, source, mode, property, required), property);
    }
    PageField Money(const std::string& caption, Currency& property, bool required = false) {
        // Pages that need a 0 kept in its shown form build their own NumberField with Money0OrMore
        // and pass it to Bind, as the plan parameters page does.
        return Bind(NumberField(caption, field_mode::Money, MoneyAbove0(property), required), property);
    }
    PageField Whole(const std::string& caption, int mode, Integer& property, bool required = false) {
        return Bind(NumberField(caption, mode, WholeAbove0(property), required), property);
    }
    PageField Percent(const std::string& caption, Single& property, bool required = false) {
        return Bind(PercentField(caption, PercentAbove0(property), required), property);
    }
    PageField Check(const std::string& caption, bool& property) {
        return Bind(CheckField(caption, property), property);
    }
    PageField Option(const std::string& caption, bool& property) {
        return Bind(OptionField(caption, property), property);
    }
    // One option of a choice between values: selected, it writes its value.
    template <class E>
    PageField Choice(const std::string& caption, E& property, E value) {
        // The option starts selected when the property already equals this option's value. Only a
        // selected option writes, so in a group of Choice options on one property the selected one
        // decides, and if none is selected the property keeps its old value.
        return Keep(OptionField(caption, property == value), [&property, value](const PageField& f) {
            if (f.FlagValue) property = value;
        });
    }

    // Writes the bound fields of the confirmed page, in the order they were declared.
    void WriteBack(const Page& page) const {
        // Each binding is looked up by caption in the confirmed page, so a bound caption missing
        // from that page makes Field throw. Declaration order only matters when two bindings write
        // the same property.
        for (const auto& [caption, write] : writes_) write(Field(page, caption));
    }

private:
    // The caption is recorded now. Changing the returned field's Caption later would leave the
    // binding looking for the old one, but other edits, such as TransferPages setting
    // ExcludeTitle, are harmless.
    PageField Keep(PageField field, std::function<void(const PageField&)> write) {
        writes_.emplace_back(field.Caption, std::move(write));
        return field;
    }

    // Holds one entry per bound field, in declaration order: the caption to find on the confirmed
    // page and the closure that copies its value.
    std::vector<std::pair<std::string, std::function<void(const PageField&)>>> writes_;
};

// The base of every object's pages: each build starts the page's bindings afresh and gives the focus
// to the first field.
class BoundPages : public PageSequence {
public:
    // Clear must come before Compose. Bindings left over from the previous page would send
    // WriteBack looking for captions this page does not show, and Field would throw. The method is
    // final, so every sequence starts its bindings and focus the same way.
    Page Build() final {
        fields_.Clear();
        Page page = Compose();
        FocusFirst(page);
        return page;
    }

protected:
    // The current page, its bound fields declared through fields_.
    virtual Page Compose() = 0;

    // Compose fills this through its helpers and Write reads it, so it always describes whichever
    // page was built last.
    BoundFields fields_;
};

// ---- Shared pieces --------------------------------------------------------------------------

const std::string kDescription = "Description:";
// These captions are shared by several sequences. Pages and their Write look fields up by these
// exact strings, so a caption must be identical in both places.
const std::string kOwner = "Owner:";
const std::string kJointOwner = "Joint Owner:";
const std::string kStartingValue = "Starting Value:";
const std::string kSpecificROI = "Specific Earnings Percentage Rate:";
const std::string kSpecificSD = "Specific Earnings Standard Deviation:";
const std::string kSpecificTax = "Specific Income Tax Rate:";

// These prompt paragraphs are reused by several rates pages and joined with page-specific text
// through JoinPrompt.
const std::string kYouWillBeAskedEarnings =
    "You will be asked to estimate the yearly earnings percentage rate for all your investment accounts. This is "
    "the plan's global earnings rate that will be applied to each account, unless you indicate differently.";
const std::string kYouWillBeAskedEarningsAndSD =
    "You will be asked to estimate the yearly earnings percentage rate and standard deviation for all your "
    "investment accounts. These are the plan's global values that will be applied to each account, unless you "
    "indicate differently here.";
const std::string kYouWillBeAskedTax =
    "You also will be asked to estimate the effective income tax rate for all your investment accounts. This is "
    "the plan's global tax rate that will be applied to each account, unless you indicate differently.";

// accountWords names the kind of account, so "asset" gives "this asset account".
std::string SpecificEarningsText(const std::string& accountWords) {
    return "If the earnings rate in this " + accountWords +
           " account is different than the global earnings rate, indicate this specific rate below." +
           " If the standard deviation of this earnings rate is different than the global value, indicate this "
           "specific value below.";
}

// The specific earnings rate and its standard deviation (the deviation is shown only beside a rate).
void AddEarningsFields(Page& page, BoundFields& fields, Single& roi, Single& sd) {
    // The rate is shown through PercentUnlessNotEntered, and the deviation is shown blank when
    // either it or the rate is not entered. Both bindings write whatever the confirmed fields
    // hold, which is why the rates pages run CheckDeviationHasRate before WriteBack.
    page.Fields.push_back(fields.Bind(PercentField(kSpecificROI, PercentUnlessNotEntered(roi)), roi));
    page.Fields.push_back(
        fields.Bind(PercentField(kSpecificSD, IsNotEntered(roi) || IsNotEntered(sd) ? "" : FormatPercent(sd)), sd));
}

// A standard deviation needs a specific earnings rate beside it.
bool CheckDeviationHasRate(const Page& page, Host& host) {
    // Only one combination is refused: a deviation entered without a rate. A rate alone, both
    // values, or neither all pass. For example, a 5% deviation with the rate left empty shows the
    // warning and returns false.
    if (!IsNotEntered(RateOf(page, kSpecificSD)) && IsNotEntered(RateOf(page, kSpecificROI))) {
        ShowPageWarning(host,
                        "You mistakenly have specified a standard deviation without a corresponding specific "
                        "earnings rate.");
        return false;
    }
    return true;
}

// first is expected to end with an opening quote. A title such as Home is then closed with a quote
// and a period.
std::string Quoted(const std::string& first, const std::string& title) { return first + title + "\"."; }

// Today's capital gain rates by the household's federal rate, as the asset rates page quotes them:
// "over 12%, then ... 15% (over 35%: 20%), else it is 0%."
std::string CurrentLawCapitalGainText() {
    // This needs at least two steps. steps[0] supplies the rate for the "else" clause and steps[1]
    // the first threshold. Each later step adds one parenthesised threshold and rate, in the order
    // the steps come.
    const std::vector<CapitalGainRateStep> steps = CurrentLawCapitalGainSteps();
    std::string text =
        "If your global estimated effective income tax rate for your investment accounts is over " +
        FormatPercent(steps[1].FederalRateAbove) + ", then the long-term capital gains tax rate is " +
        FormatPercent(steps[1].Rate);
    for (std::size_t i = 2; i < steps.size(); ++i) {
        text +=
            " (over " + FormatPercent(steps[i].FederalRateAbove) + ": " + FormatPercent(steps[i].Rate) + ")";
    }
    return text + ", else it is " + FormatPercent(steps[0].Rate) + ".";
}

// When an IRA's minimum distributions start, as the IRA page says it: at 70 1/2 under the acts;
// under today's law at the owner's applicable age, or the ages by birth year before an owner is
// chosen.
std::string RequiredDistributionsStart(Plan& plan, const std::string& ownerTitle) {
    // Any law other than TaxLaw::Current keeps the fixed 70½ wording, whoever the owner is.
    if (plan.Law() != TaxLaw::Current) return "in the year you are 70\u00bd";
    // The owner is looked up by the title stored on the IRA. An unmatched or empty title leaves
    // Person null, which gives the general wording by birth date.
    const PERSON* owner = FindObjectByTitle(plan, ownerTitle).Person;
    if (owner == nullptr) {
        return "in the year you reach the age the law sets by your birth date (73 if born 1951 to 1959, "
               "75 if born 1960 or later)";
    }
    // The applicable age comes from the owner's birth date and may carry a half year, which is
    // appended as ½. For example, whole years 73 with no half year reads "in the year you are 73".
    const ApplicableAge age = RequiredBeginningAge(owner->BirthDate.ToYmd());
    return "in the year you are " + std::to_string(age.WholeYears) + (age.PlusHalfYear ? "\u00bd" : "");
}

// ---- Instructions: one page each ------------------------------------------------------------

class InstructionPages : public BoundPages {
public:
    // An instruction has a single page, so moving forward or back leaves the cursor where it is.
    void GoNext() override {}
    void GoBack() override {}

    // Every input field on these pages is bound, so writing back is all that confirming needs, and
    // no page here refuses.
    bool Write(Page& page, int) override {
        fields_.WriteBack(page);
        return true;
    }

protected:
    // Back and More are turned off because there is no other page to reach. Each subclass adds its
    // own fields to this page.
    static Page OnePage(std::string prompt) {
        Page page;
        page.Prompt = std::move(prompt);
        page.BackEnabled = false;
        page.MoreEnabled = false;
        return page;
    }
};

class PayoutPages final : public InstructionPages {
public:
    explicit PayoutPages(PAYOUT& payout) : o_(payout) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Payout); }

private:
    Page Compose() override {
        Page page = OnePage(JoinPrompt(
            {"Specific withdrawals from an account can be used as part of the total amount collected for your "
             "yearly living expenses. The amount collected from other accounts is decreased by the amount "
             "specifically withdrawn by this instruction. Use this to handle special purpose, fixed benefit "
             "payments, that you want to include in the amount collected for your yearly living expenses.",
             "Enter information about this withdrawal from your account."}));
        // Only the amount is required. The start year and period are optional whole numbers shown
        // only above 0.
        page.Fields = {
            fields_.Money("Amount To Withdraw:", o_.PayoutAmount, true),
            fields_.Check("Withdraw Income Only:", o_.PayoutIncomeOnly),
            fields_.Whole("Withdrawal Start Year:", field_mode::Year, o_.PayoutStartYear),
            fields_.Whole("Withdrawal Period Years:", field_mode::Period, o_.PayoutPeriodYears),
            SpacerField(1),
            fields_.Text(kDescription, o_.Description),
        };
        // The rules take the position of the income-only check, which IndexOf can give only once
        // the field list is in place, so this must follow the assignment above.
        page.Rules.IncomeOnlyCheck = page.IndexOf("Withdraw Income Only:");
        return page;
    }

    PAYOUT& o_;
};

class PayinPages final : public InstructionPages {
public:
    explicit PayinPages(PAYIN& payin) : o_(payin) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Payin); }

private:
    Page Compose() override {
        Page page = OnePage(JoinPrompt(
            {"Costs are expenses that are covered by transfers into an account from the amount collected for your "
             "yearly expenses. The amount collected is increased beyond your living expenses by the amount needed "
             "to cover all costs. Use costs to cover special purpose, fixed expenses, such as a mortgage, by "
             "setting up a special asset account and specifing the yearly payments and period as a cost "
             "instruction for the account.",
             "Enter information about this cost for your account."}));
        // As on the withdrawal page, only the amount is required.
        page.Fields = {
            fields_.Money("Amount Of Cost:", o_.PayinAmount, true),
            fields_.Whole("Start Year Of Cost:", field_mode::Year, o_.PayinStartYear),
            fields_.Whole("Cost Period Years:", field_mode::Period, o_.PayinPeriodYears),
            SpacerField(1),
            fields_.Text(kDescription, o_.Description),
        };
        return page;
    }

    PAYIN& o_;
};

class DepositPages final : public InstructionPages {
public:
    explicit DepositPages(DEPOSIT& deposit) : o_(deposit) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Deposit); }

private:
    Page Compose() override {
        Page page = OnePage(JoinPrompt(
            {"Deposits are new money from sources outside the accounts in your retirement plan. In other words, "
             "they are not transfers from another of your accounts. Deposits cause an increase in the amount of "
             "money in your forecast.",
             "Enter information about this deposit into your account."}));
        // Only the deposit amount is required. Year and period stay optional.
        page.Fields = {
            fields_.Money("Deposit Amount:", o_.DepositAmount, true),
            fields_.Whole("Deposit Start Year:", field_mode::Year, o_.DepositStartYear),
            fields_.Whole("Deposit Period Years:", field_mode::Period, o_.DepositPeriodYears),
            SpacerField(1),
            fields_.Text(kDescription, o_.Description),
        };
        return page;
    }

    DEPOSIT& o_;
};

class TransferPages final : public InstructionPages {
public:
    explicit TransferPages(TRANSFER& transfer) : o_(transfer) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Transfer); }

private:
    Page Compose() override {
        Page page = OnePage(JoinPrompt(
            {"You can add instructions for one or more money transfers from this account into another account. "
             "Specify either a percentage or an amount for each transfer. Each transfer is done in priority "
             "order, according to the percentage or amount indicated, unless the money is exhausted.",
             "Enter information about this transfer from your account."}));
        PageField destination = fields_.List("Destination Title:", ListSource::Accounts, field_mode::Destination,
                                             o_.DestinationTitle, true);
        destination.ExcludeTitle = o_.ParentTitle;  // never into the account it comes from
        // The edited copy is what goes onto the page. Its binding was recorded by caption when
        // List built it, so setting ExcludeTitle afterwards does not disturb the write-back.
        page.Fields = {
            destination,
            fields_.Check("Destination Is A Spousal Account:", o_.Spousal),
            fields_.Check("Transfer Income Only:", o_.TransferIncomeOnly),
            fields_.Whole("Transfer Priority:", field_mode::Priority, o_.Priority),
            fields_.Percent("Transfer Percentage:", o_.TransferPercent),
            fields_.Money("Transfer Amount:", o_.TransferAmount),
            fields_.Whole("Transfer Start Year:", field_mode::Year, o_.TransferStartYear),
            fields_.Whole("Transfer Period Years:", field_mode::Period, o_.TransferPeriodLimitYears),
            SpacerField(1),
            fields_.Text(kDescription, o_.Description),
        };
        return page;
    }

    TRANSFER& o_;
};

class BeneficiaryPages final : public InstructionPages {
public:
    explicit BeneficiaryPages(BENEFICIARY& beneficiary) : o_(beneficiary) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Beneficiary); }

private:
    Page Compose() override {
        Page page = OnePage(JoinPrompt(
            {"You can name one or more beneficiaries for your accounts. Specify a priority and either a percentage "
             "or an amount for each beneficiary. Each beneficiary is allocated a share of the bequeath in priority "
             "order, according to the percentage or amount indicated, unless the money is exhausted. A "
             "beneficiary's percentage allocation is applied to the balance remaining after prior bequeaths, not "
             "to the initial balance.",
             "Enter information about a beneficiary for this account."}));
        // The beneficiary may be a person or an account, chosen from one list. Priority,
        // percentage and amount are each optional on the page.
        page.Fields = {
            fields_.List("Beneficiary Name:", ListSource::PersonsAndAccounts, field_mode::Beneficiary,
                         o_.BeneficiaryName, true),
            fields_.Check("Beneficiary Is A Spouse:", o_.Spousal),
            fields_.Whole("Beneficiary's Priority:", field_mode::Priority, o_.AllocationPriority),
            fields_.Percent("Beneficiary's Percentage:", o_.BeneficiaryPercent),
            fields_.Money("Beneficiary's Amount:", o_.BeneficiaryAmount),
        };
        return page;
    }

    BENEFICIARY& o_;
};

// ---- Persons --------------------------------------------------------------------------------

class PersonPages final : public BoundPages {
public:
    // Holds references to the person and the catalogue context, so both must outlive the sequence.
    PersonPages(PERSON& person, const CatalogueContext& c) : o_(person), c_(c) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Person); }
    // Unlike the account sequences, BeginEdit here also receives the plan.
    void Begin() override { BeginEdit(o_, c_.plan); }
    void GoNext() override {}
    void GoBack() override {}

    Page Compose() override {
        Page page;
        page.BackEnabled = false;
        page.MoreEnabled = false;
        // The prompt depends on how many principals exist: none (a negative count included) asks
        // for the first principal, one asks for a spouse or heir, and two or more asks for any
        // other person.
        if (o_.PrincipalCount <= 0) {
            page.Prompt = JoinPrompt({"Please identify a principal person of the forecast.",
                                      "A principal person is one whose accounts can be used as sources of yearly "
                                      "living expenses, and whose estate will be passed on to a spouse or other "
                                      "heirs.",
                                      ""});
        } else if (o_.PrincipalCount == 1) {
            page.Prompt = JoinPrompt(
                {"If there is a spouse, please identify the second principal person of the forecast. If there is no "
                 "spouse, you may identify an heir or a beneficiary.",
                 "A second principal person is one whose accounts also can be used as sources of yearly living "
                 "expenses, and whose estate can be passed on to the other principal without estate taxes."});
        } else {
            page.Prompt = JoinPrompt({"Please identify another person involved in the forecast.",
                                      "You may identify an heir or a beneficiary.", "", ""});
        }
        // PersonPages binds nothing. Write reads each field by caption, so the captions here and
        // in Write must match exactly.
        page.Fields = {
            TextField("Person's Name:", o_.Title, true),
            DateField("Birth Date:", o_.BirthDate.IsZero() ? "" : FormatBirthDateEntry(o_.BirthDate), true),
            NumberField("Age At End Of Life Expectancy:", field_mode::Age,
                        FormatLifeExpectancyEntry(o_.LifeExpectancy), true),
        };
        // Once two principals are counted, the principal fields are hidden. Write skips them
        // through the same test, so the two cannot disagree about which fields exist.
        if (PrincipalFieldsShown()) {
            page.Fields.push_back(CheckField("This Person Is A Principal:", o_.IsASpouse));
            page.Fields.push_back(CheckField("Is A Source Of Expense Funds:", o_.IsASourceOfPayoutFunds));
            page.Fields.push_back(PercentField("At Death, Reduce Total Retirement Expenses By This Percentage:",
                                               Percent0OrMore(o_.ExpensesReductionRate)));
        }
        page.Fields.push_back(SpacerField(1));
        page.Fields.push_back(TextField(kDescription, o_.Description));
        return page;
    }

    bool Write(Page& page, int) override {
        o_.Title = TextOf(page, "Person's Name:");
        Date born = Field(page, "Birth Date:").DateValue;
        // A two-digit year is read in the 2000s; a birth date cannot lie ahead, so it meant the 1900s.
        if (born > c_.clock.Today()) born = Date::FromYmd(born.Year() - 100, born.Month(), born.Day());
        // For example, a date read as 30 years after today is stored 70 years before today's year.
        // A date on or before today is kept as read.
        o_.BirthDate = born;
        o_.LifeExpectancy = WholeOf(page, "Age At End Of Life Expectancy:");
        if (PrincipalFieldsShown()) {
            o_.IsASpouse = FlagOf(page, "This Person Is A Principal:");
            o_.IsASourceOfPayoutFunds = FlagOf(page, "Is A Source Of Expense Funds:");
            // Only principals may be sources of funds. The name, birth date, life expectancy and
            // both flags written above stay in the person even when this refuses the page.
            if (o_.IsASourceOfPayoutFunds && !o_.IsASpouse) {
                ShowPageWarning(c_.host,
                                "You mistakenly have specified a person as a source of expense funds who is not a "
                                "principal. Only principals can be sources of funds for your plan.");
                return false;
            }
            // This is read only after the check passes, so a refused page leaves the reduction
            // rate as it was.
            o_.ExpensesReductionRate = RateOf(page, "At Death, Reduce Total Retirement Expenses By This Percentage:");
        }
        o_.Description = TextOf(page, kDescription);
        return true;
    }

private:
    // True while fewer than two principals are counted. Compose and Write both consult it.
    bool PrincipalFieldsShown() const { return o_.PrincipalCount < 2; }

    PERSON& o_;
    const CatalogueContext& c_;
};

// ---- Plan parameters ------------------------------------------------------------------------

class ParametersPages final : public BoundPages {
public:
    // When the caller asks for the Monte Carlo page alone, the cursor starts there. Otherwise
    // page_ is left as the base class set it.
    ParametersPages(Parameters& params, const CatalogueContext& c) : o_(params), c_(c) {
        if (c_.pageOption == kMonteCarloPage) page_ = page_id::ParamsMonteCarlo;
    }
    std::string CaptionSuffix() const override {
        // The Monte Carlo page carries its own caption suffix, and every other page uses the
        // plan-parameters one.
        return page_ == page_id::ParamsMonteCarlo ? kMonteCarloCaptionSuffix : CaptionSuffixFor(type_word::Params);
    }

    void Begin() override {
        BeginEdit(o_, c_.clock);
        // Only the full object pages rebuild the payout sequence. Default ranks are assigned
        // unless the user has already specified a sequence.
        if (c_.pageOption == kObjectPages) Collect(!o_.IsSpecifiedPayoutSequence);
    }

    Page Compose() override {
        switch (page_) {
            case page_id::ParamsMain:
                return MainPage();
            case page_id::ParamsSequence:
                return SequencePage();
            case page_id::ParamsSurplus:
                return SurplusPage();
            default:
                break;
        }
        // Any page id other than the first three reaches the Monte Carlo page, which carries no
        // fields. Back is offered there only when the sequence also holds the other pages.
        Page page;
        page.MonteCarlo = true;
        page.MoreEnabled = false;
        page.BackEnabled = c_.pageOption == kObjectPages;
        page.HeightTwips = 8610;
        return page;
    }

    bool Write(Page& page, int) override {
        fields_.WriteBack(page);
        // Field i of the sequence page belongs to entry order_[i], as recorded by the last
        // SequencePage build, so fields are matched by position and not by caption. Only changed
        // numbers count: retyping the same numbers leaves IsSpecifiedPayoutSequence as it was,
        // while one changed number sets it. The numbers land only in the entries, and Commit later
        // carries them into the accounts.
        if (page_ == page_id::ParamsSequence) {
            for (std::size_t i = 0; i < page.Fields.size() && i < order_.size(); ++i) {
                SHORTFALLACCOUNT& entry = List().Item(order_[i]);
                const Integer number = page.Fields[i].IntegerValue;
                if (number != entry.AccountPayoutRank) {
                    entry.AccountPayoutRank = number;
                    o_.IsSpecifiedPayoutSequence = true;
                }
            }
        }
        return true;
    }

    void GoNext() override {
        if (page_ == page_id::ParamsMain) {
            // The sequence page is skipped when the shortfall list is empty, going straight to the
            // surplus page. Later pages advance in id order and stop at the Monte Carlo page.
            page_ = HasSequence() ? page_id::ParamsSequence : page_id::ParamsSurplus;
        } else if (page_ < page_id::ParamsMonteCarlo) {
            ++page_;
        }
    }

    void GoBack() override {
        if (page_ == page_id::ParamsSurplus) {
            // This mirrors GoNext, so with an empty list the surplus page goes back to main. From
            // other pages Back works only in the full object mode, so a sequence opened on the
            // Monte Carlo page alone stays there.
            page_ = HasSequence() ? page_id::ParamsSequence : page_id::ParamsMain;
        } else if (page_ > page_id::ParamsMain && c_.pageOption == kObjectPages) {
            --page_;
        }
    }

    void OnClose() override {
        // Only the full object pages own the sequence edit, so closing or cancelling a Monte
        // Carlo-only sequence touches no rank.
        if (c_.pageOption == kObjectPages) Commit();
    }
    void OnCancel() override {
        if (c_.pageOption == kObjectPages) Discard();
    }
    // Recomputes default ranks for the accounts, replacing the working copies the page shows on
    // its next build.
    void OnDefaultSequence() override { Collect(true); }
    // Rebuilds the list's position dictionary from the entered numbers. DrawingOrder reads that
    // dictionary the next time the sequence page is built.
    void OnArrangeBySequence() override { List().BuildDictionary(); }
    // Commit is the only place that sets this, and only when an account's rank actually changed.
    bool PayoutSequenceChanged() const override { return sequenceChanged_; }

private:
    ShortfallList& List() {
        // The list is created and stored in the plan on first use, so the pages never read through
        // a null list.
        if (!c_.plan.ShortfallList) c_.plan.ShortfallList = std::make_shared<ShortfallList>();
        return *c_.plan.ShortfallList;
    }
    bool HasSequence() { return List().Count() > 0; }

    // Rebuilds the payout sequence from the plan's accounts, as a calculation would.
    void Collect(bool assignDefault) {
        // Builds a calculation context from a fresh session carrying the context's tax switches,
        // then lets CollectShortfallPayoutAccounts fill the plan's shortfall list. assignDefault
        // decides whether default ranks are written.
        CalcSession session;
        session.TaxSwitches = c_.taxSwitches;
        CalcContext context(c_.plan, session, c_.host, c_.clock);
        CollectShortfallPayoutAccounts(context, assignDefault);
    }

    // The entries in drawing order; entries whose number gives them no place come last, so that
    // every account can be numbered.
    std::vector<int> DrawingOrder() {
        // Entries are numbered from 1. For example, with three entries and a dictionary holding
        // entries 2 and 3, the order is 2, 3, then 1, so entry 1 still gets a box at the end.
        ShortfallList& list = List();
        std::vector<int> order;
        for (const auto& [position, index] : list.Dictionary()) order.push_back(index);
        for (int i = 1; i <= list.Count(); ++i) {
            if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
        }
        return order;
    }

    // The numbers on the sequence page are working copies held in the entries. Close copies them
    // into the accounts; Cancel copies the accounts' numbers back.
    void Commit() {
        ShortfallList& list = List();
        for (int i = 1; i <= list.Count(); ++i) {
            SHORTFALLACCOUNT& entry = list.Item(i);
            // Entries without an account are skipped, and so are accounts without a rank.
            // sequenceChanged_ is set only when a number actually differs.
            if (entry.AccountObject == nullptr) continue;
            Integer* rank = ShortfallPayoutRankOf(*entry.AccountObject);
            if (rank != nullptr && *rank != entry.AccountPayoutRank) {
                *rank = entry.AccountPayoutRank;
                sequenceChanged_ = true;
            }
        }
    }
    void Discard() {
        ShortfallList& list = List();
        for (int i = 1; i <= list.Count(); ++i) {
            SHORTFALLACCOUNT& entry = list.Item(i);
            if (entry.AccountObject == nullptr) continue;
            // Restores each working copy from its account, so the page shows the accounts' own
            // numbers the next time it is built.
            if (const Integer* rank = ShortfallPayoutRankOf(*entry.AccountObject)) entry.AccountPayoutRank = *rank;
        }
    }

    Page MainPage() {
        Page page;
        page.Prompt = JoinPrompt({"You must make several assumptions concerning future events for your retirement "
                                  "plan. And you must indicate several parameters concerning your plan.",
                                  "Enter your assumptions and parameters for the retirement plan."});
        page.BackEnabled = false;
        // Everything but the state tax rate and the two check boxes is required. The buying power
        // and three rates are built with their 0OrMore forms and bound through Bind instead of the
        // above-0 helpers.
        page.Fields = {
            fields_.Text("Descriptive Title For The Forecast:", o_.Title, true),
            fields_.Bind(NumberField("Desired Buying Power (After Taxes):", field_mode::Money,
                                     Money0OrMore(o_.PlanYearlyBuyingPower), true),
                         o_.PlanYearlyBuyingPower),
            fields_.Whole("Calculation Start Year:", field_mode::Year, o_.PlanCalculationStartYear, true),
            fields_.Whole("Retirement Payout Start Year:", field_mode::Year, o_.PlanPayoutStartYear, true),
            fields_.Bind(PercentField("Cost Of Living Adjustment Percentage:",
                                      Percent0OrMore(o_.CostOfLivingAdjustment), true),
                         o_.CostOfLivingAdjustment),
            fields_.Bind(PercentField("Earnings Rate For All Accounts:", Percent0OrMore(o_.YourEstimatedROI), true),
                         o_.YourEstimatedROI),
            fields_.Bind(PercentField("Effective Federal Tax Rate:", Percent0OrMore(o_.YourFederalTaxRate), true),
                         o_.YourFederalTaxRate),
            fields_.Percent("Effective State Tax Rate:", o_.YourStateTaxRate),
            fields_.Check("Tax Relief Act of 2001 Rescinded in " + std::to_string(TaxAct2001SunsetYear) + ":",
                          o_.TaxAct2001RescindedAtSunsetYear),
            fields_.Check("Tax Relief Act of 2003 Rescinded in " + std::to_string(TaxAct2003SunsetYear) + ":",
                          o_.TaxAct2003RescindedAtSunsetYear),
            fields_.Choice(TaxLawName(TaxLaw::Acts2001And2003), o_.Law, TaxLaw::Acts2001And2003),
            fields_.Choice(TaxLawName(TaxLaw::Current), o_.Law, TaxLaw::Current),
        };
        // IndexOf needs the field list to exist. The loop then gives every check field the
        // position of the current-law option in DisabledWhileOption.
        const int current = page.IndexOf(TaxLawName(TaxLaw::Current));
        // The page's check boxes are the acts' sunset switches.
        for (PageField& field : page.Fields) {
            if (field.Kind == FieldKind::Check) field.DisabledWhileOption = current;
        }
        return page;
    }

    Page SequencePage() {
        Page page;
        page.Prompt = JoinPrompt(
            {"When all the specified and required withdrawals do not provide enough funds for retirement "
             "expenses, then additional funds will be withdrawn from the accounts below to make up the shortfall. "
             "The accounts will be accessed in the sequence specified below, and a withdrawal will be made from "
             "each account in turn to try to cover the entire remaining balance. The sequence continues until the "
             "shortfall is covered or no more funds are available.",
             "Please specify your desired sequence by entering numbers in the boxes below, or click the "
             "\"Default\" button to use the default sequence.",
             "The default sequence is determined by a formula that uses the earning rate and tax rate of each "
             "account and tries to minimize the effect of withdrawals on the plan balance over time."});
        page.SequenceButtons = true;
        // order_ is recomputed on every build, and Write uses it to match fields to entries.
        order_ = DrawingOrder();
        for (int index : order_) {
            const SHORTFALLACCOUNT& entry = List().Item(index);
            page.Fields.push_back(
                NumberField(entry.AccountTitle, field_mode::Sequence, WholeAbove0(entry.AccountPayoutRank), true));
        }
        // The page height grows with the number of accounts, as SequencePageHeight computes it.
        page.HeightTwips = SequencePageHeight(static_cast<int>(order_.size()));
        return page;
    }

    Page SurplusPage() {
        Page page;
        page.Prompt = JoinPrompt(
            {"If you have accounts such as IRAs with required minimum distributions, or pension or annuity "
             "payments, or other external income sources, it is possible that your yearly additions will be more "
             "than is required to meet your specified Buying Power amount. In this case, Kelvandrum will show "
             "that the surplus amount is transferred into another of your accounts, after neccessary taxes are "
             "deducted.",
             "Please select the account that you wish to receive this surplus."});
        // This is the surplus page's only field, with its list drawn from
        // ListSource::AccountsWithoutIRAs.
        page.Fields = {fields_.List("Surplus Payout Destination Account:", ListSource::AccountsWithoutIRAs,
                                    field_mode::Destination, o_.SurplusPayoutDestinationTitle)};
        return page;
    }

    Parameters& o_;
    const CatalogueContext& c_;
    std::vector<int> order_;  // entry number of each field of the sequence page
    // Reported through PayoutSequenceChanged after Commit has run.
    bool sequenceChanged_ = false;
};

// ---- Assets ---------------------------------------------------------------------------------

class AssetPages final : public BoundPages {
public:
    AssetPages(ASSET& asset, const CatalogueContext& c) : o_(asset), c_(c) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Asset); }

    void Begin() override {
        // wasNew_ keeps what BeginEdit returns, for ApplyNewAssetWithdrawalOption after the main
        // and tax pages. offersDeferred_ captures the deferred flag once, so the deferred option
        // appears on the tax page for the whole edit only if it was set when editing began.
        wasNew_ = BeginEdit(o_);
        offersDeferred_ = o_.TaxNormalDeferred;
    }

    Page Compose() override {
        Page page;
        // The quoted first paragraph is built for every page, although the main page does not use
        // it.
        const std::string first = Quoted("Enter more information about asset account \"", o_.Title);
        switch (page_) {
            case page_id::AssetMain:
                page.Prompt =
                    "Enter information about an asset account. An asset account is any account that is not an "
                    "annuity, an insurance, an IRA, or a pension. It can be a brokerage account, real estate, "
                    "municipal bonds, mutual funds, or any other asset that you can liquidate, bequeath, transfer, "
                    "or spend. It also can be a living trust or an irrevocable life insurance trust set up to "
                    "minimize estate taxes.";
                page.BackEnabled = false;
                page.Fields = {
                    fields_.Text("Asset Account's Title:", o_.Title, true),
                    fields_.List(kOwner, ListSource::PersonsAndAccounts, field_mode::Owner, o_.InitialOwner, true),
                    fields_.List(kJointOwner, ListSource::PersonsAndAccounts, field_mode::Owner, o_.InitialJointOwner),
                    fields_.Money(kStartingValue, o_.StartingValue),
                    SpacerField(1),
                    OptionField("Normal Account Or Trust (Default):", !o_.IrrevocableTrust && !o_.JointTrustConverting),
                    fields_.Option("Joint Trust Converting To Family Trust:", o_.JointTrustConverting),
                    fields_.Option("Irrevocable Trust:", o_.IrrevocableTrust),
                };
                // The default trust option is unbound. It starts selected when neither trust flag
                // is set, and choosing it writes nothing itself, since the two bound trust options
                // then write false.
                page.Rules.AssetAccount = true;
                page.Rules.IrrevocableTrustOption = page.IndexOf("Irrevocable Trust:");
                break;
            case page_id::AssetTax: {
                page.Prompt = JoinPrompt({first, "Please indicate below the tax treatment of this account."});
                // The three exempt options are unbound because two flags map onto three choices,
                // so both flags set shows only the combined option. Write maps the choice back
                // onto the two flags.
                const bool both = o_.TaxExemptFed && o_.TaxExemptState;
                page.Fields.push_back(fields_.Option("Tax Normal - Short Term Gains (default):", o_.TaxNormal));
                page.Fields.push_back(fields_.Option("Tax Normal - Long Term Capital Gain:", o_.TaxNormalLongTerm));
                // Shown only when the account was deferred at Begin.
                if (offersDeferred_)
                    page.Fields.push_back(fields_.Option("Tax Normal - Deferred Taxes:", o_.TaxNormalDeferred));
                page.Fields.push_back(OptionField("Tax Exempt Federal:", o_.TaxExemptFed && !both));
                page.Fields.push_back(OptionField("Tax Exempt State:", o_.TaxExemptState && !both));
                page.Fields.push_back(OptionField("Tax Exempt Federal And State:", both));
                break;
            }
            case page_id::AssetWithdrawal:
                // Runs on every build of this page and may adjust the withdrawal flags before they
                // are shown.
                PrepareAssetWithdrawalPage(o_);
                page.Prompt = JoinPrompt({first, "Please indicate below any special instructions for withdrawals for "
                                                 "living expenses from this account."});
                page.Fields = {
                    fields_.Option("Withdrawals Are Unrestricted (default):",
                                   o_.WithdrawalsForPlanPayoutAreUnrestricted),
                    fields_.Option("Withdrawals Only As Specified:", o_.WithdrawalsForPlanPayoutAsSpecified),
                    fields_.Option("Withdrawals Are Not Allowed:", o_.WithdrawalsForPlanPayoutNotAllowed),
                };
                // The yearly use-up option is left off for long-term accounts, so on those its
                // flag keeps whatever value it had.
                if (!o_.TaxNormalLongTerm)
                    page.Fields.push_back(
                        fields_.Option("Total Balance Is Used Up Yearly:", o_.TotalBalanceIsSpentYearly));
                break;
            default:
                page = RatesPage(first);
                break;
        }
        return page;
    }

    bool Write(Page& page, int) override {
        // The deviation check runs before WriteBack, so a refused rates page changes nothing in
        // the asset.
        if (page_ == page_id::AssetRates && !CheckDeviationHasRate(page, c_.host)) return false;
        fields_.WriteBack(page);
        switch (page_) {
            case page_id::AssetMain:
                ConfirmInitialOwners(o_);
                ApplyNewAssetWithdrawalOption(o_, wasNew_);
                break;
            case page_id::AssetTax: {
                // For example, Federal alone sets TaxExemptFed and clears TaxExemptState, the
                // combined option sets both, and any normal option clears both.
                const bool both = FlagOf(page, "Tax Exempt Federal And State:");
                o_.TaxExemptFed = FlagOf(page, "Tax Exempt Federal:") || both;
                o_.TaxExemptState = FlagOf(page, "Tax Exempt State:") || both;
                ApplyNewAssetWithdrawalOption(o_, wasNew_);
                break;
            }
            case page_id::AssetRates:
                // The cost basis field exists only for long-term accounts, so its confirmation
                // runs only when the page carried it.
                if (Has(page, kCostBasis)) ConfirmCostBasis(o_);
                ConfirmAssetRatesPage(o_);
                break;
            default:
                break;
        }
        return true;
    }

    void GoNext() override {
        // Pages advance in id order from main to rates and stop at rates.
        if (page_ < page_id::AssetRates) ++page_;
    }
    void GoBack() override {
        if (page_ > page_id::AssetMain) --page_;
    }

private:
    inline static const std::string kCostBasis = "Cost Basis For This Asset:";
    inline static const std::string kLongTermTax = "Specific Long-term Capital Gain Income Tax Rate:";
    inline static const std::string kLongTermShare = "% Of Income As Long-term Capital Gain:";

    Page RatesPage(const std::string& first) {
        Page page;
        page.MoreEnabled = false;
        const bool longTerm = o_.TaxNormalLongTerm;
        // Long-term accounts get a taller page for the extra cost-basis field and paragraph.
        page.HeightTwips = longTerm ? 8600 : 7800;
        std::vector<std::string> parts{first};
        if (longTerm) parts.push_back("The cost basis may be less than the starting value. Enter the correct amount.");
        parts.push_back(kYouWillBeAskedEarnings);
        parts.push_back(SpecificEarningsText("asset"));
        // The capital gain paragraph uses today's rate steps under current law and the tax
        // switches' two rates otherwise. Accounts without long-term treatment get the general tax
        // paragraphs instead.
        if (longTerm && c_.plan.Law() == TaxLaw::Current) {
            parts.push_back(
                CurrentLawCapitalGainText() +
                " If the long-term capital gains tax rate for this asset account is different than "
                "this, indicate the specific rate below.");
        } else if (longTerm) {
            const TaxActState& t = c_.taxSwitches;
            parts.push_back("If your global estimated effective income tax rate for your investment accounts is "
                            "over " +
                            FormatPercent(t.CapitalGainBracketThreshold) +
                            ", then the long-term capital gains tax rate is " + FormatPercent(t.HigherCapitalGainRate) +
                            ", else it is " + FormatPercent(t.LowerCapitalGainRate) + "." +
                            " If the long-term capital gains tax rate for this asset account is different than "
                            "this, indicate the specific rate below.");
        } else {
            parts.push_back(kYouWillBeAskedTax);
            parts.push_back(
                "If the tax rate for this asset account is different than the global tax rate, indicate this "
                "specific rate below.");
        }
        page.Prompt = JoinPrompt(parts);
        if (longTerm) {
            page.Fields.push_back(fields_.Bind(
                NumberField(kCostBasis, field_mode::Money,
                            o_.StartingValue > Currency() ? FormatMoneyEntry(o_.CostBasis) : ""),
                o_.CostBasis));
        }
        AddEarningsFields(page, fields_, o_.SpecificROIForThisAccount, o_.SpecificSDForThisAccountROI);
        // The caption changes with the tax treatment, but the same property is bound, so WriteBack
        // finds whichever caption was built.
        page.Fields.push_back(fields_.Bind(PercentField(longTerm ? kLongTermTax : kSpecificTax,
                                                        PercentUnlessNotEntered(o_.SpecificTaxRateForThisAccount)),
                                           o_.SpecificTaxRateForThisAccount));
        // The long-term share applies only to accounts not already treated as long-term as a
        // whole.
        if (!longTerm) page.Fields.push_back(fields_.Percent(kLongTermShare, o_.LongTermCapitalGainPercentage));
        return page;
    }

    ASSET& o_;
    const CatalogueContext& c_;
    bool wasNew_ = false;
    bool offersDeferred_ = false;
};

// ---- IRAs -----------------------------------------------------------------------------------

class IraPages final : public BoundPages {
public:
    IraPages(IRA& ira, const CatalogueContext& c) : o_(ira), c_(c) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Ira); }
    void Begin() override { BeginEdit(o_); }

    Page Compose() override {
        Page page;
        switch (page_) {
            case page_id::IraMain:
                // The distribution wording uses the owner already stored in the IRA, so a new
                // owner typed on this page changes it only when the page is built again.
                page.Prompt =
                    "IRAs and 401(k)s have special rules regarding distributions and taxes. A 401(k) account "
                    "is "
                    "normally transferred in whole to an IRA account when you retire. (Specify a transfer "
                    "instructions in order for Kelvandrum to show this.) Roth 401(k)s are transferred to "
                    "Roth IRAs. "
                    "Roth IRAs do not have minimum distribution requirements. For conventional IRAs, minimum "
                    "distribution withdrawals start automatically " +
                    RequiredDistributionsStart(c_.plan, o_.Owner) +
                    ". Withdrawals start earlier if needed to fund living expenses after tax normal accounts "
                    "are "
                    "exhausted.";
                page.BackEnabled = false;
                // The Roth check is unbound. Write passes it to SetRothIRA instead of copying the
                // flag.
                page.Fields = {
                    fields_.Text("IRA or 401(k) Title:", o_.Title, true),
                    fields_.List(kOwner, ListSource::Persons, field_mode::Owner, o_.Owner, true),
                    fields_.Money(kStartingValue, o_.StartingValue),
                    SpacerField(1),
                    SpacerField(1),
                    CheckField("This is a Roth IRA or a Roth 401(k):", o_.RothIRA),
                };
                break;
            case page_id::IraRoth:
                page.Prompt = JoinPrompt(
                    {Quoted("Enter more information about your Roth account \"", o_.Title),
                     "This Roth account has no starting value, and so possibly is to receive a conversion rollover. "
                     "If this Roth account is funded by a transfer from a conventional IRA (a conversion rollover), "
                     "then income tax will be due on the rolled-over amount. You can pay the tax from either the "
                     "rolled-over amount (thereby reducing the account balance), or from other sources. If this Roth "
                     "account is funded by a transfer from another Roth account, then no income tax will be due. In "
                     "this case, ignore the options below as they are not used. Indicate below the source of any "
                     "required income tax payment."});
                // The three option flags and the Pay From title are bound. Write then checks the
                // title against the third option.
                page.Fields = {
                    fields_.Option("Pay from outside source, no accounts reduced:", o_.RothIRATaxFromOtherSourceOption),
                    fields_.Option("Pay from rolled-over IRA amount:", o_.RothIRATaxFromRothIRAOption),
                    fields_.Option("Pay from the account selected below:", o_.RothIRATaxFromSelectedAccountOption),
                    fields_.List("Pay From:", ListSource::AccountsWithoutIRAs, field_mode::Destination,
                                 o_.RothIRATaxSourceTitle),
                };
                break;
            default:
                page.Prompt = JoinPrompt(
                    {Quoted("Enter more information about your account \"", o_.Title), kYouWillBeAskedEarnings,
                     SpecificEarningsText("IRA or 401(k)"), kYouWillBeAskedTax,
                     "If the tax rate for distributions from this IRA account is different than the global tax "
                     "rate, indicate this specific rate below."});
                page.MoreEnabled = false;
                page.HeightTwips = 7600;
                AddEarningsFields(page, fields_, o_.SpecificROIForThisAccount, o_.SpecificSDForThisAccountROI);
                // Roth accounts get no tax field, and Write sets their specific rate to 0.
                if (!o_.RothIRA) {
                    page.Fields.push_back(
                        PercentField(kSpecificTax, PercentUnlessNotEntered(o_.SpecificTaxRateForThisAccount)));
                }
                break;
        }
        return page;
    }

    bool Write(Page& page, int) override {
        // Checked before WriteBack, so a refused rates page leaves the IRA unchanged.
        if (page_ == page_id::IraRates && !CheckDeviationHasRate(page, c_.host)) return false;
        fields_.WriteBack(page);
        switch (page_) {
            case page_id::IraMain:
                // GoNext reads RothIRA as set here to choose between the Roth page and the rates
                // page.
                SetRothIRA(o_, FlagOf(page, "This is a Roth IRA or a Roth 401(k):"));
                return true;
            case page_id::IraRoth:
                // The choices stay written even when the checks below refuse the page.
                if (!o_.RothIRATaxSourceTitle.empty() && !o_.RothIRATaxFromSelectedAccountOption) {
                    ShowPageWarning(c_.host,
                                    "You mistakenly have specified one of your plan's accounts as a source of the "
                                    "income tax due, but have not selected that as an option.");
                    return false;
                }
                // This is the reverse mismatch: the selected-account option is chosen but no
                // account is named.
                if (o_.RothIRATaxSourceTitle.empty() && o_.RothIRATaxFromSelectedAccountOption) {
                    ShowPageWarning(c_.host,
                                    "You mistakenly have not specified which of your plan's accounts is the source of "
                                    "the income tax due.");
                    return false;
                }
                return true;
            default:
                // The tax field is unbound and absent for Roth accounts, so reading it then would
                // throw. The Roth branch sets the rate directly instead.
                if (o_.RothIRA) {
                    o_.SpecificTaxRateForThisAccount = 0;
                } else {
                    SetIRASpecificTaxRate(o_, RateOf(page, kSpecificTax));
                }
                return true;
        }
    }

    void GoNext() override {
        if (page_ == page_id::IraMain) {
            // For example, a Roth with starting value 0 goes to the Roth page, while a Roth with a
            // positive value, or any conventional IRA, goes straight to rates.
            page_ = o_.RothIRA && !(o_.StartingValue > Currency()) ? page_id::IraRoth : page_id::IraRates;
        } else if (page_ == page_id::IraRoth) {
            page_ = page_id::IraRates;
        }
    }
    // Both later pages come back to the main page.
    void GoBack() override { page_ = page_id::IraMain; }

private:
    IRA& o_;
    const CatalogueContext& c_;
};

// ---- Pensions -------------------------------------------------------------------------------

class PensionPages final : public BoundPages {
public:
    PensionPages(PENSION& pension, const CatalogueContext& c) : o_(pension), c_(c) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Pension); }
    void Begin() override { BeginEdit(o_); }

    Page Compose() override {
        Page page;
        // Other income shares the details and tax pages with pensions and only changes their
        // wording and fields.
        const bool other = o_.OtherIncome;
        switch (page_) {
            case page_id::PensionMain:
                page.Prompt = JoinPrompt(
                    {"A pension is a tax deferred account that provides payouts that have special rules regarding "
                     "distributions and taxes. An other income source provides payouts that are treated as tax "
                     "normal payments.",
                     "Both pension and other income payouts are used to meet your specified Buying Power amount. If "
                     "these payouts exceed the amount required, the surplus amount is transferred into another of "
                     "your accounts as specified in the Parameters data entry window.",
                     "Enter information about pension or other income payments."});
                // Close is turned off on the main, option and details pages.
                page.CloseEnabled = false;
                page.BackEnabled = false;
                // The payment amount and the three receipt options are unbound. Write turns them
                // into a PensionKind and an amount for ConfirmPensionFirstPage. The amount shown
                // is the first positive of the three stored amounts.
                page.Fields = {
                    fields_.Text("Title:", o_.Title, true),
                    fields_.List(kOwner, ListSource::Persons, field_mode::Owner, o_.Owner, true),
                    fields_.Whole("Payment Start Year:", field_mode::Year, o_.PensionStartYear),
                    NumberField(kPaymentAmount, field_mode::Money,
                                MoneyAbove0(FirstAmountAbove0(o_.SingleLifeAnnuityAmount, o_.TermCertainAmount,
                                                              o_.ContingentAnnuitantLifeAnnuityAmount))),
                    OptionField(kPensionReceipts, !o_.SocialSecurityBenefit && !o_.OtherIncome),
                    OptionField(kSocialSecurityReceipts, o_.SocialSecurityBenefit),
                    OptionField(kOtherIncomeReceipts, o_.OtherIncome),
                };
                break;
            case page_id::PensionSocialSecurity:
                // Runs on every build, before the fields below read the index rate and survivor
                // percentage.
                PrepareSocialSecurityPage(o_);
                page.Prompt = JoinPrompt(
                    {Quoted("Enter the more information about Social Security pension account \"", o_.Title),
                     "This Is a Social Security benefit, and is indexed by the Cost Of Living Adjustment Rate In the "
                     "plan parameters, unless specified differently below.",
                     ""});
                // This is the last page for Social Security, so More is off.
                page.MoreEnabled = false;
                page.Fields = {
                    fields_.Bind(PercentField("If not indexed by COLA, enter rate:", Percent0OrMore(o_.IndexRate)),
                                 o_.IndexRate),
                    SpacerField(1),
                    fields_.Percent("Survivor benefit percentage:", o_.ContingentBeneficiaryPercentage, true),
                };
                break;
            case page_id::PensionOption:
                page.Prompt = JoinPrompt({Quoted("Enter more information about Pension account \"", o_.Title),
                                          "Please indicate below the Pension income option that you selected."});
                page.CloseEnabled = false;
                // The option choice and the indexed rate are unbound and handed to
                // ConfirmPensionOptionPage.
                page.Fields = {
                    OptionField(kSingleLife, o_.SingleLifeAnnuityPayoutOption),
                    OptionField(kTermCertain, o_.TermCertainPayoutOption),
                    OptionField(kContingent, o_.ContingentAnnuitantPayoutOption),
                    SpacerField(2),
                    PercentField(kIndexedRate, Percent0OrMore(o_.IndexRate)),
                };
                break;
            case page_id::PensionDetails:
                page.Prompt = JoinPrompt(
                    {Quoted(other ? "Enter more information about the other income \""
                                  : "Enter more information about Pension account \"",
                            o_.Title),
                     other ? "Please indicate below the final detail about the other income."
                           : "Please indicate below the final detail about the pension option that you selected."});
                page.CloseEnabled = false;
                // Other income and term-certain pensions ask for a period. GoNext never routes a
                // single-life pension here, so the else branch serves the contingent option. Its
                // index-continues check appears only with a positive index rate.
                if (other || o_.TermCertainPayoutOption) {
                    const std::string caption = other ? "Other Income Period:" : "Term Certain Period:";
                    page.Fields.push_back(fields_.Bind(
                        NumberField(caption, field_mode::Period, FormatPeriodEntry(o_.TermCertainPeriod), true),
                        o_.TermCertainPeriod));
                } else {
                    page.Fields.push_back(fields_.Percent(kContingentShare, o_.ContingentBeneficiaryPercentage, true));
                    if (o_.IndexRate > 0) {
                        page.Fields.push_back(SpacerField(1));
                        page.Fields.push_back(fields_.Check(kIndexContinues, o_.IndexContinues));
                    }
                }
                break;
            default:
                page.Prompt = JoinPrompt(
                    {Quoted(other ? "Enter more information about other income \""
                                  : "Enter more information about pension account \"",
                            o_.Title),
                     "You will be asked to estimate the effective income tax rate for all your accounts. This is the "
                     "plan's global tax rate that will be applied to each account, unless you indicate differently.",
                     "If the tax rate for this payment is different than the global tax rate, indicate this specific "
                     "rate below."});
                page.MoreEnabled = false;
                // The tax page is the last, with a single bound field.
                page.Fields = {fields_.Bind(
                    PercentField(kSpecificTax, PercentUnlessNotEntered(o_.SpecificTaxRateForThisAccount)),
                    o_.SpecificTaxRateForThisAccount)};
                break;
        }
        return page;
    }

    bool Write(Page& page, int) override {
        fields_.WriteBack(page);
        switch (page_) {
            case page_id::PensionMain: {
                PensionKind kind = PensionKind::Pension;
                // If both flags were set the later test wins, so Other Income overrides Social
                // Security. With neither set, the kind stays Pension.
                if (FlagOf(page, kSocialSecurityReceipts)) kind = PensionKind::SocialSecurity;
                if (FlagOf(page, kOtherIncomeReceipts)) kind = PensionKind::OtherIncome;
                ConfirmPensionFirstPage(o_, kind, MoneyOf(page, kPaymentAmount));
                return true;
            }
            case page_id::PensionOption: {
                PensionOption option = PensionOption::SingleLife;
                if (FlagOf(page, kTermCertain)) option = PensionOption::TermCertain;
                if (FlagOf(page, kContingent)) option = PensionOption::ContingentAnnuitant;
                // IndexContinues is passed as already stored, and the payment amount comes from
                // the pension itself rather than from a field.
                ConfirmPensionOptionPage(o_, option, RateOf(page, kIndexedRate), o_.IndexContinues,
                                         PensionPaymentAmount(o_));
                return true;
            }
            default:
                return true;
        }
    }

    void GoNext() override {
        switch (page_) {
            case page_id::PensionMain:
                // The kind written on the main page picks the route: Social Security goes to its
                // own page, other income to details, and a pension to its option page.
                if (o_.SocialSecurityBenefit) {
                    page_ = page_id::PensionSocialSecurity;
                } else if (o_.OtherIncome) {
                    page_ = page_id::PensionDetails;
                } else {
                    page_ = page_id::PensionOption;
                }
                break;
            case page_id::PensionOption:
                // Single-life pensions have no details, so they go from the option page straight
                // to tax.
                page_ = ChosenPensionOption(o_) == PensionOption::SingleLife ? page_id::PensionTax
                                                                             : page_id::PensionDetails;
                break;
            case page_id::PensionDetails:
                page_ = page_id::PensionTax;
                break;
            default:
                break;
        }
    }

    void GoBack() override {
        switch (page_) {
            case page_id::PensionDetails:
                // Each Back retraces GoNext's route. Pages without a case here, namely main,
                // Social Security and option, return to main.
                page_ = o_.OtherIncome ? page_id::PensionMain : page_id::PensionOption;
                break;
            case page_id::PensionTax:
                page_ = o_.OtherIncome || ChosenPensionOption(o_) != PensionOption::SingleLife ? page_id::PensionDetails
                                                                                              : page_id::PensionOption;
                break;
            default:
                page_ = page_id::PensionMain;
                break;
        }
    }

private:
    // These captions are read back by Write, so each must match the one the page was built with.
    inline static const std::string kPaymentAmount = "Payment Amount:";
    inline static const std::string kPensionReceipts = "Payments Are Pension Receipts:";
    inline static const std::string kSocialSecurityReceipts = "Payments Are Social Security Receipts:";
    inline static const std::string kOtherIncomeReceipts = "Payments Are Other Income Receipts:";
    inline static const std::string kSingleLife = "Single Life Pension Option:";
    inline static const std::string kTermCertain = "Term Certain Pension Option:";
    inline static const std::string kContingent = "Contingent Annuitant Pension Option:";
    inline static const std::string kIndexedRate = "If this pension is indexed, enter rate:";
    inline static const std::string kContingentShare = "Contingent Beneficiary Percentage:";
    inline static const std::string kIndexContinues = "Indexing Continues For Beneficiary:";

    PENSION& o_;
    const CatalogueContext& c_;
};

// ---- Annuities ------------------------------------------------------------------------------

class AnnuityPages final : public BoundPages {
public:
    AnnuityPages(ANNUITY& annuity, const CatalogueContext& c) : o_(annuity), c_(c) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Annuity); }
    void Begin() override { BeginEdit(o_); }

    Page Compose() override {
        Page page;
        const std::string first = Quoted("Enter more information about annuity account \"", o_.Title);
        switch (page_) {
            case page_id::AnnuityMain:
                page.Prompt = "Enter information about an annuity account of the retirement plan.";
                page.BackEnabled = false;
                // The annuity amount field is unbound. Write keeps its value in firstPageAmount_,
                // which also steers GoNext and GoBack.
                page.Fields = {
                    fields_.Text("Annuity's Title:", o_.Title, true),
                    fields_.List(kOwner, ListSource::PersonsAndAccounts, field_mode::Owner, o_.InitialOwner, true),
                    fields_.List(kJointOwner, ListSource::PersonsAndAccounts, field_mode::Owner, o_.InitialJointOwner),
                    fields_.Money(kStartingValue, o_.StartingValue),
                    fields_.Money("Starting Value Of Your Contribution:", o_.StartingContributionValue),
                    fields_.Whole("Annuity Commencement Year:", field_mode::Year, o_.AnnuityCommencementYear),
                    NumberField(kAnnuityAmount, field_mode::Money,
                                MoneyAbove0(FirstAmountAbove0(o_.SingleLifeAnnuityAmount, o_.TermCertainAmount,
                                                              o_.ContingentAnnuitantLifeAnnuityAmount))),
                    SpacerField(1),
                    fields_.Check("This Is A Variable Annuity:", o_.VariableAnnuity),
                };
                break;
            case page_id::AnnuityOption:
                page.Prompt = JoinPrompt({first, "Please indicate below the annuity income option that you selected."});
                // Close is off on the option page, as the details and rates pages still follow.
                page.CloseEnabled = false;
                page.Fields = {
                    OptionField(kSingleLife, o_.SingleLifeAnnuityPolicy),
                    OptionField(kTermCertain, o_.TermCertainAnnuityPolicy),
                    OptionField(kContingent, o_.ContingentAnnuitantPolicy),
                };
                break;
            case page_id::AnnuityDetails:
                page.Prompt = JoinPrompt(
                    {first, "Please indicate below the details about the annuity income option that you selected."});
                // The details page shows only the chosen option's fields, each bound to its own
                // amount, so the other options' amounts are not written from here.
                switch (ChosenAnnuityOption(o_)) {
                    case AnnuityOption::SingleLife:
                        page.Fields = {fields_.Money("Single Life Annuity Amount:", o_.SingleLifeAnnuityAmount, true)};
                        break;
                    case AnnuityOption::TermCertain:
                        page.Fields = {
                            fields_.Bind(NumberField("Term Certain Period:", field_mode::Period,
                                                     FormatPeriodEntry(o_.TermCertainPeriod), true),
                                         o_.TermCertainPeriod),
                            fields_.Money("Term Certain Amount:", o_.TermCertainAmount, true),
                        };
                        break;
                    case AnnuityOption::ContingentAnnuitant:
                        page.Fields = {
                            fields_.Money("Contingent Annuitant Life Annuity Amount:",
                                          o_.ContingentAnnuitantLifeAnnuityAmount, true),
                            fields_.Percent("Contingent Beneficiary Percentage:", o_.ContingentBeneficiaryPercentage,
                                            true),
                        };
                        break;
                }
                break;
            default:
                page.Prompt = JoinPrompt(
                    {first, kYouWillBeAskedEarningsAndSD, SpecificEarningsText("annuity"), kYouWillBeAskedTax,
                     "If the tax rate for this annuity account is different than the global tax rate, indicate this "
                     "specific rate below."});
                page.MoreEnabled = false;
                page.HeightTwips = 7600;
                AddEarningsFields(page, fields_, o_.SpecificROIForThisAccount, o_.SpecificSDForThisAccountROI);
                page.Fields.push_back(
                    fields_.Bind(PercentField(kSpecificTax, PercentUnlessNotEntered(o_.SpecificTaxRateForThisAccount)),
                                 o_.SpecificTaxRateForThisAccount));
                break;
        }
        return page;
    }

    bool Write(Page& page, int) override {
        // Checked before WriteBack, so a refused rates page leaves the annuity unchanged.
        if (page_ == page_id::AnnuityRates && !CheckDeviationHasRate(page, c_.host)) return false;
        fields_.WriteBack(page);
        switch (page_) {
            case page_id::AnnuityMain:
                ConfirmInitialOwners(o_);
                // Kept in the sequence because the option page passes the same amount to
                // ConfirmAnnuityIncomeOption, after the main page's field is gone.
                firstPageAmount_ = MoneyOf(page, kAnnuityAmount);
                ConfirmAnnuityFirstPage(o_, firstPageAmount_);
                return true;
            case page_id::AnnuityOption: {
                AnnuityOption option = AnnuityOption::SingleLife;
                if (FlagOf(page, kTermCertain)) option = AnnuityOption::TermCertain;
                // As with pensions, the contingent test comes last and wins over term certain.
                // With neither flag set, single life remains.
                if (FlagOf(page, kContingent)) option = AnnuityOption::ContingentAnnuitant;
                ConfirmAnnuityIncomeOption(o_, option, firstPageAmount_);
                return true;
            }
            default:
                return true;
        }
    }

    void GoNext() override {
        switch (page_) {
            case page_id::AnnuityMain:
                // Without an annuity amount there is no income option to describe.
                skippedOptions_ = !(firstPageAmount_ > Currency());
                // For example, an amount of 0 sets skippedOptions_ and goes straight to rates,
                // while 1,200 goes to the option page. GoBack reads the flag when leaving rates.
                page_ = skippedOptions_ ? page_id::AnnuityRates : page_id::AnnuityOption;
                break;
            case page_id::AnnuityOption:
                page_ = page_id::AnnuityDetails;
                break;
            case page_id::AnnuityDetails:
                page_ = page_id::AnnuityRates;
                break;
            default:
                break;
        }
    }

    void GoBack() override {
        switch (page_) {
            case page_id::AnnuityRates:
                // Back from rates skips the option pages whenever GoNext did.
                page_ = skippedOptions_ ? page_id::AnnuityMain : page_id::AnnuityDetails;
                break;
            case page_id::AnnuityDetails:
                page_ = page_id::AnnuityOption;
                break;
            default:
                page_ = page_id::AnnuityMain;
                break;
        }
    }

private:
    inline static const std::string kAnnuityAmount = "Annuity Amount:";
    inline static const std::string kSingleLife = "Single Life Annuity Policy:";
    inline static const std::string kTermCertain = "Term Certain Annuity Policy:";
    inline static const std::string kContingent = "Contingent Annuitant Policy:";

    ANNUITY& o_;
    const CatalogueContext& c_;
    // Stays default-constructed until the main page is written.
    Currency firstPageAmount_;
    bool skippedOptions_ = false;
};

// ---- Insurances -----------------------------------------------------------------------------

class InsurancePages final : public BoundPages {
public:
    InsurancePages(INSURANCE& insurance, const CatalogueContext& c) : o_(insurance), c_(c) {}
    std::string CaptionSuffix() const override { return CaptionSuffixFor(type_word::Insurance); }
    void Begin() override { BeginEdit(o_); }

    Page Compose() override {
        Page page;
        switch (page_) {
            case page_id::InsuranceMain:
                page.Prompt = JoinPrompt(
                    {"An insurance policy has special significance in your retirement planning. It can be owned by a "
                     "special irrevocable trust so that estate taxes are minimized.",
                     "Enter information about an insurance policy of your retirement plan."});
                page.BackEnabled = false;
                // The owner may be a person or an account, while the insured persons come from
                // persons only.
                page.Fields = {
                    fields_.Text("Insurance Policy's Title:", o_.Title, true),
                    fields_.List(kOwner, ListSource::PersonsAndAccounts, field_mode::Owner, o_.Owner, true),
                    fields_.List("Insured Person:", ListSource::Persons, field_mode::Text, o_.InsuredPerson),
                    fields_.List("Joint Insured Person:", ListSource::Persons, field_mode::Text, o_.JointInsuredPerson),
                    fields_.Money("Benefit Amount:", o_.BenefitAmount),
                };
                break;
            case page_id::InsuranceType:
                page.Prompt = JoinPrompt({Quoted("Enter more information about insurance policy \"", o_.Title),
                                          "Please indicate below the type of insurance policy this is."});
                // The policy type options and the variable policy's present value are all bound.
                page.Fields = {
                    fields_.Option("Straight Life Policy:", o_.StraightLifePolicy),
                    fields_.Option("Second To Die Policy:", o_.SecondToDiePolicy),
                    fields_.Option("Variable Policy:", o_.VariablePolicy),
                    fields_.Money("Present Value Of Variable Policy:", o_.PresentValue),
                };
                break;
            default:
                page.Prompt = JoinPrompt({Quoted("Enter more information about Insurance account \"", o_.Title),
                                          kYouWillBeAskedEarningsAndSD, SpecificEarningsText("insurance")});
                page.MoreEnabled = false;
                page.HeightTwips = 7600;
                // The rates page carries only the earnings fields, with no tax field.
                AddEarningsFields(page, fields_, o_.SpecificROIForThisAccount, o_.SpecificSDForThisAccountROI);
                break;
        }
        return page;
    }

    bool Write(Page& page, int) override {
        // The deviation check comes first, as on the other rates pages, so a refused page changes
        // nothing.
        if (page_ == page_id::InsuranceRates && !CheckDeviationHasRate(page, c_.host)) return false;
        fields_.WriteBack(page);
        return true;
    }

    void GoNext() override {
        // The route is linear: main, type, rates.
        if (page_ < page_id::InsuranceRates) ++page_;
    }
    void GoBack() override {
        if (page_ > page_id::InsuranceMain) --page_;
    }

private:
    INSURANCE& o_;
    const CatalogueContext& c_;
};

}  // namespace

std::string CaptionSuffixFor(const std::string& objectType) {
    // Each pair holds an object type word and its suffix. Comparing a std::string with a C string
    // compares contents.
    static const std::pair<const char*, const char*> kSuffixes[] = {
        {type_word::Asset, " - Asset Parameters"},
        {type_word::Payout, " - Withdrawal Parameters"},
        {type_word::Payin, " - Cost Parameters"},
        {type_word::Deposit, " - Deposit Parameters"},
        {type_word::Transfer, " - Transfer Parameters"},
        {type_word::Beneficiary, " - Beneficiary Parameters"},
        {type_word::Params, " - Plan Parameters"},
        {type_word::Pension, " - Pension Or Other Income Parameters"},
        {type_word::Ira, " - IRA-401(k) Parameters"},
        {type_word::Insurance, " - Insurance Parameters"},
        {type_word::Annuity, " - Annuity Parameters"},
        {type_word::Person, " - Person Parameters"},
    };
    // A linear search, so an unknown type yields an empty suffix.
    for (const auto& [word, suffix] : kSuffixes) {
        if (objectType == word) return suffix;
    }
    return "";
}

// For example, 5 entries need 400·5 + 5200 = 7200 twips, which is used only when it exceeds the
// standard height. Short lists keep the standard height.
int SequencePageHeight(int entries) { return std::max(kStandardPageHeightTwips, 400 * entries + 5200); }

std::unique_ptr<PageSequence> MakePageSequence(PlanObject& object, const CatalogueContext& context) {
    // The first dynamic_cast that matches decides the sequence. The instruction kinds take no
    // context because their pages use none. Any other object gets nullptr, so callers must test
    // the result.
    if (auto* o = dynamic_cast<Parameters*>(&object)) return std::make_unique<ParametersPages>(*o, context);
    if (auto* o = dynamic_cast<PERSON*>(&object)) return std::make_unique<PersonPages>(*o, context);
    if (auto* o = dynamic_cast<ASSET*>(&object)) return std::make_unique<AssetPages>(*o, context);
    if (auto* o = dynamic_cast<IRA*>(&object)) return std::make_unique<IraPages>(*o, context);
    if (auto* o = dynamic_cast<PENSION*>(&object)) return std::make_unique<PensionPages>(*o, context);
    if (auto* o = dynamic_cast<ANNUITY*>(&object)) return std::make_unique<AnnuityPages>(*o, context);
    if (auto* o = dynamic_cast<INSURANCE*>(&object)) return std::make_unique<InsurancePages>(*o, context);
    if (auto* o = dynamic_cast<PAYOUT*>(&object)) return std::make_unique<PayoutPages>(*o);
    if (auto* o = dynamic_cast<PAYIN*>(&object)) return std::make_unique<PayinPages>(*o);
    if (auto* o = dynamic_cast<DEPOSIT*>(&object)) return std::make_unique<DepositPages>(*o);
    if (auto* o = dynamic_cast<TRANSFER*>(&object)) return std::make_unique<TransferPages>(*o);
    if (auto* o = dynamic_cast<BENEFICIARY*>(&object)) return std::make_unique<BeneficiaryPages>(*o);
    return nullptr;
}

}  // namespace kel
