// What planners ask of a simulation first, beside the probability table: how often the money
// lasted (the share of trials that provided the required payout in every plan year, and when the
// others first fell short) and the final estate at a few percentiles.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/currency.h"
#include "core/numbers.h"

namespace kel {

class MonteCarlo;

// The percentiles of the final estate a simulation reports.
inline constexpr std::array<int, 5> kEstatePercentiles = {10, 25, 50, 75, 90};

struct EstatePercentile {
    int percentile = 0;
    Currency estate;
    friend bool operator==(const EstatePercentile&, const EstatePercentile&) = default;
};

// Nearest rank: the P-th percentile of N values is the value at rank ceil(P x N / 100) (at least 1)
// of the values in ascending order, the smallest value that at least P % of the values do not
// exceed. It is always one of the values themselves. Empty without values.
std::vector<EstatePercentile> EstatePercentiles(std::vector<Currency> values);

// A percentile's name: "10th", "25th", "50th", "1st", "22nd".
std::string Ordinal(int n);

// How many trials provided the required payout in every year, and the first year in which the
// others did not: the earliest, the median (nearest rank, so the earlier of two middle years) and
// the latest such year.
struct FundedEveryYear {
    int trials = 0;
    int funded = 0;
    std::optional<int> earliestShortfall;
    std::optional<int> medianShortfall;
    std::optional<int> latestShortfall;
};

// From each trial's first year short of the required payout, 0 for a trial that never was.
FundedEveryYear CountFundedEveryYear(const std::vector<Integer>& firstShortfallYears);

// A share of trials in whole percent, with as many decimals as it takes not to read 0 % or 100 %
// while some but not all trials count: 870 of 1,000 is "87%", 999 of 1,000 "99.9%".
std::string FormatShareOfTrials(int part, int whole);

struct SimulationSummary {
    FundedEveryYear funding;
    std::vector<EstatePercentile> percentiles;
};

// The summary of the trials collected in the simulation's results.
SimulationSummary SummarizeSimulation(const MonteCarlo& results);

// The summary in plain words, one line each: "Funded every year in 87% of trials (870 of 1,000)",
// the first years short of the payout when some trials fell short, and the final estate's
// percentiles. Nothing without trials.
std::vector<std::string> SimulationSummaryLines(const SimulationSummary& summary);

}  // namespace kel
