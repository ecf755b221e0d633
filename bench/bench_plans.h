// Plans the benchmarks calculate, built in code so that every benchmark times the same work.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "model/plan.h"

namespace bench {

using kel::Currency;

// Answers every box with OK and keeps nothing, so that repeated runs do not accumulate messages.
class QuietHost : public kel::Host {
public:
    int ShowMessage(const std::string&, int, const std::string&) override { return kel::answer::OK; }
};

// Times plain projections of the plan, as of `today`; a run that does not complete ends the benchmark
// with an error.
inline void TimeCalculations(benchmark::State& state, kel::Plan& plan, kel::Date today) {
    QuietHost host;
    kel::FixedClock clock(today);
    kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    for (auto _ : state) {
        kel::CalcContext ctx(plan, session, host, clock);
        kel::CalculatePlan(ctx);
        if (!ctx.CalculationIsComplete()) {
            state.SkipWithError("the calculation did not complete");
            break;
        }
        benchmark::DoNotOptimize(session.DeterministicEndingEstate);
    }
}

inline kel::ASSET& AddAsset(kel::Plan& plan, const char* title, const char* owner, const char* joint, double value) {
    kel::ASSET& a = *plan.Assets.AddNewItem();
    a.Title = title;
    a.InitialOwner = owner;
    a.InitialJointOwner = joint;
    a.StartingValue = Currency::FromDouble(value);
    a.TaxNormal = true;
    a.WithdrawalsForPlanPayoutAreUnrestricted = true;
    a.SpecificROIForThisAccount = -1;
    a.SpecificSDForThisAccountROI = -1;
    a.SpecificTaxRateForThisAccount = -1;
    return a;
}

// The parameters both benchmark plans share: start in 2030, 3 % cost of living, 6 % earnings, 22 %
// federal and 5 % state tax.
inline kel::Parameters& AddParameters(kel::Plan& plan, const char* title, double buyingPower, int payoutStartYear,
                                      const char* surplusDestination) {
    kel::Parameters& p = *plan.ParametersCollection.AddNewItem();
    p.Title = title;
    p.PlanYearlyBuyingPower = Currency::FromDouble(buyingPower);
    p.PlanCalculationStartYear = 2030;
    p.PlanPayoutStartYear = payoutStartYear;
    p.CostOfLivingAdjustment = 0.03f;
    p.YourEstimatedROI = 0.06f;
    p.YourFederalTaxRate = 0.22f;
    p.YourStateTaxRate = 0.05f;
    p.SurplusPayoutDestinationTitle = surplusDestination;
    return p;
}

// A person born on 1 April of `birthYear`; a principal is also a source of payout funds.
inline kel::PERSON& AddPerson(kel::Plan& plan, const std::string& title, int birthYear, int lifeExpectancy,
                              bool principal) {
    kel::PERSON& person = *plan.Persons.AddNewItem();
    person.Title = title;
    person.BirthDate = kel::Date::FromYmd(birthYear, 4, 1);
    person.LifeExpectancy = static_cast<kel::Integer>(lifeExpectancy);
    person.IsASpouse = principal;
    person.IsASourceOfPayoutFunds = principal;
    return person;
}

// User and system time of the whole process, every thread.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The bundled sample plan, samples/couple.kel, read as the desktop reads it.
inline bool LoadSample(kel::Plan& plan, std::string& error) {
    kel::ArchiveValue archive;
    return kel::ReadArchiveFile(archive, std::string(KEL_SOURCE_DIR) + "/samples/couple.kel", &error) &&
           kel::LoadPlanArchive(plan, archive, &error);
}

// A couple of 55 and 53 in 2030 with seven assets (one an irrevocable trust), living to 95.
inline void BuildCouplesPlan(kel::Plan& plan, bool withTrust = true) {
    AddParameters(plan, "Benchmark couple", 60000, 2040, "Joint Brokerage");
    AddPerson(plan, "Alex", 1975, 95, true).ExpensesReductionRate = 0.2f;  // 55 in 2030: plan years 2030..2072
    AddPerson(plan, "Sam", 1977, 95, true).ExpensesReductionRate = 0.2f;

    AddAsset(plan, "Joint Brokerage", "Alex", "Sam", 400000);
    AddAsset(plan, "Alex Savings", "Alex", "", 80000);
    AddAsset(plan, "Sam Savings", "Sam", "", 60000).SpecificROIForThisAccount = 0.03f;
    kel::ASSET& growth = AddAsset(plan, "Growth Fund", "Sam", "", 250000);
    growth.TaxNormal = false;
    growth.TaxNormalLongTerm = true;
    growth.CostBasis = Currency::FromDouble(150000);
    kel::ASSET& muni = AddAsset(plan, "Municipal Bonds", "Alex", "", 120000);
    muni.TaxNormal = false;
    muni.TaxExemptFed = true;
    muni.TaxExemptState = true;
    kel::ASSET& dividends = AddAsset(plan, "Dividend Fund", "Alex", "Sam", 90000);
    dividends.LongTermCapitalGainPercentage = 0.3f;
    if (!withTrust) return;
    kel::ASSET& trust = AddAsset(plan, "Family Trust", "Alex", "", 200000);
    trust.IrrevocableTrust = true;
    trust.WithdrawalsForPlanPayoutAreUnrestricted = false;
    trust.WithdrawalsForPlanPayoutAsSpecified = true;
}

}  // namespace bench
