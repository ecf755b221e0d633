/*
 * Two windowless hosts record every message box and answer it without asking anyone. ShowWarning
 * puts the id in pendingId_, calls the virtual ShowMessage, and clears the id afterwards.
 * ShowMessage hands the pending id to Record, so a box shown without ShowWarning is recorded with
 * kind None. HeadlessHost answers by its policy and turns Cancel or Abort into a stop request.
 * ScriptedHost answers from its queue and counts progress calls to raise a stop.
 */
#include "core/host.h"

namespace kel {

int HeadlessHost::DefaultAnswer(int buttons, Policy policy) {
    // Only the low three bits select the buttons, so icon flags do not change the answer: YesNo |
    // Question (36) is treated as YesNo.
    switch (buttons & mb::ButtonMask) {
        case mb::OKCancel:
            return policy == Policy::Cancel ? answer::Cancel : answer::OK;
        case mb::YesNoCancel:
            return policy == Policy::Cancel ? answer::Cancel : answer::Yes;
        case mb::YesNo:
            // A Yes/No box offers no cancel, so both policies answer Yes.
            return answer::Yes;
        case mb::RetryCancel:
            return policy == Policy::Cancel ? answer::Cancel : answer::Retry;
        case mb::AbortRetryIgnore:
            // Under Cancel the answer is Abort, which Record also treats as a stop request.
            return policy == Policy::Cancel ? answer::Abort : answer::Ignore;
        default:
            // OKOnly, and any button value not matched above, is answered OK.
            return answer::OK;
    }
}

int HeadlessHost::ShowMessage(const std::string& text, int buttons, const std::string& title) {
    return Record(pendingId_, text, buttons, title);
}

// Through ShowMessage, so that a host made from this one sees every box.
int HeadlessHost::ShowWarning(const MessageId& id, const std::string& text, int buttons, const std::string& title) {
    pendingId_ = id;
    const int result = ShowMessage(text, buttons, title);
    // The id is cleared so that a later plain ShowMessage is not recorded under this warning's id.
    pendingId_ = MessageId{};
    return result;
}

int HeadlessHost::Record(const MessageId& id, const std::string& text, int buttons, const std::string& title) {
    const int result = DefaultAnswer(buttons, policy_);
    // stop_ stays set after later Accept answers, until ClearStopRequest.
    if (result == answer::Cancel || result == answer::Abort) stop_ = true;
    messages_.push_back(RecordedMessage{text, buttons, title, result, id});
    // The listener receives the entry that was just appended.
    if (listener_ != nullptr) listener_(messages_.back(), listenerContext_);
    return result;
}

int ScriptedHost::ShowMessage(const std::string& text, int buttons, const std::string& title) {
    return Record(pendingId_, text, buttons, title);
}

// Through ShowMessage, so that a host made from this one sees every box.
int ScriptedHost::ShowWarning(const MessageId& id, const std::string& text, int buttons, const std::string& title) {
    pendingId_ = id;
    const int result = ShowMessage(text, buttons, title);
    pendingId_ = MessageId{};
    return result;
}

int ScriptedHost::Record(const MessageId& id, const std::string& text, int buttons, const std::string& title) {
    // Each queued answer is used once, in order. Unlike HeadlessHost, a Cancel answer here does
    // not set stop_.
    int result = nextAnswer_ < answers_.size() ? answers_[nextAnswer_++]
                                               : HeadlessHost::DefaultAnswer(buttons, HeadlessHost::Policy::Accept);
    messages_.push_back(RecordedMessage{text, buttons, title, result, id});
    return result;
}

bool ScriptedHost::CountProgress() {
    ++progressCalls_;
    // stopAfter_ of -1 turns this off. With 3, the third call and every later one return true,
    // because stop_ stays set.
    if (stopAfter_ >= 0 && progressCalls_ >= stopAfter_) stop_ = true;
    return stop_;
}

bool ScriptedHost::SetCalculationYear(const std::string& text) {
    yearTexts_.push_back(text);
    return CountProgress();
}

// The percentage is ignored; the call only counts toward the stop threshold.
bool ScriptedHost::SetCalculationPercentage(int /*percent*/) { return CountProgress(); }

}  // namespace kel
