#include "montecarlo/trial_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/driver.h"
#include "engine/plan_results.h"
#include "model/registry.h"

namespace kel {

namespace {

// How long the coordinating thread waits at most before it lets events run again, and how often
// it shows progress and refreshes the histogram.
constexpr auto kWaitSlice = std::chrono::milliseconds(20);
constexpr double kProgressInterval = 0.1;
constexpr double kHistogramInterval = 0.25;

// A trial's outcome, written by the worker that ran it and read by the coordinating thread once
// `state` says the trial has ended.
struct TrialSlot {
    enum : std::uint8_t { Pending, Estate, NoEstate, Stopped };
    std::atomic<std::uint8_t> state{Pending};
    bool complete = false;
    Currency estate;
    Integer firstShortfallYear = 0;
    double costOfLivingIndex = 1.0;
};

// A message box that a trial asked for; shown once per simulation.
struct Box {
    MessageId id;
    std::string text;
    int buttons = 0;
    std::string title;
    int answer = 0;
    bool answered = false;
};

// The answer a box gets without being shown, once the simulation is being stopped.
int AnswerWhileStopping(int buttons) {
    switch (buttons & mb::ButtonMask) {
        case mb::OKCancel:
        case mb::RetryCancel:
        case mb::YesNoCancel:
            return answer::Cancel;
        case mb::AbortRetryIgnore:
            return answer::Abort;
        case mb::YesNo:
            return answer::No;
        default:
            return answer::OK;
    }
}

// What makes two boxes of a simulation the same box. A warning the engine raises is known by its
// id (its kind and the account or person it concerns), so the same problem met in every trial,
// with amounts and years that change from trial to trial, is one box, and the answer given to it
// applies to all. Any other box is known by its title, buttons and text.
std::string BoxKey(const MessageId& id, const std::string& text, int buttons, const std::string& title) {
    if (id.kind != MessageKind::None) {
        return "id\x1f" + std::to_string(static_cast<int>(id.kind)) + '\x1f' + id.subject;
    }
    return "text\x1f" + title + '\x1f' + std::to_string(buttons) + '\x1f' + text;
}

class Simulation;

// The host a worker's trials see: progress only asks whether to stop, and message boxes go to the
// coordinating thread. The answers the worker has had are kept, so a box already answered costs
// no lock.
class WorkerHost : public Host {
public:
    explicit WorkerHost(Simulation& simulation) : simulation_(simulation) {}
    int ShowMessage(const std::string& text, int buttons, const std::string& title) override;
    int ShowWarning(const MessageId& id, const std::string& text, int buttons, const std::string& title) override;
    bool StopRequested() const override;

private:
    Simulation& simulation_;
    std::unordered_map<std::string, int> answered_;
};

// One simulation: the coordinating thread's loop and the workers' trials.
class Simulation {
public:
    Simulation(const Plan& plan, const CalcSession& session, Host& host, Date today, std::uint64_t key,
               int trials, int threads, MonteCarlo& results)
        : session_(session),
          host_(host),
          clock_(today),
          key_(key),
          trials_(trials),
          threads_(threads),
          results_(results),
          slots_(new TrialSlot[static_cast<std::size_t>(trials)]),
          plan_(plan),
          copiesMade_(threads) {}

    // Runs the workers and coordinates until every one has ended.
    Outcome Run(const std::function<double()>& now, const std::function<void()>& showHistogram,
             Single lastCalculationSeconds);

    // Worker side: the answer to the box of that key, shown by the coordinating thread the first
    // time any worker asks.
    int AskCoordinator(std::string key, const MessageId& id, const std::string& text, int buttons,
                       const std::string& title);
    bool Stopping() const { return stop_.Cancelled(); }

    // After Run.
    int TrialsStarted() const { return started_.load(); }
    const TaxActState& SwitchesLeft() const { return switchesLeft_; }

private:
    void Work();
    void RequestStop() {
        stop_.Cancel();
        wake_.notify_all();
    }
    void Fail(int trial, const std::string& what);
    void PublishFirstTrialSwitches(const TaxActState& switches);
    // Coordinating side.
    void ServeBoxes();
    int CollectResults();
    bool ShowProgress(double elapsed, Single lastCalculationSeconds);

    CalcSession session_;
    Host& host_;
    FixedClock clock_;
    std::uint64_t key_;
    int trials_;
    int threads_;
    MonteCarlo& results_;
    std::unique_ptr<TrialSlot[]> slots_;
    // Each worker copies the plan on its own thread, so that its copy lies in memory that thread
    // allocates; the coordinating thread lets no event run before every copy is made.
    const Plan& plan_;
    std::latch copiesMade_;

    // The counter the workers take trials from, and the cancellation token every trial reads, each
    // on a cache line of its own: taking a trial must not evict the token from the other core.
    alignas(64) std::atomic<int> next_{0};
    alignas(64) CancelToken stop_;
    alignas(64) std::atomic<int> started_{0};
    // Trial 1 starts from the switches the session holds; every later trial from those that trial
    // 1 left, as when the trials ran one after the other.
    std::atomic<bool> firstTrialDone_{false};
    TaxActState firstTrialSwitches_;

    std::mutex mutex_;
    std::condition_variable wake_;     // the coordinating thread: a box is waiting, a worker ended
    std::condition_variable answers_;  // the workers: a box was answered
    std::map<std::string, Box> boxes_;
    std::deque<Box*> waiting_;
    int workersEnded_ = 0;
    bool failed_ = false;
    int failedTrial_ = 0;
    std::string error_;
    bool stoppedTrialSwitchesKept_ = false;
    TaxActState switchesLeft_;

    int collected_ = 0;
    bool lastComplete_ = false;
};

int WorkerHost::ShowMessage(const std::string& text, int buttons, const std::string& title) {
    return ShowWarning(MessageId{}, text, buttons, title);
}

int WorkerHost::ShowWarning(const MessageId& id, const std::string& text, int buttons, const std::string& title) {
    std::string key = BoxKey(id, text, buttons, title);
    if (const auto known = answered_.find(key); known != answered_.end()) return known->second;
    const int answer = simulation_.AskCoordinator(key, id, text, buttons, title);
    answered_.emplace(std::move(key), answer);
    return answer;
}

bool WorkerHost::StopRequested() const { return simulation_.Stopping(); }

int Simulation::AskCoordinator(std::string key, const MessageId& id, const std::string& text, int buttons,
                               const std::string& title) {
    std::unique_lock lock(mutex_);
    auto [it, added] = boxes_.try_emplace(std::move(key));
    Box& box = it->second;
    if (added) {
        box.id = id;
        box.text = text;
        box.buttons = buttons;
        box.title = title;
        waiting_.push_back(&box);
        wake_.notify_all();
    }
    answers_.wait(lock, [&] { return box.answered; });
    return box.answer;
}

void Simulation::Fail(int trial, const std::string& what) {
    {
        std::lock_guard lock(mutex_);
        // The first failure in trial order is the one reported, whatever thread met it first.
        if (!failed_ || trial < failedTrial_) {
            failed_ = true;
            failedTrial_ = trial;
            error_ = what;
        }
    }
    RequestStop();
}

void Simulation::PublishFirstTrialSwitches(const TaxActState& switches) {
    firstTrialSwitches_ = switches;
    firstTrialDone_.store(true, std::memory_order_release);
    firstTrialDone_.notify_all();
}

void Simulation::Work() {
    std::optional<Plan> copy;
    try {
        copy.emplace(plan_.Copy());
    } catch (const std::exception& e) {
        // Before any trial: reported ahead of the trials' own failures.
        Fail(0, e.what());
    } catch (...) {
        Fail(0, "Unknown error");
    }
    copiesMade_.count_down();
    CalcSession session = session_;
    WorkerHost host(*this);
    // Every trial of this copy looks its titles up in one table.
    std::optional<TitleIndexScope> titles;
    if (copy) titles.emplace(*copy);
    // The trials of this copy carry their common set-up from one to the next.
    LeanRunMemo memo;
    int started = 0;
    while (copy) {
        Plan& plan = *copy;
        if (Stopping()) break;
        const int trial = next_.fetch_add(1) + 1;
        if (trial > trials_) break;
        if (trial > 1) {
            firstTrialDone_.wait(false, std::memory_order_acquire);
            if (Stopping()) break;
            session.TaxSwitches = firstTrialSwitches_;
        }
        ++started;
        TrialSlot& slot = slots_[static_cast<std::size_t>(trial - 1)];
        StreamTrial hooks(key_, static_cast<std::uint64_t>(trial));
        bool cancelled = false;
        bool failed = false;
        try {
            CalcContext ctx(plan, session, host, clock_, &hooks, &stop_);
            ctx.LeanTrial = true;
            ctx.LeanMemo = &memo;
            const Outcome outcome = CalculatePlan(ctx);
            cancelled = outcome.IsStopped();
            failed = outcome.IsFailed();
            if (failed) Fail(trial, outcome.Reason());
            slot.complete = outcome.CalculationIsComplete();
        } catch (const std::exception& e) {
            failed = true;
            Fail(trial, e.what());
        } catch (...) {
            failed = true;
            Fail(trial, "Unknown error");
        }
        // The context has handed its switches to the session.
        if (trial == 1) PublishFirstTrialSwitches(session.TaxSwitches);
        if (failed || cancelled) {
            {
                std::lock_guard lock(mutex_);
                if (!stoppedTrialSwitchesKept_) {
                    stoppedTrialSwitchesKept_ = true;
                    switchesLeft_ = session.TaxSwitches;
                }
            }
            slot.state.store(TrialSlot::Stopped, std::memory_order_release);
            RequestStop();
            break;
        }
        if (hooks.EndingEstate) {
            slot.estate = *hooks.EndingEstate;
            slot.firstShortfallYear = hooks.FirstShortfallYear;
            slot.costOfLivingIndex = hooks.CostOfLivingIndex;
        }
        slot.state.store(hooks.EndingEstate ? TrialSlot::Estate : TrialSlot::NoEstate,
                         std::memory_order_release);
    }
    started_.fetch_add(started);
    // A worker that ends before trial 1 was published must not leave others waiting for it.
    if (Stopping() && !firstTrialDone_.load()) {
        firstTrialDone_.store(true);
        firstTrialDone_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ++workersEnded_;
    wake_.notify_all();
}

void Simulation::ServeBoxes() {
    std::unique_lock lock(mutex_);
    while (!waiting_.empty()) {
        Box* box = waiting_.front();
        waiting_.pop_front();
        int answer = AnswerWhileStopping(box->buttons);
        if (!Stopping()) {
            lock.unlock();
            try {
                answer = box->id.kind != MessageKind::None
                             ? host_.ShowWarning(box->id, box->text, box->buttons, box->title)
                             : host_.ShowMessage(box->text, box->buttons, box->title);
            } catch (...) {
                // The trial waiting for this box must not wait for ever.
                lock.lock();
                box->answer = AnswerWhileStopping(box->buttons);
                box->answered = true;
                answers_.notify_all();
                stop_.Cancel();
                throw;
            }
            lock.lock();
        }
        box->answer = answer;
        box->answered = true;
        answers_.notify_all();
        if (answer == answer::Cancel || answer == answer::Abort) stop_.Cancel();
    }
}

// Hands the trials that have ended, up to the first one still running, to the results in trial
// order. Returns how many were added.
int Simulation::CollectResults() {
    int added = 0;
    while (collected_ < trials_) {
        TrialSlot& slot = slots_[static_cast<std::size_t>(collected_)];
        const std::uint8_t state = slot.state.load(std::memory_order_acquire);
        if (state == TrialSlot::Pending || state == TrialSlot::Stopped) break;
        if (state == TrialSlot::Estate) {
            results_.LogMonteCarloIteration(slot.estate, slot.firstShortfallYear, slot.costOfLivingIndex);
            ++added;
        }
        lastComplete_ = slot.complete;
        ++collected_;
    }
    return added;
}

bool Simulation::ShowProgress(double elapsed, Single lastCalculationSeconds) {
    const int done = collected_;
    const int current = std::min(done + 1, trials_);
    std::string remaining;
    if (done > 0 && elapsed > 0) {
        // Measured: the wall time per trial so far, all threads together.
        const double perTrial = elapsed / done;
        remaining = FormatRunTimeEstimate(1.0, std::max((trials_ - current) * perTrial, perTrial));
    } else {
        // Before any trial has ended: the last plain calculation's time, shared by the threads.
        remaining =
            FormatRunTimeEstimate(trials_ - current, static_cast<double>(lastCalculationSeconds) / threads_);
    }
    bool stop = host_.SetSimulationPercentage(static_cast<float>(static_cast<double>(current) / trials_));
    stop = host_.SetSimulationComment("Trial " + std::to_string(current) + ",  about " + remaining +
                                      " remaining") ||
           stop;
    return stop;
}

Outcome Simulation::Run(const std::function<double()>& now, const std::function<void()>& showHistogram,
                     Single lastCalculationSeconds) {
    const double started = now();
    if (ShowProgress(0, lastCalculationSeconds) || host_.StopRequested()) RequestStop();
    host_.DoEvents();
    if (host_.StopRequested()) RequestStop();

    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads_));
    int wanted = Stopping() ? 0 : threads_;
    try {
        while (static_cast<int>(workers.size()) < wanted) workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // The system gave fewer threads than asked for: those that started carry the trials.
        if (workers.empty()) {
            copiesMade_.count_down(threads_);
            throw;
        }
        wanted = static_cast<int>(workers.size());
    }
    copiesMade_.count_down(threads_ - wanted);
    {
        std::lock_guard lock(mutex_);
        workersEnded_ += threads_ - wanted;
    }
    copiesMade_.wait();

    double lastProgress = now();
    double lastHistogram = lastProgress;
    bool histogramStale = false;
    // Should the host or the results window fail, the workers are stopped and waited for before
    // the failure goes on to the caller.
    std::exception_ptr failure;
    for (;;) {
        try {
            ServeBoxes();
            if (CollectResults() > 0) histogramStale = true;
            const double t = now();
            if (!failure && t - lastProgress >= kProgressInterval) {
                lastProgress = t;
                if (ShowProgress(t - started, lastCalculationSeconds)) RequestStop();
            }
            if (!failure && histogramStale && showHistogram && t - lastHistogram >= kHistogramInterval &&
                host_.ShowEachHistogram()) {
                lastHistogram = t;
                histogramStale = false;
                showHistogram();
            }
            if (!failure) {
                host_.DoEvents();
                if (host_.StopRequested()) RequestStop();
            }
        } catch (...) {
            if (!failure) failure = std::current_exception();
            RequestStop();
        }

        std::unique_lock lock(mutex_);
        if (workersEnded_ == threads_ && waiting_.empty()) break;
        wake_.wait_for(lock, kWaitSlice, [&] { return !waiting_.empty() || workersEnded_ == threads_; });
    }
    for (auto& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
    if (CollectResults() > 0) histogramStale = true;

    const bool stopped = Stopping();
    if (!stopped) ShowProgress(now() - started, lastCalculationSeconds);
    if (histogramStale && showHistogram && host_.ShowEachHistogram()) showHistogram();
    if (!stoppedTrialSwitchesKept_)
        switchesLeft_ = firstTrialDone_.load() ? firstTrialSwitches_ : session_.TaxSwitches;
    if (failed_) return Outcome::Failed(error_);
    if (stopped) return Outcome::Stopped();
    return Outcome::Completed(lastComplete_);
}

}  // namespace

MonteCarlo& PlanMonteCarlo(Plan& plan) {
    if (!plan.MonteCarloResults) plan.MonteCarloResults = std::make_shared<MonteCarlo>();
    return *plan.MonteCarloResults;
}

CalculationRunner::CalculationRunner(Plan& plan, CalcSession& session, Host& host, const Clock& clock)
    : plan_(plan), session_(session), host_(host), clock_(clock) {}

double CalculationRunner::Now() const {
    if (Seconds) return Seconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Outcome CalculationRunner::RunCalculationTrials() {
    trialsRun_ = 0;
    threadsUsed_ = 0;
    host_.ClearStopRequest();
    PlanMonteCarlo(plan_).InitializeMonteCarloIteration();
    return MonteCarloTrialMode ? RunSimulation() : RunPlainCalculation();
}

Outcome CalculationRunner::RunPlainCalculation() {
    plan_.PlanResults = std::make_shared<PLANRESULTS>();
    const double started = Now();
    host_.ShowCalculationProgressControls();

    CancelToken token;
    token.Update(host_.SetSimulationPercentage(1.0f));
    const std::string remaining = FormatRunTimeEstimate(0, session_.LastCalculationSeconds);
    token.Update(host_.SetSimulationComment("Trial 1,  about " + remaining + " remaining"));
    host_.DoEvents();
    // A stop that came before the calculation began ends the run here rather than being lost.
    if (token.Update(host_.StopRequested())) return Outcome::Stopped();

    CalcContext ctx(plan_, session_, host_, clock_, nullptr, &token);
    trialsRun_ = 1;
    const Outcome outcome = CalculatePlan(ctx);
    if (outcome.CalculationIsComplete()) session_.LastCalculationSeconds = static_cast<Single>(Now() - started);
    return outcome;
}

Outcome CalculationRunner::RunSimulation() {
    MonteCarlo& simulation = PlanMonteCarlo(plan_);
    const Parameters* params = plan_.Params();
    const int trials = Trials > 0 ? Trials : (params != nullptr ? params->Trials : 0);
    simulation.Sampler.SeedRandomGenerator(params != nullptr ? params->Seed : Integer(0));
    const std::uint64_t key = simulation.Sampler.TakeSimulationKey();
    host_.ShowSimulationProgressControls();
    if (trials <= 0) return Outcome::Completed(false);

    int threads = Threads > 0 ? Threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, trials);
    threadsUsed_ = threads;

    Simulation run(plan_, session_, host_, clock_.Today(), key, trials, threads, simulation);
    Outcome outcome =
        run.Run([this] { return Now(); }, SetupMonteCarloResultsWindow, session_.LastCalculationSeconds);
    trialsRun_ = run.TrialsStarted();
    // What the trials leave for the next calculation, as the last trial run one after the other
    // would have left it.
    session_.TaxSwitches = run.SwitchesLeft();
    return outcome;
}

Outcome RunCalculationTrials(Plan& plan, CalcSession& session, Host& host, const Clock& clock,
                             bool monteCarloTrialMode, int threads) {
    CalculationRunner runner(plan, session, host, clock);
    runner.MonteCarloTrialMode = monteCarloTrialMode;
    runner.Threads = threads;
    return runner.RunCalculationTrials();
}

}  // namespace kel
