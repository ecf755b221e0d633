#include "engine/current_law_taxes.h"

#include "engine/calc_context.h"
#include "engine/plan_results.h"
#include "rules/current_law.h"

namespace kel {

Currency CurrentLawLedger::AddYearsGift(RecipientSerial giver, RecipientSerial recipient, int year,
                                        Currency gift) {
    YearsGiving& giving = yearly_[{giver, recipient}];
    if (giving.Year != year) giving = YearsGiving{year, Currency()};
    const Currency before = giving.Given;
    giving.Given += gift;
    return before;
}

void SetTaxSwitchesForYear(TaxActState& switches, const Parameters& params, int year) {
    if (params.Law == TaxLaw::Current) {
        switches.SetForYear(year, false, false);
    } else {
        switches.SetForYear(year, params.TaxAct2001RescindedAtSunsetYear, params.TaxAct2003RescindedAtSunsetYear);
    }
}

Currency CurrentLawAnnualExclusion(const CalcContext& ctx, int year) {
    return CurrentLawAnnualGiftExclusion(year, ctx.Params().CostOfLivingAdjustment);
}

Currency ChargeCurrentLawGift(CalcContext& ctx, PERSON& giver, RecipientSerial recipient, Integer year,
                              Currency gift) {
    // The place that charges the tax sees one transfer at a time: the part of it above what is
    // left of this recipient's exclusion from this giver this year is what counts.
    // The driver set the year's exclusion before the year's transfers.
    const Currency exclusion = ctx.AnnualGiftExclusion;
    const Currency givenBefore = ctx.CurrentLaw.AddYearsGift(giver.RecipientIndex, recipient, year, gift);
    const Currency left = givenBefore < exclusion ? exclusion - givenBefore : Currency();
    if (gift <= left) return Currency();
    CurrentLawLedger::Person& record = ctx.CurrentLaw.Of(giver.RecipientIndex);
    record.CountedLifetimeGifts += gift - left;
    const Currency tax = CurrentLawGiftTax(year, record.CountedLifetimeGifts, record.GiftTaxPaid,
                                           ctx.Params().CostOfLivingAdjustment);
    // The tax is paid out of the gift; it can never take more than the gift.
    const Currency charged = tax < gift ? tax : gift;
    record.GiftTaxPaid += charged;
    return charged;
}

Currency ChargeCurrentLawEstateTax(CalcContext& ctx, Integer year, const PERSON* deceased,
                                   Currency taxableEstate) {
    const Single cola = ctx.Params().CostOfLivingAdjustment;
    if (deceased == nullptr) {
        return CurrentLawEstateTax(EstateAtDeath{year, taxableEstate, Currency(), Currency()}, cola);
    }
    PLANRESULTS& results = ctx.Results();
    const CurrentLawLedger::Person record = ctx.CurrentLaw.Of(deceased->RecipientIndex);
    if (record.ReceivedUnusedExclusion > Currency()) {
        results.LogEstateEntry(year, record.ReceivedUnusedExclusion,
                               "Unused exclusion received from " + record.ReceivedFrom + ", added to the exclusion of " +
                                   deceased->Title);
    }
    if (record.GiftTaxPaid > Currency()) {
        results.LogEstateEntry(year, record.GiftTaxPaid,
                               "Gift tax paid during life by " + deceased->Title + ", taken off the estate tax");
    }
    const Currency tax = CurrentLawEstateTax(
        EstateAtDeath{year, taxableEstate, record.ReceivedUnusedExclusion, record.GiftTaxPaid}, cola);

    // Portability: a spouse who dies while the other lives on leaves the unused exclusion to the
    // survivor. Spouses who die in the same year leave none to each other.
    if (deceased->IsASpouse) {
        for (PERSON& survivor : ctx.plan.Persons) {
            if (&survivor == deceased || !survivor.IsASpouse || survivor.Dead) continue;
            const Currency unused = UnusedExclusion(year, taxableEstate, cola);
            if (unused > Currency()) {
                CurrentLawLedger::Person& received = ctx.CurrentLaw.Of(survivor.RecipientIndex);
                received.ReceivedUnusedExclusion = unused;
                received.ReceivedFrom = deceased->Title;
                results.LogEstateEntry(year, unused,
                                       "Unused exclusion of " + deceased->Title + " passed to " + survivor.Title);
            }
            break;
        }
    }
    return tax;
}

}  // namespace kel
