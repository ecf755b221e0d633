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

class MonteCarlo {
public:
    std::string ObjectType = "montecarloresults";
    std::string Title = "Monte Carlo Simulation";

    // Column headings of the probability table.
    static inline const std::string ProbabilityHeading = "Probability Is";
    static inline const std::string EstateHeading = "That Estate Is More Than";

    // Number of trial results collected.
    int ResultsCount() const { return resultsCount_; }

    // Forgets the results of the previous run.
    void InitializeMonteCarloIteration();
    // Keeps one trial's ending estate, in whole units (rounded down), and the first year in which
    // the trial fell short of the required payout (0 when it never did).
    void LogMonteCarloIteration(Currency Result, Integer FirstShortfallYear = 0);

    // Builds the probability table, the histogram and the grid rows from the results; `target` is
    // the ending estate of the last plain calculation, marked in the table when above 0. Lets the
    // host run pending events after every result. Nothing happens without results.
    void PopulateMonteCarloGrid(Host& host, Currency target);

    // The results in the order the trials ended.
    std::vector<Currency> Results() const;
    // Each result's first year short of the required payout, 0 for a trial funded every year.
    const std::vector<Integer>& FirstShortfallYears() const { return firstShortfallYears_; }

    // Tab-separated rows, row 0 the headings; rebuilt by PopulateMonteCarloGrid.
    const std::vector<std::string>& ProbabilityRows() const { return probabilityRows_; }
    const std::vector<std::string>& HistogramRows() const { return histogramRows_; }
    const std::vector<std::string>& GridRows() const { return gridRows_; }
    // The grid's column count.
    static constexpr int GridColumnCount = 5;

    // The simulation's random numbers. They live with the plan's results so that a negative seed
    // continues the previous simulation's sequence.
    NormalDistribution Sampler;

private:
    std::vector<Currency> results_;
    int resultsCount_ = 0;
    std::vector<Integer> firstShortfallYears_;
    std::vector<std::string> probabilityRows_;
    std::vector<std::string> histogramRows_;
    std::vector<std::string> gridRows_;
};

}  // namespace kel
