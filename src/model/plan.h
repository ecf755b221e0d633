// The plan in memory: the seven top-level collections in their fixed order, plus the results of
// the last calculation, which the layers above build and which are never kept in plan files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/accounts.h"
#include "model/collections.h"
#include "model/objects.h"

namespace kel {

class PLANRESULTS;    // household results (engine)
class MonteCarlo;     // simulation results (montecarlo)
class ShortfallList;  // the payout sequence (engine)
struct TitleIndex;    // FindObjectByTitle's look-up table while a calculation runs (registry)

class Plan {
public:
    Plan() = default;
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
    Plan(Plan&&) = default;
    Plan& operator=(Plan&&) = default;

    // A deep copy of the plan's objects (collections, members, instructions, the calculation
    // working state and the accounts' result records) without any results object: PlanResults,
    // MonteCarloResults and ShortfallList stay empty, so calculating the copy leaves this plan's
    // results alone.
    Plan Copy() const;

    // Kept and visited in this order.
    kel::ParametersCollection ParametersCollection;
    kel::Persons Persons;
    kel::Annuities Annuities;
    kel::Assets Assets;
    kel::Insurances Insurances;
    kel::IRAs IRAs;
    kel::Pensions Pensions;

    std::shared_ptr<kel::PLANRESULTS> PlanResults;
    std::shared_ptr<kel::MonteCarlo> MonteCarloResults;
    std::shared_ptr<kel::ShortfallList> ShortfallList;
    // The title under which FindObjectByTitle last handed out PlanResults ("Combined Yearly
    // Results" or "Estate Planning Results"): one object serves both results windows, and printing
    // and export choose their grid by it. Kept here because the results class lives above the model.
    std::string PlanResultsTitle;
    // Set by a TitleIndexScope while the plan's titles and collections stay as they are.
    std::shared_ptr<const kel::TitleIndex> Titles;

    // The plan's parameters (member 1 of the parameters collection), or null.
    Parameters* Params() {
        return ParametersCollection.Count() > 0 ? &ParametersCollection.Item(1) : nullptr;
    }
    const Parameters* Params() const {
        return ParametersCollection.Count() > 0 ? &ParametersCollection.Item(1) : nullptr;
    }
    // The tax law the plan is calculated under: its parameters' choice; the acts without parameters.
    TaxLaw Law() const {
        const Parameters* params = Params();
        return params != nullptr ? params->Law : TaxLaw::Acts2001And2003;
    }

    // Every account in the fixed order Annuities, Assets, Insurances, IRAs, Pensions.
    template <class F>
    void ForEachAccount(F&& visit) {
        for (auto& a : Annuities) visit(static_cast<Account&>(a));
        for (auto& a : Assets) visit(static_cast<Account&>(a));
        for (auto& a : Insurances) visit(static_cast<Account&>(a));
        for (auto& a : IRAs) visit(static_cast<Account&>(a));
        for (auto& a : Pensions) visit(static_cast<Account&>(a));
    }
    template <class F>
    void ForEachAccount(F&& visit) const {
        for (const auto& a : Annuities) visit(static_cast<const Account&>(a));
        for (const auto& a : Assets) visit(static_cast<const Account&>(a));
        for (const auto& a : Insurances) visit(static_cast<const Account&>(a));
        for (const auto& a : IRAs) visit(static_cast<const Account&>(a));
        for (const auto& a : Pensions) visit(static_cast<const Account&>(a));
    }
    // The RecipientIndex of every person and account, in increasing order: the recipients that the
    // persons' yearly gift tables hold a cell for.
    std::vector<RecipientSerial> RecipientIndexes() const;

    std::vector<Account*> Accounts();
    std::vector<const Account*> Accounts() const;
    int AccountCount() const {
        return Annuities.Count() + Assets.Count() + Insurances.Count() + IRAs.Count() + Pensions.Count();
    }
};

}  // namespace kel
