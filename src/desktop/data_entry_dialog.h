// The data-entry window: edits one plan object as a short sequence of pages, or shows the Monte
// Carlo parameters page alone. The pages, their validation and what they write come from the
// Qt-free page engine (present/page_engine.h); this window lays a page out, copies what the user
// typed back into the page and passes each button press on.
#pragma once

#include <QDialog>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "present/monte_carlo_page.h"
#include "present/page_engine.h"

class QAbstractButton;
class QButtonGroup;
class QCloseEvent;
class QKeyEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QVBoxLayout;
class QWidget;

namespace kel {

class Clock;
class Host;
class Plan;
class PlanObject;
struct TaxActState;

// What the outline may hand the window beyond the object, and what it learns back.
struct DataEntryOptions {
    // In: the tax-law switches the last calculation left (the asset rates page quotes its capital
    // gain rates); null for those of today's year.
    const TaxActState* taxSwitches = nullptr;
    // Out: Close copied changed payout-sequence numbers into the plan's accounts. They live in the
    // accounts, not in the parameters, so the parameters' snapshot does not show the change: the
    // outline should treat the plan as changed.
    bool payoutSequenceChanged = false;
};

// Runs one edit in the data-entry window, modal over `parent`, and returns the code it ended with:
//   40  the user confirmed (Close, or "Run Simulation" on the simulation page);
//   43  the user cancelled (Cancel, Escape, or the window closed without a button);
//   46  the simulation page asks for the plan to be recalculated before the simulation.
// Pages confirmed with "More. . ." have already been written into `object` when a later page is
// cancelled: the caller takes the object's snapshot before and restores it on 43 (and turns 40 into
// 44 when the object's stored form did not change). The caller sets the object's
// CurrentWizardDisplay before; the window clears it at the end, whatever the code.
//
// `pageOption` 1 shows the object's own pages, 2 the Monte Carlo parameters page alone (`object`
// is then the plan's Parameters). `monteCarloValues` holds the target value and the duration of the
// last calculation copied for the simulation page; answering No to its recalculate question sets
// the target to -1 there. `iniPath` is the settings file where the window keeps its position ("" to
// keep none).
int RunDataEntry(QWidget* parent, Plan& plan, PlanObject& object, int pageOption, Host& host, const Clock& clock,
                 MonteCarloPageValues* monteCarloValues, const std::string& iniPath,
                 DataEntryOptions* options = nullptr);

class FormDataEntry : public QDialog {
    Q_OBJECT

public:
    // The engine must have been started. The window takes its position from the settings file.
    FormDataEntry(PageEngine& engine, std::filesystem::path iniPath, QWidget* parent = nullptr);
    ~FormDataEntry() override;

    // The code the edit ended with (43 until it ended).
    int ResultCode() const;
    PageEngine& Engine() { return engine_; }

    // The window's controls, for the outline's tests and for pictures.
    QWidget* FieldControl(const std::string& caption) const;  // the input control of a field
    QLabel* FieldCaption(const std::string& caption) const;
    QLabel* PromptLabel() const { return prompt_; }
    QPushButton* Button(int code) const;  // 40, 6, 42, 43, 37, 38
    QLineEdit* McsControl(McsField field) const { return mcsEdits_[static_cast<std::size_t>(field)]; }
    QLabel* RunTimeLabel() const { return runTime_; }
    QLabel* TargetLabel() const { return targetValue_; }
    QWidget* DataPanel() const { return dataPanel_; }
    QWidget* MonteCarloPanel() const { return monteCarloPanel_; }

    // Twips of a 96-dpi screen in this window's pixels, grown with the font so that the captions
    // keep their room.
    int Px(int twips) const;

    // The fields Enter walks through, in order.
    std::vector<QWidget*> EntryFields() const;

public slots:
    // A button was pressed (its code).
    void Press(int code);

protected:
    void reject() override;  // Escape: Cancel
    // Enter in a field moves to the next field, and on the last one presses "More. . ." where it
    // is enabled, else Close; it never presses Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowCurrentPage();
    void BuildPage();
    // Fields that an option of the page disables while it is selected.
    void BindDisablingOptions(const Page& page);
    void BuildMonteCarloPanel();
    void ShowMonteCarloPage();
    void ClearPage();
    void ReadControls();
    void ArrangeButtons();
    void FitWindow(int heightTwips);
    void FocusField();
    void EnterPressed(QWidget* from);
    void WatchEnter(QWidget* field);
    // Puts the focus on the field the last validation message was about, its text selected.
    void FocusInvalidField();
    void OnMonteCarloEdited(McsField field, const QString& text);
    void Finish();
    void RestorePlacement();
    void SavePlacement();

    PageEngine& engine_;
    std::filesystem::path iniPath_;
    double scale_ = 1.0;
    bool placementSaved_ = false;

    QWidget* monteCarloPanel_ = nullptr;
    QWidget* dataPanel_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QHBoxLayout* rowsArea_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QLabel* prompt_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* moreButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* applyRankButton_ = nullptr;
    QPushButton* defaultRankButton_ = nullptr;
    QWidget* sequenceButtons_ = nullptr;
    QButtonGroup* optionGroup_ = nullptr;

    // One entry per field of the current page (null for spacers and options not placed).
    std::vector<QWidget*> controls_;
    std::vector<QLabel*> captions_;

    std::array<QLineEdit*, kMcsFieldCount> mcsEdits_{};
    QLabel* runTime_ = nullptr;
    QLabel* targetCaption_ = nullptr;
    QLabel* targetValue_ = nullptr;
};

}  // namespace kel
