// Reading the update server's answer: an answer just under 1 MiB listing
// 10,000 files, walked with the tag search of the update check
// (TQMRUpdateFileCollection::FromAnswer), against a plain forward search
// for the same tags that reads the same values.
#include "host_control/update_check.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace {

// Builds one large answer text in memory and times two readers on it: FromAnswer and the plain
// scan written here. The text is made once, on the first call of answer(), and each benchmark
// fetches it before its loop, so building it is not timed. Both readers must come back with all
// kFiles entries, otherwise the run is marked as failed; a scan that stopped early would look
// fast.
constexpr int kFiles = 10000;

QByteArray makeAnswer()
{
    QByteArray a = "<?xml version=\"1.0\"?><UpdateResponse><Result>3</Result>"
                   "<UpdFileName>pq-upd.run</UpdFileName><UpdFileSize>50000</UpdFileSize><Files>";
    for (int i = 0; i < kFiles; ++i) {
        a += "<File><Name>lib" + QByteArray::number(i) + ".so</Name><Path>{app}\\lib</Path><Version>" +
             QByteArray::number(117440793 + i) + "</Version>";
        // Only every tenth entry, 1,000 in all, has this tag, so the readers also meet entries
        // where it is absent.
        if (i % 10 == 0)
            a += "<Use_Revision>1</Use_Revision>";
        a += "</File>\r\n";
    }
    a += "</Files></UpdateResponse>";
    return a;
}

// The answer padded with blanks before </Files> to just under the 1 MiB
// answer limit.
const QByteArray& answer()
{
    static const QByteArray a = [] {
        QByteArray text = makeAnswer();
        const qsizetype target = 1024 * 1024 - 16;
        // The blanks go after the last entry but inside the list, so a reader has to cross them
        // before it knows that there are no more files. A text already at the target length or
        // above is left as it is.
        if (text.size() < target)
            text.insert(text.indexOf("</Files>"), QByteArray(target - text.size(), ' '));
        return text;
    }();
    return a;
}

// The value between <Tag> and </Tag> at or after `from`, within [from, end).
QByteArray plainValue(const QByteArray& text, const char* open, const char* close, qsizetype from, qsizetype end)
{
    // indexOf knows no end limit, so a tag missing from this entry is found in a later one, and
    // the test against end rejects that hit. For Use_Revision the search can run over up to nine
    // further entries, and for the last nine files it runs through the padding to the end of the
    // text.
    const qsizetype o = text.indexOf(open, from);
    if (o < 0 || o >= end)
        return {};
    const qsizetype start = o + static_cast<qsizetype>(qstrlen(open));
    const qsizetype c = text.indexOf(close, start);
    if (c < 0 || c > end)
        return {};
    return text.mid(start, c - start);
}

struct PlainEntry {
    QString name, path;
    std::uint32_t version = 0;
    bool useRevision = false;
};

std::vector<PlainEntry> plainScan(const QByteArray& text)
{
    std::vector<PlainEntry> files;
    qsizetype pos = text.indexOf("<Files>");
    const qsizetype end = text.indexOf("</Files>");
    if (pos < 0 || end < 0)
        return files;
    for (;;) {
        // The search may start on <Files> itself: the s in sixth place keeps it from matching
        // <File>.
        const qsizetype open = text.indexOf("<File>", pos);
        if (open < 0 || open > end)
            break;
        const qsizetype close = text.indexOf("</File>", open);
        if (close < 0)
            break;
        PlainEntry e;
        e.name = QString::fromUtf8(plainValue(text, "<Name>", "</Name>", open, close));
        e.path = QString::fromUtf8(plainValue(text, "<Path>", "</Path>", open, close));
        // A missing value is an empty array, which converts to 0; in the same way a missing
        // Use_Revision becomes false.
        e.version = plainValue(text, "<Version>", "</Version>", open, close).toUInt();
        e.useRevision = plainValue(text, "<Use_Revision>", "</Use_Revision>", open, close).toInt() != 0;
        files.push_back(std::move(e));
        // 7 is the length of </File>, so the next search starts just behind this entry.
        pos = close + 7;
    }
    return files;
}

void BM_UpdateAnswerScan(benchmark::State& state)
{
    const QByteArray& text = answer();
    for (auto _ : state) {
        TQMRUpdateFileCollection files = TQMRUpdateFileCollection::FromAnswer(text);
        if (files.Count() != kFiles)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(files);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_UpdateAnswerScan)->Unit(benchmark::kMillisecond);

void BM_PlainTagSearch(benchmark::State& state)
{
    const QByteArray& text = answer();
    for (auto _ : state) {
        std::vector<PlainEntry> files = plainScan(text);
        if (files.size() != kFiles)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(files);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PlainTagSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
