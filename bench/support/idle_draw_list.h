#pragma once
// A draw list for benchmarks of the draw list's own work (measurement,
// drawing-data text): it owns a drawing list, as the draw lists of the
// control do, and rounds down; what it would show or print does nothing.
#include "takeoff_model/draw_list.h"
#include "takeoff_model/drawing_list.h"

#include <memory>

class IdleDrawList : public TQMRCustomDrawList {
public:
    IdleDrawList() { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
    TQMRDrawingListOS& drawings() const { return static_cast<TQMRDrawingListOS&>(*DrawingList()); }

    bool RoundUp() const override { return false; }
    void setRoundUp(bool) override {}
    void CreateCellList() override { setOwnedDrawingList(std::make_unique<TQMRDrawingListOS>()); }
};
