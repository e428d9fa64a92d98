#pragma once
// TDrawingCache: the decoded drawing pages kept for a quick return, keyed by
// file name (compared exactly) and page (the layout number for CAD pages).
//
// An entry holds either a shared reference to the CAD drawing that a CAD
// viewer showed, or its own TQMRVectorImage assigned from the raster or PDF
// viewer's image. The image copy shares the page's pixels with the viewer's
// image until one of them changes (copy on write) and drops its drawing
// bitmap, so caching a page costs no second copy of its pixels. Removing an
// entry in any way (eviction, DeleteEntry, RemoveEntry, Clear) only drops the
// entry's references: a viewer that still shows the drawing keeps it.
//
// Access order: every store or refresh stamps LastAccess with platform::Now()
// (a date for callers) and takes the next value of a monotonic access
// counter; Oldest answers the entry with the smallest counter, so entries
// stamped within one clock tick still have an order.
//
//   TDrawingCache cache;
//   TDrawingCacheItem& e = cache.Add();
//   e.setFileName(name); e.setPage(1); e.setCADGraphic(viewer.CADGraphic());
//   cache.Touch(e);
//   int i = cache.IsInCache(name, 1);          // 0
#include "drawings/vector_image.h"
#include "foundation/qmr_base_const.h"
#include "platform/core/clock.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace cad {
class Drawing;
}

class TDrawingCacheItem {
public:
    TDrawingCacheItem();
    ~TDrawingCacheItem();
    TDrawingCacheItem(const TDrawingCacheItem&) = delete;
    TDrawingCacheItem& operator=(const TDrawingCacheItem&) = delete;

    // The own image copy; null until an image was stored.
    TQMRVectorImage* LEADImage() const { return fLEADImage.get(); }
    // Creates the own image when missing and assigns Value into it; the
    // copy keeps no drawing bitmap (0 x 0).
    void setLEADImage(const TQMRLEADImage& Value);
    const std::shared_ptr<cad::Drawing>& CADGraphic() const { return fCADGraphic; }
    void setCADGraphic(std::shared_ptr<cad::Drawing> Value) { fCADGraphic = std::move(Value); }
    // Drops the CAD graphic reference first, then the image copy.
    void Free();

    platform::TDateTime LastAccess() const { return fLastAccess; }
    void setLastAccess(platform::TDateTime Value) { fLastAccess = Value; }
    std::uint64_t AccessOrder() const { return fAccessOrder; }
    TQMRViewerType ViewerType() const { return fViewerType; }
    void setViewerType(TQMRViewerType Value) { fViewerType = Value; }
    QString FileName() const { return fFileName; }
    void setFileName(const QString& Value) { fFileName = Value; }
    int Page() const { return fPage; }
    void setPage(int Value) { fPage = Value; }
    int DrawingIndex() const { return fDrawingIndex; }
    void setDrawingIndex(int Value) { fDrawingIndex = Value; }
    int PDFDocument() const { return FPDFDocument; }
    void setPDFDocument(int Value) { FPDFDocument = Value; }

private:
    friend class TDrawingCache;
    std::unique_ptr<TQMRVectorImage> fLEADImage;
    std::shared_ptr<cad::Drawing> fCADGraphic;
    platform::TDateTime fLastAccess = 0;
    std::uint64_t fAccessOrder = 0;
    TQMRViewerType fViewerType = tv_Default;
    QString fFileName;
    int fPage = 0;
    int fDrawingIndex = 0;
    int FPDFDocument = -1;
};

class TDrawingCache {
public:
    TDrawingCache();
    ~TDrawingCache();
    TDrawingCache(const TDrawingCache&) = delete;
    TDrawingCache& operator=(const TDrawingCache&) = delete;

    int Count() const { return int(fItems.size()); }
    // Index 0 .. Count - 1; an index outside raises Exception.
    TDrawingCacheItem& Items(int Index) const;
    // Appends an empty entry and answers it.
    TDrawingCacheItem& Add();
    // Stamps the entry: LastAccess from the process clock, the next access
    // order value.
    void Touch(TDrawingCacheItem& Item);

    // Removes every entry, dropping its references.
    void Clear();
    // Removes the entry of that file and page (nothing when absent).
    void DeleteEntry(const QString& AFileName, int APage);
    void RemoveEntry(const QString& AFileName, int APage);
    void Delete(int Index);
    // The entry index of that file (exact comparison) and page, -1 when absent.
    int IsInCache(const QString& AFileName, int APage) const;
    // The first entry with that drawing index, -1 when none.
    int IsInCache(int ADrawingIndex) const;
    // The least recently accessed entry, -1 for an empty cache.
    int Oldest() const;
    // Evicts the least recently accessed entry; False when empty.
    bool RemoveOldest();
    // Re-keys the entry of (AOldFilename, AOldPage); nothing when absent.
    void UpdateDrawingInfo(const QString& AOldFilename, const QString& ANewFilename, int AOldPage, int ANewPage);

private:
    std::vector<std::unique_ptr<TDrawingCacheItem>> fItems;
    std::uint64_t fAccessCounter = 0;
};
