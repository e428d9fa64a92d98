/*
 * Holds an ordered list of text lines, each able to own one object, and reads lines as name and
 * value pairs cut at the first separator_. On a sorted list, additions go through insertSorted and
 * lookups by text through Find, a binary search that needs the lines in the order compare()
 * defines. For that reason loading whole contents, or changing how texts compare, ends in Sort.
 * Copies between lists carry the texts only, as an object has a single owner.
 */
#include "platform/core/stringlist.h"

#include <algorithm>

namespace platform {

// The settings are taken over before Assign runs, since its Sort depends on sorted_ and
// caseSensitive_. The objects stay with the other list.
StringList::StringList(const StringList& other)
    : separator_(other.separator_), delimiter_(other.delimiter_), caseSensitive_(other.caseSensitive_),
      sorted_(other.sorted_), duplicates_(other.duplicates_)
{
    Assign(other);
}

StringList& StringList::operator=(const StringList& other)
{
    if (this != &other) {
        separator_ = other.separator_;
        delimiter_ = other.delimiter_;
        caseSensitive_ = other.caseSensitive_;
        sorted_ = other.sorted_;
        duplicates_ = other.duplicates_;
        Assign(other);
    }
    return *this;
}

void StringList::check(int i) const
{
    if (i < 0 || i >= Count())
        throw StringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
}

int StringList::compare(const QString& a, const QString& b) const
{
    return QString::compare(a, b, caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool StringList::sameText(const QString& a, const QString& b) const { return compare(a, b) == 0; }

const QString& StringList::Strings(int i) const
{
    check(i);
    return lines_[static_cast<size_t>(i)].text;
}

void StringList::setStrings(int i, const QString& s)
{
    // The index is checked before the sorted state, so a bad index on a sorted list reports the
    // index.
    check(i);
    // A text replaced in place could leave the order that Find relies on.
    if (sorted_)
        throw StringListError(QStringLiteral("Operation not allowed on sorted list"));
    lines_[static_cast<size_t>(i)].text = s;
}

// Find gives either the match or the place where the text belongs. With Ignore the existing line's
// index is returned and the passed object is destroyed with the parameter; with Accept the new
// line goes in front of its equals, because Find then gives the first of them.
int StringList::insertSorted(const QString& s, std::unique_ptr<StringListObject> obj)
{
    int index = 0;
    if (Find(s, index)) {
        switch (duplicates_) {
        case Duplicates::Ignore:
            return index;
        case Duplicates::Error:
            throw StringListError(QStringLiteral("String list does not allow duplicates"));
        case Duplicates::Accept:
            break;
        }
    }
    lines_.insert(lines_.begin() + index, Line{s, std::move(obj)});
    return index;
}

int StringList::Add(const QString& s) { return AddObject(s, nullptr); }

int StringList::AddObject(const QString& s, std::unique_ptr<StringListObject> obj)
{
    if (sorted_)
        return insertSorted(s, std::move(obj));
    lines_.push_back(Line{s, std::move(obj)});
    return Count() - 1;
}

void StringList::Insert(int i, const QString& s) { InsertObject(i, s, nullptr); }

void StringList::InsertObject(int i, const QString& s, std::unique_ptr<StringListObject> obj)
{
    if (sorted_)
        throw StringListError(QStringLiteral("Operation not allowed on sorted list"));
    // Unlike check(), this lets i equal Count(), which appends.
    if (i < 0 || i > Count())
        throw StringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    lines_.insert(lines_.begin() + i, Line{s, std::move(obj)});
}

void StringList::Delete(int i)
{
    check(i);
    lines_.erase(lines_.begin() + i);
}

void StringList::DeleteRange(int first, int count)
{
    // An empty range returns before its start is checked, so any `first` is accepted with it.
    if (count <= 0)
        return;
    check(first);
    check(first + count - 1);
    lines_.erase(lines_.begin() + first, lines_.begin() + first + count);
}

void StringList::DeleteMarked(const std::vector<bool>& remove)
{
    if (remove.size() != lines_.size())
        throw StringListError(QStringLiteral("List index out of bounds (%1)").arg(remove.size()));
    std::size_t out = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (!remove[i]) {
            // Avoids moving a line onto itself while nothing has been removed yet.
            if (out != i)
                lines_[out] = std::move(lines_[i]);
            ++out;
        }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(out), lines_.end());
}

void StringList::Clear() { lines_.clear(); }

void StringList::Exchange(int i, int j)
{
    check(i);
    check(j);
    std::swap(lines_[static_cast<size_t>(i)], lines_[static_cast<size_t>(j)]);
}

// `to` is the index the line has afterwards: moving 0 to 2 in a, b, c gives b, c, a. The erase
// leaves Count() - 1 lines, so the largest valid `to` is then the end position.
void StringList::Move(int from, int to)
{
    check(from);
    check(to);
    if (from == to)
        return;
    Line l = std::move(lines_[static_cast<size_t>(from)]);
    lines_.erase(lines_.begin() + from);
    lines_.insert(lines_.begin() + to, std::move(l));
}

// Replaces the lines and drops the objects held so far, but keeps this list's own settings. A
// sorted list is reordered in one go at the end; equal texts are all kept, as the duplicates_ rule
// applies only in insertSorted.
void StringList::Assign(const StringList& other)
{
    // Clearing first would empty the source as well.
    if (this == &other)
        return;
    lines_.clear();
    lines_.reserve(other.lines_.size());
    for (const Line& l : other.lines_)
        lines_.push_back(Line{l.text, nullptr});
    if (sorted_)
        Sort();
}

// Goes through Add, so a sorted target places each line and applies its duplicates_ rule. Objects
// are not taken along.
void StringList::AddStrings(const StringList& other)
{
    for (int i = 0; i < other.Count(); ++i)
        Add(other.Strings(i));
}

int StringList::IndexOf(const QString& s) const
{
    if (sorted_) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (sameText(lines_[static_cast<size_t>(i)].text, s))
            return i;
    return -1;
}

QString StringList::Text() const
{
    qsizetype total = 0;
    // The 2 is the line break that follows every line, the last one included.
    for (const Line& l : lines_)
        total += l.text.size() + 2;
    QString out;
    out.reserve(total);
    for (const Line& l : lines_) {
        out += l.text;
        out += QLatin1String("\r\n");
    }
    return out;
}

// Accepts CR LF, a lone CR and a lone LF as line ends. "a\n\nb" gives three lines with an empty
// one in the middle, while a final line break adds no empty line, so what Text() writes reads back
// with the same number of lines.
void StringList::setText(const QString& text)
{
    lines_.clear();
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == u'\r' || c == u'\n') {
            lines_.push_back(Line{QString(p + start, i - start), nullptr});
            // Steps over the LF of a pair, which would otherwise end an extra empty line.
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines_.push_back(Line{QString(p + start, n - start), nullptr});
    if (sorted_)
        Sort();
}

QString StringList::DelimitedText() const
{
    QString out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The delimiter stands only between lines, so an empty list and a list of one empty line
        // both give "".
        if (i)
            out += delimiter_;
        out += lines_[i].text;
    }
    return out;
}

QString StringList::Names(int i) const
{
    const QString& s = Strings(i);
    const qsizetype p = s.indexOf(separator_);
    return p < 0 ? QString() : s.left(p);
}

// Scans from the start even on a sorted list, as the order is that of whole lines, not names.
// Lines without a separator are passed over, and the first match wins.
int StringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& s = lines_[static_cast<size_t>(i)].text;
        const qsizetype p = s.indexOf(separator_);
        if (p >= 0 && sameText(s.left(p), name))
            return i;
    }
    return -1;
}

// A missing name and a name with an empty value both give "".
QString StringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void StringList::setValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    // An empty value means removal: the line goes together with its object. Otherwise a found line
    // keeps its object and only its text changes.
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = name + separator_ + value;
    if (i < 0)
        Add(line);
    else
        lines_[static_cast<size_t>(i)].text = line;
}

QString StringList::ValueFromIndex(int i) const
{
    const QString& s = Strings(i);
    const qsizetype p = s.indexOf(separator_);
    return p < 0 ? QString() : s.mid(p + 1);
}

void StringList::setValueFromIndex(int i, const QString& value)
{
    const QString& s = Strings(i);
    const qsizetype p = s.indexOf(separator_);
    // A line without a separator becomes the name as a whole: with "=" as separator, "abc" set to
    // "5" turns into "abc=5".
    const QString name = p < 0 ? s : s.left(p);
    lines_[static_cast<size_t>(i)].text = name + separator_ + value;
}

// The list keeps ownership; the pointer is null for a line without an object.
StringListObject* StringList::Objects(int i) const
{
    check(i);
    return lines_[static_cast<size_t>(i)].object.get();
}

// The object held before is destroyed.
void StringList::setObjects(int i, std::unique_ptr<StringListObject> obj)
{
    check(i);
    lines_[static_cast<size_t>(i)].object = std::move(obj);
}

// Ownership passes to the caller, and the line stays in the list with a null object.
std::unique_ptr<StringListObject> StringList::TakeObject(int i)
{
    check(i);
    return std::move(lines_[static_cast<size_t>(i)].object);
}

// Compares addresses, not contents; null finds the first line without an object.
int StringList::IndexOfObject(const StringListObject* obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (lines_[static_cast<size_t>(i)].object.get() == obj)
            return i;
    return -1;
}

void StringList::setCaseSensitive(bool on)
{
    if (on == caseSensitive_)
        return;
    // Has to change before Sort, which compares by this flag.
    caseSensitive_ = on;
    if (sorted_)
        Sort();
}

void StringList::setSorted(bool on)
{
    if (on == sorted_)
        return;
    // Switching off leaves the lines in their present order.
    sorted_ = on;
    if (on)
        Sort();
}

void StringList::Sort()
{
    // Stable, so lines with equal texts keep their relative order; objects move with their lines.
    std::stable_sort(lines_.begin(), lines_.end(),
                     [this](const Line& a, const Line& b) { return compare(a.text, b.text) < 0; });
}

// Sets `index` in both cases: to a match, or to where `s` would be inserted. With Accept the
// search goes on to the left after a hit, so for "b" in a, b, b, c it hits 1, then tests 0 and
// ends with index 1, the first "b".
bool StringList::Find(const QString& s, int& index) const
{
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = compare(lines_[static_cast<size_t>(mid)].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // With hi now at mid - 1, this ends the loop at the hit; going on is needed only
                // where equal lines may stand before it.
                if (duplicates_ != Duplicates::Accept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

QStringList StringList::toQStringList() const
{
    QStringList out;
    out.reserve(Count());
    for (const Line& l : lines_)
        out << l.text;
    return out;
}

StringList StringList::fromQStringList(const QStringList& list)
{
    StringList out;
    for (const QString& s : list)
        out.Add(s);
    return out;
}

} // namespace platform
