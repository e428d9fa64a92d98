// The multi-drawing takeoff window: form, settings, the viewer switch, the
// status texts and the drawing information.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "foundation/busy_dialogs.h"
#include "foundation/qmr_saver.h"
#include "platform/core/numbers.h"
#include "platform/ui/cursors.h"
#include "platform/ui/screen.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/viewer_link.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/fill_style_dialog.h"
#include "takeoff_model/ui/style_sets.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QMetaObject>
#include <QShowEvent>
#include <QToolBar>

#include <cmath>

namespace takeoff_multi_detail {
// The draw list sits in a base class of its own because TfrmAdvOSTakeoff_Base takes a pointer to
// it in its constructor. This holder must stay ahead of that class among the bases, so the list is
// built before the window base and destroyed after it.
DrawListHolder::DrawListHolder() : fOwnedDrawList(std::make_unique<TQMRAdvDrawListN>()) {}
// Defined here because unique_ptr needs the complete draw list type to delete it, and
// draw_list_n.h is included in this file.
DrawListHolder::~DrawListHolder() = default;
} // namespace takeoff_multi_detail

namespace {

platform::FormatSettings fmt() { return platform::FormatSettings::Display(); }

// Rounds to the nearest whole megabyte of 1048576 bytes: 1572864 bytes are 1.5 MB and show as 2.
QString mb(quint64 bytes) { return QString::number(std::llround(static_cast<double>(bytes) / 1048576.0)); }

} // namespace

// ---------------------------------------------------------------------------
// Free helpers
// ---------------------------------------------------------------------------

TMemoryStatus MemoryStatusFromMeminfo(const QString& Text)
{
    // Keys that don't appear in the text keep 0, so an empty text gives a status of all zeros.
    quint64 total = 0, avail = 0, swapTotal = 0, swapFree = 0;
    for (const QString& line : Text.split(QLatin1Char('\n'))) {
        // simplified() collapses the padding, so "MemTotal:   16384 kB" splits into three parts
        // and the value is always the second one. 16384 becomes 16777216 bytes.
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        if (parts.size() < 2)
            continue;
        const quint64 kb = parts[1].toULongLong();
        if (parts[0] == QLatin1String("MemTotal:"))
            total = kb * 1024;
        else if (parts[0] == QLatin1String("MemAvailable:"))
            avail = kb * 1024;
        else if (parts[0] == QLatin1String("SwapTotal:"))
            swapTotal = kb * 1024;
        else if (parts[0] == QLatin1String("SwapFree:"))
            swapFree = kb * 1024;
    }
    TMemoryStatus s;
    s.TotalPhys = total;
    // The clamp keeps total - AvailPhys from wrapping around, since both are unsigned. The swap
    // values are limited the same way.
    s.AvailPhys = std::min(avail, total);
    s.TotalPageFile = swapTotal;
    s.AvailPageFile = std::min(swapFree, swapTotal);
    s.TotalVirtual = total + swapTotal;
    s.AvailVirtual = s.AvailPhys + s.AvailPageFile;
    s.AvailExtendedVirtual = 0;
    // The share of physical memory in use, in percent: 8000 in total with 6000 available gives 25.
    // A total of 0 is answered with 0 and not divided by.
    s.MemoryLoad = total == 0 ? 0 : static_cast<int>(std::lround(100.0 * static_cast<double>(total - s.AvailPhys) /
                                                                 static_cast<double>(total)));
    return s;
}

QString MemoryInfoText(const TMemoryStatus& s)
{
    return QString::number(s.MemoryLoad) + QStringLiteral("% memory in use\n") + mb(s.TotalPhys) +
           QStringLiteral(" MB of physical memory\n") + mb(s.AvailPhys) +
           QStringLiteral(" MB of available physical memory\n") + mb(s.TotalPageFile) +
           QStringLiteral(" MB that can be stored in the paging file\n") + mb(s.AvailPageFile) +
           QStringLiteral(" MB available in the paging file\n") + mb(s.TotalVirtual) +
           QStringLiteral(" MB virtual memory\n") + mb(s.AvailVirtual) +
           QStringLiteral(" MB available virtual memory\n") + mb(s.AvailExtendedVirtual) +
           QStringLiteral(" MB available extended virtual memory");
}

double MaxRasterZoom(int Pixels)
{
    if (Pixels <= 0)
        return 400;
    // Rounds the ratio to two decimals, then turns it into a percentage of at most 400. 100000
    // pixels give 2.62 and so 262; 65536 pixels give exactly 400, and smaller counts are capped
    // there.
    const double x = std::round(262144.0 / Pixels * 100) / 100;
    return std::min(400.0, x * 100);
}

QString MinimizeName(const QString& FileName, int MaxWidth, const std::function<int(const QString&)>& TextWidth)
{
    // Widths come from the TextWidth callback, so the caller picks the font. The result can still
    // be wider than MaxWidth, because the bare file name is the last resort; ShowDrawingName
    // measures again for that reason.
    if (TextWidth(FileName) <= MaxWidth)
        return FileName;
    // One backslash anywhere makes the name a Windows path; otherwise it is split at slashes. A
    // name without a separator has nothing to shorten and comes back whole.
    const QChar sep = FileName.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    QStringList parts = FileName.split(sep);
    if (parts.size() < 2)
        return FileName;
    const QString name = parts.takeLast();
    // Drive or root stays; the folders after it become "..." one by one.
    const QString root = parts.takeFirst();
    // "/plans/site/a/b.pdf" has an empty root, so it is tried as "/.../site/a/b.pdf",
    // "/.../a/b.pdf" and "/.../b.pdf". After the loop come ".../b.pdf" and then "b.pdf".
    while (!parts.isEmpty()) {
        parts.removeFirst();
        QStringList shown{root, QStringLiteral("...")};
        shown += parts;
        shown << name;
        const QString candidate = shown.join(sep);
        if (TextWidth(candidate) <= MaxWidth)
            return candidate;
    }
    const QString bare = QStringLiteral("...") + sep + name;
    if (TextWidth(bare) <= MaxWidth)
        return bare;
    return name;
}

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------

TfrmAdvOSTakeoffMulti::TfrmAdvOSTakeoffMulti(QWidget* parent)
    : DrawListHolder(), TfrmAdvOSTakeoff_Base(fOwnedDrawList.get(), parent)
{
    setObjectName(QStringLiteral("frmAdvOSTakeoffMulti"));
    // A plain pointer to the list that DrawListHolder owns; it must not be deleted through this
    // name.
    QMRDrawListOS1 = fOwnedDrawList.get();
    fShiftDown = false;
    fSuppressAlt = false;
    DrawingCache = std::make_unique<TQMRDrawingCache>();
    DrawingCache->setMaxCacheCount(8);
    fIgnoreSizeChange = false;
    fDialogsInitialized = false;
    fMultiOpen = false;
    // View changes are ignored while the window is being built. showEvent and PrepareWindow clear
    // the flag.
    fIgnoreViewChanges = true;

    // Builds the base's widgets. It has to run before the lines below, which use pnlMain, the
    // menus and the popup menu.
    CreateWindow();

    // The takeoff panel sits beside the base's panel in the middle row.
    QWidget* middle = pnlMain->parentWidget();
    pnlTakeoff = new QWidget(middle);
    auto* tl = new QHBoxLayout(pnlTakeoff);
    tl->setContentsMargins(0, 0, 0, 0);
    // Without stretch, the base's panel keeps its own width and the takeoff panel takes the rest
    // of the row.
    if (auto* ml = qobject_cast<QHBoxLayout*>(middle->layout())) {
        ml->setStretchFactor(pnlMain, 0);
        ml->addWidget(pnlTakeoff, 1);
    }

    LEADViewer = new TQMRAdvVectorViewer(pnlTakeoff);
    LEADViewer->setObjectName(QStringLiteral("LEADViewer"));
    LEADViewer->setUseRegistry(false);
    LEADViewer->setTakeoffCursor(1781);
    LEADViewer->setHelpFile(fHelpFile);
    LEADViewer->setFont(font());
    LEADViewer->Initialize();
    LEADViewer->setSubWindowCaption(QStringLiteral("Planquill XL"));
    LEADViewer->setViewScrollBars(true);
    LEADViewer->setViewPopupMenu(popView);
    tl->addWidget(LEADViewer, 1);

    DXFViewer = new TQMRAdvDXFViewer(pnlTakeoff);
    DXFViewer->setObjectName(QStringLiteral("DXFViewer"));
    DXFViewer->setUseRegistry(false);
    DXFViewer->setTakeoffCursor(1781);
    DXFViewer->setHelpFile(fHelpFile);
    DXFViewer->setFont(font());
    DXFViewer->setSubWindowCaption(QStringLiteral("Planquill XL"));
    DXFViewer->Initialize();
    DXFViewer->setViewScrollBars(false);
    tl->addWidget(DXFViewer, 1);
    // Both viewers share one layout and one of them is shown at a time. SelectViewer swaps them,
    // starting with LEADViewer at the end of this constructor.
    DXFViewer->hide();
    CreateCADLayoutControls();
    CreateLayerPanel();
    CreateCADMenu();
    CreateEntitySnapActions();
    CreateGridMenu();
    CreatePrintActions();

    // The cache works with these same two viewers, so the destructor empties it while they still
    // exist.
    DrawingCache->setCADViewer(DXFViewer);
    DrawingCache->setVectorViewer(LEADViewer);
    // Both viewers report to the same handlers, which makes switching between them invisible to
    // the takeoff code. The casts give the list one common element type. Exit and leave share a
    // handler.
    for (TQMRCustomViewer* v : {static_cast<TQMRCustomViewer*>(LEADViewer), static_cast<TQMRCustomViewer*>(DXFViewer)}) {
        v->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y, TObject*) { ViewerMouseDown(b, s, x, y); };
        v->OnMouseMove = [this](TShiftState s, int x, int y, TObject*) { ViewerMouseMove(s, x, y); };
        v->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y, TObject*) { ViewerMouseUp(b, s, x, y); };
        v->OnMouseEnter = [this](TObject*) { ViewerMouseEnter(); };
        v->OnMouseExit = [this](TObject*) { ViewerMouseExit(); };
        v->OnMouseLeave = [this](TObject*) { ViewerMouseExit(); };
        v->OnStatusChange = [this](TObject*) { ViewerStatusChange(); };
        v->OnResize = [this](TObject*) { ViewerResize(); };
        v->OnDraw = [this](TObject*) { ViewerDraw(); };
        v->OnIteratePoint = [this](TFPoint p, bool first, bool last, int type, TObject*) {
            ViewerIteratePoint(p, first, last, type);
        };
    }

    // The vector toolbar and the actions of the layer panel.
    atbVector = new QToolBar(QStringLiteral("Vector PDF"), this);
    atbVector->hide();
    auto makeAction = [this](const QString& caption, bool checkable) {
        auto* a = new TAction(caption, this);
        a->setCheckable(checkable);
        return a;
    };
    actLayerList = makeAction(QStringLiteral("Layer List"), true);
    actSelectLayers = makeAction(QStringLiteral("Select Layers"), true);
    QObject::connect(actSelectLayers, &QAction::triggered, this, [this] { actSelectLayersExecute(); });
    actDeskew = makeAction(QStringLiteral("Deskew"), false);
    actEnableTrace = makeAction(QStringLiteral("Enable Tracing"), true);
    // Connected to triggered, which Qt emits for a user's action but not for setChecked.
    // setEnableTrace can therefore set the check mark without calling itself again.
    QObject::connect(actEnableTrace, &QAction::triggered, this, [this](bool on) { setEnableTrace(on); });
    atbVector->addAction(actLayerList);
    atbVector->addAction(actSelectLayers);
    CreateLayerDialogActions();

    mnuViewPanWindow = mnuView->addAction(QStringLiteral("Pan Window"));
    mnuViewPanWindow->setCheckable(true);
    mnuViewMagnifierWindow = mnuView->addAction(QStringLiteral("Magnifier Window"));
    mnuViewMagnifierWindow->setCheckable(true);
    mnuViewDrawingComments = mnuView->addAction(QStringLiteral("Drawing Comments"));
    mnuViewDrawingComments->setCheckable(true);
    mnuOptPanningShowTakeoff = mnuOptions->addAction(QStringLiteral("Show Takeoff While Panning"));
    mnuOptPanningShowTakeoff->setCheckable(true);
    mnuOptions->addAction(actEnableTrace);
    mnuTraceResolution = mnuOptions->addMenu(QStringLiteral("Trace Resolution"));
    static const char* const kTraceCaptions[] = {"0.05\" - 1.3mm", "0.1\" - 2.5mm", "0.2\" - 5.1mm"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = mnuTraceResolution->addAction(QString::fromUtf8(kTraceCaptions[i]));
        item->setCheckable(true);
        // The index doubles as the trace resolution, so the order of the captions must match the
        // order of the distances in UpdateTraceDistance.
        item->setData(i);
        QObject::connect(item, &QAction::triggered, this, [this, i] { mnuTraceResolutionClick(i); });
        mnuTraceResolutionItems[static_cast<size_t>(i)] = item;
    }

    // The draw list's events.
    QMRDrawListOS1->OnTestDrawingLoaded = [this](bool& loaded, TObject*) { OnTestDrawingLoaded(loaded); };
    QMRDrawListOS1->OnChangeDrawingFile = [this](TObject*) { DrawListChangeDrawingFile(); };
    // A new cell can bring other units or scale, so the style controls are loaded again and
    // OpenTabletContext sets the resolution anew.
    QMRDrawListOS1->OnChangeCell = [this](TObject*) {
        LoadStyleControls();
        ChangeCellCAD();
        OpenTabletContext();
    };
    QMRDrawListOS1->setStyleControl(static_cast<TQMRStyleSet*>(QMRStyleSet1));
    QMRDrawListOS1->setUseStyles(false);

    // Chain the settings to the base's.
    auto baseRestoring = FormPosSaver1->Restoring;
    FormPosSaver1->Restoring = [this, baseRestoring](TObject* s) {
        if (baseRestoring)
            baseRestoring(s);
        FormPosSaver1RestoringMulti();
    };
    auto baseSaving = FormPosSaver1->Saving;
    FormPosSaver1->Saving = [this, baseSaving](TObject* s) {
        if (baseSaving)
            baseSaving(s);
        FormPosSaver1SavingMulti();
    };

    SetMouseAction(osm_None);
    CreateWindowMessages();
    CreateObjectEditing();
    CreateViewOptionMenus();
    CreateScrollAndKeys();
    CreateDrawingsWork();
    CreateFileMenuWork();
    // The band stays disabled until showEvent turns it on for the functions that use one.
    QMRRubberband.setEnabled(false);
    // Has to follow the Create calls, because it enables, checks and shows the actions and
    // toolbars they make.
    SelectViewer(LEADViewer);
    UpdateTraceDistance();
}

TfrmAdvOSTakeoffMulti::~TfrmAdvOSTakeoffMulti()
{
    // Qt deletes the child viewers later, in the base's destructor, and the draw list goes after
    // them. Everything that joins the two has to be cut here, while both sides are still alive.
    if (DrawingCache) {
        if (DXFViewer && DrawingCache->IsInCache(DXFViewer->FullFileName(), DXFViewer->PageNo()) >= 0)
            DrawingCache->RemoveEntry(DXFViewer->FullFileName(), DXFViewer->PageNo());
        DrawingCache->Clear();
    }
    // From here on the draw list holds no canvas, paint box or viewer, so it can't reach a deleted
    // widget in the time it outlives them.
    QMRDrawListOS1->setEditPointList(nullptr);
    LinkDrawListToViewer(*QMRDrawListOS1, nullptr);
    QMRDrawListOS1->SetDrawCanvas(nullptr);
    QMRDrawListOS1->setPaintBox(nullptr);
    QMRDrawListOS1->OnTestDrawingLoaded = nullptr;
    QMRDrawListOS1->OnChangeCell = nullptr;
    QMRDrawListOS1->OnChangeDrawingFile = nullptr;
    fOpenDialog = nullptr;
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::FormPosSaver1RestoringMulti()
{
    // Runs after the base's restore. The values go through setters or onto the actions, so the
    // controls, viewers and draw list agree once it ends.
    auto* s = FormPosSaver1;
    LEADViewer->setAnti_Aliasing(true);
    // One stored value drives both viewers, and the save reads it back from LEADViewer alone. Code
    // that changes it later should change both.
    const bool pan = s->restoreBool(QStringLiteral("Continuous Panning"), true);
    LEADViewer->setPanContDisplay(pan);
    DXFViewer->setPanContDisplay(pan);
    mnuViewPanWindow->setChecked(s->restoreBool(QStringLiteral("Show Pan Window"), false));
    mnuViewMagnifierWindow->setChecked(s->restoreBool(QStringLiteral("Show Magnifier Window"), false));
    fShowLayerPanel = s->restoreBool(QStringLiteral("Show Layer Panel"), true);
    actLayerList->setChecked(fShowLayerPanel);
    fLayerPanelWidth = s->restoreInteger(QStringLiteral("Layer Panel Width"), 78);
    // Entity snapping and selection are kept apart for each viewer, under CAD keys for DXFViewer
    // and PDF keys for LEADViewer. SelectViewer copies the active viewer's values onto the
    // actions.
    DXFViewer->setEntitySnap(s->restoreBool(QStringLiteral("CAD Snap Entity Point"), true));
    DXFViewer->setSelectEntity(s->restoreInteger(QStringLiteral("CAD Entity Selection Type"), 2));
    DXFViewer->setSelectEntityEnable(s->restoreBool(QStringLiteral("CAD Entity Selection"), false));
    LEADViewer->setEntitySnap(s->restoreBool(QStringLiteral("PDF Snap Entity Point"), true));
    LEADViewer->setSelectEntity(s->restoreInteger(QStringLiteral("PDF Entity Selection Type"), 2));
    LEADViewer->setSelectEntityEnable(s->restoreBool(QStringLiteral("PDF Entity Selection"), false));
    fUseAcrobat = s->restoreBool(QStringLiteral("Use Acrobat"), false);
    fUseVector = s->restoreBool(QStringLiteral("Use Vector PDF"), true);
    mnuViewDrawingComments->setChecked(s->restoreBool(QStringLiteral("Show Drawing Comments"), true));
    fEnableAutoScroll = s->restoreBool(QStringLiteral("Enable Auto Scroll"), true);
    setHideEmptyLayers(s->restoreBool(QStringLiteral("Hide Empty Layers"), true));
    QMRDrawListOS1->setGridColor(static_cast<TColor>(s->restoreInteger(QStringLiteral("Grid Color"), 12639424)));
    fShowPointNumbers = s->restoreBool(QStringLiteral("Show Point Numbers"), true);
    QMRDrawListOS1->setNumberPoints(fShowPointNumbers);
    setRubberbandWidth(s->restoreInteger(QStringLiteral("Rubberband Width"), 1));
    mnuOptPanningShowTakeoff->setChecked(s->restoreBool(QStringLiteral("Show Takeoff While Panning"), true));

    TQMRCustomDrawingList* list = QMRDrawListOS1->DrawingList();
    struct Last {
        const char* key;
        int def;
        std::function<void(int)> apply;
    };
    // Each row holds a key, its default and the setter it feeds. A new drawing style setting needs
    // a row here and a matching line in the save.
    const Last lasts[] = {
        {"Last Line Color", 0xFF0000, [list](int v) { list->setDefaultLineColor(static_cast<TColor>(v)); }},
        {"Last Line Width", 2, [list](int v) { list->setDefaultLineWidth(v); }},
        {"Last Line Style", 0, [list](int v) { list->setDefaultLineStyle(static_cast<TPenStyle>(v)); }},
        {"Last Fill Pattern", 5, [list](int v) { list->setDefaultFillStyle(v); }},
        {"Last Point Style", 0, [list](int v) { list->setDefaultPointStyle(static_cast<TKXPointStyle>(v)); }},
    };
    const bool styles = GetUseStyles();
    for (const Last& l : lasts) {
        // -1 marks a key that was never stored. Without styles, a stored width of 4 is applied as
        // 4 and a missing one as 2. With styles, the stored 4 is not applied, and a missing one
        // still sets 2.
        const int stored = s->restoreInteger(QString::fromLatin1(l.key), -1);
        if (styles) {
            // With styles the keys only fill gaps.
            if (stored == -1)
                l.apply(l.def);
        } else {
            l.apply(stored == -1 ? l.def : stored);
        }
    }
    FEnableTrace = s->restoreBool(QStringLiteral("Enable Trace"), true);
    actEnableTrace->setChecked(FEnableTrace);
    // The value is used as an index into a table of three distances, so a stored 7 must become 2
    // before anything reads it.
    FTraceResolution = std::clamp(s->restoreInteger(QStringLiteral("Trace Resolution"), 1), 0, 2);
    for (size_t i = 0; i < mnuTraceResolutionItems.size(); ++i)
        mnuTraceResolutionItems[i]->setChecked(static_cast<int>(i) == FTraceResolution);

    // Leaves exactly one of the two flags set. Both on or both off ends as vector; Acrobat alone
    // stays as it is.
    if (!fUseAcrobat && !fUseVector)
        fUseVector = true;
    if (fUseVector)
        fUseAcrobat = false;
    if (fOpenDialog)
        fOpenDialog->setEnableAcrobat(false); // Acrobat is never available here
    // The new resolution takes effect only when fMoveDelta is worked out again.
    UpdateTraceDistance();
}

void TfrmAdvOSTakeoffMulti::FormPosSaver1SavingMulti()
{
    // A window closed before its settings were read would otherwise replace the user's stored
    // values with the initial state of the controls.
    if (!HaveRestored())
        return;
    auto* s = FormPosSaver1;
    s->saveBool(QStringLiteral("Continuous Panning"), LEADViewer->PanContDisplay());
    s->saveBool(QStringLiteral("Show Pan Window"), mnuViewPanWindow->isChecked());
    s->saveBool(QStringLiteral("Show Magnifier Window"), mnuViewMagnifierWindow->isChecked());
    s->saveBool(QStringLiteral("Show Layer Panel"), actLayerList->isChecked());
    s->saveInteger(QStringLiteral("Layer Panel Width"), fLayerPanelWidth);
    s->saveBool(QStringLiteral("CAD Snap Entity Point"), DXFViewer->EntitySnap());
    s->saveInteger(QStringLiteral("CAD Entity Selection Type"), DXFViewer->SelectEntity());
    s->saveBool(QStringLiteral("CAD Entity Selection"), DXFViewer->SelectEntityEnable());
    s->saveBool(QStringLiteral("PDF Snap Entity Point"), LEADViewer->EntitySnap());
    s->saveInteger(QStringLiteral("PDF Entity Selection Type"), LEADViewer->SelectEntity());
    s->saveBool(QStringLiteral("PDF Entity Selection"), LEADViewer->SelectEntityEnable());
    s->saveBool(QStringLiteral("Use Acrobat"), fUseAcrobat);
    s->saveBool(QStringLiteral("Use Vector PDF"), fUseVector);
    s->saveBool(QStringLiteral("Show Drawing Comments"), mnuViewDrawingComments->isChecked());
    s->saveBool(QStringLiteral("Enable Auto Scroll"), fEnableAutoScroll);
    s->saveBool(QStringLiteral("Hide Empty Layers"), fHideEmptyLayers);
    s->saveInteger(QStringLiteral("Grid Color"), static_cast<int>(QMRDrawListOS1->GridColor()));
    s->saveBool(QStringLiteral("Show Point Numbers"), QMRDrawListOS1->NumberPoints());
    s->saveInteger(QStringLiteral("Rubberband Width"), RubberbandWidth());
    s->saveBool(QStringLiteral("Show Takeoff While Panning"), mnuOptPanningShowTakeoff->isChecked());
    // Skipped while styles are in use, because the drawing defaults don't hold the user's simple
    // choices then. The keys keep the values from the last time styles were off.
    if (!GetUseStyles()) {
        const TQMRCustomDrawingList* list = QMRDrawListOS1->DrawingList();
        s->saveInteger(QStringLiteral("Last Line Color"), static_cast<int>(list->DefaultLineColor()));
        s->saveInteger(QStringLiteral("Last Line Width"), list->DefaultLineWidth());
        s->saveInteger(QStringLiteral("Last Line Style"), static_cast<int>(list->DefaultLineStyle()));
        s->saveInteger(QStringLiteral("Last Fill Pattern"), list->DefaultFillStyle());
        s->saveInteger(QStringLiteral("Last Point Style"), static_cast<int>(list->DefaultPointStyle()));
    }
    s->saveBool(QStringLiteral("Enable Trace"), FEnableTrace);
    s->saveInteger(QStringLiteral("Trace Resolution"), FTraceResolution);
    // Written for the record; never read back.
    s->saveBool(QStringLiteral("Antialiasing"), LEADViewer->Anti_Aliasing());
    s->saveBool(QStringLiteral("Snap to Object"), actSnapEntityPoint->isChecked());
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::setEnableTrace(bool v)
{
    // Field and check mark change together, so a call from code leaves the menu right as well.
    FEnableTrace = v;
    actEnableTrace->setChecked(v);
    UpdateTraceDistance();
}

void TfrmAdvOSTakeoffMulti::setTraceResolution(int v)
{
    // The clamp protects the table index in UpdateTraceDistance.
    FTraceResolution = std::clamp(v, 0, 2);
    // The three items are separate checkable actions, so the single choice is kept by hand. It
    // also checks the current item again when the user clicks it, which Qt would otherwise leave
    // unchecked.
    for (size_t i = 0; i < mnuTraceResolutionItems.size(); ++i)
        mnuTraceResolutionItems[i]->setChecked(static_cast<int>(i) == FTraceResolution);
    UpdateTraceDistance();
}

void TfrmAdvOSTakeoffMulti::mnuTraceResolutionClick(int Tag) { setTraceResolution(Tag); }

void TfrmAdvOSTakeoffMulti::UpdateTraceDistance()
{
    // Works out fMoveDelta, the spacing that CaptureMousePoint uses while tracing. Resolution 1 at
    // 200 dpi gives 0.1 * 200 = 20. It has to run again whenever the resolution or the viewer
    // changes.
    static const double kInches[] = {0.05, 0.1, 0.2};
    int dpi = 0;
    if (TQMRCustomViewer* v = SelectedViewer())
        dpi = v->IsCADViewer() ? 0 : v->DpiX();
    if (dpi <= 0)
        dpi = QMRDrawListOS1->DpiX();
    fMoveDelta = kInches[FTraceResolution] * dpi;
}

int TfrmAdvOSTakeoffMulti::RubberbandWidth() const { return QMRRubberband.LineWidth(); }
void TfrmAdvOSTakeoffMulti::setRubberbandWidth(int v) { QMRRubberband.setLineWidth(v); }
// The action's check mark is the truth here, not fShowLayerPanel, because a click changes the
// action first. The save reads the action too.
bool TfrmAdvOSTakeoffMulti::ShowLayerPanel() const { return actLayerList->isChecked(); }
void TfrmAdvOSTakeoffMulti::setShowLayerPanel(bool v)
{
    fShowLayerPanel = v;
    actLayerList->setChecked(v);
}
bool TfrmAdvOSTakeoffMulti::UsingBlank_or_NameChanged() const { return QMRDrawListOS1->UsingBlank_or_NameChanged(); }
int TfrmAdvOSTakeoffMulti::ViewBufferID() const { return LEADViewer->ViewBufferID(); }
// Needs both the stored wish and a dialog that offers Acrobat. Without a dialog the answer is
// false, whatever the setting says.
bool TfrmAdvOSTakeoffMulti::GetUseAcrobat() { return fUseAcrobat && GetEnableAcrobat(); }
bool TfrmAdvOSTakeoffMulti::GetEnableAcrobat() { return fOpenDialog && fOpenDialog->AcrobatEnabled(); }

bool TfrmAdvOSTakeoffMulti::GetUseStyles() { return QMRDrawListOS1->UseStyles(); }
void TfrmAdvOSTakeoffMulti::SetUseStyles(bool Value)
{
    // The draw list comes first because GetUseStyles reads its flag, and the steps after it may
    // ask for it.
    QMRDrawListOS1->setUseStyles(Value);
    UpdateStylePalette();
    TfrmAdvOSTakeoff_Base::SetUseStyles(Value);
}
int TfrmAdvOSTakeoffMulti::GetStyle() { return QMRDrawListOS1->Style(); }
void TfrmAdvOSTakeoffMulti::SetStyle(int Value)
{
    // Setting the current style again does nothing. Otherwise the new style goes to the draw list,
    // then the combo, and StyleSetItemClick finally copies its colours and patterns.
    if (Value == QMRDrawListOS1->Style())
        return;
    QMRDrawListOS1->setStyle(Value);
    SelectStyleIndex(Value);
    SelectStyleFromCombo();
}
QString TfrmAdvOSTakeoffMulti::GetDrawingData() { return QMRDrawListOS1->DrawingData(); }
QString TfrmAdvOSTakeoffMulti::GetDrawingName() { return QMRDrawListOS1->FileName(); }
TQMRCustomDrawingList* TfrmAdvOSTakeoffMulti::GetDrawingList() { return QMRDrawListOS1->DrawingList(); }
QString TfrmAdvOSTakeoffMulti::GetFileName() { return QMRDrawListOS1->FullDrawingFileName(); }
int TfrmAdvOSTakeoffMulti::GetPageNo() { return QMRDrawListOS1->Page(); }
int TfrmAdvOSTakeoffMulti::GetDPI() { return SelectedViewer() ? SelectedViewer()->DpiX() : 0; }
bool TfrmAdvOSTakeoffMulti::GetCADScaling() { return SelectedViewer() == DXFViewer; }
int TfrmAdvOSTakeoffMulti::GetDrawingIndex() { return QMRDrawListOS1->DrawingIndex(); }
void TfrmAdvOSTakeoffMulti::SetDrawingIndex(int Value) { QMRDrawListOS1->setDrawingIndex(Value); }
QString TfrmAdvOSTakeoffMulti::GetDrawingScale() { return QMRDrawListOS1->DrawingScale(); }
TQMRRealPoint TfrmAdvOSTakeoffMulti::ScreenToDrawing(const TPoint& ScreenPoint)
{
    // Without a viewer the result is (0, 0), which a caller can't tell from a real point at the
    // origin.
    return SelectedViewer() ? SelectedViewer()->PointScreenToDrawing(ScreenPoint) : MakeRealPoint(0, 0);
}

// A checked action that is disabled counts as off, so a viewer or function without entity snapping
// doesn't snap even if the user's choice is still marked.
bool TfrmAdvOSTakeoffMulti::GetSnapEntityPoint() { return actSnapEntityPoint->isChecked() && actSnapEntityPoint->isEnabled(); }
void TfrmAdvOSTakeoffMulti::SetSnapEntityPoint(bool Value) { actSnapEntityPoint->setChecked(Value); }

void TfrmAdvOSTakeoffMulti::SetAllCells(bool Value)
{
    TfrmAdvOSTakeoff_Base::SetAllCells(Value);
    if (SelectedViewer())
        SelectedViewer()->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::SetINIFile(const QString& Value)
{
    // Both viewers keep settings of their own, so the file name has to reach them as well. The
    // busy dialog may not exist yet.
    TfrmAdvOSTakeoff_Base::SetINIFile(Value);
    LEADViewer->setININame(Value);
    DXFViewer->setININame(Value);
    if (BusyDialog1)
        BusyDialog1->setINIFile(Value);
}

void TfrmAdvOSTakeoffMulti::SetUseRegistry(bool Value)
{
    TfrmAdvOSTakeoff_Base::SetUseRegistry(Value);
    LEADViewer->setUseRegistry(Value);
    DXFViewer->setUseRegistry(Value);
}

void TfrmAdvOSTakeoffMulti::PurgeCache() { DrawingCache->Clear(); }

void TfrmAdvOSTakeoffMulti::ZoomAt(int X, int Y, double AZoom)
{
    if (SelectedViewer())
        SelectedViewer()->ZoomAt(X, Y, AZoom);
}

int TfrmAdvOSTakeoffMulti::VisibleToAbsolute(int i)
{
    auto* list = QMRDrawListOS1->DrawingListOS();
    // Maps a position in the list without hidden drawings to the full index. The counter moves for
    // visible drawings only: with drawing 1 hidden, position 1 gives index 2. A negative or too
    // large position gives -1.
    int visible = -1;
    for (int n = 0; n < list->DrawingCount(); ++n)
        if (!QMRDrawListOS1->getHidden(n) && ++visible == i)
            return n;
    return -1;
}

int TfrmAdvOSTakeoffMulti::AbsoluteToVisible(int i)
{
    auto* list = QMRDrawListOS1->DrawingListOS();
    // The reverse of VisibleToAbsolute. With drawing 1 hidden, index 2 gives position 1, while
    // index 1 itself gives -1, as does an index out of range.
    if (i < 0 || i >= list->DrawingCount() || QMRDrawListOS1->getHidden(i))
        return -1;
    int visible = 0;
    for (int n = 0; n < i; ++n)
        if (!QMRDrawListOS1->getHidden(n))
            ++visible;
    return visible;
}

// ---------------------------------------------------------------------------
// The viewer switch
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::SelectViewer(TQMRCustomViewer* Viewer)
{
    // Makes Viewer the one that is shown, linked to the draw list and drawn on by the band. It is
    // also called with the current viewer, to bring the actions back to a known state. Null
    // changes nothing.
    if (!Viewer)
        return;
    const bool cad = Viewer == DXFViewer;
    LEADViewer->setVisible(!cad);
    DXFViewer->setVisible(cad);
    atbCAD->setVisible(cad);
    for (TAction* a : {actCADColor, actCADMono, ACTCADThickLines, actCADThinLines})
        a->setEnabled(cad);
    // Needs both the page to be of the vector type and LEADViewer to hold vector data, so a raster
    // page gets no layer actions.
    const bool vector = QMRDrawListOS1->ViewerType() == tv_Vector && LEADViewer->IsVector();
    atbVector->setVisible(vector);
    // The lines below read the enabled state set here, so this order matters. Changing it would
    // derive them from the previous viewer's state.
    actLayerList->setEnabled(cad || vector);
    actSelectLayers->setEnabled(actLayerList->isEnabled());
    actLayers->setEnabled(actLayerList->isEnabled() && !actLayerList->isChecked());

    // Must come before UpdateTraceDistance further down, which asks SelectedViewer for the dpi.
    setSelectedViewer(Viewer);
    actSelectEntity->setEnabled(actLayers->isEnabled());
    actSnapEntityPoint->setEnabled(actLayers->isEnabled());

    for (TAction* a : {actCursorCrossBox, actCursorShadowCross, actCursorThinCross})
        ApplyCursorAction(a);
    fTakeoffCursor = LastCursor();
    // Link, paint box and canvas change together. If one were left behind, the takeoff would draw
    // on the viewer that has just been hidden.
    LinkDrawListToViewer(*QMRDrawListOS1, Viewer);
    QMRDrawListOS1->setPaintBox(Viewer->DrawingSurface());
    QMRDrawListOS1->SetDrawCanvas(Viewer->DrawCanvas());
    actDeskew->setEnabled(!cad);
    Viewer->setShowTakeoffWhilePanning(mnuOptPanningShowTakeoff->isChecked());
    Viewer->show();

    actSelectEntity->setChecked(Viewer->SelectEntityEnable());
    actSnapEntityPoint->setChecked(Viewer->EntitySnap());
    // Overrides the two check marks set above for a viewer that can't snap to entities. The
    // viewer's own stored settings stay untouched.
    if (!Viewer->SupportsEntitySnap()) {
        actSnapEntityPoint->setChecked(false);
        actSelectEntity->setChecked(false);
    }

    Viewer->raise();
    Viewer->setDithering(false);
    Viewer->setAllTools(0, 1, 3, 0);
    Viewer->setViewScrollBars(actScrollBars->isChecked() && Viewer->Enable_ScrollBars());
    // The band moves to the new canvas and starts with a count of 0, so nothing is carried over
    // from the old viewer.
    QMRRubberband.setCanvas(Viewer->DrawCanvas());
    QMRRubberband.setBandCount(0);
    // The pan window's size is kept with the drawing list, where FinishCapture stores it. Without
    // a current drawing there is nothing to read.
    if (QMRDrawListOS1->DrawingIndex() >= 0) {
        Viewer->setPanWindowHeight(QMRDrawListOS1->DrawingListOS()->PanWindowHeight());
        Viewer->setPanWindowWidth(QMRDrawListOS1->DrawingListOS()->PanWindowWidth());
    }
    QMRDrawListOS1->setIsCAD(cad);
    UpdateTraceDistance();
    Viewer->setViewPopupMenu(popView);
    actScrollBars->setEnabled(Viewer->Enable_ScrollBars());
}

int TfrmAdvOSTakeoffMulti::OpenTabletContext()
{
    // Sets the resolution that turns drawing positions into lengths, then marks the capture as
    // open. It always returns 1.
    TQMRCustomViewer* v = SelectedViewer();
    const int dpiX = v ? v->DpiX() : 0;
    const int dpiY = v ? v->DpiY() : 0;
    int axisUnits = 1;
    // Without a viewer or a usable dpi, the screen's pixels per inch stand in, so the resolution
    // isn't left at 0.
    if (dpiX == 0 || dpiY == 0) {
        const int ppi = platform::ScreenPixelsPerInch();
        QMRDrawListOS1->setXRes(ppi);
        QMRDrawListOS1->setYRes(ppi);
    } else if (QMRDrawListOS1->Units() == 2) {
        // Metric work counts dots per centimetre: 200 dpi becomes 200 / 2.54 = 78.74. The axes are
        // marked with units 2 to match.
        axisUnits = 2;
        QMRDrawListOS1->setXRes(dpiX / 2.54);
        QMRDrawListOS1->setYRes(dpiY / 2.54);
    } else {
        QMRDrawListOS1->setXRes(dpiX);
        QMRDrawListOS1->setYRes(dpiY);
    }
    fAxisUnits = axisUnits;
    // An axis pointer can be null, and then that axis is left out.
    if (pTAxis x = QMRDrawListOS1->XAxis())
        x->axUnits = static_cast<std::uint16_t>(axisUnits);
    if (pTAxis y = QMRDrawListOS1->YAxis())
        y->axUnits = static_cast<std::uint16_t>(axisUnits);
    // Only now may FinishCapture do its work; with the tablet closed it would cancel the function.
    SetTabletOpen(true);
    return 1;
}

bool TfrmAdvOSTakeoffMulti::GetDrawingLoaded()
{
    TQMRCustomViewer* v = SelectedViewer();
    // A loaded viewer isn't enough: it must show the file and page the draw list is working on.
    // Otherwise the answer is false and StartFunction loads the right drawing.
    if (!v || QMRDrawListOS1->FullDrawingFileName().isEmpty() || !v->DrawingLoaded())
        return false;
    const bool same = QMRDrawListOS1->UsingBlank_or_NameChanged() ||
                      (v->FullFileName() == QMRDrawListOS1->FullDrawingFileName() &&
                       v->PageNo() == QMRDrawListOS1->Page());
    // The query has a side effect, as a positive answer also refreshes the name and viewer type in
    // the status bar.
    if (same)
        ShowDrawingName(QMRDrawListOS1->FullDrawingFileName(), QMRDrawListOS1->Page(), QMRDrawListOS1->ViewerType());
    return same;
}

// ---------------------------------------------------------------------------
// Showing, hiding, starting a function
// ---------------------------------------------------------------------------

int TfrmAdvOSTakeoffMulti::ShowTakeoff()
{
    // The moves and resizes of a window being shown are not the user's changes of view. showEvent
    // clears the flag.
    fIgnoreViewChanges = true;
    return TfrmAdvOSTakeoff_Base::ShowTakeoff();
}

void TfrmAdvOSTakeoffMulti::showEvent(QShowEvent* event)
{
    if (FRestoreAfterShow) {
        // Cleared before the base runs, so a further show event during the restore takes the plain
        // branch and doesn't restore twice.
        FRestoreAfterShow = false;
        TfrmAdvOSTakeoff_Base::showEvent(event);
        doRestoretoFullSize();
    } else {
        TfrmAdvOSTakeoff_Base::showEvent(event);
    }
    static const TTabletAction kBand[] = {taScale, taCount, taContLine, taSecLine, taArea, taDeskew, taHighlight};
    // The constructor left the band disabled. Functions outside this list, such as moving a point
    // or an idle window, keep it off.
    QMRRubberband.setEnabled(std::find(std::begin(kBand), std::end(kBand), fTabletAction) != std::end(kBand));
    fIgnoreViewChanges = false;
    UpdateLayerPanelVisibility();
    // With the selection view checked but not available, the window would show the wrong takeoff,
    // so it falls back to showing all. This has to come before the draw list is told below.
    if (!actViewTakeoffSelection->isEnabled() && actViewTakeoffSelection->isChecked()) {
        actViewTakeoffSelection->setChecked(false);
        actViewTakeoffAll->setChecked(true);
        actViewTakeoffCurrent->setChecked(false);
    }
    QMRDrawListOS1->setSelectedCells(actViewTakeoffSelection->isChecked());
    // Queued, so the pan and magnifier windows open after the show event has been handled and the
    // main window is up.
    QMetaObject::invokeMethod(this, [this] { ShowMagPanWindows(); }, Qt::QueuedConnection);
}

void TfrmAdvOSTakeoffMulti::ShowMagPanWindows()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    // The menu item must be enabled as well as checked. PrepareWindow disables both items while no
    // function runs, so an idle window keeps the user's choice without opening the windows.
    if (mnuViewPanWindow->isChecked() && mnuViewPanWindow->isEnabled())
        v->setPanWindowVisible(true);
    if (mnuViewMagnifierWindow->isChecked() && mnuViewMagnifierWindow->isEnabled())
        v->setMagWindowVisible(true);
    // Counting gets mode 2, both kinds of line mode 1 and area mode 3. The remaining actions,
    // including scale and deskew, keep tm_None.
    TViewerTakeoffMode mode = tm_None;
    switch (fTabletAction) {
    case taCount: mode = static_cast<TViewerTakeoffMode>(2); break;
    case taContLine:
    case taSecLine: mode = static_cast<TViewerTakeoffMode>(1); break;
    case taArea: mode = static_cast<TViewerTakeoffMode>(3); break;
    default: break;
    }
    v->setTakeoffMode(mode);
}

void TfrmAdvOSTakeoffMulti::hideEvent(QHideEvent* event)
{
    // The band is taken off while the viewer is still visible, and the viewer's helper windows are
    // hidden last so they don't stay on screen alone.
    RubberBandOff();
    TfrmAdvOSTakeoff_Base::hideEvent(event);
    if (TQMRCustomViewer* v = SelectedViewer())
        v->HideWindows();
}

int TfrmAdvOSTakeoffMulti::StartFunction(const QString& sCaption, TTabletAction tAction)
{
    // Selecting the same viewer again resets what it allows. The lines below then only take away,
    // so a restriction from the last function doesn't linger.
    SelectViewer(SelectedViewer());
    atbVector->setVisible(atbVector->isVisible() && tAction != taNone);
    HideLayerPanelFor(tAction);
    for (TAction* a : {actSelectLayers, actLayers, actLayerList})
        a->setEnabled(a->isEnabled() && tAction != taNone);
    // Pairs with RestoreEntitySelection, which finishScale and finishDeskew call, so the user's
    // entity selection survives these functions.
    if (tAction == taScale || tAction == taDeskew || tAction == taRotateDeskew)
        SaveEntitySelection();
    CheckTakeoffSize();
    return TfrmAdvOSTakeoff_Base::StartFunction(sCaption, tAction);
}

int TfrmAdvOSTakeoffMulti::StartScale()
{
    if (SelectedViewer())
        SelectedViewer()->setVisible(true);
    // The base's return value is dropped on purpose of order: its setup has to be finished before
    // ShowTakeoff, whose result is what the caller gets.
    TfrmAdvOSTakeoff_Base::StartScale();
    return ShowTakeoff();
}

void TfrmAdvOSTakeoffMulti::PrepareWindow()
{
    TfrmAdvOSTakeoff_Base::PrepareWindow();
    if (SelectedViewer() == DXFViewer)
        PrepareHatches();
    const double factor = QMRDrawListOS1->Factor();
    // For metric units the text is 3936.9996 / f, so a factor of 250 shows as about 15.748, and 0
    // shows as Unknown to avoid the division. Other units show f / 1200, so 96 becomes 0.08.
    auto factorText = [this](double f) {
        if (QMRDrawListOS1->Units() == 2)
            return f == 0 ? QStringLiteral("Unknown")
                          : platform::FloatToStrFixedPrecision(3936.9996 / f, 6, 4, fmt());
        return platform::FloatToStrFixedPrecision(f / 1200, 10, 4, fmt());
    };
    QString label = QStringLiteral("Factor: ") + factorText(factor);
    // The second factor is added for a dual scale alone, and not while it is still 0.
    if (QMRDrawListOS1->DualScale() && QMRDrawListOS1->FactorY() != 0)
        label += QStringLiteral("-") + factorText(QMRDrawListOS1->FactorY());
    Label3->setText(label);
    sbInfo[3]->setText(Label4->text() + QStringLiteral("  ") + Label3->text());
    fFileSaved = false;
    const bool takeoff = fTabletAction != taNone;
    // Must come before ShowMagPanWindows at the end, which tests whether these items are enabled.
    mnuViewMagnifierWindow->setEnabled(takeoff);
    mnuViewPanWindow->setEnabled(takeoff);
    PrepareEntityActions(takeoff);
    // Both windows are closed first, so one left open by the last function goes away unless its
    // menu item still asks for it.
    if (TQMRCustomViewer* v = SelectedViewer()) {
        v->setPanWindowVisible(false);
        v->setMagWindowVisible(false);
    }
    fIgnoreViewChanges = false;
    RubberBandOff();
    // The viewer's takeoff mode is set again once the window shows.
    ShowMagPanWindows();
}

void TfrmAdvOSTakeoffMulti::FinishCapture()
{
    // Has to come before the base's FinishCapture, which can end the window. SelectViewer reads
    // these sizes back for the next use of the drawing.
    if (fTabletAction == taScale && SelectedViewer() && QMRDrawListOS1->DrawingIndex() >= 0) {
        QMRDrawListOS1->DrawingListOS()->setPanWindowHeight(SelectedViewer()->PanWindowHeight());
        QMRDrawListOS1->DrawingListOS()->setPanWindowWidth(SelectedViewer()->PanWindowWidth());
    }
    TfrmAdvOSTakeoff_Base::FinishCapture();
}

// ---------------------------------------------------------------------------
// Status bar and drawing information
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::ShowDrawingName(const QString& FileName, int Page, TQMRViewerType ViewerType)
{
    QLabel* panel = sbInfo[0];
    const QFontMetrics fm(panel->font());
    TQMRCustomViewer* v = SelectedViewer();
    const bool paged = v && v->Pages() >= 2;
    // The room left after the fixed text, with XX holding the place of a two-digit page number.
    const int available =
        panel->width() - fm.horizontalAdvance(paged ? QStringLiteral("Dwg: , Page XX") : QStringLiteral("Dwg: "));
    // The tooltip always carries the full name, however much the panel has to cut.
    sbInfoBar->setToolTip(FileName + QStringLiteral(", Page ") + QString::number(Page));
    auto width = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
    QString text;
    // Three steps: the full name if it fits, then MinimizeName, then the end of the name with
    // characters cut from the left. The end is kept because it tells similar paths apart.
    if (width(FileName) <= available) {
        text = QStringLiteral("Dwg: ") + FileName;
    } else {
        const QString shortened = MinimizeName(FileName, available, width);
        if (width(shortened) <= available) {
            text = QStringLiteral("Dwg: ") + shortened;
        } else {
            QString rest = FileName;
            const int room = available - width(QStringLiteral(" ... "));
            // Ends even in a panel with no room at all: the name runs empty and "Dwg: ..."
            // remains.
            while (!rest.isEmpty() && width(rest) > room)
                rest.remove(0, 1);
            text = QStringLiteral("Dwg: ...") + rest;
        }
    }
    if (paged)
        text += QStringLiteral(", Page ") + QString::number(Page);
    panel->setText(text);
    sbInfo[2]->setText(ViewerTypeToStr(ViewerType, LEADViewer->IsVector()));
}

void TfrmAdvOSTakeoffMulti::UpdateStatusPanels()
{
    TQMRCustomViewer* v = SelectedViewer();
    if (!v)
        return;
    // The base fills the panels first, and the viewer's texts then replace them.
    TfrmAdvOSTakeoff_Base::UpdateStatusPanels();
    if (v->DrawingLoaded()) {
        v->UpdatePanWindow();
        sbDigitizer[0]->setText(QStringLiteral("Zoom: ") + platform::FloatToStrFixedPrecision(v->Scale(), 6, 2, fmt()));
    }
    // Selecting entities is written second, so it wins when snapping is on as well. With both off
    // the base's text stays.
    if (v->SupportsEntitySnap()) {
        if (v->EntitySnap())
            sbDigitizer[1]->setText(QStringLiteral("Snap: Entity Pt."));
        if (v->SelectEntityEnable())
            sbDigitizer[1]->setText(QStringLiteral("Select Entity"));
    }
}

QString TfrmAdvOSTakeoffMulti::GetDrawingInfoText()
{
    TQMRCustomViewer* v = SelectedViewer();
    // DrawingLoaded is asked too, since a viewer may still hold another drawing than the current
    // one.
    if (!v || !DrawingLoaded())
        return QStringLiteral("No drawing loaded.");
    QString text = v->DrawingInfo() + QStringLiteral("\n");
    // An unset or unknown unit adds no line, while the scales and factors below are listed in any
    // case.
    switch (QMRDrawListOS1->Units()) {
    case 1: text += QStringLiteral("Units: English (Arch)\n"); break;
    case 2: text += QStringLiteral("Units: Metric\n"); break;
    case 3: text += QStringLiteral("Units: English (Eng)\n"); break;
    default: break;
    }
    auto f2 = [](double f) { return platform::FloatToStrFixedPrecision(f, 8, 2, fmt()); };
    text += QStringLiteral("X Scale: ") + QMRDrawListOS1->Scale() + QStringLiteral("\n");
    text += QStringLiteral("X Factor: ") + f2(QMRDrawListOS1->Factor()) + QStringLiteral("\n");
    text += QStringLiteral("Adj X Factor: ") + f2(QMRDrawListOS1->AdjFactor()) + QStringLiteral("\n");
    text += QStringLiteral("Y Scale: ") + QMRDrawListOS1->YScale() + QStringLiteral("\n");
    text += QStringLiteral("Y Factor: ") + f2(QMRDrawListOS1->FactorY()) + QStringLiteral("\n");
    text += QStringLiteral("Adj Y Factor: ") + f2(QMRDrawListOS1->AdjFactorY()) + QStringLiteral("\n");
    return text;
}

void TfrmAdvOSTakeoffMulti::ShowDrawingInfo()
{
    QMRShowMessage(QStringLiteral("Drawing Information"), GetDrawingInfoText(), mtInformation, TMsgDlgButtons{mbOK}, 0);
    platform::setScreenCursor(platform::crDefault);
}

void TfrmAdvOSTakeoffMulti::ShowMemoryInfo()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    QString text;
    // Files under /proc report a size of 0, so the text is read to its end and not by size. If the
    // file can't be opened, the empty text gives a message full of zeros.
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromLatin1(f.readAll());
    QMRShowMessage(QStringLiteral("Memory Information"), MemoryInfoText(MemoryStatusFromMeminfo(text)), mtInformation,
                   TMsgDlgButtons{mbOK}, 0);
}

void TfrmAdvOSTakeoffMulti::mnuHelpDrawingInfoClick(bool Shift)
{
    if (Shift)
        ShowMemoryInfo();
    else
        ShowDrawingInfo();
}

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

void TfrmAdvOSTakeoffMulti::ApplyCurrentStyle()
{
    // With styles on, the chosen style supplies all five properties. Otherwise each comes from its
    // own simple control, and each call repaints by itself.
    if (GetUseStyles()) {
        SelectStyleFromCombo();
        return;
    }
    ChangePointStyle(cmbPointStyle->currentIndex());
    ChangeLineStyle(cmbLineStyle->currentIndex());
    ChangeFillStyle(FillStyleDisplay1->SelectedFill());
    ChangeLineWidth(seWidth->value());
    ChangeLineColor(ColorBox1->SelectedColor());
}

void TfrmAdvOSTakeoffMulti::SelectStyleFromCombo()
{
    TfrmAdvOSTakeoff_Base::SelectStyleFromCombo();
    // The base updates the style set from the combo first, so the index read here is already the
    // new one.
    StyleSetItemClick(QMRStyleSet1->StyleIndex());
}

void TfrmAdvOSTakeoffMulti::StyleSetItemClick(int StyleIndex)
{
    // A negative index means no style is chosen, and the draw list keeps its current look.
    if (StyleIndex < 0)
        return;
    // The set has to switch first, because the getters below answer for its current style.
    QMRStyleSet1->setStyleIndex(StyleIndex);
    QMRDrawListOS1->setFillStyle(QMRStyleSet1->FillStyle());
    QMRDrawListOS1->setLineColor(QMRStyleSet1->LineColor());
    QMRDrawListOS1->setLineStyle(QMRStyleSet1->LineStyle());
    QMRDrawListOS1->setLineWidth(QMRStyleSet1->LineWidth());
    QMRDrawListOS1->setPointStyle(QMRStyleSet1->PointStyle());
    // SetStyle may have stored this index already, so it isn't set a second time.
    if (QMRDrawListOS1->Style() != StyleIndex)
        QMRDrawListOS1->setStyle(StyleIndex);
    RefreshDrawing();
}

void TfrmAdvOSTakeoffMulti::SimpleLineColorChange(TColor Color)
{
    // The Simple handlers do two things: change the current takeoff and make the value the default
    // for the drawing list. The save writes those defaults under the Last keys, so the choice
    // returns next time.
    ChangeLineColor(Color);
    QMRDrawListOS1->DrawingList()->setDefaultLineColor(Color);
}
void TfrmAdvOSTakeoffMulti::SimpleLineWidthChange(int Width)
{
    ChangeLineWidth(Width);
    QMRDrawListOS1->DrawingList()->setDefaultLineWidth(Width);
}
void TfrmAdvOSTakeoffMulti::SimpleLineStyleChange(int Style)
{
    ChangeLineStyle(Style);
    QMRDrawListOS1->DrawingList()->setDefaultLineStyle(static_cast<TPenStyle>(Style));
}
void TfrmAdvOSTakeoffMulti::SimpleFillStyleChange(int Style)
{
    ChangeFillStyle(Style);
    QMRDrawListOS1->DrawingList()->setDefaultFillStyle(Style);
}
void TfrmAdvOSTakeoffMulti::SimplePointStyleChange(int Style)
{
    ChangePointStyle(Style);
    // The controls work with plain numbers, so the index must match the order of the point style
    // values.
    QMRDrawListOS1->DrawingList()->setDefaultPointStyle(static_cast<TKXPointStyle>(Style));
}

void TfrmAdvOSTakeoffMulti::RefreshDrawing()
{
    // The band goes before the repaint is asked for, so none of it is left over the new picture.
    RubberBandOff();
    if (SelectedViewer())
        SelectedViewer()->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::styleChange(const std::function<void()>& Change)
{
    // Shared frame of the style changes: band off, change, repaint. An idle window skips the
    // repaint.
    RubberBandOff();
    Change();
    if (fTabletAction != taNone && SelectedViewer())
        SelectedViewer()->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::ChangeLineColor(TColor Color)
{
    // While fbtnBusy is set the colour control is being changed by code, so its signal is not
    // taken as a user's choice.
    if (fbtnBusy)
        return;
    styleChange([&] {
        // The base class name must stay in this call. Without it the function would call itself
        // without end. The same holds for the style functions below.
        TfrmAdvOSTakeoff_Base::ChangeLineColor(Color);
        // The band takes the new colour too, so the line being drawn looks like the one that will
        // be captured.
        QMRRubberband.setLineColor(Color);
    });
}

void TfrmAdvOSTakeoffMulti::ChangeLineStyle(int Value)
{
    styleChange([&] { TfrmAdvOSTakeoff_Base::ChangeLineStyle(Value); });
}

void TfrmAdvOSTakeoffMulti::ChangePointStyle(int Value)
{
    styleChange([&] { TfrmAdvOSTakeoff_Base::ChangePointStyle(Value); });
}

void TfrmAdvOSTakeoffMulti::ChangeFillStyle(int Value)
{
    styleChange([&] { TfrmAdvOSTakeoff_Base::ChangeFillStyle(Value); });
}

void TfrmAdvOSTakeoffMulti::ChangeLineWidth(int Value)
{
    styleChange([&] { TfrmAdvOSTakeoff_Base::ChangeLineWidth(Value); });
}
