/*
 * Shows one shared CAD drawing in the viewer's panel and answers questions about it.
 * setFileNamePaged hands the drawing to the panel's navigator, and later calls reach it again
 * through CADImage() and the navigator's current layout. Layer changes are written into the
 * drawing itself and take effect through UpdateLayout, while display options live in the
 * navigator. Mouse positions enter at GetDrawingCoords, which snaps them, records the hit in
 * fClosestPt and moves the outline on from fLastEntity; EntityType, EntityCount and
 * IterateEntityPoints then read fClosestPt. Both records hold raw entity pointers, so
 * forgetSelection has to run before the drawing is replaced.
 */
#include "drawings/ui/cad_viewer.h"

#include "drawings/cad_convert.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Written as the background by the setters and compared with by DisplayWhiteBackground, so both
// sides must use the same value.
constexpr int kWhite = 0xFFFFFF;

// Keeps the panel's update open for a scope.
struct PanelUpdate {
    // Not owned, and may be null: both calls are then skipped. The destructor closes the update on
    // early returns and exceptions too.
    TQMRsgImage* image;
    explicit PanelUpdate(TQMRsgImage* i) : image(i)
    {
        if (image)
            image->BeginUpdate();
    }
    ~PanelUpdate()
    {
        if (image)
            image->EndUpdate();
    }
};

} // namespace

TQMRDXFViewer_Base::TQMRDXFViewer_Base(QWidget* parent) : TQMRCustomDXFViewer(parent) {}

TQMRDXFViewer_Base::~TQMRDXFViewer_Base() = default;

const std::shared_ptr<cad::Drawing>& TQMRDXFViewer_Base::CADGraphic() const
{
    // A lasting empty pointer, so that a reference can be returned even when there is no panel.
    static const std::shared_ptr<cad::Drawing> none;
    return fDXFImage ? fDXFImage->Navigator()->Graphic() : none;
}

cad::Drawing* TQMRDXFViewer_Base::CADImage() const { return CADGraphic().get(); }

// --- showing a drawing ---------------------------------------------------------------

void TQMRDXFViewer_Base::setFileNamePaged(const QString& AFileName, int APage, std::shared_ptr<cad::Drawing> ACADGraphic)
{
    if (!fDXFImage)
        return;
    // The graphic is compared by pointer, so a newly decoded drawing under the same name and page
    // is still shown.
    if (AFileName == FileName() && APage == PageNo() && ACADGraphic == CADGraphic())
        return;
    // The old name, page and loaded state go first, so the return for a null graphic further down
    // leaves a viewer that shows nothing, with page -1 and no layer counts.
    setFileName(QString());
    fFileName.clear();
    setPageNo(-1);
    fDrawingLoaded = false;
    // Must come before the navigator lets go of the old drawing: the selection points at its
    // entities, and this viewer may hold the last reference to them.
    forgetSelection();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fLoading = true;
    // Declared before the PanelUpdate below and so destroyed after it: the panel's update ends
    // while fLoading is still true, and only then are the flag and the cursor restored. This holds
    // for every way out of the method.
    struct Finish {
        TQMRDXFViewer_Base* v;
        ~Finish()
        {
            v->fLoading = false;
            QApplication::restoreOverrideCursor();
        }
    } finish{this};
    PanelUpdate update(fDXFImage);
    TQMRCustomNav* nav = fDXFImage->Navigator();
    fDXFImage->setGeometry(rect());
    nav->Clear();
    nav->setVportOpened(false);
    FEntitiesByLayer.clear();
    if (!ACADGraphic)
        return;
    nav->setGraphic(ACADGraphic);
    fFileName = AFileName;
    setFileName(AFileName);
    setPageNo(APage);
    if (!CADGraphic())
        return;
    fDrawingLoaded = true;
    countEntities();
    LoadMatrix();
    // Only for this file type does the page number choose a layout; for others the navigator keeps
    // the one it has.
    if (GetFileTypeFromExt(AFileName) == pqft_CAD2)
        nav->setLayout(APage);
    cad::PaintOptions& o = nav->DisplayOptions();
    o.hatches = true;
    // Takes over the choice kept in fDisplayWeighted, which can be made before a drawing is there.
    o.lineWeights = fDisplayWeighted;
    o.color = true;
    o.background = kWhite;
    o.defaultColor = 0;
    // Custom drawing does not carry over from one drawing to the next.
    fCustomDraw = false;
    FDrawTime = QDateTime::currentDateTime();
}

void TQMRDXFViewer_Base::setFileNamePaged(const QString& AFileName, int APage, TObject* ACADGraphic)
{
    if (ACADGraphic)
        throw eNoGoException(QStringLiteral("TQMRDXFViewer_Base.setFileNamePaged"));
    // The empty pointer needs its full type. A bare nullptr converts more directly to TObject*, so
    // it would select this same overload and recurse without end.
    setFileNamePaged(AFileName, APage, std::shared_ptr<cad::Drawing>());
}

// Takes a snapshot for the navigator's current layout, one count per layer index.
// getLayerEntityCount and getHasEntities read this snapshot, while EntitiesCount counts anew at
// each call.
void TQMRDXFViewer_Base::countEntities()
{
    cad::Drawing* d = CADImage();
    FEntitiesByLayer = d ? CountEntitiesByLayer(*d, fDXFImage->Navigator()->Layout()) : std::vector<int>{};
}

// --- layers -------------------------------------------------------------------------------

int TQMRDXFViewer_Base::LayerCount()
{
    const cad::Drawing* d = CADImage();
    return d ? int(d->layers.size()) : 0;
}

// The result points into the drawing's own layer list, so it must not be kept once that drawing is
// released or its list changes.
const cad::Layer* TQMRDXFViewer_Base::getLayer(int Index)
{
    const cad::Drawing* d = CADImage();
    if (!d || Index < 0 || Index >= int(d->layers.size()))
        return nullptr;
    return &d->layers[std::size_t(Index)];
}

int TQMRDXFViewer_Base::getLayerIndex(const cad::Layer* ALayer)
{
    const cad::Drawing* d = CADImage();
    if (!d || !ALayer)
        return -1;
    // Layers are matched by address: a copy of a layer, or one from another drawing, gives -1 even
    // if its name is the same.
    for (std::size_t i = 0; i < d->layers.size(); ++i)
        if (&d->layers[i] == ALayer)
            return int(i);
    return -1;
}

QString TQMRDXFViewer_Base::getLayerName(int Index)
{
    const cad::Layer* l = getLayer(Index);
    return l ? l->name : QString();
}

bool TQMRDXFViewer_Base::getLayerVisible(int Index)
{
    const cad::Layer* l = getLayer(Index);
    // An index outside the list counts as visible, and in getIsFrozen as not frozen.
    return l ? l->visible : true;
}

TColor TQMRDXFViewer_Base::getLayerColor(int Index)
{
    const cad::Layer* l = getLayer(Index);
    return l ? TColor(l->color) : TColor(0xFFFFFF);
}

bool TQMRDXFViewer_Base::getIsFrozen(int Index)
{
    const cad::Layer* l = getLayer(Index);
    return l && l->frozen;
}

void TQMRDXFViewer_Base::setLayerVisible(int Index, bool value)
{
    cad::Drawing* d = CADImage();
    // A layer from getLayer also proves that d is not null. An unchanged value returns here, which
    // saves a redraw and keeps the selection.
    if (!getLayer(Index) || d->layers[std::size_t(Index)].visible == value)
        return;
    d->layers[std::size_t(Index)].visible = value;
    // While changes are inhibited the flag is already stored in the drawing; the view catches up
    // when setLayerChangeInhibit(false) calls UpdateLayout.
    if (!FLayerChangeInhibit)
        UpdateLayout();
}

void TQMRDXFViewer_Base::FreezeLayer(int ALayer, bool AFreeze)
{
    cad::Drawing* d = CADImage();
    if (!getLayer(ALayer) || d->layers[std::size_t(ALayer)].frozen == AFreeze)
        return;
    d->layers[std::size_t(ALayer)].frozen = AFreeze;
    if (!FLayerChangeInhibit)
        UpdateLayout();
}

int TQMRDXFViewer_Base::getLayerEntityCount(int ALayer)
{
    return ALayer >= 0 && ALayer < int(FEntitiesByLayer.size()) ? FEntitiesByLayer[std::size_t(ALayer)] : 0;
}

bool TQMRDXFViewer_Base::getHasEntities(int ALayer)
{
    return ALayer >= 0 && ALayer < LayerCount() && ALayer < int(FEntitiesByLayer.size()) &&
           FEntitiesByLayer[std::size_t(ALayer)] > 0;
}

void TQMRDXFViewer_Base::UpdateLayersVisible(QString& AVisibility)
{
    const int count = LayerCount();
    // The caller's string is completed in place, with added layers visible. It is filled to one
    // character more than there are layers: with 5 layers, "010" becomes "010111". A string that
    // is long enough stays as it is, and so does any string when there is no drawing.
    if (AVisibility.size() < count)
        AVisibility = AVisibility.leftJustified(count + 1, u'1');
    cad::Drawing* d = CADImage();
    if (!d)
        return;
    bool changed = false;
    for (int L = 0; L < count; ++L) {
        const bool visible = LayerFlagAt(AVisibility, L, true);
        if (d->layers[std::size_t(L)].visible != visible) {
            d->layers[std::size_t(L)].visible = visible;
            changed = true;
        }
    }
    // All layers at once: the view is redrawn once.
    if (changed && !FLayerChangeInhibit)
        UpdateLayout();
}

void TQMRDXFViewer_Base::FreezeLayers(const QString& ALayersFrozen)
{
    cad::Drawing* d = CADImage();
    if (!d)
        return;
    const int count = LayerCount();
    bool differs = false;
    // A first pass that stops at the first difference, so that setting the same states again
    // neither redraws nor drops the selection.
    for (int L = 0; L < count && !differs; ++L)
        differs = d->layers[std::size_t(L)].frozen != LayerFlagAt(ALayersFrozen, L, false);
    if (!differs)
        return;
    BeginUpdate();
    for (int L = 0; L < count; ++L)
        d->layers[std::size_t(L)].frozen = LayerFlagAt(ALayersFrozen, L, false);
    if (!FLayerChangeInhibit)
        UpdateLayout();
    EndUpdate();
}

// Writes the form that FreezeLayers reads back: of four layers with the first and third frozen it
// gives "1010". Without a drawing the string is empty.
QString TQMRDXFViewer_Base::CreateFrozenLayerString()
{
    QString s;
    if (const cad::Drawing* d = CADImage())
        for (const cad::Layer& l : d->layers)
            s += l.frozen ? u'1' : u'0';
    return s;
}

// A plain switch, not a counter: one call with false ends the inhibition however often true was
// set. It then updates the layout even if no layer was changed in the meantime.
void TQMRDXFViewer_Base::setLayerChangeInhibit(bool v)
{
    if (v == FLayerChangeInhibit)
        return;
    FLayerChangeInhibit = v;
    if (!v)
        UpdateLayout();
}

void TQMRDXFViewer_Base::UpdateLayout()
{
    if (!fDXFImage || !CADImage())
        return;
    // The outline on screen goes with the old picture.
    forgetSelection();
    TQMRCustomNav* nav = fDXFImage->Navigator();
    // Setting the index that is already current is intended: it makes the navigator take up the
    // changed layer states.
    nav->setLayout(nav->Layout());
}

// --- layouts and display options ------------------------------------------------------------

int TQMRDXFViewer_Base::LayoutCount()
{
    const cad::Drawing* d = CADImage();
    return d ? int(d->layouts.size()) : 0;
}

int TQMRDXFViewer_Base::DefaultLayoutIndex()
{
    const cad::Drawing* d = CADImage();
    return d ? d->defaultLayout : 0;
}

const cad::Layout* TQMRDXFViewer_Base::getLayouts(int Index)
{
    const cad::Drawing* d = CADImage();
    if (!d || Index < 0 || Index >= int(d->layouts.size()))
        return nullptr;
    return &d->layouts[std::size_t(Index)];
}

const cad::Layout* TQMRDXFViewer_Base::CurrentLayout()
{
    return fDXFImage ? getLayouts(fDXFImage->Navigator()->Layout()) : nullptr;
}

void TQMRDXFViewer_Base::ChangeLayout(const cad::Layout* newLayout)
{
    const cad::Drawing* d = CADImage();
    const cad::Layout* current = CurrentLayout();
    // Layouts are told apart by name, so asking for the one already shown keeps the view and the
    // selection.
    if (!d || !newLayout || (current && current->name == newLayout->name))
        return;
    int index = -1;
    // The name is accepted as well as the address, so a layout taken from another instance of the
    // drawing still finds its counterpart here. The first match wins, and an unknown layout
    // changes nothing.
    for (std::size_t i = 0; i < d->layouts.size(); ++i)
        if (&d->layouts[i] == newLayout || d->layouts[i].name == newLayout->name) {
            index = int(i);
            break;
        }
    if (index < 0)
        return;
    forgetSelection();
    // Holds the panel's update open until the new layout is set and opened.
    PanelUpdate update(fDXFImage);
    TQMRCustomNav* nav = fDXFImage->Navigator();
    nav->setLayout(index);
    nav->setVportOpened(false);
    fDXFImage->OpenDrawing();
}

bool TQMRDXFViewer_Base::DisplayColor()
{
    return !CADImage() || fDXFImage->Navigator()->DisplayOptions().color;
}

// Without a drawing the call is dropped. Color is also switched back on by each newly shown
// drawing.
void TQMRDXFViewer_Base::setDisplayColor(bool v)
{
    if (!CADImage())
        return;
    fDXFImage->Navigator()->DisplayOptions().color = v;
    Invalidate();
}

bool TQMRDXFViewer_Base::DisplayWeighted()
{
    return CADImage() ? fDXFImage->Navigator()->DisplayOptions().lineWeights : fDisplayWeighted;
}

void TQMRDXFViewer_Base::setDisplayWeighted(bool v)
{
    // Stored even without a drawing, unlike the color setting; setFileNamePaged applies it to the
    // next one.
    fDisplayWeighted = v;
    if (!CADImage())
        return;
    fDXFImage->Navigator()->DisplayOptions().lineWeights = v;
    Invalidate();
}

bool TQMRDXFViewer_Base::DisplayWhiteBackground() const
{
    return !fDXFImage || fDXFImage->Navigator()->DisplayOptions().background == kWhite;
}

void TQMRDXFViewer_Base::setDisplayWhiteBackground(bool v)
{
    if (!fDXFImage)
        return;
    PanelUpdate update(fDXFImage);
    cad::PaintOptions& o = fDXFImage->Navigator()->DisplayOptions();
    o.background = v ? kWhite : 0;
    // The default color is always the opposite of the background, so that what is drawn in it
    // stays visible after the switch.
    o.defaultColor = v ? 0 : kWhite;
    QPalette p = fDXFImage->palette();
    // The panel's own window color has to follow, or the area outside the drawing would keep the
    // old background.
    p.setColor(QPalette::Window, v ? Qt::white : Qt::black);
    fDXFImage->setPalette(p);
    Invalidate();
}

bool TQMRDXFViewer_Base::EnableHatches() const
{
    return !fDXFImage || !fDXFImage->Graphic() || fDXFImage->Navigator()->DisplayOptions().hatches;
}

void TQMRDXFViewer_Base::setEnableHatches(bool v)
{
    // EnableHatches answers true when there is no drawing, so that case is tested separately
    // first.
    if (!CADImage() || EnableHatches() == v)
        return;
    PanelUpdate update(fDXFImage);
    fDXFImage->Navigator()->DisplayOptions().hatches = v;
    Invalidate();
}

bool TQMRDXFViewer_Base::CustomDraw() const { return CADImage() && fCustomDraw; }

void TQMRDXFViewer_Base::setCustomDraw(bool v)
{
    if (CADImage())
        fCustomDraw = v;
}

QString TQMRDXFViewer_Base::XRefSearchPaths() const { return fXRefSearchPaths.join(u'\n'); }

void TQMRDXFViewer_Base::setXRefSearchPaths(const QString& v)
{
    // Empty lines are dropped and the rest trimmed, which also removes the carriage return of
    // Windows line ends: "a\r\n\nb" gives the two entries "a" and "b".
    fXRefSearchPaths = v.split(u'\n', Qt::SkipEmptyParts);
    for (QString& s : fXRefSearchPaths)
        s = s.trimmed();
    // The panel receives the address of this member, not a list of its own, so later changes must
    // be made in the same object.
    if (fDXFImage)
        fDXFImage->setXRefSearchPath(&fXRefSearchPaths);
}

const TXRefCollection& TQMRDXFViewer_Base::ExternalReferences()
{
    fXRefCollection.clear();
    if (const cad::Drawing* d = CADImage())
        fXRefCollection = ListExternalReferences(*d, FileName());
    // This is a reference to a member that the next call clears and refills; a caller that needs
    // the list for longer has to copy it.
    return fXRefCollection;
}

long long TQMRDXFViewer_Base::EntitiesCount()
{
    cad::Drawing* d = CADImage();
    return d ? CountLayoutEntities(*d, fDXFImage->Navigator()->Layout()) : 0;
}

void TQMRDXFViewer_Base::DrawRect(QPainter* theCanvas, const TFRect& SourceRect, const TRect& DestRect)
{
    const cad::Drawing* d = CADImage();
    if (!d || !theCanvas)
        return;
    cad::Painter painter(*d);
    // Works on a copy, so painting to another canvas cannot alter the options of the view on
    // screen.
    cad::PaintOptions o = fDXFImage->Navigator()->DisplayOptions();
    painter.paint(*theCanvas, fDXFImage->Navigator()->Layout(), FRectToBox(SourceRect),
                  QRectF(DestRect.Left, DestRect.Top, DestRect.Width(), DestRect.Height()), o);
}

void TQMRDXFViewer_Base::QMRCPanPaintDrawing(QPainter* theCanvas, const TFRect& SourceRect, const TRect& DestRect,
                                             TObject*)
{
    DrawRect(theCanvas, SourceRect, DestRect);
}

// --- the viewer interface -------------------------------------------------------------------

void TQMRDXFViewer_Base::setEntitySnap(bool v)
{
    TQMRCustomDXFViewer::setEntitySnap(v);
    applySnapMode();
}

void TQMRDXFViewer_Base::setSelectEntityEnable(bool v)
{
    TQMRCustomDXFViewer::setSelectEntityEnable(v);
    applySnapMode();
}

void TQMRDXFViewer_Base::applySnapMode()
{
    if (!CADImage())
        return;
    // Snapping and selecting share one mask, so it is cleared only when both are off. The distance
    // is half an inch on screen, for example 48 pixels at 96 per inch, and is set only when the
    // mask is switched on.
    if (fEntitySnap || fSelectEntityEnable) {
        if (fSnapMask != kEntitySnapMask) {
            fSnapDistance = platform::ScreenPixelsPerInch() / 2;
            fSnapMask = kEntitySnapMask;
        }
    } else if (fSnapMask != cad::SnapNone) {
        fSnapMask = cad::SnapNone;
    }
}

void TQMRDXFViewer_Base::setRotation(int v)
{
    // The base has to take the new value first, because LoadMatrix reads it through Rotation().
    TQMRCustomDXFViewer::setRotation(v);
    LoadMatrix();
}

// The previous matrix is also an input, so the result can depend on more than the current
// rotation.
void TQMRDXFViewer_Base::LoadMatrix() { fCADParams = CadIterationMatrix(Rotation(), fCADParams); }

void TQMRDXFViewer_Base::setTakeoffMode(TViewerTakeoffMode v)
{
    TQMRCustomDXFViewer::setTakeoffMode(v);
    forgetSelection();
}

TPoint TQMRDXFViewer_Base::ViewerSize()
{
    if (!fDXFImage)
        return TPoint(0, 0);
    return TPoint(fDXFImage->Navigator()->width(), fDXFImage->Navigator()->height());
}

void TQMRDXFViewer_Base::setPaintInhibit(bool v)
{
    if (v == fPaintInhibit)
        return;
    // Set before OnPaint is called, so a handler that asks finds painting allowed again.
    fPaintInhibit = v;
    if (!v) {
        if (OnPaint && !fPaintInhibit)
            OnPaint(this);
        InvalidateControl();
    }
}

TFRect TQMRDXFViewer_Base::DrawingRectangle() { return fDXFImage ? fDXFImage->Extents() : TFRect{}; }

void TQMRDXFViewer_Base::InvalidateControl()
{
    // The base is asked to redraw, which takes the outline away, so the selection is dropped
    // without erasing it first.
    forgetSelection();
    TQMRCustomDXFViewer::InvalidateControl();
}

TQMRRealPoint TQMRDXFViewer_Base::DrawingExtents()
{
    const cad::Drawing* d = CADImage();
    if (!d)
        return MakeRealPoint(0, 0);
    const cad::Box b = d->pureExtents(fDXFImage->Navigator()->Layout());
    return MakeRealPoint(b.width(), b.height());
}

TQMRRealPoint TQMRDXFViewer_Base::DrawingOrigin()
{
    const cad::Drawing* d = CADImage();
    if (!d)
        return MakeRealPoint(0, 0);
    const cad::Box b = d->pureExtents(fDXFImage->Navigator()->Layout());
    // An empty layout has no usable lower corner and gives 0, 0.
    return b.isEmpty() ? MakeRealPoint(0, 0) : MakeRealPoint(b.minX, b.minY);
}

// Counts the points of the entity found by the last snap, not the entities in the drawing;
// EntitiesCount gives those.
int TQMRDXFViewer_Base::EntityCount()
{
    return fClosestPt.Entity ? CadEntityPointCount(*fClosestPt.Entity) : 0;
}

void TQMRDXFViewer_Base::BeginUpdate()
{
    if (fDXFImage)
        fDXFImage->BeginUpdate();
}

void TQMRDXFViewer_Base::EndUpdate()
{
    if (fDXFImage)
        fDXFImage->EndUpdate();
}

void TQMRDXFViewer_Base::Invalidate()
{
    update();
    if (fDXFImage)
        fDXFImage->Invalidate();
}

void TQMRDXFViewer_Base::ResetDrawing()
{
    if (fDXFImage) {
        // Turns the panel back by the angle it stands at: at a rotation of 90 this passes -90.
        fDXFImage->DoRotation(-Rotation());
        if (OnRotateImage)
            OnRotateImage(0, this);
        LoadMatrix();
    }
    TQMRCustomDXFViewer::ResetDrawing();
}

void TQMRDXFViewer_Base::DoAutoScroll(TQMRScrollMode AScrollMode)
{
    if (!fDXFImage)
        return;
    // One step is a twentieth of the image: 1000 by 600 pixels give 50 and 30. Left and Up count
    // as positive, so Left with Up pans by 50, 30 and opposite directions cancel out. An image
    // under 20 pixels gives a step of 0.
    const int dx = fDXFImage->ImageWidth() / 20;
    const int dy = fDXFImage->ImageHeight() / 20;
    int x = 0, y = 0;
    if (AScrollMode.contains(sm_Left))
        x += dx;
    if (AScrollMode.contains(sm_Right))
        x -= dx;
    if (AScrollMode.contains(sm_Up))
        y += dy;
    if (AScrollMode.contains(sm_Down))
        y -= dy;
    DoMousePan(x, y, 0, 0);
}

// --- texts ----------------------------------------------------------------------------------

QString TQMRDXFViewer_Base::DrawingInfo()
{
    TCADDrawingFacts f;
    f.AddFileInfo = fAddFileInfo;
    f.FileName = FileName();
    f.ViewerName = ViewerTypeToStr(ViewerType(), false);
    cad::Drawing* d = CADImage();
    // Without a drawing the layout, extents and count fields keep their initial values, and this
    // flag tells the text builder so.
    f.HasDrawing = d != nullptr;
    if (d) {
        const int layout = fDXFImage->Navigator()->Layout();
        if (const cad::Layout* l = CurrentLayout()) {
            f.LayoutName = l->name;
            f.IsModel = l->isModel;
        }
        f.PureExtents = d->pureExtents(layout);
        f.LayerCount = int(d->layers.size());
        f.EntitiesCount = EntitiesCount();
    }
    return CadDrawingInfoText(f);
}

bool TQMRDXFViewer_Base::layerShownFor(const TCADClosestPoint& e) const
{
    const cad::Drawing* d = CADImage();
    // Both layers must be shown: the one from the context in which the entity was reached and the
    // entity's own. Drawing the outline, iterating points and showing the elevation depend on this
    // test.
    return d && e.Entity && d->layerShown(e.Context.layer) && d->layerShown(e.Entity->layer);
}

QString TQMRDXFViewer_Base::EntityType()
{
    const bool visible = layerShownFor(fClosestPt);
    return CadEntityTypeText(fClosestPt.Entity, fClosestPt.ptReal.Z, FShowElevation && visible);
}

// --- snapping, the selected entity and its points ---------------------------------------------

TFPoint TQMRDXFViewer_Base::GetDrawingCoords(int ACoordX, int ACoordY, QString& AUnits)
{
    if (!fDXFImage)
        return TFPoint{};
    TFPoint p = fDXFImage->GetDrawingCoords(ACoordX, ACoordY, AUnits);
    const cad::Drawing* d = CADImage();
    // With snapping off the plain coordinates are returned, and fClosestPt keeps the result of the
    // last search.
    if (!d || !(fSelectEntityEnable || fEntitySnap) || fSnapMask == cad::SnapNone)
        return p;
    TQMRCustomNav* nav = fDXFImage->Navigator();
    // The reciprocal is the size of one pixel in drawing units. At 4 pixels per unit it is 0.25,
    // so a snap distance of 48 pixels covers 12 units and the reach on screen stays the same at
    // every zoom.
    const cad::SnapResult r = cad::SnapQuery(*d).find(nav->Layout(), ToCadPoint(p), fSnapDistance,
                                                      1 / nav->PixelsPerUnit(), fSnapMask);
    // Emptied before the result is read, so a miss leaves no entity behind; ptReal below then
    // holds the unsnapped point.
    fClosestPt = TCADClosestPoint{};
    if (r.found) {
        fClosestPt.Entity = r.entity;
        fClosestPt.Matrix = r.matrix;
        fClosestPt.Flag = int(r.mode);
        fClosestPt.Context = r.context;
        p = ToFPoint(r.point);
    }
    fClosestPt.ptReal = p;
    // The xor outline must be drawn exactly once to appear and once more to vanish, so nothing is
    // drawn while the mouse stays on the same entity. The matrix is compared too, because one
    // entity can appear at several places. On a miss the old outline is erased, the second call
    // draws nothing and fLastEntity becomes empty.
    if (fSelectEntityEnable && !fClosestPt.sameEntity(fLastEntity)) {
        if (fLastEntity.Entity)
            drawSelectedEntity(fLastEntity);
        drawSelectedEntity(fClosestPt);
        fLastEntity = fClosestPt;
    }
    return p;
}

void TQMRDXFViewer_Base::drawSelectedEntity(const TCADClosestPoint& e)
{
    // The three events work as a set: if one has no handler, nothing is drawn, rather than part of
    // an outline.
    if (!OnDrawSelectedLine || !OnDrawSelectedPoint || !OnDrawSelectedCurve || !e.Entity || !layerShownFor(e))
        return;
    // Set before the events fire, so that handlers can read PenWidth(). The width 3 stays if the
    // entity has no positive line weight or the scale is 0.
    FPenWidth = 3;
    const double mmToPixels = fDXFImage->Navigator()->DisplayOptions().mmToPixels;
    // Line weights are in hundredths of a millimetre: 35 at 4 pixels per mm is 1.4 and rounds up
    // to 2. The result is at least 1.
    if (mmToPixels != 0 && e.Context.lineWeight > 0)
        FPenWidth = std::max(1, int(std::ceil(e.Context.lineWeight / 100.0 * mmToPixels)));
    const TCADOutline o = CadEntityOutline(*e.Entity, e.Matrix);
    for (const cad::Point& p : o.Points)
        OnDrawSelectedPoint(ToFPoint(p), this);
    for (const auto& [a, b] : o.Lines)
        OnDrawSelectedLine(ToFPoint(a), ToFPoint(b), this);
    // An arc: its start and end, then its middle point twice.
    for (const std::array<cad::Point, 3>& a : o.Arcs)
        OnDrawSelectedCurve(ToFPoint(a[0]), ToFPoint(a[2]), ToFPoint(a[1]), ToFPoint(a[1]), this);
}

// Forgets without erasing, so it suits callers after which the view is redrawn; otherwise the
// outline would stay on screen.
void TQMRDXFViewer_Base::forgetSelection()
{
    fClosestPt = TCADClosestPoint{};
    fLastEntity = TCADClosestPoint{};
}

void TQMRDXFViewer_Base::ResetSelectedEntity(bool APaint)
{
    if (!fLastEntity.Entity)
        return;
    // Drawing the outline a second time erases it, which needs fLastEntity and so must come before
    // it is forgotten. Pass false if the picture is about to be redrawn anyway.
    if (APaint)
        drawSelectedEntity(fLastEntity);
    forgetSelection();
}

void TQMRDXFViewer_Base::IterateEntityPoints()
{
    if (!OnIteratePoint || !fClosestPt.Entity || !layerShownFor(fClosestPt))
        return;
    // The matrix brings the entity's points into drawing coordinates. The entity is the one from
    // the last snap, which need not be outlined when only EntitySnap is on.
    for (const TCADIteratedPoint& p : CadEntityPoints(*fClosestPt.Entity, fClosestPt.Matrix))
        OnIteratePoint(ToFPoint(p.P), p.First, p.Last, 0, this);
}
