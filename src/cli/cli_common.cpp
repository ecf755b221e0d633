#include "cli/cli_common.h"

#include <cstdio>
#include <iostream>

#include "cli/plan_source.h"
#include "model/registry.h"
#include "montecarlo/trial_runner.h"

namespace kel::cli {

void PrintMessageToStderr(const RecordedMessage& m, void*) {
    std::cerr << "[" << m.title << "] " << m.text << "\n";
}

bool ParseToday(const std::string& text, Date& out) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    const Date date = Date::FromYmd(y, m, d);
    if (!(date.ToYmd() == Ymd{y, m, d}) || y < 1900) return false;
    out = date;
    return true;
}

std::unique_ptr<Clock> MakeClock(const std::string& today, bool& ok) {
    ok = true;
    if (today.empty()) return std::make_unique<SystemClock>();
    Date d;
    if (!ParseToday(today, d)) {
        std::cerr << "kelvandrum-cli: --today takes a date as YYYY-MM-DD, not \"" << today << "\"\n";
        ok = false;
        return nullptr;
    }
    return std::make_unique<FixedClock>(d);
}

int LoadPlan(const std::string& path, Plan& plan, Host& host) {
    std::string reason;
    const LoadStatus status = LoadPlanFile(path, plan, host, reason);
    if (status == LoadStatus::Ok) return kExitCompleted;
    std::cerr << "kelvandrum-cli: " << path << ": " << reason << "\n";
    return kExitUnreadable;
}

CalcSession StartSession(const Parameters& params, const Clock& clock) {
    return CalcSession::StartingOn(clock, params.TaxAct2001RescindedAtSunsetYear,
                                   params.TaxAct2003RescindedAtSunsetYear);
}

CalcOutcome CalculateOnce(Plan& plan, CalcSession& session, Host& host, const Clock& clock) {
    CalcOutcome outcome;
    CalculationRunner runner(plan, session, host, clock);
    const Outcome run = runner.RunCalculationTrials();
    outcome.ran = true;
    outcome.complete = run.CalculationIsComplete();
    outcome.endingEstate = session.DeterministicEndingEstate;
    if (run.IsFailed() && !run.Reason().empty())
        std::cerr << "kelvandrum-cli: the calculation failed: " << run.Reason() << "\n";
    return outcome;
}

void ChooseTrialsAndSeed(Parameters& params, std::optional<int> trials, std::optional<int> seed) {
    if (trials) params.Trials = static_cast<Integer>(*trials);
    if (seed) params.Seed = static_cast<Integer>(*seed);
    if (params.Trials <= 0) params.Trials = 1000;
    if (params.Seed <= 0 && !seed) params.Seed = 123;
}

}  // namespace kel::cli
