/*
 * Turns the outline panel's selected row into menu actions and carries them out on the plan.
 * ReadSelection rebuilds the selected row's context from the flat node list. DescribeLocation and
 * ActionsForSelection turn that context into location text and offered actions. RunOutlineAction
 * applies a chosen tag by adding, deleting or opening an object or instruction in the data-entry
 * window. WizardDisplayForClasses wraps every window call, snapshotting the object so a cancel
 * restores it and a confirmation that changed nothing reports as unchanged.
 */
#include "present/outline_actions.h"

#include "files/plan_archive.h"
#include "present/page_engine.h"

namespace kel {

namespace {

// Indexed by outline category 1 to 7; index 0 is a blank so category numbers index directly, and
// ValidCategory guards each lookup.
const char* const kCategoryLocation[] = {"",
                                         "Persons",
                                         "Annuities",
                                         "Assets",
                                         "Insurances",
                                         "IRAs-401(k)s",
                                         "Pensions or Other Income",
                                         "Parameters For The Forecast"};
// Has no entry for category 7; ActionsForSelection returns for the parameters before it indexes
// this table.
const char* const kCategoryWord[] = {"",          "Person",           "Annuity",           "Asset account",
                                     "Insurance policy", "IRA-401(k) account", "Pension or Income"};
// Both instruction tables are indexed by instruction kind 1 to 5, the numbers ChildKindOfTag
// returns and ValidKind accepts.
const char* const kGroupName[] = {"", "Beneficiaries", "Deposits", "Costs", "Withdrawals", "Transfers"};
const char* const kInstructionWord[] = {"", "Beneficiary", "Deposit", "Cost", "Withdrawal", "Transfer"};

bool ValidCategory(int c) { return c >= 1 && c <= 7; }
bool ValidKind(int k) { return k >= 1 && k <= 5; }

// An unknown category gives nullptr, which RunOutlineAction reports before it stops.
CollectionBase* CategoryCollection(Plan& plan, int category) {
    switch (category) {
        case outline_category::Persons: return &plan.Persons;
        case outline_category::Annuities: return &plan.Annuities;
        case outline_category::Assets: return &plan.Assets;
        case outline_category::Insurances: return &plan.Insurances;
        case outline_category::IRAs: return &plan.IRAs;
        case outline_category::Pensions: return &plan.Pensions;
        case outline_category::Parameters: return &plan.ParametersCollection;
        default: return nullptr;
    }
}

// The kind of instruction each "Add a ... instruction" tag adds.
int ChildKindOfTag(const std::string& tag) {
    // Any other tag gives 0, meaning the tag adds no instruction.
    if (tag == "Addbeneficiary") return 1;
    if (tag == "Adddeposit") return 2;
    if (tag == "AddCost") return 3;
    if (tag == "Addwithdrawal") return 4;
    if (tag == "Addtransfer") return 5;
    return 0;
}

// The stored form the exchange compares: the object's record without its instructions, and for
// the parameters of a plan with its own payout sequence also the accounts' ranks, which the
// parameters' sequence page writes. Without a sequence of its own the plan's ranks are the default
// ones, rebuilt by every calculation, and no change of the user's.
std::string StoredForm(Plan& plan, const PlanObject& object) {
    std::string text = ObjectArchiveText(object, true);
    const auto* params = dynamic_cast<const Parameters*>(&object);
    if (params != nullptr && params->IsSpecifiedPayoutSequence) {
        // Each rank adds "\n", the account title, a tab and the rank. Only assets, IRAs and
        // annuities carry a rank; other accounts are skipped.
        plan.ForEachAccount([&](const Account& account) {
            Integer rank = 0;
            if (const auto* a = account.As<ASSET>()) rank = a->ShortfallPayoutRank;
            else if (const auto* i = account.As<IRA>()) rank = i->ShortfallPayoutRank;
            else if (const auto* n = account.As<ANNUITY>()) rank = n->ShortfallPayoutRank;
            else return;
            text += "\n" + account.Title + "\t" + std::to_string(rank);
        });
    }
    return text;
}

void Restore(PlanObject& object, const ArchiveValue& record) {
    // Accounts are tested first and restored through the account overload, which catches every
    // account class. An object matching no listed class is left as it is.
    if (auto* a = dynamic_cast<Account*>(&object)) DeSerializeProperties(*a, record, true);
    else if (auto* o = dynamic_cast<Parameters*>(&object)) DeSerializeProperties(*o, record);
    else if (auto* o = dynamic_cast<PERSON*>(&object)) DeSerializeProperties(*o, record);
    else if (auto* o = dynamic_cast<DEPOSIT*>(&object)) DeSerializeProperties(*o, record);
    else if (auto* o = dynamic_cast<PAYIN*>(&object)) DeSerializeProperties(*o, record);
    else if (auto* o = dynamic_cast<PAYOUT*>(&object)) DeSerializeProperties(*o, record);
    else if (auto* o = dynamic_cast<TRANSFER*>(&object)) DeSerializeProperties(*o, record);
    else if (auto* o = dynamic_cast<BENEFICIARY*>(&object)) DeSerializeProperties(*o, record);
}

// Only the instruction classes hold a parent title; any other object is left unchanged.
void SetParentTitle(PlanObject& child, const std::string& title) {
    if (auto* o = dynamic_cast<DEPOSIT*>(&child)) o->ParentTitle = title;
    else if (auto* o = dynamic_cast<PAYIN*>(&child)) o->ParentTitle = title;
    else if (auto* o = dynamic_cast<PAYOUT*>(&child)) o->ParentTitle = title;
    else if (auto* o = dynamic_cast<TRANSFER*>(&child)) o->ParentTitle = title;
    else if (auto* o = dynamic_cast<BENEFICIARY*>(&child)) o->ParentTitle = title;
}

bool AskDelete(Host& host, const std::string& location) {
    // Only a Yes answer counts as consent to delete.
    return host.ShowMessage("Do you really want to delete \r" + location + "?", mb::YesNo, kAppTitle) ==
           answer::Yes;
}

// Shows `object` (at `position` in `collection`) and settles the outcome. A cancelled Add takes
// the new member out again; a confirmed Add is a change even when the pages left every field as
// created, since the plan now holds one more member.
void EditMember(Plan& plan, CollectionBase& collection, int position, bool isNew, const DataEntryWindow& window,
                ActionOutcome& out) {
    PlanObject& object = collection.ItemObject(position);
    out.Result = WizardDisplayForClasses(plan, object, data_entry::ObjectPages, window);
    // A cancelled new member is removed and Edited stays unset. A cancelled existing object was
    // already restored by WizardDisplayForClasses and is still reported in Edited.
    if (out.Result == data_entry::Cancelled && isNew) {
        collection.Remove(position);
        return;
    }
    out.Edited = &object;
    // An existing object left unchanged is reported in Edited but not as a plan change.
    if (out.Result == data_entry::Changed || (isNew && out.Result == data_entry::Unchanged)) out.PlanChanged = true;
}

}  // namespace

OutlineSelection ReadSelection(const std::vector<OutlineNode>& nodes, int selected) {
    OutlineSelection s;
    // An index outside the list gives a selection with HasSelection false.
    if (selected < 0 || selected >= static_cast<int>(nodes.size())) return s;
    const OutlineNode& node = nodes[static_cast<std::size_t>(selected)];
    s.HasSelection = true;
    s.Level = node.Level;
    s.Category = node.Category;
    s.ObjectIndex = node.ObjectIndex;
    s.InstructionKind = node.InstructionKind;
    s.InstructionIndex = node.InstructionIndex;
    s.Text = node.Text;
    // An index of 0 marks a heading row: a category row for objects, or a group row under an
    // instruction kind. Both become -1, which ActionsForSelection reads as "add a new one".
    if (s.ObjectIndex == 0) s.ObjectIndex = -1;
    else if (s.InstructionKind > 0 && s.InstructionIndex == 0) s.InstructionIndex = -1;
    if (node.Level == 0) s.CategoryText = node.Text;
    // The enclosing rows are the nearest rows above of each lower level.
    int want = node.Level - 1;
    // Walks upward for a row of level want, then want-1, down to 0. For an instruction at level 3,
    // the nearest level-2 row gives GroupText, then a level-1 row ObjectText, then a level-0 row
    // CategoryText. A level-0 row skips the loop.
    for (int i = selected - 1; i >= 0 && want >= 0; --i) {
        const OutlineNode& up = nodes[static_cast<std::size_t>(i)];
        if (up.Level != want) continue;
        if (want == 2) s.GroupText = up.Text;
        else if (want == 1) s.ObjectText = up.Text;
        else s.CategoryText = up.Text;
        --want;
    }
    return s;
}

OutlineLocation DescribeLocation(const OutlineSelection& s) {
    OutlineLocation loc;
    if (!s.HasSelection || !ValidCategory(s.Category)) return loc;
    const std::string category = kCategoryLocation[s.Category];
    // The first value is the location's depth, 1 to 4, and rows of level 2 and deeper break the
    // text with "\r". A group row shows its kGroupName entry when its kind is valid, otherwise its
    // own text.
    switch (s.Level) {
        case 0:
            loc = {1, category};
            break;
        case 1:
            loc = {2, category + ": " + s.Text};
            break;
        case 2:
            loc = {3, category + ": " + s.ObjectText + "\r" + (ValidKind(s.InstructionKind) ? kGroupName[s.InstructionKind] : s.Text)};
            break;
        default:
            loc = {4, category + ": " + s.ObjectText + "\r" + s.GroupText + ": " + s.Text};
            break;
    }
    return loc;
}

// Levels 3 and above map to 4, all others to 2.
int LocationLineCount(int level) { return level >= 3 ? 4 : 2; }

std::vector<OutlineAction> ActionsForSelection(const Plan& plan, const OutlineSelection& s) {
    std::vector<OutlineAction> a;
    if (!s.HasSelection || !ValidCategory(s.Category)) return a;
    // The parameters offer only Edit, at whatever level the row is.
    if (s.Category == outline_category::Parameters) {
        a.push_back({"Define the parameters", "Edit"});
        return a;
    }
    if (s.ObjectIndex == -1) {
        a.push_back({std::string("Add a new ") + kCategoryWord[s.Category], "Add"});
        return a;
    }
    // A group row offers Add, and an instruction row offers Edit and Delete.
    if (s.InstructionKind > 0) {
        const std::string word = ValidKind(s.InstructionKind) ? kInstructionWord[s.InstructionKind] : "";
        if (s.InstructionIndex == -1) {
            a.push_back({"Add a new " + word, "Add"});
        } else {
            a.push_back({"Edit this " + word, "Edit"});
            a.push_back({"Delete this " + word, "Delete"});
        }
        return a;
    }
    std::string word = kCategoryWord[s.Category];
    // The index is range-checked before Item is called, so an out-of-range row keeps the pension
    // wording.
    if (s.Category == outline_category::Pensions && s.ObjectIndex >= 1 && s.ObjectIndex <= plan.Pensions.Count() &&
        plan.Pensions.Item(s.ObjectIndex).OtherIncome) {
        word = "Other Income";
    }
    a.push_back({"Edit this " + word, "Edit"});
    a.push_back({"Delete this " + word, "Delete"});
    // Instruction types are offered by category: persons and other income get none, pensions only
    // beneficiaries, insurance also deposits and costs, and the other accounts also transfers and
    // withdrawals, so an asset row gives seven actions in all.
    if (s.Category == outline_category::Persons || word == "Other Income") return a;
    a.push_back({"Add a Beneficiary instruction", "Addbeneficiary"});
    if (s.Category == outline_category::Pensions) return a;
    a.push_back({"Add a Deposit instruction", "Adddeposit"});
    a.push_back({"Add a Cost instruction", "AddCost"});
    if (s.Category == outline_category::Insurances) return a;
    a.push_back({"Add a Transfer instruction", "Addtransfer"});
    a.push_back({"Add a Withdrawal instruction", "Addwithdrawal"});
    return a;
}

std::string DoNowMenuCaption(const std::string& actionText) {
    // Any text containing "Delete" keeps its caption; all others get "...", e.g. "Edit this Asset
    // account...".
    return actionText.find("Delete") != std::string::npos ? actionText : actionText + "...";
}

int DeleteActionIndex(const std::vector<OutlineAction>& actions) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].Tag == "Delete") return static_cast<int>(i);
    }
    return -1;
}

// The first action, when there is one, is the row's default.
int EnterActionIndex(const std::vector<OutlineAction>& actions) { return actions.empty() ? -1 : 0; }

std::string ListResultTitles(const Plan& plan) {
    // Every title is followed by "|": the two fixed titles, then account titles in ForEachAccount
    // order, then the simulation.
    std::string list = "Combined Yearly Results|Estate Planning Results|";
    plan.ForEachAccount([&](const Account& account) { list += account.Title + "|"; });
    return list + "Monte Carlo Simulation|";
}

std::vector<std::string> SplitResultTitles(const std::string& list) {
    std::vector<std::string> titles;
    std::size_t start = 0;
    // Splitting stops at the first empty title or after the last bar, so the trailing bar adds
    // nothing and "a||b" gives only "a".
    while (start < list.size()) {
        const std::size_t bar = list.find('|', start);
        std::string title = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (title.empty()) break;
        titles.push_back(std::move(title));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return titles;
}

int WizardDisplayForClasses(Plan& plan, PlanObject& object, int pageOption, const DataEntryWindow& window) {
    // Both snapshots are taken before the window can change the object: the record for restoring,
    // the stored form for comparing.
    const ArchiveValue record = SerializeObject(object, true);
    const std::string before = StoredForm(plan, object);
    SetCurrentWizardDisplay(object, true);
    // Without a window, the call acts as a cancel that restores the object.
    int code = window ? window(object, pageOption) : data_entry::CancelRestore;
    SetCurrentWizardDisplay(object, false);
    // Changed becomes Unchanged when the stored form matches the snapshot, and CancelRestore
    // restores the record and becomes Cancelled. Any other code passes through as returned.
    if (code == data_entry::Changed) {
        if (StoredForm(plan, object) == before) code = data_entry::Unchanged;
    } else if (code == data_entry::CancelRestore) {
        Restore(object, record);
        code = data_entry::Cancelled;
    }
    return code;
}

ActionOutcome RunOutlineAction(Plan& plan, const OutlineSelection& s, const std::string& tag,
                               const std::string& location, Host& host, const DataEntryWindow& window) {
    ActionOutcome out;
    if (!s.HasSelection) return out;
    CollectionBase* category = CategoryCollection(plan, s.Category);
    if (category == nullptr) {
        host.ShowMessage("Bad index in SelectedParentCollectionIndex%", mb::OKOnly, kAppTitle);
        return out;
    }

    // The target: a new member on a category row (or in an empty collection), the parameters
    // object itself, else the selected object.
    bool targetIsNew = false;
    int targetPos = 0;
    // An empty collection or a category row adds a member first; a failed add stops with an empty
    // outcome.
    if (category->Count() == 0 || s.ObjectIndex == -1) {
        const int before = category->Count();
        if (category->AddNewObject(&host) == nullptr) return out;
        targetIsNew = category->Count() > before;
        targetPos = category->Count();
        if (!targetIsNew) targetPos = 1;  // the parameters collection hands back its one member
    } else if (s.Category == outline_category::Parameters) {
        targetPos = 1;
    } else {
        targetPos = s.ObjectIndex;
    }
    // A position outside the collection, such as a stale ObjectIndex, ends with an empty outcome.
    if (targetPos < 1 || targetPos > category->Count()) return out;
    PlanObject& target = category->ItemObject(targetPos);
    auto* account = dynamic_cast<Account*>(&target);

    // A group or instruction row works on the account's child collection of that kind, so a
    // non-account target stops here.
    if (s.InstructionKind != 0) {
        if (account == nullptr) return out;
        CollectionBase& children = account->WizardGetChildCollection(s.InstructionKind);
        bool childIsNew = false;
        int childPos = s.InstructionIndex;
        if (children.Count() == 0 || s.InstructionIndex == -1) {
            if (tag == "Delete") return out;  // nothing to delete on a group row
            if (children.AddNewObject(&host) == nullptr) return out;
            childIsNew = true;
            childPos = children.Count();
        }
        if (childPos < 1 || childPos > children.Count()) return out;
        // The parent title is set before any delete or edit, so new and existing instructions
        // alike carry the account's current title.
        SetParentTitle(children.ItemObject(childPos), account->Title);
        if (tag == "Delete") {
            out.Asked = true;
            if (AskDelete(host, location)) {
                children.Remove(childPos);
                out.Deleted = true;
                out.PlanChanged = true;
            }
            return out;
        }
        EditMember(plan, children, childPos, childIsNew, window, out);
        return out;
    }

    // Add tags on an object row append the instruction to the account's children and open it as
    // new.
    if (const int kind = ChildKindOfTag(tag); kind != 0) {
        if (account == nullptr) return out;
        CollectionBase& children = account->WizardGetChildCollection(kind);
        PlanObject* child = children.AddNewObject(&host);
        if (child == nullptr) return out;
        SetParentTitle(*child, account->Title);
        EditMember(plan, children, children.Count(), true, window, out);
        return out;
    }
    if (tag == "Delete") {
        if (targetIsNew) {  // never reached from the panel: a category row offers no Delete
            category->Remove(targetPos);
            return out;
        }
        out.Asked = true;
        if (AskDelete(host, location)) {
            category->Remove(targetPos);
            out.Deleted = true;
            out.PlanChanged = true;
        }
        return out;
    }
    // Any other tag, such as Edit or Add, opens the target, and a member added above counts as
    // new.
    EditMember(plan, *category, targetPos, targetIsNew, window, out);
    return out;
}

}  // namespace kel
