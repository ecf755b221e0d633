// The splash and the sponsorship window's check box.
#include "desktop/info_windows.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "files/settings.h"
#include "files/temp_dir.h"

namespace kel {
namespace {

using testing::TempDir;

TEST(Splash, AClickEndsTheWaitAndClosesIt) {
    FormSplash splash(nullptr);
    EXPECT_EQ(splash.SponsorNotice()->text().toStdString(),
              "Corp Sponsor Wanted.   See \"Help/Sponsor\" Menu Selection.");
    EXPECT_EQ(splash.VersionLine()->text().toStdString().rfind("Version 2.0.62", 0), 0u);
    EXPECT_EQ(splash.width(), 480);  // as wide as its picture

    QTimer::singleShot(20, &splash, [&] {
        // A click on the version line reaches the splash too.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(splash.VersionLine(), &press);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    splash.ShowAndWait(60);
    EXPECT_LT(elapsed.elapsed(), 30000);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, WithoutAClickItClosesWhenTheTimeIsUp) {
    FormSplash splash(nullptr);
    splash.ShowAndWait(1);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Sponsor, TheCheckBoxKeepsItsStateBetweenWindows) {
    TempDir dir;
    PlacementContext placement;
    placement.settingsFile = dir / "kelvandrum.ini";
    {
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
    for (QWidget* w : {static_cast<QWidget*>(&sponsor), static_cast<QWidget*>(about.get()),
                       static_cast<QWidget*>(disclaimer.get())}) {
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << w->objectName().toStdString();
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << w->objectName().toStdString();
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << w->objectName().toStdString();
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << w->objectName().toStdString();
    }
}

TEST(Sponsor, TheBannerOpensTheSponsorshipPage) {
    TempDir dir;
    PlacementContext placement;
    placement.settingsFile = dir / "kelvandrum.ini";
    std::vector<int> pages;
    FormSponsor sponsor(nullptr, placement, [&](int page) { pages.push_back(page); });
    auto* banner = sponsor.findChild<ClickablePicture*>("PictureBanner");
    ASSERT_NE(banner, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(banner, &press);
    EXPECT_EQ(pages, std::vector<int>{2});
}

}  // namespace
}  // namespace kel
