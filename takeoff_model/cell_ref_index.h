#pragma once
// Cell references to where their cells are, for lookups over tens of
// thousands of cells that touch as little memory as possible.
//
// References compare as their case-folded texts (QString::toCaseFolded). The
// table is one flat open-addressing array of small slots (the reference's
// hash, where its folded text lies, the value); the folded texts lie one
// after another in one buffer. A lookup folds and hashes the asked reference
// without allocating (for references of ASCII text), reads one run of slots
// and compares one stretch of the buffer: no node, no key string of its own.
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
#include <utility>
#include <vector>

namespace cellref {

// The reference part of a cell's line: the text before its first "=" (empty
// without one).
QStringView refOf(QStringView line);

// A reference's case-folded text and its hash, held inline for short ones.
class Folded {
public:
    explicit Folded(QStringView ref);
    QStringView view() const { return QStringView(fUnits.data(), fUnits.size()); }
    std::uint32_t hash() const { return fHash; }

private:
    QVarLengthArray<char16_t, 48> fUnits;
    std::uint32_t fHash = 0;
};

// The folded texts of the keys, one after another, each after its length.
class KeyText {
public:
    std::uint32_t store(const Folded& key);
    bool is(std::uint32_t offset, const Folded& key) const;
    void clear() { fText.clear(); }

private:
    std::vector<char16_t> fText;
};

// Reference -> Value (a small trivially copyable record). At most half the
// slots are in use; a collision takes the next slot.
template <typename Value>
class Index {
public:
    void clear()
    {
        fSlots.clear();
        fText.clear();
        fSize = 0;
    }
    std::size_t size() const { return fSize; }
    // Room for `count` references without growing.
    void reserve(std::size_t count)
    {
        if (count * 2 <= fSlots.size())
            return;
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        std::vector<Slot> old(capacity);
        old.swap(fSlots);
        const std::size_t mask = fSlots.size() - 1;
        for (const Slot& s : old)
            if (s.key != Free) {
                std::size_t k = s.hash & mask;
                while (fSlots[k].key != Free)
                    k = (k + 1) & mask;
                fSlots[k] = s;
            }
    }
    // The value of `ref`, or null.
    const Value* find(const Folded& ref) const
    {
        if (fSize == 0)
            return nullptr;
        const Slot& s = fSlots[slotOf(ref)];
        return s.key == Free ? nullptr : &s.value;
    }
    Value* find(const Folded& ref) { return const_cast<Value*>(std::as_const(*this).find(ref)); }
    // Adds `ref` with `value` unless it is there. The value stored for it
    // (the new or the one it had) and whether it was added.
    std::pair<Value*, bool> insert(const Folded& ref, const Value& value)
    {
        reserve(fSize + 1);
        Slot& s = fSlots[slotOf(ref)];
        if (s.key != Free)
            return {&s.value, false};
        s.key = fText.store(ref);
        s.hash = ref.hash();
        s.value = value;
        ++fSize;
        return {&s.value, true};
    }

private:
    static constexpr std::uint32_t Free = UINT32_MAX;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t key = Free; // offset of the key's text
        Value value{};
    };
    std::vector<Slot> fSlots; // a power of two long (or empty)
    KeyText fText;
    std::size_t fSize = 0;

    // The slot holding `ref` or the free one where it would go.
    std::size_t slotOf(const Folded& ref) const
    {
        const std::size_t mask = fSlots.size() - 1;
        std::size_t k = ref.hash() & mask;
        for (;;) {
            const Slot& s = fSlots[k];
            if (s.key == Free || (s.hash == ref.hash() && fText.is(s.key, ref)))
                return k;
            k = (k + 1) & mask;
        }
    }
};

} // namespace cellref
