#include "engine/driver.h"

#include <cmath>
#include <vector>

#include "core/formats.h"
#include "engine/account_calculators.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "engine/plan_checks.h"
#include "engine/plan_results.h"
#include "model/registry.h"

namespace kel {

namespace {

const std::string kTwoLineBreaks = "\r\n\r\n";
const Currency kThousand = Currency::FromWhole(1000);

int AgeIn(const PERSON& person, int year) { return year - person.BirthDate.Year(); }

bool Cancelled(const CalcContext& ctx) { return ctx.CalculationCancelled; }

int WarnWithCancel(CalcContext& ctx, const std::string& text) {
    return ctx.host.ShowMessage(text, mb::OKCancel | mb::Exclamation, kAppTitle);
}

// The payout sequence as the user ranked it, or the default one; an incomplete ranking is offered
// to be fixed first. False when the user chose to stop.
bool BuildPayoutSequence(CalcContext& ctx) {
    if (!ctx.Params().IsSpecifiedPayoutSequence) {
        CollectShortfallPayoutAccounts(ctx, true);
        return true;
    }
    if (CollectShortfallPayoutAccounts(ctx, false)) return true;
    const std::string text =
        "You mistakenly have forgotten to completely specify the sequence of account withdrawals to make up "
        "a "
        "shortfall of retirement expenses." +
        kTwoLineBreaks +
        "Click \"Cancel\" to stop the calculations so you can return to the Parameters data entry window now "
        "to "
        "specify your desired sequence." +
        " Otherwise click \"OK\" to continue the calculations, and the default sequence will be assigned to "
        "your "
        "accounts now.";
    if (WarnWithCancel(ctx, text) == answer::Cancel) {
        ctx.CalculationCancelled = true;
        return false;
    }
    CollectShortfallPayoutAccounts(ctx, true);
    return true;
}

// A surplus of more than 1,000 goes to the surplus destination, looked up at the first surplus of
// the run; a missing destination is reported then and receives nothing for the rest of the run.
void PaySurplus(CalcContext& ctx, Integer year) {
    RunState& run = ctx.run;
    if (!(run.RequiredPayout >= Currency() && run.CollectedPayout > run.RequiredPayout + kThousand)) return;
    if (!run.SurplusWarningGiven) {
        run.SurplusWarningGiven = true;
        const std::string& title = ctx.Params().SurplusPayoutDestinationTitle;
        std::string warning;
        if (!title.empty()) {
            const FoundObject found = FindObjectByTitle(ctx.plan, title);
            // Only an account can take money in; a person of that title counts as missing.
            if (found.IsAccount()) {
                run.SurplusDestinationFound = true;
                run.SurplusDestination = found.Acct;
            } else {
                warning =
                    "Unable to find account " + title +
                    " to receive any excess payout from large required IRA distributions, large pension or "
                    "annuity payments, or large external income." +
                    kTwoLineBreaks + "Plan results may be in error." + kTwoLineBreaks +
                    "This account is specified in the Parameters data entry window.";
            }
        } else {
            warning =
                "You mistakenly forgot to specify an account to receive any excess payout from large "
                "required IRA "
                "distributions, large pension or annuity payments, or large external income. You have one or "
                "more "
                "of these assets" +
                kTwoLineBreaks + "Plan results may be in error." + kTwoLineBreaks +
                "This account is specified in the Parameters data entry window.";
        }
        if (!warning.empty() && WarnWithCancel(ctx, warning) == answer::Cancel) {
            ctx.CalculationCancelled = true;
            return;
        }
    }
    if (!run.SurplusDestinationFound || run.SurplusDestination == nullptr) return;
    if (PaySurplusToAccount(ctx, year, run.CollectedPayout - run.RequiredPayout, *run.SurplusDestination)) {
        run.CollectedPayout = run.RequiredPayout;
    } else {
        ctx.host.DoEvents();
    }
}

// Red progress while the payout falls short by 1,000 or more; the first shortfall of more than
// 1,000 is noted in every run (a simulation counts the trials without one) and reported once per
// run (never in a simulation).
void CheckShortfall(CalcContext& ctx, Integer year) {
    RunState& run = ctx.run;
    const FloodColor color =
        run.RequiredPayout < run.CollectedPayout + kThousand ? FloodColor::Blue : FloodColor::Red;
    ctx.CalculationCancelled = ctx.host.SetCalculationFloodColor(color);
    ctx.host.SetSimulationFloodColor(color);
    const bool shortfall = run.CollectedPayout + kThousand < run.RequiredPayout;
    if (shortfall && run.FirstShortfallYear == 0) run.FirstShortfallYear = year;
    if (shortfall && !ctx.MonteCarloTrialMode && !run.ShortfallWarningGiven) {
        const std::string text = "Unable to provide required payout of " + FormatMoney(run.RequiredPayout) +
                                 " in " + std::to_string(year) + ". Only " +
                                 FormatMoney(run.CollectedPayout) + " available.";
        if (WarnWithCancel(ctx, text) == answer::Cancel) {
            ctx.CalculationCancelled = true;
            return;
        }
        run.ShortfallWarningGiven = true;
    }
}

// Whole amounts toward zero, computed on the double product as the money values are formed.
Currency Truncated(double value) { return Currency::FromDouble(std::trunc(value)); }

void TakeEndingEstate(CalcContext& ctx) {
    const Currency value = SpousesEndingEstate(ctx);
    if (ctx.MonteCarloTrialMode) {
        if (ctx.trial != nullptr) {
            ctx.trial->LogMonteCarloIteration(value, ctx.run.FirstShortfallYear);
            if (ctx.host.ShowEachHistogram()) ctx.trial->SetupMonteCarloResultsWindow();
        }
    } else {
        ctx.session.DeterministicEndingEstate = value;
    }
}

// The switches the run leaves behind are where the next calculation's capital gain rates come from.
struct KeepTaxSwitches {
    CalcContext& ctx;
    ~KeepTaxSwitches() { ctx.session.TaxSwitches = ctx.TaxSwitches; }
};

}  // namespace

void CalculatePlan(CalcContext& ctx) {
    if (ctx.plan.Params() == nullptr) return;
    Parameters& p = ctx.Params();
    KeepTaxSwitches switchesKeeper{ctx};
    RunState& run = ctx.run;
    run = RunState{};

    ctx.CalculationCancelled = false;
    ctx.CalculationIsComplete = false;
    ctx.PieChartTaxAmount = Currency();
    ctx.PieChartAfterTaxAmount = Currency();
    ctx.PieChartGiftAmount = Currency();
    ctx.PieChartInsurancePayout = Currency();

    ResetPersonsAlive(ctx);
    const Integer livingSources = CheckPersons(ctx);
    if (p.PlanYearlyBuyingPower > Currency() && livingSources == 0) return;

    if (p.CostOfLivingAdjustment == kNotEnteredRate) p.CostOfLivingAdjustment = 0;
    SetupPlanTaxRates(ctx);
    ctx.Results().InitializeAllResults(p.PlanCalculationStartYear);
    AccumulateGiftsAndBequests(ctx, p.PlanCalculationStartYear, true);
    ctx.Monitor = std::make_unique<TaxDeferredMonitor>();
    ctx.Monitor->FindTaxDeferredOwners(ctx);

    const Date today = ctx.clock.Today();
    if (p.PlanCalculationStartYear == 0) p.PlanCalculationStartYear = static_cast<Integer>(today.Year());
    const Integer start = p.PlanCalculationStartYear;
    ctx.Results().SetCalculationStartYear(start);
    // A plan that starts this year, calculated after June, earns nothing in its first year.
    ctx.CreditEarningsThisYear = !(start == today.Year() && today.Month() > 6);

    run.StartYear = start;
    run.Year = start;
    run.CollectedPayout = Currency();
    run.RequiredPayout = p.PlanYearlyBuyingPower.Int();
    RunPhase(ctx, phase::INITIALIZECALCULATION, start, run.CollectedPayout, run.RequiredPayout);
    if (Cancelled(ctx)) return;

    run.GiftExclusionBaseYear = GiftExclusionBaseYear;
    ctx.AnnualGiftExclusion = GiftExclusionBase;
    run.PlanYears = CountPlanYears(ctx, start);
    ctx.PlanEndYear = static_cast<Integer>(start + run.PlanYears);
    ctx.SeniorSpouseTitle = FindSeniorSpouse(ctx, start);
    ctx.CalculationCancelled = ctx.host.SetCalculationFloodColor(FloodColor::Blue);
    ctx.host.SetSimulationFloodColor(FloodColor::Blue);
    ResolveAllAccountOwners(ctx.plan);
    if (!BuildPayoutSequence(ctx)) return;

    static constexpr Integer kPhasesBeforeCredit[] = {phase::INITIALIZEYEARLY, phase::COVERMANDATEDPAYMENTS,
                                                      phase::ADDDEPOSITS, phase::ADDINVESTMENTEARNINGS,
                                                      phase::ADDCAPITALGAINS};
    static constexpr Integer kPhasesAfterCredit[] = {phase::PAYMONEYTRANSFERSTOACCOUNTS,
                                                     phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS,
                                                     phase::PAYOWNERDEATHBENEFITSTOACCOUNTS,
                                                     phase::PAYMONEYTRANSFERSTOPERSONS,
                                                     phase::PAYOWNERDEATHBENEFITSTOPERSONS,
                                                     phase::PAYLIFEINSURANCEBENEFITSTOPERSONS,
                                                     phase::GETPENSIONPAYMENTS,
                                                     phase::GETANNUITYPAYMENTS,
                                                     phase::GETFIXEDPAYOUTS,
                                                     phase::GETIRAMINIMUMS};

    for (int y = start; y <= ctx.PlanEndYear; ++y) {
        const auto year = static_cast<Integer>(y);
        run.Year = year;
        ctx.CalculationCancelled = ctx.host.SetCalculationYear("Calculating year " + std::to_string(year));
        if (run.PlanYears > 0) {
            ctx.CalculationCancelled = ctx.host.SetCalculationPercentage(
                static_cast<int>(RoundHalfEven((year - start) * 100.0 / run.PlanYears)));
        }

        ctx.YearsCOLA = ctx.MonteCarloTrialMode ? ctx.DrawNormalRate(p.CostOfLivingAdjustment, p.COLAsd)
                                                : p.CostOfLivingAdjustment;
        run.BuyingPower = NextBuyingPower(run.BuyingPower, ctx.YearsCOLA, p.PlanYearlyBuyingPower);
        const Single reduction = SpousesExpenseReduction(ctx, year);
        if (reduction > 0) run.CumulativeExpenseReduction += reduction;
        if (year >= p.PlanPayoutStartYear) {
            const Single share = 1.0f - run.CumulativeExpenseReduction;
            run.RequiredPayout = Truncated(static_cast<double>(share) * run.BuyingPower.ToDouble());
        } else {
            run.RequiredPayout = Currency();
        }
        const Single keep = 1.0f - ctx.CombinedTaxRate;
        if (keep > 0) {
            ctx.GrossedUpPayout = run.RequiredPayout / static_cast<double>(keep);
        } else {
            // Taxed at 100 % or more: every payout is above any threshold.
            ctx.GrossedUpPayout = run.RequiredPayout > Currency() ? Currency::Max() : Currency();
        }
        run.CollectedPayout = Currency();
        IndexGiftExclusion(ctx, year);
        ctx.Monitor->ClearCumulativePaymentToRecipients();

        for (Integer code : kPhasesBeforeCredit) {
            RunPhase(ctx, code, year, run.CollectedPayout, run.RequiredPayout);
            if (Cancelled(ctx)) return;
        }
        ctx.CreditEarningsThisYear = true;
        for (Integer code : kPhasesAfterCredit) {
            RunPhase(ctx, code, year, run.CollectedPayout, run.RequiredPayout);
            if (Cancelled(ctx)) return;
        }

        RunShortfallPass(ctx, year, run.CollectedPayout, run.RequiredPayout);
        if (Cancelled(ctx)) return;
        PaySurplus(ctx, year);
        if (Cancelled(ctx)) return;
        if (year < ctx.PlanEndYear) {
            CheckShortfall(ctx, year);
            if (Cancelled(ctx)) return;
        }
        RunPhase(ctx, phase::PAYMANDATEDPAYMENTS, year, run.CollectedPayout, run.RequiredPayout);
        if (Cancelled(ctx)) return;
        RunPhase(ctx, phase::FINISHYEARLY, year, run.CollectedPayout, run.RequiredPayout);
        if (Cancelled(ctx)) return;

        if (year + 1 == ctx.PlanEndYear) TakeEndingEstate(ctx);
        LogYearsGifts(ctx, year);
        SettleDeathsOfYear(ctx, year);
        AccumulateGiftsAndBequests(ctx, year, false);
        if (ctx.OnYearEnd) ctx.OnYearEnd(ctx);
        ctx.host.DoEvents();
    }

    RunPhase(ctx, phase::FINISHCALCULATION, static_cast<Integer>(ctx.PlanEndYear + 1), run.CollectedPayout,
             run.RequiredPayout);
    if (Cancelled(ctx)) return;
    SettleEstate(ctx, ctx.PlanEndYear);
    ctx.CalculationIsComplete = true;
    ctx.Results().CalculationCompleted({ctx.PieChartTaxAmount, ctx.PieChartAfterTaxAmount, ctx.PieChartGiftAmount,
                                        ctx.PieChartInsurancePayout});
}

void RunPhase(CalcContext& ctx, Integer code, Integer year, Currency& collected, Currency& required) {
    const Parameters& p = ctx.Params();
    ctx.TaxSwitches.SetForYear(year, p.TaxAct2001RescindedAtSunsetYear, p.TaxAct2003RescindedAtSunsetYear);

    // The order is fixed when the phase starts, so that an owner changing during the phase neither
    // moves an account into the other pass nor has it visited twice.
    std::vector<Account*> order;
    order.reserve(static_cast<std::size_t>(ctx.plan.AccountCount()));
    for (auto& a : ctx.plan.Insurances) order.push_back(&a);
    for (auto& a : ctx.plan.Pensions) order.push_back(&a);
    const std::string& senior = ctx.SeniorSpouseTitle;
    auto seniorFirst = [&](auto& collection) {
        for (auto& a : collection) {
            if (a.Owner == senior || a.JointOwner == senior) order.push_back(&a);
        }
        for (auto& a : collection) {
            if (a.Owner != senior && a.JointOwner != senior) order.push_back(&a);
        }
    };
    seniorFirst(ctx.plan.IRAs);
    seniorFirst(ctx.plan.Assets);
    for (auto& a : ctx.plan.Annuities) order.push_back(&a);

    for (Account* account : order) {
        try {
            RunAccountPhase(ctx, *account, code, year, collected, required);
        } catch (const std::exception&) {
            // One account's failure does not stop the phase.
        }
        if (Cancelled(ctx)) return;
    }
}

void RunAccountPhase(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& collected,
                     Currency& required, std::optional<Currency> amount) {
    const std::string& type = account.ObjectType;
    if (type == type_word::Annuity) {
        if (auto* a = account.As<ANNUITY>())
            CalculateAnnuityAccount(ctx, *a, code, year, collected, required, amount);
    } else if (type == type_word::Asset) {
        if (auto* a = account.As<ASSET>())
            CalculateAssetAccount(ctx, *a, code, year, collected, required, amount);
    } else if (type == type_word::Insurance) {
        if (auto* a = account.As<INSURANCE>()) {
            CalculateInsuranceAccount(ctx, *a, code, year, collected, required, amount);
        }
    } else if (type == type_word::Ira) {
        if (auto* a = account.As<IRA>())
            CalculateIraAccount(ctx, *a, code, year, collected, required, amount);
    } else if (type == type_word::Pension) {
        if (auto* a = account.As<PENSION>())
            CalculatePensionAccount(ctx, *a, code, year, collected, required, amount);
    }
}

void RunShortfallPass(CalcContext& ctx, Integer year, Currency& collected, Currency& required) {
    const std::shared_ptr<ShortfallList> list = ctx.plan.ShortfallList;
    if (!list || list->Count() == 0 || list->Dictionary().empty()) return;
    for (const auto& [position, index] : list->Dictionary()) {
        try {
            const SHORTFALLACCOUNT& entry = list->Item(index);
            if (entry.AccountObject != nullptr) {
                RunAccountPhase(ctx, *entry.AccountObject, entry.TransCode, year, collected, required);
            }
        } catch (const std::exception&) {
        }
        if (!(collected < required) || Cancelled(ctx)) return;
    }
}

Integer CountPlanYears(const CalcContext& ctx, Integer startYear) {
    int years = 0;
    for (const PERSON& person : ctx.plan.Persons) {
        if (!person.IsASpouse) continue;
        const int left = person.LifeExpectancy - AgeIn(person, startYear);
        if (left > years) years = left;
    }
    return static_cast<Integer>(years);
}

std::string FindSeniorSpouse(const CalcContext& ctx, Integer year) {
    std::string senior;
    int oldest = 0;
    for (const PERSON& person : ctx.plan.Persons) {
        if (!person.IsASpouse || person.Dead) continue;
        const int age = AgeIn(person, year);
        if (age > oldest) {
            oldest = age;
            senior = person.Title;
        }
    }
    return senior;
}

Single SpousesExpenseReduction(const CalcContext& ctx, Integer year) {
    Single sum = 0;
    for (const PERSON& person : ctx.plan.Persons) {
        if (person.IsASpouse && !person.Dead && AgeIn(person, year) >= person.LifeExpectancy) {
            sum += person.ExpensesReductionRate;
        }
    }
    return sum;
}

void ResetPersonsAlive(CalcContext& ctx) {
    for (PERSON& person : ctx.plan.Persons) person.Dead = false;
}

void SetupPlanTaxRates(CalcContext& ctx) {
    const Parameters& p = ctx.Params();
    ctx.PlanCapitalGainRate = ctx.TaxSwitches.CapitalGainRateForFederalRate(p.YourFederalTaxRate);
    Single combined = 0;
    if (p.YourFederalTaxRate >= 0) combined += p.YourFederalTaxRate;
    if (p.YourStateTaxRate >= 0) combined += p.YourStateTaxRate;
    ctx.CombinedTaxRate = combined;
    ctx.DefaultROI = p.YourEstimatedROI >= 0 ? p.YourEstimatedROI : 0.0f;
}

bool PaySurplusToAccount(CalcContext& ctx, Integer year, Currency surplus, Account& account) {
    if (!account.OwnerDied) {
        return PayInCosts(ctx, phase::PAYSURPLUSTOACCOUNT, year, account, surplus) > Currency();
    }
    if (!account.TransferError) {
        account.TransferError = true;
        LogJournalWarning(ctx,
                          "Owner of " + account.Title +
                              " died, can't pay surplus payout amount to this account." +
                              " Your plan results are in error.",
                          account, &ctx.CalculationCancelled);
    }
    return false;
}

Currency SpousesEndingEstate(CalcContext& ctx) {
    Currency sum;
    for (const PERSON& person : ctx.plan.Persons) {
        // A person whose holdings cannot be added is passed over; the others still count.
        try {
            if (person.IsASpouse) sum += PersonsAccountHoldings(ctx, person.Title);
        } catch (const std::exception&) {
        }
    }
    return sum;
}

Currency PersonsAccountHoldings(const CalcContext& ctx, const std::string& title) {
    Currency sum;
    auto add = [&](const Account& a) {
        const Currency half = a.YearsEndingBalance / 2.0;
        if (!a.OwnerNotFound && !a.OwnerIsIrrevocableTrust && a.OwnerPersonName == title) {
            sum += a.JointOwnerExists ? half : a.YearsEndingBalance;
        }
        if (!a.OwnerIsIrrevocableTrust && a.JointOwnerExists && a.JointOwnerPersonName == title) sum += half;
    };
    for (const auto& a : ctx.plan.Annuities) add(a);
    for (const auto& a : ctx.plan.Assets) add(a);
    for (const auto& a : ctx.plan.Insurances) add(a);
    for (const auto& a : ctx.plan.IRAs) add(a);
    return sum;
}

void LogJournalWarning(CalcContext& ctx, const std::string& text, Account& account, bool* cancel) {
    account.LogJournalEntry(0, Currency(), text);
    const int buttons = mb::Exclamation | (cancel != nullptr ? mb::OKCancel : mb::OKOnly);
    const int pressed = ctx.host.ShowMessage(text, buttons, kAppTitle);
    if (cancel != nullptr && pressed == answer::Cancel) *cancel = true;
}

Currency NextBuyingPower(Currency previous, Single yearsCOLA, Currency entered) {
    if (previous.IsZero()) return entered;
    return Truncated((1.0 + static_cast<double>(yearsCOLA)) * previous.ToDouble());
}

void IndexGiftExclusion(CalcContext& ctx, Integer year) {
    RunState& run = ctx.run;
    if (year < run.GiftExclusionBaseYear) return;
    const double grown = ctx.AnnualGiftExclusion.ToDouble() *
                         std::pow(1.0 + static_cast<double>(ctx.Params().CostOfLivingAdjustment),
                                  year - run.GiftExclusionBaseYear);
    Currency candidate;
    if (!Currency::TryFromDouble(std::trunc(grown), candidate)) return;
    const std::int64_t whole = candidate.Raw() / Currency::kScale;
    candidate = Currency::FromWhole(whole - whole % 1000);
    if (candidate > ctx.AnnualGiftExclusion) {
        ctx.AnnualGiftExclusion = candidate;
        run.GiftExclusionBaseYear = year;
    }
}

}  // namespace kel
