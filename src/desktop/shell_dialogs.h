// The outside pieces the main window uses that a test must be able to script: the Open and Save As
// dialogs, modal windows, the splash's wait and the web browser. The program uses SystemDialogs;
// the desktop tests answer with a scripted implementation.
#pragma once

#include <QString>
#include <qnamespace.h>

class QDialog;
class QObject;
class QUrl;
class QWidget;

namespace kel {

// The frame of the program's dialogs: a title and a close box, no minimise or maximise buttons.
inline constexpr Qt::WindowFlags kDialogFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Gives every dialog the program opens, Qt's own among them (the print dialog and its properties,
// page setup and file dialogs, message boxes), the frame above as it is shown, without hiding it.
// Installed once on the application.
void UseDialogFrameForEveryDialog(QObject& application);

class FormSplash;

struct FileDialogOptions {
    QString title;
    QString fileName;       // the name filled in when the dialog opens
    QString folder;         // where it opens
    QString filter;         // "Kelvandrum (*.kel);;All files (*)"
    QString defaultSuffix;  // "kel": added to a name typed without an extension
    bool confirmOverwrite = false;
    bool mustExist = false;
};

class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    // The chosen path, or an empty string when the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const FileDialogOptions& options) = 0;
    virtual QString SaveFileName(QWidget* parent, const FileDialogOptions& options) = 0;
    // Runs a modal window until it closes and returns its result.
    virtual int RunModal(QDialog& dialog) = 0;
    // Shows the splash until `seconds` have passed or the user clicks it, then closes it.
    virtual void ShowSplash(FormSplash& splash, int seconds) = 0;
    // Opens an address in the user's browser; false when nothing could open it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

class SystemDialogs : public ShellDialogs {
public:
    QString OpenFileName(QWidget* parent, const FileDialogOptions& options) override;
    QString SaveFileName(QWidget* parent, const FileDialogOptions& options) override;
    int RunModal(QDialog& dialog) override;
    void ShowSplash(FormSplash& splash, int seconds) override;
    bool OpenUrl(const QUrl& url) override;
};

}  // namespace kel
