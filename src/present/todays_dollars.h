// Today's dollars: amounts of later plan years divided by the cost-of-living index of their year,
// so that a plan's years can be compared at the buying power of its start year.
#pragma once

#include <string>

#include "core/currency.h"
#include "core/numbers.h"
#include "model/accounts.h"
#include "model/plan.h"

namespace kel::cli {

// The cost-of-living index of the plan's years: 1 in the start year (and before it), raised in
// every later year by that year's cost-of-living rate, compounding the way the calculation raises
// the household's buying power. A plain calculation's rate is the plan's CostOfLivingAdjustment
// every year.
class CostOfLivingIndex {
public:
    CostOfLivingIndex(Integer startYear, Single rate) : startYear_(startYear), rate_(rate) {}
    // The plan's start year and cost-of-living rate (0 while not entered), as the calculation left
    // them.
    static CostOfLivingIndex ForPlan(const Plan& plan);

    Integer StartYear() const { return startYear_; }
    Single Rate() const { return rate_; }

    double At(int year) const;
    // The amount of `year` in start-year dollars.
    Currency InTodaysDollars(Currency nominal, int year) const;

private:
    Integer startYear_;
    Single rate_;
};

// A year's record with every amount in today's dollars: each exact amount is divided by its
// year's index before it is shown.
YearlyDataRecord RecordInTodaysDollars(const YearlyDataRecord& record, const CostOfLivingIndex& index);

// The line a report in today's dollars starts with.
std::string TodaysDollarsNote(const CostOfLivingIndex& index);

}  // namespace kel::cli
