/*
 * Turns a Plan into XML text and back, and sorts files at Open by their first bytes. Export walks
 * the plan's seven top-level collections in a fixed order. Each object becomes an element named by
 * its lower-cased ObjectType, with a 1-based id and one child per field that its FieldsOf table
 * marks for XML, and account objects nest their five instruction collections. Import first brings
 * the bytes to UTF-8, parses them with pugixml and checks the root and version attributes.
 * XmlReader then fills the collections from the same field tables, stopping at the first error and
 * reporting it through the error string.
 */
#include "files/xml_plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <type_traits>

#include "core/version.h"
#include "files/archive.h"
#include "files/codepage.h"
#include "files/file_io.h"
#include "files/plan_fields.h"

namespace kel {

namespace {

using fields::FieldsOf;

// The parameters' element naming the tax law; a document without it is a plan under the acts.
const char* const kTaxLawElement = "taxlaw";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The collection element of each collection type word.
const char* CollectionElementName(const std::string& typeWord) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"params", "parameters"},    {"person", "persons"},
        {"annuity", "annuities"},    {"asset", "assets"},
        {"insurance", "insurances"}, {"ira", "iras"},
        {"pension", "pensions"},     {"beneficiary", "beneficiaries"},
        {"payin", "payins"},         {"payout", "payouts"},
        {"transfer", "transfers"},   {"deposit", "deposits"},
    };
    for (const auto& [word, name] : kNames) {
        if (typeWord == word) return name;
    }
    // A type word that is not listed gives an empty string.
    return "";
}

// The ToText, FromText and TypeName overloads are picked by std::visit from the type of the member
// named in a field table.
std::string ToText(const std::string& v) { return v; }
std::string ToText(Currency v) { return CurrencyToText(v); }
std::string ToText(Integer v) { return IntegerToText(v); }
std::string ToText(Single v) { return SingleToText(v); }
std::string ToText(bool v) { return BooleanToText(v); }
std::string ToText(Date v) { return DateToText(v); }

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Text values are kept exactly as written, blanks and line ends included; every other type is
// trimmed before parsing.
bool FromText(const std::string& t, std::string& out) {
    out = t;
    return true;
}
bool FromText(const std::string& t, Currency& out) { return CurrencyFromText(Trimmed(t), out); }
bool FromText(const std::string& t, Integer& out) { return IntegerFromText(Trimmed(t), out); }
bool FromText(const std::string& t, Single& out) {
    return SingleFromText(Trimmed(t), out);
}
bool FromText(const std::string& t, bool& out) {
    // The export writes "True" and "False"; a hand-written file may use any case.
    const std::string v = Lower(Trimmed(t));
    // Only these two words count: "TRUE" gives true, while "yes" or "1" is refused.
    if (v != "true" && v != "false") return false;
    out = v == "true";
    return true;
}
bool FromText(const std::string& t, Date& out) { return DateFromText(Trimmed(t), out); }

// Used only to name the expected type in import error messages.
const char* TypeName(const std::string&) { return "text"; }
const char* TypeName(Currency) { return "money amount"; }
const char* TypeName(Integer) { return "whole number"; }
const char* TypeName(Single) { return "rate"; }
const char* TypeName(bool) { return "True or False"; }
const char* TypeName(Date) { return "date (m/d/yyyy)"; }

template <class T>
pugi::xml_node BuildObjectElement(const T& object, pugi::xml_node parent, int itemNumber) {
    // Fields appear as children in the order of the field table, each with its value as the
    // element's text; fields not marked inXml are left out, and import skips them the same way.
    pugi::xml_node element = parent.append_child(Lower(object.ObjectType).c_str());
    element.append_attribute("id") = itemNumber;
    for (const auto& f : FieldsOf<T>()) {
        if (!f.inXml) continue;
        std::visit([&](auto member) { AppendPropertyElement(element, f.name, ToText(object.*member)); },
                   f.member);
    }
    return element;
}

template <class T>
pugi::xml_node BuildAccountElement(const T& account, pugi::xml_node parent, int itemNumber) {
    return BuildObjectElement(account, parent, itemNumber);
}

}  // namespace

// ---- Export -------------------------------------------------------------------------------------

bool IsXmlFileName(const std::string& path) {
    // Compares the last four characters without regard to case: "plan.XML" counts, but "xml" alone
    // does not.
    return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".xml";
}

std::filesystem::path XmlExportPath(const std::filesystem::path& chosen) {
    // Lowers only the file name; folders keep their case.
    return chosen.parent_path() / Lower(chosen.filename().string());
}

pugi::xml_node AppendPropertyElement(pugi::xml_node objectElement, const std::string& propertyName,
                                     const std::string& valueText) {
    // Import looks fields up by the lower-cased name using pugixml's case-sensitive child search,
    // so the name written here has to match it.
    pugi::xml_node element = objectElement.append_child(Lower(propertyName).c_str());
    element.append_child(pugi::node_pcdata).set_value(valueText.c_str());
    return element;
}

pugi::xml_node BuildXMLAccountNode(const Parameters& object, pugi::xml_node parent, int itemNumber) {
    pugi::xml_node element = BuildObjectElement(object, parent, itemNumber);
    // Written only for current law, so that a plan under the acts exports as it always did.
    if (object.Law == TaxLaw::Current) AppendPropertyElement(element, kTaxLawElement, TaxLawName(TaxLaw::Current));
    return element;
}
pugi::xml_node BuildXMLAccountNode(const PERSON& object, pugi::xml_node parent, int itemNumber) {
    return BuildObjectElement(object, parent, itemNumber);
}
pugi::xml_node BuildXMLAccountNode(const Account& object, pugi::xml_node parent, int itemNumber) {
    // Dispatches on the account's kind to the concrete type so that the type's own field table is
    // used; a kind not listed gives an empty node.
    switch (object.Kind()) {
        case AccountKind::Asset:
            return BuildObjectElement(*object.As<ASSET>(), parent, itemNumber);
        case AccountKind::Ira:
            return BuildObjectElement(*object.As<IRA>(), parent, itemNumber);
        case AccountKind::Pension:
            return BuildObjectElement(*object.As<PENSION>(), parent, itemNumber);
        case AccountKind::Annuity:
            return BuildObjectElement(*object.As<ANNUITY>(), parent, itemNumber);
        case AccountKind::Insurance:
            return BuildObjectElement(*object.As<INSURANCE>(), parent, itemNumber);
    }
    return {};
}

void BuildXMLInstructionNode(const DEPOSIT& object, pugi::xml_node parent, int itemNumber) {
    BuildObjectElement(object, parent, itemNumber);
}
void BuildXMLInstructionNode(const PAYIN& object, pugi::xml_node parent, int itemNumber) {
    BuildObjectElement(object, parent, itemNumber);
}
void BuildXMLInstructionNode(const PAYOUT& object, pugi::xml_node parent, int itemNumber) {
    BuildObjectElement(object, parent, itemNumber);
}
void BuildXMLInstructionNode(const TRANSFER& object, pugi::xml_node parent, int itemNumber) {
    BuildObjectElement(object, parent, itemNumber);
}
void BuildXMLInstructionNode(const BENEFICIARY& object, pugi::xml_node parent, int itemNumber) {
    BuildObjectElement(object, parent, itemNumber);
}

template <class T>
void AppendInstructionCollection(pugi::xml_node accountElement, const Collection<T>& collection) {
    const int count = collection.Count();
    // An empty collection writes no element at all; import then finds none and leaves the
    // collection empty.
    if (count == 0) return;
    pugi::xml_node element = accountElement.append_child(CollectionElementName(collection.CollectionType));
    element.append_attribute("count") = count;
    // Items are numbered from 1, matching Item's indexing and the id attribute.
    for (int i = 1; i <= count; ++i) BuildXMLInstructionNode(collection.Item(i), element, i);
}

template <class T>
void AppendObjectCollection(pugi::xml_node root, const Collection<T>& collection) {
    const int count = collection.Count();
    if (count == 0) return;
    pugi::xml_node element = root.append_child(CollectionElementName(collection.CollectionType));
    element.append_attribute("count") = count;
    for (int i = 1; i <= count; ++i) {
        const T& object = collection.Item(i);
        pugi::xml_node objectElement = BuildXMLAccountNode(object, element, i);
        // Only account types carry instruction collections; they nest inside each account element
        // in this order.
        if constexpr (std::is_base_of_v<Account, T>) {
            AppendInstructionCollection(objectElement, object.Beneficiaries);
            AppendInstructionCollection(objectElement, object.Payins);
            AppendInstructionCollection(objectElement, object.Payouts);
            AppendInstructionCollection(objectElement, object.Transfers);
            AppendInstructionCollection(objectElement, object.Deposits);
        }
    }
}

// Instantiated here for every collection type so that other files can call these templates.
template void AppendObjectCollection(pugi::xml_node, const Collection<Parameters>&);
template void AppendObjectCollection(pugi::xml_node, const Collection<PERSON>&);
template void AppendObjectCollection(pugi::xml_node, const Collection<ANNUITY>&);
template void AppendObjectCollection(pugi::xml_node, const Collection<ASSET>&);
template void AppendObjectCollection(pugi::xml_node, const Collection<INSURANCE>&);
template void AppendObjectCollection(pugi::xml_node, const Collection<IRA>&);
template void AppendObjectCollection(pugi::xml_node, const Collection<PENSION>&);
template void AppendInstructionCollection(pugi::xml_node, const Collection<BENEFICIARY>&);
template void AppendInstructionCollection(pugi::xml_node, const Collection<PAYIN>&);
template void AppendInstructionCollection(pugi::xml_node, const Collection<PAYOUT>&);
template void AppendInstructionCollection(pugi::xml_node, const Collection<TRANSFER>&);
template void AppendInstructionCollection(pugi::xml_node, const Collection<DEPOSIT>&);

void BuildPlanDocument(pugi::xml_document& document, const Plan& plan) {
    // The declaration names no encoding, so import takes the text as UTF-8, which is what
    // PlanToXmlText writes.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    // These version attributes are the ones LoadPlanFromXmlText checks before it reads anything
    // else.
    pugi::xml_node root = document.append_child("kelvandrum");
    root.append_attribute("major") = kVersionMajor;
    root.append_attribute("minor") = kVersionMinor;
    root.append_attribute("revision") = kVersionRevision;
    // Import accepts these collections in any order, but export always writes them in this one.
    AppendObjectCollection(root, plan.ParametersCollection);
    AppendObjectCollection(root, plan.Persons);
    AppendObjectCollection(root, plan.Annuities);
    AppendObjectCollection(root, plan.Assets);
    AppendObjectCollection(root, plan.Insurances);
    AppendObjectCollection(root, plan.IRAs);
    AppendObjectCollection(root, plan.Pensions);
}

std::string PlanToXmlText(const Plan& plan) {
    pugi::xml_document document;
    BuildPlanDocument(document, plan);
    std::ostringstream out;
    // format_raw writes no indentation or line breaks between elements, and
    // format_no_empty_element_tags writes an empty value as an open and close tag pair.
    document.save(out, "", pugi::format_raw | pugi::format_no_empty_element_tags, pugi::encoding_utf8);
    return out.str();
}

bool SavePlanAsXML(const Plan& plan, const std::filesystem::path& path, std::string* error) {
    // XmlExportPath lowers the file name before the write.
    return ReplaceFileContents(XmlExportPath(path), PlanToXmlText(plan), error);
}

// ---- Import -------------------------------------------------------------------------------------

namespace {

// Reads a parsed plan document into a Plan. Document picks the top-level collection elements,
// Objects creates one item per member element, and Object fills its fields and, for accounts,
// recurses into instruction collections. The first failure sets error_ and returns false all the
// way up; items added before it remain in the plan.
class XmlReader {
public:
    explicit XmlReader(std::string* error) : error_(error) {}

    bool Document(Plan& plan, pugi::xml_node root) {
        // Text, comments and unknown element names at this level are skipped.
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const std::string name = c.name();
            bool ok = true;
            if (name == "parameters")
                ok = Objects(plan.ParametersCollection, c);
            else if (name == "persons")
                ok = Objects(plan.Persons, c);
            else if (name == "annuities")
                ok = Objects(plan.Annuities, c);
            else if (name == "assets")
                ok = Objects(plan.Assets, c);
            else if (name == "insurances")
                ok = Objects(plan.Insurances, c);
            else if (name == "iras")
                ok = Objects(plan.IRAs, c);
            else if (name == "pensions")
                ok = Objects(plan.Pensions, c);
            if (!ok) return false;
        }
        return true;
    }

private:
    // The members of one collection element: every child named by the member's type word.
    template <class T>
    bool Objects(Collection<T>& collection, pugi::xml_node element) {
        const char* word = CollectionTraits<T>::TypeWord;
        int number = 0;
        // Only children named by the type word are read; the count attribute and other children
        // are ignored, and number is the 1-based position used in error messages.
        for (pugi::xml_node o = element.child(word); o; o = o.next_sibling(word)) {
            ++number;
            T* object = collection.AddNewItem();
            // A null item means the collection takes no more members.
            if (!object) {
                return Fail(error_, std::string("No more ") + element.name() + " can be created (<" + word +
                                        "> number " + std::to_string(number) + ").");
            }
            if (!Object(*object, o, number)) return false;
        }
        return true;
    }

    template <class T>
    bool Object(T& object, pugi::xml_node element, int number) {
        for (const auto& f : FieldsOf<T>()) {
            if (!f.inXml) continue;
            const std::string name = Lower(f.name);
            // The look-up is case-sensitive, so a property written in another case is treated as
            // absent.
            pugi::xml_node p = element.child(name.c_str());
            if (!p) continue;  // not in the document: the new object's value stays
            std::string text;
            if (!ElementText(p, text)) {
                return Fail(error_, "The element <" + name + "> of <" + element.name() + "> number " +
                                        std::to_string(number) + " holds other elements, not a value.");
            }
            const bool ok = std::visit(
                [&](auto member) {
                    auto& target = object.*member;
                    if (FromText(text, target)) return true;
                    return Fail(error_, "The element <" + name + "> of <" + element.name() + "> number " +
                                            std::to_string(number) + " holds \"" + text +
                                            "\", which is not a " + TypeName(target) + ".");
                },
                f.member);
            if (!ok) return false;
        }
        // Runs once all fields are read, before the tax law and before any nested collection is
        // filled.
        fields::AfterPropertiesRead(object);
        if constexpr (std::is_same_v<T, Parameters>) {
            if (!Law(object, element, number)) return false;
        }
        if constexpr (std::is_base_of_v<Account, T>) {
            // Child elements with other names among the properties are ignored.
            for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
                const std::string name = c.name();
                bool ok = true;
                if (name == "beneficiaries")
                    ok = Objects(object.Beneficiaries, c);
                else if (name == "payins")
                    ok = Objects(object.Payins, c);
                else if (name == "payouts")
                    ok = Objects(object.Payouts, c);
                else if (name == "transfers")
                    ok = Objects(object.Transfers, c);
                else if (name == "deposits")
                    ok = Objects(object.Deposits, c);
                if (!ok) return false;
            }
        }
        return true;
    }

    // The whole text of a value element: a comment may split it into several pieces
    // ("300<!--x-->000" is 300000). False when it holds elements.
    static bool ElementText(pugi::xml_node element, std::string& text) {
        // Comments and processing instructions are skipped; text and CDATA pieces are appended to
        // text, which callers pass in empty.
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                text += c.value();
            } else if (c.type() == pugi::node_element) {
                return false;
            }
        }
        return true;
    }

    bool Law(Parameters& params, pugi::xml_node element, int number) {
        // Set first, so a document without the element, such as the export of a plan under the
        // acts, gets the acts.
        params.Law = TaxLaw::Acts2001And2003;
        pugi::xml_node p = element.child(kTaxLawElement);
        if (!p) return true;
        std::string text;
        ElementText(p, text);
        for (const TaxLaw law : {TaxLaw::Acts2001And2003, TaxLaw::Current}) {
            // Matched against each law's name after trimming and without regard to case.
            if (Lower(Trimmed(text)) == Lower(TaxLawName(law))) {
                params.Law = law;
                return true;
            }
        }
        return Fail(error_, std::string("The element <") + kTaxLawElement + "> of <" + element.name() +
                                "> number " + std::to_string(number) + " holds \"" + text + "\", which is not \"" +
                                TaxLawName(TaxLaw::Current) + "\" or \"" + TaxLawName(TaxLaw::Acts2001And2003) +
                                "\".");
    }

    std::string* error_;
};

// The encoding named in the XML declaration, in lower case; empty when none is named.
std::string DeclaredEncoding(std::string_view xml) {
    // These three leading bytes are skipped so that a declaration after them is still found.
    if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
    if (xml.substr(0, 5) != "<?xml") return "";
    // Without "?>" the whole text is searched; for example, <?xml version="1.0"
    // encoding='ISO-8859-1'?> gives "iso-8859-1".
    const std::string declaration(xml.substr(0, xml.find("?>")));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string::npos) return "";
    const std::size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string::npos) return "";
    // The closing quote has to match the opening one.
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string::npos) return "";
    return Lower(declaration.substr(open + 1, close - open - 1));
}

// The document as UTF-8 text: a document declared as Latin-1 or Windows-1252 is converted, one
// declared (or taken) as UTF-8 must be valid UTF-8, and any other encoding is refused.
bool DocumentAsUtf8(std::string_view xml, std::string& utf8, std::string* error) {
    const std::string encoding = DeclaredEncoding(xml);
    // Each of these names is converted with the Windows-1252 table.
    if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "iso_8859-1" || encoding == "windows-1252" ||
        encoding == "cp1252") {
        utf8 = Windows1252ToUtf8(xml);
        return true;
    }
    // A missing name, UTF-8 and US-ASCII all go on to the UTF-8 check.
    if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8" && encoding != "us-ascii") {
        return Fail(error, "The XML document declares the encoding \"" + encoding +
                               "\", which this program cannot read (it reads UTF-8, ISO-8859-1 and Windows-1252).");
    }
    // InvalidUtf8Offset gives npos for valid text, and otherwise the offset of the first bad byte.
    const std::size_t bad = InvalidUtf8Offset(xml);
    if (bad != std::string_view::npos) {
        return Fail(error, "The XML document is not UTF-8 text: the byte at " + std::to_string(bad) +
                               " does not begin a character. Declare its encoding, or save it as UTF-8.");
    }
    utf8.assign(xml);
    return true;
}

}  // namespace

bool LoadPlanFromXmlText(Plan& plan, std::string_view bytes, std::string* error) {
    std::string text;
    if (!DocumentAsUtf8(bytes, text, error)) return false;
    const std::string_view xml = text;
    pugi::xml_document document;
    // Line ends inside texts are kept as written (an exported description may hold CR LF), and a
    // text of blanks alone is a value, not layout.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        // The offset is clamped to the text so that the quoted excerpt, up to 40 bytes from the
        // error, never starts past the end.
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0));
        const std::string near = std::string(xml.substr(std::min(offset, xml.size()), 40));
        return Fail(error, std::string("The XML document is malformed (") + parsed.description() +
                               ") at byte " + std::to_string(offset) + ": \"" + near + "\".");
    }
    // An empty document gives a null root with an empty name, which fails this test.
    pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "kelvandrum") {
        return Fail(error, "The XML document's root element is <" + std::string(root.name()) +
                               ">, not <kelvandrum>: it is not a Kelvandrum plan.");
    }
    // The export names the version that wrote it; a document from a later version may hold
    // properties whose meaning this program does not know.
    Integer version[3] = {};
    const char* names[3] = {"major", "minor", "revision"};
    bool hasVersion = true;
    // A missing attribute ends the loop and skips the version test, so a document without version
    // attributes is still read; an attribute that is present but not a whole number is an error.
    for (int i = 0; i < 3; ++i) {
        pugi::xml_attribute a = root.attribute(names[i]);
        if (!a) {
            hasVersion = false;
            break;
        }
        if (!IntegerFromText(Trimmed(a.value()), version[i])) {
            return Fail(error, std::string("The attribute ") + names[i] + " of <kelvandrum> holds \"" +
                                   a.value() + "\", which is not a whole number.");
        }
    }
    if (hasVersion && !ArchiveVersionIsReadable(version[0], version[1], version[2])) {
        return Fail(error, "The XML document was written by version " + std::to_string(version[0]) + "." +
                               std::to_string(version[1]) + "." + std::to_string(version[2]) +
                               ", later than this program (" + kVersionText + ").");
    }
    // A temporary reader carrying the error pointer does the rest.
    return XmlReader(error).Document(plan, root);
}

bool LoadPlanFromXmlFile(Plan& plan, const std::filesystem::path& path, std::string* error) {
    std::string bytes;
    if (!ReadFileContents(path, bytes, error)) return false;
    return LoadPlanFromXmlText(plan, bytes, error);
}

// ---- Classifying a file at Open -----------------------------------------------------------------

int ReadPlanFileText(Host& host, const std::filesystem::path& path, std::string& text) {
    std::string bytes, reason;
    if (!ReadFileContents(path, bytes, &reason)) {
        host.ShowMessage(reason + "\r\n" + path.string(), mb::OKOnly, kAppTitle);
        return kPlanFileUnreadable;
    }
    // Everything from the first NUL byte on is dropped, both for the conversion and for the checks
    // below.
    const auto nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    // text is converted for every kind of file, while the checks below use the raw bytes.
    text = Windows1252ToUtf8(bytes);
    // Only an exact prefix at byte 0 counts; anything else, an empty file included, is taken as an
    // archive.
    if (bytes.compare(0, 4, "PD94") == 0) return kPlanFileBase64Xml;
    if (bytes.compare(0, 5, "<?xml") == 0) return kPlanFileXml;
    return kPlanFileArchive;
}

std::string UnreadableFileMessage(const std::string& path) {
    // \r\n pairs separate the lines of the message box text.
    return "File: " + path + "\r\n\r\nThis file can not be read.";
}

std::string NotVersion2FileMessage(const std::string& path) {
    return "File: " + path + "\r\n\r\nThis file is not in Kelvandrum version 2 format and can not be read.";
}

}  // namespace kel
