#pragma once
// Run-time binding of a PDFium shared library: its functions are looked up by
// name, plain ("FPDF_LoadDocument") or, when the plain names are absent, in
// the decorated 32-bit form ("_FPDF_LoadDocument@8": "_", name, "@", byte
// count of the arguments). Rendering in this system never goes through it
// (pages are rendered with Qt PDF); the binding exists for the programs that
// name a PDFium file and is checked by its rules.
//
// The library is reached through a symbol resolver: by default dlopen/dlsym
// of the file the program gave; tests give a table of their own.
//
//   TQMRPDFiumDLL dll;
//   if (dll.Attach("/opt/pdfium/libpdfium.so")) { dll.AddRef(); ... dll.Release(); }
#include "foundation/qmr_base_const.h"

#include <QString>

#include <functional>
#include <memory>

// How the binding reaches a library's exports.
struct TPDFiumResolver {
    // The module already loaded under that file name, or null (the binding
    // then does not release it).
    std::function<void*(const QString& fileName)> Loaded;
    // Loads the file; null when it cannot be loaded.
    std::function<void*(const QString& fileName)> Load;
    std::function<void*(void* module, const char* name)> Symbol;
    std::function<void(void* module)> Unload;

    // dlopen (RTLD_NOLOAD first), dlsym and dlclose.
    static TPDFiumResolver System();
};

// PDFium's library configuration record, version 2.
struct TFPDF_LIBRARY_CONFIG {
    int version = 2;
    const char** m_pUserFontPaths = nullptr;
    void* m_pIsolate = nullptr;
    unsigned m_v8EmbedderSlot = 0;
};

class TQMRPDFiumDLL : public TObject {
public:
    using TNoArgs = void (*)();
    using TInitWithConfig = void (*)(const TFPDF_LIBRARY_CONFIG*);
    using TLoadDocument = void* (*)(const char* file_path, const char* password);
    using TLoadMemDocument = void* (*)(const void* data_buf, int size, const char* password);
    using TLoadPage = void* (*)(void* document, int page_index);
    using TRenderPage = void (*)(void* dc, void* page, int start_x, int start_y, int size_x, int size_y, int rotate,
                                 int flags);
    using THandle = void (*)(void* handle);
    using TTextLoadPage = void* (*)(void* page);
    using TGetBoundedText = int (*)(void* text_page, double left, double top, double right, double bottom,
                                    unsigned short* buffer, int buflen);
    using TGetSize = double (*)(void* page);
    using TGetPageCount = int (*)(void* document);
    using TSetPrintMode = int (*)(int mode);
    using TSetCropBox = void (*)(void* page, float left, float bottom, float right, float top);
    using THasTransparency = int (*)(void* page);
    using TBitmapCreate = void* (*)(int width, int height, int alpha);
    using TBitmapCreateEx = void* (*)(int width, int height, int format, void* first_scan, int stride);
    using TBitmapFillRect = void (*)(void* bitmap, int left, int top, int width, int height, unsigned long color);

    explicit TQMRPDFiumDLL(TPDFiumResolver resolver = TPDFiumResolver::System());
    ~TQMRPDFiumDLL() override;
    TQMRPDFiumDLL(const TQMRPDFiumDLL&) = delete;
    TQMRPDFiumDLL& operator=(const TQMRPDFiumDLL&) = delete;

    // Binds the library (see the header comment); true when every required
    // export was found. A failed attach keeps a library it loaded itself
    // until this object is destroyed.
    bool Attach(const QString& DLLFileName);
    // FPDF_AddRef when present, else FPDF_InitLibrary or, with
    // FPDF_InitLibraryWithConfig, that with a version 2 record.
    void AddRef();
    // FPDF_Release when present, else FPDF_DestroyLibrary.
    void Release();

    bool CanRelease() const { return FCanRelease; }
    bool CanCallPrintMode() const { return HasPrintMode; }
    QString DLLFileName() const { return FDLLFileName; }
    bool HasAddRefExport() const { return HasAddRef; }
    bool HasInitConfigExport() const { return HasInitConfig; }

    TNoArgs FPDF_AddRef = nullptr;
    TNoArgs FPDF_Release = nullptr;
    TNoArgs FPDF_InitLibrary = nullptr;
    TInitWithConfig FPDF_InitLibraryWithConfig = nullptr;
    TNoArgs FPDF_DestroyLibrary = nullptr;
    TLoadDocument FPDF_LoadDocument = nullptr;
    TLoadMemDocument FPDF_LoadMemDocument = nullptr;
    TLoadPage FPDF_LoadPage = nullptr;
    TRenderPage FPDF_RenderPage = nullptr;
    THandle FPDF_RenderPage_Close = nullptr;
    THandle FPDF_ClosePage = nullptr;
    THandle FPDF_CloseDocument = nullptr;
    TTextLoadPage FPDFText_LoadPage = nullptr;
    THandle FPDFText_ClosePage = nullptr;
    TGetBoundedText FPDFText_GetBoundedText = nullptr;
    TGetSize FPDF_GetPageWidth = nullptr;
    TGetSize FPDF_GetPageHeight = nullptr;
    TGetPageCount FPDF_GetPageCount = nullptr;
    TSetPrintMode FPDF_SetPrintMode = nullptr;
    TSetCropBox FPDFPage_SetCropBox = nullptr;
    THasTransparency FPDFPage_HasTransparency = nullptr;
    TBitmapCreate FPDFBitmap_Create = nullptr;
    TBitmapCreateEx FPDFBitmap_CreateEX = nullptr;
    TBitmapFillRect FPDFBitmap_FillRect = nullptr;

private:
    TPDFiumResolver fResolver;
    bool FCanRelease = false;
    void* DLLHandle = nullptr;
    bool HasAddRef = false;
    bool HasInitConfig = false;
    bool HasPrintMode = false;
    QString FDLLFileName;
};
