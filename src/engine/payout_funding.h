// The payout sequence and the withdrawals that fund the household's yearly payout.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/currency.h"
#include "core/numbers.h"

namespace kel {

class Account;
class CalcContext;

// One account of the payout sequence.
struct SHORTFALLACCOUNT {
    std::string ObjectType = "shortfallaccount";
    Account* AccountObject = nullptr;  // not owned: the plan's account
    Integer AccountPayoutRank = 0;
    std::string AccountTitle;
    Integer TransCode = 0;
};

// The plan's payout sequence: the entries in insertion order (numbered from 1) and the drawing
// order, a map from position (from 0) to an entry number.
class ShortfallList {
public:
    std::string CollectionType = "shortfallaccount";

    // Appends an entry and returns the new count.
    int AddNewItem(Account* account, Integer rank, Integer transCode);
    int Count() const { return static_cast<int>(entries_.size()); }
    // 1-based; throws std::out_of_range outside 1..Count.
    SHORTFALLACCOUNT& Item(int index);
    void Remove(int index);
    void RemoveAll();
    // Positions by rank 0 to 999, equal ranks in insertion order; other ranks get no position.
    void BuildDictionary();
    const std::map<int, int>& Dictionary() const { return dictionary_; }

private:
    std::vector<SHORTFALLACCOUNT> entries_;
    std::map<int, int> dictionary_;
};

// Builds the plan's payout sequence: the default one (assignDefault), or from the ranks the user
// gave, returning false when a ranked candidate has rank 0.
bool CollectShortfallPayoutAccounts(CalcContext& ctx, bool assignDefault);
// Ranks the entries that one pass of the default sequence added: returns[i] is the after-tax return
// of entry indices[i]. The poorest return is drawn first; equal returns keep the visiting order.
// Ranks continue from `counter`, which ends at the last rank given.
void RankByAfterTaxReturn(ShortfallList& list, const std::vector<Single>& returns, const std::vector<int>& indices,
                          Integer& counter);
// Withdrawals; each returns the net amount paid toward the payout.
Currency GetIRAPayout(CalcContext& ctx, Integer code, Integer year, Currency collected, Currency required,
                      Account& account);
Currency GetShortfallPayout(CalcContext& ctx, Integer code, Integer year, Currency collected, Currency required,
                            Account& account);
Currency GetFixedPayouts(CalcContext& ctx, Integer code, Integer year, Currency collected, Currency required,
                         Account& account);
// A calculator step: the fixed payouts (GETFIXEDPAYOUTS) or the shortfall's withdrawal from the
// account in its owner's name, added to `collected` as a whole amount.
void CollectAccountPayout(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& collected,
                          Currency& required);
bool IsPayoutSource(const CalcContext& ctx, const std::string& ownerTitle, Integer year);

}  // namespace kel
