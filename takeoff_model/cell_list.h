#pragma once
// All takeoff cells measured on one drawing.
//
// Each entry is one line, the cell-info string of a cell, and owns the
// cell's point list. The list keeps one shared record, the current cell:
// selecting an entry (CellIndex) parses its line into the record and points
// the record at the entry's point list; every setter writes the record back
// into the current entry's line at once. No setter ever writes any other
// entry, and with no current entry (CellIndex -1) a setter changes the record
// only.
//
// The lines are reachable read-only through the string-list accessors below;
// entries are added and removed only through this class, so the current
// index always names the entry the record was parsed from.
#include "foundation/qmr_base_const.h"
#include "platform/core/stringlist.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/cell_ref_index.h"
#include "takeoff_model/point_list.h"

#include <QString>

#include <memory>
#include <vector>

class TQMRCustomCellList : public TObject, protected platform::StringList {
public:
    ~TQMRCustomCellList() override;
    TQMRCustomCellList(const TQMRCustomCellList&) = delete;
    TQMRCustomCellList& operator=(const TQMRCustomCellList&) = delete;

    // --- the lines (read-only string-list view) -----------------------------
    using platform::StringList::CommaText;
    using platform::StringList::Count;
    using platform::StringList::DelimitedText;
    using platform::StringList::IndexOf;
    using platform::StringList::IndexOfName;
    using platform::StringList::isEmpty;
    using platform::StringList::Names;
    using platform::StringList::NameValueSeparator;
    using platform::StringList::operator[];
    using platform::StringList::Strings;
    using platform::StringList::Text;
    using platform::StringList::toQStringList;
    using platform::StringList::ValueFromIndex;
    const platform::StringList& Lines() const { return *this; }

    // The point list of entry i (null for an entry added as a plain line).
    TQMRPointList* Objects(int i) const;

    // --- adding and removing entries --------------------------------------
    // Appends an entry that owns `points` (may be null); the current entry
    // does not change. Returns the new index.
    int AddObject(const QString& line, std::unique_ptr<TQMRPointList> points);
    int Add(const QString& line) { return AddObject(line, nullptr); }
    // Inserts before entry i (Count() appends); the current entry stays
    // current (its index moves up when it lies at or after i).
    void InsertObject(int i, const QString& line, std::unique_ptr<TQMRPointList> points);
    void Insert(int i, const QString& line) { InsertObject(i, line, nullptr); }
    // Replaces line i; when it is the current entry the record is parsed from
    // it again.
    void setStrings(int i, const QString& line);
    // Removes entry Index with its point list. Below -1 or past the end:
    // eCellRefException "Invalid Cell List index: <Index>"; -1 the string
    // list's own index error. Removing the current entry leaves no current
    // entry (-1); removing one before it moves the current index down by one.
    virtual void Delete(int Index);
    // Removes every entry with its point list; no current entry afterwards.
    virtual void Clear();
    // From another cell list: the current cell takes a copy of the other's
    // current cell (values and a new point list with a copy of its lines);
    // the entries are not copied. With no current entry here the values only
    // are copied.
    virtual void Assign(const TQMRCustomCellList& Source);
    // From a plain string list: its lines become the entries (without point
    // lists); no current entry afterwards.
    virtual void Assign(const platform::StringList& Source);
    // Replaces the entries by the lines of a text (without point lists).
    void setText(const QString& text);
    // Removes every cell named "**" or without a takeoff kind (taNone); the
    // current entry keeps being current when it stays, else the entry before
    // it becomes current.
    virtual void PurgePhantoms();

    // --- the current cell --------------------------------------------------
    // -1 .. Count()-1, else eCellRefException "Invalid Cell List index: <v>".
    // Any value but -1 parses the entry and sets its point list's Index to 0
    // when it has lines.
    int CellIndex() const { return fCellIndex; }
    void setCellIndex(int v);
    // The first entry named sCellRef (case-insensitive); it becomes current
    // (-1 when none).
    int FindCellInfo(const QString& sCellRef);
    // Entry i (which must exist) becomes current as FindCellInfo makes the
    // entry it finds current: for callers whose own index found the entry.
    int FindCellInfoAt(int i);
    // No entry current; the record keeps its values (as after a lookup that
    // found nothing).
    void ForgetCurrentCell() { fCellIndex = -1; }
    // Told of changes to the references of a list and of a cell becoming
    // current, so that an index over many lists stays in step with them.
    class Observer {
    public:
        // Entry `entry`, whose reference is `ref`, was appended.
        virtual void cellRefAppended(const TQMRCustomCellList& list, int entry, const cellref::Folded& ref) = 0;
        // References were changed, inserted, moved or removed.
        virtual void cellRefsChanged(const TQMRCustomCellList& list) = 0;
        // An entry became current.
        virtual void cellMadeCurrent(const TQMRCustomCellList& list) = 0;

    protected:
        ~Observer() = default;
    };
    // One observer (null: none); the owner of the list sets it.
    void setObserver(Observer* observer) { fObserver = observer; }
    // Parses the current entry into the record; eCellRefException "Sheet List
    // entry does not exist" with no current entry.
    virtual void extractCellInfo();
    // Writes the record into the current entry's line (nothing without one).
    virtual void UpdateCellString();
    // Appends a new current cell sCellRef with the values of the current
    // record, takeoff kind taNone and an empty point list.
    virtual void newCellInfo(const QString& sCellRef);
    // Appends a cell newCellRef holding a copy of theCellList's current cell
    // (values and points). eCellRefException "Can not addCell within the same
    // TQMRCustomCellList" when theCellList is this list.
    virtual void AddCell(TQMRCustomCellList& theCellList, const QString& newCellRef);

    // The shared record (a view of the current entry).
    TQMRCustomCellInfo& CellInfo() const { return *fCellInfo; }
    // Copies a stand-alone record's values and points into the current cell
    // and rewrites its line (values only with no current entry).
    void setCellInfo(const TQMRCustomCellInfo& value);
    // The record class of this list, with the given default units.
    virtual std::unique_ptr<TQMRCustomCellInfo> CreateCellInfo(int DefaultUnits) const = 0;

    const QString& DrawingComments() const { return fDrawingComments; }
    void setDrawingComments(const QString& v) { fDrawingComments = v; }
    // The version the entries were written with; 4 unless the drawing list
    // sets an older one. Lines the list rewrites (UpdateCellString,
    // newCellInfo) are in the current form and read as such.
    int Version() const { return fVersion; }
    void setVersion(int v) { fVersion = v; }

    // The current entry's whole line ("" without one); writing replaces the
    // line and parses it (nothing without a current entry).
    QString CellString() const;
    void setCellString(const QString& v);

    // --- values of the current cell ----------------------------------------
    // Each setter stores a value that differs from the record's and rewrites
    // the current line; an equal value writes nothing.
    const QString& CellRef() const { return fCellInfo->CellRef(); }
    void setCellRef(const QString& v);
    TTabletAction TabletAction() const { return fCellInfo->TabletAction(); }
    void setTabletAction(TTabletAction v);
    TColor LineColor() const { return fCellInfo->LineColor(); }
    virtual void setLineColor(TColor v);
    TKXPointStyle PointStyle() const { return fCellInfo->PointStyle(); }
    virtual void setPointStyle(TKXPointStyle v);
    TPenStyle LineStyle() const { return fCellInfo->LineStyle(); }
    virtual void setLineStyle(TPenStyle v);
    int LineWidth() const { return fCellInfo->LineWidth(); }
    virtual void setLineWidth(int v);
    int FillStyle() const { return fCellInfo->FillStyle(); }
    virtual void setFillStyle(int v);
    int Style() const { return fCellInfo->Style(); }
    void setStyle(int v);
    int Rounding() const { return fCellInfo->Rounding(); }
    void setRounding(int v);
    int Units() const { return fCellInfo->Units(); }
    void setUnits(int v);
    const QString& Scale() const { return fCellInfo->Scale(); }
    void setScale(const QString& v);
    const QString& ScaleY() const { return fCellInfo->ScaleY(); }
    void setScaleY(const QString& v);
    double Factor() const { return fCellInfo->Factor(); }
    void setFactor(double v);
    double FactorY() const { return fCellInfo->FactorY(); }
    void setFactorY(double v);
    double ScaleSkew() const { return fCellInfo->ScaleSkew(); }
    void setScaleSkew(double v);
    bool DualScale() const { return fCellInfo->DualScale(); }
    void setDualScale(bool v);
    double MinX() const { return fCellInfo->MinX(); }
    void setMinX(double v);
    double MaxX() const { return fCellInfo->MaxX(); }
    void setMaxX(double v);
    double MinY() const { return fCellInfo->MinY(); }
    void setMinY(double v);
    double MaxY() const { return fCellInfo->MaxY(); }
    void setMaxY(double v);
    int DrawingIndex() const { return fCellInfo->DrawingIndex(); }
    virtual void setDrawingIndex(int v) = 0;

    // The current cell's point list (null when it has none).
    TQMRPointList* pointlist() const { return fCellInfo->pointlist(); }
    // Makes `list` the current entry's point list, freeing the old one, and
    // rewrites the line. With no current entry the list is not kept (a point
    // list always belongs to an entry).
    virtual void setpointlist(std::unique_ptr<TQMRPointList> list);

    // All five style values at once, one rewrite; StyleModified is not
    // touched.
    void setStyleInfo(int newFillStyle, TColor newLineColor, TPenStyle newLineStyle, int newLineWidth,
                      TKXPointStyle newPointStyle);
    virtual void setScaleInfo(int newUnits, const QString& newScale, double newFactor) = 0;
    virtual void setRoundingInfo(int newRounding, bool newRoundUp) = 0;
    // The extent of the current cell's points, stored through the extent
    // setters.
    void updateMinMax();

protected:
    explicit TQMRCustomCellList(std::unique_ptr<TQMRCustomCellInfo> cellInfo);

    bool hasCurrentEntry() const { return fCellIndex >= 0 && fCellIndex < Count(); }
    // Stores the value through `set` when `differs`, then rewrites the line.
    template <typename Apply>
    void change(bool differs, Apply apply)
    {
        if (!differs)
            return;
        apply();
        UpdateCellString();
    }
    // Copies a record's values and points into the current cell.
    void copyCellFrom(const TQMRCustomCellInfo& value);
    // Removes entry i with its point list (no range checks, no index rule).
    void removeEntry(int i);

private:
    QString fDrawingComments;
    std::unique_ptr<TQMRCustomCellInfo> fCellInfo;
    // Per entry: the line was written by this list in the current form, so
    // it reads as the current version (fill codes of an old list's lines are
    // migrated on the first read only).
    std::vector<bool> fWrittenCurrent;
    int fVersion = CellInfoCurrentVersion;
    int fCellIndex = -1;

    // The first entry of each cell reference (case-folded), kept in step
    // with the lines: an append adds to it, a line whose reference changes
    // and any other removal or insertion has it rebuilt on the next lookup.
    cellref::Index<int> fByRef;
    bool fByRefValid = false;
    Observer* fObserver = nullptr;
    void refLineChanged(const QString& before, const QString& after);
    void refAppended(int i);
    void refsMoved();
    void madeCurrent()
    {
        if (fObserver)
            fObserver->cellMadeCurrent(*this);
    }
};

// The cells of the digitizer side (TQMRCellInfo records).
class TQMRCellList : public TQMRCustomCellList {
public:
    TQMRCellList();

    std::unique_ptr<TQMRCustomCellInfo> CreateCellInfo(int DefaultUnits) const override;

    // Written only when it differs and the cell has a reference.
    void setDrawingIndex(int v) override;
    // The style setters mark the cell as restyled when the value changes.
    void setLineColor(TColor v) override;
    void setPointStyle(TKXPointStyle v) override;
    void setLineStyle(TPenStyle v) override;
    void setLineWidth(int v) override;
    void setFillStyle(int v) override;

    bool RoundUp() const { return CellInfo().RoundUp(); }
    void setRoundUp(bool v);
    bool StyleModified() const { return CellInfo().StyleModified(); }
    void setStyleModified(bool v);

    void setScaleInfo(int newUnits, const QString& newScale, double newFactor) override;
    void setRoundingInfo(int newRounding, bool newRoundUp) override;
};

// The cells of the on-screen side (TQMRCellInfoOS records).
class TQMRCellListOS : public TQMRCustomCellList {
public:
    TQMRCellListOS();

    std::unique_ptr<TQMRCustomCellInfo> CreateCellInfo(int DefaultUnits) const override;
    TQMRCellInfoOS& CellInfoOS() const { return *fInfoOS; }

    void setDrawingIndex(int v) override;

    bool RoundUp() const { return fInfoOS->RoundUp(); }
    void setRoundUp(bool v);
    // The current cell's point list has no lines (or there is none).
    bool IsEmpty() const;
    bool PDFConverted() const { return fInfoOS->PDFConverted(); }
    void setPDFConverted(bool v);
    // These three always rewrite the line.
    bool ShowColors() const { return fInfoOS->ShowColors(); }
    void setShowColors(bool v);
    bool ShowThickLines() const { return fInfoOS->ShowThickLines(); }
    void setShowThickLines(bool v);
    bool WhiteBackground() const { return fInfoOS->WhiteBackground(); }
    void setWhiteBackground(bool v);
    int SnapAngle() const { return fInfoOS->SnapAngle(); }
    void setSnapAngle(int v);
    int SnapGrid() const { return fInfoOS->SnapGrid(); }
    void setSnapGrid(int v);
    bool SnapObject() const { return fInfoOS->SnapObject(); }
    void setSnapObject(bool v);
    double Zoom() const { return fInfoOS->Zoom(); }
    void setZoom(double v);
    TPoint ZoomOrigin() const { return fInfoOS->ZoomOrigin(); }
    void setZoomOrigin(const TPoint& v);
    bool getLayerVisible(int Index) const { return fInfoOS->getLayerVisible(Index); }
    void setLayerVisible(int Index, bool value);

    void setZoomInfo(int newOrgX, int newOrgY, double newZoom);
    void setSnapInfo(int newSnapAngle, int newSnapGrid, bool newSnapObject);
    void setCADInfo(bool newShowColors, bool newShowThickLines, const QString& newLayersVisible);
    void setScaleInfo(int newUnits, const QString& newScale, double newFactor) override;
    void setRoundingInfo(int newRounding, bool newRoundUp) override;

private:
    TQMRCellInfoOS* fInfoOS; // the shared record, owned by the base
};
