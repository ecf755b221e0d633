/*
 * Tracks the deaths of the plan's persons in each year and settles the gifts and estates they
 * leave. Gifts reach each person in per-recipient yearly cells. LogYearsGifts writes them to the
 * estate results, and AccumulateGiftsAndBequests then folds them into the person's running totals
 * and clears them. In reset mode, AccumulateGiftsAndBequests instead sizes those tables and zeroes
 * every total. SettleEstate turns a dead person's totals and holdings into tax and net
 * inheritance, adding them to plan-wide and pie-chart totals, and writes the overall summary when
 * no person is named. In lean trials, a run-state cache answers "nobody dead" without looking
 * names up, and MarkDead clears it.
 */
#include "engine/estate_settlement.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/plan_results.h"
#include "model/accounts.h"
#include "model/objects.h"
#include "rules/tax_tables.h"

namespace kel {

namespace {

// Passed in place of an amount to mark heading lines in the estate results and account journals;
// kNote marks the note lines of the overall summary.
const Currency kHeading = Currency::FromWhole(-1);
const Currency kNote = Currency::FromWhole(-2);

// Returns the first person whose title matches exactly, or nullptr when none does, which callers
// turn into zero totals.
PERSON* FindPerson(CalcContext& ctx, const std::string& title) {
    for (PERSON& person : ctx.plan.Persons) {
        if (person.Title == title) return &person;
    }
    return nullptr;
}

// Visits, in increasing order, every recipient that the person gave to this year (or earlier: a
// cleared cell stays, holding 0). A recipient never given to adds nothing to any total.
template <class F>
void ForEachRecipient(const PERSON& person, F&& visit) {
    // An out_of_range from `visit` ends the walk quietly: later recipients are skipped, and what
    // earlier ones added stays in the caller's totals.
    for (const RecipientSerial k : person.YearlyGiftRecipients()) {
        try {
            visit(k);
        } catch (const std::out_of_range&) {
            return;
        }
    }
}

// Splits one recipient's gifts of the year against the annual exclusion: what exceeds it is a
// taxable bequest, the rest a tax-free gift.
void SplitAgainstExclusion(Currency given, Currency exclusion, Currency& taxable, Currency& gifts) {
    // With an exclusion of 15,000, a recipient given 20,000 adds 5,000 to taxable and 15,000 to
    // gifts; one given exactly 15,000 adds it all to gifts.
    if (given > exclusion) {
        taxable += given - exclusion;
        gifts += exclusion;
    } else {
        gifts += given;
    }
}

// Whether a lean trial knows, without looking a name up, that nobody is dead in `year`: no person
// is marked dead and none reaches life expectancy by then. Persons are marked dead only at life
// expectancy, so this holds for the whole year once found, until someone is marked dead.
bool NobodyDeadIn(CalcContext& ctx, Integer year) {
    RunState& run = ctx.run;
    // Cached answer for this year; MarkDead resets the cache to -1, so any death drops it.
    if (run.LeanNobodyDeadYear == year) return true;
    std::size_t index = 0;
    for (const PERSON& person : ctx.plan.Persons) {
        const std::size_t at = index++;
        // Every person counts here, not only principals; for example, someone born in 1950 with a
        // life expectancy of 85 blocks this shortcut from 2035 on.
        if (person.Dead || year - BirthYearOf(ctx, at, person) >= person.LifeExpectancy) return false;
    }
    run.LeanNobodyDeadYear = year;
    return true;
}

// Every death marked in this file goes through here, so the lean cache is dropped and the count of
// deaths marked grows by one.
void MarkDead(CalcContext& ctx, PERSON& person) {
    person.Dead = true;
    ctx.run.LeanNobodyDeadYear = -1;
    ++ctx.run.LeanDeathsMarked;
}

}  // namespace

// Counts the principals not already dead and still below life expectancy in `year`, marking those
// who have reached it as dead; the year and the count are also kept in the run state.
Integer CountPrincipalsAlive(CalcContext& ctx, Integer year) {
    RunState& run = ctx.run;
    int living = 0;
    std::size_t index = 0;
    for (PERSON& person : ctx.plan.Persons) {
        const std::size_t at = index++;
        if (!person.IsASpouse || person.Dead) continue;
        // An age of 84 against a life expectancy of 85 counts as living; at 85 the principal is
        // marked dead.
        if (year - BirthYearOf(ctx, at, person) < person.LifeExpectancy) {
            ++living;
        } else {
            MarkDead(ctx, person);
        }
    }
    run.LeanLivingSpousesYear = year;
    run.LeanLivingSpouses = static_cast<Integer>(living);
    return static_cast<Integer>(living);
}

// Returns whether the person titled `name` is dead in `year`, marking them dead once they reach
// life expectancy; with several persons of that title the last one decides, and with none the
// answer is false.
bool LookUpOwnerDeath(CalcContext& ctx, const std::string& name, Integer year, Account& account) {
    // Nobody dead: whoever the name is, the answer is no and nothing is noted.
    if (ctx.LeanTrial && NobodyDeadIn(ctx, year)) return false;
    bool dead = false;
    std::size_t index = 0;
    for (PERSON& person : ctx.plan.Persons) {
        const std::size_t at = index++;
        if (person.Title != name) continue;
        const int age = year - BirthYearOf(ctx, at, person);
        if (!person.Dead && age >= person.LifeExpectancy) {
            MarkDead(ctx, person);
            // Raised only when the death is first marked, not on every later lookup.
            if (person.LifeExpectancy < 30) {
                LogJournalWarning(ctx, MessageId{MessageKind::LowLifeExpectancy, name},
                                  "Unusually low life expectancy of " +
                                      std::to_string(person.LifeExpectancy) + " years for " + name +
                                      ". Please change if this is not correct.",
                                  account);
            }
        }
        // Each account notes a death only once through its flag, and a person marked dead earlier
        // still gets the note in the first year this account asks; the age shown is the age in
        // `year`.
        if (person.Dead && !account.DeathNoticeRecieved) {
            account.DeathNoticeRecieved = true;
            account.LogJournalEntry(year, kHeading, [&] {
                std::string text = "Death of " + name + ", age " + std::to_string(age);
                if (account.Kind() == AccountKind::Asset && account.JointOwner == name) text += ", joint owner";
                return text;
            });
        }
        dead = person.Dead;
    }
    return dead;
}

// Reads each person's per-recipient cells without clearing them; AccumulateGiftsAndBequests clears
// them, so when called after it in the same year this writes nothing.
void LogYearsGifts(CalcContext& ctx, Integer year) {
    // The year's gifts are only written down; nothing else reads them here.
    if (ctx.LeanTrial) return;
    const Currency exclusion = ctx.AnnualGiftExclusion;
    for (PERSON& person : ctx.plan.Persons) {
        try {
            Currency taxable;
            Currency gifts;
            ForEachRecipient(person, [&](RecipientSerial k) {
                SplitAgainstExclusion(person.GetTheCumulativeYearlyBequeaths(k), exclusion, taxable, gifts);
            });
            PLANRESULTS& results = ctx.Results();
            // Without the 2001 act, the tax-free and taxable parts get separate lines, each only
            // when positive; otherwise one combined line is written when their sum is positive.
            if (ctx.TaxSwitches.TaxAct2001NotInForce) {
                if (gifts > Currency()) {
                    results.LogEstateEntry(year, gifts, "Year's tax free gifts made by " + person.Title);
                }
                if (taxable > Currency()) {
                    results.LogEstateEntry(
                        year, taxable,
                        "Year's bequeaths made by " + person.Title + ", tax not determined yet");
                }
            } else if (gifts + taxable > Currency()) {
                results.LogEstateEntry(
                    year, gifts + taxable,
                    "Total year's gifts made by " + person.Title + ", taxes paid as shown above");
            }
        } catch (const std::exception&) {
            // One person's failure does not stop the pass.
        }
    }
}

void SettleDeathsOfYear(CalcContext& ctx, Integer year) {
    // A principal who owns no account is asked about by nobody in the year of death; marking the
    // principals now keeps each one's expense reduction from counting again next year.
    CountLivingSpouses(ctx, year);
    // The estate settlement only writes the estate results, which a lean trial does not keep.
    if (ctx.LeanTrial) return;
    for (PERSON& person : ctx.plan.Persons) {
        // An estate is settled only in the year the age equals life expectancy exactly, for any
        // person, principal or not; a year later the age has passed it.
        if (AgeIn(person, year) != person.LifeExpectancy) continue;
        try {
            SettleEstate(ctx, year, person.Title);
        } catch (const std::exception&) {
        }
    }
}

void AccumulateGiftsAndBequests(CalcContext& ctx, Integer /*year*/, bool resetMode) {
    // Reset zeroes the plan-wide totals and each person's running totals, and resizes the
    // per-recipient cells to the plan's current recipients.
    if (resetMode) {
        ctx.TotalEstateTaxPaid = Currency();
        ctx.TotalNetInheritance = Currency();
        ctx.IrrevocableTrustGain = Currency();
        ctx.TotalInsuranceToHeirs = Currency();
        // One list of the plan's recipients, shared by every person's tables.
        const auto recipients = std::make_shared<const std::vector<RecipientSerial>>(ctx.plan.RecipientIndexes());
        for (PERSON& person : ctx.plan.Persons) {
            person.DimensionCumulativeYearlyBequeaths(recipients);
            person.DimensionCumulativeYearlyPremiums(recipients);
            person.CumulativeEstateBequeaths = Currency();
            person.CumulativeEstateGifts = Currency();
            person.CumulativeInsuranceGifts = Currency();
            person.CumulativeInsuranceBequeaths = Currency();
            person.TotalCumulative2001TaxActGifts = Currency();
        }
        return;
    }
    // The year's gifts only feed the estate results, which a lean trial does not keep.
    if (ctx.LeanTrial) return;
    const Currency exclusion = ctx.AnnualGiftExclusion;
    for (PERSON& person : ctx.plan.Persons) {
        try {
            Currency taxable;
            Currency gifts;
            Currency insurance;
            ForEachRecipient(person, [&](RecipientSerial k) {
                SplitAgainstExclusion(person.GetTheCumulativeYearlyBequeaths(k), exclusion, taxable, gifts);
                const Currency premiums = person.GetTheCumulativeYearlyPremiums(k);
                // Adds the smaller of this recipient's premiums and the gifts total so far, which
                // includes earlier recipients; a first recipient given 10,000 under a 15,000
                // exclusion with 4,000 in premiums adds 4,000.
                insurance += premiums < gifts ? premiums : gifts;
                // Clearing the cells once they are folded in keeps each year's gifts from being
                // counted again next year.
                person.ClearTheCumulativeYearlyBequeaths(k);
                person.ClearTheCumulativeYearlyPremiums(k);
            });
            // These are added only after every recipient was visited, so an exception other than
            // out_of_range skips all of them for this person.
            person.CumulativeEstateBequeaths += taxable;
            person.CumulativeEstateGifts += gifts;
            person.CumulativeInsuranceGifts += insurance;
        } catch (const std::exception&) {
        }
    }
}

// A title with no person gives just the account holdings.
Currency PersonsTaxableEstate(CalcContext& ctx, const std::string& title) {
    Currency bequeathed;
    if (const PERSON* person = FindPerson(ctx, title)) bequeathed = person->CumulativeEstateBequeaths;
    return bequeathed + PersonsAccountHoldings(ctx, title);
}

// With no person, writes the overall summary; with one, writes that person's estate summary and
// folds it into the plan-wide and pie-chart totals. Either way it returns net inheritance plus
// trust gain plus insurance to heirs so far.
Currency SettleEstate(CalcContext& ctx, Integer year, const std::optional<std::string>& person) {
    PLANRESULTS& results = ctx.Results();
    if (!person) {
        // The overall summary only writes the estate journal, which a lean trial does not keep.
        if (!results.KeepRecords)
            return ctx.TotalNetInheritance + ctx.IrrevocableTrustGain + ctx.TotalInsuranceToHeirs;
        results.LogEstateEntry(year, kHeading,
                               "Summary Of Overall Estate Planning Result At End Of The Plan");
        results.LogEstateEntry(year, ctx.TotalEstateTaxPaid, "Total estate tax paid");
        results.LogEstateEntry(
            year, ctx.TotalNetInheritance,
            "Net inheritance after taxes, including trusts and gifts, excluding insurance premiums");
        if (ctx.IrrevocableTrustGain > Currency()) {
            results.LogEstateEntry(year, ctx.IrrevocableTrustGain,
                                   "Gain in value of the irrevocable trust(s)");
        }
        if (ctx.TotalInsuranceToHeirs > Currency()) {
            results.LogEstateEntry(year, ctx.TotalInsuranceToHeirs,
                                   "Total payments to heirs from tax free insurance benefits");
        }
        // The note lines carry year 0, outside any plan year.
        results.LogEstateEntry(0, kHeading, "  ----IMPORTANT NOTE----");
        results.LogEstateEntry(0, kNote, "These calculations are for federal gift and estate taxes only");
        results.LogEstateEntry(0, kNote,
                               "The federal tax calculations assume zero offset for state estate taxes");
        results.LogEstateEntry(0, kNote, "Any additional effect of your state estate tax is not included");
        results.LogEstateEntry(0, kNote, std::string("Tax law: ") + TaxLawName(ctx.Params().Law));
        return ctx.TotalNetInheritance + ctx.IrrevocableTrustGain + ctx.TotalInsuranceToHeirs;
    }

    const std::string& title = *person;
    const PERSON* deceased = FindPerson(ctx, title);
    // A title with no matching person reads all four totals as zero.
    const Currency bequeathed = deceased ? deceased->CumulativeEstateBequeaths : Currency();
    const Currency gifts = deceased ? deceased->CumulativeEstateGifts : Currency();
    const Currency premiums = deceased ? deceased->CumulativeInsuranceBequeaths : Currency();
    const Currency insuranceGifts = deceased ? deceased->CumulativeInsuranceGifts : Currency();

    results.LogEstateEntry(year, kHeading, "Summary Of Estate Planning Result At The Death Of " + title);
    const Currency taxable = PersonsTaxableEstate(ctx, title);
    const Currency tax = UnderCurrentLaw(ctx) ? ChargeCurrentLawEstateTax(ctx, year, deceased, taxable)
                                              : ctx.TaxSwitches.EstateTax(year, taxable);
    // A taxable value of 1,000,000, tax of 200,000, gifts of 30,000 and premiums of 5,000 give a
    // net of 825,000.
    const Currency net = taxable - tax + gifts - premiums;
    const Currency one = Currency::FromWhole(1);
    // A difference of 1 or less counts as nothing left; with bequests of 100,000 and no holdings,
    // taxable equals bequeathed and remaining is 0.
    const Currency remaining = taxable - bequeathed > one ? taxable - bequeathed : Currency();

    results.LogEstateEntry(year, remaining,
                           "Total of estate assets remaining in accounts of " + title + ", tax due");
    results.LogEstateEntry(year, bequeathed,
                           "Total of all estate assets bequeathed from " + title + ", tax due");
    results.LogEstateEntry(year, gifts, "The estate bequeaths that were gifts, not taxed, from " + title);
    results.LogEstateEntry(year, taxable, "Total taxable value of accounts plus bequeaths, from " + title);
    results.LogEstateEntry(year, tax, "Total estate tax paid by " + title);
    results.LogEstateEntry(year, premiums, "The estate bequeaths paid as insurance premiums, by " + title);
    results.LogEstateEntry(
        year, net, "Net inheritance after taxes, including trusts and gifts, excluding insurance premiums");
    if (ctx.InsuranceBenefitsToTrusts > Currency()) {
        results.LogEstateEntry(year, ctx.InsuranceBenefitsToTrusts,
                               "Payments to heirs from tax free insurance benefits");
    }
    results.LogEstateEntry(year, kHeading, "");

    ctx.TotalEstateTaxPaid += tax;
    ctx.TotalNetInheritance += net;
    // The insurance benefits are counted into this death's totals once, then zeroed below so the
    // next death starts from nothing.
    ctx.TotalInsuranceToHeirs += ctx.InsuranceBenefitsToTrusts;
    const Currency plainGifts = gifts - insuranceGifts;
    ctx.PieChartTaxAmount += tax;
    // Continuing the example, with 4,000 of the 30,000 in gifts being insurance gifts and no trust
    // gain, this adds 825,000 - 26,000 = 799,000.
    ctx.PieChartAfterTaxAmount += net - plainGifts + ctx.IrrevocableTrustGain;
    ctx.PieChartGiftAmount += plainGifts;
    ctx.PieChartInsurancePayout += ctx.InsuranceBenefitsToTrusts;
    ctx.InsuranceBenefitsToTrusts = Currency();
    // Receives the running totals across every death settled so far, not just this one.
    results.SetEstateTotals(EstateGraphTotals{ctx.PieChartTaxAmount, ctx.PieChartAfterTaxAmount,
                                              ctx.PieChartGiftAmount, ctx.PieChartInsurancePayout});
    return ctx.TotalNetInheritance + ctx.IrrevocableTrustGain + ctx.TotalInsuranceToHeirs;
}

}  // namespace kel
