/*
 * Gives a drawing list one set of scale, line, fill, point and rounding values that answer for the
 * current cell when there is one and for the drawing's own fields otherwise. The getters choose
 * between the two through the currentHas... tests, and the setters hand setValue two actions, one
 * for the field and one for the cell list. Deleted, hidden and last-takeoff values belong to the
 * drawing alone and call UpdateDrawingString. The queries at the end go over the cells of the
 * current drawing for scales, points and extents.
 */
#include "takeoff_model/current_values.h"

#include "takeoff_model/record_text.h"

#include <cmath>

// ---------------------------------------------------------------------------
// TQMRCustomDrawingList

TQMRCustomDrawingList::TQMRCustomDrawingList() = default;

TQMRCustomDrawingList::~TQMRCustomDrawingList() = default;

bool TQMRCustomDrawingList::currentHasCellList() const
{
    // The drawing number is checked before celllist() is called, so the list is not asked for
    // while no valid drawing is current. The tests built on this one rely on it to dereference
    // celllist() without a check of their own.
    return Count() > 0 && fDrawingNo >= 0 && fDrawingNo < Count() && celllist() != nullptr;
}

bool TQMRCustomDrawingList::currentHasCells() const
{
    return currentHasCellList() && celllist()->Count() > 0;
}

bool TQMRCustomDrawingList::currentHasCell() const
{
    if (!currentHasCells())
        return false;
    // Having cells does not mean that one is current: an index of -1 or one past the end counts as
    // none, and the getters then fall back to the drawing's field.
    const int i = celllist()->CellIndex();
    return i >= 0 && i < celllist()->Count();
}

void TQMRCustomDrawingList::raiseMessage(const QString& caption, const QString& text, TMsgDlgType type,
                                         TMsgDlgButtons buttons, int helpContext, TMsgDlgBtn defaultButton)
{
    // The answer is left in FMessageResult. With no handler set nothing is assigned, so it keeps
    // the result of the message before.
    if (OnMessageEvent)
        FMessageResult =
            QMRRaiseMessageEvent(OnMessageEvent, caption, text, type, buttons, helpContext, defaultButton, this);
}

// --- values answering for the current cell --------------------------------

const QString& TQMRCustomDrawingList::Scale() const { return currentHasCell() ? celllist()->Scale() : fScale; }

void TQMRCustomDrawingList::setScale(const QString& v)
{
    // Users type scale names: a comma or line break would split the entry.
    const QString s = recordtext::SanitizeField(v);
    // Both actions take the cleaned text, so the drawing and the cell cannot end up with different
    // spellings of one scale.
    setValue([&] { fScale = s; }, [&](TQMRCustomCellList& c) { c.setScale(s); });
}

const QString& TQMRCustomDrawingList::ScaleY() const
{
    return currentHasCell() ? celllist()->ScaleY() : fScaleY;
}

void TQMRCustomDrawingList::setScaleY(const QString& v)
{
    // Cleaned for the same reason as in setScale.
    const QString s = recordtext::SanitizeField(v);
    setValue([&] { fScaleY = s; }, [&](TQMRCustomCellList& c) { c.setScaleY(s); });
}

double TQMRCustomDrawingList::ScaleSkew() const
{
    return currentHasCell() ? celllist()->ScaleSkew() : fScaleSkew;
}

void TQMRCustomDrawingList::setScaleSkew(double v)
{
    setValue([&] { fScaleSkew = v; }, [&](TQMRCustomCellList& c) { c.setScaleSkew(v); });
}

double TQMRCustomDrawingList::Factor() const { return currentHasCell() ? celllist()->Factor() : fFactor; }

void TQMRCustomDrawingList::setFactor(double v)
{
    setValue([&] { fFactor = v; }, [&](TQMRCustomCellList& c) { c.setFactor(v); });
}

double TQMRCustomDrawingList::FactorY() const { return currentHasCell() ? celllist()->FactorY() : fFactorY; }

void TQMRCustomDrawingList::setFactorY(double v)
{
    setValue([&] { fFactorY = v; }, [&](TQMRCustomCellList& c) { c.setFactorY(v); });
}

bool TQMRCustomDrawingList::DualScale() const
{
    return currentHasCell() ? celllist()->DualScale() : fDualScale;
}

void TQMRCustomDrawingList::setDualScale(bool v)
{
    // The actions capture by reference and are built in the call itself, so they are meant to run
    // before setValue returns; they must not be stored for later.
    setValue([&] { fDualScale = v; }, [&](TQMRCustomCellList& c) { c.setDualScale(v); });
}

TColor TQMRCustomDrawingList::LineColor() const
{
    return currentHasCell() ? celllist()->LineColor() : fLineColor;
}

void TQMRCustomDrawingList::setLineColor(TColor v)
{
    setValue([&] { fLineColor = v; }, [&](TQMRCustomCellList& c) { c.setLineColor(v); });
}

TPenStyle TQMRCustomDrawingList::LineStyle() const
{
    return currentHasCell() ? celllist()->LineStyle() : fLineStyle;
}

void TQMRCustomDrawingList::setLineStyle(TPenStyle v)
{
    setValue([&] { fLineStyle = v; }, [&](TQMRCustomCellList& c) { c.setLineStyle(v); });
}

int TQMRCustomDrawingList::LineWidth() const
{
    return currentHasCell() ? celllist()->LineWidth() : fLineWidth;
}

void TQMRCustomDrawingList::setLineWidth(int v)
{
    setValue([&] { fLineWidth = v; }, [&](TQMRCustomCellList& c) { c.setLineWidth(v); });
}

int TQMRCustomDrawingList::FillStyle() const
{
    return currentHasCell() ? celllist()->FillStyle() : fFillStyle;
}

void TQMRCustomDrawingList::setFillStyle(int v)
{
    setValue([&] { fFillStyle = v; }, [&](TQMRCustomCellList& c) { c.setFillStyle(v); });
}

TKXPointStyle TQMRCustomDrawingList::PointStyle() const
{
    // The point glyph follows the cell record as soon as the drawing has
    // cells, even with none current.
    return currentHasCells() ? celllist()->PointStyle() : fPointStyle;
}

void TQMRCustomDrawingList::setPointStyle(TKXPointStyle v)
{
    // The setter goes the same way as the others although the getter uses the looser
    // currentHasCells test.
    setValue([&] { fPointStyle = v; }, [&](TQMRCustomCellList& c) { c.setPointStyle(v); });
}

int TQMRCustomDrawingList::Style() const { return currentHasCell() ? celllist()->Style() : fStyle; }

void TQMRCustomDrawingList::setStyle(int v)
{
    setValue([&] { fStyle = v; }, [&](TQMRCustomCellList& c) { c.setStyle(v); });
}

int TQMRCustomDrawingList::Rounding() const { return currentHasCell() ? celllist()->Rounding() : fRounding; }

void TQMRCustomDrawingList::setRounding(int v)
{
    setValue([&] { fRounding = v; }, [&](TQMRCustomCellList& c) { c.setRounding(v); });
}

bool TQMRCustomDrawingList::RoundUp() const
{
    // Read from the cell's record through CellInfo(), unlike its neighbours, which ask the cell
    // list directly.
    return currentHasCell() ? celllist()->CellInfo().RoundUp() : fRoundUp;
}

void TQMRCustomDrawingList::setRoundUp(bool v)
{
    // setRoundingInfo takes the rounding and its direction together, so the cell's present
    // Rounding() is passed back in to leave it unchanged.
    setValue([&] { fRoundUp = v; },
             [&](TQMRCustomCellList& c) { c.setRoundingInfo(c.Rounding(), v); });
}

void TQMRCustomDrawingList::setUnits(int v)
{
    setValue([&] { fUnits = v; }, [&](TQMRCustomCellList& c) { c.setUnits(v); });
}

int TQMRCustomDrawingList::CurrentUnits() const { return currentHasCell() ? celllist()->Units() : fUnits; }

// --- drawing-only values ---------------------------------------------------

void TQMRCustomDrawingList::setDeleted(bool v)
{
    // There is no test for an unchanged value here, unlike in setHide, so each call updates the
    // drawing string. The field is set first so that the update sees the new value.
    fDeleted = v;
    UpdateDrawingString();
}

void TQMRCustomDrawingList::setHide(bool v)
{
    // An unchanged value returns early and spares the update of the drawing string.
    if (v == fHide)
        return;
    fHide = v;
    UpdateDrawingString();
}

void TQMRCustomDrawingList::setLastTakeoffCell(const QString& v)
{
    if (v == fLastTakeoffCell)
        return;
    fLastTakeoffCell = v;
    UpdateDrawingString();
}

// --- defaults for new drawings ---------------------------------------------

void TQMRCustomDrawingList::setDefaultFillStyle(int v)
{
    // With no drawings yet, the working value follows the default at once. As soon as one exists,
    // just the default changes and the present fill style stays. The other default setters follow
    // the same rule.
    FDefaultFillStyle = v;
    if (Count() == 0)
        fFillStyle = v;
}

void TQMRCustomDrawingList::setDefaultLineColor(TColor v)
{
    FDefaultLineColor = v;
    if (Count() == 0)
        fLineColor = v;
}

void TQMRCustomDrawingList::setDefaultLineStyle(TPenStyle v)
{
    FDefaultLineStyle = v;
    if (Count() == 0)
        fLineStyle = v;
}

void TQMRCustomDrawingList::setDefaultLineWidth(int v)
{
    FDefaultLineWidth = v;
    if (Count() == 0)
        fLineWidth = v;
}

void TQMRCustomDrawingList::setDefaultPointStyle(TKXPointStyle v)
{
    // Changes no cell: even with an empty list it touches just the default and the drawing's own
    // field.
    FDefaultPointStyle = v;
    if (Count() == 0)
        fPointStyle = v;
}

// --- whole-drawing queries -------------------------------------------------

bool TQMRCustomDrawingList::MultipleScales()
{
    if (!currentHasCellList())
        return false;
    TQMRCustomCellList& cells = *celllist();
    if (cells.Count() == 0)
        return false;
    // Scale() answers for the cell at the current index, so comparing cells means moving that
    // index. It is remembered here to be put back, and this is why the method is not const.
    const int former = cells.CellIndex();
    // Kept as a copy, because what Scale() returns changes as the index moves. With cells 1:50,
    // 1:50, 1:100 and the first current, the third differs and ends the loop.
    const QString scale = cells.Scale();
    bool differs = false;
    for (int i = 0; i < cells.Count() && !differs; ++i) {
        cells.setCellIndex(i);
        differs = cells.Scale() != scale;
    }
    // A former index that is out of range is not restored; -1, meaning no current cell, is set
    // instead.
    cells.setCellIndex(former >= -1 && former < cells.Count() ? former : -1);
    return differs;
}

bool TQMRCustomDrawingList::HavePoints() const
{
    if (!currentHasCellList())
        return false;
    const TQMRCustomCellList& cells = *celllist();
    // Objects(i) reaches each point list without moving the current cell, so this query can be
    // const. A cell with no list or an empty one is passed over.
    for (int i = 0; i < cells.Count(); ++i)
        if (const TQMRPointList* points = cells.Objects(i); points && points->Count() > 0)
            return true;
    return false;
}

void TQMRCustomDrawingList::MinMax(double& dMinX, double& dMaxX, double& dMinY, double& dMaxY)
{
    // The four bounds are widened, never reset, so the caller must give them starting values and
    // gets these back when there is no cell list. Starting from 100 and -100, cells spanning x
    // 2..5 and -1..3 give -1 and 5.
    if (!currentHasCellList())
        return;
    const TQMRCustomCellList& cells = *celllist();
    for (int i = 0; i < cells.Count(); ++i) {
        TQMRPointList* points = cells.Objects(i);
        if (!points)
            continue;
        double minX = 0;
        double minY = 0;
        double maxX = 0;
        double maxY = 0;
        // GetMinMax takes both minimums and then both maximums, whereas this method's own
        // parameters go axis by axis; all are doubles, so a mix-up would still compile.
        points->GetMinMax(minX, minY, maxX, maxY);
        // Minimum and maximum are tested separately because one cell can widen both sides, as the
        // first one usually does.
        if (minX < dMinX)
            dMinX = minX;
        if (maxX > dMaxX)
            dMaxX = maxX;
        if (minY < dMinY)
            dMinY = minY;
        if (maxY > dMaxY)
            dMaxY = maxY;
    }
}
