/*
 * Moves page content between the viewers and a TDrawingCache. CacheDrawing fills an entry from the
 * viewer that matches its type; DeCacheDrawing copies an entry's data out and hands it to the
 * restore helper for that type, calling the owner's events along the way. Those events may alter
 * the cache or destroy a viewer, so an index or reference into the cache must not be kept across
 * them, and the file name with the page serves as the lasting key.
 */
#include "drawings/ui/qmr_drawing_cache.h"

TQMRDrawingCache::TQMRDrawingCache() : FDrawingCache(std::make_unique<TDrawingCache>()) {}

TQMRDrawingCache::~TQMRDrawingCache() = default;

void TQMRDrawingCache::takeFromViewer(TDrawingCacheItem& Item, TQMRViewerType AViewerType)
{
    if (AViewerType == tv_CAD) {
        // Without a CAD viewer the entry's graphic is set to null, whereas the image branch below
        // leaves the entry as it was when there is no image.
        Item.setCADGraphic(FCADViewer ? FCADViewer->CADGraphic() : nullptr);
        return;
    }
    TQMRVectorImage* img = FVectorViewer ? FVectorViewer->VectorImage() : nullptr;
    if (img) {
        Item.setLEADImage(*img);
        Item.setPDFDocument(img->PDFDocument());
    }
}

void TQMRDrawingCache::CacheDrawing(const QString& AFileName, TQMRViewerType AViewerType, int AIndex, int APage)
{
    if (AIndex < 0)
        return;
    TDrawingCache& cache = *FDrawingCache;
    const int at = cache.IsInCache(AFileName, APage);
    if (at >= 0) {
        TDrawingCacheItem& e = cache.Items(at);
        cache.Touch(e);
        // On a hit the stored viewer type decides the source; the AViewerType and AIndex arguments
        // are not used.
        takeFromViewer(e, e.ViewerType());
        return;
    }
    if (FMaxCacheCount > 0)
        while (cache.Count() >= FMaxCacheCount && cache.RemoveOldest()) {
        }
    TDrawingCacheItem& e = cache.Add();
    cache.Touch(e);
    e.setDrawingIndex(AIndex);
    e.setViewerType(AViewerType);
    takeFromViewer(e, AViewerType);
    e.setFileName(AFileName);
    e.setPage(APage);
}

int TQMRDrawingCache::IsInCache(const QString& AFileName, int APage) const
{
    return FDrawingCache->IsInCache(AFileName, APage);
}

void TQMRDrawingCache::restoreImage(const Restored& Item)
{
    TQMRVectorImage* img = FVectorViewer ? FVectorViewer->VectorImage() : nullptr;
    // With no cached image the viewer keeps what it shows. This helper raises no events;
    // DeCacheDrawing does so for these types.
    if (img && Item.Image) {
        img->Assign(*Item.Image);
        img->UpdateDrawingBitmap();
        FVectorViewer->InvalidateControl();
    }
}

void TQMRDrawingCache::restoreCAD(const Restored& Item)
{
    if (!FCADViewer)
        return;
    struct PaintBracket {
        // A QPointer, because an owner's event may destroy the viewer before the bracket ends.
        QPointer<TQMRAdvDXFViewer> viewer;
        ~PaintBracket()
        {
            if (viewer)
                viewer->setPaintInhibit(false);
        }
    } bracket{FCADViewer};
    FCADViewer->setPaintInhibit(true);
    // Passes the cached graphic along with the name and page. It may be null if no CAD viewer was
    // set when the page was stored.
    FCADViewer->setFileNamePaged(Item.FileName, Item.Page, Item.Graphic);
    if (GetFileTypeFromExt(Item.FileName) != pqft_CAD2 && OnUpdateLayout)
        OnUpdateLayout(this);
    if (OnHandleCADToolbar)
        OnHandleCADToolbar(this, Item.Type);
    if (OnChangeViewer)
        OnChangeViewer(this, Item.Type);
}

void TQMRDrawingCache::restoreVector(const Restored& Item)
{
    if (!FVectorViewer)
        return;
    struct TimerBracket {
        QPointer<TQMRAdvVectorViewer> viewer;
        ~TimerBracket()
        {
            if (viewer)
                viewer->setEnableResizeTimer(true);
        }
    } bracket{FVectorViewer};
    FVectorViewer->setEnableResizeTimer(false);
    // The image is about to change, so a snap matrix built for the previous one must not be
    // reused.
    FVectorViewer->setSnapMatrixValid(false);
    TQMRVectorImage* img = FVectorViewer->VectorImage();
    if (img && Item.Image) {
        img->Assign(*Item.Image);
        // Document first, then page, then the bitmap, so that the bitmap is updated with both
        // already in place.
        img->SelectDocument(Item.PDFDocument);
        img->setPage(Item.Page);
        img->UpdateDrawingBitmap();
        FVectorViewer->InvalidateControl();
    }
    if (OnChangeViewer)
        OnChangeViewer(this, Item.Type);
    if (OnHandlePDFToolbar)
        OnHandlePDFToolbar(this, Item.Type);
}

void TQMRDrawingCache::DeCacheDrawing(int ACacheIndex)
{
    if (ACacheIndex < 0 || ACacheIndex >= FDrawingCache->Count())
        return;
    // The owner's events may change the cache: work from a snapshot and
    // look the entry up again after OnStartLoad.
    Restored r;
    {
        const TDrawingCacheItem& e = FDrawingCache->Items(ACacheIndex);
        r.Type = e.ViewerType();
        r.FileName = e.FileName();
        r.Page = e.Page();
        r.PDFDocument = e.PDFDocument();
        // The shared pointer keeps the drawing alive even if OnStartLoad drops the entry.
        r.Graphic = e.CADGraphic();
    }
    const int drawingIndex = FDrawingCache->Items(ACacheIndex).DrawingIndex();
    if (OnStartLoad)
        OnStartLoad(this, r.Type);
    // Gives -1 if OnStartLoad removed the page. An image page then restores no pixels, but a CAD
    // page still can, from r.Graphic.
    const int at = FDrawingCache->IsInCache(r.FileName, r.Page);
    std::unique_ptr<TQMRVectorImage> keep;
    if (at >= 0 && FDrawingCache->Items(at).LEADImage()) {
        // A copy of the cached image (sharing its pixels) survives an event
        // that drops the entry.
        keep = std::make_unique<TQMRVectorImage>();
        keep->Assign(*FDrawingCache->Items(at).LEADImage());
        // A plain pointer owned by keep, which therefore has to live until the switch is done.
        r.Image = keep.get();
    }
    switch (r.Type) {
    case tv_Raster:
    case tv_Acrobat:
    case tv_RasterPDF:
        restoreImage(r);
        if (OnChangeViewer)
            OnChangeViewer(this, r.Type);
        if (OnHandlePDFToolbar)
            OnHandlePDFToolbar(this, r.Type);
        break;
    case tv_CAD:
        restoreCAD(r);
        break;
    case tv_Vector:
        restoreVector(r);
        break;
    // Other types restore nothing, yet OnFinishLoad still follows, so the owner can pair it with
    // OnStartLoad.
    default:
        break;
    }
    // Uses the index read before OnStartLoad, since the entry may be gone by now.
    if (OnFinishLoad)
        OnFinishLoad(this, drawingIndex);
}

void TQMRDrawingCache::DeleteEntry(const QString& AFileName, int APage) { FDrawingCache->DeleteEntry(AFileName, APage); }

void TQMRDrawingCache::RemoveEntry(const QString& AFileName, int APage) { FDrawingCache->RemoveEntry(AFileName, APage); }

void TQMRDrawingCache::UpdateDrawingInfo(const QString& AOldFilename, const QString& ANewFilename, int AOldPage,
                                         int ANewPage)
{
    FDrawingCache->UpdateDrawingInfo(AOldFilename, ANewFilename, AOldPage, ANewPage);
}

void TQMRDrawingCache::Clear() { FDrawingCache->Clear(); }
