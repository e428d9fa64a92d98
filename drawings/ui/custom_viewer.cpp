/*
 * Gives a family of drawing viewers its common ground: stored settings, fixed defaults, and
 * operations that raise EAbstractError through abstractCall until a descendant overrides them. The
 * zoom, rotate and restore bodies do no work on a drawing; they end in SizeChange, which updates
 * the pan window and then raises OnStatusChange. Key events are turned into synthetic mouse moves
 * on the drawing surface, so the code that handles moves there also reacts to a changed modifier
 * key. Two free functions translate between Qt's flags and TShiftState for this path and for
 * descendants.
 */
#include "drawings/ui/custom_viewer.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/cursors.h"

// Folds modifiers, buttons and the double click into one set: Ctrl with the left button gives
// ssCtrl and ssLeft.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s.include(ssShift);
    if (modifiers & Qt::AltModifier)
        s.include(ssAlt);
    // On macOS Qt by default reports the Command key as ControlModifier, so ssCtrl stands for
    // Command there.
    if (modifiers & Qt::ControlModifier)
        s.include(ssCtrl);
    if (buttons & Qt::LeftButton)
        s.include(ssLeft);
    if (buttons & Qt::RightButton)
        s.include(ssRight);
    if (buttons & Qt::MiddleButton)
        s.include(ssMiddle);
    // Neither flag argument can show a double click, so the caller has to say so.
    if (doubleClick)
        s.include(ssDouble);
    return s;
}

// Takes back only the three modifier keys; buttons and ssDouble are dropped, so ssCtrl with ssLeft
// gives just ControlModifier. deliverSyntheticMove asks Qt for the buttons itself.
Qt::KeyboardModifiers ShiftStateToModifiers(TShiftState Shift)
{
    Qt::KeyboardModifiers m;
    if (Shift.contains(ssShift))
        m |= Qt::ShiftModifier;
    if (Shift.contains(ssAlt))
        m |= Qt::AltModifier;
    if (Shift.contains(ssCtrl))
        m |= Qt::ControlModifier;
    return m;
}

TQMRCustomViewer::TQMRCustomViewer(QWidget* parent) : QWidget(parent)
{
    // Key events go to the widget with the focus, so a click has to be able to give it for
    // keyPressEvent and keyReleaseEvent to run.
    setFocusPolicy(Qt::ClickFocus); // no tab stop
}

TQMRCustomViewer::~TQMRCustomViewer() = default;

// Adds two angles in units of which 36000 make a full turn: 9000 + 13500 = 22500 becomes -13500.
// Both 18000 and -18000 are left as they are. Only one turn is taken off or added, so the result
// is sure to lie within that range only if both inputs do; 40000 + 20000 would still give 24000.
int TQMRCustomViewer::addRotations(int Angle1, int Angle2)
{
    int r = Angle1 + Angle2;
    if (r > 18000)
        r -= 36000;
    if (r < -18000)
        r += 36000;
    return r;
}

// Always throws. metaObject() is virtual, so the message names the class of the actual object
// rather than this base, as in "TQMRCustomDXFViewer.LayoutCount: abstract call". A descendant
// without Q_OBJECT appears under its nearest ancestor that has it.
void TQMRCustomViewer::abstractCall(const char* operation) const
{
    throw EAbstractError(QStringLiteral("%1.%2: abstract call")
                             .arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(operation)));
}

void TQMRCustomViewer::setCursorNumber(TCursor v)
{
    fCursorNumber = v;
    // DrawingSurface can be a child widget, as in the CAD viewer, where it is the panel's
    // navigator. A cursor set on the viewer itself would not override one that such a child has
    // set.
    DrawingSurface()->setCursor(platform::CursorById(v));
}

// --- base bodies ---------------------------------------------------------

int TQMRCustomViewer::PaletteSize() { return 255; }
int TQMRCustomViewer::ViewBufferID() { return 0; }
bool TQMRCustomViewer::SupportsEntitySnap() { return false; }
bool TQMRCustomViewer::SupportsTrace() { return false; }
bool TQMRCustomViewer::SupportsZoomRectangle() { return false; }
bool TQMRCustomViewer::EntitySnap() { return fEntitySnap; }
void TQMRCustomViewer::setEntitySnap(bool v) { fEntitySnap = v; }
bool TQMRCustomViewer::ZoomRectangle() { return fZoomRectangle; }
void TQMRCustomViewer::setZoomRectangle(bool v) { fZoomRectangle = v; }
bool TQMRCustomViewer::Allow_Anti_Aliasing() { return false; }
bool TQMRCustomViewer::Anti_Aliasing() { return fAnti_Aliasing; }
void TQMRCustomViewer::setAnti_Aliasing(bool v) { fAnti_Aliasing = v; }
bool TQMRCustomViewer::Allow_Dithering() { return false; }
bool TQMRCustomViewer::Dithering() { return fDithering; }
void TQMRCustomViewer::setDithering(bool v) { fDithering = v; }
bool TQMRCustomViewer::Allow_Deskew() { return false; }
bool TQMRCustomViewer::Allow_Rotation() { return false; }
int TQMRCustomViewer::Rotation() { return 0; }
// Ignored rather than abstract, so ResetDrawing, which calls setRotation(0), also works in a
// viewer that cannot rotate.
void TQMRCustomViewer::setRotation(int) {}
bool TQMRCustomViewer::Allow_Save() { return false; }
int TQMRCustomViewer::ColorCount() { return fColorCount; }
void TQMRCustomViewer::setColorCount(int v) { fColorCount = v; }
// Hides QWidget::setFont, which is not virtual. Only fFont changes here, and the widget's own font
// stays as it was.
void TQMRCustomViewer::setFont(const QFont& v) { fFont = v; }
void TQMRCustomViewer::setSubWindowCaption(const QString& v) { fSubWindowCaption = v; }
void TQMRCustomViewer::setTakeoffMode(TViewerTakeoffMode v) { fTakeoffMode = v; }
void TQMRCustomViewer::setMagPanMessageHandle(quint64 v) { FMagPanMessageHandle = v; }
void TQMRCustomViewer::setDrawingLoaded(bool v) { fDrawingLoaded = v; }
bool TQMRCustomViewer::DrawingLoaded() { return fDrawingLoaded; }
bool TQMRCustomViewer::PanEnable() { return true; }
TPoint TQMRCustomViewer::ViewerSize() { return TPoint(width(), height()); }
void TQMRCustomViewer::setSelectEntityEnable(bool v) { fSelectEntityEnable = v; }
bool TQMRCustomViewer::PaintInhibit() { return fPaintInhibit; }

// A plain flag and not a counter: after two calls with true, a single call with false allows
// painting again.
void TQMRCustomViewer::setPaintInhibit(bool v)
{
    // Setting the same value again causes no repaint.
    if (v == fPaintInhibit)
        return;
    // Stored before InvalidateControl, so a paint that follows at once already finds drawing
    // allowed. InvalidateControl is abstract in this class, so lifting the inhibit raises in a
    // viewer that does not override it.
    fPaintInhibit = v;
    if (!v)
        InvalidateControl();
}

// abstractCall never returns, which is why the value-returning bodies that use it have no return
// statement. A descendant has to override whichever of them its callers can reach.
bool TQMRCustomViewer::ShowTakeoffWhilePanning() { abstractCall("ShowTakeoffWhilePanning"); }
void TQMRCustomViewer::setShowTakeoffWhilePanning(bool) { abstractCall("setShowTakeoffWhilePanning"); }
TFRect TQMRCustomViewer::DrawingRectangle() { abstractCall("DrawingRectangle"); }
QPainter* TQMRCustomViewer::DrawCanvas() { abstractCall("DrawCanvas"); }
int TQMRCustomViewer::DpiX() { abstractCall("DpiX"); }
void TQMRCustomViewer::setDpiX(int) { abstractCall("setDpiX"); }
int TQMRCustomViewer::DpiY() { abstractCall("DpiY"); }
void TQMRCustomViewer::setDpiY(int) { abstractCall("setDpiY"); }
QString TQMRCustomViewer::DrawingInfo() { abstractCall("DrawingInfo"); }
bool TQMRCustomViewer::DrawingLoadError() { abstractCall("DrawingLoadError"); }
bool TQMRCustomViewer::Enable_ScrollBars() { abstractCall("Enable_ScrollBars"); }
QString TQMRCustomViewer::EntityType() { abstractCall("EntityType"); }
QString TQMRCustomViewer::FileName() { abstractCall("FileName"); }
double TQMRCustomViewer::FitScale() { abstractCall("FitScale"); }
void TQMRCustomViewer::setFileName(const QString&) { abstractCall("setFileName"); }
int TQMRCustomViewer::LogicalHeight() { abstractCall("LogicalHeight"); }
int TQMRCustomViewer::LogicalWidth() { abstractCall("LogicalWidth"); }
bool TQMRCustomViewer::MagWindowVisible() { abstractCall("MagWindowVisible"); }
void TQMRCustomViewer::setMagWindowVisible(bool) { abstractCall("setMagWindowVisible"); }
void TQMRCustomViewer::setMagWindowZoom(double) { abstractCall("setMagWindowZoom"); }
double TQMRCustomViewer::MagWindowZoom() { abstractCall("MagWindowZoom"); }
int TQMRCustomViewer::OriginX() { abstractCall("OriginX"); }
int TQMRCustomViewer::OriginY() { abstractCall("OriginY"); }
bool TQMRCustomViewer::PanWindowVisible() { abstractCall("PanWindowVisible"); }
void TQMRCustomViewer::setPanWindowVisible(bool) { abstractCall("setPanWindowVisible"); }
int TQMRCustomViewer::Pages() { abstractCall("Pages"); }
void TQMRCustomViewer::setPages(int) { abstractCall("setPages"); }
int TQMRCustomViewer::PageNo() { abstractCall("PageNo"); }
void TQMRCustomViewer::setPageNo(int) { abstractCall("setPageNo"); }
double TQMRCustomViewer::Scale() { abstractCall("Scale"); }
void TQMRCustomViewer::setScale(double) { abstractCall("setScale"); }
int TQMRCustomViewer::SizeX() { abstractCall("SizeX"); }
int TQMRCustomViewer::SizeY() { abstractCall("SizeY"); }
bool TQMRCustomViewer::ViewScrollBars() { abstractCall("ViewScrollBars"); }
void TQMRCustomViewer::setViewScrollBars(bool) { abstractCall("setViewScrollBars"); }
QMenu* TQMRCustomViewer::ViewPopupMenu() { abstractCall("ViewPopupMenu"); }
void TQMRCustomViewer::setViewPopupMenu(QMenu*) { abstractCall("setViewPopupMenu"); }
TCursor TQMRCustomViewer::TakeoffCursor() { abstractCall("TakeoffCursor"); }
void TQMRCustomViewer::setTakeoffCursor(TCursor) { abstractCall("setTakeoffCursor"); }
void TQMRCustomViewer::InvalidateControl() { abstractCall("InvalidateControl"); }
TPoint TQMRCustomViewer::ZoomOrigin() { abstractCall("ZoomOrigin"); }
TQMRRealPoint TQMRCustomViewer::DrawingExtents() { abstractCall("DrawingExtents"); }
TQMRRealPoint TQMRCustomViewer::DrawingOrigin() { abstractCall("DrawingOrigin"); }
void TQMRCustomViewer::setININame(const QString& v) { fININame = v; }
void TQMRCustomViewer::setRegistryKey(const QString& v) { fRegistryKey = v; }
void TQMRCustomViewer::setUseRegistry(bool v) { fUseRegistry = v; }
TRect TQMRCustomViewer::PictureRect() { abstractCall("PictureRect"); }
void TQMRCustomViewer::setPictureRect(const TRect&) { abstractCall("setPictureRect"); }
TPoint TQMRCustomViewer::PictureRectCenter() { abstractCall("PictureRectCenter"); }
int TQMRCustomViewer::LayerCount() { abstractCall("LayerCount"); }
QString TQMRCustomViewer::getLayerName(int) { abstractCall("getLayerName"); }
bool TQMRCustomViewer::getLayerVisible(int) { abstractCall("getLayerVisible"); }
void TQMRCustomViewer::setLayerVisible(int, bool) { abstractCall("setLayerVisible"); }
int TQMRCustomViewer::EntityCount() { abstractCall("EntityCount"); }
QString TQMRCustomViewer::FullFileName() { abstractCall("FullFileName"); }
void TQMRCustomViewer::setFullFileName(const QString&) { abstractCall("setFullFileName"); }
int TQMRCustomViewer::PanWindowHeight() { abstractCall("PanWindowHeight"); }
void TQMRCustomViewer::setPanWindowHeight(int) { abstractCall("setPanWindowHeight"); }
int TQMRCustomViewer::PanWindowWidth() { abstractCall("PanWindowWidth"); }
void TQMRCustomViewer::setPanWindowWidth(int) { abstractCall("setPanWindowWidth"); }
// Answers true for any layer without looking, so a caller cannot use it to skip empty layers
// unless a descendant overrides it.
bool TQMRCustomViewer::getHasEntities(int) { return true; }
// Only stored here. The CAD viewer's navMouseMove reads it to decide between panning with each
// move and panning once on release.
void TQMRCustomViewer::setPanContDisplay(bool v) { fPanContDisplay = v; }
TQMRViewerType TQMRCustomViewer::ViewerType() { return fViewerType; }
TColor TQMRCustomViewer::getLayerColor(int) { abstractCall("getLayerColor"); }
int TQMRCustomViewer::ImageHeight() { abstractCall("ImageHeight"); }
int TQMRCustomViewer::ImageWidth() { abstractCall("ImageWidth"); }
// Only stored; no zoom is held to this limit in the bodies here.
void TQMRCustomViewer::setMinZoom(double v) { fMinZoom = v; }
// Empty rather than abstract, as are ChangeBuffer and EndUpdate, so a caller may bracket its
// changes on a viewer that has nothing to put off.
void TQMRCustomViewer::BeginUpdate() {}
void TQMRCustomViewer::ChangeBuffer() {}
void TQMRCustomViewer::EndUpdate() {}

// Reports no error and clears the caller's text, so that a message from an earlier call does not
// linger.
bool TQMRCustomViewer::Error(QString& ErrorMess)
{
    ErrorMess.clear();
    return false;
}

TQMRRealPoint TQMRCustomViewer::GetObjectPoint(const TQMRRealPoint& InPoint) { return InPoint; }

// For callers that hold a TShiftState instead of a key event. Only Shift, Alt and Ctrl in it
// count, and nothing is sent while the pointer is off the drawing surface.
void TQMRCustomViewer::KeyPressed(TShiftState Shift) { deliverSyntheticMove(ShiftStateToModifiers(Shift)); }

void TQMRCustomViewer::RegisterCallbacks() {}
void TQMRCustomViewer::ResetDrawing() { setRotation(0); }
void TQMRCustomViewer::ResetView() {}
void TQMRCustomViewer::RestoreToFullSize() { SizeChange(); }

// The pan window comes first, so OnStatusChange handlers find it up to date. UpdatePanWindow is
// abstract here, and without an override the exception keeps the event from being raised; a viewer
// with no pan window needs at least an empty override, as the CAD viewer has.
void TQMRCustomViewer::SizeChange()
{
    UpdatePanWindow();
    if (OnStatusChange)
        OnStatusChange(this);
}

// Raises the event without touching the pan window. SizeChange does not go through here, so an
// override that filters StatusChange does not filter the reports of SizeChange.
void TQMRCustomViewer::StatusChange()
{
    if (OnStatusChange)
        OnStatusChange(this);
}

// The arguments are ignored. A descendant does its zoom first and then calls this body to report
// it, which runs SizeChange once more if the descendant has already called it.
void TQMRCustomViewer::ZoomAt(double, double, double) { SizeChange(); }
void TQMRCustomViewer::ZoomAtScreen(int, int, double) { SizeChange(); }
void TQMRCustomViewer::ZoomCenter(double, double, double) { SizeChange(); }
void TQMRCustomViewer::ZoomCenterScreen(int, int, double) { SizeChange(); }
void TQMRCustomViewer::ChangeTakeoffCursor(TCursor) { abstractCall("ChangeTakeoffCursor"); }
void TQMRCustomViewer::CloseWindows() { abstractCall("CloseWindows"); }
void TQMRCustomViewer::DoAutoScroll(TQMRScrollMode) { abstractCall("DoAutoScroll"); }
TPoint TQMRCustomViewer::FindTracePoint(double, double, TColor) { abstractCall("FindTracePoint"); }
TFPoint TQMRCustomViewer::GetDrawingCoords(int, int, QString&) { abstractCall("GetDrawingCoords"); }
TPoint TQMRCustomViewer::GetPoint(const TFPoint&) { abstractCall("GetPoint"); }
void TQMRCustomViewer::HideWindows() { abstractCall("HideWindows"); }
void TQMRCustomViewer::Initialize() {}
void TQMRCustomViewer::IterateEntityPoints() { abstractCall("IterateEntityPoints"); }
TPoint TQMRCustomViewer::PointDrawingToScreen(const TQMRRealPoint&) { abstractCall("PointDrawingToScreen"); }
TQMRRealPoint TQMRCustomViewer::PointScreenToDrawing(const TPoint&) { abstractCall("PointScreenToDrawing"); }
void TQMRCustomViewer::ReloadDrawing() { abstractCall("ReloadDrawing"); }
void TQMRCustomViewer::ResetSelectedEntity(bool) { abstractCall("ResetSelectedEntity"); }
void TQMRCustomViewer::RestoreWindows() { abstractCall("RestoreWindows"); }
// Reports a change but turns nothing; the angle is not stored either.
void TQMRCustomViewer::doRotate(int, TColor) { SizeChange(); }
void TQMRCustomViewer::setAllTools(TTool, TTool, TTool, TTool) { abstractCall("setAllTools"); }
void TQMRCustomViewer::setFileNamePaged(const QString&, int) { abstractCall("setFileNamePaged"); }
void TQMRCustomViewer::setFileNamePaged(const QString&, int, TObject*) { abstractCall("setFileNamePaged"); }
void TQMRCustomViewer::UpdateLayersVisible(QString&) { abstractCall("UpdateLayersVisible"); }
void TQMRCustomViewer::UpdatePanWindow() { abstractCall("UpdatePanWindow"); }
void TQMRCustomViewer::UpdateMagWindow(const TQMRRealPoint&) { abstractCall("UpdateMagWindow"); }

// update() only schedules the repaint, and Qt merges several calls before the next paint. A viewer
// whose drawing lies on a child widget has to redirect this to that child.
void TQMRCustomViewer::CanvasChanged(const QRect& rect) { update(rect); }

// --- keys ------------------------------------------------------------------

void TQMRCustomViewer::deliverSyntheticMove(Qt::KeyboardModifiers modifiers)
{
    // The move is sent although the mouse stands still, so that the surface's move handling sees
    // the new modifiers and can, for instance, change the cursor as soon as Ctrl goes down.
    QWidget* surface = DrawingSurface();
    const QPoint local = surface->mapFromGlobal(QCursor::pos());
    // A pointer outside the surface must not produce a move inside it. The test is on geometry
    // alone and does not ask whether another window covers the spot.
    if (!surface->rect().contains(local))
        return;
    // NoButton is right for a move, which no button causes. The buttons now held go in separately,
    // so a drag in progress still looks like a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(surface->mapToGlobal(local)), Qt::NoButton,
                     QApplication::mouseButtons(), modifiers);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    // postEvent would need one allocated on the heap. The handlers have run by the time this
    // returns.
    QApplication::sendEvent(surface, &move);
}

void TQMRCustomViewer::keyPressEvent(QKeyEvent* e)
{
    // The QWidget body normally ignores the event, so the key still travels on to the parent
    // widget.
    QWidget::keyPressEvent(e);
    // Qt gives the modifiers as they stand after the event, so pressing Ctrl alone already counts
    // as Ctrl held.
    deliverSyntheticMove(e->modifiers());
}

void TQMRCustomViewer::keyReleaseEvent(QKeyEvent* e)
{
    QWidget::keyReleaseEvent(e);
    // For the same reason the released key is no longer among the modifiers, and the move brings
    // back the cursor for the keys still held.
    deliverSyntheticMove(e->modifiers());
}
