// The standard 56-colour palette of spreadsheet colour indexes (1 black, 2 white, 3 red, ...).
#pragma once

#include <cstdint>

namespace kel {

inline constexpr int kPaletteSize = 56;

// The RGB value (0xRRGGBB) of a colour index 1..56; throws std::out_of_range for any other.
std::uint32_t PaletteColor(int colorIndex);

}  // namespace kel
