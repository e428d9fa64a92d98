#pragma once
// Shared pieces of the setup-dialog tests: a scripted file dialog, the
// style files in the redirected known folders and a small style set.
#include "platform/ui/file_dialogs.h"
#include "takeoff_model/style_set.h"
#include "takeoff_model/ui/style_sets.h"
#include "takeoff_windows/digitizer_interface.h"
#include "takeoff_windows/setup_dialog.h"
#include "takeoff_windows/setup_dialog_component.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <functional>

#include <deque>
#include <memory>
#include <vector>

namespace setuptest {

// Answers file dialogs from a queue (an empty answer is Cancel) and logs the requests.
class ScriptedFileDialogs : public platform::FileDialogPresenter {
public:
    bool Present(const platform::FileDialogRequest& request, QString& chosen) override
    {
        requests->push_back(request);
        if (answers->empty())
            return false;
        chosen = answers->front();
        answers->pop_front();
        return !chosen.isEmpty();
    }
    std::shared_ptr<std::deque<QString>> answers = std::make_shared<std::deque<QString>>();
    std::shared_ptr<std::vector<platform::FileDialogRequest>> requests =
        std::make_shared<std::vector<platform::FileDialogRequest>>();
};

// Installs a ScriptedFileDialogs for its lifetime.
struct FileDialogScope {
    FileDialogScope()
    {
        auto p = std::make_unique<ScriptedFileDialogs>();
        answers = p->answers;
        requests = p->requests;
        platform::SetFileDialogPresenter(std::move(p));
    }
    ~FileDialogScope() { platform::SetFileDialogPresenter(nullptr); }
    std::shared_ptr<std::deque<QString>> answers;
    std::shared_ptr<std::vector<platform::FileDialogRequest>> requests;
};

// A set of `groups` groups with `perGroup` styles each.
inline QString styleSetText(int groups, int perGroup, const QString& prefix = QStringLiteral("S"))
{
    QString text;
    int index = 0;
    for (int g = 0; g < groups; ++g) {
        text += QStringLiteral("[Group %1]=%2\r\n").arg(g).arg(index++);
        for (int s = 0; s < perGroup; ++s)
            text += QStringLiteral("  %1%2=%3,0,0,1,4,%4,4,\r\n").arg(prefix).arg(index).arg(255 * s).arg(index), ++index;
    }
    return text;
}

inline bool writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) == text.toUtf8().size();
}

inline QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A component over an on-screen window with its drawing-data slots empty and
// the window's style set as its own; its Digitize_Setup runs the three
// levels as the on-screen component classes do.
class StubOnScreenInterface : public TQMRAdvCustomDigitizerInterfaceVB {
public:
    bool GetMultiDrawingPrint() override { return false; }
    TQMRAdvStyleSet* GetStyleSetControl() override { return FrmDigCtrl() ? FrmDigCtrl()->StyleSetControl() : nullptr; }
    QString getDrawingInfo(int) override { return {}; }
    void setDrawingInfo(int, const QString&) override {}
    void Append(const QString&, bool) override {}
    void LoadW(const QString&) override {}
    QString compressDrawing() override { return {}; }

    TfrmAdvOSTakeoff_Base* OSWindow() const { return dynamic_cast<TfrmAdvOSTakeoff_Base*>(FrmDigCtrl()); }
    int Digitize_Setup() override
    {
        const TOnScreenSetupFields inner{fCADColor, fCADBonW, fCADThick, fDualScaleDefault};
        const TOuterSetupFields outer{fAutoscale, fCursorBlue};
        return RunOuterSetupLevel(
            OSWindow(), fSetupDialog, outer, hooks, [this] { return CreateSetupDialog(); },
            [&](TdlgAdvOSSetup_V4& d) {
                return RunOnScreenSetupLevel(d, *OSWindow(), FormStyler(), inner,
                                             [this] { return TQMRAdvCustomDigitizerInterfaceVB::Digitize_Setup(); });
            });
    }
    virtual std::unique_ptr<TdlgAdvOSSetup_V4> CreateSetupDialog() { return std::make_unique<TdlgAdvOSSetup_V4>(); }
    TdlgAdvSetup_Base* setupDialog() const { return fSetupDialog; }

    bool DefaultCADColor() const { return fCADColor; }
    void setDefaultCADColor(bool v) { fCADColor = v; }
    bool DefaultCADBonW() const { return fCADBonW; }
    void setDefaultCADBonW(bool v) { fCADBonW = v; }
    bool DefaultCADThickLines() const { return fCADThick; }
    void setDefaultCADThickLines(bool v) { fCADThick = v; }
    bool SuppressAutoscale() const { return fAutoscale; }
    void setSuppressAutoscale(bool v) { fAutoscale = v; }
    bool TakeoffCursorColorBlue() const { return fCursorBlue; }
    void setTakeoffCursorColorBlue(bool v) { fCursorBlue = v; }
    TSetupWindowHooks hooks;

private:
    bool fCADColor = true;
    bool fCADBonW = true;
    bool fCADThick = true;
    bool fAutoscale = false;
    bool fCursorBlue = false;
};

// A component whose setup dialog is answered by `answer` instead of shown
// (Cancel without one); lastDialog follows the dialog until it is freed.
template <class Component>
class AnsweredSetup : public Component {
public:
    std::function<int(TdlgAdvOSSetup_V4&)> answer;
    QPointer<TdlgAdvSetup_Base> lastDialog;

protected:
    int ExecuteSetupDialog(TdlgAdvSetup_Base& Dialog) override
    {
        lastDialog = &Dialog;
        return answer ? answer(dynamic_cast<TdlgAdvOSSetup_V4&>(Dialog)) : 2;
    }
};

// Removes the shared default and the backup, so every test starts without them.
inline void clearKnownStyleFiles()
{
    for (const QString& f : {DefaultStyleSetsFile(), StyleSetsBackupFile()}) {
        QFile::remove(f);
        QFile::remove(QFileInfo(f).absolutePath() + u'/' + QFileInfo(f).completeBaseName() + QStringLiteral(".~ini"));
    }
}

} // namespace setuptest
