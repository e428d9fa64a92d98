// Writes the sample the host opens with `make run`: a one-page PDF floor
// plan drawn at 1/8" = 1' with one 24' x 16' room, and a JSON workbook whose
// project names that drawing at its scale and whose cell Sheet1!$B$2 holds
// the room's outline as an area takeoff (384 square feet).
//
//   planquill-make-sample <output folder>
//
// It builds the drawing-data text and the project's drawing entry through
// the takeoff model, so they are exactly what the control reads; the host
// itself never links the model.
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/drawing_list.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

// PDF points: 72 to the inch. At 1/8" = 1' one foot is 9 points.
constexpr int kDpi = 72;
// The takeoff window shows a PDF page rendered at up to 792 pixels to the
// inch, which a Letter page reaches; takeoff points and the drawing entry are
// in those pixels (11 to the point).
constexpr int kViewDpi = 792;
constexpr double kPixelsPerPoint = double(kViewDpi) / kDpi;
// 1/8" = 1': one inch on paper is 96 inches.
constexpr double kFactor = 96.0;
constexpr double kPointsPerFoot = 9.0;
constexpr double kRoomWidthFeet = 24.0;
constexpr double kRoomDepthFeet = 16.0;
// The room's lower left corner on the page, in points from the top left.
constexpr double kLeft = 144.0;
constexpr double kTop = 216.0;
const QString kScale = QStringLiteral("1/8\" = 1'");
const QString kCell = QStringLiteral("Sheet1!$B$2");

bool writePlan(const QString& file)
{
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kDpi);
    pdf.setTitle(QStringLiteral("Sample floor plan"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    const double w = kRoomWidthFeet * kPointsPerFoot;
    const double h = kRoomDepthFeet * kPointsPerFoot;
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRectF(kLeft, kTop, w, h));
    QFont f = p.font();
    f.setPointSizeF(10);
    p.setFont(f);
    p.drawText(QRectF(kLeft, kTop, w, h), Qt::AlignCenter, QStringLiteral("ROOM 101\n24'-0\" x 16'-0\""));
    p.drawText(QPointF(kLeft, kTop + h + 36), QStringLiteral("SAMPLE FLOOR PLAN    SCALE: 1/8\" = 1'-0\""));
    return p.end();
}

QString header(int drawingCount, int pathCount)
{
    const QStringList lines = {
        QStringLiteral("//Drawing Data//"),     QStringLiteral("Source=OS"),
        QStringLiteral("Job=Sample"),           QStringLiteral("Location=Room 101"),
        QStringLiteral("Measurement="),         QStringLiteral("Version=3"),
        QStringLiteral("LastDrawing=0"),        QStringLiteral("DrawingCount=%1").arg(drawingCount),
        QStringLiteral("PathCount=%1").arg(pathCount),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: planquill-make-sample <output folder>\n", stderr);
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    const QString plan = out.absoluteFilePath(QStringLiteral("Sample Plan.pdf"));
    if (!writePlan(plan)) {
        std::fputs("planquill-make-sample: cannot write the plan\n", stderr);
        return 1;
    }

    TQMRAdvDrawListOS dl;
    TQMRDrawingListOS& drawings = *dl.DrawingListOS();
    drawings.AddDrawing(QDir::toNativeSeparators(plan), 1, 4, 1);
    drawings.setDrawingNo(0);
    dl.setDpiX(kViewDpi);
    dl.setDpiY(kViewDpi);
    dl.setSizeX(int(612 * kPixelsPerPoint));
    dl.setSizeY(int(792 * kPixelsPerPoint));
    dl.setUnits(1);
    dl.setScale(kScale);
    dl.setFactor(kFactor);
    drawings.UpdateDrawingString();
    dl.setSRC(kCell);
    dl.setTabletAction(taArea);
    if (TQMRCustomCellList* cells = drawings.celllist())
        cells->setDrawingIndex(0);
    TQMRPointList* outline = dl.CurrentList();
    if (!outline) {
        std::fputs("planquill-make-sample: no cell to draw in\n", stderr);
        return 1;
    }
    // The outline's corners in the window's pixels; the closing point is
    // the first one again.
    const double k = kPixelsPerPoint;
    const double w = kRoomWidthFeet * kPointsPerFoot;
    const double h = kRoomDepthFeet * kPointsPerFoot;
    outline->AddPoint(daMove, {kLeft * k, kTop * k});
    outline->AddPoint(daLine, {(kLeft + w) * k, kTop * k});
    outline->AddPoint(daLine, {(kLeft + w) * k, (kTop + h) * k});
    outline->AddPoint(daLine, {kLeft * k, (kTop + h) * k});
    outline->AddPoint(daClose, {kLeft * k, kTop * k});
    // A cell's drawing data starts with the marker line.
    const QString drawingData = QStringLiteral("//Drawing Data//\r\n") + dl.compressDrawing();

    const QString project = header(drawings.DrawingCount(), 1) + QStringLiteral("//Drawing Data Part 2//\r\n")
                            + drawings.PathData().trimmed() + QStringLiteral("\r\n") + drawings.getDrawingInfo(0);
    QJsonObject cell{{QStringLiteral("ref"), kCell},
                     {QStringLiteral("quantity"), kRoomWidthFeet * kRoomDepthFeet},
                     {QStringLiteral("drawingData"), drawingData}};
    QJsonObject workbook{{QStringLiteral("project"), project},
                         {QStringLiteral("cells"), QJsonArray{cell}}};
    QFile file(out.absoluteFilePath(QStringLiteral("Sample Workbook.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(workbook).toJson()) < 0) {
        std::fputs("planquill-make-sample: cannot write the workbook\n", stderr);
        return 1;
    }
    return 0;
}
