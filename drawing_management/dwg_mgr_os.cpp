/*
 * Runs the dialog in which the user lists drawings, looks at them, hides or describes them and
 * sets their units, rounding, scale and CAD display. The data lives in fDrawingListOS; each row of
 * lbDrawings carries the absolute number of its drawing, so row and number part ways once hidden
 * drawings are left out. A settings change goes through writeToSelected, which makes each selected
 * drawing current in turn and then returns to the shown one. Actions that change the list refill
 * it with FillDrawingList, choose the row with selectListIndex and then call LoadSelectedDrawing.
 * fIgnoreLBChange keeps the handlers quiet while code, not the user, changes the controls.
 */
#include "drawing_management/dwg_mgr_os.h"

#include "platform/core/numbers.h"
#include "platform/ui/graphics.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/ui/comment_properties.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/layer_panel.h"
#include "drawings/ui/vector_viewer.h"
#include "drawings/ui/mouse_router.h"
#include "drawings/ui/rubber_band.h"
#include "takeoff_model/draw_list_n.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>

#include <algorithm>

namespace {

const QString kShowAllDrawingsKey = QStringLiteral("Show All Drawings");

// The radio items and the stored units are ordered differently: items 0, 1 and 2 stand for units
// 1, 3 and 2. An unexpected item counts as units 1.
int itemUnits(int Item) { return Item == 2 ? 2 : Item == 1 ? 3 : 1; }
// The reverse of itemUnits: units 3 give item 1, which leads back to units 3. Unknown units show
// as item 0.
int unitsItem(int Units) { return Units == 2 ? 2 : Units == 3 ? 1 : 0; }

// Drawings whose scales mean the same thing: raster and PDF pages hold a
// paper ratio, CAD drawings a drawing-unit factor, DWF drawings their own.
int scaleKind(const QString& FileName)
{
    // The result is only compared for equality, to decide whether a scale may be copied from one
    // drawing to another. The two CAD types count as different kinds here, although isCAD treats
    // them alike.
    switch (GetFileTypeFromExt(FileName)) {
    case pqft_LEAD:
    case pqft_PDF: return 0;
    case pqft_CAD: return 1;
    case pqft_CAD2: return 2;
    default: return 3;
    }
}

bool isCAD(const QString& FileName)
{
    const TpqFileType k = GetFileTypeFromExt(FileName);
    return k == pqft_CAD || k == pqft_CAD2;
}

// Draws the 16 by 16 sheet shown in front of a list row, with a red cross for a hidden drawing.
// The rectangle starts at half pixels so that its one pixel wide outline falls on whole pixels and
// stays sharp.
QImage listPicture(const QColor& fill, bool cross)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(fill);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    if (cross) {
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return img;
}

// Sets a flag for the lifetime of the guard and puts back what it was.
class FlagGuard {
public:
    // Keeping the old value, not just false, lets guards nest. cbDeletedClick sets fIgnoreLBChange
    // and calls FillDrawingList, which sets it too; when the inner guard ends, the flag is still
    // true for the outer one.
    FlagGuard(bool& flag, bool value) : fFlag(flag), fOld(flag) { fFlag = value; }
    ~FlagGuard() { fFlag = fOld; }
    // A copied guard would put the old value back a second time, at the end of its own lifetime.
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& fFlag;
    bool fOld;
};

} // namespace

// Creates the data objects first, then the actions, and only then the pages that put those actions
// on toolbars and menus. The theme comes last, when the widgets it colours exist.
TdlgAdvDwgMgr_OS::TdlgAdvDwgMgr_OS(QWidget* parent)
    : TdlgAdvDwgMgr_Base(parent), fDrawingListOS(std::make_unique<TQMRDrawingListOS>()),
      fAnnotation(std::make_unique<TAnnotation>())
{
    // The base works on the same list through this plain pointer; the unique_ptr of this class
    // owns it.
    fDrawingList = fDrawingListOS.get();
    AnnotateDlg = new TQMRAdvAnnotateDlg(this);
    // The annotation dialog and the drawing list show no message box of their own. Their events
    // end in the form's message dialog, and the answer travels back through r.
    AnnotateDlg->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h,
                                         TMsgDlgBtn d, int& r, TObject*) {
        r = QMRAdvMessageDlg->QMRMessageDlg(c, m, t, b, h, d);
    };
    fDrawingListOS->OnMessageEvent = [this](const QString& c, const QString& m, TMsgDlgType t, TMsgDlgButtons b,
                                            int h, TMsgDlgBtn d, int& r, TObject*) {
        r = QMRAdvMessageDlg->QMRMessageDlg(c, m, t, b, h, d);
    };

    // Actions of this manager, in the form's order after the base's.
    actShowHidden = addAction("actShowHidden", "Show Hidden", 0, 1000, 6860, [this] { actShowHiddenExecute(); });
    actShowHidden->setCheckable(true);
    actShowHidden->setChecked(true);
    actDrawingInfo = addAction("actDrawingInfo", "Info...", 0, 0, 6370, [this] { actDrawingInfoExecute(); });
    actDrawingInfo->setToolTip(QStringLiteral("Show Information About the Drawing"));
    actOpenDrawing = addAction("actOpenDrawing", "Load...", static_cast<TShortCut>(platform::scAlt | 'O'), 0, 6120,
                               [this] { actOpenDrawingExecute(); });
    actOpenDrawing->setToolTip(QStringLiteral("Open a Drawing"));
    actRotateDrawing = addAction("actRotateDrawing", "Rotate...", static_cast<TShortCut>(platform::scAlt | 'R'), 0,
                                 6130, [this] { actRotateDrawingExecute(); });
    actRotateDrawing->setToolTip(QStringLiteral("Rotate/Deskew Selected Drawing"));

    actDeleteAll->setHelpContext(6090);
    actUndeleteAll->setHelpContext(6080);
    actScaleDrawing->setHelpContext(6140);
    actOK->setHelpContext(6790);
    actOK->setToolTip(QStringLiteral("Close Window, Accepting Changes"));
    actCancel->setHelpContext(6800);
    actCancel->setToolTip(QStringLiteral("Close Window, Dsicarding Changes"));
    actHelp->setHelpContext(1520);
    actHelp->setTag(1000);
    actHelp->setToolTip(QStringLiteral("Open Planquill XL Help"));
    actDefault->setToolTip(QStringLiteral("Restore Default Settings"));
    // No drawing is loaded yet, so there is nothing to scale or rotate.
    actScaleDrawing->setEnabled(false);
    actRotateDrawing->setEnabled(false);

    // The order is fixed: OnGetImageIndex answers 0 for the plain sheet and 1 for the crossed one.
    ImageList3.Add(listPicture(Qt::white, false));
    ImageList3.Add(listPicture(QColor(0xE0, 0xE0, 0xE0), true));

    buildDrawingsPage();
    buildPreview();
    buildMarkup();
    setMinimumSize(1031, 677);
    resize(735, 649);
    ApplyTheme(afsManager->Style());
}

// Cuts the signals of all child objects to this form first. The children are destroyed after this
// class's members, and a late signal would run a handler on members that are already gone.
TdlgAdvDwgMgr_OS::~TdlgAdvDwgMgr_OS()
{
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    detachViewers();
    // The list is destroyed with this class's members, before the base destructor runs. Clearing
    // the base's pointer keeps it from reaching a deleted list.
    fDrawingList = nullptr;
    fDrawingListOS->Empty();
}

// Adds this manager's widgets to the toolbars, group boxes and property panel that the base has
// already made. The default CAD boxes go on the project page, the list and the properties of a
// drawing on the Drawings page.
void TdlgAdvDwgMgr_OS::buildDrawingsPage()
{
    // Toolbars.
    atbHidden->setProperty("pqHelpContext", 6810);
    sbUndeleteAll = addActionButton(atbHidden, actUndeleteAll);
    sbDeleteAll = addActionButton(atbHidden, actDeleteAll);
    agbShowHidden = addActionButton(atbHidden, actShowHidden);
    atbDrawing->setProperty("pqHelpContext", 6820);
    agbDrawingInfo = addActionButton(atbDrawing, actDrawingInfo);
    agbOpenDrawing = addActionButton(atbDrawing, actOpenDrawing);
    agbScaleDrawing = addActionButton(atbDrawing, actScaleDrawing);
    agbRotateDrawing = addActionButton(atbDrawing, actRotateDrawing);

    // Project page: the CAD flags new drawings get.
    gbCAD = new TQMRAdvGroupBox(gbInitial);
    gbCAD->setTitle(QStringLiteral("CAD"));
    SetWidgetHelpContext(gbCAD, 6530);
    auto* cad = new QHBoxLayout(gbCAD);
    cbCADColor = new TQMRAdvOfficeCheckBox(gbCAD);
    cbCADColor->setText(QStringLiteral("Color"));
    cbCADThick = new TQMRAdvOfficeCheckBox(gbCAD);
    cbCADThick->setText(QStringLiteral("Thick Lines"));
    cbCADBonW = new TQMRAdvOfficeCheckBox(gbCAD);
    cbCADBonW->setText(QStringLiteral("Black on White"));
    for (auto* c : {cbCADColor, cbCADThick, cbCADBonW}) {
        // These boxes hold the defaults that actOpenDrawingExecute gives new drawings. Qt sends
        // clicked for a user's click and not for setChecked, so setting a default from code does
        // not run the help test.
        c->setChecked(true);
        cad->addWidget(c);
        connect(c, &QAbstractButton::clicked, this, [this, c] { undoCheckInHelpMode(c); });
    }
    gbInitial->layout()->addWidget(gbCAD);

    // Drawings page: list, preview place and properties.
    splList = new QSplitter(Qt::Horizontal, aopDrawings);
    aopDrawings->layout()->addWidget(splList);
    pnlList = new QWidget(splList);
    auto* listLayout = new QVBoxLayout(pnlList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    lbDrawings = new TQMRImageListBox(pnlList);
    lbDrawings->setImageList(&ImageList3);
    SetWidgetHelpContext(lbDrawings, 6040);
    // The cross is needed only while hidden drawings are listed. The number is checked against the
    // list, since a row may be painted while the list behind it has already changed.
    lbDrawings->OnGetImageIndex = [this](int Index, int& ImageIndex, TObject*) {
        if (ShowHidden()) {
            const int n = lbDrawings->Object(Index);
            ImageIndex = n >= 0 && n < fDrawingListOS->Count() && fDrawingListOS->getHidden(n) ? 1 : 0;
        } else {
            ImageIndex = 0;
        }
    };
    connect(lbDrawings, &QListWidget::itemSelectionChanged, this, [this] {
        if (!fIgnoreLBChange)
            lbDrawingsClick();
    });
    lbDrawings->installEventFilter(this);
    listLayout->addWidget(lbDrawings, 1);

    pnlProperties->setParent(pnlList);

    SetWidgetHelpContext(pnlProperties, 5910);
    // The cast relies on the base giving this panel a vertical box layout; a different layout
    // there would break the inserts below.
    auto* props = static_cast<QVBoxLayout*>(pnlProperties->layout());
    auto* pathLabel = new QLabel(QStringLiteral("Path:"), pnlProperties);
    edtPath = new QLineEdit(pnlProperties);
    edtPath->setReadOnly(true);
    edtPath->installEventFilter(this);
    edtPath->setToolTip(QStringLiteral("Path to the drawing."));
    auto* descLabel = new QLabel(QStringLiteral("Description:"), pnlProperties);
    edtDescription = new QLineEdit(pnlProperties);
    edtDescription->setToolTip(
        QStringLiteral("Enter description of drawing for use in drawing list. Note: Commas are not allowed."));
    edtDescription->installEventFilter(this);
    connect(edtDescription, &QLineEdit::textChanged, this, [this] { edtDescriptionChange(); });
    lblFactor = new QLabel(QStringLiteral("Factor:"), pnlProperties);
    // The four widgets go in at positions 0 to 3, above what the base put in the panel. The factor
    // label is placed by looking up the scale label, so it stays right below it wherever that one
    // ends up.
    int row = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{pathLabel, edtPath, descLabel, edtDescription})
        props->insertWidget(row++, w);
    props->insertWidget(props->indexOf(lblScale) + 1, lblFactor);
    cbDeleted = new TQMRAdvOfficeCheckBox(pnlProperties);
    cbDeleted->setText(QStringLiteral("  Hidden"));
    cbDeleted->setToolTip(QStringLiteral("Check to hide drawing"));
    connect(cbDeleted, &QAbstractButton::clicked, this, [this] { cbDeletedClick(); });
    props->addWidget(cbDeleted);
    gbCAD_Dwg = new TQMRAdvGroupBox(pnlProperties);
    gbCAD_Dwg->setTitle(QStringLiteral("CAD"));
    SetWidgetHelpContext(gbCAD_Dwg, 6570);
    auto* cadDwg = new QHBoxLayout(gbCAD_Dwg);
    cbCADColor_Dwg = new TQMRAdvOfficeCheckBox(gbCAD_Dwg);
    cbCADColor_Dwg->setText(QStringLiteral("Color"));
    cbCADThick_Dwg = new TQMRAdvOfficeCheckBox(gbCAD_Dwg);
    cbCADThick_Dwg->setText(QStringLiteral("Thick Lines"));
    cbCADBonW_Dwg = new TQMRAdvOfficeCheckBox(gbCAD_Dwg);
    cbCADBonW_Dwg->setText(QStringLiteral("Black on White"));
    cadDwg->addWidget(cbCADColor_Dwg);
    cadDwg->addWidget(cbCADThick_Dwg);
    cadDwg->addWidget(cbCADBonW_Dwg);
    connect(cbCADColor_Dwg, &QAbstractButton::clicked, this, [this] { cbCADColor_DwgClick(); });
    connect(cbCADThick_Dwg, &QAbstractButton::clicked, this, [this] { cbCADThick_DwgClick(); });
    connect(cbCADBonW_Dwg, &QAbstractButton::clicked, this, [this] { cbCADBonW_DwgClick(); });
    props->addWidget(gbCAD_Dwg);
    listLayout->addWidget(pnlProperties);

    pnlLayer_Viewer = new QWidget(splList);
    splLayers = new QSplitter(Qt::Horizontal, pnlLayer_Viewer);
    auto* lv = new QHBoxLayout(pnlLayer_Viewer);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(splLayers);
    pnlViewer = new QWidget(splLayers);
    pnlViewer->setProperty("pqHelpContext", 6190);
    splLayers->addWidget(pnlViewer);
    splLayers->setStretchFactor(0, 1);
    splList->setStretchFactor(1, 1);
    splList->setSizes({fListPanelSize, 700});
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::setINIFile(const QString& Value)
{
    // This setter and the three after it pass their value on to the annotation dialog as well, so
    // that it keeps its settings in the same store as the manager.
    TdlgAdvDwgMgr_Base::setINIFile(Value);
    AnnotateDlg->setINIFile(Value);
}

void TdlgAdvDwgMgr_OS::setINISection(const QString& Value)
{
    TdlgAdvDwgMgr_Base::setINISection(Value);
    // The suffix gives the annotation dialog a section of its own, and entries with equal names do
    // not overwrite each other.
    AnnotateDlg->setINISection(Value + QStringLiteral(" Annotation Dialog"));
}

void TdlgAdvDwgMgr_OS::setRegKey(const QString& Value)
{
    TdlgAdvDwgMgr_Base::setRegKey(Value);
    AnnotateDlg->setRegKey(Value);
}

void TdlgAdvDwgMgr_OS::setUseINI(bool Value)
{
    TdlgAdvDwgMgr_Base::setUseINI(Value);
    // The dialog asks the opposite question, so the value is inverted: an INI file here means no
    // registry there.
    AnnotateDlg->setUseRegistry(!Value);
}

// AnnotateDlg keeps the colour dialog for the whole form. runLineDialog fetches it here too, so
// comments, arrows and highlights share one.
TSelectColorDlg* TdlgAdvDwgMgr_OS::SelectColorDlg() const { return AnnotateDlg->SelectColorDlg(); }
void TdlgAdvDwgMgr_OS::setSelectColorDlg(TSelectColorDlg* d) { AnnotateDlg->setSelectColorDlg(d); }

bool TdlgAdvDwgMgr_OS::DefaultCADColor() const { return cbCADColor->isChecked(); }
void TdlgAdvDwgMgr_OS::setDefaultCADColor(bool v) { cbCADColor->setChecked(v); }
bool TdlgAdvDwgMgr_OS::DefaultCADThickLines() const { return cbCADThick->isChecked(); }
void TdlgAdvDwgMgr_OS::setDefaultCADThickLines(bool v) { cbCADThick->setChecked(v); }
bool TdlgAdvDwgMgr_OS::DefaultCADBonW() const { return cbCADBonW->isChecked(); }
void TdlgAdvDwgMgr_OS::setDefaultCADBonW(bool v) { cbCADBonW->setChecked(v); }

QString TdlgAdvDwgMgr_OS::DrawingFileName() const
{
    return fDrawingListOS->getDrawingAndPath(lbDrawings->Object(lbDrawings->ItemIndex()));
}

int TdlgAdvDwgMgr_OS::DrawingPage() const { return fDrawingListOS->getPage(lbDrawings->Object(lbDrawings->ItemIndex())); }

QString TdlgAdvDwgMgr_OS::PathData() const { return fDrawingListOS->PathData(); }
void TdlgAdvDwgMgr_OS::setPathData(const QString& v) { fDrawingListOS->setPathData(v); }
QString TdlgAdvDwgMgr_OS::XRefSearchPaths(int ADrawingNo) const { return fDrawingListOS->getXRefSearchPaths(ADrawingNo); }

void TdlgAdvDwgMgr_OS::setXRefSearchPaths(int ADrawingNo, const QString& v)
{
    fDrawingListOS->setXRefSearchPaths(ADrawingNo, v);
}

void TdlgAdvDwgMgr_OS::setSelectionColor(TColor v) { TdlgAdvDwgMgr_Base::setSelectionColor(v); }

// The check mark of the action is the state itself. While it is set, a list row equals the
// absolute drawing number; code that converts between the two asks here first.
bool TdlgAdvDwgMgr_OS::ShowHidden() const { return actShowHidden->isChecked(); }

QString TdlgAdvDwgMgr_OS::getDrawingInfo(int DrawingNo) { return fDrawingListOS->getDrawingInfo(DrawingNo); }

void TdlgAdvDwgMgr_OS::setDrawingInfo(int DrawingNo, const QString& Text)
{
    fDrawingListOS->setDrawingInfo(DrawingNo, Text);
}

void TdlgAdvDwgMgr_OS::ClearDrawingList()
{
    // The guard keeps the emptied list box from loading a drawing while its rows disappear.
    const FlagGuard ignore(fIgnoreLBChange, true);
    // The host hands the folder pool in before the drawings (PathData, then
    // ClearDrawingList and the entries): the pool stays.
    const QString paths = fDrawingListOS->PathData();
    fDrawingListOS->Empty();
    fDrawingListOS->setPathData(paths);
    lbDrawings->clear();
    // With -1 there is no last drawing, so storeMarkup has nothing to write the old markup to.
    fLastDrawing = -1;
}

void TdlgAdvDwgMgr_OS::Clear()
{
    // Unlike ClearDrawingList, this does not put the folder pool back after emptying the list.
    const FlagGuard ignore(fIgnoreLBChange, true);
    fDrawingListOS->Empty();
    lbDrawings->clear();
    fLastDrawing = -1;
}

// ---------------------------------------------------------------------------
// Index conversion
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::toAbsolute(int& Index)
{
    // Changes Index in place. A host that sets the event replaces the list's own conversion; code
    // that knows which rows are listed should go through here so that both cases work.
    if (OnVisibleToAbsolute)
        OnVisibleToAbsolute(Index, this);
    else
        Index = fDrawingListOS->VisibleToAbsolute(Index);
}

void TdlgAdvDwgMgr_OS::toVisible(int& Index)
{
    if (OnAbsoluteToVisible)
        OnAbsoluteToVisible(Index, this);
    else
        Index = fDrawingListOS->AbsoluteToVisible(Index);
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::selectListIndex(int Index)
{
    // Chooses a row without running the click handler, so the caller has to load the drawing
    // itself. Signals are blocked, and the repaint is therefore asked for directly.
    const FlagGuard ignore(fIgnoreLBChange, true);
    const QSignalBlocker block(lbDrawings);
    lbDrawings->setItemIndex(Index);
    lbDrawings->viewport()->update();
}

void TdlgAdvDwgMgr_OS::FillDrawingList()
{
    // Rebuilds the rows and makes the list's current drawing match the row chosen. index starts as
    // the absolute number in fDrawingIndex and, when hidden drawings are left out, is turned into
    // a row on the way.
    const bool showHidden = ShowHidden();
    int index = fDrawingIndex;
    {
        const FlagGuard ignore(fIgnoreLBChange, true);
        const QSignalBlocker block(lbDrawings);
        lbDrawings->setUpdatesEnabled(false);
        lbDrawings->clear();
        const int n = fDrawingListOS->Count();
        // Each row stores its absolute number. With four drawings and number 1 hidden, rows 0, 1
        // and 2 carry 0, 2 and 3.
        for (int i = 0; i < n; ++i)
            if (showHidden || !fDrawingListOS->getHidden(i))
                lbDrawings->AddItem(fDrawingListOS->getDrawing_Page(i), i);
        lbDrawings->setUpdatesEnabled(true);

        if (showHidden) {
            fDrawingListOS->setDrawingNo(index);
        } else {
            // The shown drawing has no row if it is hidden itself, and row 0 takes its place.
            // Converting the row back then gives the absolute number to make current, which is the
            // first drawing still listed.
            if (index >= 0 && index < n && fDrawingListOS->getHidden(index))
                index = 0;
            else
                toVisible(index);
            int absolute = index;
            toAbsolute(absolute);
            fDrawingListOS->setDrawingNo(absolute);
        }
        const bool any = lbDrawings->count() > 0;
        actDeleteAll->setEnabled(any);
        actDrawingInfo->setEnabled(actDeleteAll->isEnabled());
        actUndeleteAll->setEnabled(actDeleteAll->isEnabled());
    }
    // An index outside the rows falls back to row 0 instead of leaving the list without a choice.
    selectListIndex(index >= 0 && index < lbDrawings->count() ? index : 0);
}

// v is an absolute number. The list is filled from fDrawingIndex, so that field has to be set
// before the refill, and the drawing is loaded after its row is chosen.
void TdlgAdvDwgMgr_OS::setDrawingIndex(int v)
{
    fDrawingIndex = v;
    FillDrawingList();
    int index = v;
    if (!ShowHidden() && OnAbsoluteToVisible)
        OnAbsoluteToVisible(index, this);
    if (index >= 0 && index < lbDrawings->count())
        selectListIndex(index);
    LoadSelectedDrawing(false);
}

std::vector<int> TdlgAdvDwgMgr_OS::selectedRows() const
{
    // The current row comes first, then the other selected rows from top to bottom, none twice.
    // With row 4 current and rows 2, 4 and 7 selected the result is 4, 2, 7. It is empty when
    // nothing is current or selected.
    std::vector<int> rows;
    const int current = lbDrawings->ItemIndex();
    if (current >= 0)
        rows.push_back(current);
    for (int i = 0; i < lbDrawings->count(); ++i)
        if (i != current && lbDrawings->Selected(i))
            rows.push_back(i);
    return rows;
}

void TdlgAdvDwgMgr_OS::storeMarkup()
{
    // Covers both the -1 of no drawing and a list that has become shorter since the drawing was
    // shown.
    if (fLastDrawing < 0 || fLastDrawing >= fDrawingListOS->Count())
        return;
    const QString text = fAnnotation->Text();
    // Only markup that was changed goes back: the drawing's comment text
    // stays byte for byte as it came otherwise.
    if (text != fMarkupTaken && fDrawingListOS->getCells(fLastDrawing))
        fDrawingListOS->setDrawingComments(fLastDrawing, text);
}

void TdlgAdvDwgMgr_OS::lbDrawingsClick()
{
    // A click in help mode only asks for help, so the row goes back to the one remembered in
    // fDrawingItemIndex, which eventFilter notes when the list gets the focus.
    if (HelpModeClick(6040)) {
        const FlagGuard save(fIgnoreSaveTest, true);
        selectListIndex(fDrawingItemIndex);
        return;
    }
    LoadSelectedDrawing(false);
}

void TdlgAdvDwgMgr_OS::EnableDrawingControls(bool Value) { TdlgAdvDwgMgr_Base::EnableDrawingControls(Value); }

QString TdlgAdvDwgMgr_OS::ShortenedPath(const QString& Folder) const
{
    // Cuts the middle out of a long path, so the drive and the last folder stay readable. The
    // lower limit of 0 covers a box narrower than the 4 pixels held back.
    return edtPath->fontMetrics().elidedText(Folder, Qt::ElideMiddle, std::max(0, edtPath->width() - 4));
}

void TdlgAdvDwgMgr_OS::showDrawingSettings(bool Shown)
{
    // Fills the property panel from the list's current drawing. Shown does not stop the filling;
    // it only decides whether Info and the hidden box can be used. Info also needs exactly one
    // selected drawing.
    TQMRDrawingListOS& list = *fDrawingListOS;
    const int n = list.DrawingNo();
    actDrawingInfo->setEnabled(Shown && lbDrawings->SelCount() == 1);

    const int path = n >= 0 ? list.getPath(n) : -1;
    const QString folder = path >= 0 && path < list.PathCount() ? list.PathList()[path] : QString();
    // The tool tip holds the full folder. eventFilter shortens it afresh from there when the box
    // changes its width, which would not work from the cut text.
    edtPath->setToolTip(folder);
    edtPath->setText(ShortenedPath(folder));
    {
        // setText sends textChanged, and its handler would write this text into fLastDrawing,
        // which need not be the drawing being shown now.
        const QSignalBlocker block(edtDescription);
        edtDescription->setText(list.Description());
    }
    lbDrawings->setToolTip(n >= 0 ? list.getDrawing_Page(n) : QString());

    cbDeleted->setChecked(list.Hide());
    cbDeleted->setEnabled(Shown);

    rgUnits_Dwg->setItemIndex(unitsItem(list.Units_Dwg()));
    // Remembered so that rgUnits_DwgClick can put the choice back after a click in help mode.
    fUnits_DwgIndex = rgUnits_Dwg->ItemIndex();
    // The roundings on offer depend on the units, so the choices are loaded before one of them is
    // picked.
    cmbRounding_Dwg->LoadList(list.Units_Dwg());
    cmbRounding_Dwg->setRounding(list.Rounding_Dwg());
    cbRoundUp_Dwg->setChecked(list.RoundUp_Dwg());
    cbCADColor_Dwg->setChecked(list.ShowColors_Dwg());
    cbCADThick_Dwg->setChecked(list.ShowThickLines_Dwg());
    cbCADBonW_Dwg->setChecked(list.WhiteBackground_Dwg());
    cbDualScale->setChecked(list.DualScale_Dwg());
    DisplayScaleandFactor();
}

void TdlgAdvDwgMgr_OS::DisplayScaleandFactor()
{
    // Shows scale and factor of the current drawing. For CAD files the stored factor is divided by
    // a number that depends on the units, for display only: 2400 with units 1 is shown as 2, and
    // the list still holds 2400.
    const TQMRDrawingListOS& list = *fDrawingListOS;
    double fx = list.Factor_Dwg();
    double fy = list.FactorY_Dwg();
    if (isCAD(list.FileName())) {
        const double unit = list.Units_Dwg() == 2 ? 3936.9996 : 1200.0;
        fx /= unit;
        fy /= unit;
    }
    const auto text = [](double v) { return platform::FloatToStrFixedPrecision(v, 10, 4); };
    // A drawing can be marked as dual before it has a second scale; until then only the first pair
    // is shown.
    if (list.DualScale_Dwg() && !list.ScaleY_Dwg().isEmpty()) {
        lblScale->setText(QStringLiteral("Scale: ") + list.Scale_Dwg() + QLatin1Char('-') + list.ScaleY_Dwg());
        lblFactor->setText(QStringLiteral("Factor: ") + text(fx) + QLatin1Char('-') + text(fy));
    } else {
        lblScale->setText(QStringLiteral("Scale: ") + list.Scale_Dwg());
        lblFactor->setText(QStringLiteral("Factor: ") + text(fx));
    }
}

// ---------------------------------------------------------------------------
// Per-drawing settings
// ---------------------------------------------------------------------------

bool TdlgAdvDwgMgr_OS::undoCheckInHelpMode(QAbstractButton* Box)
{
    // Returns true when the click was meant as a question for help, and the caller must then stop.
    // Qt has switched the box before clicked arrives, so it is switched back; setChecked sends no
    // clicked, and the handler does not run again.
    if (!HelpModeClick(WidgetHelpContext(Box)))
        return false;
    Box->setChecked(!Box->isChecked());
    return true;
}

void TdlgAdvDwgMgr_OS::writeToSelected(const std::function<void(TQMRDrawingListOS&)>& Write)
{
    // The list's setters work on its current drawing, so each selected row is made current before
    // Write runs. Rows are turned into drawing numbers through their stored object, which is right
    // with and without hidden drawings in the list.
    const FlagGuard save(fIgnoreSaveTest, true);
    for (int row : selectedRows()) {
        fDrawingListOS->setDrawingNo(lbDrawings->Object(row));
        Write(*fDrawingListOS);
    }
    // The drawing shown stays the current one, so later changes (the
    // description) reach it and not the last selected drawing written.
    fDrawingListOS->setDrawingNo(fDrawingIndex);
    // The hidden mark is part of the row's picture, so the rows are painted again after a write.
    lbDrawings->viewport()->update();
}

// The help test has to come first, because a help click must be undone even while changes are
// being ignored. The scale text is refreshed after writeToSelected has made the shown drawing
// current again, since it reads that one.
void TdlgAdvDwgMgr_OS::cbDualScaleClick()
{
    if (undoCheckInHelpMode(cbDualScale) || fIgnoreLBChange)
        return;
    const bool v = cbDualScale->isChecked();
    writeToSelected([v](TQMRDrawingListOS& l) { l.setDualScale(v); });
    DisplayScaleandFactor();
}

void TdlgAdvDwgMgr_OS::cbRoundUp_DwgClick()
{
    if (undoCheckInHelpMode(cbRoundUp_Dwg) || fIgnoreLBChange)
        return;
    const bool v = cbRoundUp_Dwg->isChecked();
    writeToSelected([v](TQMRDrawingListOS& l) { l.setRoundUp(v); });
}

// One body for the three CAD boxes; each passes its box together with the list setter that belongs
// to it. The view is updated only when DXFViewer shows the drawing, while the values are stored
// for each selected drawing in any case.
void TdlgAdvDwgMgr_OS::cadDisplayClick(QAbstractButton* Box, void (TQMRDrawingListOS::*Set)(bool))
{
    if (undoCheckInHelpMode(Box) || fIgnoreLBChange)
        return;
    const bool v = Box->isChecked();
    writeToSelected([v, Set](TQMRDrawingListOS& l) { (l.*Set)(v); });
    if (fSelectedViewer == DXFViewer)
        applyCADDisplay();
}

void TdlgAdvDwgMgr_OS::cbCADColor_DwgClick() { cadDisplayClick(cbCADColor_Dwg, &TQMRDrawingListOS::setShowColors); }

void TdlgAdvDwgMgr_OS::cbCADThick_DwgClick()
{
    cadDisplayClick(cbCADThick_Dwg, &TQMRDrawingListOS::setShowThickLines);
}

void TdlgAdvDwgMgr_OS::cbCADBonW_DwgClick()
{
    cadDisplayClick(cbCADBonW_Dwg, &TQMRDrawingListOS::setWhiteBackground);
}

void TdlgAdvDwgMgr_OS::cmbRounding_DwgCloseUp()
{
    if (HelpModeClick(WidgetHelpContext(cmbRounding_Dwg)) || fIgnoreLBChange)
        return;
    const int v = cmbRounding_Dwg->Rounding();
    writeToSelected([v](TQMRDrawingListOS& l) { l.setRounding(v); });
}

void TdlgAdvDwgMgr_OS::rgUnits_DwgClick()
{
    // A radio group cannot simply be switched back like a check box, so the item noted before the
    // click is restored.
    if (HelpModeClick(WidgetHelpContext(rgUnits_Dwg))) {
        rgUnits_Dwg->setItemIndex(fUnits_DwgIndex);
        return;
    }
    if (fIgnoreLBChange)
        return;
    // The new item is noted for the next help click. Item 1, for example, is stored as units 3,
    // and the rounding choices are loaded again to suit.
    fUnits_DwgIndex = rgUnits_Dwg->ItemIndex();
    const int units = itemUnits(fUnits_DwgIndex);
    cmbRounding_Dwg->LoadList(units);
    writeToSelected([units](TQMRDrawingListOS& l) { l.setUnits(units); });
}

void TdlgAdvDwgMgr_OS::cbDeletedClick()
{
    // Hides or shows the selected drawings. While hidden drawings are listed, no row disappears
    // and the repaint in writeToSelected is enough; otherwise the list must be filled again and
    // another drawing shown.
    if (undoCheckInHelpMode(cbDeleted) || fIgnoreLBChange)
        return;
    const bool v = cbDeleted->isChecked();
    writeToSelected([v](TQMRDrawingListOS& l) { l.setHide(v); });
    if (ShowHidden()) {
        cbDeleted->setEnabled(true);
        return;
    }
    const int row = lbDrawings->ItemIndex();
    {
        const FlagGuard ignore(fIgnoreLBChange, true);
        FillDrawingList();
    }
    // The same row number now holds the next drawing that is still listed. Hiding the last of five
    // rows leaves four, and min(4, 3) chooses the new last one.
    selectListIndex(std::min(row, lbDrawings->count() - 1));
    LoadSelectedDrawing(false);
}

// Returns whether the key may go into the box. eventFilter calls it for a comma, so the warning
// appears as the comma is typed.
bool TdlgAdvDwgMgr_OS::edtDescriptionKeyPress(QChar Key)
{
    if (Key != QLatin1Char(','))
        return true;
    QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Description"),
                                    QStringLiteral("Commas are not allowed in the description."), mtWarning,
                                    TMsgDlgButtons{mbOK}, 0);
    return false;
}

void TdlgAdvDwgMgr_OS::edtDescriptionChange()
{
    // Text that arrives before a drawing is loaded, or with no valid last drawing, belongs to no
    // drawing and is not stored.
    if (fIgnoreLBChange || !fDrawingLoaded || fLastDrawing < 0 || fLastDrawing >= fDrawingListOS->Count())
        return;
    QString text = edtDescription->text();
    // Typed commas are stopped in eventFilter, but pasted text gets past it and is cleaned here.
    // setText moves the cursor to the end, so its position is read first and then limited: "A,B"
    // with the cursor at 3 becomes "AB" with the cursor at 2.
    if (text.contains(QLatin1Char(','))) {
        text.remove(QLatin1Char(','));
        const QSignalBlocker block(edtDescription);
        const int cursor = edtDescription->cursorPosition();
        edtDescription->setText(text);
        edtDescription->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
    // Written by number and not through the list's current drawing, so it reaches the drawing on
    // display even if another one is current.
    fDrawingListOS->setDescription(fLastDrawing, text);
}

bool TdlgAdvDwgMgr_OS::eventFilter(QObject* watched, QEvent* event)
{
    // The comma is swallowed before the edit box sees it. The test uses the text the key produces,
    // so it holds for any key or layout that types a comma.
    if (watched == edtDescription && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QStringLiteral(",") && !edtDescriptionKeyPress(QLatin1Char(',')))
            return true;
    }
    // The property panel's width reaches the path box through the layout.
    if (watched == edtPath && event->type() == QEvent::Resize)
        edtPath->setText(ShortenedPath(edtPath->toolTip()));
    // The pointer is tested because events of the list and the edit boxes can pass through here
    // while the viewers are still being made. A negative delta means the wheel was turned down; a
    // purely sideways turn has dy 0 and goes on to the base.
    if (LEADViewer != nullptr && watched == LEADViewer->PaintBox() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();
        if (dy != 0 && FormMouseWheel(wheel->globalPosition().toPoint(), dy < 0))
            return true;
    }
    if (watched == lbDrawings && event->type() == QEvent::FocusIn)
        fDrawingItemIndex = lbDrawings->ItemIndex();
    return TdlgAdvDwgMgr_Base::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::actShowHiddenExecute()
{
    // The check mark has already changed when this runs, but the rows are still those of the old
    // state. If hidden drawings are to be listed now, the present row still counts visible
    // drawings only and is converted to an absolute number; otherwise it goes the other way. This
    // has to be done before the refill.
    const bool listed = ShowHidden();
    int index = lbDrawings->ItemIndex();
    if (listed) {
        index = fDrawingListOS->VisibleToAbsolute(index);
    } else if (index >= 0 && index < fDrawingListOS->Count() && fDrawingListOS->getHidden(index)) {
        index = 0;
    } else {
        index = fDrawingListOS->AbsoluteToVisible(index);
    }
    FillDrawingList();
    // FillDrawingList picks its row from fDrawingIndex; this puts the choice back on the row the
    // user was on.
    selectListIndex(index);
    LoadSelectedDrawing(false);
    // Set after the refill, which enables the action whenever there are rows. Hide All is offered
    // only while hidden drawings are listed.
    actDeleteAll->setEnabled(listed);
}

// Hides the drawings after a question. Those with takeoff cells are passed over and keep their
// state, so measured work does not drop out of the list.
void TdlgAdvDwgMgr_OS::actDeleteAllExecute()
{
    if (QMRAdvMessageDlg->QMRMessageDlg(
            QStringLiteral("Hide All"),
            QStringLiteral("This action will check (hide) all shown drawings. Do you want to hide all drawings?"),
            mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    {
        const FlagGuard save(fIgnoreSaveTest, true);
        const FlagGuard ignore(fIgnoreLBChange, true);
        // setHide works on the current drawing, so the loop moves the current number and this puts
        // it back afterwards.
        const int current = fDrawingListOS->DrawingNo();
        for (int i = 0; i < fDrawingListOS->Count(); ++i) {
            if (GetCellCount(i) != 0)
                continue;
            fDrawingListOS->setDrawingNo(i);
            fDrawingListOS->setHide(true);
        }
        fDrawingListOS->setDrawingNo(current);
    }
    FillDrawingList();
    LoadSelectedDrawing(false);
}

// The counterpart of Hide All, with the same rule: a drawing with takeoff cells is passed over
// here too.
void TdlgAdvDwgMgr_OS::actUndeleteAllExecute()
{
    if (QMRAdvMessageDlg->QMRMessageDlg(
            QStringLiteral("Show All"),
            QStringLiteral("This action will uncheck (show) all hidden drawings. Do you want to show all drawings?"),
            mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    {
        const FlagGuard save(fIgnoreSaveTest, true);
        const FlagGuard ignore(fIgnoreLBChange, true);
        const int current = fDrawingListOS->DrawingNo();
        for (int i = 0; i < fDrawingListOS->Count(); ++i) {
            if (GetCellCount(i) != 0)
                continue;
            fDrawingListOS->setDrawingNo(i);
            fDrawingListOS->setHide(false);
        }
        fDrawingListOS->setDrawingNo(current);
    }
    FillDrawingList();
    LoadSelectedDrawing(false);
}

void TdlgAdvDwgMgr_OS::actDrawingInfoExecute()
{
    // The message dialog is shared by the whole form, so the wide layout is switched on for this
    // text and off again afterwards.
    QString info = ViewerDrawingInformation();
    if (info.isEmpty())
        info = QStringLiteral("No drawing loaded.");
    QMRAdvMessageDlg->setWide(true);
    QMRAdvMessageDlg->QMRMessageDlg(QStringLiteral("Drawing Information"), info, mtInformation,
                                    TMsgDlgButtons{mbOK}, 0);
    QMRAdvMessageDlg->setWide(false);
}

void TdlgAdvDwgMgr_OS::actOpenDrawingExecute()
{
    // The markup and changes of the drawing on display are stored first, because the load at the
    // end replaces it.
    if (fLastDrawing != -1) {
        storeMarkup();
        SaveChangedDrawingCheck();
    }
    TQMRDrawingListOS& list = *fDrawingListOS;
    // New drawings are recognized by the count before and after the host's event, so they have to
    // be added at the end. If the user picked none, both counts are equal and the loop does
    // nothing.
    const int count = list.Count();
    if (OnOpenDrawing)
        OnOpenDrawing(this);
    const int added = list.Count();
    const bool dual = cbUseDualScales->isChecked() && DualScaleDefault();
    // Each new drawing gets the defaults of the project page. Dual scale needs both the general
    // switch and its default, and the cell count starts at 0, so Hide All will treat the drawing
    // as unused.
    for (int i = count; i < added; ++i) {
        list.setDrawingNo(i);
        list.setDualScale(dual);
        list.setUnits(DefaultUnits());
        list.setRounding(DefaultLengthRounding());
        list.setRoundUp(DefaultRoundUp());
        list.setShowColors(cbCADColor->isChecked());
        list.setShowThickLines(cbCADThick->isChecked());
        list.setWhiteBackground(cbCADBonW->isChecked());
        list.setEnableHatches(true);
        SetCellCount(i, 0);
    }
    if (added > count) {
        list.setDrawingNo(added - 1);
        // The first new drawing is shown; its list index is its number only
        // while hidden drawings are listed.
        fDrawingIndex = count;
    }
    FillDrawingList();
    // Looks for the row by the stored number. With three drawings, one of them hidden and not
    // listed, the first new drawing has number 3 but stands in row 2.
    for (int row = 0; added > count && row < lbDrawings->count(); ++row)
        if (lbDrawings->Object(row) == count) {
            selectListIndex(row);
            break;
        }
    fIgnoreSaveTest = true;
    LoadSelectedDrawing(false);
}

// Lets the host scale the current drawing, then copies the result to the other selected drawings.
// Only drawings of the same kind take it, because the factor of one kind means something else in
// another; the others are named in a message at the end.
void TdlgAdvDwgMgr_OS::actScaleDrawingExecute()
{
    fIgnoreSaveTest = true;
    const int row = lbDrawings->ItemIndex();
    if (OnScaleDrawing)
        OnScaleDrawing(itemUnits(rgUnits_Dwg->ItemIndex()), this);
    TQMRDrawingListOS& list = *fDrawingListOS;
    // While hidden drawings are listed, the row already is the absolute number and needs no
    // conversion.
    const auto absolute = [this](int r) {
        int n = r;
        if (!ShowHidden())
            toAbsolute(n);
        return n;
    };
    const int source = absolute(row);
    if (source < 0 || source >= list.Count())
        return;
    list.setDrawingNo(source);
    const bool dual = list.DualScale_Dwg();
    const QString scale = list.Scale_Dwg();
    const double factor = list.Factor_Dwg();
    const int units = list.Units_Dwg();
    // Without dual scale the second scale is set equal to the first, so a drawing that receives
    // the copy does not keep an old second scale.
    const QString scaleY = dual ? list.ScaleY_Dwg() : scale;
    const double factorY = dual ? list.FactorY_Dwg() : factor;
    const int kind = scaleKind(list.getDrawingFileName(source));

    QStringList skipped;
    for (int r : selectedRows()) {
        if (r == row)
            continue;
        const int n = absolute(r);
        if (n < 0 || n >= list.Count())
            continue;
        // A scale set on a PDF page, kind 0, is copied to a raster drawing but not to a CAD
        // drawing, kind 1.
        if (scaleKind(list.getDrawingFileName(n)) != kind) {
            skipped << list.getDrawing_Page(n);
            continue;
        }
        list.setDrawingNo(n);
        list.setUnits(units);
        list.setDualScale(dual);
        list.setScale(scale);
        list.setFactor(factor);
        list.setScaleY(scaleY);
        list.setFactorY(factorY);
    }
    // The loop has moved the current drawing; the refill and the display start again from the one
    // that was scaled.
    list.setDrawingNo(source);
    if (!skipped.isEmpty())
        QMRAdvMessageDlg->QMRMessageDlg(
            QStringLiteral("Scale..."),
            QStringLiteral("The scale was not copied to these drawings, which are of another kind:\n") +
                skipped.join(QLatin1Char('\n')),
            mtInformation, TMsgDlgButtons{mbOK}, 0);
    FillDrawingList();
    selectListIndex(row);
    LoadSelectedDrawing(false);
}

// After the host's event the list is purged before the rows are built again, so that the box does
// not show entries the list has dropped. The row is read before the refill, which would change it.
void TdlgAdvDwgMgr_OS::actRotateDrawingExecute()
{
    if (OnRotateDrawing)
        OnRotateDrawing(this);
    fDrawingListOS->PurgePhantoms();
    const int row = lbDrawings->ItemIndex();
    FillDrawingList();
    selectListIndex(row);
    fIgnoreSaveTest = true;
    LoadSelectedDrawing(true);
}

// Pairs an action of this dialog with the action of the takeoff window that it corresponds to. The
// first names must match the object names given when the actions are added, for example
// "actAddComment" in buildMarkup.
std::vector<std::pair<QString, QString>> TdlgAdvDwgMgr_OS::TakeoffShortcutList() const
{
    return {
        {"actFitInWindow", "actZoomMax"},
        {"actZoomSel", "actZoomSel"},
        {"actAddComment", "actAnnotate"},
        {"actSelectObject", "actSelectObject"},
        {"actAddHighlightPolygon", "actHighlight"},
        {"actOK", "actClose"},
        {"actCancel", "actCancel"},
    };
}

// ---------------------------------------------------------------------------
// Settings, layout, theme, closing
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::RestoreOwnSettings(TQMRSaver& Saver)
{
    // The keys and their meaning must match SaveOwnSettings; the numbers given here apply when
    // nothing has been stored yet.
    fListPanelSize = Saver.restoreInteger(QStringLiteral("List Panel Size"), 330);
    fLayerPanelWidth = Saver.restoreInteger(QStringLiteral("Layer Panel Width"), 78);
    fShowLayerPanel = Saver.restoreBool(QStringLiteral("Show Layer Panel"), true);
    actShowLayers->setChecked(fShowLayerPanel);
    actLayers->setEnabled(actShowLayers->isEnabled() && !fShowLayerPanel);
    // The splitter may still be narrower than the stored panel width, and the lower limit of 1
    // keeps the viewer's share from becoming zero or negative.
    splLayers->setSizes({fLayerPanelWidth, std::max(1, splLayers->width() - fLayerPanelWidth)});
    actShowHidden->setChecked(Saver.restoreBool(kShowAllDrawingsKey, true));
    splList->setSizes({fListPanelSize, std::max(1, splList->width() - fListPanelSize)});
    // The same rule as in actShowHiddenExecute, needed here because setting the check mark from
    // code does not run that method.
    actDeleteAll->setEnabled(actShowHidden->isChecked());
}

void TdlgAdvDwgMgr_OS::SaveOwnSettings(TQMRSaver& Saver)
{
    // Sizes of a splitter that is not on screen say nothing about the user's choice, so the width
    // known before is saved in that case. The layer panel is treated the same way below.
    if (isVisible() && !splList->sizes().isEmpty())
        fListPanelSize = splList->sizes().constFirst();
    Saver.saveInteger(QStringLiteral("List Panel Size"), fListPanelSize);
    if (LayerPanel->isVisible())
        fLayerPanelWidth = LayerPanel->width();
    fShowLayerPanel = actShowLayers->isChecked();
    Saver.saveInteger(QStringLiteral("Layer Panel Width"), fLayerPanelWidth);
    Saver.saveBool(QStringLiteral("Show Layer Panel"), fShowLayerPanel);
    Saver.saveBool(kShowAllDrawingsKey, actShowHidden->isChecked());
}

// Passes fonts, help file and INI file to the annotation dialog and both viewers before the base
// shows the form, so they are set up when the first drawing is loaded.
void TdlgAdvDwgMgr_OS::FormShow()
{
    AnnotateDlg->setFont(&FormFont());
    AnnotateDlg->setAnnotationFont(FormFont());
    AnnotateDlg->setHelpFile(HelpFile());
    // The viewers keep their windows' places in the manager's INI file.
    for (TQMRCustomViewer* v : {static_cast<TQMRCustomViewer*>(LEADViewer), static_cast<TQMRCustomViewer*>(DXFViewer)}) {
        v->setININame(INIFile());
        v->setUseRegistry(false);
        v->setHelpFile(HelpFile());
        v->setFont(platform::FontToQFont(FormFont()));
        v->Initialize();
    }
    TdlgAdvDwgMgr_Base::FormShow();
    // Once the form is up: the drawing shown is selected and the list has
    // the focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Runs from the event loop, after FormShow has returned, and is dropped if the form is
            // destroyed before that. With no current row, the -1 is raised to row 0.
            fIgnoreSaveTest = true;
            if (VisibleTab() == 1 && lbDrawings->count() > 0) {
                selectListIndex(std::max(0, lbDrawings->ItemIndex()));
                lbDrawings->setFocus();
            }
        },
        Qt::QueuedConnection);
}

void TdlgAdvDwgMgr_OS::DrawingsPageShown()
{
    // With an empty list the focus goes to the Load button, the next thing the user needs.
    if (lbDrawings->count() > 0)
        lbDrawings->setFocus();
    else
        agbOpenDrawing->setFocus();
    // The first drawing is loaded only when its page is opened, and coming back to the page does
    // not load it again.
    if (!fDrawingLoaded)
        LoadSelectedDrawing(false);
}

void TdlgAdvDwgMgr_OS::FormClose()
{
    // Markup and changes are stored only when the dialog was accepted; a cancel drops them. The
    // markup goes into the list before the check for changes, in the same order as in
    // actOpenDrawingExecute.
    if (result() == QDialog::Accepted && fLastDrawing != -1) {
        storeMarkup();
        SaveChangedDrawingCheck();
    }
    TdlgAdvDwgMgr_Base::FormClose();
}

void TdlgAdvDwgMgr_OS::ArrangeDrawingsToolbars()
{
    ArrangeToolbars({atbHidden, atbDrawing, atbZoom, atbCAD, atbVectorPDF, atbSetup, atbFinish},
                    pnlDrawingsToolbars);
}

void TdlgAdvDwgMgr_OS::ApplyTheme(TTMSStyle AStyle)
{
    TdlgAdvDwgMgr_Base::ApplyTheme(AStyle);
    // The theme can be applied before the Drawings page is built, and then there is no list to
    // colour yet.
    if (!lbDrawings)
        return;
    QPalette pal = lbDrawings->palette();
    // The list text is set to the system's window text colour in the gray and black styles named
    // here; in the others the palette stays as the base left it.
    if (AStyle == tsOffice2016Gray || AStyle == tsOffice2016Black || AStyle == tsOffice2019Gray ||
        AStyle == tsOffice2019Black)
        pal.setColor(QPalette::Text, platform::ColorToQColor(platform::clWindowText));
    lbDrawings->setPalette(pal);
}
