#include "present/command_line.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

struct CommandLineCase {
    const char* line;
    const char* file;
};

// The desktop opens whatever is left after the switches are dropped.
TEST(CommandLine, SwitchesAreDroppedAndThePathIsKeptWithItsSpaces) {
    const CommandLineCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"/s -x", ""},
        {"plan.kel", "plan.kel"},
        {"  /nosplash -v  My Plans/our  plan.kel  ", "My Plans/our  plan.kel"},
        // A word of the path that begins with "-" is taken for a switch.
        {"my -draft plan.kel", "my plan.kel"},
        {"/a   /b", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReduceCommandLine(c.line), c.file) << "command line \"" << c.line << "\"";
    }
}

}  // namespace
}  // namespace kel
