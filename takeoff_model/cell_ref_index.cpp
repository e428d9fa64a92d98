/*
 * Folds cell references to one case, hashes them and stores their texts for the lookup table
 * declared in the header. A Folded carries the folded text and its hash together; KeyText then
 * appends that text to its buffer, or compares it with the one stored at a given offset.
 */
#include "takeoff_model/cell_ref_index.h"

#include <QString>

#include <algorithm>

namespace cellref {

QStringView refOf(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView() : line.left(eq);
}

namespace {

// FNV-1a over the units, then mixed so that the low bits (the table's slot)
// depend on every unit.
std::uint32_t hashOf(const char16_t* units, qsizetype n)
{
    std::uint32_t h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ units[i]) * 16777619u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

} // namespace

// ASCII text is folded straight into the buffer; other text goes through a QString, since its
// folded length may differ. The hash is taken last, over the folded units, so "A1" and "a1" hash
// alike.
Folded::Folded(QStringView ref)
{
    const bool ascii = std::all_of(ref.begin(), ref.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        // ASCII folds to its lower case, letter by letter.
        fUnits.resize(ref.size());
        for (qsizetype i = 0; i < ref.size(); ++i) {
            const char16_t c = ref[i].unicode();
            fUnits[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        }
    } else {
        const QString folded = ref.toString().toCaseFolded();
        fUnits.append(reinterpret_cast<const char16_t*>(folded.constData()), folded.size());
    }
    fHash = hashOf(fUnits.data(), fUnits.size());
}

// The length takes two units, low half first: 70000 is stored as 4464 and 1.
std::uint32_t KeyText::store(const Folded& key)
{
    const auto offset = static_cast<std::uint32_t>(fText.size());
    const QStringView units = key.view();
    const auto n = static_cast<std::uint32_t>(units.size());
    fText.push_back(char16_t(n & 0xFFFF));
    fText.push_back(char16_t(n >> 16));
    fText.insert(fText.end(), units.utf16(), units.utf16() + units.size());
    return offset;
}

bool KeyText::is(std::uint32_t offset, const Folded& key) const
{
    const char16_t* at = fText.data() + offset;
    const std::uint32_t n = std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 16);
    const QStringView units = key.view();
    return n == static_cast<std::uint32_t>(units.size()) && std::equal(units.utf16(), units.utf16() + n, at + 2);
}

} // namespace cellref
