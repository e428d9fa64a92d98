// The figure being edited in the multi-drawing takeoff window, repainted
// where it changed: after drags, insertions, Alt-click deletions and undo
// steps (with zooms and scrolls between them) the window's picture equals,
// pixel for pixel, the window painted in full; a cancelled edit leaves the
// picture as it was before the edit.
#include "multi_support.h"

#include "drawings/ui/draw_surface.h"

#include <cmath>
#include <numbers>

namespace {

// The helpers from screenOf() down need a running edit, because they take point positions from
// EditObject()->WorkingPointList(). A test therefore calls setArea(), then startEdit(), and only
// then drag(), insert() or altDelete().
struct MultiEditPaint : MultiPlanFixture {
    TfrmAdvOSTakeoffMulti& w() { return window(); }
    TQMRAdvDrawListN& dl() { return *window().QMRDrawListOS1; }
    // copy() separates the snapshot from the surface's back image, so later painting cannot change
    // a picture a test still holds.
    QImage picture() { return static_cast<TQMRDrawSurface*>(viewer().DrawingSurface())->BackImage().copy(); }
    // The window painted in full now (the drawing and the working copy).
    QImage paintedInFull()
    {
        // This replaces what the partial repaints built up, so a test has to take picture() first
        // and call this second.
        viewer().InvalidateControl();
        return picture();
    }
    // An area of n points, a wavy ring in the middle of the viewer.
    void setArea(int n)
    {
        QStringList lines;
        const QSize size = viewer().DrawingSurface()->size();
        const double cx = size.width() / 2.0;
        const double cy = size.height() / 2.0;
        // The margin of 60 pixels outweighs the wave of 25, so the ring stays about 35 pixels from
        // the nearest side. With the shorter side 600 pixels long, the radius swings between 215
        // and 265 around the centre at 300.
        const double radius = std::min(cx, cy) - 60;
        // There are n + 1 lines: k % n turns the last angle back to 0, so the closing line repeats
        // the first point exactly. With n = 48 the points lie 7.5 degrees apart and each of the
        // six waves spans 8 of them.
        for (int k = 0; k <= n; ++k) {
            const double a = 2 * std::numbers::pi * (k % n) / n;
            const double r = radius + 25 * std::sin(6 * a);
            const TQMRRealPoint p = viewer().PointScreenToDrawing(
                TPoint(int(std::lround(cx + r * std::cos(a))), int(std::lround(cy + r * std::sin(a)))));
            lines << dl().CurrentList()->MakePointLine(k == 0 ? daMove : (k == n ? daClose : daLine), p);
        }
        dl().CurrentList()->setText(lines.join(u'\n'));
        dl().setLastDrawAction(daClose);
    }
    void startEdit(int line)
    {
        dl().setShowPoints(true);
        w().actSelectObject->setChecked(true);
        dl().setSelectedPoint(line);
        w().actTOEdit->trigger();
    }
    void mouseAt(QEvent::Type type, const TPoint& s, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
    {
        QWidget* surface = viewer().DrawingSurface();
        // A Qt move event has no button of its own. `buttons` is the state after the event, which
        // is why a release passes NoButton there.
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(s.x(), s.y()), surface->mapToGlobal(QPointF(s.x(), s.y())), b, buttons, mods);
        QApplication::sendEvent(surface, &e);
    }
    TPoint screenOf(int line)
    {
        return viewer().PointDrawingToScreen(w().EditObject()->WorkingPointList()->getPoint(line));
    }
    // A point dragged by (dx, dy) with the mouse.
    void drag(int line, int dx, int dy)
    {
        const TPoint s = screenOf(line);
        // The move without a button lets the editor find the point under the mouse before the
        // press arrives.
        mouseAt(QEvent::MouseMove, s, Qt::NoButton);
        mouseAt(QEvent::MouseButtonPress, s, Qt::LeftButton);
        // The halves are cut toward zero: (9, -7) passes through (4, -3). The release lies beyond
        // this move, so the final place comes from the release.
        mouseAt(QEvent::MouseMove, TPoint(s.x() + dx / 2, s.y() + dy / 2), Qt::LeftButton);
        mouseAt(QEvent::MouseButtonRelease, TPoint(s.x() + dx, s.y() + dy), Qt::NoButton);
    }
    // A point inserted on the edge after `line` (half way) and dragged.
    void insert(int line, int dx, int dy)
    {
        // `line` needs a successor in the working copy, so the last point cannot be passed here.
        const TPoint a = screenOf(line);
        const TPoint b = screenOf(line + 1);
        const TPoint m((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        mouseAt(QEvent::MouseMove, m, Qt::NoButton);
        mouseAt(QEvent::MouseButtonPress, m, Qt::LeftButton);
        mouseAt(QEvent::MouseButtonRelease, TPoint(m.x() + dx, m.y() + dy), Qt::NoButton);
    }
    void altDelete(int line)
    {
        const TPoint s = screenOf(line);
        mouseAt(QEvent::MouseMove, s, Qt::NoButton);
        mouseAt(QEvent::MouseButtonPress, s, Qt::LeftButton, Qt::AltModifier);
        mouseAt(QEvent::MouseButtonRelease, s, Qt::NoButton, Qt::AltModifier);
    }
    // The working copy has no closing line, so an area from setArea(48) counts 48 and count() - 1
    // is its last real corner.
    int count() { return w().EditObject()->WorkingPointList()->Count(); }
    // The painted picture is larger than the figure.
    bool figureInView()
    {
        const QRect view(QPoint(0, 0), viewer().DrawingSurface()->size());
        // Testing the points is enough for straight edges: a line between two points inside a
        // rectangle stays inside it.
        for (int i = 0; i < count(); ++i)
            if (!view.contains(QPoint(screenOf(i).x(), screenOf(i).y())))
                return false;
        return true;
    }
};

struct Edit {
    const char* name;
    std::function<void(MultiEditPaint&)> run;
};

// The order matters: the two undo steps take back what the edits before them did, and index 44 has
// to exist when its turn comes, on the second pass through the list as well.
const std::vector<Edit>& edits()
{
    static const std::vector<Edit> list = {
        {"a point dragged", [](MultiEditPaint& f) { f.drag(10, 9, -7); }},
        {"dragged again", [](MultiEditPaint& f) { f.drag(10, -4, 6); }},
        {"and again", [](MultiEditPaint& f) { f.drag(10, 3, 3); }},
        {"the first point dragged", [](MultiEditPaint& f) { f.drag(0, -12, 5); }},
        {"the last point dragged", [](MultiEditPaint& f) { f.drag(f.count() - 1, 6, 14); }},
        {"a point inserted and dragged", [](MultiEditPaint& f) { f.insert(30, 8, 20); }},
        {"a point deleted", [](MultiEditPaint& f) { f.altDelete(40); }},
        {"undone", [](MultiEditPaint& f) { f.w().actTOEditUndo->trigger(); }},
        {"undone again", [](MultiEditPaint& f) { f.w().actTOEditUndo->trigger(); }},
        {"a point dragged far", [](MultiEditPaint& f) { f.drag(44, -150, 90); }},
        {"the first point deleted", [](MultiEditPaint& f) { f.altDelete(0); }},
    };
    return list;
}

TEST_F(MultiEditPaint, EditsRepaintedInPartLeaveThePictureOfAFullPainting)
{
    QStringList failures;
    int inPart = -1;
    int inFull = -1;
    duringModal([&] {
        zoomOneToOne();
        setArea(48);
        startEdit(5);
        // Painting still pending from the start of the edit is done here, before the counters are
        // read, so that it is not counted as an edit's.
        QApplication::processEvents();
        if (!figureInView())
            failures << QStringLiteral("the figure is not all in view");
        const int part0 = w().EditRepaintsInPart();
        const int full0 = w().EditRepaintsInFull();
        // One after another with no full painting between them.
        for (const Edit& e : edits())
            e.run(*this);
        QImage now = picture();
        if (now != paintedInFull())
            failures << QStringLiteral("after all the edits");
        // Each on its own, compared at once.
        for (const Edit& e : edits()) {
            e.run(*this);
            now = picture();
            if (now != paintedInFull())
                failures << QString::fromLatin1(e.name);
        }
        inPart = w().EditRepaintsInPart() - part0;
        inFull = w().EditRepaintsInFull() - full0;
        w().actTOEditFinishExecute(1);
        if (w().Running())
            w().actClose->trigger();
    });
    double v = 0;
    iface->Digitize_Area(v);
    EXPECT_EQ(failures, QStringList());
    // There are 11 edits run twice, so at least 22 partial repaints. The initial -1 in both
    // counters fails these checks if the modal steps never ran.
    EXPECT_GE(inPart, 2 * int(edits().size()));
    EXPECT_EQ(inFull, 0);
}

TEST_F(MultiEditPaint, AZoomOrScrollBetweenEditsPaintsAfresh)
{
    QStringList failures;
    duringModal([&] {
        zoomOneToOne();
        setArea(48);
        startEdit(5);
        QApplication::processEvents();
        const std::vector<std::pair<const char*, std::function<void()>>> views = {
            {"zoomed in", [&] { viewer().ZoomAtScreen(300, 200, 150); }},
            {"scrolled", [&] { viewer().ScrollByOffset(-37, 23, true); }},
            {"zoomed out", [&] { viewer().ZoomAtScreen(100, 100, 80); }},
        };
        for (const auto& [name, change] : views) {
            // This drag leaves a partly repainted picture in the old view, which the edits after
            // the change must not build on.
            drag(20, 7, 7);
            change();
            QApplication::processEvents();
            // screenOf() converts through the viewer again, so the mouse meets the points at their
            // places in the new view.
            drag(21, -9, 4);
            insert(40, 5, 5);
            const QImage now = picture();
            if (now != paintedInFull())
                failures << QString::fromLatin1(name);
        }
        w().actTOEditFinishExecute(1);
        if (w().Running())
            w().actClose->trigger();
    });
    double v = 0;
    iface->Digitize_Area(v);
    EXPECT_EQ(failures, QStringList());
}

TEST_F(MultiEditPaint, ACancelledEditLeavesThePictureAsBefore)
{
    bool same = false;
    bool drawnInPart = false;
    QStringList lines;
    QStringList linesAfter;
    duringModal([&] {
        zoomOneToOne();
        setArea(48);
        dl().setShowPoints(true);
        // No line is selected while the reference is taken, and the points are already shown as
        // startEdit() will show them, so only the edit itself could make a difference.
        dl().setSelectedPoint(-1);
        const QImage before = paintedInFull();
        lines = pointLines();
        startEdit(5);
        QApplication::processEvents();
        const int part0 = w().EditRepaintsInPart();
        drag(10, 9, -7);
        insert(30, 8, 20);
        altDelete(40);
        // Three edits have to give at least three partial repaints; otherwise the comparison below
        // would not show that cancelling wipes them out.
        drawnInPart = w().EditRepaintsInPart() - part0 >= 3;
        w().actTOEditCancel->trigger();
        QApplication::processEvents();
        // The picture is taken as it stands, not through paintedInFull(): the cancel has to
        // restore it by its own painting.
        same = picture() == before;
        linesAfter = pointLines();
        if (w().Running())
            w().actClose->trigger();
    });
    double v = 0;
    iface->Digitize_Area(v);
    EXPECT_TRUE(drawnInPart);
    EXPECT_TRUE(same);
    EXPECT_EQ(linesAfter, lines);
}

} // namespace
