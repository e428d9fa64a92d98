// A differential test of the whole takeoff pipeline: a seeded generator makes
// a corpus of cells covering every point-line action (counts, lengths, areas
// with arcs and curves, circles, rectangles, negative figures, comments,
// arrows and highlights), and for each cell the quantities, result texts,
// the drawing-data text and the recorded operations of painting, preview,
// edit-object drawing and printing are reduced to one record. The fixture
// holds a hash of each record and a few records in full; any change in what
// users keep shows here as a changed cell.
//
// To record the fixture again after a deliberate change of behaviour:
//   PQ_RECORD_CORPUS=1 ./test_takeoff_model --gtest_filter='TakeoffCorpus.*'
#include "common/kernel_state_guard.h"
#include "common/paint_recorder.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include "platform/ui/screen.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

using testsupport::RecordingDevice;

// Cells are generated one after another from one random stream, so a larger count leaves the
// earlier cells as they were. The fixture must still be recorded again, because the test demands
// equal numbers of hashes.
constexpr int kCells = 2400;
constexpr std::uint64_t kSeed = 0x5eed17c0ffeeULL;
// Cells whose whole record is kept in the fixture.
constexpr int kSampleEvery = 200;

const char* fixturePath() { return PQ_FIXTURES_DIR "/takeoff_corpus.txt"; }

// splitmix64: the same numbers on every platform and standard library.
class Rng {
public:
    // The sequence depends on the seed alone, and each call to below(), range() or chance() takes
    // exactly one number from it.
    explicit Rng(std::uint64_t seed) : fState(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (fState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // The divisor must be positive, as zero would divide by zero. The result lies in 0 to n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: range(0, 6) asks for below(7) and gives 0 to 6.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t fState;
};

// The 64-bit FNV-1a hash: each byte is mixed in by xor before the multiplication, and the product
// wraps modulo 2^64.
std::uint64_t fnv1a(const QByteArray& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : bytes) {
        // Plain char may be signed. Without the cast a byte above 127 would be sign-extended and
        // flip the upper bits too, giving hashes that differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Seventeen significant digits are enough to tell any two different doubles apart, so even a
// change in the last bit of a quantity changes the record.
QString num(double v) { return QString::number(v, 'g', 17); }

// --- the generator -----------------------------------------------------------

struct CorpusCell {
    TTabletAction kind = taCount;
    TColor color = 0;
    int width = 1;
    TPenStyle lineStyle = platform::psSolid;
    int fill = 0;
    TKXPointStyle glyph = kxpsCross;
    bool showPoints = false;
    bool numberPoints = false;
    bool printMeasure = false;
    bool rotate = false;
    int decimalSeparator = 1;
    double zoom = 100;
    QStringList lines;
};

class CellGenerator {
public:
    // Only a reference is kept, so the Rng must outlive the generator. Each make() continues the
    // stream where the last one stopped.
    explicit CellGenerator(Rng& rng) : r(rng) {}

    CorpusCell make()
    {
        // The draws below form one sequence. Adding, removing or moving one shifts the numbers for
        // the rest of this cell and for the cells after it, so the fixture then has to be recorded
        // again.
        CorpusCell c;
        // taArea stands twice and so comes up in two of seven cells. The bound of below() in the
        // next statement must follow the length of this array.
        static const TTabletAction kinds[] = {taCount, taContLine, taSecLine, taArea, taArea, taAnnotate, taHighlight};
        c.kind = kinds[r.below(7)];
        c.color = static_cast<TColor>(r.next() & 0xFFFFFF);
        c.width = r.range(0, 6);
        c.lineStyle = static_cast<TPenStyle>(r.range(0, 5));
        c.fill = r.chance(20) ? 255 : r.range(0, 53);
        c.glyph = static_cast<TKXPointStyle>(r.range(0, 12));
        c.showPoints = r.chance(12);
        c.numberPoints = r.chance(25);
        c.printMeasure = r.chance(30);
        c.rotate = r.chance(25);
        c.decimalSeparator = r.range(1, 2);
        static const double zooms[] = {100, 50, 250, 0};
        c.zoom = zooms[r.below(4)];

        const int figures = r.range(1, 4);
        for (int f = 0; f < figures; ++f) {
            switch (c.kind) {
            case taCount: countFigure(c); break;
            case taContLine:
            case taSecLine: lengthFigure(c); break;
            case taArea: areaFigure(c); break;
            default: markupFigure(c); break;
            }
            // Markup rides along in takeoff cells too.
            if (r.chance(8))
                markupFigure(c);
        }
        // Lines no figure starts: the placeholder actions, daNone and an
        // action of a later version.
        if (r.chance(4)) {
            static const int stray[] = {daArc0, daCircle0, daRect0, daNone, 40};
            // The position runs from 0 to the number of lines inclusive, so the stray line can
            // land in front, at the end, or in the middle of a figure and interrupt it.
            c.lines.insert(r.below(int(c.lines.size()) + 1), QString::number(stray[r.below(5)]) + u',' + coord()
                                                                 + u',' + coord());
        }
        // An unfinished last figure now and then.
        if (r.chance(6))
            c.lines.append(line(r.chance(50) ? daMove : daCircle1));
        return c;
    }

private:
    QString coord()
    {
        // The wider range is used for one coordinate in twenty, and even then most values are
        // positive, since it runs from -300 to 1600.
        const int v = r.range(r.chance(5) ? -300 : 0, 1600);
        // The fraction is put together as text and padded to three digits: 1200 with a draw of 7
        // becomes 1200.007. A negative whole part grows in size the same way, so -3 becomes
        // -3.007.
        if (r.chance(25))
            return QString::number(v) + u'.' + QStringLiteral("%1").arg(r.below(1000), 3, 10, QChar(u'0'));
        return QString::number(v);
    }
    QString line(TDrawAction a) { return QString::number(int(a)) + u',' + coord() + u',' + coord(); }
    // This form takes given coordinates and draws nothing from the stream, for figures whose
    // points must stand in a fixed relation.
    QString line(TDrawAction a, double x, double y) { return QString::number(int(a)) + u',' + num(x) + u',' + num(y); }

    void countFigure(CorpusCell& c)
    {
        const int n = r.range(1, 6);
        for (int i = 0; i < n; ++i)
            c.lines.append(line(r.chance(20) ? daNegPoint : daPoint));
    }

    // A path: straight segments, arcs (sometimes collinear) and curves.
    void pathBody(CorpusCell& c, int parts)
    {
        for (int k = 0; k < parts; ++k) {
            // Of ten values, 0 to 5 give a straight segment, 6 to 8 an arc and 9 a curve. An arc
            // adds two lines and a curve four, so the number of lines can exceed the number of
            // parts.
            const int what = r.below(10);
            if (what < 6) {
                c.lines.append(line(daLine));
            } else if (what < 9) {
                if (r.chance(15)) { // three points on a line
                    const int x = r.range(0, 800);
                    const int y = r.range(0, 800);
                    c.lines.append(line(daArc2, x + 50, y + 50));
                    c.lines.append(line(daArc3, x + 100, y + 100));
                } else {
                    c.lines.append(line(daArc2));
                    c.lines.append(line(daArc3));
                }
            } else {
                c.lines.append(line(daBez1));
                c.lines.append(line(daBez2));
                c.lines.append(line(daBez3));
                c.lines.append(line(daBez4));
            }
        }
    }

    // Most lengths stay open; about one in seven ends in a closing line, which brings a point of
    // its own.
    void lengthFigure(CorpusCell& c)
    {
        c.lines.append(line(r.chance(20) ? daNegMove : daMove));
        pathBody(c, r.range(1, 5));
        if (r.chance(15))
            c.lines.append(line(daClose));
    }

    void areaFigure(CorpusCell& c)
    {
        // Of twelve values, 0 to 4 give a free path, 5 and 6 a circle, 7 and 8 a rectangle, 9 a
        // degenerate circle, and 10 and 11 a simple polygon. The free path has random points and
        // may cross itself.
        const int what = r.below(12);
        const bool neg = r.chance(25);
        if (what >= 10) {
            // A simple polygon: corners in angular order around a centre.
            const double cx = r.range(200, 1200);
            const double cy = r.range(200, 1200);
            const int n = r.range(3, 9);
            for (int k = 0; k < n; ++k) {
                // Each corner stays in the first half of its own sector, so the angles always
                // rise. With n = 4, k = 1 and a draw of 25 the angle is 1.25 * 90 = 112.5 degrees,
                // and the next corner starts at 180. The widest gap, for n = 3, is 1.49 * 120 =
                // 178.8 degrees, still below a half turn, which keeps the outline from crossing
                // itself before rounding.
                const double angle = (k + r.below(50) / 100.0) * 2 * M_PI / n;
                const double radius = r.range(20, 300);
                // Rounding to whole units also hides last-digit differences that cos and sin may
                // have between maths libraries.
                const double x = std::round(cx + radius * std::cos(angle));
                const double y = std::round(cy + radius * std::sin(angle));
                // The closing line carries the last corner itself, so a triangle is one move, one
                // line and one close. With at least three corners the first and last are never the
                // same line.
                c.lines.append(line(k == 0 ? (neg ? daNegMove : daMove) : k == n - 1 ? daClose : daLine, x, y));
            }
        } else if (what < 5) {
            c.lines.append(line(neg ? daNegMove : daMove));
            pathBody(c, r.range(2, 6));
            if (r.chance(90))
                c.lines.append(line(daClose));
            // This draw is independent of the one above, so daCloseArea can follow a closed path
            // or an open one.
            if (r.chance(5))
                c.lines.append(line(daCloseArea));
        } else if (what < 7) {
            c.lines.append(line(neg ? daNegCircle1 : daCircle1));
            c.lines.append(line(daCircle2));
            c.lines.append(line(daCircle3));
        } else if (what < 9) {
            c.lines.append(line(neg ? daNegRect1 : daRect1));
            c.lines.append(line(daRect2));
            c.lines.append(line(daRect3));
        } else {
            // A tiny or collinear circle.
            const int x = r.range(0, 1000);
            c.lines.append(line(daCircle1, x, x));
            c.lines.append(line(daCircle2, x + 1, x + 1));
            // A draw of 0 puts the third point on the diagonal with the other two, where no finite
            // circle passes through them. A draw of 1 lifts it by one unit and gives a circle with
            // a radius of about 5.7.
            c.lines.append(line(daCircle3, x + 2, x + 2 + r.below(2)));
        }
    }

    // Two more fields with their leading comma, to be appended straight after the action and its
    // coordinates.
    QString styleFields() { return u',' + QString::number(r.range(1, 5)) + u',' + QString::number(r.range(0, 4)); }

    void markupFigure(CorpusCell& c)
    {
        // The six forms are equally likely. The circle and rectangle forms start with the same
        // actions as those in areaFigure(); only the extra fields after the coordinates set them
        // apart.
        switch (r.below(6)) {
        case 0: { // comment
            c.lines.append(line(daAnnotateStart) + styleFields());
            // This line is written out instead of built with line(), so its coordinates are fixed
            // at zero. The minus sign in the pattern turns the draw of 8 to 20 into -8 to -20.
            c.lines.append(QStringLiteral("27,0,0,1,%1,-%2,Arial,0,0,10,0,0,0,%3")
                               .arg(r.next() & 0xFFFFFF)
                               .arg(r.range(8, 20))
                               .arg(r.below(2)));
            // Zero is allowed, so a comment without any text line occurs as well.
            const int n = r.range(0, 3);
            for (int i = 0; i < n; ++i)
                c.lines.append(QStringLiteral("21,0,0,Note %1 line %2").arg(r.below(1000)).arg(i));
            c.lines.append(QStringLiteral("22"));
            break;
        }
        case 1: { // arrow
            c.lines.append(line(daArrowStart) + styleFields() + u',' + QString::number(r.next() & 0xFFFFFF)
                           + QStringLiteral(",-1,0"));
            // The comma added to each point line leaves an empty fourth field, which the parser
            // has to accept.
            const int n = r.range(1, 3);
            for (int i = 0; i < n; ++i)
                c.lines.append(line(daArrowPoint) + u',');
            c.lines.append(QStringLiteral("30"));
            break;
        }
        case 2: { // highlight polygon
            c.lines.append(line(daHighlightStart) + styleFields() + u',' + QString::number(r.next() & 0xFFFFFF)
                           + u',' + QString::number(r.range(0, 8)));
            const int n = r.range(1, 4);
            for (int i = 0; i < n; ++i)
                c.lines.append(line(daHighlightLine) + u',');
            // Unlike the bare 22 and 30 that end a comment and an arrow, this end line has
            // coordinates.
            c.lines.append(line(daHighlightEnd));
            break;
        }
        case 3: // highlight by centre and radius
            c.lines.append(line(daCircleCtr) + styleFields() + u',' + QString::number(r.next() & 0xFFFFFF)
                           + u',' + QString::number(r.range(0, 8)));
            c.lines.append(line(daCircleRad));
            break;
        case 4: // highlight circle through three points (as a markup item)
            c.lines.append(line(daCircle1) + styleFields() + u',' + QString::number(r.next() & 0xFFFFFF) + u','
                           + QString::number(r.range(0, 8)));
            c.lines.append(line(daCircle2));
            c.lines.append(line(daCircle3));
            break;
        default: // highlight rectangle
            c.lines.append(line(daRect1) + styleFields() + u',' + QString::number(r.next() & 0xFFFFFF) + u','
                           + QString::number(r.range(0, 8)));
            c.lines.append(line(daRect2));
            c.lines.append(line(daRect3));
            break;
        }
    }

    Rng& r;
};

// --- the pipeline --------------------------------------------------------------

class CorpusDrawList : public TQMRAdvDrawListOS {
public:
    CorpusDrawList()
    {
        // A fixed affine screen mapping, as a viewer would answer it.
        OnGetScaledPoint = [](double X, double Y, bool, TPoint& P, TObject*) {
            // The point (100, 100) maps to (42, 48). The scales and offsets differ between the
            // axes, so swapped coordinates move the output. Zoom is ignored here and reaches the
            // list only through setZoom().
            P = TPoint(platform::RoundToInt(X * 0.37 + 5), platform::RoundToInt(Y * 0.41 + 7));
        };
        // This and the next callback must use the same formulas as the point mapping above, or one
        // drawing position would have two screen positions.
        OnGetScaledX = [](double X, int& x, TObject*) { x = platform::RoundToInt(X * 0.37 + 5); };
        OnGetScaledY = [](double Y, int& y, TObject*) { y = platform::RoundToInt(Y * 0.41 + 7); };
        // The style index goes into the text, so painted labels show which style was asked for.
        OnGetPointText = [](int StyleIndex, QString& text, TObject*) { text = QStringLiteral("S%1").arg(StyleIndex); };
    }
};

// One object serves the whole corpus. The constructor sets what all cells share and record() sets
// what differs, so state left by one cell can reach the next. Cells should therefore run in index
// order from 0, as the fixture was recorded that way.
struct Pipeline {
    // Declared before the draw list, so the fixed metrics are in place while the list is
    // constructed and until it has been destroyed.
    platform::ScreenMetricsOverride screen{platform::ScreenMetrics{96, 1024, 768, 1.0}};
    CorpusDrawList dl;
    QStringList messages;

    TQMRDrawingListOS& list() { return *dl.DrawingListOS(); }
    TQMRCellListOS& cells() { return *list().CellListOS(); }

    Pipeline()
    {
        dl.setDrawingFileInfo(QStringLiteral("/plans/corpus.tif"), 1, 200, 200, 1700, 2200);
        dl.setSRC(QStringLiteral("Sheet1!$B$2"));
        cells().setDrawingIndex(list().DrawingNo());
        // The two resolutions differ, so a calculation that takes the wrong axis can show up in
        // the quantities.
        dl.setXRes(200);
        dl.setYRes(150);
        dl.XAxis()->axUnits = 1;
        dl.YAxis()->axUnits = 1;
        dl.setUnits(1);
        dl.setFactor(48);
        dl.setAdjFactor(1);
        dl.setAdjFactorY(1);
        dl.setSelectionColor(0x00FF00);
        dl.setPrintTakeoff(true);
        dl.setFirstPage(true);
        // The handler answers at once and keeps the text for the record. It captures this, so a
        // Pipeline must not be copied or moved.
        dl.setOnMessageEvent([this](const QString& caption, const QString& text, TMsgDlgType, TMsgDlgButtons, int,
                                    TMsgDlgBtn, int& result, TObject*) {
            messages << caption + u'|' + text;
            result = 1;
        });
    }

    // Runs one painting on a fresh recording device and describes it.
    template <typename F>
    QString paint(F&& f)
    {
        RecordingDevice device(640, 480);
        QPainter painter(&device);
        dl.setLinkedControl(&device);
        dl.SetDrawCanvas(&painter);
        f(painter);
        // The draw list outlives the device and the painter, which are locals of this call. Both
        // pointers are cleared before the locals go, or the list would be left with dangling ones.
        dl.SetDrawCanvas(nullptr);
        dl.setLinkedControl(nullptr);
        // Painting is ended before the operations are read, so the description covers the finished
        // recording.
        painter.end();
        return testsupport::describeOps(device.ops());
    }

    QString record(int index, const CorpusCell& c)
    {
        messages.clear();
        dl.setTabletAction(c.kind);
        cells().setStyleInfo(c.fill, c.color, c.lineStyle, c.width, c.glyph);
        // The style comes from the position in the corpus, not from the cell: cell 9 gets style 2.
        // The same cell at another index can thus give another record.
        cells().setStyle(index % 7);
        cells().pointlist()->setText(c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        dl.setNumberPoints(c.numberPoints);
        dl.setPrintMeasure(c.printMeasure);
        dl.setZoom(c.zoom);
        dl.setDecimalSeparator(c.decimalSeparator);

        // The inputs head the record, so a changed generator shows even where the results stay
        // equal. The rotate and printMeasure settings and the style index are not listed; they can
        // show only through the output below.
        QString out = QStringLiteral("cell %1 kind=%2 color=%3 width=%4 style=%5 fill=%6 glyph=%7 show=%8 number=%9")
                          .arg(index)
                          .arg(int(c.kind))
                          .arg(c.color)
                          .arg(c.width)
                          .arg(int(c.lineStyle))
                          .arg(c.fill)
                          .arg(int(c.glyph))
                          .arg(c.showPoints)
                          .arg(c.numberPoints)
              + QStringLiteral(" zoom=") + num(c.zoom) + QStringLiteral(" sep=") + QString::number(c.decimalSeparator)
              + u'\n';

        // Quantities and result texts of every measurement.
        auto results = [&](const char* what, auto&& calc) {
            QString s = QString::fromLatin1(what) + u':';
            // A raised Exception is recorded as a result, and the values are read afterwards all
            // the same, so what a failed calculation leaves behind is covered too. Other exception
            // types are not caught here.
            try {
                s += QStringLiteral(" r=") + QString::number(calc());
            } catch (const Exception& e) {
                s += QStringLiteral(" raised=") + e.Message();
            }
            s += QStringLiteral(" count=") + num(dl.CalcCountValue()) + u'/' + dl.CalcCountString()
                 + QStringLiteral(" length=") + num(dl.digLength()) + u'/' + dl.digLengthString()
                 + QStringLiteral(" area=") + num(dl.digArea()) + u'/' + dl.digAreaString()
                 + QStringLiteral(" sub=") + num(dl.digSubTotal()) + u'/' + dl.digSubTotalString()
                 + QStringLiteral(" seg=") + dl.digSegmentString() + QStringLiteral(" ave=")
                 + num(dl.digAveCoord().X) + u',' + num(dl.digAveCoord().Y)
                 + QStringLiteral(" complex=") + QString::number(dl.ComplexAreaDetected()) + u'\n';
            return s;
        };
        // The same set of values is read after each of the four calculations, so an effect of one
        // on the quantities of another is recorded. Their order is therefore part of what the
        // fixture holds.
        out += results("count", [&] { return dl.CalcCount(); });
        out += results("seclength", [&] { return dl.CalcSecLength(); });
        out += results("contlength", [&] { return dl.CalcContLength(); });
        out += results("area", [&] { return dl.CalcArea(false); });
        out += QStringLiteral("digcount: ") + num(dl.digCount()) + u'/' + dl.digCountString() + u'\n';
        {
            // Starting from zero keeps the record defined even if the call leaves a value
            // untouched.
            double minX = 0, minY = 0, maxX = 0, maxY = 0;
            cells().pointlist()->GetMinMax(minX, minY, maxX, maxY);
            out += QStringLiteral("box: ") + num(minX) + u',' + num(minY) + u',' + num(maxX) + u',' + num(maxY)
                   + u'\n';
        }

        // The drawing-data text.
        out += QStringLiteral("text:\n") + dl.compressDrawing();

        // Painting on screen (with the selection display for some cells).
        dl.setShowPoints(c.showPoints);
        out += QStringLiteral("paint:\n") + paint([&](QPainter&) { dl.DrawCell(); });
        // Switched off again so that editing, preview, printing and the next cell run without the
        // selection display.
        dl.setShowPoints(false);

        // The object being edited.
        out += QStringLiteral("edit:\n") + paint([&](QPainter&) {
                   // The list being edited is a local filled from the cell's points. Its pointer
                   // must be taken back before the lambda returns, because the draw list lives on.
                   TQMREditPointList edit;
                   edit.Assign(*cells().pointlist());
                   dl.setEditPointList(&edit);
                   dl.DrawEditObject();
                   dl.setEditPointList(nullptr);
               });

        // The preview.
        dl.setPrintUnitLength(150);
        out += QStringLiteral("preview:\n") + paint([&](QPainter&) { dl.DrawPreviewCell(); });

        // A printed page (the takeoff, its measure when asked, the title block).
        {
            // PrintPage() is handed its painter directly, so this step does without paint() and
            // sets no canvas or linked control. The scale text agrees with the factor 48 set in
            // the constructor: 12 inches / 0.25 inch = 48.
            RecordingDevice page(638, 825);
            QPainter painter(&page);
            dl.PrintPage(&painter, QRect(0, 0, 638, 825), c.rotate, 75, 75, 0, 0, QStringLiteral("1/4\" = 1'"), 48);
            painter.end();
            // The title block prints today's date.
            out += QStringLiteral("print:\n")
                   + testsupport::describeOps(page.ops())
                         .replace(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat),
                                  QStringLiteral("<today>"));
        }
        // The heading appears only when there was a message, so a first message in a formerly
        // silent cell changes its record.
        if (!messages.isEmpty())
            out += QStringLiteral("messages:\n") + messages.join(u'\n') + u'\n';
        return out;
    }
};

struct Fixture {
    std::vector<std::uint64_t> hashes;
    // Keyed by cell index; the ordered map makes the samples come out in rising order each time.
    std::map<int, QString> samples;
};

// Padded with zeros to 16 digits, so 255 becomes 00000000000000ff.
QString hex(std::uint64_t h) { return QStringLiteral("%1").arg(h, 16, 16, QChar(u'0')); }

QByteArray writeFixture(const Fixture& f)
{
    QString s = QStringLiteral("# takeoff corpus: seed %1, %2 cells; one record hash per line, then sample records\n")
                    .arg(hex(kSeed))
                    .arg(f.hashes.size());
    for (std::size_t i = 0; i < f.hashes.size(); ++i)
        s += hex(f.hashes[i]) + u'\n';
    // A record must end in a newline, so that the end marker stands on a line of its own and
    // readFixture() gets back exactly the same text.
    for (const auto& [i, text] : f.samples)
        s += QStringLiteral("@@ sample %1\n").arg(i) + text + QStringLiteral("@@ end\n");
    return s.toUtf8();
}

bool readFixture(const QByteArray& bytes, Fixture& f)
{
    // The hashes are appended, so f must come in empty. Only the leading # of the header is
    // checked; the seed and the count written there are not compared.
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    int i = 0;
    if (lines.isEmpty() || !lines[0].startsWith(u'#'))
        return false;
    // The hash list ends at the first sample or empty line. Text that is not a hexadecimal number
    // reads as 0 and would then show as a changed cell.
    for (i = 1; i < lines.size() && !lines[i].startsWith(QStringLiteral("@@")) && !lines[i].isEmpty(); ++i)
        f.hashes.push_back(lines[i].toULongLong(nullptr, 16));
    while (i < lines.size() && lines[i].startsWith(QStringLiteral("@@ sample "))) {
        // The heading before the index is ten characters long, so "@@ sample 200" gives 200.
        const int index = lines[i].mid(10).toInt();
        QString text;
        // Splitting removed the newlines, so each line gets its own back. If the end marker is
        // absent, the sample runs to the end of the file.
        for (++i; i < lines.size() && lines[i] != QStringLiteral("@@ end"); ++i)
            text += lines[i] + u'\n';
        f.samples[index] = text;
        ++i;
    }
    return true;
}

// The first line where two records differ, with a little context.
QString firstDifference(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(u'\n');
    const QStringList b = actual.split(u'\n');
    // Running to the longer of the two makes added or lost lines at the end count as a difference.
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("<none>");
        const QString y = i < b.size() ? b[i] : QStringLiteral("<none>");
        // The two texts are put in by a single arg() call, so a percent sign with a digit inside a
        // record is not taken for a placeholder. Each is cut to 400 characters.
        if (x != y)
            return QStringLiteral("line %1:\n  was: %2\n  now: %3").arg(i + 1).arg(x.left(400), y.left(400));
    }
    return QStringLiteral("no difference");
}

TEST(TakeoffCorpus, EveryCellMeasuresPaintsAndPrintsAsRecorded)
{
    const testsupport::KernelStateGuard kernel(1e-5);
    Rng rng(kSeed);
    CellGenerator gen(rng);
    Pipeline pipe;
    Fixture now;
    std::map<int, QString> records; // the full records of changed cells, for the message
    std::vector<CorpusCell> corpus;
    corpus.reserve(kCells);
    for (int i = 0; i < kCells; ++i)
        corpus.push_back(gen.make());

    // The corpus covers every action.
    std::vector<bool> seen(TDrawActionCount, false);
    // The action is the field before the first comma, or the whole line when there is none, as in
    // the bare 22. Numbers at or beyond the action count are skipped, which also keeps the index
    // in range.
    for (const CorpusCell& c : corpus)
        for (const QString& l : c.lines)
            if (const int a = l.section(u',', 0, 0).toInt(); a < TDrawActionCount)
                seen[static_cast<std::size_t>(a)] = true;
    // Action 0 is left out. A gap does not stop the test, so all missing actions are listed in one
    // run.
    for (int a = 1; a < TDrawActionCount; ++a)
        EXPECT_TRUE(seen[static_cast<std::size_t>(a)]) << "action " << a << " missing from the corpus";

    for (int i = 0; i < kCells; ++i) {
        const QString rec = pipe.record(i, corpus[static_cast<std::size_t>(i)]);
        now.hashes.push_back(fnv1a(rec.toUtf8()));
        if (i % kSampleEvery == 0)
            now.samples[i] = rec;
        // Kept for every cell, since which ones have changed is known only after the fixture has
        // been read.
        records[i] = rec;
    }

    // Only the presence of the variable counts, so an empty value or 0 records as well. The skip
    // then leaves the test before the new fixture is compared with itself.
    if (qEnvironmentVariableIsSet("PQ_RECORD_CORPUS")) {
        QFile out(QString::fromLatin1(fixturePath()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(writeFixture(now));
        GTEST_SKIP() << "recorded " << fixturePath();
    }

    QFile in(QString::fromLatin1(fixturePath()));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << fixturePath();
    Fixture before;
    ASSERT_TRUE(readFixture(in.readAll(), before));
    // This has to stop the test on a mismatch, because the loop below indexes both lists up to
    // kCells.
    ASSERT_EQ(before.hashes.size(), now.hashes.size());
    int changed = 0;
    for (int i = 0; i < kCells; ++i) {
        if (before.hashes[static_cast<std::size_t>(i)] == now.hashes[static_cast<std::size_t>(i)])
            continue;
        // Every change is counted, but only the first five are described, so a broad change does
        // not flood the log.
        if (++changed <= 5) {
            QString detail = records[i].left(600);
            // The nearest sample shows where the record changed.
            const auto s = before.samples.find(i);
            // The lookup is for this very cell. The old text exists only for sample cells, such as
            // 0, 200 and 400; for the others there is just a hash, and the start of the new record
            // is shown instead.
            if (s != before.samples.end())
                detail = firstDifference(s->second, records[i]);
            ADD_FAILURE() << "cell " << i << " changed:\n" << detail.toStdString();
        }
    }
    EXPECT_EQ(changed, 0) << "cells whose record changed";
    // The samples are also compared as text, apart from their hashes. A fixture sample whose index
    // is no longer sampled is compared with an empty string and fails.
    for (const auto& [i, text] : before.samples)
        EXPECT_EQ(text, now.samples[i]) << firstDifference(text, now.samples[i]).toStdString();
}

} // namespace
