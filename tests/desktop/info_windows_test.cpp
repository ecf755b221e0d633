// The splash, the sponsorship window's check box, the information texts and the frame of dialogs.
#include "desktop/info_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPrinter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

#include "core/host.h"
#include "desktop/print_preview.h"
#include "desktop/shell_dialogs.h"
#include "files/settings.h"
#include "files/temp_dir.h"

namespace kel {
namespace {

using testing::TempDir;

// The splash is built with no parent, and its notice text, the start of its version line and its
// 480-pixel width are checked before it is shown.
TEST(Splash, AClickEndsTheWaitAndClosesIt) {
    FormSplash splash(nullptr);
    EXPECT_EQ(splash.SponsorNotice()->text().toStdString(),
              "Corp Sponsor Wanted.   See \"Help/Sponsor\" Menu Selection.");
    EXPECT_EQ(splash.VersionLine()->text().toStdString().rfind("Version 2.0.62", 0), 0u);
    EXPECT_EQ(splash.width(), 480);  // as wide as its picture

    // The click is scheduled 20 ms ahead because ShowAndWait blocks. The timer fires inside the
    // wait's own event processing, and the press goes to the version line rather than the splash
    // itself.
    QTimer::singleShot(20, &splash, [&] {
        // A click on the version line reaches the splash too.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(splash.VersionLine(), &press);
    });
    // With a 60-second wait, finishing in under 30000 ms shows that the click ended the wait, not
    // the timeout.
    QElapsedTimer elapsed;
    elapsed.start();
    splash.ShowAndWait(60);
    EXPECT_LT(elapsed.elapsed(), 30000);
    EXPECT_FALSE(splash.isVisible());
}

// A one-second wait with no event queued must end by itself and leave the splash hidden.
TEST(Splash, WithoutAClickItClosesWhenTheTimeIsUp) {
    FormSplash splash(nullptr);
    splash.ShowAndWait(1);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Sponsor, TheCheckBoxKeepsItsStateBetweenWindows) {
    // The settings file sits in a scratch folder, so each run starts with the box unticked.
    TempDir dir;
    PlacementContext placement;
    placement.settingsFile = dir / "kelvandrum.ini";
    {
        // The inner scope destroys this first window, and that is when the ticked state is
        // expected to be written. The ini then holds "1" under the window's own section, and a
        // second window reads it back as ticked.
        FormSponsor sponsor(nullptr, placement, {});
        EXPECT_EQ(sponsor.Check1()->text().toStdString(), "Activate demonstration banner advertisement.");
        EXPECT_FALSE(sponsor.BannerChecked());
        sponsor.Check1()->setChecked(true);
    }
    EXPECT_EQ(ReadIniString("kelvandrum.FormSponsor", "CheckBox.Check1", "", placement.settingsFile), "1");
    FormSponsor again(nullptr, placement, {});
    EXPECT_TRUE(again.BannerChecked());
}

// Dialogs carry a title and a close box only: minimising or maximising a dialog only loses it.
TEST(Dialogs, HaveNoMinimiseOrMaximiseButtons) {
    TempDir dir;
    PlacementContext placement;
    placement.settingsFile = dir / "kelvandrum.ini";
    FormSponsor sponsor(nullptr, placement, {});
    auto about = MakeAboutWindow(nullptr, {});
    auto disclaimer = MakeDisclaimerWindow(nullptr);
    // Each of the three kinds of dialog is checked, and the object name in each failure message
    // says which one broke the rule.
    for (QWidget* w : {static_cast<QWidget*>(&sponsor), static_cast<QWidget*>(about.get()),
                       static_cast<QWidget*>(disclaimer.get())}) {
        // CustomizeWindowHint must be set for the window manager to honour the explicit button
        // hints instead of its default title bar.
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << w->objectName().toStdString();
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << w->objectName().toStdString();
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << w->objectName().toStdString();
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << w->objectName().toStdString();
    }
}

// A plan is calculated under the acts of 2001 and 2003 or under current law; the windows that say
// which rules the program applies name both.
TEST(InfoTexts, AboutAndDisclaimerNameBothTaxLaws) {
    auto about = MakeAboutWindow(nullptr, {});
    auto disclaimer = MakeDisclaimerWindow(nullptr);
    // Both windows expose their text through Body(), so one loop checks each for the two phrases.
    for (const InfoWindow* window : {about.get(), disclaimer.get()}) {
        const std::string text = window->Body()->text().toStdString();
        EXPECT_NE(text.find("tax acts of 2001 and 2003"), std::string::npos) << text;
        EXPECT_NE(text.find("current law"), std::string::npos) << text;
    }
}

// Qt's own dialogs that the program opens get the same frame, on the widget and on the window the
// window manager reads: the print dialog, the file dialogs and a message box.
TEST(Dialogs, QtsOwnDialogsGetTheFrameToo) {
    // The static lambda installs the frame hook on the application only once per process, even
    // when this test runs repeatedly.
    static const bool installed = [] {
        UseDialogFrameForEveryDialog(*QApplication::instance());
        return true;
    }();
    (void)installed;
    HeadlessHost host;
    FormPrinter printer(host);
    SystemDialogs dialogs;
    // Each opener blocks in a modal loop, and its name travels with it so that a failure says
    // which dialog it was.
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"print", [&] { printer.RunPrintDialog(printer.Printer()); }},
        {"save", [&] { dialogs.SaveFileName(nullptr, FileDialogOptions{}); }},
        {"open", [&] { dialogs.OpenFileName(nullptr, FileDialogOptions{}); }},
        {"message", [] { QMessageBox::warning(nullptr, "Kelvandrum", "Invalid page number"); }},
    };
    for (const auto& [name, open] : openers) {
        bool seen = false;
        // The zero-delay timer runs inside the modal loop the opener starts. It finds the dialog
        // as the active modal widget, checks its flags and closes it so the opener returns; seen
        // stays false when nothing modal was open.
        QTimer::singleShot(0, [&, name = name] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            seen = true;
            // Both the widget's flags and those of its native window handle are checked, since the
            // window manager reads the latter.
            for (const Qt::WindowFlags flags : {dialog->windowFlags(), dialog->windowHandle()->flags()}) {
                EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << name;
                EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << name;
                EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << name;
                EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << name;
            }
            dialog->close();
        });
        open();
        EXPECT_TRUE(seen) << name << " opened no dialog";
    }
}

TEST(Sponsor, TheBannerOpensTheSponsorshipPage) {
    TempDir dir;
    PlacementContext placement;
    placement.settingsFile = dir / "kelvandrum.ini";
    std::vector<int> pages;
    // The callback records each page number asked for instead of opening a browser.
    FormSponsor sponsor(nullptr, placement, [&](int page) { pages.push_back(page); });
    // The banner is found by object name, and a press at (10, 10) should ask for page 2 exactly
    // once.
    auto* banner = sponsor.findChild<ClickablePicture*>("PictureBanner");
    ASSERT_NE(banner, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(banner, &press);
    EXPECT_EQ(pages, std::vector<int>{2});
}

}  // namespace
}  // namespace kel
