// Parsing a vector page into entities against rendering it with Qt PDF at the
// same resolution and pixel size, and against a plain qpdf tokenizer pass over
// the same content. The page is generated: 200,000 stroked paths on four
// layers of a US Letter page, short segments as in a drawing, parsed and
// rendered at 150 dpi.
#include "drawings/pdf_library.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kPaths = 200000;
constexpr int kLayers = 4;
constexpr double kDpi = 150;

QByteArray Content()
{
    QByteArray c;
    c.reserve(kPaths * 40);
    std::mt19937 rng(7);
    // Short segments, as the lines of a drawing: a start anywhere on the page
    // and an end up to 20 points away.
    auto number = [](double v) { return QByteArray::number(v, 'f', 1); };
    int perLayer = kPaths / kLayers;
    for (int layer = 0; layer < kLayers; ++layer) {
        c += "/OC /oc" + QByteArray::number(layer) + " BDC\n" + QByteArray::number(0.2 * layer) + " 0 0 RG 0.5 w\n";
        for (int i = 0; i < perLayer; ++i) {
            double x = double(rng() % 6120) / 10, y = double(rng() % 7920) / 10;
            double dx = double(int(rng() % 401) - 200) / 10, dy = double(int(rng() % 401) - 200) / 10;
            c += number(x) + " " + number(y) + " m " + number(x + dx) + " " + number(y + dy) + " l S\n";
        }
        c += "EMC\n";
    }
    return c;
}

QByteArray Document(const QByteArray& content)
{
    QList<QByteArray> objects;
    QByteArray groups, props;
    for (int i = 0; i < kLayers; ++i) {
        objects.append("<< /Type /OCG /Name (Layer " + QByteArray::number(i) + ") >>");
        groups += QByteArray::number(i + 1) + " 0 R ";
        props += "/oc" + QByteArray::number(i) + " " + QByteArray::number(i + 1) + " 0 R ";
    }
    int contentObj = kLayers + 1, pageObj = kLayers + 2, pagesObj = kLayers + 3, catalogObj = kLayers + 4;
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    objects.append("<< /Type /Page /Parent " + QByteArray::number(pagesObj) + " 0 R /MediaBox [0 0 612 792] "
                   "/Contents " + QByteArray::number(contentObj) + " 0 R /Resources << /Properties << " + props +
                   ">> >> >>");
    objects.append("<< /Type /Pages /Kids [" + QByteArray::number(pageObj) + " 0 R] /Count 1 >>");
    objects.append("<< /Type /Catalog /Pages " + QByteArray::number(pagesObj) + " 0 R /OCProperties << /OCGs [" +
                   groups + "] /D << /Order [" + groups + "] >> >> >>");
    QByteArray out = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root " + QByteArray::number(catalogObj) +
           " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

struct Fixture {
    QByteArray content = Content();
    QByteArray pdf = Document(content);
    QTemporaryDir dir;
    QString file = dir.filePath("bench.pdf");
    Fixture()
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ParsePage(benchmark::State& state)
{
    TQMRPDFLibrary pdf;
    int id = pdf.LoadFromString(fixture().pdf);
    int entities = 0;
    for (auto _ : state) {
        pdf.SelectDocument(id);
        pdf.SetPageParsed(1, false);
        if (pdf.ParsePage(kDpi, 1, id) != 1)
            state.SkipWithError("parse failed");
        entities = pdf.GetPageEntityCount(0);
    }
    state.counters["entities"] = entities;
}
BENCHMARK(BM_ParsePage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QtPdfRender(benchmark::State& state)
{
    QPdfDocument doc;
    doc.load(fixture().file);
    // The same pixel size as the parsed page: 612 x 792 points at 150 dpi.
    QSize size(qRound(612 * kDpi / 72), qRound(792 * kDpi / 72));
    for (auto _ : state) {
        QImage image = doc.render(0, size);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_QtPdfRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QpdfTokenizer(benchmark::State& state)
{
    const QByteArray& content = fixture().content;
    std::int64_t tokens = 0;
    for (auto _ : state) {
        auto buffer = std::make_shared<Buffer>(
            reinterpret_cast<unsigned char*>(const_cast<char*>(content.constData())), std::size_t(content.size()));
        std::shared_ptr<InputSource> input = std::make_shared<BufferInputSource>("content", buffer.get());
        QPDFTokenizer tokenizer;
        tokens = 0;
        for (;;) {
            QPDFTokenizer::Token t = tokenizer.readToken(input, "content", true);
            if (t.getType() == QPDFTokenizer::tt_eof || t.getType() == QPDFTokenizer::tt_bad)
                break;
            ++tokens;
        }
    }
    state.counters["tokens"] = double(tokens);
}
BENCHMARK(BM_QpdfTokenizer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& r : reports)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    if (t.count("BM_ParsePage/real_time") && t.count("BM_QtPdfRender/real_time"))
        std::printf("ParsePage / Qt PDF render: %.3f (target at most 0.5)\n",
                    t["BM_ParsePage/real_time"] / t["BM_QtPdfRender/real_time"]);
    if (t.count("BM_ParsePage/real_time") && t.count("BM_QpdfTokenizer/real_time"))
        std::printf("ParsePage / qpdf tokenizer pass: %.3f\n",
                    t["BM_ParsePage/real_time"] / t["BM_QpdfTokenizer/real_time"]);
    benchmark::Shutdown();
    return 0;
}
