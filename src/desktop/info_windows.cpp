/*
 * Builds the program's small modal windows: a generic InfoWindow with an optional picture, a bold
 * heading, rich-text paragraphs and a button row that ends in OK, plus factory functions that fill
 * it with fixed texts, the sponsorship dialog and the start-up splash. Buttons that lead to web
 * pages call a WebPageOpener the caller passes in, with a page number, so these windows never open
 * addresses themselves. Each window first calls InitDesktopResources, because its pictures come
 * from ':/kelvandrum' resource paths. FormSponsor restores its check box when it is built and
 * saves it when it is destroyed, and FormSplash blocks in a local event loop until a timeout or a
 * click.
 */
#include "desktop/info_windows.h"

#include "desktop/shell_dialogs.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/version.h"
#include "desktop/resources.h"

namespace kel {

// fromLatin1 maps each byte to one character, so only single-byte version text comes through
// unchanged.
QString BuildVersion() { return QString::fromLatin1(kVersionText); }

namespace {

// The heading of a Help window: bold, four points above the body text.
QLabel* MakeHeading(const QString& text, QWidget* parent) {
    // The label's own font is the base, so the heading follows the style the label inherits: a
    // 9-point body gives a 13-point bold heading.
    auto* heading = new QLabel(text, parent);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    heading->setFont(big);
    return heading;
}

}  // namespace

// ---- The plain information window ---------------------------------------------------------------

InfoWindow::InfoWindow(QWidget* parent, const QString& objectName, const QString& title, const QString& heading,
                       const QString& html, const QString& picture)
    : QDialog(parent, kDialogFrame) {
    // Loaded before any pixmap below, because the picture paths name embedded resources.
    InitDesktopResources();
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);

    // From top to bottom the window holds the optional picture, the heading, the body, a stretch
    // and then the button row. The stretch takes any spare height, so the buttons stay at the
    // bottom when the dialog is enlarged.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    // An empty picture path adds no image row at all, so a text-only window starts with its
    // heading.
    if (!picture.isEmpty()) {
        auto* image = new QLabel(this);
        image->setObjectName("Picture");
        image->setPixmap(QPixmap(picture));
        image->setAlignment(Qt::AlignCenter);
        layout->addWidget(image);
    }
    heading_ = MakeHeading(heading, this);
    heading_->setObjectName("Heading");
    layout->addWidget(heading_);
    // RichText is forced rather than detected, so the HTML passed in is always rendered as markup.
    // The body can be selected with the mouse but not edited, and its 460-pixel minimum width
    // keeps word wrap from squeezing it into a narrow column.
    body_ = new QLabel(html, this);
    body_->setObjectName("Body");
    body_->setTextFormat(Qt::RichText);
    body_->setWordWrap(true);
    body_->setMinimumWidth(460);
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body_);
    layout->addStretch();

    // buttons_ is kept as a member so AddButton can insert into it later. It starts as a stretch
    // followed by OK, which keeps the buttons right-aligned.
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OK");
    // As the default button, OK is what Enter presses.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons_->addWidget(ok);
    layout->addLayout(buttons_);
}

void InfoWindow::AddButton(const QString& caption, const std::function<void()>& action) {
    auto* button = new QPushButton(caption, this);
    // The action is copied into the lambda, so the caller's function object need not outlive this
    // call.
    connect(button, &QPushButton::clicked, this, [action] { action(); });
    // Inserting at count() - 1 puts the new button just before OK and after any earlier extras.
    // With one extra the row is stretch, extra, OK; with two it is stretch, first, second, OK.
    buttons_->insertWidget(buttons_->count() - 1, button);
}

// ---- The texts --------------------------------------------------------------------------------------

std::unique_ptr<InfoWindow> MakeAboutWindow(QWidget* parent, const WebPageOpener& openWebPage) {
    // The build version replaces %1 when the window is made.
    const QString html = QStringLiteral(
        "<p><b>Version %1</b></p>"
        "<p>A calculator for household retirement and estate planning. It projects a plan year by "
        "year until the last spouse's life expectancy: spending wanted in retirement, inflation, "
        "returns, federal and state taxes, the persons of the household and their accounts with their "
        "deposits, payouts, transfers and beneficiaries. It applies the United States estate, gift and "
        "capital gain rules of the law the plan chooses: the tax acts of 2001 and 2003, or current law. "
        "A Monte Carlo simulation estimates how likely the final estate exceeds a range of values.</p>"
        "<p>Kelvandrum is a calculator, not financial, tax or legal advice.</p>")
                             .arg(BuildVersion());
    // Of the factories here, only the About window carries the splash picture.
    auto window = std::make_unique<InfoWindow>(parent, "FormAbout", QStringLiteral("About Kelvandrum"),
                                               QStringLiteral("Kelvandrum"), html, ":/kelvandrum/splash.png");
    // The opener is captured by copy and tested before use, so an empty opener leaves the button
    // doing nothing. Page 1 is the help page.
    window->AddButton(QStringLiteral("Web Site..."), [openWebPage] {
        if (openWebPage) openWebPage(1);
    });
    return window;
}

std::unique_ptr<InfoWindow> MakeDisclaimerWindow(QWidget* parent) {
    const QString html = QStringLiteral(
        "<p>Kelvandrum is a planning calculator. It is not financial, investment, tax or legal "
        "advice, and it does not know your whole situation.</p>"
        "<p>Its tax rules are simplified. Income tax is the flat effective rate you enter; estate, gift "
        "and capital gain taxes follow the United States federal rules of the law each plan chooses, the "
        "tax acts of 2001 and 2003 or current law, as the program models them, which may differ from the "
        "law that applies to you, now or later. "
        "State estate and inheritance taxes are not modelled.</p>"
        "<p>Future returns, inflation and life spans are unknown. The results are estimates computed "
        "from the numbers you enter, and they are only as good as those numbers.</p>"
        "<p>Check important decisions with a qualified adviser. The program is provided as is, without "
        "warranty of any kind.</p>");
    // The disclaimer adds no button of its own; OK is the only one.
    return std::make_unique<InfoWindow>(parent, "FormDisclaimer", QStringLiteral("Disclaimer"),
                                        QStringLiteral("Please read before you use Kelvandrum"), html);
}

std::unique_ptr<InfoWindow> MakeTaxAct2001Window(QWidget* parent) {
    const QString html = QStringLiteral(
        "<p>The Economic Growth and Tax Relief Reconciliation Act of 2001 raised the federal estate "
        "tax exemption in steps: $1 million in 2002 and 2003, $1.5 million in 2004 and 2005, "
        "$2 million from 2006 to 2008 and $3.5 million in 2009. It lowered the top estate and gift tax "
        "rate from 55% to 45% by 2007, repealed the estate tax for 2010, and set lifetime tax-free "
        "gifts at $1 million per giver.</p>"
        "<p>The act ends after 2010. If it is not renewed, the law before it returns in 2011: an "
        "exemption of $1 million and rates up to 55%.</p>"
        "<p>Kelvandrum calculates under either assumption. In the forecast parameters, "
        "<i>Tax Relief Act of 2001 Rescinded in 2011</i> chooses the return of the old law; left "
        "unticked, the act is taken as renewed.</p>");
    return std::make_unique<InfoWindow>(parent, "FormTaxAct2001", QStringLiteral("The Tax Relief Act of 2001"),
                                        QStringLiteral("The Tax Relief Act of 2001"), html);
}

std::unique_ptr<InfoWindow> MakeTaxAct2003Window(QWidget* parent) {
    const QString html = QStringLiteral(
        "<p>The Jobs and Growth Tax Relief Reconciliation Act of 2003 lowered the federal tax on "
        "long-term capital gains: 15% (20% before) for households above the 15% income tax bracket, "
        "and 5% (10% before) for households at or below it, falling to 0% in 2008.</p>"
        "<p>Its rates were set to end after 2008. If the act is not renewed, the rates of 20% and 10% "
        "return in 2009.</p>"
        "<p>Kelvandrum applies these rates to the gains of taxable accounts. In the forecast parameters, "
        "<i>Tax Relief Act of 2003 Rescinded in 2008</i> chooses the return of the old rates; left "
        "unticked, the act is taken as renewed.</p>");
    return std::make_unique<InfoWindow>(parent, "FormTaxAct2003", QStringLiteral("The 2003 Tax Act"),
                                        QStringLiteral("The 2003 Tax Act"), html);
}

// text chooses the page: 2 gives the details, 3 the note, and any other value, 1 included, the
// quick start.
std::unique_ptr<InfoWindow> MakeMonteCarloHelpWindow(QWidget* parent, int text) {
    QString heading;
    QString html;
    if (text == 2) {
        // The leading spaces in each heading are part of the shown text and indent it.
        heading = QStringLiteral("   Some Monte Carlo Details");
        html = QStringLiteral(
            "<p>Each trial repeats the whole year-by-year projection of your plan. Instead of the fixed "
            "rates, each year's return on investment and inflation are drawn at random from normal "
            "distributions: your expected values are the means and the uncertainties you give are the "
            "standard deviations. About 68% of the draws fall within one standard deviation of the mean "
            "and about 95% within two.</p>"
            "<p>The ending estate of every trial is kept. Sorted, they give the probability that the "
            "estate exceeds each value of the table, and the histogram of how the trials ended.</p>"
            "<p>The same plan and the same seed always give the same results. More trials give smoother "
            "results and take longer; the simulation page estimates how long.</p>");
    } else if (text == 3) {
        heading = QStringLiteral("   Special Monte Carlo Note");
        html = QStringLiteral(
            "<p>The histogram may show a tall bar of estates of zero.</p>"
            "<p>A trial whose investment balances run out stays at zero: the payouts have used up "
            "everything, and later good years cannot bring the balance back, because nothing is left "
            "to earn on. The height of that bar is the share of trials in which the plan runs out of "
            "money before its end.</p>"
            "<p>Lower spending, a later start of payouts or more cautious expectations make it "
            "smaller.</p>");
    } else {
        heading = QStringLiteral("  Monte Carlo Quick Start");
        html = QStringLiteral(
            "<ol>"
            "<li>Describe your plan with average values: the return on investment and the inflation you "
            "expect on average.</li>"
            "<li>Run the ordinary calculation with <i>Calculate The Forecast With Your Specified "
            "Numbers</i>. Its ending estate becomes the simulation's target value.</li>"
            "<li>Press <i>Run Monte Carlo Simulation With Your Uncertain Numbers</i>. On its page give "
            "how uncertain the return and inflation are, the number of trials and a seed, then run the "
            "simulation.</li>"
            "<li>The Monte Carlo Simulation window shows the probability that the ending estate exceeds "
            "each value of a table, with the target marked, and a histogram of the trials.</li>"
            "</ol>");
    }
    // All three pages share one object name and one title, so only the heading and the body tell
    // them apart.
    return std::make_unique<InfoWindow>(parent, "FormHelpText", QStringLiteral("Monte Carlo Simulation"),
                                        heading, html);
}

std::unique_ptr<InfoWindow> MakeScriptRuntimeErrorWindow(QWidget* parent, const WebPageOpener& openWebPage) {
    const QString html = QStringLiteral(
        "<p>Kelvandrum could not create the keyed dictionary it uses to order the accounts that fund "
        "the yearly payout. Calculations will fail without it.</p>"
        "<p>Installing Kelvandrum again should mend this. The user guide says what the program "
        "needs.</p>");
    auto window = std::make_unique<InfoWindow>(parent, "FormScriptError", QStringLiteral("Kelvandrum"),
                                               QStringLiteral("A component is missing"), html);
    // Page 4 is the components page, which describes what the program needs.
    window->AddButton(QStringLiteral("Requirements..."), [openWebPage] {
        if (openWebPage) openWebPage(4);
    });
    return window;
}

// ---- The sponsorship window -------------------------------------------------------------------------

ClickablePicture::ClickablePicture(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
    // Only the left button emits clicked, and it does so on press rather than release. Other
    // buttons are ignored.
    if (event->button() == Qt::LeftButton) emit clicked();
}

FormSponsor::FormSponsor(QWidget* parent, const PlacementContext& placement, const WebPageOpener& openWebPage)
    : QDialog(parent, kDialogFrame), placement_(placement) {
    InitDesktopResources();
    setObjectName("FormSponsor");
    setWindowTitle(QStringLiteral("Sponsor"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(MakeHeading(QStringLiteral("Sponsor Kelvandrum"), this));
    auto* text = new QLabel(
        QStringLiteral("<p>Kelvandrum looks for a corporate sponsor. A sponsor's banner would appear in a "
                       "strip at the bottom of the main window and open the sponsor's page when "
                       "clicked.</p><p>Tick the box to see the demonstration banner there.</p>"),
        this);
    text->setWordWrap(true);
    text->setMinimumWidth(468);
    layout->addWidget(text);

    auto* banner = new ClickablePicture(this);
    banner->setObjectName("PictureBanner");
    banner->setPixmap(QPixmap(":/kelvandrum/banner.png"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setToolTip(QStringLiteral("The sponsorship page"));
    // A click on the demonstration banner asks for page 2, the sponsorship page; an empty opener
    // makes it do nothing.
    connect(banner, &ClickablePicture::clicked, this, [openWebPage] {
        if (openWebPage) openWebPage(2);
    });
    layout->addWidget(banner);

    check1_ = new QCheckBox(QStringLiteral("Activate demonstration banner advertisement."), this);
    check1_->setObjectName("Check1");
    layout->addWidget(check1_);
    // The saved state is applied as soon as the box exists, so a caller can read BannerChecked
    // straight after construction without ever showing the window.
    RestoreControlState(*check1_, "FormSponsor", placement_);

    auto* buttons = new QHBoxLayout;
    auto* howTo = new QPushButton(QStringLiteral("How To Become A Sponsor..."), this);
    // Page 3 is the sponsorship payment page.
    connect(howTo, &QPushButton::clicked, this, [openWebPage] {
        if (openWebPage) openWebPage(3);
    });
    buttons->addWidget(howTo);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

// Saving in the destructor rather than on OK writes the state however the window ends, including
// when it is made and dropped without being shown.
FormSponsor::~FormSponsor() { SaveControlState(*check1_, "FormSponsor", placement_); }

bool FormSponsor::BannerChecked() const { return check1_->isChecked(); }

// ---- The splash ---------------------------------------------------------------------------------------

FormSplash::FormSplash(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      mainWindow_(mainWindow) {
    InitDesktopResources();
    setObjectName("FormSplash");
    // Because the splash is not deleted on close, the close() in ShowAndWait only hides it and its
    // owner frees it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A click ends it, but the keyboard stays with the main window, so its menus' access keys
    // work the moment the splash is gone.
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QPixmap pixmap(":/kelvandrum/splash.png");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);
    auto* picture = new QLabel(this);
    picture->setPixmap(pixmap);
    layout->addWidget(picture);
    version_ = new QLabel(QStringLiteral("Version %1    Kelvandrum, household retirement and estate planning")
                              .arg(BuildVersion()),
                          this);
    version_->setObjectName("VersionLine");
    version_->setAlignment(Qt::AlignCenter);
    layout->addWidget(version_);
    notice_ = new QLabel(QStringLiteral("Corp Sponsor Wanted.   See \"Help/Sponsor\" Menu Selection."), this);
    notice_->setObjectName("SponsorNotice");
    notice_->setAlignment(Qt::AlignCenter);
    layout->addWidget(notice_);
    // The white window background fills the margin under the picture and the space behind the two
    // text lines.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // If the picture fails to load its width is 0, and a width of 480 pixels is used instead.
    // adjustSize then picks the height for that fixed width.
    setFixedWidth(pixmap.width() > 0 ? pixmap.width() : 480);
    adjustSize();
}

// Any mouse button, anywhere on the splash, emits clicked.
void FormSplash::mousePressEvent(QMouseEvent*) { emit clicked(); }

void FormSplash::ShowAndWait(int seconds) {
    if (mainWindow_ != nullptr) {
        // The splash is centred on the main window's frame. For a frame centred at (800, 450) and
        // a 480×300 splash, the top-left corner goes to (560, 300).
        move(mainWindow_->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    // Listening before the splash shows: a click that comes while it is being shown ends the wait
    // too, rather than being lost and leaving the splash up for the whole time.
    QEventLoop wait;
    bool clickedAlready = false;
    connect(this, &FormSplash::clicked, &wait, [&] {
        clickedAlready = true;
        wait.quit();
    });
    show();
    raise();
    // If a click came during show(), the loop is skipped. Otherwise a one-shot timer of seconds ×
    // 1000 ms quits it (10 seconds gives 10000 ms). The timer's context is the loop, so the timer
    // is dropped when the loop leaves scope.
    if (!clickedAlready) {
        QTimer::singleShot(seconds * 1000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // close() hides the splash whether the wait ended by a click or by the timer.
    close();
}

}  // namespace kel
