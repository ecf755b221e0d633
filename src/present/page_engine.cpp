/*
 * Drives one edit of a plan object through its page sequence. Start asks the catalogue for the
 * object's sequence, applies its first-edit defaults and builds the first page. Each Press then
 * checks that the button is enabled on the current page, validates the typed entries, lets the
 * sequence write and move on, and rebuilds the page. The Monte Carlo page bypasses the ordinary
 * field handling and uses its own MonteCarloPage object instead. Every ending goes through Finish,
 * which records the result code and clears the object's CurrentWizardDisplay.
 */
#include "present/page_engine.h"

#include "model/accounts.h"
#include "model/objects.h"
#include "model/plan.h"

namespace kel {

// Tests the object against each plan class in turn; an object of none of these types is left
// unchanged.
void SetCurrentWizardDisplay(PlanObject& object, bool shown) {
    if (auto* o = dynamic_cast<Parameters*>(&object)) o->CurrentWizardDisplay = shown;
    if (auto* o = dynamic_cast<PERSON*>(&object)) o->CurrentWizardDisplay = shown;
    if (auto* o = dynamic_cast<Account*>(&object)) o->CurrentWizardDisplay = shown;
    if (auto* o = dynamic_cast<DEPOSIT*>(&object)) o->CurrentWizardDisplay = shown;
    if (auto* o = dynamic_cast<PAYIN*>(&object)) o->CurrentWizardDisplay = shown;
    if (auto* o = dynamic_cast<PAYOUT*>(&object)) o->CurrentWizardDisplay = shown;
    if (auto* o = dynamic_cast<TRANSFER*>(&object)) o->CurrentWizardDisplay = shown;
    if (auto* o = dynamic_cast<BENEFICIARY*>(&object)) o->CurrentWizardDisplay = shown;
}

namespace {

// Switches passed by the caller win. Otherwise they are derived from today's year and the
// parameters' two rescinded-at-sunset flags, both taken as false when the plan has no parameters.
TaxActState SwitchesFor(const Plan& plan, const Clock& clock, const TaxActState* given) {
    if (given != nullptr) return *given;
    const Parameters* p = plan.Params();
    return TaxActStateForYear(clock.Today().Year(), p != nullptr && p->TaxAct2001RescindedAtSunsetYear,
                              p != nullptr && p->TaxAct2003RescindedAtSunsetYear);
}

}  // namespace

// The context holds its own TaxActState, filled once here, so later changes to the caller's
// switches do not reach the pages.
PageEngine::PageEngine(Plan& plan, PlanObject& object, int pageOption, Host& host, const Clock& clock,
                       MonteCarloPageValues* monteCarloValues, const TaxActState* taxSwitches)
    : plan_(plan),
      object_(object),
      pageOption_(pageOption),
      host_(host),
      clock_(clock),
      values_(monteCarloValues),
      context_{plan, host, clock, SwitchesFor(plan, clock, taxSwitches), pageOption} {}

PageEngine::~PageEngine() = default;

bool PageEngine::Start() {
    sequence_ = MakePageSequence(object_, context_);
    // An object type without pages ends at once through Finish, so its CurrentWizardDisplay is
    // cleared as on any other ending.
    if (!sequence_) {
        Finish(button_code::Cancel);
        return false;
    }
    // Begin runs before the first Build so the first page already shows the first-edit defaults.
    sequence_->Begin();
    ShowPage();
    return true;
}

int PageEngine::PageId() const { return sequence_ ? sequence_->PageId() : 0; }

// Before Start, or for an object without a sequence, the suffix comes straight from the object's
// type word.
std::string PageEngine::Caption() const {
    return kDataEntryCaption + (sequence_ ? sequence_->CaptionSuffix() : CaptionSuffixFor(object_.ObjectType));
}

bool PageEngine::PayoutSequenceChanged() const { return sequence_ && sequence_->PayoutSequenceChanged(); }

void PageEngine::ShowPage() {
    // Build reads the object's current properties, so entries typed but not written are replaced.
    page_ = sequence_->Build();
    if (page_.MonteCarlo) {
        auto* params = dynamic_cast<Parameters*>(&object_);
        // A new simulation page is made each time this page is shown. The list, entry and
        // control-index steps below are skipped for it.
        if (params != nullptr) monteCarlo_ = std::make_unique<MonteCarloPage>(plan_, *params, pageOption_, values_);
        return;
    }
    monteCarlo_.reset();
    FillPageLists(page_, plan_);
    ResetEntries(page_);
    AssignControlIndexes(page_, host_);
}

void PageEngine::Finish(int code) {
    finished_ = true;
    result_ = code;
    SetCurrentWizardDisplay(object_, false);
}

// Does nothing once the edit has ended, so a window closing after Close or Cancel cannot run
// OnCancel a second time.
void PageEngine::Abandon() {
    if (finished_) return;
    if (sequence_) sequence_->OnCancel();
    Finish(button_code::Cancel);
}

PageEngine::Outcome PageEngine::CloseMonteCarlo() {
    auto* params = dynamic_cast<Parameters*>(&object_);
    // A result of 0 means the simulation page's own check failed and the page stays. Any other
    // code ends the edit, and only a code other than Cancel runs OnClose first, including 46
    // asking for a calculation.
    const int result = monteCarlo_->Confirm(*params, host_);
    if (result == 0) return Outcome::Stay;
    if (result != button_code::Cancel) sequence_->OnClose();
    Finish(result);
    return Outcome::Finished;
}

PageEngine::Outcome PageEngine::Press(int code) {
    // Presses after the edit ended are ignored and report Finished again.
    if (finished_ || !sequence_) return Outcome::Finished;
    if (page_.MonteCarlo && monteCarlo_) {
        // The simulation page has its own Close; Cancel and Back work as on any page.
        monteCarlo_->ButtonPressed();
        if (code == button_code::Close) return CloseMonteCarlo();
        if (code != button_code::Cancel && code != button_code::Back) return Outcome::Stay;
    }

    switch (code) {
        case button_code::Cancel:
            sequence_->OnCancel();
            Finish(button_code::Cancel);
            return Outcome::Finished;
        case button_code::Back:
            // Back writes nothing, so entries typed on the page being left are lost.
            if (!page_.BackEnabled) return Outcome::Stay;
            sequence_->GoBack();
            ShowPage();
            return Outcome::NewPage;
        case button_code::DefaultSequence:
            if (!page_.SequenceButtons) return Outcome::Stay;
            sequence_->OnDefaultSequence();
            // Rebuilding shows the default order the sequence just set, replacing any typed
            // entries.
            ShowPage();
            return Outcome::NewPage;
        case button_code::Close:
            if (!page_.CloseEnabled) return Outcome::Stay;
            break;
        case button_code::More:
            if (!page_.MoreEnabled) return Outcome::Stay;
            break;
        case button_code::ArrangeBySequence:
            if (!page_.SequenceButtons) return Outcome::Stay;
            break;
        default:
            return Outcome::Stay;
    }

    // Close, More and Arrange By Sequence confirm the page first.
    if (!ValidatePage(page_, host_)) return Outcome::Stay;
    // Write has already shown the message of a failed confirmation check.
    if (!sequence_->Write(page_, code)) return Outcome::Stay;
    if (code == button_code::Close) {
        sequence_->OnClose();
        Finish(button_code::Close);
        return Outcome::Finished;
    }
    if (code == button_code::More) {
        sequence_->GoNext();
    } else {
        // Arrange By Sequence writes the page and reorders, then rebuilds the same page rather
        // than moving on.
        sequence_->OnArrangeBySequence();
    }
    ShowPage();
    return Outcome::NewPage;
}

}  // namespace kel
