/*
 * Allocates, measures, converts and frees length-prefixed strings, and gives them a single-owner
 * wrapper. Allocation ends in `SysAllocStringLen`, which hands out a pointer just past the length
 * field; `header` steps back to that field for reading the length and for freeing the block.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

namespace platform::com {

namespace {
// The byte length must fit its 32-bit field.
constexpr std::uint32_t kMaxLength = (0xFFFFFFFFu - sizeof(std::uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR);
std::uint32_t* header(BSTR s) { return reinterpret_cast<std::uint32_t*>(s) - 1; }
} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length)
{
    if (length > kMaxLength)
        return nullptr;
    // Three units take 4 + (3 + 1) * 2 = 12 bytes, while the stored length is 6: neither the
    // prefix nor the terminator is counted.
    const std::size_t bytes = sizeof(std::uint32_t) + (std::size_t(length) + 1) * sizeof(OLECHAR);
    auto* block = static_cast<std::uint32_t*>(std::malloc(bytes));
    if (!block)
        return nullptr;
    block[0] = length * std::uint32_t(sizeof(OLECHAR));
    auto* s = reinterpret_cast<OLECHAR*>(block + 1);
    if (text)
        std::memcpy(s, text, std::size_t(length) * sizeof(OLECHAR));
    else
        std::memset(s, 0, std::size_t(length) * sizeof(OLECHAR));
    s[length] = 0;
    return s;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    std::size_t n = 0;
    while (text[n])
        ++n;
    if (n > kMaxLength)
        return nullptr;
    return SysAllocStringLen(text, std::uint32_t(n));
}

bool SysReAllocString(BSTR* target, const OLECHAR* text)
{
    if (!target)
        return false;
    // Copying before freeing keeps the old string on failure and lets `text` point into `*target`.
    // Null text is no failure: the target becomes null.
    BSTR s = SysAllocString(text);
    if (text && !s)
        return false;
    SysFreeString(*target);
    *target = s;
    return true;
}

void SysFreeString(BSTR s)
{
    if (s)
        std::free(header(s));
}

std::uint32_t SysStringByteLen(BSTR s) { return s ? *header(s) : 0; }

std::uint32_t SysStringLen(BSTR s) { return SysStringByteLen(s) / sizeof(OLECHAR); }

BSTR BstrFromQString(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), std::uint32_t(text.size()));
}

QString QStringFromBstr(BSTR s) { return ViewOfBstr(s).toString(); }

void AssignBstr(BSTR* target, const QString& text)
{
    SysFreeString(*target);
    *target = BstrFromQString(text);
}

Bstr& Bstr::operator=(Bstr&& other) noexcept
{
    if (this != &other) {
        SysFreeString(s_);
        // `Detach` empties the source, so only one wrapper will free the string.
        s_ = other.Detach();
    }
    return *this;
}

BSTR* Bstr::Receive()
{
    SysFreeString(s_);
    s_ = nullptr;
    return &s_;
}

BSTR Bstr::Detach()
{
    BSTR s = s_;
    s_ = nullptr;
    return s;
}

} // namespace platform::com
