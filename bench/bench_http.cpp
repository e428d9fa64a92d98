// GetInetFile of a 64 MiB file from a loopback HTTPS server, against a plain
// libcurl transfer of the same file to disk.
#include "platform/net/qmr_http.h"

#include "loopback_big_file.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

constexpr size_t kFileSize = benchsupport::kBigFileSize;

// The base brings up the server and the directory before this constructor body runs, so url and
// target can be built from them. The path in url has to stay the one handed to the base.
struct Fixture : benchsupport::LoopbackBigFile {
    QByteArray url;
    QString target;

    Fixture() : LoopbackBigFile("/big.bin")
    {
        url = "https://" + server.hostPort() + "/big.bin";
        target = dir.filePath("big.bin");
    }
};

Fixture& Shared()
{
    // Built on the first call, ahead of that benchmark's timed loop, and then shared, so both
    // benchmarks fetch from one server and overwrite the same target file.
    static Fixture f;
    return f;
}

void BM_GetInetFile(benchmark::State& state)
{
    Fixture& f = Shared();
    platform::TQMRHTTPGet http;
    http.setCAFile(nettest::Pki().caFile);
    http.setAgent("Update Download");
    int lastBlock = 0;
    http.OnGetFileStatus = [&lastBlock](int block, bool&, platform::TQMRHTTPGet*) { lastBlock = block; };
    for (auto _ : state) {
        if (http.GetInetFile(f.url, f.target) != 0)
            state.SkipWithError("download failed");
    }
    // Checked once after the loop, so it sees the last download only. With 64 MiB the last block
    // reported must be 65536 + 1 = 65537.
    if (QFile(f.target).size() != qint64(kFileSize) || lastBlock != int(kFileSize / 1024) + 1)
        state.SkipWithError("wrong file size or block count");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

// libcurl passes size as 1, so the item count from fwrite equals the bytes taken; a smaller count
// makes the transfer fail with a write error.
size_t PlainWrite(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

void BM_PlainCurl(benchmark::State& state)
{
    Fixture& f = Shared();
    const QByteArray ca = QFile::encodeName(nettest::Pki().caFile);
    const QByteArray path = QFile::encodeName(f.target);
    for (auto _ : state) {
        // A new handle for each pass means that connecting and the TLS handshake are part of the
        // measured time.
        CURL* h = curl_easy_init();
        FILE* file = std::fopen(path.constData(), "wb");
        curl_easy_setopt(h, CURLOPT_URL, f.url.constData());
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, PlainWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, file);
        const CURLcode rc = curl_easy_perform(h);
        // Closing flushes the stdio buffer, so this last write to the file is timed too.
        std::fclose(file);
        curl_easy_cleanup(h);
        if (rc != CURLE_OK)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

// Wall-clock time is used because a transfer spends much of its time waiting, which CPU time would
// leave out.
BENCHMARK(BM_GetInetFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
