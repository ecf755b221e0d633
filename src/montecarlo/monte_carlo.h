// The results of a Monte Carlo simulation: the ending estate of every trial, turned into a
// probability table and a histogram for the results window.
#pragma once

#include <string>
#include <vector>

#include "core/currency.h"
#include "core/host.h"
#include "core/numbers.h"
#include "montecarlo/normal_distribution.h"

namespace kel {

// A probability as the tables show it: "#0%" from 10 %, "#.0%" from 1 %, "0.#0%" below, "0%" for 0.
std::string FormatProbability(Single P);

// One row of the probability table: how likely the final estate is to exceed an amount.
struct ProbabilityRow {
    enum class Kind {
        CloseToNone,  // "close to 0%": the largest estate
        Share,        // the probability and the bound it is for
        Target,       // the probability at the target, marked as such
        CloseToAll,   // "close to 100%": the smallest estate
        ZeroEstates,  // the share of trials that ended with nothing
    };
    Kind kind = Kind::Share;
    Single probability = 0;  // Share, Target and ZeroEstates
    double estate = 0;       // the amount; none for ZeroEstates
    friend bool operator==(const ProbabilityRow&, const ProbabilityRow&) = default;
};

// One bin of the histogram: its edges and the share of trials that fell in it.
struct HistogramBin {
    double lower = 0;
    double upper = 0;
    Single probability = 0;
    friend bool operator==(const HistogramBin&, const HistogramBin&) = default;
};

class MonteCarlo {
public:
    std::string ObjectType = "montecarloresults";
    std::string Title = "Monte Carlo Simulation";

    // Number of trial results collected.
    int ResultsCount() const { return resultsCount_; }

    // Forgets the results of the previous run.
    void InitializeMonteCarloIteration();
    // Keeps one trial's ending estate, in whole units (rounded down), the first year in which the
    // trial fell short of the required payout (0 when it never did) and the trial's own
    // cost-of-living index in the year of its ending estate (the inflation it drew).
    void LogMonteCarloIteration(Currency Result, Integer FirstShortfallYear = 0, double CostOfLivingIndex = 1.0);

    // Builds the probability table and the histogram from the results; `target` is
    // the ending estate of the last plain calculation, marked in the table when above 0. Lets the
    // host run pending events after every result. Nothing happens without results.
    void PopulateMonteCarloGrid(Host& host, Currency target);

    // The results in the order the trials ended.
    std::vector<Currency> Results() const;
    // Each result's first year short of the required payout, 0 for a trial funded every year.
    const std::vector<Integer>& FirstShortfallYears() const { return firstShortfallYears_; }
    // Each result's cost-of-living index at its end: 1 in the start year, times (1 + the drawn rate)
    // for every later year up to the ending estate's.
    const std::vector<double>& CostOfLivingIndexes() const { return costOfLivingIndexes_; }

    // Rebuilt by PopulateMonteCarloGrid. Every trial ended with the same estate when the table is
    // the single "close to 100%" row of AllTrialsEqual.
    const std::vector<ProbabilityRow>& ProbabilityTable() const { return probabilityTable_; }
    bool AllTrialsEqual() const { return allTrialsEqual_; }
    // The twenty bins, lowest first.
    const std::vector<HistogramBin>& Histogram() const { return histogram_; }

    // The simulation's random numbers. They live with the plan's results so that a negative seed
    // continues the previous simulation's sequence.
    NormalDistribution Sampler;

private:
    std::vector<Currency> results_;
    int resultsCount_ = 0;
    std::vector<Integer> firstShortfallYears_;
    std::vector<double> costOfLivingIndexes_;
    std::vector<ProbabilityRow> probabilityTable_;
    bool allTrialsEqual_ = false;
    std::vector<HistogramBin> histogram_;
};

}  // namespace kel
