// IRS life expectancy tables: the uniform lifetime table and the joint and last survivor table.
// Values are years with one decimal. Lookups fail outside a table's bounds; the callers read a
// failed lookup as 0 (a divisor of 0 means "no table value").
#pragma once

#include <optional>
#include <span>

#include "core/numbers.h"

namespace kel {

// Values by one age, from a lower bound up.
class AgeTable {
public:
    constexpr AgeTable(int firstAge, std::span<const Single> values) : firstAge_(firstAge), values_(values) {}

    int FirstAge() const { return firstAge_; }
    int LastAge() const { return firstAge_ + static_cast<int>(values_.size()) - 1; }

    std::optional<Single> At(int age) const;
    Single AtOrZero(int age) const { return At(age).value_or(0.0f); }

private:
    int firstAge_;
    std::span<const Single> values_;
};

// Values by the owner's age (row) and the other person's age (column). Only some blocks of the
// rectangle are filled; the others hold 0, which callers cannot tell from a failed lookup.
class JointAgeTable {
public:
    int FirstRow() const;
    int LastRow() const;
    int FirstColumn() const;
    int LastColumn() const;

    std::optional<Single> At(int ownerAge, int otherAge) const;
    Single AtOrZero(int ownerAge, int otherAge) const { return At(ownerAge, otherAge).value_or(0.0f); }
};

struct LifeExpectancyTables {
    // Ages 70..115, the 2001 proposed regulations' uniform lifetime table. Two identical copies:
    // the single life option reads the first and the joint-with-child option the second.
    AgeTable UniformLifetimeTable;
    AgeTable ChildUniformLifetimeTable;
    // Owner ages 35..115 by other ages 35..94 (26 CFR 1.72-9, Table VI).
    JointAgeTable JointLifeTable;
};

// The tables, built once and shared read-only.
const LifeExpectancyTables& LoadLifeExpectancyTables();

}  // namespace kel
