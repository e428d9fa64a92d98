#pragma once
// TQMRDrawingCache: brings recently shown drawing pages back into their
// viewer without decoding them again (the multi-drawing takeoff window sets
// MaxCacheCount to 8).
//
// CacheDrawing stores or refreshes the page the viewers show now: for a CAD
// page a shared reference to the CAD viewer's drawing, for any other kind a
// copy of the vector viewer's image that shares its pixels (see
// drawings/drawing_cache.h). While MaxCacheCount is above 0, a store of a
// new page first evicts least recently accessed entries until the count is
// below the maximum, so a lowered maximum takes effect at the next store;
// 0 means no limit. Eviction only drops the cache's references.
//
// DeCacheDrawing restores an entry into its viewer and tells the owner,
// Sender first: OnStartLoad, then per kind (raster and PDF pages:
// OnChangeViewer, OnHandlePDFToolbar; CAD pages: OnUpdateLayout unless the
// file is a DWF, OnHandleCADToolbar, OnChangeViewer), then OnFinishLoad.
// It leaves LastAccess alone: the owner calls CacheDrawing again for the
// page it shows. The CAD viewer's paint inhibit and the PDF viewer's resize
// timer are restored also when an owner's event raises.
//
// The viewers are references (cleared when a viewer is destroyed).
#include "drawings/drawing_cache.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"

#include <QPointer>

using TChangeViewerEvent = std::function<void(TObject* Sender, TQMRViewerType AViewerType)>;
using THandleToolbarEvent = std::function<void(TObject* Sender, TQMRViewerType AViewerType)>;
using TFinishLoadEvent = std::function<void(TObject* Sender, int ADrawingIndex)>;

class TQMRDrawingCache : public TObject {
public:
    TQMRDrawingCache();
    ~TQMRDrawingCache() override;

    TQMRAdvDXFViewer* CADViewer() const { return FCADViewer; }
    void setCADViewer(TQMRAdvDXFViewer* v) { FCADViewer = v; }
    TQMRAdvVectorViewer* VectorViewer() const { return FVectorViewer; }
    void setVectorViewer(TQMRAdvVectorViewer* v) { FVectorViewer = v; }
    TDrawingCache& DrawingCache() { return *FDrawingCache; }
    int MaxCacheCount() const { return FMaxCacheCount; }
    void setMaxCacheCount(int v) { FMaxCacheCount = v; }

    // Stores or refreshes the shown page as (AFileName, APage) of drawing
    // AIndex; nothing for AIndex < 0.
    void CacheDrawing(const QString& AFileName, TQMRViewerType AViewerType, int AIndex, int APage);
    int IsInCache(const QString& AFileName, int APage) const;
    // Restores entry ACacheIndex into its viewer; -1 (or any index outside
    // the cache) does nothing.
    void DeCacheDrawing(int ACacheIndex);
    void DeleteEntry(const QString& AFileName, int APage);
    void RemoveEntry(const QString& AFileName, int APage);
    void UpdateDrawingInfo(const QString& AOldFilename, const QString& ANewFilename, int AOldPage, int ANewPage);
    void Clear();

    TChangeViewerEvent OnChangeViewer;
    TFinishLoadEvent OnFinishLoad;
    THandleToolbarEvent OnHandleCADToolbar;
    THandleToolbarEvent OnHandlePDFToolbar;
    TChangeViewerEvent OnStartLoad;
    TNotifyEvent OnUpdateLayout;

private:
    // What DeCacheDrawing restores, taken from the entry.
    struct Restored {
        TQMRViewerType Type = tv_Default;
        QString FileName;
        int Page = 0;
        int PDFDocument = -1;
        std::shared_ptr<cad::Drawing> Graphic;
        const TQMRVectorImage* Image = nullptr;
    };
    // Takes the graphic or the image of the viewer of AViewerType into Item.
    void takeFromViewer(TDrawingCacheItem& Item, TQMRViewerType AViewerType);
    void restoreImage(const Restored& Item);
    void restoreCAD(const Restored& Item);
    void restoreVector(const Restored& Item);

    QPointer<TQMRAdvDXFViewer> FCADViewer;
    QPointer<TQMRAdvVectorViewer> FVectorViewer;
    std::unique_ptr<TDrawingCache> FDrawingCache;
    int FMaxCacheCount = 0;
};
