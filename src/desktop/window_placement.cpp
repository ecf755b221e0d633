#include "desktop/window_placement.h"

#include <cstdlib>

#include <QCheckBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace kel {

namespace {

int ToTwips(int pixels) { return pixels * kTwipsPerPixel; }
int ToPixels(int twips) { return twips / kTwipsPerPixel; }

int StateOf(const QWidget& w) {
    if (w.isMinimized()) return 1;
    if (w.isMaximized()) return 2;
    return 0;
}

void ApplyState(QWidget& w, int state) {
    if (!w.isVisible()) {
        // A window not shown yet takes the state without being shown by it.
        w.setWindowState(state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        return;
    }
    if (state == 1) {
        w.showMinimized();
    } else if (state == 2) {
        w.showMaximized();
    } else if (w.isMinimized() || w.isMaximized()) {
        w.showNormal();
    }
}

bool OnSomeScreen(const QRect& frame) {
    // The title bar's first pixels must be on a screen, or the user cannot grab the window.
    const QRect grip(frame.topLeft(), QSize(std::min(frame.width(), 120), 24));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(grip)) return true;
    }
    return false;
}

std::string ControlKey(const QCheckBox& box) { return ControlStateKey("CheckBox", box.objectName().toStdString()); }

}  // namespace

QWidget& PlacementFrame(QWidget& window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) return *sub;
    return window;
}

void RestoreWindowPlacement(QWidget& window, const std::string& windowName, const WindowTraits& traits,
                            const PlacementContext& context) {
    QWidget& frame = PlacementFrame(window);
    const QRect now = frame.geometry();
    const WindowPlacement current{StateOf(frame), ToTwips(now.y()), ToTwips(now.x()), ToTwips(now.height()),
                                  ToTwips(now.width())};
    const WindowPlacement p =
        kel::RestoreWindowPlacement(context.Section(windowName), current, traits, context.settingsFile);
    QRect target(ToPixels(p.left), ToPixels(p.top), ToPixels(p.width), ToPixels(p.height));
    if (target.width() <= 0 || target.height() <= 0) target.setSize(now.size());
    if (frame.isWindow() && !OnSomeScreen(target)) target.moveTopLeft(now.topLeft());
    if (traits.isMainWindow || traits.sizableBorder) {
        frame.setGeometry(target);
    } else {
        frame.move(target.topLeft());
    }
    ApplyState(frame, p.windowState);
}

void SaveWindowPlacement(QWidget& window, const std::string& windowName, const PlacementContext& context) {
    QWidget& frame = PlacementFrame(window);
    const int state = StateOf(frame);
    QRect normal;
    if (frame.isWindow()) {
        normal = state == 0 ? frame.geometry() : frame.normalGeometry();
        if (normal.isEmpty()) normal = frame.geometry();
    } else {
        // A sub-window keeps no normal geometry of its own: show it normal to read its bounds.
        if (state != 0) frame.showNormal();
        normal = frame.geometry();
        ApplyState(frame, state);
    }
    const WindowPlacement bounds{0, ToTwips(normal.y()), ToTwips(normal.x()), ToTwips(normal.height()),
                                 ToTwips(normal.width())};
    kel::SaveWindowPlacement(context.Section(windowName), state, bounds, context.settingsFile);
}

void RestoreControlState(QCheckBox& box, const std::string& windowName, const PlacementContext& context) {
    const std::string stored = kel::RestoreControlState(context.Section(windowName), ControlKey(box),
                                                        box.isChecked() ? "1" : "0", context.settingsFile);
    // The stored value is a check box value: 0 unticked, 1 ticked (2, greyed, counts as ticked).
    box.setChecked(std::atoi(stored.c_str()) != 0);
}

void SaveControlState(const QCheckBox& box, const std::string& windowName, const PlacementContext& context) {
    kel::SaveControlState(context.Section(windowName), ControlKey(box), box.isChecked() ? "1" : "0",
                          context.settingsFile);
}

}  // namespace kel
