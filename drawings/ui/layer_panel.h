#pragma once
// TQMRLayerPanel_II: a docked panel listing the layers of the drawing in a
// viewer, where the user shows, hides, freezes and thaws them: the layers
// of a CAD drawing (TQMRAdvDXFViewer) or the optional-content layers of a
// vector PDF page (TQMRAdvVectorViewer).
//
// The panel keeps no layer state. Its owner keeps a visibility string and a
// frozen string per drawing and hands them over through OnGetLayerVisibility
// and OnGetLayerFreeze whenever the panel needs them; the panel hands the
// changed strings back through OnUpdateLayerVisibility and
// OnUpdateLayerFreeze. One character per layer: the character at index L
// (from 0) is '1' for shown (frozen) and '0' for hidden (thawed). CAD layers
// are numbered from 0 in the viewer's order; PDF layers from 1 (layer n is
// item n of the document's optional-content order, index 0 is not read).
// Before use every string shorter than the viewer's layer count + 1 is
// padded, visibility with '1', frozen with '0'; strings are never shortened
// and never indexed past their end.
//
// The grid lists the layers sorted by name (case-insensitive); OCGArray
// maps a row to its layer through the row's name item (RowEntry). CAD grids
// have the columns swatch, visibility, frozen, name; PDF grids swatch,
// visibility, name. A PDF list holds only the page's layers with entities.
//
// Every operation that changes layers closes what it opens (the viewer's
// update bracket, the CAD layer-change inhibit, the PDF painting switch, the
// hourglass cursor) also when a step raises. PDF visibility changes are made
// with PDF painting switched off, so a batch renders once.
//
// Help mode: while the screen cursor is platform::crHelp, a click on a
// button, the caption strip, a label or a grid cell only raises OnHelpClick.
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_grid.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/themed_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/styles.h"

#include <QPointer>
#include <QTableWidget>

#include <vector>

class TAdvFormStyler;

using TOnGetLayerVisibilityEvent = std::function<void(QString& ALayersVisible, TObject* Sender)>;
using TOnUpdateLayerVisibilityEvent = std::function<void(const QString& ALayersVisible, TObject* Sender)>;
using TQMRLayerClickEvent = std::function<void(int Layer, bool LayerVisible, TObject* Sender)>;

class TQMRLayerPanel_II : public QWidget, public TObject {
    Q_OBJECT
public:
    // The columns (the images are numbered as in drawings/ui/layer_grid.h).
    enum : int { colSwatch = 0, colVisible = 1, colFrozen = 2 };

    explicit TQMRLayerPanel_II(QWidget* parent = nullptr);
    ~TQMRLayerPanel_II() override;

    TOCGArray OCGArray;
    QWidget* pnlButtons = nullptr;
    QWidget* pnlCaption = nullptr;
    QWidget* pnlNoLayers = nullptr;
    QTableWidget* asgLayers = nullptr;
    platform::ImageList ilLayers;
    TQMRAdvGlowButton* sbClosePanel = nullptr;
    TQMRAdvGlowButton* sbFreeze = nullptr;
    TQMRAdvGlowButton* sbThaw = nullptr;
    TQMRAdvGlowButton* sbShow = nullptr;
    TQMRAdvGlowButton* sbHide = nullptr;
    TQMRAdvLabel* Label1 = nullptr;
    TQMRAdvLabel* Label2 = nullptr;

    // --- properties ---------------------------------------------------------
    TQMRCustomViewer* Viewer() const { return fViewer; }
    void setViewer(TQMRCustomViewer* Value);
    bool HideEmptyLayers() const { return fHideEmptyLayers; }
    void setHideEmptyLayers(bool Value);
    int Page() const { return FPage; }
    void setPage(int Value) { FPage = Value; }
    // The help topic of the panel (OnHelpClick) and of its layers dialog.
    int HelpContext() const { return FHelpContext; }
    void setHelpContext(int Value) { FHelpContext = Value; }
    int ButtonCount() const { return FButtonCount; }
    QString DebugInfo() const { return QString(); }
    bool Cleared() const { return fCleared; }
    platform::PanelStyler* PanelStyler() const { return FPanelStyler; }
    void setPanelStyler(platform::PanelStyler* Value);
    TColor AppColor() const { return FAppColor; }
    void setAppColor(TColor Value) { FAppColor = Value; }
    TAdvFormStyler* DialogFormStyler() const { return FDialogFormStyler; }
    QString INIFile() const { return FINIFile; }
    void setINIFile(const QString& Value) { FINIFile = Value; }
    QString INISection() const { return FINISection; }
    void setINISection(const QString& Value) { FINISection = Value; }
    QString RegKey() const { return FRegKey; }
    void setRegKey(const QString& Value) { FRegKey = Value; }
    TTMSStyle Theme() const { return FTheme; }
    void setTheme(TTMSStyle Value) { FTheme = Value; }
    bool UseINI() const { return FUseINI; }
    void setUseINI(bool Value) { FUseINI = Value; }
    TTMSStyle Style() const { return fStyle; }
    // The grid's UI style number after SetStyle.
    int GridStyle() const { return fGridStyle; }

    // --- the lists ------------------------------------------------------------
    void HandleCADLayers(TQMRAdvDXFViewer* AViewer, QString& AVisibility, bool AShowHideAll, bool AShow);
    void HandlePDFLayers(TQMRAdvVectorViewer* AViewer, QString& AVisibility, bool AShow);
    void UpdateCADLayers(TQMRAdvDXFViewer* AViewer, QString& AVisibility, bool AShowHideAll, bool AShow);
    void UpdatePDFLayers(TQMRAdvVectorViewer* AViewer, QString& AVisibility, bool AShowHideAll, bool AShow);
    void Clear();

    // --- layer operations -------------------------------------------------------
    void ShowClick(bool AShow);
    void FreezeClick(bool AFreeze);
    void HideLayerCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AVisibility);
    void HideLayerPDF(TQMRAdvVectorViewer* AViewer, int ALayer, QString& AVisibility);
    void HideOtherLayersCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AVisibility);
    void HideOtherLayersPDF(TQMRAdvVectorViewer* AViewer, int ALayer, QString& AVisibility);
    void FreezeLayerCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AFrozen);
    void FreezeOtherLayersCAD(TQMRAdvDXFViewer* AViewer, int ALayer, QString& AFrozen);
    void HideLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, QString& AVisibility);
    void HideLayerListPDF(TQMRAdvVectorViewer* AViewer, const std::vector<int>& ALayers, QString& AVisibility);
    void ShowLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, QString& AVisibility);
    void ShowLayerListPDF(TQMRAdvVectorViewer* AViewer, const std::vector<int>& ALayers, QString& AVisibility);
    // Freeze (thaw) the listed CAD layers; AVisibility is not changed. The
    // owner's frozen string is fetched, the characters of the layers frozen
    // or thawed are set and it is reported through OnUpdateLayerFreeze.
    void FreezeLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, QString& AVisibility);
    void ThawLayerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, QString& AVisibility);
    // The layers dialog; OK takes its strings, Cancel restores the rows and
    // the viewer's states from the strings fetched before.
    void ShowDialog();

    // --- style ----------------------------------------------------------------------
    void SetComponentStyle(TTMSStyle AStyle);
    void SetStyle(TAdvQMRStyle AStyle);

    // --- rows ---------------------------------------------------------------------------
    // The row map entry of a grid row (OCG -1 for CAD rows); {-1, -1} outside.
    TOCGArrayEntry RowEntry(int ARow) const;
    // The row of a layer number, -1 when it is not listed.
    int RowOfLayer(int ALayer) const;
    int NameColumn() const;
    // What a click on a grid cell does (also with the mouse).
    void GridClick(int ARow, int ACol);
    // Selects a row (row 0 when ARow is outside) with the name column current.
    void SelectRow(int ARow);
    // The image shown in a cell (imgBulbOff ...), -1 for none.
    int CellImage(int ARow, int ACol) const;

    // --- buttons (with help mode) ----------------------------------------------------------
    void sbShowClick();
    void sbHideClick();
    void sbFreezeClick();
    void sbThawClick();
    void sbClosePanelClick();

    TQMRLayerClickEvent OnLayerClick;
    TNotifyEvent OnShowAllClick;
    TNotifyEvent OnShowNoneClick;
    TNotifyEvent OnCloseClick;
    TNotifyEvent OnHelpClick;
    TNotifyEvent OnInvalidateSnapMatrix;
    TOnGetLayerVisibilityEvent OnGetLayerVisibility;
    TOnUpdateLayerVisibilityEvent OnUpdateLayerVisibility;
    TOnGetLayerVisibilityEvent OnGetLayerFreeze;
    TOnUpdateLayerVisibilityEvent OnUpdateLayerFreeze;

    // Runs the layers dialog; the default shows it modally. Tests replace it.
    std::function<int(class TfrmAdvLayers_II& Dialog)> RunDialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool helpMode();
    // In help mode a button click shows help instead of acting: true when it did.
    bool answerHelp();
    bool isCAD() const;
    TQMRAdvDXFViewer* cadViewer() const;
    TQMRAdvVectorViewer* pdfViewer() const;
    void layoutButtons();
    void setRowCount(int Rows);
    void showList(bool AHasRows);
    void addRow(int ARow, const TOCGArrayEntry& AEntry, const QString& AName, TColor AColor, bool AVisible,
                bool AFrozen);
    void setCellImage(int ARow, int ACol, int AImage);
    void finishList();
    QString fetchVisibility();
    QString fetchFrozen();
    int layerCount() const;
    // Sets a CAD layer's visibility unless frozen; answers the result.
    bool applyCAD(TQMRAdvDXFViewer* AViewer, int ALayer, bool AVisible, QString& AVisibility);
    bool applyPDF(TQMRAdvVectorViewer* AViewer, int ARow, bool AVisible, QString& AVisibility);
    void freezeCAD(TQMRAdvDXFViewer* AViewer, int ALayer, bool AFreeze, QString& AFrozen);
    // Shows the layers of ALayers and hides the others (AShowListed), or
    // the reverse, for the listed rows.
    void layerListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, bool AShowListed,
                      QString& AVisibility);
    void layerListPDF(TQMRAdvVectorViewer* AViewer, const std::vector<int>& ALayers, bool AShowListed,
                      QString& AVisibility);
    void freezeListCAD(TQMRAdvDXFViewer* AViewer, const std::vector<int>& ALayers, bool AFreezeListed,
                       bool AOthersToo);

    TTMSStyle fStyle = tsCustom;
    int fGridStyle = 0;
    QPointer<TQMRCustomViewer> fViewer;
    bool fHideEmptyLayers = true;
    bool fCleared = true;
    QPointer<platform::PanelStyler> FPanelStyler;
    QFont FFont;
    int FPage = 1;
    int FHelpContext = 0;
    TTMSStyle FTheme = tsCustom;
    QString FINIFile;
    TColor FAppColor = 0;
    bool FUseINI = true;
    TAdvFormStyler* FDialogFormStyler = nullptr;
    QString FRegKey;
    QString FINISection;
    int FButtonCount = 0;
};
