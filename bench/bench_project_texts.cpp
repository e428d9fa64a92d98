// The texts a workbook hands over at every open.
//
// Cell texts: whether a drawing-data text of the largest size a cell takes
// (32,760 characters, many blank lines) is ours, and its data part, against
// a plain line split of the same text. Target: within 5x.
//
// Default data: writing a project of 500 drawings through the interface
// form (the text taken apart, every line handed to the drawing list) against
// loading the same folder and drawing lines straight into the drawing list.
// Target: within 2x.
#include "host_control/cell_texts.h"
#include "host_control/interface_form.h"
#include "platform/core/stringlist.h"
#include "platform/settings/registry_store.h"
#include "takeoff_model/drawing_list.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Builds its input text once per benchmark, outside the timed loops, so that only checking,
// splitting or loading is measured. The cell pair works on one text made here, while the drawing
// pair shares one cached project, written through a form in one case and fed straight to a list in
// the other. The main function runs them all through one reporter, which then compares each pair
// by benchmark name.
QString largeCellText()
{
    QString text = QStringLiteral("Cell note//Drawing Data//\r\n1,Sheet1=1,1/8\",96,4,OS\r\n\r\n2,B7=");
    for (int k = 0; k < 40; ++k)
        text += QStringLiteral("0,");
    text += QStringLiteral("0\r\n");
    // Even steps add a line of two spaces and an empty line, odd ones a data line: k = 1 gives
    // "3,1,1.25,3.5". A piece is at most about 20 characters, so the loop ends just past 32,700
    // and the cut below acts only as an upper bound.
    for (int k = 0; text.size() < 32700; ++k)
        text += (k % 2 == 0) ? QStringLiteral("  \r\n\r\n") : QStringLiteral("3,1,%1.25,%2.5\r\n").arg(k).arg(k * 3);
    return text.left(32760);
}

void BM_CellTextCheckAndStrip(benchmark::State& state)
{
    const QString text = largeCellText();
    for (auto _ : state) {
        const host_control::TCellTextCheck check = host_control::CheckCellText(text);
        QString data = host_control::StripDrawingHeader(text);
        benchmark::DoNotOptimize(check.Kind);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_CellTextCheckAndStrip);

void BM_CellTextLineSplit(benchmark::State& state)
{
    const QString text = largeCellText();
    for (auto _ : state) {
        platform::StringList lines(text);
        benchmark::DoNotOptimize(lines.Count());
    }
}
BENCHMARK(BM_CellTextLineSplit);

// A takeoff component that keeps the project's drawing list only.
class ListTakeoff : public TTakeoffInterfaceValues {
public:
    TQMRDrawingListOS list;
    int DrawingCount() const override { return list.Count(); }
    // Nothing else in this class removes entries, so repeated writes end at 500 drawings only if
    // the list is emptied between them.
    void InitDrawingData() override { list.Empty(); }
    void LoadPathInfo(const QString& p) override { list.LoadPathInfo(p); }
    void LoadDrawingInfo(const QString& d, int) override { list.LoadDrawingInfo_V3(d); }
    void setDrawingIndex(const int& v) override
    {
        // An index of -1 or one equal to the count is ignored and leaves the current drawing as it
        // was.
        if (v >= 0 && v < list.Count())
            list.setDrawingIndex(v);
    }
};

struct Project {
    QStringList folders;
    QStringList drawings;
    QString text;
};

// Built on the first call and kept until exit, so the returned reference stays valid. Both callers
// fetch it before their timed loops.
const Project& project()
{
    static const Project p = [] {
        Project r;
        TQMRDrawingListOS l;
        for (int k = 0; k < 500; ++k)
            l.AddDrawing(QStringLiteral("/srv/plans/building %1/level %2.tif").arg(k % 7).arg(k), 0, 4, 1);
        r.folders = l.PathList().toQStringList();
        // Trimming drops any line end an entry carries, so the join below puts exactly one between
        // lines.
        for (int k = 0; k < l.Count(); ++k)
            r.drawings.append(l.getDrawingInfo(k).trimmed());
        // Both counts come from the lists themselves and so agree with the lines appended after
        // the header.
        QStringList lines = {"//Drawing Data//", "Source=OS", "Job=Harbour Hall", "Location=Pier 4",
                             "Measurement=MO", "Version=3", "LastDrawing=12", "Created With Version=9.1.0.2",
                             QStringLiteral("PathCount=%1").arg(r.folders.size()),
                             QStringLiteral("DrawingCount=%1").arg(r.drawings.size()), "//Drawing Data Part 2//"};
        lines << r.folders << r.drawings;
        r.text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        return r;
    }();
    return p;
}

void BM_DefaultDataWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    // The variables must be set before the form is constructed, so that anything it looks up
    // through them lands in the temporary folder.
    for (const char* name : {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                             "PLANQUILL_COMMONAPPDATA"})
        qputenv(name, dir.filePath(QString::fromLatin1(name)).toLocal8Bit());
    platform::RegistryStore::SetDefault(platform::RegistryStore::InMemory());
    ListTakeoff* takeoff = nullptr;
    // The form's side owns the component; the raw pointer is kept only to read the list and is
    // valid no longer than the form.
    const TTakeoffInterfaceFactory previous = SetTakeoffInterfaceFactory([&](QWidget*) {
        auto t = std::make_unique<ListTakeoff>();
        takeoff = t.get();
        return t;
    });
    {
        // The inner scope destroys the form while the factory and the in-memory store are still in
        // place.
        TPlanquill_IF_Adv form;
        const QString& text = project().text;
        for (auto _ : state) {
            form.setDefaultData(text);
            benchmark::DoNotOptimize(takeoff->list.Count());
        }
        // Marks the run as failed, so that a load that stopped early cannot pass for a fast one.
        if (takeoff->list.Count() != 500)
            state.SkipWithError("the project did not load");
    }
    SetTakeoffInterfaceFactory(previous);
    platform::RegistryStore::SetDefault(nullptr);
}
BENCHMARK(BM_DefaultDataWrite);

void BM_DrawingListLoad(benchmark::State& state)
{
    const Project& p = project();
    TQMRDrawingListOS list;
    for (auto _ : state) {
        // Each pass starts from zero; otherwise the list would grow by 500 drawings per iteration.
        list.Empty();
        for (const QString& f : p.folders)
            list.LoadPathInfo(f);
        for (const QString& d : p.drawings)
            list.LoadDrawingInfo_V3(d);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_DrawingListLoad);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform choice when the application object is created, so this comes first and
    // no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_CellTextCheckAndStrip", "BM_CellTextLineSplit", "cell text check and strip / line split",
                        "target within 5");
    reporter.PrintRatio("BM_DefaultDataWrite", "BM_DrawingListLoad", "default data write / drawing list load",
                        "target within 2");
    benchmark::Shutdown();
    return 0;
}
