// QuorvaneUpdate: started by the control with the seven updater arguments.
//
// The test build (PQ_UPDATER_TEST_BUILD, never installed) differs in two
// services only: its elevator writes the argument vector it would run, one
// argument a line, to the file named by PQ_UPDATER_RECORD instead of
// starting pkexec; and its messages are answered with their default button
// and appended to the file named by PQ_UPDATER_MESSAGES ("caption|text" with
// line breaks as "\n"), so a run needs nobody at the screen. With
// PQ_UPDATER_PRESS_OK=n it presses OK n times once the host has closed.
#include "updater/update_form.h"

#include <QApplication>

#ifdef PQ_UPDATER_TEST_BUILD
#include <QFile>
#include <QTimer>

#include <cstdlib>

namespace {

QString envPath(const char* name)
{
    const char* v = std::getenv(name);
    return v ? QString::fromLocal8Bit(v) : QString();
}

void appendLine(const QString& path, const QString& line)
{
    QFile f(path);
    if (!path.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(line.toUtf8() + '\n');
}

class TRecordingElevator : public platform::TPkexecElevator {
protected:
    int Spawn(const QStringList& argv) override
    {
        QFile f(envPath("PQ_UPDATER_RECORD"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return EACCES;
        for (const QString& a : argv)
            f.write(a.toUtf8() + '\n');
        return 0;
    }
};

class TLoggingPresenter : public TQMRMessagePresenter {
public:
    int Present(TQMRAdvMessageDlg&, const TQMRMessageRequest& r) override
    {
        QString text = r.Message;
        text.replace(u'\n', QStringLiteral("\\n"));
        appendLine(envPath("PQ_UPDATER_MESSAGES"), r.Caption + u'|' + text);
        return DefaultMessageResult(r);
    }
};

} // namespace
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuorvaneUpdate"));
    TUpdaterServices services = DefaultUpdaterServices();
#ifdef PQ_UPDATER_TEST_BUILD
    services.Elevator = std::make_unique<TRecordingElevator>();
    SetQMRMessagePresenter(std::make_unique<TLoggingPresenter>());
#endif
    TForm1 form(QApplication::arguments().mid(1), std::move(services));
#ifdef PQ_UPDATER_TEST_BUILD
    int presses = QString::fromLocal8Bit(qgetenv("PQ_UPDATER_PRESS_OK")).toInt();
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (presses > 0 && form.HostClosed() && !form.Finished()) {
            --presses;
            form.btnOK->click();
        }
    });
    presser.start(10);
#endif
    form.show();
    return app.exec();
}
