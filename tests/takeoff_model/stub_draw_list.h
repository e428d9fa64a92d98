#pragma once
// A draw list whose abstract slots do nothing, for tests and benchmarks of the
// draw list's own code. A test derives from it and overrides what it watches.
#include "takeoff_model/draw_list.h"

class StubDrawList : public TQMRCustomDrawList {
public:
    // Round Up answers for the drawing list when there is one.
    bool RoundUp() const override { return DrawingList() ? DrawingList()->RoundUp() : fStubRoundUp; }
    void setRoundUp(bool v) override
    {
        if (DrawingList())
            DrawingList()->setRoundUp(v);
        fStubRoundUp = v;
    }

    void Draw() override {}
    void DrawSubTotal() override {}
    void CircleDrawn(int, int, int) override {}
    void PrintCurrentCell(double, double, int, int, int, bool, double, double, QPainter*) override {}
    void RotatePrintPoint(int&, int&, bool) override {}
    void CreateCellList() override {}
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

private:
    bool fStubRoundUp = false;
};
