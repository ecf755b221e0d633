/*
 * Collects each trial's ending estate, first shortfall year and cost-of-living index through
 * LogMonteCarloIteration, then PopulateMonteCarloGrid turns the estates into the probability table
 * and histogram. The estate array grows ahead of resultsCount_, so the count, not the array size,
 * tells how many slots hold trials until the grid trims the rest. The grid bins the estates, in
 * ascending order, between the smallest and largest estate and divides each bin count by the trial
 * count.
 */
#include "montecarlo/monte_carlo.h"

#include <algorithm>
#include <array>
#include <cstdio>


namespace kel {

namespace {

// The results array starts with room for 2,001 trials and grows by 1,000.
constexpr std::size_t kFirstCapacity = 2001;
constexpr std::size_t kGrowth = 1000;

// Bin bounds are computed in money and then held as Singles: the bins compare with the Single and
// the tables print it.
template <std::size_t Bins>
std::array<Single, Bins> BinBounds(Currency min, Currency max) {
    // Bound k is min plus k + 1 widths, so the last bound equals max: with min 0 and max 1000, ten
    // bins end at 100, 200, ..., 1000. When min equals max every bound is min.
    const Currency width = (max - min) / static_cast<double>(Bins);
    std::array<Single, Bins> bounds{};
    for (std::size_t k = 0; k < Bins; ++k) {
        const Currency bound = min + width * static_cast<double>(k + 1);
        bounds[k] = static_cast<Single>(bound.ToDouble());
    }
    return bounds;
}

// The first and last bins are open-ended; a value between them falls in the bin whose upper bound
// it does not exceed. -1 for a value that fits none.
template <std::size_t Bins>
int BinOf(double x, const std::array<Single, Bins>& bounds) {
    // With those bounds 50 falls in bin 0, 150 in bin 1 (100 < 150 <= 200), and 900 or more in bin
    // 9, since the open last bin starts at bounds[Bins - 2].
    if (x <= bounds[0]) return 0;
    if (x >= bounds[Bins - 2]) return static_cast<int>(Bins - 1);
    for (std::size_t k = 1; k + 1 < Bins; ++k) {
        if (bounds[k - 1] < x && x <= bounds[k]) return static_cast<int>(k);
    }
    return -1;
}

Single Share(int count, int n) { return static_cast<Single>(static_cast<double>(count) / n); }

std::string PercentText(double percent, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f%%", decimals, RoundHalfAway(percent, decimals));
    return buf;
}

}  // namespace

std::string FormatProbability(Single P) {
    const double percent = static_cast<double>(P) * 100.0;
    // For example 0.0456 shows as "4.6%" and 0.00123 as "0.12%"; anything not above 0 gives "0%".
    if (P >= 0.1f) return PercentText(percent, 0);
    if (P >= 0.01f) return PercentText(percent, 1);
    if (P > 0) return PercentText(percent, 2);
    return "0%";
}

void MonteCarlo::InitializeMonteCarloIteration() {
    // The estate array is reassigned by the next LogMonteCarloIteration, which starts afresh when
    // the count is 0.
    resultsCount_ = 0;
    firstShortfallYears_.clear();
    costOfLivingIndexes_.clear();
}

void MonteCarlo::LogMonteCarloIteration(Currency Result, Integer FirstShortfallYear, double CostOfLivingIndex) {
    if (resultsCount_ == 0) {
        results_.assign(kFirstCapacity, Currency());
    } else if (static_cast<std::size_t>(resultsCount_) >= results_.size()) {
        // Once 2001 slots are used the array becomes 2001 + 1000 + 1 = 3002 slots.
        results_.resize(static_cast<std::size_t>(resultsCount_) + kGrowth + 1);
    }
    results_[static_cast<std::size_t>(resultsCount_)] = Result.Int();
    ++resultsCount_;
    firstShortfallYears_.push_back(FirstShortfallYear);
    costOfLivingIndexes_.push_back(CostOfLivingIndex);
}

std::vector<Currency> MonteCarlo::Results() const {
    // Slots past resultsCount_ are spare room from growth, not trials.
    const auto n = std::min(static_cast<std::size_t>(resultsCount_), results_.size());
    return {results_.begin(), results_.begin() + static_cast<std::ptrdiff_t>(n)};
}

void MonteCarlo::PopulateMonteCarloGrid(Host& host, Currency target) {
    if (resultsCount_ <= 0) return;
    const int n = resultsCount_;
    results_.resize(static_cast<std::size_t>(n));

    // Ascending through an index order; the results stay in trial order.
    std::vector<std::size_t> order(results_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stable sort keeps equal estates in trial order, so the same results always give the same
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return results_[a] < results_[b]; });
    const Currency min = results_[order.front()];
    const Currency max = results_[order.back()];

    // Ten bins for the table; zero estates and the smallest positive estate on the way.
    const auto bounds = BinBounds<10>(min, max);
    std::array<int, 10> counts{};
    int zeros = 0;
    bool positiveSeen = false;
    Currency smallestPositive;
    // In ascending order the first positive estate met is the smallest one.
    for (std::size_t i : order) {
        const Currency x = results_[i];
        if (x.IsZero()) {
            ++zeros;
        } else if (x > Currency() && !positiveSeen) {
            positiveSeen = true;
            smallestPositive = x;
        }
        const int bin = BinOf(x.ToDouble(), bounds);
        if (bin >= 0) ++counts[static_cast<std::size_t>(bin)];
        host.DoEvents();
    }

    using Kind = ProbabilityRow::Kind;
    probabilityTable_.clear();
    allTrialsEqual_ = min == max;
    if (min != max) {
        probabilityTable_.push_back({Kind::CloseToNone, 0, max.ToDouble()});
        const double targetValue = target.ToDouble();
        int cumulative = 0;
        // Walking from the top bin down, each Share row gives the share of trials in bin k-1 and
        // above at that bin's lower bound; with 1000 trials and 50 in the top bin the first is 5%
        // at bounds[8]. Bin 0 gets no Share row.
        for (int k = 10; k >= 2; --k) {
            cumulative += counts[static_cast<std::size_t>(k - 1)];
            const Single p = Share(cumulative, n);
            const double lower = bounds[static_cast<std::size_t>(k - 2)];
            const double upper = bounds[static_cast<std::size_t>(k - 1)];
            // The target row precedes the Share row of the bin whose bounds strictly enclose it; a
            // target in bin 0 or on a bound gets none.
            if (target > Currency() && lower < targetValue && targetValue < upper)
                probabilityTable_.push_back({Kind::Target, p, targetValue});
            probabilityTable_.push_back({Kind::Share, p, lower});
        }
        if (zeros > 0) {
            probabilityTable_.push_back({Kind::Share, Share(n - zeros, n), smallestPositive.ToDouble()});
            probabilityTable_.push_back({Kind::ZeroEstates, Share(zeros, n), 0});
        } else {
            probabilityTable_.push_back({Kind::CloseToAll, 0, min.ToDouble()});
        }
    } else {
        probabilityTable_.push_back({Kind::CloseToAll, 0, min.ToDouble()});
    }

    // Twenty bins for the histogram.
    const auto bounds20 = BinBounds<20>(min, max);
    std::array<int, 20> counts20{};
    for (std::size_t i : order) {
        const int bin = BinOf(results_[i].ToDouble(), bounds20);
        if (bin >= 0) ++counts20[static_cast<std::size_t>(bin)];
    }
    histogram_.clear();
    for (std::size_t k = 0; k < 20; ++k) {
        // With min equal to max every trial falls in bin 0, whose share is then 1.
        const double lower = k == 0 ? min.ToDouble() : static_cast<double>(bounds20[k - 1]);
        histogram_.push_back({lower, static_cast<double>(bounds20[k]), Share(counts20[k], n)});
    }
}

}  // namespace kel
