// The pictures and the user guide compiled into the desktop library.
#pragma once

namespace kel {

// Registers the desktop's resources; the library is static, so the program must ask for them
// once before the first picture is loaded. Safe to call again.
void InitDesktopResources();

}  // namespace kel
