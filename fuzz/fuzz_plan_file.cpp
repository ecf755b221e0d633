// Feeds arbitrary bytes to the plan file reader and, when they make a plan, checks that the plan
// writes and reads back unchanged, through the plan file and through the XML export. Build with
// -DKEL_BUILD_FUZZ=ON and clang; compile the library with -fsanitize=fuzzer-no-link as well so that
// the reader's code is instrumented.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/host.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "files/xml_plan.h"
#include "model/plan.h"

namespace {

void Check(bool condition, const char* what, const std::string& detail = {}) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_plan_file: %s %s\n", what, detail.c_str());
        std::abort();
    }
}

// XML 1.0 cannot carry a NUL character, and a rate that is not a number has no text form that
// reads back; plans holding either are not expected to survive the export.
bool XmlCanCarry(const kel::Plan& plan) {
    std::string text;
    kel::ArchiveToText(kel::BuildPlanArchive(plan), text);
    if (text.find('\0') != std::string::npos) return false;
    if (text.find("NaN") != std::string::npos || text.find("Inf") != std::string::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kel::ArchiveValue archive;
    std::string error;
    if (!kel::DecodeArchive(bytes, archive, &error)) {
        Check(!error.empty(), "a failed read gave no reason");
        return 0;
    }

    std::string text;
    kel::ArchiveToText(archive, text);
    kel::HeadlessHost host;
    kel::CheckArchiveVersion(host, archive, "fuzz.kel");

    kel::Plan plan;
    plan.ParametersCollection.AddNewItem();
    if (!kel::LoadPlanArchive(plan, archive, &error)) return 0;

    // A loaded plan writes, reads and writes again to the same bytes.
    const kel::ArchiveValue built = kel::BuildPlanArchive(plan);
    std::string encoded;
    if (!kel::EncodeArchive(built, encoded, &error)) return 0;  // e.g. a text longer than a file can hold
    kel::ArchiveValue decoded;
    Check(kel::DecodeArchive(encoded, decoded, &error), "a written plan does not read back:", error);
    kel::Plan again;
    again.ParametersCollection.AddNewItem();
    Check(kel::LoadPlanArchive(again, decoded, &error), "a written plan does not load:", error);
    std::string reencoded;
    Check(kel::EncodeArchive(kel::BuildPlanArchive(again), reencoded), "a reloaded plan does not write");
    Check(reencoded == encoded, "write, read, write changed the bytes");

    // The XML export reads back to the same archive text.
    if (XmlCanCarry(plan)) {
        kel::Plan imported;
        imported.ParametersCollection.AddNewItem();
        Check(kel::LoadPlanFromXmlText(imported, kel::PlanToXmlText(plan), &error),
              "the export does not import:", error);
        std::string a, b;
        kel::ArchiveToText(kel::BuildPlanArchive(plan), a);
        kel::ArchiveToText(kel::BuildPlanArchive(imported), b);
        Check(a == b, "export then import changed the plan");
    }
    return 0;
}
