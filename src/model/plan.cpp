#include "model/plan.h"

#include <algorithm>

namespace kel {

std::vector<RecipientSerial> Plan::RecipientIndexes() const {
    std::vector<RecipientSerial> serials;
    serials.reserve(static_cast<std::size_t>(Persons.Count() + AccountCount()));
    for (const PERSON& person : Persons) serials.push_back(person.RecipientIndex);
    ForEachAccount([&](const Account& a) { serials.push_back(a.RecipientIndex); });
    std::sort(serials.begin(), serials.end());
    return serials;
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
