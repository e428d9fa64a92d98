#pragma once
// A draw list for tests of the draw list's own code: Round Up answers for the
// drawing list when there is one (else for itself); the other operations a
// subclass supplies do nothing, as in the base. A test derives from it and
// overrides what it watches.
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

private:
    bool fStubRoundUp = false;
};
