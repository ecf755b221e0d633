/*
 * A ProgressBarBox paints a white bar with a coloured fill and a two-tone percentage. FormProgress
 * stacks a prompt, a calculation bar with its year label and, for a simulation, a second bar, a
 * comment label and the histogram check box above one button. Each public setter goes through
 * OnWindowThreadDo: it changes the widgets at once on the window's thread, or queues the change
 * from another thread, and returns the atomic stop flag. That flag is set by the button, by a
 * window-manager close or by Unload. FitAndPlace refits the height whenever controls show or hide,
 * but places the window only once.
 */
#include "desktop/progress_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "present/shell_rules.h"

namespace kel {

namespace {
constexpr int kWindowWidth = 380;
constexpr int kBarHeight = 22;
const char* const kWindowName = "FormProgress";
}  // namespace

const QColor FormProgress::kBlueFlood = QColor(0, 0, 255);
const QColor FormProgress::kRedFlood = QColor(255, 0, 0);

// ---- The bar ----------------------------------------------------------------------------------------

ProgressBarBox::ProgressBarBox(QWidget* parent) : QWidget(parent), fill_(FormProgress::kBlueFlood) {
    setFixedHeight(kBarHeight);
    // paintEvent fills the whole rect white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// 380 − 40 = 340 pixels wide; the height is fixed.
QSize ProgressBarBox::sizeHint() const { return {kWindowWidth - 40, kBarHeight}; }

void ProgressBarBox::Reset() {
    fraction_ = 0;
    drawn_ = false;
    // repaint paints at once rather than waiting for the event loop, so the bar changes even while
    // a long step holds the thread.
    repaint();
}

void ProgressBarBox::SetFraction(double fraction) {
    // A zero fraction is ignored: the bar keeps its last drawing, and only Reset clears it.
    if (fraction == 0) return;
    fraction_ = fraction;
    drawn_ = true;
    repaint();
}

void ProgressBarBox::SetFillColor(const QColor& color) {
    if (color == fill_) return;
    fill_ = color;
    // An undrawn bar shows no fill, so a colour change alone needs no repaint.
    if (drawn_) repaint();
}

// 0 while nothing is drawn; otherwise from ProgressFillWidth with the fraction and the bar's
// current width.
int ProgressBarBox::FillWidth() const { return drawn_ ? ProgressFillWidth(fraction_, width()) : 0; }

QString ProgressBarBox::Text() const { return QString::fromStdString(ProgressPercentText(fraction_)); }

void ProgressBarBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (drawn_) {
        const int fillWidth = FillWidth();
        const QRect fillBox(0, 0, fillWidth, height());
        const QRect rest(fillWidth, 0, width() - fillWidth, height());
        p.fillRect(fillBox, fill_);
        QFont small = font();
        small.setPointSize(8);
        p.setFont(small);
        // The same text at the same place twice: white where the fill is, black beyond it.
        p.setClipRect(rest);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, Text());
        p.setClipRect(fillBox);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, Text());
        // Clipping is turned off so the frame below is not cut to the fill.
        p.setClipping(false);
    }
    p.setPen(QColor(64, 64, 64));
    // rect() is shrunk by one so the outline's right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- The window -------------------------------------------------------------------------------------

FormProgress::FormProgress(QWidget* mainWindow, const PlacementContext& placement, bool simulation)
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      placement_(placement),
      simulation_(simulation) {
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Kelvandrum Progress Report"));
    // Pending events run once a year while the plan is calculated; with the other windows open to
    // input, a Close or an Open could take the plan away from under the calculation. Only this
    // window (and the message boxes of the run) take input meanwhile.
    setWindowModality(Qt::ApplicationModal);

    labelPrompt_ = new QLabel(this);
    labelPrompt_->setObjectName("LabelPrompt");
    labelPrompt_->setAlignment(Qt::AlignCenter);
    QFont bold = labelPrompt_->font();
    bold.setBold(true);
    labelPrompt_->setFont(bold);
    calcBar_ = new ProgressBarBox(this);
    calcBar_->setObjectName("CalculationBar");
    labelCalcYear_ = new QLabel(QStringLiteral("Calculating . . ."), this);
    labelCalcYear_->setObjectName("LabelCalcYear");
    labelCalcYear_->setAlignment(Qt::AlignCenter);
    simBar_ = new ProgressBarBox(this);
    simBar_->setObjectName("SimulationBar");
    labelSimProgress_ = new QLabel(QStringLiteral("Calculating . . ."), this);
    labelSimProgress_->setObjectName("LabelSimProgress");
    labelSimProgress_->setAlignment(Qt::AlignCenter);
    checkShowEachHistogram_ = new QCheckBox(QStringLiteral("Show histogram after each trial"), this);
    checkShowEachHistogram_->setObjectName("CheckShowEachHistogram");
    cmdCalcCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCalcCancel_->setObjectName("CmdCalcCancel");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    layout->addWidget(labelPrompt_);
    layout->addWidget(calcBar_);
    layout->addWidget(labelCalcYear_);
    layout->addWidget(simBar_);
    layout->addWidget(labelSimProgress_);
    layout->addWidget(checkShowEachHistogram_, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCalcCancel_);
    buttons->addStretch();
    layout->addSpacing(4);
    layout->addLayout(buttons);

    connect(cmdCalcCancel_, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(checkShowEachHistogram_, &QCheckBox::toggled, this, [this](bool on) { showEachHistogram_ = on; });
    RestoreControlState(*checkShowEachHistogram_, kWindowName, placement_);
    // Read back directly: the restored state may equal the default, and then toggled never fires.
    showEachHistogram_ = checkShowEachHistogram_->isChecked();

    ShowControls(simulation_);
    FitAndPlace();
}

FormProgress::~FormProgress() = default;

bool FormProgress::OnWindowThread() const { return QThread::currentThread() == thread(); }

void FormProgress::ShowControls(bool simulation) {
    labelPrompt_->setText(simulation ? QStringLiteral("Running Monte Carlo Simulation . . .")
                                     : QStringLiteral("Calculating Forecast . . ."));
    // Both bars and texts are reset on every show, so a new run starts from an empty bar.
    calcBar_->Reset();
    calcBar_->show();
    labelCalcYear_->setText(QStringLiteral("Please Wait . . ."));
    labelCalcYear_->show();
    // The simulation-only controls are hidden in a calculation; FitAndPlace then drops their rows
    // from the height.
    simBar_->setVisible(simulation);
    labelSimProgress_->setVisible(simulation);
    checkShowEachHistogram_->setVisible(simulation);
    if (simulation) {
        simBar_->Reset();
        labelSimProgress_->setText(QStringLiteral("Please Wait . . ."));
    }
    cmdCalcCancel_->setText(simulation ? QStringLiteral("Stop") : QStringLiteral("Cancel"));
    cmdCalcCancel_->show();
}

void FormProgress::FitAndPlace() {
    // Hidden widgets keep their place in the size hint until the layout is told again.
    layout()->invalidate();
    layout()->activate();
    // The width stays 380; the height follows the visible controls.
    setFixedSize(kWindowWidth, layout()->sizeHint().height());
    // Placed on the first call only, so later runs keep the window where the user left it.
    if (placed_) return;
    placed_ = true;
    if (simulation_) {
        WindowTraits traits;
        // Only a simulation restores a saved placement, matching Unload, which saves it only then.
        RestoreWindowPlacement(*this, kWindowName, traits, placement_);
        return;
    }
    // Without a main window, the position is left as the system gives it.
    if (mainWindow_ != nullptr) {
        const QRect main = mainWindow_->frameGeometry();
        move(main.center() - QPoint(width() / 2, height() / 2));
    }
}

template <class Change>
bool FormProgress::OnWindowThreadDo(Change change) {
    if (OnWindowThread()) {
        change();
    } else {
        QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
    }
    return stop_;
}

void FormProgress::ShowAll(bool simulation) {
    ShowControls(simulation);
    FitAndPlace();
    show();
    raise();
}

bool FormProgress::ShowCalculationProgressControls() {
    return OnWindowThreadDo([this] { ShowAll(false); });
}

bool FormProgress::ShowSimulationProgressControls() {
    return OnWindowThreadDo([this] { ShowAll(true); });
}

bool FormProgress::SetCalculationYear(const QString& text) {
    return OnWindowThreadDo([this, text] {
        labelCalcYear_->setText(text);
        // repaint shows the new year at once, without waiting for events.
        labelCalcYear_->repaint();
    });
}

bool FormProgress::SetCalculationPercentage(int percent) {
    // For example, 45 becomes 0.45; 0 leaves the bar as it was.
    return OnWindowThreadDo([this, percent] { calcBar_->SetFraction(percent / 100.0); });
}

bool FormProgress::SetSimulationPercentage(float fraction) {
    return OnWindowThreadDo([this, fraction] { simBar_->SetFraction(fraction); });
}

bool FormProgress::SetCalculationFloodColor(FloodColor color) {
    return OnWindowThreadDo(
        [this, color] { calcBar_->SetFillColor(color == FloodColor::Red ? kRedFlood : kBlueFlood); });
}

// Forwards to SetCalculationFloodColor, so the calculation bar is the one recoloured.
bool FormProgress::SetSimulationFloodColor(FloodColor color) { return SetCalculationFloodColor(color); }

bool FormProgress::SetSimulationComment(const QString& text) {
    return OnWindowThreadDo([this, text] {
        labelSimProgress_->setText(text);
        labelSimProgress_->repaint();
    });
}

void FormProgress::SetStaysOnTop(bool onTop) {
    // Returns early when nothing changes, because setting the flag hides the window.
    if (StaysOnTop() == onTop) return;
    const bool visible = isVisible();
    // The position is taken before the flag change so the window can be shown again in the same
    // place.
    const QPoint at = pos();
    // Changing a window flag hides the window; show it again where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        move(at);
        show();
    }
}

bool FormProgress::StaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void FormProgress::Unload() {
    // A second call does nothing; state is saved and close requested only once.
    if (unloading_) return;
    unloading_ = true;
    // A run still checking the setters' return sees the stop.
    stop_ = true;
    SaveControlState(*checkShowEachHistogram_, kWindowName, placement_);
    if (simulation_) SaveWindowPlacement(*this, kWindowName, placement_);
    // close passes through closeEvent, which accepts because unloading_ is set. deleteLater defers
    // deletion until control returns to the event loop.
    close();
    deleteLater();
}

void FormProgress::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    // The window has no close box; a close from the window manager asks the run to stop instead.
    stop_ = true;
    // Ignoring the event keeps the window open until Unload.
    event->ignore();
}

}  // namespace kel
