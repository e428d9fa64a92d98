/*
 * Shows a page bitmap on a paint surface with two scroll bars and handles its tools, rotation and
 * reloading. Three values tie the page to the screen: fPictureRect in bitmap pixels, fDestRect in
 * surface pixels and fZoom between them; RestoreToFullSize sets them and then rebuilds the bars
 * from them. Mouse events first choose a tool by its cursor, and the handlers then branch on that
 * cursor. Bar moves are clamped in scrollLines and passed to ScrollByOffset, which, like
 * PanByMouse and FinishZoomRect, is only an abstract call here. PaintViewer draws the page first
 * and raises OnDraw after it.
 */
#include "drawings/ui/lead_viewer.h"

#include "foundation/busy_dialogs.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

using platform::RoundToInt;

// Answered by GetColor where there is no page, and passed to RotateBitmap as the fill colour.
constexpr TColor kWhite = 0xFFFFFF;

// The cursor a tool shows; takeoff for codes without a tool cursor.
TCursor ToolCursor(TTool tool, TCursor takeoff)
{
    // Codes 1 and 4 share a cursor, and so do 3 and 5. Since the mouse handlers look at the cursor
    // and not at the code, the codes of a pair act alike there.
    switch (tool) {
    case 1:
    case 4: return platform::crQMRZoomIn;
    case 2: return platform::crQMRZoomSelection;
    case 3:
    case 5: return platform::crQMRHand;
    default: return takeoff;
    }
}

TMouseButton ButtonOf(const QMouseEvent* e)
{
    switch (e->button()) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    // Everything else counts as left, including the extra buttons and the "no button" of a plain
    // move.
    default: return mbLeft;
    }
}

// Releases a flag when the scope ends.
struct FlagGuard {
    bool& flag;
    // The flag ends up false whatever it was before, so a guard must only be taken on a flag that
    // is known to be clear.
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

} // namespace

TQMRLEADViewer::TQMRLEADViewer(QWidget* parent) : TQMRCustomViewer(parent)
{
    fImagePanel = new QWidget(this);
    fScrollBarH = new QScrollBar(Qt::Horizontal, this);
    fScrollBarV = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {fScrollBarH, fScrollBarV}) {
        bar->setEnabled(false);
        bar->hide();
        const bool horizontal = bar == fScrollBarH;
        // Qt emits actionTriggered after it has moved the slider position but before value()
        // changes, so scrollAction can still see the old value and correct the new position.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar, horizontal](int action) { scrollAction(bar, horizontal, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, horizontal] { scrollEnd(bar, horizontal); });
    }
    fPaintBox = new TQMRDrawSurface(fImagePanel);
    fPaintBox->OnRender = [this](QPainter& canvas) { PaintViewer(canvas); };
    fPaintBox->OnMousePress = [this](QMouseEvent* e) { paintBoxMouseDown(e); };
    fPaintBox->OnMouseMove = [this](QMouseEvent* e) { paintBoxMouseMove(e); };
    fPaintBox->OnMouseRelease = [this](QMouseEvent* e) { paintBoxMouseUp(e); };
    fPaintBox->OnEnter = [this] {
        if (OnMouseEnter)
            OnMouseEnter(this);
    };
    fPaintBox->OnLeave = [this] {
        if (OnMouseExit)
            OnMouseExit(this);
    };
    fPaintBox->OnResized = [this] {
        // FResized works as a latch: the first resize while visible raises OnResize, and later
        // ones are silent until the flag is cleared.
        if (isVisible() && !FResized) {
            FResized = true;
            if (OnResize)
                OnResize(this);
        }
    };
    fPaintBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fPaintBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (fPopupMenu)
            fPopupMenu->popup(fPaintBox->mapToGlobal(pos));
    });
    layoutChildren();
}

TQMRLEADViewer::~TQMRLEADViewer()
{
    // The surface's callbacks reach into this viewer; none may run while the
    // children are destroyed.
    fPaintBox->OnRender = nullptr;
    fPaintBox->OnResized = nullptr;
    fPaintBox->OnEnter = nullptr;
    fPaintBox->OnLeave = nullptr;
}

// --- layout ------------------------------------------------------------------

void TQMRLEADViewer::layoutChildren()
{
    // isVisibleTo asks whether a bar would show once the viewer does, so the layout is right even
    // before the viewer itself is on screen. For a viewer of 800 x 600 with both bars 17 thick,
    // the panel becomes 783 x 583, and the horizontal bar takes the full width, corner included.
    const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, fScrollBarH);
    const int hh = fScrollBarH->isVisibleTo(this) ? ext : 0;
    const int vw = fScrollBarV->isVisibleTo(this) ? ext : 0;
    fScrollBarH->setGeometry(0, height() - hh, width(), hh);
    fScrollBarV->setGeometry(width() - vw, 0, vw, height() - hh);
    fImagePanel->setGeometry(0, 0, std::max(0, width() - vw), std::max(0, height() - hh));
    fPaintBox->setGeometry(fImagePanel->rect());
}

void TQMRLEADViewer::resizeEvent(QResizeEvent* e)
{
    TQMRCustomViewer::resizeEvent(e);
    layoutChildren();
}

void TQMRLEADViewer::setViewScrollBars(bool v)
{
    fViewScrollBars = v;
    fScrollBarH->setVisible(v);
    fScrollBarV->setVisible(v);
    // Has to come after both setVisible calls, because the layout reads the bars' visibility.
    layoutChildren();
}

// --- properties ----------------------------------------------------------------

void TQMRLEADViewer::setLEADImage(TQMRLEADImage* Value) { fLEADImage = Value; }

int TQMRLEADViewer::BitsPerPixel() { return fLEADImage ? fLEADImage->BitmapBits() : 0; }

TPoint TQMRLEADViewer::Center()
{
    const TQMRRealPoint p = PointScreenToDrawing(TPoint(fPaintBox->width() / 2, fPaintBox->height() / 2));
    return TPoint(RoundToInt(p.X), RoundToInt(p.Y));
}

// Right and Bottom are the last pixels, not the sizes: a page 1000 wide gives Right 999. Without
// an image both are -1.
TRect TQMRLEADViewer::DrawingRect() { return TRect{0, 0, SizeX() - 1, SizeY() - 1}; }

// The surface's corner pixels in drawing coordinates. Where the page is smaller than the surface,
// the result reaches past the page and can start below zero.
TRect TQMRLEADViewer::PanRect()
{
    const TQMRRealPoint a = PointScreenToDrawing(TPoint(0, 0));
    const TQMRRealPoint b = PointScreenToDrawing(TPoint(fPaintBox->width() - 1, fPaintBox->height() - 1));
    return TRect{RoundToInt(a.X), RoundToInt(a.Y), RoundToInt(b.X), RoundToInt(b.Y)};
}

void TQMRLEADViewer::setAnti_Aliasing(bool v)
{
    fAnti_Aliasing = v;
    if (fLEADImage)
        fLEADImage->setAntiAliasing(true);
}

void TQMRLEADViewer::setDithering(bool v)
{
    fDithering = v;
    if (fLEADImage)
        fLEADImage->setDithering(true);
}

TFRect TQMRLEADViewer::DrawingRectangle()
{
    TFRect r;
    r.BottomRight.X = SizeX() - 1;
    r.BottomRight.Y = SizeY() - 1;
    return r;
}

QPainter* TQMRLEADViewer::DrawCanvas() { return fPaintBox->Canvas(); }

int TQMRLEADViewer::DpiX() { return fLEADImage ? fLEADImage->BitmapXRes() : 0; }
int TQMRLEADViewer::DpiY() { return fLEADImage ? fLEADImage->BitmapYRes() : 0; }

void TQMRLEADViewer::setDpiX(int v)
{
    if (fLEADImage)
        fLEADImage->setBitmapXRes(v);
}

void TQMRLEADViewer::setDpiY(int v)
{
    if (fLEADImage)
        fLEADImage->setBitmapYRes(v);
}

QString TQMRLEADViewer::FileName() { return fLEADImage ? fLEADImage->FileName() : QString(); }
QString TQMRLEADViewer::FullFileName() { return fLEADImage ? fLEADImage->FullFileName() : QString(); }

void TQMRLEADViewer::setFullFileName(const QString& v)
{
    if (fLEADImage)
        fLEADImage->setFullFileName(v);
}

// File name, page number and page count are read from the image, so their setters throw. A file
// and its page are loaded together through setFileNamePaged.
void TQMRLEADViewer::setFileName(const QString&)
{
    throw eLEADViewerException(QStringLiteral("TQMRLEADViewer.setFileName - Should not do this"));
}

int TQMRLEADViewer::PageNo() { return fLEADImage ? fLEADImage->Page() : 0; }

void TQMRLEADViewer::setPageNo(int)
{
    throw eLEADViewerException(QStringLiteral("TQMRLEADViewer.setPageNo - Should not do this"));
}

int TQMRLEADViewer::Pages() { return fLEADImage ? fLEADImage->InfoTotalPages() : 0; }

void TQMRLEADViewer::setPages(int)
{
    throw eLEADViewerException(QStringLiteral("TQMRLEADViewer.setPages - Should not do this"));
}

void TQMRLEADViewer::setScale(double)
{
    throw eLEADViewerException(QStringLiteral("TQMRLEADViewer.setScale - Function not yet imlimented"));
}

bool TQMRLEADViewer::Error(QString&)
{
    throw eLEADViewerException(QStringLiteral("TQMRLEADViewer.Error - Function not yet imlimented"));
}

void TQMRLEADViewer::LoadFromBitmap(const QImage&, int, int)
{
    throw eLEADViewerException(QStringLiteral("TQMRLEADViewer.LoadFromBitmap - Function not yet imlimented"));
}

void TQMRLEADViewer::SaveToBMP(const QString&)
{
    throw eLEADViewerException(QStringLiteral("TQMRLEADViewer.SaveToBMP - Function not yet imlimented"));
}

int TQMRLEADViewer::SizeX() { return fLEADImage ? fLEADImage->BitmapWidth() : 0; }
int TQMRLEADViewer::SizeY() { return fLEADImage ? fLEADImage->BitmapHeight() : 0; }

TPoint TQMRLEADViewer::PictureRectCenter()
{
    return TPoint((fPictureRect.Left + fPictureRect.Right) / 2, (fPictureRect.Top + fPictureRect.Bottom) / 2);
}

TQMRRealPoint TQMRLEADViewer::DrawingExtents() { return MakeRealPoint(SizeX(), SizeY()); }

void TQMRLEADViewer::setViewPopupMenu(QMenu* v) { fPopupMenu = v; }

// The new cursor shows at once, even in place of a tool's cursor. The next tool selection decides
// again, with fTakeoffCursor for codes that have no cursor of their own.
void TQMRLEADViewer::ChangeTakeoffCursor(TCursor Value)
{
    fTakeoffCursor = Value;
    if (fCursorNumber != Value)
        setCursorNumber(Value);
}

void TQMRLEADViewer::InvalidateControl()
{
    fPaintBox->Invalidate();
    fScrollBarH->update();
    fScrollBarV->update();
}

bool TQMRLEADViewer::CopyToClipboard() { return fLEADImage && fLEADImage->Copy(0); }

// Reads the drawing bitmap and not the screen, so whatever OnDraw painted over the page does not
// count.
TColor TQMRLEADViewer::GetColor(const TPoint& thePoint)
{
    if (!fLEADImage)
        return kWhite;
    const TQMRRealPoint p = PointScreenToDrawing(thePoint);
    const QImage& bmp = fLEADImage->DrawingBitmap();
    const int x = RoundToInt(p.X);
    const int y = RoundToInt(p.Y);
    // The test follows the rounding, as rounding can cross an edge: on a bitmap 1000 wide, -0.4
    // becomes pixel 0 and is read, while 999.6 becomes 1000 and answers white.
    if (bmp.isNull() || x < 0 || y < 0 || x >= bmp.width() || y >= bmp.height())
        return kWhite;
    const QRgb c = bmp.pixel(x, y);
    return platform::MakeColor(qRed(c), qGreen(c), qBlue(c));
}

void TQMRLEADViewer::UpdateDrawingBitmap()
{
    if (fLEADImage)
        fLEADImage->UpdateDrawingBitmap();
}

// --- mapping -----------------------------------------------------------------------

TPoint TQMRLEADViewer::PointDrawingToScreen(const TQMRRealPoint& inPoint)
{
    // Sums in double, then one saturating rounding: no overflow at any zoom.
    const auto sx = static_cast<double>(platform::Round((inPoint.X - fPictureRect.Left) * fZoom));
    const auto sy = static_cast<double>(platform::Round((inPoint.Y - fPictureRect.Top) * fZoom));
    // The scaled offset is rounded before the whole-pixel origin is added, so points keep their
    // distances while the view scrolls. With zoom 0.5, picture left 0 and destination left 100,
    // drawing x 200 lands on screen x 200.
    return TPoint(RoundToInt(fDestRect.Left + sx), RoundToInt(fDestRect.Top + sy));
}

TQMRRealPoint TQMRLEADViewer::PointScreenToDrawing(const TPoint& InPoint)
{
    // A zoom of 0 has no inverse, so the origin is answered instead of dividing by it.
    if (fZoom == 0)
        return MakeRealPoint(0, 0);
    // The result stays unrounded; callers that need a pixel round it themselves.
    return MakeRealPoint((InPoint.x() - fDestRect.Left) / fZoom + fPictureRect.Left,
                         (InPoint.y() - fDestRect.Top) / fZoom + fPictureRect.Top);
}

TPoint TQMRLEADViewer::GetPoint(const TFPoint& P) { return PointDrawingToScreen(MakeRealPoint(P.X, P.Y)); }

// --- fit and scroll bars ------------------------------------------------------------

void TQMRLEADViewer::InitializeDrawingRects()
{
    if (!fLEADImage)
        return;
    const int bw = fLEADImage->BitmapWidth();
    const int bh = fLEADImage->BitmapHeight();
    // Without a usable bitmap the former rectangles and zoom stay in force.
    if (bw <= 0 || bh <= 0)
        return;
    fPictureRect = TRect{0, 0, bw - 1, bh - 1};
    // A bitmap one pixel wide or high has a picture extent of 0; it counts
    // as 1 so that the fit never divides by zero.
    const double pw = std::max(1, fPictureRect.Width());
    const double ph = std::max(1, fPictureRect.Height());
    const int boxW = fPaintBox->width();
    const int boxH = fPaintBox->height();
    // The smaller ratio makes both sides fit. For a bitmap of 1001 x 501 the extents are 1000 and
    // 500; in a box of 500 x 400 the ratios are 0.5 and 0.8, so 0.5 is taken.
    fZoom = std::min(boxH / ph, boxW / pw);
    fDestRect = TRect{0, 0, RoundToInt(pw * fZoom) - 1, RoundToInt(ph * fZoom) - 1};
    // The zoom is taken again from the whole-pixel rectangle so that the point mapping agrees with
    // what is painted. In the example the destination is 0..499 by 0..249, its width is 499 and
    // the zoom becomes 0.499.
    fZoom = fDestRect.Width() / pw;
    if (fDestRect.Width() < boxW) {
        const int dx = (boxW - fDestRect.Width()) / 2;
        fDestRect.Left += dx;
        fDestRect.Right += dx;
    }
    // Spare room is split evenly. In the example (400 - 249) / 2 is 75, so the page runs from y 75
    // to 324.
    if (fDestRect.Height() < boxH) {
        const int dy = (boxH - fDestRect.Height()) / 2;
        fDestRect.Top += dy;
        fDestRect.Bottom += dy;
    }
    // Half of the fitted zoom, on the percent scale that paintBoxMouseUp uses for
    // ZoomCenterScreen: 0.499 gives 24.95.
    setMinZoom(fZoom * 50);
    fRestored = true;
}

// Sets one bar from the destination's edges lo and hi, measured in a box that starts at 0. With lo
// -100, hi 900 and box 500 the bar gets the range 0..500, a large step of 50, a small step of 5
// and the position 100, which is the part hidden before the box.
void TQMRLEADViewer::setupBar(QScrollBar* bar, int lo, int hi, int box)
{
    // Range and value change one after the other; blocked signals keep listeners from seeing a
    // state in between.
    const QSignalBlocker block(bar);
    const int w = hi - lo;
    // A page smaller than the box still needs its bar when it has been moved partly out of the
    // box.
    const bool enabled = w > box || lo < 0 || hi > box;
    bar->setEnabled(enabled);
    if (!enabled) {
        bar->setRange(0, 0);
        bar->setValue(0);
        return;
    }
    // The gap between page and box: positive when it lies before the page, negative when it lies
    // after it, 0 when the page covers the box. Its size is added to the range below.
    int tag = 0;
    if (lo > 0)
        tag = lo;
    else if (hi < box)
        tag = hi - box;
    const int max = w + std::abs(tag) - 1;
    const int page = box;
    const int large = std::max(1, std::min(max - page, 50));
    const int small = std::max(1, large / 10);
    int position = 0;
    if (tag > 0)
        position = 0;
    else if (tag < 0)
        position = max - page;
    else if ((lo + hi) / 2 + max / 2 - page < 0)
        position = 0;
    else
        position = std::max(0, box / 2 - lo - page / 2);
    // The maximum of a QScrollBar is the last position the thumb can take, so the page size is
    // taken off the total.
    bar->setRange(0, std::max(0, max - page + 1));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(small);
    // The page step sets the size of the thumb. The shorter distance for a page click is kept in
    // this property, where scrollAction finds it.
    bar->setProperty("LargeChange", large);
    bar->setValue(std::max(0, position));
}

void TQMRLEADViewer::UpdateScrollBars()
{
    // -1 means that no drag is recorded. A position from the old range would be wrong in the new
    // one, so both are dropped.
    FHTrackPos = -1;
    FVTrackPos = -1;
    fScrollBarH->setEnabled(false);
    fScrollBarV->setEnabled(false);
    setupBar(fScrollBarH, fDestRect.Left, fDestRect.Right, fPaintBox->width());
    setupBar(fScrollBarV, fDestRect.Top, fDestRect.Bottom, fPaintBox->height());
}

// The order matters: the bars are built from fDestRect, so the fit comes first, and the repaint
// comes last, when everything agrees.
void TQMRLEADViewer::RestoreToFullSize()
{
    InitializeDrawingRects();
    UpdateScrollBars();
    SizeChange();
    if (!fPaintInhibit)
        fPaintBox->Invalidate();
}

// Moves the view by d pixels along one axis (negative d towards the start),
// never so far that the destination's edge passes the box's edge. Answers
// the distance moved.
int TQMRLEADViewer::scrollLines(bool horizontal, int d)
{
    const int lo = horizontal ? fDestRect.Left : fDestRect.Top;
    const int hi = horizontal ? fDestRect.Right : fDestRect.Bottom;
    const int box = horizontal ? fPaintBox->width() : fPaintBox->height();
    int step = 0;
    if (d < 0) {
        if (lo >= 0)
            return 0;
        // -lo is the part hidden before the box, so d -50 with lo -30 moves only -30.
        step = -std::min(-d, -lo);
    } else if (d > 0) {
        // Compares with box - 1, the last visible pixel. With hi 520 and box 500 there are 21
        // pixels left, so d 50 moves only 21.
        const int over = hi - (box - 1);
        if (over <= 0)
            return 0;
        step = std::min(d, over);
    }
    // The signs turn here because the page moves against the view: to look further down, the page
    // goes up.
    if (step != 0)
        ScrollByOffset(horizontal ? -step : 0, horizontal ? 0 : -step, false);
    return step;
}

// The move of a thumb from one position to another; at the bar's ends the
// view goes all the way to its edge, so the last pixel is never left out.
int TQMRLEADViewer::thumbMove(QScrollBar* bar, bool horizontal, int from, int to)
{
    // Far larger than a page needs, so scrollLines cuts it down to the edge, yet small enough to
    // be negated and added to without overflowing an int.
    constexpr int kToEdge = 1 << 29;
    if (to >= bar->maximum() && to != from)
        return scrollLines(horizontal, kToEdge);
    if (to <= bar->minimum() && to != from)
        return scrollLines(horizontal, -kToEdge);
    // Between the ends, one step of the bar is one pixel of the view.
    return scrollLines(horizontal, to - from);
}

void TQMRLEADViewer::scrollAction(QScrollBar* bar, bool horizontal, int action)
{
    constexpr int kToEdge = 1 << 29;
    // Where the current drag of this bar was last recorded, or -1 when there is none.
    int& track = horizontal ? FHTrackPos : FVTrackPos;
    const int large = bar->property("LargeChange").toInt();
    // Still the position before the action, since Qt has not updated the value yet.
    const int value = bar->value();
    fPanning = true;
    int moved = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (value > bar->minimum())
            moved = scrollLines(horizontal, -bar->singleStep());
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (value > bar->minimum())
            moved = scrollLines(horizontal, -large);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (value < bar->maximum())
            moved = scrollLines(horizontal, bar->singleStep());
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (value < bar->maximum())
            moved = scrollLines(horizontal, large);
        break;
    case QAbstractSlider::SliderToMinimum: moved = scrollLines(horizontal, -kToEdge); break;
    case QAbstractSlider::SliderToMaximum: moved = scrollLines(horizontal, kToEdge); break;
    case QAbstractSlider::SliderMove: {
        const int pos = bar->sliderPosition();
        // With continuous display each move scrolls by the difference from the last one: from
        // value 100, a drag to 120 moves 20 and a further one to 125 moves 5. Otherwise only the
        // starting value is noted and the view waits for the release.
        if (fPanContDisplay) {
            thumbMove(bar, horizontal, track >= 0 ? track : value, pos);
            track = pos;
        } else if (track < 0) {
            track = value;
        }
        return; // the drag ends with the slider's release
    }
    default: break;
    }
    // The bar follows the view: a page moves the view by LargeChange, not by
    // the bar's page step (which is the page size).
    if (action != QAbstractSlider::SliderToMinimum && action != QAbstractSlider::SliderToMaximum)
        bar->setSliderPosition(value + moved);
    fPanning = false;
}

// Ends a drag. A drag from 100 released at 180 without continuous display moves the view by 80 in
// one go; with it, the recorded position normally equals the slider's and nothing is left to move.
void TQMRLEADViewer::scrollEnd(QScrollBar* bar, bool horizontal)
{
    int& track = horizontal ? FHTrackPos : FVTrackPos;
    // Without continuous display the recorded position is where the drag
    // began; with it, where the view was last moved to.
    if (track >= 0)
        thumbMove(bar, horizontal, track, bar->sliderPosition());
    track = -1;
    fPanning = false;
}

// --- tools ---------------------------------------------------------------------------

void TQMRLEADViewer::setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift)
{
    // Only stores the codes; the cursor changes with the next selectTool call.
    fTool = newTool;
    fToolShift = newToolShift;
    fToolControl = newToolControl;
    fToolControlShift = newToolControlShift;
}

void TQMRLEADViewer::selectToolByIndex(TTool tool)
{
    const TCursor cursor = ToolCursor(tool, fTakeoffCursor);
    // The rest runs on a change of cursor only, so OnUpdateCursor is not raised for every mouse
    // move.
    if (cursor == fCursorNumber)
        return;
    setCursorNumber(cursor);
    fMouseRect = tool == 2;
    if (OnUpdateCursor)
        OnUpdateCursor(cursor == fTakeoffCursor, this);
}

void TQMRLEADViewer::selectTool(Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // The modifiers held at the moment pick the tool: Ctrl with Shift takes fToolControlShift,
    // Ctrl alone fToolControl, Shift alone fToolShift.
    selectToolByIndex(ctrl ? (shift ? fToolControlShift : fToolControl) : (shift ? fToolShift : fTool));
}

// --- mouse -----------------------------------------------------------------------------

void TQMRLEADViewer::paintBoxMouseDown(QMouseEvent* e)
{
    // A press is ignored while a release is still being handled or a zoom rectangle is being
    // dragged.
    if (fMousing || fRectZooming)
        return;
    const int X = e->position().toPoint().x();
    const int Y = e->position().toPoint().y();
    if (e->button() == Qt::MiddleButton) {
        // The middle button borrows the Ctrl tool whatever keys are held. fMiddleDown keeps that
        // tool until the button is released.
        selectToolByIndex(fToolControl);
        fMiddleDown = true;
    } else {
        selectTool(e->modifiers());
    }
    if (fCursorNumber == platform::crQMRHand && (e->button() == Qt::LeftButton || fMiddleDown)) {
        fPanX = X;
        fPanY = Y;
        fPanning = true;
    } else if (fCursorNumber == platform::crQMRZoomSelection && e->button() == Qt::LeftButton) {
        // Both corners start at the press, and fRectDrawn is false because there is no outline to
        // erase yet.
        fZoomX0 = fZoomX1 = X;
        fZoomY0 = fZoomY1 = Y;
        fRectDrawn = false;
        fRectZooming = true;
    } else if (fCursorNumber != platform::crQMRZoomIn && OnMouseDown) {
        // The zoom-in tool gets no event here, as it acts on release.
        OnMouseDown(ButtonOf(e), ShiftStateFromQt(e->modifiers(), e->buttons()), X, Y, fPaintBox);
    }
}

void TQMRLEADViewer::paintBoxMouseMove(QMouseEvent* e)
{
    if (fMousing)
        return;
    const int X = e->position().toPoint().x();
    const int Y = e->position().toPoint().y();
    if (!fMiddleDown)
        selectTool(e->modifiers());
    // Checked after the tool selection, so a modifier key pressed with the mouse at rest can still
    // change the cursor.
    if (X == fLastX && Y == fLastY)
        return;
    if (fRectZooming) {
        // The old outline is erased by drawing it again, which must happen before the corner
        // moves.
        if (fRectDrawn)
            drawZoomRect();
        fZoomX1 = X;
        fZoomY1 = Y;
        drawZoomRect();
        fRectDrawn = true;
    } else if (fCursorNumber == platform::crQMRHand && fPanning) {
        PanByMouse(X, Y, fPanX, fPanY);
    } else if (fCursorNumber != platform::crQMRZoomIn && fCursorNumber != platform::crQMRHand && OnMouseMove) {
        OnMouseMove(ShiftStateFromQt(e->modifiers(), e->buttons()), X, Y, fPaintBox);
    }
    fLastX = X;
    fLastY = Y;
}

void TQMRLEADViewer::paintBoxMouseUp(QMouseEvent* e)
{
    if (fMousing)
        return;
    // Zooming and the callbacks below can let further mouse events in; while this flag is set, all
    // three handlers drop them.
    const FlagGuard guard(fMousing);
    const int X = e->position().toPoint().x();
    const int Y = e->position().toPoint().y();
    const bool middle = e->button() == Qt::MiddleButton;
    if (!middle && !fMiddleDown)
        selectTool(e->modifiers());
    if (fCursorNumber == platform::crQMRZoomIn) {
        // Left enlarges by 1.2 and right shrinks by its inverse, so one click of each returns to
        // the start: 50 percent becomes 60 and then 50 again.
        if (e->button() == Qt::LeftButton)
            ZoomCenterScreen(X, Y, fZoom * 100 * 1.2);
        else if (e->button() == Qt::RightButton)
            ZoomCenterScreen(X, Y, fZoom * 100 * 0.8333333333333334);
    } else if (fCursorNumber == platform::crQMRHand && (e->button() == Qt::LeftButton || middle)) {
        // A release without a pan begun here does not move the view.
        if (fPanning)
            PanByMouse(X, Y, fPanX, fPanY);
        fPanning = false;
        if (OnDraw)
            OnDraw(this);
    } else if (fCursorNumber == platform::crQMRZoomSelection && e->button() == Qt::LeftButton) {
        if (fRectZooming) {
            // The outline is erased and the drag state cleared before FinishZoomRect, so the zoom
            // starts without remains of the drag.
            if (fRectDrawn)
                drawZoomRect();
            fRectDrawn = false;
            fRectZooming = false;
            FinishZoomRect();
        }
    } else if (OnMouseUp) {
        OnMouseUp(ButtonOf(e), ShiftStateFromQt(e->modifiers(), e->buttons()), X, Y, fPaintBox);
    }
    // Comes last because the branches above still need the middle button's tool. The plain tool
    // returns, and the next move looks at the modifiers again.
    if (middle) {
        fMiddleDown = false;
        selectToolByIndex(fTool);
    }
}

// Draws the outline by inverting pixels, so a second call with the same corners removes it.
// Callers must therefore keep fRectDrawn in step and not change the corners between the two calls.
void TQMRLEADViewer::drawZoomRect()
{
    QPainter* p = fPaintBox->Canvas();
    p->save();
    // Smoothed edges would blend colours, and a second drawing could not undo that.
    p->setRenderHint(QPainter::Antialiasing, false);
    // The result is NOT (source XOR destination); with a black pen the source is 0, which leaves
    // the plain inverse of the destination.
    p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p->setPen(QPen(Qt::black, 0, Qt::DashLine));
    p->setBrush(Qt::NoBrush);
    const QPoint pts[5] = {{fZoomX0, fZoomY0}, {fZoomX1, fZoomY0}, {fZoomX1, fZoomY1}, {fZoomX0, fZoomY1},
                           {fZoomX0, fZoomY0}};
    p->drawPolyline(pts, 5);
    p->restore();
    // The drag may go in any direction, so the corners are put in order first. The extra pixel on
    // each side covers the outline itself.
    fPaintBox->CanvasChanged(QRect(QPoint(std::min(fZoomX0, fZoomX1), std::min(fZoomY0, fZoomY1)),
                                   QPoint(std::max(fZoomX0, fZoomX1), std::max(fZoomY0, fZoomY1)))
                                 .adjusted(-1, -1, 1, 1));
}

void TQMRLEADViewer::setZoomRectangle(bool v)
{
    // Switching the mode off during a drag erases the outline and abandons the drag. The release
    // that follows then finds fRectZooming false and does not zoom.
    if (!v && fRectZooming) {
        if (fRectDrawn)
            drawZoomRect();
        fRectDrawn = false;
        fRectZooming = false;
    }
    TQMRCustomViewer::setZoomRectangle(v);
}

// --- painting ----------------------------------------------------------------------------

void TQMRLEADViewer::raiseDraw()
{
    // During a pan the overlay is left out unless FShowTakeoffWhilePanning asks for it.
    if (fPanInProgress && !FShowTakeoffWhilePanning)
        return;
    if (OnDraw)
        OnDraw(this);
}

void TQMRLEADViewer::PaintViewer(QPainter& Canvas)
{
    // While painting is inhibited OnDraw is not raised from here either.
    if (!fLEADImage || fPaintInhibit)
        return;
    fLEADImage->PaintCanvas(Canvas, fPictureRect, fDestRect, TRect{0, 0, fPaintBox->width(), fPaintBox->height()});
    UpdatePanWindow();
    raiseDraw();
}

// --- the view operations of the PDF viewer -------------------------------------------------

void TQMRLEADViewer::PanByMouse(int, int, int, int) { abstractCall("PanByMouse"); }
void TQMRLEADViewer::ScrollByOffset(int, int, bool) { abstractCall("ScrollByOffset"); }
void TQMRLEADViewer::FinishZoomRect() { abstractCall("FinishZoomRect"); }

// --- loading, resetting, rotating --------------------------------------------------------------

void TQMRLEADViewer::setFileNamePaged(const QString& AFileName, int APage)
{
    // Only loads the page; the fit and the scroll bars are set by RestoreToFullSize.
    if (fLEADImage)
        fLEADImage->LoadFile(AFileName, APage);
}

void TQMRLEADViewer::ReloadDrawing()
{
    // An override cursor means that some long operation is already running. This also stops a
    // reload started from inside OnResetDrawing, as the hourglass is set by then.
    if (QApplication::overrideCursor() || !fLEADImage || !OnResetDrawing)
        return;
    QApplication::setOverrideCursor(platform::CursorById(platform::crHourGlass));
    // Restores the cursor on every way out, including an exception from the handler.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Starts as false, so the view is fitted again only if the handler reports success.
    bool result = false;
    OnResetDrawing(result, this);
    if (result)
        RestoreToFullSize();
}

void TQMRLEADViewer::ResetDrawing()
{
    TQMRCustomViewer::ResetDrawing();
    ReloadDrawing();
    setRotation(0);
}

// Angles are in hundredths of a degree, so 250 is 2.5 degrees. They are negated for RotateBitmap,
// which counts the other way.
void TQMRLEADViewer::doRotate(int newRotation, TColor Color)
{
    Q_UNUSED(Color);
    if (!fLEADImage)
        return;
    bool rotated = false;
    // Quarter turns, and 0, run directly without the dialog or progress events.
    if (newRotation % 9000 == 0) {
        fLEADImage->setEnableProgressEvent(false);
        rotated = fLEADImage->RotateBitmap(-newRotation, kWhite);
    } else {
        TBusyDialog dialog;
        // Points to a local object, so it has to be cleared on every path, which is why the
        // exception is caught and thrown on.
        fBusyDialog = &dialog;
        dialog.setDialogCaption(QStringLiteral("Deskew/Rotate Drawing"));
        dialog.setScreenCenter(true);
        dialog.setProgressVisible(true);
        dialog.setProgressMax(100);
        dialog.setProgress(0);
        dialog.setStatusMessage(QString());
        TQMRLEADImage* image = fLEADImage;
        dialog.OnExecute = [&](TObject*) {
            // Paints run while the bitmap turns, but no user input reaches
            // the viewer; the rotation is never cancelled.
            const auto pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
            // Runs however the job ends. It closes the dialog, and it removes the progress
            // callback, which refers to locals of this function.
            struct Unhook {
                TQMRLEADImage* image;
                TBusyDialog& dialog;
                ~Unhook()
                {
                    dialog.CloseDialog();
                    image->setEnableProgressEvent(false);
                    image->OnProgress = nullptr;
                }
            } unhook{image, dialog};
            image->OnProgress = [&](int Percent, bool& Cancel, TObject*) {
                dialog.setProgress(Percent);
                pump();
                Cancel = false;
            };
            image->setEnableProgressEvent(true);
            // Gives the dialog a chance to paint before the long call begins.
            pump();
            rotated = image->RotateBitmap(-newRotation, kWhite);
        };
        try {
            dialog.Execute();
        } catch (...) {
            fBusyDialog = nullptr;
            throw;
        }
        fBusyDialog = nullptr;
    }
    // A rotation that did not happen (no page, or the dialog ended before
    // the job ran) leaves the page, the view and the angle as they were.
    if (!rotated)
        return;
    // The bitmap is refreshed before the fit, because the rotation may have changed its size: a
    // quarter turn makes 1000 x 500 into 500 x 1000.
    fLEADImage->UpdateDrawingBitmap();
    RestoreToFullSize();
    // Turns add up, and no wrap is made at this point: four quarter turns add 36000.
    fRotation += newRotation;
    TQMRCustomViewer::doRotate(newRotation, Color);
}

// --- drawing information ------------------------------------------------------------------------

QString TQMRLEADViewer::DrawingInfo()
{
    const platform::FormatSettings fs = platform::FormatSettings::Display();
    const int w = SizeX();
    const int h = SizeY();
    const int dx = DpiX();
    const int dy = DpiY();
    // The angle is kept in hundredths of a degree, so 9000 is shown as 90 with two decimals.
    QString s = QStringLiteral("Rotation: ") + platform::FloatToStrFixed(Rotation() / 100.0, 2, fs) + u'\n';
    s += QStringLiteral("Width(pixels): ") + QString::number(w) + u'\n';
    s += QStringLiteral("Height(pixels): ") + QString::number(h) + u'\n';
    // The size in inches is left out when the resolution is 0, which would otherwise be the
    // divisor. 3400 pixels at 200 dpi give 17 inches.
    if (dx != 0)
        s += QStringLiteral("Width(in): ") + platform::FloatToStrFixed(double(w) / dx, 2, fs) + u'\n';
    if (dy != 0)
        s += QStringLiteral("Height(in): ") + platform::FloatToStrFixed(double(h) / dy, 2, fs) + u'\n';
    s += QStringLiteral("BitsPerPixel: ") + QString::number(BitsPerPixel()) + u'\n';
    s += QStringLiteral("Dpi(H): ") + QString::number(dx) + u'\n';
    s += QStringLiteral("Dpi(V): ") + QString::number(dy);
    return s;
}
