#pragma once
// The print job a draw list holds: its report and export settings, which
// page is being printed, and the run of the pages. A page itself is
// rendered by the draw list (PrintPage), whose printing hooks the subclasses
// supply; the draw list's NewPrint, PrintQRepImage and RotateBitmap90 and its
// print-setting accessors forward here.
#include <QString>

class QPrinter;

class QImage;
class TQMRCustomDrawList;

// The values a report page renders its page with (NewPrint's arguments).
struct TReportPage {
    bool Rotate = false;
    int OriginX = 0;
    int OriginY = 0;
    QString Scale;     // the scale text of the title block
    double ScaleN = 0; // the print scale 1 : ScaleN
};

class TDrawListPrintJob {
public:
    explicit TDrawListPrintJob(TQMRCustomDrawList& Owner) : fOwner(Owner) {}
    TDrawListPrintJob(const TDrawListPrintJob&) = delete;
    TDrawListPrintJob& operator=(const TDrawListPrintJob&) = delete;

    // Prints the takeoff page (and the style legend page when the owner's
    // PrintStyle_2nd and PrintStyleLegend are set) on printer PrinterIndex
    // (-1: the default printer), or, when bExport, writes the pages to the
    // PDF file sFileName. Raises Exception when the printer or file cannot
    // be used.
    void Print(bool bRotate, int OriginX, int OriginY, const QString& sScale, double nScale, bool bExport,
               const QString& sFileName, int PrinterIndex);
    // The page bitmap of a report page into Image (see
    // TQMRCustomDrawList::PrintQRepImage).
    void RenderPage(QImage& Image, int PPI);
    // A quarter turn counter-clockwise: pixel (x, y) goes to (y, W - 1 - x).
    static QImage RotateBitmap90(const QImage& B);

    const TReportPage& ReportPage() const { return fPage; }
    void setReportPage(const TReportPage& v) { fPage = v; }
    bool FirstPage() const { return fFirstPage; }
    void setFirstPage(bool v) { fFirstPage = v; }
    bool SecondPage() const { return fSecondPage; }
    void setSecondPage(bool v) { fSecondPage = v; }
    int DeviceColors() const { return fDeviceColors; }
    void setDeviceColors(int v) { fDeviceColors = v; }
    // The caller's printer (not owned); null: the printer of the index.
    QPrinter* Printer() const { return fPrinter; }
    void setPrinter(QPrinter* v) { fPrinter = v; }
    bool CompressPDF() const { return fCompressPDF; }
    void setCompressPDF(bool v) { fCompressPDF = v; }
    int ExportPPI() const { return fExportPPI; }
    void setExportPPI(int v) { fExportPPI = v; }
    double ExportPaperWidth() const { return fExportPaperWidth; }
    double ExportPaperLength() const { return fExportPaperLength; }
    void setExportPaperSize(double Width, double Length)
    {
        fExportPaperWidth = Width;
        fExportPaperLength = Length;
    }

private:
    TQMRCustomDrawList& fOwner;
    TReportPage fPage;
    bool fFirstPage = false;
    bool fSecondPage = false;
    int fDeviceColors = -1;
    bool fCompressPDF = false;
    QPrinter* fPrinter = nullptr;
    int fExportPPI = 300;
    double fExportPaperWidth = 8.5;
    double fExportPaperLength = 11.0;
};
