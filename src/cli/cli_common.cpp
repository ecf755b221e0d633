/*
 * Implements the pieces the command-line commands share: an output filter that escapes control
 * bytes, reading --today and choosing the clock, loading a plan with an exit code, one plain
 * calculation through CalculationRunner, and the choice of simulation trials and seed.
 * EscapingStreamBuf carries state between calls to overflow. A held CR or 0xC2 byte waits in its
 * two pending flags until the next byte decides how it is written, and the destructor writes out
 * whatever is still held. MakeClock parses with ParseToday, and LoadPlan and CalculateOnce report
 * their failures on standard error.
 */
#include "cli/cli_common.h"

#include <cstdio>
#include <iostream>

#include <fmt/format.h>

#include "cli/plan_source.h"
#include "model/registry.h"
#include "montecarlo/trial_runner.h"

namespace kel::cli {

// Writes out a CR or 0xC2 still held when the buffer goes away, so a final byte is not lost; a
// held CR comes out escaped, since no LF followed it.
EscapingStreamBuf::~EscapingStreamBuf() { FlushPending(); }

void EscapingStreamBuf::Put(const std::string& text) { target_->sputn(text.data(), static_cast<std::streamsize>(text.size())); }

void EscapingStreamBuf::FlushPending() {
    if (pendingCr_) Put("\\r");
    if (pendingC2_) Put("\xC2");
    pendingCr_ = pendingC2_ = false;
}

EscapingStreamBuf::int_type EscapingStreamBuf::overflow(int_type ch) {
    // EOF is not a byte to pass on; not_eof gives back a value other than EOF, which tells the
    // stream the call succeeded.
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const auto byte = static_cast<unsigned char>(traits_type::to_char_type(ch));
    if (pendingC2_) {
        pendingC2_ = false;
        if (byte >= 0x80 && byte <= 0x9F) {
            Put(fmt::format("\\u{:04x}", byte));
            return ch;
        }
        // Any other byte shows the 0xC2 was an ordinary lead byte, so it goes out unchanged before
        // the current byte is handled below.
        Put("\xC2");
    }
    if (pendingCr_) {
        pendingCr_ = false;
        // CR LF keeps its raw CR; a lone CR is shown as "\r". The current byte, LF or not, is then
        // handled by the branches below.
        Put(byte == '\n' ? "\r" : "\\r");
    }
    if (byte == '\r') {
        pendingCr_ = true;
    } else if (byte == 0xC2) {
        pendingC2_ = true;
    } else if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
        Put(fmt::format("\\x{:02x}", byte));
    } else {
        target_->sputc(static_cast<char>(byte));
    }
    return ch;
}

int EscapingStreamBuf::sync() {
    // A CR or a lead byte stays held until the next byte shows what it is.
    return target_->pubsync();
}

void PrintMessageToStderr(const RecordedMessage& m, void*) {
    std::cerr << "[" << m.title << "] " << m.text << "\n";
}

bool ParseToday(const std::string& text, Date& out) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // Exactly three conversions means nothing followed the day: "2026-03-01x" fills `tail` too,
    // gives 4 and is rejected.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    const Date date = Date::FromYmd(y, m, d);
    // A date whose Ymd does not read back as given is rejected, which is how a day such as
    // 2026-02-30 fails.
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
    // The reason is printed only on failure; any non-Ok status maps to kExitUnreadable.
    if (status == LoadStatus::Ok) return kExitCompleted;
    std::cerr << "kelvandrum-cli: " << path << ": " << reason << "\n";
    return kExitUnreadable;
}

CalcOutcome CalculateOnce(Plan& plan, CalcSession& session, Host& host, const Clock& clock) {
    CalcOutcome outcome;
    CalculationRunner runner(plan, session, host, clock);
    const Outcome run = runner.RunCalculationTrials();
    // `ran` is set even when the run fails or stops, so callers can tell a stopped calculation
    // from one never attempted.
    outcome.ran = true;
    outcome.complete = run.CalculationIsComplete();
    outcome.endingEstate = session.DeterministicEndingEstate;
    // Only failures that carry a reason are printed; a calculation that stops without failing
    // prints nothing here.
    if (run.IsFailed() && !run.Reason().empty())
        std::cerr << "kelvandrum-cli: the calculation failed: " << run.Reason() << "\n";
    return outcome;
}

void ChooseTrialsAndSeed(Parameters& params, std::optional<int> trials, std::optional<int> seed) {
    if (trials) params.Trials = static_cast<Integer>(*trials);
    if (seed) params.Seed = static_cast<Integer>(*seed);
    // The fallback applies after the options, so a plan with Trials 0 and no --trials gets 1000.
    if (params.Trials <= 0) params.Trials = 1000;
    // A seed of zero or below becomes 123 only when --seed was not given; an explicit --seed 0 is
    // kept.
    if (params.Seed <= 0 && !seed) params.Seed = 123;
}

}  // namespace kel::cli
