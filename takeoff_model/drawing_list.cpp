/*
 * Keeps a project's drawings as text lines of the form "name,page,folder index=values", with a
 * cell list and a set of search folders beside each line. Selecting a row unpacks its line into
 * the fields of the current drawing; the setters change those fields and pack them back into the
 * same line, so the fields must be reloaded whenever a line is replaced behind them. Two lookup
 * structures sit on top: one caches parsed lines and follows the string list's revision, the other
 * finds the row that holds a cell and follows notices from the cell lists. Lines, cell lists and
 * search folders are parallel and must keep equal lengths through every add and remove. Folders
 * live once in a pool, and drawings refer to them by position.
 */
#include "takeoff_model/drawing_list.h"

#include "foundation/qmr_strings.h"
#include "platform/core/paths.h"
#include "takeoff_model/cell_ref_index.h"
#include "takeoff_model/record_text.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

const QString CRLF = QStringLiteral("\r\n");
// The folder under which LoadDrawingInfo_V3 files entries that come without a file name.
const QString InvalidPathFolder = QStringLiteral("C:\\Invalid Path\\");

QString num(int v) { return QString::number(v); }

// The key text (before the "=" that ends the key) and the values of a line.
void splitEntry(const QString& line, QString& key, QString& rest)
{
    QString name;
    int page = 0;
    int path = -1;
    ParseDrawingKey(line, name, rest, page, path);
    // The key is measured from the end, because the name itself may contain "=". For
    // "a.pdf,2,0=5,200" the line has 15 characters and the rest 5, so the key length is 15 - 5 - 1
    // = 9, and position 9 holds the "=".
    const qsizetype keyLength = line.size() - rest.size() - 1;
    // The length is negative for an empty line and must be tested before at() is called. If the
    // pieces do not fit together, the whole line is taken as the key.
    if (keyLength >= 0 && line.at(keyLength) == u'=' && line.endsWith(rest))
        key = line.left(keyLength);
    else
        key = line;
}

// The lines of a drawing text after the first, empty ones dropped, each
// followed by CR LF.
QString commentLinesOf(const platform::StringList& lines)
{
    QString out;
    for (int i = 1; i < lines.Count(); ++i)
        if (!lines[i].isEmpty())
            out += lines[i] + CRLF;
    return out;
}

// The comment text as lines each ending in CR LF.
QString normalisedComments(const QString& comments)
{
    const platform::StringList lines(comments);
    QString out;
    for (int i = 0; i < lines.Count(); ++i)
        out += lines[i] + CRLF;
    return out;
}

} // namespace

// One stored line taken apart. The defaults (page 0, folder -1) are also what parseRow hands out
// for a row that does not exist.
struct TQMRDrawingListOS::Row {
    QString name;
    int page = 0;
    int path = -1;
    QStringList values; // value k is values[k - 1]
    // Values are numbered from 1 as in readValues and makeEntry. A number past the end gives an
    // empty string, so a short line from an older text reads as defaults instead of failing.
    QString value(int k) const { return values.value(k - 1); }
};

namespace {

// The lookup key of an entry: file name, page and folder index.
struct EntryKey {
    QString name;
    int page = 0;
    int path = -1;
    // Names compare exactly, including case. The hash below has to cover the same three members.
    bool operator==(const EntryKey&) const = default;
};

size_t qHash(const EntryKey& k, size_t seed = 0) { return qHashMulti(seed, k.name, k.page, k.path); }

} // namespace

// A cache of parsed lines plus lookups built from it. The lookups cover rows 0 to builtRows - 1:
// appended rows extend them, while a change to a covered row or a list shorter than builtRows
// clears lookupsValid and has syncIndex rebuild them.
struct TQMRDrawingListOS::RowIndex {
    struct Cached {
        QString line; // shares the stored line's data while it is unchanged
        Row row;
        bool parsed = false;
        bool hidden = false;
        bool hasNumber = false;
        int number = 0;
    };
    std::vector<Cached> rows;
    // The start value differs from any revision the list will reach in practice, so the first
    // syncIndex reads all lines.
    std::uint64_t seenRevision = UINT64_MAX; // of the lines when last brought up to date
    int builtRows = 0;                       // rows the lookups below cover
    bool lookupsValid = false;
    QHash<EntryKey, int> byKey;     // first row of each key
    QHash<int, int> byNumber;       // first non-empty row of each drawing number
    std::vector<int> visibleRows;   // absolute index of each visible row
    // For rows visible, hidden, visible, hidden this holds 0, 1, 1, 2, and visibleRows holds 0, 2.
    std::vector<int> hiddenUpTo;    // hidden rows among 0..i

    // Compares the buffers, not the characters, which costs the same for long and short lines.
    // This works because the cache holds a share of the stored string: the buffer cannot be freed
    // and reused meanwhile, and a write to the stored line detaches it to a new one. Equal text in
    // another buffer merely costs one more parse.
    static bool same(const QString& a, const QString& b)
    {
        return a.size() == b.size() && a.constData() == b.constData();
    }
    // Re-reads row i when its stored line changed; true when it did.
    bool refresh(int i, const QString& stored)
    {
        Cached& c = rows[static_cast<std::size_t>(i)];
        // The parsed flag is needed for empty lines: a fresh cache entry also has an empty line
        // and could pass for an up-to-date one.
        if (c.parsed && same(c.line, stored))
            return false;
        c.line = stored;
        c.row = parseLine(stored);
        c.parsed = true;
        c.hidden = c.row.value(29) == QLatin1String("1");
        // An empty line has no drawing number, so the blank rows made by SetDrawingCount stay out
        // of byNumber.
        c.hasNumber = !stored.isEmpty() && platform::TryStrToInt(c.row.value(1), c.number);
        return true;
    }
};

// The project-wide cell index: for each cell reference (case-folded) the
// first row whose cell list holds it, with its entry there, and the rows
// whose list may have a current entry. The cell lists report every change to
// it: an appended line extends the index, any other change of references has
// it rebuilt on the next lookup.
struct TQMRDrawingListOS::CellOwners final : TQMRCustomCellList::Observer {
    struct Where {
        int row = -1;
        int entry = -1;
    };
    // Filled and emptied by setCellList. Row numbers stored here stay right because Delete accepts
    // just the last row, so no list moves to another row.
    QHash<const TQMRCustomCellList*, int> rowOf;
    cellref::Index<Where> firstRow;
    // While false, firstRow is out of date and must not be read; FindDrawingNo fills it again.
    // rowOf and the heap are maintained regardless of this flag.
    bool valid = false;
    // A heap with the lowest row on top: a lookup takes off the rows before
    // the one it found and reads no other.
    std::vector<int> mayHaveCurrent;
    // Keeps a row from entering the heap twice when several of its cells become current one after
    // the other.
    std::vector<char> flagged; // per row: listed in mayHaveCurrent

    void cellRefAppended(const TQMRCustomCellList& list, int entry, const cellref::Folded& ref) override
    {
        // With no valid index there is nothing to extend; the rebuild will read the new line from
        // the list itself.
        if (!valid)
            return;
        const int row = rowOf.value(&list, -1);
        // The row listed keeps the reference unless this list lies before
        // it (then this list did not hold it before the append).
        const auto [where, added] = firstRow.insert(ref, Where{row, entry});
        // Suppose row 5 is listed for a reference. An append to row 2 moves the listing to row 2,
        // an append to row 7 leaves it alone, and a second entry with the same reference in row 5
        // leaves the earlier entry listed.
        if (!added && row < where->row)
            *where = Where{row, entry};
    }
    // Marks the index stale and does no work here, so a long run of edits costs one rebuild at the
    // next lookup.
    void cellRefsChanged(const TQMRCustomCellList&) override { valid = false; }
    // Runs even when the reference index is stale, since which lists have a current entry does not
    // depend on it.
    void cellMadeCurrent(const TQMRCustomCellList& list) override
    {
        const int row = rowOf.value(&list, -1);
        if (row < 0)
            return;
        if (flagged.size() <= static_cast<std::size_t>(row))
            flagged.resize(static_cast<std::size_t>(row) + 1, 0);
        if (!flagged[static_cast<std::size_t>(row)]) {
            flagged[static_cast<std::size_t>(row)] = 1;
            mayHaveCurrent.push_back(row);
            // push_heap expects the new element at the end of the vector, and needs the same
            // std::greater as the pop in FindDrawingNo; with another comparison the lowest row
            // would not be on top.
            std::push_heap(mayHaveCurrent.begin(), mayHaveCurrent.end(), std::greater<>());
        }
    }
};

// ---------------------------------------------------------------------------
// Creation

TQMRDrawingListOS::TQMRDrawingListOS()
    : fIndex(std::make_unique<RowIndex>())
    , fCellOwners(std::make_unique<CellOwners>())
{
    // No drawing is current: the fields hold the "(None)" defaults.
    setDrawingIndex(-1);
}

// The cell lists go first, while the CellOwners object they were given as observer still exists.
TQMRDrawingListOS::~TQMRDrawingListOS()
{
    fCellLists.clear();
    StringList::Clear();
}

// ---------------------------------------------------------------------------
// Text of a new entry

QString TQMRDrawingListOS::MakeDefaultDrawingString(int DpiX, int DpiY, int SizeX, int SizeY,
                                                    int ViewerVersion) const
{
    // Yields values 2 to 43, starting with the comma that follows value 1, so the caller puts the
    // drawing number directly in front. The order must match readValues and makeEntry. Value 30 is
    // "4", which means that the layer flags in values 21 and 42 are in packed form. Value 28 is
    // -1, the mark for a multiplier not yet chosen.
    return QStringLiteral(",") + num(DpiX) + u',' + num(DpiY) + u',' + num(SizeX) + u',' + num(SizeY) + u','
           + QStringLiteral("0,1,,0.0,") + QStringLiteral("1,") + num(FDefaultLineStyle) + u','
           + num(FDefaultPointStyle) + u',' + num(FDefaultLineColor) + u',' + num(FDefaultLineWidth) + u','
           + num(FDefaultFillStyle) + QStringLiteral(",0,0,0,3,1,FF,-1,-1,0,0,") + num(ViewerVersion)
           + QStringLiteral(",0,-1,0,") + QStringLiteral("4") + QStringLiteral(",,**,")
           + QStringLiteral("0,0.0,,0.0,") + QStringLiteral("1,200,200,") + QStringLiteral("0,10.0,0,1");
}

// ---------------------------------------------------------------------------
// Parsing stored lines

TQMRDrawingListOS::Row TQMRDrawingListOS::parseLine(const QString& line)
{
    // The values are split at every comma, with no quoting, so a comma inside a value would move
    // all later values by one place.
    Row r;
    QString rest;
    ParseDrawingKey(line, r.name, rest, r.page, r.path);
    r.values = rest.split(u',');
    return r;
}

// Returns a reference into the cache. It holds until the cache is resized or the row is read
// again, so callers that go on to change the list take a copy.
const TQMRDrawingListOS::Row& TQMRDrawingListOS::parseRow(int Index) const
{
    static const Row none;
    if (!validRow(Index))
        return none;
    RowIndex& ix = *fIndex;
    if (ix.rows.size() != static_cast<std::size_t>(Count())) {
        ix.rows.resize(static_cast<std::size_t>(Count()));
        // Rows covered by the lookups have gone, so byKey and byNumber may point past the end.
        if (Count() < ix.builtRows)
            ix.lookupsValid = false;
    }
    // Refreshes this one row and leaves seenRevision alone, so syncIndex still checks the others.
    // The lookups must be dropped here: syncIndex will later find this row unchanged and would not
    // notice that byKey holds its old name. A row from builtRows on needs no such step, because it
    // has not been entered yet.
    if (ix.seenRevision != Revision() && ix.refresh(Index, Strings(Index)) && Index < ix.builtRows)
        ix.lookupsValid = false;
    return ix.rows[static_cast<std::size_t>(Index)].row;
}

// Brings the cache and lookups up to date for the whole list. It is the entry point for searches
// and visible numbering, while reading one row goes through parseRow, which avoids touching the
// others.
const TQMRDrawingListOS::RowIndex& TQMRDrawingListOS::syncIndex() const
{
    RowIndex& ix = *fIndex;
    if (ix.seenRevision == Revision() && ix.lookupsValid)
        return ix;
    const int n = Count();
    if (ix.seenRevision != Revision()) {
        // Only lines from the first changed one on can differ from their
        // cached form; of those only the changed ones are parsed again.
        if (n < ix.builtRows)
            ix.lookupsValid = false;
        ix.rows.resize(static_cast<std::size_t>(n));
        // The first changed line can lie past the end after removals, hence the minimum with n.
        for (int i = std::min(FirstChangedLine(), n); i < n; ++i)
            if (ix.refresh(i, Strings(i)) && i < ix.builtRows)
                ix.lookupsValid = false;
        // Comes after the loop, which still needs the first changed line as it stood before.
        MarkLinesSeen();
        ix.seenRevision = Revision();
    }
    if (!ix.lookupsValid) {
        ix.byKey.clear();
        ix.byNumber.clear();
        ix.visibleRows.clear();
        ix.hiddenUpTo.clear();
        // Sends the loop below back to row 0. Without a rebuild it starts at the first appended
        // row.
        ix.builtRows = 0;
    }
    // Rows past those covered (appended ones, or all after a rebuild).
    for (int i = ix.builtRows; i < n; ++i) {
        const RowIndex::Cached& c = ix.rows[static_cast<std::size_t>(i)];
        const EntryKey key{c.row.name, c.row.page, c.row.path};
        // QHash::insert would replace an existing entry; the test keeps the lowest row when two
        // lines have the same key.
        if (!ix.byKey.contains(key))
            ix.byKey.insert(key, i);
        if (c.hasNumber && !ix.byNumber.contains(c.number))
            ix.byNumber.insert(c.number, i);
        const int before = ix.hiddenUpTo.empty() ? 0 : ix.hiddenUpTo.back();
        if (!c.hidden)
            ix.visibleRows.push_back(i);
        // Running total. With 3 hidden rows before it, a hidden row stores 4 and a visible one 3.
        ix.hiddenUpTo.push_back(before + (c.hidden ? 1 : 0));
    }
    ix.builtRows = n;
    ix.lookupsValid = true;
    return ix;
}

QString TQMRDrawingListOS::rowValue(int Index, int ValueNo) const { return parseRow(Index).value(ValueNo); }

// Unpacks the numbered values into the fields of the current drawing. A missing or empty value
// falls back to the default given here. The numbering is shared with makeEntry and
// MakeDefaultDrawingString, so a new value belongs at the end of all three.
void TQMRDrawingListOS::readValues(const Row& row)
{
    using namespace recordtext;
    const auto isOne = [&row](int k) { return row.value(k) == QLatin1String("1"); };
    fDrawingIndex = ReadInt(row.value(1), 0);
    // Tracks the highest number met so far, from which new drawings are numbered: after a line
    // with number 12 the next added drawing gets 13. Selecting a drawing with a lower number does
    // not bring it down.
    if (fDrawingIndex > fLastDrawingIndex)
        fLastDrawingIndex = fDrawingIndex;
    fDpiX = ReadInt(row.value(2), 0);
    fDpiY = ReadInt(row.value(3), 0);
    fSizeX = ReadInt(row.value(4), 0);
    fSizeY = ReadInt(row.value(5), 0);
    fRotation = ReadInt(row.value(6), 0);
    fUnits = ReadInt(row.value(7), 1);
    fScale = row.value(8);
    fFactor = ReadDouble(row.value(9), 0);
    fStyle = ReadInt(row.value(10), 0);
    fLineStyle = ReadByteEnum<TPenStyle>(row.value(11), platform::psSolid);
    fPointStyle = ReadByteEnum<TKXPointStyle>(row.value(12), kxpsCross);
    fLineColor = ReadInt(row.value(13), 0);
    fLineWidth = ReadInt(row.value(14), 1);
    fFillStyle = ReadInt(row.value(15), 4);
    fRounding = ReadInt(row.value(16), 0);
    fRoundUp = isOne(17);
    fDeleted = isOne(18);
    // Two flags share one number: 1 is colours alone, 2 is white background alone, and the default
    // 3 is both.
    const int colours = ReadInt(row.value(19), 3);
    fShowColors = (colours & 1) != 0;
    fWhiteBackground = (colours & 2) != 0;
    fShowThickLines = ReadInt(row.value(20), 1) == 1;
    fLayersVisible = row.value(21);
    fLayoutIndex = ReadInt(row.value(22), -1);
    fZoom = ReadDouble(row.value(23), 1);
    fZoomOrigin = TPoint(ReadInt(row.value(24), 0), ReadInt(row.value(25), 0));
    fViewerVersion = ReadInt(row.value(26), 1);
    fViewerType = ReadByteEnum<TQMRViewerType>(row.value(27), tv_Default);
    fAcrobat_Multiplier = ReadDouble(row.value(28), -1);
    fHide = isOne(29);
    fListVersion = ReadInt(row.value(30), 1);
    fDescription = row.value(31);
    fLastTakeoffCell = row.value(32);
    fDualScale = isOne(33);
    fScaleSkew = ReadDouble(row.value(34), 0);
    fScaleY = row.value(35);
    fFactorY = ReadDouble(row.value(36), 0);
    fFirstOpen = isOne(37);
    fPanWindowHeight = ReadInt(row.value(38), 200);
    fPanWindowWidth = ReadInt(row.value(39), 280);
    FDrawGrid = isOne(40);
    FGridSize = ReadDouble(row.value(41), 0);
    fLayersFrozen = row.value(42);
    // Tests for "0" and not for "1", so lines that end before value 43 have hatches switched on.
    FEnableHatches = row.value(43) != QLatin1String("0");
    // From list version 4 on the layer flags are stored packed.
    if (fListVersion > 3) {
        // In memory the flags are one character per layer. Lines of an older list version already
        // hold them that way and must not be unpacked. makeEntry packs them and writes version 4,
        // so the first rewrite of an old line converts it.
        fLayersVisible = HexStrToBinStr(fLayersVisible);
        fLayersFrozen = HexStrToBinStr(fLayersFrozen);
        fListVersion = 4;
    }
}

void TQMRDrawingListOS::extractLine(const Row& parsed, int row)
{
    const Row r = parsed; // a copy: the owner told below may rewrite the row
    // fFileKey is the name as stored in the line, fFileName the name with its folder. makeEntry
    // writes the key; writing fFileName would put the folder into the line.
    fFileKey = r.name;
    fFileName = r.name;
    fPage = r.page;
    fPathIdx = r.path;
    // Set before the messages and the rewrite below, since UpdateDrawingString writes to the row
    // named by fDrawingNo.
    fDrawingNo = row;
    bool repaired = false;
    if (fPathIdx != -1) {
        if (fPathIdx >= 0 && fPathIdx < fPathList.Count()) {
            fFileName = fPathList[fPathIdx] + r.name;
        } else {
            // The folder is gone from the pool: the drawing is kept without a
            // folder and its owner is told that the drawing changed.
            fPathIdx = -1;
            // The rewrite is put off until the values have been read. Until then the remaining
            // fields still describe the drawing that was current before.
            repaired = true;
            raiseDescriptionChange(0, QString());
            raiseMessage(QStringLiteral("Drawing Information"),
                         QStringLiteral("Invalid path for drawing ") + r.name + QStringLiteral(".") + u'\n'
                             + QStringLiteral("Defaulting to no path."),
                         mtWarning, TMsgDlgButtons{mbOK}, 0, mbRetry);
        }
    }
    // Has to come before UpdateDrawingString, which writes all fields: in the other order the
    // previous drawing's scale, size and description would land in this row.
    readValues(r);
    if (repaired)
        UpdateDrawingString();
}

void TQMRDrawingListOS::ExtractDrawingInfo(int n)
{
    // Strings is called for the exception it raises on a bad index; its result is not needed.
    if (!validRow(n))
        Strings(n); // the string list's index error
    extractLine(parseRow(n), n);
}

void TQMRDrawingListOS::setDrawingNo(int n)
{
    // A number out of range is ignored and the former drawing stays current. Callers that must
    // know compare DrawingNo() afterwards, as the reading of cell texts does.
    if (n >= 0 && n < Count())
        ExtractDrawingInfo(n);
}

void TQMRDrawingListOS::setDrawingIndex(int v)
{
    // Apart from -1, which deselects, the argument is a row position and not the drawing number
    // stored as value 1; IndexOfDrawingIndex translates the latter.
    if (v == -1)
        loadNoneDefaults();
    else
        setDrawingNo(v);
}

void TQMRDrawingListOS::loadNoneDefaults()
{
    // Runs a made-up line through the normal reading path. Row -1 makes UpdateDrawingString do
    // nothing, so a setter called with no drawing selected changes the fields alone. Folder -1
    // skips the pool check, and using fLastDrawingIndex as the number keeps the highest number
    // unchanged.
    extractLine(parseLine(QStringLiteral("(None),0,-1=") + num(fLastDrawingIndex)
                          + MakeDefaultDrawingString(200, 200, 1700, 2200, 4)),
                -1);
}

TQMRCustomCellList* TQMRDrawingListOS::celllist() const { return CellListOS(); }

// Null when no drawing is current, and also for a blank row that has not been given a cell list
// yet.
TQMRCellListOS* TQMRDrawingListOS::CellListOS() const { return getCells(fDrawingNo); }

// ---------------------------------------------------------------------------
// Writing the current drawing's entry

QString TQMRDrawingListOS::makeEntry() const
{
    // Builds the line from the fields and not from the public getters. Getters such as Zoom and
    // Units may answer for the current cell, and a cell's value would otherwise be stored as the
    // drawing's own.
    const auto b = [](bool v) { return recordtext::WriteBool(v); };
    const auto d = [this](double v) { return platform::FloatToStr(v, fLocaleSettings); };
    const auto g = [](double v) { return platform::FloatToStr(v, platform::FormatSettings::Invariant()); };
    QStringList v;
    v.reserve(43);
    // The 43 values must stay in this order, value k being the one that readValues fetches with
    // value(k).
    v << num(fDrawingNo) << num(fDpiX) << num(fDpiY) << num(fSizeX) << num(fSizeY) << num(fRotation)
      << num(fUnits) << fScale << d(fFactor) << num(fStyle) << num(fLineStyle) << num(fPointStyle)
      << num(fLineColor) << num(fLineWidth) << num(fFillStyle) << num(fRounding) << b(fRoundUp) << b(fDeleted)
      << num((fShowColors ? 1 : 0) + 2 * (fWhiteBackground ? 1 : 0)) << b(fShowThickLines)
      << BinStrToHexStr(fLayersVisible, u'1') << num(fLayoutIndex) << d(fZoom) << num(fZoomOrigin.x())
      << num(fZoomOrigin.y()) << num(fViewerVersion) << num(fViewerType) << d(fAcrobat_Multiplier) << b(fHide)
      << QStringLiteral("4") << fDescription << fLastTakeoffCell << b(fDualScale) << g(fScaleSkew) << fScaleY
      << g(fFactorY) << b(fFirstOpen) << num(fPanWindowHeight) << num(fPanWindowWidth) << b(FDrawGrid)
      << d(FGridSize) << BinStrToHexStr(fLayersFrozen) << b(FEnableHatches);
    return fFileKey + u',' + num(fPage) + u',' + num(fPathIdx) + u'=' + v.join(u',');
}

void TQMRDrawingListOS::UpdateDrawingString()
{
    // Does nothing for the "(None)" state. Otherwise the whole line is replaced, so the fields
    // must have been loaded from this row.
    if (Count() > 0 && validRow(fDrawingNo))
        StringList::setStrings(fDrawingNo, makeEntry());
}

// ---------------------------------------------------------------------------
// Adding and loading

void TQMRDrawingListOS::checkStorableName(const QString& Name)
{
    // An entry is exactly one line, and replaceRow and AddDrawingString take everything after the
    // first line break as comments. A name with a break in it would cut its own entry in two. The
    // message shows the breaks as blanks.
    if (Name.contains(u'\r') || Name.contains(u'\n'))
        throw eDrawingListException(QStringLiteral("The name \"") + QString(Name).replace(u'\r', u' ').replace(u'\n', u' ')
                                    + QStringLiteral("\" contains a line break and cannot be stored in the drawing list."));
}

void TQMRDrawingListOS::appendRow(const QString& entry, const QString& comments)
{
    // The limit is tested before anything is changed, so a refused drawing leaves the parallel
    // lists as they were.
    if (Count() >= MaxDrawingCount)
        throw eDrawingListException(QStringLiteral("The drawing list cannot hold more than %1 drawings.")
                                        .arg(MaxDrawingCount));
    auto cells = std::make_unique<TQMRCellListOS>();
    cells->setDrawingComments(comments);
    StringList::Add(entry);
    fCellLists.emplace_back();
    // Goes through setCellList so that the new list gets its observer and its entry in rowOf; a
    // list stored directly would change its cells unnoticed by FindDrawingNo.
    setCellList(fCellLists.size() - 1, std::move(cells));
    fXRefSearchPaths.resize(static_cast<std::size_t>(Count()));
    // Makes the new row current. This also reads its number into fLastDrawingIndex, which the next
    // AddDrawing counts on for a fresh one.
    setDrawingNo(Count() - 1);
}

void TQMRDrawingListOS::replaceRow(int i, const QString& drawingText)
{
    const platform::StringList lines(drawingText);
    // Replaces the line and the comments but keeps the cells. The current fields are not reloaded
    // here, so both callers select the row again afterwards.
    StringList::setStrings(i, lines.Count() > 0 ? lines[0] : QString());
    if (!fCellLists[static_cast<std::size_t>(i)])
        setCellList(static_cast<std::size_t>(i), std::make_unique<TQMRCellListOS>()); // a row added by growing DrawingCount
    fCellLists[static_cast<std::size_t>(i)]->setDrawingComments(commentLinesOf(lines));
}

void TQMRDrawingListOS::AddDrawing(const QString& DrawingFile, int Page, int newVersion, int VwrVer)
{
    checkStorableName(DrawingFile);
    // The folder goes to the pool first, because the line needs its position there.
    const int path = AddPath(platform::ExtractFilePath(DrawingFile));
    appendRow(platform::ExtractFileName(DrawingFile) + u',' + num(Page) + u',' + num(path) + u'='
                  + num(fLastDrawingIndex + 1) + MakeDefaultDrawingString(200, 200, 1700, 2200, VwrVer),
              QString());
    // appendRow has just put the new cell list at the back. newVersion is the version of that
    // list, while VwrVer went into the line as value 26.
    fCellLists.back()->setVersion(newVersion);
}

void TQMRDrawingListOS::AddDrawingEntry(const QString& FileName, int Page, int DpiX, int DpiY, int SizeX,
                                        int SizeY, int Path)
{
    // Unlike AddDrawing, the name is stored as given and Path is a position in the pool supplied
    // by the caller. A position outside the pool is changed to -1 when the new row is selected.
    checkStorableName(FileName);
    appendRow(FileName + u',' + num(Page) + u',' + num(Path) + u'=' + num(fLastDrawingIndex + 1)
                  + MakeDefaultDrawingString(DpiX, DpiY, SizeX, SizeY, 4),
              QString());
}

void TQMRDrawingListOS::AddDrawingString(const QString& DrawingString)
{
    const platform::StringList lines(DrawingString);
    // The entry keeps the drawing number written in it. An empty text gives a row with an empty
    // line, which setDrawingInfo uses to append a row before filling it.
    appendRow(lines.Count() > 0 ? lines[0] : QString(), commentLinesOf(lines));
}

void TQMRDrawingListOS::LoadDrawingInfo_V3(const QString& DrawingInfo)
{
    const platform::StringList lines(DrawingInfo);
    const QString first = lines.Count() > 0 ? lines[0] : QString();
    QString name;
    QString rest;
    int page = 0;
    int path = -1;
    ParseDrawingKey(first, name, rest, page, path);
    if (name.isEmpty()) {
        const int n = Count();
        const int i = AddPath(InvalidPathFolder);
        // An entry without a name is kept, with its values and comments, so that later drawings do
        // not move up a row. As fourth drawing it becomes "Invalid Drawing 3" on page 0.
        appendRow(QStringLiteral("Invalid Drawing ") + num(n) + QStringLiteral(",0,") + num(i) + u'=' + rest,
                  commentLinesOf(lines));
        return;
    }
    const int row = IndexOf(name, page, path);
    if (row < 0) {
        AddDrawingString(DrawingInfo);
        return;
    }
    // A drawing with the same name, page and folder is updated in place. Its row number stays, so
    // its cells remain attached, and loading the same text twice does not add it twice.
    replaceRow(row, DrawingInfo);
    // Needed even if the row was already current: the fields still hold the old line, and the next
    // setter would write it back.
    setDrawingNo(row);
}

void TQMRDrawingListOS::LoadDrawingInfo(const QString& DrawingInfo)
{
    platform::StringList lines(DrawingInfo);
    const QString first = lines.Count() > 0 ? lines[0] : QString();
    // The older key is "full file name,page": take the first "=" that ends
    // such a key (a file name may hold "=" itself), else the first "=".
    qsizetype split = -1;
    // In "C:\a=b\p.pdf,2=5,200" the first "=" is preceded by "C:\a", which has no comma and is
    // passed over. The second follows "C:\a=b\p.pdf,2", whose tail "2" is a number, so the key
    // ends there.
    for (qsizetype p = first.indexOf(u'='); p >= 0; p = first.indexOf(u'=', p + 1)) {
        const QString key = first.left(p);
        const qsizetype comma = key.lastIndexOf(u',');
        int page = 0;
        if (comma >= 0 && platform::TryStrToInt(key.mid(comma + 1), page)) {
            split = p;
            break;
        }
    }
    if (split < 0)
        split = first.indexOf(u'=');
    const QString key = split < 0 ? first : first.left(split);
    const QString rest = split < 0 ? QString() : first.mid(split + 1);
    const qsizetype comma = key.lastIndexOf(u',');
    const QString fullName = comma < 0 ? key : key.left(comma);
    // A key without a page, or with one that is not a number, gets page 0.
    const int page = comma < 0 ? 0 : platform::StrToIntDef(key.mid(comma + 1), 0);

    const int path = AddPath(platform::ExtractFilePath(fullName));
    // Rewrites the old key in the current form: "C:\plans\p.pdf,2=..." becomes "p.pdf,2,4=..."
    // when the folder is at position 4. From here on both forms are loaded alike.
    QString text = platform::ExtractFileName(fullName) + u',' + num(page) + u',' + num(path) + u'=' + rest + CRLF;
    for (int i = 1; i < lines.Count(); ++i)
        text += lines[i] + CRLF;
    LoadDrawingInfo_V3(text);
}

QString TQMRDrawingListOS::getDrawingInfo(int Index) const
{
    if (!validRow(Index))
        return QString();
    // The entry line followed by the comment lines, which is the layout that setDrawingInfo and
    // AddDrawingString read.
    return Strings(Index) + CRLF + normalisedComments(getDrawingComments(Index));
}

void TQMRDrawingListOS::setDrawingInfo(int Index, const QString& Value)
{
    if (Index < 0 || Index > Count())
        throw eDrawingListException(QStringLiteral("Invalid drawing index: %1 (the list holds %2 drawings).")
                                        .arg(Index)
                                        .arg(Count()));
    // An index equal to the count is allowed and appends: a blank row is made first and then
    // filled like an existing one.
    if (Index == Count())
        AddDrawingString(QString());
    replaceRow(Index, Value);
    // Reloads the fields from the new line. With the old values left in them, the next setter
    // would undo the replacement.
    setDrawingIndex(-1);
    setDrawingIndex(Index);
}

void TQMRDrawingListOS::CopyDrawingInfo(TQMRDrawingListOS& lDest) const
{
    // Copying onto itself would empty the source before it is read.
    if (&lDest == this)
        return;
    lDest.Empty();
    if (Count() == 0)
        return;
    // The pool has to be there before the rows. Each added row is selected at once, and with an
    // empty pool its folder position would be found invalid and rewritten as -1.
    lDest.fPathList.Assign(fPathList);
    for (int i = 0; i < Count(); ++i)
        lDest.AddDrawingString(Strings(i));
}

void TQMRDrawingListOS::SetDrawingCount(int n)
{
    if (n < 0 || n > MaxDrawingCount)
        throw eDrawingListException(QStringLiteral("Invalid drawing count: %1.").arg(n));
    // Removes from the end, the one place where Delete allows it.
    while (Count() > n)
        Delete(Count() - 1);
    while (Count() < n) {
        StringList::Add(QString());
        // Blank rows get no cell list. Code that walks the lists must expect null, and replaceRow
        // creates the list when the row is filled.
        fCellLists.push_back(nullptr);
    }
    fXRefSearchPaths.resize(static_cast<std::size_t>(Count()));
}

// ---------------------------------------------------------------------------
// Removing

void TQMRDrawingListOS::Delete(int Index)
{
    // Cell texts and rowOf name drawings by row number, and taking out a row in the middle would
    // shift all those after it.
    if (!validRow(Index) || Index != Count() - 1)
        throw eDrawingListException(
            QStringLiteral("Only the last drawing can be removed from the drawing list (drawing %1 of %2).")
                .arg(Index)
                .arg(Count()));
    if (auto& cells = fCellLists[static_cast<std::size_t>(Index)])
        cells->Clear();
    // Unregisters the list from the cell index before its slot is removed.
    setCellList(static_cast<std::size_t>(Index), nullptr);
    fCellLists.pop_back();
    StringList::Delete(Index);
    fXRefSearchPaths.resize(static_cast<std::size_t>(Count()));
    // The removed drawing is no longer current: a row added later must not
    // receive its values through the next setter.
    if (Index == fDrawingNo)
        setDrawingIndex(-1);
}

void TQMRDrawingListOS::ClearCellLists()
{
    // Rows, drawing values and the folder pool stay, so cells loaded afterwards can still find
    // their drawings by row number.
    for (auto& cells : fCellLists)
        if (cells)
            cells->Clear();
}

void TQMRDrawingListOS::Empty()
{
    fCellLists.clear();
    // The lists are already gone at this point, and the old object's rowOf still has their
    // addresses as keys. A fresh one starts without them and with an index to be built.
    fCellOwners = std::make_unique<CellOwners>();
    StringList::Clear();
    // Set before the defaults are loaded, because reading a line can raise this number but not
    // lower it. The first drawing added afterwards gets number -1 + 1 = 0.
    fLastDrawingIndex = -1;
    setDrawingIndex(-1);
    fPathList.Clear();
    fXRefSearchPaths.clear();
}

void TQMRDrawingListOS::PurgePhantoms()
{
    for (auto& cells : fCellLists)
        if (cells)
            cells->PurgePhantoms();
}

// ---------------------------------------------------------------------------
// Finding

int TQMRDrawingListOS::IndexOf(const QString& FileName, int Page, int Path) const
{
    // The name must match exactly and without a folder, since the folder is part of the key as a
    // pool position. Returns the first such row, or -1.
    return syncIndex().byKey.value(EntryKey{FileName, Page, Path}, -1);
}

// Searches by the drawing number stored as value 1, which need not equal the row position. Of
// several rows with the same number the first is found.
int TQMRDrawingListOS::IndexOfDrawingIndex(int I) const { return syncIndex().byNumber.value(I, -1); }

int TQMRDrawingListOS::FindDrawingNo(const QString& RowCol)
{
    // Returns the first row whose cell list holds the reference, or -1, and makes that cell
    // current in its list. The current drawing is not changed; selecting the found row is left to
    // the caller.
    CellOwners& o = *fCellOwners;
    if (!o.valid) {
        o.firstRow.clear();
        std::size_t cellCount = 0;
        for (int i = 0; i < Count(); ++i)
            if (const TQMRCellListOS* cells = getCells(i))
                cellCount += static_cast<std::size_t>(cells->Count());
        o.firstRow.reserve(cellCount);
        // Rows are entered from the lowest up, and a reference already present is kept, so the
        // lowest row holding it ends up listed.
        for (int i = 0; i < Count(); ++i)
            if (const TQMRCellListOS* cells = getCells(i))
                for (int k = 0; k < cells->Count(); ++k)
                    o.firstRow.insert(cellref::Folded(cellref::refOf(cells->Strings(k))), CellOwners::Where{i, k});
        o.valid = true;
    }
    const CellOwners::Where* where = o.firstRow.find(cellref::Folded(RowCol));
    const int found = where ? where->row : -1;
    // The lists before the one holding the cell (all when none does) are
    // left with no entry current, as looking through them leaves them.
    const int searched = found < 0 ? Count() : found;
    std::vector<int>& rows = o.mayHaveCurrent;
    // With rows 1, 4 and 6 in the heap and the cell found in row 4, row 1 is taken off and loses
    // its current cell, while 4 and 6 stay. When nothing is found, the limit is the row count.
    while (!rows.empty() && rows.front() < searched) {
        // pop_heap moves the lowest row to the back of the vector, from where it is read and
        // removed.
        std::pop_heap(rows.begin(), rows.end(), std::greater<>());
        const int row = rows.back();
        rows.pop_back();
        // A row deleted since it was listed has no list any more and is just taken off the heap.
        if (TQMRCellListOS* cells = getCells(row))
            cells->ForgetCurrentCell();
        // Lets cellMadeCurrent list the row again the next time one of its cells becomes current.
        o.flagged[static_cast<std::size_t>(row)] = 0;
    }
    // The entry comes from the index, so this step needs no search. It relies on the loop above
    // leaving the index untouched.
    if (found >= 0)
        getCells(found)->FindCellInfoAt(where->entry);
    return found;
}

// The single place that puts a cell list into a row or takes it out, keeping the observer link and
// rowOf in step with the slot.
void TQMRDrawingListOS::setCellList(std::size_t row, std::unique_ptr<TQMRCellListOS> cells)
{
    CellOwners& o = *fCellOwners;
    std::unique_ptr<TQMRCellListOS>& slot = fCellLists[row];
    // An empty list leaving or coming changes no reference.
    if ((slot && slot->Count() > 0) || (cells && cells->Count() > 0))
        o.valid = false;
    // The old list is unregistered before the assignment below destroys it. A key left in rowOf
    // could later match a new list created at the same address.
    if (slot) {
        slot->setObserver(nullptr);
        o.rowOf.remove(slot.get());
    }
    slot = std::move(cells);
    if (slot) {
        slot->setObserver(&o);
        o.rowOf.insert(slot.get(), static_cast<int>(row));
    }
}

TQMRCellListOS* TQMRDrawingListOS::getCells(int Index) const
{
    return validRow(Index) ? fCellLists[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TQMRDrawingListOS::getCellCount(int Index) const
{
    const TQMRCellListOS* cells = getCells(Index);
    return cells ? cells->Count() : 0;
}

QString TQMRDrawingListOS::getDrawingComments(int iIndex) const
{
    const TQMRCellListOS* cells = getCells(iIndex);
    return cells ? cells->DrawingComments() : QString();
}

void TQMRDrawingListOS::setDrawingComments(int iIndex, const QString& Value)
{
    (void)Strings(iIndex); // the string list's own index error for a missing row
    TQMRCellListOS* cells = getCells(iIndex);
    // Blank rows added by SetDrawingCount have no list, and the comments are stored in the list.
    if (!cells)
        throw eDrawingListException(QStringLiteral("Drawing %1 has no cell list to hold comments.").arg(iIndex));
    cells->setDrawingComments(Value);
}

// ---------------------------------------------------------------------------
// One value of any row

QString TQMRDrawingListOS::getDrawingFileName(int Index) const { return parseRow(Index).name; }

QString TQMRDrawingListOS::getDrawing_Page(int Index) const
{
    if (!validRow(Index))
        return QString();
    const Row r = parseRow(Index);
    return r.name + QStringLiteral(", Page ") + num(r.page);
}

QString TQMRDrawingListOS::getFullDrawingFileName(int Index) const
{
    if (!validRow(Index))
        return QString();
    const Row r = parseRow(Index);
    // A folder position outside the pool gives the bare name. The result has the form
    // "C:\plans\p.pdf, Page 2".
    const QString folder = (r.path >= 0 && r.path < fPathList.Count()) ? fPathList[r.path] : QString();
    return folder + r.name + QStringLiteral(", Page ") + num(r.page);
}

QString TQMRDrawingListOS::getDrawingAndPath(int Index) const
{
    if (!validRow(Index))
        return QString();
    const Row r = parseRow(Index);
    if (r.path >= 0 && r.path < fPathList.Count())
        return fPathList[r.path] + r.name;
    return r.name;
}

QString TQMRDrawingListOS::getDrawingFilePathName(int Index) const
{
    // Differs from getDrawingAndPath for drawings without a folder: there the bare name is
    // returned, here an empty string.
    return getPath(Index) >= 0 ? getDrawingAndPath(Index) : QString();
}

int TQMRDrawingListOS::getPage(int Index) const { return validRow(Index) ? parseRow(Index).page : 0; }

int TQMRDrawingListOS::getPath(int Index) const { return validRow(Index) ? parseRow(Index).path : -1; }

int TQMRDrawingListOS::getDrawing_Rotation(int Index) const { return recordtext::ReadInt(rowValue(Index, 6), 0); }

int TQMRDrawingListOS::getDrawingUnits(int Index) const { return recordtext::ReadInt(rowValue(Index, 7), 1); }

QString TQMRDrawingListOS::getDrawingScale(int Index) const { return rowValue(Index, 8); }

double TQMRDrawingListOS::getDrawingFactor(int Index) const
{
    return recordtext::ReadDouble(rowValue(Index, 9), 0);
}

bool TQMRDrawingListOS::getHidden(int Index) const
{
    if (!validRow(Index))
        return false;
    // Called for its effect: it brings the cached row up to date, from which the hidden flag is
    // then read.
    parseRow(Index);
    return fIndex->rows[static_cast<std::size_t>(Index)].hidden;
}

QString TQMRDrawingListOS::getDescription(int iDwg) const
{
    return parseLine(Strings(iDwg)).value(31); // the string list's index error for a missing row
}

bool TQMRDrawingListOS::getDrawingDualScale(int Index) const
{
    return rowValue(Index, 33) == QLatin1String("1");
}

double TQMRDrawingListOS::getDrawingScaleSkew(int Index) const
{
    return recordtext::ReadDouble(rowValue(Index, 34), 0);
}

QString TQMRDrawingListOS::getDrawingScaleY(int Index) const { return rowValue(Index, 35); }

double TQMRDrawingListOS::getDrawingFactorY(int Index) const
{
    return recordtext::ReadDouble(rowValue(Index, 36), 0);
}

// ---------------------------------------------------------------------------
// Changing one value of any row

void TQMRDrawingListOS::rewriteKey(int Index, const QString& File, int Page, int Path)
{
    QString key;
    QString rest;
    // The values are carried over as raw text, so changing a key does not reformat them or convert
    // an old line.
    splitEntry(Strings(Index), key, rest);
    StringList::setStrings(Index, File + u',' + num(Page) + u',' + num(Path) + u'=' + rest);
}

void TQMRDrawingListOS::setPage(int Index, int Value)
{
    const Row r = parseLine(Strings(Index));
    rewriteKey(Index, r.name, Value, r.path);
    // Keeps the field in step for the current drawing. Otherwise the next UpdateDrawingString
    // would put the former page back.
    if (Index == fDrawingNo)
        fPage = Value;
}

void TQMRDrawingListOS::setPath(int Index, int Value)
{
    const Row r = parseLine(Strings(Index));
    rewriteKey(Index, r.name, r.page, Value);
    if (Index == fDrawingNo)
        fPathIdx = Value;
}

void TQMRDrawingListOS::setDrawingFileName(int Index, const QString& Value)
{
    checkStorableName(Value);
    // Just the name part is used; the drawing keeps its folder even when Value contains another
    // one.
    const QString name = platform::ExtractFileName(Value);
    const Row r = parseLine(Strings(Index));
    rewriteKey(Index, name, r.page, r.path);
    if (Index == fDrawingNo) {
        fFileKey = name;
        fFileName = (fPathIdx >= 0 && fPathIdx < fPathList.Count()) ? fPathList[fPathIdx] + name : name;
    }
}

void TQMRDrawingListOS::setDescription(int iDwg, const QString& Value)
{
    // Values are separated by commas and entries by line breaks, so free text must be cleaned
    // before it goes into the line.
    const QString text = recordtext::SanitizeField(Value);
    QString key;
    QString rest;
    splitEntry(Strings(iDwg), key, rest);
    QStringList values = rest.split(u',');
    // values is counted from 0 here, so index 30 is value 31. An unchanged text causes neither a
    // rewrite nor an event.
    if (values.value(30) == text)
        return;
    // A line with 10 values is filled up to 31. The added empty values read the same as missing
    // ones, so nothing else about the drawing changes.
    while (values.size() < 31)
        values.append(QString());
    values[30] = text;
    StringList::setStrings(iDwg, key + u'=' + values.join(u','));
    if (iDwg == fDrawingNo)
        fDescription = text;
    raiseDescriptionChange(iDwg, text);
}

void TQMRDrawingListOS::raiseDescriptionChange(int DrawingNo, const QString& Description)
{
    if (OnDescriptionChange)
        OnDescriptionChange(DrawingNo, Description, this);
}

void TQMRDrawingListOS::ReplaceDrawingFileInfo(const QString& ANewName, int ANewPage, TQMRViewerType AViewerType)
{
    checkStorableName(ANewName);
    // Points the current drawing at another file while its scale, units, description and cells
    // stay. The folder is added to the pool if it is new; the old one stays there for other
    // drawings.
    fPathIdx = AddPath(platform::ExtractFilePath(ANewName));
    fFileKey = platform::ExtractFileName(ANewName);
    fFileName = ANewName;
    fPage = ANewPage;
    fViewerType = AViewerType;
    UpdateDrawingString();
}

void TQMRDrawingListOS::UpdateDrawingPaths(const QString& sFileName, int iPage, int UpdateType)
{
    if (Count() == 0)
        return;
    checkStorableName(sFileName);
    const QString folder = platform::ExtractFilePath(sFileName);
    switch (UpdateType) {
    // Type 0 moves the current drawing alone to the new folder, name and page.
    case 0:
        fPathIdx = AddPath(folder);
        fFileKey = platform::ExtractFileName(sFileName);
        fFileName = folder + fFileKey;
        fPage = iPage;
        UpdateDrawingString();
        break;
    // Type 1 changes the folder text in the pool, so all drawings that refer to the same position
    // move together and their lines need no rewrite.
    case 1:
        if (fPathIdx >= 0 && fPathIdx < fPathList.Count())
            fPathList.setStrings(fPathIdx, folder);
        break;
    // Type 2 puts all drawings into one folder: the pool is reduced to a single entry, and every
    // filled row is pointed at position 0.
    case 2:
        fPathList.Clear();
        fPathList.Add(folder);
        // Blank rows are left out, as writing a key into them would turn them into entries.
        for (int i = 0; i < Count(); ++i)
            if (!Strings(i).isEmpty())
                setPath(i, 0);
        fPathIdx = 0;
        break;
    default:
        break;
    }
    // Reads the current drawing again, which rebuilds fFileName from the changed pool. With no
    // drawing selected the number is -1 and nothing happens.
    setDrawingNo(fDrawingNo);
}

void TQMRDrawingListOS::setXRefSearchPaths(int ADrawingNo, const QString& Value)
{
    if (!validRow(ADrawingNo))
        return;
    // The getter hands back lines: ";" and line breaks both separate folders,
    // and the ";" form is stored, so what was read can be stored again.
    static const QRegularExpression separators(QStringLiteral("[;\r\n]"));
    // "A;B", a line break and "C" become "A;B;C". Empty parts are dropped, which also takes care
    // of the gap between CR and LF.
    QStringList parts = Value.split(separators, Qt::SkipEmptyParts);
    fXRefSearchPaths[static_cast<std::size_t>(ADrawingNo)] = parts.join(u';');
}

QString TQMRDrawingListOS::getXRefSearchPaths(int ADrawingNo) const
{
    if (!validRow(ADrawingNo))
        return QString();
    QString paths = fXRefSearchPaths[static_cast<std::size_t>(ADrawingNo)];
    // A single folder is returned as it is, without a line end; several come back as lines each
    // ended by CR LF.
    if (!paths.contains(u';'))
        return paths;
    QString out;
    while (!paths.isEmpty())
        out += PopToken(paths, QStringLiteral(";")) + CRLF;
    return out;
}

// ---------------------------------------------------------------------------
// Folder pool

int TQMRDrawingListOS::AddPath(const QString& PathString)
{
    checkStorableName(PathString);
    // Folders compare exactly, including case. An empty folder also gets a place in the pool, so a
    // drawing added without one refers to that place and not to -1.
    for (int i = 0; i < fPathList.Count(); ++i)
        if (fPathList[i] == PathString)
            return i;
    if (fPathList.Count() >= MaxPathCount)
        throw eDrawingListException(QStringLiteral("The folder list cannot hold more than %1 folders.")
                                        .arg(MaxPathCount));
    return fPathList.Add(PathString);
}

int TQMRDrawingListOS::FindPath(const QString& PathString, int AStart) const
{
    // Searches backwards from the place before AStart; -1 starts at the last folder. With A, B, A
    // in the pool, looking for A gives 2 from -1, then 0 from 2, then -1 from 0, so passing in the
    // last result walks through all matches.
    if (AStart == 0 || AStart < -1)
        return -1;
    const int start = AStart == -1 ? fPathList.Count() - 1 : std::min(AStart - 1, fPathList.Count() - 1);
    for (int i = start; i >= 0; --i)
        if (fPathList[i] == PathString)
            return i;
    return -1;
}

void TQMRDrawingListOS::LoadPathInfo(const QString& PathString)
{
    checkStorableName(PathString);
    // Adds without looking for duplicates, unlike AddPath. Drawing lines refer to folders by
    // position, and merging two equal folders while loading would shift those that follow.
    fPathList.Add(PathString);
}

void TQMRDrawingListOS::LoadPath(const QString& PathString, int PathIndex)
{
    checkStorableName(PathString);
    fPathList.setStrings(PathIndex, PathString);
}

QString TQMRDrawingListOS::getPathString(int iPathIdx) const
{
    if (iPathIdx < 0 || iPathIdx >= fPathList.Count())
        return QString();
    return fPathList[iPathIdx] + u'=' + num(iPathIdx);
}

// The line number in the text becomes the folder's position, so the order must be the one the
// drawing lines were written with.
void TQMRDrawingListOS::setPathData(const QString& v) { fPathList.setText(v); }

void TQMRDrawingListOS::setPathCount(int n)
{
    if (n < 0 || n > MaxPathCount)
        throw eDrawingListException(QStringLiteral("Invalid folder count: %1.").arg(n));
    // Drawings that refer to a removed folder are not touched here. They are changed to no folder,
    // with a message, when they are next selected.
    while (fPathList.Count() > n)
        fPathList.Delete(fPathList.Count() - 1);
    while (fPathList.Count() < n)
        fPathList.Add(QString());
}

// ---------------------------------------------------------------------------
// Visible and absolute numbering

// The n-th visible row; past the visible rows every hidden row is counted.
int TQMRDrawingListOS::VisibleToAbsolute(int iDrawing) const
{
    if (iDrawing < 0)
        return iDrawing;
    const RowIndex& ix = syncIndex();
    // With rows visible, hidden, visible, hidden, visible number 1 is row 2. Number 2 is past the
    // visible rows and gives 2 + 2 = 4, the row that an added drawing would get.
    if (static_cast<std::size_t>(iDrawing) < ix.visibleRows.size())
        return ix.visibleRows[static_cast<std::size_t>(iDrawing)];
    return iDrawing + (ix.hiddenUpTo.empty() ? 0 : ix.hiddenUpTo.back());
}

int TQMRDrawingListOS::AbsoluteToVisible(int iDrawing) const
{
    if (iDrawing < 0 || Count() == 0)
        return iDrawing;
    const RowIndex& ix = syncIndex();
    // In the same example row 2 gives 2 - 1 = 1. A hidden row gives the number of the visible row
    // before it, so row 3 gives 3 - 2 = 1, and -1 if there is none. For rows past the end the last
    // total is used: row 4 gives 2.
    return iDrawing - ix.hiddenUpTo[static_cast<std::size_t>(std::min(iDrawing, Count() - 1))];
}

int TQMRDrawingListOS::VisibleDrawingCount() const { return static_cast<int>(syncIndex().visibleRows.size()); }

// ---------------------------------------------------------------------------
// TQMRDrawingListOS: values of the current drawing

namespace {
template <typename T>
bool changeField(T& field, const T& v)
{
    // An unchanged value leaves the line alone, which spares a rewrite and, with it, the refresh
    // of the cached row.
    if (field == v)
        return false;
    field = v;
    return true;
}
} // namespace

void TQMRDrawingListOS::setDpiX(int v)
{
    if (changeField(fDpiX, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setDpiY(int v)
{
    if (changeField(fDpiY, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setSizeX(int v)
{
    if (changeField(fSizeX, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setSizeY(int v)
{
    if (changeField(fSizeY, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setRotation(int v)
{
    if (changeField(fRotation, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setLayoutIndex(int v)
{
    if (changeField(fLayoutIndex, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setViewerVersion(int v)
{
    if (changeField(fViewerVersion, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setViewerType(TQMRViewerType v)
{
    if (changeField(fViewerType, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setPanWindowHeight(int v)
{
    if (changeField(fPanWindowHeight, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setPanWindowWidth(int v)
{
    if (changeField(fPanWindowWidth, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setDrawGrid(bool v)
{
    if (changeField(FDrawGrid, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setGridSize(double v)
{
    if (changeField(FGridSize, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setEnableHatches(bool v)
{
    if (changeField(FEnableHatches, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setFirstOpen(bool v)
{
    if (changeField(fFirstOpen, v))
        UpdateDrawingString();
}

void TQMRDrawingListOS::setLayersVisible(const QString& v)
{
    fLayersVisible = v;
    UpdateDrawingString();
}

void TQMRDrawingListOS::setLayersFrozen(const QString& v)
{
    fLayersFrozen = v;
    UpdateDrawingString();
}

void TQMRDrawingListOS::setPathIdx(int v)
{
    // The position is not checked. One outside the pool is stored and then corrected to -1 when
    // the drawing is next selected.
    fPathIdx = v;
    UpdateDrawingString();
}

void TQMRDrawingListOS::setAcrobat_Multiplier(double v)
{
    fAcrobat_Multiplier = v;
    // Also remembered as the value that drawings without a multiplier of their own will take over.
    fDefaultMultiplier = v;
    UpdateDrawingString();
}

double TQMRDrawingListOS::getAcrobatMultiplier()
{
    // Despite being a getter this may rewrite the line: -1 means not yet chosen, and the last
    // multiplier set is then adopted and stored for this drawing.
    if (fAcrobat_Multiplier == -1)
        setAcrobat_Multiplier(fDefaultMultiplier);
    return fAcrobat_Multiplier;
}

// Changes the field alone. The line receives it with the next UpdateDrawingString, so the drawing
// must not be switched in between if the origin is to be stored.
void TQMRDrawingListOS::setOriginX(double v) { fZoomOrigin.setX(platform::RoundToInt(v)); }

void TQMRDrawingListOS::setOriginY(double v) { fZoomOrigin.setY(platform::RoundToInt(v)); }

int TQMRDrawingListOS::LayerCount() const { return std::max(1, static_cast<int>(fLayersVisible.size())); }

bool TQMRDrawingListOS::getLayerVisible(int Index) const
{
    // Layers without a flag count as visible, which is why setLayerVisible fills gaps with "1".
    if (Index < 0 || Index >= fLayersVisible.size())
        return true;
    return fLayersVisible.at(Index) == u'1';
}

void TQMRDrawingListOS::setLayerVisible(int Index, bool Value)
{
    if (Index < 0)
        return;
    if (Index > MaxLayerIndex)
        throw eDrawingListException(
            QStringLiteral("Invalid layer index: %1 (layers 0 to %2 can be stored).").arg(Index).arg(MaxLayerIndex));
    // Setting layer 5 with 3 flags stored adds 5 + 2 - 3 = 4 flags, giving 7: up to the wanted
    // layer and one beyond it.
    if (Index >= fLayersVisible.size())
        fLayersVisible += QString(Index + 2 - fLayersVisible.size(), u'1');
    fLayersVisible[Index] = Value ? u'1' : u'0';
    UpdateDrawingString();
}

// --- values answering for the current cell --------------------------------

double TQMRDrawingListOS::Zoom() const { return currentHasCell() ? CellListOS()->Zoom() : fZoom; }

void TQMRDrawingListOS::setZoom(double v)
{
    // The drawing's own zoom is set as well as the cell's, since the line is written from the
    // field and the drawing falls back on it when no cell is current.
    fZoom = v;
    if (currentHasCell())
        CellListOS()->setZoom(v);
    UpdateDrawingString();
}

TPoint TQMRDrawingListOS::ZoomOrigin() const
{
    return currentHasCells() ? CellListOS()->ZoomOrigin() : fZoomOrigin;
}

void TQMRDrawingListOS::setZoomOrigin(const TPoint& v)
{
    fZoomOrigin = v;
    if (currentHasCellList())
        CellListOS()->setZoomOrigin(v);
    UpdateDrawingString();
}

bool TQMRDrawingListOS::ShowColors() const
{
    return currentHasCells() ? CellListOS()->ShowColors() : fShowColors;
}

void TQMRDrawingListOS::setShowColors(bool v)
{
    // Sets the drawing's own value, the one kept in its line. While the drawing has cells,
    // ShowColors answers from the cell list instead.
    fShowColors = v;
    UpdateDrawingString();
}

bool TQMRDrawingListOS::ShowThickLines() const
{
    return currentHasCells() ? CellListOS()->ShowThickLines() : fShowThickLines;
}

void TQMRDrawingListOS::setShowThickLines(bool v)
{
    fShowThickLines = v;
    UpdateDrawingString();
}

bool TQMRDrawingListOS::WhiteBackground() const
{
    return currentHasCells() ? CellListOS()->WhiteBackground() : fWhiteBackground;
}

void TQMRDrawingListOS::setWhiteBackground(bool v)
{
    fWhiteBackground = v;
    UpdateDrawingString();
}

int TQMRDrawingListOS::Style() const { return currentHasCells() ? CellListOS()->Style() : fStyle; }

void TQMRDrawingListOS::setStyle(int v)
{
    // The on-screen list passes the style on, and rewrites the entry, only
    // when the drawing has cells.
    fStyle = v;
    if (currentHasCells()) {
        CellListOS()->setStyle(v);
        UpdateDrawingString();
    }
}

int TQMRDrawingListOS::Rounding() const { return currentHasCells() ? CellListOS()->Rounding() : fRounding; }

void TQMRDrawingListOS::setRounding(int v)
{
    TQMRCustomDrawingList::setRounding(v);
    if (currentHasCells()) {
        CellListOS()->setRounding(v);
        UpdateDrawingString();
    }
}

bool TQMRDrawingListOS::RoundUp() const { return currentHasCells() ? CellListOS()->RoundUp() : fRoundUp; }

void TQMRDrawingListOS::setRoundUp(bool v)
{
    // The field is set whether or not there is a cell list, so the line and the fallback in
    // RoundUp agree.
    fRoundUp = v;
    if (currentHasCellList())
        CellListOS()->setRoundUp(v);
    UpdateDrawingString();
}

void TQMRDrawingListOS::setUnits(int v)
{
    TQMRCustomDrawingList::setUnits(v);
    if (currentHasCells())
        CellListOS()->setUnits(v);
    // The line is rewritten with or without cells, unlike in setStyle and setRounding.
    UpdateDrawingString();
}

int TQMRDrawingListOS::CurrentUnits() const { return currentHasCells() ? CellListOS()->Units() : fUnits; }

// --- other operations ------------------------------------------------------

void TQMRDrawingListOS::UpdateAfterSave(int ASizeX, int ASizeY, int AXRes, int AYRes, TQMRViewerType AViewer,
                                        int AMultiplier, int ARotation)
{
    // The fields are set directly so that the line is written once and not seven times. It also
    // leaves fDefaultMultiplier alone, which setAcrobat_Multiplier would change for other
    // drawings.
    fSizeX = ASizeX;
    fSizeY = ASizeY;
    fDpiX = AXRes;
    fDpiY = AYRes;
    fViewerType = AViewer;
    fAcrobat_Multiplier = AMultiplier;
    fRotation = ARotation;
    UpdateDrawingString();
}

QString TQMRDrawingListOS::LastTakeoffCellInfo()
{
    if (fLastTakeoffCell.isEmpty() || !currentHasCellList())
        return QString();
    TQMRCellListOS& cells = *CellListOS();
    // The search also makes the found cell current, and CellString then reads that cell. The
    // former current cell of the list is not restored afterwards.
    if (cells.FindCellInfo(fLastTakeoffCell) < 0)
        return QString();
    return cells.CellString();
}
