#pragma once
// Runs planquill-host through scripts/run-host on the built tree, as `make
// run` does, with a script: the run folder is the test's own, the platform
// offscreen, and network access goes to a closed port.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct RunHostResult {
    int exitCode = -1;
    QString out;
    QString err;
    QString log;
};

inline RunHostResult RunThroughRunHost(const QTemporaryDir& dir, const QStringList& hostArgs, const QString& script)
{
    QFile f(dir.filePath("run-script.txt"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PQ_RUN_FOLDER", dir.filePath("run"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("http_proxy", "http://127.0.0.1:9");
    env.insert("https_proxy", "http://127.0.0.1:9");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start("bash", QStringList{QStringLiteral(PQ_SOURCE_DIR) + "/scripts/run-host", QStringLiteral(PQ_BUILD_DIR)}
                        + hostArgs
                        + QStringList{"--script", dir.filePath("run-script.txt"), "--log", dir.filePath("run-script.log")});
    EXPECT_TRUE(p.waitForFinished(60000));
    RunHostResult r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    QFile l(dir.filePath("run-script.log"));
    if (l.open(QIODevice::ReadOnly))
        r.log = QString::fromUtf8(l.readAll());
    return r;
}
