#pragma once
// What the drawing manager's line dialog edits for an arrow or a highlight:
// the manager fills a request, the dialog runner shows it and, on OK, writes
// the values back and returns true.
#include "foundation/qmr_base_const.h"

#include <QString>

#include <functional>

struct TLineStyleRequest {
    QString Caption;    // empty: the dialog's own caption
    QString INISection; // "Arrow Properties Dialog" or "Highlight Properties Dialog"
    bool ShowArrow = false;
    QString CommentLines; // arrows only
    TColor LineColor = 255;
    TPenStyle LineStyle = platform::psSolid;
    int LineWidth = 2;
    bool AssociatedArrow = false;
    int AssociatedComment = -1;
    int AssociatedLocation = 0;
};

using TLineStyleDialogRunner = std::function<bool(TLineStyleRequest& Request)>;
