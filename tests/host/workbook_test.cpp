// The workbook stand-in: its file, the sample written at build time, and the
// sample opened in the built control through planquill-host as `make run`
// starts it.
#include "host/workbook.h"
#include "host/workbook_view.h"
#include "common/qstring_printer.h"
#include "tests/host/run_host_support.h"

#include <QPushButton>
#include <QTableWidget>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using host::ReadWorkbook;
using host::Workbook;
using host::WriteWorkbook;

QString samplePlan() { return QStringLiteral(PQ_SAMPLE_DIR "/Sample Plan.pdf"); }
QString sampleWorkbook() { return QStringLiteral(PQ_SAMPLE_DIR "/Sample Workbook.json"); }

TEST(WorkbookFile, WritesAndReadsCellsAndProject)
{
    QTemporaryDir dir;
    Workbook book;
    book.Project = QStringLiteral("//Drawing Data//\r\nJob=A \"quoted\" job\r\n");
    host::WorkbookCell& c = book.Cell(QStringLiteral("Sheet1!$C$4"));
    c.Quantity = 12.5;
    c.DrawingData = QStringLiteral("//Drawing Data//\r\n1,=1,1:100,0,4,OS\r\n");
    c.Type = QStringLiteral("Area");
    c.Scale = QStringLiteral("1:100");
    c.Factor = QStringLiteral("1.0000");
    c.Units = 2;
    EXPECT_EQ(&book.Cell(QStringLiteral("sheet1!$c$4")), &c); // one cell per reference, in any case
    QString error;
    ASSERT_TRUE(WriteWorkbook(dir.filePath("b.json"), book, &error)) << error.toStdString();
    Workbook back;
    ASSERT_TRUE(ReadWorkbook(dir.filePath("b.json"), back, &error)) << error.toStdString();
    EXPECT_EQ(back.Project, book.Project);
    ASSERT_EQ(back.Cells.size(), 1u);
    EXPECT_EQ(back.Cells[0].Ref, c.Ref);
    EXPECT_EQ(back.Cells[0].Quantity, 12.5);
    EXPECT_EQ(back.Cells[0].DrawingData, c.DrawingData);
    EXPECT_EQ(back.Cells[0].Type, c.Type);
    EXPECT_EQ(back.Cells[0].Scale, c.Scale);
    EXPECT_EQ(back.Cells[0].Factor, c.Factor);
    EXPECT_EQ(back.Cells[0].Units, 2);
}

TEST(WorkbookFile, RefusesWhatIsNoWorkbookAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray content;
        const char* says;
    } cases[] = {
        {"missing", {}, "cannot read"},
        {"text", "not json", "is not a workbook"},
        {"array", "[1, 2]", "is not a workbook"},
        {"noref", R"({"cells": [{"quantity": 1}]})", "a cell without a reference"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromUtf8(c.name));
        if (!c.content.isNull()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        Workbook book;
        book.Project = QStringLiteral("kept");
        QString error;
        EXPECT_FALSE(ReadWorkbook(file, book, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_EQ(book.Project, QStringLiteral("kept"));
    }
}

// The sample: a one-page PDF and a workbook whose one cell outlines the room
// of 24' x 16' drawn at 1/8" = 1' (in the takeoff window's pixels of the
// page, 792 to the inch), closed on its first corner.
TEST(Sample, PlanIsOnePagePdfAndTheCellOutlinesTheRoom)
{
    QFile plan(samplePlan());
    ASSERT_TRUE(plan.open(QIODevice::ReadOnly));
    const QByteArray pdf = plan.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);

    Workbook book;
    QString error;
    ASSERT_TRUE(ReadWorkbook(sampleWorkbook(), book, &error)) << error.toStdString();
    EXPECT_TRUE(book.Project.startsWith(QStringLiteral("//Drawing Data//\r\n")));
    EXPECT_TRUE(book.Project.contains(QStringLiteral("\r\n//Drawing Data Part 2//\r\n")));
    EXPECT_TRUE(book.Project.contains(QStringLiteral("Sample Plan.pdf,1,0=0,792,792,6732,8712,")));
    EXPECT_TRUE(book.Project.contains(QStringLiteral("1/8\" = 1'")));
    ASSERT_EQ(book.Cells.size(), 1u);
    const host::WorkbookCell& cell = book.Cells[0];
    EXPECT_EQ(cell.Ref, QStringLiteral("Sheet1!$B$2"));
    const QStringList lines = cell.DrawingData.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("//Drawing Data//"));
    // The outline's area by the shoelace formula over its point lines, in
    // square feet: pixels / 792 inches on paper, 8 feet to the inch.
    std::vector<QPointF> points;
    for (const QString& l : lines)
        if (l.startsWith(QStringLiteral("3,"))) {
            const QStringList f = l.split(u',');
            ASSERT_EQ(f.size(), 4) << l.toStdString();
            points.emplace_back(f[2].toDouble() / 792.0 * 8.0, f[3].toDouble() / 792.0 * 8.0);
        }
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front(), points.back());
    points.pop_back();
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % points.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    EXPECT_DOUBLE_EQ(std::abs(twice) / 2, 384.0);
    EXPECT_DOUBLE_EQ(cell.Quantity, 384.0);
}

// The grid shows cells B2 to B9 of the first sheet, with what a stored cell
// holds beside its reference; without a control no command runs.
TEST(WorkbookGrid, ShowsTheCellsAndRefusesCommandsWithoutAControl)
{
    host::WorkbookView view;
    Workbook book;
    host::WorkbookCell& c = book.Cell(QStringLiteral("Sheet1!$B$3"));
    c.Quantity = 384;
    c.DrawingData = QStringLiteral("//Drawing Data//\r\n");
    c.Type = QStringLiteral("Area");
    c.Scale = QStringLiteral("1/8\" = 1'");
    c.Factor = QStringLiteral("1.0000");
    c.Units = 1;
    view.Attach(nullptr, &book);
    QTableWidget* grid = view.Grid();
    ASSERT_EQ(grid->rowCount(), host::WorkbookView::kRows);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("B2"));
    EXPECT_EQ(grid->item(0, 1)->text(), QString());
    const QStringList row = {grid->item(1, 0)->text(), grid->item(1, 1)->text(), grid->item(1, 2)->text(),
                             grid->item(1, 3)->text(), grid->item(1, 4)->text(), grid->item(1, 5)->text()};
    EXPECT_EQ(row, (QStringList{"B3", "384", "Area", "1/8\" = 1'", "1.0000", "English"}));
    for (const char* caption : {"Open Drawing", "Scale", "Count", "Continuous Length", "Segment Length", "Area",
                                "Manage Drawings", "Print", "Setup", "About", "Update Check"}) {
        SCOPED_TRACE(caption);
        EXPECT_NE(view.findChild<QPushButton*>(QString::fromUtf8(caption)), nullptr);
        EXPECT_FALSE(view.RunCommand(QString::fromUtf8(caption)));
    }
    grid->setCurrentCell(2, 0);
    EXPECT_EQ(view.SelectedRef(), QStringLiteral("Sheet1!$B$4"));
}

namespace com = platform::com;

// A control stand-in that counts its references and records the calls that
// reach it after its last reference went away (it stays allocated, so the
// test can tell).
class CountedControl : public com::IDispatch {
public:
    int refs = 0;
    bool gone = false;
    QStringList calls;
    QStringList callsAfterGone;
    std::function<void(const QString& member)> onCall;

    com::HRESULT QueryInterface(const com::IID& iid, void** object) override
    {
        if (iid == com::IUnknown::Iid || iid == com::IDispatch::Iid) {
            *object = static_cast<com::IDispatch*>(this);
            AddRef();
            return com::S_OK;
        }
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    com::ULONG AddRef() override { return com::ULONG(++refs); }
    com::ULONG Release() override
    {
        if (--refs == 0)
            gone = true;
        return com::ULONG(refs);
    }
    com::HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        *count = 0;
        return com::S_OK;
    }
    com::HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    com::HRESULT GetIDsOfNames(const com::IID&, com::OLECHAR** names, std::uint32_t, com::LCID,
                                com::DISPID* ids) override
    {
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(names[0]));
        qsizetype at = members_.indexOf(name);
        if (at < 0) {
            members_ << name;
            at = members_.size() - 1;
        }
        ids[0] = com::DISPID(at + 1);
        return com::S_OK;
    }
    com::HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, std::uint16_t, com::DISPPARAMS* params,
                         com::VARIANT* result, com::EXCEPINFO*, std::uint32_t*) override
    {
        const QString member = members_.value(id - 1);
        (gone ? callsAfterGone : calls) << member;
        if (onCall)
            onCall(member);
        if (member.startsWith(u"digitize_")) {
            *params->rgvarg[0].pdblVal = 12.5; // the measured quantity
            *result = com::VariantOfLong(1);
        } else if (member == u"Units") {
            *result = com::VariantOfLong(2);
        } else if (result) {
            *result = com::VariantOfString(member + QStringLiteral(" text"));
        }
        return com::S_OK;
    }

private:
    QStringList members_;
};

// The window closed while a takeoff runs releases the host's reference (the
// interpreter lets go of every object). The driver still reads the cell's
// texts after the takeoff returns, so it holds the control until it is done.
TEST(WorkbookDriver, HoldsTheControlUntilItsLastCallReturns)
{
    CountedControl control;
    control.AddRef(); // the host's own reference
    control.onCall = [&](const QString& member) {
        if (member == u"digitize_Area")
            control.Release(); // the window closes inside the takeoff's event loop
    };
    Workbook book;
    {
        host::WorkbookDriver driver(&control, book, {});
        EXPECT_EQ(driver.Takeoff(QStringLiteral("Sheet1!$B$2"), host::TakeoffKind::Area), 1);
    }
    EXPECT_EQ(control.callsAfterGone, QStringList()) << "calls on a released control";
    EXPECT_TRUE(control.gone);
    EXPECT_EQ(control.calls,
              (QStringList{"SRC", "digitize_Area", "DrawingData", "CellType", "CellScale", "FactorString", "Units"}));
    ASSERT_NE(book.Find(QStringLiteral("Sheet1!$B$2")), nullptr);
    EXPECT_EQ(book.Find(QStringLiteral("Sheet1!$B$2"))->Quantity, 12.5);
}

// The host on the sample workbook, as `make run` starts it, with a script.
RunHostResult runOnSample(const QTemporaryDir& dir, const QString& script)
{
    return RunThroughRunHost(dir, {"--workbook", sampleWorkbook()}, script);
}

// The sample opened as the add-in opens a workbook: the project through
// DefaultHeader then DefaultData, the cell checked with IsPlanquillCell (its
// type, drawing, scale and factor) and appended, without a message or a
// network request; saving composes the project from what the control serves.
TEST(SampleInHost, OpensTheSampleProjectAndCellAndSaves)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath("saved.json");
    const RunHostResult r = runOnSample(dir, QStringLiteral("get xl.DefaultHeader\n"
                                                        "workbook save xl \"%1\"\n"
                                                        "quit\n")
                                             .arg(saved));
    ASSERT_EQ(r.exitCode, 0) << r.log.toStdString() << r.err.toStdString();
    const QStringList expectedInOrder = {
        "create xl = PlanquillXL.IPlanquill_IF: S_OK",
        "put xl.ExcelVersion = 16: S_OK",
        "call xl.digitize_setVersion(\"9.1.0.1\", True): S_OK",
        "workbook: DefaultHeader = <project text>: S_OK",
        "workbook: DefaultData = <project text>: S_OK",
        "workbook: ApplyDefaults(): S_OK",
        "workbook: ClearCells(): S_OK",
        "workbook: IsPlanquillCell(<Sheet1!$B$2>): S_OK = True",
        "workbook: cell Sheet1!$B$2: Area, drawing 0, scale \"1/8\\\" = 1'\", factor \"96.0000\"",
        "workbook: Append(\"Sheet1!$B$2\", <drawing data>): S_OK",
        "workbook: CellsLoaded(): S_OK",
        "workbook open xl \"" + sampleWorkbook() + "\": ok",
    };
    qsizetype at = 0;
    for (const QString& line : expectedInOrder) {
        const qsizetype found = r.log.indexOf(line + u'\n', at);
        ASSERT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << r.log.toStdString();
        at = found + line.size();
    }
    EXPECT_FALSE(r.log.contains("message ")) << r.log.toStdString();
    // The project's job and location came through the header.
    EXPECT_TRUE(r.log.contains("get xl.DefaultHeader: S_OK = \"//Drawing Data//\\r\\nSource=OS\\r\\nJob=Sample\\r\\n"
                               "Location=Room 101\\r\\n"))
        << r.log.toStdString();

    Workbook book;
    QString error;
    ASSERT_TRUE(ReadWorkbook(saved, book, &error)) << error.toStdString();
    EXPECT_TRUE(book.Project.contains(QStringLiteral("Job=Sample\r\n")));
    ASSERT_EQ(book.Cells.size(), 1u);
    EXPECT_EQ(book.Cells[0].Type, QStringLiteral("Area"));
    EXPECT_EQ(book.Cells[0].Scale, QStringLiteral("1/8\" = 1'"));
    // What the control does not serve yet is said, and the rest is saved.
    static const QRegularExpression unserved(
        QStringLiteral("workbook: the control does not serve [A-Za-z, ]+; the project text holds what it gave\n"));
    if (unserved.match(r.log).hasMatch()) {
        // The drawings it was opened with are kept.
        EXPECT_TRUE(book.Project.contains(QStringLiteral("PathCount=1\r\n//Drawing Data Part 2//\r\n")))
            << book.Project.toStdString();
    }
    EXPECT_TRUE(book.Project.contains(QStringLiteral("\r\nSample Plan.pdf,1,0=0,792,792,"))) << book.Project.toStdString();
}

// A takeoff from a workbook whose project holds no drawing: the "Load
// Drawing" question answered Cancel gives 2 and the cell stays empty. (On the
// sample, whose project holds its plan, a takeoff opens the takeoff window on
// that plan and waits for the estimator's clicks.)
TEST(SampleInHost, TakeoffWithoutADrawingDeclinedLeavesTheCellEmpty)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.json");
    QString error;
    ASSERT_TRUE(WriteWorkbook(empty, Workbook{}, &error)) << error.toStdString();
    const QString saved = dir.filePath("saved.json");
    const RunHostResult r = RunThroughRunHost(dir, {"--workbook", empty},
                                              QStringLiteral("answer \"Load Drawing\" Cancel\n"
                                                             "workbook takeoff xl \"Sheet1!$B$3\" area\n"
                                                             "workbook cell \"Sheet1!$B$3\"\n"
                                                             "expect Empty\n"
                                                             "workbook save xl \"%1\"\n")
                                                  .arg(saved));
    ASSERT_EQ(r.exitCode, 0) << r.log.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.log.contains("workbook: SRC = \"Sheet1!$B$3\": S_OK\n")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("workbook: digitize_Area(&quantity): S_OK = 2\n")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("workbook takeoff xl \"Sheet1!$B$3\" area: ok, status 2\n")) << r.log.toStdString();
    Workbook book;
    ASSERT_TRUE(ReadWorkbook(saved, book, &error)) << error.toStdString();
    EXPECT_EQ(book.Find(QStringLiteral("Sheet1!$B$3")), nullptr);
}

// The sample cell re-measured as the add-in re-measures a cell after a
// scale change: digitize_ChangeScale with the drawing's scale runs the
// takeoff engine over the stored outline (no window is shown) and gives the
// room's area, which the sample's shoelace check computes independently.
// The cell's drawing data read back goes in again through DrawingData and
// comes back as the same text.
TEST(SampleInHost, ChangeScaleReMeasuresTheRoomAndTheDrawingDataRoundTrips)
{
    QTemporaryDir dir;
    const RunHostResult r = runOnSample(dir, QStringLiteral("put xl.SRC = \"Sheet1!$B$2\"\n"
                                                            "get xl.CellType\n"
                                                            "expect \"Area\"\n"
                                                            "call xl.digitize_ChangeScale(1, \"1/8\\\" = 1'\", "
                                                            "\"1/8\\\" = 1'\", 96, 96)\n"
                                                            "expect 384\n"
                                                            "get xl.DrawingData\n"
                                                            "quit\n"));
    ASSERT_EQ(r.exitCode, 0) << r.log.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.log.contains("message ")) << r.log.toStdString();
    // The text as the log quotes it is a literal of the host's language.
    static const QRegularExpression got(QStringLiteral("get xl.DrawingData: S_OK = (\"[^\n]*\")\n"));
    const QRegularExpressionMatch m = got.match(r.log);
    ASSERT_TRUE(m.hasMatch()) << r.log.toStdString();
    const QString quoted = m.captured(1);
    EXPECT_TRUE(quoted.startsWith(QStringLiteral("\"//Drawing Data//\\r\\n1,"))) << quoted.toStdString();
    EXPECT_TRUE(quoted.contains(QStringLiteral("\\r\\n3,1,1584,2376\\r\\n"))) << quoted.toStdString();

    QTemporaryDir again;
    const RunHostResult back = runOnSample(again, QStringLiteral("put xl.SRC = \"Sheet1!$B$2\"\n"
                                                                 "put xl.DrawingData = %1\n"
                                                                 "get xl.DrawingData\n"
                                                                 "expect %1\n"
                                                                 "get xl.CellType\n"
                                                                 "expect \"Area\"\n"
                                                                 "quit\n")
                                                      .arg(quoted));
    EXPECT_EQ(back.exitCode, 0) << back.log.toStdString() << back.err.toStdString();
}

} // namespace
