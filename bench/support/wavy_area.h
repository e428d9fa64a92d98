#pragma once
// A large simple area for the measurement and editing benchmarks: a wavy
// closed outline (a star-like figure) of `points` lines, the closing line
// included, stored as the digitizer stores points (whole and three-decimal
// coordinates), in cell B2 of a draw list at 200 dpi.
#include "idle_draw_list.h"

#include <cmath>
#include <numbers>
#include <vector>

inline std::vector<TQMRRealPoint> WavyOutline(int points)
{
    std::vector<TQMRRealPoint> pts;
    const int corners = points - 1;
    for (int k = 0; k < corners; ++k) {
        const double a = 2 * std::numbers::pi * k / corners;
        const double r = 3000 + 200 * std::sin(25 * a);
        pts.push_back(TQMRRealPoint{std::round((5000 + r * std::cos(a)) * 1000) / 1000,
                                    std::round((5000 + r * std::sin(a)) * 1000) / 1000});
    }
    pts.push_back(pts.front());
    return pts;
}

inline void SetUpWavyArea(IdleDrawList& dl, int points)
{
    SetTolerance(1e-5);
    dl.drawings().AddDrawing(QStringLiteral("C:\\Plans\\A1.tif"), 1, 4, 1);
    dl.setSRC(QStringLiteral("Sheet1!$B$2"));
    dl.setTabletAction(taArea);
    dl.setXRes(200);
    dl.setYRes(200);
    dl.setAdjFactor(1);
    const std::vector<TQMRRealPoint> pts = WavyOutline(points);
    TQMRPointList& list = *dl.CurrentList();
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const TDrawAction a = k == 0 ? daMove : (k + 1 == pts.size() ? daClose : daLine);
        list.AddPoint(a, pts[k]);
    }
}
