#pragma once
// The digitizer-interface component: the non-visual takeoff API a caller
// drives. The caller sets properties, calls Digitize_Count,
// Digitize_SecLength, Digitize_ContLength or Digitize_Area and reads the
// value back; it never touches the takeoff window itself.
//
// The component holds one takeoff window (set by the class that creates it,
// FrmDigCtrl) and forwards nearly every property to that window or to its
// draw list. Without a window every forwarding property reads a fixed
// default and ignores writes, and the takeoff calls give 3.
//
// A takeoff call returns the window's result: 1 done (only then is the
// measured value written to the caller's variable), 2 cancelled or refused,
// 3 not possible. Messages go out only through OnMessageEvent; without a
// handler the component shows nothing.
//
// Example:
//   iface.setFrmDigCtrl(window);
//   double area = 0;
//   if (iface.Digitize_Area(area) == 1) ... area holds the measured area
#include "foundation/base_dialog.h"
#include "foundation/qmr_base_const.h"
#include "platform/core/stringlist.h"
#include "takeoff_windows/dig_ctrl.h"

#include <QFont>
#include <QObject>
#include <QPointer>

#include <memory>

class TdlgAdvSetup_Base;
class TfrmAdvPrintPrvw;
class TStyleStringList;

// A call that is not allowed in the component's current state.
class eInvalidCall : public Exception {
public:
    using Exception::Exception;
};

// Maps a folder through the host's drive mapping.
using TOnMapRedirect = std::function<void(const QString& Redirect, QString& Mapped, TObject* Sender)>;
// Asks the host to run the print title dialog; result 1 means print.
using TOnExecuteTitleDialog = std::function<void(int& result, TObject* Sender)>;

class TQMRAdvCustomDigitizerInterface : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvCustomDigitizerInterface(QObject* owner = nullptr);
    ~TQMRAdvCustomDigitizerInterface() override;

    // After streaming: an empty Caption becomes "Digitizer Control ".
    virtual void Loaded();

    // --- properties ------------------------------------------------------------
    QString Caption() const { return fCaption; }
    void setCaption(const QString& v) { fCaption = v; }
    TOnMapRedirect OnMapRedirect;
    TQMRMessageDialogEvent OnMessageEvent;
    TNotifyEvent OnSheetChange;

    QString AppProgram() const;
    void setAppProgram(const QString& v);
    bool AutoConvert() const { return fAutoConvert; }
    void setAutoConvert(bool v) { fAutoConvert = v; }
    int DefaultUnits() const { return fDefaultUnits; }
    void setDefaultUnits(int v) { fDefaultUnits = v; }
    bool DualScale() const;
    void setDualScale(bool v);
    int DefaultTheme() const { return fDefaultTheme; }
    void setDefaultTheme(int v) { fDefaultTheme = v; }
    bool EnableAutoUpdate() const { return fEnableAutoUpdate; }
    void setEnableAutoUpdate(bool v) { fEnableAutoUpdate = v; }
    double Factor() const;
    void setFactor(double v) { SetFactor(v); }
    double FactorY() const;
    void setFactorY(double v);
    TAdvFormStyler* FormStyler() const;
    TfrmAdvDigCtrl_VB* FrmDigCtrl() const { return fFrmDigCtrl; }
    void setFrmDigCtrl(TfrmAdvDigCtrl_VB* v) { fFrmDigCtrl = v; }
    quint64 Handle() const;
    QString INIFile() const { return fINIFile; }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return fINISection; }
    void setINISection(const QString& v) { SetINISection(v); }
    QString InternalStyleFile() const;
    void setInternalStyleFile(const QString& v);
    TColor LineColor() const;
    void setLineColor(TColor v);
    QString Job() const;
    void setJob(const QString& v);
    QString Location() const;
    void setLocation(const QString& v);
    QString Measurement() const;
    void setMeasurement(const QString& v);
    bool MultiDrawingPrint() { return GetMultiDrawingPrint(); }
    bool OnlyShowTitleNew() const;
    void setOnlyShowTitleNew(bool v);
    QString RegKey() const { return fRegKey; }
    void setRegKey(const QString& v) { SetRegKey(v); }
    int Rounding() { return GetRounding(); }
    void setRounding(int v) { SetRounding(v); }
    QString Scale() const;
    // The table search of the standard scales (see the .cpp).
    void setScale(const QString& v);
    double ScaleSkew() const;
    void setScaleSkew(double v);
    QString ScaleY() const;
    void setScaleY(const QString& v);
    int SetupTheme() const { return fSetupTheme; }
    void setSetupTheme(int v) { fSetupTheme = v; }
    QString Sheet() const { return QString(); }
    void setSheet(const QString& v);
    QString SheetDescription() const;
    void setSheetDescription(const QString& v);
    bool ShowHint() const { return fShowHint; }
    void setShowHint(bool v) { fShowHint = v; }
    QString SRC() const;
    void setSRC(const QString& v) { SetSRC(v); }
    TTMSStyle Style() const;
    void setStyle(TTMSStyle v);
    int Units() const;
    void setUnits(int v);
    bool UseRegistry() const { return fUseRegistry; }
    void setUseRegistry(bool v) { SetUseRegistry(v); }

    // --- virtual operations --------------------------------------------------------
    virtual void SetRounding(int Value);
    virtual int GetRounding();
    virtual void SetFactor(double Value);
    virtual void SetSRC(const QString& Value);
    virtual void SetRegKey(const QString& Value);
    virtual void SetINIFile(const QString& Value);
    virtual void SetINISection(const QString& Value);
    virtual void SetUseRegistry(bool Value);
    virtual bool GetMultiDrawingPrint() = 0;
    virtual bool Digitize_Test();
    virtual int Digitize_Count(double& nCount);
    virtual int Digitize_SecLength(double& nLength);
    virtual int Digitize_ContLength(double& nLength);
    virtual int Digitize_Area(double& nArea);
    // The window's print function over a copy of the caller's cell list.
    virtual int Digitize_Print(const platform::StringList& sPrintCells);
    virtual double Digitize_ChangeScale();

    // Static operations.
    void NewDrawing();

protected:
    // Runs one takeoff function in the window; 3 without one.
    virtual int DoStartFunction(const QString& Suffix, TTabletAction Action);
    // Raises OnMessageEvent with FMessageResult and this as Sender.
    int doMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                  int AHelpContext, TMsgDlgBtn ADefaultButton);
    TQMRCustomDrawList* drawList() const { return fFrmDigCtrl ? fFrmDigCtrl->DrawList() : nullptr; }
    // Factor / 100 for units 2, else / 12.
    static double adjusted(double Factor, int Units) { return Units == 2 ? Factor / 100 : Factor / 12; }
    int takeoff(const QString& Suffix, TTabletAction Action, double& Value, double (TfrmAdvDigCtrl_VB::*Read)() const);

    QString fCaption = QStringLiteral("Digitizer Control ");
    bool fShowHint = true;
    bool fEnableAutoUpdate = false;
    int fDefaultUnits = 1;
    QString fHelpFile;
    bool fAutoConvert = false;
    int fSetupTheme = 0;
    int fDefaultTheme = 0;
    QString fBtnKey;
    QString fBtnSection;
    QString fRegKey;
    QString fINIFile;
    QString fINISection;
    bool fUseRegistry = false;
    QFont fFont;
    bool fHasFont = false;
    QPointer<TfrmAdvDigCtrl_VB> fFrmDigCtrl;
    int FMessageResult = 0;
    // The copy of the caller's print cells the draw list prints from.
    platform::StringList fPrintCells;
    // The setup dialog, only while Digitize_Setup runs (created and freed
    // by the class that creates the dialog).
    TdlgAdvSetup_Base* fSetupDialog = nullptr;
};

class TQMRAdvCustomDigitizerInterfaceVB : public TQMRAdvCustomDigitizerInterface {
    Q_OBJECT
public:
    explicit TQMRAdvCustomDigitizerInterfaceVB(QObject* owner = nullptr);
    ~TQMRAdvCustomDigitizerInterfaceVB() override;

    // --- properties --------------------------------------------------------------
    QString ButtonKey() const { return fBtnKey; }
    void setButtonKey(const QString& v);
    QString HelpFile() const;
    void setHelpFile(const QString& v);
    TNotifyEvent OnHelpAbout() const;
    void setOnHelpAbout(TNotifyEvent v);
    TNotifyEvent OnHelpContents() const;
    void setOnHelpContents(TNotifyEvent v);
    TNotifyEvent OnHelpDigitizerInfo() const;
    void setOnHelpDigitizerInfo(TNotifyEvent v);
    TNotifyEvent OnHelpIndex() const;
    void setOnHelpIndex(TNotifyEvent v);
    TOnExecuteTitleDialog OnExecuteTitleDialog;
    bool AllCells() const;
    void setAllCells(bool v);
    QString StyleFile() const;
    void setStyleFile(const QString& v);
    int DefaultLengthRounding() const { return fDefaultLengthRounding; }
    void setDefaultLengthRounding(int v) { fDefaultLengthRounding = v; }
    bool DefaultRoundUp() const { return fDefaultRoundUp; }
    void setDefaultRoundUp(bool v) { fDefaultRoundUp = v; }
    bool DualScaleDefault() const { return fDualScaleDefault; }
    void setDualScaleDefault(bool v) { fDualScaleDefault = v; }
    bool UseDualScaleDefault() const { return fUseDualScaleDefault; }
    void setUseDualScaleDefault(bool v) { fUseDualScaleDefault = v; }
    int DrawingCount() { return GetDrawingCount(); }
    void setDrawingCount(int v) { SetDrawingCount(v); }
    QString DrawingData() const;
    int DrawingIndex() const;
    void setDrawingIndex(int v);
    bool FastMode() const;
    void setFastMode(bool v);
    QFont Font() const { return fFont; }
    void setFont(const QFont& v);
    QString InstallPath() const { return FInstallPath; }
    void setInstallPath(const QString& v) { FInstallPath = v; }
    bool RoundUp() const;
    void setRoundUp(bool v);
    TColor SelectionColor() const;
    void setSelectionColor(TColor v);
    QString StyleSet() const { return fStyleSet; }
    void setStyleSet(const QString& v) { SetStyleSet(v); }
    TQMRAdvStyleSet* StyleSetControl() { return GetStyleSetControl(); }
    bool UseStyles() const;
    void setUseStyles(bool v);
    int Version() const;
    void setVersion(int v);
    QString ReportTitle1() const { return fReportTitle1; }
    void setReportTitle1(const QString& v) { fReportTitle1 = v; }
    QString ReportTitle2() const { return fReportTitle2; }
    void setReportTitle2(const QString& v) { fReportTitle2 = v; }
    QString ReportTitle3() const { return fReportTitle3; }
    void setReportTitle3(const QString& v) { fReportTitle3 = v; }

    // --- virtual operations --------------------------------------------------------
    void SetRegKey(const QString& Value) override;
    virtual int GetDrawingCount();
    virtual void SetDrawingCount(int Value);
    virtual TQMRAdvStyleSet* GetStyleSetControl() = 0;
    virtual void SetStyleSet(const QString& Value) { fStyleSet = Value; }
    virtual QString getDrawingInfo(int DrawingNo) = 0;
    virtual void setDrawingInfo(int DrawingNo, const QString& Value) = 0;
    virtual void Append(const QString& buffer, bool AppendCell) = 0;
    virtual QString getDrawingNameExt(const QString& SRC);
    virtual void InitDrawingData();
    virtual void LoadDrawingInfo(const QString& DrawingInfo, int Ver);
    virtual void LoadW(const QString& buffer) = 0;
    virtual QString compressDrawing() = 0;
    virtual void Clear();
    // The general level of the setup call: fills fSetupDialog (created by
    // the caller) from the component and the window, shows it and, on OK,
    // copies the values back; any other result reloads the style sets so
    // style edits made in the dialog are dropped. Returns the dialog's
    // modal result; 3 without a window or dialog.
    virtual int Digitize_Setup();

    // --- print preview (digitizer_print.cpp) ---------------------------------------
    // The print preview form from PrintInitiate until PrintTerminate or the
    // end of Digitize_Print; owned by the component.
    TfrmAdvPrintPrvw* Preview() const { return frmPreview.get(); }
    // Frees the print preview.
    virtual void PrintTerminate();
    // One cell's drawing-data text to the preview (nothing without one).
    virtual void PrintAppend(const QString& buffer, const QString& AppendCell);
    // The draw list's print values into the preview; eInvalidCall "Preview
    // form not created" without one.
    virtual void PrintSetup();

    // Static operations.
    bool getHidden(int iDwg);
    void ClearCells();
    void Restore();
    void Load(const QString& buffer) { LoadW(buffer); }
    int getCellCount(int DrawingNo);

    // The dialog's request to switch to another style-set file: the window
    // takes the file (mapped through OnMapRedirect; the file itself when
    // nobody maps it) and NewSetList receives the style set's list.
    void ChangeStyleFile(const QString& NewStyleFile, TStyleStringList*& NewSetList, TObject* Sender);

protected:
    // Shows the setup dialog modally (tests answer it here).
    virtual int ExecuteSetupDialog(TdlgAdvSetup_Base& Dialog);

    QString fStyleSet;
    QString fReportTitle1;
    QString fReportTitle2;
    QString fReportTitle3;
    QString FInstallPath;
    int fDefaultLengthRounding = 0;
    bool fDefaultRoundUp = false;
    bool fDualScaleDefault = false;
    bool fUseDualScaleDefault = false;
    std::unique_ptr<TfrmAdvPrintPrvw> frmPreview;
};
