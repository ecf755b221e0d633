#include "engine/driver.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/formats.h"
#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/current_law_income.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "engine/plan_checks.h"
#include "engine/plan_results.h"
#include "model/registry.h"
#include "rules/current_law.h"

namespace kel {

namespace {

const std::string kTwoLineBreaks = "\r\n\r\n";
const Currency kThousand = Currency::FromWhole(1000);

bool Cancelled(const CalcContext& ctx) { return ctx.cancel.Cancelled(); }

// A warning with OK and Cancel about the plan as a whole; true when the user cancelled.
bool CancelledAtWarning(CalcContext& ctx, MessageKind kind, const std::string& text,
                        const std::string& subject = std::string()) {
    return ShowEngineWarning(ctx, MessageId{kind, subject}, text, mb::OKCancel | mb::Exclamation) ==
           answer::Cancel;
}

// The payout sequence as the user ranked it, or the default one; an incomplete ranking is offered
// to be fixed first. False when the user chose to stop.
bool CollectPayoutSequence(CalcContext& ctx) {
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
    if (CancelledAtWarning(ctx, MessageKind::PayoutSequenceIncomplete, text)) return false;
    CollectShortfallPayoutAccounts(ctx, true);
    return true;
}

const char* KindWord(AccountKind kind);

// A lean trial's payout sequence: each entry of the plan's list with its account (null when no
// calculator answers to its type word) and code, in the list's order.
void BuildLeanShortfallSequence(CalcContext& ctx) {
    RunState& run = ctx.run;
    run.LeanShortfallSequenceBuilt = true;
    run.LeanShortfallSequence.clear();
    const std::shared_ptr<ShortfallList> list = ctx.plan.ShortfallList;
    if (!list || list->Count() == 0) return;
    for (const auto& [position, index] : list->Dictionary()) {
        const SHORTFALLACCOUNT& entry = list->Item(index);
        Account* a = entry.AccountObject;
        if (a != nullptr && a->ObjectType != KindWord(a->Kind())) a = nullptr;
        run.LeanShortfallSequence.emplace_back(a, entry.TransCode);
    }
}

// The payout sequence the years draw on. A lean trial takes the one an earlier run on the same
// plan collected when it was made with the same senior spouse and rates (the default sequence
// ranks by after-tax return) and without a warning; the others are kept for the next runs.
bool BuildPayoutSequence(CalcContext& ctx) {
    LeanRunMemo* memo = ctx.LeanTrial ? ctx.LeanMemo : nullptr;
    if (memo == nullptr || memo->plan != &ctx.plan) return CollectPayoutSequence(ctx);
    const bool specified = ctx.Params().IsSpecifiedPayoutSequence;
    // The default sequence sets the plan-wide rates again, for the start year's tax switches.
    if (!specified) SetupPlanTaxRates(ctx);
    if (memo->sequenceKept && memo->sequenceSpecified == specified &&
        memo->sequenceSeniorSpouse == ctx.SeniorSpouseTitle && memo->combinedTaxRate == ctx.CombinedTaxRate &&
        memo->capitalGainRate == ctx.PlanCapitalGainRate && memo->defaultROI == ctx.DefaultROI) {
        ctx.run.LeanShortfallSequence = memo->sequence;
        ctx.run.LeanShortfallSequenceBuilt = true;
        return true;
    }
    memo->sequenceKept = false;
    if (!CollectPayoutSequence(ctx)) return false;
    // An incomplete ranking was warned about and replaced by the default sequence: every run warns.
    if (ctx.Params().IsSpecifiedPayoutSequence != specified) return true;
    BuildLeanShortfallSequence(ctx);
    memo->sequenceKept = true;
    memo->sequenceSpecified = specified;
    memo->sequenceSeniorSpouse = ctx.SeniorSpouseTitle;
    memo->combinedTaxRate = ctx.CombinedTaxRate;
    memo->capitalGainRate = ctx.PlanCapitalGainRate;
    memo->defaultROI = ctx.DefaultROI;
    memo->sequence = ctx.run.LeanShortfallSequence;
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
        MessageKind kind = MessageKind::SurplusDestinationNotGiven;
        if (!title.empty()) {
            const FoundObject found = FindObjectByTitle(ctx.plan, title);
            // Only an account can take money in; a person of that title counts as missing.
            if (found.IsAccount()) {
                run.SurplusDestinationFound = true;
                run.SurplusDestination = found.Acct;
            } else {
                kind = MessageKind::SurplusDestinationNotFound;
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
        if (!warning.empty() && CancelledAtWarning(ctx, kind, warning, title)) return;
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
    ctx.cancel.Update(ctx.host.SetCalculationFloodColor(color));
    ctx.host.SetSimulationFloodColor(color);
    const bool shortfall = run.CollectedPayout + kThousand < run.RequiredPayout;
    if (shortfall && run.FirstShortfallYear == 0) run.FirstShortfallYear = year;
    if (shortfall && !ctx.MonteCarloTrialMode && !run.ShortfallWarningGiven) {
        const std::string text = "Unable to provide required payout of " + FormatMoney(run.RequiredPayout) +
                                 " in " + std::to_string(year) + ". Only " +
                                 FormatMoney(run.CollectedPayout) + " available.";
        if (CancelledAtWarning(ctx, MessageKind::PayoutShortfall, text)) return;
        run.ShortfallWarningGiven = true;
    }
}

// Whole amounts toward zero, computed on the double product as the money values are formed. Within
// the range of a 64-bit integer the conversion truncates as std::trunc does, without a library call.
Currency Truncated(double value) {
    constexpr double kTwoTo62 = 4611686018427387904.0;
    if (value < kTwoTo62 && value > -kTwoTo62) {
        return Currency::FromDouble(static_cast<double>(static_cast<std::int64_t>(value)));
    }
    return Currency::FromDouble(std::trunc(value));
}

void TakeEndingEstate(CalcContext& ctx) {
    const Currency value = SpousesEndingEstate(ctx);
    if (ctx.MonteCarloTrialMode) {
        if (ctx.trial != nullptr) {
            ctx.trial->LogCostOfLivingIndex(ctx.run.CostOfLivingIndex);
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

// Result records are built in full runs only; the accounts and the household results are told so.
void ChooseResultRecords(CalcContext& ctx) {
    const bool keep = !ctx.LeanTrial;
    ctx.plan.ForEachAccount([keep](Account& a) { a.KeepResultRecords = keep; });
    ctx.Results().KeepRecords = keep;
}

// The phases' visiting order: insurances, pensions, the senior spouse's IRAs then the others, the
// senior spouse's assets then the others, annuities.
void AppendPhaseOrder(CalcContext& ctx, std::vector<Account*>& order) {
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
}

// The type word an account of this kind must carry for its calculator to be called.
const char* KindWord(AccountKind kind) {
    switch (kind) {
        case AccountKind::Asset:
            return type_word::Asset;
        case AccountKind::Ira:
            return type_word::Ira;
        case AccountKind::Annuity:
            return type_word::Annuity;
        case AccountKind::Insurance:
            return type_word::Insurance;
        case AccountKind::Pension:
            return type_word::Pension;
    }
    return "";
}

// The phases whose whole effect on the account, which has none of the instructions they handle,
// the calculator's declaration leaves to ApplyWithoutInstructions.
std::uint64_t AppliedWithoutInstructions(const Account& a) {
    const CalculatorPhases& declared = PhasesOf(a.Kind());
    std::uint64_t applied = 0;
    if (a.Payins.Empty()) applied |= declared.bookkeepingWithoutPayins.Bits();
    if (a.Transfers.Empty()) applied |= declared.bookkeepingWithoutTransfers.Bits();
    if (a.Payouts.Empty()) applied |= declared.bookkeepingWithoutPayouts.Bits();
    return applied;
}

// What the calculators do with an account that has none of the phase's instructions. The cost
// routines are the calculators' own, without the dispatch (with no costs they only count the
// living principals); an asset or IRA names its owner as the beneficial owner for transfers and
// fixed payouts, and a fixed payout of nothing leaves the collected total a whole amount. An asset
// whose withdrawals are not allowed takes no part in fixed payouts.
void ApplyWithoutInstructions(CalcContext& ctx, Account& a, Integer code, Integer year, Currency& collected,
                              Currency& required) {
    switch (code) {
        case phase::COVERMANDATEDPAYMENTS:
            CoverMandatedCosts(ctx, a, code, year, required);
            break;
        case phase::PAYMANDATEDPAYMENTS:
            PayMandatedCosts(ctx, a, code, year, collected);
            break;
        case phase::PAYMONEYTRANSFERSTOACCOUNTS:
        case phase::PAYMONEYTRANSFERSTOPERSONS:
            // An asset's or IRA's beneficial owner is either none (from the start of the year) or
            // the owner, who changes only at the start of a year.
            if (a.CurrentBeneficialOwner.empty()) a.CurrentBeneficialOwner = a.Owner;
            break;
        case phase::GETFIXEDPAYOUTS: {
            const ASSET* asset = a.As<ASSET>();
            if (asset != nullptr && asset->WithdrawalsForPlanPayoutNotAllowed) break;
            if (a.CurrentBeneficialOwner.empty()) a.CurrentBeneficialOwner = a.Owner;
            collected = collected.Int();
            break;
        }
        default:
            break;
    }
}

// No amount, as a constant: an optional built in place on every call is written in pieces and
// then read whole, which stalls the processor.
const std::optional<Currency> kNoAmount;

// Calls the calculator of the account's kind; inlined into the lean phase loop, which calls it for
// nearly every visit.
[[gnu::always_inline]] inline void RunCalculator(CalcContext& ctx, Account& account, Integer code,
                                                Integer year, Currency& collected, Currency& required) {
    switch (account.Kind()) {
        case AccountKind::Asset:
            CalculateAssetAccount(ctx, static_cast<ASSET&>(account), code, year, collected, required,
                                  kNoAmount);
            break;
        case AccountKind::Ira:
            CalculateIraAccount(ctx, static_cast<IRA&>(account), code, year, collected, required, kNoAmount);
            break;
        case AccountKind::Annuity:
            CalculateAnnuityAccount(ctx, static_cast<ANNUITY&>(account), code, year, collected, required,
                                    kNoAmount);
            break;
        case AccountKind::Insurance:
            CalculateInsuranceAccount(ctx, static_cast<INSURANCE&>(account), code, year, collected, required,
                                      kNoAmount);
            break;
        case AccountKind::Pension:
            CalculatePensionAccount(ctx, static_cast<PENSION&>(account), code, year, collected, required,
                                    kNoAmount);
            break;
    }
}

// The visits of a lean trial's phases: the accounts in the phases' visiting order, without those
// whose type word no calculator answers to, listed under each code they act on, with how.
void BuildLeanVisits(CalcContext& ctx) {
    RunState& run = ctx.run;
    std::vector<Account*> accounts;
    accounts.reserve(static_cast<std::size_t>(ctx.plan.AccountCount()));
    AppendPhaseOrder(ctx, accounts);
    std::erase_if(accounts, [](const Account* a) { return a->ObjectType != KindWord(a->Kind()); });

    std::array<std::uint32_t, 65> count{};
    std::vector<std::uint64_t> calls(accounts.size());
    std::vector<std::uint64_t> applied(accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const Account& a = *accounts[i];
        const CalculatorPhases& declared = PhasesOf(a.Kind());
        calls[i] = declared.acts.Bits();
        if (a.Deposits.Empty()) calls[i] &= ~declared.idleWithoutDeposits.Bits();
        applied[i] = AppliedWithoutInstructions(a) & calls[i];
        for (std::uint64_t rest = calls[i]; rest != 0; rest &= rest - 1) {
            ++count[static_cast<std::size_t>(std::countr_zero(rest)) + 1];
        }
    }
    for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    run.LeanVisitStart = count;
    run.LeanVisits.assign(count[64], RunState::LeanVisit{});
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        Account& a = *accounts[i];
        const phase::PhaseSet ownerDeathOnly = PhasesOf(a.Kind()).onlyInOwnersDeathYear;
        for (std::uint64_t rest = calls[i]; rest != 0; rest &= rest - 1) {
            const int code = std::countr_zero(rest);
            const std::uint64_t bit = std::uint64_t{1} << code;
            RunState::LeanAction action = RunState::LeanAction::Call;
            if ((applied[i] & bit) != 0) {
                action = RunState::LeanAction::ApplyWithoutInstructions;
            } else if (ownerDeathOnly.Has(static_cast<Integer>(code))) {
                action = RunState::LeanAction::CallInOwnersDeathYear;
            }
            run.LeanVisits[count[static_cast<std::size_t>(code)]++] = {&a, action};
        }
    }
    for (std::size_t code = 0; code < 64; ++code) {
        std::uint32_t next = run.LeanVisitStart[code + 1];
        for (std::uint32_t i = next; i-- > run.LeanVisitStart[code];) {
            run.LeanVisits[i].nextCall = next;
            if (run.LeanVisits[i].action != RunState::LeanAction::ApplyWithoutInstructions) next = i;
        }
    }
    run.LeanPhaseOrderValid = true;
}

// The visits of a lean trial's phases, built again after the owners or the senior spouse may have
// changed. Those the years begin with are the same in every run (the accounts' first owners, the
// senior spouse of the start year): an earlier run's on the same plan are taken when made for the
// same senior spouse.
void TakeLeanVisits(CalcContext& ctx) {
    RunState& run = ctx.run;
    LeanRunMemo* memo = ctx.LeanMemo;
    if (!run.LeanYearsVisitsPending || (memo != nullptr && memo->plan != &ctx.plan)) memo = nullptr;
    run.LeanYearsVisitsPending = false;
    if (memo != nullptr && memo->visitsKept && memo->visitsSeniorSpouse == ctx.SeniorSpouseTitle) {
        run.LeanVisits = memo->visits;
        run.LeanVisitStart = memo->visitStart;
        run.LeanPhaseOrderValid = true;
        return;
    }
    BuildLeanVisits(ctx);
    if (memo == nullptr) return;
    memo->visitsKept = true;
    memo->visitsSeniorSpouse = ctx.SeniorSpouseTitle;
    memo->visits = run.LeanVisits;
    memo->visitStart = run.LeanVisitStart;
}

// RunPhase of a lean trial: the same visiting order, rebuilt only after the owners or the senior
// spouse may have changed, visiting only the accounts that act on the code, and not calling a
// calculator whose whole effect is known.
void RunLeanPhase(CalcContext& ctx, Integer code, Integer year, Currency& collected, Currency& required) {
    RunState& run = ctx.run;
    if (code < 0 || code > 63) return;
    if (!run.LeanPhaseOrderValid) TakeLeanVisits(ctx);
    // The visits are taken by index: an owner changing during the phase rebuilds them for the next
    // phase only.
    // For accounts without costs, applying the cost phase once does it for all: the living
    // principals are counted once a year, and the running totals stay whole amounts.
    const bool costPhase = code == phase::COVERMANDATEDPAYMENTS || code == phase::PAYMANDATEDPAYMENTS;
    bool costsApplied = false;
    const std::size_t end = run.LeanVisitStart[static_cast<std::size_t>(code) + 1];
    for (std::size_t i = run.LeanVisitStart[static_cast<std::size_t>(code)]; i < end; ++i) {
        const RunState::LeanVisit visit = run.LeanVisits[i];
        Account& account = *visit.account;
        switch (visit.action) {
            case RunState::LeanAction::ApplyWithoutInstructions:
                if (costsApplied) {
                    // The rest of this run of accounts without costs has nothing left to do.
                    i = visit.nextCall - 1;
                    continue;
                }
                if (!SitsOutPhase(account, code, year)) {
                    ApplyWithoutInstructions(ctx, account, code, year, collected, required);
                    costsApplied = costPhase;
                }
                continue;
            case RunState::LeanAction::CallInOwnersDeathYear:
                if (!(account.OwnerDied && account.OwnerDeathYear == year)) continue;
                break;
            case RunState::LeanAction::Call:
                break;
        }
        try {
            RunCalculator(ctx, account, code, year, collected, required);
        } catch (const std::exception&) {
        }
        if (Cancelled(ctx)) return;
    }
}

// RunShortfallPass of a lean trial: the sequence taken once per run, dispatched by kind.
void RunLeanShortfallPass(CalcContext& ctx, Integer year, Currency& collected, Currency& required) {
    RunState& run = ctx.run;
    if (!run.LeanShortfallSequenceBuilt) BuildLeanShortfallSequence(ctx);
    for (const auto& [account, code] : run.LeanShortfallSequence) {
        if (account != nullptr) {
            try {
                RunCalculator(ctx, *account, code, year, collected, required);
            } catch (const std::exception&) {
            }
        }
        if (!(collected < required) || Cancelled(ctx)) return;
    }
}

}  // namespace

namespace {

// A run starts from nothing that an earlier run left: its own state, the result records it keeps,
// the estate-graph totals and every person alive.
void StartRun(CalcContext& ctx) {
    RunState& run = ctx.run;
    run = RunState{};
    ChooseResultRecords(ctx);
    ctx.BeginRun();
    ctx.PieChartTaxAmount = Currency();
    ctx.PieChartAfterTaxAmount = Currency();
    ctx.PieChartGiftAmount = Currency();
    ctx.PieChartInsurancePayout = Currency();
    ResetPersonsAlive(ctx);
    // What earlier runs kept belongs to the plan they ran on.
    if (ctx.LeanTrial && ctx.LeanMemo != nullptr && ctx.LeanMemo->plan != &ctx.plan) {
        *ctx.LeanMemo = LeanRunMemo{};
        ctx.LeanMemo->plan = &ctx.plan;
    }
    if (ctx.LeanTrial) {
        for (const PERSON& person : ctx.plan.Persons) run.LeanBirthYears.push_back(person.BirthDate.Year());
    }
}

// The plan-wide values the years start from: the rates, fresh results and estate accumulators, a
// new tax-deferred monitor, and the start year (this year when none is set).
void SetUpPlanWideValues(CalcContext& ctx) {
    Parameters& p = ctx.Params();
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
}

// Every account takes its initial state. False when the run was stopped.
bool InitializeAccounts(CalcContext& ctx) {
    RunState& run = ctx.run;
    const Integer start = ctx.Params().PlanCalculationStartYear;
    run.StartYear = start;
    run.Year = start;
    run.CollectedPayout = Currency();
    run.RequiredPayout = ctx.Params().PlanYearlyBuyingPower.Int();
    RunPhase(ctx, phase::INITIALIZECALCULATION, start, run.CollectedPayout, run.RequiredPayout);
    // The accounts took their initial owners.
    run.LeanPhaseOrderValid = false;
    return !Cancelled(ctx);
}

// The span of the plan, the senior spouse, the owners and the payout sequence. False when the run
// was stopped.
bool PrepareTheYears(CalcContext& ctx) {
    RunState& run = ctx.run;
    const Integer start = run.StartYear;
    run.GiftExclusionBaseYear = GiftExclusionBaseYear;
    ctx.AnnualGiftExclusion = GiftExclusionBase;
    const int planYears = CountPlanYears(ctx, start);
    if (!CheckPlanEndYear(ctx, start, planYears)) return false;
    run.PlanYears = static_cast<Integer>(planYears);
    ctx.PlanEndYear = static_cast<Integer>(start + planYears);
    ctx.SeniorSpouseTitle = FindSeniorSpouse(ctx, start);
    ctx.cancel.Update(ctx.host.SetCalculationFloodColor(FloodColor::Blue));
    ctx.host.SetSimulationFloodColor(FloodColor::Blue);
    ResolveAllAccountOwners(ctx.plan);
    if (!BuildPayoutSequence(ctx)) return false;
    // The senior spouse is known now.
    run.LeanPhaseOrderValid = false;
    run.LeanYearsVisitsPending = true;
    return true;
}

// The year in the progress window; a lean trial only asks whether to stop.
void ShowYearProgress(CalcContext& ctx, Integer year) {
    const RunState& run = ctx.run;
    if (ctx.LeanTrial) {
        ctx.cancel.Update(ctx.host.StopRequested());
        return;
    }
    ctx.cancel.Update(ctx.host.SetCalculationYear("Calculating year " + std::to_string(year)));
    if (run.PlanYears > 0) {
        ctx.cancel.Update(ctx.host.SetCalculationPercentage(
            static_cast<int>(RoundHalfEven((year - run.StartYear) * 100.0 / run.PlanYears))));
    }
}

// What the household needs this year: the buying power grown by the year's cost-of-living rate,
// less the expense reductions of the principals who died, from the payout start year on; and the
// same grossed up for taxes.
void SetYearsRequiredPayout(CalcContext& ctx, Integer year) {
    const Parameters& p = ctx.Params();
    RunState& run = ctx.run;
    ctx.YearsCOLA = ctx.MonteCarloTrialMode ? ctx.DrawNormalRate(p.CostOfLivingAdjustment, p.COLAsd)
                                            : p.CostOfLivingAdjustment;
    if (year > run.StartYear) run.CostOfLivingIndex *= 1.0 + static_cast<double>(ctx.YearsCOLA);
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
}

// Runs the phases in order, each over every account. False when the run was stopped.
bool RunPhases(CalcContext& ctx, Integer year, std::initializer_list<Integer> codes) {
    RunState& run = ctx.run;
    for (Integer code : codes) {
        RunPhase(ctx, code, year, run.CollectedPayout, run.RequiredPayout);
        if (Cancelled(ctx)) return false;
    }
    return true;
}

// Deposits and earnings first (no earnings in a first year that starts after June), then the
// money that moves at deaths and by transfers, then the payouts each account gives of itself.
bool RunYearsPhases(CalcContext& ctx, Integer year) {
    if (!RunPhases(ctx, year,
                   {phase::INITIALIZEYEARLY, phase::COVERMANDATEDPAYMENTS, phase::ADDDEPOSITS,
                    phase::ADDINVESTMENTEARNINGS, phase::ADDCAPITALGAINS})) {
        return false;
    }
    ctx.CreditEarningsThisYear = true;
    return RunPhases(ctx, year,
                     {phase::PAYMONEYTRANSFERSTOACCOUNTS, phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS,
                      phase::PAYOWNERDEATHBENEFITSTOACCOUNTS, phase::PAYMONEYTRANSFERSTOPERSONS,
                      phase::PAYOWNERDEATHBENEFITSTOPERSONS, phase::PAYLIFEINSURANCEBENEFITSTOPERSONS,
                      phase::GETPENSIONPAYMENTS, phase::GETANNUITYPAYMENTS, phase::GETFIXEDPAYOUTS,
                      phase::GETIRAMINIMUMS});
}

// What is still missing comes from the payout sequence; a surplus goes to its destination; a
// shortfall is reported (not in the last year). False when the run was stopped.
bool FundTheYearsPayout(CalcContext& ctx, Integer year) {
    RunState& run = ctx.run;
    RunShortfallPass(ctx, year, run.CollectedPayout, run.RequiredPayout);
    if (Cancelled(ctx)) return false;
    PaySurplus(ctx, year);
    if (Cancelled(ctx)) return false;
    if (year < ctx.PlanEndYear) {
        CheckShortfall(ctx, year);
        if (Cancelled(ctx)) return false;
    }
    return RunPhases(ctx, year, {phase::PAYMANDATEDPAYMENTS, phase::FINISHYEARLY});
}

// The ending estate is taken at the end of the second-to-last year; then the year's gifts, deaths
// and estates are settled.
void SettleTheYear(CalcContext& ctx, Integer year) {
    if (year + 1 == ctx.PlanEndYear) TakeEndingEstate(ctx);
    LogYearsGifts(ctx, year);
    SettleDeathsOfYear(ctx, year);
    AccumulateGiftsAndBequests(ctx, year, false);
    if (ctx.OnYearEnd) ctx.OnYearEnd(ctx);
    ctx.host.DoEvents();
}

// One plan year. False when the run was stopped.
bool ProjectYear(CalcContext& ctx, Integer year) {
    ctx.run.Year = year;
    ShowYearProgress(ctx, year);
    SetYearsRequiredPayout(ctx, year);
    // Under the acts the gift exclusion is only read by the estate steps, which a lean trial skips;
    // under current law every gift's tax depends on it.
    if (!ctx.LeanTrial || UnderCurrentLaw(ctx)) IndexGiftExclusion(ctx, year);
    ctx.Monitor->ClearCumulativePaymentToRecipients();
    if (!RunYearsPhases(ctx, year) || !FundTheYearsPayout(ctx, year)) return false;
    SettleTheYear(ctx, year);
    return true;
}

// After the last year: the accounts close their records and the overall estate is settled. False
// when the run was stopped.
bool FinishRun(CalcContext& ctx) {
    RunState& run = ctx.run;
    RunPhase(ctx, phase::FINISHCALCULATION, static_cast<Integer>(ctx.PlanEndYear + 1), run.CollectedPayout,
             run.RequiredPayout);
    if (Cancelled(ctx)) return false;
    SettleEstate(ctx, ctx.PlanEndYear);
    ctx.MarkComplete();
    ctx.Results().CalculationCompleted();
    return true;
}

// The whole projection; ends early, without results, when nobody is left to pay a payout.
void ProjectPlan(CalcContext& ctx) {
    StartRun(ctx);
    const Integer livingSources = CheckPersons(ctx);
    if (ctx.Params().PlanYearlyBuyingPower > Currency() && livingSources == 0) return;
    SetUpPlanWideValues(ctx);
    if (!InitializeAccounts(ctx) || !PrepareTheYears(ctx)) return;
    for (int y = ctx.run.StartYear; y <= ctx.PlanEndYear; ++y) {
        if (!ProjectYear(ctx, static_cast<Integer>(y))) return;
    }
    FinishRun(ctx);
}

}  // namespace

Outcome CalculatePlan(CalcContext& ctx) {
    ctx.MarkIncomplete();
    if (ctx.plan.Params() == nullptr) return Outcome::Completed(false);
    ctx.HoldParams();
    // Nothing renames or adds objects while the plan is calculated.
    const TitleIndexScope titles(ctx.plan);
    KeepTaxSwitches switchesKeeper{ctx};
    try {
        ProjectPlan(ctx);
    } catch (const std::exception& e) {
        ctx.MarkIncomplete();
        return Outcome::Failed(e.what());
    }
    if (Cancelled(ctx)) {
        ctx.MarkIncomplete();
        return Outcome::Stopped();
    }
    return Outcome::Completed(ctx.CalculationIsComplete());
}

void RunPhase(CalcContext& ctx, Integer code, Integer year, Currency& collected, Currency& required) {
    const Parameters& p = ctx.Params();
    if (ctx.LeanTrial) {
        // The switches depend on the year alone, and nothing else changes them.
        if (ctx.run.LeanSwitchesYear != year) {
            SetTaxSwitchesForYear(ctx.TaxSwitches, p, year);
            ctx.run.LeanSwitchesYear = year;
        }
        RunLeanPhase(ctx, code, year, collected, required);
        return;
    }
    SetTaxSwitchesForYear(ctx.TaxSwitches, p, year);

    // The order is fixed when the phase starts, so that an owner changing during the phase neither
    // moves an account into the other pass nor has it visited twice.
    std::vector<Account*> order;
    order.reserve(static_cast<std::size_t>(ctx.plan.AccountCount()));
    AppendPhaseOrder(ctx, order);

    for (Account* account : order) {
        try {
            RunAccountPhase(ctx, *account, code, year, collected, required);
        } catch (const std::exception&) {
            // One account's failure does not stop the phase.
        }
        if (Cancelled(ctx)) return;
    }
}

const CalculatorPhases& PhasesOf(AccountKind kind) {
    switch (kind) {
        case AccountKind::Asset:
            return kAssetPhases;
        case AccountKind::Ira:
            return kIraPhases;
        case AccountKind::Annuity:
            return kAnnuityPhases;
        case AccountKind::Insurance:
            return kInsurancePhases;
        case AccountKind::Pension:
            return kPensionPhases;
    }
    return kPensionPhases;
}

void RunAccountPhase(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& collected,
                     Currency& required, std::optional<Currency> amount) {
    // A calculator has nothing to do in a phase it does not declare.
    if (!PhasesOf(account.Kind()).acts.Has(code)) return;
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
    if (ctx.LeanTrial) {
        RunLeanShortfallPass(ctx, year, collected, required);
        return;
    }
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

int CountPlanYears(const CalcContext& ctx, Integer startYear) {
    int years = 0;
    for (const PERSON& person : ctx.plan.Persons) {
        if (!person.IsASpouse) continue;
        const int left = person.LifeExpectancy - AgeIn(person, startYear);
        if (left > years) years = left;
    }
    return years;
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
    std::size_t index = 0;
    for (const PERSON& person : ctx.plan.Persons) {
        const std::size_t at = index++;
        if (person.IsASpouse && !person.Dead &&
            year - BirthYearOf(ctx, at, person) >= person.LifeExpectancy) {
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
    ctx.PlanCapitalGainRate = PlanCapitalGainRateFor(ctx);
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
        LogJournalWarning(ctx, MessageId{MessageKind::SurplusOwnerDied, account.Title},
                          "Owner of " + account.Title +
                              " died, can't pay surplus payout amount to this account." +
                              " Your plan results are in error.",
                          account, true);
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

void LogWarningLine(Account& account, const std::string& text) {
    account.LogJournalEntry(JournalEntry{0, JournalEvent::Warning, Currency(), std::string(), text});
}

int ShowEngineWarning(CalcContext& ctx, const MessageId& id, const std::string& text, int buttons) {
    const int pressed = ctx.host.ShowWarning(id, text, buttons, kAppTitle);
    const int offered = buttons & mb::ButtonMask;
    const bool offersCancel =
        offered == mb::OKCancel || offered == mb::YesNoCancel || offered == mb::RetryCancel;
    if (offersCancel && pressed == answer::Cancel) ctx.cancel.Cancel();
    return pressed;
}

void LogJournalWarning(CalcContext& ctx, const MessageId& id, const std::string& text, Account& account,
                       bool offerCancel) {
    LogWarningLine(account, text);
    ShowEngineWarning(ctx, id, text, mb::Exclamation | (offerCancel ? mb::OKCancel : mb::OKOnly));
}

Currency NextBuyingPower(Currency previous, Single yearsCOLA, Currency entered) {
    if (previous.IsZero()) return entered;
    return Truncated((1.0 + static_cast<double>(yearsCOLA)) * previous.ToDouble());
}

void IndexGiftExclusion(CalcContext& ctx, Integer year) {
    RunState& run = ctx.run;
    if (UnderCurrentLaw(ctx)) {
        ctx.AnnualGiftExclusion = CurrentLawAnnualExclusion(ctx, year);
        return;
    }
    const AnnualGiftExclusionIndex indexed = IndexAnnualGiftExclusion(
        {ctx.AnnualGiftExclusion, run.GiftExclusionBaseYear}, year, ctx.Params().CostOfLivingAdjustment);
    ctx.AnnualGiftExclusion = indexed.Amount;
    run.GiftExclusionBaseYear = static_cast<Integer>(indexed.BaseYear);
}

}  // namespace kel
