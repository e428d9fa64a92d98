/*
 * Shows a CAD drawing in a widget with zoom, pan and scroll bars. TQMRCustomNav keeps the view as
 * pixels per unit plus the pixel position of the drawing's origin; setView changes both and either
 * shifts the cached picture or discards it, and the next paint redraws what is missing. DoChange
 * then tells TQMRsgImage, which sizes and places its scroll bars, while bar actions come back as
 * limited picture moves. State bits and an update count keep these two directions from feeding
 * each other. The bars stay unset until FitToSize or OpenVPort has recorded a starting view.
 */
#include "drawings/ui/cad_panel.h"

#include "drawings/cad_convert.h"
#include "platform/core/numbers.h"
#include "platform/imaging/imaging_types.h"
#include "platform/imaging/raster_file.h"
#include "platform/ui/cursors.h"
#include "platform/ui/graphics.h"
#include "drawings/ui/custom_viewer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

using platform::RoundToInt;

constexpr TColor kWhite = 0xFFFFFF;

// Image underlays through the raster layer, scaled down to what the view needs.
QImage LoadUnderlay(const QString& path, const QSize& maxSize)
{
    platform::imaging::BitmapHandle page;
    if (platform::imaging::LoadPage(path, 1, page) != platform::imaging::kSuccess || page.Image.isNull())
        return {};
    // Images are shrunk but not enlarged, and an invalid size means no limit. A 4000 by 1000 image
    // with a limit of 1000 by 1000 becomes 1000 by 250.
    if (maxSize.isValid() && (page.Image.width() > maxSize.width() || page.Image.height() > maxSize.height()))
        return page.Image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return page.Image;
}

TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

// Sets a navigator state for a scope, restoring what was there.
class StateScope {
public:
    // The prior state is read before it is set, so an inner scope for the same state leaves it on
    // for the outer one.
    StateScope(TQMRCustomNav& nav, int state) : fNav(nav), fState(state), fHad(nav.HasState(state))
    {
        nav.IncludeState(state);
    }
    ~StateScope()
    {
        if (!fHad)
            fNav.ExcludeState(fState);
    }

private:
    TQMRCustomNav& fNav;
    int fState;
    bool fHad;
};

class UpdateScope {
public:
    explicit UpdateScope(TQMRCustomNav& nav) : fNav(nav) { nav.BeginUpdate(); }
    ~UpdateScope() { fNav.EndUpdate(); }

private:
    TQMRCustomNav& fNav;
};

// A rectangle of drawing units with top Y >= bottom Y and left X <= right X.
TFRect Normalised(TFRect r)
{
    if (r.TopLeft.X > r.BottomRight.X)
        std::swap(r.TopLeft.X, r.BottomRight.X);
    if (r.BottomRight.Y > r.TopLeft.Y)
        std::swap(r.TopLeft.Y, r.BottomRight.Y);
    return r;
}

// Adds half the size on each side, doubling width and height about the same centre: 100 by 60
// becomes 200 by 120. The input must have its top Y above its bottom Y.
TFRect Expanded(const TFRect& r)
{
    const double w = std::fabs(r.BottomRight.X - r.TopLeft.X) / 2;
    const double h = std::fabs(r.TopLeft.Y - r.BottomRight.Y) / 2;
    return TFRect{TFPoint{r.TopLeft.X - w, r.TopLeft.Y + h, 0}, TFPoint{r.BottomRight.X + w, r.BottomRight.Y - h, 0}};
}

// std::clamp hands a NaN back unchanged because both comparisons fail, so NaN is turned into the
// lower limit first.
double Clamp(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

} // namespace

// ============================================================================
// TQMRCustomNav
// ============================================================================

TQMRCustomNav::TQMRCustomNav(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    fOptions.background = kWhite;
    fOptions.defaultColor = 0;
    fLoader = LoadUnderlay;
    FTimResize = platform::CurrentTimerSource().CreateTimer();
    FTimResize->setOnTimeout([this] {
        FTimResize->Stop();
        Invalidate();
    });
    makeImage();
}

TQMRCustomNav::~TQMRCustomNav()
{
    // A late tick must not reach a half-destroyed widget, and the painter has to end while its
    // image still exists.
    FTimResize->setOnTimeout(nullptr);
    if (fPainter.isActive())
        fPainter.end();
}

// --- the drawing ----------------------------------------------------------------

void TQMRCustomNav::setGraphic(std::shared_ptr<cad::Drawing> g)
{
    // The painter was built on the old drawing, so it goes before that drawing may be freed.
    fPainterCad.reset();
    fGraphic = std::move(g);
    // A default layout beyond the list falls back to the last one, and an empty list gives 0.
    fLayout = fGraphic ? std::clamp(fGraphic->defaultLayout, 0, std::max(0, int(fGraphic->layouts.size()) - 1)) : 0;
    fBaseScale = 1;
    if (fGraphic) {
        fPainterCad = std::make_unique<cad::Painter>(*fGraphic);
        fPainterCad->setImageLoader(fLoader);
        fRotate = fGraphic->rotation();
        // Scale 1 shows the larger side of layout 0 over 1000 pixels, so a 500 by 200 model gets 2
        // pixels per unit. Empty or infinite extents give 1000 per unit.
        const cad::Box model = fGraphic->extents(0);
        const double size = std::max(model.width(), model.height());
        fBaseScale = size > 0 && std::isfinite(size) ? 1000 / size : 1000;
    } else {
        fRotate = 0;
    }
    fPpu = fBaseScale;
    fOffset = QPointF();
    // A new drawing has no starting view yet: with these flags off the scroll bars ignore changes
    // until FitToSize or OpenVPort runs.
    FVportOpened = false;
    fVportPending = false;
    FUsingFit = false;
    if (OnPictureChange)
        OnPictureChange(this);
    Invalidate();
}

void TQMRCustomNav::setLayout(int layout)
{
    if (!fGraphic || layout < 0 || layout >= int(fGraphic->layouts.size()))
        return;
    fLayout = layout;
    Invalidate();
}

bool TQMRCustomNav::IsModelLayout() const
{
    return fGraphic && fLayout >= 0 && fLayout < int(fGraphic->layouts.size()) &&
           fGraphic->layouts[size_t(fLayout)].isModel;
}

void TQMRCustomNav::setImageLoader(cad::ImageLoader loader)
{
    fLoader = std::move(loader);
    if (fPainterCad)
        fPainterCad->setImageLoader(fLoader);
}

cad::Box TQMRCustomNav::layoutBox() const
{
    return fGraphic ? fGraphic->extents(fLayout) : cad::Box::of(0, 0, 1, 1);
}

// --- mapping ----------------------------------------------------------------------

TFPoint TQMRCustomNav::GetDrawingCoords(int ACoordX, int ACoordY) const
{
    // Pixel Y grows downward and drawing Y upward, hence the reversed subtraction. With the origin
    // at (100, 300) and 2 pixels per unit, pixel (140, 260) is drawing point (20, 20); GetPoint
    // takes it back.
    return TFPoint{(ACoordX - fOffset.x()) / fPpu, (fOffset.y() - ACoordY) / fPpu, 0};
}

TPoint TQMRCustomNav::GetPoint(const TFPoint& P) const
{
    return TPoint(RoundToInt(fOffset.x() + P.X * fPpu), RoundToInt(fOffset.y() - P.Y * fPpu));
}

TQMRRealPoint TQMRCustomNav::PointScreenToDrawing(const TPoint& inPoint) const
{
    return FPointToRealPoint(GetDrawingCoords(inPoint.x(), inPoint.y()));
}

TRect TQMRCustomNav::PictureRect() const
{
    if (!fGraphic)
        return TRect{};
    const cad::Box b = layoutBox();
    const TPoint tl = GetPoint(TFPoint{b.minX, b.maxY, 0});
    const TPoint br = GetPoint(TFPoint{b.maxX, b.minY, 0});
    return TRect{tl.x(), tl.y(), br.x(), br.y()};
}

TF2DRect TQMRCustomNav::PictureRect2D() const
{
    if (!fGraphic)
        return TF2DRect{};
    const cad::Box b = layoutBox();
    return TF2DRect{MakeRealPoint(fOffset.x() + b.minX * fPpu, fOffset.y() - b.maxY * fPpu),
                    MakeRealPoint(fOffset.x() + b.maxX * fPpu, fOffset.y() - b.minY * fPpu)};
}

TPoint TQMRCustomNav::PictureRectCenter() const
{
    const TF2DRect r = PictureRect2D();
    return TPoint(RoundToInt((r.TopLeft.X + r.BottomRight.X) / 2), RoundToInt((r.TopLeft.Y + r.BottomRight.Y) / 2));
}

TFRect TQMRCustomNav::Extents() const { return fGraphic ? BoxToFRect(layoutBox()) : TFRect{}; }
double TQMRCustomNav::AbsWidth() const { return fGraphic ? layoutBox().width() : 0; }
double TQMRCustomNav::AbsHeight() const { return fGraphic ? layoutBox().height() : 0; }

// --- the view -----------------------------------------------------------------------

void TQMRCustomNav::setView(double ppu, QPointF offset)
{
    // The scale stays within range and every offset finite, so every
    // conversion to pixels saturates instead of overflowing.
    const double newPpu = Clamp(ppu, kMinScale * fBaseScale, kMaxScale * fBaseScale);
    constexpr double kFar = 1e15;
    const QPointF newOffset(Clamp(offset.x(), -kFar, kFar), Clamp(offset.y(), -kFar, kFar));
    const QPointF delta = newOffset - fOffset;
    // A cached picture can be moved by whole pixels and must still overlap the view afterwards; a
    // fractional move or one as large as the image needs a full redraw.
    const bool wholePixels = delta.x() == std::round(delta.x()) && delta.y() == std::round(delta.y()) &&
                             std::fabs(delta.x()) < fDrawing.width() && std::fabs(delta.y()) < fDrawing.height();
    const bool shift = fDrawingValid && newPpu == fPpu && wholePixels;
    fPpu = newPpu;
    fOffset = newOffset;
    if (shift) {
        fShift += QPoint(int(delta.x()), int(delta.y()));
        fDirty = true;
        update();
    } else {
        Invalidate();
    }
}

void TQMRCustomNav::AlterScale(double AFactor, bool AIsAbsolute, TPoint APosition)
{
    if (!fGraphic)
        return;
    const double before = Scale();
    // The drawing point under APosition is taken before the scale changes, and the offset below
    // puts it back there. With origin (0, 300), going from 1 to 2 pixels per unit at (200, 100)
    // holds point (200, 200) and moves the origin to (-200, 500).
    const TFPoint p = GetDrawingCoords(APosition.x(), APosition.y());
    // Limited here as well as in setView, since the offset must be computed from the scale really
    // used.
    const double scale = Clamp(AIsAbsolute ? AFactor : before * AFactor, kMinScale, kMaxScale);
    const double ppu = scale * fBaseScale;
    setView(ppu, QPointF(APosition.x() - p.X * ppu, APosition.y() + p.Y * ppu));
    if (OnChangeScale)
        OnChangeScale(this);
    DoChange();
    if (Scale() < before)
        growInitialRect();
}

void TQMRCustomNav::FitToSize()
{
    FUsingFit = true;
    if (fGraphic) {
        UpdateScope update(*this);
        ShowRect(BoxToFRect(layoutBox()));
    }
    recordInitialState(true);
}

bool TQMRCustomNav::OpenVPort()
{
    FUsingFit = false;
    if (!fGraphic)
        return false;
    // Before the first usable size there is nothing to fit to; resizeEvent calls again while the
    // request is pending.
    if (!fLaidOut) {
        fVportPending = true;
        return false;
    }
    fVportPending = false;
    const TFRect view = VPortRect();
    const double H = std::fabs(view.TopLeft.Y - view.BottomRight.Y);
    const double W = std::fabs(view.BottomRight.X - view.TopLeft.X);
    {
        UpdateScope update(*this);
        if (H > 0 && height() > 0) {
            const double ppu = height() / H;
            const double cx = (view.TopLeft.X + view.BottomRight.X) / 2;
            const double cy = (view.TopLeft.Y + view.BottomRight.Y) / 2;
            setView(ppu, QPointF(width() / 2.0 - cx * ppu, height() / 2.0 + cy * ppu));
            DoChange();
        }
        // Set before the batch closes, as the scroll bar update it triggers is skipped while no
        // view is open.
        FVportOpened = true;
        // The height was fitted above; a view too wide for that is zoomed out to its width. For
        // 800 by 600 pixels and a 400 by 100 view, kx is 2 and ky is 6, so a third of 6 leaves 2
        // pixels per unit.
        const double kx = W > 0 ? width() / W : 0;
        const double ky = H > 0 ? height() / H : 0;
        if (ky > kx && kx > 0)
            AlterScale(kx / ky, false, TPoint(width() / 2, height() / 2));
    }
    recordInitialState(false);
    return true;
}

TFRect TQMRCustomNav::VPortRect() const
{
    if (!fGraphic)
        return TFRect{};
    const cad::ActiveViewport& vp = fGraphic->activeViewport;
    // Layouts other than the model, a missing viewport and a height that is zero, negative or NaN
    // fall back to the full extents.
    if (!IsModelLayout() || !vp.valid || !(vp.viewHeight > 0))
        return Extents();
    const double h = vp.viewHeight / 2;
    // Half sizes around the centre: height 100 with aspect 1.5 gives 50 and 75. An aspect that is
    // not positive counts as square.
    const double w = h * (vp.aspectRatio > 0 ? vp.aspectRatio : 1);
    return TransformRectangle(TFRect{TFPoint{vp.center.x - w, vp.center.y + h, 0},
                                     TFPoint{vp.center.x + w, vp.center.y - h, 0}});
}

void TQMRCustomNav::MovePictureRect2D(double ADeltaX, double ADeltaY)
{
    if (ADeltaX == 0 && ADeltaY == 0)
        return;
    setView(fPpu, fOffset + QPointF(ADeltaX, ADeltaY));
    if (OnPictureMove)
        OnPictureMove(this);
    DoChange();
}

void TQMRCustomNav::ShowRect(const TFRect& ARect)
{
    const TFRect r = Normalised(ARect);
    const double w = r.BottomRight.X - r.TopLeft.X;
    const double h = r.TopLeft.Y - r.BottomRight.Y;
    const int cw = std::max(1, width());
    const int ch = std::max(1, height());
    double ppu = fPpu;
    // The smaller fit shows the whole rectangle: 100 by 100 units in 800 by 600 pixels gives 6,
    // not 8. A line uses its one nonzero side, and a point keeps the current scale and is just
    // centred.
    if (w > 0 && h > 0)
        ppu = std::min(cw / w, ch / h);
    else if (w > 0)
        ppu = cw / w;
    else if (h > 0)
        ppu = ch / h;
    // Limited before the offset is derived; otherwise the centre would be placed for a scale that
    // setView then changes.
    ppu = Clamp(ppu, kMinScale * fBaseScale, kMaxScale * fBaseScale);
    const double cx = (r.TopLeft.X + r.BottomRight.X) / 2;
    const double cy = (r.TopLeft.Y + r.BottomRight.Y) / 2;
    setView(ppu, QPointF(cw / 2.0 - cx * ppu, ch / 2.0 + cy * ppu));
    if (OnChangeScale)
        OnChangeScale(this);
    DoChange();
}

void TQMRCustomNav::ZoomToProject(const TRect& ProjRect)
{
    const TFPoint a = GetDrawingCoords(ProjRect.Left, ProjRect.Top);
    const TFPoint b = GetDrawingCoords(ProjRect.Right, ProjRect.Bottom);
    ShowRect(TFRect{a, b});
}

TFRect TQMRCustomNav::TransformRectangle(const TFRect& InRect) const
{
    const double lx = InRect.TopLeft.X, ty = InRect.TopLeft.Y;
    const double rx = InRect.BottomRight.X, by = InRect.BottomRight.Y;
    TFRect r;
    // The centre is turned about the origin: 9000 sends (x, y) to (-y, x), -9000 to (y, -x) and
    // 18000 to (-x, -y). Other values return the input as it is.
    switch (fRotate) {
    case 0: return InRect;
    case -9000: r = TFRect{TFPoint{ty, -lx, 0}, TFPoint{by, -rx, 0}}; break;
    case 9000: r = TFRect{TFPoint{-ty, rx, 0}, TFPoint{-by, lx, 0}}; break;
    case 18000: return TFRect{TFPoint{-rx, -by, 0}, TFPoint{-lx, -ty, 0}};
    default: return InRect;
    }
    // Keep the turned centre with the input's own width and height.
    const double cx = (r.TopLeft.X + r.BottomRight.X) / 2;
    const double cy = (r.TopLeft.Y + r.BottomRight.Y) / 2;
    // Corners (0, 25) and (20, 15) under 9000 have their centre moved from (10, 20) to (-20, 10),
    // giving (-30, 15) and (-10, 5).
    const double hw = (rx - lx) / 2;
    const double hh = (ty - by) / 2;
    return TFRect{TFPoint{cx - hw, cy + hh, 0}, TFPoint{cx + hw, cy - hh, 0}};
}

// The scroll bars work on this rectangle, twice the recorded view in both directions, and not on
// the drawing's extents.
TRect TQMRCustomNav::GetQMRPictureRect() const
{
    const TPoint a = GetPoint(FInitPictureRectExp.TopLeft);
    const TPoint b = GetPoint(FInitPictureRectExp.BottomRight);
    return TRect{a.x(), a.y(), b.x(), b.y()};
}

// Alters the shared drawing itself, so others holding it see the layers thawed too.
void TQMRCustomNav::UnFreezeAllLayers()
{
    if (!fGraphic)
        return;
    for (cad::Layer& l : fGraphic->layers)
        l.frozen = false;
    Invalidate();
}

TFRect TQMRCustomNav::clientDrawingRect() const
{
    return Normalised(TFRect{GetDrawingCoords(0, 0), GetDrawingCoords(width() - 1, height() - 1)});
}

void TQMRCustomNav::recordInitialState(bool fit)
{
    ptInversion = TPoint(1, 1);
    FInitScale = Scale();
    FInitPictureRect = clientDrawingRect();
    FInitPictureRectExp = Expanded(FInitPictureRect);
    if (fit && FInitPictureRect.TopLeft.Y > FInitPictureRect.BottomRight.Y)
        ptInversion.setY(-1);
    if (OnSetScrollsRange)
        OnSetScrollsRange(this);
}

void TQMRCustomNav::growInitialRect()
{
    if (!FVportOpened && !FUsingFit)
        return;
    const TFRect r = clientDrawingRect();
    const double w = r.BottomRight.X - r.TopLeft.X;
    const double h = r.TopLeft.Y - r.BottomRight.Y;
    // One larger side is enough to replace the whole recorded view. Zooming in does not shrink it
    // again.
    if (h > FInitPictureRect.TopLeft.Y - FInitPictureRect.BottomRight.Y ||
        w > FInitPictureRect.BottomRight.X - FInitPictureRect.TopLeft.X) {
        FInitPictureRect = r;
        FInitPictureRectExp = Expanded(r);
        if (OnSetScrollsRange)
            OnSetScrollsRange(this);
    }
}

void TQMRCustomNav::EndUpdate()
{
    if (fUpdateCount > 0)
        --fUpdateCount;
    // An extra EndUpdate does nothing. The pending mark is cleared before the notice, so a batch
    // opened by a callback starts with no change left over.
    if (fUpdateCount == 0 && fChangePending) {
        fChangePending = false;
        DoChange();
    }
}

// Numbers outside 0 to 15 are ignored here and in ExcludeState, and HasState reports them as off.
void TQMRCustomNav::IncludeState(int AState)
{
    if (AState >= 0 && AState <= 15)
        fStates |= 1u << AState;
}

void TQMRCustomNav::ExcludeState(int AState)
{
    if (AState >= 0 && AState <= 15)
        fStates &= ~(1u << AState);
}

bool TQMRCustomNav::HasState(int AState) const { return AState >= 0 && AState <= 15 && (fStates & (1u << AState)); }

void TQMRCustomNav::DoChange()
{
    if (fUpdateCount > 0) {
        fChangePending = true;
        return;
    }
    // Returns while a scroll or zoom is under way, and the scope below sets that state for the
    // callbacks, so a view change made by them does not come back round.
    if (HasState(dnsSclollChanging) || HasState(dnsZooming))
        return;
    StateScope scope(*this, dnsSclollChanging);
    if (!HasState(dnsMoving)) {
        if (OnSetScrollsRange)
            OnSetScrollsRange(this);
        if (OnSetScrollsPosition)
            OnSetScrollsPosition(this);
    }
}

// --- rotation ---------------------------------------------------------------------

void TQMRCustomNav::setRotation(int v)
{
    fRotate = v;
    if (v == 0 && fGraphic) {
        fGraphic->setRotation(0);
        Invalidate();
    }
}

void TQMRCustomNav::DoRotation(int NewRotation)
{
    fRotate += NewRotation;
    if (fGraphic) {
        fGraphic->rotate(NewRotation);
        Invalidate();
    }
}

// --- tools and cursors ------------------------------------------------------------

void TQMRCustomNav::setTools(TTool tool, TTool shift, TTool control, TTool controlShift)
{
    fTool = tool;
    fToolShift = shift;
    fToolControl = control;
    fToolControlShift = controlShift;
}

void TQMRCustomNav::setCursorNumber(TCursor v)
{
    fCursorNumber = v;
    setCursor(platform::CursorById(v));
}

void TQMRCustomNav::setTakeoffCursor(TCursor v)
{
    fTakeoffCursor = v;
    UpdateCursor(ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers(), Qt::NoButton));
}

void TQMRCustomNav::UpdateCursor(TShiftState KeyState)
{
    const bool shift = KeyState.contains(ssShift);
    const bool ctrl = KeyState.contains(ssCtrl);
    // Both keys together are tested first; otherwise Shift would win and the combined tool could
    // not be reached.
    const TTool tool = shift && ctrl ? fToolControlShift : shift ? fToolShift : ctrl ? fToolControl : fTool;
    switch (tool) {
    case 0: setCursorNumber(fTakeoffCursor); break;
    case 1:
    case 4: setCursorNumber(kZoomCursor); break;
    case 2: setCursorNumber(kZoomRectCursor); break;
    case 3:
    case 5: setCursorNumber(kPanCursor); break;
    default: break;
    }
    fMouseRect = tool == 2;
    if (OnUpdateCursor)
        OnUpdateCursor(fCursorNumber == fTakeoffCursor, this);
}

// --- painting ------------------------------------------------------------------------

void TQMRCustomNav::makeImage()
{
    // fDirty is left as it was, so paints during a resize can show the old pixels until the
    // timer's Invalidate asks for a redraw.
    fDrawingValid = false;
    fShift = QPoint();
    if (fPainter.isActive())
        fPainter.end();
    const QImage old = fBack;
    fBack = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    fBack.fill(Qt::white);
    fPainter.begin(&fBack);
    // Until the resize settles the old picture stays where it was.
    if (!old.isNull())
        fPainter.drawImage(0, 0, old);
}

void TQMRCustomNav::Invalidate()
{
    // No drawing happens here, so several calls before the next paint cost one render.
    fDrawingValid = false;
    fShift = QPoint();
    fDirty = true;
    update();
}

void TQMRCustomNav::RenderIfNeeded()
{
    if (fDirty)
        render();
}

// Draws the part of the view that lands on `target` (client pixels).
void TQMRCustomNav::paintDrawing(QPainter& p, const QRect& target)
{
    p.save();
    // The clip protects the shifted pixels next to a strip from lines that run past it.
    p.setClipRect(target);
    p.fillRect(target, platform::ColorToQColor(fOptions.background));
    if (fGraphic && fPainterCad) {
        const double x0 = target.left(), x1 = target.left() + target.width();
        const double y0 = target.top(), y1 = target.top() + target.height();
        // The bottom pixel edge gives the lowest drawing Y. With origin (100, 300) and 2 pixels
        // per unit, a 200 by 100 target at (0, 0) covers X -50 to 50 and Y 100 to 150.
        const cad::Box source =
            cad::Box::of((x0 - fOffset.x()) / fPpu, (fOffset.y() - y1) / fPpu, (x1 - fOffset.x()) / fPpu,
                         (fOffset.y() - y0) / fPpu);
        cad::PaintOptions o = fOptions;
        o.fillBackground = false;
        fPainterCad->paint(p, fLayout, source, QRectF(x0, y0, x1 - x0, y1 - y0), o);
    }
    p.restore();
}

void TQMRCustomNav::render()
{
    // Cleared first so that an Invalidate from a paint callback is not lost.
    fDirty = false;
    ++fRenderCount;
    StateScope drawing(*this, dnsDrawing);
    if (fDrawing.size() != fBack.size()) {
        fDrawing = QImage(fBack.size(), QImage::Format_RGB32);
        fDrawingValid = false;
    }
    {
        QPainter p(&fDrawing);
        const QRect all = fDrawing.rect();
        // A valid picture without a shift is reused as it is; the overlay is then painted afresh
        // on top.
        if (fDrawingValid && !fShift.isNull()) {
            // Shift what is drawn, then draw the strips it uncovered.
            const QImage old = fDrawing.copy();
            // Drawn from a copy because the source and target areas overlap in one image.
            p.drawImage(fShift, old);
            const int dx = fShift.x(), dy = fShift.y();
            if (dx > 0)
                paintDrawing(p, QRect(0, 0, dx, all.height()));
            else if (dx < 0)
                paintDrawing(p, QRect(all.width() + dx, 0, -dx, all.height()));
            // The side strip already covers its full height, so the other strip leaves out that
            // corner. In 800 by 600 with a shift of (30, -20), the first is 30 by 600 and the
            // second 770 by 20 at the bottom.
            const int left = std::max(0, dx), right = all.width() + std::min(0, dx);
            if (dy > 0)
                paintDrawing(p, QRect(left, 0, right - left, dy));
            else if (dy < 0)
                paintDrawing(p, QRect(left, all.height() + dy, right - left, -dy));
        } else if (!fDrawingValid) {
            paintDrawing(p, all);
        }
    }
    fDrawingValid = true;
    fShift = QPoint();
    // The full picture covers the last overlay in fBack before the new one is drawn, and fDrawing
    // stays free of overlays for later shifts.
    fPainter.drawImage(0, 0, fDrawing);
    if (OnPaintOver)
        OnPaintOver();
}

void TQMRCustomNav::paintEvent(QPaintEvent*)
{
    RenderIfNeeded();
    QPainter p(this);
    p.drawImage(0, 0, fBack);
}

void TQMRCustomNav::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Restarting the timer with each resize event puts the redraw off until the resizing pauses.
    FTimResize->Stop();
    FTimResize->Start(kResizeDelayMs, true);
    makeImage();
    fLaidOut = width() > 0 && height() > 0;
    if (fVportPending && fLaidOut)
        OpenVPort();
}

// --- mouse ---------------------------------------------------------------------------

void TQMRCustomNav::wheelEvent(QWheelEvent* e)
{
    e->accept();
    if (!FAllowWheelZoom || !fGraphic)
        return;
    const int delta = e->angleDelta().y();
    if (delta == 0)
        return;
    const bool up = delta > 0;
    const Qt::KeyboardModifiers keys = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const bool ctrlAlone = keys == Qt::ControlModifier;
    const bool shiftAlone = keys == Qt::ShiftModifier;
    const double f = ctrlAlone ? (up ? 1.01 : 0.99) : shiftAlone ? (up ? 10 : 0.1) : (up ? 1.25 : 0.8);
    // A forecast of the zoom in percent. At scale 0.5 one plain notch down gives 50 x 0.8 = 40; if
    // the minimum is 50 the whole drawing is fitted instead, and landing exactly on the minimum
    // does nothing.
    const double z = Scale() * 100 * f * std::abs(delta) / 120.0;
    if (z <= fMinZoom) {
        if (z != fMinZoom)
            FitToSize();
        return;
    }
    if (HasState(dnsZooming))
        return;
    const bool leftHeld = e->buttons() & Qt::LeftButton;
    double factor = 0;
    // With neither Shift nor the left button held, plain scrolling zooms just when
    // fScalingOnMouseWheel is on. Ctrl alone makes steps of one percent unless the left button is
    // down, which takes the normal step.
    if (shiftAlone || (keys == Qt::NoModifier && fScalingOnMouseWheel) || leftHeld)
        factor = up ? fZoomInChange : fZoomOutChange;
    else if (ctrlAlone)
        factor = up ? 1.01 : 0.99;
    if (factor == 0)
        return;
    const double before = Scale();
    StateScope wheel(*this, dnsWheel);
    AlterScale(factor, false, e->position().toPoint());
    if (Scale() != before) {
        if (OnSetScrollsRange)
            OnSetScrollsRange(this);
        if (OnSetScrollsPosition)
            OnSetScrollsPosition(this);
    }
}

void TQMRCustomNav::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (fRectZooming && e->button() == Qt::LeftButton)
        fRectStart = p;
    if (OnMouseDown)
        OnMouseDown(ButtonOf(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y(), this);
}

void TQMRCustomNav::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y(), this);
}

void TQMRCustomNav::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A negative start means no left press was seen while rectangle zoom was on.
    if (fRectZooming && e->button() == Qt::LeftButton && fRectStart.x() >= 0) {
        const QRect r = QRect(fRectStart, p).normalized();
        fRectStart = QPoint(-1, -1);
        // Tiny rectangles count as clicks. QRect includes both ends, so a drag from 10 to 11 is 2
        // wide and ignored, while 10 to 12 is 3 wide.
        if (r.width() > 2 && r.height() > 2)
            ZoomToProject(TRect{r.left(), r.top(), r.right(), r.bottom()});
    }
    if (OnMouseUp)
        OnMouseUp(ButtonOf(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y(), this);
}

void TQMRCustomNav::enterEvent(QEnterEvent*)
{
    UpdateCursor(ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers(), Qt::NoButton));
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TQMRCustomNav::leaveEvent(QEvent*)
{
    if (OnMouseExit)
        OnMouseExit(this);
}

// ============================================================================
// TQMRsgImage
// ============================================================================

TQMRsgImage::TQMRsgImage(QWidget* parent) : QWidget(parent)
{
    FHScrollBar = new QScrollBar(Qt::Horizontal, this);
    FVScrollBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {FHScrollBar, FVScrollBar}) {
        bar->hide();
        const bool horizontal = bar == FHScrollBar;
        // actionTriggered is raised by slider actions and not by setValue, so placing the bar from
        // code does not move the picture.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar, horizontal](int action) { scrollAction(bar, horizontal, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, horizontal] { scrollEnd(bar, horizontal); });
    }
    FNav = new TQMRCustomNav(this);
    FNav->OnMouseEnter = [this](TObject*) {
        if (OnMouseEnter)
            OnMouseEnter(this);
    };
    FNav->OnMouseExit = [this](TObject*) {
        if (OnMouseExit)
            OnMouseExit(this);
    };
    FNav->OnPaintOver = [this] { imagePaint(); };
    FNav->OnPictureChange = [this](TObject*) { pictureChanged(); };
    FNav->OnSetScrollsRange = [this](TObject*) { SetScrollsRange(); };
    FNav->OnSetScrollsPosition = [this](TObject*) { SetScrollsPos(); };
    FNav->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FNav, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (fPopupMenu && fPopupAutoPopup)
            fPopupMenu->popup(FNav->mapToGlobal(pos));
    });
    layoutChildren();
}

TQMRsgImage::~TQMRsgImage()
{
    // No callback may reach the panel while its children go.
    FNav->OnMouseEnter = nullptr;
    FNav->OnMouseExit = nullptr;
    FNav->OnPaintOver = nullptr;
    FNav->OnPictureChange = nullptr;
    FNav->OnSetScrollsRange = nullptr;
    FNav->OnSetScrollsPosition = nullptr;
}

void TQMRsgImage::layoutChildren()
{
    const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FHScrollBar);
    // isVisibleTo answers for a panel not yet on screen, where isVisible would be false. With both
    // bars 17 pixels thick an 800 by 600 panel leaves 783 by 583 for the drawing.
    const int hh = FHScrollBar->isVisibleTo(this) ? ext : 0;
    const int vw = FVScrollBar->isVisibleTo(this) ? ext : 0;
    FHScrollBar->setGeometry(0, height() - hh, std::max(0, width() - vw), hh);
    FVScrollBar->setGeometry(width() - vw, 0, vw, std::max(0, height() - hh));
    FNav->setGeometry(0, 0, std::max(0, width() - vw), std::max(0, height() - hh));
}

void TQMRsgImage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutChildren();
}

// --- loading ------------------------------------------------------------------------

bool TQMRsgImage::LoadFromFile(const QString& AFileName, bool ADraw)
{
    QApplication::setOverrideCursor(platform::CursorById(platform::crAppStart));
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    UpdateScope update(*FNav);
    FNav->Clear();
    FFullFileName.clear();
    fLoadError.clear();
    cad::LoadOptions options;
    if (fXRefSearchPath)
        for (const QString& line : *fXRefSearchPath)
            if (!line.trimmed().isEmpty())
                options.references.searchPaths << line;
    if (CADXRefResolver) {
        // Captured by value, so the load uses the resolver that was set when it began. A name it
        // does not resolve becomes a null string.
        const TsgCADXRefResolver resolver = CADXRefResolver;
        options.references.onResolve = [resolver](const QString& stored) {
            QString name = stored;
            bool resolved = false;
            resolver(name, resolved);
            return resolved ? name : QString();
        };
    }
    cad::ReadResult r = cad::loadCadFile(AFileName, options);
    if (!r.drawing) {
        fLoadError = r.error;
        return false;
    }
    FNav->setGraphic(std::shared_ptr<cad::Drawing>(std::move(r.drawing)));
    FFullFileName = AFileName;
    // Display defaults: colour, line weights, black on white.
    cad::PaintOptions& o = FNav->DisplayOptions();
    o.color = true;
    o.lineWeights = true;
    o.background = kWhite;
    o.defaultColor = 0;
    if (ADraw) {
        // Fitting comes first and OpenVPort then replaces that view, at once or, without a size
        // yet, after the first usable resize.
        FitToSize();
        OpenVPort();
    }
    return true;
}

bool TQMRsgImage::OpenDrawing()
{
    if (!FNav->Graphic())
        return true;
    if (FNav->IsModelLayout())
        FNav->OpenVPort();
    else
        FNav->FitToSize(); // a paper layout is shown whole; its viewport stays closed
    return true;
}

void TQMRsgImage::pictureChanged()
{
    if (FNav->Graphic() == FGraphic)
        return;
    FGraphic = FNav->Graphic();
    FImage = FGraphic.get();
    if (!FImage)
        return;
    // A drawing shown from elsewhere (the cache) keeps its references; the
    // panel's search paths and resolver apply to files it loads itself.
}

TFPoint TQMRsgImage::GetDrawingCoords(int ACoordX, int ACoordY, QString&) const
{
    return FNav->GetDrawingCoords(ACoordX, ACoordY);
}

void TQMRsgImage::Invalidate()
{
    FNav->Invalidate();
    FHScrollBar->update();
    FVScrollBar->update();
    update();
}

void TQMRsgImage::Repaint()
{
    FNav->Invalidate();
    FNav->RenderIfNeeded();
    FNav->repaint();
}

void TQMRsgImage::setScale(double v)
{
    FNav->AlterScale(v, true, TPoint(FNav->width() / 2, FNav->height() / 2));
}

void TQMRsgImage::setMinZoom(double v)
{
    FMinZoom = v;
    FNav->setMinZoom(v);
}

void TQMRsgImage::setAllowWheelZoom(bool v)
{
    FAllowWheelZoom = v;
    FNav->setAllowWheelZoom(v);
}

void TQMRsgImage::setMouseRect(bool v)
{
    fMouseRect = v;
    FNav->setMouseRect(v);
}

void TQMRsgImage::setShowScrollBars(bool v)
{
    FShowScrollBars = v;
    SetScrollsRange();
}

void TQMRsgImage::imagePaint()
{
    // While FPanning is set the overlay is left out unless FShowTakeoffWhilePanning asks for it.
    if (!OnPaint || (FPanning && !FShowTakeoffWhilePanning))
        return;
    OnPaint(FNav->Canvas(), FNav->rect(), this);
}

// --- scroll bars ----------------------------------------------------------------------

void TQMRsgImage::SetScrollsRange()
{
    if (!(FNav->VportOpened() || FNav->UsingFit()))
        return;
    // Showing or hiding a bar resizes the nav; this state stops a DoChange caused by that from
    // re-entering here.
    StateScope scope(*FNav, dnsSclollChanging);
    TPoint& inv = FNav->Inversion();
    const TRect R = FNav->GetQMRPictureRect();
    int W = R.Width() * inv.x();
    if (W < 0) {
        W = -W;
        inv.setX(-inv.x());
    }
    // A negative product flips the stored inversion. After FitToSize inv.y is -1 although Top lies
    // above Bottom: a height of 900 gives -900, is made 900 and turns inv.y to 1.
    int H = R.Height() * inv.y();
    if (H < 0) {
        H = -H;
        inv.setY(-inv.y());
    }
    const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FHScrollBar);
    const bool hWas = FHScrollBar->isVisibleTo(this);
    const bool vWas = FVScrollBar->isVisibleTo(this);
    TRect C{0, 0, FNav->width(), FNav->height()};
    // Records the need even when the bars are switched off, because limitStep allows panning by
    // this flag.
    FHScrollVisible = W > C.Width() || R.Right > C.Right || R.Left < C.Left;
    bool hNow = FShowScrollBars && FHScrollVisible;
    // The nav's size already reflects the bar as it stands, so just a change of its state adjusts
    // the client size.
    if (hNow != hWas)
        C.Bottom += hNow ? -ext : ext;
    FVScrollVisible = H > C.Height() || R.Bottom > C.Bottom || R.Top < C.Top;
    const bool vNow = FShowScrollBars && FVScrollVisible;
    if (vNow != vWas)
        C.Right += vNow ? -ext : ext;
    // A vertical bar narrows the view, so the width is tested again. At 800 wide with a 17-pixel
    // bar, 783 remain and a rectangle 790 wide now needs the horizontal bar too.
    FHScrollVisible = W > C.Width() || R.Right > C.Right || R.Left < C.Left;
    hNow = FShowScrollBars && FHScrollVisible;
    FHScrollBar->setVisible(hNow);
    FVScrollBar->setVisible(vNow);
    layoutChildren();

    const auto setup = [&](QScrollBar* bar, bool horizontal) {
        if (!bar->isVisibleTo(this))
            return;
        const QSignalBlocker block(bar);
        const int client = horizontal ? C.Width() : C.Height();
        const int size = horizontal ? W : H;
        const int navSize = horizontal ? FNav->width() : FNav->height();
        const int range = size - navSize;
        int& offset = horizontal ? FHScrollOffset : FVScrollOffset;
        offset = 0;
        if (range <= 0) {
            bar->hide();
            layoutChildren();
            return;
        }
        const int length = horizontal ? bar->width() : bar->height();
        const int thick = horizontal ? bar->height() : bar->width();
        const int rsize = horizontal ? R.Width() : R.Height();
        int page = length;
        // The page is the visible share of the bar's length less twice its thickness, and at least
        // one thickness. For 800 of 1600 pixels, length 800 and thickness 17, it is 0.5 x 766 =
        // 383.
        if (!(double(client) / size > 1))
            page = std::max(thick, platform::TruncToInt(double(client) / (rsize != 0 ? std::abs(rsize) : 1) *
                                                        (length - 2 * thick)));
        int position = 0;
        // The position is how far the rectangle's near edge lies outside the view: Left at -400
        // gives 400.
        if (horizontal)
            position = offset - (inv.x() == 1 ? R.Left : R.Right);
        else
            position = inv.y() == 1 ? offset - R.Top : range + R.Bottom + offset;
        const int max = range + page;
        // QScrollBar's maximum leaves out the page, so it is taken off again: range 800 and page
        // 383 give max 1183 and an upper limit of 801.
        bar->setRange(0, std::max(0, max - page + 1));
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(ScrollSmallChange(horizontal));
        // Set last, because Qt limits a value to the range in force.
        bar->setValue(position);
    };
    setup(FHScrollBar, true);
    setup(FVScrollBar, false);
    if (OnStatusChange)
        OnStatusChange(this);
}

void TQMRsgImage::SetScrollsPos()
{
    if (!FGraphic || !(FNav->VportOpened() || FNav->UsingFit()))
        return;
    const TPoint inv = FNav->Inversion();
    const TRect R = FNav->GetQMRPictureRect();
    {
        const QSignalBlocker block(FHScrollBar);
        FHScrollBar->setValue(FHScrollOffset - (inv.x() == 1 ? R.Left : R.Right));
    }
    {
        const QSignalBlocker block(FVScrollBar);
        // Reverses the maximum set in SetScrollsRange: 801 + 383 - 1 = 1183.
        const int max = FVScrollBar->maximum() + FVScrollBar->pageStep() - 1;
        FVScrollBar->setValue((inv.y() == 1 ? -R.Top : max + R.Bottom) + FVScrollOffset);
    }
}

int TQMRsgImage::ScrollSmallChange(bool horizontal) const
{
    // A line is a twentieth of the view, a page half of it.
    return std::max(1, (horizontal ? FNav->width() : FNav->height()) / 20);
}

// Limits a move of the picture along one axis so that the expanded initial
// rectangle never leaves a client edge; 0 when its bar is not needed.
int TQMRsgImage::limitStep(bool horizontal, int d) const
{
    if (d == 0 || !(horizontal ? FHScrollVisible : FVScrollVisible))
        return 0;
    const TRect R = FNav->GetQMRPictureRect();
    const TPoint inv = FNav->Inversion();
    const TRect C{0, 0, FNav->width(), FNav->height()};
    const bool straight = (horizontal ? inv.x() : inv.y()) == 1;
    const int lo = horizontal ? C.Left : C.Top;
    const int hi = horizontal ? C.Right : C.Bottom;
    const int rlo = horizontal ? R.Left : R.Top;
    const int rhi = horizontal ? R.Right : R.Bottom;
    // Positive d moves the picture right or down until the rectangle's near edge meets the view's.
    // With Left -400, Right 1200 and a view of 0 to 800, 500 is cut to 400 and -500 to -400; a
    // rectangle already past the edge stays.
    if (d > 0)
        return std::min(d, std::max(0, straight ? lo - rlo : hi - rhi));
    return std::max(d, std::min(0, straight ? hi - rhi : lo - rlo));
}

void TQMRsgImage::DoMousePan(int X0, int Y0, int X1, int Y1)
{
    const int dx = limitStep(true, X0 - X1);
    const int dy = limitStep(false, Y0 - Y1);
    if (dx == 0 && dy == 0)
        return;
    UpdateScope update(*FNav);
    FNav->MovePictureRect2D(dx, dy);
    FNav->SetScrollsPosition();
}

void TQMRsgImage::moveByScroll(bool horizontal, int d)
{
    const int step = limitStep(horizontal, d);
    if (step == 0)
        return;
    // Scopes close in reverse: the scrolling state ends first, so the notice held by the batch is
    // sent and the bars are refreshed.
    UpdateScope update(*FNav);
    StateScope scope(*FNav, dnsSclollChanging);
    FNav->MovePictureRect2D(horizontal ? step : 0, horizontal ? 0 : step);
}

void TQMRsgImage::scrollAction(QScrollBar* bar, bool horizontal, int action)
{
    FPanning = true;
    if (FNav->HasState(dnsSclollChanging) || FNav->HasState(dnsMoving))
        return;
    int& track = horizontal ? FHTrackPos : FVTrackPos;
    const int position = bar->value();
    const int small = bar->singleStep();
    const int large = std::max(1, bar->pageStep() / 2);
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (bar->minimum() < position)
            moveByScroll(horizontal, small);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (position < bar->maximum())
            moveByScroll(horizontal, -small);
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (bar->minimum() < position)
            moveByScroll(horizontal, large);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (position < bar->maximum())
            moveByScroll(horizontal, -large);
        break;
    case QAbstractSlider::SliderToMinimum: moveByScroll(horizontal, 1 << 29); break;
    case QAbstractSlider::SliderToMaximum: moveByScroll(horizontal, -(1 << 29)); break;
    case QAbstractSlider::SliderMove: {
        StateScope changing(*FNav, dnsSclollChanging);
        // Stays on until scrollEnd: it holds off DoChange and wheel zoom for the whole drag, so
        // the bar is not reset under the thumb.
        FNav->IncludeState(dnsZooming);
        const int pos = bar->sliderPosition();
        if (FNav->ContinuousPanning()) {
            // The track starts where the thumb was, so the first move counts too.
            if (track < 0)
                track = position;
            // The picture moves against the thumb: from 100 to 130 gives -30.
            const int step = limitStep(horizontal, track - pos);
            FNav->MovePictureRect2D(horizontal ? step : 0, horizontal ? 0 : step);
            track = pos;
        } else if (track < 0) {
            // Without continuous panning just the start is kept, and scrollEnd makes the whole
            // move.
            track = position;
        }
        return; // the drag ends with the slider's release
    }
    default: break;
    }
    // The bar shows where the picture went.
    SetScrollsPos();
    // Qt copies the slider position to the value after this signal; setting it back to the value
    // just placed stops Qt's own step from being added.
    bar->setSliderPosition(bar->value());
    FPanning = false;
}

void TQMRsgImage::scrollEnd(QScrollBar* bar, bool horizontal)
{
    int& track = horizontal ? FHTrackPos : FVTrackPos;
    const int end = bar->sliderPosition();
    // Cleared before the move, or DoChange would drop the notice that refreshes the bars.
    FNav->ExcludeState(dnsZooming);
    // A deferred drag from 100 to 250 asks for a move of -150 pixels here; a continuous one has
    // already caught up and ends with track equal to end.
    if (track >= 0 && track != end)
        moveByScroll(horizontal, track - end);
    track = -1;
    FPanning = false;
    SetScrollsPos();
}
