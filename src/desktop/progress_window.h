// The progress window shown while a plan is calculated or a simulation runs: what is being done,
// the year, one or two bars with their percentage, and Cancel (or Stop). Every setter returns the
// stop request, true once the user pressed the button since the request was last cleared.
//
// While it is shown, the other windows take no input: the calculation lets pending events run, and
// a command such as Close must not take the plan away from under it.
//
// The setters may be called from another thread (a thread that coordinates simulation trials): the
// change is then posted to the window's thread and the stop request, kept in an atomic, is
// returned at once.
#pragma once

#include <QColor>
#include <QWidget>
#include <atomic>

#include "core/host.h"
#include "desktop/window_placement.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kel {

// A bar: a white frame box with a coloured fill from the left. The percentage is centred over the
// whole frame; the part of it over the fill reads white, the rest black.
class ProgressBarBox : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBarBox(QWidget* parent = nullptr);

    // Empty again, nothing drawn.
    void Reset();
    // Draws the bar at `fraction` (0 .. 1); 0 draws nothing and leaves the bar as it is.
    void SetFraction(double fraction);
    void SetFillColor(const QColor& color);

    double Fraction() const { return fraction_; }
    bool Drawn() const { return drawn_; }
    QColor FillColor() const { return fill_; }
    int FillWidth() const;
    QString Text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_ = 0;
    bool drawn_ = false;
    QColor fill_;
};

class FormProgress : public QWidget {
    Q_OBJECT
public:
    static const QColor kBlueFlood;
    static const QColor kRedFlood;

    // Loads the window over `mainWindow`. In a simulation it takes its last placement from the
    // settings file; otherwise it is centred over the main window. The check box takes its saved
    // state.
    FormProgress(QWidget* mainWindow, const PlacementContext& placement, bool simulation);
    ~FormProgress() override;

    bool ShowCalculationProgressControls();
    bool ShowSimulationProgressControls();
    bool SetCalculationYear(const QString& text);
    bool SetCalculationPercentage(int percent);
    bool SetSimulationPercentage(float fraction);
    // Both colour the calculation bar's fill: blue while the payout is met, red when it falls short.
    bool SetCalculationFloodColor(FloodColor color);
    bool SetSimulationFloodColor(FloodColor color);
    bool SetSimulationComment(const QString& text);

    bool StopRequested() const { return stop_; }
    void ClearStopRequest() { stop_ = false; }
    // "Show histogram after each trial".
    bool ShowEachHistogram() const { return showEachHistogram_; }

    // Kept above the main window; lowered around a message box.
    void SetStaysOnTop(bool onTop);
    bool StaysOnTop() const;

    // Presses the stop button (a run still going ends), saves the check box's state and, in a
    // simulation, the placement, and closes the window. The window deletes itself later.
    void Unload();

    QLabel* LabelPrompt() const { return labelPrompt_; }
    QLabel* LabelCalcYear() const { return labelCalcYear_; }
    QLabel* LabelSimProgress() const { return labelSimProgress_; }
    ProgressBarBox* CalculationBar() const { return calcBar_; }
    ProgressBarBox* SimulationBar() const { return simBar_; }
    QPushButton* CmdCalcCancel() const { return cmdCalcCancel_; }
    QCheckBox* CheckShowEachHistogram() const { return checkShowEachHistogram_; }
    bool Simulation() const { return simulation_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnWindowThread() const;
    // Runs `change` now on the window's thread, or posts it there from another thread; returns the
    // stop request either way.
    template <class Change>
    bool OnWindowThreadDo(Change change);
    void ShowControls(bool simulation);
    void FitAndPlace();
    // The controls of a calculation or a simulation, fitted, placed, shown and raised.
    void ShowAll(bool simulation);

    QWidget* mainWindow_;
    PlacementContext placement_;
    bool simulation_;
    bool placed_ = false;
    bool unloading_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> showEachHistogram_{false};

    QLabel* labelPrompt_;
    ProgressBarBox* calcBar_;
    QLabel* labelCalcYear_;
    ProgressBarBox* simBar_;
    QLabel* labelSimProgress_;
    QCheckBox* checkShowEachHistogram_;
    QPushButton* cmdCalcCancel_;
};

}  // namespace kel
