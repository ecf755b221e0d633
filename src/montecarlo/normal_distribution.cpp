#include "montecarlo/normal_distribution.h"

#include <chrono>
#include <cmath>

namespace kel {

namespace {

// A 64-bit linear congruential step (Knuth's MMIX constants); the uniform numbers come from the
// top 24 bits of the new state, whose period is the full 2^64.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

// Keys that set the reset apart from the mixing, so that resetting and then mixing the same
// value does not cancel out.
constexpr std::uint64_t kResetKey = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kMixKey = 0xD1B54A32D192ED03ULL;

// The SplitMix64 finaliser: nearby seeds give unrelated states.
std::uint64_t Scramble(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

void NormalDistribution::ResetSequence(std::int64_t value) {
    state_ = Scramble(static_cast<std::uint64_t>(value) ^ kResetKey);
}

void NormalDistribution::MixIntoState(std::int64_t value) {
    state_ ^= Scramble(static_cast<std::uint64_t>(value) + kMixKey);
}

void NormalDistribution::SeedRandomGenerator(std::optional<Integer> Seed) {
    if (!Seed) {
        const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
        MixIntoState(static_cast<std::int64_t>(ticks));
        return;
    }
    if (*Seed >= 0) ResetSequence(*Seed);
    MixIntoState(*Seed);
}

Single NormalDistribution::NextUniform() {
    state_ = state_ * kMultiplier + kIncrement;
    return static_cast<Single>(state_ >> 40) * 0x1p-24f;
}

double NormalDistribution::DrawStandardNormal() {
    for (;;) {
        const double u1 = NextUniform();
        const double u2 = NextUniform();
        const double v1 = 2.0 * u1 - 1.0;
        const double v2 = 2.0 * u2 - 1.0;
        const double s = v1 * v1 + v2 * v2;
        // S = 0 (both uniforms one half) must not reach the logarithm; drawing again keeps the
        // distribution.
        if (s >= 1.0 || s == 0.0) continue;
        // The second value the method yields (from V1) is not used.
        return v2 * std::sqrt(-2.0 * std::log(s) / s);
    }
}

double NormalDistribution::DrawNormalRate(Single Mean, double StandardDeviation, std::optional<double> Minimum,
                                          std::optional<double> Maximum) {
    if (!(StandardDeviation > 0)) return Mean;
    // Bounds that leave no room would never let a draw through.
    if (Minimum && Maximum && !(*Minimum < *Maximum)) return *Minimum;
    for (;;) {
        const double x = static_cast<double>(Mean) + StandardDeviation * DrawStandardNormal();
        if ((Maximum && x > *Maximum) || (Minimum && x < *Minimum)) continue;
        return x;
    }
}

}  // namespace kel
