// The updater window's download of a 64 MiB installer from a loopback HTTPS
// server, with its progress handler (bar, cancel check, event pumping),
// against GetInetFile of the same file without a handler.
#include "updater/update_form.h"

#include "platform/net/qmr_http.h"

#include "loopback_big_file.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

constexpr size_t kFileSize = benchsupport::kBigFileSize;

using Fixture = benchsupport::LoopbackBigFile;

Fixture& Shared()
{
    // Created on the first call and then kept, so both benchmarks use one server and its start is
    // not timed: each fetches it before its loop.
    static Fixture f("/updates/big.run");
    return f;
}

class NoHost : public platform::THostLocator {
public:
    platform::THostWindow FindHostWindow(const QString&) override { return {}; }
    bool ActivateHostWindow(const platform::THostWindow&) override { return false; }
    bool CloseHostWindow(const platform::THostWindow&) override { return false; }
};

// Reports success without starting anything, so the downloaded file is not run.
class NoStart : public platform::TElevator {
public:
    int StartElevated(const QString&) override { return platform::kShellStartOk; }
};

void BM_UpdaterDownload(benchmark::State& state)
{
    Fixture& f = Shared();
    TUpdaterServices s;
    s.HostLocator = std::make_unique<NoHost>();
    s.Elevator = std::make_unique<NoStart>();
    s.Ticks = std::make_unique<TManualTickSource>();
    s.Http.UpdateServer = f.server.hostPort();
    s.Http.CAFile = nettest::Pki().caFile;
    // The third value is the size in KiB: 64 MiB gives 65536.
    TForm1 form({QStringLiteral("/updates/big.run"), QStringLiteral("big.run"), QString::number(kFileSize / 1024),
                 QStringLiteral("20"), QStringLiteral("XlMain"), QStringLiteral("Planquill XL"),
                 QStringLiteral("Excel")},
                std::move(s));
    for (auto _ : state) {
        if (!form.Download())
            state.SkipWithError("download failed");
    }
    // Checked once, after the loop, on the file the last pass left behind.
    if (QFile(form.FUpdateFilewithPath).size() != qint64(kFileSize))
        state.SkipWithError("wrong file size");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_GetInetFileWithoutHandler(benchmark::State& state)
{
    Fixture& f = Shared();
    platform::TQMRHTTPGet http;
    http.setCAFile(nettest::Pki().caFile);
    http.setAgent("Update Download");
    const QByteArray url = "https://" + f.server.hostPort() + "/updates/big.run";
    const QString target = f.dir.filePath(QStringLiteral("plain.run"));
    for (auto _ : state) {
        QFile::remove(target); // as the window does before each download
        if (http.GetInetFile(url, target) != 0)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

// Wall time is used because a download spends much of its time waiting for the socket, which the
// CPU time of this thread would leave out.
BENCHMARK(BM_UpdaterDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GetInetFileWithoutHandler)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Declared before the application so that the folder outlives it. The folder replaces any
    // PLANQUILL_LOCALAPPDATA already set, whereas a QT_QPA_PLATFORM set by the caller is kept.
    QTemporaryDir home;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("PLANQUILL_LOCALAPPDATA", home.path().toUtf8().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Leftover arguments end the program here, before any download begins.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
