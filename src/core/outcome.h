// How a long piece of work ended, and the token through which the user stops it.
//
// A calculation, a simulation and an export each read one CancelToken: the progress updates and
// the warning boxes that offer Cancel set it, and every step that may stop early asks it. When the
// work ends it returns one Outcome: it ran to its end, the user stopped it, or it failed (with the
// reason).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace kel {

// Once cancelled, a token stays cancelled until Reset: a later progress update that says "go on"
// does not undo a stop the user asked for. Trials on worker threads may share one token.
class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    void Reset() { cancelled_.store(false, std::memory_order_relaxed); }
    // Takes the answer of a progress update (true: the user asked to stop); true once cancelled.
    bool Update(bool stopRequested) {
        if (stopRequested) Cancel();
        return Cancelled();
    }

private:
    std::atomic<bool> cancelled_{false};
};

class Outcome {
public:
    enum class Kind : std::uint8_t { Completed, Stopped, Failed };

    // `reachedEnd` is false for a calculation that ended by itself before its first year (no
    // person left to pay the household's expenses): nothing stopped it, yet it has no results.
    static Outcome Completed(bool reachedEnd = true) { return Outcome(Kind::Completed, {}, reachedEnd); }
    static Outcome Stopped() { return Outcome(Kind::Stopped, {}, false); }
    static Outcome Failed(std::string reason) { return Outcome(Kind::Failed, std::move(reason), false); }

    Kind What() const { return kind_; }
    bool IsCompleted() const { return kind_ == Kind::Completed; }
    bool IsStopped() const { return kind_ == Kind::Stopped; }
    bool IsFailed() const { return kind_ == Kind::Failed; }
    // Why it failed; empty unless it did.
    const std::string& Reason() const { return reason_; }

    // The calculation flags as views of the outcome: cancelled when it did not complete (stopped
    // or failed), complete when it ran to its end.
    bool CalculationCancelled() const { return kind_ != Kind::Completed; }
    bool CalculationIsComplete() const { return kind_ == Kind::Completed && reachedEnd_; }

    // True when nothing stopped the work.
    explicit operator bool() const { return IsCompleted(); }

private:
    Outcome(Kind kind, std::string reason, bool reachedEnd)
        : kind_(kind), reachedEnd_(reachedEnd), reason_(std::move(reason)) {}

    Kind kind_;
    bool reachedEnd_;
    std::string reason_;
};

}  // namespace kel
