#pragma once
// The cell information of a takeoff cell: how its quantity was measured
// (takeoff kind, style, scale, rounding, units, extent and, on screen, the
// view), and its text form, the cell-info string:
//
//     <cell reference>=<13 common fields>,<tail of the record class>
//
// The string is the line of every cell list entry and travels inside the
// drawing-data text of a cell, so it is written and read field by field in a
// fixed order. Every number in it uses "." as decimal separator whatever the
// user's locale. Reading never raises: a malformed or missing field takes its
// default, and a short string gives the defaults of the fields it lacks.
//
// TQMRCellInfo is the digitizer-side record (short tail), TQMRCellInfoOS the
// on-screen record (long tail with the view settings and the version).
#include "foundation/qmr_base_const.h"
#include "platform/core/numbers.h"
#include "platform/core/graphic_records.h"
#include "takeoff_model/point_list.h"

#include <QString>

#include <memory>

// The version of the cell-info string that the writers produce.
inline constexpr int CellInfoCurrentVersion = 4;
// The highest layer index whose flag a cell or drawing entry stores.
inline constexpr int MaxLayerFlagIndex = 4095;

class TQMRCustomCellInfo : public TObject {
public:
    // The user's regional settings are not used for stored numbers:
    // LocaleSettings starts as the invariant "." settings and is handed to
    // the point lists the record creates.
    explicit TQMRCustomCellInfo(int DefaultUnits);
    ~TQMRCustomCellInfo() override;
    TQMRCustomCellInfo(const TQMRCustomCellInfo&) = delete;
    TQMRCustomCellInfo& operator=(const TQMRCustomCellInfo&) = delete;

    // The class-specific tail of the string, each field after a comma.
    virtual QString MakeExtendedString() const = 0;
    // The initial values; an owned point list is freed and the reference
    // cleared.
    virtual void Initialize(int DefaultUnits);
    // Copies every value of `value` (not LocaleSettings) and replaces the
    // point list by a new one owned by this record holding a copy of value's
    // lines (empty when value has none).
    virtual void assign(const TQMRCustomCellInfo& value);
    // Copies the values only; the point list stays as it is.
    virtual void assignValues(const TQMRCustomCellInfo& value);
    // Parses a cell-info string into the record and returns the text after
    // the last field read. AVersion is the version the string was written
    // with (fill codes of versions below 2 are migrated).
    virtual QString ExtractFromString(int AVersion, const QString& sInput);
    // The string of the current version (AVersion is not used by writers).
    virtual QString MakeCellInfoString(int AVersion) const;
    // The string of a new cell SRC with this record's values and takeoff kind
    // taNone.
    virtual QString MakeDefaultString(int AVersion, const QString& SRC) const = 0;

    // The points of the cell. In a cell list the entry owns them and the
    // record only refers to them; a stand-alone record owns the list that
    // assign created or that setOwnedPointList handed over. Setting another
    // list frees an owned one.
    TQMRPointList* pointlist() const { return fPointList; }
    void setpointlist(TQMRPointList* list);
    void setOwnedPointList(std::unique_ptr<TQMRPointList> list);
    bool ownsPointList() const { return fOwnedPointList != nullptr; }

    int DrawingIndex() const { return fDrawingIndex; }
    void setDrawingIndex(int v) { fDrawingIndex = v; }
    void SetDrawingIndex(int v) { fDrawingIndex = v; }
    int Style() const { return fStyle; }
    void setStyle(int v) { fStyle = v; }
    bool StyleModified() const { return fStyleModified; }
    void setStyleModified(bool v) { fStyleModified = v; }
    const QString& CellRef() const { return fCellRef; }
    void setCellRef(const QString& v) { fCellRef = v; }
    double MinX() const { return fminX; }
    void setMinX(double v) { fminX = v; }
    double MaxX() const { return fMaxX; }
    void setMaxX(double v) { fMaxX = v; }
    double MinY() const { return fminY; }
    void setMinY(double v) { fminY = v; }
    double MaxY() const { return fmaxY; }
    void setMaxY(double v) { fmaxY = v; }
    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor v) { fLineColor = v; }
    void SetLineColor(TColor v) { fLineColor = v; }
    TTabletAction TabletAction() const { return fTabletAction; }
    void setTabletAction(TTabletAction v) { fTabletAction = v; }
    TKXPointStyle PointStyle() const { return fPointStyle; }
    void setPointStyle(TKXPointStyle v) { fPointStyle = v; }
    TPenStyle LineStyle() const { return fLineStyle; }
    void setLineStyle(TPenStyle v) { fLineStyle = v; }
    int FillStyle() const { return fFillStyle; }
    void setFillStyle(int v) { fFillStyle = v; }
    void SetFillStyle(int v) { fFillStyle = v; }
    int Rounding() const { return fRounding; }
    void setRounding(int v) { fRounding = v; }
    bool RoundUp() const { return fRoundUp; }
    void setRoundUp(bool v) { fRoundUp = v; }
    // Scale names are typed by users: a comma or line break in them is
    // stored as a space so that the record stays one line of fields.
    const QString& Scale() const { return fScale; }
    void setScale(const QString& v);
    double Factor() const { return fFactor; }
    void setFactor(double v) { fFactor = v; }
    void SetFactor(double v) { fFactor = v; }
    int Units() const { return fUnits; }
    void setUnits(int v) { fUnits = v; }
    int LineWidth() const { return fLineWidth; }
    void setLineWidth(int v) { fLineWidth = v; }
    const platform::FormatSettings& LocaleSettings() const { return fLocaleSettings; }
    void setLocaleSettings(const platform::FormatSettings& v) { fLocaleSettings = v; }
    double FactorY() const { return fFactorY; }
    void setFactorY(double v) { fFactorY = v; }
    void SetFactorY(double v) { fFactorY = v; }
    const QString& ScaleY() const { return fScaleY; }
    void setScaleY(const QString& v);
    double ScaleSkew() const { return fScaleSkew; }
    void setScaleSkew(double v) { fScaleSkew = v; }
    bool DualScale() const { return fDualScale; }
    void setDualScale(bool v) { fDualScale = v; }

protected:
    // The cell reference, "=" and the 13 common fields.
    QString makeCommonString(const QString& cellRef, int tabletAction) const;

    int fDrawingIndex = -1;
    int fStyle = 1;
    bool fStyleModified = false;
    QString fCellRef;
    double fminX = 0;
    double fMaxX = 0;
    double fminY = 0;
    double fmaxY = 0;
    TColor fLineColor = 255;
    TTabletAction fTabletAction = taNone;
    TKXPointStyle fPointStyle = kxpsCross;
    TPenStyle fLineStyle = platform::psSolid;
    int fFillStyle = 4;
    int fRounding = 0;
    bool fRoundUp = false;
    QString fScale;
    double fFactor = 0;
    int fUnits = 1;
    int fLineWidth = 2;
    platform::FormatSettings fLocaleSettings = platform::FormatSettings::Invariant();
    double fFactorY = 0;
    QString fScaleY;
    double fScaleSkew = 0;
    bool fDualScale = false;
    // The fill code as the last string held it, before any migration.
    int fFillStyleAsRead = 0;

private:
    TQMRPointList* fPointList = nullptr;
    std::unique_ptr<TQMRPointList> fOwnedPointList;
};

// The digitizer-side record. Tail: DrawingIndex, Style, RoundUp, Units,
// DualScale, ScaleSkew, ScaleY, FactorY.
class TQMRCellInfo : public TQMRCustomCellInfo {
public:
    explicit TQMRCellInfo(int DefaultUnits);

    QString MakeExtendedString() const override;
    void Initialize(int DefaultUnits) override;
    QString ExtractFromString(int AVersion, const QString& sInput) override;
    QString MakeDefaultString(int AVersion, const QString& SRC) const override;

    // The drawing's name; not part of the string.
    const QString& DrawingName() const { return fDrawingName; }
    void setDrawingName(const QString& v) { fDrawingName = v; }

private:
    QString fDrawingName;
};

// The on-screen record: the long tail with the view, snapping, CAD display
// options, visible layers, dual scale and the version.
class TQMRCellInfoOS : public TQMRCustomCellInfo {
public:
    explicit TQMRCellInfoOS(int DefaultUnits);

    QString MakeExtendedString() const override;
    void Initialize(int DefaultUnits) override;
    void assignValues(const TQMRCustomCellInfo& value) override;
    QString ExtractFromString(int AVersion, const QString& sInput) override;
    QString MakeDefaultString(int AVersion, const QString& SRC) const override;

    // -1 = not set.
    double Zoom() const { return fZoom; }
    void setZoom(double v) { fZoom = v; }
    TPoint ZoomOrigin() const { return fZoomOrigin; }
    void setZoomOrigin(const TPoint& v) { fZoomOrigin = v; }
    void SetZoomOrigin(const TPoint& v) { fZoomOrigin = v; }
    int SnapAngle() const { return fSnapAngle; }
    void setSnapAngle(int v) { fSnapAngle = v; }
    int SnapGrid() const { return fSnapGrid; }
    void setSnapGrid(int v) { fSnapGrid = v; }
    bool SnapObject() const { return fSnapObject; }
    void setSnapObject(bool v) { fSnapObject = v; }
    bool ShowColors() const { return fShowColors; }
    void setShowColors(bool v) { fShowColors = v; }
    bool ShowThickLines() const { return fShowThickLines; }
    void setShowThickLines(bool v) { fShowThickLines = v; }
    // One character per layer, "1" visible, "0" hidden, layer 0 first.
    const QString& LayersVisible() const { return fLayersVisible; }
    void setLayersVisible(const QString& v) { fLayersVisible = v; }
    void SetLayersVisible(const QString& v) { fLayersVisible = v; }
    bool PDFConverted() const { return fPDFConverted; }
    void setPDFConverted(bool v) { fPDFConverted = v; }
    void SetPDFConverted(bool v) { fPDFConverted = v; }
    bool WhiteBackground() const { return fWhiteBackground; }
    void setWhiteBackground(bool v) { fWhiteBackground = v; }
    // The version field of the last string parsed (0 when it had none).
    int CellInfoVersion() const { return fCellInfoVersion; }

    // True for a negative index or one beyond the string.
    bool getLayerVisible(int Index) const;
    // Nothing for a negative index; an index beyond the string first extends
    // it with "1" to Index + 2 characters. An index above MaxLayerFlagIndex
    // raises eCellRefException (a stored index must never exhaust memory).
    void setLayerVisible(int Index, bool value);

private:
    double fZoom = -1;
    TPoint fZoomOrigin{0, 0};
    int fSnapAngle = 0;
    int fSnapGrid = 0;
    bool fSnapObject = false;
    bool fShowColors = true;
    bool fShowThickLines = true;
    QString fLayersVisible = QStringLiteral("1");
    bool fPDFConverted = true;
    bool fWhiteBackground = true;
    int fCellInfoVersion = 0;

    QString makeTail() const;
};
