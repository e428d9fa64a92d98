#pragma once
// The multi-drawing takeoff window on a large raster page with a busy
// takeoff, for the benches of its mouse and scrolling: a 10,800 x 14,400
// 1-bit G4 page (a 400-pixel grid) written once, the window shown on the
// offscreen platform at 1200 x 900 with every cell shown (view "All"), a
// number of area cells of 500 points each spread over the page, and an area
// takeoff of a new cell running. The programs that include it link the
// takeoff windows and the tests' TIFF writer.
#include "common/raster_fixtures.h"
#include "drawing_management/shell_open.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_windows/os_takeoff_multi.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>

namespace benchsupport {

inline QString LargeTakeoffPage()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("large.tif"));
        testsupport::TiffPage p;
        p.width = 10800;
        p.height = 14400;
        p.bitsPerSample = 1;
        p.photometric = PHOTOMETRIC_MINISWHITE;
        p.compression = COMPRESSION_CCITTFAX4;
        p.dpiX = p.dpiY = 400;
        p.pixel = [](int x, int y) { return (x % 400 < 3 || y % 400 < 3) ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
        testsupport::WriteTiff(path, {p});
    }
    return path;
}

// False when the page did not load.
inline bool OpenBusyTakeoff(TfrmAdvOSTakeoffMulti& w, TdlgShellOpenAdv& open, int cells)
{
    w.setOpenDialog(&open);
    w.resize(1200, 900);
    w.RestoreSettings();
    w.show();
    QApplication::processEvents();
    if (!w.LoadDrawingFile(LargeTakeoffPage(), 1, false))
        return false;
    w.doRestoretoFullSize();
    auto* dl = w.QMRDrawListOS1;
    dl->setUnits(1);
    dl->setFactor(96);
    w.actViewTakeoffAll->setChecked(true);
    w.SetAllCells(true);
    const int sx = dl->SizeX(), sy = dl->SizeY();
    for (int c = 0; c < cells; ++c) {
        dl->setSRC(QStringLiteral("A") + QString::number(c + 1));
        dl->setTabletAction(taArea);
        const double cx = (c % 20 + 0.5) * sx / 20.0, cy = (c / 20 + 0.5) * sy / 10.0;
        for (int i = 0; i < 500; ++i) {
            const double a = i * 2 * M_PI / 500;
            dl->AddPoint(cx + 200 * std::cos(a), cy + 200 * std::sin(a), i == 0 ? daMove : daLine);
        }
    }
    dl->setSRC(QStringLiteral("Z1"));
    w.SetTabletAction(taArea);
    dl->setTabletAction(taArea);
    w.UpdateMouseAction();
    return true;
}

} // namespace benchsupport
