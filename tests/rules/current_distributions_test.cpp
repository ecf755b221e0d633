#include "rules/current_distributions.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

struct BirthCase {
    Ymd born;
    int expectedYear;
};

void PrintTo(const BirthCase& c, std::ostream* os) {
    *os << c.born.year << "-" << c.born.month << "-" << c.born.day;
}

class FirstDistributionToday : public ::testing::TestWithParam<BirthCase> {};

TEST_P(FirstDistributionToday, IsTheYearTheOwnerReachesTheApplicableAge) {
    const BirthCase& c = GetParam();
    EXPECT_EQ(FirstRequiredDistributionYear(TaxLaw::Current, c.born), c.expectedYear);
}

INSTANTIATE_TEST_SUITE_P(
    ByBirthDate, FirstDistributionToday,
    ::testing::Values(
        // 70 1/2: born January to June reaches it in the year of the 70th birthday, later births
        // in the next year.
        BirthCase{{1949, 6, 30}, 2019}, BirthCase{{1948, 8, 15}, 2019},
        // 72 from 1 July 1949 through 1950.
        BirthCase{{1949, 7, 1}, 2021}, BirthCase{{1950, 12, 31}, 2022},
        // 73 from 1951 through 1959.
        BirthCase{{1951, 1, 1}, 2024}, BirthCase{{1959, 8, 20}, 2032},
        // 75 from 1960.
        BirthCase{{1960, 1, 1}, 2035}, BirthCase{{1975, 11, 2}, 2050}));

TEST(FirstDistributionUnderTheActs, IsAlwaysTheYearOfSeventyAndAHalf) {
    EXPECT_EQ(FirstRequiredDistributionYear(TaxLaw::Acts2001And2003, {1960, 5, 31}), 2030);
    EXPECT_EQ(FirstRequiredDistributionYear(TaxLaw::Acts2001And2003, {1960, 8, 1}), 2031);
}

TEST(RequiredBeginningAge, KeepsTheHalfYearOnlyForTheOldestOwners) {
    const ApplicableAge oldest = RequiredBeginningAge({1940, 3, 1});
    EXPECT_EQ(oldest.WholeYears, 70);
    EXPECT_TRUE(oldest.PlusHalfYear);
    const ApplicableAge youngest = RequiredBeginningAge({1990, 3, 1});
    EXPECT_EQ(youngest.WholeYears, 75);
    EXPECT_FALSE(youngest.PlusHalfYear);
}

class CurrentLifeTables : public ::testing::Test {
protected:
    const CurrentLifeExpectancyTables& tables = LoadCurrentLifeExpectancyTables();
};

TEST_F(CurrentLifeTables, UniformTableRunsFrom72To120AndOlder) {
    struct Case {
        int age;
        float expected;
    };
    // From uniform-lifetime-2022.csv; 125 reads the "120 and older" row, 71 is below the table.
    for (const Case& c : {Case{72, 27.4f}, Case{75, 24.6f}, Case{80, 20.2f}, Case{90, 12.2f}, Case{120, 2.0f},
                          Case{125, 2.0f}, Case{71, 0.0f}}) {
        SCOPED_TRACE(c.age);
        EXPECT_FLOAT_EQ(CurrentLawDistributionPeriod(tables, c.age, std::nullopt), c.expected);
    }
    EXPECT_FALSE(tables.UniformLifetimeTable.At(121).has_value());
}

TEST_F(CurrentLifeTables, SingleLifeTableRunsFromBirthTo120) {
    EXPECT_FLOAT_EQ(tables.SingleLifeTable.AtOrZero(0), 84.6f);
    EXPECT_FLOAT_EQ(tables.SingleLifeTable.AtOrZero(50), 36.2f);
    EXPECT_FLOAT_EQ(tables.SingleLifeTable.AtOrZero(120), 1.0f);
    EXPECT_FALSE(tables.SingleLifeTable.At(-1).has_value());
    EXPECT_FALSE(tables.SingleLifeTable.At(121).has_value());
}

TEST_F(CurrentLifeTables, JointTableReadsEitherOrderOfTheAges) {
    struct Cell {
        int owner, spouse;
        float expected;
    };
    // Cells quoted by a third copy, both transcriptions agreeing; 90/76 and 80/69 are disputed
    // cells with the values chosen in the data's README; 120/120 is the table's last cell.
    for (const Cell& c : {Cell{75, 60, 28.3f}, Cell{73, 60, 28.6f}, Cell{80, 65, 23.8f}, Cell{85, 70, 19.5f},
                          Cell{90, 75, 15.4f}, Cell{90, 76, 14.7f}, Cell{80, 69, 20.9f}, Cell{120, 120, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.owner << "/" << c.spouse);
        EXPECT_FLOAT_EQ(tables.JointTable.AtOrZero(c.owner, c.spouse), c.expected);
        EXPECT_FLOAT_EQ(tables.JointTable.AtOrZero(c.spouse, c.owner), c.expected);
    }
    EXPECT_FALSE(tables.JointTable.At(75, 19).has_value());
    EXPECT_FALSE(tables.JointTable.At(121, 60).has_value());
}

TEST_F(CurrentLifeTables, OnlyASpouseMoreThanTenYearsYoungerUsesTheJointTable) {
    // 75/64 is 25.3 in the joint table; at 75 the uniform table gives 24.6.
    EXPECT_FLOAT_EQ(CurrentLawDistributionPeriod(tables, 75, 64), 25.3f);
    EXPECT_FLOAT_EQ(CurrentLawDistributionPeriod(tables, 75, 60), 28.3f);
    EXPECT_FLOAT_EQ(CurrentLawDistributionPeriod(tables, 75, 65), 24.6f);
    EXPECT_FLOAT_EQ(CurrentLawDistributionPeriod(tables, 75, 80), 24.6f);
    // An owner past 120 reads the last row: 120/110 is 2.0.
    EXPECT_FLOAT_EQ(CurrentLawDistributionPeriod(tables, 123, 110), 2.0f);
}

}  // namespace
}  // namespace kel
