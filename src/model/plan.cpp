/*
 * Implements Plan's listing helpers and its copy. RecipientIndexes and Accounts gather objects
 * through ForEachAccount, so accounts always come in the order Annuities, Assets, Insurances,
 * IRAs, Pensions. Copy rebuilds each of the seven collections from this plan's.
 */
#include "model/plan.h"

#include <algorithm>

namespace kel {

std::vector<RecipientSerial> Plan::RecipientIndexes() const {
    std::vector<RecipientSerial> serials;
    serials.reserve(static_cast<std::size_t>(Persons.Count() + AccountCount()));
    for (const PERSON& person : Persons) serials.push_back(person.RecipientIndex);
    ForEachAccount([&](const Account& a) { serials.push_back(a.RecipientIndex); });
    // Persons are pushed before accounts regardless of when each was created, so this sort is what
    // gives the increasing order callers rely on.
    std::sort(serials.begin(), serials.end());
    return serials;
}

Plan Plan::Copy() const {
    Plan copy;
    // The copy starts from a default Plan, so its result pointers, PlanResultsTitle and Titles
    // stay empty; only the collections are copy-constructed from this plan's.
    copy.ParametersCollection = kel::ParametersCollection(ParametersCollection);
    copy.Persons = kel::Persons(Persons);
    copy.Annuities = kel::Annuities(Annuities);
    copy.Assets = kel::Assets(Assets);
    copy.Insurances = kel::Insurances(Insurances);
    copy.IRAs = kel::IRAs(IRAs);
    copy.Pensions = kel::Pensions(Pensions);
    return copy;
}

std::vector<Account*> Plan::Accounts() {
    std::vector<Account*> all;
    all.reserve(static_cast<std::size_t>(AccountCount()));
    ForEachAccount([&](Account& a) { all.push_back(&a); });
    return all;
}

std::vector<const Account*> Plan::Accounts() const {
    std::vector<const Account*> all;
    all.reserve(static_cast<std::size_t>(AccountCount()));
    ForEachAccount([&](const Account& a) { all.push_back(&a); });
    return all;
}

}  // namespace kel
