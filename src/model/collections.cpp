#include "model/collections.h"

#include <string>

namespace kel {

void ReportAddNewItemFailure(Host* host, const char* className, int number, const std::string& description) {
    if (!host) return;
    // The number reads as the platform's Str() writes it: a blank in place of a plus sign.
    std::string numberText = (number >= 0 ? " " : "") + std::to_string(number);
    std::string text =
        "Error # " + numberText + " was generated in " + className + " class module." + "\r" + description;
    host->ShowMessage(text, mb::OKOnly, kAppTitle);
}

}  // namespace kel
