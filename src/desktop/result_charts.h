// The results windows' graphs with Qt Charts: the yearly line graph, the estate pie and the Monte
// Carlo histogram, drawn from the graph models of present/results_view.h, on screen and as the
// pictures of the printed document.
#pragma once

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>

#include "present/results_view.h"

namespace kel {

// The chart palette's colour for an index (9 light blue, 10 light green, 12 light red, 0 black,
// 8 grey, 15 white), toned so that lines and slices read on white paper.
QColor ChartPaletteColor(int index);

// "Arial", and "Ariel" as the printed documents name it, become the metric-compatible Liberation
// Sans where Arial itself is not installed.
QString ResolveFontFamily(const QString& family);
QFont ResultFont(double pointSize, bool bold = false);

enum class ChartUse { Screen, Print };

// Clears the chart and fills it with the graph. Nothing but an empty chart for std::monostate; a
// pie without slices shows its title only.
void FillChart(QChart& chart, const ResultGraph& graph, ChartUse use = ChartUse::Screen);

// Paints the graph as a picture into `target` (device coordinates of the painter), laid out as a
// chart of `logicalSize` pixels.
void PaintGraph(QPainter& painter, const QRectF& target, const QSizeF& logicalSize, const ResultGraph& graph);

// The graph area of a results window.
class ResultChartView : public QChartView {
    Q_OBJECT
public:
    explicit ResultChartView(QWidget* parent = nullptr);
    void ShowGraph(const ResultGraph& graph);
    const ResultGraph& Graph() const { return graph_; }

private:
    ResultGraph graph_;
    int givenMinimumHeight_ = -1;  // the least height the window asked for, before any title
};

}  // namespace kel
