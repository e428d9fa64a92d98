// Showing a generated folder of 5,000 files (drawings and others) in the
// open dialog's list with a type filter applied, until the list holds the
// matching files, against a bare QFileSystemModel with the same name filters
// on the same folder. Each run starts from a new dialog or model, so nothing
// is cached by the model.
#include "drawing_management/shell_open.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFiles = 5000;
QString gFolder;
int gMatching = 0;

void MakeFolder(const QString& folder)
{
    const char* kinds[] = {".tif", ".pdf", ".txt", ".dxf", ".xlsx"};
    for (int i = 0; i < kFiles; ++i) {
        const char* kind = kinds[i % 5];
        QFile f(folder + QStringLiteral("/sheet%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(kind)));
        f.open(QIODevice::WriteOnly);
        if (i % 5 < 2)
            ++gMatching; // .tif and .pdf
    }
}

// Runs events until the model has read the folder and lists `rows` items.
void WaitForRows(QFileSystemModel* model, const QString& folder, int rows)
{
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, [&](const QString& path) {
        if (QDir::cleanPath(path) == folder) {
            loaded = true;
            loop.quit();
        }
    });
    if (!loaded)
        loop.exec();
    while (model->rowCount(model->index(folder)) < rows)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_DialogListsFolder(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto dlg = std::make_unique<TdlgShellOpenAdv>();
        dlg->setFilter(QStringLiteral("Drawings |*.tif;*.pdf|"));
        dlg->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        dlg->ShowFolder(gFolder, false);
        WaitForRows(dlg->JamShellList1->Model(), gFolder, gMatching);
        state.PauseTiming();
        dlg.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DialogListsFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareModelListsFolder(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<QFileSystemModel>();
        model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        model->setNameFilterDisables(false);
        model->setNameFilters({QStringLiteral("*.tif"), QStringLiteral("*.pdf"), QStringLiteral("*.lnk")});
        state.ResumeTiming();
        model->setRootPath(gFolder);
        WaitForRows(model.get(), gFolder, gMatching);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareModelListsFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gFolder = QDir::cleanPath(dir.path() + QStringLiteral("/plans"));
    QDir().mkpath(gFolder);
    MakeFolder(gFolder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
