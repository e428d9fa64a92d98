/*
 * Pins the numbers and small rules of the base constants: the stored size and order of the
 * enumerations, modal results, file type and viewer names, fixed-length strings, event calls, sets
 * and exceptions. Sizes and base classes are checked at compile time, the rest by tests that share
 * no state. ExpectOrdinals serves the enumeration tests by comparing each value with its position
 * in a hand-written list. Because the values are stored by number, reordering or inserting one
 * changes what existing data means, and these lists make that visible.
 */
#include "foundation/qmr_base_const.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

// Every enumeration is stored by number in one byte.
static_assert(sizeof(TTabletAction) == 1);
// A type that outgrows one byte stops the build here, before any test runs.
static_assert(sizeof(TKXPointStyle) == 1);
static_assert(sizeof(TButtonAction) == 1);
static_assert(sizeof(TQMRZoomMode) == 1);
static_assert(sizeof(TOSMouseAction) == 1);
static_assert(sizeof(TQMREntityPointType) == 1);
static_assert(sizeof(TTMSStyle) == 1);
static_assert(sizeof(TAdvQMRStyle) == 1);
static_assert(sizeof(TQMRScrollDir) == 1);
static_assert(sizeof(TQMRViewerType) == 1);
static_assert(sizeof(TpqFileType) == 1);
static_assert(sizeof(TMsgDlgType) == 1);
static_assert(sizeof(TMsgDlgBtn) == 1);

namespace {

// The enumeration values in the order they are numbered; the test checks
// that each one's number is its position in the list.
template <typename E>
void ExpectOrdinals(const std::vector<E>& inOrder, const char* name)
{
    // Checks the values it is given: if the entry at position 3 were numbered 4, the message would
    // name the type and position 3. A value appended to an enumeration has to be appended to its
    // list too, or it goes unchecked.
    for (size_t i = 0; i < inOrder.size(); ++i)
        EXPECT_EQ(static_cast<int>(inOrder[i]), static_cast<int>(i)) << name << " position " << i;
}

} // namespace

TEST(BaseConst, EnumerationOrdinals)
{
    // The type is written out because a braced list gives the compiler nothing to deduce E from.
    // The style test passes named vectors and can leave it off.
    ExpectOrdinals<TTabletAction>({taNone, taScale, taCount, taContLine, taSecLine, taArea, taPrint, taDeskew,
                                   taAnnotate, taHighlight, taMovePoint, taRotateDeskew, taMarkup, taDisplay,
                                   taEditObject, taSelectLayer, taCopyObject, taMoveObject},
                                  "TTabletAction");
    ExpectOrdinals<TKXPointStyle>({kxpsCross, kxpsX, kxpsBox, kxpsCircle, kxpsTriangle, kxpsDiamond, kxpsBoxCross,
                                   kxpsBoxX, kxpsCircleCross, kxpsCircleX, kxpsDiamondCross, kxpsDiamondX,
                                   kxpsCustom},
                                  "TKXPointStyle");
    ExpectOrdinals<TButtonAction>({ba_NoAction, ba_Point, ba_Stop, ba_Close, ba_Backspace, ba_Suspend, ba_NegArea,
                                   ba_Arc, ba_Circle, ba_Rectangle, ba_Popup, ba_Annotate, ba_NoButton},
                                  "TButtonAction");
    ExpectOrdinals<TQMRZoomMode>({zm_None, zm_In, zm_Out, zm_Selection, zm_Pan, zm_Zoom}, "TQMRZoomMode");
    ExpectOrdinals<TOSMouseAction>({osm_None, osm_Draw, osm_ZoomIn, osm_ZoomOut, osm_ZoomSel, osm_Pan},
                                   "TOSMouseAction");
    ExpectOrdinals<TQMREntityPointType>(
        {ept_Move, ept_Line, ept_Curve2, ept_Curve3, ept_Curve4, ept_Arc2, ept_Arc3, ept_Rect},
        "TQMREntityPointType");
    ExpectOrdinals<TQMRScrollDir>({sm_Left, sm_Right, sm_Up, sm_Down}, "TQMRScrollDir");
    ExpectOrdinals<TQMRViewerType>({tv_Default, tv_Raster, tv_Acrobat, tv_CAD, tv_Unknown, tv_Vector, tv_RFU,
                                    tv_RasterPDF, tv_RasterPDF_L},
                                   "TQMRViewerType");
    ExpectOrdinals<TpqFileType>({pqft_Unknown, pqft_LEAD, pqft_CAD, pqft_PDF, pqft_CAD2}, "TpqFileType");
    ExpectOrdinals<TMsgDlgType>({mtWarning, mtError, mtInformation, mtConfirmation, mtCustom}, "TMsgDlgType");
    ExpectOrdinals<TMsgDlgBtn>({mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                                mbYesToAll, mbHelp, mbClose},
                               "TMsgDlgBtn");
}

TEST(BaseConst, UIStyleOrdinals)
{
    const std::vector<TTMSStyle> tms = {
        tsOffice2003Blue,   tsOffice2003Silver,    tsOffice2003Olive, tsOffice2003Classic, tsOffice2007Luna,
        tsOffice2007Obsidian, tsWindowsXP,         tsWhidbey,         tsCustom,            tsOffice2007Silver,
        tsWindowsVista,     tsWindows7,            tsTerminal,        tsOffice2010Blue,    tsOffice2010Silver,
        tsOffice2010Black,  tsWindows8,            tsOffice2013White, tsOffice2013LightGray, tsOffice2013Gray,
        tsWindows10,        tsOffice2016White,     tsOffice2016Gray,  tsOffice2016Black,   tsOffice2019White,
        tsOffice2019Gray,   tsOffice2019Black};
    // The count has to match first, so a style added to the enumeration but not to this list fails
    // here.
    ASSERT_EQ(static_cast<int>(tms.size()), TTMSStyleCount);
    ExpectOrdinals(tms, "TTMSStyle");

    // The system's own list: Olive and Silver trade places, everything else
    // keeps the number of the UI style of the same name.
    const std::vector<TAdvQMRStyle> qm = {
        qmOffice2003Blue,   qmOffice2003Olive,     qmOffice2003Silver, qmOffice2003Classic, qmOffice2007Luna,
        qmOffice2007Obsidian, qmWindowsXP,         qmWhidbey,          qmCustom,            qmOffice2007Silver,
        qmWindowsVista,     qmWindows7,            qmTerminal,         qmOffice2010Blue,    qmOffice2010Silver,
        qmOffice2010Black,  qmWindows8,            qmOffice2013White,  qmOffice2013LightGray, qmOffice2013Gray,
        qmwindows10,        qmOffice2016White,     qmOffice2016Gray,   qmOffice2016Black,   qmOffice2019White,
        qmOffice2019Gray,   qmOffice2019Black};
    ASSERT_EQ(static_cast<int>(qm.size()), TAdvQMRStyleCount);
    ExpectOrdinals(qm, "TAdvQMRStyle");
    // Olive is 1 and Silver 2 in this list, while the UI styles have Silver at 1 and Olive at 2.
    // Converting between the two by number therefore swaps these two styles and leaves the others
    // as they are.
    EXPECT_EQ(static_cast<int>(qmOffice2003Olive), static_cast<int>(tsOffice2003Silver));
    EXPECT_EQ(static_cast<int>(qmOffice2003Silver), static_cast<int>(tsOffice2003Olive));
    EXPECT_EQ(static_cast<int>(qmwindows10), static_cast<int>(tsWindows10));
    // Absolute numbers guard against both lists shifting together, which the comparisons between
    // them would not notice.
    EXPECT_EQ(static_cast<int>(tsCustom), 8);
    EXPECT_EQ(static_cast<int>(tsOffice2016Gray), 22);
    EXPECT_EQ(static_cast<int>(tsOffice2019Gray), 25);
}

// Modal results are compared with literal numbers, not with positions, since their values are
// fixed from outside. mrNone must stay 0, the value that message events return when nothing
// answers.
TEST(BaseConst, ModalResultsAreTheWindowsNumbers)
{
    const std::vector<std::pair<TModalResult, int>> cases = {
        {mrNone, 0}, {mrOk, 1},     {mrCancel, 2},   {mrAbort, 3},     {mrRetry, 4},
        {mrIgnore, 5}, {mrYes, 6},  {mrNo, 7},       {mrClose, 8},     {mrHelp, 9},
        {mrTryAgain, 10}, {mrContinue, 11}, {mrAll, 12}, {mrNoToAll, 13}, {mrYesToAll, 14}};
    for (const auto& [value, number] : cases)
        EXPECT_EQ(value, number);
}

// The extension, with its dot and in either letter case, is looked up as a piece of text inside
// lists of extensions, CAD first. ".dw" occurs in both ".dwg" and ".dwf", so it gives pqft_CAD,
// while the full ".dwf" is not in the CAD list and gives pqft_CAD2. Without a match, or with no
// extension at all, the result is pqft_LEAD.
TEST(BaseConst, FileTypeFromExtension)
{
    struct Case {
        const char* fileName;
        TpqFileType expected;
    };
    // The last path shows the order of the steps: the folder "a.b" is dropped first, then
    // "c.d.dwf" is cut at its last dot, leaving ".dwf".
    const Case cases[] = {
        {"Plan.DWG", pqft_CAD},
        {"plan.dwg", pqft_CAD},
        {"plan.dxf", pqft_CAD},
        {"plan.PLT", pqft_CAD},
        {"plan.hpgl2", pqft_CAD},
        {"plan.spl", pqft_CAD},
        {"x.DWF", pqft_CAD2},
        {"x.pdf", pqft_PDF},
        {"x.Pdf", pqft_PDF},
        {"x.tif", pqft_LEAD},
        {"x.png", pqft_LEAD},
        {"x", pqft_LEAD},
        {"", pqft_LEAD},
        // A longer form of a listed extension is not in any list.
        {"x.pdfx", pqft_LEAD},
        {"x.dwfx", pqft_LEAD},
        {"x.dwgx", pqft_LEAD},
        // Partial extensions select the list they are part of, the CAD list
        // first.
        {"x.hp1", pqft_CAD},
        {"x.hp", pqft_CAD},
        {"x.hpgl", pqft_CAD},
        {"x.gl", pqft_CAD},
        {"x.p", pqft_CAD},
        {"x.d", pqft_CAD},
        {"x.dw", pqft_CAD},
        {"x.pd", pqft_PDF},
        // A lone dot is part of every list.
        {"x.", pqft_CAD},
        // Only the extension of the file name counts, not dots in folders,
        // in Windows and local paths alike.
        {"C:\\dwg.pdf\\plan", pqft_LEAD},
        {"/home/u/dwg.dwg/plan.pdf", pqft_PDF},
        {"C:\\a.b\\c.d.dwf", pqft_CAD2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileTypeFromExt(QString::fromUtf8(c.fileName)), c.expected) << c.fileName;
}

// The flag changes the name of tv_Vector alone, from "PDF" to "Vector PDF". The other types must
// read the same with it on or off, so each row is checked both ways.
TEST(BaseConst, ViewerTypeNames)
{
    struct Case {
        TQMRViewerType type;
        const char* plain;
        const char* vector;
    };
    const Case cases[] = {
        {tv_Default, "Default", "Default"},
        {tv_Raster, "Raster", "Raster"},
        {tv_Acrobat, "Acrobat", "Acrobat"},
        {tv_CAD, "CAD", "CAD"},
        {tv_Unknown, "Unknown", "Unknown"},
        {tv_Vector, "PDF", "Vector PDF"},
        {tv_RFU, "Unknown", "Unknown"},
        {tv_RasterPDF, "Raster (PDF)", "Raster (PDF)"},
        {tv_RasterPDF_L, "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewerTypeToStr(c.type, false), QString::fromUtf8(c.plain)) << int(c.type);
        EXPECT_EQ(ViewerTypeToStr(c.type, true), QString::fromUtf8(c.vector)) << int(c.type);
    }
    // A number read from a damaged record is still named.
    EXPECT_EQ(ViewerTypeToStr(static_cast<TQMRViewerType>(200), true), QStringLiteral("Unknown"));
}

TEST(BaseConst, PointConstructors)
{
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(MakeRealPoint(1.5, -2.25), (TQMRRealPoint{1.5, -2.25}));
    // The third coordinate is dropped.
    EXPECT_EQ(FPointToRealPoint(TFPoint{1, 2, 3}), (TQMRRealPoint{1, 2}));
    const TQMRRealPoint origin;
    EXPECT_EQ(origin.X, 0.0);
    EXPECT_EQ(origin.Y, 0.0);
}

TEST(BaseConst, ShortStringsKeepTheirFirstCharacters)
{
    // The first twelve characters end exactly at the closing inch mark, so " extra" is cut off
    // without an error.
    TScaleString scale = QStringLiteral("1/8\" = 1'-0\" extra");
    EXPECT_EQ(scale.text(), QStringLiteral("1/8\" = 1'-0\""));
    EXPECT_EQ(scale.length(), 12);
    // A shorter text replaces the old one completely; nothing of the longer scale may remain
    // behind it.
    scale = QStringLiteral("1:100");
    EXPECT_EQ(QString(scale), QStringLiteral("1:100"));

    // Nine characters are kept here, so the cell's row number is lost and just its column letters
    // survive.
    TCellRef cell = QStringLiteral("Sheet1!AB12345");
    EXPECT_EQ(cell.text(), QStringLiteral("Sheet1!AB"));
    EXPECT_EQ(TCellRef("A1").text(), QStringLiteral("A1"));
    EXPECT_TRUE(TCellRef().isEmpty());

    const TScaleInfo row{QStringLiteral("1:50"), 50.0};
    EXPECT_TRUE(row.Scale == QStringLiteral("1:50"));
    // The empty braces zero the whole table. Index 26 is its last row, so an empty text and factor
    // there show that the initialization reaches the end.
    const TScaleInfoArray table{};
    EXPECT_EQ(table.size(), 27u);
    EXPECT_TRUE(table[26].Scale.isEmpty());
    EXPECT_EQ(table[26].Factor, 0.0);
}

TEST(BaseConst, MessageEventWithoutHandlerYieldsZero)
{
    TQMRMessageDialogEvent none;
    // With no handler the result is 0, even though a default button is named: the default does not
    // stand in for an answer.
    EXPECT_EQ(QMRRaiseMessageEvent(none, "c", "m", mtWarning, {mbOK}, 0, mbRetry, nullptr), 0);
}

TEST(BaseConst, MessageEventPassesItsArgumentsAndResult)
{
    TObject sender;
    // The locals start with values that differ from the arguments passed below, so an argument
    // that is not forwarded is noticed.
    int enteredWith = -1;
    QString caption, message;
    TMsgDlgType type = mtCustom;
    TMsgDlgButtons buttons;
    int help = -1;
    TMsgDlgBtn def = mbHelp;
    TObject* from = nullptr;
    TQMRMessageDialogEvent handler = [&](const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                                         TMsgDlgButtons ASet, int AHelp, TMsgDlgBtn ADefault, int& AResult,
                                         TObject* Sender) {
        // The result is read before it is set, to check that a handler which leaves it alone would
        // return 0.
        enteredWith = AResult;
        caption = ACaption;
        message = AMessage;
        type = AType;
        buttons = ASet;
        help = AHelp;
        def = ADefault;
        from = Sender;
        // The handler answers by writing to the reference. mrRetry comes back although OK is the
        // one button in the set, so the answer is not checked against the buttons.
        AResult = mrRetry;
    };
    const int result = QMRRaiseMessageEvent(handler, QStringLiteral("Takeoff"), QStringLiteral("Zero resolution"),
                                            mtWarning, TMsgDlgButtons{mbOK}, 17, mbRetry, &sender);
    EXPECT_EQ(result, mrRetry);
    EXPECT_EQ(enteredWith, 0);
    EXPECT_EQ(caption, QStringLiteral("Takeoff"));
    EXPECT_EQ(message, QStringLiteral("Zero resolution"));
    EXPECT_EQ(type, mtWarning);
    EXPECT_EQ(buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(help, 17);
    EXPECT_EQ(def, mbRetry);
    EXPECT_EQ(from, &sender);
}

TEST(BaseConst, HelpEventCarriesContextAndSender)
{
    TObject sender;
    int context = 0;
    TObject* from = nullptr;
    TOnHelpEvent onHelp = [&](int AHelpContext, TObject* ASender) {
        context = AHelpContext;
        from = ASender;
    };
    // The handler gets both values unchanged, in the order context, then sender.
    onHelp(4711, &sender);
    EXPECT_EQ(context, 4711);
    EXPECT_EQ(from, &sender);
}

TEST(BaseConst, EnumSets)
{
    TMsgDlgButtons set{mbYes, mbNo};
    EXPECT_EQ(set, mbYesNo);
    EXPECT_TRUE(set.contains(mbYes));
    EXPECT_FALSE(set.contains(mbCancel));
    set.include(mbCancel);
    EXPECT_EQ(set, mbYesNoCancel);
    // exclude changes the set in place and returns it, which allows the chain; the next line looks
    // at the same variable.
    set.exclude(mbYes).exclude(mbNo);
    EXPECT_EQ(set, TMsgDlgButtons{mbCancel});
    // Difference and intersection build new sets: Yes, No, Cancel without Yes and No leaves
    // Cancel, which is also all that OK, Cancel shares with Yes, No, Cancel.
    EXPECT_EQ(mbYesNoCancel - mbYesNo, TMsgDlgButtons{mbCancel});
    EXPECT_EQ((mbOKCancel & mbYesNoCancel), TMsgDlgButtons{mbCancel});
    EXPECT_TRUE(TMsgDlgButtons().isEmpty());

    TQMRScrollMode mode{sm_Left, sm_Down};
    // Each member takes the bit of its number: sm_Left is 0 and sm_Down is 3, so the set is 1 + 8
    // = 0b1001.
    EXPECT_EQ(mode.bits(), 0b1001u);
    EXPECT_EQ(TQMRScrollMode::fromBits(0b1001u), mode);
    // Values beyond the set's width are never members.
    EXPECT_FALSE(mode.include(static_cast<TQMRScrollDir>(40)).contains(static_cast<TQMRScrollDir>(40)));
}

TEST(BaseConst, ExceptionsCarryMessageAndHelpContext)
{
    try {
        throw EConvertError(QStringLiteral("Größe \"x\" is not a number"), 12);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Größe \"x\" is not a number"));
        EXPECT_EQ(e.HelpContext(), 12);
        // what() has to give the text as UTF-8 bytes, and the non-ASCII letters make a wrong
        // encoding show.
        EXPECT_STREQ(e.what(), "Größe \"x\" is not a number");
    }
    static_assert(std::is_base_of_v<Exception, EAssertionFailed>);
    static_assert(std::is_base_of_v<std::exception, Exception>);
}
