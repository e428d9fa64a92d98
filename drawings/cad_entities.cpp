/*
 * Translates CAD entities and drawings into kinds, points, outlines, counts and texts. The
 * per-entity functions switch on the entity's kind and share small helpers: appendRun flags the
 * ends of a point run, while appendSegments joins neighbouring points into lines. Curves go
 * through cad::polylineForm, except where fit points exist or the outline can keep true arcs. The
 * two layout counts walk the drawing with its insert expansion switched by ExpansionScope, so they
 * change the drawing for the length of the call; the information text and the reference list only
 * read their input.
 */
#include "drawings/cad_entities.h"

#include "platform/cad/cad_references.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using cad::EntityKind;

TCADEntityKind CadEntityKind(const cad::Entity& e)
{
    switch (e.kind) {
    case EntityKind::Point: return cePoint;
    case EntityKind::Line: return ceLine;
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Face3D: return ceSolid;
    case EntityKind::Circle: return ceCircle;
    case EntityKind::Arc: return ceArc;
    case EntityKind::Ellipse: return ceEllipse;
    case EntityKind::Polyline: return cePolyline;
    case EntityKind::LWPolyline: return ceLWPolyline;
    case EntityKind::Spline: return ceSpline;
    case EntityKind::Insert: return ceInsert;
    case EntityKind::Text: return ceText;
    case EntityKind::MText: return ceMText;
    // A hatch without extra data counts as not solid and becomes ceCurvePolygon.
    case EntityKind::Hatch: return e.extra && e.extra->solidFill ? cePolyPolygon : ceCurvePolygon;
    default: return ceNone;
    }
}

// Works on the reported kind, not on e.kind, so both hatch variants read "Polygon Entity". With
// elevation set and z = 3.5, a line gives "Line Entity - 3.50" (decimal sign from fs), while a
// spline stays "Spline Entity" because its case leaves hasHeight false.
QString CadEntityTypeText(const cad::Entity* e, double z, bool elevation, const platform::FormatSettings& fs)
{
    if (!e)
        return QStringLiteral("No Entity Selected");
    QString text;
    bool hasHeight = false;
    switch (CadEntityKind(*e)) {
    case cePoint: text = QStringLiteral("Point Entity"); hasHeight = true; break;
    case ceLine: text = QStringLiteral("Line Entity"); hasHeight = true; break;
    case ceSolid: text = QStringLiteral("Solid Entity"); break;
    case ceCircle:
    case ceArc:
    case ceEllipse: text = QStringLiteral("Curve Entity"); hasHeight = true; break;
    case cePolyline:
    case ceLWPolyline: text = QStringLiteral("PolyLine Entity"); hasHeight = true; break;
    case ceSpline: text = QStringLiteral("Spline Entity"); break;
    case ceInsert: text = QStringLiteral("Insert Entity"); break;
    case ceMText:
    case ceText: text = QStringLiteral("Text Entity"); break;
    case cePolyPolygon:
    case ceGradientPolygon:
    case ceCurvePolygon: text = QStringLiteral("Polygon Entity"); hasHeight = true; break;
    default: return QStringLiteral("Unknown Entity");
    }
    if (hasHeight && elevation)
        text += QStringLiteral(" - ") + platform::FloatToStrFixed(z, 2, fs);
    return text;
}

// Can differ from the number of points CadEntityPoints returns: a closed square polyline counts 4
// here but yields 5 there, and a spline counts its stored points here even when its fit points are
// handed out there.
int CadEntityPointCount(const cad::Entity& e)
{
    switch (e.kind) {
    case EntityKind::Point: return 1;
    case EntityKind::Line: return 2;
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Face3D: return 4;
    case EntityKind::Polyline:
    case EntityKind::LWPolyline:
    case EntityKind::Spline: return int(e.points.size());
    case EntityKind::Circle:
    case EntityKind::Arc: return int(cad::polylineForm(e).points.size());
    default: return 0;
    }
}

namespace {

// Marks the first and the last of a run of points.
void appendRun(std::vector<TCADIteratedPoint>& out, const std::vector<cad::Point>& pts, const cad::Matrix& m)
{
    // A run of one point is both first and last; an empty run adds nothing.
    for (std::size_t i = 0; i < pts.size(); ++i)
        out.push_back({m.map(pts[i]), i == 0, i + 1 == pts.size()});
}

void appendSegments(TCADOutline& o, const std::vector<cad::Point>& pts, const cad::Matrix& m, bool close)
{
    // Starting at 1 pairs each point with its predecessor, so fewer than two points give no
    // segment.
    for (std::size_t i = 1; i < pts.size(); ++i)
        o.Lines.emplace_back(m.map(pts[i - 1]), m.map(pts[i]));
    // With two points the closing segment would retrace the only one, hence the test for more than
    // two. A closed triangle gets 3 segments, a closed pair just 1.
    if (close && pts.size() > 2)
        o.Lines.emplace_back(m.map(pts.back()), m.map(pts.front()));
}

// A transform that maps circles onto circles (rotation, uniform scale,
// mirroring and translation).
bool keepsCircles(const cad::Matrix& m)
{
    // The tolerance grows with the coefficients, so rounding in a strongly scaled matrix is not
    // taken for distortion; it never drops below 1e-9.
    const double tol = 1e-9 * std::max(1.0, std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d));
    // The first pair of tests accepts rotation with uniform scale (a = d, b = -c), the second the
    // mirrored form (a = -d, b = c). A scale of 2 by 2 passes the first; 2 by 1 fails both, as a -
    // d is 1 and a + d is 3.
    return (std::fabs(m.a - m.d) <= tol && std::fabs(m.b + m.c) <= tol) ||
           (std::fabs(m.a + m.d) <= tol && std::fabs(m.b - m.c) <= tol);
}

// The arc of a circle from angle a0 over sweep s (radians) as start, middle
// and end, mapped by m.
std::array<cad::Point, 3> arcThrough(const cad::Point& c, double r, double a0, double s, const cad::Matrix& m)
{
    // Angles are evaluated on the unmapped circle and only the resulting points go through m. The
    // middle point therefore still shows which way the arc runs after mirroring. Radius 1 at the
    // origin with a0 = 0, s = pi and an identity matrix gives (1,0), (0,1), (-1,0).
    const auto at = [&](double a) { return m.map(cad::Point{c.x + r * std::cos(a), c.y + r * std::sin(a), c.z}); };
    return {at(a0), at(a0 + s / 2), at(a0 + s)};
}

// Returns null when there are no fit points, which sends callers to the polyline form. The pointer
// refers into the entity, so it must not outlive it or a change to that list.
const std::vector<cad::Point>* splineFitPoints(const cad::Entity& e)
{
    return e.extra && !e.extra->fitPoints.empty() ? &e.extra->fitPoints : nullptr;
}

} // namespace

std::vector<TCADIteratedPoint> CadEntityPoints(const cad::Entity& e, const cad::Matrix& m)
{
    std::vector<TCADIteratedPoint> out;
    switch (e.kind) {
    case EntityKind::Point:
        if (!e.points.empty())
            out.push_back({m.map(e.points[0]), true, true});
        break;
    case EntityKind::Line:
        if (e.points.size() >= 2)
            appendRun(out, {e.points[0], e.points[1]}, m);
        break;
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Face3D: {
        // Takes at most four corners, and fewer when the entity stores fewer, so the range never
        // runs past the end.
        std::vector<cad::Point> corners(e.points.begin(), e.points.begin() + std::min<std::size_t>(4, e.points.size()));
        appendRun(out, corners, m);
        break;
    }
    case EntityKind::Circle:
    case EntityKind::Arc:
        appendRun(out, cad::polylineForm(e).points, m);
        break;
    case EntityKind::Spline:
        appendRun(out, splineFitPoints(e) ? *splineFitPoints(e) : cad::polylineForm(e).points, m);
        break;
    case EntityKind::Polyline:
    case EntityKind::LWPolyline: {
        // Works on a copy, so the repeated first vertex is not added to the entity itself.
        std::vector<cad::Point> pts = e.points;
        // A closed figure ends on its first vertex, which finishes it.
        if (e.closed && pts.size() > 1)
            pts.push_back(pts.front());
        appendRun(out, pts, m);
        break;
    }
    default:
        break;
    }
    return out;
}

TCADOutline CadEntityOutline(const cad::Entity& e, const cad::Matrix& m)
{
    TCADOutline o;
    switch (e.kind) {
    case EntityKind::Point:
        if (!e.points.empty())
            o.Points.push_back(m.map(e.points[0]));
        break;
    case EntityKind::Line:
        if (e.points.size() >= 2)
            o.Lines.emplace_back(m.map(e.points[0]), m.map(e.points[1]));
        break;
    case EntityKind::Circle:
    case EntityKind::Arc:
        // Without a centre, with a radius that is not positive, or under a distorting matrix, the
        // figure is drawn from its polyline form instead.
        if (!e.points.empty() && e.radius > 0 && keepsCircles(m)) {
            constexpr double kPi = 3.14159265358979323846;
            if (e.kind == EntityKind::Circle) {
                // A full circle needs two halves: as a single arc its start and end would
                // coincide, and three such points no longer determine a circle.
                o.Arcs.push_back(arcThrough(e.points[0], e.radius, 0, kPi, m));
                o.Arcs.push_back(arcThrough(e.points[0], e.radius, kPi, kPi, m));
            } else {
                // fmod keeps the sign of the difference, so an arc running across angle 0 comes
                // out negative and gets one turn added. From 3pi/2 to pi/2 the difference is -pi,
                // the sweep becomes pi, and the middle point lies at 2pi, which is angle 0.
                double sweep = std::fmod(e.endAngle - e.startAngle, 2 * kPi);
                if (sweep <= 1e-12)
                    sweep += 2 * kPi;
                o.Arcs.push_back(arcThrough(e.points[0], e.radius, e.startAngle, sweep, m));
            }
        } else {
            appendSegments(o, cad::polylineForm(e).points, m, false);
        }
        break;
    case EntityKind::Polyline:
    case EntityKind::LWPolyline:
        appendSegments(o, e.points, m, e.closed);
        break;
    case EntityKind::Spline:
        appendSegments(o, splineFitPoints(e) ? *splineFitPoints(e) : cad::polylineForm(e).points, m, false);
        break;
    case EntityKind::Hatch:
        // Loops get no closing segment here; a loop's outline closes only if its last stored point
        // repeats the first.
        if (e.extra)
            for (const std::vector<cad::Point>& loop : e.extra->loops)
                appendSegments(o, loop, m, false);
        break;
    default:
        break;
    }
    return o;
}

namespace {

// Switches the drawing's automatic insert expansion and restores it.
struct ExpansionScope {
    // Saves the old setting before the constructor body changes it, and the destructor puts it
    // back on every way out of the scope, exceptions included. It holds a reference, so the
    // drawing must outlive it.
    cad::Drawing& d;
    bool saved;
    ExpansionScope(cad::Drawing& drawing, bool on) : d(drawing), saved(drawing.autoInsertExpansion())
    {
        d.setAutoInsertExpansion(on);
    }
    ~ExpansionScope() { d.setAutoInsertExpansion(saved); }
};

} // namespace

std::vector<int> CountEntitiesByLayer(cad::Drawing& d, int layout)
{
    std::vector<int> counts(d.layers.size(), 0);
    const ExpansionScope expand(d, true);
    d.iterate(layout, [&counts](const cad::Entity& e, const cad::Matrix&, const cad::WalkContext&) {
        // Entities whose layer index is outside the layer table are skipped, so the counts may add
        // up to less than the number of entities walked.
        if (e.kind != EntityKind::Insert && e.kind != EntityKind::Proxy && e.layer >= 0 &&
            e.layer < int(counts.size()))
            ++counts[std::size_t(e.layer)];
        return true;
    });
    return counts;
}

long long CountLayoutEntities(cad::Drawing& d, int layout)
{
    // Both the layout index and the block index it leads to are checked before use; either one out
    // of range gives 0.
    if (layout < 0 || layout >= int(d.layouts.size()))
        return 0;
    const int block = d.layouts[std::size_t(layout)].block;
    if (block < 0 || block >= int(d.blocks.size()))
        return 0;
    // Starts with everything in the layout's own block, inserts and proxies included; the walk
    // then only adds their contents. With 5 entities, 2 of them inserts of a 10-entity block, the
    // total is 5 + 2 * 10 = 25.
    long long n = static_cast<long long>(d.blocks[std::size_t(block)].entities.size());
    const ExpansionScope flat(d, false);
    d.iterate(layout, [&](const cad::Entity& e, const cad::Matrix&, const cad::WalkContext&) {
        // An insert whose block index is invalid adds nothing beyond itself.
        if (e.kind == EntityKind::Insert && e.extra && e.extra->block >= 0 && e.extra->block < int(d.blocks.size()))
            n += static_cast<long long>(d.blocks[std::size_t(e.extra->block)].entities.size());
        else if (e.kind == EntityKind::Proxy && e.extra)
            n += static_cast<long long>(e.extra->subEntities.size());
        return true;
    });
    return n;
}

// Whole-number constants avoid the tiny residue that cos and sin leave at quarter turns. Only the
// listed values match: 4500, and also 27000, keep the a to d of current.
cad::Matrix CadIterationMatrix(int rotation, const cad::Matrix& current)
{
    cad::Matrix m = current;
    switch (rotation) {
    case 0: m.a = 1; m.b = 0; m.c = 0; m.d = 1; break;
    case 9000: m.a = 0; m.b = 1; m.c = -1; m.d = 0; break;
    case 18000:
    case -18000: m.a = -1; m.b = 0; m.c = 0; m.d = -1; break;
    case -9000: m.a = 0; m.b = -1; m.c = 1; m.d = 0; break;
    default: break;
    }
    m.e = 0;
    m.f = 0;
    return m;
}

QString CadDrawingInfoText(const TCADDrawingFacts& f, const platform::FormatSettings& fs)
{
    const QChar lf = u'\n';
    QString s;
    if (f.AddFileInfo)
        s += QStringLiteral("File: ") + f.FileName + lf + lf;
    s += f.ViewerName + lf + lf;
    // Stops before any layout, extents or count is read, so those facts need not be filled in when
    // HasDrawing is false.
    if (!f.HasDrawing) {
        s += lf + QStringLiteral("Not a DXF/DWG File") + lf;
        return s;
    }
    s += QStringLiteral("Layout: ") + f.LayoutName + lf;
    s += (f.IsModel ? QStringLiteral("  Model: True") : QStringLiteral("  Model: False")) + lf;
    const cad::Box& e = f.PureExtents;
    // An empty box prints as zeros instead of whatever limits it holds.
    const double left = e.isEmpty() ? 0 : e.minX, right = e.isEmpty() ? 0 : e.maxX;
    const double top = e.isEmpty() ? 0 : e.maxY, bottom = e.isEmpty() ? 0 : e.minY;
    auto F = [&fs](double v) { return platform::FloatToStrFixedPrecision(v, 8, 1, fs); };
    s += QStringLiteral("Extents (drawing units)") + lf;
    s += QStringLiteral("  ((") + F(left) + QStringLiteral(", ") + F(top) + QStringLiteral("), (") + F(right) +
         QStringLiteral(", ") + F(bottom) + QStringLiteral("))") + lf;
    s += QStringLiteral("  Width: ") + F(std::fabs(left - right)) + lf;
    s += QStringLiteral("  Height: ") + F(std::fabs(bottom - top)) + lf;
    s += QStringLiteral("Layers: ") + QString::number(f.LayerCount) + lf;
    s += QStringLiteral("Entities: ") + QString::number(f.EntitiesCount) + lf + lf;
    return s;
}

namespace {

// The folder part of a stored path, split at either kind of slash.
QString storedFolder(const QString& stored)
{
    // lastIndexOf gives -1 for a missing slash, so the larger result is the last separator of
    // either kind. For "refs\site/plan.dwg" the positions are 4 and 9, giving "refs\site"; a bare
    // file name gives an empty folder.
    const int cut = std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : stored.left(cut);
}

} // namespace

TXRefCollection ListExternalReferences(const cad::Drawing& d, const QString& drawingFile)
{
    TXRefCollection out;
    if (!drawingFile.endsWith(QStringLiteral(".dwg"), Qt::CaseInsensitive))
        return out;
    for (const cad::Block& b : d.blocks) {
        if (!b.isXRef)
            continue;
        TXRefInfo r;
        // A loaded reference reports where it was found, any other the path stored in the drawing.
        const QString path = b.xrefLoaded ? b.xrefResolved : b.xrefPath;
        r.FileName = cad::ReferenceResolver::fileNameOf(path);
        r.Loaded = b.xrefLoaded;
        r.Path = storedFolder(path);
        out.push_back(r);
    }
    const QString drawingFolder = QFileInfo(drawingFile).absolutePath();
    for (const cad::ImageDefinition& img : d.images) {
        TXRefInfo r;
        const QString file = img.loaded ? img.resolvedPath : img.fileName;
        r.FileName = cad::ReferenceResolver::fileNameOf(file);
        r.Loaded = img.loaded;
        // Only loaded images get a folder; for the others Path stays empty, though an unloaded
        // block reference above still shows its stored folder.
        if (img.loaded) {
            r.Path = storedFolder(img.resolvedPath);
            // The leading "./" guarantees a separator, so an image beside the drawing yields "."
            // rather than an empty folder.
            const QString relative = QStringLiteral("./") + QDir(drawingFolder).relativeFilePath(img.resolvedPath);
            const QString relFolder = storedFolder(relative);
            // The shorter spelling wins, and a tie keeps the absolute one. For a drawing in
            // C:/jobs/a and an image in C:/jobs/a/img, "./img" (5 characters) replaces the
            // 13-character absolute folder; a long climb through "../" parts can lose to it.
            if (relFolder.size() < r.Path.size())
                r.Path = relFolder;
        }
        out.push_back(r);
    }
    return out;
}
