// The Host of the desktop: real message boxes, the progress window, and pending events.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <string>

#include "core/host.h"

class QWidget;

namespace kel {

class FormProgress;

// Texts are built with carriage returns (alone or before a line feed); Qt's boxes and labels want
// line feeds.
QString WithLineFeeds(const std::string& text);

// The busy (hourglass) pointer for as long as it lives. Nests.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Message boxes use the platform's flag values: the low bits choose the buttons (0 OK, 1 OK and
// Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel), 16/32/48/64 the icon,
// 256/512 make the second or third button the default; the result is the pressed button's value
// (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No). While the progress window is loaded it
// stays on top; around a box it is lowered so the box is not hidden behind it. Progress calls reach
// that window; without one they only report the stop request. A box asked for from another thread
// is shown on the window thread, which the caller waits for: the window thread must go on running
// events while it waits for such a thread.
class GuiHost : public Host {
public:
    explicit GuiHost(QWidget* boxParent = nullptr);

    void SetBoxParent(QWidget* parent) { boxParent_ = parent; }
    void SetProgressWindow(FormProgress* window);
    FormProgress* ProgressWindow() const;

    int ShowMessage(const std::string& text, int buttons, const std::string& title) override;

    bool ShowCalculationProgressControls() override;
    bool ShowSimulationProgressControls() override;
    bool SetCalculationYear(const std::string& text) override;
    bool SetCalculationPercentage(int percent) override;
    bool SetSimulationPercentage(float fraction) override;
    bool SetCalculationFloodColor(FloodColor color) override;
    bool SetSimulationFloodColor(FloodColor color) override;
    bool SetSimulationComment(const std::string& text) override;
    bool StopRequested() const override;
    void ClearStopRequest() override;
    bool ShowEachHistogram() const override;
    // Runs pending window events (on the window thread; elsewhere there is nothing to run).
    void DoEvents() override;

    // How flags become a box, and a pressed button a result.
    static QMessageBox::StandardButtons ButtonsFor(int flags);
    static QMessageBox::StandardButton DefaultButtonFor(int flags);
    static QMessageBox::Icon IconFor(int flags);
    static int ResultFor(QMessageBox::StandardButton button);

private:
    int ShowMessageHere(const std::string& text, int buttons, const std::string& title);

    QPointer<QWidget> boxParent_;
    QPointer<FormProgress> progress_;
};

}  // namespace kel
