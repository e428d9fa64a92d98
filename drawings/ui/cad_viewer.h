#pragma once
// TQMRDXFViewer_Base: the CAD viewer with its drawing. It shows a decoded
// CAD drawing (a shared cad::Drawing: the viewer, its windows and the
// drawing cache hold the same one) as a file and layout, counts entities per
// layer, shows, hides and freezes layers, snaps the mouse to entity points
// and outlines the entity under the mouse through the owner's
// OnDrawSelected* events (the owner draws them in xor, so drawing the same
// outline again erases it; an arc comes as OnDrawSelectedCurve with its
// start, its end and its middle point as both further points), hands an entity's points to OnIteratePoint,
// describes the drawing, switches layouts and display options and lists
// external references.
//
// Layer states travel as strings of '0' and '1', one character per layer,
// the character at index L (from 0) for layer L; see UpdateLayersVisible,
// FreezeLayers and CreateFrozenLayerString. Layer indexes outside the list
// answer neutral values and change nothing.
//
// Layer, layout and display changes mark the view for one redraw; the
// drawing is rendered lazily on the next paint.
#include "drawings/cad_entities.h"
#include "drawings/ui/cad_viewer_base.h"
#include "foundation/base_dialog.h"
#include "platform/cad/cad_snap.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

// The entity the last snap found (or the one drawn as selected).
struct TCADClosestPoint {
    const cad::Entity* Entity = nullptr;
    cad::Matrix Matrix;     // the entity's transform to drawing coordinates
    int Flag = 0;           // the snap mode that found the point
    TFPoint ptReal;         // the (snapped) point in drawing units
    cad::WalkContext Context;
    bool sameEntity(const TCADClosestPoint& o) const { return Entity == o.Entity && Matrix == o.Matrix; }
};

class TQMRDXFViewer_Base : public TQMRCustomDXFViewer {
    Q_OBJECT
public:
    static constexpr unsigned kEntitySnapMask = cad::SnapInsert | cad::SnapEnd | cad::SnapCenter | cad::SnapNode |
                                                cad::SnapMiddle | cad::SnapPerpendicular | cad::SnapNearest |
                                                cad::SnapIntersection | cad::SnapParallel;

    explicit TQMRDXFViewer_Base(QWidget* parent = nullptr);
    ~TQMRDXFViewer_Base() override;

    // --- the drawing ------------------------------------------------------------
    // Shows ACADGraphic as file AFileName, layout APage. Showing the same
    // file, page and graphic again does nothing. The caller fits or restores
    // the view afterwards.
    virtual void setFileNamePaged(const QString& AFileName, int APage, std::shared_ptr<cad::Drawing> ACADGraphic);
    // The viewer interface's form: only "no graphic" (null) can be shown
    // through it; a CAD graphic is passed as its shared pointer.
    void setFileNamePaged(const QString& AFileName, int APage, TObject* ACADGraphic) override;
    using TQMRCustomDXFViewer::setFileNamePaged;
    const std::shared_ptr<cad::Drawing>& CADGraphic() const;
    cad::Drawing* CADImage() const;

    // --- properties -------------------------------------------------------------
    TAdvFormStyler* FormStyler() const { return fFormStyler; }
    virtual void setFormStyler(TAdvFormStyler* v) { fFormStyler = v; }
    const TCADClosestPoint& ClosestPoint() const { return fClosestPt; }
    const TCADClosestPoint& LastEntity() const { return fLastEntity; }
    const cad::Entity* SelectedEntity() const { return fClosestPt.Entity; }
    bool CustomDraw() const;
    void setCustomDraw(bool v);
    bool DisplayWhiteBackground() const;
    void setDisplayWhiteBackground(bool v);
    bool EnableHatches() const;
    void setEnableHatches(bool v);
    bool LayerChangeInhibit() const { return FLayerChangeInhibit; }
    void setLayerChangeInhibit(bool v);
    int PenWidth() const { return FPenWidth; }
    bool ShowElevation() const { return FShowElevation; }
    void setShowElevation(bool v) { FShowElevation = v; }
    // The folders searched for external references, one per line.
    QString XRefSearchPaths() const;
    void setXRefSearchPaths(const QString& v);
    // Refilled on every call: the references of a DWG drawing, else none.
    const TXRefCollection& ExternalReferences();
    long long EntitiesCount();
    // The entity count of every layer at the last load.
    const std::vector<int>& EntitiesByLayer() const { return FEntitiesByLayer; }
    // The snap mask in use (cad::SnapMode bits; 0 when snapping is off) and
    // the snap distance in screen pixels.
    unsigned SnapMask() const { return fSnapMask; }
    int SnapDistance() const { return fSnapDistance; }
    // The walk's rotation part, loaded from the rotation by LoadMatrix.
    const cad::Matrix& IterationMatrix() const { return fCADParams; }
    QDateTime DrawTime() const { return FDrawTime; }

    // --- layers ---------------------------------------------------------------------
    bool getIsFrozen(int Index);
    const cad::Layer* getLayer(int Index);
    int getLayerIndex(const cad::Layer* ALayer);
    void FreezeLayer(int ALayer, bool AFreeze);
    void FreezeLayers(const QString& ALayersFrozen);
    QString CreateFrozenLayerString();
    void SetClosestEntity(const TCADClosestPoint& AEntity) { fClosestPt = AEntity; }
    // Applies the layer states to the view: extents again and the current
    // layout set again, which redraws once.
    void UpdateLayout();
    void LoadMatrix();

    // --- the CAD slots ------------------------------------------------------------------
    int LayoutCount() override;
    int DefaultLayoutIndex() override;
    const cad::Layout* getLayouts(int Index) override;
    bool DisplayColor() override;
    void setDisplayColor(bool v) override;
    bool DisplayWeighted() override;
    void setDisplayWeighted(bool v) override;
    const cad::Layout* CurrentLayout() override;
    void ChangeLayout(const cad::Layout* newLayout) override;
    void DrawRect(QPainter* theCanvas, const TFRect& SourceRect, const TRect& DestRect) override;
    void QMRCPanPaintDrawing(QPainter* theCanvas, const TFRect& SourceRect, const TRect& DestRect,
                             TObject* Sender) override;
    int getLayerEntityCount(int ALayer) override;

    // --- the viewer interface -----------------------------------------------------------
    bool SupportsEntitySnap() override { return true; }
    bool EntitySnap() override { return fEntitySnap; }
    void setEntitySnap(bool v) override;
    void setSelectEntityEnable(bool v) override;
    void setRotation(int v) override;
    void setTakeoffMode(TViewerTakeoffMode v) override;
    TPoint ViewerSize() override;
    void setPaintInhibit(bool v) override;
    TFRect DrawingRectangle() override;
    int DpiX() override { return 100; }
    void setDpiX(int) override {}
    int DpiY() override { return 100; }
    void setDpiY(int) override {}
    QString DrawingInfo() override;
    QString EntityType() override;
    double FitScale() override { return 1.0; }
    void InvalidateControl() override;
    TQMRRealPoint DrawingExtents() override;
    TQMRRealPoint DrawingOrigin() override;
    int LayerCount() override;
    QString getLayerName(int Index) override;
    bool getLayerVisible(int Index) override;
    void setLayerVisible(int Index, bool value) override;
    int EntityCount() override;
    bool getHasEntities(int ALayer) override;
    TColor getLayerColor(int Index) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void ResetDrawing() override;
    void DoAutoScroll(TQMRScrollMode AScrollMode) override;
    TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString& AUnits) override;
    void IterateEntityPoints() override;
    void ResetSelectedEntity(bool APaint) override;
    void UpdateLayersVisible(QString& AVisibility) override;
    void Invalidate();

    // --- events -------------------------------------------------------------------------
    TNotifyEvent OnEntityCountChange;
    // Published for owners; nothing in the viewer fires them.
    TNotifyEvent OnImportEntity;
    TNotifyEvent OnAfterImportEntity;
    TNotifyEvent OnHandleFeet;

protected:
    // Re-applies the snap mask after a change of EntitySnap or SelectEntityEnable.
    void applySnapMode();
    void drawSelectedEntity(const TCADClosestPoint& e);
    void forgetSelection();
    bool layerShownFor(const TCADClosestPoint& e) const;
    void countEntities();

    cad::Matrix fCADParams;
    TCADClosestPoint fClosestPt;
    TQMREntitySet fEntitySet = 0;
    TCADClosestPoint fLastEntity;
    bool fDisplayWeighted = true;
    bool FLayerChangeInhibit = false;
    QPointer<TAdvFormStyler> fFormStyler;
    bool FShowElevation = true;
    TXRefCollection fXRefCollection;
    QDateTime FDrawTime;
    std::vector<int> FEntitiesByLayer;
    int FPenWidth = 3;
    unsigned fSnapMask = cad::SnapNone;
    int fSnapDistance = 0;
    bool fCustomDraw = false;
    QStringList fXRefSearchPaths;
};
