#pragma once
// The updater window with fakes: a host locator that scripts the host, an
// elevator that records what it is asked to start, ticks the test drives,
// and a message presenter that logs every message with its box width.
#include "updater/update_form.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace updatertest {

struct LoggedMessage {
    QString Caption;
    QString Message;
    TMsgDlgType DialogType;
    bool Wide;
};

class LoggingPresenter : public TQMRMessagePresenter {
public:
    int Present(TQMRAdvMessageDlg& Sender, const TQMRMessageRequest& r) override
    {
        Log.push_back({r.Caption, r.Message, r.DialogType, Sender.Wide()});
        return DefaultMessageResult(r);
    }
    std::vector<LoggedMessage> Log;
};

// A host that exists until it has been asked to close `closeAfter` finds
// later (never when negative).
class FakeHostLocator : public platform::THostLocator {
public:
    bool present = false;
    int closeAfter = 0;
    int finds = 0, activates = 0, closes = 0;

    platform::THostWindow FindHostWindow(const QString& className) override
    {
        ++finds;
        lastClass = className;
        if (closes > 0 && closeAfter >= 0 && --closeAfter < 0)
            present = false;
        if (!present)
            return {};
        return platform::THostWindow{platform::THostWindow::Kind::X11, QString(), 42};
    }
    bool ActivateHostWindow(const platform::THostWindow&) override
    {
        ++activates;
        return true;
    }
    bool CloseHostWindow(const platform::THostWindow&) override
    {
        ++closes;
        return true;
    }
    QString lastClass;
};

class FakeElevator : public platform::TElevator {
public:
    int result = platform::kShellStartOk;
    QStringList started;
    int StartElevated(const QString& file) override
    {
        started << file;
        return result;
    }
};

inline QStringList Args(const QString& url, const QString& file = QStringLiteral("setup.run"),
                        const QString& size = QStringLiteral("2"), const QString& theme = QStringLiteral("20"),
                        const QString& cls = QStringLiteral("XlMain"),
                        const QString& app = QStringLiteral("Planquill XL"),
                        const QString& prog = QStringLiteral("Quorvane Estimator"))
{
    return {url, file, size, theme, cls, app, prog};
}

// Builds forms with fakes and keeps pointers to them.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest()
    {
        auto p = std::make_unique<LoggingPresenter>();
        presenter = p.get();
        previous = SetQMRMessagePresenter(std::move(p));
    }
    ~UpdaterTest() override
    {
        form.reset();
        SetQMRMessagePresenter(std::move(previous));
    }

    TForm1& make(const QStringList& args, const QByteArray& server = "updates.example.com",
                 const QString& caFile = QString())
    {
        TUpdaterServices s;
        auto l = std::make_unique<FakeHostLocator>();
        auto e = std::make_unique<FakeElevator>();
        auto t = std::make_unique<TManualTickSource>();
        locator = l.get();
        elevator = e.get();
        ticks = t.get();
        s.HostLocator = std::move(l);
        s.Elevator = std::move(e);
        s.Ticks = std::move(t);
        s.Http.UpdateServer = server;
        s.Http.CAFile = caFile;
        form = std::make_unique<TForm1>(args, std::move(s));
        return *form;
    }

    // Shows the form and handles what it posted itself.
    void showAndSettle()
    {
        form->show();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::vector<QString> captions() const
    {
        std::vector<QString> c;
        for (const LoggedMessage& m : presenter->Log)
            c.push_back(m.Caption);
        return c;
    }

    LoggingPresenter* presenter = nullptr;
    std::unique_ptr<TQMRMessagePresenter> previous;
    std::unique_ptr<TForm1> form;
    FakeHostLocator* locator = nullptr;
    FakeElevator* elevator = nullptr;
    TManualTickSource* ticks = nullptr;
};

} // namespace updatertest
