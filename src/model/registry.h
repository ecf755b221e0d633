// Plan-wide look-ups and checks over the plan's collections: finding objects by title, resolving
// the owner behind each account, the checks run before a calculation, and a few plan totals.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "core/currency.h"
#include "core/host.h"
#include "core/numbers.h"
#include "model/plan.h"

namespace kel {

// Titles that name the results objects rather than plan objects.
inline const std::string kEstatePlanningResultsTitle = "Estate Planning Results";
inline const std::string kCombinedYearlyResultsTitle = "Combined Yearly Results";
inline const std::string kMonteCarloSimulationTitle = "Monte Carlo Simulation";

// What FindObjectByTitle found: at most one pointer is set.
struct FoundObject {
    PERSON* Person = nullptr;
    Account* Acct = nullptr;
    PLANRESULTS* PlanResults = nullptr;
    MonteCarlo* MonteCarloResults = nullptr;

    bool Found() const { return Person || Acct || PlanResults || MonteCarloResults; }
    explicit operator bool() const { return Found(); }
    bool IsPerson() const { return Person != nullptr; }
    bool IsAccount() const { return Acct != nullptr; }
    // The type word of what was found; empty when nothing was.
    std::string ObjectType() const;
};

// The two results titles give the plan's PLANRESULTS (and record the title in
// Plan::PlanResultsTitle), "Monte Carlo Simulation" the simulation results; those titles never find
// a person or account, and give nothing while the results object does not exist. Otherwise the
// first person or account, in the search order Persons, Annuities, Assets, Insurances, IRAs,
// Pensions, whose Title equals the text exactly. The parameters are never found by title.
FoundObject FindObjectByTitle(Plan& plan, const std::string& title);

// The first person or account of each title, in FindObjectByTitle's search order.
struct TitleIndex {
    std::unordered_map<std::string, FoundObject> first;
};

// While it lives, FindObjectByTitle looks titles up in a table built once from the plan instead of
// searching the collections: a calculation asks for the same titles many times a year. Titles and
// collections must not change meanwhile; a look-up that finds an object whose title no longer
// matches searches the collections instead. Inside another scope on the same plan it reuses that
// scope's table. A plan of fewer than `fewestObjects` persons and accounts is searched as it is:
// comparing a few titles costs less than hashing one.
class TitleIndexScope {
public:
    static constexpr int kFewestIndexedObjects = 32;
    explicit TitleIndexScope(Plan& plan, int fewestObjects = kFewestIndexedObjects);
    ~TitleIndexScope();
    TitleIndexScope(const TitleIndexScope&) = delete;
    TitleIndexScope& operator=(const TitleIndexScope&) = delete;

private:
    Plan& plan_;
    std::shared_ptr<const TitleIndex> previous_;
};

// Persons whose IsASpouse is true.
Integer CountPrincipals(const Plan& plan);

// Follows the account's chain of ownership to the person (or irrevocable trust) behind it and
// records the result in the account's owner working state. Problems are recorded in OwnerNotFound
// and OwnerNotFoundErrmsg, never shown. A chain that comes back to an account already visited ends
// with OwnerNotFound set and a message naming the loop.
void ResolveAccountOwner(Plan& plan, Account& account);
// Annuities, Assets, Insurances and IRAs, in that order; pensions are not resolved.
void ResolveAllAccountOwners(Plan& plan);

// The pre-calculation checks. Each shows its message through the host and returns false at the
// first problem.
bool CheckUniqueTitles(const Plan& plan, Host& host);
bool CheckMissingReferences(const Plan& plan, Host& host);
bool CheckJointOwners(Plan& plan, Host& host);
// Refuses years, ages and periods that the entry pages would not accept (a plan file may hold
// any 16-bit value), naming each object, field and its allowed range. 0 in a year or period and a
// life expectancy of 0 mean "not entered" and pass.
bool CheckValueRanges(const Plan& plan, Host& host);

// The values the entry pages accept, which a calculation's years are counted in.
inline constexpr int kFirstPlanYear = 1951;
inline constexpr int kLastPlanYear = 2299;
inline constexpr int kLongestAge = 199;  // ages and periods are from 1 to this
inline constexpr int kFirstBirthYear = 100;
inline constexpr int kLastBirthYear = 9999;

// Starting values of all assets and IRAs.
Currency TotalInvestmentStartingValue(const Plan& plan);

// Empties the whole plan: the payout sequence, every collection (instructions first), the
// parameters and the plan results. The simulation results are kept.
void ClearPlan(Plan& plan);

// How long `runs` calculations take at lastCalculationSeconds each: "1 hour 23 minutes",
// "33 minutes", "40 seconds", "1 second"; "" when the last duration is 0, "?" when runs is not a
// number or the total does not fit.
std::string FormatRunTimeEstimate(double runs, double lastCalculationSeconds);

// Lower case as the title comparisons of the checks use it (ASCII and Latin-1 letters).
std::string LowerCaseTitle(const std::string& text);

}  // namespace kel
