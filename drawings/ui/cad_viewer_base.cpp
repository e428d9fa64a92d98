/*
 * Puts a generic viewer interface over one CAD panel held in fDXFImage and turns the mouse events
 * of the panel's navigator into zooms, pans or events for the owner. A panel has to pass through
 * bindImage, as NewImage and setQMRImage see to, before its events reach the viewer. Mouse events
 * arrive in navMouseDown, navMouseMove and navMouseUp, which have the panel choose a cursor from
 * the held keys and then act on that cursor. The pan start in fPanX and fPanY, where -1 means
 * none, and the flag fMiddleDown carry a gesture from one event to the next. Zooms and pans end in
 * SizeChange, which raises OnStatusChange.
 */
#include "drawings/ui/cad_viewer_base.h"

#include "platform/core/numbers.h"

#include <QGuiApplication>
#include <QResizeEvent>

#include <cmath>

namespace {

// Releases a flag when the scope ends.
struct FlagGuard {
    bool& flag;
    // The former value is not saved and the destructor writes false, so two guards must not
    // overlap on one flag. navMouseUp tests fMousing before it makes its guard.
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

// Given to UpdateCursor in place of the real keys when the middle button goes down, so that the
// Ctrl tool's cursor is chosen without Ctrl being held.
TShiftState CtrlOnly()
{
    TShiftState s;
    s.include(ssCtrl);
    return s;
}

} // namespace

// NewImage is virtual, but a call from this constructor runs the body of this class; a
// descendant's override does not make the first panel.
TQMRCustomDXFViewer::TQMRCustomDXFViewer(QWidget* parent) : TQMRCustomViewer(parent) { NewImage(); }

TQMRCustomDXFViewer::~TQMRCustomDXFViewer()
{
    // The panel's callbacks reach into this viewer; none may run while the
    // children are destroyed.
    if (fDXFImage) {
        // The panel is a child widget, so ~QWidget deletes it after this body has run and the
        // members of this class are gone. The lambdas from bindImage hold this and would still
        // read those members.
        TQMRCustomNav* nav = fDXFImage->Navigator();
        nav->OnMouseDown = nullptr;
        nav->OnMouseMove = nullptr;
        nav->OnMouseUp = nullptr;
        nav->OnUpdateCursor = nullptr;
        nav->OnPictureMove = nullptr;
        nav->OnChangeScale = nullptr;
        fDXFImage->OnPaint = nullptr;
        fDXFImage->OnMouseEnter = nullptr;
        fDXFImage->OnMouseExit = nullptr;
        fDXFImage->OnStatusChange = nullptr;
    }
}

TShiftState TQMRCustomDXFViewer::KeyboardState()
{
    // queryKeyboardModifiers asks for the keys held at this moment, not those of the last event.
    // NoButton keeps mouse buttons out of the set.
    return ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers(), Qt::NoButton);
}

void TQMRCustomDXFViewer::NewImage()
{
    // A gesture begun on an earlier panel must not go on in the new one.
    fPanX = fPanY = -1;
    fMiddleDown = false;
    fMousing = false;
    auto* image = new TQMRsgImage(this);
    image->setGeometry(rect());
    image->setRectZooming(false);
    image->setMouseRect(false);
    // The two factors are reciprocal (1.2 * 0.8333333 is about 1), so one step in and one step out
    // give the old scale back. navMouseUp uses the same pair.
    image->setZoomInChange(1.2f);
    image->setZoomOutChange(0.8333333f);
    fDXFImage = image;
    bindImage();
}

// Overwrites the event slots of the panel and its navigator, so handlers set on them earlier are
// lost. The lambdas hold this, so the viewer must clear them or delete the panel before it goes
// away itself.
void TQMRCustomDXFViewer::bindImage()
{
    TQMRsgImage* image = fDXFImage;
    if (!image)
        return;
    TQMRCustomNav* nav = image->Navigator();
    // The owner's handler is tested when the event fires, not at binding, so it can be set or
    // cleared later. The sender passed on is the viewer, not the panel.
    image->OnMouseEnter = [this](TObject*) {
        if (OnMouseEnter)
            OnMouseEnter(this);
    };
    image->OnMouseExit = [this](TObject*) {
        if (OnMouseExit)
            OnMouseExit(this);
    };
    nav->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y, TObject*) { navMouseDown(b, s, x, y); };
    nav->OnMouseMove = [this](TShiftState s, int x, int y, TObject*) { navMouseMove(s, x, y); };
    nav->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y, TObject*) { navMouseUp(b, s, x, y); };
    nav->OnPictureMove = [this](TObject*) { SizeChange(); };
    nav->OnChangeScale = [this](TObject*) { SizeChange(); };
    // Inhibiting leaves out the owner's drawing; setPaintInhibit(false) invalidates the panel so
    // that it comes back.
    image->OnPaint = [this](QPainter*, const QRect&, TObject*) {
        if (!fPaintInhibit && OnDraw)
            OnDraw(this);
    };
    nav->OnUpdateCursor = [this](bool IsTakeoffCursor, TObject*) {
        // The right button opens the menu only while the takeoff cursor shows.
        if (fDXFImage && ViewPopupMenu())
            fDXFImage->setPopupAutoPopup(IsTakeoffCursor);
        // Only records the number. setCursorNumber would also set the cursor on the drawing
        // surface.
        fCursorNumber = fDXFImage ? fDXFImage->Cursor() : fCursorNumber;
    };
    image->OnStatusChange = [this](TObject*) {
        if (OnStatusChange)
            OnStatusChange(this);
    };
}

void TQMRCustomDXFViewer::setQMRImage(TQMRsgImage* Value)
{
    // Without this test, setting the current panel again would delete it and then go on using the
    // dead pointer.
    if (Value == fDXFImage)
        return;
    delete fDXFImage;
    fDXFImage = Value;
    if (!fDXFImage)
        return;
    // The viewer becomes the parent and so the owner. Qt hides a widget whose parent changes,
    // hence the show() below.
    fDXFImage->setParent(this);
    fDXFImage->setGeometry(rect());
    bindImage();
    fDXFImage->show();
    fDXFImage->Invalidate();
}

void TQMRCustomDXFViewer::resizeEvent(QResizeEvent* e)
{
    TQMRCustomViewer::resizeEvent(e);
    // The panel is placed by hand and not by a layout, so it has to follow the viewer's size here.
    if (fDXFImage)
        fDXFImage->setGeometry(rect());
}

// --- slots the descendant supplies --------------------------------------------------

int TQMRCustomDXFViewer::LayoutCount() { abstractCall("LayoutCount"); }
int TQMRCustomDXFViewer::DefaultLayoutIndex() { abstractCall("DefaultLayoutIndex"); }
const cad::Layout* TQMRCustomDXFViewer::getLayouts(int) { abstractCall("getLayouts"); }
bool TQMRCustomDXFViewer::DisplayColor() { abstractCall("DisplayColor"); }
void TQMRCustomDXFViewer::setDisplayColor(bool) { abstractCall("setDisplayColor"); }
bool TQMRCustomDXFViewer::DisplayWeighted() { abstractCall("DisplayWeighted"); }
void TQMRCustomDXFViewer::setDisplayWeighted(bool) { abstractCall("setDisplayWeighted"); }
const cad::Layout* TQMRCustomDXFViewer::CurrentLayout() { abstractCall("CurrentLayout"); }
// Does nothing instead of raising, because navMouseUp calls it at the end of the releases it
// handles.
void TQMRCustomDXFViewer::MagWindowFollow(const TQMRRealPoint&) {}
void TQMRCustomDXFViewer::ChangeLayout(const cad::Layout*) { abstractCall("ChangeLayout"); }
void TQMRCustomDXFViewer::DrawRect(QPainter*, const TFRect&, const TRect&) { abstractCall("DrawRect"); }
void TQMRCustomDXFViewer::QMRCPanPaintDrawing(QPainter*, const TFRect&, const TRect&, TObject*)
{
    abstractCall("QMRCPanPaintDrawing");
}
int TQMRCustomDXFViewer::getLayerEntityCount(int) { abstractCall("getLayerEntityCount"); }

// --- the viewer interface ----------------------------------------------------------------

bool TQMRCustomDXFViewer::ZoomRectangle() { return fDXFImage && fDXFImage->RectZooming(); }

// The base stores the value, but ZoomRectangle() reads the panel, so without a panel it stays
// false whatever is set here.
void TQMRCustomDXFViewer::setZoomRectangle(bool v)
{
    TQMRCustomViewer::setZoomRectangle(v);
    if (fDXFImage)
        fDXFImage->setRectZooming(v);
}

int TQMRCustomDXFViewer::Rotation() { return fDXFImage ? fDXFImage->Rotation() : 0; }

// Rotates the panel without raising OnRotateImage or refitting the view; doRotate does both.
void TQMRCustomDXFViewer::setRotation(int v)
{
    if (fDXFImage && v != fDXFImage->Rotation())
        fDXFImage->setRotation(v);
}

bool TQMRCustomDXFViewer::ShowTakeoffWhilePanning() { return fDXFImage ? fDXFImage->ShowTakeoffWhilePanning() : true; }

void TQMRCustomDXFViewer::setShowTakeoffWhilePanning(bool v)
{
    if (fDXFImage)
        fDXFImage->setShowTakeoffWhilePanning(v);
}

QPainter* TQMRCustomDXFViewer::DrawCanvas() { return fDXFImage ? fDXFImage->Canvas() : nullptr; }
QString TQMRCustomDXFViewer::FileName() { return fDXFImage ? fDXFImage->FullFileName() : QString(); }

void TQMRCustomDXFViewer::setFileName(const QString& v)
{
    if (fDXFImage)
        fDXFImage->setFullFileName(v);
}

int TQMRCustomDXFViewer::LogicalHeight() { return fDXFImage ? fDXFImage->PictureHeight() : 0; }
int TQMRCustomDXFViewer::LogicalWidth() { return fDXFImage ? fDXFImage->PictureWidth() : 0; }
int TQMRCustomDXFViewer::ImageHeight() { return fDXFImage ? fDXFImage->ImageHeight() : 0; }
int TQMRCustomDXFViewer::ImageWidth() { return fDXFImage ? fDXFImage->ImageWidth() : 0; }
int TQMRCustomDXFViewer::OriginX() { return fDXFImage ? fDXFImage->OriginX() : 0; }
int TQMRCustomDXFViewer::OriginY() { return fDXFImage ? fDXFImage->OriginY() : 0; }
int TQMRCustomDXFViewer::Pages() { return fDXFImage ? fDXFImage->Pages() : 1; }

void TQMRCustomDXFViewer::setPages(int v)
{
    if (fDXFImage)
        fDXFImage->setPages(v);
}

int TQMRCustomDXFViewer::PageNo() { return fDXFImage ? fDXFImage->PageNo() : 0; }

void TQMRCustomDXFViewer::setPageNo(int v)
{
    fPage = v;
    if (fDXFImage)
        fDXFImage->setPageNo(v);
}

// The viewer counts in percent and the panel in factors: a panel scale of 0.5 reads as 50 here,
// and setScale(50) hands the panel 0.5.
double TQMRCustomDXFViewer::Scale() { return fDXFImage ? fDXFImage->Scale() * 100 : 1; }

void TQMRCustomDXFViewer::setScale(double v)
{
    if (fDXFImage)
        fDXFImage->setScale(v / 100);
}

int TQMRCustomDXFViewer::SizeX()
{
    if (!fDXFImage)
        return 0;
    const double w = fDXFImage->AbsWidth();
    // The cap is tested on the double, before rounding, so a huge width never reaches the
    // conversion to int. 200000 gives 131071, and so does NaN, for which the comparison is false;
    // 1500.4 gives 1500.
    return w < kSizeCap ? platform::RoundToInt(w) : kSizeCap;
}

int TQMRCustomDXFViewer::SizeY()
{
    if (!fDXFImage)
        return 0;
    const double h = fDXFImage->AbsHeight();
    return h < kSizeCap ? platform::RoundToInt(h) : kSizeCap;
}

bool TQMRCustomDXFViewer::ViewScrollBars() { return fDXFImage ? fDXFImage->ShowScrollBars() : true; }

void TQMRCustomDXFViewer::setViewScrollBars(bool v)
{
    if (fDXFImage && fDXFImage->parentWidget())
        fDXFImage->setShowScrollBars(v);
}

QMenu* TQMRCustomDXFViewer::ViewPopupMenu() { return fDXFImage ? fDXFImage->PopupMenu() : nullptr; }

void TQMRCustomDXFViewer::setViewPopupMenu(QMenu* v)
{
    if (fDXFImage)
        fDXFImage->setPopupMenu(v);
}

TCursor TQMRCustomDXFViewer::TakeoffCursor() { return fDXFImage ? fDXFImage->TakeoffCursor() : 0; }

void TQMRCustomDXFViewer::setTakeoffCursor(TCursor v)
{
    if (fDXFImage)
        fDXFImage->setTakeoffCursor(v);
}

void TQMRCustomDXFViewer::InvalidateControl()
{
    if (fDXFImage)
        fDXFImage->Invalidate();
}

TPoint TQMRCustomDXFViewer::ZoomOrigin() { return fDXFImage ? fDXFImage->PictureRectCenter() : TPoint(0, 0); }
TRect TQMRCustomDXFViewer::PictureRect() { return fDXFImage ? fDXFImage->PictureRect() : TRect{}; }

void TQMRCustomDXFViewer::setPictureRect(const TRect&)
{
    // Raises even without a panel, unlike the setters around it that then do nothing.
    throw eNoGoException(QStringLiteral("TQMRCustomDXFViewer.setPictureRect"));
}

TPoint TQMRCustomDXFViewer::PictureRectCenter() { return fDXFImage ? fDXFImage->PictureRectCenter() : TPoint(0, 0); }

void TQMRCustomDXFViewer::setPanContDisplay(bool v)
{
    TQMRCustomViewer::setPanContDisplay(v);
    if (fDXFImage)
        fDXFImage->setContinuousPanning(v);
}

// The value is in percent, as RestoreToFullSize passes it, and goes to the panel undivided, unlike
// in setScale.
void TQMRCustomDXFViewer::setMinZoom(double v)
{
    TQMRCustomViewer::setMinZoom(v);
    if (fDXFImage)
        fDXFImage->setMinZoom(v);
}

void TQMRCustomDXFViewer::KeyPressed(TShiftState Shift)
{
    // The cursor is set here first because the base only sends a synthetic move, and sends none
    // when the pointer is outside the drawing surface.
    if (fDXFImage)
        fDXFImage->UpdateCursor(Shift);
    TQMRCustomViewer::KeyPressed(Shift);
}

void TQMRCustomDXFViewer::ResetDrawing() { RestoreToFullSize(); }

void TQMRCustomDXFViewer::RestoreToFullSize()
{
    if (fDXFImage) {
        fDXFImage->OpenDrawing();
        setMinZoom(fDXFImage->Scale() * 100);
    }
    // The base body calls SizeChange once more, so OnStatusChange handlers run at least twice for
    // one restore and must bear that.
    SizeChange();
    TQMRCustomViewer::RestoreToFullSize();
}

void TQMRCustomDXFViewer::StatusChange()
{
    // fLoading holds back only calls that come through here. SizeChange and the panel's own status
    // event call OnStatusChange directly.
    if (!fLoading)
        TQMRCustomViewer::StatusChange();
}

// newZoom is in percent, and exactly -1 asks for the full-size view. OrgX and OrgY are the screen
// position where the centre of the picture ends up.
void TQMRCustomDXFViewer::ZoomAt(double OrgX, double OrgY, double newZoom)
{
    if (fDXFImage) {
        fDXFImage->BeginUpdate();
        // Ends the update when the block is left, also by an exception, and so before SizeChange
        // reports the new view.
        struct End {
            TQMRsgImage* image;
            ~End() { image->EndUpdate(); }
        } end{fDXFImage};
        TQMRCustomNav* nav = fDXFImage->Navigator();
        if (newZoom != -1)
            fDXFImage->AlterScale(newZoom / 100, true, TPoint(nav->width() / 2, nav->height() / 2));
        else
            RestoreToFullSize();
        // Read after the scale has changed, since scaling can move the centre. With the centre at
        // (400, 300) and a target of (500, 250), the picture moves by (100, -50).
        const TPoint centre = fDXFImage->PictureRectCenter();
        fDXFImage->MovePictureRect(platform::RoundToInt(OrgX) - centre.x(), platform::RoundToInt(OrgY) - centre.y());
    }
    SizeChange();
    TQMRCustomViewer::ZoomAt(OrgX, OrgY, newZoom);
}

void TQMRCustomDXFViewer::ZoomAtScreen(int, int, double)
{
    // The inherited body would report a size change without any zoom, so this override raises
    // instead.
    throw eInvalidMethod(QStringLiteral("Call to invalid method at TQMRCustomDXFViewer.ZoomAtScreen"));
}

void TQMRCustomDXFViewer::ZoomCenter(double, double, double)
{
    throw eInvalidMethod(QStringLiteral("Call to invalid method at TQMRCustomDXFViewer.ZoomCenter"));
}

TPoint TQMRCustomDXFViewer::GetPoint(const TFPoint& P) { return fDXFImage ? fDXFImage->IntGetPoint(P) : TPoint(0, 0); }

void TQMRCustomDXFViewer::Initialize()
{
    TQMRCustomViewer::Initialize();
    // The hooks are not bound again here; NewImage and setQMRImage have done that.
    if (fDXFImage) {
        fDXFImage->setParent(this);
        fDXFImage->setGeometry(rect());
        fDXFImage->show();
    }
}

// Without a panel the drawing coordinates are only rounded and passed through, while
// PointScreenToDrawing then answers (0, 0).
TPoint TQMRCustomDXFViewer::PointDrawingToScreen(const TQMRRealPoint& inPoint)
{
    if (!fDXFImage)
        return TPoint(platform::RoundToInt(inPoint.X), platform::RoundToInt(inPoint.Y));
    return GetPoint(TFPoint{inPoint.X, inPoint.Y, 0});
}

TQMRRealPoint TQMRCustomDXFViewer::PointScreenToDrawing(const TPoint& InPoint)
{
    return fDXFImage ? fDXFImage->PointScreenToDrawing(InPoint) : MakeRealPoint(0, 0);
}

void TQMRCustomDXFViewer::ReloadDrawing() { setFileName(fFileName); }

// OnRotateImage gets the angle read back from the panel and runs before the view is refitted, so a
// handler still sees the old placement. The refit also reports the size change that the base body
// would have reported.
void TQMRCustomDXFViewer::doRotate(int newRotation, TColor)
{
    if (!fDXFImage)
        return;
    fDXFImage->DoRotation(newRotation);
    if (OnRotateImage)
        OnRotateImage(Rotation(), this);
    RestoreToFullSize();
}

void TQMRCustomDXFViewer::setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl,
                                      TTool newToolControlShift)
{
    if (!fDXFImage)
        return;
    fDXFImage->Navigator()->setTools(newTool, newToolShift, newToolControl, newToolControlShift);
    // The mouse rectangle needs tool 2 on the plain button and 0 for the three key combinations:
    // (2, 0, 0, 0) turns it on, (2, 0, 1, 0) does not.
    fDXFImage->setMouseRect(newTool == 2 && newToolShift == 0 && newToolControl == 0 && newToolControlShift == 0);
    // Kept across UpdateCursor and written back, so a change made there does not last. Rectangle
    // zoom gets the same value, and while it is on navMouseDown starts no pan and raises no event.
    const bool mouseRect = fDXFImage->MouseRect();
    fDXFImage->UpdateCursor(KeyboardState());
    fDXFImage->setMouseRect(mouseRect);
    fDXFImage->setRectZooming(mouseRect);
}

// The navigator is the widget that shows the drawing and takes the mouse, so cursors and synthetic
// moves must go to it. The cast gives both branches one type.
QWidget* TQMRCustomDXFViewer::DrawingSurface() { return fDXFImage ? static_cast<QWidget*>(fDXFImage->Navigator()) : this; }

void TQMRCustomDXFViewer::FlushPaint()
{
    if (fDXFImage)
        fDXFImage->Navigator()->RenderIfNeeded();
}

void TQMRCustomDXFViewer::CanvasChanged(const QRect& rect)
{
    if (fDXFImage)
        fDXFImage->Navigator()->update(rect);
}

// --- panning -------------------------------------------------------------------------------

void TQMRCustomDXFViewer::DoMousePan(int X0, int Y0, int X1, int Y1)
{
    if (!fDXFImage || (X0 == X1 && Y0 == Y1))
        return;
    // The callers pass the present mouse position first and the earlier one second.
    fDXFImage->DoMousePan(X0, Y0, X1, Y1);
    SizeChange();
}

void TQMRCustomDXFViewer::QMRCPanPan(const TFPoint& PanOrigin)
{
    // (0, 0) counts as no request, so that exact drawing point cannot be centred this way.
    if (!fDXFImage || (PanOrigin.X == 0 && PanOrigin.Y == 0))
        return;
    const TPoint p = PointDrawingToScreen(MakeRealPoint(PanOrigin.X, PanOrigin.Y));
    TQMRCustomNav* nav = fDXFImage->Navigator();
    // In a navigator of 800 by 600, a point now shown at (500, 200) needs a move by (-100, 100) to
    // reach the middle at (400, 300).
    fDXFImage->MovePictureRect(nav->width() / 2 - p.x(), nav->height() / 2 - p.y());
    SizeChange();
}

// --- mouse -------------------------------------------------------------------------------------

void TQMRCustomDXFViewer::navMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // fMousing is true only while navMouseUp runs, so events that arrive from inside it, say from
    // a dialog opened by an OnMouseUp handler, are dropped.
    if (fMousing || !fDXFImage || fDXFImage->RectZooming())
        return;
    if (Button == mbMiddle) {
        fDXFImage->UpdateCursor(CtrlOnly());
        // Until the release, moves leave the cursor alone. Otherwise the first move without Ctrl
        // would choose a cursor from the real keys and break off the pan.
        fMiddleDown = true;
    } else {
        fDXFImage->UpdateCursor(Shift);
    }
    const TCursor cursor = fDXFImage->Cursor();
    if (cursor == TQMRCustomNav::kPanCursor) {
        fPanX = X;
        fPanY = Y;
        fDXFImage->setPanning(true);
    } else if (cursor != TQMRCustomNav::kZoomCursor) {
        // A press with the zoom cursor raises nothing, as the zoom happens on release. The sender
        // here is the navigator, not the viewer.
        if (OnMouseDown)
            OnMouseDown(Button, Shift, X, Y, fDXFImage->Navigator());
    }
}

void TQMRCustomDXFViewer::navMouseMove(TShiftState Shift, int X, int Y)
{
    if (fMousing || !fDXFImage)
        return;
    if (!fMiddleDown)
        fDXFImage->UpdateCursor(Shift);
    const TCursor cursor = fDXFImage->Cursor();
    // With fPanContDisplay off, the start stays where the button went down and navMouseUp pans the
    // whole way at once.
    if (cursor == TQMRCustomNav::kPanCursor && fPanContDisplay && fPanX != -1 && fPanY != -1) {
        DoMousePan(X, Y, fPanX, fPanY);
        // The start moves along, so each step covers only the new distance: from (100, 100) to
        // (110, 105) pans by that difference, and the next step counts from (110, 105).
        fPanX = X;
        fPanY = Y;
    }
    if (cursor != TQMRCustomNav::kZoomCursor && cursor != TQMRCustomNav::kPanCursor && OnMouseMove)
        OnMouseMove(Shift, X, Y, fDXFImage->Navigator());
}

void TQMRCustomDXFViewer::navMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (fMousing || !fDXFImage)
        return;
    // Taken after the test above and released on every way out, also when a handler throws.
    const FlagGuard guard(fMousing);
    if (!fMiddleDown)
        fDXFImage->UpdateCursor(Shift);
    const TCursor cursor = fDXFImage->Cursor();
    if (cursor == TQMRCustomNav::kZoomCursor) {
        if (Button == mbLeft)
            fDXFImage->AlterScale(1.2, false, TPoint(X, Y));
        else if (Button == mbRight)
            fDXFImage->AlterScale(0.8333333333333334, false, TPoint(X, Y));
        // Runs for other buttons too, though they do not zoom.
        SizeChange();
    } else if (cursor == TQMRCustomNav::kPanCursor) {
        fDXFImage->setPanning(false);
        // True for a click without a drag, and after continuous panning when the last move already
        // reached this point.
        if (X == fPanX && Y == fPanY) {
            fDXFImage->Invalidate(); // the takeoff is shown again
        } else if (fPanX != -1 && fPanY != -1) {
            DoMousePan(X, Y, fPanX, fPanY);
        }
        // Without this, a later move with the pan cursor but no button down would go on panning.
        fPanX = fPanY = -1;
    } else if (OnMouseUp) {
        OnMouseUp(Button, Shift, X, Y, fDXFImage->Navigator());
    }
    // Whatever the Ctrl tool did, the middle button's release gives the
    // keyboard's cursor back.
    if (Button == mbMiddle && fMiddleDown) {
        fMiddleDown = false;
        // Tested again because an OnMouseUp handler may have taken the panel away through
        // setQMRImage.
        if (fDXFImage)
            fDXFImage->UpdateCursor(KeyboardState());
    }
    // Converted only now, after any zoom or pan, so it is the drawing point that lies under the
    // pointer at the end.
    if (fDXFImage)
        MagWindowFollow(PointScreenToDrawing(TPoint(X, Y)));
}
