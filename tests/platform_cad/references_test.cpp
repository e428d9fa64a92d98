/*
 * Checks what loading a drawing does with the other files it names: xref blocks, image definitions
 * and file kinds that are refused. Each test writes small DXF files, built in memory, into its own
 * temporary folder, loads the host drawing from there and looks at the blocks, images, warnings
 * and error text that come back. The files have to be on disk before the load, because references
 * are looked up during it. Many stored paths are Windows paths, so success there rests on finding
 * the bare file name near the host.
 */
#include "platform/cad/cad_loader.h"
#include "tests/platform_cad/dxf_fixture.h"
#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

using cadtest::Dxf;
using namespace cad;

namespace {

// A host drawing with one xref block stored as `stored`, inserted at (100, 0).
QByteArray host(const QByteArray& stored)
{
    Dxf d;
    d.header("AC1015").section("BLOCKS");
    d.pair(0, "BLOCK").pair(8, "0").pair(2, "REF").pair(70, 4).pair(10, 0.0).pair(20, 0.0).pair(3, "REF").pair(1, stored);
    d.endblk().endsec().section("ENTITIES").insert("REF", 100, 0).endsec().eof();
    return d.bytes();
}

// The line lies on a named layer, so a test can see that layer arrive in the host as REF|Walls.
QByteArray referenced()
{
    Dxf d;
    d.header("AC1015").layerTable().layer("0", 7).layer("Walls", 1);
    d.endLayerTable().section("ENTITIES").line(0, 0, 10, 0, "Walls").endsec().eof();
    return d.bytes();
}

// Walks from block 0 through the inserts and counts the lines reached. `first` receives the start
// of the first one, mapped by the walk's matrix into host coordinates; it stays untouched when
// there is no line.
int walkedLines(const Drawing& d, Point* first = nullptr)
{
    int n = 0;
    d.iterate(0, [&](const Entity& e, const Matrix& m, const WalkContext&) {
        // The order of the conditions matters: n++ runs for each line before `first` is tested, so
        // the count is right with a null `first` too.
        if (e.kind == EntityKind::Line && n++ == 0 && first)
            *first = m.map(e.points[0]);
        return true;
    });
    return n;
}

// gtest builds a new fixture object for each test, so each test starts with an empty folder, which
// goes away with the object.
class References : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A failed ASSERT leaves only this helper; the test is marked as failed but runs on.
    void write(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(testsupport::writeFileBytes(path(name), bytes)); }
    ReadResult load(const QString& name, const LoadOptions& o = {}) { return loadCadFile(path(name), o); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(References, WindowsPathIsFoundByNameInTheDrawingsFolder)
{
    write("host.dxf", host("C:\\Projects\\Site\\ref.dxf"));
    write("ref.dxf", referenced());
    ReadResult r = load("host.dxf");
    ASSERT_TRUE(r.drawing) << r.error.toStdString();
    const Block& b = r.drawing->blocks[size_t(r.drawing->blockIndex("REF"))];
    EXPECT_TRUE(b.isXRef);
    EXPECT_EQ(b.xrefPath, "C:\\Projects\\Site\\ref.dxf"); // the stored path stays
    EXPECT_TRUE(b.xrefLoaded);
    EXPECT_EQ(b.xrefResolved, QFileInfo(path("ref.dxf")).canonicalFilePath());
    Point first;
    EXPECT_EQ(walkedLines(*r.drawing, &first), 1);
    // The line starts at (0, 0) in ref.dxf and the insert sits at (100, 0), so a start at (100, 0)
    // shows that the insert's transform was applied.
    EXPECT_EQ(first, (Point{100, 0}));
    // Layers of a reference carry the block name and a bar in front, which keeps them apart from
    // host layers of the same name.
    EXPECT_GE(r.drawing->layerIndex("REF|Walls"), 0);
}

TEST_F(References, SearchPathsAndTheResolverEventComeAfterTheFolder)
{
    write("host.dxf", host("\\\\fileserver\\plans\\ref.dxf"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("xrefs"));
    // The file lies one folder below the host, where the lookup beside the host does not reach;
    // the search path has to supply it.
    write("xrefs/ref.dxf", referenced());
    LoadOptions o;
    EXPECT_FALSE(load("host.dxf", o).drawing->blocks[0].xrefLoaded);
    o.references.searchPaths << path("xrefs");
    ReadResult r = load("host.dxf", o);
    EXPECT_TRUE(r.drawing->blocks[size_t(r.drawing->blockIndex("REF"))].xrefLoaded);

    write("other.dxf", referenced());
    // These options are fresh and have no search path, and other.dxf differs from the stored name,
    // so only the callback can lead to the file. It is handed the stored path unchanged.
    LoadOptions e;
    QString asked;
    e.references.onResolve = [&](const QString& stored) {
        asked = stored;
        return path("other.dxf");
    };
    r = load("host.dxf", e);
    EXPECT_EQ(asked, "\\\\fileserver\\plans\\ref.dxf");
    EXPECT_TRUE(r.drawing->blocks[size_t(r.drawing->blockIndex("REF"))].xrefLoaded);
}

// A refused reference does not fail the host: the drawing loads and the block stays unloaded. The
// FIFO case also guards against a hang, since a plain open for reading would wait for a writer.
TEST_F(References, RefusedForFifoDirectorySelfReferenceAndNoMatch)
{
    struct Case {
        const char* name;
        QByteArray stored;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"fifo", "fifo.dxf", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.dxf")).constData(), 0600), 0); }},
        {"directory", "C:\\folder.dxf", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dxf")); }},
        {"self reference", "C:\\Plans\\host.dxf", [] {}},
        {"no match", "D:\\Elsewhere\\missing.dxf", [] {}},
        {"dwg stays unloaded", "site.dwg", [&] { write("site.dwg", "AC1018 not readable"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the load, so the obstacle is in place when the reference is looked up. All
        // cases share one folder: host.dxf is overwritten each time, while the prepared entries
        // stay.
        c.prepare();
        write("host.dxf", host(c.stored));
        ReadResult r = load("host.dxf");
        ASSERT_TRUE(r.drawing) << r.error.toStdString();
        const Block& b = r.drawing->blocks[size_t(r.drawing->blockIndex("REF"))];
        EXPECT_FALSE(b.xrefLoaded);
        // The host has no lines of its own, so a count above zero could only come from the
        // reference.
        EXPECT_EQ(walkedLines(*r.drawing), 0);
    }
}

TEST_F(References, NestedReferenceBackToTheHostIsCut)
{
    write("host.dxf", host("a.dxf"));
    // a.dxf holds a line and references host.dxf again
    Dxf a;
    a.header("AC1015").section("BLOCKS");
    a.pair(0, "BLOCK").pair(8, "0").pair(2, "BACK").pair(70, 4).pair(10, 0.0).pair(20, 0.0).pair(1, "host.dxf");
    a.endblk().endsec().section("ENTITIES").line(0, 0, 1, 0).insert("BACK", 0, 0).endsec().eof();
    write("a.dxf", a.bytes());
    ReadResult r = load("host.dxf");
    ASSERT_TRUE(r.drawing);
    EXPECT_TRUE(r.drawing->blocks[size_t(r.drawing->blockIndex("REF"))].xrefLoaded);
    // The single line is a.dxf's own. Following BACK into the host again would lead to a.dxf once
    // more and raise the count.
    EXPECT_EQ(walkedLines(*r.drawing), 1);
    EXPECT_FALSE(r.drawing->warnings.isEmpty());
}

TEST_F(References, ImageDefinitionsResolveToRegularFiles)
{
    Dxf d;
    d.header("AC1015").section("ENTITIES").endsec().section("OBJECTS");
    d.pair(0, "IMAGEDEF").pair(5, "A1").pair(1, ".\\images\\plan.png");
    d.pair(0, "IMAGEDEF").pair(5, "A2").pair(1, "C:\\gone.png");
    d.endsec().eof();
    write("host.dxf", d.bytes());
    // The bytes are no PNG, yet the definition counts as loaded: the flag tells that a regular
    // file was found, not that it decodes. The file also lies beside the host and not in images,
    // so it is found by its bare name.
    write("plan.png", "not really a png");
    ReadResult r = load("host.dxf");
    ASSERT_TRUE(r.drawing);
    ASSERT_EQ(r.drawing->images.size(), 2u);
    EXPECT_TRUE(r.drawing->images[0].loaded);
    EXPECT_EQ(r.drawing->images[0].fileName, ".\\images\\plan.png");
    EXPECT_EQ(r.drawing->images[0].resolvedPath, QFileInfo(path("plan.png")).canonicalFilePath());
    EXPECT_FALSE(r.drawing->images[1].loaded);
}

// A refusal gives a null drawing and a fixed text, compared in full here, so a change of wording
// has to be made in both places.
TEST_F(References, DwgAndDwfAreRefusedWithTheirTexts)
{
    write("plan.dwg", "AC1018");
    write("plan.dwf", "(DWF V06.00)");
    ReadResult dwg = load("plan.dwg");
    EXPECT_FALSE(dwg.drawing);
    EXPECT_EQ(dwg.error, "DWG drawings cannot be opened on this platform");
    ReadResult dwf = load("plan.dwf");
    EXPECT_FALSE(dwf.drawing);
    EXPECT_EQ(dwf.error, "DWF drawings cannot be opened on this platform");
}

TEST_F(References, LoaderPicksTheReaderByExtensionAndOpensRegularFilesOnly)
{
    write("plot.plt", "IN;PU0,0;PD40,0;");
    ReadResult r = load("plot.plt");
    ASSERT_TRUE(r.drawing) << r.error.toStdString();
    EXPECT_EQ(r.drawing->version, "HPGL");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dxf"));
    EXPECT_FALSE(load("folder.dxf").drawing);
    EXPECT_FALSE(load("missing.dxf").drawing);
    // The data stops right after the SECTION pair. The reader must give no partial drawing and
    // must mention the line in its error.
    write("broken.dxf", "0\nSECTION\n");
    r = load("broken.dxf");
    EXPECT_FALSE(r.drawing);
    EXPECT_TRUE(r.error.contains("line")) << r.error.toStdString();
}

namespace {

// A drawing with `count` reference blocks to `target` and `lines` lines.
QByteArray fanOut(const QByteArray& target, int count, int lines)
{
    Dxf d;
    d.header("AC1015").section("BLOCKS");
    // The blocks are R0, R1 and so on, all naming the same file. None is inserted, so it is the
    // block definitions that cause the loads.
    for (int i = 0; i < count; ++i)
        d.pair(0, "BLOCK").pair(8, "0").pair(2, "R" + QByteArray::number(i)).pair(70, 4).pair(10, 0.0).pair(20, 0.0)
            .pair(1, target).endblk();
    d.endsec().section("ENTITIES");
    for (int i = 0; i < lines; ++i)
        d.line(0, i, 1, i);
    return d.endsec().eof().bytes();
}

// Sums what the blocks hold instead of walking, because fanOut writes no inserts and a walk would
// not reach the referenced lines.
long long storedEntities(const Drawing& d)
{
    long long n = 0;
    for (const Block& b : d.blocks)
        n += (long long)b.entities.size();
    return n;
}

} // namespace

// Each file names the next five times: the loads and the entities a drawing
// takes from its references are bounded, whatever the fan-out, and the
// refusal is told once.
TEST_F(References, FanOutStopsAtTheLoadAndEntityBudgets)
{
    write("a.dxf", fanOut("b.dxf", 5, 0));
    write("b.dxf", fanOut("c.dxf", 5, 0));
    write("c.dxf", fanOut("d.dxf", 0, 10));
    struct Case {
        int maxReferences;
        long long maxExpanded;
        long long entities; // 10 for each c.dxf loaded
        const char* warning;
    };
    // Loads go depth first. Without a limit in the way, 5 * 5 = 25 loads of c.dxf give 250 lines.
    // With 10 loads, 1 + 5 + 1 + 3 uses them up and 8 * 10 = 80 lines remain. With 95 entities,
    // nine loads make 90 and a tenth would make 100, so that file is left out whole rather than
    // cut to fit.
    const Case cases[] = {
        {1000, 4'000'000, 250, nullptr},       // 5 b.dxf and 25 c.dxf
        {10, 4'000'000, 80, "too many references"}, // b, 5 c, b, 3 c
        {1000, 95, 90, "too many entities"},   // 9 c
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxReferences);
        LoadOptions o;
        o.limits.maxReferences = c.maxReferences;
        o.limits.maxExpanded = c.maxExpanded;
        ReadResult r = load("a.dxf", o);
        ASSERT_TRUE(r.drawing);
        EXPECT_EQ(storedEntities(*r.drawing), c.entities);
        // The filter catches both warning texts, so a size of 1 also shows that the other limit
        // stayed silent and that later refusals added nothing.
        const QStringList told = r.drawing->warnings.filter(QStringLiteral("too many"));
        if (c.warning) {
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told[0].contains(QLatin1String(c.warning))) << told[0].toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty());
        }
    }
}
