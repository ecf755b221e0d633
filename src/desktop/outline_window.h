// The outline window: the child of the main window that holds the plan in memory and performs the
// file commands (New, Open, Save, Save As) that the main window starts. Its body shows the plan as
// an outline with the calculate button beside it.
//
// The file side (DoFileCommand and everything around it, the unload rules) is kept apart from the
// body (BuildOutline and the widgets it fills), so that the body can grow into the full tree and
// action panel without touching the file commands.
#pragma once

#include <QWidget>
#include <string>

#include "engine/calc_context.h"
#include "files/archive.h"
#include "model/plan.h"

class QLabel;
class QMdiSubWindow;
class QPushButton;
class QTreeWidget;

namespace kel {

class FormMasterMDI;

class FormOutline : public QWidget {
    Q_OBJECT
public:
    // Made by the main window when a plan is created or opened: its caption reads "Kelvandrum", the
    // plan is empty (one parameters object), the window sits in the main window's area at its saved
    // placement, in the normal state, hidden until a plan is shown. The session's tax switches are
    // those of today's year.
    explicit FormOutline(FormMasterMDI& main);
    ~FormOutline() override;

    // Also enables the main window's Windows menu.
    void SetParentForm(FormMasterMDI* main);
    FormMasterMDI& ParentForm() const { return *main_; }

    Plan& plan() { return plan_; }
    const Plan& plan() const { return plan_; }
    CalcSession& session() { return session_; }
    // A calculation has run since the plan last changed.
    bool CalculationDoneWithCurrentData() const { return calculationDone_; }
    void SetCalculationDoneWithCurrentData(bool done) { calculationDone_ = done; }
    // A New or an Open has succeeded in this window.
    bool PlanLoaded() const { return planLoaded_; }
    QMdiSubWindow* SubWindow() const;

    // ---- File commands ------------------------------------------------------------------------
    // The unsaved-changes prompt: nothing while the plan is unchanged; else Yes saves (SaveWork),
    // No goes on, Cancel sets OperationCancelled.
    void TestDataChanged();
    void menuFileNew();
    void menuFileOpen(const std::string& path);
    void menuFileSave(const std::string& path);
    void menuFileSaveAs(const std::string& path);

    // Discards the results windows, clears the plan and makes the empty plan-wide collections.
    void ResetDataEntry();
    // A new payout sequence, the parameters collection with its one Parameters object, empty
    // persons and accounts, new household results.
    void InitializeParentCollections();
    // Unloads the results windows and sets the menu entries that depend on them.
    void DiscardResultWindows();
    // Shows the window in the main window's area and brings it forward.
    void ShowOutlineWindow();

    // ---- The body ----------------------------------------------------------------------------------
    // Rebuilds the outline from the plan.
    void BuildOutline();
    void ResetScrollBars();
    // The remembered click point back to its default, on the first row.
    void ResetClickPoint();
    QTreeWidget* OutlineTree() const { return outlineTree_; }
    QPushButton* CommandCalculate() const { return commandCalculate_; }
    QWidget* PictureControls() const { return pictureControls_; }

    // ---- Calculation and actions ---------------------------------------------------------------------
    // The calculate button and the main window's Calculate, Monte Carlo and do-now entries lead
    // here. They belong to the outline's action panel and calculation commands, which are not part
    // of this window yet: for now they do nothing.
    void menuCalculateNow();
    void menuMonteCarloSimulation();
    void cmdDoNow_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    // 0 Save, 1 Save As, 2 New, 3 Open.
    void DoFileCommand(int mode, std::string path);
    void OpenPlanFile(const std::string& path);
    bool ReadPlanFile(ArchiveValue& archive, const std::string& path);
    // An Open that failed: the plan in memory stays; a window that holds no plan yet is hidden.
    void OpenFailed();
    void CommonEnding();
    void SetCalculateButton(const std::string& caption, bool enabled, bool visible);
    void BuildBody();

    FormMasterMDI* main_;
    Plan plan_;
    CalcSession session_;
    bool calculationDone_ = false;
    bool planLoaded_ = false;
    bool unloaded_ = false;

    QTreeWidget* outlineTree_ = nullptr;
    QWidget* pictureControls_ = nullptr;
    QPushButton* commandCalculate_ = nullptr;
    QLabel* selectionHint_ = nullptr;
};

}  // namespace kel
