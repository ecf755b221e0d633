// Reads back what a spreadsheet file holds, for the tests: sheet names in order, every cell's
// value and each sheet's charts. Unpacks with the `unzip` program.
#pragma once

#include <pugixml.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kel::testing {

// One cell's value as read back: a number sets IsNumber and Number, while shared, inline and
// formula strings fill Text and leave IsNumber false.
struct XlsxCell {
    bool IsNumber = false;
    double Number = 0;
    std::string Text;
};

struct XlsxSheet {
    std::string Name;
    std::map<std::string, XlsxCell> Cells;  // by reference, "A1"
    std::vector<std::string> Charts;        // each chart's XML text

    // Returns a pointer into Cells, valid while the sheet is not changed, or null when no cell was
    // stored at that reference.
    const XlsxCell* Find(const std::string& ref) const {
        const auto it = Cells.find(ref);
        return it == Cells.end() ? nullptr : &it->second;
    }
    // Gives "" both for a missing cell and for a number cell, so a text comparison never passes on
    // a number.
    std::string Text(const std::string& ref) const {
        const XlsxCell* c = Find(ref);
        return c != nullptr && !c->IsNumber ? c->Text : "";
    }
    // Gives -1e300 for a missing or text cell, a value no test expects, so a check fails instead
    // of matching 0.
    double Number(const std::string& ref) const {
        const XlsxCell* c = Find(ref);
        return c != nullptr && c->IsNumber ? c->Number : -1e300;
    }
};

struct XlsxBook {
    std::vector<XlsxSheet> Sheets;
    std::string Error;  // empty when the file was read

    // Linear search by exact name; the first match wins, and the result is null when no sheet has
    // that name.
    const XlsxSheet* Sheet(const std::string& name) const {
        for (const auto& s : Sheets)
            if (s.Name == name) return &s;
        return nullptr;
    }
};

// Runs `unzip -v` through the shell with all output discarded; true only when the command exits
// with status 0, which the tests use to skip rather than fail.
inline bool UnzipAvailable() { return std::system("unzip -v >/dev/null 2>&1") == 0; }

namespace xlsx_detail {

// Wraps s in single quotes for the shell and turns each quote inside into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The archive unpacked into a scratch folder, removed again when done.
class Unpacked {
public:
    // The folder name joins the process id with a counter shared by every Unpacked in the process,
    // so the third one made in process 4242 unpacks into kel-xlsx-4242-3 and objects alive at once
    // never share a folder.
    explicit Unpacked(const std::filesystem::path& file) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("kel-xlsx-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Clears any leftover folder of that name first, so members from an earlier run cannot be
        // read as this archive's.
        std::filesystem::remove_all(dir_);
        // -o overwrites without asking and -qq silences the listing; both paths are quoted because
        // they may hold spaces or quotes.
        const std::string cmd = "unzip -qq -o " + ShellQuote(file.string()) + " -d " + ShellQuote(dir_.string()) +
                                " >/dev/null 2>&1";
        // ok_ records only unzip's exit status; Member still works after a failure and returns
        // empty strings.
        ok_ = std::system(cmd.c_str()) == 0;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Unpacked() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Copying is deleted because two copies would both remove the same folder.
    Unpacked(const Unpacked&) = delete;
    Unpacked& operator=(const Unpacked&) = delete;

    bool Ok() const { return ok_; }
    // One member; empty when it is missing.
    std::string Member(const std::string& name) const {
        // A member that is missing fails to open and gives an empty iterator range, so the result
        // is ""; binary mode keeps the bytes unchanged.
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path dir_;
    bool ok_ = false;
};

// One member of the archive at `file`; empty when it is missing.
inline std::string Member(const std::filesystem::path& file, const std::string& name) {
    // Unpacks the whole archive for one member and removes it again at once; keep an Unpacked when
    // reading several members.
    return Unpacked(file).Member(name);
}

// Drops a namespace prefix, so "x:sheet" gives "sheet" and a name with no colon comes back whole;
// lookups then work whatever prefix the file uses.
inline std::string LocalName(const char* name) {
    const std::string s = name;
    const std::size_t colon = s.find(':');
    return colon == std::string::npos ? s : s.substr(colon + 1);
}

// The first direct child with that local name, or an empty node; walking an empty node's children
// yields nothing, so chained lookups need no checks.
inline pugi::xml_node Child(pugi::xml_node node, const std::string& local) {
    for (pugi::xml_node c : node.children())
        if (LocalName(c.name()) == local) return c;
    return {};
}

// Direct children only, in document order; deeper matches are not collected.
inline std::vector<pugi::xml_node> Children(pugi::xml_node node, const std::string& local) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : node.children())
        if (LocalName(c.name()) == local) out.push_back(c);
    return out;
}

// Every <t> text under the node, in order (a rich text string has several).
inline void CollectText(pugi::xml_node node, std::string& out) {
    // Recurses into every element that is not a <t>, so <t> parts nested in rich text runs are
    // joined in order, while text outside any <t> is left out.
    for (pugi::xml_node c : node.children()) {
        if (LocalName(c.name()) == "t")
            out += c.child_value();
        else if (c.type() == pugi::node_element)
            CollectText(c, out);
    }
}

// The member a relationship points to, from the folder of the member that holds the relationship.
inline std::string Resolve(const std::string& fromFolder, const std::string& target) {
    // A leading slash marks a path from the archive root; it is dropped because members are read
    // relative to the unpacked folder.
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::filesystem::path p = std::filesystem::path(fromFolder) / target;
    // Otherwise the target is joined to the folder and normalized: from "xl/worksheets",
    // "../drawings/drawing1.xml" becomes "xl/drawings/drawing1.xml".
    return p.lexically_normal().generic_string();
}

// Relationship id -> member path, for the member at `memberPath`.
inline std::map<std::string, std::string> Relationships(const Unpacked& file, const std::string& memberPath) {
    std::map<std::string, std::string> out;
    const std::filesystem::path member(memberPath);
    const std::string folder = member.parent_path().generic_string();
    // The relationships sit beside the member in a _rels folder under its file name plus ".rels":
    // for "xl/workbook.xml" that is "xl/_rels/workbook.xml.rels".
    const std::string relsName = (member.parent_path() / "_rels" / (member.filename().string() + ".rels")).generic_string();
    pugi::xml_document doc;
    const std::string text = file.Member(relsName);
    // A member with no relationships, or unreadable ones, gives an empty map rather than an error.
    if (text.empty() || !doc.load_string(text.c_str())) return out;
    // If an Id repeats, the later target overwrites the earlier one.
    for (pugi::xml_node r : Children(doc.first_child(), "Relationship"))
        out[r.attribute("Id").value()] = Resolve(folder, r.attribute("Target").value());
    return out;
}

}  // namespace xlsx_detail

// Reads the workbook, then the shared strings, then each sheet in workbook order. On the first
// failure it returns the sheets read so far with Error set.
inline XlsxBook ReadXlsx(const std::filesystem::path& path) {
    using namespace xlsx_detail;
    XlsxBook book;
    const Unpacked file(path);
    pugi::xml_document workbook;
    const std::string workbookText = file.Member("xl/workbook.xml");
    // An empty text covers both a missing part and a failed unpack.
    if (workbookText.empty() || !workbook.load_string(workbookText.c_str())) {
        book.Error = "no workbook in " + path.string();
        return book;
    }
    // Maps each sheet's relationship id to its part path, for example "xl/worksheets/sheet1.xml".
    const auto workbookRels = Relationships(file, "xl/workbook.xml");

    std::vector<std::string> shared;
    pugi::xml_document strings;
    const std::string stringsText = file.Member("xl/sharedStrings.xml");
    // parse_ws_pcdata keeps text made only of whitespace, so a shared string of spaces reads back
    // as those spaces rather than empty. The strings are optional: without them shared stays
    // empty.
    if (!stringsText.empty() && strings.load_string(stringsText.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) {
        for (pugi::xml_node si : Children(strings.first_child(), "si")) {
            std::string s;
            CollectText(si, s);
            shared.push_back(s);
        }
    }

    // Sheets come in the order of the workbook's sheets list, which is the tab order.
    for (pugi::xml_node s : Children(Child(workbook.first_child(), "sheets"), "sheet")) {
        XlsxSheet sheet;
        sheet.Name = s.attribute("name").value();
        std::string id;
        // The id attribute carries a namespace prefix, so it is matched by local name; if several
        // match, the last one is used.
        for (pugi::xml_attribute a : s.attributes())
            if (LocalName(a.name()) == "id") id = a.value();
        const auto target = workbookRels.find(id);
        if (target == workbookRels.end()) {
            book.Error = "no part for the sheet " + sheet.Name;
            return book;
        }
        pugi::xml_document doc;
        const std::string text = file.Member(target->second);
        // A missing sheet part reads as empty text, which fails to parse and lands here too.
        if (!doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) {
            book.Error = "unreadable sheet " + sheet.Name;
            return book;
        }
        const pugi::xml_node root = doc.first_child();
        for (pugi::xml_node row : Children(Child(root, "sheetData"), "row")) {
            for (pugi::xml_node c : Children(row, "c")) {
                const std::string type = c.attribute("t").value();
                const pugi::xml_node v = Child(c, "v");
                XlsxCell cell;
                // A shared-string cell holds an index into shared; an index past the end leaves
                // Text empty, and the cell is then dropped below.
                if (type == "s") {
                    const std::size_t i = static_cast<std::size_t>(std::stoul(v.child_value()));
                    if (i < shared.size()) cell.Text = shared[i];
                } else if (type == "inlineStr") {
                    CollectText(Child(c, "is"), cell.Text);
                } else if (type == "str") {
                    cell.Text = v.child_value();
                } else if (v) {
                    cell.IsNumber = true;
                    cell.Number = std::stod(v.child_value());
                } else {
                    // A cell with neither a string type nor a value holds only formatting.
                    continue;  // a cell with looks only
                }
                // Cells whose text is empty are not stored, so Text gives "" for them just as for
                // absent cells.
                if (!cell.IsNumber && cell.Text.empty()) continue;
                // Keyed by the r attribute; a repeated reference keeps the later cell.
                sheet.Cells[c.attribute("r").value()] = cell;
            }
        }
        // Charts hang off the sheet's drawing.
        const auto sheetRels = Relationships(file, target->second);
        // Each drawing names its part through the sheet's relationships, and that part's own
        // relationships lead to the charts.
        for (pugi::xml_node d : Children(root, "drawing")) {
            std::string drawingId;
            for (pugi::xml_attribute a : d.attributes())
                if (LocalName(a.name()) == "id") drawingId = a.value();
            const auto drawing = sheetRels.find(drawingId);
            if (drawing == sheetRels.end()) continue;
            // Any relationship of the drawing whose path contains "charts/" counts as a chart, and
            // others are skipped. Charts follow the map's order, sorted by relationship id.
            for (const auto& [rid, member] : Relationships(file, drawing->second)) {
                (void)rid;
                if (member.find("charts/") != std::string::npos) sheet.Charts.push_back(file.Member(member));
            }
        }
        book.Sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace kel::testing
