#pragma once
// TfrmAdvPrintPrvw: the print preview of takeoffs. It shows one printer page
// at screen size: the page with its margins, the printable area with a
// one-inch title block along the bottom and the style-legend area above it,
// and offers print, print to a PDF file, printer setup, print options, page
// margins, portrait or landscape, the print font, a quarter turn of the
// content, a page border, measurements, the style legend and the print scale.
//
// The class is abstract: the subclass (print_preview_osm.h) renders, scales,
// turns and prints, and creates the draw list (fDrawlist) that holds the
// cells to print. Its owner drives it: Initialize, PrintClear, the axes,
// units and scales, one PrintAppend per cell, the texts, the drawing, then
// exec(); afterwards it reads CompressPDF and PrintStyle_2nd back.
//
// Sizes: printer values (iPPIX, fPageWidth, margins in LayoutPage) are device
// pixels of the printer; fScrnToPrnt is printer pixels per pixel of the page
// view. Without a usable printer the page is the PDF export's page (the draw
// list's export paper and resolution, no unprintable edges), so the preview
// and Print to file work; Print then says that no printer is available.
//
// Settings (FormPosSaver1, the section the owner names, "Print Preview"):
// "Draw Borders", "Style Legend", "Portrait Orientation", "Print Font",
// "Style Legend Location", "Decimal Places", "Thousands Seperator", "Top
// Margin", "Left Margin", "Right Margin" (also the bottom margin). Margins
// are written with "." and read accepting "." or ",".
#include "foundation/font_strings.h"
#include "foundation/qmr_base_const.h"
#include "foundation/qmr_saver.h"
#include "takeoff_windows/print_device.h"

#include <QDialog>
#include <QRect>

#include <memory>

class QComboBox;
class QLabel;
class QToolButton;
class TAdvFormStyler;
class TQMRAdvCustomDrawListVB;

class TfrmAdvPrintPrvw : public QDialog, public TObject {
    Q_OBJECT
public:
    // Heights of the toolbar panel and the status bar (form pixels).
    static constexpr int kToolbarHeight = 36;
    static constexpr int kStatusBarHeight = 22;

    explicit TfrmAdvPrintPrvw(QWidget* parent = nullptr);
    ~TfrmAdvPrintPrvw() override;

    // --- components --------------------------------------------------------------
    QWidget* pnlControl = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbPDF = nullptr;
    QToolButton* sbPrintSetup = nullptr;
    QToolButton* sbOptions = nullptr;
    QToolButton* sbMargins = nullptr;
    QToolButton* sbPort_Land = nullptr;
    QToolButton* sbFont = nullptr;
    QToolButton* sbRotCCW = nullptr;
    QToolButton* sbRotCW = nullptr;
    QToolButton* sbBorder = nullptr;
    QToolButton* sbMeasurements = nullptr;
    QToolButton* sbStyles = nullptr;
    QComboBox* cmbScale = nullptr;
    QToolButton* sbHelp = nullptr;
    QToolButton* sbClose = nullptr;
    QWidget* pnlPage = nullptr;
    QWidget* pnlMarginTop = nullptr;
    QWidget* pnlMarginLeft = nullptr;
    QWidget* pnlMarginBottom = nullptr;
    QWidget* pnlMarginRight = nullptr;
    QWidget* pnlPrintableArea = nullptr;
    QWidget* StatusBar1 = nullptr;
    std::array<QLabel*, 2> StatusPanels{};
    TFormPosSaver* FormPosSaver1 = nullptr;
    TAdvFormStyler* FormStyler = nullptr;

    // --- properties ------------------------------------------------------------------
    pTAxis XAxis() const;
    void setXAxis(pTAxis v);
    pTAxis YAxis() const;
    void setYAxis(pTAxis v);
    int PrintUnits() const { return fPrintUnits; }
    void setPrintUnits(int v) { fPrintUnits = v; }
    bool PrintDualScale() const { return FPrintDualScale; }
    void setPrintDualScale(bool v) { FPrintDualScale = v; }
    QString PrintScale() const { return fPrintScale; }
    void setPrintScale(const QString& v) { fPrintScale = v; }
    QString PrintScaleY() const { return fPrintScaleY; }
    void setPrintScaleY(const QString& v) { fPrintScaleY = v; }
    double PrintFactor() const { return fPrintFactor; }
    void setPrintFactor(double v) { SetPrintFactor(v); }
    double PrintFactorY() const { return fPrintFactorY; }
    void setPrintFactorY(double v) { SetPrintFactorY(v); }
    QString PrintFileName() const { return fPrintFileName; }
    void setPrintFileName(const QString& v) { fPrintFileName = v; }
    bool CompressPDF() const { return fCompressPDF; }
    void setCompressPDF(bool v) { fCompressPDF = v; }
    bool DetectPDFPrinter() const { return fDetectPDFPrinter; }
    void setDetectPDFPrinter(bool v) { fDetectPDFPrinter = v; }
    bool PrintStyle_2nd() const { return fPrintStyle_2nd; }
    void setPrintStyle_2nd(bool v) { fPrintStyle_2nd = v; }
    QString Job() const;
    void setJob(const QString& v);
    QString Location() const;
    void setLocation(const QString& v);
    QString Measurement() const;
    void setMeasurement(const QString& v);
    QString AppProgram() const;
    void setAppProgram(const QString& v);
    QString ReportTitle1() const;
    void setReportTitle1(const QString& v);
    QString ReportTitle2() const;
    void setReportTitle2(const QString& v);
    QString ReportTitle3() const;
    void setReportTitle3(const QString& v);
    bool UseStyles() const;
    void setUseStyles(bool v) { SetUseStyles(v); }
    bool Rotated() const;
    TTMSStyle Style() const { return fStyle; }
    void setStyle(TTMSStyle v);
    QString INIFile() const;
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const;
    void setINISection(const QString& v) { SetINISection(v); }
    QString RegKey() const;
    void setRegKey(const QString& v) { SetRegKey(v); }
    bool UseINI() const;
    void setUseINI(bool v) { SetUseINI(v); }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString& v) { fHelpFile = v; }
    bool ShowHint() const { return fShowHint; }
    void setShowHint(bool v) { fShowHint = v; }
    bool PrintMetaFiles() const { return false; }
    void setPrintMetaFiles(bool v);
    TQMRAdvCustomDrawListVB* Drawlist() const { return fDrawlist; }
    bool MultiDrawingPrint() { return GetMultiDrawingPrint(); }
    int HelpContext() const { return fHelpContext; }

    // The printer (a fake in tests); setting it lays nothing out.
    TPreviewPrinter& Printer() const { return *fPrinter; }
    void setPrinter(std::unique_ptr<TPreviewPrinter> v);
    // The printer is usable; else the page is the PDF export's.
    bool PrinterUsable() const;
    // The device capabilities the page is laid out with.
    TQRDeviceCaps PageCaps() const;

    // Values of the layout (read by tests and the subclass).
    int PPIX() const { return iPPIX; }
    int PPIY() const { return iPPIY; }
    int PageWidth() const { return fPageWidth; }
    int PageHeight() const { return fPageHeight; }
    double ScrnToPrnt() const { return fScrnToPrnt; }
    bool Portrait() const { return fPortrait; }
    const QRect& TitleBlockRect() const { return fTitleBlockRect; }
    const QRect& StyleRect() const { return fStyleRect; }
    double Margin_T() const { return fMargin_T; }
    double Margin_L() const { return fMargin_L; }
    double Margin_B() const { return fMargin_B; }
    double Margin_R() const { return fMargin_R; }
    void setMargins(double Top, double Left, double Right);
    const TFont& PrintFont() const { return fPrintFont; }
    void setPrintFont(const TFont& v) { fPrintFont = v; }
    bool NothingToPrint() const { return fNothingToPrint; }
    bool Busy() const { return btnBusy; }
    int OldIndex() const { return fOldIndex; }
    QString StatusText(int Panel) const;

    // --- methods -----------------------------------------------------------------------
    // Restores the saved settings; the printer's orientation becomes portrait.
    void Initialize();
    // Empties the draw list.
    void PrintClear();

    // --- virtual operations ---------------------------------------------------------------
    virtual void LayoutPage();
    virtual void DoPrint(bool ToFile, const QString& FileName) = 0;
    virtual void CalcViewRect(TFRect& Rect, double Factor) = 0;
    virtual void ApplyViewRect(const TFRect& Rect) = 0;
    virtual void RotatePage() = 0;
    virtual void UnrotatePage() = 0;
    virtual void RedrawPage() = 0;
    virtual void SetPrintFactor(double Value);
    virtual void SetPrintFactorY(double Value);
    virtual void SetUseStyles(bool Value);
    virtual void SetINIFile(const QString& Value);
    virtual void SetRegKey(const QString& Value);
    virtual void SetUseINI(bool Value);
    virtual void SetINISection(const QString& Value);
    virtual bool GetMultiDrawingPrint() = 0;
    virtual void PrintAppend(const QString& buffer, const QString& AppendCell) = 0;

    // --- showing and commands ---------------------------------------------------------------
    // The showing steps: measurements, the scale list, the print buttons,
    // LayoutPage and the font check (the subclass adds its own).
    virtual void FormShow();
    // The font check: a family the font database does not know gives the
    // "Invalid Font" message and the name "Arial". True when it was valid.
    bool CheckPrintFont();
    void sbPrintClick();
    void sbPDFClick();
    void sbPrintSetupClick();
    void sbOptionsClick();
    void sbMarginsClick();
    virtual void sbPort_LandClick();
    virtual void sbFontClick();
    void sbRotCCWClick();
    void sbRotCWClick();
    void sbBorderClick();
    virtual void sbHelpClick();
    void sbCloseClick();
    // A scale-list entry chosen (the base's part of it).
    virtual void cmbScaleChange();
    // The wheel over the focused scale list: down the previous entry, up the
    // next one; the choice runs either way.
    void ScaleWheel(int Delta);
    // Settings.
    void SaveSettings();
    void RestoreSettings();
    // The sizes of the two status-bar panels (two thirds and one third).
    void StatusBarResize();
    // Self-closing after fShowCount queued steps when there is nothing to print.
    void StartSelfClose();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The drawings that hold cells to print have different scales.
    virtual bool DifferentScales() { return false; }
    // The print buttons' states (on showing and after Print Setup).
    void UpdatePrintButtons();
    // Answers the draw list's margin and point-text questions.
    void bindDrawListEvents();
    // The guarded form of a command: nothing while busy, busy and the
    // hourglass while it runs.
    void guarded(const std::function<void()>& Command);
    // The form's layout of the toolbar, page panel and status bar.
    virtual void ArrangeToolbar();
    void ArrangeForm();
    virtual void FormPosSaver1Saving();
    virtual void FormPosSaver1Restoring();
    void selfCloseStep();
    // Shows a message through the themed box.
    int Message(const QString& Caption, const QString& Text, TMsgDlgType Type);
    QToolButton* makeButton(const QString& Hint, bool Checkable);

    bool fDetectPDFPrinter = false;
    QString fPrintScaleY;
    bool FPrintDualScale = false;
    double fPrintFactorY = 0;
    bool fCompressPDF = false;
    int fShowCount = 0;
    TTMSStyle fStyle{};
    TQMRAdvCustomDrawListVB* fDrawlist = nullptr; // made and freed by the subclass
    int iPPIX = 0;
    int iPPIY = 0;
    int fPageWidth = 0;
    int fPageHeight = 0;
    bool btnBusy = false;
    bool fIgnoreViewChanges = true;
    double fTOFactor = 1.0;
    double fScrnToPrnt = 1.0;
    QString fPrintScale;
    double fPrintFactor = 1.0;
    int fPrintUnits = 1;
    QString fPrintFileName;
    const TScaleInfoArray* fScaleArray = nullptr;
    int fOldIndex = -1;
    bool fRotated = false;
    bool fPortrait = true;
    QRect fTitleBlockRect;
    QRect fStyleRect;
    bool fPrintStyle_2nd = false;
    TFont fPrintFont;
    bool fNothingToPrint = false;
    double fMargin_T = 0.5;
    double fMargin_L = 0.5;
    double fMargin_B = 0.5;
    double fMargin_R = 0.5;
    int fMarginDialogHelpContext = 0;
    int fHelpContext = 0;
    QString fHelpFile;
    bool fShowHint = true;
    bool fShown = false;
    std::unique_ptr<TPreviewPrinter> fPrinter;
};

// A margin text as stored: "." whatever the locale, two decimals.
QString MarginToSetting(double Inches);
// A stored margin: "." or "," as the separator; Default when unreadable.
double MarginFromSetting(const QString& Text, double Default);
