// Window placement and control state in the settings file, for Qt windows. Positions and sizes are
// stored in twips, 15 to a pixel (a 96-dots-per-inch screen), so the file reads as it always has.
#pragma once

#include <filesystem>
#include <string>

#include "files/settings.h"

class QCheckBox;
class QWidget;

namespace kel {

inline constexpr int kTwipsPerPixel = 15;

// Where placements go: the settings file and the application's name, which starts every window's
// section ("kelvandrum.FormMasterMDI").
struct PlacementContext {
    std::filesystem::path settingsFile;
    std::string appName = "kelvandrum";

    std::string Section(const std::string& windowName) const { return WindowSettingsSection(appName, windowName); }
};

// The window whose frame is placed: an MDI child's sub-window, else the window itself.
QWidget& PlacementFrame(QWidget& window);

// Reads the window's section and applies it: "Top" and "Left" always, "Height" and "Width" for the
// main window and sizable windows, "WindowState" as the traits allow. A child of the main window
// never starts above or left of the area; a top-level window whose stored position lies on no
// screen (a monitor that is gone) keeps its current position.
void RestoreWindowPlacement(QWidget& window, const std::string& windowName, const WindowTraits& traits,
                            const PlacementContext& context);

// Writes "WindowState" and the bounds of the window's normal state.
void SaveWindowPlacement(QWidget& window, const std::string& windowName, const PlacementContext& context);

// The check box's state under the key "CheckBox." + its object name, in its window's section:
// "1" ticked, "0" not. Restoring sets the box, which runs its toggled handling as a click would.
void RestoreControlState(QCheckBox& box, const std::string& windowName, const PlacementContext& context);
void SaveControlState(const QCheckBox& box, const std::string& windowName, const PlacementContext& context);

}  // namespace kel
