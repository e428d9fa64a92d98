/*
 * Keeps takeoff cells as text lines with point lists and edits them through one parsed record.
 * Selecting an entry by index or reference leads to extractCellInfo, which points the record at
 * the entry's points and parses its line; a setter changes the record, and UpdateCellString turns
 * it back into the line. Two structures must stay in step with the lines: the fWrittenCurrent
 * flags, which decide the version a line is read with, and the lookup by reference, which is
 * rebuilt when stale. Points belong to entries, so the record lets go of a list before the entry
 * frees it.
 */
#include "takeoff_model/cell_list.h"

#include "takeoff_model/record_text.h"

#include <utility>

namespace {

eCellRefException invalidIndex(int i)
{
    return eCellRefException(QStringLiteral("Invalid Cell List index: ") + QString::number(i));
}

// The list takes over the record's number settings, so that points and cell line use the same
// decimal separator.
std::unique_ptr<TQMRPointList> newPointList(const platform::FormatSettings& fs)
{
    auto list = std::make_unique<TQMREditPointList>();
    list->setLocaleSettings(fs);
    return list;
}

} // namespace

// ---------------------------------------------------------------------------
// TQMRCustomCellList: entries

TQMRCustomCellList::TQMRCustomCellList(std::unique_ptr<TQMRCustomCellInfo> cellInfo)
    : fCellInfo(std::move(cellInfo))
{
}

TQMRCustomCellList::~TQMRCustomCellList()
{
    // The record refers to an entry's list: let go of it before the entries go.
    fCellInfo->setpointlist(nullptr);
    // The qualified call bypasses this class's own Clear, which would call the observer while the
    // list is being destroyed.
    StringList::Clear();
    fWrittenCurrent.clear();
}

TQMRPointList* TQMRCustomCellList::Objects(int i) const
{
    // Every object of this list was added as a point list.
    return static_cast<TQMRPointList*>(StringList::Objects(i));
}

// The line may come from outside, so its flag starts as false and it will be read as Version(). A
// caller that passes a line in the current form has to set the flag itself, as newCellInfo does.
int TQMRCustomCellList::AddObject(const QString& line, std::unique_ptr<TQMRPointList> points)
{
    const int i = StringList::AddObject(line, std::move(points));
    fWrittenCurrent.insert(fWrittenCurrent.begin() + i, false);
    refAppended(i);
    return i;
}

void TQMRCustomCellList::InsertObject(int i, const QString& line, std::unique_ptr<TQMRPointList> points)
{
    StringList::InsertObject(i, line, std::move(points));
    fWrittenCurrent.insert(fWrittenCurrent.begin() + i, false);
    refsMoved();
    // With entry 3 current, inserting at 3 pushes it to 4, while inserting at 4 leaves it at 3.
    if (fCellIndex >= i && fCellIndex >= 0)
        ++fCellIndex;
}

void TQMRCustomCellList::setStrings(int i, const QString& line)
{
    // The old line is copied before it is overwritten, because refLineChanged compares the
    // references of both.
    const QString before = Strings(i);
    StringList::setStrings(i, line);
    refLineChanged(before, line);
    // This has to come before the parse below: extractCellInfo picks the version from the flag,
    // and the new line need not be in the current form.
    fWrittenCurrent[static_cast<std::size_t>(i)] = false;
    if (i == fCellIndex)
        extractCellInfo();
}

// Leaves fCellIndex alone, so the caller has to correct it afterwards, as Delete does. The record
// drops its pointer first, or it would refer to a freed list.
void TQMRCustomCellList::removeEntry(int i)
{
    TQMRPointList* points = Objects(i);
    if (points && points == fCellInfo->pointlist())
        fCellInfo->setpointlist(nullptr);
    StringList::Delete(i); // frees the entry's point list
    fWrittenCurrent.erase(fWrittenCurrent.begin() + i);
    refsMoved();
}

void TQMRCustomCellList::Delete(int Index)
{
    if (Index < -1 || Index > Count() - 1)
        throw invalidIndex(Index);
    if (Index == -1)
        StringList::Delete(Index); // the string list's own index error
    removeEntry(Index);
    // With entry 5 current, deleting 2 makes it 4, deleting 5 gives -1 and deleting 7 changes
    // nothing. After the current entry is gone the record still has its values, but no point list.
    if (Index == fCellIndex)
        fCellIndex = -1;
    else if (Index < fCellIndex)
        --fCellIndex;
}

// Only the record's point list is let go; its values stay and can still serve as the model for
// newCellInfo.
void TQMRCustomCellList::Clear()
{
    fCellInfo->setpointlist(nullptr);
    StringList::Clear();
    fWrittenCurrent.clear();
    refsMoved();
    fCellIndex = -1;
}

void TQMRCustomCellList::Assign(const platform::StringList& Source)
{
    // Lines() hands out this very list as a plain string list, and clearing it first would destroy
    // the source.
    if (&Source == static_cast<const platform::StringList*>(this))
        return;
    Clear();
    StringList::Assign(Source);
    // Clear has already reported the emptied list; this second call reports the new lines, so a
    // lookup built in between is not kept.
    refsMoved();
    fWrittenCurrent.assign(static_cast<std::size_t>(Count()), false);
}

void TQMRCustomCellList::setText(const QString& text)
{
    Clear();
    StringList::setText(text);
    refsMoved();
    fWrittenCurrent.assign(static_cast<std::size_t>(Count()), false);
}

// Changes the record and the entry's points but not the line; callers follow it with
// UpdateCellString. It uses assignValues rather than assign because assign would make the record
// own the copied points, and here the entry has to own them.
void TQMRCustomCellList::copyCellFrom(const TQMRCustomCellInfo& value)
{
    if (&value == fCellInfo.get())
        return;
    fCellInfo->assignValues(value);
    if (!hasCurrentEntry())
        return; // no entry could own a copy of the points
    auto points = newPointList(fCellInfo->LocaleSettings());
    // A source without a point list leaves the new list empty, so the current entry has a list
    // afterwards in either case.
    if (value.pointlist())
        points->Assign(*value.pointlist());
    TQMRPointList* raw = points.get();
    // The order matters: setObjects frees the old list, so the record lets go before it and takes
    // the new pointer after it. The raw pointer is saved earlier because the move empties
    // `points`.
    fCellInfo->setpointlist(nullptr);
    StringList::setObjects(fCellIndex, std::move(points)); // frees the old list
    fCellInfo->setpointlist(raw);
}

void TQMRCustomCellList::Assign(const TQMRCustomCellList& Source)
{
    if (&Source == this)
        return;
    // The source's record is copied even when the source has no current entry, since a record
    // keeps its values then.
    copyCellFrom(*Source.fCellInfo);
    UpdateCellString();
}

void TQMRCustomCellList::setCellInfo(const TQMRCustomCellInfo& value)
{
    copyCellFrom(value);
    UpdateCellString();
}

void TQMRCustomCellList::PurgePhantoms()
{
    // Each entry is read once and the phantoms leave in one pass; the
    // current cell moves down by the phantoms at or before it.
    const int formerCurrent = fCellIndex;
    // Counts down while formerCurrent stays fixed for the comparison; fCellIndex cannot serve for
    // either, as the loop moves it. With lines A, **, B, C and B current at 2, the phantom at 1
    // gives 1, B's new place. If ** is current, the result is 0, which is A. If the current entry
    // and all before it are phantoms, the result is -1.
    int current = fCellIndex;
    const int n = Count();
    std::vector<bool> phantom(static_cast<std::size_t>(n), false);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        // Parsing goes through the shared record, so values set in it without a current entry are
        // lost here, and the observer is told of each entry in turn.
        setCellIndex(i);
        if (fCellInfo->CellRef() == QStringLiteral("**") || fCellInfo->TabletAction() == taNone) {
            phantom[static_cast<std::size_t>(i)] = true;
            any = true;
            if (i <= formerCurrent)
                --current;
        }
    }
    if (any) {
        // The record lets go of a point list that leaves with its entry.
        if (TQMRPointList* held = fCellInfo->pointlist())
            for (int i = 0; i < n; ++i)
                if (phantom[static_cast<std::size_t>(i)] && Objects(i) == held) {
                    // After the loop the record refers to the last entry's list, whichever entry
                    // was current before.
                    fCellInfo->setpointlist(nullptr);
                    break;
                }
        StringList::DeleteMarked(phantom); // frees the phantoms' point lists
        refsMoved();
        // Closes the gaps in the flags just as the entries closed theirs. Flags true, false, true
        // with the middle entry a phantom become true, true.
        std::size_t out = 0;
        for (std::size_t i = 0; i < phantom.size(); ++i)
            if (!phantom[i])
                fWrittenCurrent[out++] = fWrittenCurrent[i];
        fWrittenCurrent.resize(out);
    }
    // Selecting again is needed even when nothing was removed, because the loop left the record on
    // the last entry.
    fCellIndex = -1;
    if (current < Count())
        setCellIndex(current < -1 ? -1 : current);
}

// ---------------------------------------------------------------------------
// TQMRCustomCellList: the current cell

void TQMRCustomCellList::setCellIndex(int v)
{
    // The check comes before any change, so after an exception the former entry is still current.
    if (v < -1 || v > Count() - 1)
        throw invalidIndex(v);
    fCellIndex = v;
    if (v == -1)
        return;
    // The observer is told before the line is parsed: CellIndex() is already the new one, but the
    // record still holds the previous values.
    madeCurrent();
    extractCellInfo();
    if (TQMRPointList* points = fCellInfo->pointlist(); points && points->Count() > 0)
        points->setIndex(0);
}

// Only marks the lookup as stale. FindCellInfo rebuilds it when next called, so a series of
// removals costs one rebuild.
void TQMRCustomCellList::refsMoved()
{
    fByRefValid = false;
    if (fObserver)
        fObserver->cellRefsChanged(*this);
}

void TQMRCustomCellList::refLineChanged(const QString& before, const QString& after)
{
    if (!fByRefValid && !fObserver)
        return;
    const qsizetype a = before.indexOf(u'=');
    const qsizetype b = after.indexOf(u'=');
    // The positions of "=" are compared first, which settles A1 against A10 without looking at the
    // text. The comparison is case-sensitive, so a change from a1 to A1 also counts as a change;
    // that costs a rebuild but does no harm.
    if (a != b || QStringView(before).left(a < 0 ? 0 : a) != QStringView(after).left(b < 0 ? 0 : b))
        refsMoved();
}

void TQMRCustomCellList::refAppended(int i)
{
    if (!fByRefValid && !fObserver)
        return;
    // An entry that did not land at the end shifts those behind it, so the stored positions no
    // longer hold and adding one key is not enough.
    if (i != Count() - 1) {
        refsMoved();
        return;
    }
    const cellref::Folded key(cellref::refOf(Strings(i)));
    if (fByRefValid)
        fByRef.insert(key, i);
    if (fObserver)
        fObserver->cellRefAppended(*this, i, key);
}

// Both the stored references and the one searched for are folded, which makes the match
// independent of case. When nothing matches, the record keeps its former values and point list,
// and the observer is not called.
int TQMRCustomCellList::FindCellInfo(const QString& sCellRef)
{
    if (!fByRefValid) {
        fByRef.clear();
        fByRef.reserve(static_cast<std::size_t>(Count()));
        for (int i = 0; i < Count(); ++i)
            fByRef.insert(cellref::Folded(cellref::refOf(Strings(i))), i);
        fByRefValid = true;
    }
    const int* found = fByRef.find(cellref::Folded(sCellRef));
    if (!found) {
        fCellIndex = -1;
        return -1;
    }
    return FindCellInfoAt(*found);
}

// Differs from setCellIndex in that the point list's own Index stays where it was.
int TQMRCustomCellList::FindCellInfoAt(int i)
{
    fCellIndex = i;
    madeCurrent();
    extractCellInfo();
    return i;
}

void TQMRCustomCellList::extractCellInfo()
{
    if (!hasCurrentEntry())
        throw eCellRefException(QStringLiteral("Sheet List entry does not exist"));
    // The list is attached before parsing. It is null for an entry added as a plain line, so
    // callers have to test pointlist().
    fCellInfo->setpointlist(Objects(fCellIndex));
    // A line this list wrote is in the current form whatever Version() says:
    // reading it as the old version would migrate its fill code once more.
    const bool current = fWrittenCurrent[static_cast<std::size_t>(fCellIndex)];
    fCellInfo->ExtractFromString(current ? CellInfoCurrentVersion : fVersion, Strings(fCellIndex));
}

void TQMRCustomCellList::UpdateCellString()
{
    if (hasCurrentEntry()) {
        const QString before = Strings(fCellIndex);
        // The string list's setter is called directly; this class's setStrings would clear the
        // flag and parse the line just written.
        StringList::setStrings(fCellIndex, fCellInfo->MakeCellInfoString(CellInfoCurrentVersion));
        refLineChanged(before, Strings(fCellIndex));
        // From now on the line reads as version 4. In a list with Version() 1, the first read
        // migrates the fill code, this write stores the migrated one, and later reads leave it
        // alone.
        fWrittenCurrent[static_cast<std::size_t>(fCellIndex)] = true;
    }
}

void TQMRCustomCellList::newCellInfo(const QString& sCellRef)
{
    auto points = newPointList(fCellInfo->LocaleSettings());
    const QString line = fCellInfo->MakeDefaultString(CellInfoCurrentVersion, sCellRef);
    const int i = AddObject(line, std::move(points));
    // Must precede setCellIndex, which parses the line: with an older Version() its fill code
    // would otherwise be migrated although it is already in the current form.
    fWrittenCurrent[static_cast<std::size_t>(i)] = true;
    setCellIndex(i);
}

void TQMRCustomCellList::AddCell(TQMRCustomCellList& theCellList, const QString& newCellRef)
{
    // Within one list both cells would share the record: newCellInfo would overwrite the values to
    // be copied before the copy starts.
    if (&theCellList == this)
        throw eCellRefException(QStringLiteral("Can not addCell within the same TQMRCustomCellList"));
    // The new entry has to exist and be current first, so that copyCellFrom finds an owner for the
    // points. The copy brings the source's values, so the reference is set after it and the line
    // is written last.
    newCellInfo(newCellRef);
    copyCellFrom(*theCellList.fCellInfo);
    fCellInfo->setCellRef(newCellRef);
    UpdateCellString();
}

QString TQMRCustomCellList::CellString() const
{
    return hasCurrentEntry() ? Strings(fCellIndex) : QString();
}

void TQMRCustomCellList::setCellString(const QString& v)
{
    if (!hasCurrentEntry())
        return;
    const QString before = Strings(fCellIndex);
    StringList::setStrings(fCellIndex, v);
    refLineChanged(before, v);
    // The text is read as Version(), so v has to be in the form of that version, not necessarily
    // the current one.
    fWrittenCurrent[static_cast<std::size_t>(fCellIndex)] = false;
    extractCellInfo();
}

void TQMRCustomCellList::setpointlist(std::unique_ptr<TQMRPointList> list)
{
    if (!hasCurrentEntry())
        return; // `list` is freed here: no entry could own it
    // Handing in the list the entry already owns would leave two owners, and setObjects would free
    // the list it is given. Releasing the argument leaves the entry as sole owner. Null for an
    // entry without points also ends here, while null for one with points removes them.
    if (list.get() == fCellInfo->pointlist()) {
        (void)list.release(); // already the entry's own list
        return;
    }
    TQMRPointList* raw = list.get();
    fCellInfo->setpointlist(nullptr);
    StringList::setObjects(fCellIndex, std::move(list));
    fCellInfo->setpointlist(raw);
    UpdateCellString();
}

// ---------------------------------------------------------------------------
// TQMRCustomCellList: values of the current cell

void TQMRCustomCellList::setCellRef(const QString& v)
{
    // No extra step is needed for the lookup: UpdateCellString compares the old and new line and
    // marks it stale. A name already in use is not refused; FindCellInfo then returns the first
    // entry that has it.
    change(v != fCellInfo->CellRef(), [&] { fCellInfo->setCellRef(v); });
}

void TQMRCustomCellList::setTabletAction(TTabletAction v)
{
    change(v != fCellInfo->TabletAction(), [&] { fCellInfo->setTabletAction(v); });
}

void TQMRCustomCellList::setLineColor(TColor v)
{
    // This and the other base style setters leave StyleModified as it is; TQMRCellList overrides
    // them to set it.
    change(v != fCellInfo->LineColor(), [&] { fCellInfo->setLineColor(v); });
}

void TQMRCustomCellList::setPointStyle(TKXPointStyle v)
{
    change(v != fCellInfo->PointStyle(), [&] { fCellInfo->setPointStyle(v); });
}

void TQMRCustomCellList::setLineStyle(TPenStyle v)
{
    change(v != fCellInfo->LineStyle(), [&] { fCellInfo->setLineStyle(v); });
}

void TQMRCustomCellList::setLineWidth(int v)
{
    change(v != fCellInfo->LineWidth(), [&] { fCellInfo->setLineWidth(v); });
}

void TQMRCustomCellList::setFillStyle(int v)
{
    change(v != fCellInfo->FillStyle(), [&] { fCellInfo->setFillStyle(v); });
}

void TQMRCustomCellList::setStyle(int v)
{
    change(v != fCellInfo->Style(), [&] { fCellInfo->setStyle(v); });
}

void TQMRCustomCellList::setRounding(int v)
{
    change(v != fCellInfo->Rounding(), [&] { fCellInfo->setRounding(v); });
}

void TQMRCustomCellList::setUnits(int v)
{
    change(v != fCellInfo->Units(), [&] { fCellInfo->setUnits(v); });
}

void TQMRCustomCellList::setScale(const QString& v)
{
    // Cleaned before comparing, because the record stores the cleaned form. A typed "1,50" would
    // otherwise differ from the stored "1 50" at each call and rewrite the line for nothing.
    const QString s = recordtext::SanitizeField(v);
    change(s != fCellInfo->Scale(), [&] { fCellInfo->setScale(s); });
}

void TQMRCustomCellList::setScaleY(const QString& v)
{
    const QString s = recordtext::SanitizeField(v);
    change(s != fCellInfo->ScaleY(), [&] { fCellInfo->setScaleY(s); });
}

void TQMRCustomCellList::setFactor(double v)
{
    // The comparison is exact, without a tolerance, so the smallest difference is stored. NaN
    // differs even from itself and is therefore written at each call.
    change(v != fCellInfo->Factor(), [&] { fCellInfo->setFactor(v); });
}

void TQMRCustomCellList::setFactorY(double v)
{
    change(v != fCellInfo->FactorY(), [&] { fCellInfo->setFactorY(v); });
}

void TQMRCustomCellList::setScaleSkew(double v)
{
    change(v != fCellInfo->ScaleSkew(), [&] { fCellInfo->setScaleSkew(v); });
}

void TQMRCustomCellList::setDualScale(bool v)
{
    change(v != fCellInfo->DualScale(), [&] { fCellInfo->setDualScale(v); });
}

void TQMRCustomCellList::setMinX(double v)
{
    // The four extent values are stored one by one, and nothing here checks that a minimum lies
    // below its maximum.
    change(v != fCellInfo->MinX(), [&] { fCellInfo->setMinX(v); });
}

void TQMRCustomCellList::setMaxX(double v)
{
    change(v != fCellInfo->MaxX(), [&] { fCellInfo->setMaxX(v); });
}

void TQMRCustomCellList::setMinY(double v)
{
    change(v != fCellInfo->MinY(), [&] { fCellInfo->setMinY(v); });
}

void TQMRCustomCellList::setMaxY(double v)
{
    change(v != fCellInfo->MaxY(), [&] { fCellInfo->setMaxY(v); });
}

void TQMRCustomCellList::setStyleInfo(int newFillStyle, TColor newLineColor, TPenStyle newLineStyle,
                                      int newLineWidth, TKXPointStyle newPointStyle)
{
    // The values go straight into the record, past the virtual setters, which is why
    // TQMRCellList's overrides do not mark the cell as restyled. The line is rewritten even when
    // all five are equal.
    fCellInfo->setFillStyle(newFillStyle);
    fCellInfo->setLineColor(newLineColor);
    fCellInfo->setLineStyle(newLineStyle);
    fCellInfo->setLineWidth(newLineWidth);
    fCellInfo->setPointStyle(newPointStyle);
    UpdateCellString();
}

void TQMRCustomCellList::updateMinMax()
{
    TQMRPointList* points = fCellInfo->pointlist();
    // Without a point list the stored extent stays as it was; it is not reset to zero.
    if (!points)
        return;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    points->GetMinMax(minX, minY, maxX, maxY);
    // Each setter may rewrite the line, so up to four writes follow, and between them the line
    // mixes old and new extents.
    setMinX(minX);
    setMinY(minY);
    setMaxX(maxX);
    setMaxY(maxY);
}

// ---------------------------------------------------------------------------
// TQMRCellList

TQMRCellList::TQMRCellList() : TQMRCustomCellList(std::make_unique<TQMRCellInfo>(0)) {}

std::unique_ptr<TQMRCustomCellInfo> TQMRCellList::CreateCellInfo(int DefaultUnits) const
{
    // A separate record, not tied to any entry; the caller owns it and can pass it to setCellInfo.
    return std::make_unique<TQMRCellInfo>(DefaultUnits);
}

void TQMRCellList::setDrawingIndex(int v)
{
    // With an empty reference a new index is dropped silently: 2 stays 2 when 5 is set.
    // TQMRCellListOS has no such condition.
    change(v != CellInfo().DrawingIndex() && !CellInfo().CellRef().isEmpty(),
           [&] { CellInfo().setDrawingIndex(v); });
}

void TQMRCellList::setLineColor(TColor v)
{
    // Both changes sit in one step, so a single rewrite follows. An equal value leaves
    // StyleModified as it was and never clears it; the other style setters here work the same way.
    change(v != CellInfo().LineColor(), [&] {
        CellInfo().setStyleModified(true);
        CellInfo().setLineColor(v);
    });
}

void TQMRCellList::setPointStyle(TKXPointStyle v)
{
    change(v != CellInfo().PointStyle(), [&] {
        CellInfo().setStyleModified(true);
        CellInfo().setPointStyle(v);
    });
}

void TQMRCellList::setLineStyle(TPenStyle v)
{
    change(v != CellInfo().LineStyle(), [&] {
        CellInfo().setStyleModified(true);
        CellInfo().setLineStyle(v);
    });
}

void TQMRCellList::setLineWidth(int v)
{
    change(v != CellInfo().LineWidth(), [&] {
        CellInfo().setStyleModified(true);
        CellInfo().setLineWidth(v);
    });
}

void TQMRCellList::setFillStyle(int v)
{
    change(v != CellInfo().FillStyle(), [&] {
        CellInfo().setStyleModified(true);
        CellInfo().setFillStyle(v);
    });
}

void TQMRCellList::setRoundUp(bool v)
{
    change(v != CellInfo().RoundUp(), [&] { CellInfo().setRoundUp(v); });
}

void TQMRCellList::setStyleModified(bool v)
{
    change(v != CellInfo().StyleModified(), [&] { CellInfo().setStyleModified(v); });
}

void TQMRCellList::setScaleInfo(int newUnits, const QString& newScale, double newFactor)
{
    CellInfo().setUnits(newUnits);
    // The record's setter cleans the name, so it can be passed as typed. ScaleY, FactorY and
    // DualScale are left alone.
    CellInfo().setScale(newScale);
    CellInfo().setFactor(newFactor);
    UpdateCellString();
}

void TQMRCellList::setRoundingInfo(int newRounding, bool newRoundUp)
{
    CellInfo().setRounding(newRounding);
    CellInfo().setRoundUp(newRoundUp);
    UpdateCellString();
}

// ---------------------------------------------------------------------------
// TQMRCellListOS

TQMRCellListOS::TQMRCellListOS()
    : TQMRCustomCellList(std::make_unique<TQMRCellInfoOS>(0)),
      fInfoOS(static_cast<TQMRCellInfoOS*>(&CellInfo())) // created just above
{
}

std::unique_ptr<TQMRCustomCellInfo> TQMRCellListOS::CreateCellInfo(int DefaultUnits) const
{
    return std::make_unique<TQMRCellInfoOS>(DefaultUnits);
}

void TQMRCellListOS::setDrawingIndex(int v)
{
    change(v != fInfoOS->DrawingIndex(), [&] { fInfoOS->setDrawingIndex(v); });
}

void TQMRCellListOS::setRoundUp(bool v)
{
    change(v != fInfoOS->RoundUp(), [&] { fInfoOS->setRoundUp(v); });
}

bool TQMRCellListOS::IsEmpty() const
{
    // Looks at the points of the current cell, not at the entries; the inherited isEmpty, spelled
    // with a small i, belongs to the string list.
    const TQMRPointList* points = pointlist();
    return !points || points->Count() == 0;
}

void TQMRCellListOS::setPDFConverted(bool v)
{
    change(v != fInfoOS->PDFConverted(), [&] { fInfoOS->setPDFConverted(v); });
}

void TQMRCellListOS::setShowColors(bool v)
{
    // Passing true skips the comparison, so even an equal value rewrites the line and thereby
    // brings an older one into the current form.
    change(true, [&] { fInfoOS->setShowColors(v); });
}

void TQMRCellListOS::setShowThickLines(bool v)
{
    change(true, [&] { fInfoOS->setShowThickLines(v); });
}

void TQMRCellListOS::setWhiteBackground(bool v)
{
    change(true, [&] { fInfoOS->setWhiteBackground(v); });
}

void TQMRCellListOS::setSnapAngle(int v)
{
    change(v != fInfoOS->SnapAngle(), [&] { fInfoOS->setSnapAngle(v); });
}

void TQMRCellListOS::setSnapGrid(int v)
{
    change(v != fInfoOS->SnapGrid(), [&] { fInfoOS->setSnapGrid(v); });
}

void TQMRCellListOS::setSnapObject(bool v)
{
    change(v != fInfoOS->SnapObject(), [&] { fInfoOS->setSnapObject(v); });
}

void TQMRCellListOS::setZoom(double v)
{
    change(v != fInfoOS->Zoom(), [&] { fInfoOS->setZoom(v); });
}

void TQMRCellListOS::setZoomOrigin(const TPoint& v)
{
    change(v != fInfoOS->ZoomOrigin(), [&] { fInfoOS->setZoomOrigin(v); });
}

void TQMRCellListOS::setLayerVisible(int Index, bool value)
{
    // With flags "1", hiding layer 3 first extends them to "11111" and then gives "11101". An
    // index above MaxLayerFlagIndex raises here, before the line is touched; a negative one
    // changes no flag, but the line is still rewritten.
    fInfoOS->setLayerVisible(Index, value);
    UpdateCellString();
}

void TQMRCellListOS::setZoomInfo(int newOrgX, int newOrgY, double newZoom)
{
    // Origin and zoom are set together, so no line is written that pairs the new origin with the
    // old zoom.
    fInfoOS->setZoomOrigin(TPoint(newOrgX, newOrgY));
    fInfoOS->setZoom(newZoom);
    UpdateCellString();
}

void TQMRCellListOS::setSnapInfo(int newSnapAngle, int newSnapGrid, bool newSnapObject)
{
    fInfoOS->setSnapAngle(newSnapAngle);
    fInfoOS->setSnapGrid(newSnapGrid);
    fInfoOS->setSnapObject(newSnapObject);
    UpdateCellString();
}

void TQMRCellListOS::setCADInfo(bool newShowColors, bool newShowThickLines, const QString& newLayersVisible)
{
    fInfoOS->setShowColors(newShowColors);
    fInfoOS->setShowThickLines(newShowThickLines);
    // Replaces the whole flag string as given, so it has to consist of "1" and "0" with layer 0
    // first. Layers beyond its end count as visible.
    fInfoOS->setLayersVisible(newLayersVisible);
    UpdateCellString();
}

void TQMRCellListOS::setScaleInfo(int newUnits, const QString& newScale, double newFactor)
{
    // Set in the record directly, so one rewrite covers all three values, and it happens even if
    // none of them changed.
    fInfoOS->setUnits(newUnits);
    fInfoOS->setScale(newScale);
    fInfoOS->setFactor(newFactor);
    UpdateCellString();
}

void TQMRCellListOS::setRoundingInfo(int newRounding, bool newRoundUp)
{
    fInfoOS->setRounding(newRounding);
    fInfoOS->setRoundUp(newRoundUp);
    UpdateCellString();
}
