// Runs a fuzz target over files without fuzzing: each argument is a file or
// a folder of files (folders are read one level deep, in name order). Every
// input must pass the target's checks and finish within the per-input time
// limit (PQ_FUZZ_INPUT_SECONDS, 10 s by default), so an input whose time
// grows with the square of its size fails here. This is how `make test`
// runs the seed corpora and the regression inputs.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const char* limitText = std::getenv("PQ_FUZZ_INPUT_SECONDS");
    const double limitSeconds = limitText && *limitText ? std::atof(limitText) : 10.0;

    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(arg);
        if (info.isDir()) {
            for (const QString& name : QDir(arg).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                files << QDir(arg).filePath(name);
        } else if (info.exists()) {
            files << arg;
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    int slow = 0;
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
            return 2;
        }
        const QByteArray data = f.readAll();
        QElapsedTimer timer;
        timer.start();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()),
                               static_cast<std::size_t>(data.size()));
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (seconds > limitSeconds) {
            std::fprintf(stderr, "%s: %.1f s for %lld bytes, over the limit of %.1f s\n", qPrintable(file), seconds,
                         static_cast<long long>(data.size()), limitSeconds);
            ++slow;
        }
    }
    std::printf("%lld inputs, %d over the time limit\n", static_cast<long long>(files.size()), slow);
    return slow == 0 ? 0 : 1;
}
