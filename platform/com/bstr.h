#pragma once
// BSTR: the string that crosses a component boundary.
//
// Layout: a 32-bit byte length, then the UTF-16 units, then a zero unit; the
// BSTR points at the first unit, so it reads as a zero-terminated string and
// may also hold zero units inside. A null BSTR is the empty string wherever it
// is read. Every BSTR is allocated and freed by this library, so one side of
// a boundary may free what the other allocated.
//   BSTR s = SysAllocString(u"abc");   SysStringLen(s) == 3, SysStringByteLen(s) == 6
//   SysFreeString(s);                  SysStringLen(nullptr) == 0
#include "platform/com/types.h"

#include <QString>

#include <cstdint>

namespace platform::com {

using BSTR = OLECHAR*;

// A new BSTR holding the zero-terminated text (null text: null BSTR).
BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of `length` units copied from `text`, or zero-filled when text is
// null. Null when the length cannot be held.
BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length);
// Replaces *target with a copy of `text`; false (target kept) when out of memory.
bool SysReAllocString(BSTR* target, const OLECHAR* text);
void SysFreeString(BSTR s);
std::uint32_t SysStringLen(BSTR s);
std::uint32_t SysStringByteLen(BSTR s);

// Conversions at the edge; null reads as empty.
BSTR BstrFromQString(const QString& text);
QString QStringFromBstr(BSTR s);
inline QStringView ViewOfBstr(BSTR s) { return QStringView(s, qsizetype(SysStringLen(s))); }

// Frees *target and stores a new BSTR of `text` in it.
void AssignBstr(BSTR* target, const QString& text);

// Owns one BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const QString& text) : s_(BstrFromQString(text)) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : s_(other.Detach()) {}
    Bstr& operator=(Bstr&& other) noexcept;
    ~Bstr() { SysFreeString(s_); }

    BSTR Get() const { return s_; }
    // The slot for an [out] argument; frees the held string first.
    BSTR* Receive();
    BSTR Detach();
    QString ToQString() const { return QStringFromBstr(s_); }
    std::uint32_t Length() const { return SysStringLen(s_); }

private:
    BSTR s_ = nullptr;
};

} // namespace platform::com
