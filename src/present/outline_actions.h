// What the plan outline offers for its selected row, and how an action runs: the selection
// record, the location text of the action panel, the action list with its tags, the do-now menu
// captions and keys, the data-entry exchange with its snapshot, and the add/edit/delete engine.
// No widgets here: the outline window hands in the data-entry window as a callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "files/archive.h"
#include "model/outline.h"
#include "model/plan.h"
#include "present/page_model.h"

namespace kel {

// The code the data-entry window leaves, as the outline sees it: the window's own result codes,
// and the two the exchange turns them into.
namespace data_entry {
inline constexpr int Changed = button_code::Close;          // "(": the object was changed
inline constexpr int CancelRestore = button_code::Cancel;   // "+": cancel; the exchange restores it
inline constexpr int Unchanged = 44;                        // ",": confirmed, stored form unchanged
inline constexpr int Cancelled = 45;                        // "-": cancelled (also after a restore)
inline constexpr int Recalculate = button_code::Recalculate;  // ".": the Monte Carlo page asks for a
                                                              // fresh calculation
// Page options of the exchange.
inline constexpr int ObjectPages = 1;
inline constexpr int MonteCarloPage = 2;
}  // namespace data_entry

// Categories of the outline (OutlineNode::Category) and instruction kinds (InstructionKind).
namespace outline_category {
inline constexpr int Persons = 1;
inline constexpr int Annuities = 2;
inline constexpr int Assets = 3;
inline constexpr int Insurances = 4;
inline constexpr int IRAs = 5;
inline constexpr int Pensions = 6;
inline constexpr int Parameters = 7;
}  // namespace outline_category

// The selected row as the actions read it.
struct OutlineSelection {
    bool HasSelection = false;
    int Level = 0;             // of the selected node: 0 category .. 3 instruction
    int Category = 0;
    int ObjectIndex = 0;       // -1 when a category row is selected
    int InstructionKind = 0;
    int InstructionIndex = 0;  // -1 when an instruction-group row is selected
    std::string Text;          // the selected row's text
    std::string CategoryText;  // its category row
    std::string ObjectText;    // its object row (group and instruction rows)
    std::string GroupText;     // its group row (instruction rows)
};

// Fills the record from node `selected` of the list; no selection when it is out of range.
OutlineSelection ReadSelection(const std::vector<OutlineNode>& nodes, int selected);

// Where the selection is, for the panel: 1 category, 2 object, 3 instruction group, 4 instruction.
// Levels 3 and 4 put the group on a second line, after a carriage return.
struct OutlineLocation {
    int Level = 0;
    std::string Text;
};
OutlineLocation DescribeLocation(const OutlineSelection& selection);
// Lines the panel reserves for the location text: 2 for levels 1 and 2, 4 for levels 3 and 4.
int LocationLineCount(int level);

// One row of the action panel.
struct OutlineAction {
    std::string Text;  // "Add a new Person"
    std::string Tag;   // "Add", "Edit", "Delete", "Addbeneficiary", "Adddeposit", "AddCost", ...
    friend bool operator==(const OutlineAction&, const OutlineAction&) = default;
};

// The actions for the selection, in panel order; none without a selection. The plan tells a
// pension that is another income from one that is not.
std::vector<OutlineAction> ActionsForSelection(const Plan& plan, const OutlineSelection& selection);
// The do-now menu entry of an action: its text, followed by "..." unless it contains "Delete".
std::string DoNowMenuCaption(const std::string& actionText);
// The index the Delete key runs (-1: the key does nothing) and the one Enter runs (-1: nothing).
int DeleteActionIndex(const std::vector<OutlineAction>& actions);
int EnterActionIndex(const std::vector<OutlineAction>& actions);

// The result titles after a calculation: "Combined Yearly Results", "Estate Planning Results",
// every account's Title (annuities, assets, insurance policies, IRAs, pensions), then
// "Monte Carlo Simulation", each followed by "|".
std::string ListResultTitles(const Plan& plan);
// The titles of such a list, up to the first empty one.
std::vector<std::string> SplitResultTitles(const std::string& list);

// The data-entry window as the exchange sees it: shows `object` (page option 1: its own pages;
// 2: the Monte Carlo page of the parameters) and returns the code it closed with, 43 when it was
// closed without one.
using DataEntryWindow = std::function<int(PlanObject& object, int pageOption)>;

// The data-entry exchange. Takes the object's stored form (instruction collections left out),
// marks it open, runs the window, then turns a confirmed edit that left the stored form as it
// was into 44, and a cancel-with-restore (43) into 45 after putting the stored form back. The
// parameters' pages also set the accounts' payout sequence, so for the parameters those ranks
// count as part of the stored form.
int WizardDisplayForClasses(Plan& plan, PlanObject& object, int pageOption, const DataEntryWindow& window);

// What an action did.
struct ActionOutcome {
    bool PlanChanged = false;   // the caller marks the results stale
    int Result = 0;             // the exchange's code; 0 when no window was shown
    bool Deleted = false;       // an object or instruction was removed
    bool Asked = false;         // the delete question was shown
    PlanObject* Edited = nullptr;  // the object shown in the data-entry window, if it is still in the plan
};

// Runs the action with `tag` on the selection (the action engine of the outline's do-now
// buttons). `location` is the location text, quoted by the delete question. Add creates the new
// object or instruction before the window opens and removes it again when the edit is cancelled;
// Delete asks "Do you really want to delete " + CR + location + "?" (Yes/No) first.
ActionOutcome RunOutlineAction(Plan& plan, const OutlineSelection& selection, const std::string& tag,
                               const std::string& location, Host& host, const DataEntryWindow& window);

}  // namespace kel
