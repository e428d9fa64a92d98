#pragma once
// The current drawing of a drawing list and the takeoff values in force now.
//
// One drawing of the list is current (DrawingNo, -1 for none) and its entry is
// parsed into the fields below. Every takeoff value (scale, factor, units,
// styles, rounding, zoom, CAD display options) answers through one property
// for the value in force now: the current cell's value when the current
// drawing has cells, else the drawing's own value. Setting such a property
// changes the drawing's value, passes it to the drawing's cell list and
// rewrites the drawing's entry, so the stored line always equals the fields.
//
// The conditions the properties use:
//   A  the current drawing has cells: the list is not empty, DrawingNo names
//      a row, that row has a cell list and the cell list has an entry;
//   B  there is a current cell: A and the cell list has a current entry;
//   C  the current drawing has a cell list (A without the entry count).
//
// TQMRDrawingListOS (drawing_list.h) is the concrete list; this base holds the
// values every drawing list shares.
#include "foundation/qmr_base_const.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/cell_list.h"

#include <QString>

#include <functional>

// A drawing list operation refused because its arguments would damage or
// exhaust the list (bad row numbers, counts, names that cannot be stored).
class eDrawingListException : public Exception {
public:
    using Exception::Exception;
};

// A drawing's description changed; DrawingNo 0 with an empty description is
// the "drawing changed" signal the list raises when it repairs an entry.
using TDescriptionChangeEvent = std::function<void(int DrawingNo, const QString& Description, TObject* Sender)>;

class TQMRCustomDrawingList : public TObject, protected platform::StringList {
public:
    ~TQMRCustomDrawingList() override;
    TQMRCustomDrawingList(const TQMRCustomDrawingList&) = delete;
    TQMRCustomDrawingList& operator=(const TQMRCustomDrawingList&) = delete;

    // --- the entries (read-only string-list view) ---------------------------
    using platform::StringList::Count;
    using platform::StringList::isEmpty;
    using platform::StringList::operator[];
    using platform::StringList::Strings;
    using platform::StringList::Text;
    using platform::StringList::toQStringList;
    const platform::StringList& Lines() const { return *this; }

    // --- the current drawing ------------------------------------------------
    // Row of the current drawing, -1 for none. Writing a row index (0 ..
    // Count()-1) makes it current and parses its entry; other values are
    // ignored.
    int DrawingNo() const { return fDrawingNo; }
    virtual void setDrawingNo(int n) = 0;
    // Reads DrawingNo. Writing -1 loads the "(None)" defaults and leaves no
    // drawing current; writing a row index selects it.
    virtual int DrawingIndex() const { return fDrawingNo; }
    virtual void setDrawingIndex(int v) = 0;
    // The cell list of the current drawing (null for none).
    virtual TQMRCustomCellList* celllist() const = 0;
    // Writes the current drawing's fields into its entry.
    virtual void UpdateDrawingString() = 0;

    // The highest drawing number handed out; -1 when the list is empty.
    int LastDrawingIndex() const { return fLastDrawingIndex; }
    // The drawing number (value 1) of the current drawing as read.
    int CurrentDrawingNumber() const { return fDrawingIndex; }
    int ListVersion() const { return fListVersion; }

    // --- values answering for the current cell or drawing ------------------
    const QString& Scale() const;
    void setScale(const QString& v);
    const QString& ScaleY() const;
    void setScaleY(const QString& v);
    double ScaleSkew() const;
    void setScaleSkew(double v);
    double Factor() const;
    void setFactor(double v);
    double FactorY() const;
    void setFactorY(double v);
    bool DualScale() const;
    void setDualScale(bool v);
    TColor LineColor() const;
    void setLineColor(TColor v);
    TPenStyle LineStyle() const;
    void setLineStyle(TPenStyle v);
    int LineWidth() const;
    void setLineWidth(int v);
    int FillStyle() const;
    void setFillStyle(int v);
    TKXPointStyle PointStyle() const;
    void setPointStyle(TKXPointStyle v);
    virtual int Style() const;
    virtual void setStyle(int v);
    virtual int Rounding() const;
    virtual void setRounding(int v);
    virtual bool RoundUp() const;
    virtual void setRoundUp(bool v);
    // The drawing's units; CurrentUnits answers for the current cell.
    int Units() const { return fUnits; }
    virtual void setUnits(int v);
    virtual int CurrentUnits() const;

    // --- drawing-only values -----------------------------------------------
    bool Deleted() const { return fDeleted; }
    void setDeleted(bool v);
    bool Hide() const { return fHide; }
    void setHide(bool v);
    const QString& LastTakeoffCell() const { return fLastTakeoffCell; }
    void setLastTakeoffCell(const QString& v);
    bool UseDrawingInfo() const { return fUseDrawingInfo; }
    void setUseDrawingInfo(bool v) { fUseDrawingInfo = v; }
    bool StyleModified() const { return fStyleModified; }
    void setStyleModified(bool v) { fStyleModified = v; }

    // The drawing's own values, whatever its cells hold.
    const QString& Scale_Dwg() const { return fScale; }
    const QString& ScaleY_Dwg() const { return fScaleY; }
    double Factor_Dwg() const { return fFactor; }
    double FactorY_Dwg() const { return fFactorY; }
    bool DualScale_Dwg() const { return fDualScale; }
    double ScaleSkew_Dwg() const { return fScaleSkew; }
    int Units_Dwg() const { return fUnits; }
    int Rounding_Dwg() const { return fRounding; }
    bool RoundUp_Dwg() const { return fRoundUp; }
    int LastUnits() const { return fUnits; }
    const QString& LastScale() const { return fScale; }
    double LastFactor() const { return fFactor; }
    int LastRounding() const { return fRounding; }
    bool LastRoundUp() const { return fRoundUp; }
    int LastFillStyle() const { return fFillStyle; }
    TColor LastLineColor() const { return fLineColor; }
    TPenStyle LastLineStyle() const { return fLineStyle; }
    int LastLineWidth() const { return fLineWidth; }
    TKXPointStyle LastPointStyle() const { return fPointStyle; }

    // --- style of new drawings ---------------------------------------------
    // While the list has no entries, setting a default also sets the current
    // value of the same name.
    int DefaultFillStyle() const { return FDefaultFillStyle; }
    void setDefaultFillStyle(int v);
    TColor DefaultLineColor() const { return FDefaultLineColor; }
    void setDefaultLineColor(TColor v);
    TPenStyle DefaultLineStyle() const { return FDefaultLineStyle; }
    void setDefaultLineStyle(TPenStyle v);
    int DefaultLineWidth() const { return FDefaultLineWidth; }
    void setDefaultLineWidth(int v);
    TKXPointStyle DefaultPointStyle() const { return FDefaultPointStyle; }
    void setDefaultPointStyle(TKXPointStyle v);

    // --- whole-drawing queries ----------------------------------------------
    // Under C: whether any cell's scale text differs (exactly) from the scale
    // of the cell that was current; every cell is selected in turn and the
    // former one again afterwards. False without a current drawing.
    bool MultipleScales();
    // A cell of the current drawing has at least one point.
    bool HavePoints() const;
    // Under C: widens the four values (strict comparisons) by the extent of
    // every cell's points. The caller supplies the starting values.
    void MinMax(double& dMinX, double& dMaxX, double& dMinY, double& dMaxY);
    // Removes the phantom cells of every drawing.
    virtual void PurgePhantoms() = 0;

    // --- events -------------------------------------------------------------
    TQMRMessageDialogEvent OnMessageEvent;
    // Kept for owners; the list does not raise it.
    TNotifyEvent OnDrawingChangeEvent;
    int MessageResult() const { return FMessageResult; }

protected:
    TQMRCustomDrawingList();

    // The conditions A, B and C above.
    bool currentHasCells() const;
    bool currentHasCell() const;
    bool currentHasCellList() const;
    // Stores a value in the drawing's field, passes it to the cell list
    // under C and rewrites the entry.
    template <typename Store, typename PassOn>
    void setValue(Store store, PassOn passOn)
    {
        store();
        if (TQMRCustomCellList* cells = currentHasCellList() ? celllist() : nullptr)
            passOn(*cells);
        UpdateDrawingString();
    }
    // Raises OnMessageEvent with the list as sender; the result is kept.
    void raiseMessage(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                      int helpContext, TMsgDlgBtn defaultButton);

    // Fields of the current drawing (values of its entry by number).
    int fDrawingNo = -1;
    int fUnits = 1;                                 // 7
    QString fScale;                                 // 8
    double fFactor = 0;                             // 9
    int fFillStyle = 0;                             // 15
    TColor fLineColor = 0;                          // 13
    TPenStyle fLineStyle = platform::psSolid;       // 11
    int fLineWidth = 0;                             // 14
    TKXPointStyle fPointStyle = kxpsCross;          // 12
    int fRounding = 0;                              // 16
    bool fRoundUp = false;                          // 17
    bool fUseDrawingInfo = false;
    bool fStyleModified = false;
    int fLastDrawingIndex = -1;
    bool fDeleted = false;                          // 18
    // Stored numbers always use ".", whatever the user's locale.
    platform::FormatSettings fLocaleSettings = platform::FormatSettings::Invariant();
    double fFactorY = 0;                            // 36
    QString fScaleY;                                // 35
    double fScaleSkew = 0;                          // 34
    bool fDualScale = false;                        // 33
    QString fLastTakeoffCell;                       // 32
    int FDefaultFillStyle = 0;
    TPenStyle FDefaultLineStyle = platform::psSolid;
    TKXPointStyle FDefaultPointStyle = kxpsCross;
    int FDefaultLineWidth = 0;
    TColor FDefaultLineColor = 0;
    int FMessageResult = 0;
    int fDrawingIndex = -1;                         // 1
    int fStyle = 0;                                 // 10
    int fListVersion = 4;                           // 30
    bool fHide = false;                             // 29
};
