#pragma once
// The loaded PDF documents of one PDF library object, read through qpdf.
//
// Documents are opened from a file or from memory with an empty user
// password and get integer ids from 1 that are never reused. One document and
// one of its pages are selected at a time; the page operations answer for
// that page. Loading selects the new document and its first page.
//
// Errors follow the codes the rest of the system knows from its PDF kit:
//   401 the file cannot be opened (unreadable, a folder, ...)
//   404 the document needs a password
//   409 the document is damaged beyond repair (or is no PDF at all)
//   411 the file does not exist
// A failed load returns 0, sets LastErrorCode and LastErrorText and leaves
// every loaded document and the selection as they were. qpdf repairs what it
// can (a broken cross-reference table, a missing length), so a repairable
// file opens; its warnings are not printed.
//
//   PdfDocumentLibrary lib;
//   int id = lib.LoadFromFile("/tmp/a.pdf");      // 0 on failure
//   lib.SelectPage(2);
//   QByteArray ops = lib.PageContent();           // decoded and joined
#include "platform/pdf/optional_content.h"
#include "platform/pdf/pdf_object.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace platform {

// A page box, corners ordered (X1 <= X2, Y1 <= Y2).
struct PdfRect {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const PdfRect&) const = default;
};

// An attribute of a page dictionary, looked up through its page-tree parents
// (at most 64 levels; a loop in the tree ends the search).
PdfObject InheritedPageAttribute(const PdfObject& page, const char* key);
// A box of a page ("MediaBox", "CropBox", ...) through the page tree; false
// unless it is an array of four finite numbers.
bool PdfPageBox(const PdfObject& page, const char* boxName, PdfRect& box);
// A resource of a page by category and name ("Font", "F1").
PdfObject PdfPageResource(const PdfObject& page, const char* category, const QByteArray& name);

class PdfDocumentLibrary {
public:
    static constexpr int ErrorCannotOpen = 401;
    static constexpr int ErrorPassword = 404;
    static constexpr int ErrorDamaged = 409;
    static constexpr int ErrorNotFound = 411;

    PdfDocumentLibrary();
    virtual ~PdfDocumentLibrary();
    PdfDocumentLibrary(const PdfDocumentLibrary&) = delete;
    PdfDocumentLibrary& operator=(const PdfDocumentLibrary&) = delete;

    // The id of the loaded document (selected, page 1), 0 on failure.
    int LoadFromFile(const QString& fileName);
    int LoadFromString(const QByteArray& bytes);

    // 1 when the document exists and is now selected, else 0 (the selection
    // stays). Loading selects through this call, so overrides see it.
    virtual int SelectDocument(int documentID);
    // 1 when the document existed and is gone; removing the selected
    // document leaves none selected.
    virtual int RemoveDocument(int documentID);
    // 1 when the page exists in the selected document and is now selected.
    virtual int SelectPage(int pageNumber);

    int SelectedDocument() const; // 0 when none
    int SelectedPage() const;     // 0 when no document is selected
    int DocumentCount() const;
    // The ids of the loaded documents, oldest first.
    std::vector<int> DocumentIDs() const;
    // The canonical path of the file the selected document was loaded from
    // (symbolic links resolved); empty for a document loaded from memory.
    QString DocumentFileName() const;
    // The file bytes of the selected document as loaded (for a renderer that
    // shows the same document); empty without one.
    QByteArray DocumentBytes() const;
    int PageCount() const; // of the selected document, 0 without one

    int LastErrorCode() const { return fLastErrorCode; }
    QString LastErrorText() const { return fLastErrorText; }

    // Pages of the selected document --------------------------------------
    PdfObject PageDictionary() const;
    // A box of the selected page looked up through the page tree ("MediaBox",
    // "CropBox", ...); false unless all four items are numbers.
    bool PageBox(const char* boxName, PdfRect& box) const;
    // The inherited "/Rotate" as stored (0 when absent).
    int PageRotation() const;
    // The page's content streams decoded and joined by a line feed; what
    // could be decoded of a damaged stream is kept.
    QByteArray PageContent() const;
    // A resource of the page by category and name ("Font", "F1"); the
    // resource dictionary is inherited through the page tree.
    PdfObject PageResource(const char* category, const QByteArray& name) const;

    // Optional content of the selected document (empty without one).
    const PdfOptionalContent& OptionalContent() const;
    // The view state of optional-content group `groupId` of the selected
    // document: 1 shown, 0 hidden, -1 no such group. It starts as the default
    // configuration's state and changes only through the setter; the
    // configuration read by OptionalContent() stays as in the file.
    int OptionalContentGroupVisible(int groupId) const;
    // 1 when the group exists (its state is then `visible`), else 0.
    int SetOptionalContentGroupVisible(int groupId, bool visible);
    // Counts the changes of the selected document's view states, so that a
    // renderer can tell whether its copy still shows them.
    quint64 OptionalContentChanges() const;

private:
    struct Document;
    int Add(std::unique_ptr<Document> doc);
    Document* Selected() const;

    std::map<int, std::unique_ptr<Document>> fDocuments;
    int fNextID = 1;
    int fSelected = 0;
    int fLastErrorCode = 0;
    QString fLastErrorText;
};

} // namespace platform
