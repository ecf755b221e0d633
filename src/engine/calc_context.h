// The state of one calculation, and what carries over from one calculation to the next.
//
// Every engine routine receives the CalcContext of its run; nothing the engine changes lives
// outside the context, the plan it calculates and the session the caller keeps. Monte Carlo trials
// can therefore run side by side, each on its own plan copy with its own context and session.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/currency.h"
#include "core/host.h"
#include "core/numbers.h"
#include "core/outcome.h"
#include "engine/current_law_taxes.h"
#include "engine/tax_deferred_monitor.h"
#include "model/plan.h"
#include "model/registry.h"
#include "rules/tax_tables.h"

namespace kel {

class PLANRESULTS;
class ShortfallList;

// What one calculation leaves for the next one and for the Monte Carlo page. The caller keeps it
// for as long as the plan is open.
struct CalcSession {
    // The spouses' holdings at the end of the second-to-last plan year of the last plain
    // calculation: the simulation's target value. A Monte Carlo trial leaves it alone.
    Currency DeterministicEndingEstate;
    // Duration of the last plain calculation, measured by the runner.
    Single LastCalculationSeconds = 0;
    // The tax-law switches as the last phase of the previous calculation left them; before the
    // first calculation, those of the current calendar year.
    TaxActState TaxSwitches;

    // A session as the plan window starts one: the switches set for today's year.
    static CalcSession StartingOn(const Clock& clock, bool taxAct2001RescindedAtSunsetYear = false,
                                  bool taxAct2003RescindedAtSunsetYear = false);
    // The same with the plan's choices of whether each act is rescinded at its sunset.
    static CalcSession ForPlan(const Clock& clock, const Parameters& params);
};

// What a Monte Carlo trial needs from the simulation that runs it.
class TrialHooks {
public:
    virtual ~TrialHooks() = default;
    // A rate drawn from the normal distribution with this mean and standard deviation.
    virtual double DrawNormalRate(double mean, double standardDeviation) = 0;
    // The trial's ending estate, and the first plan year in which the accounts fell short of the
    // required payout by more than 1,000 (0 when they never did up to the ending estate).
    virtual void LogMonteCarloIteration(Currency result, Integer firstShortfallYear) = 0;
    // The trial's cost-of-living index in the year of its ending estate, told just before the
    // estate: 1 in the start year, times (1 + the year's drawn rate) for every later year.
    virtual void LogCostOfLivingIndex(double /*index*/) {}
    // "Show histogram after each trial": refresh the results window after the trial.
    virtual void SetupMonteCarloResultsWindow() {}
};

// Values that live only inside one run of the driver.
struct RunState {
    Integer Year = 0;
    Integer StartYear = 0;
    Currency CollectedPayout;
    Currency RequiredPayout;
    Currency BuyingPower;
    Single CumulativeExpenseReduction = 0;
    Integer PlanYears = 0;
    Integer GiftExclusionBaseYear = 0;
    bool SurplusWarningGiven = false;
    bool SurplusDestinationFound = false;
    Account* SurplusDestination = nullptr;
    bool ShortfallWarningGiven = false;
    // The first year the shortfall check found the payout short by more than 1,000; 0 while none
    // was. Noted in every run, shown only outside a simulation.
    Integer FirstShortfallYear = 0;
    // The cost-of-living index of the year under way: 1 in the start year, then raised by each
    // later year's cost-of-living rate (drawn in a trial), as the buying power is.
    double CostOfLivingIndex = 1.0;
    // A lean trial's visits of the phases (see RunPhase), kept while no owner can have changed:
    // for each code, the accounts in visiting order that act on it and how. The visits of code c
    // are LeanVisits[LeanVisitStart[c]] up to LeanVisits[LeanVisitStart[c + 1]].
    enum class LeanAction : std::uint8_t { Call, CallInOwnersDeathYear, ApplyWithoutInstructions };
    struct LeanVisit {
        Account* account = nullptr;
        LeanAction action = LeanAction::Call;
        // The index of the next visit of the code that is not ApplyWithoutInstructions.
        std::uint32_t nextCall = 0;
    };
    std::vector<LeanVisit> LeanVisits;
    std::array<std::uint32_t, 65> LeanVisitStart{};
    bool LeanPhaseOrderValid = false;
    // The next visits a lean trial builds are those the years begin with (see LeanRunMemo).
    bool LeanYearsVisitsPending = false;
    // A lean trial's birth years of the persons, in collection order.
    std::vector<int> LeanBirthYears;
    // A lean trial's payout sequence: each entry's account (null when no calculator answers to
    // its type word) and code, in the sequence's order.
    std::vector<std::pair<Account*, Integer>> LeanShortfallSequence;
    bool LeanShortfallSequenceBuilt = false;
    // A lean trial's memory of work already done this year: the year the tax-law switches were
    // set for, and the year (with its count) the living principals were last counted in.
    int LeanSwitchesYear = -1;
    int LeanLivingSpousesYear = -1;
    Integer LeanLivingSpouses = 0;
    // A lean trial's year in which, as last found, no person is marked dead nor reaches life
    // expectancy; -1 once a person has been marked dead since.
    int LeanNobodyDeadYear = -1;
    // How many persons a lean trial has marked dead, and the number of them at which the persons
    // were last checked without a warning, with the living sources of payout funds then counted.
    int LeanDeathsMarked = 0;
    int LeanPersonsCheckedAtDeaths = -1;
    Integer LeanLivingSources = 0;
    // Titles that stay the same for the whole run (an IRA's owner, a beneficiary's name), by
    // address, with what they name: the plan's collections do not change during a run either.
    std::vector<std::pair<const std::string*, FoundObject>> FixedTitles;
};

// What lean trials run one after another on the same plan carry from run to run: the parts of a
// run's set-up that depend only on the plan and on the state every run begins its years in (the
// accounts' first owners, the senior spouse, the plan-wide rates), each kept with what it was
// built from and taken again only when that is the same.
struct LeanRunMemo {
    const Plan* plan = nullptr;
    // The phases' visits the years begin with.
    bool visitsKept = false;
    std::string visitsSeniorSpouse;
    std::vector<RunState::LeanVisit> visits;
    std::array<std::uint32_t, 65> visitStart{};
    // The payout sequence, and what its ranking was made with.
    bool sequenceKept = false;
    bool sequenceSpecified = false;
    std::string sequenceSeniorSpouse;
    Single combinedTaxRate = 0;
    Single capitalGainRate = 0;
    Single defaultROI = 0;
    std::vector<std::pair<Account*, Integer>> sequence;
};

// One context serves one run of CalculatePlan.
class CalcContext {
public:
    // `trial` is given for a Monte Carlo trial (MonteCarloTrialMode is then true), which draws its
    // rates through it and hands it its ending estate. `token` is the caller's cancellation token
    // (the trials of a simulation share one); without it the run has its own.
    CalcContext(Plan& plan, CalcSession& session, Host& host, const Clock& clock,
                TrialHooks* trial = nullptr, CancelToken* token = nullptr);
    ~CalcContext();
    CalcContext(const CalcContext&) = delete;
    CalcContext& operator=(const CalcContext&) = delete;

    Plan& plan;
    CalcSession& session;
    Host& host;
    const Clock& clock;
    TrialHooks* trial;

    // The plan's parameters; the driver does nothing for a plan without them.
    Parameters& Params() { return heldParams_ != nullptr ? *heldParams_ : *plan.Params(); }
    const Parameters& Params() const { return heldParams_ != nullptr ? *heldParams_ : *plan.Params(); }
    // A run holds on to the plan's parameters, which stay the same object until it ends: the
    // engine asks for them at every step.
    void HoldParams() { heldParams_ = plan.Params(); }
    bool HasParams() const { return heldParams_ != nullptr || plan.Params() != nullptr; }
    PLANRESULTS& Results();

    // A rate drawn for a Monte Carlo trial; the mean itself outside a trial.
    Single DrawNormalRate(Single mean, Single standardDeviation);

private:
    CancelToken ownToken_;
    Parameters* heldParams_ = nullptr;

public:
    // Set by a progress update that asks to stop and by Cancel in a warning; every step that may
    // end the run early asks it.
    CancelToken& cancel;

    // Engine-wide state of the run, as views: the run was stopped; the run reached its end.
    bool CalculationCancelled() const { return cancel.Cancelled(); }
    bool CalculationIsComplete() const { return reachedEnd_; }
    // A run starts neither cancelled (unless the caller's token is) nor complete.
    void BeginRun() {
        if (&cancel == &ownToken_) ownToken_.Reset();
        reachedEnd_ = false;
    }
    void MarkComplete() { reachedEnd_ = true; }
    void MarkIncomplete() { reachedEnd_ = false; }

    bool MonteCarloTrialMode = false;
    // A Monte Carlo trial that only needs its ending estate. Nothing that nobody reads is built:
    // no journals, year-end rows, graph labels, household results or estate journal, and no
    // progress texts (the yearly progress only asks the host whether to stop). The phases visit
    // only the accounts that act on them. Every number that reaches the ending estate is the same
    // as in a full run of the trial.
    bool LeanTrial = false;
    // For lean trials run one after another on this plan: what they carry from run to run.
    LeanRunMemo* LeanMemo = nullptr;
    Single YearsCOLA = 0;
    Single CombinedTaxRate = 0;
    Single DefaultROI = 0;
    Single PlanCapitalGainRate = 0;
    // The plan-wide mid-term capital gain rate: nothing sets it, so mid-term gains pay no federal tax.
    Single MidTermCapitalGainRate = 0;
    bool CreditEarningsThisYear = true;
    std::string SeniorSpouseTitle;
    Integer PlanEndYear = 0;
    Currency GrossedUpPayout;
    Currency AnnualGiftExclusion;
    // The tax-law switches, set for the phase's year before every phase.
    TaxActState TaxSwitches;
    // Lifetime gifts, gift tax and carried exclusions of a plan under current law.
    CurrentLawLedger CurrentLaw;

    // Estate totals of the run.
    Currency TotalEstateTaxPaid;
    Currency TotalNetInheritance;
    Currency IrrevocableTrustGain;
    Currency TotalInsuranceToHeirs;
    Currency InsuranceBenefitsToTrusts;
    Currency PieChartTaxAmount;
    Currency PieChartAfterTaxAmount;
    Currency PieChartGiftAmount;
    Currency PieChartInsurancePayout;

    std::unique_ptr<TaxDeferredMonitor> Monitor;

    RunState run;

    // Called at the end of every plan year, after the year-end estate steps (tracing and tests).
    std::function<void(const CalcContext&)> OnYearEnd;

private:
    bool reachedEnd_ = false;
};

// FindObjectByTitle for a title held by the plan that does not change during the run (an IRA's
// owner, a beneficiary's name): looked up once per run. The results objects, whose finding the
// plan notes, are looked up every time.
FoundObject FindFixedTitle(CalcContext& ctx, const std::string& title);

// Whether the run's plan is calculated under current law.
inline bool UnderCurrentLaw(const CalcContext& ctx) {
    return ctx.HasParams() && ctx.Params().Law == TaxLaw::Current;
}

// The age a person reaches in `year`.
inline int AgeIn(const PERSON& person, int year) { return year - person.BirthDate.Year(); }

// A person's birth year, `index` being the person's position in Persons: a lean trial takes it from
// the years noted when the run began instead of converting the birth date again.
inline int BirthYearOf(const CalcContext& ctx, std::size_t index, const PERSON& person) {
    const std::vector<int>& years = ctx.run.LeanBirthYears;
    return index < years.size() ? years[index] : person.BirthDate.Year();
}

}  // namespace kel
