// What the engine and the model need from their surroundings: message boxes, progress, pending
// events. The desktop implements it with real windows; the headless hosts answer by policy.
#pragma once

#include <compare>
#include <string>
#include <vector>

namespace kel {

// Message box button and icon flags, and the buttons' results, with the platform's values.
namespace mb {
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int ButtonMask = 7;
}  // namespace mb

namespace answer {
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace answer

inline const std::string kAppTitle = "Kelvandrum";

enum class FloodColor { Blue, Red };

// What a message the engine raises is about, beside its wording: the kind of problem and the
// account or person it concerns. A simulation shows each id once, however its amounts and years
// change from trial to trial; tests assert on it rather than on the wording.
enum class MessageKind : unsigned char {
    None,
    // The persons of the plan.
    NoPrincipal,
    ManyPrincipals,
    NoPayoutSource,
    ManyPayoutSources,
    MoreSourcesThanPrincipals,
    LowLifeExpectancy,
    // The payout and its surplus.
    PayoutSequenceIncomplete,
    SurplusDestinationNotFound,
    SurplusDestinationNotGiven,
    SurplusOwnerDied,
    SurplusOutsideEstate,
    PayoutShortfall,
    // An account's own specification.
    AssetSpecification,
    IraOwnerOmitted,
    IraOwnerNotFound,
    IraOptions,
    IraJointLifeBeneficiary,
    IraBeneficiaryTooYoung,
    JointLifeBeneficiaryMissing,
    AnnuityOwnerNotFound,
    AnnuityOwnerNotAPerson,
    PensionBeneficiaryNeverPaid,
    CapitalGainOnTaxFreeAccount,
    // Deposits, costs and transfers.
    DepositPeriodOmitted,
    CostsRefused,
    TransferToSpouse,
    TransferInstruction,
    TransferGiverNotFound,
    TransferDestinationNotFound,
    TransferDestinationRefused,
    TransferDestinationOwnerDied,
    RothConversionTax,
    InvalidRollover,
    TransferNotCompleted,
    // Beneficiaries and death benefits.
    BeneficiaryNotFound,
    BeneficiaryPercentAndAmount,
    BeneficiariesSamePriority,
    BalanceWithoutBeneficiaries,
    BalanceAfterBeneficiaries,
    MoreBeneficiariesThanFunds,
    SpouseAsBeneficiary,
    GivingOwnerNotFound,
    RecipientOwnerNotFound,
    BenefitTransferFailed,
    SurvivorNotFound,
    // An unexpected failure inside an account's calculation.
    ObjectError,
};

struct MessageId {
    MessageKind kind = MessageKind::None;
    // The title of the account or person concerned; empty for the plan as a whole.
    std::string subject;

    friend bool operator==(const MessageId&, const MessageId&) = default;
    friend auto operator<=>(const MessageId&, const MessageId&) = default;
};

class Host {
public:
    virtual ~Host() = default;

    virtual int ShowMessage(const std::string& text, int buttons, const std::string& title) = 0;
    // A message the engine raises, with its id. Shown like any other unless the host tells
    // messages apart by what they concern.
    virtual int ShowWarning(const MessageId& /*id*/, const std::string& text, int buttons,
                            const std::string& title) {
        return ShowMessage(text, buttons, title);
    }

    // Progress window. Every call returns the stop request: true once the user asked to stop.
    virtual bool ShowCalculationProgressControls() { return StopRequested(); }
    virtual bool ShowSimulationProgressControls() { return StopRequested(); }
    virtual bool SetCalculationYear(const std::string& /*text*/) { return StopRequested(); }
    virtual bool SetCalculationPercentage(int /*percent*/) { return StopRequested(); }
    virtual bool SetSimulationPercentage(float /*fraction*/) { return StopRequested(); }
    virtual bool SetCalculationFloodColor(FloodColor /*color*/) { return StopRequested(); }
    virtual bool SetSimulationFloodColor(FloodColor /*color*/) { return StopRequested(); }
    virtual bool SetSimulationComment(const std::string& /*text*/) { return StopRequested(); }
    virtual bool StopRequested() const { return false; }
    virtual void ClearStopRequest() {}
    // "Show histogram after each trial".
    virtual bool ShowEachHistogram() const { return false; }

    // Lets pending window events run; nothing to do without a window system.
    virtual void DoEvents() {}
};

struct RecordedMessage {
    std::string text;
    int buttons = 0;
    std::string title;
    int answer = 0;
    // Kind None for a message shown without an id.
    MessageId id;
};

// A host without windows. Messages are recorded and answered by a policy: Accept answers OK (or
// Yes), Cancel answers Cancel where the box offers it and otherwise as Accept. After the first
// Cancel the host also reports a stop request, so a run ends at its next progress update.
class HeadlessHost : public Host {
public:
    enum class Policy { Accept, Cancel };

    explicit HeadlessHost(Policy policy = Policy::Accept) : policy_(policy) {}

    int ShowMessage(const std::string& text, int buttons, const std::string& title) override;
    int ShowWarning(const MessageId& id, const std::string& text, int buttons, const std::string& title) override;
    bool StopRequested() const override { return stop_; }
    void ClearStopRequest() override { stop_ = false; }
    void RequestStop() { stop_ = true; }

    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }

    // Called after each message is recorded (the command-line tool prints them as they happen).
    void SetMessageListener(void (*listener)(const RecordedMessage&, void*), void* context) {
        listener_ = listener;
        listenerContext_ = context;
    }

    // The answer the policy gives to a box with these buttons.
    static int DefaultAnswer(int buttons, Policy policy);

private:
    int Record(const MessageId& id, const std::string& text, int buttons, const std::string& title);

    MessageId pendingId_;
    Policy policy_;
    bool stop_ = false;
    std::vector<RecordedMessage> messages_;
    void (*listener_)(const RecordedMessage&, void*) = nullptr;
    void* listenerContext_ = nullptr;
};

// A host for tests: answers from a queue (then by the Accept policy), records every message, and
// can request a stop after a given number of progress calls.
class ScriptedHost : public Host {
public:
    void QueueAnswer(int answer) { answers_.push_back(answer); }
    void StopAfterProgressCalls(int calls) { stopAfter_ = calls; }

    int ShowMessage(const std::string& text, int buttons, const std::string& title) override;
    int ShowWarning(const MessageId& id, const std::string& text, int buttons, const std::string& title) override;
    bool SetCalculationYear(const std::string& text) override;
    bool SetCalculationPercentage(int percent) override;
    bool StopRequested() const override { return stop_; }
    void ClearStopRequest() override { stop_ = false; }
    void RequestStop() { stop_ = true; }

    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    const std::vector<std::string>& YearTexts() const { return yearTexts_; }
    int ProgressCalls() const { return progressCalls_; }

private:
    bool CountProgress();
    int Record(const MessageId& id, const std::string& text, int buttons, const std::string& title);

    MessageId pendingId_;

    std::vector<int> answers_;
    std::size_t nextAnswer_ = 0;
    std::vector<RecordedMessage> messages_;
    std::vector<std::string> yearTexts_;
    int progressCalls_ = 0;
    int stopAfter_ = -1;
    bool stop_ = false;
};

}  // namespace kel
