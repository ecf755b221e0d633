// Window placement and control state in the settings file, for Qt windows. Positions and sizes are
// stored in twips, 15 to a pixel (a 96-dots-per-inch screen), so the file reads as it always has.
#pragma once

#include <filesystem>
#include <string>

#include "files/settings.h"

#include <QRect>

class QCheckBox;
class QMdiArea;
class QMdiSubWindow;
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
// main window and sizable windows, "WindowState" as the traits allow. "Top" and "Left" are the
// corner of the window's frame, "Height" and "Width" the size inside the frame. The window is held
// onto the available area of its screen (a child onto the main window's area), smaller if need be.
// Restore a top-level window before it is first shown: move() then places its frame, whereas a
// window made but not yet framed by the window manager would have its inside put there.
void RestoreWindowPlacement(QWidget& window, const std::string& windowName, const WindowTraits& traits,
                            const PlacementContext& context);

// `rect` moved and shrunk as little as needed to lie inside `area`.
QRect FitOnto(const QRect& rect, const QRect& area);

// Once a window is shown and its frame known: moves it (and shrinks it if need be) so that the
// frame lies whole on the available area of its screen. A window already there is left alone.
void KeepOnScreen(QWidget& window);

// The size of the area's viewport once nothing in it needs scroll bars.
QSize WorkAreaSize(const QMdiArea& area);

// Cascades the area's shown windows, all but `except`, so that each lies whole inside the area: all
// as large as the cascade leaves room for, and in further columns when the area is too short for
// one. The area then needs no scroll bars, unless it is smaller than a window can be.
void CascadeInside(QMdiArea& area, const QMdiSubWindow* except = nullptr);

// Writes "WindowState" and the bounds of the window's normal state.
void SaveWindowPlacement(QWidget& window, const std::string& windowName, const PlacementContext& context);

// The check box's state under the key "CheckBox." + its object name, in its window's section:
// "1" ticked, "0" not. Restoring sets the box, which runs its toggled handling as a click would.
void RestoreControlState(QCheckBox& box, const std::string& windowName, const PlacementContext& context);
void SaveControlState(const QCheckBox& box, const std::string& windowName, const PlacementContext& context);

}  // namespace kel
