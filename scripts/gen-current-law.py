#!/usr/bin/env python3
"""Writes src/rules/current_law_data.h and .cpp from the CSV files of data/current-law/.

Usage: scripts/gen-current-law.py [DATA_DIR [OUTPUT_DIR]]

DATA_DIR defaults to data/current-law and OUTPUT_DIR to src/rules, both beside this script's
folder. Every file is checked before anything is written (consecutive years and ages, brackets
that join, base taxes that follow from the rates, a choice for every disputed joint-table cell);
a failed check writes nothing. The build never runs this script: its output is committed.
"""

import csv
import os
import sys
from decimal import Decimal

HEADER_NAME = "current_law_data.h"
SOURCE_NAME = "current_law_data.cpp"
VALUES_PER_LINE = 12


def fail(message):
    sys.stderr.write("gen-current-law: " + message + "\n")
    sys.exit(1)


def read(data_dir, name, columns):
    path = os.path.join(data_dir, name)
    with open(path, newline="") as f:
        reader = csv.reader(f)
        header = next(reader, None)
        if header is None or header[:len(columns)] != columns:
            fail("%s: header %r does not start with %r" % (name, header, columns))
        rows = []
        for line_no, row in enumerate(reader, start=2):
            if len(row) != len(header):
                fail("%s line %d: %d fields, expected %d" % (name, line_no, len(row), len(header)))
            rows.append((line_no, dict(zip(header, row))))
    return rows


def whole(name, line_no, text):
    if not text.isdigit():
        fail("%s line %d: %r is not a whole amount" % (name, line_no, text))
    return int(text)


def decimal(name, line_no, text):
    try:
        value = Decimal(text)
    except ArithmeticError:
        fail("%s line %d: %r is not a number" % (name, line_no, text))
    if not value.is_finite() or value < 0:
        fail("%s line %d: %r is not a number" % (name, line_no, text))
    return value


def one_decimal(name, line_no, text):
    head, dot, tenth = text.partition(".")
    if not (head.isdigit() and dot and len(tenth) == 1 and tenth.isdigit()):
        fail("%s line %d: %r is not a one-decimal number" % (name, line_no, text))
    return text


def consecutive(name, keys):
    for previous, current in zip(keys, keys[1:]):
        if current != previous + 1:
            fail("%s: %d follows %d" % (name, current, previous))


# ---- Estate and gift ---------------------------------------------------------------------------

def read_exclusions(data_dir):
    name = "estate-gift-exclusion.csv"
    rows = []
    for line_no, r in read(data_dir, name, ["year", "basic_exclusion", "lifetime_gift_exemption",
                                            "top_estate_rate", "top_gift_rate"]):
        rate = decimal(name, line_no, r["top_estate_rate"])
        if decimal(name, line_no, r["top_gift_rate"]) != rate:
            fail("%s line %d: estate and gift top rates differ" % (name, line_no))
        rows.append((whole(name, line_no, r["year"]), whole(name, line_no, r["basic_exclusion"]), rate))
    consecutive(name, [year for year, _, _ in rows])
    return rows


def read_schedule(data_dir):
    name = "unified-rate-schedule.csv"
    rows = []
    for line_no, r in read(data_dir, name, ["over", "not_over", "base_tax", "rate_on_excess"]):
        not_over = None if r["not_over"] == "" else whole(name, line_no, r["not_over"])
        rows.append((whole(name, line_no, r["over"]), not_over, decimal(name, line_no, r["base_tax"]),
                     decimal(name, line_no, r["rate_on_excess"])))
    if not rows or rows[0][0] != 0 or rows[0][2] != 0:
        fail("%s: the schedule must start at 0 with no base tax" % name)
    if rows[-1][1] is not None:
        fail("%s: the last bracket must have no upper limit" % name)
    for (over, not_over, base, rate), (next_over, _, next_base, next_rate) in zip(rows, rows[1:]):
        if not_over != next_over:
            fail("%s: bracket %d..%s does not join %d" % (name, over, not_over, next_over))
        if base + (not_over - over) * rate != next_base:
            fail("%s: base tax %s at %d does not follow from the bracket below" % (name, next_base, next_over))
        if next_rate <= rate:
            fail("%s: rates must rise" % name)
    return [(over, rate) for over, _, _, rate in rows]


def read_annual_exclusions(data_dir):
    name = "annual-gift-exclusion.csv"
    rows = [(whole(name, n, r["year"]), whole(name, n, r["annual_exclusion_per_donee"]))
            for n, r in read(data_dir, name, ["year", "annual_exclusion_per_donee"])]
    consecutive(name, [year for year, _ in rows])
    for (_, previous), (year, amount) in zip(rows, rows[1:]):
        if amount % 1000 != 0 or amount < previous:
            fail("%s: %d in %d is not a rising multiple of 1,000" % (name, amount, year))
    return rows


# ---- Distributions -------------------------------------------------------------------------------

def date_number(name, line_no, text):
    parts = text.split("-")
    if len(parts) != 3 or not all(p.isdigit() for p in parts):
        fail("%s line %d: %r is not a date" % (name, line_no, text))
    return int(parts[0]) * 10000 + int(parts[1]) * 100 + int(parts[2])


def next_day(number):
    year, month, day = number // 10000, number // 100 % 100, number % 100
    days = [31, 29 if year % 4 == 0 and (year % 100 != 0 or year % 400 == 0) else 28, 31, 30, 31, 30,
            31, 31, 30, 31, 30, 31][month - 1]
    if day < days:
        return number + 1
    if month < 12:
        return year * 10000 + (month + 1) * 100 + 1
    return (year + 1) * 10000 + 101


def read_applicable_ages(data_dir):
    name = "rmd-start-age.csv"
    rows = []
    for line_no, r in read(data_dir, name, ["born_on_or_after", "born_on_or_before", "applicable_age"]):
        start = None if r["born_on_or_after"] == "" else date_number(name, line_no, r["born_on_or_after"])
        end = None if r["born_on_or_before"] == "" else date_number(name, line_no, r["born_on_or_before"])
        age = r["applicable_age"]
        if age.isdigit():
            years, half = int(age), False
        elif age.endswith(".5") and age[:-2].isdigit():
            years, half = int(age[:-2]), True
        else:
            fail("%s line %d: age %r is neither whole nor a half year" % (name, line_no, age))
        rows.append((start, end, years, half))
    if not rows or rows[0][0] is not None or rows[-1][1] is not None:
        fail("%s: the first range must be open below and the last open above" % name)
    for (_, end, _, _), (start, _, _, _) in zip(rows, rows[1:]):
        if end is None or start is None or next_day(end) != start:
            fail("%s: the birth date ranges must join day to day" % name)
    return [(end or 0, years, half) for _, end, years, half in rows]


def read_age_table(data_dir, name, value_column):
    rows = [(whole(name, n, r["age"]), one_decimal(name, n, r[value_column]))
            for n, r in read(data_dir, name, ["age", value_column])]
    consecutive(name, [age for age, _ in rows])
    return rows[0][0], [value for _, value in rows]


def joint_block_end(age):
    """Last spouse age of an owner's row: the end of the owner's ten-year block, 120 from 110."""
    return 120 if age >= 110 else age // 10 * 10 + 9


def read_joint_table(data_dir):
    name = "joint-last-survivor-2022.csv"
    cells = {}
    disputed = {}
    for n, r in read(data_dir, name, ["owner_age", "spouse_age", "distribution_period", "check",
                                      "second_source_value"]):
        key = (whole(name, n, r["owner_age"]), whole(name, n, r["spouse_age"]))
        if key in cells:
            fail("%s line %d: duplicate cell %d/%d" % (name, n, key[0], key[1]))
        cells[key] = one_decimal(name, n, r["distribution_period"])
        if r["check"] == "disagree":
            disputed[key] = one_decimal(name, n, r["second_source_value"])
        elif r["check"] not in ("agree", "one_source"):
            fail("%s line %d: unknown check %r" % (name, n, r["check"]))
    first = min(a for a, _ in cells)
    last = max(a for a, _ in cells)
    for a in range(first, last + 1):
        for b in range(first, joint_block_end(a) + 1):
            if (a, b) not in cells:
                fail("%s: missing cell %d/%d" % (name, a, b))
    if len(cells) != sum(joint_block_end(a) - first + 1 for a in range(first, last + 1)):
        fail("%s: cells outside the owner rows' blocks" % name)
    for (a, b), value in cells.items():
        if (b, a) in cells and cells[(b, a)] != value:
            fail("%s: %d/%d and %d/%d differ" % (name, a, b, b, a))

    choices_name = "joint-last-survivor-2022-choices.csv"
    chosen = {}
    for n, r in read(data_dir, choices_name, ["owner_age", "spouse_age", "primary_value", "second_value",
                                              "neighbour_fit", "chosen_value", "reason"]):
        key = (whole(choices_name, n, r["owner_age"]), whole(choices_name, n, r["spouse_age"]))
        if key not in disputed:
            fail("%s line %d: %d/%d is not a disputed cell" % (choices_name, n, key[0], key[1]))
        if r["primary_value"] != cells[key] or r["second_value"] != disputed[key]:
            fail("%s line %d: the two values do not match the table" % (choices_name, n))
        if r["chosen_value"] not in (cells[key], disputed[key]):
            fail("%s line %d: the choice is neither transcription's value" % (choices_name, n))
        if not r["reason"].strip():
            fail("%s line %d: a choice needs its reason" % (choices_name, n))
        chosen[key] = r["chosen_value"]
    for key in disputed:
        if key not in chosen:
            fail("%s: no choice for the disputed cell %d/%d" % (choices_name, key[0], key[1]))
    cells.update(chosen)

    # The lower triangle (owner at least as old as the spouse) holds every pair once.
    def at(a, b):
        return Decimal(cells[(max(a, b), min(a, b))])

    for a in range(first, last + 1):
        for b in range(first, a + 1):
            if a < last and at(a + 1, b) > at(a, b):
                fail("joint table rises from %d/%d to %d/%d" % (a, b, a + 1, b))
            if b < a and at(a, b + 1) > at(a, b):
                fail("joint table rises from %d/%d to %d/%d" % (a, b, a, b + 1))
    rows = [[cells[(a, b)] for b in range(first, a + 1)] for a in range(first, last + 1)]
    return first, last, rows


# ---- Income tax ----------------------------------------------------------------------------------

def read_social_security(data_dir):
    name = "social-security-taxation.csv"
    by_status = {}
    for n, r in read(data_dir, name, ["filing_status", "base_amount", "adjusted_base_amount",
                                      "share_up_to_above_base", "share_up_to_above_adjusted_base"]):
        by_status[r["filing_status"]] = (whole(name, n, r["base_amount"]),
                                         whole(name, n, r["adjusted_base_amount"]),
                                         decimal(name, n, r["share_up_to_above_base"]),
                                         decimal(name, n, r["share_up_to_above_adjusted_base"]))
    for status in ("single", "married_filing_jointly"):
        if status not in by_status:
            fail("%s: no row for %s" % (name, status))
    return by_status["married_filing_jointly"], by_status["single"]


def capital_gain_steps(data_dir):
    """The capital gain rate for a flat federal rate, as steps "above this federal rate".

    A federal rate is placed in the lowest ordinary bracket whose rate is not below it, and gets
    the capital gain rate in force at that bracket's lower limit of taxable income. Both filing
    statuses must give the same steps.
    """
    name = "capital-gains-2026.csv"
    ltcg, ordinary = {}, {}
    for n, r in read(data_dir, name, ["table", "filing_status", "rate", "taxable_income_over",
                                      "taxable_income_not_over"]):
        row = (whole(name, n, r["taxable_income_over"]), decimal(name, n, r["rate"]))
        if r["table"] == "ltcg":
            ltcg.setdefault(r["filing_status"], []).append(row)
        elif r["table"] == "ordinary":
            ordinary.setdefault(r["filing_status"], []).append(row)
    results = []
    for status in ("married_filing_jointly", "single"):
        if status not in ltcg or status not in ordinary:
            fail("%s: no brackets for %s" % (name, status))
        gains = sorted(ltcg[status])
        steps = []
        previous_rate = Decimal(0)
        for lower, federal_rate in sorted(ordinary[status]):
            gain_rate = [rate for over, rate in gains if over <= lower][-1]
            if not steps or steps[-1][1] != gain_rate:
                steps.append((previous_rate, gain_rate))
            previous_rate = federal_rate
        results.append(steps)
    if results[0] != results[1]:
        fail("%s: the filing statuses give different steps %r and %r" % (name, results[0], results[1]))
    return results[0]


# ---- Output --------------------------------------------------------------------------------------

def literal(value):
    """A decimal as a C++ floating-point literal ("0" becomes "0.0")."""
    text = str(value)
    return text if "." in text else text + ".0"


def value_lines(values, indent="    "):
    lines = []
    for start in range(0, len(values), VALUES_PER_LINE):
        lines.append(indent + " ".join("%5sf," % v for v in values[start:start + VALUES_PER_LINE]))
    return lines


def render_header(t):
    out = [
        "// Generated by scripts/gen-current-law.py from data/current-law/. Do not edit by hand.",
        "//",
        "// The figures of the law in force today. Use the functions of rules/current_law.h and",
        "// rules/current_distributions.h instead of reading these tables directly.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        '#include "core/numbers.h"',
        "",
        "namespace kel::detail {",
        "",
        "// Basic exclusion amount and top estate and gift tax rate by year of death or gift.",
        "struct ExclusionYear {",
        "    int Year;",
        "    std::int64_t BasicExclusion;",
        "    double TopRate;",
        "};",
        "inline constexpr int kExclusionYearCount = %d;" % len(t["exclusions"]),
        "extern const ExclusionYear kExclusionYears[kExclusionYearCount];",
        "",
        "// The unified rate schedule: the rate on the part of an amount above each lower limit.",
        "struct RateBracket {",
        "    std::int64_t Over;",
        "    double Rate;",
        "};",
        "inline constexpr int kRateBracketCount = %d;" % len(t["schedule"]),
        "extern const RateBracket kUnifiedRateSchedule[kRateBracketCount];",
        "",
        "// Annual gift exclusion per donee by year.",
        "struct AnnualExclusionYear {",
        "    int Year;",
        "    std::int64_t Amount;",
        "};",
        "inline constexpr int kAnnualExclusionYearCount = %d;" % len(t["annual"]),
        "extern const AnnualExclusionYear kAnnualExclusionYears[kAnnualExclusionYearCount];",
        "",
        "// The age at which required distributions begin, by the last birth date (year * 10000 +",
        "// month * 100 + day) of each range; 0 closes the last, open range.",
        "struct ApplicableAgeRange {",
        "    int BornOnOrBefore;",
        "    int WholeYears;",
        "    bool PlusHalfYear;",
        "};",
        "inline constexpr int kApplicableAgeRangeCount = %d;" % len(t["ages"]),
        "extern const ApplicableAgeRange kApplicableAgeRanges[kApplicableAgeRangeCount];",
        "",
        "// Uniform Lifetime and Single Life tables of 2022; the last age means that age and older.",
        "inline constexpr int kUniformLifetimeFirstAge = %d;" % t["uniform"][0],
        "inline constexpr int kUniformLifetimeAgeCount = %d;" % len(t["uniform"][1]),
        "extern const Single kUniformLifetime2022[kUniformLifetimeAgeCount];",
        "inline constexpr int kSingleLifeFirstAge = %d;" % t["single"][0],
        "inline constexpr int kSingleLifeAgeCount = %d;" % len(t["single"][1]),
        "extern const Single kSingleLife2022[kSingleLifeAgeCount];",
        "",
        "// Joint and Last Survivor table of 2022, one row per older age from the first to the last",
        "// age, each holding the younger ages from the first age up to the older age.",
        "inline constexpr int kJointFirstAge = %d;" % t["joint"][0],
        "inline constexpr int kJointLastAge = %d;" % t["joint"][1],
        "inline constexpr int kJointCellCount = %d;" % sum(len(r) for r in t["joint"][2]),
        "extern const Single kJointLastSurvivor2022[kJointCellCount];",
        "",
        "// Thresholds of provisional income above which a share of Social Security is taxed.",
        "struct SocialSecurityRow {",
        "    std::int64_t Base;",
        "    std::int64_t AdjustedBase;",
        "    Single BaseShare;",
        "    Single AdjustedBaseShare;",
        "};",
        "extern const SocialSecurityRow kSocialSecurityMarriedFilingJointly;",
        "extern const SocialSecurityRow kSocialSecurityOtherwise;",
        "",
        "// Long-term capital gain rate for a household whose federal rate is above each step.",
        "struct CapitalGainStep {",
        "    Single FederalRateAbove;",
        "    Single Rate;",
        "};",
        "inline constexpr int kCapitalGainStepCount = %d;" % len(t["gains"]),
        "extern const CapitalGainStep kCapitalGainSteps[kCapitalGainStepCount];",
        "",
        "}  // namespace kel::detail",
    ]
    return "\n".join(out) + "\n"


def render_source(t):
    out = [
        "// Generated by scripts/gen-current-law.py from data/current-law/. Do not edit by hand.",
        "// data/current-law/README.md gives the source of every value.",
        "",
        '#include "rules/%s"' % HEADER_NAME,
        "",
        "namespace kel::detail {",
        "",
        "// clang-format off",
        "const ExclusionYear kExclusionYears[kExclusionYearCount] = {",
    ]
    out += ["    {%d, %d, %s}," % (year, amount, literal(rate)) for year, amount, rate in t["exclusions"]]
    out += ["};", "", "const RateBracket kUnifiedRateSchedule[kRateBracketCount] = {"]
    out += ["    {%d, %s}," % (over, literal(rate)) for over, rate in t["schedule"]]
    out += ["};", "", "const AnnualExclusionYear kAnnualExclusionYears[kAnnualExclusionYearCount] = {"]
    out += ["    {%d, %d}," % (year, amount) for year, amount in t["annual"]]
    out += ["};", "", "const ApplicableAgeRange kApplicableAgeRanges[kApplicableAgeRangeCount] = {"]
    out += ["    {%d, %d, %s}," % (end, years, "true" if half else "false") for end, years, half in t["ages"]]
    out += ["};", "", "// ages %d..%d" % (t["uniform"][0], t["uniform"][0] + len(t["uniform"][1]) - 1),
            "const Single kUniformLifetime2022[kUniformLifetimeAgeCount] = {"]
    out += value_lines(t["uniform"][1])
    out += ["};", "", "// ages %d..%d" % (t["single"][0], t["single"][0] + len(t["single"][1]) - 1),
            "const Single kSingleLife2022[kSingleLifeAgeCount] = {"]
    out += value_lines(t["single"][1])
    out += ["};", "", "const Single kJointLastSurvivor2022[kJointCellCount] = {"]
    first = t["joint"][0]
    for index, row in enumerate(t["joint"][2]):
        out.append("    // older age %d, younger ages %d..%d" % (first + index, first, first + index))
        out += value_lines(row)
    out += ["};", ""]
    for label, (base, adjusted, share, adjusted_share) in (("MarriedFilingJointly", t["social"][0]),
                                                           ("Otherwise", t["social"][1])):
        out.append("const SocialSecurityRow kSocialSecurity%s = {%d, %d, %sf, %sf};"
                   % (label, base, adjusted, literal(share), literal(adjusted_share)))
    out += ["", "const CapitalGainStep kCapitalGainSteps[kCapitalGainStepCount] = {"]
    out += ["    {%sf, %sf}," % (literal(above), literal(rate)) for above, rate in t["gains"]]
    out += ["};", "// clang-format on", "", "}  // namespace kel::detail"]
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) > 3:
        sys.stderr.write(__doc__)
        return 2
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    data_dir = argv[1] if len(argv) > 1 else os.path.join(root, "data", "current-law")
    out_dir = argv[2] if len(argv) > 2 else os.path.join(root, "src", "rules")
    tables = {
        "exclusions": read_exclusions(data_dir),
        "schedule": read_schedule(data_dir),
        "annual": read_annual_exclusions(data_dir),
        "ages": read_applicable_ages(data_dir),
        "uniform": read_age_table(data_dir, "uniform-lifetime-2022.csv", "distribution_period"),
        "single": read_age_table(data_dir, "single-life-2022.csv", "life_expectancy"),
        "joint": read_joint_table(data_dir),
        "social": read_social_security(data_dir),
        "gains": capital_gain_steps(data_dir),
    }
    if tables["exclusions"][-1][2] != tables["schedule"][-1][1]:
        fail("the last year's top rate is not the schedule's top rate")
    for name, text in ((HEADER_NAME, render_header(tables)), (SOURCE_NAME, render_source(tables))):
        with open(os.path.join(out_dir, name), "w", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
