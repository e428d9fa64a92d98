#pragma once
// Style sets: named groups of takeoff styles kept in the text file
// "StyleSets.ini", and the model that holds one set in memory (TQMRStyleSet:
// the file, load, save, backup and restore, lookups by index and name, the
// current and the default style). The draw lists use it; the component that
// runs the style dialogs (TQMRAdvStyleSet, takeoff_model/ui/) builds on it.
//
// The file is a list of lines of two kinds (anything else is dropped when a
// set is loaded):
//   group line   "[" Name "]=" Number
//   style line   two blanks, Name "=" LineColor,PointStyle,LineStyle,
//                LineWidth,FillStyle,StyleIndex,4,PointText
// The first two lines are the default group and the default style. A custom
// point style is -1 in the file and kxpsCustom (12) in memory.
//
// Group numbers and style indexes come from one counter, so every line
// carries an "index value": a group line its Number, any other line its
// sixth value. Lookups by index compare that value.
//
// The file is read as UTF-8, UTF-16 (with its mark) or, failing those,
// Windows-1252 (files written on Windows); it is written back in the
// encoding it was read in (a text Windows-1252 cannot hold is written as
// UTF-8), lines ending in CR LF. Saving never leaves a half-written file: the
// new text goes to a temporary file in the same folder, the previous file is
// kept as the ".~ini" backup, and only then is the temporary renamed over
// the file.
#include "foundation/qmr_base_const.h"
#include "platform/core/stringlist.h"
#include "platform/core/text_codec.h"
#include "platform/core/graphic_records.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

// Raised by the style-set editor for a missing set list.
class eStyleSetException : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

// "StyleSets.ini"
QString StyleSetsFileName();
// The shared default: the common documents folder + "/Quorvane/Planquill XL/StyleSets.ini".
QString DefaultStyleSetsFile();
// Where the user's backup is kept: the local application-data folder +
// "/Quorvane/Planquill XL/StyleSets.ini".
QString StyleSetsBackupFile();

// ---------------------------------------------------------------------------
// Lines of a set
// ---------------------------------------------------------------------------

// The name part of a line (before the first "="; empty without one) and its
// value part (after it).
QString StyleLineName(const QString& Line);
QString StyleLineValues(const QString& Line);
// A group name begins with "[" and ends with "]"; a style name begins with
// two blanks.
bool IsStyleGroupName(const QString& Name);
bool IsStyleName(const QString& Name);
bool IsStyleGroupLine(const QString& Line);
// The Nth comma-separated value (1-based) of the value part; empty when the
// line has fewer values.
QString StyleLineValue(const QString& Line, int N);
// The index value of a line: a group line's Number, any other line's sixth
// value; Default when that is missing or not an integer.
int StyleLineIndex(const QString& Line, int Default);

// The values of one line, each with its default when missing or not a number.
struct TStyleValues {
    QString Name;          // the name part as stored (a style keeps its two blanks)
    TColor LineColor = 0;  // value 1
    TKXPointStyle PointStyle = kxpsCross; // value 2; ordinals outside 0..12 read as 0
    TPenStyle LineStyle = platform::psSolid; // value 3; ordinals outside 0..8 read as 0
    int LineWidth = 1;     // value 4
    int FillStyle = 4;     // value 5
    int StyleIndex = 0;    // value 6, default the line's position
    QString PointText;     // value 8 (value 7, the constant 4, is skipped)
};
TStyleValues ParseStyleLine(const QString& Line, int Position);

// For every line that is not a group line whose second value reads as From
// (0 when not a number): the line becomes name "=" first value "," To, then
// "," and the values after the second unchanged when the line has any ("  A=1,12"
// stays two values, "  A=1,12,3," keeps its "3,"). With OnlyAsWritten the
// second value must be From's own text (QString::number), so "+12" or "012"
// stay as they are.
void SubstituteStylePointStyle(platform::StringList& List, int From, int To, bool OnlyAsWritten = false);

// ---------------------------------------------------------------------------
// TStyleStringList: the lines of a set with the file's load and save rules
// ---------------------------------------------------------------------------

class TStyleStringList : public platform::StringList {
public:
    // The steps of SaveToFile, for a failure injected between them.
    enum class TSaveStep { TempWritten, BackupMade };

    TStyleStringList() = default;
    virtual ~TStyleStringList() = default;
    TStyleStringList(const TStyleStringList&) = default;
    TStyleStringList& operator=(const TStyleStringList&) = default;

    // Replaces the lines by the file's; point style -1 of every non-group
    // line becomes 12. A file that cannot be read raises Exception
    // ("Cannot open file ...").
    void LoadFromFile(const QString& FileName);
    // Writes the lines (a point style "12" written as -1; the list keeps 12) in the encoding
    // the set was read in, or as UTF-8 with a byte order mark when those
    // bytes would read back as another text (Windows-1252 bytes that are
    // valid UTF-8 or start like a byte order mark), so a saved set always
    // loads exactly as it was held. Safely:
    // a unique temporary file in the same folder, flushed to disk; the
    // previous file copied to the ".~ini" backup; the temporary renamed over
    // the file. Saves of one file are serialised by a lock file
    // ("<file>.lock"). On any failure the previous file is untouched, no
    // temporary file is left, and Exception says which step failed ("Unable
    // to create backup file - <backup> - Error <n>", "Unable to rename temp
    // file - <temp> - Error <n>", ...).
    void SaveToFile(const QString& FileName);
    // Restores AFileName from ARestoreFileName: the backup is read and checked
    // first (it must hold a group line followed by a style line once lines of
    // other forms are dropped); a bad or unreadable backup raises Exception
    // and changes neither the file nor the list. Otherwise the backup's set
    // is saved over AFileName with SaveToFile and the list is loaded from it.
    void RestoreFromFile(const QString& AFileName, const QString& ARestoreFileName);

    // The encoding the last load found (new lists: UTF-8).
    platform::TextEncoding Encoding() const { return fEncoding; }

protected:
    // Called after each step of SaveToFile; a test throws here to see that a
    // failure between steps leaves the previous file in place.
    virtual void SaveStepDone(TSaveStep Step);

private:
    platform::TextEncoding fEncoding = platform::TextEncoding::Utf8;
};

// Drops every line that is neither a group nor a style line, then gives
// every style after the first two lines that has index 0 a new index above
// the largest index value of all lines, and rewrites those lines with six
// values first (see LoadStyleSets).
void NormalizeStyleSet(platform::StringList& List);

// An object a CreateList item carries: the style index or group number.
class TStyleIndexObject : public platform::StringListObject {
public:
    explicit TStyleIndexObject(int v) : Value(v) {}
    int Value;
};

// ---------------------------------------------------------------------------
// TQMRStyleSet: a style set in memory
// ---------------------------------------------------------------------------

class TQMRStyleSet {
public:
    TQMRStyleSet();
    virtual ~TQMRStyleSet();
    TQMRStyleSet(const TQMRStyleSet&) = delete;
    TQMRStyleSet& operator=(const TQMRStyleSet&) = delete;

    // --- the set --------------------------------------------------------------
    TStyleStringList* SetList() const { return fSetList.get(); }
    QString StyleFile() const { return fStyleFile; }
    void setStyleFile(const QString& v) { fStyleFile = v; }
    bool ShareStyles() const { return fShareStyles; }
    void setShareStyles(bool v) { fShareStyles = v; }
    bool AllowWriting() const { return fAllowWriting; }
    void setAllowWriting(bool v) { fAllowWriting = v; }

    // Loads StyleFile: a missing file (or no file name) gives the default set
    // "[Default]=0", "  Default=0,0,0,1,2,1", and so does a file in which
    // fewer than two lines of the set's forms remain. Lines of other forms are
    // dropped; later styles with index 0 get new indexes (NormalizeStyleSet).
    // A file that exists but cannot be read raises Exception. Returns true.
    bool LoadStyleSets();
    // Saves the set to StyleFile (TStyleStringList::SaveToFile); a failure
    // goes to OnMessage ("Save Style Sets", mtError) or is raised again
    // without a handler. With no StyleFile nothing is written and OnMessage
    // says so. A shared set without AllowWriting is not written: OnMessage
    // tells the user and the set is loaded from the file again.
    void SaveStyleSets();

    // The largest index value over all lines (a line without one counting as
    // its position); 0 for an empty set.
    int MaxIndex() const;
    // The point text of the first line whose index value is StyleIndex (a
    // style without one counting as 0); empty for a group line or no match.
    QString GetPointText(int StyleIndex) const;

    // --- the current style ----------------------------------------------------
    int StyleIndex() const { return fStyleIndex; }
    // Makes the first line whose index value is V current (a line without
    // one counting as its position), else the default style line. Nothing
    // for a negative V or no set.
    void setStyleIndex(int V);
    QString StyleName() const { return fStyleName; }
    void setStyleName(const QString& v) { fStyleName = v; }
    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor v) { fLineColor = v; }
    TKXPointStyle PointStyle() const { return fPointStyle; }
    void setPointStyle(TKXPointStyle v) { fPointStyle = v; }
    TPenStyle LineStyle() const { return fLineStyle; }
    void setLineStyle(TPenStyle v) { fLineStyle = v; }
    int LineWidth() const { return fLineWidth; }
    void setLineWidth(int v) { fLineWidth = v; }
    int FillStyle() const { return fFillStyle; }
    void setFillStyle(int v) { fFillStyle = v; }
    QString PointText() const { return fPointText; }
    void setPointText(const QString& v) { fPointText = v; }

    // --- the default style (loaded by CreateMenu) ---------------------------
    int DefaultStyleIndex() const { return fDefault; }
    TColor DefaultLineColor() const { return fDefaultLineColor; }
    void setDefaultLineColor(TColor v) { fDefaultLineColor = v; }
    TKXPointStyle DefaultPointStyle() const { return fDefaultPointStyle; }
    void setDefaultPointStyle(TKXPointStyle v) { fDefaultPointStyle = v; }
    TPenStyle DefaultLineStyle() const { return fDefaultLineStyle; }
    void setDefaultLineStyle(TPenStyle v) { fDefaultLineStyle = v; }
    int DefaultLineWidth() const { return fDefaultLineWidth; }
    void setDefaultLineWidth(int v) { fDefaultLineWidth = v; }
    int DefaultFillStyle() const { return fDefaultFillStyle; }
    void setDefaultFillStyle(int v) { fDefaultFillStyle = v; }
    QString DefaultPointText() const { return fDefaultPointText; }
    void setDefaultPointText(const QString& v) { fDefaultPointText = v; }

    // One item per line: the bare name with the index value (default: the
    // line's position) as its TStyleIndexObject.
    void CreateList(platform::StringList& theList) const;

    // --- backup and restore ----------------------------------------------------
    // Saves the set to StyleSetsBackupFile() and reports it through OnMessage.
    void Backup(TObject* Sender);
    // Restores StyleFile from StyleSetsBackupFile() and reloads the set.
    void Restore(TObject* Sender);

    // Expires when the set is destroyed: holders of a set that does not
    // belong to them check it before use.
    std::weak_ptr<const void> Alive() const { return fAlive; }

    // Messages of the set (Sender: messageSender()).
    TQMRMessageDialogEvent OnMessage;

protected:
    // The sender of the set's messages; none for a bare set.
    virtual TObject* messageSender() { return nullptr; }
    int message(const QString& Caption, const QString& Text, TMsgDlgType Type);
    void loadLine(int Position);
    void loadDefaultLine(int Position);

    std::unique_ptr<TStyleStringList> fSetList;
    int fDefault = 1;
    int fSelected = 1;

private:
    // The set's lines parsed once: each entry holds a share of the line it
    // was parsed from, so a line changed since (by the set or through
    // SetList()) has other data and is parsed again; the index lookup is
    // rebuilt only then.
    struct ParsedLine {
        QString line;
        TStyleValues values;
        int index = 0;
        bool parsed = false;
    };
    struct ParsedSet {
        std::vector<ParsedLine> lines;
        QHash<int, int> byIndex; // first line of each style index
        std::uint64_t seenRevision = UINT64_MAX; // of the list when last parsed
    };
    const ParsedSet& parsedSet() const;
    mutable ParsedSet fParsed;

    QString fStyleFile;
    TPenStyle fDefaultLineStyle = platform::psSolid;
    TKXPointStyle fDefaultPointStyle = kxpsCross;
    QString fDefaultPointText;
    TColor fDefaultLineColor = 0;
    int fDefaultLineWidth = 1;
    int fDefaultFillStyle = 4;
    int fStyleIndex = 1;
    TPenStyle fLineStyle = platform::psSolid;
    TKXPointStyle fPointStyle = kxpsCross;
    TColor fLineColor = 0;
    int fLineWidth = 1;
    int fFillStyle = 4;
    QString fPointText;
    QString fStyleName;
    bool fShareStyles = false;
    bool fAllowWriting = true;
    std::shared_ptr<const char> fAlive = std::make_shared<const char>(0);
};

// The name shown for a line: a group without its brackets, a style without
// its two leading blanks.
QString StyleBareName(const QString& Name);
