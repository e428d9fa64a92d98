// Parsing a vector page into entities against rendering it with Qt PDF at the
// same resolution and pixel size, and against a plain qpdf tokenizer pass over
// the same content. The page is generated: 200,000 stroked paths on four
// layers of a US Letter page, short segments as in a drawing, parsed and
// rendered at 150 dpi.
#include "drawings/pdf_library.h"

#include "pdf_entity_page.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cstdio>
#include <string>

namespace {

constexpr double kDpi = 150;
using benchpage::Content;
using benchpage::Document;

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_ParsePage", "BM_QtPdfRender", "ParsePage / Qt PDF render", "target at most 0.5");
    reporter.PrintRatio("BM_ParsePage", "BM_QpdfTokenizer", "ParsePage / qpdf tokenizer pass");
    benchmark::Shutdown();
    return 0;
}
