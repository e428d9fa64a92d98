#pragma once
// Shared set-up of the drawing manager tests: a manager on a temporary INI
// file, a project made through a drawing list as the host keeps it, a
// recording help provider and the scripted message presenter.
#include "common/qstring_printer.h"
#include "drawing_management/dwg_mgr_os.h"
#include "foundation/adv_message.h"
#include "platform/ui/help.h"
#include "platform/ui/screen.h"
#include "takeoff_model/drawing_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace dwgmgrtest {

// A left click in the middle of a widget, through the event filters.
inline void MouseClick(QWidget* w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A key typed into a widget.
inline void KeyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

struct HelpCall {
    QString File;
    int Context;
};

class RecordingHelp : public platform::HelpProvider {
public:
    explicit RecordingHelp(std::vector<HelpCall>* calls) : fCalls(calls) {}
    bool ShowHelpContext(const QString& helpFile, int context) override
    {
        fCalls->push_back({helpFile, context});
        return true;
    }

private:
    std::vector<HelpCall>* fCalls;
};

// One drawing of a test project.
struct Dwg {
    QString File; // full name
    int Page = 1;
    bool Hidden = false;
    int Cells = 0;
};

// A project as the host hands it over: folder pool and drawing texts.
struct Project {
    QString PathData;
    std::vector<QString> Infos;
    std::vector<int> Cells;
};

inline Project MakeProject(const std::vector<Dwg>& dwgs)
{
    TQMRDrawingListOS list;
    Project p;
    for (const Dwg& d : dwgs) {
        list.AddDrawing(d.File, d.Page, 4, 4);
        if (d.Hidden)
            list.setHide(true);
        p.Cells.push_back(d.Cells);
    }
    p.PathData = list.PathData();
    for (int i = 0; i < list.Count(); ++i)
        p.Infos.push_back(list.getDrawingInfo(i));
    return p;
}

// A manager whose drawings count as shown without a viewer: the list and
// settings tests name files that do not exist.
class ListOnlyManager : public TdlgAdvDwgMgr_OS {
protected:
    bool ShowInViewer(bool) override { return true; }
};

class Fixture {
public:
    // RealViewers: drawings are loaded into the viewers (their files must
    // exist or the missing-file dialog comes up).
    explicit Fixture(bool RealViewers = false)
    {
        platform::SetHelpProvider(std::make_unique<RecordingHelp>(&Help));
        if (RealViewers)
            Mgr = std::make_unique<TdlgAdvDwgMgr_OS>();
        else
            Mgr = std::make_unique<ListOnlyManager>();
        Mgr->setINIFile(Ini());
        Mgr->setINISection(QStringLiteral("Drawing Manager"));
        Mgr->setHelpFile(QStringLiteral("planquill.chm"));
        Mgr->setHelpContextProject(5900);
        Mgr->setHelpContextDrawing(5910);
    }
    ~Fixture()
    {
        Mgr.reset();
        platform::SetHelpProvider(nullptr);
    }

    QString Ini() const { return Dir.filePath(QStringLiteral("planquill.ini")); }

    // Hands a project in, in the host's order, and shows drawing `current`.
    void Load(const Project& p, int current = 0)
    {
        Mgr->setPathData(p.PathData);
        Mgr->ClearDrawingList();
        for (int n = 0; n < static_cast<int>(p.Infos.size()); ++n) {
            Mgr->setDrawingInfo(n, p.Infos[static_cast<std::size_t>(n)]);
            Mgr->setCellCount(n, p.Cells[static_cast<std::size_t>(n)]);
        }
        Mgr->setDrawingIndex(current);
    }
    void LoadDwgs(const std::vector<Dwg>& dwgs, int current = 0) { Load(MakeProject(dwgs), current); }

    std::vector<QString> ListTexts() const
    {
        std::vector<QString> t;
        for (int i = 0; i < Mgr->lbDrawings->count(); ++i)
            t.push_back(Mgr->lbDrawings->item(i)->text());
        return t;
    }
    std::vector<int> ListObjects() const
    {
        std::vector<int> o;
        for (int i = 0; i < Mgr->lbDrawings->count(); ++i)
            o.push_back(Mgr->lbDrawings->Object(i));
        return o;
    }
    // Selects list rows, the first one current.
    void Select(const std::vector<int>& rows)
    {
        auto* lb = Mgr->lbDrawings;
        const QSignalBlocker block(lb);
        lb->setItemIndex(rows.front());
        for (int r : rows)
            lb->setSelected(r, true);
    }

    QTemporaryDir Dir;
    std::vector<HelpCall> Help;
    TScriptedMessages Messages;
    std::unique_ptr<TdlgAdvDwgMgr_OS> Mgr;
};

} // namespace dwgmgrtest
