/*
 * Turns two plans' calculation and simulation results into ComparedPlan figures, and then into
 * side-by-side tables, a graph and a printable document. TakeCalculatedFigures and
 * TakeSimulationFigures fill each side first, converting to today's dollars when asked; the table,
 * graph and print builders only read those sides. Years are matched by calendar year across the
 * two sides. Every difference column is B minus A, left blank when either side lacks the figure.
 * The simulation section prints only when SimulationsComparable finds both sides run with equal
 * trials and seed.
 */
#include "present/plan_comparison.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "core/numbers.h"
#include "montecarlo/monte_carlo.h"
#include "present/todays_dollars.h"

namespace kel {

void TakeCalculatedFigures(ComparedPlan& side, Plan& plan, bool complete, Currency endingEstate,
                           bool todaysDollars) {
    // Every field is reset first, so a side filled again keeps nothing from before. When the
    // calculation is incomplete, the early return leaves no years and default totals, and
    // EndingEstate and Total hide those because complete is false.
    side.complete = complete;
    side.years.clear();
    side.endingEstate = endingEstate;
    side.totals = {};
    if (!complete || !plan.PlanResults) return;
    PLANRESULTS& results = *plan.PlanResults;
    std::vector<YearlyDataRecord> years = CombinedYears(results);
    side.totals = results.EstateTotals();
    if (todaysDollars) {
        const CostOfLivingIndex index = CostOfLivingIndex::ForPlan(plan);
        // The ending estate and the estate totals are both converted by the index of the one year
        // EndingEstateYear gives, so they stay in step with each other; the yearly records are
        // converted year by year.
        const int year = EndingEstateYear(plan, complete);
        years = RecordsInTodaysDollars(std::move(years), index);
        side.endingEstate = index.InTodaysDollars(endingEstate, year);
        side.totals = EstateTotalsInTodaysDollars(side.totals, index, year);
    }
    // Keyed by calendar year so both sides line up; if two records share a CurrentYear, the later
    // one replaces the earlier.
    for (const YearlyDataRecord& r : years) side.years[r.CurrentYear] = r;
}

void TakeSimulationFigures(ComparedPlan& side, Plan& plan, bool simulationComplete, bool todaysDollars) {
    const Parameters* params = plan.Params();
    // Trials and seed come from the parameters even without results, 0 without parameters.
    // SimulationsComparable compares these, not the trials run. Without results the summary is
    // reset so no earlier figures linger.
    side.simulated = true;
    side.simulationComplete = simulationComplete;
    side.trials = params != nullptr ? params->Trials : 0;
    side.seed = params != nullptr ? params->Seed : 0;
    if (!plan.MonteCarloResults) {
        side.trialsRun = 0;
        side.summary = {};
        return;
    }
    const MonteCarlo& results = *plan.MonteCarloResults;
    side.trialsRun = results.ResultsCount();
    // In today's dollars the results are converted before summarizing, so the percentiles are
    // taken of the converted estates.
    side.summary = todaysDollars ? SummarizeSimulation(SimulationInTodaysDollars(results)) : SummarizeSimulation(results);
}

std::vector<int> ComparedYears(const ComparedPlan& a, const ComparedPlan& b) {
    // A std::set merges and sorts both sides' years without duplicates: A with 2030 and 2031 and B
    // with 2031 and 2032 give 2030, 2031, 2032.
    std::set<int> years;
    for (const auto& [year, record] : a.years) years.insert(year);
    for (const auto& [year, record] : b.years) years.insert(year);
    return {years.begin(), years.end()};
}

const YearlyDataRecord* ComparedYear(const ComparedPlan& side, int year) {
    // find keeps the map unchanged and turns a missing year into null, which the tables show as a
    // blank and the graph as 0.
    const auto it = side.years.find(year);
    return it == side.years.end() ? nullptr : &it->second;
}

namespace {

TableCell AmountOrBlank(std::optional<Currency> amount) { return amount ? MoneyCell(*amount) : TextCell(""); }

// A caption, both amounts and their difference.
TableRow MoneyRow(const std::string& caption, std::optional<Currency> a, std::optional<Currency> b) {
    // The difference needs both amounts: A 100,000 and B 120,000 give 20,000, and either one
    // missing gives a blank.
    return {TextCell(caption), AmountOrBlank(a), AmountOrBlank(b),
            a && b ? MoneyCell(*b - *a) : TextCell("")};
}

TableRow SideHeadings() { return {TextCell(""), TextCell("A"), TextCell("B"), TextCell("B - A")}; }

}  // namespace

ResultTable ComparisonYearsTable(const ComparedPlan& a, const ComparedPlan& b) {
    ResultTable rows;
    rows.push_back({TextCell("Year"), TextCell("A End Balance"), TextCell("A Net Payout"), TextCell("B End Balance"),
                    TextCell("B Net Payout"), TextCell("End Balance B - A"), TextCell("Net Payout B - A")});
    for (int year : ComparedYears(a, b)) {
        const YearlyDataRecord* ra = ComparedYear(a, year);
        const YearlyDataRecord* rb = ComparedYear(b, year);
        TableRow row = {YearCell(year)};
        // The inner loop adds A's end balance and net payout, then B's, so the cells follow the
        // heading's column order before the two differences.
        for (const YearlyDataRecord* r : {ra, rb}) {
            row.push_back(r ? MoneyCell(r->YearsEndingBalance) : TextCell(""));
            row.push_back(r ? MoneyCell(r->YearsNetPayout) : TextCell(""));
        }
        row.push_back(ra && rb ? MoneyCell(rb->YearsEndingBalance - ra->YearsEndingBalance) : TextCell(""));
        row.push_back(ra && rb ? MoneyCell(rb->YearsNetPayout - ra->YearsNetPayout) : TextCell(""));
        rows.push_back(std::move(row));
    }
    return rows;
}

ResultTable ComparisonEstateTable(const ComparedPlan& a, const ComparedPlan& b) {
    ResultTable rows = {SideHeadings()};
    // A side whose calculation is incomplete yields no ending estate or totals, so its column and
    // the difference are blank on every row.
    rows.push_back(MoneyRow("Ending estate of the principals:", a.EndingEstate(), b.EndingEstate()));
    for (const EstateTotalLine& line : kEstateTotalLines)
        rows.push_back(MoneyRow(line.caption, a.Total(line.member), b.Total(line.member)));
    return rows;
}

std::optional<double> FundedShare(const ComparedPlan& side) {
    const FundedEveryYear& f = side.summary.funding;
    // No trials means no share, which also keeps the division off zero; 850 funded of 1000 trials
    // gives 0.85.
    if (f.trials <= 0) return std::nullopt;
    return static_cast<double>(f.funded) / f.trials;
}

std::optional<Currency> EstatePercentileOf(const ComparedPlan& side, int percentile) {
    // The first summary entry with this percentile wins; a percentile the summary lacks gives
    // nothing, shown as a blank.
    for (const EstatePercentile& p : side.summary.percentiles)
        if (p.percentile == percentile) return p.estate;
    return std::nullopt;
}

std::string PointsText(double difference) {
    // The difference becomes percentage points rounded to one decimal place by RoundHalfAway: 0.85
    // - 0.80 gives 5.0, printed whole as "+5"; -0.025 gives -2.5, printed "-2.5".
    const double points = RoundHalfAway(difference * 100.0, 1);
    char buf[32];
    if (points == std::floor(points)) {
        std::snprintf(buf, sizeof buf, "%+.0f", points);
    } else {
        std::snprintf(buf, sizeof buf, "%+.1f", points);
    }
    // A zero difference, negative zero included, prints as "0" rather than a signed "+0".
    std::string text = points == 0 ? std::string("0") : std::string(buf);
    return text + " points";
}

ResultTable ComparisonSimulationTable(const ComparedPlan& a, const ComparedPlan& b) {
    ResultTable rows = {SideHeadings()};
    const std::optional<double> sa = FundedShare(a);
    const std::optional<double> sb = FundedShare(b);
    const auto share = [](const ComparedPlan& side, const std::optional<double>& s) {
        return s ? TextCell(FormatShareOfTrials(side.summary.funding.funded, side.summary.funding.trials)) : TextCell("");
    };
    rows.push_back({TextCell("Funded every year, share of trials:"), share(a, sa), share(b, sb),
                    sa && sb ? TextCell(PointsText(*sb - *sa)) : TextCell("")});
    for (int p : kEstatePercentiles)
        rows.push_back(MoneyRow("Final estate, " + Ordinal(p) + " percentile:", EstatePercentileOf(a, p),
                                EstatePercentileOf(b, p)));
    return rows;
}

bool SimulationsComparable(const ComparedPlan& a, const ComparedPlan& b) {
    // Requiring both shares keeps out a side whose summary holds no trials, even when trials and
    // seed match.
    return a.simulated && b.simulated && a.trials == b.trials && a.seed == b.seed && FundedShare(a) &&
           FundedShare(b);
}

std::optional<YearlyGraph> ComparisonGraph(const ComparedPlan& a, const ComparedPlan& b) {
    const std::vector<int> years = ComparedYears(a, b);
    // A line graph needs two points, so one year or none gives no graph.
    if (years.size() < 2) return std::nullopt;
    YearlyGraph graph;
    for (int year : years) graph.labels.push_back(std::to_string(year));
    graph.labelEvery = YearLabelEvery(graph.NumPoints());
    struct Side {
        const ComparedPlan* plan;
        const char* legend;
        int color;
    };
    for (const Side& s : {Side{&a, "A End Balance ($000s)", chart_color::LightBlue},
                          Side{&b, "B End Balance ($000s)", chart_color::LightRed}}) {
        GraphSeries series{s.legend, s.color, {}};
        for (int year : years) {
            const YearlyDataRecord* r = ComparedYear(*s.plan, year);
            // A side lacking a year is drawn at 0 there, and balances are in thousands: 125,000
            // plots as 125.
            series.values.push_back(r ? r->YearsEndingBalance.ToDouble() / 1000.0 : 0.0);
        }
        graph.series.push_back(std::move(series));
    }
    return graph;
}

std::string ComparisonHeading(const std::string& titleA, const std::string& titleB, const std::string& dollarsPhrase) {
    return kPlanComparisonTitle + " - A: " + titleA + " and B: " + titleB + ", differences B - A, " + dollarsPhrase;
}

namespace {

// A table of its own widths: the caption (or year) column, then equal amount columns across the
// page.
void AddComparisonTable(PrintDocument& document, const ResultTable& rows, int firstWidth, int amountWidth) {
    if (rows.empty()) return;
    PrintTable table;
    table.formats.push_back({PrintAlign::Left, firstWidth});
    // The column count comes from the first row, and only that row is marked as a header.
    for (std::size_t c = 1; c < rows[0].size(); ++c) table.formats.push_back({PrintAlign::Right, amountWidth});
    for (std::size_t j = 0; j < rows.size(); ++j) table.rows.push_back({CellTexts(rows[j]), j == 0});
    PrintBlock block;
    block.kind = PrintBlockKind::Table;
    block.table = std::move(table);
    document.blocks.push_back(std::move(block));
}

}  // namespace

PrintDocument ComparisonPrintDocument(const PrintRequest& request, const std::string& heading, const ComparedPlan& a,
                                      const ComparedPlan& b) {
    PrintDocument document = StartPrintDocument(request);
    document.Paragraph(heading, true);
    document.Paragraph("");
    document.Paragraph("End Balances Of Both Plans", true);
    PrintPicture picture;
    // The picture is added with its size even when there is no graph, leaving the area under its
    // heading empty.
    if (auto graph = ComparisonGraph(a, b)) picture.graph = *graph;
    picture.widthTwips = kPrintGraphWidth;
    picture.heightTwips = kPrintResultGraphHeight;
    document.Picture(std::move(picture));
    document.Paragraph("Both Plans, Year-By-Year", true);
    // The years table's seven columns take 700 + 6 x 1450 = 9400 twips; the three-amount tables
    // below take 3600 + 3 x 2000 = 9600.
    AddComparisonTable(document, ComparisonYearsTable(a, b), 700, 1450);
    document.Paragraph("");
    document.Paragraph("Ending Estates And Estate Distributions", true);
    AddComparisonTable(document, ComparisonEstateTable(a, b), 3600, 2000);
    if (SimulationsComparable(a, b)) {
        document.Paragraph("");
        // A's trials and seed serve for both, since SimulationsComparable has checked that B's are
        // equal.
        document.Paragraph("Monte Carlo Simulations, " + std::to_string(a.trials) + " Trials, Seed " +
                               std::to_string(a.seed),
                           true);
        AddComparisonTable(document, ComparisonSimulationTable(a, b), 3600, 2000);
    }
    return document;
}

}  // namespace kel
