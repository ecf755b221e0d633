// The XML form of a plan: the export written by Save As with a name ending in ".xml", the import
// that reads the same document back (so that plans can be written and reviewed as text), and the
// classification of a file at Open.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/host.h"
#include "model/plan.h"

namespace kel {

// ---- Export -------------------------------------------------------------------------------------

// True when a chosen file name ends in ".xml", in any case.
bool IsXmlFileName(const std::string& path);

// The file an export to `chosen` writes: the name in lower case, the folders as chosen.
std::filesystem::path XmlExportPath(const std::filesystem::path& chosen);

// Adds the declaration, the root element `kelvandrum` with the application's version and the
// non-empty top-level collections to an empty document.
void BuildPlanDocument(pugi::xml_document& document, const Plan& plan);

// The whole document as text: UTF-8, no whitespace between elements.
std::string PlanToXmlText(const Plan& plan);

// Writes the export to XmlExportPath(path), replacing an existing file only once the whole document
// was written. The plan is not changed either way. False with the reason in `error` on failure.
bool SavePlanAsXML(const Plan& plan, const std::filesystem::path& path, std::string* error = nullptr);

// The building blocks of the document. A collection with no members writes nothing; an account
// collection also writes each account's instruction collections.
template <class T>
void AppendObjectCollection(pugi::xml_node root, const Collection<T>& collection);
template <class T>
void AppendInstructionCollection(pugi::xml_node accountElement, const Collection<T>& collection);
pugi::xml_node AppendPropertyElement(pugi::xml_node objectElement, const std::string& propertyName,
                                     const std::string& valueText);
// The object element (named by the type word, with `id` = itemNumber) holding the property elements,
// appended to `parent`. For accounts the caller appends the instruction collections to it.
pugi::xml_node BuildXMLAccountNode(const Parameters& object, pugi::xml_node parent, int itemNumber);
pugi::xml_node BuildXMLAccountNode(const PERSON& object, pugi::xml_node parent, int itemNumber);
pugi::xml_node BuildXMLAccountNode(const Account& object, pugi::xml_node parent, int itemNumber);
void BuildXMLInstructionNode(const DEPOSIT& object, pugi::xml_node parent, int itemNumber);
void BuildXMLInstructionNode(const PAYIN& object, pugi::xml_node parent, int itemNumber);
void BuildXMLInstructionNode(const PAYOUT& object, pugi::xml_node parent, int itemNumber);
void BuildXMLInstructionNode(const TRANSFER& object, pugi::xml_node parent, int itemNumber);
void BuildXMLInstructionNode(const BENEFICIARY& object, pugi::xml_node parent, int itemNumber);

// ---- Import -------------------------------------------------------------------------------------

// Reads an exported document into the plan's collections (freshly emptied, as for LoadPlanArchive).
// Properties are found by name, so their order does not matter; a missing property keeps the new
// object's value, and unknown elements and attributes are ignored. Fails, with a message naming
// the element and its text, on a malformed document, a value that does not parse, a root other
// than `kelvandrum`, or a document written by a later version.
bool LoadPlanFromXmlText(Plan& plan, std::string_view xml, std::string* error = nullptr);
bool LoadPlanFromXmlFile(Plan& plan, const std::filesystem::path& path, std::string* error = nullptr);

// ---- Classifying a file at Open -----------------------------------------------------------------

enum PlanFileKind : int {
    kPlanFileUnreadable = 1,
    kPlanFileArchive = 2,
    kPlanFileXml = 3,
    kPlanFileBase64Xml = 4,
};

// Reads the file as single-byte text up to its first NUL byte (returned in `text`, as UTF-8) and
// tells what it holds by its first characters: "PD94" (Base64 of an XML declaration) 4, "<?xml" 3,
// anything else 2. When the file cannot be read, shows the reason and the path and returns 1.
int ReadPlanFileText(Host& host, const std::filesystem::path& path, std::string& text);

// The messages the Open command shows for kinds 1, 3 and 4.
std::string UnreadableFileMessage(const std::string& path);
std::string NotVersion2FileMessage(const std::string& path);

}  // namespace kel
