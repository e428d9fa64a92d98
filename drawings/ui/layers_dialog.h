#pragma once
// TfrmAdvLayers_II: the modal layers dialog that the layer panel opens. It
// lists the rows of the panel's row map (OCGArray) with the same columns
// and changes the viewer's layers directly: clicks on the visibility and
// frozen images, Show All, Hide All, Freeze All and Thaw All. It keeps the
// visibility string (LayersVisible) and, for CAD drawings, the frozen
// string (LayersFrozen) in step; the panel reads both after OK and restores
// the viewer's states from its own strings after Cancel.
//
// Frozen CAD layers keep their visibility. PDF changes are made with PDF
// painting switched off (one render per click or button).
//
// Settings: position and size in the panel's settings section (default
// 330 x 305). Closing empties the row map and the grid.
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/base_dialog.h"

#include <QTableWidget>

class TfrmAdvLayers_II : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TfrmAdvLayers_II(QWidget* parent = nullptr);
    ~TfrmAdvLayers_II() override;

    TQMRAdvGlowButton* btnShow = nullptr;
    TQMRAdvGlowButton* btnHide = nullptr;
    TQMRAdvGlowButton* btnThaw = nullptr;
    TQMRAdvGlowButton* btnFreeze = nullptr;
    QTableWidget* asgLayers = nullptr;
    platform::ImageList ImageList;

    bool HideEmptyLayers() const { return fHideEmptyLayers; }
    void setHideEmptyLayers(bool v) { fHideEmptyLayers = v; }
    bool IsCAD() const { return FIsCAD; }
    void setIsCAD(bool v) { FIsCAD = v; }
    QString LayersVisible() const { return FLayersVisible; }
    void setLayersVisible(const QString& v) { FLayersVisible = v; }
    QString LayersFrozen() const { return FLayersFrozen; }
    void setLayersFrozen(const QString& v) { FLayersFrozen = v; }
    int Page() const { return FPage; }
    void setPage(int v) { FPage = v; }
    const TOCGArray& OCGArray() const { return FOCGArray; }
    void setOCGArray(const TOCGArray& v) { FOCGArray = v; }
    TQMRCustomViewer* Viewer() const { return FViewer; }
    void setViewer(TQMRCustomViewer* v) { FViewer = v; }
    TNotifyEvent OnRedrawControl;

    // Fills the grid from the row map (done when the dialog shows).
    void FillGrid();
    // A click on a grid cell.
    void GridClick(int ARow, int ACol);
    void ShowAll(bool AShow);
    void FreezeAll(bool AFreeze);
    // The layer of a grid row, -1 outside.
    int RowLayer(int ARow) const;
    int RowOfLayer(int ALayer) const;
    int CellImage(int ARow, int ACol) const;

    void done(int r) override;

protected:
    void FormShow() override;
    void AlignPanels() override;
    void pnlButtonsResize() override;

private:
    TQMRAdvDXFViewer* cadViewer() const;
    TQMRAdvVectorViewer* pdfViewer() const;
    void setVisibleImage(int ARow, bool AVisible);
    void setFrozenImage(int ARow, bool AFrozen);
    void redraw();

    TOCGArray FOCGArray;
    QString FLayersVisible;
    QString FLayersFrozen;
    QPointer<TQMRCustomViewer> FViewer;
    bool FIsCAD = false;
    int FPage = 1;
    bool fHideEmptyLayers = true;
    QString FLongestText;
};
