/*
 * Keeps the loaded documents in a table by id and answers queries about the selected one. Loading
 * parses the bytes with qpdf and gathers the page list, and the finished record enters the table
 * only when all of that worked. Page queries start from the selected page's dictionary and climb
 * its tree for inherited entries. Optional content is read on first use and cached in the record,
 * with the view states kept apart from it.
 */
#include "platform/pdf/pdf_document.h"

#include "platform/pdf/pdf_handle_p.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDFExc.hh>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace platform {

namespace {

// Page-tree nodes followed upwards for inherited attributes.
constexpr int kMaxTreeDepth = 64;

} // namespace

// The file's bytes with the qpdf document that reads them in place: objects
// of the document keep both alive, also after the document is removed.
struct LoadedBytes {
    // Must stand before the qpdf document: members are destroyed in reverse order, so the bytes
    // outlast their reader.
    QByteArray bytes;
    QPDF qpdf;
};

struct PdfDocumentLibrary::Document {
    QByteArray bytes; // shares the loaded bytes
    std::shared_ptr<QPDF> qpdf;
    std::vector<PdfObject> pages;
    // Counts from 1, while `pages` is indexed from 0.
    int selectedPage = 1;
    QString fileName;
    mutable std::optional<PdfOptionalContent> optionalContent;
    mutable std::vector<bool> groupVisible; // by group id - 1; filled on first use
    quint64 visibilityChanges = 0;
};

// Tries the key on the page itself and then on each Parent, so the nearest value wins. A null page
// gives a null object.
PdfObject InheritedPageAttribute(const PdfObject& page, const char* key)
{
    PdfObject node = page;
    std::set<std::pair<int, int>> seen;
    for (int depth = 0; depth < kMaxTreeDepth && node.IsDictionary(); ++depth) {
        PdfObject value = node.Get(key);
        if (!value.IsNull())
            return value;
        // A node seen before means a loop. Direct objects have number 0 and can't be recognised
        // again, so for them only the depth limit ends the walk.
        if (node.ObjectNumber() != 0 && !seen.insert({node.ObjectNumber(), node.Generation()}).second)
            break;
        node = node.Get("Parent");
    }
    return PdfObject();
}

// Writes `box` only when all four items are good, so the caller's value survives a failure.
bool PdfPageBox(const PdfObject& page, const char* boxName, PdfRect& box)
{
    PdfObject a = InheritedPageAttribute(page, boxName);
    // Count is 0 for a missing box or one that is no array, so this test covers these too.
    if (a.Count() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        // NaN can serve as the mark for "no number" because Number never returns a non-finite
        // value from the file.
        v[i] = a.At(i).Number(std::nan(""));
        if (std::isnan(v[i]))
            return false;
    }
    // The corners may be stored in either order: [612 792 0 0] becomes 0, 0, 612, 792.
    box = PdfRect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    return true;
}

// The nearest Resources dictionary counts as a whole: a name it lacks is not sought in the one of
// a parent node.
PdfObject PdfPageResource(const PdfObject& page, const char* category, const QByteArray& name)
{
    return InheritedPageAttribute(page, "Resources").Get(category).Get(name.constData());
}

// Defined here because destroying the table needs the complete Document type, which the header
// only declares.
PdfDocumentLibrary::PdfDocumentLibrary() = default;
PdfDocumentLibrary::~PdfDocumentLibrary() = default;

int PdfDocumentLibrary::LoadFromFile(const QString& fileName)
{
    QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists()) {
        fLastErrorCode = ErrorNotFound;
        fLastErrorText = QStringLiteral("File not found: %1").arg(fileName);
        return 0;
    }
    // Only a regular file is read: the reads of a FIFO or a device would
    // wait or go on for ever.
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        fLastErrorCode = ErrorCannotOpen;
        fLastErrorText = QStringLiteral("Cannot open file: %1").arg(fileName);
        return 0;
    }
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so a read that broke off shows only in the file's error
    // state.
    if (file.error() != QFileDevice::NoError) {
        fLastErrorCode = ErrorCannotOpen;
        fLastErrorText = QStringLiteral("Cannot read file: %1").arg(fileName);
        return 0;
    }
    int id = LoadFromString(bytes);
    // The name is set after the document was selected, so an override of SelectDocument still
    // finds it empty.
    if (id != 0)
        fDocuments[id]->fileName = info.canonicalFilePath();
    return id;
}

// Builds the whole record before it touches the table. Each failing path sets the error fields and
// drops the record on return.
int PdfDocumentLibrary::LoadFromString(const QByteArray& bytes)
{
    auto doc = std::make_unique<Document>();
    auto loaded = std::make_shared<LoadedBytes>();
    loaded->bytes = bytes;
    doc->bytes = bytes;
    // Owns the whole LoadedBytes but points at the qpdf document inside it, so every object that
    // holds this pointer keeps the bytes alive as well.
    doc->qpdf = std::shared_ptr<QPDF>(loaded, &loaded->qpdf);
    try {
        doc->qpdf->setSuppressWarnings(true);
        doc->qpdf->processMemoryFile("PDF document", loaded->bytes.constData(), std::size_t(loaded->bytes.size()), "");
        for (const QPDFObjectHandle& page : doc->qpdf->getAllPages())
            doc->pages.push_back(MakePdfObject(page, doc->qpdf));
    } catch (const QPDFExc& e) {
        // QPDFExc is itself a std::exception, so its handler must come before the general one. Its
        // error code tells a missing password from damage.
        bool password = e.getErrorCode() == qpdf_e_password;
        fLastErrorCode = password ? ErrorPassword : ErrorDamaged;
        fLastErrorText = password ? QStringLiteral("The document needs a password")
                                  : QStringLiteral("Damaged document: %1").arg(QString::fromStdString(e.getMessageDetail()));
        return 0;
    } catch (const std::exception& e) {
        fLastErrorCode = ErrorDamaged;
        fLastErrorText = QStringLiteral("Damaged document: %1").arg(QString::fromUtf8(e.what()));
        return 0;
    }
    if (doc->pages.empty()) {
        fLastErrorCode = ErrorDamaged;
        fLastErrorText = QStringLiteral("Damaged document: no pages");
        return 0;
    }
    return Add(std::move(doc));
}

// Takes ownership, gives out the next id and clears the error of an earlier load. The record must
// be in the table before the selection, as SelectDocument refuses unknown ids.
int PdfDocumentLibrary::Add(std::unique_ptr<Document> doc)
{
    int id = fNextID++;
    fDocuments[id] = std::move(doc);
    fLastErrorCode = 0;
    fLastErrorText.clear();
    SelectDocument(id); // through an override, so that a subclass follows
    return id;
}

int PdfDocumentLibrary::SelectDocument(int documentID)
{
    if (!fDocuments.count(documentID))
        return 0;
    fSelected = documentID;
    return 1;
}

int PdfDocumentLibrary::RemoveDocument(int documentID)
{
    if (!fDocuments.erase(documentID))
        return 0;
    // 0 is free to mean "none" because ids start at 1.
    if (fSelected == documentID)
        fSelected = 0;
    return 1;
}

int PdfDocumentLibrary::SelectPage(int pageNumber)
{
    Document* doc = Selected();
    if (!doc || pageNumber < 1 || pageNumber > int(doc->pages.size()))
        return 0;
    doc->selectedPage = pageNumber;
    return 1;
}

// Looks the id up on each call instead of keeping a pointer, so a removed document gives null, not
// a dangling pointer.
PdfDocumentLibrary::Document* PdfDocumentLibrary::Selected() const
{
    auto it = fDocuments.find(fSelected);
    return it == fDocuments.end() ? nullptr : it->second.get();
}

int PdfDocumentLibrary::SelectedDocument() const { return Selected() ? fSelected : 0; }

int PdfDocumentLibrary::SelectedPage() const
{
    Document* doc = Selected();
    return doc ? doc->selectedPage : 0;
}

QByteArray PdfDocumentLibrary::DocumentBytes() const
{
    Document* doc = Selected();
    return doc ? doc->bytes : QByteArray();
}

int PdfDocumentLibrary::DocumentCount() const { return int(fDocuments.size()); }

std::vector<int> PdfDocumentLibrary::DocumentIDs() const
{
    // The map is sorted by id and ids only grow, so this is the order of loading.
    std::vector<int> ids;
    for (const auto& [id, doc] : fDocuments)
        ids.push_back(id);
    return ids;
}

QString PdfDocumentLibrary::DocumentFileName() const
{
    Document* doc = Selected();
    return doc ? doc->fileName : QString();
}

int PdfDocumentLibrary::PageCount() const
{
    Document* doc = Selected();
    return doc ? int(doc->pages.size()) : 0;
}

PdfObject PdfDocumentLibrary::PageDictionary() const
{
    Document* doc = Selected();
    if (!doc)
        return PdfObject();
    // The index is in range: SelectPage keeps the number between 1 and the page count, and a
    // document without pages is never stored.
    return doc->pages[std::size_t(doc->selectedPage - 1)];
}

bool PdfDocumentLibrary::PageBox(const char* boxName, PdfRect& box) const
{
    return PdfPageBox(PageDictionary(), boxName, box);
}

// The bounds keep the cast in range and a fraction is cut off. The angle is not normalised: -90
// and 450 come back as they are.
int PdfDocumentLibrary::PageRotation() const
{
    double r = InheritedPageAttribute(PageDictionary(), "Rotate").Number();
    if (r > 1e9 || r < -1e9)
        return 0;
    return int(r);
}

QByteArray PdfDocumentLibrary::PageContent() const
{
    // Read from the page alone, since content is not inherited.
    PdfObject contents = PageDictionary().Get("Contents");
    if (contents.IsStream())
        return contents.StreamData();
    // An array may name one stream many times: the page's content ends at
    // the stream limit as one stream's data does.
    const qint64 limit = MaxPdfStreamBytes();
    QByteArray out;
    int n = contents.Count();
    for (int i = 0; i < n && out.size() < limit; ++i) {
        // The line feed keeps the last token of one stream from running into the first of the
        // next.
        if (i > 0)
            out.append('\n');
        out.append(contents.At(i).StreamData());
    }
    // The last stream can overshoot: with a limit of 10, 8 bytes, a line feed and 5 more make 14,
    // cut to 10.
    if (out.size() > limit)
        out.truncate(limit);
    return out;
}

PdfObject PdfDocumentLibrary::PageResource(const char* category, const QByteArray& name) const
{
    return PdfPageResource(PageDictionary(), category, name);
}

// The reference points into the document's record, so it ends with RemoveDocument.
const PdfOptionalContent& PdfDocumentLibrary::OptionalContent() const
{
    static const PdfOptionalContent kNone;
    Document* doc = Selected();
    if (!doc)
        return kNone;
    if (!doc->optionalContent) {
        PdfObject catalog;
        // qpdf throws when the file has no usable catalog. The null object is then read instead,
        // and that result is cached like any other.
        try {
            catalog = MakePdfObject(doc->qpdf->getRoot(), doc->qpdf);
        } catch (const std::exception&) {
        }
        doc->optionalContent = ReadOptionalContent(catalog);
    }
    return *doc->optionalContent;
}

int PdfDocumentLibrary::OptionalContentGroupVisible(int groupId) const
{
    const PdfOptionalContent& oc = OptionalContent();
    Document* doc = Selected();
    if (!doc || !oc.Group(groupId))
        return -1;
    // The sizes differ only until the first fill, which copies the file's default states.
    if (doc->groupVisible.size() != oc.Groups.size()) {
        doc->groupVisible.clear();
        for (const PdfOptionalContentGroup& g : oc.Groups)
            doc->groupVisible.push_back(g.Visible);
    }
    return doc->groupVisible[std::size_t(groupId - 1)] ? 1 : 0;
}

int PdfDocumentLibrary::SetOptionalContentGroupVisible(int groupId, bool visible)
{
    // This call also fills `groupVisible`, which the write below relies on.
    int current = OptionalContentGroupVisible(groupId);
    if (current < 0)
        return 0;
    // Setting the state a group already has is not counted, so a renderer sees no change.
    if ((current == 1) != visible) {
        Document* doc = Selected();
        doc->groupVisible[std::size_t(groupId - 1)] = visible;
        ++doc->visibilityChanges;
    }
    return 1;
}

quint64 PdfDocumentLibrary::OptionalContentChanges() const
{
    Document* doc = Selected();
    return doc ? doc->visibilityChanges : 0;
}

} // namespace platform
