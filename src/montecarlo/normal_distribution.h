// The random rates of a Monte Carlo simulation: a seeded uniform generator and normal draws
// built on it (polar method).
#pragma once

#include <cstdint>
#include <optional>

#include "core/numbers.h"

namespace kel {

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

private:
    // Restarts the sequence at the point that belongs to `value`.
    void ResetSequence(std::int64_t value);
    // Mixes `value` into the current state.
    void MixIntoState(std::int64_t value);

    std::uint64_t state_ = 0x4D595DF4D0F33173ULL;
};

}  // namespace kel
