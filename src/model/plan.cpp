#include "model/plan.h"

namespace kel {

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
