// Required IRA distributions under the law in force today: the age at which they begin, by the
// owner's birth date, and the 2022 life expectancy tables with their lookups.
#pragma once

#include <optional>

#include "core/dates.h"
#include "core/numbers.h"
#include "rules/ira_distribution.h"
#include "rules/life_tables.h"
#include "rules/tax_law.h"

namespace kel {

// The age at which required distributions begin (70, 72, 73 or 75, or 70 1/2).
struct ApplicableAge {
    int WholeYears = 0;
    bool PlusHalfYear = false;
};

// The applicable age of an owner born on `birthDate` under today's law. Owners born in 1959 get
// 73, as the proposed regulations read the statute.
ApplicableAge RequiredBeginningAge(const Ymd& birthDate);

// The calendar year of the owner's first required distribution: the year the owner reaches the
// applicable age. A half-year age is reached in the year of that birthday when the owner was born
// January through June, as ReachesHalfYearAge decides. Under the acts every owner begins at 70 1/2.
int FirstRequiredDistributionYear(TaxLaw law, const Ymd& birthDate);

// Values by two ages. The table is symmetric and holds every pair once; lookups fail when either
// age is outside FirstAge()..LastAge().
class JointLastSurvivorTable {
public:
    int FirstAge() const;
    int LastAge() const;

    std::optional<Single> At(int ownerAge, int otherAge) const;
    Single AtOrZero(int ownerAge, int otherAge) const { return At(ownerAge, otherAge).value_or(0.0f); }
};

struct CurrentLifeExpectancyTables {
    // Ages 72..120: the distribution period of an owner and a beneficiary ten years younger.
    AgeTable UniformLifetimeTable;
    // Ages 0..120: one person's life expectancy (an heir's payout period).
    AgeTable SingleLifeTable;
    // Ages 20..120 by 20..120: an owner and a spouse who is the sole beneficiary.
    JointLastSurvivorTable JointTable;
};

// The first distribution year that reads the 2022 tables; earlier years keep the older ones.
inline constexpr int kCurrentLifeTablesFirstYear = 2022;

// The 2022 tables, built once and shared read-only.
const CurrentLifeExpectancyTables& LoadCurrentLifeExpectancyTables();

// Each table's last age stands for that age and older, so older ages read it.
inline constexpr int kCurrentLifeTableLastAge = 120;
inline int CurrentLifeTableAge(int age) { return age < kCurrentLifeTableLastAge ? age : kCurrentLifeTableLastAge; }

// The distribution period of an owner's required distribution: the joint table when the spouse is
// the sole beneficiary and more than ten years younger, the uniform table otherwise. 0 when the
// ages fall outside the table (below its first ages); older ages read the last row.
Single CurrentLawDistributionPeriod(const CurrentLifeExpectancyTables& tables, int ownerAge,
                                    std::optional<int> soleSpouseBeneficiaryAge);

// The distribution period of an IRA's option under today's law: only the spouse option can reach
// the joint table (otherAge being the spouse's age); the brother, single life and child options
// read the uniform table, as every owner without a much younger spouse does today. 0 when no
// option is set, as under the acts.
Single CurrentLawPayoutDivisor(const CurrentLifeExpectancyTables& tables,
                               const IRADistributionOptions& options, int ownerAge, int otherAge);

}  // namespace kel
