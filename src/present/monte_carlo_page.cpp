/*
 * Keeps the Monte Carlo settings as text fields, fills them from the parameters when the page is
 * built, and writes them back to the parameters only in Confirm. Edit stores each field's text as
 * typed, reformats the percent fields, and copies a variance into its partner, where the 95% field
 * is twice the 68% one. It also refreshes the run-time estimate whenever the trial count changes.
 * Confirm reads every field in a fixed order and stops at the first one that fails, showing a
 * warning. On the Monte Carlo page it may then ask whether to recalculate before the parameters
 * are written.
 */
#include "present/monte_carlo_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/formats.h"
#include "model/number_entry.h"
#include "model/objects.h"
#include "model/registry.h"
#include "present/page_catalogue.h"
#include "present/page_model.h"

namespace kel {

namespace {

// Only these six fields go through percent parsing, partner updates and reformatting in Edit; any
// other field keeps its text exactly as typed.
bool IsPercentField(McsField f) {
    return f == McsField::ROImean || f == McsField::COLAmean || f == McsField::ROI68variance ||
           f == McsField::ROI95variance || f == McsField::COLA68variance || f == McsField::COLA95variance;
}

// The partner of a variance field and the factor that turns the field's value into the partner's.
std::optional<McsField> PartnerOf(McsField f, Single& factor) {
    // A 68% field maps to its 95% partner with factor 2, and back with 0.5; for example, 6 in the
    // ROI 68% field puts 12 into the 95% field. For a field without a partner, factor is left as
    // the caller set it.
    switch (f) {
        case McsField::ROI68variance:
            factor = 2.0f;
            return McsField::ROI95variance;
        case McsField::ROI95variance:
            factor = 0.5f;
            return McsField::ROI68variance;
        case McsField::COLA68variance:
            factor = 2.0f;
            return McsField::COLA95variance;
        case McsField::COLA95variance:
            factor = 0.5f;
            return McsField::COLA68variance;
        default:
            return std::nullopt;
    }
}

// The number of runs for the estimate; not a number gives NaN, which the estimate shows as "?".
double RunsOf(const std::string& text) {
    // Only spaces are trimmed, and from_chars must consume the whole remaining text: " 500 " gives
    // 500, while "500x" or a blank field gives NaN.
    std::string t = text;
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    double runs = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), runs);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::numeric_limits<double>::quiet_NaN();
    return runs;
}

std::string InField(const std::string& tag) { return " in the field for \"" + tag + "\""; }

std::string PercentMessage(const std::string& text, const std::string& tag) {
    return "You mistakenly have entered a percent value, \"" + text + "\"" + InField(tag) + ", that " +
           PercentEntryHelpText() + " Please enter a new number.";
}

}  // namespace

// Startingvalue has no tag, since it is only displayed and Confirm never reads it.
std::string McsTag(McsField field) {
    switch (field) {
        case McsField::ROImean:
            return "ROI mean rate";
        case McsField::COLAmean:
            return "COLA mean rate";
        case McsField::Expensebudget:
            return "retirement budget";
        case McsField::ROI68variance:
            return "68% certain ROI variance";
        case McsField::ROI95variance:
            return "95% certain ROI variance";
        case McsField::COLA68variance:
            return "68% certain COLA variance";
        case McsField::COLA95variance:
            return "95% certain COLA variance";
        case McsField::Seed:
            return "random number seed";
        case McsField::Trials:
            return "number of trials";
        case McsField::Startingvalue:
            break;
    }
    return "";
}

// A Seed or Trials of 0 or less shows 123 or 1000 instead. The target appears only when values are
// given and the target is not negative.
MonteCarloPage::MonteCarloPage(const Plan& plan, const Parameters& p, int pageOption, MonteCarloPageValues* values)
    : pageOption_(pageOption), values_(values) {
    // As the parameters' first page shows them.
    TextRef(McsField::ROImean) = Percent0OrMore(p.YourEstimatedROI);
    TextRef(McsField::COLAmean) = Percent0OrMore(p.CostOfLivingAdjustment);
    TextRef(McsField::Expensebudget) = Money0OrMore(p.PlanYearlyBuyingPower);
    TextRef(McsField::Startingvalue) = FormatMoneyEntry(TotalInvestmentStartingValue(plan));
    TextRef(McsField::ROI68variance) = FormatPercent(p.ROIsd);
    TextRef(McsField::ROI95variance) = FormatPercent(2.0f * p.ROIsd);
    TextRef(McsField::COLA68variance) = FormatPercent(p.COLAsd);
    TextRef(McsField::COLA95variance) = FormatPercent(2.0f * p.COLAsd);
    TextRef(McsField::Seed) = p.Seed > 0 ? FormatIntegerEntry(p.Seed) : "123";
    TextRef(McsField::Trials) = p.Trials > 0 ? FormatIntegerEntry(p.Trials) : "1000";
    if (values_ != nullptr && values_->TargetValue >= Currency()) target_ = FormatMoney(values_->TargetValue);
    UpdateRunTime();
}

void MonteCarloPage::UpdateRunTime() {
    // Without values the estimate uses zero seconds per calculation.
    const double seconds = values_ != nullptr ? values_->LastCalculationSeconds : 0.0;
    runTime_ = "About " + FormatRunTimeEstimate(RunsOf(Text(McsField::Trials)), seconds);
}

MonteCarloPage::EditResult MonteCarloPage::Edit(McsField field, const std::string& text, int caret, Host& host) {
    editing_ = true;
    EditResult result;
    result.text = text;
    result.caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    // The typed text is stored before any check, so a field that fails to parse still holds what
    // the user sees.
    TextRef(field) = text;
    if (field == McsField::Trials) {
        UpdateRunTime();
        return result;
    }
    if (!IsPercentField(field)) return result;

    // A lone point at the start returns before parsing, so it is neither reformatted nor warned
    // about while its digits are still to come.
    if (result.caret == 1 && (text == "." || text == ".%")) return result;  // a decimal fraction is begun
    Single factor = 1.0f;
    const std::optional<McsField> partner = PartnerOf(field, factor);
    Single value = 0;
    // When the text does not parse, the partner shows "?" rather than keeping a value that no
    // longer matches.
    if (!ParsePercentEntry(text, value)) {
        if (partner) {
            result.partner = partner;
            result.partnerText = "?";
            TextRef(*partner) = "?";
        }
        ShowPageWarning(host, PercentMessage(text, McsTag(field)));
        return result;
    }
    if (IsNotEntered(value)) {
        // Nothing entered (perhaps only the "%" is left): typing goes on at the start, before it.
        result.caret = 0;
        return result;
    }
    // The partner gets factor times the parsed value; for example, 3 typed in the COLA 95% field
    // puts half of it, 1.5, into the 68% field.
    if (partner) {
        result.partner = partner;
        result.partnerText = FormatPercent(factor * value);
        TextRef(*partner) = result.partnerText;
    }
    // A "." just typed stays until its decimals follow.
    const bool afterPoint = result.caret > 0 && text[static_cast<std::size_t>(result.caret - 1)] == '.';
    // "5." with the caret at 2 is left as typed. Otherwise the formatted text replaces it, and the
    // caret is clamped to the new length.
    if (!afterPoint) {
        result.text = FormatPercent(value);
        TextRef(field) = result.text;
        result.caret = std::min(result.caret, static_cast<int>(result.text.size()));
    }
    return result;
}

int MonteCarloPage::Confirm(Parameters& params, Host& host) {
    editing_ = false;
    auto readPercent = [&](McsField f, Single& value) {
        const std::string& text = Text(f);
        if (!ParsePercentEntry(text, value)) {
            ShowPageWarning(host, PercentMessage(text, McsTag(f)));
            return false;
        }
        if (IsNotEntered(value)) {
            ShowPageWarning(host, "You mistakenly have entered a blank value" + InField(McsTag(f)) + ", that " +
                                      PercentEntryHelpText() + " Please enter a new number.");
            return false;
        }
        return true;
    };
    auto readWhole = [&](McsField f, Integer& value) {
        if (!ReadWholeNumber(Text(f), value)) {
            ShowPageWarning(host, "\"" + Text(f) + "\"" + InField(McsTag(f)) +
                                      " is not a valid number. Please enter a new number.");
            return false;
        }
        return true;
    };

    // The reads run in field order, so the first bad field in that order is the one warned about.
    // Returning 0 leaves the parameters untouched.
    Single roi = 0, cola = 0, roiSd = 0, roi95 = 0, colaSd = 0, cola95 = 0;
    Currency budget;
    Integer seed = 0, trials = 0;
    if (!readPercent(McsField::ROImean, roi) || !readPercent(McsField::COLAmean, cola)) return 0;
    if (!ParseMoneyEntry(Text(McsField::Expensebudget), budget)) {
        ShowPageWarning(host, "You mistakenly have entered a money value, \"" + Text(McsField::Expensebudget) + "\"" +
                                  InField(McsTag(McsField::Expensebudget)) +
                                  ", that is not correctly formatted for a money value. It must be a number "
                                  "between 1,000,000,000 and 1. Please enter a new number.");
        return 0;
    }
    if (!readPercent(McsField::ROI68variance, roiSd) || !readPercent(McsField::ROI95variance, roi95) ||
        !readPercent(McsField::COLA68variance, colaSd) || !readPercent(McsField::COLA95variance, cola95)) {
        return 0;
    }
    if (!readWhole(McsField::Seed, seed) || !readWhole(McsField::Trials, trials)) return 0;

    int code = button_code::Close;
    if (pageOption_ == kMonteCarloPage) {
        // A missing values pointer counts as having no target.
        const bool noTarget = values_ == nullptr || values_->TargetValue < Currency();
        const bool changed = roi != params.YourEstimatedROI || cola != params.CostOfLivingAdjustment ||
                             budget != params.PlanYearlyBuyingPower;
        // The question comes up only when a mean rate or the budget differs from the parameters,
        // or no valid target exists.
        if (changed || noTarget) {
            const std::string question =
                "The target value" + (target_.empty() ? std::string() : " of " + target_) +
                " is no longer valid because of your changes.\r\nDo you want Kelvandrum to recalculate your plan "
                "before the Monte Carlo simulation?";
            const int reply = host.ShowMessage(question, mb::YesNoCancel | mb::Question, kAppTitle);
            // Yes still writes the new parameters but returns Recalculate. No drops the shown
            // target and marks it as not entered. Any other reply returns Cancel before anything
            // is written.
            if (reply == answer::Yes) {
                code = button_code::Recalculate;
            } else if (reply == answer::No) {
                target_.clear();
                if (values_ != nullptr) values_->TargetValue = kNotEnteredMoney;
            } else {
                return button_code::Cancel;
            }
        }
    }

    // The parameters change only here, after every field has parsed and the target question has
    // not been cancelled.
    params.YourEstimatedROI = roi;
    params.CostOfLivingAdjustment = cola;
    params.PlanYearlyBuyingPower = budget;
    params.ROIsd = roiSd;  // the 95% fields only restate the deviations
    params.COLAsd = colaSd;
    params.Seed = seed;
    params.Trials = trials;
    return code;
}

}  // namespace kel
