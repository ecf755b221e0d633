/*
 * Holds shortfall accounts in the order they were added, addressed from 1 by Item and Remove.
 * BuildDictionary maps positions 0, 1, … to those indexes, ordered by payout rank.
 */
#include <stdexcept>

#include "engine/payout_funding.h"
#include "model/accounts.h"

namespace kel {

int ShortfallList::AddNewItem(Account* account, Integer rank, Integer transCode) {
    SHORTFALLACCOUNT entry;
    entry.AccountObject = account;
    entry.AccountPayoutRank = rank;
    entry.AccountTitle = account != nullptr ? account->Title : std::string();
    entry.TransCode = transCode;
    entries_.push_back(std::move(entry));
    // The new entry's index, counted from 1.
    return Count();
}

SHORTFALLACCOUNT& ShortfallList::Item(int index) {
    if (index < 1 || index > Count()) throw std::out_of_range("Subscript out of range");
    return entries_[static_cast<std::size_t>(index - 1)];
}

void ShortfallList::Remove(int index) {
    if (index < 1 || index > Count()) throw std::out_of_range("Subscript out of range");
    entries_.erase(entries_.begin() + (index - 1));
}

void ShortfallList::RemoveAll() {
    for (auto& e : entries_) e.AccountObject = nullptr;
    entries_.clear();
    dictionary_.clear();
}

void ShortfallList::BuildDictionary() {
    dictionary_.clear();
    if (entries_.empty()) return;
    int position = 0;
    // Scans ranks 0 to 999, keeping entry order within a rank, and stops once every entry has a
    // position. An entry ranked outside that range gets none.
    for (int rank = 0; rank <= 999 && position < Count(); ++rank) {
        for (int i = 1; i <= Count(); ++i) {
            if (entries_[static_cast<std::size_t>(i - 1)].AccountPayoutRank == rank)
                dictionary_[position++] = i;
        }
    }
}

}  // namespace kel
