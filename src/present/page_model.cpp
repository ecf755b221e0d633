/*
 * Builds and reads the fields of a data-entry page. The field makers set each field's kind, mode
 * and stored text. The formatting helpers turn a property into the text a field starts with, blank
 * when the value counts as not entered. FillPageLists, ResetEntries and AssignControlIndexes then
 * prepare a built page for the window: list items from the plan's titles, entries from the stored
 * text, and an index into each control array. When a button confirms the page, ValidatePage reads
 * each field's entry into its typed value in order, stopping at the first failure and showing its
 * message.
 */
#include "present/page_model.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "files/codepage.h"
#include "model/number_entry.h"
#include "model/plan.h"

namespace kel {

namespace {

// Strips only blanks and tabs, not other whitespace; all-blank text gives "".
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The required flag is ORed into the mode bits, so one int carries both the value mode and whether
// an empty entry is refused.
PageField MakeField(std::string caption, std::string text, FieldKind kind, int mode, bool required) {
    PageField f;
    f.Caption = std::move(caption);
    f.Text = std::move(text);
    f.Kind = kind;
    f.Mode = mode | (required ? field_mode::Required : 0);
    return f;
}

}  // namespace

// The pointer points into Fields and stays good only while Fields is not resized.
PageField* Page::Find(const std::string& caption) {
    const int i = IndexOf(caption);
    return i < 0 ? nullptr : &Fields[static_cast<std::size_t>(i)];
}

const PageField* Page::Find(const std::string& caption) const {
    const int i = IndexOf(caption);
    return i < 0 ? nullptr : &Fields[static_cast<std::size_t>(i)];
}

// Spacers are skipped because they carry no caption. The first other field with an exactly equal
// caption wins, and -1 means none.
int Page::IndexOf(const std::string& caption) const {
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i].Kind != FieldKind::Spacer && Fields[i].Caption == caption) return static_cast<int>(i);
    }
    return -1;
}

PageField TextField(std::string caption, std::string text, bool required) {
    return MakeField(std::move(caption), std::move(text), FieldKind::Text, field_mode::Text, required);
}

PageField ListField(std::string caption, ListSource source, int mode, std::string text, bool required) {
    PageField f = MakeField(std::move(caption), std::move(text), FieldKind::List, mode, required);
    f.Source = source;
    return f;
}

// Checks store "1" or "0" and options "True" or "False"; ResetEntries reads these same strings
// back into Checked.
PageField CheckField(std::string caption, bool checked) {
    return MakeField(std::move(caption), checked ? "1" : "0", FieldKind::Check, field_mode::Check, false);
}

PageField OptionField(std::string caption, bool selected) {
    return MakeField(std::move(caption), selected ? "True" : "False", FieldKind::Option, field_mode::Option,
                     false);
}

PageField DateField(std::string caption, std::string text, bool required) {
    return MakeField(std::move(caption), std::move(text), FieldKind::Date, field_mode::Date, required);
}

PageField PercentField(std::string caption, std::string text, bool required) {
    return MakeField(std::move(caption), std::move(text), FieldKind::Percent, field_mode::Percent, required);
}

PageField NumberField(std::string caption, int mode, std::string text, bool required) {
    return MakeField(std::move(caption), std::move(text), FieldKind::Number, mode, required);
}

// A spacer keeps its height in units in IntegerValue and takes no control.
PageField SpacerField(int units) {
    PageField f;
    f.Kind = FieldKind::Spacer;
    f.Mode = 0;
    f.IntegerValue = static_cast<Integer>(units);
    return f;
}

// Each helper returns "" when the value counts as not entered, so the field starts empty.
// MoneyAbove0 blanks a zero amount, while Money0OrMore shows 0 and blanks only negatives. The
// percent helpers blank negative rates, or zero rates as well, or the not-entered marker.
std::string MoneyAbove0(Currency c) { return c > Currency() ? FormatMoneyEntry(c) : ""; }
std::string Money0OrMore(Currency c) { return c >= Currency() ? FormatMoneyEntry(c) : ""; }
std::string WholeAbove0(long v) { return v > 0 ? FormatIntegerEntry(v) : ""; }
std::string Percent0OrMore(Single r) { return r >= 0 ? FormatPercent(r) : ""; }
std::string PercentAbove0(Single r) { return r > 0 ? FormatPercent(r) : ""; }
std::string PercentUnlessNotEntered(Single r) { return IsNotEntered(r) ? "" : FormatPercent(r); }

// Parts are separated by an empty line (two CRLF pairs). A single part comes back unchanged, and
// no parts give "".
std::string JoinPrompt(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += "\r\n\r\n";
        text += parts[i];
    }
    return text;
}

// Titles come in a fixed order: persons, annuities, assets, insurances, IRAs when asked, then
// pensions. IRAs are only added along with the accounts. Empty titles are skipped and duplicate
// titles are kept.
std::vector<std::string> FillTitleList(const Plan& plan, bool accounts, bool iras, bool persons) {
    std::vector<std::string> list;
    auto add = [&list](const auto& collection) {
        for (const auto& member : collection) {
            if (!member.Title.empty()) list.push_back(member.Title);
        }
    };
    if (persons) add(plan.Persons);
    if (accounts) {
        add(plan.Annuities);
        add(plan.Assets);
        add(plan.Insurances);
        if (iras) add(plan.IRAs);
        add(plan.Pensions);
    }
    return list;
}

// None gives an empty list, as does any value outside the listed cases.
std::vector<std::string> ListSourceTitles(const Plan& plan, ListSource source) {
    switch (source) {
        case ListSource::Persons:
            return FillTitleList(plan, false, false, true);
        case ListSource::Accounts:
            return FillTitleList(plan, true, true, false);
        case ListSource::AccountsWithoutIRAs:
            return FillTitleList(plan, true, false, false);
        case ListSource::PersonsAndAccounts:
            return FillTitleList(plan, true, true, true);
        case ListSource::None:
            break;
    }
    return {};
}

// Removes every entry equal to the title, not only the first.
void RemoveListTitle(std::vector<std::string>& list, const std::string& title) {
    list.erase(std::remove(list.begin(), list.end(), title), list.end());
}

// Lists are refilled from the plan each time a page is shown, so titles added since the last page
// appear. ExcludeTitle keeps a field from offering that one title.
void FillPageLists(Page& page, const Plan& plan) {
    for (PageField& f : page.Fields) {
        if (f.Kind != FieldKind::List) continue;
        f.ListItems = ListSourceTitles(plan, f.Source);
        if (!f.ExcludeTitle.empty()) RemoveListTitle(f.ListItems, f.ExcludeTitle);
    }
}

// Entries start from the stored text, or empty when HasText says the field has none. A check
// counts as checked when its text reads as the whole number 1, so "1" and "+1" both qualify. Every
// other kind starts unchecked.
void ResetEntries(Page& page) {
    for (PageField& f : page.Fields) {
        f.Entry = f.HasText() ? f.Text : std::string();
        if (f.Kind == FieldKind::Check) {
            Integer n = 0;
            f.Checked = ReadWholeNumber(f.Text, n) && n == 1;
        } else if (f.Kind == FieldKind::Option) {
            f.Checked = f.Text == "True";
        } else {
            f.Checked = false;
        }
    }
}

// Each control array is numbered from 0 on its own. Text, date, percent and number fields share
// the text boxes, while lists, checks and options each have their own. Options past
// kMaxPageOptions get -1 and a single message per call, however many overflow.
void AssignControlIndexes(Page& page, Host& host) {
    int texts = 0;
    int lists = 0;
    int checks = 0;
    int options = 0;
    bool refused = false;
    for (PageField& f : page.Fields) {
        switch (f.Kind) {
            case FieldKind::Text:
            case FieldKind::Date:
            case FieldKind::Percent:
            case FieldKind::Number:
                f.ControlIndex = texts++;
                break;
            case FieldKind::List:
                f.ControlIndex = lists++;
                break;
            case FieldKind::Check:
                f.ControlIndex = checks++;
                break;
            case FieldKind::Option:
                if (options < kMaxPageOptions) {
                    f.ControlIndex = options++;
                } else {
                    f.ControlIndex = -1;
                    if (!refused) host.ShowMessage("Add more options to frame", mb::OKOnly, kAppTitle);
                    refused = true;
                }
                break;
            case FieldKind::Spacer:
                f.ControlIndex = -1;
                break;
        }
    }
}

// Blanks and one leading '+' are removed because from_chars refuses a plus sign. The rest must
// parse whole as a finite double, so "12abc" fails while "1e3" reads as 1000. The result is
// rounded by RoundHalfEven and refused outside Integer's range; on any failure value is left
// unchanged.
bool ReadWholeNumber(const std::string& text, Integer& value) {
    std::string t = Trim(text);
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    if (t.empty()) return false;
    double x = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(begin, end, x);
    if (ec != std::errc() || ptr != end || !std::isfinite(x)) return false;
    const double rounded = RoundHalfEven(x);
    if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
        return false;
    value = static_cast<Integer>(rounded);
    return true;
}

namespace {

// 1..12 for an English month name or its abbreviation of at least three letters; 0 otherwise.
int MonthFromName(const std::string& word) {
    // A word of three letters or more matches the first name it begins, so "mar" is March and
    // "sept" is September. A three-letter abbreviation may end in a dot, as "Sep.", but "Sept."
    // matches nothing.
    static const char* const kNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                         "july",    "august",   "september", "october", "november", "december"};
    const std::string w = Lower(word);
    if (w.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        const std::string name = kNames[m];
        if (w.size() <= name.size() && name.compare(0, w.size(), w) == 0) return m + 1;
        if (w == name.substr(0, 3) + ".") return m + 1;
    }
    return 0;
}

// At most four digits, which also keeps the later stoi calls within int range.
bool AllDigits(const std::string& s) {
    return !s.empty() && s.size() <= 4 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A year of one or two digits is taken in this century, so 45 becomes 2045 and 5 becomes 2005. A
// year written with more digits but below 100, such as 0099, is refused.
bool MakeDate(int year, int month, int day, int yearDigits, Date& out) {
    if (yearDigits <= 2) year += 2000;
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const Date d = Date::FromYmd(year, month, day);
    const Ymd back = d.ToYmd();
    if (back.year != year || back.month != month || back.day != day) return false;  // 31 April and the like
    out = d;
    return true;
}

// Splits at blanks, commas, "/" and "-", remembering which separators were used.
std::vector<std::string> DateParts(const std::string& text, std::string& separators) {
    // Runs of separators give no empty parts, so "1//2/1950" still has three parts. Blanks and
    // tabs split but are not recorded as separators.
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '/' || c == '-' || c == '\t') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
            if (c != ' ' && c != '\t') separators += c;
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

}  // namespace

// Exactly three parts are needed. All-digit dates may be split by '/', '-' or blanks, but not by
// commas. A four-digit first part means year-month-day; otherwise the order is month/day/year, so
// "3/7/45" gives 7 March 2045. With a month name first or second the year must still come last, as
// in "January 5, 1950" or "5 Jan 1950". A three-digit year is refused in every form.
bool ParseDateEntry(const std::string& text, Date& value) {
    std::string separators;
    const std::vector<std::string> parts = DateParts(Trim(text), separators);
    if (parts.size() != 3) return false;
    const auto number = [](const std::string& s) { return std::stoi(s); };
    const std::string& a = parts[0];
    const std::string& b = parts[1];
    const std::string& c = parts[2];
    if (AllDigits(a) && AllDigits(b) && AllDigits(c)) {
        if (separators.find_first_not_of("/-") != std::string::npos) return false;
        if (a.size() == 4) return MakeDate(number(a), number(b), number(c), 4, value);  // yyyy-mm-dd
        if (c.size() == 3) return false;
        return MakeDate(number(c), number(a), number(b), static_cast<int>(c.size()), value);  // m/d/y
    }
    if (!AllDigits(c) || c.size() == 3) return false;
    if (const int month = MonthFromName(a); month != 0 && AllDigits(b)) {
        return MakeDate(number(c), month, number(b), static_cast<int>(c.size()), value);  // Jan 5 1950
    }
    if (const int month = MonthFromName(b); month != 0 && AllDigits(a)) {
        return MakeDate(number(c), month, number(a), static_cast<int>(c.size()), value);  // 5 Jan 1950
    }
    return false;
}

// Text before the first colon, or the whole caption when it has none, so "Amount:" gives "Amount".
std::string CaptionLabel(const std::string& caption) {
    const auto colon = caption.find(':');
    return colon == std::string::npos ? caption : caption.substr(0, colon);
}

namespace {

std::string OmittedMessage(const std::string& word, const std::string& caption) {
    return "You mistakenly have omitted the " + word + " in the \"" + caption +
           "\" field. Please enter this neccessary data.";
}

std::string FieldLabelPrefix(const PageField& f, const std::string& text) {
    return "For the field labeled \"" + CaptionLabel(f.Caption) + "\", \"" + text + "\" ";
}

std::string UnreasonableMessage(const std::string& caption) {
    return "You mistakenly have entered an unreasonable data value in the  \"" + caption +
           "\" field. Please change your entry.";
}

// The word a required field's empty message uses.
std::string RequiredWord(int mode) {
    switch (mode) {
        case field_mode::Date:
            return "date";
        case field_mode::Year:
            return "year";
        case field_mode::Percent:
            return "percentage";
        case field_mode::Money:
            return "amount";
        case field_mode::Priority:
            return "priority";
        case field_mode::Age:
            return "age";
        case field_mode::Period:
            return "period";
        case field_mode::StateCode:
            return "state code";
        case field_mode::Destination:
            return "destination";
        case field_mode::Beneficiary:
            return "beneficiary";
        case field_mode::Sequence:
            return "sequence number";
        default:
            return "text";
    }
}

struct WholeRange {
    int low;
    int high;
};

// Only these modes are read as whole numbers and range-checked, bounds included; any other mode
// keeps just its text. For example a Year of 1950 is unreasonable while 1951 passes, and an Age of
// 0 or 200 is refused.
bool WholeNumberRange(int mode, WholeRange& range) {
    switch (mode) {
        case field_mode::Year:
            range = {1951, 2299};
            return true;
        case field_mode::Priority:
            range = {0, 99};
            return true;
        case field_mode::Age:
        case field_mode::Period:
        case field_mode::Sequence:
            range = {1, 199};
            return true;
        default:
            return false;
    }
}

// Reads one field; returns its message on failure.
std::string ReadField(Page& page, std::size_t index) {
    PageField& f = page.Fields[index];
    const ValidationRules& rules = page.Rules;
    if (f.Kind == FieldKind::Spacer) return "";
    if (f.Kind == FieldKind::Check || f.Kind == FieldKind::Option) {
        f.FlagValue = f.Checked;
        return "";
    }

    const std::string& text = f.Entry;
    const int mode = f.ValueMode();
    const bool empty = Trim(text).empty();
    // A Money field counts as a withdrawal amount whenever the page names a valid IncomeOnlyCheck
    // index, so every money field on such a page is tied to that check.
    const bool withdrawal = mode == field_mode::Money && rules.IncomeOnlyCheck >= 0 &&
                            static_cast<std::size_t>(rules.IncomeOnlyCheck) < page.Fields.size();
    const bool incomeOnly = withdrawal && page.Fields[static_cast<std::size_t>(rules.IncomeOnlyCheck)].Checked;

    // The raw entry is stored as text before any check, so a field that fails still has its
    // TextValue set.
    f.TextValue = text;
    // The plan file keeps text in the Western European code page: refuse here what it cannot
    // hold, or the Save at the end would fail and lose the work.
    std::string stored;
    if (!Utf8ToWindows1252(text, stored)) {
        return "The \"" + CaptionLabel(f.Caption) +
               "\" field holds characters that a Kelvandrum file cannot store. Please use only Western European "
               "letters, digits and signs.";
    }
    if (empty) {
        if (f.IsRequired()) {
            // An empty owner passes only on an asset account whose irrevocable-trust option is
            // selected. It then falls to the default branch below and reads as 0.
            if (mode == field_mode::Owner) {
                const bool trust = rules.AssetAccount && rules.IrrevocableTrustOption >= 0 &&
                                   static_cast<std::size_t>(rules.IrrevocableTrustOption) < page.Fields.size() &&
                                   page.Fields[static_cast<std::size_t>(rules.IrrevocableTrustOption)].Checked;
                if (!trust) {
                    return std::string("You did not specify an owner. This account needs an owner for tax "
                                       "determinations") +
                           (rules.AssetAccount ? " (unless it is an irrevocable trust)" : "") + ".";
                }
            } else if (withdrawal) {
                // An empty amount is accepted when the income-only check is set.
                if (!incomeOnly) return OmittedMessage("checkmark for \"Withdraw Income Only\", or the amount", f.Caption);
            } else {
                return OmittedMessage(RequiredWord(mode), f.Caption);
            }
        }
        // Empty optional fields: no percentage (-1), no money (0), whole numbers and dates keep 0.
        switch (mode) {
            case field_mode::Percent:
                f.RateValue = kNotEnteredRate;
                break;
            case field_mode::Money:
                f.MoneyValue = Currency();
                break;
            case field_mode::Date:
                f.DateValue = Date();
                break;
            default:
                f.IntegerValue = 0;
                break;
        }
        return "";
    }

    // Entering an amount while the income-only check is set is refused as contradictory.
    if (withdrawal && incomeOnly) {
        const PageField& check = page.Fields[static_cast<std::size_t>(rules.IncomeOnlyCheck)];
        return "You mistakenly have specified both the \"" + f.Caption + "\" field and the \"" + check.Caption +
               "\" field. Please change your entries.";
    }

    switch (mode) {
        case field_mode::Date:
            if (!ParseDateEntry(text, f.DateValue)) return FieldLabelPrefix(f, text) + "is not recognizable as a date value.";
            return "";
        case field_mode::Percent:
            if (!ParsePercentEntry(text, f.RateValue)) return FieldLabelPrefix(f, text) + PercentEntryHelpText();
            return "";
        case field_mode::Money:
            if (!ParseMoneyEntry(text, f.MoneyValue)) {
                return FieldLabelPrefix(f, text) +
                       "is not correctly formatted for a money value. It must be a number between 1,000,000,000 "
                       "and 1.";
            }
            return "";
        default:
            break;
    }
    WholeRange range{};
    if (WholeNumberRange(mode, range)) {
        Integer n = 0;
        if (!ReadWholeNumber(text, n)) return FieldLabelPrefix(f, text) + "is not a valid number.";
        if (n < range.low || n > range.high) return UnreasonableMessage(f.Caption);
        f.IntegerValue = n;
    }
    return "";
}

}  // namespace

// Fields are read in order and reading stops at the first failure, so the typed values of earlier
// fields are already updated on the page. InvalidField gives the failing index for the window, or
// -1 when all pass. Any std::exception thrown while reading becomes a general format message for
// that field.
std::string PageValidationMessage(Page& page) {
    page.InvalidField = -1;
    for (std::size_t i = 0; i < page.Fields.size(); ++i) {
        std::string message;
        try {
            message = ReadField(page, i);
        } catch (const std::exception&) {
            message = "You mistakenly have entered an incorrect data value in the \"" + page.Fields[i].Caption +
                      "\" field. Please change your entry to the correct format.";
        }
        if (!message.empty()) {
            page.InvalidField = static_cast<int>(i);
            return message;
        }
    }
    return "";
}

// Shows the message with an exclamation icon and returns false so the caller keeps the page.
bool ValidatePage(Page& page, Host& host) {
    const std::string message = PageValidationMessage(page);
    if (message.empty()) return true;
    ShowPageWarning(host, message);
    return false;
}

void ShowPageWarning(Host& host, const std::string& text) {
    host.ShowMessage(text, mb::OKOnly | mb::Exclamation, kAppTitle);
}

}  // namespace kel
