// Runs one edit in the data-entry window: the pages of the object in turn, the button protocol
// (Close 40, More 42, Back 6, Cancel 43, the payout-sequence buttons 37 and 38), validation before
// anything is written, and the Monte Carlo parameters page. The window only shows the current
// page, copies what the user typed into its fields and passes on each button press.
#pragma once

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "present/monte_carlo_page.h"
#include "present/page_catalogue.h"
#include "present/page_model.h"
#include "rules/tax_tables.h"

namespace kel {

class Plan;
class PlanObject;

class PageEngine {
public:
    // `pageOption` 1: the object's pages; 2: the Monte Carlo parameters page alone (the object is
    // the plan's parameters). `monteCarloValues` are the target and run-time base the outline copied
    // for the simulation page (may be null). `taxSwitches` are the tax-law switches the last
    // calculation left, quoted by the asset rates page; without them, those of today's year.
    PageEngine(Plan& plan, PlanObject& object, int pageOption, Host& host, const Clock& clock,
               MonteCarloPageValues* monteCarloValues = nullptr, const TaxActState* taxSwitches = nullptr);
    ~PageEngine();
    PageEngine(const PageEngine&) = delete;
    PageEngine& operator=(const PageEngine&) = delete;

    // Applies the first-edit defaults and shows the first page. An object without pages ends the
    // edit at once with Cancel (false).
    bool Start();

    enum class Outcome {
        Stay,      // the page stays as the user left it (a message was shown, or the button is off)
        NewPage,   // a page is to be shown afresh (another page, or the same one rebuilt)
        Finished,  // the edit ended; Result() holds the code
    };
    // A button was pressed. The window copied the controls into the current page's entries first.
    Outcome Press(int code);
    // The window went away without a button: as Cancel.
    void Abandon();

    bool Finished() const { return finished_; }
    // 40 (confirmed), 43 (cancelled) or 46 (the simulation page asks for a calculation first).
    int Result() const { return result_; }

    Page& CurrentPage() { return page_; }
    const Page& CurrentPage() const { return page_; }
    // The simulation page while it is shown, else null.
    MonteCarloPage* MonteCarlo() { return page_.MonteCarlo ? monteCarlo_.get() : nullptr; }
    int PageId() const;
    int PageOption() const { return pageOption_; }
    // "Kelvandrum Data Entry" and the suffix of the object type (or of the simulation page).
    std::string Caption() const;
    // True when Close copied changed payout-sequence numbers into the plan's accounts.
    bool PayoutSequenceChanged() const;

    PlanObject& Object() { return object_; }
    Host& GetHost() { return host_; }

private:
    void ShowPage();
    Outcome CloseMonteCarlo();
    void Finish(int code);

    Plan& plan_;
    PlanObject& object_;
    int pageOption_;
    Host& host_;
    const Clock& clock_;
    MonteCarloPageValues* values_;
    CatalogueContext context_;
    std::unique_ptr<PageSequence> sequence_;
    std::unique_ptr<MonteCarloPage> monteCarlo_;
    Page page_;
    bool finished_ = false;
    int result_ = button_code::Cancel;
};

// Sets the object's CurrentWizardDisplay (every plan class has one).
void SetCurrentWizardDisplay(PlanObject& object, bool shown);

}  // namespace kel
