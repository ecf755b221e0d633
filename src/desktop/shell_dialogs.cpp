#include "desktop/shell_dialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>

#include "desktop/info_windows.h"

namespace kel {

namespace {

QString Run(QWidget* parent, const FileDialogOptions& o, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, o.title, o.folder, o.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen && o.mustExist ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    if (!o.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(o.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !o.confirmOverwrite);
    if (!o.fileName.isEmpty()) dialog.selectFile(o.fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace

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
