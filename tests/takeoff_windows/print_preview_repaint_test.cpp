// The page view of the print preview after a change shows what a preview
// opened afresh on the same state shows, pixel for pixel: after a scale
// change, a change of the cells' styles, of the cells, of the print font and
// of the page (landscape, the quarter turn). What the painting keeps between
// pages (brushes, text glyphs, figure points) must never show an older state.
#include "print_preview_support.h"

#include "common/raster_fixtures.h"
#include "drawings/ui/vector_viewer.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QToolButton>

#include <cmath>
#include <vector>

namespace {

// The look and place of one cell of the takeoff.
struct CellSpec {
    QString ref;
    TTabletAction kind = taArea;
    double cx = 0, cy = 0, radius = 0;
    TColor colour = 0x0000FF;
    int fill = 4;
    int width = 1;
};

std::vector<CellSpec> someCells()
{
    std::vector<CellSpec> cells;
    const TColor colours[] = {0x0000FF, 0x00AA00, 0xFF0000, 0x00AAAA};
    for (int i = 0; i < 8; ++i) {
        CellSpec c;
        c.ref = QStringLiteral("B") + QString::number(i + 2);
        c.kind = i == 5 ? taSecLine : taArea;
        c.cx = 150 + (i % 4) * 220;
        c.cy = 200 + (i / 4) * 350;
        c.radius = 40 + 15 * i;
        c.colour = colours[i % 4];
        c.fill = i % 3 == 0 ? 0 : 2 + i;
        c.width = 1 + i % 3;
        cells.push_back(c);
    }
    return cells;
}

struct PreviewRepaint : PreviewFixture {
    TdlgShellOpenAdv open;
    TfrmAdvOSTakeoffMulti w;

    // 1100 x 1400 pixels at 100 per inch: a grid of black lines.
    QString pagePath()
    {
        const QString path = dir.filePath(QStringLiteral("grid.tif"));
        if (QFileInfo::exists(path))
            return path;
        testsupport::TiffPage p;
        p.width = 1100;
        p.height = 1400;
        p.bitsPerSample = 1;
        p.photometric = PHOTOMETRIC_MINISWHITE;
        p.dpiX = p.dpiY = 100;
        p.pixel = [](int x, int y) { return (x % 100 < 2 || y % 100 < 2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
        EXPECT_TRUE(testsupport::WriteTiff(path, {p}));
        return path;
    }

    void SetUp() override
    {
        w.setOpenDialog(&open);
        w.resize(900, 700);
        ASSERT_TRUE(w.LoadDrawingFile(pagePath(), 1, false));
        w.doRestoretoFullSize();
        auto* dl = w.QMRDrawListOS1;
        dl->setUnits(1);
        dl->setFactor(96);
    }

    // The takeoff window's draw list holds exactly these cells.
    void takeCells(const std::vector<CellSpec>& cells)
    {
        auto* dl = w.QMRDrawListOS1;
        for (const CellSpec& c : cells) {
            dl->setSRC(c.ref);
            dl->setTabletAction(c.kind);
            dl->DrawingListOS()->celllist()->setDrawingIndex(0);
            dl->setLineColor(c.colour);
            dl->setFillStyle(c.fill);
            dl->setLineWidth(c.width);
            dl->CurrentList()->Clear();
            const int n = 120;
            for (int i = 0; i < n; ++i) {
                const double a = i * 2 * M_PI / n;
                dl->AddPoint(c.cx + c.radius * std::cos(a), c.cy + c.radius * std::sin(a), i == 0 ? daMove : daLine);
            }
            dl->AddPoint(c.cx + c.radius, c.cy, c.kind == taArea ? daClose : daLine);
        }
    }

    // A preview of the cells, opened as the takeoff window opens it.
    std::unique_ptr<TfrmAdvPrintPrvwOSM> openPreview(const std::vector<CellSpec>& cells)
    {
        auto p = makePreview();
        fill(*p, cells);
        p->setSelectedViewer(w.LEADViewer);
        p->setLEADViewer(w.LEADViewer);
        p->setFileType(pqft_LEAD);
        p->setSuppressScaleMessage(true);
        EXPECT_TRUE(p->LoadDrawingFile(pagePath(), 1, 0));
        p->setDrawingRect(w.LEADViewer->DrawingRectangle());
        p->FormShow();
        return p;
    }

    // The preview's cells become these.
    void fill(TfrmAdvPrintPrvwOSM& p, const std::vector<CellSpec>& cells)
    {
        auto* dl = w.QMRDrawListOS1;
        p.PrintClear();
        p.setPrintUnits(1);
        p.setPrintFactor(96);
        dl->DrawingListOS()->CopyDrawingInfo(*p.DrawList()->DrawingListOS());
        for (const CellSpec& c : cells) {
            dl->setSRC(c.ref);
            p.PrintAppend(dl->compressDrawing(), c.ref);
        }
    }

    static void chooseScale(TfrmAdvPrintPrvwOSM& p, int index)
    {
        p.cmbScale->setCurrentIndex(index);
        p.cmbScaleChange();
    }

    static QImage view(TfrmAdvPrintPrvwOSM& p)
    {
        QImage image(p.pbCAD->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        p.pbCAD->render(&image);
        return image;
    }
};

TEST_F(PreviewRepaint, AfterAScaleChangeTheViewIsThatOfAFreshPreview)
{
    const std::vector<CellSpec> cells = someCells();
    takeCells(cells);
    QImage changed, first;
    int fitted = -1;
    {
        auto p = openPreview(cells);
        fitted = p->cmbScale->currentIndex();
        ASSERT_GT(fitted, 0);
        first = view(*p);
        // There and back again, then one step on.
        chooseScale(*p, fitted + 1);
        view(*p);
        chooseScale(*p, fitted);
        EXPECT_EQ(view(*p), first);
        // The takeoff was painted from what the painting before read.
        EXPECT_TRUE(p->DrawList()->PreviewReadingReused());
        chooseScale(*p, fitted + 2);
        changed = view(*p);
    }
    EXPECT_NE(changed, first);
    auto fresh = openPreview(cells);
    chooseScale(*fresh, fitted + 2);
    EXPECT_EQ(view(*fresh), changed);
}

TEST_F(PreviewRepaint, AfterAStyleOrCellChangeTheViewIsThatOfAFreshPreview)
{
    const std::vector<CellSpec> cells = someCells();
    std::vector<CellSpec> restyled = cells;
    for (CellSpec& c : restyled) {
        c.colour = 0xAA00AA;
        c.fill = c.fill == 0 ? 7 : 0;
        c.width = 2;
    }
    std::vector<CellSpec> moved = cells;
    moved.pop_back();
    moved[0].cx += 60;
    moved[1].radius *= 2;
    moved[2].kind = taSecLine;

    for (const std::vector<CellSpec>* next : {&restyled, &moved}) {
        SCOPED_TRACE(next == &restyled ? "style" : "cells");
        takeCells(cells);
        QImage before, after;
        int scale = -1;
        {
            auto p = openPreview(cells);
            scale = p->cmbScale->currentIndex() + 1;
            chooseScale(*p, scale);
            before = view(*p);
            takeCells(*next);
            // The same preview shown again with the changed cells: fitted
            // to them, then at the scale chosen before.
            fill(*p, *next);
            p->FormShow();
            chooseScale(*p, scale);
            after = view(*p);
        }
        EXPECT_NE(after, before);
        auto fresh = openPreview(*next);
        chooseScale(*fresh, scale);
        EXPECT_EQ(view(*fresh), after);
    }
}

TEST_F(PreviewRepaint, AfterAFontOrPageChangeTheViewIsThatOfAFreshPreview)
{
    const std::vector<CellSpec> cells = someCells();
    takeCells(cells);
    TFont large;
    large.setName(QStringLiteral("Arial"));
    large.setSize(14);

    enum Change { Font, Landscape, Turn };
    const auto apply = [&large](TfrmAdvPrintPrvwOSM& p, Change change) {
        switch (change) {
        case Font:
            p.setPrintFont(large);
            p.RedrawPage();
            break;
        case Landscape:
            p.sbPort_Land->setChecked(true);
            p.sbPort_LandClick();
            break;
        case Turn:
            p.sbRotCCW->setChecked(true);
            p.sbRotCCWClick();
            break;
        }
    };
    // The raster page is the window's: turned back before the next preview.
    const auto turnBack = [](TfrmAdvPrintPrvwOSM& p) {
        p.sbRotCW->setChecked(true);
        p.sbRotCWClick();
    };
    for (Change change : {Font, Landscape, Turn}) {
        SCOPED_TRACE(int(change));
        QImage before, after;
        {
            auto p = openPreview(cells);
            before = view(*p);
            apply(*p, change);
            after = view(*p);
            turnBack(*p);
        }
        EXPECT_NE(after, before);
        auto fresh = openPreview(cells);
        apply(*fresh, change);
        EXPECT_EQ(view(*fresh), after);
        turnBack(*fresh);
    }
}

// A change made between a scale change and the painting that follows it
// (the painting may map what the last one read of the cells) is shown as a
// fresh preview shows it: a cell added, a cell's points or record changed in
// place, a cell taken out, the measurements switched off, the decimals, the
// styles.
TEST_F(PreviewRepaint, AChangeRightAfterAScaleChangeIsShownAsAFreshPreviewShowsIt)
{
    const std::vector<CellSpec> cells = someCells();
    CellSpec extra;
    extra.ref = QStringLiteral("C9");
    extra.cx = 260;
    extra.cy = 375;
    extra.radius = 60;
    extra.colour = 0x008800;
    extra.fill = 6;
    std::vector<CellSpec> withExtra = cells;
    withExtra.push_back(extra);
    takeCells(withExtra);

    enum Change { Added, PointsMoved, RecordChanged, Deleted, MeasurementsOff, Decimals };
    const auto apply = [this, &extra](TfrmAdvPrintPrvwOSM& p, Change change) {
        TQMRAdvDrawListN* dl = p.DrawList();
        TQMRCustomCellList* cells = dl->DrawingListOS()->celllist();
        switch (change) {
        case Added:
            w.QMRDrawListOS1->setSRC(extra.ref);
            p.PrintAppend(w.QMRDrawListOS1->compressDrawing(), extra.ref);
            break;
        case PointsMoved: {
            // The last point of the first cell left out: the figure closes
            // at the point before.
            TQMRPointList* points = cells->Objects(0);
            ASSERT_TRUE(points);
            for (int i = 0; i < 40; ++i)
                points->Delete(points->Count() - 2);
            break;
        }
        case RecordChanged: {
            const int keep = cells->CellIndex();
            cells->setCellIndex(1);
            cells->setLineColor(0x880088);
            cells->setFillStyle(0);
            cells->setCellIndex(keep);
            break;
        }
        case Deleted:
            cells->Delete(2);
            break;
        case MeasurementsOff:
            p.sbMeasurements->setChecked(false);
            p.sbMeasurementsClick();
            break;
        case Decimals:
            dl->setNumDecimals(0);
            break;
        }
    };
    for (Change change : {Added, PointsMoved, RecordChanged, Deleted, MeasurementsOff, Decimals}) {
        SCOPED_TRACE(int(change));
        QImage scaled, after;
        int scale = -1;
        {
            auto p = openPreview(cells);
            p->sbMeasurements->setChecked(true);
            p->sbMeasurementsClick();
            const int fitted = p->cmbScale->currentIndex();
            scale = fitted + 1;
            view(*p);
            chooseScale(*p, scale);
            scaled = view(*p);
            chooseScale(*p, fitted);
            view(*p);
            chooseScale(*p, scale);
            apply(*p, change);
            after = view(*p);
            EXPECT_FALSE(p->DrawList()->PreviewReadingReused());
        }
        EXPECT_NE(after, scaled);
        auto fresh = openPreview(cells);
        fresh->sbMeasurements->setChecked(true);
        fresh->sbMeasurementsClick();
        apply(*fresh, change);
        chooseScale(*fresh, scale);
        EXPECT_EQ(view(*fresh), after);
    }
}

} // namespace

// The page view paints on its image what its painting recorded in a
// picture paints when played onto the image: the kept label images, glyphs
// and figure points of a raster canvas give the pixels of the labels, texts
// and figures painted anew. At two scales, the second one the first
// reading reused. The drawing and the border are left out: a raster page
// is scaled for the screen by the view and for other devices by the
// painter, and a picture plays the border's pen a pixel apart.
TEST_F(PreviewRepaint, TheViewIsWhatItsPaintingPlayedFromAPicturePaints)
{
    const std::vector<CellSpec> cells = someCells();
    takeCells(cells);
    auto p = openPreview(cells);
    const int fitted = p->cmbScale->currentIndex();
    ASSERT_TRUE(p->sbMeasurements->isChecked());
    p->sbDrawing->setChecked(false);
    p->sbBorder->setChecked(false);
    for (const int scale : {fitted, fitted + 1}) {
        chooseScale(*p, scale);
        const QImage direct = view(*p);
        QPicture picture;
        picture.setBoundingRect(QRect(QPoint(0, 0), p->pbCAD->size()));
        p->pbCAD->render(&picture);
        QImage played(p->pbCAD->size(), QImage::Format_RGB32);
        played.fill(Qt::black);
        {
            QPainter g(&played);
            picture.play(&g);
        }
        EXPECT_EQ(direct, played) << "scale " << scale;
    }
}
