#pragma once
// The report page: one sheet of paper holding one picture, the page bitmap a
// draw list renders. The report lays the page out in inches from the
// capabilities of its device (a printer, or a PDF file being written), asks
// its owner for the picture (OnPrintQRep) and prints it, or adds it as a page
// to a PDF document.
//
//   TQuickRep            the report: printer settings, page size and margins
//                        (inches), device capabilities, BeforePrint
//   TQRBand / TQRImage   the band filling the printable area and its image
//   TQRPDFDocumentFilter a PDF file being written: pages are added one by one
//                        and Finish writes the file (streams compressed or
//                        not, by the Compression switch, through qpdf)
//   TfrmPrintQRBase      a report page form; TfrmPrintQR_A_Port the one used
//
// PdfPageSizes and PdfPageImage read a PDF file back (page sizes in points,
// and the first image of a page), for checking what was written.
#include "foundation/qmr_base_const.h"

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QPainter;
class QPdfWriter;

// What the device of a report answers about itself (pixels).
struct TQRDeviceCaps {
    int PPIX = 300;
    int PPIY = 300;
    int PhysicalWidth = 2550;  // the whole paper
    int PhysicalHeight = 3300;
    int OffsetX = 0;           // unprintable left and top edges
    int OffsetY = 0;
    int NumColors = -1;        // -1 unlimited, 2 monochrome
    int Copies = 1;
};

// The device capabilities of a PDF page of the given paper (inches) and
// resolution: no unprintable edges, unlimited colours.
TQRDeviceCaps PdfDeviceCaps(double PaperWidth, double PaperLength, int PPI);

class TQRImage {
public:
    // Position and size in pixels of the report's resolution.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    QImage Picture;
    QRect ClientRect() const { return QRect(0, 0, Width, Height); }
};

class TQRBand {
public:
    // Inches.
    double Height = 0;
    double Width = 0;
};

// Writes report pages into one PDF file.
class TQRPDFDocumentFilter {
public:
    explicit TQRPDFDocumentFilter(const QString& FileName);
    ~TQRPDFDocumentFilter();
    TQRPDFDocumentFilter(const TQRPDFDocumentFilter&) = delete;
    TQRPDFDocumentFilter& operator=(const TQRPDFDocumentFilter&) = delete;

    const QString& FileName() const { return fFileName; }
    // Compress the page streams of the file.
    bool Compression() const { return fCompression; }
    void setCompression(bool v) { fCompression = v; }
    // Paper (inches) and resolution of the pages.
    double PaperWidth() const { return fPaperWidth; }
    double PaperLength() const { return fPaperLength; }
    int PPI() const { return fPPI; }
    void setPage(double PaperWidth, double PaperLength, int PPI);
    int PageCount() const { return fPageCount; }

    // The painter of a new page (the first call starts the document).
    QPainter& NewPage();
    // Ends the document and writes the file. Raises Exception when the file
    // cannot be written; no partial file is left at FileName then.
    void Finish();

private:
    QString fFileName;
    QString fTempName;
    bool fCompression = false;
    double fPaperWidth = 8.5;
    double fPaperLength = 11.0;
    int fPPI = 300;
    int fPageCount = 0;
    bool fFinished = false;
    struct Target; // the document in memory until Finish
    std::unique_ptr<Target> fTarget;
    std::unique_ptr<QPdfWriter> fWriter;
    std::unique_ptr<QPainter> fPainter;
};

class TQuickRep {
public:
    struct TPrinterSettings {
        int PrinterIndex = -1; // of QPrinterInfo::availablePrinters(); -1 the default printer
        QPrinter* Printer = nullptr; // the caller's printer (not owned); used instead of PrinterIndex
        bool PrintMetaFile = false;
        int Copies = 1;
        bool Portrait = true;
        int FirstPage = 0;
        int LastPage = 0;
    };
    struct TPage {
        // Inches.
        double Length = 11.0;
        double Width = 8.5;
        double TopMargin = 0;
        double LeftMargin = 0;
        double BottomMargin = 0;
        double RightMargin = 0;
    };

    TPrinterSettings PrinterSettings;
    TPage Page;
    int ColorOption = 2;
    TQRDeviceCaps Caps;
    TQRBand QRBand1;
    TQRImage QRImage1;

    // Asked before the page is rendered; PrintReport false cancels it.
    std::function<void(TObject* Sender, bool& PrintReport)> BeforePrint;
    // The colour mode of the device (DMCOLOR_MONOCHROME 1, DMCOLOR_COLOR 2).
    std::function<void(TObject* Sender, bool& Cancel, int DevModeColor)> OnGetPrinterSettings;

    // The report height in pixels over the page length.
    int QRepPPI() const;
    // Prints the page on PrinterSettings.PrinterIndex. Raises Exception when
    // there is no such printer or it cannot print.
    void Print();
    // Adds the page to the filter's document.
    void ExportToFilter(TQRPDFDocumentFilter& Filter);

private:
    // BeforePrint, then the picture at the margins; false when cancelled.
    bool prepare();
    void render(QPainter& Painter);
};

// A picture is asked for: render the page into QRImage's picture.
using TPrintQRepEvent = std::function<void(TQRImage& QRImage, int PPI, TObject* Sender)>;

class TfrmPrintQRBase : public TObject {
public:
    TfrmPrintQRBase();
    ~TfrmPrintQRBase() override;
    TfrmPrintQRBase(const TfrmPrintQRBase&) = delete;
    TfrmPrintQRBase& operator=(const TfrmPrintQRBase&) = delete;

    TQuickRep QuickRep1;

    QRect ImageRect() const { return QuickRep1.QRImage1.ClientRect(); }
    QImage& ImageCanvas() { return QuickRep1.QRImage1.Picture; }
    bool Landscape() const { return fLandscape; }
    void setLandscape(bool v) { fLandscape = v; }
    double MarginTop() const { return fMarginTop; }
    void setMarginTop(double v) { fMarginTop = v; }
    double MarginLeft() const { return fMarginLeft; }
    void setMarginLeft(double v) { fMarginLeft = v; }
    double MarginRight() const { return fMarginRight; }
    void setMarginRight(double v) { fMarginRight = v; }
    double MarginBottom() const { return fMarginBottom; }
    void setMarginBottom(double v) { fMarginBottom = v; }
    int QRepPPI() const { return QuickRep1.QRepPPI(); }
    TPrintQRepEvent OnPrintQRep;

    virtual void FitImageToPage() = 0;
    virtual void SetupPageSize(bool Landscape) = 0;

    virtual void QuickRep1BeforePrint(TObject* Sender, bool& PrintReport);
    void QuickRep1GetPrinterSettings(TObject* Sender, bool& Cancel, int DevModeColor);

protected:
    bool fLandscape = false;
    double fMarginTop = 0;
    double fMarginLeft = 0;
    double fMarginRight = 0;
    double fMarginBottom = 0;
};

class TfrmPrintQR_A_Port : public TfrmPrintQRBase {
public:
    TfrmPrintQR_A_Port() = default;
    // The band fills the page inside the margins; the image fills the band.
    void FitImageToPage() override;
    // Margins at least the device's unprintable edges; a missing right or
    // bottom margin takes the left or top one; a landscape page stays
    // portrait with its margins turned.
    void SetupPageSize(bool Landscape) override;
    void QuickRep1BeforePrint(TObject* Sender, bool& PrintReport) override;
};

// Page sizes (points) of a PDF file; raises Exception when it cannot be read.
std::vector<QSizeF> PdfPageSizes(const QString& FileName);
// The first image drawn on page PageIndex (0-based) of a PDF file, decoded
// (8-bit RGB or grey); a null image when the page has none.
QImage PdfPageImage(const QString& FileName, int PageIndex);
