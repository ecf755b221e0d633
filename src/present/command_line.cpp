#include "present/command_line.h"

#include <vector>

namespace kel {

std::string ReduceCommandLine(const std::string& commandLine) {
    const auto first = commandLine.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = commandLine.find_last_not_of(' ');
    const std::string trimmed = commandLine.substr(first, last - first + 1);

    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto space = trimmed.find(' ', start);
        parts.push_back(trimmed.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    std::string result;
    bool any = false;
    for (const auto& part : parts) {
        if (!part.empty() && (part[0] == '/' || part[0] == '-')) continue;
        if (any) result += ' ';
        result += part;
        any = true;
    }
    // Runs of spaces between a switch and the path leave empty parts at the ends; a path never
    // starts or ends with a space here, since the line itself was trimmed.
    const auto from = result.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return result.substr(from, result.find_last_not_of(' ') - from + 1);
}

}  // namespace kel
