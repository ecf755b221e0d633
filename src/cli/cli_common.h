// What every command of the command-line tool shares: exit codes, the --today date, reading the
// plan, the checks made before a calculation and one plain calculation.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/report.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "present/outline_commands.h"

namespace kel::cli {

inline constexpr int kExitCompleted = 0;
inline constexpr int kExitStopped = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnreadable = 3;

// A message box as standard error shows it: "[title] text".
void PrintMessageToStderr(const RecordedMessage& m, void*);

// A date written YYYY-MM-DD, from 1900 on. False for anything else, including days that do not
// exist (2026-02-30).
bool ParseToday(const std::string& text, Date& out);

// The clock a command calculates with: the system's for an empty --today, else one fixed on that
// day. Null, `ok` false and the reason on standard error when --today is not a date.
std::unique_ptr<Clock> MakeClock(const std::string& today, bool& ok);

// The host's answer to message boxes for --answer: "ok" accepts, "cancel" cancels the first box that
// offers Cancel.
inline HeadlessHost::Policy AnswerPolicy(const std::string& answer) {
    return answer == "cancel" ? HeadlessHost::Policy::Cancel : HeadlessHost::Policy::Accept;
}

// Reads the plan file. kExitCompleted, or kExitUnreadable with the reason on standard error.
int LoadPlan(const std::string& path, Plan& plan, Host& host);

// A calculation session on the clock's day under the plan's tax-law switches.
CalcSession StartSession(const Parameters& params, const Clock& clock);

// One plain calculation through the runner, as the desktop's Calculate command makes it. A
// failure inside the engine is reported on standard error.
CalcOutcome CalculateOnce(Plan& plan, CalcSession& session, Host& host, const Clock& clock);

// The plan's Trials and Seed for a simulation: --trials and --seed where given, else the plan's. A
// plan whose simulation was never set up gets what the simulation page offers (1000 trials, seed
// 123).
void ChooseTrialsAndSeed(Parameters& params, std::optional<int> trials, std::optional<int> seed);

}  // namespace kel::cli
