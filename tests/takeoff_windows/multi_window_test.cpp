// The multi-drawing takeoff window: settings, the viewer switch, the tablet
// context, status texts, drawing information, the loader decision and the
// takeoff calls of its component.
#include "multi_support.h"

#include "common/dialog_test_support.h"
#include "common/qstring_printer.h"
#include "drawings/ui/qmr_drawing_cache.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/screen.h"
#include "takeoff_model/current_values.h"

#include <QFile>

namespace {

// Binds the component to the Takeoff section, so that its window saves to and restores from
// takeoff.ini in the fixture's directory. The tests prepare that file with write() and look into
// it with read(), past the window's own code, and build a second component on the same file when
// they need a window that has not restored yet.
struct MultiWindow : MultiFixture {
    MultiWindow() { iface->setINISection(QStringLiteral("Takeoff")); }
    QString ini() const { return dir.filePath(QStringLiteral("takeoff.ini")); }
    void write(const QString& key, int value)
    {
        platform::IniFile f(ini());
        f.WriteInteger(QStringLiteral("Takeoff"), key, value);
    }
    // -99 stands for a missing key: comparing with it tells whether a save wrote the key at all,
    // whatever its value.
    int read(const QString& key, int def = -99) const
    {
        platform::IniFile f(ini());
        return f.ReadInteger(QStringLiteral("Takeoff"), key, def);
    }
    TQMRCustomDrawingList& drawings() { return *window().QMRDrawListOS1->DrawingList(); }
    bool openQuietly(const QString& file, int page = 1)
    {
        // Skipped when the window has restored already: a repeated restore would overwrite
        // settings that a test changed after the first open.
        if (!window().HaveRestored())
            window().RestoreSettings();
        window().setSuppressAcceptDrawing(true);
        return iface->Digitize_OpenDrawingFile(file, page, false);
    }
};

TEST_F(MultiWindow, SettingsDefaultsOfAnEmptyStore)
{
    window().RestoreSettings();
    EXPECT_TRUE(window().UseVector());
    EXPECT_FALSE(window().UseAcrobat());
    EXPECT_TRUE(window().EnableAutoScroll());
    EXPECT_TRUE(window().HideEmptyLayers());
    EXPECT_TRUE(window().ShowLayerPanel());
    EXPECT_TRUE(window().EnableTrace());
    EXPECT_EQ(window().TraceResolution(), 1);
    EXPECT_EQ(window().RubberbandWidth(), 1);
    EXPECT_EQ(window().QMRDrawListOS1->GridColor(), 12639424u);
    EXPECT_TRUE(window().mnuOptPanningShowTakeoff->isChecked());
    EXPECT_FALSE(window().mnuViewPanWindow->isChecked());
    EXPECT_EQ(drawings().DefaultLineColor(), 0xFF0000u);
    EXPECT_EQ(drawings().DefaultLineWidth(), 2);
    EXPECT_EQ(drawings().DefaultFillStyle(), 5);
    EXPECT_TRUE(viewer().Anti_Aliasing());
}

// Changes settings away from their defaults, for example trace resolution 1 to 2 and line width 2
// to 4, saves, and restores in a second window. A value that was not stored or not read would come
// back as its default and fail.
TEST_F(MultiWindow, SettingsRoundTrip)
{
    window().RestoreSettings();
    window().setEnableAutoScroll(false);
    window().setTraceResolution(2);
    window().setEnableTrace(false);
    window().setRubberbandWidth(3);
    window().setHideEmptyLayers(false);
    window().mnuViewPanWindow->setChecked(true);
    drawings().setDefaultLineColor(0x00FF00);
    drawings().setDefaultLineWidth(4);
    window().SaveSettings();
    EXPECT_EQ(read(QStringLiteral("Trace Resolution")), 2);
    EXPECT_EQ(read(QStringLiteral("Last Line Color")), 0x00FF00);

    auto other = makeComponent();
    other->setINISection(QStringLiteral("Takeoff"));
    TfrmAdvOSTakeoffMulti& w = *other->Window();
    w.RestoreSettings();
    EXPECT_FALSE(w.EnableAutoScroll());
    EXPECT_EQ(w.TraceResolution(), 2);
    EXPECT_FALSE(w.EnableTrace());
    EXPECT_EQ(w.RubberbandWidth(), 3);
    EXPECT_FALSE(w.HideEmptyLayers());
    EXPECT_TRUE(w.mnuViewPanWindow->isChecked());
    EXPECT_EQ(w.QMRDrawListOS1->DrawingList()->DefaultLineColor(), 0x00FF00u);
    EXPECT_EQ(w.QMRDrawListOS1->DrawingList()->DefaultLineWidth(), 4);
}

TEST_F(MultiWindow, PdfRulesOnRestore)
{
    struct Case {
        int acrobat, vector;
        bool useVector;
    };
    // Stored acrobat and vector flags, then the expected UseVector. Just the first row departs
    // from the stored vector flag: with both at 0 the restore turns vector on. With acrobat at 1
    // and vector at 0 vector stays off, although Acrobat itself is reported as not in use.
    const Case cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acrobat << c.vector);
        write(QStringLiteral("Use Acrobat"), c.acrobat);
        write(QStringLiteral("Use Vector PDF"), c.vector);
        auto comp = makeComponent();
        comp->setINISection(QStringLiteral("Takeoff"));
        comp->Window()->RestoreSettings();
        EXPECT_EQ(comp->Window()->UseVector(), c.useVector);
        // Acrobat does not exist here: it is never in use.
        EXPECT_FALSE(comp->UseAcrobat());
    }
}

// The first UseAcrobat() call restores the settings by itself: nothing here calls RestoreSettings,
// yet UseVector turns from its default true to the stored false. The second call must leave the
// window's values alone; a new read of the stored 0 would turn vector off again.
TEST_F(MultiWindow, UseAcrobatRestoresOnlyOnce)
{
    write(QStringLiteral("Use Vector PDF"), 0);
    write(QStringLiteral("Use Acrobat"), 1);
    EXPECT_FALSE(iface->UseAcrobat());
    EXPECT_FALSE(window().UseVector());
    // A value handed back since then is not dropped by a second read.
    window().setUseVector(true);
    EXPECT_FALSE(iface->UseAcrobat());
    EXPECT_TRUE(window().UseVector());
}

TEST_F(MultiWindow, LastStyleKeysWithAndWithoutStyles)
{
    write(QStringLiteral("Last Line Color"), 0x123456);
    write(QStringLiteral("Last Fill Pattern"), 7);
    {
        // Without styles each default is read from its key.
        window().RestoreSettings();
        EXPECT_EQ(drawings().DefaultLineColor(), 0x123456u);
        EXPECT_EQ(drawings().DefaultFillStyle(), 7);
        EXPECT_EQ(drawings().DefaultLineWidth(), 2);
    }
    // With styles a stored value is not applied; a gap gets the table's default.
    auto styled = makeComponent();
    styled->setINISection(QStringLiteral("Takeoff"));
    TfrmAdvOSTakeoffMulti& w = *styled->Window();
    w.QMRDrawListOS1->setUseStyles(true);
    // The two values take different paths: the colour has a key with 0x123456 in the file, and the
    // list keeps 0x0000AA; the width has no key, and its 9 is replaced by 2.
    w.QMRDrawListOS1->DrawingList()->setDefaultLineColor(0x0000AA);
    w.QMRDrawListOS1->DrawingList()->setDefaultLineWidth(9);
    w.RestoreSettings();
    EXPECT_EQ(w.QMRDrawListOS1->DrawingList()->DefaultLineColor(), 0x0000AAu);
    EXPECT_EQ(w.QMRDrawListOS1->DrawingList()->DefaultLineWidth(), 2);
    // And they are not written with styles.
    QFile::remove(ini());
    // The file was removed first, so a key found now was written by this save. The missing line
    // colour shows that styles keep it out, and the trace resolution shows that the save did run.
    w.SaveSettings();
    EXPECT_EQ(read(QStringLiteral("Last Line Color")), -99);
    EXPECT_EQ(read(QStringLiteral("Trace Resolution")), 1);
}

TEST_F(MultiWindow, AntialiasingAndSnapToObjectAreWrittenButNeverRead)
{
    window().RestoreSettings();
    window().SaveSettings();
    EXPECT_NE(read(QStringLiteral("Antialiasing")), -99);
    EXPECT_NE(read(QStringLiteral("Snap to Object")), -99);
    // These are the opposites of what the new window is expected to show, so a restore that did
    // read them would fail the two checks below.
    write(QStringLiteral("Antialiasing"), 0);
    write(QStringLiteral("Snap to Object"), 1);
    auto other = makeComponent();
    other->setINISection(QStringLiteral("Takeoff"));
    other->Window()->RestoreSettings();
    EXPECT_TRUE(other->Window()->LEADViewer->Anti_Aliasing());
    EXPECT_FALSE(other->Window()->actSnapEntityPoint->isChecked());
}

TEST_F(MultiWindow, TraceCaptionsAndDistances)
{
    // The 200 dots per inch of this file turn the trace steps into drawing units: 0.05 x 200 = 10,
    // 0.1 x 200 = 20 and 0.2 x 200 = 40.
    const QString file = tiff(QStringLiteral("t.tif"), 1, 400, 300, 200);
    ASSERT_TRUE(openQuietly(file));
    // The millimetres are the inches times 25.4, rounded to one decimal: 1.27, 2.54 and 5.08 give
    // 1.3, 2.5 and 5.1.
    const char* captions[] = {"0.05\" - 1.3mm", "0.1\" - 2.5mm", "0.2\" - 5.1mm"};
    const double inches[] = {0.05, 0.1, 0.2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window().mnuTraceResolutionItems[static_cast<size_t>(i)]->text(), QString::fromUtf8(captions[i]));
        window().mnuTraceResolutionItems[static_cast<size_t>(i)]->trigger();
        EXPECT_EQ(window().TraceResolution(), i);
        EXPECT_TRUE(window().mnuTraceResolutionItems[static_cast<size_t>(i)]->isChecked());
        EXPECT_NEAR(window().TraceDistance(), inches[i] * 200, 1e-9);
    }
}

TEST_F(MultiWindow, ViewerSwitchFollowsTheDrawList)
{
    // Goes to the CAD viewer and back, because both directions must set the shared draw list: its
    // CAD flag and the surface it paints on. A list left on the old surface would draw on a hidden
    // viewer.
    window().SelectViewer(window().DXFViewer);
    EXPECT_EQ(window().SelectedViewer(), window().DXFViewer);
    // isVisibleTo asks whether the viewer would show once the window does; isVisible would be
    // false for children of a window that is not shown.
    EXPECT_FALSE(viewer().isVisibleTo(&window()));
    EXPECT_TRUE(window().actCADColor->isEnabled());
    EXPECT_TRUE(window().QMRDrawListOS1->IsCAD());
    EXPECT_TRUE(window().GetCADScaling());
    EXPECT_FALSE(window().actDeskew->isEnabled());
    EXPECT_EQ(window().QMRDrawListOS1->PaintBox(), window().DXFViewer->DrawingSurface());

    window().SelectViewer(window().LEADViewer);
    EXPECT_EQ(window().SelectedViewer(), window().LEADViewer);
    EXPECT_FALSE(window().DXFViewer->isVisibleTo(&window()));
    EXPECT_FALSE(window().actCADColor->isEnabled());
    EXPECT_FALSE(window().atbCAD->isVisibleTo(&window()));
    EXPECT_FALSE(window().QMRDrawListOS1->IsCAD());
    EXPECT_TRUE(window().actDeskew->isEnabled());
    EXPECT_EQ(window().QMRDrawListOS1->PaintBox(), viewer().DrawingSurface());
    EXPECT_EQ(window().QMRDrawListOS1->DrawCanvas(), viewer().DrawCanvas());
    EXPECT_EQ(viewer().ViewPopupMenu(), window().popView);
}

TEST_F(MultiWindow, TabletContextPerUnits)
{
    auto* dl = window().QMRDrawListOS1;
    // No resolution: the screen's.
    window().OpenTabletContext();
    EXPECT_EQ(dl->XRes(), platform::ScreenPixelsPerInch());
    EXPECT_EQ(window().AxisUnits(), 1);
    EXPECT_TRUE(window().GetTabletOpen());

    // 254 dots per inch make round numbers: with units 2 the resolution is per centimetre, 254 /
    // 2.54 = 100, and with units 1 it stays 254 per inch.
    ASSERT_TRUE(openQuietly(tiff(QStringLiteral("r.tif"), 1, 300, 200, 254)));
    dl->setUnits(2);
    window().OpenTabletContext();
    EXPECT_EQ(window().AxisUnits(), 2);
    EXPECT_NEAR(dl->XRes(), 100, 1e-9);
    EXPECT_NEAR(dl->YRes(), 100, 1e-9);
    dl->setUnits(1);
    window().OpenTabletContext();
    EXPECT_EQ(window().AxisUnits(), 1);
    EXPECT_NEAR(dl->XRes(), 254, 1e-9);
}

TEST_F(MultiWindow, LargestZoom)
{
    // The limit is 400 for the smaller sizes. For the larger ones, size times zoom is held at
    // about 26 million: 100000 x 262 = 26.2 million and 1000000 x 26 = 26 million, with the zoom a
    // whole number.
    EXPECT_DOUBLE_EQ(MaxRasterZoom(4096), 400);
    EXPECT_DOUBLE_EQ(MaxRasterZoom(10000), 400);
    EXPECT_NEAR(MaxRasterZoom(100000), 262, 1e-9);
    EXPECT_NEAR(MaxRasterZoom(1000000), 26, 1e-9);
}

TEST_F(MultiWindow, FirstLoadSetsTheEntry)
{
    // Two pages, 600 by 500 at 150 dots per inch: the entry has to take its resolution, size and
    // grid end from the file, and its page from the request.
    const QString file = tiff(QStringLiteral("e.tif"), 2, 600, 500, 150);
    ASSERT_TRUE(openQuietly(file, 2));
    auto* dl = window().QMRDrawListOS1;
    auto* list = dl->DrawingListOS();
    EXPECT_EQ(list->DrawingCount(), 1);
    EXPECT_EQ(dl->ViewerType(), tv_Raster);
    EXPECT_EQ(dl->DpiX(), 150);
    EXPECT_EQ(dl->SizeX(), 600);
    EXPECT_EQ(dl->SizeY(), 500);
    EXPECT_EQ(dl->Page(), 2);
    EXPECT_FALSE(list->FirstOpen());
    EXPECT_EQ(viewer().PageNo(), 2);
    EXPECT_EQ(window().File_Type(), pqft_LEAD);
    EXPECT_EQ(dl->GridEnd().X, 600);
    EXPECT_EQ(dl->GridEnd().Y, 500);
    // Opening it again while shown changes nothing.
    EXPECT_TRUE(openQuietly(file, 2));
    EXPECT_EQ(list->DrawingCount(), 1);
}

TEST_F(MultiWindow, UnusableFilesSayWhy)
{
    // A file the imaging layer refuses: its message, no drawing, nothing added.
    const QString odd = dir.filePath(QStringLiteral("plan.eps"));
    QFile f(odd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%!PS-Adobe-3.0 EPSF-3.0\n");
    f.close();
    EXPECT_FALSE(openQuietly(odd));
    EXPECT_EQ(dialogMessages, QStringList{QStringLiteral("Error Opening Drawing")});
    EXPECT_FALSE(iface->DrawingLoaded());
    // A takeoff on it: the drawing cannot be loaded.
    double v = 7;
    // The two calls fail at different levels: the window answers 3 when it cannot load the
    // drawing, the component answers 2 before it gets that far. The value starts at 7 so that an
    // output written in spite of the refusal would show.
    EXPECT_EQ(window().StartFunction(QStringLiteral("Takeoff"), taArea), 3);
    EXPECT_EQ(iface->Digitize_Area(v), 2) << "the component refuses without a loaded drawing";
    EXPECT_EQ(v, 7);

    // A missing file: the missing-file dialog, cancelled.
    QString shown;
    // The handler has to be in place before the open call, since the modal dialog holds that call
    // until it is closed. It notes the class of the dialog, then cancels.
    dialogtest::onModal([&](QDialog* d) {
        shown = d->metaObject()->className();
        d->reject();
    });
    EXPECT_FALSE(openQuietly(dir.filePath(QStringLiteral("gone.tif"))));
    EXPECT_EQ(shown, QStringLiteral("TdlgAdvNoFile"));
    EXPECT_FALSE(iface->DrawingLoaded());
}

TEST_F(MultiWindow, UnexpectedViewerType)
{
    const QString file = tiff(QStringLiteral("u.tif"), 1, 100, 100, 100);
    auto* dl = window().QMRDrawListOS1;
    // The entry is built by hand, so that LoadDwg can be called with a viewer type that has no
    // loader.
    dl->DrawingListOS()->AddDrawing(file, 1, 4, 4);
    dl->setFileInfo(file, 1, true);
    dl->setViewerType(tv_Unknown);
    int page = 1;
    EXPECT_FALSE(window().LoadDwg(file, file, 1, page));
    ASSERT_FALSE(messages.log().empty());
    EXPECT_EQ(messages.log().back().Message,
              QStringLiteral("An error has occurred opening ") + file + QStringLiteral(". Unexpected viewer type."));
}

TEST_F(MultiWindow, ViewerTypeDecision)
{
    // Entry type x file type x settings -> loader and the entry's type.
    struct Case {
        const char* name;
        const char* ext;
        TQMRViewerType entry;
        bool useVector;
        const char* loader;
        TQMRViewerType after;
    };
    // For a default entry the extension picks the loader. On a PDF just tv_RasterPDF_L reaches the
    // raster loader; tv_Raster goes to the vector loader and keeps its type. A default PDF entry
    // uses the vector loader with either setting, and the setting decides whether it becomes
    // tv_Vector or tv_RasterPDF. An Acrobat entry becomes tv_Vector even with the setting off.
    const Case cases[] = {
        {"raster default", "tif", tv_Default, true, "raster", tv_Raster},
        {"raster entry", "tif", tv_Raster, true, "raster", tv_Raster},
        {"raster PDF entry", "pdf", tv_RasterPDF_L, true, "raster", tv_RasterPDF_L},
        {"raster type on a pdf", "pdf", tv_Raster, true, "vector", tv_Raster},
        {"pdf default vector", "pdf", tv_Default, true, "vector", tv_Vector},
        {"pdf default raster", "pdf", tv_Default, false, "vector", tv_RasterPDF},
        {"acrobat entry reopens as vector", "pdf", tv_Acrobat, false, "vector", tv_Vector},
        {"vector entry", "pdf", tv_Vector, true, "vector", tv_Vector},
        {"cad default", "dxf", tv_Default, true, "cad", tv_CAD},
    };
    // Runs the real decision in LoadDwg and replaces the three loaders it ends in. Each notes its
    // name and reports failure, so no file is opened.
    struct Recorder : TfrmAdvOSTakeoffMulti {
        QString loader;
        bool LoadRasterDrawing(const QString&, const QString&, int, int&, bool) override
        {
            loader = QStringLiteral("raster");
            return false;
        }
        bool LoadVectorDrawing(const QString&, const QString&, int, int&) override
        {
            loader = QStringLiteral("vector");
            return false;
        }
        bool LoadCADDrawing(const QString&, const QString&, int, int&, bool) override
        {
            loader = QStringLiteral("cad");
            return false;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder w;
        w.RestoreSettings();
        // Set after the restore, which would otherwise put its own value over the row's.
        w.setUseVector(c.useVector);
        const QString file = dir.filePath(QStringLiteral("d.") + QString::fromLatin1(c.ext));
        w.QMRDrawListOS1->DrawingListOS()->AddDrawing(file, 1, 4, 4);
        w.QMRDrawListOS1->setFileInfo(file, 1, true);
        w.QMRDrawListOS1->setViewerType(c.entry);
        int page = 1;
        w.LoadDwg(file, file, 1, page);
        EXPECT_EQ(w.loader, QString::fromLatin1(c.loader));
        EXPECT_EQ(w.QMRDrawListOS1->ViewerType(), c.after);
    }
}

TEST_F(MultiWindow, StoredZoomOrFullSize)
{
    const QString file = tiff(QStringLiteral("z.tif"), 1, 2000, 1600, 100);
    window().show();
    ASSERT_TRUE(openQuietly(file));
    auto* dl = window().QMRDrawListOS1;
    // A first load fits the drawing.
    EXPECT_DOUBLE_EQ(dl->Zoom(), -1);
    // An old project (created by an old version, viewer version below 4) opens at full size.
    dl->setCreationVersion(150995220);
    // Version 2 meets the condition for an old project. The load raises it to 4, so the list is no
    // longer below the limit afterwards.
    dl->DrawingListOS()->setViewerVersion(2);
    dl->setZoom(50);
    int page = 1;
    ASSERT_TRUE(window().LoadDwg(file, file, 1, page));
    EXPECT_EQ(dl->DrawingListOS()->ViewerVersion(), 4);
    EXPECT_TRUE(viewer().Restored());
    window().hide();
}

TEST_F(MultiWindow, StatusTextsAndFactorLabel)
{
    const QString file = tiff(QStringLiteral("status.tif"), 2, 300, 200, 100);
    ASSERT_TRUE(openQuietly(file, 2));
    // Wide enough for the full path of the temporary directory, whose length differs between
    // machines; otherwise the exact comparison could meet a shortened name.
    window().sbInfo[0]->setFixedWidth(2000);
    window().ShowDrawingName(file, 2, tv_Raster);
    EXPECT_EQ(window().sbInfo[0]->text(), QStringLiteral("Dwg: ") + file + QStringLiteral(", Page 2"));
    EXPECT_EQ(window().sbInfoBar->toolTip(), file + QStringLiteral(", Page 2"));
    EXPECT_EQ(window().sbInfo[2]->text(), ViewerTypeToStr(tv_Raster, false));
    // Too narrow: the name is shortened.
    window().sbInfo[0]->setFixedWidth(120);
    window().ShowDrawingName(file, 2, tv_Raster);
    // How much is cut depends on the font and the path, so just the fixed parts are compared: the
    // prefix, the dots and the page, which must survive the shortening.
    EXPECT_TRUE(window().sbInfo[0]->text().startsWith(QStringLiteral("Dwg: ")));
    EXPECT_TRUE(window().sbInfo[0]->text().contains(QStringLiteral("...")));
    EXPECT_TRUE(window().sbInfo[0]->text().endsWith(QStringLiteral(", Page 2")));

    window().UpdateStatusPanels();
    EXPECT_TRUE(window().sbDigitizer[0]->text().startsWith(QStringLiteral("Zoom: ")));

    auto* dl = window().QMRDrawListOS1;
    struct Case {
        int units;
        double factor;
        const char* label;
    };
    // Units 1 and 3 divide the factor by 1200, which is 12 times the drawing's 100 dots per inch:
    // 96 / 1200 = 0.0800. With units 2 the value 3936.9996, about 39.37 x 100, gives 1.0000. A
    // factor of 0 is shown as unknown, not as a number.
    const Case cases[] = {{1, 96, "Factor: 0.0800"}, {3, 1200, "Factor: 1.0000"}, {2, 3936.9996, "Factor: 1.0000"},
                          {2, 0, "Factor: Unknown"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dl->setUnits(c.units);
        dl->setFactor(c.factor);
        window().PrepareWindow();
        EXPECT_EQ(window().Label3->text(), QString::fromLatin1(c.label));
        EXPECT_TRUE(window().sbInfo[3]->text().endsWith(QString::fromLatin1(c.label)));
    }
}

TEST_F(MultiWindow, MinimizeNameShortensLeadingFolders)
{
    // Each character counts as 1, so the limits are string lengths. The 20 characters of the
    // longer path become 16 when the limit is 16, which fits exactly. At 12 the leading slash goes
    // as well, since /.../plan.tif would have 13 characters; .../plan.tif has 12.
    auto width = [](const QString& s) { return static_cast<int>(s.size()); };
    EXPECT_EQ(MinimizeName(QStringLiteral("/a/b/c/plan.tif"), 100, width), QStringLiteral("/a/b/c/plan.tif"));
    EXPECT_EQ(MinimizeName(QStringLiteral("/home/bb/cc/plan.tif"), 16, width), QStringLiteral("/.../cc/plan.tif"));
    EXPECT_EQ(MinimizeName(QStringLiteral("/home/bb/cc/plan.tif"), 12, width), QStringLiteral(".../plan.tif"));
}

TEST_F(MultiWindow, DrawingAndMemoryInformation)
{
    EXPECT_EQ(window().GetDrawingInfoText(), QStringLiteral("No drawing loaded."));
    ASSERT_TRUE(openQuietly(tiff(QStringLiteral("i.tif"), 1, 300, 200, 100)));
    auto* dl = window().QMRDrawListOS1;
    dl->setUnits(2);
    dl->setFactor(100);
    const QString text = window().GetDrawingInfoText();
    EXPECT_TRUE(text.contains(QStringLiteral("\nUnits: Metric\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("X Factor: 100.00\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Adj Y Factor: ") +
                              platform::FloatToStrFixedPrecision(dl->AdjFactorY(), 8, 2,
                                                                 platform::FormatSettings::Display()) +
                              QStringLiteral("\n")));
    window().mnuHelpDrawingInfoClick(false);
    EXPECT_EQ(messages.log().back().Caption, QStringLiteral("Drawing Information"));
    window().mnuHelpDrawingInfoClick(true);
    EXPECT_EQ(messages.log().back().Caption, QStringLiteral("Memory Information"));

    // MemFree is 1 kB and must not count: with MemAvailable the load is (4194304 - 1048576) /
    // 4194304 = 75%, with MemFree it would be close to 100%.
    const TMemoryStatus s = MemoryStatusFromMeminfo(QStringLiteral("MemTotal:  4194304 kB\nMemFree: 1 kB\n"
                                                                   "MemAvailable: 1048576 kB\nSwapTotal: 2097152 kB\n"
                                                                   "SwapFree: 1048576 kB\n"));
    EXPECT_EQ(s.MemoryLoad, 75);
    // Kilobytes are divided by 1024, and virtual memory is the sum of physical memory and paging
    // file: 4096 + 2048 = 6144 in total, 1024 + 1024 = 2048 available.
    EXPECT_EQ(MemoryInfoText(s), QStringLiteral("75% memory in use\n4096 MB of physical memory\n"
                                                "1024 MB of available physical memory\n"
                                                "2048 MB that can be stored in the paging file\n"
                                                "1024 MB available in the paging file\n6144 MB virtual memory\n"
                                                "2048 MB available virtual memory\n"
                                                "0 MB available extended virtual memory"));
}

} // namespace
