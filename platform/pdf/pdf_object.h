#pragma once
// A read-only view of one object of a loaded PDF document (a number, name,
// string, array, dictionary or stream), as the content interpreter and the
// layer code read resources, fonts, colour spaces and optional content.
//
// Indirect references are followed on every access. Nothing here raises: an
// object that is missing, of another kind or damaged reads as null, a number
// that is not finite reads as missing, and an index or key that is absent
// gives a null object. Copies are cheap and share the document, which stays
// alive as long as any of its objects does.
//
//   PdfObject font = resources.Get("Font").Get("F1");
//   double first = font.Get("FirstChar").Number();   // 0 when absent
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace platform {

class PdfObject {
public:
    struct Handle; // the library's object, private to platform/pdf

    PdfObject();
    explicit PdfObject(std::shared_ptr<const Handle> handle);

    bool IsNull() const;
    bool IsNumber() const;
    bool IsName() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsDictionary() const; // also true for a stream (its dictionary)
    bool IsStream() const;
    bool IsBool() const;

    // The number; `missing` when the object is no number or not finite.
    double Number(double missing = 0.0) const;
    bool Bool(bool missing = false) const;
    // A name without its "/" ("DeviceRGB"); empty when no name.
    QByteArray Name() const;
    // The bytes of a string object; empty when no string.
    QByteArray StringBytes() const;
    // A text string decoded (UTF-16BE after FE FF, UTF-8 after EF BB BF,
    // else PDFDocEncoding).
    QString Text() const;

    // Array items; 0 and null objects for anything else.
    int Count() const;
    PdfObject At(int index) const;
    // Dictionary (or stream dictionary) entries.
    PdfObject Get(const char* key) const;
    bool Has(const char* key) const;
    QList<QByteArray> Keys() const;

    // The decoded data of a stream (what could be decoded when a filter
    // fails part way, or the first MaxPdfStreamBytes() bytes of a longer
    // one); empty for anything else.
    QByteArray StreamData() const;

    // Object and generation number of an indirect object, 0 for a direct one.
    int ObjectNumber() const;
    int Generation() const;
    // True when both are the same indirect object of the same document.
    bool SameObject(const PdfObject& other) const;

    const Handle* handle() const { return fHandle.get(); }

private:
    std::shared_ptr<const Handle> fHandle;
};

// The most bytes one stream decodes to, and the most a page's content
// gathers from its streams (a few compressed bytes can decode to gigabytes):
// the data ends there. Process-wide; 0 or less restores the default.
inline constexpr qint64 kDefaultMaxPdfStreamBytes = qint64(256) << 20;
qint64 MaxPdfStreamBytes();
void SetMaxPdfStreamBytes(qint64 bytes);

// Decodes a PDF text string: UTF-16BE after the bytes FE FF, UTF-8 after
// EF BB BF, else PDFDocEncoding (Latin-1 with its own characters at 18-1F
// and 80-AD).
QString DecodePdfTextString(const QByteArray& bytes);
// One byte in PDFDocEncoding.
QChar PdfDocEncodingChar(unsigned char byte);

} // namespace platform
