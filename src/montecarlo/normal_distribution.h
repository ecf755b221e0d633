// The random rates of a Monte Carlo simulation: a seeded uniform generator whose state keys the
// simulation, the per-trial streams derived from that key, and normal draws built on them (polar
// method).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/numbers.h"

namespace kel {

// The polar method on any source of uniform numbers in [0, 1): the value from V2, drawn again
// while S is 1 or more (or exactly 0, which the logarithm cannot take).
template <class Uniform>
double PolarStandardNormal(Uniform&& nextUniform) {
    for (;;) {
        const double u1 = nextUniform();
        const double u2 = nextUniform();
        const double v1 = 2.0 * u1 - 1.0;
        const double v2 = 2.0 * u2 - 1.0;
        const double s = v1 * v1 + v2 * v2;
        if (s >= 1.0 || s == 0.0) continue;
        // The second value the method yields (from V1) is not used.
        return v2 * std::sqrt(-2.0 * std::log(s) / s);
    }
}

// The SplitMix64 generator (Steele, Lea and Flood): a Weyl sequence through a strong mixer. It
// turns one 64-bit seed into the state of the trial generators.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() { return Mix(state_ += 0x9E3779B97F4A7C15ULL); }
    // The mixer alone: nearby inputs give unrelated outputs.
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// xoshiro256** 1.0 (Blackman and Vigna), its state filled by SplitMix64 from a seed.
class Xoshiro256StarStar {
public:
    explicit Xoshiro256StarStar(std::uint64_t seed);
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

// The random rates of one Monte Carlo trial. Every trial has its own stream, derived from the
// simulation's key and the trial's number alone: the trial's seed is output number `trial` of
// SplitMix64 started at the key, and that seed fills a xoshiro256** generator. A trial therefore
// draws the same rates whichever thread runs it and whatever ran before it, so a simulation gives
// the same results at any number of threads.
class TrialRandomStream {
public:
    TrialRandomStream(std::uint64_t simulationKey, std::uint64_t trial);

    // The seed of trial `trial` under `simulationKey`.
    static std::uint64_t TrialSeed(std::uint64_t simulationKey, std::uint64_t trial);

    // The next uniform number in [0, 1): the top 24 bits of the next output, as a Single holds them.
    // The standard normals are made from these same numbers, some ahead of use, so a stream
    // serves either uniforms or normals.
    Single NextUniform() { return static_cast<Single>(generator_.Next() >> 40) * 0x1p-24f; }
    // The next standard normal of the stream (polar method on the uniforms, in order).
    double DrawStandardNormal() {
        if (next_ == kBatch) Refill();
        return normals_[next_++];
    }
    // Mean + StandardDeviation x a standard normal draw; the mean itself, without drawing, for a
    // standard deviation of 0 or less.
    double DrawNormalRate(Single Mean, double StandardDeviation) {
        if (!(StandardDeviation > 0)) return Mean;
        return static_cast<double>(Mean) + StandardDeviation * DrawStandardNormal();
    }

private:
    // Normals are drawn a few dozen at a time: in one tight loop the processor overlaps the
    // logarithms and square roots of successive draws. The sequence is the same as one by one.
    static constexpr int kBatch = 32;
    void Refill();

    Xoshiro256StarStar generator_;
    int next_ = kBatch;
    double normals_[kBatch];
};

class NormalDistribution {
public:
    // Without a seed the sequence starts from the clock. A seed of 0 or more restarts the same
    // sequence every time; a negative seed is only mixed into the current state, so the sequence
    // it gives depends on what was drawn before.
    void SeedRandomGenerator(std::optional<Integer> Seed = std::nullopt);

    // The next uniform number in [0, 1), with the 24 bits a Single holds.
    Single NextUniform();

    // A draw from the standard normal distribution.
    double DrawStandardNormal();

    // Mean + StandardDeviation x a standard normal draw, drawn again while outside the bounds
    // given. A standard deviation of 0 or less gives the mean without drawing.
    double DrawNormalRate(Single Mean, double StandardDeviation, std::optional<double> Minimum = std::nullopt,
                          std::optional<double> Maximum = std::nullopt);

    // The generator state, for tests and for a simulation resumed elsewhere.
    std::uint64_t State() const { return state_; }

    // The key from which a simulation derives its trials' streams: the state as seeding left it.
    // Taking it moves the generator on by one number, so that a later negative seed, mixed into
    // the state, leads to another key.
    std::uint64_t TakeSimulationKey() {
        const std::uint64_t key = state_;
        NextUniform();
        return key;
    }

private:
    // Restarts the sequence at the point that belongs to `value`.
    void ResetSequence(std::int64_t value);
    // Mixes `value` into the current state.
    void MixIntoState(std::int64_t value);

    std::uint64_t state_ = 0x4D595DF4D0F33173ULL;
};

}  // namespace kel
