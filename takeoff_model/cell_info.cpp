/*
 * Keeps the settings of a takeoff cell and turns them into one line of text and back: a cell
 * reference, an equals sign, then fields told apart only by their position between commas. The
 * base class writes and reads the first 13 fields, and the two derived classes carry on from there
 * with their own tails. Reading eats the string from the front and hands the rest to the derived
 * class, so writer and reader must keep the same order. The cell's points are held apart from this
 * text, in a list that is either owned or borrowed.
 */
#include "takeoff_model/cell_info.h"

#include "foundation/qmr_strings.h"
#include "takeoff_model/record_text.h"

#include <QStringList>

#include <cfloat>
#include <climits>
#include <cmath>

using recordtext::ReadBool;
using recordtext::ReadByteEnum;
using recordtext::ReadDouble;
using recordtext::ReadInt;
using recordtext::WriteBool;
using recordtext::WriteDouble;

namespace {

QString num(int v) { return QString::number(v); }

// Fill codes before version 2 counted the hatch patterns from 1 and put solid
// last: 0 was solid (52 now), 1 no fill (0 now), n is n - 1 now.
int migrateFillStyle(int n)
{
    if (n == 0)
        return 52;
    if (n == 1)
        return 0;
    // INT_MIN is kept because subtracting 1 from it would overflow.
    return n == INT_MIN ? n : n - 1;
}

} // namespace

// ---------------------------------------------------------------------------
// TQMRCustomCellInfo

TQMRCustomCellInfo::TQMRCustomCellInfo(int DefaultUnits)
{
    // The qualified name runs this class's own Initialize, as the derived part of the object does
    // not exist yet. Each derived constructor calls its own version afterwards, which sets the
    // base fields once more.
    TQMRCustomCellInfo::Initialize(DefaultUnits);
}

TQMRCustomCellInfo::~TQMRCustomCellInfo() = default;

void TQMRCustomCellInfo::Initialize(int DefaultUnits)
{
    // Lets go of the point list too, destroying it if this cell owns it.
    setpointlist(nullptr);
    fDrawingIndex = -1;
    fStyle = 1;
    fStyleModified = false;
    fCellRef.clear();
    // An empty extent is stored inside out, so the first point compared with it sets both minimum
    // and maximum.
    fminX = DBL_MAX;
    fminY = DBL_MAX;
    fMaxX = -DBL_MAX;
    fmaxY = -DBL_MAX;
    fLineColor = 255;
    fTabletAction = taNone;
    fPointStyle = kxpsCross;
    fLineStyle = platform::psSolid;
    fFillStyle = 4;
    fRounding = 0;
    fRoundUp = false;
    fScale.clear();
    fFactor = 0;
    fUnits = DefaultUnits;
    fLineWidth = 2;
    fFactorY = 0;
    fScaleY.clear();
    fScaleSkew = 0;
    fDualScale = false;
}

// Borrows list: the caller keeps ownership and must keep it alive while the cell uses it. An owned
// list is destroyed when another pointer, or null, takes its place; passing the owned list itself
// leaves the ownership as it is.
void TQMRCustomCellInfo::setpointlist(TQMRPointList* list)
{
    if (fOwnedPointList && fOwnedPointList.get() != list)
        fOwnedPointList.reset();
    fPointList = list;
}

void TQMRCustomCellInfo::setOwnedPointList(std::unique_ptr<TQMRPointList> list)
{
    fOwnedPointList = std::move(list);
    // Read from the member, since the parameter is empty after the move. The list owned before is
    // already gone by now.
    fPointList = fOwnedPointList.get();
}

// The scale is written unquoted between commas, so a comma inside it would shift every later field
// on reading. That is why it passes through SanitizeField before it is stored.
void TQMRCustomCellInfo::setScale(const QString& v) { fScale = recordtext::SanitizeField(v); }

void TQMRCustomCellInfo::setScaleY(const QString& v) { fScaleY = recordtext::SanitizeField(v); }

// Copies settings only: the point list and its ownership stay as they are in this cell. A new
// setting has to be added here as well, or copies lose it.
void TQMRCustomCellInfo::assignValues(const TQMRCustomCellInfo& value)
{
    if (&value == this)
        return;
    fDrawingIndex = value.fDrawingIndex;
    fStyle = value.fStyle;
    fStyleModified = value.fStyleModified;
    fCellRef = value.fCellRef;
    fminX = value.fminX;
    fMaxX = value.fMaxX;
    fminY = value.fminY;
    fmaxY = value.fmaxY;
    fLineColor = value.fLineColor;
    fTabletAction = value.fTabletAction;
    fPointStyle = value.fPointStyle;
    fLineStyle = value.fLineStyle;
    fFillStyle = value.fFillStyle;
    fRounding = value.fRounding;
    fRoundUp = value.fRoundUp;
    fScale = value.fScale;
    fFactor = value.fFactor;
    fUnits = value.fUnits;
    fLineWidth = value.fLineWidth;
    fFactorY = value.fFactorY;
    fScaleY = value.fScaleY;
    fScaleSkew = value.fScaleSkew;
    fDualScale = value.fDualScale;
}

// Gives this cell a point list of its own, so later edits do not reach the source. If value has no
// list, the result is an empty list, not null.
void TQMRCustomCellInfo::assign(const TQMRCustomCellInfo& value)
{
    if (&value == this)
        return;
    assignValues(value);
    auto list = std::make_unique<TQMREditPointList>();
    // The new list takes the locale settings of this cell, not those of value.
    list->setLocaleSettings(fLocaleSettings);
    if (value.pointlist())
        list->Assign(*value.pointlist());
    // The old list is replaced only after the copy, because value may be borrowing the very list
    // that this cell owns.
    setOwnedPointList(std::move(list));
}

// Writes fields 1 to 13, without a trailing comma; the tails therefore begin with one. The
// reference and the tablet action are parameters so that a default line can carry another name and
// taNone in place of the cell's own.
QString TQMRCustomCellInfo::makeCommonString(const QString& cellRef, int tabletAction) const
{
    QString s = cellRef;
    s += u'=';
    s += WriteDouble(fminX) + u',' + WriteDouble(fMaxX) + u',' + WriteDouble(fminY) + u',' + WriteDouble(fmaxY);
    s += u',' + num(fLineColor);
    s += u',' + num(tabletAction);
    s += u',' + num(fPointStyle);
    s += u',' + num(fLineStyle);
    s += u',' + num(fFillStyle);
    s += u',' + num(fRounding);
    s += u',' + fScale;
    s += u',' + WriteDouble(fFactor);
    s += u',' + num(fLineWidth);
    return s;
}

// The version argument has no effect: the line is written in the current form whatever the caller
// passes.
QString TQMRCustomCellInfo::MakeCellInfoString(int /*AVersion*/) const
{
    return makeCommonString(fCellRef, fTabletAction) + MakeExtendedString();
}

// Fields are taken strictly from the front, so each PopComma must stay in its place even where the
// value is not used. Returns what follows field 13 for the derived class to continue with.
QString TQMRCustomCellInfo::ExtractFromString(int AVersion, const QString& sInput)
{
    QString rest = sInput;
    fCellRef = PopEquals(rest);
    // The extent is read back only when it is a whole number; users of the
    // extent recompute it from the points.
    fminX = ReadInt(PopComma(rest), -1);
    fMaxX = ReadInt(PopComma(rest), -1);
    fminY = ReadInt(PopComma(rest), -1);
    fmaxY = ReadInt(PopComma(rest), -1);
    fLineColor = ReadInt(PopComma(rest), 0);
    fTabletAction = ReadByteEnum<TTabletAction>(PopComma(rest), taNone);
    fPointStyle = ReadByteEnum<TKXPointStyle>(PopComma(rest), kxpsCross);
    fLineStyle = ReadByteEnum<TPenStyle>(PopComma(rest), platform::psSolid);
    fFillStyle = ReadInt(PopComma(rest), 0);
    // The code is kept as it stood in the text, because TQMRCellInfoOS may find out at the end of
    // the line that the shift below must be undone.
    fFillStyleAsRead = fFillStyle;
    if (AVersion < 2)
        fFillStyle = migrateFillStyle(fFillStyle);
    fRounding = ReadInt(PopComma(rest), 0);
    // Both fields are taken before the test, so the line width is read from the right place even
    // when the scale is empty. A factor beside an empty scale is dropped, as the two belong
    // together.
    const QString scale = PopComma(rest);
    const QString factor = PopComma(rest);
    // A cell without a scale of its own keeps the scale in force.
    if (!scale.isEmpty()) {
        fScale = scale;
        fFactor = ReadDouble(factor, 0);
    }
    fLineWidth = ReadInt(PopComma(rest), 1);
    return rest;
}

// ---------------------------------------------------------------------------
// TQMRCellInfo

TQMRCellInfo::TQMRCellInfo(int DefaultUnits) : TQMRCustomCellInfo(DefaultUnits)
{
    TQMRCellInfo::Initialize(DefaultUnits);
}

void TQMRCellInfo::Initialize(int DefaultUnits)
{
    TQMRCustomCellInfo::Initialize(DefaultUnits);
    // Has to follow the base call, which sets the index to -1.
    fDrawingIndex = 0;
    fDrawingName.clear();
}

// Fields 14 to 21, in the order in which ExtractFromString below reads them.
QString TQMRCellInfo::MakeExtendedString() const
{
    QString s;
    s += u',' + num(fDrawingIndex);
    s += u',' + num(fStyle);
    s += u',' + WriteBool(fRoundUp);
    s += u',' + num(fUnits);
    s += u',' + WriteBool(fDualScale);
    s += u',' + WriteDouble(fScaleSkew);
    s += u',' + fScaleY;
    s += u',' + WriteDouble(fFactorY);
    return s;
}

// Ends after the units, at field 17; the dual-scale settings are not part of a default line.
QString TQMRCellInfo::MakeDefaultString(int /*AVersion*/, const QString& SRC) const
{
    QString s = makeCommonString(SRC, taNone);
    s += u',' + num(fDrawingIndex);
    s += u',' + num(fStyle);
    s += u',' + WriteBool(fRoundUp);
    s += u',' + num(fUnits);
    return s;
}

QString TQMRCellInfo::ExtractFromString(int AVersion, const QString& sInput)
{
    QString rest = TQMRCustomCellInfo::ExtractFromString(AVersion, sInput);
    fDrawingIndex = ReadInt(PopComma(rest), 0);
    fStyle = ReadInt(PopComma(rest), 1);
    fRoundUp = ReadBool(PopComma(rest), false);
    fUnits = ReadInt(PopComma(rest), 1);
    fDualScale = ReadBool(PopComma(rest), false);
    fScaleSkew = ReadDouble(PopComma(rest), 0);
    fScaleY = PopComma(rest);
    fFactorY = ReadDouble(PopComma(rest), 0);
    return rest;
}

// ---------------------------------------------------------------------------
// TQMRCellInfoOS

TQMRCellInfoOS::TQMRCellInfoOS(int DefaultUnits) : TQMRCustomCellInfo(DefaultUnits)
{
    TQMRCellInfoOS::Initialize(DefaultUnits);
}

void TQMRCellInfoOS::Initialize(int DefaultUnits)
{
    TQMRCustomCellInfo::Initialize(DefaultUnits);
    // -1 stands for a zoom that is not set; makeTail writes the same value for one that is not
    // finite.
    fZoom = -1;
    fZoomOrigin = TPoint(0, 0);
    fSnapAngle = 0;
    fSnapGrid = 0;
    fSnapObject = false;
    fShowColors = true;
    fShowThickLines = true;
    // One flag per layer, '1' for visible. A single flag is enough, since getLayerVisible treats
    // layers beyond the end as visible.
    fLayersVisible = QStringLiteral("1");
    fPDFConverted = true;
    fWhiteBackground = true;
}

void TQMRCellInfoOS::assignValues(const TQMRCustomCellInfo& value)
{
    if (&value == this)
        return;
    TQMRCustomCellInfo::assignValues(value);
    // A source of another kind has none of these settings, so this cell then keeps its own.
    if (const auto* os = dynamic_cast<const TQMRCellInfoOS*>(&value)) {
        fZoom = os->fZoom;
        fZoomOrigin = os->fZoomOrigin;
        fSnapAngle = os->fSnapAngle;
        fSnapGrid = os->fSnapGrid;
        fSnapObject = os->fSnapObject;
        fShowColors = os->fShowColors;
        fShowThickLines = os->fShowThickLines;
        fLayersVisible = os->fLayersVisible;
        fPDFConverted = os->fPDFConverted;
        fWhiteBackground = os->fWhiteBackground;
    }
}

// Builds fields 14 to 43. Empty entries hold the place of positions that the reader skips;
// removing one would move all that follow.
QString TQMRCellInfoOS::makeTail() const
{
    // Zoom with four significant digits; a value that is not finite was never
    // a zoom and is written as "not set".
    const double zoom = std::isfinite(fZoom) ? fZoom : -1.0;
    QStringList f;
    f << QStringLiteral("RFU") << QString() << QString();                         // 14-16
    // Four significant digits turn 1.23456 into 1.235. Invariant settings are used because a
    // decimal comma would split the field in two.
    f << FormatSigDigits(zoom, 4, platform::FormatSettings::Invariant());         // 17
    f << QString() << QString() << QString() << QString() << QString();           // 18-22
    f << WriteBool(fRoundUp) << QString();                                         // 23, 24
    f << num(fSnapAngle) << num(fSnapGrid) << num(fDrawingIndex) << num(fStyle);   // 25-28
    f << QString() << num(fUnits);                                                 // 29, 30
    // Two switches share one number: colours add 1 and a white background adds 2, so both give 3
    // and the background alone gives 2.
    f << num((fShowColors ? 1 : 0) + 2 * (fWhiteBackground ? 1 : 0));              // 31
    f << WriteBool(fShowThickLines) << BinStrToHexStr(fLayersVisible, u'1') << QString(); // 32-34
    f << num(fZoomOrigin.x()) << num(fZoomOrigin.y());                             // 35, 36
    f << WriteBool(fSnapObject) << WriteBool(fPDFConverted) << WriteBool(fDualScale); // 37-39
    f << WriteDouble(fScaleSkew) << fScaleY << WriteDouble(fFactorY);              // 40-42
    f << num(CellInfoCurrentVersion);                                              // 43
    return u',' + f.join(u',');
}

QString TQMRCellInfoOS::MakeExtendedString() const { return makeTail(); }

QString TQMRCellInfoOS::MakeDefaultString(int /*AVersion*/, const QString& SRC) const
{
    return makeCommonString(SRC, taNone) + makeTail();
}

QString TQMRCellInfoOS::ExtractFromString(int AVersion, const QString& sInput)
{
    QString rest = TQMRCustomCellInfo::ExtractFromString(AVersion, sInput);
    auto skip = [&rest](int n) {
        for (int i = 0; i < n; ++i)
            PopComma(rest);
    };
    skip(3);                                          // 14-16
    fZoom = ReadDouble(PopComma(rest), -1);           // 17
    skip(5);                                          // 18-22
    fRoundUp = ReadBool(PopComma(rest), false);       // 23
    skip(1);                                          // 24
    fSnapAngle = ReadInt(PopComma(rest), 0);          // 25
    fSnapGrid = ReadInt(PopComma(rest), 0);           // 26
    fDrawingIndex = ReadInt(PopComma(rest), 0);       // 27
    fStyle = ReadInt(PopComma(rest), 1);              // 28
    skip(1);                                          // 29
    fUnits = ReadInt(PopComma(rest), 1);              // 30
    // The fallback 3 has both bits set, so an unreadable field leaves colours and white background
    // on.
    const int colours = ReadInt(PopComma(rest), 3);   // 31
    fShowColors = (colours & 1) != 0;
    fWhiteBackground = (colours & 2) != 0;
    fShowThickLines = ReadBool(PopComma(rest), true); // 32
    // Held as raw text for now: whether it is packed depends on the version, which comes last in
    // the line.
    fLayersVisible = PopComma(rest);                  // 33
    skip(1);                                          // 34
    const int ox = ReadInt(PopComma(rest), 0);        // 35
    const int oy = ReadInt(PopComma(rest), 0);        // 36
    fZoomOrigin = TPoint(ox, oy);
    fSnapObject = ReadBool(PopComma(rest), false);    // 37
    fPDFConverted = ReadBool(PopComma(rest), false);  // 38
    fDualScale = ReadBool(PopComma(rest), false);     // 39
    fScaleSkew = ReadDouble(PopComma(rest), 0);       // 40
    fScaleY = PopComma(rest);                         // 41
    fFactorY = ReadDouble(PopComma(rest), 0);         // 42
    fCellInfoVersion = ReadInt(PopComma(rest), 0);    // 43
    // A string that names its own version 2 or later was written in the
    // current form (a line rewritten in a list of an older version): its
    // fill code is already migrated and must not be shifted again.
    if (AVersion < 2 && fCellInfoVersion >= 2)
        fFillStyle = fFillStyleAsRead;
    // From version 4 on the layer flags are packed to hexadecimal.
    if (fCellInfoVersion > 3)
        fLayersVisible = HexStrToBinStr(fLayersVisible);
    return rest;
}

bool TQMRCellInfoOS::getLayerVisible(int Index) const
{
    if (Index < 0 || Index >= fLayersVisible.size())
        return true;
    return fLayersVisible.at(Index) == u'1';
}

// A negative index is ignored, while one above MaxLayerFlagIndex throws before any flag is
// changed.
void TQMRCellInfoOS::setLayerVisible(int Index, bool value)
{
    if (Index < 0)
        return;
    if (Index > MaxLayerFlagIndex)
        throw eCellRefException(QStringLiteral("Invalid layer index: %1 (layers 0 to %2 can be stored).")
                                    .arg(Index)
                                    .arg(MaxLayerFlagIndex));
    // Missing flags are filled with '1', the answer getLayerVisible already gave for them, so no
    // other layer changes. Hiding layer 3 with flags "1" adds four, making "11111", and then gives
    // "11101".
    if (Index >= fLayersVisible.size())
        fLayersVisible += QString(static_cast<qsizetype>(Index) + 2 - fLayersVisible.size(), u'1');
    fLayersVisible[Index] = value ? u'1' : u'0';
}
