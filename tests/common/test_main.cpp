// Test entry point: every suite runs inside a QApplication on the offscreen
// platform, so widget tests need no display, and the known folders point into
// a private temporary folder so no test touches the real home folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    // Every known folder and the XDG roots are redirected below the temporary folder.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(var, (root + "/" + var).constData(), 1);
    // The runtime folder too (private sockets live there), private as XDG asks.
    const QByteArray runtime = root + "/XDG_RUNTIME_DIR";
    QDir().mkpath(QString::fromUtf8(runtime));
    QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    for (const char* var : {"PLANQUILL_LOCALAPPDATA", "PLANQUILL_DOCUMENTS", "PLANQUILL_COMMONDOCUMENTS",
                            "PLANQUILL_COMMONAPPDATA", "PLANQUILL_TEMP", "PLANQUILL_PROGRAMDIR",
                            "PLANQUILL_MACHINE_REGISTRY"})
        setenv(var, (root + "/" + var).constData(), 1);

    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
