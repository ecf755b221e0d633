// What the desktop tests share: dialogs that answer from a script, and helpers for the windows.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/host.h"
#include "desktop/info_windows.h"
#include "desktop/main_window.h"
#include "desktop/shell_dialogs.h"
#include "files/settings.h"
#include "files/temp_dir.h"

namespace kel::testing {

// Answers the file dialogs from queues (an empty queue answers Cancel), runs no modal window but
// records it (and lets the test look at it or tick its boxes first), never waits for the splash,
// and records the addresses it was asked to open.
class ScriptedDialogs : public ShellDialogs {
public:
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::vector<FileDialogOptions> openRequests;
    std::vector<FileDialogOptions> saveRequests;
    std::vector<QString> modalWindows;  // object names, in order
    std::function<void(QDialog&)> onModal;
    std::vector<int> splashSeconds;
    std::vector<QUrl> openedUrls;
    bool browserWorks = true;

    QString OpenFileName(QWidget*, const FileDialogOptions& options) override {
        openRequests.push_back(options);
        return Next(openAnswers);
    }
    QString SaveFileName(QWidget*, const FileDialogOptions& options) override {
        saveRequests.push_back(options);
        return Next(saveAnswers);
    }
    int RunModal(QDialog& dialog) override {
        modalWindows.push_back(dialog.objectName());
        if (onModal) onModal(dialog);
        return QDialog::Accepted;
    }
    void ShowSplash(FormSplash&, int seconds) override { splashSeconds.push_back(seconds); }
    bool OpenUrl(const QUrl& url) override {
        openedUrls.push_back(url);
        return browserWorks;
    }

private:
    static QString Next(std::deque<QString>& answers) {
        if (answers.empty()) return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// What a main window takes in a test: scripted boxes (or another host) and dialogs, a fixed date,
// and a settings file of its own in a scratch folder with the disclaimer acknowledged.
template <class HostType>
struct BasicTestShell {
    BasicTestShell() {
        env.host = &host;
        env.clock = &clock;
        env.settingsFile = dir / "kelvandrum.ini";
        env.appName = "kelvandrum";
        env.applicationFolder = KEL_SOURCE_DIR;
        env.dialogs = &dialogs;
        WriteIniString("Kelvandrum.Disclaimer", "Acknowledged", "true", env.settingsFile);
    }
    TempDir dir;
    HostType host;
    FixedClock clock{Date::FromYmd(2026, 12, 12)};
    ScriptedDialogs dialogs;
    ShellEnvironment env;
};
using TestShell = BasicTestShell<ScriptedHost>;

// Presses `button` on the next message box that opens (within a few seconds), and tells what the
// box looked like. A box that nobody expected would otherwise wait forever offscreen.
struct BoxSeen {
    bool seen = false;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    std::function<void()> during;  // runs while the box is open
    QObject guard;                 // the watch ends when this record goes
};

inline void AnswerNextBox(QMessageBox::StandardButton button, BoxSeen* seen = nullptr, int attempts = 200) {
    QObject* context = seen != nullptr ? &seen->guard : static_cast<QObject*>(qApp);
    QTimer::singleShot(10, context, [=] {
        QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (box == nullptr && w->isVisible()) box = qobject_cast<QMessageBox*>(w);
        }
        if (box == nullptr) {
            if (attempts > 0) AnswerNextBox(button, seen, attempts - 1);
            return;
        }
        if (seen != nullptr) {
            seen->seen = true;
            seen->text = box->text();
            seen->title = box->windowTitle();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            if (seen->during) seen->during();
        }
        if (QAbstractButton* b = box->button(button)) {
            b->click();
        } else {
            box->reject();
        }
    });
}

}  // namespace kel::testing
