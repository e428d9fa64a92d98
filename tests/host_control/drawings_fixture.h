#pragma once
// The interface form over a fake takeoff component on a real drawing list:
// the browse, open and select answers scripted and logged, the scale dialogs
// answered by the test, and three drawings to work on.
#include "host_control/form_fixture.h"
#include "host_control/interface_form.h"

#include "drawing_management/scale_v2.h"
#include "takeoff_model/cell_info.h"
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

class DrawingsTakeoff : public TTakeoffInterfaceValues {
public:
    std::unique_ptr<TQMRAdvDrawListOS> draw = std::make_unique<TQMRAdvDrawListOS>();
    std::function<int(int)> select;
    QStringList log;

    TQMRDrawingListOS& list() const { return *draw->DrawingListOS(); }
    TQMRAdvDrawListOS* DrawList() const override { return draw.get(); }
    TQMRDrawingListOS* DrawingList() const override { return draw->DrawingListOS(); }
    int DrawingCount() const override { return list().Count(); }
    void setDrawingIndex(const int& v) override
    {
        TTakeoffInterfaceValues::setDrawingIndex(v);
        if (v >= 0 && v < list().Count())
            list().setDrawingIndex(v);
    }
    // Opening: the browse answer (result, file, page) and, for results 2
    // and 3, the drawings it adds; whether the window opens a drawing.
    int browseResult = 0;
    QString browseFile;
    int browsePage = 0;
    QStringList browseAdds;
    bool openResult = true;
    bool scalePrompt = false;

    QString FileName() const override
    {
        const int i = list().DrawingIndex();
        return i >= 0 && i < list().Count() ? list().getDrawingAndPath(i) : QString();
    }
    int Page() const override
    {
        const int i = list().DrawingIndex();
        return i >= 0 && i < list().Count() ? list().getPage(i) : -1;
    }
    int BrowseDrawingFile(QString& FileName, int& Page, bool SingleDrawing, bool DrawingManager) override
    {
        log.append(QStringLiteral("BrowseDrawingFile %1 %2").arg(SingleDrawing).arg(DrawingManager));
        FileName = browseFile;
        Page = browsePage;
        for (const QString& add : browseAdds)
            list().AddDrawing(add, browsePage, 4, 1);
        return browseResult;
    }
    int IsAlreadyOpened(const QString& FileName, int Page) const override
    {
        for (int i = 0; i < list().Count(); ++i)
            if (list().getDrawingAndPath(i) == FileName && list().getPage(i) == Page)
                return i;
        return -1;
    }
    void SetFileNamePaged(const QString& FileName, int Page) override
    {
        log.append(QStringLiteral("SetFileNamePaged %1 %2").arg(FileName).arg(Page));
        const int i = IsAlreadyOpened(FileName, Page);
        if (i >= 0)
            list().setDrawingIndex(i);
        else
            list().AddDrawing(FileName, Page, 4, 1);
    }
    bool Digitize_OpenDrawingFile(const QString& FileName, int Page, bool RotateDeskew) override
    {
        log.append(QStringLiteral("Digitize_OpenDrawingFile %1 %2 %3").arg(FileName).arg(Page).arg(RotateDeskew));
        return openResult;
    }
    bool ScalePrompt() const override { return scalePrompt; }
    int digitize_SelectDrawing(int Drawing) override
    {
        log.append(QStringLiteral("digitize_SelectDrawing %1").arg(Drawing));
        return select ? select(Drawing) : -1;
    }

    // The drawing manager's exchange: the cache purge logged, shortcuts by
    // name, and a scale set reaching the current drawing (as the window's
    // draw list writes it).
    QMap<QString, int> shortcuts;
    void PurgeCache() override { log.append(QStringLiteral("PurgeCache")); }
    platform::TShortCut GetShortCut(const QString& AName) const override
    {
        return static_cast<platform::TShortCut>(shortcuts.value(AName));
    }
    void setScale(const QString& v) override
    {
        TTakeoffInterfaceValues::setScale(v);
        if (list().DrawingIndex() >= 0 && list().DrawingIndex() < list().Count())
            list().setScale(v);
    }
    void setFactor(const double& v) override
    {
        TTakeoffInterfaceValues::setFactor(v);
        if (list().DrawingIndex() >= 0 && list().DrawingIndex() < list().Count())
            list().setFactor(v);
    }

    // Printing: every call logged with what the preview would see; the
    // preview's answers scripted (printAction runs inside Digitize_Print).
    bool drawingLoaded = true;
    bool multiDrawing = false;
    int printResult = 1;
    std::function<void()> printAction;
    bool DrawingLoaded() const override { return drawingLoaded; }
    void PrintInitiate() override
    {
        log.append(QStringLiteral("PrintInitiate %1 hint %2").arg(SRC()).arg(ShowHint()));
    }
    void PrintTerminate() override { log.append(QStringLiteral("PrintTerminate")); }
    void PrintSetup() override { log.append(QStringLiteral("PrintSetup %1").arg(SRC())); }
    void PrintAppend(const QString& Buffer, const QString& AppendCell) override
    {
        log.append(QStringLiteral("PrintAppend %1 %2").arg(AppendCell, Buffer));
    }
    bool MultiDrawingPrint() const override { return multiDrawing; }
    int Digitize_Print() override
    {
        log.append(QStringLiteral("Digitize_Print %1 [%2|%3|%4]")
                       .arg(SRC(), ReportTitle1(), ReportTitle2(), ReportTitle3()));
        if (printAction)
            printAction();
        return printResult;
    }
};

// The form with the open dialog's external-reference folders scripted (a
// CAD drawing with them cannot be loaded here).
class DrawingsForm : public TPlanquill_IF_Adv {
public:
    QStringList xrefs;
    // The scale dialogs run (the drawing list's drawing at the time); all
    // cancelled.
    QList<int> scaleRuns;

protected:
    QStringList OpenDialogXRefFolders() const override { return xrefs; }
    int ExecuteScaleComponent(TQMRAdvScaleDlg_base& Dialog) override
    {
        scaleRuns.append(IF_Takeoff()->DrawingList()->DrawingIndex());
        return scaleAnswer ? scaleAnswer(Dialog) : ScaleCancelResult;
    }

public:
    // Answers the scale dialogs when set (else they are cancelled).
    std::function<int(TQMRAdvScaleDlg_base&)> scaleAnswer;
};

class DrawingsFormTest : public InterfaceFormFixture<DrawingsTakeoff, DrawingsForm> {
protected:
    TQMRDrawingListOS& list() { return takeoff->list(); }
    TQMRCellInfoOS& cell() { return *form->CurrentCellInfo(); }
    // Adds a drawing (it becomes current), with a description and a scale.
    int addDrawing(const QString& file, int page, const QString& scale, bool hidden = false)
    {
        list().AddDrawing("/plans/" + file, page, 4, 1);
        list().setDescription(list().DrawingIndex(), "About " + file);
        list().setScale(scale);
        list().setFactor(48);
        list().setUnits(1);
        if (hidden)
            list().setHide(true);
        return list().DrawingIndex();
    }
    // Three drawings, the middle one hidden: visible 0 and 1 are absolute 0
    // and 2.
    void threeDrawings()
    {
        addDrawing("a.tif", 0, "1:10");
        addDrawing("b.pdf", 2, "1:20", true);
        addDrawing("c.pdf", 1, "1:30");
    }

};
