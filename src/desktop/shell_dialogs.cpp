/*
 * Runs Qt's own file dialogs for the SystemDialogs Open and Save As calls, and hands its other
 * calls straight on to the dialog's exec, the splash's wait and QDesktopServices. Both file calls
 * share one helper that turns FileDialogOptions into QFileDialog settings. The file also installs
 * a single application-wide event filter that rewrites each dialog's window flags as it is shown,
 * so dialogs the program never builds itself get the kDialogFrame look too.
 */
#include "desktop/shell_dialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QUrl>
#include <QWindow>

#include "desktop/info_windows.h"

namespace kel {

namespace {

// Only an Open with mustExist insists on an existing file; a Save always allows any name. The
// result is the first selected path, or an empty string when the dialog was cancelled or returned
// no selection.
QString Run(QWidget* parent, const FileDialogOptions& o, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, o.title, o.folder, o.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen && o.mustExist ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    if (!o.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(o.defaultSuffix);
    // The option is the inverse of confirmOverwrite, so the default options (false) turn Qt's
    // overwrite question off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !o.confirmOverwrite);
    if (!o.fileName.isEmpty()) dialog.selectFile(o.fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

// Puts the dialog frame on each dialog window as it is shown. The show event comes before the
// window is mapped, so the window manager reads the frame from the start; telling the native window
// directly spares the hide that QWidget::setWindowFlags would cause.
class DialogFrameFilter : public QObject {
public:
    using QObject::QObject;
    // Always returns false, so the show event still reaches the dialog; the filter only changes
    // its flags on the way.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr || !dialog->isWindow()) return false;
        const Qt::WindowFlags flags = dialog->windowFlags();
        // Frameless windows and any window whose type bits are not exactly Qt::Dialog keep their
        // own flags.
        if (flags.testFlag(Qt::FramelessWindowHint) || (flags & Qt::WindowType_Mask) != Qt::Dialog) return false;
        const Qt::WindowFlags framed =
            (flags & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint)) |
            kDialogFrame;
        if (framed == flags) return false;
        // overrideWindowFlags stores the flags without recreating the window. The native window,
        // when it already exists, is given the same flags directly.
        dialog->overrideWindowFlags(framed);
        if (QWindow* window = dialog->windowHandle()) window->setFlags(framed);
        return false;
    }
};

}  // namespace

void UseDialogFrameForEveryDialog(QObject& application) {
    application.installEventFilter(new DialogFrameFilter(&application));
}

QString SystemDialogs::OpenFileName(QWidget* parent, const FileDialogOptions& options) {
    return Run(parent, options, QFileDialog::AcceptOpen);
}

QString SystemDialogs::SaveFileName(QWidget* parent, const FileDialogOptions& options) {
    return Run(parent, options, QFileDialog::AcceptSave);
}

int SystemDialogs::RunModal(QDialog& dialog) { return dialog.exec(); }

void SystemDialogs::ShowSplash(FormSplash& splash, int seconds) { splash.ShowAndWait(seconds); }

bool SystemDialogs::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace kel
