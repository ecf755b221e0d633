/*
 * Tests the XML export and import of plans and the classification of plan files by their first
 * bytes. Export is checked against one exact expected text, by node shape through
 * BuildPlanDocument, and for escaping. Import is checked by round trips compared as archive text,
 * by hand-written documents, by declared encodings, and by error messages that must name the
 * element, its text and its position. BuildSmallPlan supplies a one-person plan, and the couple
 * builder a full one. The file ends with the file-kind codes, the message helpers, and the tax-law
 * element.
 */
#include "files/xml_plan.h"

#include <gtest/gtest.h>

#include "files/plan_archive.h"
#include "sample_plans.h"
#include "temp_dir.h"

namespace kel {
namespace {

using testing::TempDir;

// Compares plans through their full archive text, so every stored field counts, not just those a
// test names. A failed conversion marks the test failed but still returns whatever t holds.
std::string ArchiveTextOf(const Plan& plan) {
    std::string t;
    EXPECT_TRUE(ArchiveToText(BuildPlanArchive(plan), t));
    return t;
}

// One person and one asset with one deposit: the nesting example of the export's description.
void BuildSmallPlan(Plan& plan) {
    // The plan's single parameters item; the export writes zero for every parameter left unset.
    plan.ParametersCollection.AddNewItem()->Title = "T";
    PERSON& ann = *plan.Persons.AddNewItem();
    ann.Title = "Ann";
    ann.BirthDate = Date::FromYmd(1950, 1, 5);
    ann.LifeExpectancy = 90;
    ann.IsASpouse = true;
    ann.IsASourceOfPayoutFunds = true;
    ann.ExpensesReductionRate = 0.25f;
    ASSET& bank = *plan.Assets.AddNewItem();
    bank.Title = "Bank";
    bank.InitialOwner = "Ann";
    // Raw units are ten-thousandths: 12345000 / 10000 = 1234.5, exported as 1234.5.
    bank.StartingValue = Currency::FromRaw(12345000);  // 1234.5
    bank.TaxNormal = true;
    // Exported as -1, unchanged.
    bank.SpecificROIForThisAccount = -1;
    DEPOSIT& gift = *bank.Deposits.AddNewItem();
    gift.DepositAmount = Currency::FromWhole(500);
    gift.DepositStartYear = 2026;
    gift.DepositPeriodYears = 3;
    gift.ParentTitle = "Bank";
    gift.Description = "Gift";
}

// Every property element is written, even when zero or empty, in a fixed order and with no
// whitespace between elements. Booleans are True or False, and dates are month/day/year without
// leading zeros (1/5/1950). Money has no trailing zeros (1234.5, 500). Each collection carries a
// count and numbers its items from 1, and empty collections such as pensions are left out.
TEST(XmlExport, WritesTheDocumentInItsFixedShape) {
    Plan plan;
    BuildSmallPlan(plan);
    const std::string expected =
        "<?xml version=\"1.0\"?>"
        "<kelvandrum major=\"2\" minor=\"0\" revision=\"62\">"
        "<parameters count=\"1\"><params id=\"1\">"
        "<title>T</title><planyearlybuyingpower>0</planyearlybuyingpower>"
        "<plancalculationstartyear>0</plancalculationstartyear><planpayoutstartyear>0</planpayoutstartyear>"
        "<costoflivingadjustment>0</costoflivingadjustment><yourestimatedroi>0</yourestimatedroi>"
        "<yourfederaltaxrate>0</yourfederaltaxrate><yourstatetaxrate>0</yourstatetaxrate>"
        "<yourstateofresidence></yourstateofresidence>"
        "<surpluspayoutdestinationtitle></surpluspayoutdestinationtitle>"
        "<taxact2001rescindedatsunsetyear>False</taxact2001rescindedatsunsetyear>"
        "<roisd>0</roisd><colasd>0</colasd><seed>0</seed><trials>0</trials>"
        "<isspecifiedpayoutsequence>False</isspecifiedpayoutsequence>"
        "<taxact2003rescindedatsunsetyear>False</taxact2003rescindedatsunsetyear>"
        "</params></parameters>"
        "<persons count=\"1\"><person id=\"1\">"
        "<title>Ann</title><birthdate>1/5/1950</birthdate><lifeexpectancy>90</lifeexpectancy>"
        "<isaspouse>True</isaspouse><isasourceofpayoutfunds>True</isasourceofpayoutfunds>"
        "<description></description><principalcount>0</principalcount>"
        "<expensesreductionrate>0.25</expensesreductionrate>"
        "</person></persons>"
        "<assets count=\"1\"><asset id=\"1\">"
        "<title>Bank</title><initialowner>Ann</initialowner><initialjointowner></initialjointowner>"
        "<startingvalue>1234.5</startingvalue><totalbalanceisspentyearly>False</totalbalanceisspentyearly>"
        "<jointtrustconverting>False</jointtrustconverting><irrevocabletrust>False</irrevocabletrust>"
        "<withdrawalsforplanpayoutareunrestricted>False</withdrawalsforplanpayoutareunrestricted>"
        "<withdrawalsforplanpayoutasspecified>False</withdrawalsforplanpayoutasspecified>"
        "<withdrawalsforplanpayoutnotallowed>False</withdrawalsforplanpayoutnotallowed>"
        "<taxnormal>True</taxnormal><taxnormaldeferred>False</taxnormaldeferred>"
        "<taxexemptstate>False</taxexemptstate><taxexemptfed>False</taxexemptfed>"
        "<longtermcapitalgainpercentage>0</longtermcapitalgainpercentage>"
        "<specificroiforthisaccount>-1</specificroiforthisaccount>"
        "<specifictaxrateforthisaccount>0</specifictaxrateforthisaccount>"
        "<midtermcapitalgainpercentage>0</midtermcapitalgainpercentage>"
        "<specificsdforthisaccountroi>0</specificsdforthisaccountroi>"
        "<taxnormallongterm>False</taxnormallongterm><costbasis>0</costbasis>"
        "<shortfallpayoutrank>0</shortfallpayoutrank>"
        "<deposits count=\"1\"><deposit id=\"1\">"
        "<depositamount>500</depositamount><depositstartyear>2026</depositstartyear>"
        "<depositperiodyears>3</depositperiodyears><parenttitle>Bank</parenttitle>"
        "<description>Gift</description><showdescription>False</showdescription>"
        "</deposit></deposits>"
        "</asset></assets>"
        "</kelvandrum>";
    EXPECT_EQ(PlanToXmlText(plan), expected);
}

// Inside an account, the same rule applies to instruction collections: payouts and transfers
// appear and empty ones do not.
TEST(XmlExport, WritesOnlyTheInstructionCollectionsThatHoldSomething) {
    Plan plan;
    plan.ParametersCollection.AddNewItem();
    PENSION& pension = *plan.Pensions.AddNewItem();
    pension.Title = "P";
    pension.Payouts.AddNewItem()->PayoutAmount = Currency::FromWhole(1);
    pension.Payouts.AddNewItem()->PayoutAmount = Currency::FromWhole(2);
    pension.Transfers.AddNewItem()->DestinationTitle = "Q";

    pugi::xml_document doc;
    BuildPlanDocument(doc, plan);
    pugi::xml_node root = doc.child("kelvandrum");
    // No persons, annuities, assets, insurances or IRAs.
    std::vector<std::string> top;
    for (pugi::xml_node c : root.children()) top.push_back(c.name());
    EXPECT_EQ(top, (std::vector<std::string>{"parameters", "pensions"}));

    pugi::xml_node p = root.child("pensions").child("pension");
    std::vector<std::string> tail;
    int properties = 0;
    // Children with a count attribute are collections; the rest are the pension's property
    // elements.
    for (pugi::xml_node c : p.children()) {
        if (c.attribute("count")) {
            tail.push_back(std::string(c.name()) + ":" + c.attribute("count").value());
        } else {
            ++properties;
        }
    }
    // 16 property elements, followed by only the two filled collections, in the order payouts then
    // transfers.
    EXPECT_EQ(properties, 16);
    EXPECT_EQ(tail, (std::vector<std::string>{"payouts:2", "transfers:1"}));
    // Each collection numbers its own items: the second payout has id 2, and the first transfer
    // has id 1 again.
    pugi::xml_node second = p.child("payouts").child("payout").next_sibling("payout");
    EXPECT_STREQ(second.attribute("id").value(), "2");
    EXPECT_STREQ(second.child_value("payoutamount"), "2");
    EXPECT_STREQ(p.child("transfers").child("transfer").attribute("id").value(), "1");
}

// &, < and > in text are written as entities.
TEST(XmlExport, EscapesMarkupAndKeepsTextAsIs) {
    Plan plan;
    plan.ParametersCollection.AddNewItem()->Title = "A & B <C>";
    const std::string xml = PlanToXmlText(plan);
    EXPECT_NE(xml.find("<title>A &amp; B &lt;C&gt;</title>"), std::string::npos);
}

// IsXmlFileName matches a .xml ending in any case but needs a name before it, so plain "xml"
// fails. XmlExportPath lowercases only the file name and leaves the folder as given.
TEST(XmlExport, NamesEndingInXmlInAnyCaseAreExportsWrittenInLowerCase) {
    EXPECT_TRUE(IsXmlFileName("Plan.XML"));
    EXPECT_TRUE(IsXmlFileName("a.xMl"));
    EXPECT_FALSE(IsXmlFileName("plan.kel"));
    EXPECT_FALSE(IsXmlFileName("xml"));
    EXPECT_EQ(XmlExportPath("Some Folder/My Plan.XML"), std::filesystem::path("Some Folder/my plan.xml"));

    TempDir dir;
    Plan plan;
    BuildSmallPlan(plan);
    const std::string before = ArchiveTextOf(plan);
    std::string error;
    // Asking for Export.XML writes export.xml, with exactly the bytes of PlanToXmlText. The plan's
    // archive text is unchanged by saving.
    ASSERT_TRUE(SavePlanAsXML(plan, dir / "Export.XML", &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "export.xml"));
    EXPECT_EQ(testing::ReadBytes(dir / "export.xml"), PlanToXmlText(plan));
    EXPECT_EQ(ArchiveTextOf(plan), before);

    // A failed export leaves an existing file alone.
    std::filesystem::create_directory(dir / "taken.xml");
    // A folder in the way or a missing parent folder makes the export return false, and the folder
    // is still there afterwards.
    EXPECT_FALSE(SavePlanAsXML(plan, dir / "taken.xml", &error));
    EXPECT_FALSE(SavePlanAsXML(plan, dir / "missing" / "plan.xml", &error));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.xml"));
}

// The full couple plan must survive export and import, compared field by field through the archive
// text.
TEST(XmlImport, ExportThenImportGivesTheSamePlan) {
    Plan plan;
    testing::BuildCouplePlan(plan);
    // Texts an export must carry exactly: markup, line breaks, blanks alone, non-ASCII.
    plan.Persons.Item(3).Description = "Line one\r\nline <two> & \"three\"";
    plan.Persons.Item(4).Description = "  ";
    plan.Assets.Item(1).Beneficiaries.Item(1).ParentTitle = "Caf\xC3\xA9 \xE2\x82\xAC";
    // A float with many significant digits must come back bit for bit, not rounded.
    plan.Params()->YourEstimatedROI = 0.0123457f;
    plan.Assets.Item(1).LongTermCapitalGainPercentage = 4.197169e-41f;  // subnormal: "4.197169E-41"

    Plan imported;
    std::string error;
    ASSERT_TRUE(LoadPlanFromXmlText(imported, PlanToXmlText(plan), &error)) << error;
    // Equal archive text means the line breaks, the blanks-only text and the non-UTF-8-looking
    // bytes were carried exactly.
    EXPECT_EQ(ArchiveTextOf(imported), ArchiveTextOf(plan));
    EXPECT_EQ(imported.Persons.Item(3).Description, "Line one\r\nline <two> & \"three\"");
    // Reading sets the current owners as a plan file does.
    EXPECT_EQ(imported.Assets.Item(1).JointOwner, "Linda Hartwell");
    EXPECT_EQ(imported.Assets.Item(1).AdjustedCostBasis, Currency::FromWhole(285000));
}

// Elements are looked up by name. Unknown ones are ignored, missing properties keep their
// defaults, count attributes are optional, and blanks around numbers are trimmed.
TEST(XmlImport, ReadsHandWrittenDocumentsByName) {
    // Any order, indentation, unknown elements, missing properties, Boolean words in any case.
    const std::string xml = R"(<?xml version="1.0"?>
<kelvandrum major="2" minor="0" revision="62">
  <notes>ignored</notes>
  <persons>
    <person id="1">
      <lifeexpectancy> 88 </lifeexpectancy>
      <title>Ann</title>
      <isaspouse>true</isaspouse>
      <hobby>sailing</hobby>
    </person>
  </persons>
  <assets count="1">
    <asset>
      <title>Bank</title>
      <initialowner>Ann</initialowner>
      <startingvalue>2500.75</startingvalue>
      <deposits><deposit><depositamount>100</depositamount><parenttitle>Bank</parenttitle></deposit></deposits>
    </asset>
  </assets>
  <parameters><params><title>Hand made</title><yourestimatedroi>0.05</yourestimatedroi></params></parameters>
</kelvandrum>)";
    Plan plan;
    // The plan already holds one parameters item, and the import fills it rather than adding a
    // second one, so Count stays 1.
    plan.ParametersCollection.AddNewItem();
    std::string error;
    ASSERT_TRUE(LoadPlanFromXmlText(plan, xml, &error)) << error;
    EXPECT_EQ(plan.ParametersCollection.Count(), 1);
    EXPECT_EQ(plan.Params()->Title, "Hand made");
    EXPECT_EQ(plan.Params()->YourEstimatedROI, 0.05f);
    ASSERT_EQ(plan.Persons.Count(), 1);
    EXPECT_EQ(plan.Persons.Item(1).LifeExpectancy, 88);
    EXPECT_TRUE(plan.Persons.Item(1).IsASpouse);
    // Absent from the document, so it keeps false.
    EXPECT_FALSE(plan.Persons.Item(1).IsASourceOfPayoutFunds);
    ASSERT_EQ(plan.Assets.Count(), 1);
    // 2500.75 read as 25007500 ten-thousandths.
    EXPECT_EQ(plan.Assets.Item(1).StartingValue, Currency::FromRaw(25007500));
    // The current owner is set from initialowner, as on a plan-file load.
    EXPECT_EQ(plan.Assets.Item(1).Owner, "Ann");
    ASSERT_EQ(plan.Assets.Item(1).Deposits.Count(), 1);
    EXPECT_EQ(plan.Assets.Item(1).Deposits.Item(1).DepositAmount, Currency::FromWhole(100));
}

// Text split by a comment is joined before parsing, so 300 and 000 give 300000. Latin-1 text is
// converted to UTF-8.
TEST(XmlImport, ReadsTheWholeTextOfAnElementAndHonoursADeclaredLatin1Encoding) {
    // A comment splits the number into two pieces of text; the value is both together. The title is
    // "Zoë" in ISO-8859-1 (one byte, 0xEB), which is two bytes in UTF-8.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><kelvandrum major=\"2\" minor=\"0\" revision=\"62\">"
        "<persons><person><title>Zo\xEB</title></person></persons>"
        "<assets><asset><startingvalue>300<!--x-->000</startingvalue></asset></assets></kelvandrum>";
    Plan plan;
    std::string error;
    ASSERT_TRUE(LoadPlanFromXmlText(plan, xml, &error)) << error;
    EXPECT_EQ(plan.Assets.Item(1).StartingValue, Currency::FromWhole(300000));
    EXPECT_EQ(plan.Persons.Item(1).Title, "Zo\xC3\xAB");
}

// Each failure must return false with a message containing every listed part. Positions count from
// 1 among same-named siblings, so the second asset is number 2.
TEST(XmlImport, FailsWithAMessageNamingTheElementAndItsText) {
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> messageParts;
    };
    const std::string head = "<kelvandrum major=\"2\" minor=\"0\" revision=\"62\">";
    const Case cases[] = {
        {"unclosed element", head + "<persons><person><title>Ann</persons></kelvandrum>", {"malformed"}},
        {"not XML", "Hello", {"malformed", "No document element"}},
        {"no plan inside", "<?xml version=\"1.0\"?><html/>", {"<html>", "not a Kelvandrum plan"}},
        {"other root", "<plan/>", {"<plan>"}},
        {"integer that is text",
         head + "<persons><person><lifeexpectancy>ninety</lifeexpectancy></person></persons></kelvandrum>",
         {"<lifeexpectancy>", "\"ninety\"", "<person> number 1"}},
        {"money with separators",
         head + "<assets><asset/><asset><startingvalue>1,000</startingvalue></asset></assets></kelvandrum>",
         {"<startingvalue>", "\"1,000\"", "<asset> number 2"}},
        {"flag that is a number",
         head + "<persons><person><isaspouse>-1</isaspouse></person></persons></kelvandrum>",
         {"<isaspouse>", "\"-1\""}},
        {"impossible date",
         head + "<persons><person><birthdate>2/30/1950</birthdate></person></persons></kelvandrum>",
         {"<birthdate>", "\"2/30/1950\""}},
        {"integer out of range",
         head + "<pensions><pension><pensionstartyear>40000</pensionstartyear></pension></pensions></"
                "kelvandrum>",
         {"<pensionstartyear>", "\"40000\""}},
        {"instruction value",
         head + "<iras><ira><payouts><payout><payoutamount>lots</payoutamount></payout></payouts></ira></"
                "iras></kelvandrum>",
         {"<payoutamount>", "\"lots\"", "<payout> number 1"}},
        {"later version", "<kelvandrum major=\"2\" minor=\"1\" revision=\"0\"/>", {"2.1.0", "later"}},
        {"element inside a value",
         head + "<assets><asset><startingvalue>300<b>1</b>000</startingvalue></asset></assets></kelvandrum>",
         {"The element <startingvalue> of <asset> number 1 holds other elements, not a value."}},
        // "Pat" then a lone Latin-1 e-acute (0xE9), preceded by 94 bytes (counted from 0, as for a
        // malformed document).
        {"bytes that are not UTF-8",
         "<?xml version=\"1.0\"?>" + head + "<persons><person><title>Pat\xE9</title></person></persons></kelvandrum>",
         {"The XML document is not UTF-8 text: the byte at 94 does not begin a character."}},
        {"an encoding it cannot read",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + head + "</kelvandrum>",
         {"The XML document declares the encoding \"shift_jis\", which this program cannot read"}},
    };
    // Each case starts from a plan holding one parameters item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        plan.ParametersCollection.AddNewItem();
        std::string error;
        EXPECT_FALSE(LoadPlanFromXmlText(plan, c.xml, &error));
        for (const std::string& part : c.messageParts)
            EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

// Only a lowercase "<?xml" at the very first byte is XML, and a fixed base64 prefix marks base64
// XML. Anything else is an archive: a leading blank, a byte-order mark, an upper-case XML, empty
// input. The text returned stops at the first NUL and replaces "old" even when empty. Each high
// byte becomes two UTF-8 bytes, as the byte-order-mark case shows, and no case shows a message.
TEST(PlanFileKind, TheFirstCharactersDecide) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int kind;
        std::string text;
    };
    const Case cases[] = {
        {"xml", "<?xml version=\"1.0\"?><kelvandrum/>", kPlanFileXml, "<?xml version=\"1.0\"?><kelvandrum/>"},
        {"base64 xml", "PD94bWwgdmVyc2lvbj0iMS4wIj8+", kPlanFileBase64Xml, "PD94bWwgdmVyc2lvbj0iMS4wIj8+"},
        {"blank first", " <?xml version=\"1.0\"?>", kPlanFileArchive, " <?xml version=\"1.0\"?>"},
        {"byte-order mark", "\xEF\xBB\xBF<?xml", kPlanFileArchive, "\xC3\xAF\xC2\xBB\xC2\xBF<?xml"},
        {"upper case", "<?XML", kPlanFileArchive, "<?XML"},
        {"archive", std::string("\x0C\x20\0\0", 4), kPlanFileArchive, "\x0C\x20"},
        {"cut at NUL", std::string("<?x\0ml", 6), kPlanFileArchive, "<?x"},
        {"empty", "", kPlanFileArchive, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "file.kel";
        testing::WriteBytes(path, c.bytes);
        ScriptedHost host;
        std::string text = "old";
        EXPECT_EQ(ReadPlanFileText(host, path, text), c.kind);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(host.Messages().empty());
    }
}

// A missing file gives kPlanFileUnreadable and exactly one message. The message is titled with the
// application name and ends with a CRLF and then the path.
TEST(PlanFileKind, AnUnreadableFileShowsWhyAndIsKindOne) {
    TempDir dir;
    ScriptedHost host;
    std::string text;
    const auto path = dir / "none.kel";
    EXPECT_EQ(ReadPlanFileText(host, path, text), kPlanFileUnreadable);
    ASSERT_EQ(host.Messages().size(), 1u);
    const std::string& shown = host.Messages()[0].text;
    const std::string tail = "\r\n" + path.string();
    ASSERT_GT(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
    EXPECT_EQ(host.Messages()[0].title, "Kelvandrum");

    // Both helpers put "File: " and the name, then a blank line, before the reason, with CRLF line
    // ends.
    EXPECT_EQ(UnreadableFileMessage("a.kel"), "File: a.kel\r\n\r\nThis file can not be read.");
    EXPECT_EQ(NotVersion2FileMessage("a.xml"),
              "File: a.xml\r\n\r\nThis file is not in Kelvandrum version 2 format and can not be read.");
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// The default law of BuildSmallPlan is not written at all; Current is written as "Current law".
TEST(XmlImport, TheTaxLawRoundTripsAndADocumentWithoutItIsUnderTheActs) {
    Plan acts;
    BuildSmallPlan(acts);
    const std::string actsXml = PlanToXmlText(acts);
    EXPECT_EQ(actsXml.find("taxlaw"), std::string::npos);

    Plan current;
    BuildSmallPlan(current);
    current.Params()->Law = TaxLaw::Current;
    const std::string currentXml = PlanToXmlText(current);
    EXPECT_NE(currentXml.find("<taxlaw>Current law</taxlaw>"), std::string::npos);

    struct Case {
        std::string xml;
        TaxLaw read;
    };
    const std::string head = "<kelvandrum major=\"2\" minor=\"0\" revision=\"62\"><parameters><params>";
    const std::string tail = "</params></parameters></kelvandrum>";
    const Case cases[] = {
        {currentXml, TaxLaw::Current},
        {actsXml, TaxLaw::Acts2001And2003},
        {head + "<taxlaw> current LAW </taxlaw>" + tail, TaxLaw::Current},
        {head + "<taxlaw>Tax Relief Acts of 2001 and 2003</taxlaw>" + tail, TaxLaw::Acts2001And2003},
    };
    // Each plan is seeded with the other law, so a pass shows the value came from the document,
    // including the absent element read as the Acts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Plan plan;
        // What the reader fills starts as a new plan, under current law.
        plan.ParametersCollection.AddNewItem()->Law =
            c.read == TaxLaw::Current ? TaxLaw::Acts2001And2003 : TaxLaw::Current;
        std::string error;
        ASSERT_TRUE(LoadPlanFromXmlText(plan, c.xml, &error)) << error;
        EXPECT_EQ(plan.Params()->Law, c.read);
    }

    Plan plan;
    plan.ParametersCollection.AddNewItem();
    std::string error;
    // Any other law text fails, and the message names the element, its params position and the
    // text.
    EXPECT_FALSE(LoadPlanFromXmlText(plan, head + "<taxlaw>2017</taxlaw>" + tail, &error));
    EXPECT_NE(error.find("<taxlaw> of <params> number 1 holds \"2017\""), std::string::npos) << error;
}

}  // namespace
}  // namespace kel
