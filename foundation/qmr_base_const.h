#pragma once
// Shared records and enumerations of the takeoff control.
//
// Every enumeration here is one byte and numbered from 0 in the order given.
// The numbers are stored in text records (cell information, drawing entries,
// style sets) and in settings, and are passed between programs, so an
// ordinal must never change: add new values at the end only.
//
// The names are the system's own and live in the global namespace, as the
// rest of the system refers to them (taCount, kxpsBox, pqft_PDF, ...).
#include "platform/core/graphic_records.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <vector>

// ---------------------------------------------------------------------------
// Base object and exceptions
// ---------------------------------------------------------------------------

// Root of the system's own classes that raise events: the `Sender` of an
// event is one of these (never owned by the receiver), so a handler can tell
// which component asked and dynamic_cast to it.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject();
};

// The event every component raises with itself as the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// The stored colour and pen-style records, by their short names.
using TColor = platform::TColor;
using platform::TPenStyle;

// Base of every exception the system raises: a message and a help context.
class Exception : public std::exception {
public:
    explicit Exception(QString message, int helpContext = 0);
    const QString& Message() const { return fMessage; }
    int HelpContext() const { return fHelpContext; }
    const char* what() const noexcept override { return fWhat.constData(); }

private:
    QString fMessage;
    int fHelpContext;
    QByteArray fWhat; // UTF-8 copy of the message for what()
};

// A broken precondition of a routine (a caller's programming error).
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// A value that cannot be converted to or from text.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------
// Small sets of enumeration values
// ---------------------------------------------------------------------------

// A set of values of a one-byte enumeration with at most 32 values, as used
// for button sets and scroll modes.
template <typename E>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values)
    {
        for (E v : values)
            fBits |= bit(v);
    }
    static constexpr EnumSet fromBits(std::uint32_t bits)
    {
        EnumSet s;
        s.fBits = bits;
        return s;
    }
    constexpr std::uint32_t bits() const { return fBits; }
    constexpr bool contains(E v) const { return (fBits & bit(v)) != 0; }
    constexpr bool isEmpty() const { return fBits == 0; }
    constexpr EnumSet& include(E v)
    {
        fBits |= bit(v);
        return *this;
    }
    constexpr EnumSet& exclude(E v)
    {
        fBits &= ~bit(v);
        return *this;
    }
    constexpr EnumSet operator|(EnumSet o) const { return fromBits(fBits | o.fBits); }
    constexpr EnumSet operator&(EnumSet o) const { return fromBits(fBits & o.fBits); }
    constexpr EnumSet operator-(EnumSet o) const { return fromBits(fBits & ~o.fBits); }
    constexpr bool operator==(const EnumSet&) const = default;

private:
    static constexpr std::uint32_t bit(E v)
    {
        const auto n = static_cast<unsigned>(v);
        return n < 32 ? (std::uint32_t{1} << n) : 0;
    }
    std::uint32_t fBits = 0;
};

// ---------------------------------------------------------------------------
// Fixed-capacity strings
// ---------------------------------------------------------------------------

// A value string of at most N characters: assigning a longer text keeps its
// first N characters, as the stored records expect.
template <int N>
class TShortString {
public:
    static constexpr int Capacity = N;
    TShortString() = default;
    TShortString(const QString& s) : fText(s.left(N)) {}
    TShortString(const char* s) : fText(QString::fromUtf8(s).left(N)) {}
    TShortString& operator=(const QString& s)
    {
        fText = s.left(N);
        return *this;
    }
    operator QString() const { return fText; }
    const QString& text() const { return fText; }
    int length() const { return static_cast<int>(fText.size()); }
    bool isEmpty() const { return fText.isEmpty(); }
    bool operator==(const TShortString&) const = default;
    bool operator==(const QString& s) const { return fText == s; }

private:
    QString fText;
};

// The name of a standard drawing scale (at most 12 characters).
using TScaleString = TShortString<12>;
// A spreadsheet cell reference (at most 9 characters).
using TCellRef = TShortString<9>;

// ---------------------------------------------------------------------------
// Points
// ---------------------------------------------------------------------------

// A point in drawing coordinates: a pixel of the drawing bitmap for raster
// and PDF drawings, a drawing unit for CAD drawings.
struct TQMRRealPoint {
    double X = 0.0;
    double Y = 0.0;
    bool operator==(const TQMRRealPoint&) const = default;
};

// A point of a CAD drawing (drawing units, Y up).
struct TFPoint {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    bool operator==(const TFPoint&) const = default;
};

// A rectangle of CAD drawing coordinates: the left-top and right-bottom
// corners.
struct TFRect {
    TFPoint TopLeft;
    TFPoint BottomRight;
    bool operator==(const TFRect&) const = default;
};

// A rectangle of drawing coordinates without Z: the left-top and
// right-bottom corners.
struct TF2DRect {
    TQMRRealPoint TopLeft;
    TQMRRealPoint BottomRight;
    bool operator==(const TF2DRect&) const = default;
};

// A screen point (pixels).
using TPoint = QPoint;

TQMRRealPoint MakeRealPoint(double X, double Y);
// The CAD point in drawing coordinates; Z is dropped.
TQMRRealPoint FPointToRealPoint(const TFPoint& P);

// ---------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------

// The takeoff function in progress (stored per cell list and in the cell
// information). taCount, taContLine, taSecLine and taArea are the four
// measuring takeoffs; taScale is the scale-setting pick.
enum TTabletAction : std::uint8_t {
    taNone = 0,
    taScale = 1,
    taCount = 2,
    taContLine = 3,
    taSecLine = 4,
    taArea = 5,
    taPrint = 6,
    taDeskew = 7,
    taAnnotate = 8,
    taHighlight = 9,
    taMovePoint = 10,
    taRotateDeskew = 11,
    taMarkup = 12,
    taDisplay = 13,
    taEditObject = 14,
    taSelectLayer = 15,
    taCopyObject = 16,
    taMoveObject = 17,
};

// The glyph of a digitised point. 6 to 11 combine the box, circle or diamond
// outline with the cross or the X; kxpsCustom draws the style's text label.
enum TKXPointStyle : std::uint8_t {
    kxpsCross = 0,
    kxpsX = 1,
    kxpsBox = 2,
    kxpsCircle = 3,
    kxpsTriangle = 4,
    kxpsDiamond = 5,
    kxpsBoxCross = 6,
    kxpsBoxX = 7,
    kxpsCircleCross = 8,
    kxpsCircleX = 9,
    kxpsDiamondCross = 10,
    kxpsDiamondX = 11,
    kxpsCustom = 12,
};

// What a tablet puck button does.
enum TButtonAction : std::uint8_t {
    ba_NoAction = 0,
    ba_Point = 1,
    ba_Stop = 2,
    ba_Close = 3,
    ba_Backspace = 4,
    ba_Suspend = 5,
    ba_NegArea = 6,
    ba_Arc = 7,
    ba_Circle = 8,
    ba_Rectangle = 9,
    ba_Popup = 10,
    ba_Annotate = 11,
    ba_NoButton = 12,
};

enum TQMRZoomMode : std::uint8_t {
    zm_None = 0,
    zm_In = 1,
    zm_Out = 2,
    zm_Selection = 3,
    zm_Pan = 4,
    zm_Zoom = 5,
};

// What a left drag does in an on-screen viewer.
enum TOSMouseAction : std::uint8_t {
    osm_None = 0,
    osm_Draw = 1,
    osm_ZoomIn = 2,
    osm_ZoomOut = 3,
    osm_ZoomSel = 4,
    osm_Pan = 5,
};

// The modifier keys and mouse buttons held during a mouse or key event.
// Windows converts Qt's modifiers and buttons into it where the events
// arrive.
enum TShiftStateValue : std::uint8_t {
    ssShift = 0,
    ssAlt = 1,
    ssCtrl = 2,
    ssLeft = 3,
    ssRight = 4,
    ssMiddle = 5,
    ssDouble = 6,
};
using TShiftState = EnumSet<TShiftStateValue>;

// The kind of a vertex of a vector entity path read from a PDF or CAD drawing.
enum TQMREntityPointType : std::uint8_t {
    ept_Move = 0,
    ept_Line = 1,
    ept_Curve2 = 2,
    ept_Curve3 = 3,
    ept_Curve4 = 4,
    ept_Arc2 = 5,
    ept_Arc3 = 6,
    ept_Rect = 7,
};

// The UI styles that controls and dialogs are themed with (27 values).
enum TTMSStyle : std::uint8_t {
    tsOffice2003Blue = 0,
    tsOffice2003Silver = 1,
    tsOffice2003Olive = 2,
    tsOffice2003Classic = 3,
    tsOffice2007Luna = 4,
    tsOffice2007Obsidian = 5,
    tsWindowsXP = 6,
    tsWhidbey = 7,
    tsCustom = 8,
    tsOffice2007Silver = 9,
    tsWindowsVista = 10,
    tsWindows7 = 11,
    tsTerminal = 12,
    tsOffice2010Blue = 13,
    tsOffice2010Silver = 14,
    tsOffice2010Black = 15,
    tsWindows8 = 16,
    tsOffice2013White = 17,
    tsOffice2013LightGray = 18,
    tsOffice2013Gray = 19,
    tsWindows10 = 20,
    tsOffice2016White = 21,
    tsOffice2016Gray = 22,
    tsOffice2016Black = 23,
    tsOffice2019White = 24,
    tsOffice2019Gray = 25,
    tsOffice2019Black = 26,
};
inline constexpr int TTMSStyleCount = 27;

// The system's own list of the same 27 UI styles. It follows TTMSStyle
// except that Olive and Silver trade places (1 and 2); the value 20 keeps its
// lower-case spelling.
enum TAdvQMRStyle : std::uint8_t {
    qmOffice2003Blue = 0,
    qmOffice2003Olive = 1,
    qmOffice2003Silver = 2,
    qmOffice2003Classic = 3,
    qmOffice2007Luna = 4,
    qmOffice2007Obsidian = 5,
    qmWindowsXP = 6,
    qmWhidbey = 7,
    qmCustom = 8,
    qmOffice2007Silver = 9,
    qmWindowsVista = 10,
    qmWindows7 = 11,
    qmTerminal = 12,
    qmOffice2010Blue = 13,
    qmOffice2010Silver = 14,
    qmOffice2010Black = 15,
    qmWindows8 = 16,
    qmOffice2013White = 17,
    qmOffice2013LightGray = 18,
    qmOffice2013Gray = 19,
    qmwindows10 = 20,
    qmOffice2016White = 21,
    qmOffice2016Gray = 22,
    qmOffice2016Black = 23,
    qmOffice2019White = 24,
    qmOffice2019Gray = 25,
    qmOffice2019Black = 26,
};
inline constexpr int TAdvQMRStyleCount = 27;

// Scroll directions of a viewer; a scroll mode is a set of them.
enum TQMRScrollDir : std::uint8_t {
    sm_Left = 0,
    sm_Right = 1,
    sm_Up = 2,
    sm_Down = 3,
};
using TQMRScrollMode = EnumSet<TQMRScrollDir>;

// Which viewer shows a drawing (stored in the drawing entry).
enum TQMRViewerType : std::uint8_t {
    tv_Default = 0,
    tv_Raster = 1,
    tv_Acrobat = 2,
    tv_CAD = 3,
    tv_Unknown = 4,
    tv_Vector = 5,
    tv_RFU = 6,
    tv_RasterPDF = 7,
    tv_RasterPDF_L = 8,
};

// The file kind of a drawing.
enum TpqFileType : std::uint8_t {
    pqft_Unknown = 0,
    pqft_LEAD = 1, // raster image
    pqft_CAD = 2,
    pqft_PDF = 3,
    pqft_CAD2 = 4, // DWF
};

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// One axis of a digitising tablet.
struct TAXIS {
    int axMin = 0;
    int axMax = 0;
    std::uint16_t axUnits = 0;
    int axResolution = 0;
    bool operator==(const TAXIS&) const = default;
};
using pTAxis = TAXIS*; // never owning

// The outline drawn while an object is copied or moved on screen.
struct TCopyCursor {
    bool Allocated = false;   // whether Cursor is allocated
    int Count = 0;            // points in use
    std::vector<TPoint> Cursor; // screen pixels
};

// The same for an area object.
struct TCopyAreaCursor {
    bool Allocated = false;
    int Count = 0;
    TQMRRealPoint RealOrigin;   // the drawing point the copy is offset from
    std::vector<TPoint> Cursor; // screen pixels
    std::vector<double> Elevations;
    std::vector<TQMRRealPoint> RealPoints;
    std::vector<int> Flags;
};
using pCopyAreaCursor = TCopyAreaCursor*; // never owning

// One row of a standard-scale table.
struct TScaleInfo {
    TScaleString Scale; // the scale's name as shown to the user
    double Factor = 0.0; // real length per drawing length (inches per inch for English scales)
};

// A standard-scale table: exactly 27 rows; rows after the last named one
// have an empty name and factor 0.
inline constexpr int ScaleInfoArrayLength = 27;
using TScaleInfoArray = std::array<TScaleInfo, ScaleInfoArrayLength>;
using pScaleInfoArray = const TScaleInfoArray*; // never owning

// The layer shown for a PDF optional-content group.
struct TOCGArrayEntry {
    int OCG = 0;
    int Layer = 0;
    bool operator==(const TOCGArrayEntry&) const = default;
};
using TOCGArray = std::vector<TOCGArrayEntry>;

// ---------------------------------------------------------------------------
// Message dialog kinds, buttons and modal results
// ---------------------------------------------------------------------------

enum TMsgDlgType : std::uint8_t {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4,
};

enum TMsgDlgBtn : std::uint8_t {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
    mbClose = 11, // as a default button: no button is the default
};
using TMsgDlgButtons = EnumSet<TMsgDlgBtn>;

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The result of a modal dialog: the button the user pressed. 0 is what no
// button produces.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
inline constexpr TModalResult mrHelp = 9;
inline constexpr TModalResult mrTryAgain = 10;
inline constexpr TModalResult mrContinue = 11;
inline constexpr TModalResult mrAll = 12;
inline constexpr TModalResult mrNoToAll = 13;
inline constexpr TModalResult mrYesToAll = 14;

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

// A component that needs to show a message raises its OnMessageEvent instead
// of showing a box itself. AResult enters as 0; the handler shows the message
// and stores the modal result of the button pressed in it.
using TQMRMessageDialogEvent = std::function<void(const QString& ACaption, const QString& AMessage,
                                                  TMsgDlgType AMessageType, TMsgDlgButtons AButtonSet,
                                                  int AHelpContext, TMsgDlgBtn ADefaultButton,
                                                  int& AResult, TObject* Sender)>;

// Raises a message event: the handler's result, or 0 when no handler is
// assigned (which no button produces).
int QMRRaiseMessageEvent(const TQMRMessageDialogEvent& event, const QString& ACaption,
                         const QString& AMessage, TMsgDlgType AMessageType, TMsgDlgButtons AButtonSet,
                         int AHelpContext, TMsgDlgBtn ADefaultButton, TObject* Sender);

// Raised when the user asks for help on a message.
using TOnHelpEvent = std::function<void(int AHelpContext, TObject* ASender)>;

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// The file kind of a drawing from the extension of its name. The extension
// (with its dot, lower case) is looked up as a substring of the known
// extension lists, so a partial extension (".hp", ".p") selects the list it
// is part of, and a name without an extension is a raster image.
TpqFileType GetFileTypeFromExt(const QString& FileName);

// The display name of a viewer kind; tv_Vector is "Vector PDF" with the
// vector flag, else "PDF".
QString ViewerTypeToStr(TQMRViewerType ViewerType, bool VectorPDF);
