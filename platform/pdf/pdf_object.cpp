/*
 * Wraps qpdf objects so that errors turn into fallback values. The accessors pass a small function
 * to Guard, which deals with null handles and exceptions in one place. Objects reached through At
 * and Get are wrapped by MakePdfObject with the same document pointer, so each keeps the document
 * alive by itself. Stream data is decoded into a sink that stops at a process-wide limit, and text
 * strings are decoded by their leading bytes.
 */
#include "platform/pdf/pdf_object.h"

#include "platform/pdf/pdf_handle_p.h"

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>

namespace platform {

namespace {

// PDFDocEncoding where it differs from Latin-1 (bytes 18-1F and 80-AD; 0 = undefined).
constexpr char16_t kDocLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kDocHigh[46] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212, 0x2030,
    0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,
    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0xFFFD};

// Runs `f` on the library object; a damaged object reads as `fallback`.
template <typename F, typename R>
R Guard(const PdfObject::Handle* h, R fallback, F f)
{
    // A null object ends here, so the functions passed in need no check of their own.
    if (!h)
        return fallback;
    try {
        // The handle is shared as const, while `f` takes a plain reference; the cast bridges the
        // two.
        return f(const_cast<QPDFObjectHandle&>(h->object));
    } catch (const std::exception&) {
        return fallback;
    }
}

// Atomic, so that one thread may change the limit while another decodes.
std::atomic<qint64> gMaxStreamBytes{kDefaultMaxPdfStreamBytes};

// Collects decoded bytes up to a limit; past it, the decoding stops.
class LimitedSink : public Pipeline {
public:
    // Thrown to break off the decoding. It is not a std::exception, so handlers for that type let
    // it pass and a full sink stays distinct from a failed filter.
    struct Full {};

    LimitedSink(std::string& out, qint64 limit) : Pipeline("stream data", nullptr), fOut(out), fLimit(limit) {}
    void write(unsigned char const* data, size_t len) override
    {
        // The string never grows past the limit, so this can't wrap. With a limit of 10 and 7
        // bytes held, a write of 5 stores 3 and throws; a write of exactly 3 does not throw.
        const size_t room = size_t(fLimit) - fOut.size();
        fOut.append(reinterpret_cast<const char*>(data), std::min(len, room));
        if (len > room)
            throw Full{};
    }
    // Nothing is buffered here and no pipeline follows, so there is nothing to flush.
    void finish() override {}

private:
    // A reference, so that the bytes outlive the sink when an exception ends the decoding.
    std::string& fOut;
    qint64 fLimit;
};

} // namespace

qint64 MaxPdfStreamBytes() { return gMaxStreamBytes.load(); }
void SetMaxPdfStreamBytes(qint64 bytes) { gMaxStreamBytes.store(bytes > 0 ? bytes : kDefaultMaxPdfStreamBytes); }

PdfObject MakePdfObject(QPDFObjectHandle object, const std::shared_ptr<QPDF>& document)
{
    try {
        // An uninitialised handle has no type to ask for, so that test comes first. isNull
        // resolves an indirect reference, which may raise on a damaged file; a reference to a
        // missing object becomes null here too.
        if (!object.isInitialized() || object.isNull())
            return PdfObject();
    } catch (const std::exception&) {
        return PdfObject();
    }
    auto h = std::make_shared<PdfObject::Handle>();
    h->object = object;
    h->document = document;
    return PdfObject(std::move(h));
}

PdfObject::PdfObject() = default;
PdfObject::PdfObject(std::shared_ptr<const Handle> handle) : fHandle(std::move(handle)) {}

// Looking at the handle is enough, because MakePdfObject never wraps a null object.
bool PdfObject::IsNull() const { return !fHandle; }
bool PdfObject::IsNumber() const
{
    return Guard(handle(), false, [](QPDFObjectHandle& o) { return o.isNumber(); });
}
bool PdfObject::IsName() const
{
    return Guard(handle(), false, [](QPDFObjectHandle& o) { return o.isName(); });
}
bool PdfObject::IsString() const
{
    return Guard(handle(), false, [](QPDFObjectHandle& o) { return o.isString(); });
}
bool PdfObject::IsArray() const
{
    return Guard(handle(), false, [](QPDFObjectHandle& o) { return o.isArray(); });
}
bool PdfObject::IsDictionary() const
{
    // Streams count because Get and Keys work on a stream's dictionary. Ask IsStream to tell the
    // two apart.
    return Guard(handle(), false,
                 [](QPDFObjectHandle& o) { return o.isDictionary() || o.isStream(); });
}
bool PdfObject::IsStream() const
{
    return Guard(handle(), false, [](QPDFObjectHandle& o) { return o.isStream(); });
}
bool PdfObject::IsBool() const
{
    return Guard(handle(), false, [](QPDFObjectHandle& o) { return o.isBool(); });
}

double PdfObject::Number(double missing) const
{
    return Guard(handle(), missing, [missing](QPDFObjectHandle& o) {
        if (!o.isNumber())
            return missing;
        double v = o.getNumericValue();
        return std::isfinite(v) ? v : missing;
    });
}

bool PdfObject::Bool(bool missing) const
{
    return Guard(handle(), missing,
                 [missing](QPDFObjectHandle& o) { return o.isBool() ? o.getBoolValue() : missing; });
}

QByteArray PdfObject::Name() const
{
    return Guard(handle(), QByteArray(), [](QPDFObjectHandle& o) {
        if (!o.isName())
            return QByteArray();
        std::string n = o.getName();
        // qpdf keeps the "/" in front, which is skipped here. The test for empty keeps the size
        // from wrapping below zero.
        return QByteArray(n.data() + (n.empty() ? 0 : 1), qsizetype(n.empty() ? 0 : n.size() - 1));
    });
}

QByteArray PdfObject::StringBytes() const
{
    return Guard(handle(), QByteArray(), [](QPDFObjectHandle& o) {
        if (!o.isString())
            return QByteArray();
        std::string s = o.getStringValue();
        // The length is passed along because the string may hold zero bytes, as UTF-16 text does:
        // "A" is 00 41.
        return QByteArray(s.data(), qsizetype(s.size()));
    });
}

QString PdfObject::Text() const { return DecodePdfTextString(StringBytes()); }

int PdfObject::Count() const
{
    return Guard(handle(), 0,
                 [](QPDFObjectHandle& o) { return o.isArray() ? o.getArrayNItems() : 0; });
}

PdfObject PdfObject::At(int index) const
{
    return Guard(handle(), PdfObject(), [&](QPDFObjectHandle& o) {
        // The range is checked here, so qpdf is never asked for an item outside the array.
        if (!o.isArray() || index < 0 || index >= o.getArrayNItems())
            return PdfObject();
        return MakePdfObject(o.getArrayItem(index), fHandle->document);
    });
}

PdfObject PdfObject::Get(const char* key) const
{
    return Guard(handle(), PdfObject(), [&](QPDFObjectHandle& o) {
        QPDFObjectHandle dict = o.isStream() ? o.getDict() : o;
        if (!dict.isDictionary())
            return PdfObject();
        // Callers give the key without its slash: "Font" looks up "/Font".
        std::string k = "/";
        k += key;
        return MakePdfObject(dict.getKey(k), fHandle->document);
    });
}

// An entry whose value is null counts as absent.
bool PdfObject::Has(const char* key) const { return !Get(key).IsNull(); }

QList<QByteArray> PdfObject::Keys() const
{
    return Guard(handle(), QList<QByteArray>(), [](QPDFObjectHandle& o) {
        QList<QByteArray> out;
        QPDFObjectHandle dict = o.isStream() ? o.getDict() : o;
        if (!dict.isDictionary())
            return out;
        // The slash is cut off, so a key can be passed straight back to Get.
        for (const std::string& k : dict.getKeys())
            out.append(QByteArray(k.data() + 1, qsizetype(k.size() - 1)));
        return out;
    });
}

QByteArray PdfObject::StreamData() const
{
    return Guard(handle(), QByteArray(), [](QPDFObjectHandle& o) {
        if (!o.isStream())
            return QByteArray();
        // Declared outside the inner try so that partial data survives. Left to Guard, an
        // exception would replace it with the empty fallback.
        std::string data;
        try {
            LimitedSink sink(data, MaxPdfStreamBytes());
            // This level undoes general filters such as Flate, but not image codecs such as DCT.
            o.pipeStreamData(&sink, nullptr, 0, qpdf_dl_generalized, true, false);
        } catch (const LimitedSink::Full&) {
            // keep the bytes up to the limit
        } catch (const std::exception&) {
            // keep what was decoded before the filter failed
        }
        return QByteArray(data.data(), qsizetype(data.size()));
    });
}

int PdfObject::ObjectNumber() const
{
    // No indirect object has number 0, so 0 clearly marks a direct one.
    return Guard(handle(), 0, [](QPDFObjectHandle& o) { return o.isIndirect() ? o.getObjectID() : 0; });
}

int PdfObject::Generation() const
{
    return Guard(handle(), 0, [](QPDFObjectHandle& o) { return o.isIndirect() ? o.getGeneration() : 0; });
}

bool PdfObject::SameObject(const PdfObject& other) const
{
    // Numbers are unique only within one document, so the documents are compared first.
    if (!fHandle || !other.fHandle || fHandle->document != other.fHandle->document)
        return false;
    int n = ObjectNumber();
    // A direct object has no identity to compare, so it does not even match itself.
    return n != 0 && n == other.ObjectNumber() && Generation() == other.Generation();
}

QChar PdfDocEncodingChar(unsigned char byte)
{
    // Only two byte ranges need a table; other bytes have the same value as in Unicode.
    if (byte >= 0x18 && byte <= 0x1F)
        return QChar(kDocLow[byte - 0x18]);
    if (byte >= 0x80 && byte <= 0xAD)
        return QChar(kDocHigh[byte - 0x80]);
    return QChar(byte);
}

QString DecodePdfTextString(const QByteArray& bytes)
{
    // The casts matter where char is signed: there a plain 0xFE byte would read as -2 and never
    // match.
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
        QString out;
        out.reserve((bytes.size() - 2) / 2);
        // A lone last byte is dropped: FE FF 00 41 42 gives "A". Surrogate pairs are copied as two
        // units, which is how QString stores them.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            out.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
        return out;
    }
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out.append(PdfDocEncodingChar(uchar(c)));
    return out;
}

} // namespace platform
