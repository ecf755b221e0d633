/*
 * Turns the result graph models into Qt Charts content, both for a window's chart view and for
 * pictures painted onto printed pages. FillChart is the single entry point: it empties the chart,
 * picks a font set for screen or print, and passes the variant's alternative to one of four fill
 * routines. Each fill routine creates its series and axes with new and hands them to the chart.
 * PaintGraph builds a throwaway scene around a fresh chart, fills it for print, lays it out at a
 * logical size and renders it scaled into the painter's target. ResultChartView keeps the last
 * graph shown and grows its minimum height so a vertical axis title fits.
 */
#include "desktop/result_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kel {

// Any index outside the six named colours falls back to black, the same as the Black entry.
QColor ChartPaletteColor(int index) {
    switch (index) {
        case chart_color::Black: return QColor(0, 0, 0);
        case chart_color::Gray: return QColor(128, 128, 128);
        case chart_color::LightBlue: return QColor(40, 100, 255);
        case chart_color::LightGreen: return QColor(0, 175, 60);
        case chart_color::LightRed: return QColor(235, 40, 40);
        case chart_color::White: return QColor(255, 255, 255);
        default: return QColor(0, 0, 0);
    }
}

// The family comes back unchanged when it is installed (in any letter case) or when no substitute
// is found. Only the two spellings of Arial are mapped, first to Arial and then to Liberation
// Sans.
QString ResolveFontFamily(const QString& family) {
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
    const QString lower = family.toLower();
    if (lower == "ariel" || lower == "arial") {
        if (installed.contains("Arial", Qt::CaseInsensitive)) return "Arial";
        if (installed.contains("Liberation Sans", Qt::CaseInsensitive)) return "Liberation Sans";
    }
    return family;
}

// Every result font starts from the resolved Arial family, so windows and printed pictures share
// one face.
QFont ResultFont(double pointSize, bool bold) {
    QFont font(ResolveFontFamily("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The four faces one chart uses: axis labels, axis titles, the legend, and the chart's own title.
struct ChartFonts {
    QFont labels;
    QFont titles;
    QFont legend;
    QFont chartTitle;
};

// Print gives 9-pixel faces with an 11-pixel bold title, and screen gives 8-point faces with a
// 10-point bold title. Hinting is turned off in print so the glyphs keep their shapes when the
// picture is scaled.
ChartFonts FontsFor(ChartUse use) {
    if (use == ChartUse::Print) {
        // Sized in the picture's own pixels: a printer's resolution must not grow the text.
        auto font = [](int pixels, bool bold) {
            QFont f = ResultFont(8, bold);
            f.setPixelSize(pixels);
            f.setHintingPreference(QFont::PreferNoHinting);
            return f;
        };
        return {font(9, false), font(9, false), font(9, false), font(11, true)};
    }
    return {ResultFont(8), ResultFont(8), ResultFont(8), ResultFont(10, true)};
}

// Removing an axis hands it back to the caller, so each one is deleted here; removeAllSeries
// deletes the series itself. The title is reset because only the pie sets one, and a later graph
// would otherwise keep it.
void Clear(QChart& chart) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(QString());
}

// An empty or inverted range is widened to one unit above low before applyNiceNumbers rounds the
// ends outwards: 5..5 becomes 5..6. Labels show whole numbers only.
QValueAxis* ValueAxis(const ChartFonts& fonts, double low, double high) {
    auto* axis = new QValueAxis;
    if (high <= low) high = low + 1;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    axis->setLabelFormat("%.0f");
    axis->setLabelsFont(fonts.labels);
    axis->setTitleFont(fonts.titles);
    return axis;
}

// Point i of each series sits at x = i + 1, so the years count from 1. low and high start at zero,
// so the value axis always includes zero: values from 30 to 90 give 0..90 before rounding.
void FillYearly(QChart& chart, const YearlyGraph& graph, const ChartFonts& fonts) {
    double low = 0;
    double high = 0;
    for (const GraphSeries& s : graph.series) {
        auto* line = new QLineSeries;
        line->setName(Q(s.legend));
        QPen pen(ChartPaletteColor(s.color));
        pen.setWidthF(2);
        line->setPen(pen);
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            line->append(static_cast<double>(i + 1), s.values[i]);
            low = std::min(low, s.values[i]);
            high = std::max(high, s.values[i]);
        }
        chart.addSeries(line);
    }

    auto* years = new QCategoryAxis;
    years->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // At least 1..2, so a graph with a single point still has a range with some width.
    years->setRange(1, std::max(2, graph.NumPoints()));
    years->setStartValue(1);
    for (int point : graph.LabelledPoints())
        years->append(Q(graph.labels[static_cast<std::size_t>(point - 1)]), point);
    years->setLabelsFont(fonts.labels);
    years->setGridLineVisible(false);
    chart.addAxis(years, Qt::AlignBottom);

    QValueAxis* amounts = ValueAxis(fonts, low, high);
    chart.addAxis(amounts, Qt::AlignLeft);
    // This loop must follow addAxis, because a series can attach only to an axis the chart already
    // holds. Every series added above gets both axes.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(years);
        series->attachAxis(amounts);
    }
    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignRight);
}

// A pie with no slices keeps its title, adds no series and hides the legend.
void FillPie(QChart& chart, const EstatePie& pie, const ChartFonts& fonts) {
    chart.setTitle(Q(pie.title));
    chart.setTitleFont(fonts.chartTitle);
    if (pie.slices.empty()) {
        chart.legend()->setVisible(false);
        return;
    }
    auto* series = new QPieSeries;
    for (const PieSlice& s : pie.slices) {
        QPieSlice* slice = series->append(Q(s.legend), s.value);
        slice->setBrush(ChartPaletteColor(s.color));
        slice->setPen(QPen(Qt::white, 1));
        slice->setLabelVisible(false);
    }
    series->setPieSize(0.85);
    // The pie sits at the left, its legend beside it.
    series->setHorizontalPosition(0.3);
    chart.addSeries(series);
    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignRight);
}

void FillHistogram(QChart& chart, const Histogram& histogram, const ChartFonts& fonts) {
    // One bar set holds every bar in the order of histogram.values, and the edge labels below are
    // matched to the bars by position.
    auto* set = new QBarSet(Q(kPercentProbability));
    set->setColor(ChartPaletteColor(chart_color::LightBlue));
    set->setBorderColor(ChartPaletteColor(chart_color::LightBlue).darker(130));
    double high = 0;
    for (double v : histogram.values) {
        set->append(v);
        high = std::max(high, v);
    }
    auto* series = new QBarSeries;
    series->setBarWidth(0.9);
    series->append(set);
    chart.addSeries(series);

    auto* edges = new QBarCategoryAxis;
    QStringList labels;
    qsizetype longest = 0;
    for (const std::string& l : histogram.labels) {
        labels << Q(l);
        // longest is the length in characters of the widest edge label; it decides below whether
        // the labels are slanted.
        longest = std::max(longest, labels.back().size());
    }
    edges->append(labels);
    // Twenty bars leave room for about four characters under each: longer edges ("133.21") are
    // slanted and shown whole instead of cut short.
    if (longest > 4) {
        edges->setLabelsAngle(-45);
        edges->setTruncateLabels(false);
    }
    edges->setTitleText(Q(histogram.bottomTitle));
    // Twenty labels share the width: a smaller face keeps them whole on the printed picture.
    QFont edgeFont = fonts.labels;
    // Only pixel-sized fonts, which are the print set, shrink by 2 pixels (9 to 7). Screen fonts
    // are sized in points, so pixelSize returns -1 and they are left as they are.
    if (edgeFont.pixelSize() > 0) edgeFont.setPixelSize(edgeFont.pixelSize() - 2);
    edges->setLabelsFont(edgeFont);
    edges->setTitleFont(fonts.titles);
    edges->setGridLineVisible(false);
    chart.addAxis(edges, Qt::AlignBottom);
    series->attachAxis(edges);

    // The percent axis starts at zero; when every bar is zero, ValueAxis widens 0..0 to 0..1.
    QValueAxis* percent = ValueAxis(fonts, 0, high);
    percent->setTitleText(Q(histogram.leftTitle));
    chart.addAxis(percent, Qt::AlignLeft);
    series->attachAxis(percent);
    chart.legend()->setVisible(false);
}

// Draws the curve as a line with a dot at each point. When a level is given, it also draws a
// dashed horizontal line at the level's first value, spanning the whole x range.
void FillCurve(QChart& chart, const CurveGraph& graph, const ChartFonts& fonts) {
    if (graph.x.empty()) {
        chart.legend()->setVisible(false);
        return;
    }
    auto* line = new QLineSeries;
    line->setName(Q(graph.curve.legend));
    line->setPen(QPen(ChartPaletteColor(graph.curve.color), 2));
    auto* marks = new QScatterSeries;
    marks->setMarkerSize(7);
    marks->setColor(ChartPaletteColor(graph.curve.color));
    marks->setBorderColor(ChartPaletteColor(graph.curve.color));
    // Pairs stop at the shorter of x and values, so trailing numbers without a partner are
    // dropped.
    for (std::size_t i = 0; i < graph.x.size() && i < graph.curve.values.size(); ++i) {
        line->append(graph.x[i], graph.curve.values[i]);
        marks->append(graph.x[i], graph.curve.values[i]);
    }
    const double low = graph.x.front();
    // The x range runs from the first x to the last and is at least one unit wide: a lone x of 3
    // gives 3..4.
    const double high = std::max(graph.x.back(), low + 1);
    chart.addSeries(line);
    chart.addSeries(marks);
    if (!graph.level.values.empty()) {
        auto* level = new QLineSeries;
        level->setName(Q(graph.level.legend));
        level->setPen(QPen(ChartPaletteColor(graph.level.color), 2, Qt::DashLine));
        level->append(low, graph.level.values.front());
        level->append(high, graph.level.values.front());
        chart.addSeries(level);
    }
    // Without this, the dot series would add a second legend entry for the same curve. Hiding its
    // marker leaves the legend with the line and the level only.
    chart.legend()->markers(marks).front()->setVisible(false);

    QValueAxis* x = ValueAxis(fonts, low, high);
    x->setTitleText(Q(graph.xTitle));
    // The vertical range comes from the model's yLow and yHigh, not from the plotted values.
    QValueAxis* y = ValueAxis(fonts, graph.yLow, graph.yHigh);
    y->setTitleText(Q(graph.yTitle));
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignBottom);
}

}  // namespace

// Each call starts from Clear, so refilling a chart with a new graph never stacks series or axes.
// Anything other than the four graph kinds leaves an empty chart with no legend. Print uses
// thinner margins.
void FillChart(QChart& chart, const ResultGraph& graph, ChartUse use) {
    Clear(chart);
    const ChartFonts fonts = FontsFor(use);
    chart.legend()->setFont(fonts.legend);
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.setBackgroundRoundness(0);
    chart.setDropShadowEnabled(false);
    chart.setMargins(use == ChartUse::Print ? QMargins(2, 2, 2, 2) : QMargins(6, 6, 6, 6));
    if (const auto* yearly = std::get_if<YearlyGraph>(&graph)) {
        FillYearly(chart, *yearly, fonts);
    } else if (const auto* pie = std::get_if<EstatePie>(&graph)) {
        FillPie(chart, *pie, fonts);
    } else if (const auto* histogram = std::get_if<Histogram>(&graph)) {
        FillHistogram(chart, *histogram, fonts);
    } else if (const auto* curve = std::get_if<CurveGraph>(&graph)) {
        FillCurve(chart, *curve, fonts);
    } else {
        chart.legend()->setVisible(false);
    }
}

// The scene owns the chart and deletes it when the scene goes at the end of this call. Rendering
// maps the logical rectangle onto target: a 600x400 chart drawn into a 6000x4000 device rectangle
// scales tenfold, and the pixel-sized print fonts scale with it.
void PaintGraph(QPainter& painter, const QRectF& target, const QSizeF& logicalSize, const ResultGraph& graph) {
    QGraphicsScene scene;
    auto* chart = new QChart;  // owned by the scene
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), logicalSize));
    FillChart(*chart, graph, ChartUse::Print);
    // These are set here rather than in FillChart, so only printed pictures get a white ground and
    // a light grey frame.
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(QPen(Qt::lightGray, 0.5));
    // Lay the chart out at its size before it is painted.
    chart->resize(logicalSize);
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), logicalSize));
    scene.render(&painter, target, QRectF(QPointF(0, 0), logicalSize));
}

ResultChartView::ResultChartView(QWidget* parent) : QChartView(new QChart, parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->setBackgroundRoundness(0);
    chart()->legend()->setVisible(false);
}

// The graph is kept so that Graph() returns what is on display.
void ResultChartView::ShowGraph(const ResultGraph& graph) {
    graph_ = graph;
    FillChart(*chart(), graph_, ChartUse::Screen);
    // A vertical axis's title runs along the plot's height and is cut short where the plot is
    // lower than the title is long ("Percent Prob..." over the histogram in a short window): the
    // view stays tall enough for the plot, the labels under it and the margins around it.
    if (givenMinimumHeight_ < 0) givenMinimumHeight_ = minimumHeight();
    constexpr int kRoomAroundPlot = 110;
    int least = givenMinimumHeight_;
    // Each titled vertical axis needs its title's length in pixels plus kRoomAroundPlot: a
    // 150-pixel title asks for at least 260.
    for (const QAbstractAxis* axis : chart()->axes(Qt::Vertical)) {
        if (axis->titleText().isEmpty()) continue;
        least = std::max(least, QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText()) +
                                    kRoomAroundPlot);
    }
    setMinimumHeight(least);
}

}  // namespace kel
