/*
 * Turns GUIDs and HRESULTs into text and back. GUID parsing settles the length and punctuation
 * first and then reads each hex group at a fixed offset, so the digit reader relies on that check
 * for its bounds. Names of codes are looked up in both directions in one constant table, so an
 * entry added there serves naming and parsing alike.
 */
#include "platform/com/types.h"

#include <array>
#include <utility>

namespace platform::com {

namespace {

int hexValue(QChar c)
{
    // Only ASCII digits and letters match; digits of other scripts give -1, which no real digit
    // value can equal.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`; false when one is not a hex digit.
bool readHex(QStringView text, qsizetype pos, int digits, std::uint64_t& out)
{
    out = 0;
    // There is no bounds check here: the caller must know that pos + digits stays within the text.
    for (int i = 0; i < digits; ++i) {
        const int v = hexValue(text[pos + i]);
        if (v < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        // After a failure out holds the digits read so far.
        out = (out << 4) | std::uint64_t(v);
    }
    return true;
}

const std::array<std::pair<HRESULT, const char*>, 36>& knownCodes()
{
    // The size is written out in the return type as well, so a new entry means raising the number
    // in both places.
    static const std::array<std::pair<HRESULT, const char*>, 36> codes{{
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_POINTER, "E_POINTER"},
        {E_ABORT, "E_ABORT"},
        {E_FAIL, "E_FAIL"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {E_ACCESSDENIED, "E_ACCESSDENIED"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
        {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
        {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB"},
        {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
        {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
        {CO_E_CLASSSTRING, "CO_E_CLASSSTRING"},
        {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
        {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
        {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE"},
        {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
        {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND"},
        {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
        {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
        {DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS"},
        {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE"},
        {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
        {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
        {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
        {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
        {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL"},
        {RPC_E_WRONG_THREAD, "RPC_E_WRONG_THREAD"},
        {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION"},
        {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
        {MakeHResult(0x800401F0u), "CO_E_NOTINITIALIZED"},
        {MakeHResult(0x80040150u), "REGDB_E_READREGDB"},
    }};
    return codes;
}

} // namespace

std::optional<GUID> ParseGuid(QStringView text)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-'
        || text[19] != u'-' || text[24] != u'-')
        return std::nullopt;
    GUID g;
    std::uint64_t v = 0;
    if (!readHex(text, 1, 8, v))
        return std::nullopt;
    // Eight hex digits fill exactly 32 bits and the four-digit groups below 16, so these narrowing
    // casts drop nothing.
    g.Data1 = std::uint32_t(v);
    if (!readHex(text, 10, 4, v))
        return std::nullopt;
    g.Data2 = std::uint16_t(v);
    if (!readHex(text, 15, 4, v))
        return std::nullopt;
    g.Data3 = std::uint16_t(v);
    // Data4 spans two text groups: its first two bytes sit at 20 and 22, the other six at 25 to
    // 35, past the dash at 24.
    for (int i = 0; i < 2; ++i) {
        if (!readHex(text, 20 + 2 * i, 2, v))
            return std::nullopt;
        g.Data4[i] = std::uint8_t(v);
    }
    for (int i = 0; i < 6; ++i) {
        if (!readHex(text, 25 + 2 * i, 2, v))
            return std::nullopt;
        g.Data4[2 + i] = std::uint8_t(v);
    }
    return g;
}

QString GuidToString(const GUID& g)
{
    auto hex = [](std::uint64_t v, int digits) {
        // The padding keeps leading zeros, without which the text would miss the 38 characters
        // ParseGuid demands: 0x1F with 4 digits becomes "001F".
        return QString::number(v, 16).rightJustified(digits, u'0').toUpper();
    };
    QString s = u'{' + hex(g.Data1, 8) + u'-' + hex(g.Data2, 4) + u'-' + hex(g.Data3, 4) + u'-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            s += u'-';
        s += hex(g.Data4[i], 2);
    }
    return s + u'}';
}

QString HResultName(HRESULT hr)
{
    for (const auto& [code, name] : knownCodes())
        if (code == hr)
            return QString::fromLatin1(name);
    return {};
}

QString HResultHex(HRESULT hr)
{
    // The cast to unsigned shows a failure code as its bit pattern: E_FAIL gives 0x80004005 and
    // not a negative number.
    return QStringLiteral("0x")
        + QString::number(static_cast<std::uint32_t>(hr), 16).rightJustified(8, u'0').toUpper();
}

std::optional<HRESULT> ParseHResult(QStringView text)
{
    for (const auto& [code, name] : knownCodes())
        if (text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return code;
    bool ok = false;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        // Hex is read as unsigned because failure codes have the top bit set and would overflow a
        // signed read; the cast then restores the negative HRESULT.
        const auto v = text.mid(2).toUInt(&ok, 16);
        if (ok && text.size() > 2)
            return static_cast<HRESULT>(v);
        return std::nullopt;
    }
    // Decimal is read as signed: "-2147467259" is E_FAIL, while the same bits written as
    // "2147500037" overflow and give nullopt.
    const auto v = text.toInt(&ok, 10);
    if (ok)
        return v;
    return std::nullopt;
}

} // namespace platform::com
