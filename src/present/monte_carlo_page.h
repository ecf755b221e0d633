// The Monte Carlo parameters page: the simulation's inputs with the 68%/95% partner fields that
// follow each other while the user types, the run-time estimate, the target value and the checks
// and question made when the page is confirmed. The window shows it in its own panel.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/currency.h"
#include "core/host.h"
#include "core/numbers.h"

namespace kel {

class Plan;
class Parameters;

// What the outline's Monte Carlo command copies for the page before it opens, and reads back after.
struct MonteCarloPageValues {
    // The ending estate of the last ordinary calculation (or the last simulation's target); -1 when
    // no target is known. Answering No to the recalculate question sets it to -1.
    Currency TargetValue = kNotEnteredMoney;
    // Duration of the last ordinary calculation, the base of the run-time estimate.
    double LastCalculationSeconds = 0;
};

// The page's text boxes.
enum class McsField {
    ROImean,
    COLAmean,
    Expensebudget,
    Startingvalue,  // read-only
    ROI68variance,
    ROI95variance,
    COLA68variance,
    COLA95variance,
    Seed,
    Trials,
};
inline constexpr int kMcsFieldCount = 10;

// Fixed texts and captions of the page.
namespace mcs_text {
inline const std::string DecisionsHeading = "Decisions - Numbers you decide";
inline const std::string CertaintiesHeading = "Certainties - Known in advance but you can't decide";
inline const std::string UncertaintiesHeading = "Uncertainties - Unknown in advance and you must guess";
inline const std::string StartingValue = "Starting value of all investment accounts:";
inline const std::string Or = "--OR--";
inline const std::string RunningHeading = "Running the Monte Carlo simulation";
inline const std::string Seed = "Random number seed:";
inline const std::string SeedRemark = "Use a positive integer seed    for reproducible results";
inline const std::string Trials = "Number of trials:";
inline const std::string ROImean = "The mean of the rate of return on investments (ROI):";
inline const std::string COLAmean = "The mean of the rate of cost of living adjustment (COLA):";
inline const std::string Budget = "Yearly retirement budget (annually increased by COLA):";
inline const std::string ROI68 = "You are 68% certain ROI will not vary more than plus or minus:";
inline const std::string OneDeviation = "(This is one standard deviation)";
inline const std::string ROI95 = "You are 95% certain ROI will not vary more than plus or minus:";
inline const std::string TwoDeviations = "(This is twice the standard deviation)";
inline const std::string COLA68 = "You are 68% certain COLA will not vary more than plus or minus:";
inline const std::string COLA95 = "You are 95% certain COLA will not vary more than plus or minus:";
inline const std::string Target = "Ending value without uncertainties (Target):";
inline const std::string RunSimulation = "Run Simulation";
}  // namespace mcs_text

// The tag a text box is named by in messages ("ROI mean rate"); "" for the starting value.
std::string McsTag(McsField field);

class MonteCarloPage {
public:
    // `pageOption` 1: the last page of the parameters; 2: the page alone, confirmed by "Run
    // Simulation". `values` may be null (no target, no run-time base).
    MonteCarloPage(const Plan& plan, const Parameters& params, int pageOption, MonteCarloPageValues* values);

    int PageOption() const { return pageOption_; }
    const std::string& Text(McsField field) const { return texts_[static_cast<std::size_t>(field)]; }
    // "About " and the estimate for the trials text.
    const std::string& RunTimeText() const { return runTime_; }
    // The target in the money form, or "" when none is known.
    const std::string& TargetText() const { return target_; }
    bool Editing() const { return editing_; }

    // What a change in a text box did to the page.
    struct EditResult {
        std::string text;  // the field's text after the change (rewritten or as typed)
        int caret = 0;     // where the caret is now (characters before it)
        std::optional<McsField> partner;
        std::string partnerText;  // the partner's new text, when `partner` is set
    };
    // The user changed a text box to `text`, leaving the caret after `caret` characters. Percentages
    // are rewritten in the standard form while typing; a 68% field sets its 95% partner to twice
    // its value and a 95% field its 68% partner to half; the trials update the run-time estimate.
    // An invalid percentage sets the partner to "?" and shows its message through the host.
    EditResult Edit(McsField field, const std::string& text, int caret, Host& host);

    // Close (or "Run Simulation"): checks the fields in order, showing the first failure (0: the
    // page stays); under page option 2 asks whether to recalculate first when the target is no
    // longer valid. Stores the values into the parameters and returns the code that ends the edit:
    // 40, 46 (recalculate first) or 43 (Cancel to the question: nothing stored).
    int Confirm(Parameters& params, Host& host);

    // A button was pressed: the page is no longer being edited.
    void ButtonPressed() { editing_ = false; }

private:
    std::string& TextRef(McsField f) { return texts_[static_cast<std::size_t>(f)]; }
    void UpdateRunTime();

    int pageOption_;
    MonteCarloPageValues* values_;
    std::array<std::string, kMcsFieldCount> texts_;
    std::string runTime_;
    std::string target_;
    bool editing_ = false;
};

}  // namespace kel
