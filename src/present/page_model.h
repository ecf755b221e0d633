// The data-entry window's page model: a page is a prompt and a list of fields; the window lays the
// fields out, the user types, and ValidatePage reads every field by its value mode into its typed
// result, or names the first field that is wrong. Nothing here knows about widgets.
#pragma once

#include <string>
#include <vector>

#include "core/currency.h"
#include "core/dates.h"
#include "core/host.h"
#include "core/numbers.h"

namespace kel {

class Plan;

// The codes a press of the window's buttons leaves, and the window's result codes.
namespace button_code {
inline constexpr int Back = 6;
inline constexpr int DefaultSequence = 37;    // "Get Default Sequence"
inline constexpr int ArrangeBySequence = 38;  // "Arrange By Sequence"
inline constexpr int Close = 40;              // "Close" (and "Run Simulation")
inline constexpr int More = 42;               // "More. . ."
inline constexpr int Cancel = 43;
inline constexpr int Recalculate = 46;  // the simulation page asks for a calculation first
}  // namespace button_code

// The control a field is shown in.
enum class FieldKind {
    Text = 1,     // free text
    List = 2,     // drop-down list that also takes typed text
    Check = 3,    // check box
    Option = 4,   // option button; the options of a page form one group
    Date = 5,     // text box for a date
    Percent = 7,  // text box for a percentage
    Number = 8,   // text box for money, a year, period, age, priority or sequence number
    Spacer = 9,   // no control, only vertical space (IntegerValue units of 360 twips)
};

// Value modes: how a field's text is read. Required adds 16.
namespace field_mode {
inline constexpr int Date = 1;
inline constexpr int Text = 2;
inline constexpr int Year = 3;
inline constexpr int Percent = 4;
inline constexpr int Money = 5;
inline constexpr int Priority = 6;
inline constexpr int Age = 7;
inline constexpr int Owner = 8;
inline constexpr int Option = 9;
inline constexpr int Check = 10;
inline constexpr int Period = 11;
inline constexpr int StateCode = 12;
inline constexpr int Destination = 13;
inline constexpr int Beneficiary = 14;
inline constexpr int Sequence = 15;
inline constexpr int Required = 16;
}  // namespace field_mode

// Which titles fill a list.
enum class ListSource {
    None = 0,
    Persons = 1,             // persons
    Accounts = 2,            // annuities, assets, insurances, IRAs, pensions
    AccountsWithoutIRAs = 3, // annuities, assets, insurances, pensions
    PersonsAndAccounts = 4,  // persons, then every account
};

struct PageField {
    bool Focus = false;
    std::string Caption;
    // What the control shows when the page appears: for a check box "1" means checked, for an
    // option "True" means selected.
    std::string Text;
    FieldKind Kind = FieldKind::Text;
    int Mode = field_mode::Text;  // value mode, plus field_mode::Required
    int ControlIndex = -1;        // position in its kind's control array, set by AssignControlIndexes
    ListSource Source = ListSource::None;
    std::string ExcludeTitle;             // a title taken out of the list after filling
    std::vector<std::string> ListItems;   // the list's titles (FillPageLists)
    // The index of an option of the same page that, while selected, disables this field; -1 for
    // none (the acts' sunset switches mean nothing under current law).
    int DisabledWhileOption = -1;

    // What the user left in the control: the text of a text box or list, the state of a check box
    // or option. ResetEntries starts them from Text.
    std::string Entry;
    bool Checked = false;

    // Typed results of ValidatePage.
    Currency MoneyValue;
    Date DateValue;
    Integer IntegerValue = 0;  // for a spacer: its height in units of 360 twips
    Single RateValue = 0;
    std::string TextValue;
    bool FlagValue = false;

    int ValueMode() const { return Mode & ~field_mode::Required; }
    bool IsRequired() const { return (Mode & field_mode::Required) != 0; }
    bool HasText() const {
        return Kind != FieldKind::Check && Kind != FieldKind::Option && Kind != FieldKind::Spacer;
    }
};

// What ValidatePage needs beyond the fields: an asset's owner may stay empty for an irrevocable
// trust, and a withdrawal's amount may stay empty when it withdraws income only.
struct ValidationRules {
    bool AssetAccount = false;
    int IrrevocableTrustOption = -1;  // index of the "Irrevocable Trust:" option field
    int IncomeOnlyCheck = -1;         // index of the "Withdraw Income Only:" check field
};

// One page as the window shows it.
struct Page {
    std::string Prompt;  // paragraphs separated by CR LF pairs
    std::vector<PageField> Fields;
    bool CloseEnabled = true;
    bool BackEnabled = true;
    bool MoreEnabled = true;
    int HeightTwips = 6825;
    bool SequenceButtons = false;  // "Arrange By Sequence" and "Get Default Sequence"
    bool MonteCarlo = false;       // the Monte Carlo parameters page (its own panel)
    ValidationRules Rules;
    // The field the last validation message was about, or -1 when the page passed.
    int InvalidField = -1;

    // The field with this caption, or null.
    PageField* Find(const std::string& caption);
    const PageField* Find(const std::string& caption) const;
    int IndexOf(const std::string& caption) const;  // -1 when there is none
};

inline constexpr int kPageWidthTwips = 6735;
inline constexpr int kStandardPageHeightTwips = 6825;
inline constexpr int kMaxPageOptions = 6;

// Field builders, in the page catalogue's terms.
PageField TextField(std::string caption, std::string text, bool required = false);
PageField ListField(std::string caption, ListSource source, int mode, std::string text, bool required = false);
PageField CheckField(std::string caption, bool checked);
PageField OptionField(std::string caption, bool selected);
PageField DateField(std::string caption, std::string text, bool required = false);
PageField PercentField(std::string caption, std::string text, bool required = false);
PageField NumberField(std::string caption, int mode, std::string text, bool required = false);
PageField SpacerField(int units = 1);

// What a field shows for a property: its entry form, or nothing when the value counts as not
// entered (0 or below, below 0, or the not-entered rate).
std::string MoneyAbove0(Currency c);
std::string Money0OrMore(Currency c);
std::string WholeAbove0(long v);
std::string Percent0OrMore(Single r);
std::string PercentAbove0(Single r);
std::string PercentUnlessNotEntered(Single r);

// Prompt paragraphs joined by two CR LF pairs (an empty part gives an empty line).
std::string JoinPrompt(const std::vector<std::string>& parts);

// The titles of a list, in the plan's order, empty titles skipped: the persons when asked, then
// the annuities, assets and insurances when accounts are asked, then the IRAs when accounts and
// IRAs are asked, then the pensions when accounts are asked.
std::vector<std::string> FillTitleList(const Plan& plan, bool accounts, bool iras, bool persons);
std::vector<std::string> ListSourceTitles(const Plan& plan, ListSource source);
// Removes every entry equal to the title.
void RemoveListTitle(std::vector<std::string>& list, const std::string& title);
// Fills every list field of the page from its source, without its excluded title.
void FillPageLists(Page& page, const Plan& plan);

// Starts every control from its field's Text (a check box checked when Text reads as the number
// 1, an option selected when Text is "True").
void ResetEntries(Page& page);

// Numbers the fields within their control arrays, in page order. A page holds at most six options:
// the seventh is refused with "Add more options to frame" (a plain box) and it and any further
// option keep ControlIndex -1, so they are not placed.
void AssignControlIndexes(Page& page, Host& host);

// A whole number as the entry fields read it: blanks around it allowed, a fraction rounded half to
// even; false for text that is no number or does not fit a 16-bit Integer.
bool ReadWholeNumber(const std::string& text, Integer& value);

// A date as the entry fields read it: "m/d/yyyy", "m-d-yyyy", "yyyy-mm-dd", "Jan 5 1950",
// "January 5, 1950", "5 Jan 1950". A two-digit year is taken in the 2000s (a birth date page moves
// dates after today back a century). False for anything else or an impossible date.
bool ParseDateEntry(const std::string& text, Date& value);

// The caption up to its first ":" (the label the messages quote).
std::string CaptionLabel(const std::string& caption);

// Checks the fields in order and reads each one's text by its mode into its typed result. Returns
// the message of the first field that fails (and notes that field in InvalidField), or "" when
// every field passed.
std::string PageValidationMessage(Page& page);
// PageValidationMessage, showing a failure in a warning box titled "Kelvandrum". True when the
// page passed.
bool ValidatePage(Page& page, Host& host);

// A warning box titled "Kelvandrum" (validation and confirmation messages).
void ShowPageWarning(Host& host, const std::string& text);

}  // namespace kel
