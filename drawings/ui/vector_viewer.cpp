/*
 * Drives a view of a drawing that can be zoomed, scrolled and searched for entities, with
 * fDestRect as its place on the screen and fZoom as its scale. Zooming and scrolling change these
 * and mark the snap matrix invalid, because its cells are screen pixels. Painting starts a short
 * timer, and once the view has rested the matrix is built anew from the visible layers.
 * GetDrawingCoords then looks up the entity near the mouse, stores it in fClosestPt and highlights
 * it through the owner's draw callbacks. The derived viewer adds a magnifier and a pan window,
 * which paint from the same image and send pans and zooms back.
 */
#include "drawings/ui/vector_viewer.h"

#include "drawings/pdf_library.h"
#include "platform/core/numbers.h"
#include "platform/ui/pointer.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <cmath>

using platform::Round;
using platform::RoundToInt;

namespace {

// Puts back the former value and not plain false, so when guards on one flag are nested the flag
// stays set until the outermost one ends.
struct Guard {
    bool& flag;
    bool old;
    explicit Guard(bool& f) : flag(f), old(f) { flag = true; }
    ~Guard() { flag = old; }
};

// The screen cursor as an hourglass for the guard's lifetime.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// These two hold the control points of a curve, which need not lie on the drawn line, so snapping
// leaves them out.
bool isControlPoint(TQMREntityPointType t) { return t == ept_Curve2 || t == ept_Curve3; }

TFPoint fpoint(const TQMRRealPoint& p) { return TFPoint{p.X, p.Y, 0}; }

constexpr TQMRPDFEntitySet kPointToPolygon =
    EntityBit(pde_Point) | EntityBit(pde_Line) | EntityBit(pde_PolyLine) | EntityBit(pde_Polygon);
constexpr TQMRPDFEntitySet kPointToText = kPointToPolygon | EntityBit(pde_Text);

} // namespace

TQMRVectorViewer_Base::TQMRVectorViewer_Base(QWidget* parent) : TQMRLEADViewer(parent)
{
    // Half an inch on the screen: at 96 pixels per inch the radius is 48.
    fSnapMatrix.setFindRadius(platform::ScreenPixelsPerInch() / 2);
    fWheelTimer = platform::CurrentTimerSource().CreateTimer();
    fWheelTimer->setOnTimeout([this] { wheelTimerFire(); });
    fTimPanZoom = platform::CurrentTimerSource().CreateTimer();
    fTimPanZoom->setOnTimeout([this] { snapTimerFire(); });
}

TQMRVectorViewer_Base::~TQMRVectorViewer_Base() = default;

// Null without an image and also when the image is of another class, which is why the callers test
// the result.
TQMRVectorImage* TQMRVectorViewer_Base::VectorImage() const { return dynamic_cast<TQMRVectorImage*>(LEADImage()); }

// --- properties ------------------------------------------------------------------

void TQMRVectorViewer_Base::setFirstEntity(int v)
{
    fFirstEntity = v;
    fEntityList.clear();
    dropHighlight();
}

bool TQMRVectorViewer_Base::HasLayers() const { return VectorImage() && VectorImage()->LayerCount() > 1; }

bool TQMRVectorViewer_Base::IsVector() const { return VectorImage() && VectorImage()->IsVector(); }

void TQMRVectorViewer_Base::setLastEntity(const TQMRPDFEntity& v)
{
    fLastEntity = v;
    fEntityList.clear();
}

int TQMRVectorViewer_Base::PDFDocument() const { return VectorImage() ? VectorImage()->PDFDocument() : -1; }

void TQMRVectorViewer_Base::setPDFDocument(int v)
{
    if (VectorImage())
        VectorImage()->setPDFDocument(v);
}

bool TQMRVectorViewer_Base::PDFPaintInhibit() const { return VectorImage() && VectorImage()->PDFPaintInhibit(); }

void TQMRVectorViewer_Base::setPDFPaintInhibit(bool v)
{
    if (VectorImage())
        VectorImage()->setPDFPaintInhibit(v);
}

// --- entity selection --------------------------------------------------------------

void TQMRVectorViewer_Base::AddSelectedPath() { fWorkingEntity.AddPath(fClosestPt.Entity.fPath); }

void TQMRVectorViewer_Base::DeleteDrawing(const QString& AFileName, int APage)
{
    // The ending is compared in lower case, so "PLAN.PDF" passes too; other names are ignored.
    if (VectorImage() && AFileName.toLower().endsWith(QStringLiteral(".pdf")))
        VectorImage()->DeleteDrawing(AFileName, APage);
}

void TQMRVectorViewer_Base::NextEntity(int Value)
{
    fEntityList.push_back(Value);
    dropHighlight();
}

void TQMRVectorViewer_Base::ResetEntitySelection()
{
    fEntityList.clear();
    fFirstEntity = -1;
    dropHighlight();
}

void TQMRVectorViewer_Base::SetWorkingEntity() { fWorkingEntity = fClosestPt.Entity; }

void TQMRVectorViewer_Base::DrawSelectedEntity(const TQMRPDFEntity& theEntity)
{
    // All three callbacks must be set, even for an entity that would need just one of them.
    if (!OnDrawSelectedPoint || !OnDrawSelectedLine || !OnDrawSelectedCurve || theEntity.FEntityNumber < 0)
        return;
    const TQMRObjPointArray& path = theEntity.fPath;
    // In point mode only the selected point is shown. The index is checked because it may not name
    // a point of this path.
    if (fTakeoffMode == tm_Point) {
        const int i = theEntity.FSelectedPoint;
        if (i >= 0 && i < int(path.size()))
            OnDrawSelectedPoint(fpoint(path[std::size_t(i)].Point), this);
        return;
    }
    if (theEntity.FEntityType == pde_Point) {
        for (const TQMREntityPoint& p : path)
            OnDrawSelectedPoint(fpoint(p.Point), this);
        return;
    }
    // The path is walked with a current point. Move sets it, Line draws from it and advances it,
    // Curve2 and Curve3 only store control points, and Curve4 brings the end point and draws. Move
    // A, Curve2 B, Curve3 C, Curve4 D thus gives one curve from A to D with controls B and C.
    TFPoint current, c1, c2;
    for (const TQMREntityPoint& p : path) {
        const TFPoint q = fpoint(p.Point);
        switch (p.PointType) {
        case ept_Move:
            current = q;
            break;
        case ept_Line:
            OnDrawSelectedLine(current, q, this);
            current = q;
            break;
        case ept_Curve2:
            c1 = q;
            break;
        case ept_Curve3:
            c2 = q;
            break;
        case ept_Curve4:
            OnDrawSelectedCurve(current, q, c1, c2, this);
            current = q;
            break;
        default:
            break;
        }
    }
}

void TQMRVectorViewer_Base::IterateEntityPoints()
{
    // Works on the entity stored by SetWorkingEntity and extended by AddSelectedPath, not on the
    // one now under the mouse.
    const TQMRPDFEntity& e = fWorkingEntity;
    if (e.FEntityNumber < 0 || !OnIteratePoint || e.fPath.empty())
        return;
    switch (e.FEntityType) {
    case pde_Point:
        OnIteratePoint(fpoint(e.fPath.front().Point), true, true, e.fPath.front().PointType, this);
        break;
    case pde_Line:
    case pde_PolyLine:
    case pde_Polygon:
        // A single point is reported as both first and last, so the receiver sees a complete run
        // of one.
        if (fTakeoffMode == tm_Point) {
            const int i = e.FSelectedPoint;
            if (i >= 0 && i < int(e.fPath.size()))
                OnIteratePoint(fpoint(e.fPath[std::size_t(i)].Point), true, true, e.fPath[std::size_t(i)].PointType,
                               this);
        } else {
            // The two flags mark the ends of the run: three points give true/false, false/false
            // and false/true. Control points are passed on as well, and the receiver can tell them
            // by their type.
            for (std::size_t i = 0; i < e.fPath.size(); ++i)
                OnIteratePoint(fpoint(e.fPath[i].Point), i == 0, i + 1 == e.fPath.size(), e.fPath[i].PointType, this);
        }
        break;
    default:
        break;
    }
}

void TQMRVectorViewer_Base::ResetSelectedEntity(bool APaint)
{
    if (fClosestPt.Entity.FEntityNumber < 0)
        return;
    // Must come before the entity is cleared, since drawing needs its number and path.
    if (APaint)
        DrawSelectedEntity(fClosestPt.Entity);
    fClosestPt.Entity = TQMRPDFEntity(-1);
    dropHighlight();
}

QString TQMRVectorViewer_Base::EntityType()
{
    const TQMRPDFEntity& e = fClosestPt.Entity;
    if (e.FEntityNumber < 0)
        return QStringLiteral("No Entity Selected");
    switch (e.FEntityType) {
    case pde_Point:
        return QStringLiteral("Point Entity");
    case pde_Line:
        return QStringLiteral("Line Entity");
    case pde_PolyLine:
        return QStringLiteral("Polyline Entity");
    case pde_Polygon:
        return QStringLiteral("Polygon Entity");
    case pde_Text:
        return QStringLiteral("Text Entity");
    default:
        return QStringLiteral("Unknown Entity");
    }
}

int TQMRVectorViewer_Base::EntityCount()
{
    const TQMRPDFEntity& e = fClosestPt.Entity;
    if (e.FEntityNumber < 0)
        return 0;
    // A line counts as 2 whatever its path holds, while polylines and polygons count each path
    // entry, control points included: Move, Curve2, Curve3, Curve4 counts as 4. Text gives 0.
    switch (e.FEntityType) {
    case pde_Point:
        return 1;
    case pde_Line:
        return 2;
    case pde_PolyLine:
    case pde_Polygon:
        return int(e.fPath.size());
    default:
        return 0;
    }
}

// --- layers -----------------------------------------------------------------------------

int TQMRVectorViewer_Base::LayerCount() { return VectorImage() ? VectorImage()->LayerCount() : 0; }

QString TQMRVectorViewer_Base::getLayerName(int Index)
{
    return VectorImage() ? VectorImage()->getLayerName(Index) : QString();
}

bool TQMRVectorViewer_Base::getLayerVisible(int Index) { return VectorImage() && VectorImage()->getLayerVisible(Index); }

TColor TQMRVectorViewer_Base::getLayerColor(int Index)
{
    return VectorImage() && VectorImage()->QuickPDF() ? VectorImage()->QuickPDF()->getLayerColor(Index) : 0;
}

void TQMRVectorViewer_Base::setLayerVisible(int Index, bool value)
{
    // Leaves early when nothing changes, so a valid snap matrix isn't thrown away for no reason.
    if (!VectorImage() || VectorImage()->getLayerVisible(Index) == value)
        return;
    fSnapMatrix.setValid(false);
    VectorImage()->setLayerVisible(Index, value);
}

bool TQMRVectorViewer_Base::getHasEntities(int ALayer)
{
    TQMRVectorImage* img = VectorImage();
    if (!img || !img->QuickPDF())
        return false;
    return img->QuickPDF()->HasEntities(ALayer, img->Page(), img->DocumentIndex());
}

void TQMRVectorViewer_Base::UpdateLayersVisible(QString& AVisibility)
{
    // Character L of the string belongs to layer L, counted from 1, and character 0 stands for no
    // layer. Missing characters are filled in as visible: with 3 layers "01" becomes "0111". The
    // caller's string is extended even when there is no image.
    const int count = LayerCount();
    while (AVisibility.size() < count + 1)
        AVisibility += u'1';
    TQMRVectorImage* img = VectorImage();
    if (!img || count == 0)
        return;
    fSnapMatrix.setValid(false);
    img->setPDFPaintInhibit(true);
    // L is the layer's place in the list; setLayerVisible wants the item's ID, so it is looked up
    // first.
    for (int L = 1; L <= count; ++L)
        img->setLayerVisible(img->GetPDFOCGItemID(L), AVisibility[L] == u'1');
    img->setPDFPaintInhibit(false);
}

int TQMRVectorViewer_Base::GetPageLayerCount(int APage)
{
    return VectorImage() && VectorImage()->QuickPDF() ? VectorImage()->GetPageLayerCount(APage) : 0;
}

QString TQMRVectorViewer_Base::GetPageLayerName(int APage, int ALayer)
{
    return VectorImage() && VectorImage()->QuickPDF() ? VectorImage()->QuickPDF()->GetPageLayerName(APage, ALayer)
                                                      : QString();
}

int TQMRVectorViewer_Base::GetPageLayerLayer(int APage, int ALayer)
{
    return VectorImage() && VectorImage()->QuickPDF() ? VectorImage()->QuickPDF()->GetPageLayerLayer(APage, ALayer) : -1;
}

int TQMRVectorViewer_Base::GetPageLayerOCG(int APage, int ALayer)
{
    return VectorImage() && VectorImage()->QuickPDF() ? VectorImage()->QuickPDF()->GetPageLayerOCG(APage, ALayer) : -1;
}

int TQMRVectorViewer_Base::GetPDFOCGItemID(int Layer) { return VectorImage() ? VectorImage()->GetPDFOCGItemID(Layer) : 0; }

// --- the viewer interface ---------------------------------------------------------------

bool TQMRVectorViewer_Base::SupportsEntitySnap()
{
    TQMRVectorImage* img = VectorImage();
    return img && ViewerType() == tv_Vector && img->PDFDocument() >= 0 && img->IsVector();
}

bool TQMRVectorViewer_Base::EntitySnap() { return fEntitySnap && VectorImage() && VectorImage()->LayerCount() >= 1; }

QString TQMRVectorViewer_Base::DrawingInfo()
{
    TQMRVectorImage* img = VectorImage();
    // Pages are numbered from 1 here but from 0 in the image's page calls: page 3 becomes index 2.
    // The lower bound keeps a page number of 0 from giving -1.
    const int pageIndex = std::max(0, PageNo() - 1);
    const bool vectorLayers = img && img->IsVector() && img->GetPageLayerCount(pageIndex) > 0;
    QString s;
    if (fAddFileInfo)
        s += QStringLiteral("File: ") + FileName() + QStringLiteral(", Page: ") + QString::number(PageNo()) +
             QStringLiteral("\n\n");
    s += ViewerTypeToStr(ViewerType(), vectorLayers) + QStringLiteral("\n\n");
    s += TQMRLEADViewer::DrawingInfo();
    if (vectorLayers) {
        s += u'\n';
        s += QStringLiteral("Layers:   ") + QString::number(img->GetPageLayerCount(pageIndex)) + u'\n';
        s += QStringLiteral("Entities: ") + QString::number(img->GetPageEntityCount(pageIndex)) + u'\n';
    }
    return s;
}

double TQMRVectorViewer_Base::FitScale()
{
    if (!LEADImage() || SizeX() <= 0 || SizeY() <= 0)
        return 100;
    // The zoomed size is rounded to whole pixels and one pixel is taken off. For a 1000 by 800
    // picture with equal SizeX and SizeY and fZoom 0.5 the ratios are 499/1000 and 399/800, and
    // the smaller gives 49.875 percent.
    const double w = RoundToInt(fPictureRect.Width() * fZoom) - 1;
    const double h = RoundToInt(fPictureRect.Height() * fZoom) - 1;
    return 100 * std::min(w / SizeX(), h / SizeY());
}

void TQMRVectorViewer_Base::setPageNo(int v)
{
    if (LEADImage())
        LEADImage()->setPage(v);
}

TPoint TQMRVectorViewer_Base::ZoomOrigin()
{
    // The middle of the drawing's rectangle on the screen, which after a scroll is not the middle
    // of the paint box.
    return TPoint((fDestRect.Left + fDestRect.Right) / 2, (fDestRect.Top + fDestRect.Bottom) / 2);
}

void TQMRVectorViewer_Base::InvalidateControl()
{
    dropHighlight();
    TQMRLEADViewer::InvalidateControl();
}

void TQMRVectorViewer_Base::RestoreToFullSize()
{
    fSnapMatrix.setValid(false);
    TQMRLEADViewer::RestoreToFullSize();
}

void TQMRVectorViewer_Base::StatusChange()
{
    TQMRLEADViewer::StatusChange();
    // A change of view moves the drawing under the matrix cells, so the old cells would snap to
    // wrong places.
    fSnapMatrix.setValid(false);
}

void TQMRVectorViewer_Base::setTakeoffMode(TViewerTakeoffMode v)
{
    TQMRLEADViewer::setTakeoffMode(v);
    dropHighlight();
}

// --- zoom -----------------------------------------------------------------------------------

double TQMRVectorViewer_Base::maxZoomPct() const
{
    const TQMRVectorImage* img = VectorImage();
    // In percent. A cap of 0 or less in the image counts as no cap, and the constant takes its
    // place.
    return img && img->MaxZoom() > 0 ? img->MaxZoom() : kMaxZoomWithoutImageCap;
}

double TQMRVectorViewer_Base::clampZoom(double z) const
{
    // Takes and returns percent. The cap is applied last, so it wins if the minimum is larger. The
    // special values -1 and 0 come out as ordinary zooms, so they must be tested on the unclamped
    // value.
    return std::min(std::max(z, fMinZoom), maxZoomPct());
}

void TQMRVectorViewer_Base::aspectCorrect(TRect& R) const
{
    const double pw = fPictureRect.Width(), ph = fPictureRect.Height();
    if (pw <= 0 || ph <= 0)
        return;
    // T is the width that suits the height, and the error is shared between both sides. With a 200
    // by 100 picture and a rectangle 190 wide and 100 high, T is 200: the left edge moves out by
    // 5, and the right edge by the 5 still missing. A difference of up to one pixel is left alone
    // as rounding.
    const double T = R.Height() * pw / ph;
    if (std::abs(R.Width() - T) <= 1)
        return;
    R.Left -= RoundToInt((T - R.Width()) / 2);
    // The right edge takes the rest, so the width ends at T within a pixel.
    R.Right += static_cast<int>(std::trunc(T - R.Width()));
}

void TQMRVectorViewer_Base::resizeDestAbout(double z)
{
    const double pw = fPictureRect.Width(), ph = fPictureRect.Height();
    TRect d = fDestRect;
    // z is a factor here, not a percentage. The rectangle grows or shrinks about its own middle:
    // from left 0 and width 400 to a new width of 500, the left edge goes to -50 and the right to
    // 450.
    const int newH = RoundToInt(z * ph), newW = RoundToInt(z * pw);
    d.Top = fDestRect.Top - (newH - fDestRect.Height()) / 2;
    d.Bottom = d.Top + newH;
    d.Left = fDestRect.Left - (newW - fDestRect.Width()) / 2;
    d.Right = d.Left + newW;
    aspectCorrect(d);
    setDestRect(d);
    // The zoom is taken back from the whole-pixel width, so that fZoom and fDestRect agree when
    // points are converted.
    setZoomValue(d.Width() / pw);
}

void TQMRVectorViewer_Base::scrollToCenter(const TQMRRealPoint& p, bool updateBars)
{
    // Uses the current rectangle, so it has to run after a resize. In a box 800 wide, a point at x
    // 300 gives a scroll of 100 to the right.
    const TPoint s = PointDrawingToScreen(p);
    ScrollByOffset(PaintBox()->width() / 2 - s.x(), PaintBox()->height() / 2 - s.y(), updateBars);
}

void TQMRVectorViewer_Base::ZoomFinish(const TQMRRealPoint& ANewCenter, double AZoom, bool AIsPan, bool AScrollBars,
                                       bool ANoCursor)
{
    // AZoom is a percentage, with -1 and 0 asking for a fit; ANewCenter is in drawing coordinates.
    // Zero zoom or an empty picture would lead to divisions by zero further down.
    if (fZoom == 0 || fPictureRect.Width() <= 0 || fPictureRect.Height() <= 0) {
        // Nothing is fitted: only a request to fit does anything.
        if (AZoom == -1 || AZoom == 0)
            RestoreToFullSize();
        return;
    }
    // While this is set, the wheel timer puts its own zoom off.
    const Guard zooming(FZooming);
    setRestored(false);
    const double z = clampZoom(AZoom);
    // Compared after clamping, so a request beyond a limit the view has already reached counts as
    // no change.
    const bool changes = std::abs(fZoom * 100 - z) > 0.01;
    TRect d = fDestRect;
    if (AIsPan || !changes) {
        // A pan, or a zoom that changes nothing, brings the point to the middle of the paint box
        // instead.
        const TPoint s = PointDrawingToScreen(ANewCenter);
        const int dx = PaintBox()->width() / 2 - s.x(), dy = PaintBox()->height() / 2 - s.y();
        d.Left += dx;
        d.Right += dx;
        d.Top += dy;
        d.Bottom += dy;
        setDestRect(d);
    } else if (AZoom == -1 || AZoom == 0) {
        RestoreToFullSize();
        return;
    } else {
        const double pw = fPictureRect.Width(), ph = fPictureRect.Height();
        // The factor is kept to four decimals: 33.33333 percent becomes 0.3333.
        const double a = Round(z / 100 * 10000) / 10000.0;
        const int dw = RoundToInt(d.Width() * (a / fZoom - 1));
        const int dh = RoundToInt(d.Height() * (a / fZoom - 1));
        // The growth is split by where the point lies in the picture, so the point keeps its place
        // on the screen instead of moving to the middle. With width 400, zoom 0.5 going to 1 and a
        // point a quarter of the way across, dw is 400 and ex is 100: the left edge moves out by
        // 100 and the right by 300. The point was 100 pixels from the left edge and is now 200
        // from it, which is the same spot.
        const int ex = RoundToInt(dw * (ANewCenter.X - fPictureRect.Left) / pw);
        const int ey = RoundToInt(dh * (ANewCenter.Y - fPictureRect.Top) / ph);
        d.Left -= ex;
        d.Right += dw - ex;
        d.Top -= ey;
        d.Bottom += dh - ey;
        aspectCorrect(d);
        setDestRect(d);
        setZoomValue(d.Width() / pw);
    }
    fSnapMatrix.setValid(false);
    if (!fPaintInhibit)
        PaintBox()->Invalidate();
    // Puts the pointer on the zoomed point, but only if it is inside the viewer already, so it is
    // never pulled in from elsewhere. Wheel zooms ask for no pointer move.
    if (changes && !AIsPan && !ANoCursor) {
        platform::PointerMover& pointer = platform::CurrentPointer();
        const QPoint local = mapFromGlobal(pointer.Pos());
        if (local.x() > 0 && local.x() < width() && local.y() > 0 && local.y() < height())
            pointer.SetPos(PaintBox()->mapToGlobal(PointDrawingToScreen(ANewCenter)));
    }
    UpdatePanWindow();
    StatusChange();
    // The bars follow every view change, so their thumbs show what is shown.
    (void)AScrollBars;
    UpdateScrollBars();
    setResized(true);
}

void TQMRVectorViewer_Base::ZoomAt(double OrgX, double OrgY, double newZoom, bool ANoCursor)
{
    // A fit needs no centre, so any point will do.
    if (newZoom == -1 || newZoom == 0) {
        ZoomFinish(MakeRealPoint(0, 0), newZoom, false, true, ANoCursor);
        return;
    }
    // Without this test ZoomFinish would treat the call as a pan and bring the point to the
    // middle. At a cap of 1000 percent, a further request for 1200 would make the drawing jump.
    if (fZoom == 0 || std::abs(clampZoom(newZoom) - fZoom * 100) <= 0.01)
        return;
    ZoomFinish(PointScreenToDrawing(TPoint(RoundToInt(OrgX), RoundToInt(OrgY))), newZoom, false, true, ANoCursor);
}

void TQMRVectorViewer_Base::ZoomCenterScreen(int CtrX, int CtrY, double Zoom) { ZoomAt(CtrX, CtrY, Zoom, false); }

void TQMRVectorViewer_Base::ZoomCenter(double CtrX, double CtrY, double Zoom)
{
    // The same test as in ZoomAt, but the centre is already in drawing coordinates and needs no
    // conversion.
    if (Zoom != -1 && Zoom != 0 && (fZoom == 0 || std::abs(clampZoom(Zoom) - fZoom * 100) <= 0.01))
        return;
    ZoomFinish(MakeRealPoint(CtrX, CtrY), Zoom, false, true, false);
}

void TQMRVectorViewer_Base::ZoomAtScreen(int OrgX, int OrgY, double newZoom)
{
    if (newZoom != -1 && newZoom != 0 && (fZoom == 0 || std::abs(clampZoom(newZoom) - fZoom * 100) <= 0.01))
        return;
    // Zooms about the middle of the drawing's rectangle and then shifts the view by the distance
    // of the given point from the middle of the box: x 500 in a box 800 wide moves the drawing 100
    // to the right.
    const TPoint c = ZoomOrigin();
    ZoomFinish(PointScreenToDrawing(c), newZoom, false, true, false);
    ScrollByOffset(OrgX - PaintBox()->width() / 2, OrgY - PaintBox()->height() / 2, true);
}

void TQMRVectorViewer_Base::Zoom100(double AZoom)
{
    // AZoom is a factor, so 1 means 100 percent and 0 ends up as a fit. There is no test for an
    // unchanged zoom here; in that case ZoomFinish centres the picture in the box.
    const TQMRRealPoint c = MakeRealPoint((fPictureRect.Left + fPictureRect.Right) / 2.0,
                                          (fPictureRect.Top + fPictureRect.Bottom) / 2.0);
    ZoomFinish(c, AZoom * 100, false, true, false);
}

void TQMRVectorViewer_Base::PanTo(const TPoint& ANewCenter)
{
    // The point is in drawing coordinates, although its type is the one used for screen points.
    scrollToCenter(MakeRealPoint(ANewCenter.x(), ANewCenter.y()), true);
}

void TQMRVectorViewer_Base::FinishZoomRect()
{
    // Sorts the corners, so the rectangle may be dragged in any direction.
    const int x0 = std::min(fZoomX0, fZoomX1), x1 = std::max(fZoomX0, fZoomX1);
    const int y0 = std::min(fZoomY0, fZoomY1), y1 = std::max(fZoomY0, fZoomY1);
    if (x1 == x0 || y1 == y0) {
        // No area yet: the drag goes on.
        fRectZooming = true;
        return;
    }
    if (fZoom == 0 || fPictureRect.Width() <= 0 || fPictureRect.Height() <= 0)
        return;
    const Guard zooming(FZooming);
    // Must be read before the resize, because the conversion depends on the rectangle now on the
    // screen.
    const TQMRRealPoint c = PointScreenToDrawing(TPoint((x0 + x1) / 2, (y0 + y1) / 2));
    // The smaller ratio makes the whole dragged area fit. In a box of 800 by 600, a drag of 200 by
    // 100 gives 4 and 6, so 4 is used, and a zoom of 0.5 becomes 2. The clamp works in percent,
    // hence the times 100 and the division after it.
    const double f = std::min(double(PaintBox()->width()) / (x1 - x0), double(PaintBox()->height()) / (y1 - y0));
    const double z = clampZoom(fZoom * f * 100) / 100;
    resizeDestAbout(z);
    fSnapMatrix.setValid(false);
    scrollToCenter(c, true);
}

void TQMRVectorViewer_Base::ZoomProjectRect(const TFRect& AProjRect)
{
    const double rw = AProjRect.BottomRight.X - AProjRect.TopLeft.X;
    const double rh = AProjRect.BottomRight.Y - AProjRect.TopLeft.Y;
    // An empty rectangle, or one with its corners swapped, is ignored rather than sorted.
    if (rw <= 0 || rh <= 0 || fZoom == 0 || fPictureRect.Width() <= 0 || fPictureRect.Height() <= 0)
        return;
    int availW = PaintBox()->width(), availH = PaintBox()->height();
    if (ViewScrollBars()) {
        // A bar that is hidden now may come up after the zoom and take room from the paint box, so
        // its extent is set aside beforehand. The horizontal bar costs height, the vertical one
        // width.
        const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (!ScrollBarH()->isVisibleTo(this))
            availH -= ext;
        if (!ScrollBarV()->isVisibleTo(this))
            availW -= ext;
    }
    const Guard zooming(FZooming);
    const TPoint sa = PointDrawingToScreen(MakeRealPoint(AProjRect.TopLeft.X, AProjRect.TopLeft.Y));
    const TPoint sb = PointDrawingToScreen(MakeRealPoint(AProjRect.BottomRight.X, AProjRect.BottomRight.Y));
    const TQMRRealPoint c = PointScreenToDrawing(TPoint((sa.x() + sb.x()) / 2, (sa.y() + sb.y()) / 2));
    // Pixels per drawing unit are the new factor itself, so the present zoom plays no part, unlike
    // in FinishZoomRect. With 800 by 600 pixels for a rectangle of 400 by 200, the ratios are 2
    // and 3, and the zoom becomes 2.
    const double z = clampZoom(std::min(availW / rw, availH / rh) * 100) / 100;
    resizeDestAbout(z);
    fSnapMatrix.setValid(false);
    scrollToCenter(c, true);
}

// --- scrolling ---------------------------------------------------------------------------------

void TQMRVectorViewer_Base::ScrollByOffset(int dx, int dy, bool AUpdateScrollBars)
{
    // Positive offsets move the drawing right and down. No limit is applied here; callers that
    // want the edges respected must shorten the offset themselves.
    TRect d = fDestRect;
    d.Left += dx;
    d.Right += dx;
    d.Top += dy;
    d.Bottom += dy;
    setDestRect(d);
    if (!fPaintInhibit)
        PaintBox()->Invalidate();
    if (AUpdateScrollBars)
        UpdateScrollBars();
    UpdatePanWindow();
    StatusChange();
    setResized(true);
}

void TQMRVectorViewer_Base::PanByMouse(int X, int Y, int LastX, int LastY)
{
    // Scrolling calls out to other code, and a pan that starts from there is dropped.
    if (fPanStep)
        return;
    const Guard guard(fPanStep);
    auto axis = [](int d, int lo, int hi, int size) {
        // An axis on which the drawing fits wholly inside the box doesn't move at all.
        if (lo >= 0 && hi <= size - 1)
            return 0;
        // Stops the drawing as its edge meets the box. With the left edge at -30, a drag of 50 is
        // cut to 30. With the right edge at 820 in a box 800 wide, a drag of -50 is cut to -21,
        // which leaves that edge at 799.
        if (d > 0 && lo <= 0 && lo + d > 0)
            d = -lo;
        if (d < 0 && hi >= size - 1 && hi + d < size - 1)
            d = (size - 1) - hi;
        return d;
    };
    const int dx = axis(X - LastX, fDestRect.Left, fDestRect.Right, PaintBox()->width());
    const int dy = axis(Y - LastY, fDestRect.Top, fDestRect.Bottom, PaintBox()->height());
    if (dx != 0 || dy != 0)
        ScrollByOffset(dx, dy, true);
    // Stored even when an edge held the drawing still.
    fPanX = X;
    fPanY = Y;
}

void TQMRVectorViewer_Base::DoAutoScroll(TQMRScrollMode AScrollMode)
{
    const int w = PaintBox()->width(), h = PaintBox()->height();
    // A step is a twentieth of the box, 40 pixels for a width of 800, but never more than what
    // still lies outside: with the right edge at 815, only 16. If opposite directions are both set
    // and both edges are outside, left wins over right and up over down.
    const int sx = w / 20, sy = h / 20;
    int dx = 0, dy = 0;
    if (AScrollMode.contains(sm_Right) && fDestRect.Right > w - 1)
        dx = -std::min(sx, fDestRect.Right - (w - 1));
    if (AScrollMode.contains(sm_Left) && fDestRect.Left < 0)
        dx = std::min(-fDestRect.Left, sx);
    if (AScrollMode.contains(sm_Down) && fDestRect.Bottom > h - 1)
        dy = -std::min(sy, fDestRect.Bottom - (h - 1));
    if (AScrollMode.contains(sm_Up) && fDestRect.Top < 0)
        dy = std::min(-fDestRect.Top, sy);
    ScrollByOffset(dx, dy, false);
}

// --- the mouse wheel ---------------------------------------------------------------------------

void TQMRVectorViewer_Base::wheelStep(const TPoint& MousePos, int d)
{
    // MousePos is relative to the image panel, as is the paint box's geometry. QRect's right() and
    // bottom() name the last pixel inside, so the added 1 lets the pixel just past the edge count
    // too.
    const QRect box = PaintBox()->geometry();
    if (MousePos.x() >= box.left() && MousePos.x() <= box.right() + 1 && MousePos.y() >= box.top() &&
        MousePos.y() <= box.bottom() + 1) {
        fWheelTimer->Stop();
        // The first notch of a turn fixes the point to zoom about, and (-1, -1) means none is
        // fixed yet. Later notches only change the count, and opposite ones cancel out.
        if (fWheelMousePos == TPoint(-1, -1))
            fWheelMousePos = MousePos - box.topLeft();
        fWheelCount += d;
        // Each notch starts the wait again, so a quick turn ends in one zoom 200 ms after its last
        // notch instead of a repaint for every notch.
        fWheelTimer->Start(200, true);
        return;
    }
    // Over a scroll bar: one line step, as a click on the bar's arrow.
    const QPoint p = ImagePanel()->mapTo(this, MousePos);
    for (QScrollBar* bar : {ScrollBarH(), ScrollBarV()}) {
        if (!bar->isVisibleTo(this) || !bar->geometry().contains(p))
            continue;
        if (d > 0 && bar->value() < bar->maximum())
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (d < 0 && bar->value() > bar->minimum())
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    }
}

void TQMRVectorViewer_Base::WheelUp(const TPoint& MousePos) { wheelStep(MousePos, +1); }

void TQMRVectorViewer_Base::WheelDown(const TPoint& MousePos) { wheelStep(MousePos, -1); }

void TQMRVectorViewer_Base::wheelTimerFire()
{
    fWheelTimer->Stop();
    // A zoom is still under way: the collected notches are kept and tried again later.
    if (FZooming) {
        fWheelTimer->Start(200, true);
        return;
    }
    if (LEADImage() && SizeX() > 0 && SizeY() > 0 && fWheelCount != 0) {
        double zoom = Scale();
        // Only one of the two loops runs, depending on the sign. From 100 percent, 3 notches up
        // give 172.8 and 2 down give about 69.4.
        for (int i = 0; i < fWheelCount; ++i)
            zoom *= 1.2;
        for (int i = 0; i > fWheelCount; --i)
            zoom /= 1.2;
        ZoomAt(fWheelMousePos.x(), fWheelMousePos.y(), zoom, true);
    }
    // Cleared even if no zoom was made, so that notches turned without an image don't add to a
    // later zoom.
    fWheelMousePos = TPoint(-1, -1);
    fWheelCount = 0;
}

// --- painting and the snap matrix ------------------------------------------------------------

void TQMRVectorViewer_Base::PaintViewer(QPainter& Canvas)
{
    if (!LEADImage() || fPaintInhibit)
        return;
    if (OnPaint)
        OnPaint(this);
    TQMRLEADViewer::PaintViewer(Canvas);
    // Each paint starts the wait again, so the costly build of the snap matrix begins only when
    // painting has paused for 250 ms.
    if (FEnableResizeTimer) {
        fTimPanZoom->Stop();
        fTimPanZoom->Start(250, true);
    }
}

void TQMRVectorViewer_Base::snapTimerFire()
{
    fTimPanZoom->Stop();
    // The view may have been painted without having moved, and then the matrix is still good.
    if (IsVector() && !fSnapMatrix.Valid() && !fGetting)
        BuildSnapMatrix();
}

void TQMRVectorViewer_Base::BuildSnapMatrix()
{
    TQMRVectorImage* img = VectorImage();
    if (fGetting || !img || !img->QuickPDF() || !img->IsVector())
        return;
    const Guard getting(fGetting);
    const WaitCursor wait;
    // Marks the matrix valid however the function is left, by an exception too. Otherwise each
    // later paint would set off the same build again.
    struct Finish {
        TQMRSnapMatrix& m;
        ~Finish() { m.setValid(true); }
    } finish{fSnapMatrix};
    fSnapMatrix.setColCount(PaintBox()->width() - 1);
    fSnapMatrix.setRowCount(PaintBox()->height() - 1);
    fSnapMatrix.Clear();

    // Chooses which kinds of entity can be snapped to. Setting 2 follows the takeoff mode: for
    // areas, for example, single points and plain lines are left out. Setting 3 adds text to the
    // usual kinds.
    switch (fSelectEntity) {
    case 0:
    case 1:
        fEntitySet = kPointToPolygon;
        break;
    case 2:
        switch (fTakeoffMode) {
        case tm_None:
            fEntitySet = kPointToText;
            break;
        case tm_Line:
            fEntitySet = EntityBit(pde_Line) | EntityBit(pde_PolyLine) | EntityBit(pde_Polygon);
            break;
        case tm_Point:
            fEntitySet = EntityBit(pde_Point);
            break;
        case tm_Area:
            fEntitySet = EntityBit(pde_PolyLine) | EntityBit(pde_Polygon);
            break;
        default:
            fEntitySet = kPointToPolygon;
            break;
        }
        break;
    case 3:
        fEntitySet = kPointToText;
        break;
    default:
        break; // the previous build's set
    }
    const TQMRPDFEntitySet set = fEntitySet;
    // The image has room for one handler, so the present one is kept and put back afterwards.
    const TQMREnumerateEntityEvent previous = img->OnEnumerateEntity;
    img->OnEnumerateEntity = [this, set](const TQMRPDFEntity& e, TObject*) {
        if (!(set & EntityBit(e.FEntityType)) || e.FEntityNumber < 0)
            return;
        for (const TQMREntityPoint& p : e.fPath) {
            if (isControlPoint(p.PointType))
                continue;
            // The cell is found by screen pixel but stores the exact drawing point, so a snap
            // gives the entity's own coordinates, not ones rounded to a pixel.
            const TPoint s = PointDrawingToScreen(p.Point);
            fSnapMatrix.setCell(s.x(), s.y(), TQMRSnapMatrixEntry{e.FLayer, e.FEntityNumber, p.Point});
        }
    };
    // The temporary handler points to this viewer, so it must not stay on the image, even if the
    // iteration throws. The reference is good because the copy was declared earlier and outlives
    // this object.
    struct Restore {
        TQMRVectorImage* img;
        const TQMREnumerateEntityEvent& previous;
        ~Restore() { img->OnEnumerateEntity = previous; }
    } restore{img, previous};
    const int pageIndex = std::max(0, PageNo() - 1);
    const int layers = img->GetPageLayerCount(pageIndex);
    TQMRPDFLibrary* pdf = img->QuickPDF();
    for (int i = 0; i < layers; ++i) {
        // A layer has two numbers: visibility is asked by the OCG number, while entities are
        // iterated by the layer number.
        const int layer = pdf->GetPageLayerLayer(pageIndex, i);
        const int ocg = pdf->GetPageLayerOCG(pageIndex, i);
        if (img->getLayerVisible(ocg))
            img->IterateEntities(layer);
    }
}

TFPoint TQMRVectorViewer_Base::GetDrawingCoords(int ACoordX, int ACoordY, QString& AUnits)
{
    AUnits.clear();
    const TQMRRealPoint mouse = PointScreenToDrawing(TPoint(ACoordX, ACoordY));
    // Entity number -1 means none. Unless an entity is found and can be read, the plain mouse
    // position is the result.
    TQMRPDFEntity under(-1);
    TQMRRealPoint result = mouse;
    const TQMRSnapMatrixEntry e = fSnapMatrix.FindClosest(ACoordX, ACoordY);
    TQMRVectorImage* img = VectorImage();
    if (e.Layer >= 0 && img && img->QuickPDF()) {
        TQMRPDFEntity fetched(-1);
        // GetEntity isn't told which document to read, so the image's own has to be selected
        // first.
        img->SelectDocument(img->PDFDocument());
        if (img->QuickPDF()->GetEntity(e.Layer, e.EntityNo, fetched) && fetched.FEntityNumber >= 0) {
            result = e.DrawingPoint;
            // The path point nearest to the mouse (control points left out).
            double best = -1;
            for (std::size_t i = 0; i < fetched.fPath.size(); ++i) {
                const TQMREntityPoint& p = fetched.fPath[i];
                if (isControlPoint(p.PointType))
                    continue;
                const double d = std::hypot(p.Point.X - mouse.X, p.Point.Y - mouse.Y);
                // A negative best means that no point has been taken yet. On a tie the earlier
                // point stays, so for a closed path that ends where it began the first index is
                // chosen.
                if (best < 0 || d < best) {
                    best = d;
                    fetched.FSelectedPoint = int(i);
                }
            }
            under = fetched;
        }
    }
    // Stored whether or not highlighting is enabled, since EntityType, EntityCount and
    // SetWorkingEntity read it.
    fClosestPt.X = result.X;
    fClosestPt.Y = result.Y;
    fClosestPt.Entity = under;

    // Moving along the same entity changes nothing, except in point mode, where another nearest
    // point means another highlight.
    const bool differs = fLastEntity.FEntityNumber != under.FEntityNumber || fLastEntity.FLayer != under.FLayer ||
                         (fTakeoffMode == tm_Point && fLastEntity.FSelectedPoint != under.FSelectedPoint);
    if (differs) {
        // The former entity is sent to the draw callbacks once more before it is dropped, so a
        // handler that paints by xor takes it off the screen.
        if (fLastEntity.FEntityNumber >= 0)
            DrawSelectedEntity(fLastEntity);
        dropHighlight();
        if (fSelectEntityEnable && under.FEntityNumber >= 0) {
            fLastEntity = under;
            DrawSelectedEntity(fLastEntity);
        }
    }
    return TFPoint{result.X, result.Y, 0};
}

// ---------------------------------------------------------------------------
// TQMRAdvVectorViewer
// ---------------------------------------------------------------------------

TQMRAdvVectorViewer::TQMRAdvVectorViewer(QWidget* parent) : TQMRVectorViewer_Base(parent)
{
    // Both windows get the same settings and differ only in caption and INI section. They paint
    // through this viewer, so they must not outlive it.
    auto setUp = [this](TQMRAdvLMagPan_Base* w, const QString& suffix, const QString& section) {
        w->setCaption(SubWindowCaption() + suffix);
        w->setFormStyler(fFormStyler);
        w->setAppColor(FAppColor);
        w->setHelpContext(0);
        w->setINISection(section);
        w->setINIFile(ININame());
        w->setUseINI(true);
        w->setAllowCloseButton(true);
        w->setOnPaintDrawing(
            [this](QPainter& c, const TRect& s, const TRect& d, TObject*) { paintPart(c, s, d); });
    };
    FMagWindow = new TQMRAdvLMag(this);
    setUp(FMagWindow, QStringLiteral(" Mag Window"), QStringLiteral("Mag Window"));
    FPanWindow = new TQMRAdvLPan(this);
    setUp(FPanWindow, QStringLiteral(" Pan Window"), QStringLiteral("Pan Window"));
    FPanWindow->setOnZoom([this](int zoom, TObject*) {
        // The pan window sends only a zoom, so the view's present centre is used as the point to
        // hold.
        const TPoint c = Center();
        ZoomCenter(c.x(), c.y(), zoom);
    });
    FPanWindow->setOnPan([this](const TPoint& p, TObject*) { PanTo(p); });
    FPanWindow->setOnStartPan([this](TObject*) { fPanInProgress = true; });
    FPanWindow->setOnStopPan([this](TObject*) { fPanInProgress = false; });
}

TQMRAdvVectorViewer::~TQMRAdvVectorViewer()
{
    // The windows call back into this viewer: they go first.
    delete FMagWindow;
    delete FPanWindow;
}

void TQMRAdvVectorViewer::paintPart(QPainter& Canvas, const TRect& SrcRect, const TRect& DestRect)
{
    if (LEADImage())
        LEADImage()->PaintCanvas(Canvas, SrcRect, DestRect, DestRect);
}

void TQMRAdvVectorViewer::setMagWindowVisible(bool v)
{
    FMagWindow->setCaption(SubWindowCaption() + QStringLiteral(" Mag Window"));
    // The image may have changed since the window was last open, so its size is handed over at
    // each showing.
    if (v)
        FMagWindow->setDrawingRect(TRect{0, 0, SizeX(), SizeY()});
    FMagWindow->setVisible(v);
}

// HideWindows hides just the inner window, so the state of both is needed to know what is on the
// screen.
bool TQMRAdvVectorViewer::PanWindowVisible() { return FPanWindow->Visible() && FPanWindow->PanWindow()->isVisible(); }

void TQMRAdvVectorViewer::setPanWindowVisible(bool v)
{
    FPanWindow->setCaption(SubWindowCaption() + QStringLiteral(" Pan Window"));
    FPanWindow->setVisible(v);
    if (v) {
        FPanWindow->setDrawingRect(TRect{0, 0, SizeX(), SizeY()});
        // Sets the frame at once; otherwise it would wait for the next change of view.
        UpdatePanWindow();
    }
}

int TQMRAdvVectorViewer::PanWindowHeight() { return FPanWindow->SavedHeight(); }
void TQMRAdvVectorViewer::setPanWindowHeight(int v) { FPanWindow->setSavedHeight(v); }
int TQMRAdvVectorViewer::PanWindowWidth() { return FPanWindow->SavedWidth(); }
void TQMRAdvVectorViewer::setPanWindowWidth(int v) { FPanWindow->setSavedWidth(v); }

double TQMRAdvVectorViewer::MagWindowZoom() { throw eVectorViewerException(QStringLiteral("Function not yet implimented")); }

void TQMRAdvVectorViewer::setMagWindowZoom(double)
{
    throw eVectorViewerException(QStringLiteral("Function not yet imlimented"));
}

void TQMRAdvVectorViewer::HideWindows()
{
    if (!AllowShowHide())
        return;
    // The two pointers have different types, and the list needs one common type, hence the casts.
    for (TQMRAdvMagPan_Base* w : {static_cast<TQMRAdvMagPan_Base*>(FMagWindow), static_cast<TQMRAdvMagPan_Base*>(FPanWindow)})
        if (w->PanWindow())
            w->PanWindow()->hide();
}

void TQMRAdvVectorViewer::RestoreWindows()
{
    if (!AllowShowHide())
        return;
    for (TQMRAdvMagPan_Base* w : {static_cast<TQMRAdvMagPan_Base*>(FPanWindow), static_cast<TQMRAdvMagPan_Base*>(FMagWindow)})
        if (w->PanWindow())
            w->PanWindow()->show();
}

void TQMRAdvVectorViewer::UpdatePanWindow()
{
    // The test covers a call made before the pan window exists. The zoom is passed as a whole
    // percentage, so 66.7 is sent as 67.
    if (FPanWindow)
        FPanWindow->SetPanRectZoom(PanRect(), RoundToInt(Scale()));
}

void TQMRAdvVectorViewer::UpdateMagWindow(const TQMRRealPoint& AMagCenter) { FMagWindow->PanTo(AMagCenter.X, AMagCenter.Y); }

void TQMRAdvVectorViewer::setININame(const QString& v)
{
    // The windows were given the file name when they were set up, so a new one has to be passed on
    // to each.
    TQMRVectorViewer_Base::setININame(v);
    FMagWindow->setINIFile(v);
    FPanWindow->setINIFile(v);
}

void TQMRAdvVectorViewer::setMagPanMessageHandle(quint64 v) { TQMRVectorViewer_Base::setMagPanMessageHandle(v); }

void TQMRAdvVectorViewer::setMagPanReceiver(QObject* v)
{
    // The receiver object goes to the two windows only, while the numeric handle above goes only
    // to the base class.
    FMagWindow->setMessageHandle(v);
    FPanWindow->setMessageHandle(v);
}

void TQMRAdvVectorViewer::setFormStyler(TAdvFormStyler* v)
{
    TQMRVectorViewer_Base::setFormStyler(v);
    FMagWindow->setFormStyler(v);
    FPanWindow->setFormStyler(v);
}
