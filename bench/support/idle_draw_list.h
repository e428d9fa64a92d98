#pragma once
// A draw list whose abstract slots do nothing, for benchmarks of the draw
// list's own work (measurement, drawing-data text). It owns a drawing list,
// as the draw lists of the control do.
#include "takeoff_model/draw_list.h"
#include "takeoff_model/drawing_list.h"

#include <memory>

class IdleDrawList : public TQMRCustomDrawList {
public:
    IdleDrawList() { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    TQMRDrawingListOS& drawings() const { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }

    bool RoundUp() const override { return false; }
    void setRoundUp(bool) override {}
    void Draw() override {}
    void DrawSubTotal() override {}
    void CircleDrawn(int, int, int) override {}
    void PrintCurrentCell(double, double, int, int, int, bool, double, double, QPainter*) override {}
    void RotatePrintPoint(int&, int&, bool) override {}
    void CreateCellList() override { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    double GetHitRadius() override { return 0; }
    void doPrintTakeoff(double, double, int, int, int, bool, double, double) override {}
    void doPrintDrawing(int, int, double, double, bool, double&, double&, QRect&) override {}
    void doPrintStyles(QPainter*, QRect&) override {}
    void ParseSheetInfo(int) override {}
    void ApplySettings() override {}
    void ChangeDrawingIndex(int) override {}
    int ChangeStyle(int) override { return 0; }
    QString ExtDrawingName(const QString&) override { return {}; }
    void PrintStyles(QPainter*, QRect&, bool) override {}
    void PrintTitleBlock(QPainter*, QRect&, int, const QString&) override {}
};
