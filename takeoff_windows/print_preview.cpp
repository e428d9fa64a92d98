// The print preview's frame: page layout, settings, the scale list and the
// toolbar commands. Rendering and printing belong to the subclass.
#include "takeoff_windows/print_preview.h"

#include "foundation/adv_message.h"
#include "foundation/base_dialog.h"
#include "foundation/font_strings.h"
#include "foundation/standard_tables.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/help.h"
#include "platform/ui/screen.h"
#include "takeoff_model/draw_list_vb.h"
#include "takeoff_model/style_set.h"
#include "takeoff_windows/margins_dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Restores the screen cursor in force before an hourglass.
struct HourglassScope {
    // The member initialiser runs before the constructor body, so the old cursor is read before
    // the hourglass replaces it. Nested scopes therefore unwind in order.
    int previous = platform::ScreenCursor();
    HourglassScope() { platform::setScreenCursor(platform::crHourGlass); }
    ~HourglassScope() { platform::setScreenCursor(previous); }
};

// Matches the sixteen listed values exactly; a near shade such as 0x000001 is not basic.
// sbFontClick uses it to decide whether the print font falls back to black.
bool isBasicColour(TColor c)
{
    static constexpr TColor basic[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                       0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return std::find(std::begin(basic), std::end(basic), c) != std::end(basic);
}

} // namespace

// Two decimals are all that survives a save and restore, so a margin of 0.625 inch does not come
// back exactly.
QString MarginToSetting(double Inches) { return platform::FloatToStrFixed(Inches, 2); }

// Reads a margin written with either decimal sign: " 0,75 " is trimmed and becomes 0.75. Empty or
// unreadable text gives Default, and so does "1,234.5", which turns into "1.234.5" and fails to
// parse. Negative numbers pass through unchanged.
double MarginFromSetting(const QString& Text, double Default)
{
    QString t = Text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : Default;
}

// Builds the widgets in dependency order: the control panel before its buttons, and every panel
// before ArrangeForm, which positions them all. No drawing or scale list exists yet; FormShow
// fills those parts in at the first show.
TfrmAdvPrintPrvw::TfrmAdvPrintPrvw(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fPrinter = CreatePreviewPrinter();
    // Must exist before the first makeButton call, which parents each button to it.
    pnlControl = new QWidget(this);
    pnlControl->setObjectName(QStringLiteral("pnlControl"));
    sbPrint = makeButton(QStringLiteral("Print"), false);
    sbPDF = makeButton(QStringLiteral("Print to file."), false);
    sbPrintSetup = makeButton(QStringLiteral("Print Setup"), false);
    sbOptions = makeButton(QStringLiteral("Print Options"), false);
    sbMargins = makeButton(QStringLiteral("Set Page Margins"), false);
    sbPort_Land = makeButton(QStringLiteral("Toggle Portrait / Landscape"), true);
    sbFont = makeButton(QStringLiteral("Select Font"), false);
    sbRotCCW = makeButton(QStringLiteral("Rotate Counter Clockwise"), true);
    sbRotCW = makeButton(QStringLiteral("Rotate Clockwise"), true);
    // The exclusive group keeps one of the two rotation buttons down at all times; checking one
    // releases the other. Clockwise is the resting state and matches fRotated being false.
    auto* rotation = new QButtonGroup(this);
    rotation->setExclusive(true);
    rotation->addButton(sbRotCCW);
    rotation->addButton(sbRotCW);
    sbRotCW->setChecked(true);
    sbBorder = makeButton(QStringLiteral("Show Border"), true);
    sbBorder->setChecked(true);
    sbMeasurements = makeButton(QStringLiteral("Show Measurements"), true);
    sbMeasurements->setChecked(true);
    sbStyles = makeButton(QStringLiteral("Show Style Legend"), true);
    // Hidden and disabled are separate states here: ArrangeToolbar gives a hidden button no space,
    // while UseStyles reads the enabled state.
    sbStyles->setVisible(false);
    cmbScale = new QComboBox(pnlControl);
    cmbScale->setToolTip(QStringLiteral("Select Scale"));
    // Lets eventFilter take the wheel before the combo box acts on it.
    cmbScale->installEventFilter(this);
    // 80 pixels at 96 per inch, scaled to the screen: at 144 per inch the box is 120 wide.
    cmbScale->setFixedWidth(platform::RoundToInt(80.0 * platform::ScreenPixelsPerInch() / 96));
    sbHelp = makeButton(QStringLiteral("Help on Printing"), false);
    sbClose = makeButton(QStringLiteral("Close Preview Form"), false);

    pnlPage = new QWidget(this);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    pnlPage->setAutoFillBackground(true);
    QPalette grey = pnlPage->palette();
    grey.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    pnlPage->setPalette(grey);
    pnlMarginTop = new QWidget(pnlPage);
    pnlMarginLeft = new QWidget(pnlPage);
    pnlMarginBottom = new QWidget(pnlPage);
    pnlMarginRight = new QWidget(pnlPage);
    pnlPrintableArea = new QWidget(pnlPage);
    pnlPrintableArea->setObjectName(QStringLiteral("pnlPrintableArea"));
    StatusBar1 = new QWidget(this);
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    StatusPanels[0]->setText(QStringLiteral("Dwg"));
    StatusPanels[1]->setText(QStringLiteral("Scale:"));

    FormPosSaver1 = new TFormPosSaver(this);
    FormPosSaver1->setObjectName(QStringLiteral("FormPosSaver1"));
    FormPosSaver1->setUseRegistry(true);
    FormPosSaver1->setRegKey(QStringLiteral("software\\quorvane\\PlanquillXL\\Preview"));
    FormPosSaver1->setHookShowClose(false);
    // The settings travel through these two callbacks. Initialize starts a restore and done starts
    // a save, so both must be bound before either runs.
    FormPosSaver1->Saving = [this](TObject*) { FormPosSaver1Saving(); };
    FormPosSaver1->Restoring = [this](TObject*) { FormPosSaver1Restoring(); };
    FormStyler = new TAdvFormStyler(this);

    // The family the form's font resolves to (its own name may be an alias).
    fPrintFont.setName(QFontInfo(font()).family());

    connect(sbPrint, &QToolButton::clicked, this, [this] { sbPrintClick(); });
    connect(sbPDF, &QToolButton::clicked, this, [this] { sbPDFClick(); });
    connect(sbPrintSetup, &QToolButton::clicked, this, [this] { sbPrintSetupClick(); });
    connect(sbOptions, &QToolButton::clicked, this, [this] { sbOptionsClick(); });
    connect(sbMargins, &QToolButton::clicked, this, [this] { sbMarginsClick(); });
    connect(sbPort_Land, &QToolButton::clicked, this, [this] { sbPort_LandClick(); });
    connect(sbFont, &QToolButton::clicked, this, [this] { sbFontClick(); });
    connect(sbRotCCW, &QToolButton::clicked, this, [this] { sbRotCCWClick(); });
    connect(sbRotCW, &QToolButton::clicked, this, [this] { sbRotCWClick(); });
    connect(sbBorder, &QToolButton::clicked, this, [this] { sbBorderClick(); });
    connect(sbHelp, &QToolButton::clicked, this, [this] { sbHelpClick(); });
    connect(sbClose, &QToolButton::clicked, this, [this] { sbCloseClick(); });
    // activated fires when the user picks an entry, also the one already shown, but not on
    // setCurrentIndex. Filling the list in FormShow therefore applies no scale, and ScaleWheel has
    // to call cmbScaleChange itself.
    connect(cmbScale, &QComboBox::activated, this, [this](int) { cmbScaleChange(); });
    resize(800, 600);
    // A hidden widget gets its resize event only when it is about to be shown, so the first
    // arrangement is made by hand.
    ArrangeForm();
}

TfrmAdvPrintPrvw::~TfrmAdvPrintPrvw() = default;

QToolButton* TfrmAdvPrintPrvw::makeButton(const QString& Hint, bool Checkable)
{
    auto* b = new QToolButton(pnlControl);
    b->setToolTip(Hint);
    b->setText(Hint);
    b->setCheckable(Checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Four pixels less than the toolbar: the buttons are placed at y = 2, which leaves two pixels
    // above and two below.
    b->setFixedSize(kToolbarHeight - 4, kToolbarHeight - 4);
    return b;
}

// --- properties ---------------------------------------------------------------------------

pTAxis TfrmAdvPrintPrvw::XAxis() const { return fDrawlist ? fDrawlist->XAxis() : nullptr; }
// Copies the caller's axis into the one the draw list holds; the pointer itself is not kept.
// Without a draw list, an axis of its own or a source, nothing happens.
void TfrmAdvPrintPrvw::setXAxis(pTAxis v)
{
    if (fDrawlist && fDrawlist->XAxis() && v)
        *fDrawlist->XAxis() = *v;
}
pTAxis TfrmAdvPrintPrvw::YAxis() const { return fDrawlist ? fDrawlist->YAxis() : nullptr; }
void TfrmAdvPrintPrvw::setYAxis(pTAxis v)
{
    if (fDrawlist && fDrawlist->YAxis() && v)
        *fDrawlist->YAxis() = *v;
}
QString TfrmAdvPrintPrvw::Job() const { return fDrawlist ? fDrawlist->Job() : QString(); }
// The text getters answer an empty string without a draw list, but the setters go straight to it,
// so a draw list must be set before any of them is called.
void TfrmAdvPrintPrvw::setJob(const QString& v) { fDrawlist->setJob(v); }
QString TfrmAdvPrintPrvw::Location() const { return fDrawlist ? fDrawlist->Location() : QString(); }
void TfrmAdvPrintPrvw::setLocation(const QString& v) { fDrawlist->setLocation(v); }
QString TfrmAdvPrintPrvw::Measurement() const { return fDrawlist ? fDrawlist->Measurement() : QString(); }
void TfrmAdvPrintPrvw::setMeasurement(const QString& v) { fDrawlist->setMeasurement(v); }
QString TfrmAdvPrintPrvw::AppProgram() const { return fDrawlist ? fDrawlist->AppProgram() : QString(); }
void TfrmAdvPrintPrvw::setAppProgram(const QString& v) { fDrawlist->setAppProgram(v); }
QString TfrmAdvPrintPrvw::ReportTitle1() const { return fDrawlist ? fDrawlist->ReportTitle1() : QString(); }
void TfrmAdvPrintPrvw::setReportTitle1(const QString& v) { fDrawlist->setReportTitle1(v); }
QString TfrmAdvPrintPrvw::ReportTitle2() const { return fDrawlist ? fDrawlist->ReportTitle2() : QString(); }
void TfrmAdvPrintPrvw::setReportTitle2(const QString& v) { fDrawlist->setReportTitle2(v); }
QString TfrmAdvPrintPrvw::ReportTitle3() const { return fDrawlist ? fDrawlist->ReportTitle3() : QString(); }
void TfrmAdvPrintPrvw::setReportTitle3(const QString& v) { fDrawlist->setReportTitle3(v); }
// The legend button's enabled state is the only store for this flag. It also decides whether the
// "Style Legend" setting is saved and restored.
bool TfrmAdvPrintPrvw::UseStyles() const { return sbStyles->isEnabled(); }
// Reads the button, not fRotated. Qt checks a button before it sends clicked, so while RotatePage
// runs this already answers true although fRotated is still false.
bool TfrmAdvPrintPrvw::Rotated() const { return sbRotCCW->isChecked(); }
// Kept in fStyle as well as applied here, because the options and margins dialogs are given the
// same style when they open.
void TfrmAdvPrintPrvw::setStyle(TTMSStyle v)
{
    fStyle = v;
    FormStyler->setStyle(v);
}
QString TfrmAdvPrintPrvw::INIFile() const { return FormPosSaver1->IniName(); }
QString TfrmAdvPrintPrvw::INISection() const { return FormPosSaver1->IniSection(); }
QString TfrmAdvPrintPrvw::RegKey() const { return FormPosSaver1->RegKey(); }
bool TfrmAdvPrintPrvw::UseINI() const { return !FormPosSaver1->UseRegistry(); }
// The argument is ignored: the draw list's metafile flag is set to false whatever the caller
// passes.
void TfrmAdvPrintPrvw::setPrintMetaFiles(bool)
{
    if (fDrawlist)
        fDrawlist->setPrintMetaFiles(false);
}
// A factor of 0 becomes 1.0. The value is stored twice: cmbScaleChange later overwrites
// fPrintFactor but leaves fTOFactor as set here.
void TfrmAdvPrintPrvw::SetPrintFactor(double Value)
{
    fTOFactor = Value == 0 ? 1.0 : Value;
    fPrintFactor = fTOFactor;
}
// Stored as given, without the replacement of 0 that SetPrintFactor makes.
void TfrmAdvPrintPrvw::SetPrintFactorY(double Value) { fPrintFactorY = Value; }
void TfrmAdvPrintPrvw::SetUseStyles(bool Value) { sbStyles->setEnabled(Value); }
void TfrmAdvPrintPrvw::SetINIFile(const QString& Value) { FormPosSaver1->setIniName(Value); }
void TfrmAdvPrintPrvw::SetRegKey(const QString& Value) { FormPosSaver1->setRegKey(Value); }
void TfrmAdvPrintPrvw::SetUseINI(bool Value) { FormPosSaver1->setUseRegistry(!Value); }
void TfrmAdvPrintPrvw::SetINISection(const QString& Value) { FormPosSaver1->setIniSection(Value); }

// Takes ownership of the new printer and destroys the old one. Null is ignored, so the preview
// keeps the printer it has.
void TfrmAdvPrintPrvw::setPrinter(std::unique_ptr<TPreviewPrinter> v)
{
    if (v)
        fPrinter = std::move(v);
}

bool TfrmAdvPrintPrvw::PrinterUsable() const { return fPrinter && fPrinter->Usable(); }

TQRDeviceCaps TfrmAdvPrintPrvw::PageCaps() const
{
    if (PrinterUsable())
        return fPrinter->Caps();
    // No printer: the page of the PDF export.
    if (fDrawlist)
        return PdfDeviceCaps(fDrawlist->ExportPaperWidth(), fDrawlist->ExportPaperLength(), fDrawlist->ExportPPI());
    return PdfDeviceCaps(8.5, 11.0, 300);
}

// The bottom margin has no argument of its own and follows the right one; FormPosSaver1Restoring
// keeps the same rule. The order is top, left, right.
void TfrmAdvPrintPrvw::setMargins(double Top, double Left, double Right)
{
    fMargin_T = Top;
    fMargin_L = Left;
    fMargin_R = Right;
    fMargin_B = Right;
}

QString TfrmAdvPrintPrvw::StatusText(int Panel) const
{
    return Panel >= 0 && Panel < 2 ? StatusPanels[Panel]->text() : QString();
}

// --- methods ----------------------------------------------------------------------------------

void TfrmAdvPrintPrvw::Initialize()
{
    RestoreSettings();
    // The device stays in portrait whatever the user chose. The choice lives in fPortrait, and
    // LayoutPage swaps the portrait measurements itself; a printer turned as well would be swapped
    // twice.
    fPrinter->setPortrait(true);
}

void TfrmAdvPrintPrvw::PrintClear()
{
    if (fDrawlist)
        fDrawlist->Clear();
}

// Needs fDrawlist to be set. The handlers capture this and read the fields when called, so later
// changes to the margins or the help file reach the draw list without binding again. The form must
// outlive any use of them.
void TfrmAdvPrintPrvw::bindDrawListEvents()
{
    // The order is left, right, top, bottom, unlike setMargins.
    fDrawlist->OnGetPrinterMargins = [this](double& L, double& R, double& T, double& B, TObject*) {
        L = fMargin_L;
        R = fMargin_R;
        T = fMargin_T;
        B = fMargin_B;
    };
    // The draw list's messages ("Nothing to print.") in the themed box.
    fDrawlist->setOnMessageEvent([this](const QString& Caption, const QString& Text, TMsgDlgType Type,
                                        TMsgDlgButtons Buttons, int HelpContext, TMsgDlgBtn Default, int& Result,
                                        TObject*) {
        TQMRAdvMessageDlg box;
        box.setHelpFile(fHelpFile);
        // Result is the draw list's own variable, so the button pressed goes back to it.
        Result = box.QMRMessageDlg(Caption, Text, Type, Buttons, HelpContext, Default);
    });
    fDrawlist->OnGetPointText = [this](int StyleIndex, QString& Text, TObject*) {
        // Without a style set Text stays as the caller passed it. With one, the lookup also moves
        // the set's current style to StyleIndex.
        if (TQMRStyleSet* set = fDrawlist->StyleControl()) {
            set->setStyleIndex(StyleIndex);
            Text = set->PointText();
        }
    };
}

// --- settings -----------------------------------------------------------------------------------

void TfrmAdvPrintPrvw::SaveSettings() { FormPosSaver1->Save(); }
void TfrmAdvPrintPrvw::RestoreSettings() { FormPosSaver1->Restore(); }

// Each key must match the one in FormPosSaver1Restoring letter for letter, including "Thousands
// Seperator": a corrected spelling would no longer find values already stored. The bottom margin
// is not written, since restoring takes it from the right one.
void TfrmAdvPrintPrvw::FormPosSaver1Saving()
{
    TFormPosSaver& s = *FormPosSaver1;
    s.saveBool(QStringLiteral("Draw Borders"), sbBorder->isChecked());
    // A preview without styles leaves the stored legend choice alone instead of overwriting it.
    if (sbStyles->isEnabled())
        s.saveBool(QStringLiteral("Style Legend"), sbStyles->isChecked());
    s.saveBool(QStringLiteral("Portrait Orientation"), fPortrait);
    s.saveString(QStringLiteral("Print Font"), FontToSettingString(fPrintFont));
    if (fDrawlist) {
        s.saveInteger(QStringLiteral("Style Legend Location"), fDrawlist->StyleLegendLocation());
        s.saveInteger(QStringLiteral("Decimal Places"), fDrawlist->NumDecimals());
        s.saveInteger(QStringLiteral("Thousands Seperator"), fDrawlist->DecimalSeparator());
    }
    s.saveString(QStringLiteral("Top Margin"), MarginToSetting(fMargin_T));
    s.saveString(QStringLiteral("Left Margin"), MarginToSetting(fMargin_L));
    s.saveString(QStringLiteral("Right Margin"), MarginToSetting(fMargin_R));
}

// Loads the fields and buttons only and draws nothing; a caller that needs the page to follow must
// run LayoutPage afterwards. The draw list's three settings are skipped while there is none, so it
// has to be set before Initialize for them to take effect.
void TfrmAdvPrintPrvw::FormPosSaver1Restoring()
{
    TFormPosSaver& s = *FormPosSaver1;
    sbBorder->setChecked(s.restoreBool(QStringLiteral("Draw Borders"), true));
    if (sbStyles->isEnabled())
        sbStyles->setChecked(s.restoreBool(QStringLiteral("Style Legend"), false));
    fPortrait = s.restoreBool(QStringLiteral("Portrait Orientation"), true);
    // The button is down for landscape, the opposite sense of fPortrait.
    sbPort_Land->setChecked(!fPortrait);
    const QString f = s.restoreString(QStringLiteral("Print Font"), QString());
    // No stored font leaves the family that the constructor took from the form.
    if (!f.isEmpty())
        SettingStringToFont(fPrintFont, f);
    if (fDrawlist) {
        fDrawlist->setStyleLegendLocation(s.restoreInteger(QStringLiteral("Style Legend Location"), 1));
        fDrawlist->setNumDecimals(s.restoreInteger(QStringLiteral("Decimal Places"), 2));
        fDrawlist->setDecimalSeparator(s.restoreInteger(QStringLiteral("Thousands Seperator"), 0));
    }
    // The default appears twice for two cases: the text "0.5" for a missing key, the number 0.5
    // for a stored text that does not parse.
    fMargin_T = MarginFromSetting(s.restoreString(QStringLiteral("Top Margin"), QStringLiteral("0.5")), 0.5);
    fMargin_L = MarginFromSetting(s.restoreString(QStringLiteral("Left Margin"), QStringLiteral("0.5")), 0.5);
    fMargin_R = MarginFromSetting(s.restoreString(QStringLiteral("Right Margin"), QStringLiteral("0.5")), 0.5);
    fMargin_B = fMargin_R;
}

// --- layout ---------------------------------------------------------------------------------------

void TfrmAdvPrintPrvw::LayoutPage()
{
    // Works in two units: device pixels of the paper first, then screen pixels after dividing by
    // fScrnToPrnt. It sizes the form, the page and margin panels and the title and legend
    // rectangles, so it must run again after a change of printer, orientation or margins.
    const platform::ScreenMetrics screen = platform::CurrentScreenMetrics();
    const int dw = 0;
    const int dh = kToolbarHeight + kStatusBarHeight;
    const int formHeight = platform::RoundToInt(0.95 * screen.Height);

    const TQRDeviceCaps caps = PageCaps();
    iPPIX = caps.PPIX;
    iPPIY = caps.PPIY;
    int W = caps.PhysicalWidth;
    int H = caps.PhysicalHeight;
    int offX = caps.OffsetX;
    int offY = caps.OffsetY;
    // The capabilities describe the portrait page, so landscape swaps paper and edges: 2550 by
    // 3300 becomes 3300 by 2550. The resolutions are not swapped.
    if (!fPortrait) {
        std::swap(offX, offY);
        std::swap(W, H);
    }
    // The larger of the wanted margin and the unprintable edge wins. At 300 pixels per inch a 0.5
    // inch margin is 150 pixels; with an edge of 180 the margin becomes 180.
    const int top = std::max(platform::RoundToInt(iPPIY * fMargin_T), offY);
    const int left = std::max(platform::RoundToInt(iPPIX * fMargin_L), offX);
    const int bottom = std::max(platform::RoundToInt(iPPIY * fMargin_B), offY);
    const int right = std::max(platform::RoundToInt(iPPIX * fMargin_R), offX);
    fPageWidth = W - left - right;
    fPageHeight = H - top - bottom;

    // The scale is device pixels per screen pixel. In portrait the paper height must fit the
    // form's height less the bars: 3300 pixels in 960 gives 3.4375, and a width of 2550 then shows
    // as 742.
    if (fPortrait) {
        fScrnToPrnt = static_cast<double>(caps.PhysicalHeight) / std::max(1, formHeight - dh);
    } else {
        // In landscape PhysicalHeight is the width of the turned page, so L is a width: 1000
        // pixels at 96 per inch plus the bars, capped at the screen height.
        int L = platform::RoundToInt(screen.PixelsPerInch / 96.0 * 1000) + dh;
        if (L >= screen.Height)
            L = screen.Height;
        fScrnToPrnt = static_cast<double>(caps.PhysicalHeight) / std::max(1, L - dw);
    }
    // Written as a negation so that NaN is caught too. Paper with no height gives a scale of 0,
    // which would make the divisions below fail.
    if (!(fScrnToPrnt > 0) || !std::isfinite(fScrnToPrnt))
        fScrnToPrnt = 1.0;
    const double s = fScrnToPrnt;
    const int pageW = platform::RoundToInt(W / s);
    const int pageH = platform::RoundToInt(H / s);
    // On a visible form this can run ArrangeForm at once, which may stretch pnlPage. The page
    // geometry is therefore set after the resize.
    resize(pageW + dw, pageH + dh);

    const int mt = platform::RoundToInt(top / s);
    const int ml = platform::RoundToInt(left / s);
    const int mb = platform::RoundToInt(bottom / s);
    const int mr = platform::RoundToInt(right / s);
    pnlPage->setGeometry(0, kToolbarHeight, pageW, pageH);
    // The top and bottom strips span the full width and the side strips fit between them, so the
    // corners are covered once.
    pnlMarginTop->setGeometry(0, 0, pageW, mt);
    pnlMarginBottom->setGeometry(0, pageH - mb, pageW, mb);
    pnlMarginLeft->setGeometry(0, mt, ml, pageH - mt - mb);
    pnlMarginRight->setGeometry(pageW - mr, mt, mr, pageH - mt - mb);
    // Margins wider than the page leave an empty area instead of a negative size.
    const int areaW = std::max(0, pageW - ml - mr);
    const int areaH = std::max(0, pageH - mt - mb);
    pnlPrintableArea->setGeometry(ml, mt, areaW, areaH);
    // A resize to the same size sends no event, so the bars are arranged explicitly.
    ArrangeForm();

    // One inch of paper in screen pixels, rounded down: 300 / 3.4375 gives 87.
    const int titleH = platform::TruncToInt(iPPIY / s);
    // On an area wider than 8 inches the title block is 7.5 inches wide and sits at the right;
    // otherwise it takes the full width. Example at 300 pixels per inch and a scale of 3.3 with an
    // area of 910: 8 inches is 727, 7.5 inches is 681, so the block starts at 229.
    const int blockLeft =
        platform::TruncToInt(8 * iPPIX / s) < areaW ? areaW - platform::TruncToInt(7.5 * iPPIX / s) : 0;
    fTitleBlockRect = QRect(QPoint(blockLeft, areaH - titleH), QPoint(areaW, areaH)); // right/bottom exclusive
    // QRect counts its corners as inside, so width() and height() answer one more than the
    // distance between these edges; right() and bottom() give the edges themselves.
    fTitleBlockRect.setRight(areaW);
    fTitleBlockRect.setBottom(areaH);
    fStyleRect = QRect(QPoint(0, 0), QPoint(areaW, areaH - titleH));

    const platform::FormatSettings fs = platform::FormatSettings::Display();
    // Rounds to a tenth of an inch: 2794 pixels at 300 per inch show as 9.3. A resolution of zero
    // shows as 0 instead of dividing by it.
    const auto inches = [&](int pixels, int ppi) {
        return platform::FloatToStr(ppi > 0 ? std::round(10.0 * pixels / ppi) / 10.0 : 0.0, fs);
    };
    // Uses the unswapped size, so the paper reads the same in landscape and only the word after it
    // changes.
    QString paper = QStringLiteral("Paper: ") + inches(caps.PhysicalWidth, caps.PPIX) + QStringLiteral(" X ")
                    + inches(caps.PhysicalHeight, caps.PPIY);
    if (!sbPort_Land->isEnabled())
        paper += QStringLiteral(" (Printer)");
    else
        paper += fPortrait ? QStringLiteral(" (Portrait)") : QStringLiteral(" (Landscape)");
    StatusPanels[1]->setText(paper);
}

void TfrmAdvPrintPrvw::ArrangeForm()
{
    const int w = width();
    const int h = height();
    pnlControl->setGeometry(0, 0, w, kToolbarHeight);
    // A page panel that already has the form's width and place keeps the geometry from LayoutPage;
    // otherwise it fills the space between toolbar and status bar.
    if (pnlPage->width() != w || pnlPage->y() != kToolbarHeight)
        pnlPage->setGeometry(0, kToolbarHeight, w, std::max(0, h - kToolbarHeight - kStatusBarHeight));
    StatusBar1->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    StatusBarResize();
    ArrangeToolbar();
}

// Places one group from the left edge, then Close and Help inward from the right edge, then the
// view buttons and the scale list after the left group.
void TfrmAdvPrintPrvw::ArrangeToolbar()
{
    int x = 2;
    for (QToolButton* b : {sbPrint, sbPDF, sbPrintSetup, sbOptions, sbMargins, sbPort_Land, sbFont}) {
        b->move(x, 2);
        x += b->width() + 2;
    }
    int r = width() - 2;
    for (QToolButton* b : {sbClose, sbHelp}) {
        r -= b->width();
        b->move(r, 2);
        r -= 2;
    }
    int middle = x + 6;
    for (QWidget* b : std::initializer_list<QWidget*>{sbRotCCW, sbRotCW, sbBorder, sbMeasurements, sbStyles}) {
        // isHidden tells whether a button was hidden on purpose. isVisible would be false for all
        // of them until the form is shown.
        if (b->isHidden())
            continue;
        b->move(middle, 2);
        middle += b->width() + 2;
    }
    cmbScale->move(middle + 4, (kToolbarHeight - cmbScale->height()) / 2);
}

void TfrmAdvPrintPrvw::StatusBarResize()
{
    // Qt sizes are logical pixels already: two thirds and one third.
    const int w = StatusBar1->width();
    // The second panel takes the remainder, so rounding leaves no gap: 800 splits into 533 and
    // 267.
    const int first = platform::RoundToInt(2.0 * w / 3);
    StatusPanels[0]->setGeometry(0, 0, first, kStatusBarHeight);
    StatusPanels[1]->setGeometry(first, 0, w - first, kStatusBarHeight);
}

void TfrmAdvPrintPrvw::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ArrangeForm();
}

// --- showing ---------------------------------------------------------------------------------------

void TfrmAdvPrintPrvw::UpdatePrintButtons()
{
    sbPrint->setEnabled(true);
    sbPDF->setEnabled(sbPrint->isEnabled());
    // LayoutPage reads this enabled state for the "(Printer)" text, so the buttons are updated
    // before each layout that follows a printer change.
    sbPort_Land->setEnabled(fPrinter->Portrait());
}

// Runs once, at the first show. The print units and whatever DifferentScales depends on must be
// set before then, because the scale list is not built again.
void TfrmAdvPrintPrvw::FormShow()
{
    if (DifferentScales()) {
        sbMeasurements->setChecked(false);
        sbMeasurements->setEnabled(false);
    }
    fScaleArray = &StandardScaleTable(fPrintUnits);
    cmbScale->clear();
    // Fills the list from the last table row to the first and skips unnamed rows, so a list index
    // is not a table index. cmbScaleChange finds the row by its name for this reason.
    for (int i = static_cast<int>(fScaleArray->size()) - 1; i >= 0; --i) {
        const QString name = (*fScaleArray)[i].Scale;
        if (!name.isEmpty())
            cmbScale->addItem(name);
    }
    // No scale has been picked yet, so the first choice counts as a change whichever entry it is.
    fOldIndex = -1;
    UpdatePrintButtons();
    LayoutPage();
    CheckPrintFont();
}

// Returns false when the family is not installed and has been replaced by Arial. The message comes
// before the replacement because it names the rejected font.
bool TfrmAdvPrintPrvw::CheckPrintFont()
{
    if (QFontDatabase::hasFamily(fPrintFont.Name()))
        return true;
    Message(QStringLiteral("Invalid Font"),
            QStringLiteral("The selected font (") + fPrintFont.Name()
                + QStringLiteral(") is not supported. Please select a different font."),
            mtError);
    fPrintFont.setName(QStringLiteral("Arial"));
    return false;
}

void TfrmAdvPrintPrvw::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the form reappears; the flag keeps the scale list and the
    // user's choices from being reset.
    if (fShown)
        return;
    fShown = true;
    FormShow();
}

// Closes the form after five turns of the event loop: four steps post the next one and the fifth
// closes. The timers are tied to this form, so its destruction cancels a pending step.
void TfrmAdvPrintPrvw::StartSelfClose()
{
    fShowCount = 5;
    QTimer::singleShot(0, this, [this] { selfCloseStep(); });
}

void TfrmAdvPrintPrvw::selfCloseStep()
{
    // Runs before the next timer is posted, so the steps cannot nest inside one another.
    QCoreApplication::processEvents();
    if (--fShowCount > 0) {
        QTimer::singleShot(0, this, [this] { selfCloseStep(); });
        return;
    }
    close();
}

// A close during a command is refused. Otherwise QDialog rejects a visible dialog, which leads to
// done and so saves the settings.
void TfrmAdvPrintPrvw::closeEvent(QCloseEvent* e)
{
    if (btnBusy) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrmAdvPrintPrvw::done(int r)
{
    // Escape reaches done through reject without a close event, so the busy check is needed here
    // as well as in closeEvent.
    if (btnBusy)
        return;
    SaveSettings();
    QDialog::done(r);
}

int TfrmAdvPrintPrvw::Message(const QString& Caption, const QString& Text, TMsgDlgType Type)
{
    TQMRAdvMessageDlg box;
    box.setHelpFile(fHelpFile);
    return box.QMRMessageDlg(Caption, Text, Type, TMsgDlgButtons{mbOK}, 0);
}

// --- commands --------------------------------------------------------------------------------------

void TfrmAdvPrintPrvw::guarded(const std::function<void()>& Command)
{
    // A command that arrives while another runs is dropped, not queued. This can happen because
    // dialogs opened by a command process events of their own.
    if (btnBusy)
        return;
    btnBusy = true;
    HourglassScope hourglass;
    // Clears the flag on every way out, including an exception. It is declared after the hourglass
    // and so destroyed first: the form is free again before the cursor returns.
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{btnBusy};
    Command();
}

void TfrmAdvPrintPrvw::sbPrintClick()
{
    // Only printing on paper needs a printer; sbPDFClick has no such check, and PageCaps supplies
    // a page without one.
    if (!PrinterUsable()) {
        Message(QStringLiteral("Print"), QStringLiteral("No printer is available. Use Print to file."), mtWarning);
        return;
    }
    DoPrint(false, QString());
}

void TfrmAdvPrintPrvw::sbPDFClick()
{
    platform::FileDialogRequest request;
    request.DialogMode = platform::FileDialogRequest::Mode::Save;
    request.Caption = QStringLiteral("PDF Output File");
    request.Filter = QStringLiteral("PDF Files (*.pdf)");
    request.DefaultSuffix = QStringLiteral("pdf");
    request.Parent = this;
    const QString name = platform::ExecuteFileDialog(request);
    if (name.isEmpty())
        return;
    // The option is kept in the form and handed over just before each export, so a change in the
    // options dialog applies to the next file.
    if (fDrawlist)
        fDrawlist->setCompressPDF(fCompressPDF);
    DoPrint(true, name);
}

void TfrmAdvPrintPrvw::sbPrintSetupClick()
{
    guarded([this] {
        fPrinter->Setup(this);
        // The setup dialog may have turned the printer; the layout needs it back in portrait. This
        // and the steps below also run when the dialog is cancelled.
        fPrinter->setPortrait(true);
        UpdatePrintButtons();
        LayoutPage();
        TFRect rect;
        // The view rectangle is computed after LayoutPage, at the scale in force, because the page
        // may have changed size.
        CalcViewRect(rect, fPrintFactor);
        ApplyViewRect(rect);
    });
}

// Values are copied into the dialog and taken back only on OK, so cancelling changes nothing in
// the form or the draw list.
void TfrmAdvPrintPrvw::sbOptionsClick()
{
    TdlgAdvPrintOptions d(this);
    d.SetINIFile(INIFile());
    d.setHelpFile(fHelpFile);
    d.SetUseINI(true);
    d.setCompressPDF(fCompressPDF);
    if (fDrawlist) {
        d.setDecimalPlaces(fDrawlist->NumDecimals());
        d.setDecimalSeparator(fDrawlist->DecimalSeparator());
        d.setStyleLegendLocation(fDrawlist->StyleLegendLocation());
    }
    d.setPrintStyle_2nd(fPrintStyle_2nd);
    d.setTheme(fStyle);
    if (d.ShowModal() != mrOk)
        return;
    if (fDrawlist) {
        fDrawlist->setNumDecimals(d.DecimalPlaces());
        fDrawlist->setDecimalSeparator(d.DecimalSeparator());
        fDrawlist->setStyleLegendLocation(d.StyleLegendLocation());
        fDrawlist->setPrintMetaFiles(false);
    }
    fPrintStyle_2nd = d.PrintStyle_2nd();
    fCompressPDF = d.CompressPDF();
}

void TfrmAdvPrintPrvw::sbMarginsClick()
{
    TdlgAdvMargins d(this);
    d.SetINIFile(INIFile());
    d.setHelpFile(fHelpFile);
    d.setHelpContext(fMarginDialogHelpContext);
    d.SetUseINI(true);
    d.setFormFont(fPrintFont);
    d.setTheme(fStyle);
    // The dialog gets the portrait page's edges and resolution, even while the preview shows
    // landscape.
    const TQRDeviceCaps caps = PageCaps();
    d.setPPIX(caps.PPIX);
    d.setPPIY(caps.PPIY);
    d.setOffset_L(caps.OffsetX);
    d.setOffSet_T(caps.OffsetY);
    // The printer's printable page is centred on the paper.
    d.setOffset_R(caps.OffsetX);
    d.setOffSet_B(caps.OffsetY);
    d.setMargin_L(fMargin_L);
    d.setMargin_T(fMargin_T);
    d.setMargin_R(fMargin_R);
    if (d.ShowModal() == mrOk) {
        setMargins(d.Margin_T(), d.Margin_L(), d.Margin_R());
        // Stored at once, without waiting for the form to close.
        SaveSettings();
        LayoutPage();
    } else {
        RestoreSettings();
    }
}

void TfrmAdvPrintPrvw::sbPort_LandClick()
{
    // Qt has already toggled the button when this runs, so a refused click must put it back to
    // match fPortrait.
    if (btnBusy) {
        sbPort_Land->setChecked(!fPortrait);
        return;
    }
    fPortrait = !fPortrait;
    sbPort_Land->setChecked(!fPortrait);
    LayoutPage();
    TFRect rect;
    CalcViewRect(rect, fPrintFactor);
    ApplyViewRect(rect);
}

void TfrmAdvPrintPrvw::sbFontClick()
{
    guarded([this] {
        // Done before the dialog opens, since the font it returns carries no colour and the print
        // font keeps its own.
        if (!isBasicColour(fPrintFont.Color()))
            fPrintFont.setColor(0x000000);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, platform::FontToQFont(fPrintFont), this,
                                                  QStringLiteral("Font"), QFontDialog::ScalableFonts);
        if (!ok)
            return;
        fPrintFont.setName(chosen.family());
        // pointSize is -1 for a font sized in pixels; the previous size is kept then.
        if (chosen.pointSize() > 0)
            fPrintFont.setSize(chosen.pointSize());
        // The set is built from empty, so a style switched off in the dialog is dropped from the
        // print font.
        TFontStyles st;
        if (chosen.bold())
            st.include(platform::fsBold);
        if (chosen.italic())
            st.include(platform::fsItalic);
        if (chosen.underline())
            st.include(platform::fsUnderline);
        if (chosen.strikeOut())
            st.include(platform::fsStrikeOut);
        fPrintFont.setStyle(st);
        CheckPrintFont();
    });
}

void TfrmAdvPrintPrvw::sbRotCCWClick()
{
    guarded([this] {
        // Clicking the button that is already down still sends clicked; the flag stops the page
        // from being turned a second time.
        if (!fRotated)
            RotatePage();
        fRotated = true;
    });
    // Outside guarded, so a click refused while busy also has its buttons put back. The group
    // refuses to release its checked button directly; checking the other one does it.
    sbRotCCW->setChecked(fRotated);
    sbRotCW->setChecked(!fRotated);
}

void TfrmAdvPrintPrvw::sbRotCWClick()
{
    guarded([this] {
        // The mirror of sbRotCCWClick: only a page that is turned is turned back.
        if (fRotated)
            UnrotatePage();
        fRotated = false;
    });
    sbRotCCW->setChecked(fRotated);
    sbRotCW->setChecked(!fRotated);
}

void TfrmAdvPrintPrvw::sbBorderClick()
{
    guarded([this] { RedrawPage(); });
}

void TfrmAdvPrintPrvw::sbHelpClick() { platform::ShowHelpContext(fHelpFile, fHelpContext); }

void TfrmAdvPrintPrvw::sbCloseClick()
{
    if (!btnBusy)
        close();
}

void TfrmAdvPrintPrvw::cmbScaleChange()
{
    guarded([this] {
        if (!fScaleArray)
            return;
        const int index = cmbScale->currentIndex();
        if (index < 0)
            return;
        const QString entry = cmbScale->currentText();
        const TScaleInfo* row = nullptr;
        // Looks the row up by name because the list is reversed and has gaps. With three rows, the
        // middle one unnamed, list index 1 is table row 0.
        for (const TScaleInfo& r : *fScaleArray)
            if (QString(r.Scale) == entry) {
                row = &r;
                break;
            }
        // Choosing the current entry again does no work.
        if (!row || index == fOldIndex)
            return;
        TFRect rect;
        // Gets the new factor as an argument because fPrintFactor still holds the old one; the
        // fields change only once the new view has been applied.
        CalcViewRect(rect, row->Factor);
        ApplyViewRect(rect);
        // Disabled measurements mean the drawing has differing scales (see FormShow), so no single
        // scale name applies.
        fPrintScale = sbMeasurements->isEnabled() ? QString(row->Scale) : QStringLiteral("Multiple");
        fPrintFactor = row->Factor;
        fOldIndex = index;
    });
}

// A negative delta moves up the list and a positive one down, stopping at both ends. With nothing
// selected, a positive delta selects the first entry.
void TfrmAdvPrintPrvw::ScaleWheel(int Delta)
{
    const int index = cmbScale->currentIndex();
    if (Delta < 0 && index > 0)
        cmbScale->setCurrentIndex(index - 1);
    else if (Delta > 0 && index < cmbScale->count() - 1)
        cmbScale->setCurrentIndex(index + 1);
    cmbScaleChange();
}

bool TfrmAdvPrintPrvw::eventFilter(QObject* o, QEvent* e)
{
    if (o == cmbScale && e->type() == QEvent::Wheel) {
        // A wheel over the unfocused list is swallowed, so scrolling past it cannot change the
        // scale by accident. With focus the event is consumed too, or the combo box would move a
        // second step.
        if (!cmbScale->hasFocus())
            return true;
        ScaleWheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
        return true;
    }
    return QDialog::eventFilter(o, e);
}
