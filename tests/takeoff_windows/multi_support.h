#pragma once
// The multi-drawing component as a host drives it, on a raster drawing the
// test writes: the open dialog, scripted messages, mouse clicks on the
// viewer's surface and answers to the windows shown modally.
#include "common/kernel_state_guard.h"
#include "common/raster_fixtures.h"
#include "drawing_management/shell_open.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "foundation/adv_message.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/point_list.h"
#include "takeoff_windows/digitizer_osm.h"
#include "takeoff_windows/os_takeoff_multi.h"
#include "takeoff_windows/scale_dist_dialog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct MultiFixture : ::testing::Test {
    testsupport::KernelStateGuard kernel{1e-5};
    TScriptedMessages messages;
    QTemporaryDir dir;
    std::unique_ptr<TdlgShellOpenAdv> open = std::make_unique<TdlgShellOpenAdv>();
    std::unique_ptr<TQMRAdvDigitizer_InterfaceOSM> iface;

    // Captions of the open dialog's own messages (the imaging layer's errors).
    QStringList dialogMessages;

    MultiFixture()
    {
        open->OnMessageEvent = [this](const QString& caption, const QString&, TMsgDlgType, TMsgDlgButtons, int,
                                      TMsgDlgBtn, int& result, TObject*) {
            dialogMessages << caption;
            result = mrOk;
        };
        iface = makeComponent();
    }
    ~MultiFixture() override
    {
        iface.reset();
        open.reset();
    }

    std::unique_ptr<TQMRAdvDigitizer_InterfaceOSM> makeComponent()
    {
        auto c = std::make_unique<TQMRAdvDigitizer_InterfaceOSM>();
        c->setINIFile(dir.filePath(QStringLiteral("takeoff.ini")));
        c->setUseRegistry(false);
        c->setOpenDialog(open.get());
        c->Window()->resize(900, 700);
        return c;
    }
    TfrmAdvOSTakeoffMulti& window() { return *iface->Window(); }
    // Opens a drawing as the host does: its entry made current (added on
    // its first opening), then loaded without the acceptance run.
    bool openAsHost(const QString& file, int page = 1)
    {
        if (!window().HaveRestored())
            window().RestoreSettings();
        window().setSuppressAcceptDrawing(true);
        if (window().IsAlreadyOpened(file, page) < 0)
            window().QMRDrawListOS1->DrawingListOS()->AddDrawing(file, page, 4, 4);
        window().QMRDrawListOS1->setFileInfo(file, page, true);
        return iface->Digitize_OpenDrawingFile(file, page, false);
    }
    TQMRAdvVectorViewer& viewer() { return *window().LEADViewer; }

    // A bilevel TIFF of `pages` pages, w x h pixels at `dpi`, a black frame.
    QString tiff(const QString& name, int pages = 2, int w = 1000, int h = 800, int dpi = 100)
    {
        std::vector<testsupport::TiffPage> list;
        for (int i = 0; i < pages; ++i) {
            testsupport::TiffPage p;
            p.width = w;
            p.height = h;
            p.bitsPerSample = 1;
            p.photometric = PHOTOMETRIC_MINISWHITE;
            p.dpiX = p.dpiY = static_cast<float>(dpi);
            p.pixel = [w, h](int x, int y) {
                return x < 4 || y < 4 || x >= w - 4 || y >= h - 4 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            };
            list.push_back(p);
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteTiff(path, list));
        return path;
    }

    // Runs `steps` once the next modal run has started. A call that no run
    // took up goes with `context` (the fixture's by default), so it never
    // ends a later test's run.
    void duringModal(const std::function<void()>& steps) { duringModal(steps, &modalCalls); }
    static void duringModal(const std::function<void()>& steps, QObject* context)
    {
        QTimer::singleShot(0, context, [steps] { steps(); });
    }
    QObject modalCalls;
    // Opens a drawing through the component with its accept run answered OK.
    static bool openAccepted(TQMRAdvDigitizer_InterfaceOSM& c, const QString& file, int page)
    {
        QObject context; // the answer goes with this call when no run took it up
        duringModal(
            [&c] {
                if (c.Window()->Running())
                    c.Window()->actClose->trigger();
            },
            &context);
        return c.Digitize_OpenDrawingFile(file, page, false);
    }
    // Answers every scale-distance dialog with a distance typed in.
    struct DistanceAnswerer {
        QTimer timer;
        int answered = 0;
        DistanceAnswerer(const QString& text, int result)
        {
            QObject::connect(&timer, &QTimer::timeout, [this, text, result] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<TdlgAdvScaleDist*>(w); d && d->isVisible()) {
                        d->numDistance->setText(text);
                        d->setModalResult(result);
                        ++answered;
                    }
            });
            timer.start(5);
        }
    };

    // Mouse on the viewer's drawing surface.
    void click(int x, int y)
    {
        mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    }
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* s = viewer().DrawingSurface();
        QMouseEvent e(type, QPointF(x, y), s->mapToGlobal(QPointF(x, y)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    }
    void moveTo(int x, int y)
    {
        mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
    }
    // The view at 100 percent with the drawing's top-left corner at the
    // viewer's top-left: screen pixels are drawing pixels.
    void zoomOneToOne()
    {
        viewer().ZoomAtScreen(0, 0, 100);
        QApplication::processEvents();
    }

    QStringList pointLines()
    {
        QStringList out;
        if (const TQMRPointList* list = window().QMRDrawListOS1->CurrentList())
            for (int i = 0; i < list->Count(); ++i)
                out << list->Strings(i);
        return out;
    }
};

// A one-page 1000 x 800 plan at 100 dpi opened for cell B2 in feet at a factor
// of 48, any modal run on the way closed by the window's Close.
struct MultiPlanFixture : MultiFixture {
    MultiPlanFixture()
    {
        const QString plan = tiff(QStringLiteral("plan.tif"), 1, 1000, 800, 100);
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        EXPECT_TRUE(iface->Digitize_OpenDrawingFile(plan, 1, false));
        iface->setSRC(QStringLiteral("B2"));
        iface->setUnits(1);
        iface->setFactor(48);
    }
};
