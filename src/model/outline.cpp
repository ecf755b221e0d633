/*
 * Builds the outline rows from a plan: a category row for each of the seven categories, one object
 * row per person and per account, and under each account a group row plus instruction rows for
 * each non-empty instruction kind its category shows. A Builder appends rows to the caller's
 * vector and records in `selected` the index of the row whose object has CurrentWizardDisplay set;
 * when several rows are open, the last one appended wins. Instruction kinds are the numbers stored
 * in OutlineNode's InstructionKind, and the text and open-state helpers cast each item by that
 * number. The parameters row appears only when the plan has parameters.
 */
#include "model/outline.h"

#include "core/formats.h"

namespace kel {

namespace {

// Zero years means no end: 0 gives " forever", 3 gives " for 3 years".
std::string PeriodText(Integer years) {
    return years == 0 ? " forever" : " for " + std::to_string(years) + " years";
}

// The kind number chooses the cast, so the item must be of the class it names: 2 DEPOSIT, 3 PAYIN,
// 4 PAYOUT, 5 TRANSFER, any other number BENEFICIARY. For example, an income-only payout with
// start year 0 and period 5 reads "Income only starting when funded for 5 years".
std::string InstructionText(int kind, PlanObject& item) {
    switch (kind) {
        case 2: {
            auto& d = static_cast<DEPOSIT&>(item);
            return FormatOutlineMoney(d.DepositAmount) +
                   (d.DepositStartYear == 0 ? " starting when opened"
                                            : " starting " + std::to_string(d.DepositStartYear)) +
                   PeriodText(d.DepositPeriodYears);
        }
        case 3: {
            auto& p = static_cast<PAYIN&>(item);
            return FormatOutlineMoney(p.PayinAmount) +
                   (p.PayinStartYear == 0 ? " starting from begining"
                                          : " starting " + std::to_string(p.PayinStartYear)) +
                   PeriodText(p.PayinPeriodYears);
        }
        case 4: {
            auto& p = static_cast<PAYOUT&>(item);
            // When the payout is income only, the amount is not shown at all.
            return (p.PayoutIncomeOnly ? std::string("Income only") : FormatOutlineMoney(p.PayoutAmount)) +
                   (p.PayoutStartYear == 0 ? " starting when funded"
                                           : " starting " + std::to_string(p.PayoutStartYear)) +
                   PeriodText(p.PayoutPeriodYears);
        }
        case 5:
            return "To " + static_cast<TRANSFER&>(item).DestinationTitle;
        default:
            return static_cast<BENEFICIARY&>(item).BeneficiaryName;
    }
}

// A row is open when its instruction is the one shown in the data-entry window; this uses the same
// kind-to-class mapping as InstructionText.
bool IsOpen(int kind, PlanObject& item) {
    switch (kind) {
        case 2:
            return static_cast<DEPOSIT&>(item).CurrentWizardDisplay;
        case 3:
            return static_cast<PAYIN&>(item).CurrentWizardDisplay;
        case 4:
            return static_cast<PAYOUT&>(item).CurrentWizardDisplay;
        case 5:
            return static_cast<TRANSFER&>(item).CurrentWizardDisplay;
        default:
            return static_cast<BENEFICIARY&>(item).CurrentWizardDisplay;
    }
}

struct Group {
    int kind;
    const char* name;
};

// Each list fixes which instruction kinds a category shows and their order, with beneficiaries
// (kind 1) last. Insurances show no withdrawals or transfers, and pensions show only withdrawals
// and beneficiaries.
constexpr Group kAllGroups[] = {
    {2, "Deposits"}, {3, "Costs"}, {4, "Withdrawals"}, {5, "Transfers"}, {1, "Beneficiaries"}};
constexpr Group kInsuranceGroups[] = {{2, "Deposits"}, {3, "Costs"}, {1, "Beneficiaries"}};
constexpr Group kPensionGroups[] = {{4, "Withdrawals"}, {1, "Beneficiaries"}};

class Builder {
public:
    Builder(std::vector<OutlineNode>& nodes, int* selected) : nodes_(nodes), selected_(selected) {}

    void Category(int category, const char* text) { Add(text, 0, category, 0, 0, 0, false); }

    template <class Coll, std::size_t N>
    void Accounts(int category, Coll& collection, const Group (&groups)[N]) {
        // Collections are 1-based, and i becomes the row's ObjectIndex for every row under this
        // account.
        for (int i = 1; i <= collection.Count(); ++i) {
            Account& account = collection.Item(i);
            Add(account.Title, 1, category, i, 0, 0, account.CurrentWizardDisplay);
            for (const Group& g : groups) {
                CollectionBase& children = account.WizardGetChildCollection(g.kind);
                // A kind with no instructions gets neither a group row nor instruction rows.
                if (children.Count() == 0) continue;
                Add(g.name, 2, category, i, g.kind, 0, false);
                for (int k = 1; k <= children.Count(); ++k) {
                    PlanObject& item = children.ItemObject(k);
                    // k is the 1-based InstructionIndex, counted within this kind's collection
                    // only.
                    Add(InstructionText(g.kind, item), 3, category, i, g.kind, k, IsOpen(g.kind, item));
                }
            }
        }
    }

    void Add(const std::string& text, int level, int category, int object, int kind, int instruction,
             bool open) {
        // The index is taken before the push, so size() is exactly the index the new row will get.
        if (open && selected_ != nullptr) *selected_ = static_cast<int>(nodes_.size());
        // Every row starts visible and expanded.
        nodes_.push_back(OutlineNode{text, level, true, true, category, object, kind, instruction});
    }

private:
    std::vector<OutlineNode>& nodes_;
    int* selected_;
};

}  // namespace

std::string FormatOutlineMoney(Currency amount) {
    const std::string digits = FormatMoney(amount);
    // FormatMoney's "0" becomes empty, so a zero amount shows as just "$".
    return "$" + (digits == "0" ? std::string() : digits);
}

std::vector<OutlineNode> BuildOutlineNodes(Plan& plan, int* selected) {
    std::vector<OutlineNode> nodes;
    // Stays -1 when no appended row is open.
    if (selected != nullptr) *selected = -1;
    Builder b(nodes, selected);

    b.Category(1, "Persons");
    for (int i = 1; i <= plan.Persons.Count(); ++i) {
        PERSON& p = plan.Persons.Item(i);
        b.Add(p.Title, 1, 1, i, 0, 0, p.CurrentWizardDisplay);
    }
    b.Category(2, "Annuities");
    b.Accounts(2, plan.Annuities, kAllGroups);
    b.Category(3, "Assets");
    b.Accounts(3, plan.Assets, kAllGroups);
    b.Category(4, "Insurances");
    b.Accounts(4, plan.Insurances, kInsuranceGroups);
    b.Category(5, "IRAs-401(k)s");
    b.Accounts(5, plan.IRAs, kAllGroups);
    b.Category(6, "Pensions or Other Income");
    b.Accounts(6, plan.Pensions, kPensionGroups);
    b.Category(7, "Parameters");
    // The parameters row always carries object index 1, the first parameters member, and is left
    // out when the collection is empty.
    if (Parameters* params = plan.Params()) b.Add(params->Title, 1, 7, 1, 0, 0, params->CurrentWizardDisplay);
    return nodes;
}

}  // namespace kel
