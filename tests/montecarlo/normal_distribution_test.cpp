#include "montecarlo/normal_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kel {
namespace {

// Seed 123: the state after resetting and then mixing in the seed, and the first uniforms (as
// counts of 2^-24), worked out from the generator's definition, Mix being SplitMix64's mixer: reset
// state = Mix(123 ^ 0x9E3779B97F4A7C15); mixed state = reset ^ Mix(123 + 0xD1B54A32D192ED03) =
// 0xD090D93F53757459;
// each step state = state x 6364136223846793005 + 1442695040888963407, uniform = (state >> 40) / 2^24.
constexpr std::uint64_t kSeed123State = 0xD090D93F53757459ULL;
const std::vector<int> kSeed123Uniforms = {14587855, 5034240, 6542464, 8168707,  12233040,
                                           13585360, 3737160, 665192,  11530894, 8170703};

TEST(NormalDistributionTest, Seed123GivesTheKnownUniformSequence) {
    NormalDistribution sampler;
    sampler.SeedRandomGenerator(123);
    EXPECT_EQ(sampler.State(), kSeed123State);
    for (int k : kSeed123Uniforms) EXPECT_EQ(sampler.NextUniform(), static_cast<Single>(k) * 0x1p-24f);
}

TEST(NormalDistributionTest, PolarMethodTakesV2AndRedrawsOutsideTheUnitCircle) {
    // Pairs (U1, U2) from the sequence above; Z = V2 x sqrt(-2 ln S / S):
    //  1: V1 = 0.739007830619812, V2 = -0.399871826171875, S = 0.706030051083431 -> -0.397076923605134
    //  2: V1 = -0.220077514648438, V2 = -0.026214241981506, S = 0.049121298936498 -> -0.290369020796059
    //  3: V1 = 0.458292007446289, V2 = 0.619501113891602, S = 0.593813194202085 -> 0.820786891933634
    //  4: V1 = -0.554495811462402, V2 = -0.920702934265137, S = 1.15515949809378 >= 1: drawn again;
    //     V1 = 0.374589681625366, V2 = -0.025976300239563, S = 0.140992197754329 -> -0.136935986113905
    NormalDistribution sampler;
    sampler.SeedRandomGenerator(123);
    const double expected[] = {-0.397076923605134, -0.290369020796059, 0.820786891933634, -0.136935986113905};
    for (double z : expected) EXPECT_NEAR(sampler.DrawStandardNormal(), z, 1e-12);
}

TEST(NormalDistributionTest, RateIsMeanPlusDeviationTimesDraw) {
    NormalDistribution sampler;
    sampler.SeedRandomGenerator(123);
    EXPECT_NEAR(sampler.DrawNormalRate(0.06f, 0.1), static_cast<double>(0.06f) - 0.0397076923605134, 1e-12);
    EXPECT_NEAR(sampler.DrawNormalRate(0.06f, 0.1), static_cast<double>(0.06f) - 0.0290369020796059, 1e-12);
}

TEST(NormalDistributionTest, NoDeviationGivesTheMeanWithoutDrawing) {
    for (double sd : {0.0, -1.0, -0.05}) {
        NormalDistribution sampler;
        sampler.SeedRandomGenerator(123);
        EXPECT_EQ(sampler.DrawNormalRate(0.07f, sd), static_cast<double>(0.07f));
        EXPECT_EQ(sampler.State(), kSeed123State) << "sd " << sd;
    }
}

TEST(NormalDistributionTest, BoundsDrawAgainUntilTheRateFits) {
    // Standard normals -0.397, -0.290 and 0.821 in turn: a minimum of 0 passes over the first two.
    NormalDistribution sampler;
    sampler.SeedRandomGenerator(123);
    EXPECT_NEAR(sampler.DrawNormalRate(0.0f, 1.0, 0.0), 0.820786891933634, 1e-12);

    // A maximum of -0.3 takes the first draw only if it is below: -0.397 is.
    sampler.SeedRandomGenerator(123);
    EXPECT_NEAR(sampler.DrawNormalRate(0.0f, 1.0, std::nullopt, -0.3), -0.397076923605134, 1e-12);

    // Bounds that leave no room return at once instead of drawing for ever.
    sampler.SeedRandomGenerator(123);
    EXPECT_EQ(sampler.DrawNormalRate(0.0f, 1.0, 0.5, 0.2), 0.5);
}

TEST(NormalDistributionTest, NonNegativeSeedRestartsTheSequenceWhateverCameBefore) {
    NormalDistribution fresh;
    fresh.SeedRandomGenerator(7);
    NormalDistribution used;
    used.SeedRandomGenerator(-3);
    for (int i = 0; i < 25; ++i) used.NextUniform();
    used.SeedRandomGenerator(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(used.NextUniform(), fresh.NextUniform());
}

TEST(NormalDistributionTest, NegativeSeedOnlyMixesIntoTheCurrentState) {
    // From the initial state 0x4D595DF4D0F33173, mixing in -5 gives 0x98C8BF814A558FBE, whose first
    // uniforms are 13093711, 11250747 and 14373826 (x 2^-24).
    NormalDistribution fresh;
    fresh.SeedRandomGenerator(-5);
    EXPECT_EQ(fresh.State(), 0x98C8BF814A558FBEULL);
    for (int k : {13093711, 11250747, 14373826}) EXPECT_EQ(fresh.NextUniform(), static_cast<Single>(k) * 0x1p-24f);

    // After other draws the same negative seed leads elsewhere.
    NormalDistribution used;
    used.NextUniform();
    used.SeedRandomGenerator(-5);
    NormalDistribution again;
    again.SeedRandomGenerator(-5);
    EXPECT_NE(used.State(), again.State());
}

TEST(NormalDistributionTest, DrawsFollowTheNormalShape) {
    // With mean 0.06 and deviation 0.1 about one rate in four is negative (P(Z < -0.6) = 0.274).
    NormalDistribution sampler;
    sampler.SeedRandomGenerator(123);
    const int n = 20000;
    int negative = 0;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double x = sampler.DrawNormalRate(0.06f, 0.1);
        if (x < 0) ++negative;
        sum += x;
    }
    EXPECT_NEAR(static_cast<double>(negative) / n, 0.274, 0.015);
    EXPECT_NEAR(sum / n, 0.06, 0.003);
}

// The trial streams. Reference values from the published SplitMix64 and xoshiro256** algorithms,
// worked out apart from this code.
TEST(TrialRandomStreamTest, TrialSeedIsTheTrialsOutputOfSplitMix64FromTheKey) {
    // SplitMix64 started at 0 gives 0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4, 0x06C45D188009454F.
    EXPECT_EQ(TrialRandomStream::TrialSeed(0, 1), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(TrialRandomStream::TrialSeed(0, 2), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(TrialRandomStream::TrialSeed(0, 3), 0x06C45D188009454FULL);
    // xoshiro256** whose state SplitMix64 filled from 0.
    Xoshiro256StarStar generator(0);
    for (std::uint64_t expected : {0x99EC5F36CB75F2B4ULL, 0xBF6E1F784956452AULL, 0x1A5F849D4933E6E0ULL}) {
        EXPECT_EQ(generator.Next(), expected);
    }
}

TEST(TrialRandomStreamTest, TrialOfSeed123DrawsTheKnownNormals) {
    // The key of seed 123 is the seeded generator's state; trial 1's seed is 0xE843462264D91058,
    // its first uniforms (x 2^-24) 2272324, 16461395, 6742521, 3839516. Polar pairs:
    //  V1 = -0.729117870, V2 = 0.962351203, S = 1.4577 >= 1: drawn again;
    //  V1 = -0.196228862, V2 = -0.542294025, S = 0.332588576 -> -1.39527573482687;
    //  V1 = 0.745062828, V2 = 0.251657963, S = 0.618450348 -> 0.313716448684677.
    NormalDistribution sampler;
    sampler.SeedRandomGenerator(123);
    const std::uint64_t key = sampler.TakeSimulationKey();
    EXPECT_EQ(key, kSeed123State);
    EXPECT_EQ(TrialRandomStream::TrialSeed(key, 1), 0xE843462264D91058ULL);
    TrialRandomStream uniforms(key, 1);
    for (int k : {2272324, 16461395, 6742521, 3839516}) {
        EXPECT_EQ(uniforms.NextUniform(), static_cast<Single>(k) * 0x1p-24f);
    }
    TrialRandomStream normals(key, 1);
    EXPECT_NEAR(normals.DrawStandardNormal(), -1.39527573482687, 1e-12);
    EXPECT_NEAR(normals.DrawStandardNormal(), 0.313716448684677, 1e-12);
}

TEST(TrialRandomStreamTest, NormalsAreThePolarMethodOnTheUniformsInOrder) {
    // Drawn ahead in batches, the normals still follow the uniforms one pair after the other,
    // across the batch boundaries.
    TrialRandomStream normals(0xD090D93F53757459ULL, 9);
    TrialRandomStream uniforms(0xD090D93F53757459ULL, 9);
    for (int i = 0; i < 100; ++i) {
        const double expected =
            PolarStandardNormal([&] { return static_cast<double>(uniforms.NextUniform()); });
        ASSERT_EQ(normals.DrawStandardNormal(), expected) << i;
    }
}

TEST(TrialRandomStreamTest, NoDeviationGivesTheMeanWithoutDrawing) {
    TrialRandomStream stream(42, 7);
    TrialRandomStream fresh(42, 7);
    for (double sd : {0.0, -1.0}) EXPECT_EQ(stream.DrawNormalRate(0.07f, sd), static_cast<double>(0.07f));
    EXPECT_EQ(stream.DrawStandardNormal(), fresh.DrawStandardNormal());
}

TEST(TrialRandomStreamTest, TakingTheKeyMovesTheGeneratorOn) {
    // A negative seed mixes into the state: after a simulation it leads to another key than before.
    NormalDistribution sampler;
    sampler.SeedRandomGenerator(-5);
    const std::uint64_t first = sampler.TakeSimulationKey();
    sampler.SeedRandomGenerator(-5);
    EXPECT_NE(sampler.TakeSimulationKey(), first);
    // A seed of 0 or more gives its key whatever came before.
    sampler.SeedRandomGenerator(123);
    EXPECT_EQ(sampler.TakeSimulationKey(), kSeed123State);
}

}  // namespace
}  // namespace kel
