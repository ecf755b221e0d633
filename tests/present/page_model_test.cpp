/*
 * These tests check the page model's input handling: reading and validating field entries, control
 * numbering, date parsing, title lists and prompt joining. Each test builds a Page from field
 * factories and calls ResetEntries to load entries from the fields' text. It then overwrites Entry
 * or Checked with what a user would type. PageValidationMessage returns the first failing field's
 * message, or an empty string, and as it works it stores typed values and InvalidField on the
 * page. ValidatePage shows that message through a ScriptedHost and reports whether the page
 * passed, which lets the tests inspect the message boxes it records.
 */
#include "present/page_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/number_entry.h"
#include "model/plan.h"

namespace kel {
namespace {

// A page of one text-box field of the given mode, with the user's entry.
Page OneField(const std::string& caption, FieldKind kind, int mode, const std::string& entry) {
    // ResetEntries runs before the entry is assigned; running it afterwards would replace the
    // typed entry with the field's own text.
    Page page;
    PageField f;
    f.Caption = caption;
    f.Kind = kind;
    f.Mode = mode;
    page.Fields.push_back(f);
    ResetEntries(page);
    page.Fields[0].Entry = entry;
    return page;
}

// For out-of-range whole numbers the message quotes the caption in full, colon included, unlike
// the format messages, which stop at the colon.
std::string Unreasonable(const std::string& caption) {
    return "You mistakenly have entered an unreasonable data value in the  \"" + caption +
           "\" field. Please change your entry.";
}

// Each row is one mode and entry. The caption only shapes the expected message.
struct WholeCase {
    int mode;
    const char* caption;
    const char* entry;
    int expected;  // the value read; -1 when the entry is refused as unreasonable
};

// Years run from 1951 to 2299, priorities from 0 to 99, ages, periods and sequence numbers from 1
// to 199; anything outside is refused with the "unreasonable" message (two blanks after "the").
TEST(ValidatePage, WholeNumbersAreCheckedAgainstTheirRanges) {
    // "  2030 " shows that surrounding blanks are trimmed before the number is read. Priority
    // accepts 0 while age and period refuse it, so each mode has its own lower bound.
    const WholeCase cases[] = {
        {field_mode::Year, "Calculation Start Year:", "1950", -1},
        {field_mode::Year, "Calculation Start Year:", "2300", -1},
        {field_mode::Year, "Calculation Start Year:", "1951", 1951},
        {field_mode::Year, "Calculation Start Year:", "2299", 2299},
        {field_mode::Year, "Calculation Start Year:", "  2030 ", 2030},
        {field_mode::Priority, "Transfer Priority:", "0", 0},
        {field_mode::Priority, "Transfer Priority:", "99", 99},
        {field_mode::Priority, "Transfer Priority:", "100", -1},
        {field_mode::Age, "Age At End Of Life Expectancy:", "0", -1},
        {field_mode::Age, "Age At End Of Life Expectancy:", "1", 1},
        {field_mode::Age, "Age At End Of Life Expectancy:", "199", 199},
        {field_mode::Age, "Age At End Of Life Expectancy:", "200", -1},
        {field_mode::Period, "Deposit Period Years:", "0", -1},
        {field_mode::Sequence, "Brokerage", "200", -1},
        // Fractions round half to even, as the platform's integer conversion does.
        {field_mode::Age, "Age At End Of Life Expectancy:", "84.5", 84},
        {field_mode::Age, "Age At End Of Life Expectancy:", "85.5", 86},
    };
    // Every case gets a fresh page, so a value or InvalidField left by one case cannot leak into
    // the next.
    for (const auto& c : cases) {
        Page page = OneField(c.caption, FieldKind::Number, c.mode, c.entry);
        const std::string message = PageValidationMessage(page);
        // The -1 sentinel works because no accepted value in the table is negative.
        if (c.expected < 0) {
            EXPECT_EQ(message, Unreasonable(c.caption)) << c.entry;
        } else {
            EXPECT_EQ(message, "") << c.entry;
            // IntegerValue is compared only for accepted entries.
            EXPECT_EQ(page.Fields[0].IntegerValue, c.expected) << c.entry;
        }
    }
}

struct MessageCase {
    int mode;
    FieldKind kind;
    const char* caption;
    const char* entry;
    const char* message;
};

// Each kind of bad entry has its own message, quoting the caption up to its colon and the text.
TEST(ValidatePage, BadEntriesNameTheFieldAndTheText) {
    // The help text comes from the model instead of being written out, so the percent case keeps
    // matching whatever text PercentEntryHelpText returns.
    const std::string percentHelp = PercentEntryHelpText();
    // "99999" as a year gets the "not a valid number" message rather than "unreasonable".
    // "1,000,000,000" is refused as money even though commas are read elsewhere ("$12,345.50"
    // below), so the top value quoted in the message is itself outside the accepted range.
    // "2/30/1950" is well formed but names no real day.
    const MessageCase cases[] = {
        {field_mode::Year, FieldKind::Number, "Deposit Start Year:", "abc",
         "For the field labeled \"Deposit Start Year\", \"abc\" is not a valid number."},
        {field_mode::Year, FieldKind::Number, "Deposit Start Year:", "99999",
         "For the field labeled \"Deposit Start Year\", \"99999\" is not a valid number."},
        {field_mode::Money, FieldKind::Number, "Deposit Amount:", "abc",
         "For the field labeled \"Deposit Amount\", \"abc\" is not correctly formatted for a money value. It "
         "must be a number between 1,000,000,000 and 1."},
        {field_mode::Money, FieldKind::Number, "Deposit Amount:", "1,000,000,000",
         "For the field labeled \"Deposit Amount\", \"1,000,000,000\" is not correctly formatted for a money "
         "value. It must be a number between 1,000,000,000 and 1."},
        {field_mode::Date, FieldKind::Date, "Birth Date:", "Smarch 3 1950",
         "For the field labeled \"Birth Date\", \"Smarch 3 1950\" is not recognizable as a date value."},
        {field_mode::Date, FieldKind::Date, "Birth Date:", "2/30/1950",
         "For the field labeled \"Birth Date\", \"2/30/1950\" is not recognizable as a date value."},
    };
    for (const auto& c : cases) {
        Page page = OneField(c.caption, c.kind, c.mode, c.entry);
        EXPECT_EQ(PageValidationMessage(page), c.message) << c.entry;
    }
    // For a percent field the quoted entry is followed directly by the help text instead of a
    // fixed sentence.
    Page percent = OneField("Transfer Percentage:", FieldKind::Percent, field_mode::Percent, "0.5");
    EXPECT_EQ(PageValidationMessage(percent), "For the field labeled \"Transfer Percentage\", \"0.5\" " + percentHelp);
}

// The word is the noun the omission message uses for what is missing.
struct RequiredCase {
    int mode;
    FieldKind kind;
    const char* caption;
    const char* word;
};

TEST(ValidatePage, AnEmptyRequiredFieldNamesWhatIsMissing) {
    const RequiredCase cases[] = {
        {field_mode::Date, FieldKind::Date, "Birth Date:", "date"},
        {field_mode::Text, FieldKind::Text, "Person's Name:", "text"},
        {field_mode::Year, FieldKind::Number, "Calculation Start Year:", "year"},
        {field_mode::Percent, FieldKind::Percent, "Effective Federal Tax Rate:", "percentage"},
        {field_mode::Money, FieldKind::Number, "Deposit Amount:", "amount"},
        {field_mode::Priority, FieldKind::Number, "Transfer Priority:", "priority"},
        {field_mode::Age, FieldKind::Number, "Age At End Of Life Expectancy:", "age"},
        {field_mode::Period, FieldKind::Number, "Term Certain Period:", "period"},
        {field_mode::StateCode, FieldKind::Text, "State:", "state code"},
        {field_mode::Destination, FieldKind::List, "Destination Title:", "destination"},
        {field_mode::Beneficiary, FieldKind::List, "Beneficiary Name:", "beneficiary"},
        {field_mode::Sequence, FieldKind::Number, "Brokerage", "sequence number"},
    };
    for (const auto& c : cases) {
        // The Required flag is ORed into the mode. Here the caption is quoted with its colon,
        // unlike the format messages above.
        Page page = OneField(c.caption, c.kind, c.mode | field_mode::Required, "");
        EXPECT_EQ(PageValidationMessage(page), std::string("You mistakenly have omitted the ") + c.word +
                                                   " in the \"" + c.caption +
                                                   "\" field. Please enter this neccessary data.");
        // Blanks alone are nothing typed.
        page.Fields[0].Entry = "   ";
        // Only a non-empty message is asserted for the blank entry; its exact text is not pinned.
        EXPECT_NE(PageValidationMessage(page), "") << c.caption;
    }
}

// Each value is preset to something non-default before validation, so the assertions show that an
// empty optional entry overwrites it: the percent gets kNotEnteredRate, money a default Currency,
// the priority 0 and the text an empty string.
TEST(ValidatePage, EmptyOptionalFieldsGiveTheirNotEnteredValues) {
    Page page;
    page.Fields = {PercentField("Transfer Percentage:", "5%"), NumberField("Transfer Amount:", field_mode::Money, "7"),
                   NumberField("Transfer Priority:", field_mode::Priority, "3"), TextField("Description:", "x")};
    ResetEntries(page);
    for (PageField& f : page.Fields) f.Entry = "";
    page.Fields[0].RateValue = 0.3f;
    page.Fields[1].MoneyValue = Currency::FromWhole(9);
    page.Fields[2].IntegerValue = 4;
    ScriptedHost host;
    // Passing validation must return true and show no message box at all.
    EXPECT_TRUE(ValidatePage(page, host));
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(page.Fields[0].RateValue, kNotEnteredRate);
    EXPECT_EQ(page.Fields[1].MoneyValue, Currency());
    EXPECT_EQ(page.Fields[2].IntegerValue, 0);
    EXPECT_EQ(page.Fields[3].TextValue, "");
}

// "$12,345.50" becomes raw 123455000, which is 12345.50 times 10000. "16" becomes 0.16, the
// percent divided by 100. Checked check boxes and option buttons both come out as FlagValue true.
TEST(ValidatePage, TypedValuesAreRead) {
    Page page;
    page.Fields = {NumberField("Deposit Amount:", field_mode::Money, ""), PercentField("Rate:", ""),
                   DateField("Birth Date:", ""), CheckField("Spousal:", false), OptionField("A:", false)};
    ResetEntries(page);
    page.Fields[0].Entry = "$12,345.50";
    page.Fields[1].Entry = "16";
    page.Fields[2].Entry = "Jan 5 1950";
    page.Fields[3].Checked = true;
    page.Fields[4].Checked = true;
    EXPECT_EQ(PageValidationMessage(page), "");
    EXPECT_EQ(page.Fields[0].MoneyValue, Currency::FromRaw(123455000));
    EXPECT_FLOAT_EQ(page.Fields[1].RateValue, 0.16f);
    EXPECT_EQ(page.Fields[2].DateValue, Date::FromYmd(1950, 1, 5));
    EXPECT_TRUE(page.Fields[3].FlagValue);
    EXPECT_TRUE(page.Fields[4].FlagValue);
}

// The withdrawal page: its amount is required unless "Withdraw Income Only:" is checked, and the two
// together are refused.
TEST(ValidatePage, WithdrawalAmountAndIncomeOnlyExcludeEachOther) {
    struct Case {
        const char* amount;
        bool incomeOnly;
        const char* message;
    };
    // The conflict case with "abc" gets the conflict message rather than a format message, so the
    // conflict test runs before the amount is parsed. An empty amount with the box clear gets a
    // combined message naming both fields, not the plain omission message.
    const Case cases[] = {
        {"", true, ""},
        {"5,000", false, ""},
        {"5,000", true,
         "You mistakenly have specified both the \"Amount To Withdraw:\" field and the \"Withdraw Income Only:\" "
         "field. Please change your entries."},
        // The conflict is found before the amount is read.
        {"abc", true,
         "You mistakenly have specified both the \"Amount To Withdraw:\" field and the \"Withdraw Income Only:\" "
         "field. Please change your entries."},
        {"", false,
         "You mistakenly have omitted the checkmark for \"Withdraw Income Only\", or the amount in the \"Amount To "
         "Withdraw:\" field. Please enter this neccessary data."},
    };
    for (const auto& c : cases) {
        Page page;
        // The trailing true makes the amount required, as the plain omission message in the next
        // test shows.
        page.Fields = {NumberField("Amount To Withdraw:", field_mode::Money, "", true),
                       CheckField("Withdraw Income Only:", false)};
        // IncomeOnlyCheck is set to 1, which matches the check box's position in Fields.
        page.Rules.IncomeOnlyCheck = 1;
        ResetEntries(page);
        page.Fields[0].Entry = c.amount;
        page.Fields[1].Checked = c.incomeOnly;
        EXPECT_EQ(PageValidationMessage(page), c.message) << c.amount << " " << c.incomeOnly;
    }
}

// Another account with a required money field and a check box is not a withdrawal: its amount is
// simply required.
TEST(ValidatePage, WithoutTheIncomeOnlyRuleAnEmptyAmountIsJustMissing) {
    Page page;
    // Rules are left at their defaults here, so the checked box plays no part and the empty
    // required amount fails on its own.
    page.Fields = {NumberField("Deposit Amount:", field_mode::Money, "", true), CheckField("Other:", true)};
    ResetEntries(page);
    EXPECT_EQ(PageValidationMessage(page),
              "You mistakenly have omitted the amount in the \"Deposit Amount:\" field. Please enter this neccessary "
              "data.");
}

// Three outcomes are covered. An irrevocable trust asset passes with no owner; a normal asset
// fails with a message mentioning the trust exception. A non-asset page fails with the shorter
// message even though its irrevocable option is checked.
TEST(ValidatePage, AnOwnerIsRequiredUnlessTheAssetIsAnIrrevocableTrust) {
    auto ownerPage = [](bool asset, bool irrevocable) {
        Page page;
        page.Fields = {ListField("Owner:", ListSource::PersonsAndAccounts, field_mode::Owner, "", true),
                       OptionField("Normal Account Or Trust (Default):", !irrevocable),
                       OptionField("Irrevocable Trust:", irrevocable)};
        page.Rules.AssetAccount = asset;
        // IrrevocableTrustOption is 2 for assets, which matches the Irrevocable Trust option's
        // position in Fields, and -1 otherwise.
        page.Rules.IrrevocableTrustOption = asset ? 2 : -1;
        ResetEntries(page);
        return page;
    };
    Page trust = ownerPage(true, true);
    EXPECT_EQ(PageValidationMessage(trust), "");
    Page normal = ownerPage(true, false);
    EXPECT_EQ(PageValidationMessage(normal),
              "You did not specify an owner. This account needs an owner for tax determinations (unless it is an "
              "irrevocable trust).");
    Page ira = ownerPage(false, true);
    EXPECT_EQ(PageValidationMessage(ira),
              "You did not specify an owner. This account needs an owner for tax determinations.");
}

// Both years are required and empty, yet exactly one box appears, about the first field, with
// OK-only and exclamation buttons and the fixed title.
TEST(ValidatePage, TheFirstFailingFieldIsShownInAWarningBox) {
    Page page;
    page.Fields = {NumberField("Calculation Start Year:", field_mode::Year, "", true),
                   NumberField("Retirement Payout Start Year:", field_mode::Year, "", true)};
    ResetEntries(page);
    ScriptedHost host;
    EXPECT_FALSE(ValidatePage(page, host));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "You mistakenly have omitted the year in the \"Calculation Start Year:\" field. Please enter this "
              "neccessary data.");
    EXPECT_EQ(host.Messages()[0].buttons, mb::OKOnly | mb::Exclamation);
    EXPECT_EQ(host.Messages()[0].title, "Kelvandrum");
}

// The window puts the focus on the field a message is about, so the page says which one it was.
TEST(ValidatePage, TheFailingFieldIsNoted) {
    Page page;
    page.Fields = {TextField("Descriptive Title:", "", true), TextField("Notes:", ""),
                   NumberField("Calculation Start Year:", field_mode::Year, "", true)};
    ResetEntries(page);
    page.Fields[0].Entry = "Ours";
    page.Fields[2].Entry = "abc";
    EXPECT_NE(PageValidationMessage(page), "");
    EXPECT_EQ(page.InvalidField, 2);
    page.Fields[2].Entry = "2030";
    EXPECT_EQ(PageValidationMessage(page), "");
    // A later passing run sets InvalidField back to -1, so a stale index never survives a
    // successful validation.
    EXPECT_EQ(page.InvalidField, -1);
}

// The plan file stores text in the Western European code page: text it cannot hold is refused on
// the page, naming the field, instead of making the later Save fail.
TEST(ValidatePage, TextThePlanFileCannotStoreIsRefused) {
    struct Case {
        const char* entry;
        bool refused;
    };
    // Three multi-byte entries are tried, and only the middle one is expected to be accepted.
    for (const Case c : {Case{"\xE6\x97\xA5\xE6\x9C\xAC", true}, Case{"Caf\xC3\xA9 \xE2\x82\xAC", false},
                         Case{"Plan \xF0\x9F\x98\x80", true}}) {
        Page page = OneField("Descriptive Title:", FieldKind::Text, field_mode::Text, c.entry);
        const std::string message = PageValidationMessage(page);
        if (c.refused) {
            EXPECT_EQ(message,
                      "The \"Descriptive Title\" field holds characters that a Kelvandrum file cannot store. Please "
                      "use only Western European letters, digits and signs.")
                << c.entry;
            // InvalidField is 0 because the text box is the page's only field.
            EXPECT_EQ(page.InvalidField, 0);
        } else {
            EXPECT_EQ(message, "") << c.entry;
        }
    }
}

// Check boxes treat their text as a number, and only 1 counts as checked. Option buttons check for
// the word true. Other fields copy their text into Entry.
TEST(ResetEntries, ChecksReadTheNumberOneAndOptionsTheWordTrue) {
    Page page;
    page.Fields = {CheckField("A:", true), CheckField("B:", false), OptionField("C:", true), OptionField("D:", false),
                   TextField("E:", "text")};
    page.Fields[1].Text = " 1 ";  // a number with blanks still reads as 1
    ResetEntries(page);
    EXPECT_TRUE(page.Fields[0].Checked);
    EXPECT_TRUE(page.Fields[1].Checked);
    EXPECT_TRUE(page.Fields[2].Checked);
    EXPECT_FALSE(page.Fields[3].Checked);
    EXPECT_EQ(page.Fields[4].Entry, "text");
}

// The page has one text box, eight option buttons at positions 1 to 8, then a number field at
// position 9.
TEST(AssignControlIndexes, ASeventhOptionIsRefused) {
    Page page;
    page.Fields.push_back(TextField("T:", ""));
    for (int i = 0; i < 8; ++i) page.Fields.push_back(OptionField("O" + std::to_string(i) + ":", false));
    page.Fields.push_back(NumberField("N:", field_mode::Year, ""));
    ScriptedHost host;
    AssignControlIndexes(page, host);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Add more options to frame");
    EXPECT_EQ(host.Messages()[0].buttons, mb::OKOnly);
    // The six options at positions 1 to 6 get control indexes 0 to 5. The seventh, at position 7,
    // gets -1 and raises the message. The eighth also gets -1, but no second message is shown.
    EXPECT_EQ(page.Fields[6].ControlIndex, 5);
    EXPECT_EQ(page.Fields[7].ControlIndex, -1);
    EXPECT_EQ(page.Fields[8].ControlIndex, -1);
    // Text boxes of every kind share one array.
    EXPECT_EQ(page.Fields[0].ControlIndex, 0);
    // The number field gets index 1 because it follows the text box in the same array.
    EXPECT_EQ(page.Fields[9].ControlIndex, 1);
}

TEST(ParseDateEntry, ReadsTheUsualFormsOfADate) {
    struct Case {
        const char* text;
        int y, m, d;  // y 0: refused
    };
    // "1/5/45" reads as 2045. The leap day is accepted for 1948 but refused for 1949. "jan" and
    // "Sept" are accepted regardless of letter case, but "Ja" is refused, as is the three-digit
    // year "1/5/195".
    const Case cases[] = {
        {"1/5/1950", 1950, 1, 5},   {"01-05-1950", 1950, 1, 5},  {"1950-01-05", 1950, 1, 5},
        {"Jan 5 1950", 1950, 1, 5}, {"January 5, 1950", 1950, 1, 5}, {"5 jan 1950", 1950, 1, 5},
        {"Sept 30 1961", 1961, 9, 30}, {"1/5/45", 2045, 1, 5},   {" 2/29/1948 ", 1948, 2, 29},
        {"2/29/1949", 0, 0, 0},     {"13/1/1950", 0, 0, 0},      {"1/5", 0, 0, 0},
        {"yesterday", 0, 0, 0},     {"1/5/195", 0, 0, 0},        {"Ja 5 1950", 0, 0, 0},
    };
    for (const auto& c : cases) {
        Date d;
        const bool ok = ParseDateEntry(c.text, d);
        EXPECT_EQ(ok, c.y != 0) << c.text;
        // The parsed date is compared only when parsing succeeded.
        if (ok && c.y != 0) {
            EXPECT_EQ(d, Date::FromYmd(c.y, c.m, c.d)) << c.text;
        }
    }
}

TEST(FillTitleList, ListsTitlesInThePlansOrderAndSkipsEmptyOnes) {
    Plan plan;
    plan.Persons.AddNewItem()->Title = "Ann";
    plan.Persons.AddNewItem()->Title = "";
    plan.IRAs.AddNewItem()->Title = "Ann IRA";
    plan.Pensions.AddNewItem()->Title = "Pension";
    plan.Assets.AddNewItem()->Title = "Brokerage";
    plan.Insurances.AddNewItem()->Title = "Policy";
    plan.Annuities.AddNewItem()->Title = "Annuity";
    using V = std::vector<std::string>;
    // The order is persons, annuities, assets, insurances, IRAs, pensions, which is not the order
    // the items were added. The person with an empty title is left out.
    EXPECT_EQ(FillTitleList(plan, true, true, true),
              (V{"Ann", "Annuity", "Brokerage", "Policy", "Ann IRA", "Pension"}));
    EXPECT_EQ(ListSourceTitles(plan, ListSource::Persons), (V{"Ann"}));
    // Accounts use the same order without persons, and AccountsWithoutIRAs also drops "Ann IRA".
    EXPECT_EQ(ListSourceTitles(plan, ListSource::Accounts), (V{"Annuity", "Brokerage", "Policy", "Ann IRA", "Pension"}));
    EXPECT_EQ(ListSourceTitles(plan, ListSource::AccountsWithoutIRAs), (V{"Annuity", "Brokerage", "Policy", "Pension"}));

    V list{"A", "B", "A", "C"};
    // Both copies of "A" are removed, not just the first.
    RemoveListTitle(list, "A");
    EXPECT_EQ(list, (V{"B", "C"}));
}

TEST(JoinPrompt, ParagraphsAreSeparatedByAnEmptyLine) {
    // Paragraphs are joined by two CR-LF pairs.
    EXPECT_EQ(JoinPrompt({"One.", "Two."}), "One.\r\n\r\nTwo.");
    // An empty last paragraph still gets the separator, so the result ends with the blank line.
    EXPECT_EQ(JoinPrompt({"One.", ""}), "One.\r\n\r\n");
}

}  // namespace
}  // namespace kel
