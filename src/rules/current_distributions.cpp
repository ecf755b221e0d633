/*
 * Works out when required IRA distributions begin under today's law and which 2022 table gives
 * their divisor. FirstRequiredDistributionYear takes the applicable age from RequiredBeginningAge,
 * or the acts' fixed 70 1/2, and turns it into a calendar year with ReachesHalfYearAge.
 * LoadCurrentLifeExpectancyTables builds the tables once, and callers pass them to
 * CurrentLawDistributionPeriod, which chooses the uniform or the joint table.
 * CurrentLawPayoutDivisor maps an IRA's options onto that choice.
 */
#include "rules/current_distributions.h"

#include <utility>

#include "rules/current_law_data.h"
#include "rules/ira_distribution.h"

namespace kel {

namespace {

// The age at which the acts begin required distributions.
constexpr ApplicableAge kActsApplicableAge{70, true};

// The joint table applies only to a spouse more than this many years younger than the owner.
constexpr int kJointTableAgeGap = 10;

}  // namespace

ApplicableAge RequiredBeginningAge(const Ymd& birthDate) {
    // Packs the date as a yyyymmdd number, so 1959-03-04 becomes 19590304 and one integer
    // comparison orders dates; each range's BornOnOrBefore is compared in that form.
    const int born = birthDate.year * 10000 + birthDate.month * 100 + birthDate.day;
    for (const detail::ApplicableAgeRange& range : detail::kApplicableAgeRanges) {
        // The first range whose bound is not below the date wins, so the ranges must rise; a bound
        // of 0 matches any date still unmatched.
        if (range.BornOnOrBefore == 0 || born <= range.BornOnOrBefore) return {range.WholeYears, range.PlusHalfYear};
    }
    // Reached only when no range matched; the last range's age then applies.
    const detail::ApplicableAgeRange& last = detail::kApplicableAgeRanges[detail::kApplicableAgeRangeCount - 1];
    return {last.WholeYears, last.PlusHalfYear};
}

int FirstRequiredDistributionYear(TaxLaw law, const Ymd& birthDate) {
    const ApplicableAge age = law == TaxLaw::Current ? RequiredBeginningAge(birthDate) : kActsApplicableAge;
    int year = birthDate.year + age.WholeYears;
    // Passing WholeYears as both ages makes the test true only for a January to June birth: an
    // owner born August 1950 under the acts gives 1950 + 70 = 2020, then 2021.
    if (age.PlusHalfYear && !ReachesHalfYearAge(age.WholeYears, birthDate.month, age.WholeYears)) ++year;
    return year;
}

int JointLastSurvivorTable::FirstAge() const { return detail::kJointFirstAge; }
int JointLastSurvivorTable::LastAge() const { return detail::kJointLastAge; }

std::optional<Single> JointLastSurvivorTable::At(int ownerAge, int otherAge) const {
    int older = ownerAge;
    int younger = otherAge;
    // Ordering the pair makes (75, 64) and (64, 75) read the same cell.
    if (older < younger) std::swap(older, younger);
    if (younger < FirstAge() || older > LastAge()) return std::nullopt;
    // Row r (the older age FirstAge() + r) starts after the r rows before it, of 1..r cells.
    const int row = older - FirstAge();
    // With older FirstAge() + 3 and younger FirstAge() + 1, row 3 starts at 3 * 4 / 2 = 6, so the
    // cell is 7.
    return detail::kJointLastSurvivor2022[row * (row + 1) / 2 + (younger - FirstAge())];
}

const CurrentLifeExpectancyTables& LoadCurrentLifeExpectancyTables() {
    // A function-local static, built on the first call; every caller gets this one object.
    static const CurrentLifeExpectancyTables tables{
        AgeTable(detail::kUniformLifetimeFirstAge, detail::kUniformLifetime2022),
        AgeTable(detail::kSingleLifeFirstAge, detail::kSingleLife2022),
        JointLastSurvivorTable{},
    };
    return tables;
}

Single CurrentLawDistributionPeriod(const CurrentLifeExpectancyTables& tables, int ownerAge,
                                    std::optional<int> soleSpouseBeneficiaryAge) {
    const int owner = CurrentLifeTableAge(ownerAge);
    // The gap uses the unclamped ages and must exceed 10: an owner of 75 with a spouse of 64 reads
    // the joint table, while a spouse of 65 leads to the uniform table.
    if (soleSpouseBeneficiaryAge && ownerAge - *soleSpouseBeneficiaryAge > kJointTableAgeGap) {
        return tables.JointTable.AtOrZero(owner, CurrentLifeTableAge(*soleSpouseBeneficiaryAge));
    }
    return tables.UniformLifetimeTable.AtOrZero(owner);
}

Single CurrentLawPayoutDivisor(const CurrentLifeExpectancyTables& tables,
                               const IRADistributionOptions& options, int ownerAge, int otherAge) {
    if (options.JointLifeExpectancyWithSpouseOption)
        return CurrentLawDistributionPeriod(tables, ownerAge, otherAge);
    if (options.JointLifeExpectancyWithBrotherOption || options.SingleLifeExpectancyPayoutOption ||
        options.JointLifeExpectancyWithChildOption) {
        return CurrentLawDistributionPeriod(tables, ownerAge, std::nullopt);
    }
    return 0.0f;
}

}  // namespace kel
