#pragma once
// The digitizer-interface components for takeoffs on a drawing shown on
// screen.
//
// TQMRAdvCustomDigitizer_InterfaceOnScreen adds the drawing file, page,
// zoom, rotation, snapping and open-drawing calls of an on-screen window;
// TQMRAdvDigitizer_InterfaceOSM_Base the project's folders, the drawing index
// and the guard that refuses takeoffs without a loaded drawing;
// TQMRAdvDigitizer_InterfaceOSM creates its multi-drawing takeoff window at
// construction and is the one a host uses.
//
// Example (a host opening a drawing, setting its scale and measuring):
//   TQMRAdvDigitizer_InterfaceOSM iface;
//   iface.setOpenDialog(&openDialog);
//   iface.Digitize_OpenDrawingFile(file, 1, false);
//   int units = 1; QString scale; double factor = 0, skew = 0;
//   if (iface.Digitize_Scale_N(units, scale, factor, skew) == 1) { iface.setFactor(factor); ... }
//   iface.setSRC("B2"); double area = 0; iface.Digitize_Area(area);
#include "takeoff_windows/digitizer_interface.h"

class TfrmAdvOSTakeoff_Base;
class TfrmAdvOSTakeoffMulti;
class TdlgShellOpenAdv;
class TQMRDrawingListOS;

class TQMRAdvCustomDigitizer_InterfaceOnScreen : public TQMRAdvCustomDigitizerInterfaceVB {
    Q_OBJECT
public:
    explicit TQMRAdvCustomDigitizer_InterfaceOnScreen(QObject* owner = nullptr);

    // --- properties ------------------------------------------------------------
    bool AlwaysSaveChanges() const;
    void setAlwaysSaveChanges(bool v);
    bool CADScaling() { return GetCADScaling(); }
    QString DefaultDrawingFilePath() const;
    void setDefaultDrawingFilePath(const QString& v);
    bool DefaultCADColor() const { return fDefaultCADColor; }
    void setDefaultCADColor(bool v) { fDefaultCADColor = v; }
    bool DefaultCADBonW() const { return fDefaultCADBonW; }
    void setDefaultCADBonW(bool v) { fDefaultCADBonW = v; }
    bool DefaultCADThickLines() const { return fDefaultCADThickLines; }
    void setDefaultCADThickLines(bool v) { fDefaultCADThickLines = v; }
    int DPI() const;
    QString DrawingFilePath() const;
    void setDrawingFilePath(const QString& v);
    TQMRDrawingListOS* DrawingList() const;
    bool DrawingLoaded() const;
    QString FileName() const;
    double OrgX() const;
    void setOrgX(double v);
    double OrgY() const;
    void setOrgY(double v);
    int Page() const;
    int Rotation() const;
    void setRotation(int v);
    bool ScalePrompt() const;
    bool ShowClosePrompt() const;
    void setShowClosePrompt(bool v);
    int SnapAngle() const;
    void setSnapAngle(int v);
    int SnapGrid() const;
    void setSnapGrid(int v);
    double Zoom() const;
    void setZoom(double v);
    TPoint ZoomOrigin() const;
    void setZoomOrigin(const TPoint& v);
    QString LastSRC() const { return fSRC; }

    // --- virtual operations ------------------------------------------------------
    virtual bool GetCADScaling();
    // Loads a drawing, restores it to full size and, unless the window skips
    // it, lets the user accept it; true when loaded (and accepted).
    virtual bool Digitize_OpenDrawingFile(const QString& sFileName, int iPage, bool ARotateDeskew);
    virtual int Digitize_Scale_N(int& iUnits, QString& sScale, double& nFactor, double& nSkew) = 0;

    void SetFactor(double Value) override;
    void SetSRC(const QString& Value) override;
    bool Digitize_Test() override;
    TQMRAdvStyleSet* GetStyleSetControl() override;
    void Append(const QString& buffer, bool AppendCell) override;
    void LoadW(const QString& buffer) override;
    QString compressDrawing() override;
    void Clear() override;
    // The preview: the general print values, then the units, the drawing
    // list and the style set.
    void PrintAppend(const QString& buffer, const QString& AppendCell) override;
    void PrintSetup() override;
    // Creates (once) and prepares the print preview.
    virtual void PrintInitiate() = 0;
    // The on-screen level of the setup call around the general one; needs
    // the setup dialog of the class that creates it (3 without one).
    int Digitize_Setup() override;

    // --- methods ------------------------------------------------------------------
    [[noreturn]] int Digitize_Scale();
    void Digitize_DrawingInfo();
    bool IsSameDrawingType(int& OldType);
    int IsAlreadyOpened(const QString& sFileName, int iPage);
    void SetFileNamePaged(const QString& sFileName, int iPage);
    QString getFileNameExt(const QString& SRC);
    QString getFullDrawingName(const QString& SRC);
    QString getDrawing_Page(int iDwg);
    void getFileInfo(const QString& SRC, QString& PrintFileName, int& Page, int& Rotation);
    void get_ScaleInfo(const QString& SRC, QString& Scale, int& Units, double& Factor, bool& NewCell);
    bool getDrawingListItemChange();
    int BrowseDrawingFile(QString& sFileName, int& iPage, bool SingleDrawing, bool DrawingManager);
    bool ReplaceDrawing();
    bool IsNewCell(const QString& SRC);

protected:
    TfrmAdvOSTakeoff_Base* osWindow() const;

    QString fSRC;
    bool fDefaultCADColor = false;
    bool fDefaultCADThickLines = false;
    bool fDefaultCADBonW = false;
};

class TQMRAdvDigitizer_InterfaceOSM_Base : public TQMRAdvCustomDigitizer_InterfaceOnScreen {
    Q_OBJECT
public:
    explicit TQMRAdvDigitizer_InterfaceOSM_Base(QObject* owner = nullptr);

    int PathCount() const;
    QString PathData() const;
    void setPathData(const QString& v);
    QString DrawingScale() const;
    bool SuppressAutoscale() const { return fSuppressAutoscale; }
    void setSuppressAutoscale(bool v) { fSuppressAutoscale = v; }
    bool UseAutoScale() const;

    // The preview's MultiDrawingPrint; false without a preview.
    bool GetMultiDrawingPrint() override;
    // Shows the preview of the current takeoff on its drawing and frees it:
    // 1 when it was shown, 3 without a preview or when the drawing cannot be
    // loaded (the message goes out either way). The argument is not used.
    int Digitize_Print(const platform::StringList& sPrintCells) override;
    // The preview's settings from the window and the component.
    void PrintInitiate() override;
    int Digitize_Count(double& nCount) override;
    int Digitize_SecLength(double& nLength) override;
    int Digitize_ContLength(double& nLength) override;
    int Digitize_Area(double& nArea) override;
    void InitDrawingData() override;
    void LoadDrawingInfo(const QString& DrawingInfo, int Ver) override;

    void LoadPathInfo(const QString& DrawingInfo);
    bool PrintTitleDialog();

protected:
    bool fSuppressAutoscale = false;
    // Whether a takeoff call goes on: a drawing is loaded, or the current
    // drawing is one this platform cannot read (the call then answers 3).
    bool TakeoffRuns() const;
};

class TQMRAdvDigitizer_InterfaceOSM : public TQMRAdvDigitizer_InterfaceOSM_Base {
    Q_OBJECT
public:
    // Creates the multi-drawing takeoff window.
    explicit TQMRAdvDigitizer_InterfaceOSM(QObject* owner = nullptr);
    ~TQMRAdvDigitizer_InterfaceOSM() override;

    TfrmAdvOSTakeoffMulti* Window() const;

    int CreationVersion() const;
    void setCreationVersion(int v);
    bool EnableScrollbars() const;
    int FileType() const;
    bool HideEmptyLayers() const;
    void setHideEmptyLayers(bool v);
    TdlgShellOpenAdv* OpenDialog() const;
    void setOpenDialog(TdlgShellOpenAdv* v);
    bool TakeoffCursorColorBlue() const { return FTakeoffCursorColorBlue; }
    void setTakeoffCursorColorBlue(bool v) { FTakeoffCursorColorBlue = v; }
    // Restores the window's settings once, then its UseAcrobat.
    bool UseAcrobat() const;
    bool UseVector() const;

    QString getDrawingInfo(int DrawingNo) override;
    void setDrawingInfo(int DrawingNo, const QString& Value) override;
    int Digitize_Scale_N(int& iUnits, QString& sScale, double& nFactor, double& nSkew) override;
    // The setup dialog from start to end: 1 OK, 2 cancel, 3 not possible.
    int Digitize_Setup() override;

    void AddSelectedCell(const QString& sRowCol);
    QString getDrawingDescription(int iDwg);
    int AbsoluteToVisible(int iDrawing);
    int VisibleToAbsolute(int iDrawing);
    int digitize_SelectDrawing(int Drawing);
    // The shortcut of the first window action named exactly AName; 0 when none.
    TShortCut GetShortCut(const QString& AName);
    void PurgeCache();
    bool SaveDialog(QString& sFileName);
    // Creates the preview when there is none (the window's settings restored
    // first), then prepares it.
    void PrintInitiate() override;
    // The takeoff window's Print: the cells the window hands out, the title
    // dialog, then the preview; the report titles are put back afterwards.
    void PrintFromTakeoff();

private:
    bool FTakeoffCursorColorBlue = false;
};

// Names the standard scale nearest to a factor in the table of Units;
// "Nonstandard" when none is within 10 percent.
QString NearestStandardScaleName(int Units, double Factor);
