// What the command-line tool prints about a calculation: text tables, JSON and CSV files.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/host.h"
#include "engine/calc_context.h"
#include "engine/plan_results.h"
#include "model/plan.h"
#include "present/plan_comparison.h"
#include "present/result_tables.h"
#include "present/todays_dollars.h"

namespace kel::cli {

// Prints a table as left-aligned columns; money columns (all but the last of a row that ends in
// text) are right-aligned where every cell below the header is numeric.
void PrintTable(std::ostream& out, const ResultTable& rows);
// A safe file name made from a title: letters, digits, '-' and '_' kept, anything else '_'.
std::string FileNameFor(const std::string& title);

// The plan's title as the text reports head it: "Plan" when it has none.
std::string PlanHeading(const Plan& plan);

// Message boxes as the JSON reports list them: text, title, buttons and the answer given.
nlohmann::json MessagesJson(const std::vector<RecordedMessage>& messages);

struct CalcOutcome {
    bool ran = false;  // the engine was called (the checks passed)
    bool complete = false;
    Currency endingEstate;
};

// The year the ending estate was taken in: the year before the last plan year (the start year when
// the calculation did not reach its end).
int EndingEstateYear(Plan& plan, const CalcOutcome& outcome);

// With `todaysDollars` the combined results, the account tables and the ending estate are given in
// today's dollars (and the report says so); the journals and the estate totals stay nominal.
nlohmann::json CalcReportJson(Plan& plan, const CalcOutcome& outcome,
                              const std::vector<RecordedMessage>& messages,
                              const CostOfLivingIndex* todaysDollars = nullptr);
void PrintCalcReport(std::ostream& out, Plan& plan, const CalcOutcome& outcome,
                     const CostOfLivingIndex* todaysDollars = nullptr);
// Writes combined.csv, estate.csv and, per account, <title>-yearly.csv and <title>-journal.csv.
bool WriteCalcCsv(const std::filesystem::path& dir, Plan& plan, const CalcOutcome& outcome,
                  std::string& error, const CostOfLivingIndex* todaysDollars = nullptr);

}  // namespace kel::cli
