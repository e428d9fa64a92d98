/*
 * Owns the decoded pages in one flat vector and finds them by linear scan. A caller gets a blank
 * entry from Add, fills in its key and content, and passes it to Touch, whose counter Oldest and
 * RemoveOldest read to choose what to evict. No size limit is applied here, so the caller decides
 * when to evict. Indexes are positions in the vector and hold only until the next removal.
 */
#include "drawings/drawing_cache.h"

#include "platform/cad/cad_drawing.h"

TDrawingCacheItem::TDrawingCacheItem() = default;
TDrawingCacheItem::~TDrawingCacheItem() { Free(); }

void TDrawingCacheItem::setLEADImage(const TQMRLEADImage& Value)
{
    if (!fLEADImage)
        fLEADImage = std::make_unique<TQMRVectorImage>();
    fLEADImage->Assign(Value);
    // Only the decoded page stays; the screen bitmap is rebuilt on return.
    fLEADImage->DrawingBitmap() = QImage();
}

void TDrawingCacheItem::Free()
{
    fCADGraphic.reset();
    fLEADImage.reset();
}

TDrawingCache::TDrawingCache() = default;
TDrawingCache::~TDrawingCache() { Clear(); }

TDrawingCacheItem& TDrawingCache::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return *fItems[std::size_t(Index)];
}

TDrawingCacheItem& TDrawingCache::Add()
{
    // Entries sit behind pointers, so the returned reference survives later growth of the vector
    // and ends only when its entry is removed. Until Touch is called the access order is 0, which
    // makes a new entry the first to be evicted.
    fItems.push_back(std::make_unique<TDrawingCacheItem>());
    return *fItems.back();
}

void TDrawingCache::Touch(TDrawingCacheItem& Item)
{
    Item.fLastAccess = platform::Now();
    Item.fAccessOrder = ++fAccessCounter;
}

void TDrawingCache::Clear()
{
    // Each entry drops its graphic, then its image, as it goes.
    fItems.clear();
}

void TDrawingCache::Delete(int Index)
{
    // An index out of range is ignored, so the -1 of a failed IsInCache can be passed straight in.
    // Later entries move down by one.
    if (Index >= 0 && Index < Count())
        fItems.erase(fItems.begin() + Index);
}

void TDrawingCache::DeleteEntry(const QString& AFileName, int APage) { Delete(IsInCache(AFileName, APage)); }

void TDrawingCache::RemoveEntry(const QString& AFileName, int APage) { Delete(IsInCache(AFileName, APage)); }

int TDrawingCache::IsInCache(const QString& AFileName, int APage) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[std::size_t(i)]->fPage == APage && fItems[std::size_t(i)]->fFileName == AFileName)
            return i;
    return -1;
}

int TDrawingCache::IsInCache(int ADrawingIndex) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[std::size_t(i)]->fDrawingIndex == ADrawingIndex)
            return i;
    return -1;
}

int TDrawingCache::Oldest() const
{
    int oldest = -1;
    // The strict comparison lets the lower index win a tie, as between two entries never touched
    // (both 0).
    for (int i = 0; i < Count(); ++i)
        if (oldest < 0 || fItems[std::size_t(i)]->fAccessOrder < fItems[std::size_t(oldest)]->fAccessOrder)
            oldest = i;
    return oldest;
}

bool TDrawingCache::RemoveOldest()
{
    const int oldest = Oldest();
    if (oldest < 0)
        return false;
    Delete(oldest);
    return true;
}

void TDrawingCache::UpdateDrawingInfo(const QString& AOldFilename, const QString& ANewFilename, int AOldPage,
                                      int ANewPage)
{
    const int i = IsInCache(AOldFilename, AOldPage);
    if (i < 0)
        return;
    // Only the key changes; the content and the access order stay.
    fItems[std::size_t(i)]->fFileName = ANewFilename;
    fItems[std::size_t(i)]->fPage = ANewPage;
}
