// The Help menu's windows (About, Sponsor, Disclaimer, the Monte Carlo help texts, the two tax
// acts), the component error window of the start-up, and the splash.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

#include "desktop/window_placement.h"

class QCheckBox;
class QHBoxLayout;

namespace kel {

// Opens Help page n (1 the help page, 2 sponsorship, 3 sponsorship payment, 4 components).
using WebPageOpener = std::function<void(int page)>;

// The version of this build, "2.0.62".
QString BuildVersion();

// A modal window with an optional picture, a heading, a few paragraphs and OK.
class InfoWindow : public QDialog {
    Q_OBJECT
public:
    InfoWindow(QWidget* parent, const QString& objectName, const QString& title, const QString& heading,
               const QString& html, const QString& picture = {});

    QLabel* Heading() const { return heading_; }
    QLabel* Body() const { return body_; }
    // Adds a button beside OK that runs `action`.
    void AddButton(const QString& caption, const std::function<void()>& action);

private:
    QLabel* heading_;
    QLabel* body_;
    QHBoxLayout* buttons_;
};

std::unique_ptr<InfoWindow> MakeAboutWindow(QWidget* parent, const WebPageOpener& openWebPage);
std::unique_ptr<InfoWindow> MakeDisclaimerWindow(QWidget* parent);
std::unique_ptr<InfoWindow> MakeTaxAct2001Window(QWidget* parent);
std::unique_ptr<InfoWindow> MakeTaxAct2003Window(QWidget* parent);
// 1 "Quick Start...", 2 "Some Details...", 3 "Special Note...".
std::unique_ptr<InfoWindow> MakeMonteCarloHelpWindow(QWidget* parent, int text);
std::unique_ptr<InfoWindow> MakeScriptRuntimeErrorWindow(QWidget* parent, const WebPageOpener& openWebPage);

// The sponsorship window. Its check box ("Check1") takes its saved state when the window is made
// and saves it when the window goes; while ticked, the main window shows the demonstration banner.
class FormSponsor : public QDialog {
    Q_OBJECT
public:
    FormSponsor(QWidget* parent, const PlacementContext& placement, const WebPageOpener& openWebPage);
    ~FormSponsor() override;

    QCheckBox* Check1() const { return check1_; }
    bool BannerChecked() const;

private:
    PlacementContext placement_;
    QCheckBox* check1_;
};

// The picture of the banner strip: clicking it opens the sponsorship page.
class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    explicit ClickablePicture(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The splash: borderless, as wide as its picture, centred over the main window, with the version
// line and the sponsor notice. A click anywhere on it closes it.
class FormSplash : public QWidget {
    Q_OBJECT
public:
    explicit FormSplash(QWidget* mainWindow);

    // Shows the splash and waits, running window events, until `seconds` have passed or the user
    // clicks it; then closes it.
    void ShowAndWait(int seconds);
    QLabel* VersionLine() const { return version_; }
    QLabel* SponsorNotice() const { return notice_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* mainWindow_;
    QLabel* version_;
    QLabel* notice_;
};

}  // namespace kel
