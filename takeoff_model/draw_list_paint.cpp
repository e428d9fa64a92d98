// Takeoff painting: the figures of a cell in its style, the new piece while
// digitising, selection markers, the xor cursor and copy outline, the object
// being edited and the preview of several cells.
//
// Painting only reads the model. The display colour and width of a painting
// with ShowPoints on are values of the painting (fPaintOverride), never
// written to the cell.
#include "takeoff_model/draw_list.h"
#include "takeoff_model/arc_expansion.h"
#include "takeoff_model/canvas_points.h"
#include "takeoff_model/figure_reader.h"

#include "foundation/drawing_helpers.h"
#include "foundation/geometry.h"
#include "platform/ui/screen.h"
#include "platform/ui/thin_raster.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/current_values.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <cstdint>

namespace {

// Restores the painter's state on every way out.
class PainterStateGuard {
public:
    // One save() on construction is paired with one restore() on destruction, so pen, brush and
    // composition mode set while the guard lives do not leak into the caller's painting, also when
    // a function returns early after the guard is made.
    explicit PainterStateGuard(QPainter& p) : fPainter(p) { fPainter.save(); }
    ~PainterStateGuard() { fPainter.restore(); }
    // A copy would call restore() a second time for a single save() and pop a state that belongs
    // to the caller.
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter& fPainter;
};


// The TFont for a point label painted in the painter's font.
TFont canvasFont(const QPainter& p)
{
    TFont f;
    const QFont& q = p.font();
    f.setName(q.family());
    int points = q.pointSize();
    // QFont gives a point size of -1 when the font was sized in pixels. The pixel size is then
    // converted at 96 pixels per inch: 16 pixels become 16 * 72 / 96 = 12 points. With neither
    // size set the label gets 8 points.
    if (points <= 0)
        points = q.pixelSize() > 0 ? platform::MulDiv(q.pixelSize(), 72, 96) : 8;
    f.setSize(points);
    return f;
}

} // namespace

// ---------------------------------------------------------------------------
// Display style

TColor TQMRCustomDrawList::paintLineColor() const
{
    // The primitives below are handed this colour rather than LineColor(), so that the override
    // set in DrawCell reaches the figures while the cell's own colour stays untouched.
    return fPaintOverride ? fPaintColor : LineColor();
}

int TQMRCustomDrawList::paintLineWidth() const
{
    return fPaintOverride ? fPaintWidth : LineWidth();
}

void TQMRCustomDrawList::setPointListCount(int n)
{
    // The count follows the figure being drawn: a start sets it to 1 and later points raise it.
    // Without a current list there is nothing to count and the call does nothing.
    if (TQMRPointList* list = CurrentList())
        list->setPointCount(n);
}

// ---------------------------------------------------------------------------
// Primitives

void TQMRCustomDrawList::SetPenAttributes(QPainter* Canvas, bool Xor, TColor Color, int Width, TPenStyle Style)
{
    if (!Canvas)
        return;
    // The painter is changed for good, with no save or restore here; ResetCanvasTools is the
    // counterpart that puts plain tools back.
    Canvas->setPen(CreateStylePen(Color, Width, Style));
    Canvas->setCompositionMode(Xor ? QPainter::RasterOp_NotSourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
}

void TQMRCustomDrawList::ResetCanvasTools(QPainter* Canvas)
{
    if (!Canvas)
        return;
    // These are fixed defaults, not the state found before: whatever pen, brush or mode the caller
    // had set is lost.
    Canvas->setPen(QPen(QColor(Qt::black), 1, Qt::SolidLine));
    Canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
    Canvas->setBrush(Qt::NoBrush);
}

void TQMRCustomDrawList::DrawLineTo(int X, int Y, TColor Color, TPenStyle Style, int Width, QPainter* Canvas,
                                    bool White)
{
    if (!Canvas)
        return;
    // Only the pen changes: it alone is put back.
    const QPen previous = Canvas->pen();
    Canvas->setPen(CreateStylePenEx(Color, Width, Style, White));
    // The line starts at fLastX, fLastY, which this method reads but does not move. The caller
    // advances the position afterwards, as DrawLineToPoint does.
    Canvas->drawLine(fLastX, fLastY, X, Y);
    Canvas->setPen(previous);
}

void TQMRCustomDrawList::DrawPolyline(const std::vector<QPoint>& Points, TColor Color, TPenStyle Style, int Width,
                                      int Count, QPainter* Canvas, bool White)
{
    // A count larger than the vector is cut down to its size, so the raw pointer handed on below
    // is not read past the last point.
    Count = std::min(Count, static_cast<int>(Points.size()));
    if (!Canvas)
        return;
    const TCanvasFacts facts = CanvasFactsOf(*Canvas);
    if (Count < 2 || OffCanvas(Points.data(), Count, Width, facts))
        return;
    // The store is declared in this scope because the pointer returned by RasterPoints may lead
    // into it and has to stay valid until the line is drawn.
    std::vector<QPoint> store;
    const QPoint* points = RasterPoints(facts, Points.data(), Count, store);
    const QPen pen = CreateStylePenEx(Color, Width, Style, White);
    // The thin raster is tried first. When it cannot be had for this canvas, or strokePolyline
    // returns false, control falls through to the painter below, so one of the two draws the line.
    if (fPaintThin && facts.RasterPixels)
        if (auto thin = platform::TThinRaster::of(*Canvas); thin && thin->strokePolyline(points, Count, false, pen))
            return;
    PainterStateGuard guard(*Canvas);
    Canvas->setPen(pen);
    Canvas->setBrush(Qt::NoBrush);
    Canvas->drawPolyline(points, Count);
}

void TQMRCustomDrawList::DrawPolygon(const std::vector<QPoint>& Points, TColor Color, bool White, bool Fill,
                                     TPenStyle Style, int FillStyle, int Width, int Count, QPainter* Canvas)
{
    Count = std::min(Count, static_cast<int>(Points.size()));
    if (!Canvas)
        return;
    const TCanvasFacts facts = CanvasFactsOf(*Canvas);
    // A closed figure repeats its first point at the end, so a triangle comes as 4 points. Fewer
    // than 4 enclose no area and nothing is painted, not even an outline.
    if (Count < 4 || OffCanvas(Points.data(), Count, Width, facts))
        return;
    std::vector<QPoint> store;
    const QPoint* points = RasterPoints(facts, Points.data(), Count, store);
    // Held in the function's scope because PaintPolygon gets a pointer to the object inside; it is
    // null when thin painting is off or not possible here.
    std::optional<platform::TThinRaster> thin;
    if (fPaintThin && facts.RasterPixels)
        thin = platform::TThinRaster::of(*Canvas);
    PainterStateGuard guard(*Canvas);
    // Which fill is decided by the cell's fill style; the pattern drawn is
    // the one asked for.
    const QBrush brush = Fill ? FigureFill(this->FillStyle(), Color, FillStyle, White) : QBrush(Qt::NoBrush);
    // White affects the brush alone: the outline pen is made from the figure's colour in both
    // cases.
    PaintPolygon(*Canvas, thin ? &*thin : nullptr, points, Count, brush, CreateStylePen(Color, Width, Style));
}

void TQMRCustomDrawList::DrawBezier(const TBezierArray& /*Points*/, TColor Color, TPenStyle Style, int Width,
                                    QPainter* /*Canvas*/, bool White)
{
    if (!fDrawCanvas)
        return;
    PainterStateGuard guard(*fDrawCanvas);
    fDrawCanvas->setPen(CreateStylePenEx(Color, Width, Style, White));
    fDrawCanvas->setBrush(Qt::NoBrush);
    // Element 0 is the start of the curve, 1 and 2 are its control points and 3 its end, all
    // already in screen coordinates because SetBezierPoint maps them when it stores them.
    QPainterPath path{QPointF(fBezierArray[0])};
    path.cubicTo(QPointF(fBezierArray[1]), QPointF(fBezierArray[2]), QPointF(fBezierArray[3]));
    fDrawCanvas->drawPath(path);
}

void TQMRCustomDrawList::DrawCurve(const TQMRRealPoint& P, bool White)
{
    // The end point has to be stored before drawing, since the path is built from the array.
    // Storing it also raises the point count, so no separate count is set here.
    SetBezierPoint(P, 3);
    DrawBezier(fBezierArray, paintLineColor(), LineStyle(), paintLineWidth(), fDrawCanvas, White);
    fLastX = fBezierArray[3].x();
    fLastY = fBezierArray[3].y();
}

void TQMRCustomDrawList::DrawCircle(int X1, int Y1, int X2, int Y2, int X3, int Y3, TColor Color, TPenStyle Style,
                                    int Width, QPainter* Canvas, int& CX, int& CY, int& R, bool Fill, bool White,
                                    int FillStyle)
{
    RCircle circle;
    CircleEquation(1, RXYCoord{static_cast<double>(X1), static_cast<double>(Y1)},
                   RXYCoord{static_cast<double>(X2), static_cast<double>(Y2)},
                   RXYCoord{static_cast<double>(X3), static_cast<double>(Y3)}, circle);
    // CX, CY and R keep the values the caller passed in. DrawCircleTo starts them at 0, so it
    // reports 0, 0, 0 for three points without a circle.
    if (GKernel.GeomError != 0)
        return; // the three points have no circle
    // The results are filled in before the canvas is checked, so a caller without a canvas still
    // learns the centre and radius.
    CX = platform::RoundToInt(circle.X);
    CY = platform::RoundToInt(circle.Y);
    R = platform::RoundToInt(circle.Radius);
    if (!Canvas)
        return;
    // A circle from stored points can lie far outside anything a painter can
    // draw (a nearly flat arc has a huge radius); its box would not fit an int.
    constexpr double kPaintLimit = 1 << 29;
    // The test is written as "not all below the limit" so that a NaN, which fails any comparison,
    // also ends here. With the limit of 2^29 the diameter stays below 2^30 and the box corners fit
    // an int.
    if (!(std::abs(circle.X) < kPaintLimit && std::abs(circle.Y) < kPaintLimit && circle.Radius < kPaintLimit))
        return;
    // The diameter is rounded from the exact radius, not doubled from R, which would double the
    // rounding error: a radius of 10.4 gives R = 10 but a box 21 wide.
    const int d = platform::RoundToInt(2 * circle.Radius);
    const QRect box(CX - R, CY - R, d, d);
    PainterStateGuard guard(*Canvas);
    if (Fill) {
        // Fill style 0 is a solid fill, 1 leaves the circle empty and other values choose a
        // pattern. The fill is painted first and without a pen, so that the outline drawn
        // afterwards lies on top of it.
        QBrush brush(Qt::NoBrush);
        if (FillStyle == 0)
            brush = CreateGPSolidBrush(Color, White);
        else if (FillStyle != 1)
            brush = CreateFillBrush(Color, FillStyle, White);
        if (brush.style() != Qt::NoBrush) {
            Canvas->setPen(Qt::NoPen);
            Canvas->setBrush(brush);
            Canvas->drawEllipse(box);
        }
    }
    Canvas->setPen(CreateStylePen(Color, Width, Style));
    Canvas->setBrush(Qt::NoBrush);
    Canvas->drawEllipse(box);
}

void TQMRCustomDrawList::DrawPointSymbol(int X, int Y, int HalfWidth, int HalfHeight, TColor Color,
                                         TKXPointStyle Style, int Width, QPainter* Canvas, const QString& Text,
                                         bool Number)
{
    if (!Canvas)
        return;
    const QPen pen = CreateStylePen(Color, Width, platform::psSolid);
    const QPoint c(X, Y);
    const int a = HalfWidth;
    const int b = HalfHeight;
    QPainter& g = *Canvas;
    // The combined styles are made by drawing two basic symbols over the same centre with the same
    // half sizes. An unknown style draws no symbol, but the point number below can still appear.
    switch (Style) {
    case kxpsCross: DrawPointCross(g, pen, c, a, b); break;
    case kxpsX: DrawPointX(g, pen, c, a, b); break;
    case kxpsBox: DrawPointBox(g, pen, c, a, b); break;
    case kxpsCircle: DrawPointCircle(g, pen, c, a, b); break;
    case kxpsTriangle: DrawPointTriangle(g, pen, c, a, b); break;
    case kxpsDiamond: DrawPointDiamond(g, pen, c, a, b); break;
    case kxpsBoxCross:
        DrawPointBox(g, pen, c, a, b);
        DrawPointCross(g, pen, c, a, b);
        break;
    case kxpsBoxX:
        DrawPointBox(g, pen, c, a, b);
        DrawPointX(g, pen, c, a, b);
        break;
    case kxpsCircleCross:
        DrawPointCircle(g, pen, c, a, b);
        DrawPointCross(g, pen, c, a, b);
        break;
    case kxpsCircleX:
        DrawPointCircle(g, pen, c, a, b);
        DrawPointX(g, pen, c, a, b);
        break;
    case kxpsDiamondCross:
        DrawPointDiamond(g, pen, c, a, b);
        DrawPointCross(g, pen, c, a, b);
        break;
    case kxpsDiamondX:
        DrawPointDiamond(g, pen, c, a, b);
        DrawPointX(g, pen, c, a, b);
        break;
    case kxpsCustom: {
        // The label is drawn 2 points larger per pen width above 1; the
        // canvas font itself is not changed.
        TFont font = canvasFont(g);
        // In 64 bits: a stored pen width can be any int.
        font.setSize(static_cast<int>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(font.Size()) + 2 * (static_cast<std::int64_t>(Width) - 1),
                                     1, 1000)));
        // A canvas font of 8 points and a width of 3 give 8 + 2 * 2 = 12 points. The clamp to
        // 1..1000 matters for widths below 1: a 1-point font with width 0 would otherwise come out
        // at -1.
        DrawPointText(c, g, Text, font, Color, true);
        break;
    }
    default: break;
    }
    // Both the caller's flag and the list's FNumberPoints must be on. The number stands just right
    // of the symbol, level with its lower edge, and is the value DrawCell last counted up to.
    if (Number && FNumberPoints)
        DrawPointText(QPoint(X + HalfWidth + 2, Y + HalfHeight), g, QString::number(FPointNumber), canvasFont(g),
                      Color, false);
}

// ---------------------------------------------------------------------------
// Drawing helpers in drawing coordinates

void TQMRCustomDrawList::DrawPointMarker(double X, double Y, bool Highlight)
{
    // The unit is a sixteenth of an inch, at least one pixel. At 96 pixels per inch u is 6; at an
    // fZoom of 400 s becomes 6 * 400 / 200 = 12, and the pen width doubles with it. Up to an fZoom
    // of 200 the marker stays at 6.
    const int u = std::max(1, platform::ScreenPixelsPerInch() / 16);
    const int s = std::max(u, platform::RoundToInt(u * fZoom / 200));
    const int width = platform::RoundToInt(static_cast<double>(paintLineWidth()) * s / u);
    const TPoint p = RealToScreen(X, Y);
    DrawPointSymbol(p.x(), p.y(), s, s, Highlight ? TColor(0x0000FF) : FSelectionColor, kxpsCross, width,
                    fDrawCanvas, QString(), false);
}

void TQMRCustomDrawList::DrawNewPoint(double X, double Y)
{
    const TPoint p = RealToScreen(X, Y);
    if (fDrawCanvas) {
        // The symbol size follows the canvas font; measured once per font.
        const QFont& font = fDrawCanvas->font();
        if (!fPointSymbolFont || !(*fPointSymbolFont == font)) {
            fPointSymbolFont = std::make_unique<QFont>(font);
            // The half size is one and a half times the advance of a G: with an advance of 8
            // pixels it is 12, so the symbol is 24 pixels across.
            fPointSymbolHalf = platform::RoundToInt(QFontMetrics(font).horizontalAdvance(u'G') * 1.5);
        }
        const int half = fPointSymbolHalf;
        QString text;
        const TKXPointStyle style = PointStyle();
        // The handler is asked for a text just for the custom style, since the other symbols draw
        // none. With no cell list it is given style 0, and without a handler the text stays empty.
        if (style == kxpsCustom && OnGetPointText) {
            TQMRCustomCellList* cells = currentCellList();
            OnGetPointText(cells ? cells->Style() : 0, text, this);
        }
        DrawPointSymbol(p.x(), p.y(), half, half, paintLineColor(), style, paintLineWidth(), fDrawCanvas, text,
                        FNumberPoints);
    }
    // The position and the count move on even when there is no canvas to paint on, so the state
    // after the call does not depend on the canvas.
    fLastX = p.x();
    fLastY = p.y();
    setPointListCount(1);
}

void TQMRCustomDrawList::MoveToPoint(double X, double Y)
{
    // Starts a figure without painting. The last position is kept in screen coordinates for
    // drawing, whereas fStartPoint keeps the drawing coordinates as given.
    const TPoint p = RealToScreen(X, Y);
    fLastX = p.x();
    fLastY = p.y();
    setPointListCount(1);
    fStartPoint = TQMRRealPoint{X, Y};
}

void TQMRCustomDrawList::DrawLineToPoint(double X, double Y, bool White)
{
    const TPoint p = RealToScreen(X, Y);
    // This has to come before fLastX and fLastY are updated: the line runs from the old position,
    // and the other order would draw a line of no length.
    DrawLineTo(p.x(), p.y(), paintLineColor(), LineStyle(), paintLineWidth(), fDrawCanvas, White);
    fLastX = p.x();
    fLastY = p.y();
    setPointListCount(PointCount() + 1);
}

void TQMRCustomDrawList::SetArcPoint(double X, double Y)
{
    // The middle point waits in screen coordinates until DrawCircleTo or DrawRectangle takes it as
    // the second of three points. DrawArcTo does not use it: arcs are worked out from the list's
    // own records.
    const TPoint p = RealToScreen(X, Y);
    fArcX = p.x();
    fArcY = p.y();
    setPointListCount(PointCount() + 1);
}

void TQMRCustomDrawList::SetBezierPoint(const TQMRRealPoint& P, int Index)
{
    // An index outside the array is not stored, though the point still counts below.
    if (Index >= 0 && Index < static_cast<int>(fBezierArray.size()))
        fBezierArray[static_cast<size_t>(Index)] = RealToScreen(P.X, P.Y);
    setPointListCount(PointCount() + 1);
}

void TQMRCustomDrawList::DrawArcTo(double X, double Y, int iIndex, bool White)
{
    // The count is taken before drawing so that it ends exactly one higher, whatever happens to it
    // while the arc is worked out.
    const int before = PointCount();
    DrawArcLine(iIndex, paintLineColor(), LineStyle(), paintLineWidth(), fDrawCanvas, White);
    const TPoint p = RealToScreen(X, Y);
    fLastX = p.x();
    fLastY = p.y();
    setPointListCount(before + 1);
}

void TQMRCustomDrawList::DrawArcLine(int iIndex, TColor Color, TPenStyle /*Style*/, int Width, QPainter* Canvas,
                                     bool White)
{
    TQMRPointList* list = CurrentList();
    // An arc needs its two lines before it.
    if (!list || iIndex < 2 || iIndex >= list->Count())
        return;
    TArc arc;
    double end = 0;
    RXYCoord p1;
    RXYCoord p2;
    RXYCoord p3;
    LineArcParameters(iIndex, arc.Circle, arc.Points, arc.Start, end, arc.Sweep, p1, p2, p3);
    // Two steps are needed: unRXY turns the arc's coordinates into drawing coordinates, and
    // RealToScreen maps those to the canvas.
    auto screenOf = [this](const RXYCoord& r) {
        double dx = 0;
        double dy = 0;
        unRXY(r.X, r.Y, dx, dy);
        return RealToScreen(dx, dy);
    };
    std::vector<QPoint> points;
    points.push_back(screenOf(p1));
    // The two ends are pushed from p1 and p3 themselves, so the expansion is asked for two points
    // fewer: with arc.Points at 12 it is asked for 10 in between.
    ExpandArc(arc, TArcStepping::FixedStep, arc.Points - 2,
              [&](double x, double y) { points.push_back(screenOf(RXYCoord{x, y})); });
    // Collinear points have no circle: the straight line from the first to
    // the third point stands for the arc.
    points.push_back(screenOf(p3));
    if (!Canvas)
        return;
    PainterStateGuard guard(*Canvas);
    // The line style is not applied to arcs.
    Canvas->setPen(CreateStylePenEx(Color, Width, platform::psSolid, White));
    Canvas->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void TQMRCustomDrawList::DrawCircleTo(double X, double Y, bool Fill, bool White, bool Notify)
{
    const TPoint p = RealToScreen(X, Y);
    int cx = 0;
    int cy = 0;
    int r = 0;
    // The three points are the last position, set by MoveToPoint, the stored middle and this end.
    // A start and a middle must therefore have been set first, or the circle runs through
    // leftovers of an earlier figure.
    DrawCircle(fLastX, fLastY, fArcX, fArcY, p.x(), p.y(), paintLineColor(), LineStyle(), paintLineWidth(),
               fDrawCanvas, cx, cy, r, Fill, White, FillStyle());
    // DrawCell and DrawEditObject pass false, so repainting a stored circle is not reported as a
    // newly drawn one.
    if (Notify)
        CircleDrawn(cx, cy, r);
    if (bRedraw) {
        // Cleared first: the redraw paints this circle again.
        bRedraw = false;
        Draw();
    }
    setPointListCount(3);
}

// From (0, 0), (10, 0) and (10, 5) the fourth corner is (0 + 10 - 10, 0 + 5 - 0) = (0, 5). The
// first corner is repeated as the fifth point, which closes the outline for DrawPolyline and meets
// DrawPolygon's minimum of 4. Corners that are not square give a parallelogram.
std::array<QPoint, 5> TQMRCustomDrawList::RectanglePoints(const QPoint& P1, const QPoint& P2, const QPoint& P3)
{
    // P4 is P2 reflected through the midpoint of P1P3.
    const QPoint P4(P1.x() + P3.x() - P2.x(), P1.y() + P3.y() - P2.y());
    return {P1, P2, P3, P4, P1};
}

void TQMRCustomDrawList::DrawRectangle(double X, double Y, bool Fill, bool White)
{
    // The first two corners come from MoveToPoint and SetArcPoint, as for a circle; this call
    // brings the third.
    const TPoint p3 = RealToScreen(X, Y);
    const std::array<QPoint, 5> corners = RectanglePoints(QPoint(fLastX, fLastY), QPoint(fArcX, fArcY), p3);
    const std::vector<QPoint> points(corners.begin(), corners.end());
    if (Fill)
        DrawPolygon(points, paintLineColor(), White, true, LineStyle(), FillStyle(), paintLineWidth(), 5,
                    fDrawCanvas);
    else
        DrawPolyline(points, paintLineColor(), LineStyle(), paintLineWidth(), 5, fDrawCanvas, White);
    setPointListCount(3);
}

// ---------------------------------------------------------------------------
// Figure buffers

void TQMRCustomDrawList::addPolyPoint(std::vector<QPoint>& points, double X, double Y)
{
    // The buffer holds screen points, while fStartPoint takes the drawing coordinates of the first
    // point added to an empty buffer.
    const TPoint p = RealToScreen(X, Y);
    points.push_back(MakeGPPoint(p.x(), p.y()));
    if (points.size() == 1)
        fStartPoint = TQMRRealPoint{X, Y};
}

void TQMRCustomDrawList::appendArcPoints(const TQMRPointList& list, int i, std::vector<QPoint>& points)
{
    // Arc points are rounded to whole drawing units before they are mapped to the screen, unlike
    // in DrawArcLine, which maps the exact values.
    auto add = [&](double rx, double ry) {
        double dx = 0;
        double dy = 0;
        unRXY(rx, ry, dx, dy);
        addPolyPoint(points, static_cast<double>(platform::Round(dx)), static_cast<double>(platform::Round(dy)));
    };
    // An arc end without two records before it is taken as a plain corner, so the figure keeps its
    // point. An index outside the list adds nothing.
    if (i < 2 || i >= list.Count()) {
        if (i >= 0 && i < list.Count()) {
            const TQMRRealPoint p = list.getPoint(i);
            addPolyPoint(points, p.X, p.Y);
        }
        return;
    }
    const RXYCoord p1 = MakeRXY(list.Strings(i - 2));
    const RXYCoord p2 = MakeRXY(list.Strings(i - 1));
    const RXYCoord p3 = MakeRXY(list.Strings(i));
    const TArc arc = MeasuredArc(p1, p2, p3);
    // Three points in a line have no circle, so the figure goes straight to the end point.
    if (!arc.HasCircle()) {
        const TQMRRealPoint p = list.getPoint(i);
        addPolyPoint(points, p.X, p.Y);
        return;
    }
    // The start of the arc is not added, because the step before the middle already put it in the
    // buffer; adding it would double the point. The end is taken from its record rather than from
    // the last computed step.
    ExpandArc(arc, TArcStepping::FixedStep, arc.Points - 2, add);
    add(p3.X, p3.Y);
}

void TQMRCustomDrawList::flushPolygon(std::vector<QPoint>& points, bool White)
{
    // Taken before the buffer is cleared. With fewer than 4 points nothing is painted, but the
    // position, the count and the clearing below still follow, so the buffer is ready for the next
    // figure.
    const int count = static_cast<int>(points.size());
    DrawPolygon(points, paintLineColor(), White, true, LineStyle(), FillStyle(), paintLineWidth(), count,
                fDrawCanvas);
    if (count > 0) {
        fLastX = points.back().x();
        fLastY = points.back().y();
    }
    setPointListCount(count);
    points.clear();
}

void TQMRCustomDrawList::flushPolyline(std::vector<QPoint>& points, bool White)
{
    // Used for a figure that is drawn as an outline without fill. With an empty buffer nothing is
    // painted and the last position stays, but the point count is set to 0.
    const int count = static_cast<int>(points.size());
    DrawPolyline(points, paintLineColor(), LineStyle(), paintLineWidth(), count, fDrawCanvas, White);
    if (count > 0) {
        fLastX = points.back().x();
        fLastY = points.back().y();
    }
    setPointListCount(count);
    points.clear();
}

void TQMRCustomDrawList::drawAnnotationLines(const QStringList& lines)
{
    if (lines.isEmpty() || !fDrawCanvas || !fAnnotation)
        return;
    // Must be declared before the scope object below: locals are destroyed in reverse order, so
    // the annotation gets its old canvas back before this one ceases to exist.
    TQPainterAnnotationCanvas canvas(*fDrawCanvas);
    // The annotation keeps its own canvas only while it paints here.
    struct CanvasScope {
        TAnnotation& a;
        TAnnotationCanvas* old;
        ~CanvasScope() { a.setCanvas(old); }
    } scope{*fAnnotation, fAnnotation->Canvas()};
    fAnnotation->setCanvas(&canvas);
    // The last line gets a line end too: A and B become A, line end, B, line end.
    fAnnotation->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    fAnnotation->setCADCanvas(fIsCAD);
    fAnnotation->setLineColor(paintLineColor());
    fAnnotation->Draw();
}

// ---------------------------------------------------------------------------
// The whole cell

void TQMRCustomDrawList::DrawCell()
{
    TQMRPointList* list = CurrentList();
    if (!list)
        return;
    // The sign is given at the start of a figure but needed when it is painted, so it is carried
    // from step to step.
    bool negative = false;
    FPointNumber = 0;
    QStringList annotationLines;
    if (list->Count() == 0)
        return;

    // With ShowPoints the figures are painted in the selection colour, one
    // pixel wide; the cell keeps its own colour and width.
    struct OverrideScope {
        TQMRCustomDrawList& d;
        bool oldOn;
        TColor oldColor;
        int oldWidth;
        // Puts back the values found on entry rather than switching the override off, so a
        // painting that runs inside another leaves the outer one's override in force.
        ~OverrideScope()
        {
            d.fPaintOverride = oldOn;
            d.fPaintColor = oldColor;
            d.fPaintWidth = oldWidth;
        }
    } scope{*this, fPaintOverride, fPaintColor, fPaintWidth};
    if (fShowPoints) {
        fPaintOverride = true;
        fPaintColor = FSelectionColor;
        fPaintWidth = 1;
    }


    const std::vector<TFigureStep> steps = ReadFigureSteps(*list);
    if (TabletAction() == taArea) {
        // An area can be filled only when its whole outline is known, so the points are gathered
        // here and painted at the close.
        std::vector<QPoint> pending;
        pending.reserve(steps.size() + 3);
        for (const TFigureStep& s : steps) {
            const TQMRRealPoint& p = s.Point;
            switch (s.Role) {
            case TFigureRole::Start:
                // A new start while points are waiting means the figure before was not closed. It
                // is painted as a polygon now, before the sign is overwritten below, because it
                // has to be painted with its own sign.
                if (!pending.empty())
                    flushPolygon(pending, negative);
                addPolyPoint(pending, p.X, p.Y);
                negative = s.Negative;
                break;
            case TFigureRole::LineTo: addPolyPoint(pending, p.X, p.Y); break;
            case TFigureRole::Close:
                // The closing point goes into the buffer first: with it a triangle reaches the 4
                // points DrawPolygon asks for.
                addPolyPoint(pending, p.X, p.Y);
                flushPolygon(pending, negative);
                break;
            // Stored for circles and rectangles. For an arc the step adds nothing to the buffer,
            // since appendArcPoints reads the middle from the list.
            case TFigureRole::Middle: SetArcPoint(p.X, p.Y); break;
            case TFigureRole::ArcEnd: appendArcPoints(*list, s.Line, pending); break;
            case TFigureRole::CircleStart:
            case TFigureRole::RectStart:
                MoveToPoint(p.X, p.Y);
                negative = s.Negative;
                break;
            case TFigureRole::CircleEnd: DrawCircleTo(p.X, p.Y, true, negative, false); break;
            case TFigureRole::RectEnd: DrawRectangle(p.X, p.Y, true, negative); break;
            case TFigureRole::CurveControl: SetBezierPoint(p, s.Control); break;
            case TFigureRole::CurveEnd: DrawCurve(p, negative); break;
            default:
                if (s.Annotation)
                    annotationLines.append(list->Strings(s.Line));
                break;
            }
        }
        // What is left after the last step was never closed, so it appears as an open line without
        // a fill.
        if (!pending.empty())
            flushPolyline(pending, negative);
    } else {
        for (const TFigureStep& s : steps) {
            const TQMRRealPoint& p = s.Point;
            // Each step counts, including one that draws no number, so a point's number is its
            // place among the steps: a point read as the third step shows 3.
            ++FPointNumber;
            if (fShowPoints)
                DrawPointMarker(p.X, p.Y, false);
            switch (s.Role) {
            case TFigureRole::Start:
            case TFigureRole::CircleStart:
            case TFigureRole::RectStart:
                negative = s.Negative;
                MoveToPoint(p.X, p.Y);
                break;
            case TFigureRole::Point: DrawNewPoint(p.X, p.Y); break;
            case TFigureRole::LineTo:
            case TFigureRole::Close: DrawLineToPoint(p.X, p.Y, negative); break;
            case TFigureRole::Middle: SetArcPoint(p.X, p.Y); break;
            case TFigureRole::ArcEnd: DrawArcTo(p.X, p.Y, s.Line, negative); break;
            case TFigureRole::CircleEnd: DrawCircleTo(p.X, p.Y, false, negative, false); break;
            case TFigureRole::RectEnd: DrawRectangle(p.X, p.Y, false, negative); break;
            default:
                if (s.Annotation)
                    annotationLines.append(list->Strings(s.Line));
                break;
            }
        }
    }
    // Painted after the figures, as one text made of all the lines found, and still inside the
    // override, so that with ShowPoints on it takes the selection colour too.
    drawAnnotationLines(annotationLines);
}

// ---------------------------------------------------------------------------
// The object being edited

void TQMRCustomDrawList::DrawEditObject()
{
    keepEditLayer();
    TQMRPointList* list = fEditPointList;
    if (!list || list->Count() == 0)
        return;
    std::vector<QPoint> points;
    points.reserve(100);
    // Read once and walked twice: first for the figures, then for the markers.
    const std::vector<TFigureStep> steps = ReadFigureSteps(*list);
    for (const TFigureStep& s : steps) {
        const TQMRRealPoint& p = s.Point;
        switch (s.Role) {
        case TFigureRole::Start:
        case TFigureRole::HighlightStart:
        case TFigureRole::LineTo:
        // Starts do not flush the buffer here, so all lines and arcs of the object form one
        // running outline.
        case TFigureRole::HighlightLine: addPolyPoint(points, p.X, p.Y); break;
        case TFigureRole::Middle: SetArcPoint(p.X, p.Y); break;
        case TFigureRole::ArcEnd: appendArcPoints(*list, s.Line, points); break;
        case TFigureRole::CircleStart:
        case TFigureRole::RectStart: MoveToPoint(p.X, p.Y); break;
        case TFigureRole::CircleEnd: DrawCircleTo(p.X, p.Y, true, false, false); break;
        case TFigureRole::RectEnd: DrawRectangle(p.X, p.Y, true, false); break;
        case TFigureRole::CurveControl: SetBezierPoint(p, s.Control); break;
        case TFigureRole::CurveEnd: DrawCurve(p, false); break;
        // A Close step adds no point of its own; areas and highlights are closed below from the
        // list's first point.
        default: break;
        }
    }
    const TTabletAction kind = TabletAction();
    if ((kind == taArea || kind == taHighlight) && !points.empty()) {
        // The outline is painted as a polyline, which does not close itself: for the corners (0,
        // 0), (10, 0), (10, 10) the first is added again as the fourth.
        const TQMRRealPoint first = list->getPoint(0);
        const TPoint s = RealToScreen(first.X, first.Y);
        points.push_back(MakeGPPoint(s.x(), s.y()));
    }
    flushPolyline(points, false);
    // The markers come after the outline so that it does not cover them.
    for (const TFigureStep& s : steps)
        DrawPointMarker(s.Point.X, s.Point.Y, false);
}

// ---------------------------------------------------------------------------
// Cursor

void TQMRCustomDrawList::DrawCursor()
{
    // A coordinate of -1 means that no cursor is on the canvas.
    if (fCursorX == -1 || fCursorY == -1 || !fDrawCanvas)
        return;
    QPainter& g = *fDrawCanvas;
    const int x = fCursorX;
    const int y = fCursorY;
    if (!fCopyObject) {
        // The pen keeps the canvas's own width. As the cursor is erased by drawing it again, the
        // width, the copy mode and the ShowPoints state must be the same both times, or traces
        // remain.
        QPen pen = g.pen();
        pen.setStyle(Qt::SolidLine);
        pen.setColor(Qt::white);
        pen.setCapStyle(Qt::FlatCap);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        // White under xor inverts the pixels beneath, and a second drawing at the same place
        // inverts them back: 0 becomes 255, then 0 again.
        g.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (fShowPoints && fShowPointAction != taMovePoint) {
            g.drawRect(x - 15, y - 15, 30, 30);
        } else {
            // The end pixel is left out: 31 pixels each way.
            g.drawLine(x, y - 15, x, y + 16);
            g.drawLine(x - 15, y, x + 16, y);
        }
        // The mode must not stay on xor, or the next figure would be combined with the canvas
        // instead of painted over it. The pen and the brush are left as set here.
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (fCopyCursor.Allocated) {
        drawCopyOutline(g, x, y);
    }
}

void TQMRCustomDrawList::drawCopyOutline(QPainter& g, int x, int y) const
{
    const QPen oldPen = g.pen();
    const QPainter::CompositionMode oldMode = g.compositionMode();
    g.setPen(QPen(QColor(Qt::white), 1, Qt::SolidLine, Qt::FlatCap));
    g.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The smaller of the stated count and the stored points is used, so the loop cannot run past
    // the vector.
    const int n = std::min(fCopyCursor.Count, static_cast<int>(fCopyCursor.Cursor.size()));
    if (n > 1) {
        std::vector<QPoint> outline;
        outline.reserve(static_cast<size_t>(n));
        // The stored points are offsets from the cursor: with the cursor at (100, 50) an offset of
        // (5, -3) lands at (105, 47).
        for (int k = 0; k < n; ++k)
            outline.push_back(QPoint(x, y) + fCopyCursor.Cursor[static_cast<size_t>(k)]);
        g.drawPolyline(outline.data(), n);
    }
    g.setPen(oldPen);
    g.setCompositionMode(oldMode);
}

void TQMRCustomDrawList::SetCursor(double X, double Y)
{
    // Erases the old cursor by drawing it again under xor. This must come before the position
    // changes, since DrawCursor reads the stored one.
    if (fCursorX != -1 && fCursorY != -1)
        DrawCursor();
    // Either coordinate given as -1 hides the cursor: the old one has been erased above and no new
    // one is drawn.
    if (X != -1 && Y != -1) {
        const TPoint p = RealToScreen(X, Y);
        fCursorX = p.x();
        fCursorY = p.y();
        DrawCursor();
    } else {
        fCursorX = -1;
        fCursorY = -1;
    }
}

void TQMRCustomDrawList::ResetCursor()
{
    // Forgets the position without erasing anything. This suits a canvas that has been repainted;
    // with the cursor still visible, its image would stay behind.
    fCursorX = -1;
    fCursorY = -1;
}

void TQMRCustomDrawList::ClearCanvas()
{
    if (fDrawCanvas && fLinkedControl) {
        PainterStateGuard guard(*fDrawCanvas);
        // Under a leftover xor mode a white fill would invert the picture instead of clearing it.
        fDrawCanvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
        fDrawCanvas->fillRect(0, 0, fLinkedControl->width(), fLinkedControl->height(), QColor(Qt::white));
    }
    // The fill has wiped the cursor out. If its position were kept, the next SetCursor would try
    // to erase it and so draw it afresh.
    fCursorX = -1;
    fCursorY = -1;
}

// ---------------------------------------------------------------------------
// Preview

void TQMRCustomDrawList::Preview()
{
    // The extents start inverted, the minima at the largest double and the maxima at its negative,
    // so that the first cell measured replaces them. A value still at its start means that nothing
    // was measured.
    constexpr double kMax = std::numeric_limits<double>::max();
    double minX = kMax;
    double minY = kMax;
    double maxX = -kMax;
    double maxY = -kMax;
    const int count = fPrintCells ? fPrintCells->Count() : 0;
    for (int i = 0; i < count; ++i) {
        // Two passes are needed, because the common scale is known only after the cells have been
        // measured. setSRC makes a cell the current one, which the calls after it work on.
        setSRC(fPrintCells->Strings(i));
        GetCellExtents(minX, maxX, minY, maxY);
    }
    double scaleX = 1;
    double scaleY = 1;
    const bool widened = minX != kMax && maxX != -kMax && minY != kMax && maxY != -kMax;
    // An extent with no width or no height would divide by zero below, so the scale then stays at
    // 1.
    if (widened && fLinkedControl && maxX > minX && maxY > minY) {
        // The drawing takes 95 percent of the control. An extent of 1000 by 500 in a control of
        // 800 by 600 gives 0.76 and 1.14; the smaller, 0.76, is used for both directions, which
        // keeps the proportions and makes the picture 760 by 380.
        scaleX = fLinkedControl->width() * 0.95 / (maxX - minX);
        scaleY = fLinkedControl->height() * 0.95 / (maxY - minY);
    }
    const double scale = std::min(scaleX, scaleY);
    ClearCanvas();
    // With this flag set, the first circle painted would call Draw() from within the preview.
    bRedraw = false;
    for (int i = 0; i < count; ++i) {
        setSRC(fPrintCells->Strings(i));
        // Set for each cell after setSRC, so that all cells are painted at the common scale.
        // Unlike the extent below, it is not put back afterwards.
        fDrawScale = scale;
        TQMRCustomCellList* cells = currentCellList();
        if (!cells || cells->CellIndex() < 0)
            continue;
        // The common origin is a value of this painting: the cell gets its
        // own extent back afterwards.
        struct ExtentScope {
            TQMRCustomCellList& c;
            double oldMinX;
            double oldMinY;
            ~ExtentScope()
            {
                c.setMinX(oldMinX);
                c.setMinY(oldMinY);
            }
        } extent{*cells, cells->MinX(), cells->MinY()};
        // With one origin for all, the cells keep their places relative to each other: cells
        // starting at 100 and 400 are both measured from 100 and so stay 300 apart, instead of
        // both beginning at the edge.
        if (widened) {
            cells->setMinX(minX);
            cells->setMinY(minY);
        }
        DrawCell();
    }
}
