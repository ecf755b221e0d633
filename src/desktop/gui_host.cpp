/*
 * Shows the program's message boxes and passes progress reports on to the progress window. Message
 * flags are split into a button set, a default button and an icon, and the clicked Qt button is
 * mapped back to an answer code. A call from another thread blocks until the main thread has shown
 * and closed the box. The progress methods forward to the progress window when one is set;
 * otherwise they only return StopRequested, which is then false.
 */
#include "desktop/gui_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QThread>

#include "desktop/progress_window.h"

namespace kel {

// Each BusyCursor pushes one override cursor and pops it when destroyed, so nested ones keep Qt's
// cursor stack balanced.
BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

GuiHost::GuiHost(QWidget* boxParent) : boxParent_(boxParent) {}

void GuiHost::SetProgressWindow(FormProgress* window) { progress_ = window; }

FormProgress* GuiHost::ProgressWindow() const { return progress_; }

// Only the button bits of the flags count; any kind not listed gets a single OK button.
QMessageBox::StandardButtons GuiHost::ButtonsFor(int flags) {
    switch (flags & mb::ButtonMask) {
        case mb::OKCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case mb::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case mb::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case mb::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case mb::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::StandardButton GuiHost::DefaultButtonFor(int flags) {
    // The buttons in the order the box shows them; 256 and 512 choose the second and third.
    static const QMessageBox::StandardButton order[][3] = {
        {QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::NoButton},
        {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::NoButton},
        {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
        {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
        {QMessageBox::Yes, QMessageBox::No, QMessageBox::NoButton},
        {QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::NoButton},
    };
    int kind = flags & mb::ButtonMask;
    // Kinds past the last row are clamped to the OK row, so the table is never read beyond its
    // end.
    if (kind > mb::RetryCancel) kind = mb::OKOnly;
    int position = (flags & 0x300) >> 8;
    // For example, YesNoCancel with 256 gives position 1 in the Yes, No, Cancel row, so No is the
    // default. YesNo with 512 finds NoButton in the third slot, and 768 gives 3; both fall back to
    // the first button.
    if (position > 2 || order[kind][position] == QMessageBox::NoButton) position = 0;
    return order[kind][position];
}

QMessageBox::Icon GuiHost::IconFor(int flags) {
    // Bits 0x70 hold the icon; a value that is none of the four icons shows no icon.
    switch (flags & 0x70) {
        case mb::Critical:
            return QMessageBox::Critical;
        case mb::Question:
            return QMessageBox::Question;
        case mb::Exclamation:
            return QMessageBox::Warning;
        case mb::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

int GuiHost::ResultFor(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return answer::OK;
        case QMessageBox::Cancel:
            return answer::Cancel;
        case QMessageBox::Abort:
            return answer::Abort;
        case QMessageBox::Retry:
            return answer::Retry;
        case QMessageBox::Ignore:
            return answer::Ignore;
        case QMessageBox::Yes:
            return answer::Yes;
        case QMessageBox::No:
            return answer::No;
        // Any other standard button reads as Cancel.
        default:
            return answer::Cancel;
    }
}

// Callers break lines with carriage-return pairs or lone returns; both become single line feeds
// for Qt.
QString WithLineFeeds(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

int GuiHost::ShowMessage(const std::string& text, int buttons, const std::string& title) {
    // From a worker thread, the box is shown on the main thread through a blocking queued call.
    // Capturing by reference works because this thread waits until the lambda has run.
    if (QThread::currentThread() != qApp->thread()) {
        int result = answer::Cancel;
        QMetaObject::invokeMethod(
            qApp, [&] { result = ShowMessageHere(text, buttons, title); }, Qt::BlockingQueuedConnection);
        return result;
    }
    return ShowMessageHere(text, buttons, title);
}

int GuiHost::ShowMessageHere(const std::string& text, int buttons, const std::string& title) {
    // Over the window the user works in (the print preview, the data-entry window), so that window
    // stays in front once the box is answered; else over the main window.
    QWidget* active = QApplication::activeWindow();
    // A hidden active window would leave the box with no visible owner, so the main window is used
    // then.
    QWidget* parent = active != nullptr && active->isVisible() ? active : boxParent_.data();
    QMessageBox box(IconFor(buttons), QString::fromStdString(title), WithLineFeeds(text), ButtonsFor(buttons), parent);
    box.setDefaultButton(DefaultButtonFor(buttons));
    box.setObjectName(QStringLiteral("KelvandrumMessageBox"));

    // The progress window drops its stay-on-top flag while the box is open, so it cannot cover the
    // box. The flag is restored only if a progress window is still set afterwards.
    const bool lower = progress_ && progress_->isVisible();
    if (lower) progress_->SetStaysOnTop(false);
    // The box is answered with the ordinary pointer even while a command shows the busy one.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
    if (lower && progress_) progress_->SetStaysOnTop(true);

    QAbstractButton* clicked = box.clickedButton();
    // No clicked button means the box was closed another way, such as by Escape: an OK-only box
    // counts as OK, any other as Cancel.
    if (clicked == nullptr) return (buttons & mb::ButtonMask) == mb::OKOnly ? answer::OK : answer::Cancel;
    return ResultFor(box.standardButton(clicked));
}

bool GuiHost::ShowCalculationProgressControls() {
    return progress_ ? progress_->ShowCalculationProgressControls() : StopRequested();
}

bool GuiHost::ShowSimulationProgressControls() {
    return progress_ ? progress_->ShowSimulationProgressControls() : StopRequested();
}

bool GuiHost::SetCalculationYear(const std::string& text) {
    return progress_ ? progress_->SetCalculationYear(QString::fromStdString(text)) : StopRequested();
}

bool GuiHost::SetCalculationPercentage(int percent) {
    return progress_ ? progress_->SetCalculationPercentage(percent) : StopRequested();
}

bool GuiHost::SetSimulationPercentage(float fraction) {
    return progress_ ? progress_->SetSimulationPercentage(fraction) : StopRequested();
}

bool GuiHost::SetCalculationFloodColor(FloodColor color) {
    return progress_ ? progress_->SetCalculationFloodColor(color) : StopRequested();
}

bool GuiHost::SetSimulationFloodColor(FloodColor color) {
    return progress_ ? progress_->SetSimulationFloodColor(color) : StopRequested();
}

bool GuiHost::SetSimulationComment(const std::string& text) {
    return progress_ ? progress_->SetSimulationComment(QString::fromStdString(text)) : StopRequested();
}

// Only the progress window's button asks for a stop.
bool GuiHost::StopRequested() const { return progress_ && progress_->StopRequested(); }

void GuiHost::ClearStopRequest() {
    if (progress_) progress_->ClearStopRequest();
}

bool GuiHost::ShowEachHistogram() const { return progress_ && progress_->ShowEachHistogram(); }

void GuiHost::DoEvents() {
    // Events are pumped only on the main thread; from a worker thread the call does nothing.
    if (QThread::currentThread() == qApp->thread()) QCoreApplication::processEvents();
}

}  // namespace kel
