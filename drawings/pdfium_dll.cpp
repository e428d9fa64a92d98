/*
 * Binds the exports of a PDFium library to typed function pointers and starts or stops the library
 * through them. Attach finds or loads the module, learns from one probe how its names are written
 * and fills the pointers; AddRef and Release then choose their calls by what Attach found. The
 * destructor unloads a module only when the last Attach loaded it itself.
 */
#include "drawings/pdfium_dll.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

TPDFiumResolver TPDFiumResolver::System()
{
    TPDFiumResolver r;
    r.Loaded = [](const QString& fileName) -> void* {
        QByteArray name = fileName.toLocal8Bit();
        // RTLD_NOLOAD yields a handle only for a library already in the process, but it still
        // takes a reference, which the dlclose gives back.
        void* h = dlopen(name.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            dlclose(h); // only asked whether it is loaded; its owner keeps it
        return h;
    };
    r.Load = [](const QString& fileName) -> void* {
        QByteArray name = fileName.toLocal8Bit();
        // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call;
        // RTLD_LOCAL keeps its symbols from satisfying libraries loaded afterwards.
        return dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    };
    r.Symbol = [](void* module, const char* name) -> void* { return dlsym(module, name); };
    r.Unload = [](void* module) { dlclose(module); };
    return r;
}

TQMRPDFiumDLL::TQMRPDFiumDLL(TPDFiumResolver resolver) : fResolver(std::move(resolver)) {}

TQMRPDFiumDLL::~TQMRPDFiumDLL()
{
    if (FCanRelease && DLLHandle && fResolver.Unload)
        fResolver.Unload(DLLHandle);
}

bool TQMRPDFiumDLL::Attach(const QString& DLLFileName)
{
    FCanRelease = false;
    if (DLLFileName.isEmpty())
        return false;
    void* module = fResolver.Loaded ? fResolver.Loaded(DLLFileName) : nullptr;
    if (!module && fResolver.Load) {
        module = fResolver.Load(DLLFileName);
        FCanRelease = module != nullptr;
    }
    if (!module)
        return false;
    DLLHandle = module;

    // This single probe decides the spelling for the whole library: FPDF_RenderPage is looked up
    // as it stands, or as _FPDF_RenderPage@32.
    bool plain = fResolver.Symbol(module, "FPDF_LoadDocument") != nullptr;
    auto find = [&](const char* name, int bytes) -> void* {
        std::string n = plain ? std::string(name) : "_" + std::string(name) + "@" + std::to_string(bytes);
        return fResolver.Symbol(module, n.c_str());
    };
    bool ok = true;
    // A miss clears ok for good but does not stop the search, so the fields after it are still
    // filled.
    auto required = [&](auto& field, const char* name, int bytes) {
        field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(find(name, bytes));
        ok = ok && field != nullptr;
    };
    auto optional = [&](auto& field, const char* name, int bytes) {
        field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(find(name, bytes));
        return field != nullptr;
    };

    bool addRef = optional(FPDF_AddRef, "FPDF_AddRef", 0);
    bool release = optional(FPDF_Release, "FPDF_Release", 0);
    // The pair counts only when complete, so that AddRef and Release use matching calls.
    HasAddRef = addRef && release;
    HasInitConfig = optional(FPDF_InitLibraryWithConfig, "FPDF_InitLibraryWithConfig", 4);

    required(FPDF_LoadDocument, "FPDF_LoadDocument", 8);
    required(FPDF_LoadMemDocument, "FPDF_LoadMemDocument", 12);
    required(FPDF_LoadPage, "FPDF_LoadPage", 8);
    required(FPDF_RenderPage, "FPDF_RenderPage", 32);
    required(FPDF_RenderPage_Close, "FPDF_RenderPage_Close", 4);
    required(FPDF_ClosePage, "FPDF_ClosePage", 4);
    required(FPDF_CloseDocument, "FPDF_CloseDocument", 4);
    required(FPDFText_LoadPage, "FPDFText_LoadPage", 4);
    required(FPDFText_ClosePage, "FPDFText_ClosePage", 4);
    // In the 32-bit form two pointers, four doubles and an int make 4 + 32 + 4 + 4 = 44 bytes.
    required(FPDFText_GetBoundedText, "FPDFText_GetBoundedText", 44);
    required(FPDF_GetPageWidth, "FPDF_GetPageWidth", 4);
    required(FPDF_GetPageHeight, "FPDF_GetPageHeight", 4);
    required(FPDF_GetPageCount, "FPDF_GetPageCount", 4);
    required(FPDFPage_HasTransparency, "FPDFPage_HasTransparency", 4);
    required(FPDFBitmap_Create, "FPDFBitmap_Create", 12);
    required(FPDFBitmap_CreateEX, "FPDFBitmap_CreateEx", 20);
    required(FPDFBitmap_FillRect, "FPDFBitmap_FillRect", 24);
    required(FPDF_InitLibrary, "FPDF_InitLibrary", 0);
    required(FPDF_DestroyLibrary, "FPDF_DestroyLibrary", 0);
    if (!ok)
        return false;
    HasPrintMode = optional(FPDF_SetPrintMode, "FPDF_SetPrintMode", 4);
    required(FPDFPage_SetCropBox, "FPDFPage_SetCropBox", 20);
    if (!ok)
        return false;
    FDLLFileName = DLLFileName;
    return true;
}

void TQMRPDFiumDLL::AddRef()
{
    if (HasAddRef) {
        FPDF_AddRef();
    } else if (!HasInitConfig) {
        // Before a successful lookup this pointer is null and the call does nothing.
        if (FPDF_InitLibrary)
            FPDF_InitLibrary();
    } else {
        TFPDF_LIBRARY_CONFIG config;
        FPDF_InitLibraryWithConfig(&config);
    }
}

void TQMRPDFiumDLL::Release()
{
    if (HasAddRef)
        FPDF_Release();
    else if (FPDF_DestroyLibrary)
        FPDF_DestroyLibrary();
}
