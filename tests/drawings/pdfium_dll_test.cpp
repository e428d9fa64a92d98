/*
 * Checks how TQMRPDFiumDLL binds a PDFium library, without needing a real one for most cases. A
 * fake library holds a table of export names and hands out a TPDFiumResolver whose callbacks look
 * names up in that table and count loads and unloads. Tests attach the wrapper through this
 * resolver, then check its flags, its file name and global counters that the fake exports bump.
 * Those counters outlive each test, so they are zeroed just before the calls being measured.
 */
#include "drawings/pdfium_dll.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// These are globals because the exports are handed over as plain function addresses, which cannot
// carry a pointer to a fixture.
int gAddRef = 0, gRelease = 0, gInit = 0, gInitConfig = 0, gDestroy = 0, gConfigVersion = 0;
void AddRefFn() { ++gAddRef; }
void ReleaseFn() { ++gRelease; }
void InitFn() { ++gInit; }
void DestroyFn() { ++gDestroy; }
void InitConfigFn(const TFPDF_LIBRARY_CONFIG* c)
{
    ++gInitConfig;
    gConfigVersion = c->version;
}
void Dummy() {}

struct Export {
    const char* name;
    // Argument size in bytes, used only to build the decorated name.
    int bytes;
    void* fn;
};

std::vector<Export> AllExports()
{
    // One shared non-null address serves for exports that only have to be found. Its signature
    // does not match theirs, so a test must not call through them.
    auto d = reinterpret_cast<void*>(&Dummy);
    return {
        {"FPDF_AddRef", 0, reinterpret_cast<void*>(&AddRefFn)},
        {"FPDF_Release", 0, reinterpret_cast<void*>(&ReleaseFn)},
        {"FPDF_InitLibraryWithConfig", 4, reinterpret_cast<void*>(&InitConfigFn)},
        {"FPDF_LoadDocument", 8, d},    {"FPDF_LoadMemDocument", 12, d},   {"FPDF_LoadPage", 8, d},
        {"FPDF_RenderPage", 32, d},     {"FPDF_RenderPage_Close", 4, d},   {"FPDF_ClosePage", 4, d},
        {"FPDF_CloseDocument", 4, d},   {"FPDFText_LoadPage", 4, d},       {"FPDFText_ClosePage", 4, d},
        {"FPDFText_GetBoundedText", 44, d}, {"FPDF_GetPageWidth", 4, d},   {"FPDF_GetPageHeight", 4, d},
        {"FPDF_GetPageCount", 4, d},    {"FPDFPage_HasTransparency", 4, d}, {"FPDFBitmap_Create", 12, d},
        {"FPDFBitmap_CreateEx", 20, d}, {"FPDFBitmap_FillRect", 24, d},
        {"FPDF_InitLibrary", 0, reinterpret_cast<void*>(&InitFn)},
        {"FPDF_DestroyLibrary", 0, reinterpret_cast<void*>(&DestroyFn)},
        {"FPDF_SetPrintMode", 4, d},    {"FPDFPage_SetCropBox", 20, d},
    };
}

// A fake library: a table of export names, plain or decorated, without the
// names in `leaveOut`.
struct FakeLibrary {
    std::map<std::string, void*> table;
    bool alreadyLoaded = false;
    int loads = 0, unloads = 0;
    // Only the address of this member matters: it acts as the non-null library handle.
    int token = 0;

    FakeLibrary(bool decorated, std::vector<std::string> leaveOut = {})
    {
        for (const Export& e : AllExports()) {
            // The names to leave out are undecorated, so one list works for both table styles.
            if (std::find(leaveOut.begin(), leaveOut.end(), e.name) != leaveOut.end())
                continue;
            // With decoration, FPDF_LoadPage and 8 bytes become "_FPDF_LoadPage@8".
            std::string n = decorated ? "_" + std::string(e.name) + "@" + std::to_string(e.bytes) : e.name;
            table[n] = e.fn;
        }
    }

    // The callbacks capture this object by pointer, so it must stay in place and outlive the
    // wrapper using them. The tests declare the library first, so it is destroyed last.
    TPDFiumResolver Resolver()
    {
        TPDFiumResolver r;
        r.Loaded = [this](const QString&) -> void* { return alreadyLoaded ? &token : nullptr; };
        r.Load = [this](const QString& f) -> void* {
            ++loads;
            return f == "missing.so" ? nullptr : &token;
        };
        r.Symbol = [this](void*, const char* name) -> void* {
            auto it = table.find(name);
            return it == table.end() ? nullptr : it->second;
        };
        r.Unload = [this](void*) { ++unloads; };
        return r;
    }
};

void ResetCounters() { gAddRef = gRelease = gInit = gInitConfig = gDestroy = gConfigVersion = 0; }

} // namespace

TEST(PDFiumDLL, BindsPlainAndDecoratedTables)
{
    for (bool decorated : {false, true}) {
        SCOPED_TRACE(decorated);
        FakeLibrary lib(decorated);
        {
            TQMRPDFiumDLL dll(lib.Resolver());
            EXPECT_FALSE(dll.CanRelease());
            ASSERT_TRUE(dll.Attach("pdfium.so"));
            EXPECT_EQ(dll.DLLFileName(), "pdfium.so");
            EXPECT_TRUE(dll.CanRelease());
            EXPECT_TRUE(dll.CanCallPrintMode());
            EXPECT_TRUE(dll.HasAddRefExport());
            EXPECT_TRUE(dll.HasInitConfigExport());
            EXPECT_NE(dll.FPDFPage_SetCropBox, nullptr);
            EXPECT_NE(dll.FPDFBitmap_CreateEX, nullptr);
            // Without this, the second pass of the loop would start from the first pass's counts.
            ResetCounters();
            dll.AddRef();
            dll.Release();
            EXPECT_EQ(gAddRef, 1);
            EXPECT_EQ(gRelease, 1);
        }
        // The inner scope has ended, so the wrapper's destructor has already run and must have
        // unloaded exactly once.
        EXPECT_EQ(lib.unloads, 1);
    }
}

TEST(PDFiumDLL, MissingExportsAndNames)
{
    struct Case {
        const char* name;
        std::vector<std::string> leaveOut;
        bool ok;
        // Expected even when attaching fails: a missing crop box export still leaves print mode
        // callable, while a missing bitmap fill or destroy export does not.
        bool printMode;
    };
    const Case cases[] = {
        {"no crop box", {"FPDFPage_SetCropBox"}, false, true},
        {"no bitmap fill", {"FPDFBitmap_FillRect"}, false, false},
        {"no destroy", {"FPDF_DestroyLibrary"}, false, false},
        {"no print mode (optional)", {"FPDF_SetPrintMode"}, true, false},
        {"no release: no add-ref pair", {"FPDF_Release"}, true, true},
    };
    for (bool decorated : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (decorated ? " decorated" : " plain"));
            FakeLibrary lib(decorated, c.leaveOut);
            TQMRPDFiumDLL dll(lib.Resolver());
            EXPECT_EQ(dll.Attach("pdfium.so"), c.ok);
            EXPECT_EQ(dll.CanCallPrintMode(), c.printMode);
            EXPECT_EQ(dll.DLLFileName().isEmpty(), !c.ok);
        }

    FakeLibrary lib(false);
    TQMRPDFiumDLL dll(lib.Resolver());
    EXPECT_FALSE(dll.Attach(""));
    // An empty name has to be turned down before the load callback is reached.
    EXPECT_EQ(lib.loads, 0);
    EXPECT_FALSE(dll.Attach("missing.so"));
    EXPECT_FALSE(dll.CanRelease());
}

TEST(PDFiumDLL, AlreadyLoadedLibraryIsNotReleased)
{
    FakeLibrary lib(false);
    lib.alreadyLoaded = true;
    {
        TQMRPDFiumDLL dll(lib.Resolver());
        EXPECT_TRUE(dll.Attach("pdfium.so"));
        EXPECT_FALSE(dll.CanRelease());
    }
    // The handle came from the Loaded callback, so the wrapper neither loads the library nor
    // unloads it on destruction.
    EXPECT_EQ(lib.loads, 0);
    EXPECT_EQ(lib.unloads, 0);
}

TEST(PDFiumDLL, AddRefFallsBackToInitCalls)
{
    {
        // FPDF_Release is still exported here, yet its counter must stay at zero: without its
        // add-ref partner, release goes to FPDF_DestroyLibrary.
        FakeLibrary lib(false, {"FPDF_AddRef", "FPDF_InitLibraryWithConfig"});
        TQMRPDFiumDLL dll(lib.Resolver());
        ASSERT_TRUE(dll.Attach("p.so"));
        ResetCounters();
        dll.AddRef();
        dll.Release();
        EXPECT_EQ(gInit, 1);
        EXPECT_EQ(gDestroy, 1);
        // The counters only go up from zero, so a zero sum proves that none of the three was
        // called.
        EXPECT_EQ(gAddRef + gRelease + gInitConfig, 0);
    }
    {
        // With the config variant present, it is preferred over plain FPDF_InitLibrary, and the
        // config passed must carry version 2.
        FakeLibrary lib(true, {"FPDF_AddRef"});
        TQMRPDFiumDLL dll(lib.Resolver());
        ASSERT_TRUE(dll.Attach("p.so"));
        ResetCounters();
        dll.AddRef();
        EXPECT_EQ(gInitConfig, 1);
        EXPECT_EQ(gConfigVersion, 2);
        EXPECT_EQ(gInit, 0);
    }
}

TEST(PDFiumDLL, SystemResolverRefusesAFileThatIsNoLibrary)
{
    // Default construction takes no fake resolver, so a failed load is exercised without the
    // table.
    TQMRPDFiumDLL dll;
    EXPECT_FALSE(dll.Attach("/nonexistent/libpdfium-none.so"));
}
