#pragma once
// TQMRLEADImage: one raster drawing page in memory.
//
// The page lives in one pixel store (platform/imaging). The image handle
// (`BitmapHdl`) and the drawing bitmap (`DrawingBitmap`) are two handles on
// the same pixels: `LEADToBitmap`/`UpdateDrawingBitmap` re-point the drawing
// bitmap, never copy it, and freeing one handle leaves the other intact. So
// after `Load` the caller refreshes the drawing bitmap before a viewer paints.
//
// Every loaded page reports 8 bits per pixel; bilevel pages stay packed at 1
// bit in the store. Each operation keeps the imaging status code of its last
// call (1 success, negative failure) in `fLastError`; `ErrorMsg` turns it
// into the text users know (drawings/lead_error_text.h), `LastError` reports
// it negated. Operations never raise; they answer False.
//
// The image paints through a QPainter (`PaintCanvas`, `PaintDC`, `Paint`); a
// widget that shows it calls `Paint` and is told to repaint through
// `OnInvalidate`. Messages go only through `OnMessageEvent` (`DoMessage`).
// Runs on the user-interface thread only.
//
// The open sequence of the drawing dialogs:
//   img.GetFileInfo(file, 1);              // refuse when InfoXRes != InfoYRes
//   img.Load(file, img.InfoBits(), page, img.InfoTotalPages());
//   img.setDisplayMode(1096);
//   img.ChangeTo8Bit();
//   img.LEADToBitmap(img.DrawingBitmap());
//   img.UpdateDPI(img.BitmapXRes(), img.BitmapYRes());
//   img.UpdateFileInfo(file, page, img.InfoTotalPages());
#include "foundation/qmr_base_const.h"
#include "platform/imaging/imaging_types.h"
#include "platform/ui/graphics.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

// A rectangle as (Left, Top, Right, Bottom), right and bottom exclusive:
// width = Right - Left.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// Progress of a rotate, resize or sharpen; setting Cancel ends it with
// "User Abort" and leaves the page unchanged.
using TQMRLEADProgressEvent = std::function<void(int Percent, bool& Cancel, TObject* Sender)>;

class TQMRLEADImage : public TObject {
public:
    using BitmapHandle = platform::imaging::BitmapHandle;
    using FileInfo = platform::imaging::FileInfo;
    using LoadFileOption = platform::imaging::LoadFileOption;

    TQMRLEADImage();
    ~TQMRLEADImage() override;
    TQMRLEADImage(const TQMRLEADImage&) = delete;
    TQMRLEADImage& operator=(const TQMRLEADImage&) = delete;

    // Copies the page (sharing its pixels), the stored settings, the file
    // information, the full file name and the load options of `Value`.
    virtual void Assign(const TQMRLEADImage& Value);

    // --- the overridable operations ------------------------------------
    virtual QString GetErrorMsg() const;
    virtual int GetInfoTotalPages() const;
    virtual int GetPage() const;
    virtual void SetPage(int Value);
    // Loads page iPage (1-based) of a file; iBitsPerPixel and iPages are not
    // used (every page ends at 8 bits). The total page count found by the
    // preceding GetFileInfo or LoadFile survives the load.
    virtual bool Load(const QString& sFileName, int iBitsPerPixel, int iPage, int iPages);
    virtual bool LoadFile(const QString& sFileName, int iPage);

    // --- file information ------------------------------------------------
    // Fills the file information for page 1 with the total page count (iPage
    // is not used). With UsePDFEngine, a PDF reports its page count, 150 dpi
    // and 24 bits.
    bool GetFileInfo(const QString& sName, int iPage);
    void UpdateFileInfo(const QString& Filename, int iPage, int iPageCount);
    const FileInfo& getFileInfo() const { return fFileInfo; }
    const LoadFileOption& LoadOptions() const { return fLoadOptions; }
    QString FileName() const { return fFileInfo.Name; }
    // Keeps the name in full Unicode, cut to 511 UTF-16 units.
    void setFileName(const QString& Value);
    QString FullFileName() const { return FFullFileName; }
    void setFullFileName(const QString& Value) { FFullFileName = Value; }
    int InfoWidth() const { return fFileInfo.Width; }
    int InfoHeight() const { return fFileInfo.Height; }
    int InfoBits() const { return fFileInfo.BitsPerPixel; }
    int InfoFormat() const { return fFileInfo.Format; }
    qint64 InfoSizeMem() const { return fFileInfo.SizeMem; }
    int InfoXRes() const { return fFileInfo.XResolution; }
    int InfoYRes() const { return fFileInfo.YResolution; }
    int InfoTotalPages() const { return GetInfoTotalPages(); }
    int Page() const { return GetPage(); }
    void setPage(int Value) { SetPage(Value); }

    // --- the page ------------------------------------------------------------
    BitmapHandle& BitmapHdl() { return fhBitmap; }
    const BitmapHandle& BitmapHdl() const { return fhBitmap; }
    BitmapHandle& BackupBitmapHdl() { return fhBackupBitmap; }
    void FreeBitmap();
    bool ChangeTo8Bit();
    bool ColorResBitmap(int nBits);
    bool Grayscale(int nValue);
    bool IsGrayScaleBitmap() const;
    int ColorCount() const;
    int BitmapBits() const;
    int BitmapWidth() const;
    int BitmapHeight() const;
    int BitmapXRes() const;
    int BitmapYRes() const;
    void setBitmapXRes(int Value);
    void setBitmapYRes(int Value);
    void UpdateDPI(int DPIX, int DPIY);
    int ViewPerspective() const { return fhBitmap.ViewPerspective; }
    // The store always holds the picture top-left; the perspective is kept
    // with the page and the picture does not change.
    void setViewPerspective(int Value);

    // Rotation by theAngle hundredths of a degree, clockwise on screen for
    // positive values; see platform/imaging/raster_ops.h for the canvas rule.
    bool RotateBitmap(int theAngle, platform::TColor FillColor);
    bool Size(int X, int Y, int Resample);
    bool Sharpen(int iChange);
    // Only PNG (75) is written, atomically; see platform/imaging/raster_save.h.
    bool Save(const QString& sFileName, int iFormat, int iBitsPerPixel, int iQuality, int iFlags);
    // Device-dependent bitmaps do not exist here: False, "Feature not supported".
    bool SetDDB(void* theDC, void* theDDB, void* thePalette);

    // The system clipboard (QClipboard).
    bool Copy(int iFlags);
    bool ClipboardReady() const;
    bool CopyFromClipboard(void* hWnd = nullptr);

    bool CreateBackupBitmap();
    bool RestoreFromBackupBitmap();
    void ReleaseBackupBitmap();

    // A new image of the page owned by the caller (sharing the pixels);
    // nullptr and "No Bitmap" without a page.
    std::unique_ptr<QImage> Bitmap();
    // Points ABitmap at the page's pixels (no copy). False without a page.
    bool LEADToBitmap(QImage& ABitmap);
    void UpdateDrawingBitmap() { LEADToBitmap(FDrawingBitmap); }
    QImage& DrawingBitmap() { return FDrawingBitmap; }
    const QImage& DrawingBitmap() const { return FDrawingBitmap; }

    // Paints ASrcRect of the page into ADestRect; AClipRect is not used.
    bool PaintDC(QPainter& hDevContext, const TRect& ASrcRect, const TRect& ADestRect, const TRect& AClipRect);
    // Paints ASrcRect of the drawing bitmap into ADestRect, averaging when it
    // shrinks, and fills the rest of AClientRect with Color().
    void PaintCanvas(QPainter& ACanvas, const TRect& ASrcRect, const TRect& ADestRect, const TRect& AClientRect);
    // The own paint: the whole page, proportions kept, in AClientRect.
    void Paint(QPainter& ACanvas, const TRect& AClientRect);
    // Palettes mean nothing here: False.
    bool QueryNewPalette();
    // Asks the widget showing the image to repaint (OnInvalidate); True.
    bool ForceRepaint();

    int LastError() const { return -fLastError; }
    QString ErrorMsg() const { return GetErrorMsg(); }
    int DoMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AMessageType,
                  TMsgDlgButtons AButtonSet, int AHelpContext, TMsgDlgBtn ADefaultButton);

    // --- PDF pages as rasters (process-wide) ---------------------------------
    static bool UsePDFEngine();
    static void setUsePDFEngine(bool Value);
    static constexpr int kPDFRasterDPI = 150;

    // --- settings -----------------------------------------------------------
    int DisplayMode() const { return fDisplayMode; }
    void setDisplayMode(int Value);
    int PaintDither() const { return fPaintDither; }
    void setPaintDither(int Value);
    bool UseGDIPlus() const { return fUseGDIPlus; }
    void setUseGDIPlus(bool Value) { fUseGDIPlus = Value; }
    bool AutoSetRects() const { return fAutoSetRects; }
    void setAutoSetRects(bool Value) { fAutoSetRects = Value; }
    bool AutoRepaint() const { return fAutoRepaint; }
    void setAutoRepaint(bool Value) { fAutoRepaint = Value; }
    bool PaintScaling() const { return fPaintScaling; }
    void setPaintScaling(bool Value) { fPaintScaling = Value; }
    int PaintPalette() const { return fPaintPalette; }
    void setPaintPalette(int Value) { fPaintPalette = Value; }
    int PaintSizeMode() const { return fPaintSizeMode; }
    void setPaintSizeMode(int Value) { fPaintSizeMode = Value; }
    int RasterizeViewMode() const { return fRasterizeViewMode; }
    void setRasterizeViewMode(int Value) { fRasterizeViewMode = Value; }
    bool Floater() const { return fFloater; }
    void setFloater(bool Value) { fFloater = Value; }
    bool EnableProgressEvent() const { return fEnableProgressEvent; }
    void setEnableProgressEvent(bool Value) { fEnableProgressEvent = Value; }
    bool Dithering() const { return fDithering; }
    void setDithering(bool Value) { fDithering = Value; }
    bool AntiAliasing() const { return fAntiAliasing; }
    void setAntiAliasing(bool Value) { fAntiAliasing = Value; }
    platform::TColor Color() const { return fColor; }
    void setColor(platform::TColor Value) { fColor = Value; }
    bool Visible() const { return fVisible; }
    void setVisible(bool Value) { fVisible = Value; }

    TQMRLEADProgressEvent OnProgress;
    TQMRMessageDialogEvent OnMessageEvent;
    // Set by the widget that shows the image.
    std::function<void()> OnInvalidate;

protected:
    // Decodes page iPage of a file into `page` and fills `info`; answers a
    // status code. Everything Load needs from a file goes through here.
    virtual int LoadPageInto(const QString& sFileName, int iPage, BitmapHandle& page, FileInfo& info);
    int fLastError = platform::imaging::kSuccess;
    FileInfo fFileInfo;

private:
    platform::imaging::ProgressFn ProgressCallback();
    bool Result(int code);

    bool fAutoSetRects = false;
    bool fAutoRepaint = false;
    bool fPaintScaling = false;
    int fPaintDither = 0;
    int fPaintPalette = 0;
    int fPaintSizeMode = 0;
    int fRasterizeViewMode = 0;
    bool fFloater = false;
    bool fEnableProgressEvent = false;
    bool fDithering = true;
    bool fAntiAliasing = true;
    bool fUseGDIPlus = true;
    bool fVisible = true;
    platform::TColor fColor = platform::clBtnFace;
    QString FFullFileName;
    LoadFileOption fLoadOptions;
    BitmapHandle fhBitmap;
    BitmapHandle fhBackupBitmap;
    int fDisplayMode = 0;
    QImage FDrawingBitmap;

public:
    // The last scaled part of an image painted, kept so that painting the
    // same view again (a repaint after a takeoff, an expose) does not scale
    // the whole image again. Any change of the image changes its cache key.
    struct ScaledPart {
        qint64 Key = 0;
        QPointF Origin;
        QSizeF Scale;
        QSize Size;
        QImage Image;
    };

private:
    ScaledPart fScaledPart;
};
