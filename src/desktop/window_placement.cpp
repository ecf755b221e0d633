#include "desktop/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QCheckBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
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

// The screen area the window belongs on: the screen under the rectangle's centre, else the one
// under the window, else the first.
QRect AvailableAreaFor(const QWidget& w, const QRect& rect) {
    if (QScreen* screen = QGuiApplication::screenAt(rect.center())) return screen->availableGeometry();
    if (QScreen* screen = w.screen()) return screen->availableGeometry();
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

std::string ControlKey(const QCheckBox& box) { return ControlStateKey("CheckBox", box.objectName().toStdString()); }

}  // namespace

QWidget& PlacementFrame(QWidget& window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) return *sub;
    return window;
}

QRect FitOnto(const QRect& rect, const QRect& area) {
    QRect r = rect;
    r.setWidth(std::clamp(r.width(), 1, std::max(1, area.width())));
    r.setHeight(std::clamp(r.height(), 1, std::max(1, area.height())));
    r.moveLeft(std::clamp(r.left(), area.left(), area.left() + area.width() - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.top() + area.height() - r.height()));
    return r;
}

// "Top" and "Left" hold the corner of the window's frame (where the user sees the window),
// "Height" and "Width" the size inside it. Each is put back the way it was taken - the corner with
// move(), which places the frame, the size with resize() - so a window comes back where it was
// however wide the window manager's frame is, instead of creeping by a title bar each time.
void RestoreWindowPlacement(QWidget& window, const std::string& windowName, const WindowTraits& traits,
                            const PlacementContext& context) {
    QWidget& frame = PlacementFrame(window);
    const QPoint corner = frame.isWindow() ? frame.frameGeometry().topLeft() : frame.pos();
    const QSize inside = frame.size();
    const WindowPlacement current{StateOf(frame), ToTwips(corner.y()), ToTwips(corner.x()), ToTwips(inside.height()),
                                  ToTwips(inside.width())};
    const WindowPlacement p =
        kel::RestoreWindowPlacement(context.Section(windowName), current, traits, context.settingsFile);
    QRect target(ToPixels(p.left), ToPixels(p.top), ToPixels(p.width), ToPixels(p.height));
    if (target.width() <= 0 || target.height() <= 0) target.setSize(inside);
    const bool sizable = traits.isMainWindow || traits.sizableBorder;
    if (!sizable) target.setSize(inside);
    // However large or far away the stored numbers are, the window comes back whole on a screen
    // (or, as a child, inside the main window's area).
    if (frame.isWindow()) {
        const QSize margins = frame.frameGeometry().size() - frame.geometry().size();
        QRect outer(target.topLeft(), target.size() + margins);
        outer = FitOnto(outer, AvailableAreaFor(frame, outer));
        target = QRect(outer.topLeft(), outer.size() - margins);
    } else if (QWidget* area = frame.parentWidget()) {
        const QRect inArea(QPoint(0, 0), area->size());
        if (inArea.width() > 0 && inArea.height() > 0) target = FitOnto(target, inArea);
    }
    frame.move(target.topLeft());
    if (sizable) frame.resize(target.size());
    ApplyState(frame, p.windowState);
}

void KeepOnScreen(QWidget& window) {
    if (!window.isWindow() || window.isMaximized() || window.isMinimized()) return;
    const QRect frame = window.frameGeometry();
    const QRect fitted = FitOnto(frame, AvailableAreaFor(window, frame));
    if (fitted == frame) return;
    window.move(fitted.topLeft());
    window.resize(window.size() - (frame.size() - fitted.size()));
}

void SaveWindowPlacement(QWidget& window, const std::string& windowName, const PlacementContext& context) {
    QWidget& frame = PlacementFrame(window);
    const int state = StateOf(frame);
    QRect normal;
    if (frame.isWindow()) {
        // The normal-state frame: its corner from the frame, its size from the inside.
        const QRect inside = state == 0 || frame.normalGeometry().isEmpty() ? frame.geometry() : frame.normalGeometry();
        const QPoint offset = frame.geometry().topLeft() - frame.frameGeometry().topLeft();
        normal = QRect(inside.topLeft() - offset, inside.size());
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

QSize WorkAreaSize(const QMdiArea& area) { return area.contentsRect().size(); }

void CascadeInside(QMdiArea& area, const QMdiSubWindow* except) {
    // Tabs show one window at a time, each over the whole area.
    if (area.viewMode() == QMdiArea::TabbedView) return;
    std::vector<QMdiSubWindow*> frames;
    QSize least(0, 0);
    for (QMdiSubWindow* frame : area.subWindowList(QMdiArea::CreationOrder)) {
        if (frame == except || frame->isHidden() || frame->isMinimized()) continue;
        if (frame->isMaximized()) frame->showNormal();
        frames.push_back(frame);
        least = least.expandedTo(frame->minimumSizeHint());
    }
    if (frames.empty()) return;
    const QSize room = WorkAreaSize(area);
    const int count = static_cast<int>(frames.size());
    // One title bar down and a little to the right per window, as Qt's own cascade steps.
    const int down = std::max(1, frames.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frames.front()));
    const int right = 10;
    const int rows = std::clamp((room.height() - least.height()) / down + 1, 1, count);
    const int columns = (count + rows - 1) / rows;
    const int columnStep =
        columns > 1 ? std::max(0, (room.width() - least.width() - (rows - 1) * right) / (columns - 1)) : 0;
    // Every window as large as the cascade leaves room for, so that each shows as much as it can
    // when it comes to the front.
    const QSize size = QSize(room.width() - (columns - 1) * columnStep - (rows - 1) * right,
                             room.height() - (rows - 1) * down)
                           .expandedTo(least);
    for (int i = 0; i < count; ++i) {
        const QPoint corner((i / rows) * columnStep + (i % rows) * right, (i % rows) * down);
        frames[i]->setGeometry(QRect(corner, size));
    }
}

}  // namespace kel
