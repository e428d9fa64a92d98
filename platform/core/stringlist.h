#pragma once
// An ordered list of text lines with the semantics the stored records rely on:
// text split at CR LF, LF or CR and joined with CR LF after every line;
// name=value access with a settable separator; an optional owned object per
// line; optional sorting and case sensitivity (case-insensitive by default).
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

// Base of objects a StringList may own, one per line.
class StringListObject {
public:
    virtual ~StringListObject() = default;
};

enum class Duplicates { Accept, Ignore, Error };

class StringListError : public std::exception {
public:
    explicit StringListError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& message() const { return message_; }

private:
    QString message_;
    QByteArray utf8_;
};

class StringList {
public:
    StringList() = default;
    explicit StringList(const QString& text) { setText(text); }
    // Copies lines and settings; owned objects are not copied.
    StringList(const StringList& other);
    StringList& operator=(const StringList& other);
    StringList(StringList&&) noexcept = default;
    StringList& operator=(StringList&&) noexcept = default;
    ~StringList() = default;

    int Count() const { return static_cast<int>(lines_.size()); }
    bool isEmpty() const { return lines_.empty(); }

    // Index errors raise StringListError("List index out of bounds (i)").
    const QString& Strings(int i) const;
    const QString& operator[](int i) const { return Strings(i); }
    void setStrings(int i, const QString& s);

    int Add(const QString& s);
    int AddObject(const QString& s, std::unique_ptr<StringListObject> obj);
    void Insert(int i, const QString& s);
    void InsertObject(int i, const QString& s, std::unique_ptr<StringListObject> obj);
    void Delete(int i);
    // Removes lines first .. first+count-1 in one pass (index error when the
    // range is not inside the list).
    void DeleteRange(int first, int count);
    // Removes every line i whose remove[i] is true, in one pass keeping the
    // order of the others; remove must have Count() entries.
    void DeleteMarked(const std::vector<bool>& remove);
    void Clear();
    void Exchange(int i, int j);
    void Move(int from, int to);
    // Copies the lines of another list (objects are not copied).
    void Assign(const StringList& other);
    void AddStrings(const StringList& other);

    int IndexOf(const QString& s) const;

    // Every line followed by CR LF.
    QString Text() const;
    // Replaces the lines by `text` split at CR LF, LF or CR; a final line
    // break does not add an empty line.
    void setText(const QString& text);
    // Lines joined with `Delimiter` (default ","), no quoting.
    QString DelimitedText() const;
    QString CommaText() const { return DelimitedText(); }

    // name=value access.
    QChar NameValueSeparator() const { return separator_; }
    void setNameValueSeparator(QChar c) { separator_ = c; }
    QChar Delimiter() const { return delimiter_; }
    void setDelimiter(QChar c) { delimiter_ = c; }
    // The text before the first separator; empty when the line has none.
    QString Names(int i) const;
    // The text after the first separator of the first line named `name`.
    QString Values(const QString& name) const;
    // Sets the value of `name`, adding a line when missing; an empty value
    // deletes the line.
    void setValues(const QString& name, const QString& value);
    QString ValueFromIndex(int i) const;
    void setValueFromIndex(int i, const QString& value);
    int IndexOfName(const QString& name) const;

    // Owned objects.
    StringListObject* Objects(int i) const;
    void setObjects(int i, std::unique_ptr<StringListObject> obj);
    std::unique_ptr<StringListObject> TakeObject(int i);
    int IndexOfObject(const StringListObject* obj) const;

    // Sorting and comparison.
    bool CaseSensitive() const { return caseSensitive_; }
    void setCaseSensitive(bool on);
    bool Sorted() const { return sorted_; }
    void setSorted(bool on);
    Duplicates DuplicatesMode() const { return duplicates_; }
    void setDuplicates(Duplicates d) { duplicates_ = d; }
    void Sort();
    // Binary search in a sorted list: true and the index when found, else
    // false and the insertion index.
    bool Find(const QString& s, int& index) const;

    QStringList toQStringList() const;
    static StringList fromQStringList(const QStringList& list);

private:
    struct Line {
        QString text;
        std::unique_ptr<StringListObject> object;
    };
    void check(int i) const;
    int compare(const QString& a, const QString& b) const;
    bool sameText(const QString& a, const QString& b) const;
    int insertSorted(const QString& s, std::unique_ptr<StringListObject> obj);

    std::vector<Line> lines_;
    QChar separator_ = u'=';
    QChar delimiter_ = u',';
    bool caseSensitive_ = false;
    bool sorted_ = false;
    Duplicates duplicates_ = Duplicates::Ignore;
};

} // namespace platform
