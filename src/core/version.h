#pragma once

namespace kel {

// Application version written into plan files.
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 62;
inline constexpr const char* kVersionText = "2.0.62";

// The maker's web site, named in upgrade messages and opened from the Help menu.
inline constexpr const char* kMakerWebSite = "www.kelvandrum.com";

}  // namespace kel
