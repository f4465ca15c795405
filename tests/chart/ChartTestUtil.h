#pragma once

#include "Chart.h"

#include <QImage>
#include <memory>

// A shown chart of a fixed size with fixed axes, so that pixel probes are
// stable: bottom 0..4, left -12..2 unless a test changes them.
struct TChartProbe
{
    std::unique_ptr<TChart> Chart;

    TChartProbe()
        : Chart(std::make_unique<TChart>())
    {
        Chart->resize(800, 500);
        Chart->SetLegendVisible(false);
        Chart->BottomAxis()->SetMinMax(0, 4);
        Chart->LeftAxis()->SetMinMax(-12, 2);
        Chart->LeftAxis()->SetGridVisible(false);
        Chart->BottomAxis()->SetGridVisible(false);
        Chart->show();
    }
    QImage Grab()
    {
        Chart->Repaint();
        return Chart->grab().toImage();
    }
    // Widget pixel of a value pair on the bottom and left axes.
    QPoint At(double x, double y) const
    {
        return QPoint(int(Chart->BottomAxis()->CalcPosValue(x)), int(Chart->LeftAxis()->CalcPosValue(y)));
    }
    static bool Near(QColor a, QColor b, int tolerance = 40)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
    }
};
