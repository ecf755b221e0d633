// Estate and gift tax of a plan calculated under the law in force today (rules/current_law.h).
//
// Under the acts of 2001 and 2003 the engine keeps its own routines; these functions are what the
// gift and estate steps call instead when the plan's parameters name current law.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "core/currency.h"
#include "core/numbers.h"
#include "model/objects.h"
#include "rules/tax_tables.h"

namespace kel {

class CalcContext;

// What one run remembers of each giver's gifts and estate under current law.
class CurrentLawLedger {
public:
    struct Person {
        // Gifts above the annual exclusion, summed over the giver's life.
        Currency CountedLifetimeGifts;
        Currency GiftTaxPaid;
        // The unused exclusion of a spouse who died before, and that spouse's name.
        Currency ReceivedUnusedExclusion;
        std::string ReceivedFrom;
    };

    Person& Of(RecipientSerial person) { return persons_[person]; }

    // Adds a gift to what the giver gave the recipient in `year`, and returns what was given
    // before it in that year.
    Currency AddYearsGift(RecipientSerial giver, RecipientSerial recipient, int year, Currency gift);

private:
    struct YearsGiving {
        int Year = 0;
        Currency Given;
    };
    std::map<RecipientSerial, Person> persons_;
    std::map<std::pair<RecipientSerial, RecipientSerial>, YearsGiving> yearly_;
};

// Sets the switches of the acts for `year`. Under current law the acts' sunset switches do not
// apply: the 2001 act stays in force up to 2010 (the law then) and gift tax is charged with each
// gift, as it is today.
void SetTaxSwitchesForYear(TaxActState& switches, const Parameters& params, int year);

// The annual gift exclusion per donee in `year` under current law, at the plan's entered
// cost-of-living rate.
Currency CurrentLawAnnualExclusion(const CalcContext& ctx, int year);

// Gift tax due with a gift from `giver` to `recipient` in `year`. Only the part above what is left
// of the recipient's annual exclusion from this giver this year counts toward the giver's lifetime
// gifts; the tax is recorded as paid.
Currency ChargeCurrentLawGift(CalcContext& ctx, PERSON& giver, RecipientSerial recipient, Integer year,
                              Currency gift);

// Estate tax at the death of `deceased` in `year` on the taxable estate, with the exclusion the
// deceased received from a spouse and the gift tax paid during life. When a spouse dies and the
// other survives, the unused exclusion passes to the survivor. Both show in the estate journal.
Currency ChargeCurrentLawEstateTax(CalcContext& ctx, Integer year, const PERSON* deceased,
                                   Currency taxableEstate);

}  // namespace kel
