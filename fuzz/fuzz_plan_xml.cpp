// Feeds arbitrary text to the XML plan import: it must fail with a reason or make a plan that
// exports and imports again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/archive.h"
#include "files/plan_archive.h"
#include "files/xml_plan.h"
#include "model/plan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    kel::Plan plan;
    plan.ParametersCollection.AddNewItem();
    std::string error;
    if (!kel::LoadPlanFromXmlText(plan, xml, &error)) {
        if (error.empty()) {
            std::fprintf(stderr, "fuzz_plan_xml: a failed import gave no reason\n");
            std::abort();
        }
        return 0;
    }
    std::string first, second;
    kel::ArchiveToText(kel::BuildPlanArchive(plan), first);
    if (first.find('\0') != std::string::npos) return 0;  // XML cannot carry it back
    kel::Plan again;
    again.ParametersCollection.AddNewItem();
    if (!kel::LoadPlanFromXmlText(again, kel::PlanToXmlText(plan), &error)) {
        std::fprintf(stderr, "fuzz_plan_xml: the export does not import: %s\n", error.c_str());
        std::abort();
    }
    kel::ArchiveToText(kel::BuildPlanArchive(again), second);
    if (first != second) {
        std::fprintf(stderr, "fuzz_plan_xml: export then import changed the plan\n");
        std::abort();
    }
    return 0;
}
