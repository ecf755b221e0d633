/*
 * Summarizes a finished simulation for planners. The trials' final estates are sorted and read at
 * fixed percentiles by nearest rank. The trials' first shortfall years are counted and ordered,
 * and both results are then rendered as lines of text. SummarizeSimulation collects the data from
 * a MonteCarlo, and SimulationSummaryLines only reads the result, so the two can be called apart.
 */
#include "montecarlo/simulation_summary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/formats.h"
#include "montecarlo/monte_carlo.h"

namespace kel {

namespace {

// The value at nearest rank ceil(p x n / 100) of ascending values; n > 0.
template <class T>
T NearestRank(const std::vector<T>& ascending, int p) {
    const auto n = static_cast<long long>(ascending.size());
    // Integer ceiling of p x n / 100: for p = 10 and n = 25, (250 + 99) / 100 = 3, the third
    // value. For p = 50 and n = 4 it is 2, the earlier of the two middle values.
    long long rank = (static_cast<long long>(p) * n + 99) / 100;
    // Keeps the index in range for p of 0 (rank 0) or above 100 (past the end).
    rank = std::clamp(rank, 1LL, n);
    return ascending[static_cast<std::size_t>(rank - 1)];
}

}  // namespace

// Only the last two digits decide the suffix.
std::string Ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = "th";
    // 11, 12 and 13 (also 111, 212, ...) keep "th"; 22 has tens 22, so it takes "nd".
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

std::vector<EstatePercentile> EstatePercentiles(std::vector<Currency> values) {
    std::vector<EstatePercentile> out;
    if (values.empty()) return out;
    // The vector is taken by value, so sorting leaves the caller's values as they were.
    std::sort(values.begin(), values.end());
    for (int p : kEstatePercentiles) out.push_back({p, NearestRank(values, p)});
    return out;
}

FundedEveryYear CountFundedEveryYear(const std::vector<Integer>& firstShortfallYears) {
    FundedEveryYear f;
    f.trials = static_cast<int>(firstShortfallYears.size());
    std::vector<int> years;
    for (Integer year : firstShortfallYears) {
        // A year of 0 marks a trial that never fell short; every other value is a year of
        // shortfall.
        if (year == 0) {
            ++f.funded;
        } else {
            years.push_back(year);
        }
    }
    // The three years stay empty when every trial was funded, so a reader checks one of them
    // before using the others.
    if (!years.empty()) {
        std::sort(years.begin(), years.end());
        f.earliestShortfall = years.front();
        f.medianShortfall = NearestRank(years, 50);
        f.latestShortfall = years.back();
    }
    return f;
}

std::string FormatShareOfTrials(int part, int whole) {
    // With no trials, or none counting, the share reads 0%; with all counting (or more), 100%; the
    // loop below only sees shares strictly between.
    if (whole <= 0) return "0%";
    if (part <= 0) return "0%";
    if (part >= whole) return "100%";
    const double percent = 100.0 * part / whole;
    char buf[32];
    // Adds decimals until the rounded text is neither 0 nor 100. For 999 of 1,000 (99.9), "100"
    // fails and "99.9" is kept. For 1 of 100,000, it goes "0", "0.0", "0.00" and stops at "0.001".
    // After six decimals the last text is returned as it is.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, percent);
        const double shown = std::atof(buf);
        if (shown > 0.0 && shown < 100.0) return std::string(buf) + "%";
    }
    return std::string(buf) + "%";
}

SimulationSummary SummarizeSimulation(const MonteCarlo& results) {
    SimulationSummary s;
    s.funding = CountFundedEveryYear(results.FirstShortfallYears());
    s.percentiles = EstatePercentiles(results.Results());
    return s;
}

std::vector<std::string> SimulationSummaryLines(const SimulationSummary& summary) {
    std::vector<std::string> lines;
    const FundedEveryYear& f = summary.funding;
    // Without trials there is nothing to report, not even the percentiles.
    if (f.trials <= 0) return lines;
    lines.push_back("Funded every year in " + FormatShareOfTrials(f.funded, f.trials) + " of trials (" +
                    GroupThousands(std::to_string(f.funded)) + " of " +
                    GroupThousands(std::to_string(f.trials)) + ")");
    // The median and latest years are set together with the earliest, so dereferencing all three
    // is sound here.
    if (f.earliestShortfall) {
        lines.push_back("First year short of the required payout in the other trials: earliest " +
                        std::to_string(*f.earliestShortfall) + ", median " +
                        std::to_string(*f.medianShortfall) + ", latest " +
                        std::to_string(*f.latestShortfall));
    }
    if (!summary.percentiles.empty()) {
        std::string line = "Final estate percentiles:";
        for (std::size_t i = 0; i < summary.percentiles.size(); ++i) {
            const EstatePercentile& p = summary.percentiles[i];
            // The first percentile follows the colon after a space; later ones are separated by ";
            // ".
            line += (i ? "; " : " ") + Ordinal(p.percentile) + " " + FormatMoney(p.estate);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace kel
