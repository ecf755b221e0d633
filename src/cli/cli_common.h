// What every command of the command-line tool shares: exit codes, the --today date, reading the
// plan, the checks made before a calculation and one plain calculation.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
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

// Passes text on to another stream buffer with its control characters shown escaped ("\x1b",
// "\u009b"), so that a title holding an escape sequence cannot drive the terminal. Line feeds, tabs
// and a carriage return that ends a line (CR LF) pass unchanged. Install it in front of a stream with
// rdbuf() and keep it alive while the stream writes through it.
class EscapingStreamBuf : public std::streambuf {
public:
    explicit EscapingStreamBuf(std::streambuf* target) : target_(target) {}
    ~EscapingStreamBuf() override;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    void Put(const std::string& text);
    void FlushPending();

    std::streambuf* target_;
    bool pendingCr_ = false;    // a CR waiting to see whether a LF follows
    bool pendingC2_ = false;    // a 0xC2 lead byte waiting to see whether a C1 control follows
};

// Puts an EscapingStreamBuf in front of a stream for its lifetime.
class EscapedOutput {
public:
    explicit EscapedOutput(std::ostream& stream) : stream_(stream), original_(stream.rdbuf()), buf_(original_) {
        stream_.rdbuf(&buf_);
    }
    ~EscapedOutput() {
        stream_.flush();
        stream_.rdbuf(original_);
    }
    EscapedOutput(const EscapedOutput&) = delete;
    EscapedOutput& operator=(const EscapedOutput&) = delete;

private:
    std::ostream& stream_;
    std::streambuf* original_;
    EscapingStreamBuf buf_;
};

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

// One plain calculation through the runner, as the desktop's Calculate command makes it. A
// failure inside the engine is reported on standard error.
CalcOutcome CalculateOnce(Plan& plan, CalcSession& session, Host& host, const Clock& clock);

// The plan's Trials and Seed for a simulation: --trials and --seed where given, else the plan's. A
// plan whose simulation was never set up gets what the simulation page offers (1000 trials, seed
// 123).
void ChooseTrialsAndSeed(Parameters& params, std::optional<int> trials, std::optional<int> seed);

}  // namespace kel::cli
