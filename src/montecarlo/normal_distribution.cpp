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

}  // namespace

Xoshiro256StarStar::Xoshiro256StarStar(std::uint64_t seed) {
    SplitMix64 fill(seed);
    for (std::uint64_t& word : s_) word = fill.Next();
}

std::uint64_t TrialRandomStream::TrialSeed(std::uint64_t simulationKey, std::uint64_t trial) {
    // Output number `trial` of SplitMix64 started at the key: the Weyl sequence moved on `trial - 1`
    // steps, then one Next().
    SplitMix64 sequence(simulationKey + (trial - 1) * 0x9E3779B97F4A7C15ULL);
    return sequence.Next();
}

TrialRandomStream::TrialRandomStream(std::uint64_t simulationKey, std::uint64_t trial)
    : generator_(TrialSeed(simulationKey, trial)) {}

void TrialRandomStream::Refill() {
    for (double& z : normals_) z = PolarStandardNormal([this] { return static_cast<double>(NextUniform()); });
    next_ = 0;
}

void NormalDistribution::ResetSequence(std::int64_t value) {
    state_ = SplitMix64::Mix(static_cast<std::uint64_t>(value) ^ kResetKey);
}

void NormalDistribution::MixIntoState(std::int64_t value) {
    state_ ^= SplitMix64::Mix(static_cast<std::uint64_t>(value) + kMixKey);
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
    return PolarStandardNormal([this] { return static_cast<double>(NextUniform()); });
}

double NormalDistribution::DrawNormalRate(Single Mean, double StandardDeviation,
                                          std::optional<double> Minimum, std::optional<double> Maximum) {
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
