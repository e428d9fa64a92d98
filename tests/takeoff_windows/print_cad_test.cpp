// The print preview of a takeoff on a DXF drawing: the page view and the
// PDF file show the takeoff line over the drawing's lines; the turn of the
// CAD content and back.
#include "multi_support.h"
#include "print_preview_support.h"
#include "setup_dialog_support.h"

#include "common/dialog_test_support.h"
#include "drawings/ui/cad_panel.h"
#include "platform_cad/dxf_fixture.h"
#include "takeoff_model/report_page.h"

#include <QFile>
#include <QFileInfo>
#include <QToolButton>

namespace {

struct PrintCad : MultiFixture {
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1280, 1000, 1.0}};
    FakePrinterScope printer;
    setuptest::FileDialogScope files;

    // Two lines 20 units apart, x 90 and 110, from y 0 to 500, and a
    // corner line so the extents are wider than the pair.
    QString pairDxf()
    {
        cadtest::Dxf d;
        d.layerTable().layer("0", 7).endLayerTable();
        d.section("ENTITIES");
        d.line(90, 0, 90, 500, "0").line(110, 0, 110, 500, "0").line(0, 0, 1, 0, "0").line(399, 600, 400, 600, "0");
        d.endsec().eof();
        const QString path = dir.filePath(QStringLiteral("pair.dxf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.bytes());
        return path;
    }
    void clickCad(const TPoint& p)
    {
        QWidget* s = window().DXFViewer->DrawingSurface();
        for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                     std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent e(type, QPointF(p.x(), p.y()), s->mapToGlobal(QPointF(p.x(), p.y())), Qt::LeftButton,
                          buttons, Qt::NoModifier);
            QApplication::sendEvent(s, &e);
        }
    }
    // A sectional line in B2 from (100, 0) to (100, 500).
    void takeLineBetweenThePair()
    {
        const QString file = pairDxf();
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        ASSERT_TRUE(iface->Digitize_OpenDrawingFile(file, 1, false));
        ASSERT_EQ(window().SelectedViewer(), window().DXFViewer);
        iface->setUnits(1);
        iface->setFactor(96);
        iface->setSRC(QStringLiteral("B2"));
        double length = 0;
        duringModal([this] {
            // Points between the pair, not snapped onto its lines.
            if (window().actSnapEntityPoint->isChecked())
                window().actSnapEntityPoint->trigger();
            clickCad(window().DXFViewer->PointDrawingToScreen(MakeRealPoint(100, 0)));
            clickCad(window().DXFViewer->PointDrawingToScreen(MakeRealPoint(100, 500)));
            window().actClose->trigger();
        });
        ASSERT_EQ(iface->Digitize_SecLength(length), 1);
    }
    void printFromWindow(const std::function<void(TfrmAdvPrintPrvwOSM&)>& action)
    {
        iface->OnExecuteTitleDialog = [](int& result, TObject*) { result = 1; };
        bool ran = false;
        dialogtest::onModal([&](QDialog* d) {
            auto* p = dynamic_cast<TfrmAdvPrintPrvwOSM*>(d);
            ASSERT_NE(p, nullptr);
            ran = true;
            action(*p);
            p->sbCloseClick();
        });
        window().actFilePrint->trigger();
        EXPECT_TRUE(ran);
    }
};

TEST_F(PrintCad, PageViewAndPdfShowTheLineBetweenThePair)
{
    takeLineBetweenThePair();
    const QString path = dir.filePath(QStringLiteral("cad.pdf"));
    printFromWindow([&](TfrmAdvPrintPrvwOSM& p) {
        EXPECT_TRUE(p.IsCADKind());
        EXPECT_EQ(p.ActiveNav(), p.CADNav());
        EXPECT_TRUE(p.DrawList()->IsCAD());
        p.sbMeasurements->setChecked(false);
        p.sbMeasurementsClick();
        p.sbBorder->setChecked(false);

        const QImage view = p.pbCAD->grab().toImage();
        const PageInk v = inkOf(view, QRect(2, 2, view.width() - 4, p.TitleBlockRect().top() - 4));
        ASSERT_GT(v.black, 0);
        ASSERT_GT(v.colour, 0);
        EXPECT_NEAR(v.colourX, v.blackX, 2.0) << "between the two lines";

        files.answers->push_back(path);
        p.sbPDFClick();
        ASSERT_TRUE(QFileInfo::exists(path));
        const QImage page = PdfPageImage(path, 0);
        ASSERT_FALSE(page.isNull());
        const PageInk ink = inkOf(page, QRect(4, 4, page.width() - 8, page.height() - 308));
        ASSERT_GT(ink.black, 0);
        ASSERT_GT(ink.colour, 0);
        EXPECT_NEAR(ink.colourX, ink.blackX, 6.0);
        // The pair is 500 units long, 5 inches of drawing at the fitted scale.
        const double printed = 5 * 96 / p.PrintFactor() * 300;
        EXPECT_NEAR(ink.blackBottom - ink.blackTop, printed, 10);
        EXPECT_NEAR(ink.colourBottom - ink.colourTop, printed, 14);
        EXPECT_NEAR(ink.blackX / page.width(), v.blackX / view.width(), 0.01);

        // A quarter turn of the CAD content and back.
        p.sbRotCCWClick();
        EXPECT_EQ(p.CADNav()->Rotation(), 9000);
        EXPECT_TRUE(p.pbCAD->Rotated());
        const QImage turned = p.pbCAD->grab().toImage();
        const PageInk t = inkOf(turned, QRect(2, 2, turned.width() - 4, p.TitleBlockRect().top() - 4));
        EXPECT_GT(t.black, 0);
        EXPECT_GT(t.colour, 0);
        // Turned, the lines run across the page.
        EXPECT_LT(t.blackBottom - t.blackTop, v.blackBottom - v.blackTop);
        p.sbRotCWClick();
        EXPECT_EQ(p.CADNav()->Rotation(), 0);
        EXPECT_FALSE(p.pbCAD->Rotated());
    });
    EXPECT_EQ(PdfPageSizes(path).size(), 1u);
}

} // namespace
