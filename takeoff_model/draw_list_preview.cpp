// The preview's painting of the takeoff: each cell's figures with their pen
// and brush, and its sub-total labels. What the painting reads of the cells
// (the records read in order, the figures in drawing points, the labels'
// texts and places) does not depend on the preview's scale: it is kept from
// one painting and, when the owner allows it and nothing it read has
// changed, the next painting maps and paints the kept reading alone.
#include "takeoff_model/draw_list_os.h"
#include "takeoff_model/arc_expansion.h"
#include "takeoff_model/canvas_points.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/figure_reader.h"
#include "takeoff_model/style_set.h"
#include "foundation/drawing_helpers.h"
#include "platform/core/numbers.h"
#include "platform/ui/thin_raster.h"
#include "platform/ui/screen.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <cstdint>

namespace {

int roundInt(double v) { return platform::RoundToInt(v); }

} // namespace

// One cell as the preview paints it.
struct TQMRAdvDrawListOS::PreviewCell {
    bool Paint = false; // has figures to paint (and a drawing and canvas)
    int Width = 1;
    TColor Colour = 0;
    TPenStyle Style = platform::psSolid;
    int Fill = 0;
    int CellFill = 0; // the draw list's FillStyle() for the cell
    TKXPointStyle PointStyle = kxpsCross;
    bool Area = false;
    QString PointText;
    std::vector<TFigureStep> Steps; // annotation lines left out
    QStringList AnnotationLines;
    bool Curves = false;
    // An area of closed plain figures only: each a move, lines and a close;
    // its steps' points.
    bool Plain = false;
    std::vector<TQMRRealPoint> PlainPoints;
    struct PlainFigure {
        int Start = 0; // its first point in PlainPoints
        int Count = 0;
        bool Negative = false;
    };
    std::vector<PlainFigure> PlainFigures;
    std::vector<PreviewLabel> Labels;
};

// What a reading depends on besides the preview's scale; a reading is
// painted again only while all of it is as it was when read.
struct TQMRAdvDrawListOS::PreviewKey {
    const void* Cells = nullptr;
    std::uint64_t CellsRevision = 0;
    int Count = 0;
    int CellIndex = -1;
    const void* Drawings = nullptr;
    bool Styles = false;
    const void* StyleSet = nullptr;
    std::uint64_t StyleRevision = 0;
    bool Measure = false;
    int Units = 0;
    int Decimals = 0;
    double Adj = 0;
    double AdjY = 0;
    double XRes = 0;
    double YRes = 0;
    platform::FormatSettings Locale;
    bool PointText = false;
    std::vector<const void*> Lists;
    std::vector<std::uint64_t> ListRevisions;
    bool operator==(const PreviewKey&) const = default;
};

// The scan converter's view of a preview's canvas, taken once for the
// painting (again when the canvas's composition mode changes).
struct TQMRAdvDrawListOS::ThinCanvas {
    // The screen's pixels per inch, asked once for the painting.
    int Ppi = 1;
    bool Asked = false;
    QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
    std::optional<platform::TThinRaster> Raster;
};

struct TQMRAdvDrawListOS::PreviewReading {
    PreviewKey Key;
    std::vector<PreviewCell> Cells;
    // False when a cell has annotation lines or curves (painted from the
    // draw list's own state).
    bool Reusable = true;
};

int TQMRAdvDrawListOS::FillStyle() const
{
    return fPaintedCell ? fPaintedCell->CellFill : TQMRAdvCustomDrawListVB::FillStyle();
}

TQMRAdvDrawListOS::PreviewKey TQMRAdvDrawListOS::previewKey() const
{
    PreviewKey k;
    TQMRCustomCellList* cells = currentCellList();
    k.Cells = cells;
    if (cells) {
        k.CellsRevision = cells->Lines().Revision();
        k.Count = cells->Count();
        k.CellIndex = cells->CellIndex();
        k.Lists.reserve(static_cast<std::size_t>(k.Count));
        k.ListRevisions.reserve(static_cast<std::size_t>(k.Count));
        for (int i = 0; i < k.Count; ++i) {
            const TQMRPointList* list = cells->Objects(i);
            k.Lists.push_back(list);
            k.ListRevisions.push_back(list ? list->Revision() : 0);
        }
    }
    k.Drawings = DrawingList();
    k.Styles = stylesInUse();
    if (k.Styles) {
        k.StyleSet = StyleControl();
        k.StyleRevision = StyleControl()->SetList() ? StyleControl()->SetList()->Revision() : 0;
    }
    k.Measure = PrintMeasure();
    k.Units = Units();
    k.Decimals = NumDecimals();
    k.Adj = AdjFactor();
    k.AdjY = AdjFactorY();
    k.XRes = XRes();
    k.YRes = YRes();
    k.Locale = LocaleSettings();
    k.PointText = static_cast<bool>(OnGetPointText);
    return k;
}

void TQMRAdvDrawListOS::DropPreviewReading()
{
    fPreviewReading.reset();
    fReusePreviewReading = false;
}

void TQMRAdvDrawListOS::NewPreview(bool bRotate)
{
    // The owner's sub-total handler is restored afterwards, also on an
    // exception.
    struct Restore {
        TQMRAdvDrawListOS& d;
        TNotifyEvent handler;
        ~Restore()
        {
            d.OnSubCalculation = handler;
            d.storeRotated(false);
            d.fLabelRecord = nullptr;
        }
    } restore{*this, OnSubCalculation};
    const bool reuse = fReusePreviewReading;
    fReusePreviewReading = false;
    fPreviewReadingReused = false;
    storeRotated(bRotate);
    setRedraw(false);
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    // Printers, files and recording devices are painted from the cells.
    const QPaintEngine* engine = DrawCanvas() ? DrawCanvas()->paintEngine() : nullptr;
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    if (reuse && raster && fPreviewReading && fPreviewReading->Reusable && fPreviewReading->Key == previewKey()) {
        fPreviewReadingReused = true;
        struct Painted {
            const PreviewCell*& cell;
            ~Painted() { cell = nullptr; }
        } painted{fPaintedCell};
        QPainter& canvas = *DrawCanvas();
        const TCanvasFacts facts = CanvasFactsOf(canvas);
        ThinCanvas thin;
        thin.Ppi = std::max(1, platform::ScreenPixelsPerInch());
        LabelPainting labels;
        for (const PreviewCell& c : fPreviewReading->Cells) {
            fPaintedCell = &c;
            if (c.Paint && !(c.Plain && paintPlainPreviewArea(c, canvas, facts, thin))) {
                paintPreviewCell(c);
                // It may have painted text: the labels ask for their metrics again.
                labels.Metrics = nullptr;
            }
            labels.Thin = thinCanvas(canvas, thin);
            for (const PreviewLabel& label : c.Labels)
                paintSubTotal(label, &labels);
        }
        return;
    }
    fPreviewReading.reset();
    auto reading = std::make_shared<PreviewReading>();
    reading->Cells.resize(static_cast<std::size_t>(cells->Count()));
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        if (stylesInUse()) {
            TQMRStyleSet* set = StyleControl();
            set->setStyleIndex(cells->Style());
            cells->setFillStyle(set->FillStyle());
            cells->setLineColor(set->LineColor());
            cells->setLineStyle(set->LineStyle());
            cells->setLineWidth(set->LineWidth());
            cells->setPointStyle(set->PointStyle());
        }
        PreviewCell& c = reading->Cells[static_cast<std::size_t>(i)];
        readPreviewCell(c);
        if (c.Paint) {
            paintPreviewCell(c);
            drawAnnotationLines(c.AnnotationLines);
        }
        if (!c.AnnotationLines.isEmpty() || c.Curves)
            reading->Reusable = false;
        fLabelRecord = &c.Labels;
        CalcSubTotals();
        fLabelRecord = nullptr;
    }
    // Kept only when painted on a raster canvas: the labels are kept as
    // painted.
    if (raster) {
        reading->Key = previewKey();
        fPreviewReading = std::move(reading);
    }
}

void TQMRAdvDrawListOS::DrawPreviewCell()
{
    PreviewCell c;
    readPreviewCell(c);
    if (c.Paint) {
        paintPreviewCell(c);
        drawAnnotationLines(c.AnnotationLines);
    }
}

void TQMRAdvDrawListOS::readPreviewCell(PreviewCell& Cell)
{
    TQMRCustomCellList* cells = currentCellList();
    TQMRPointList* list = CurrentList();
    if (!DrawingList() || !cells || !list || list->Count() == 0 || !DrawCanvas())
        return;
    Cell.Paint = true;
    Cell.Width = cells->LineWidth();
    Cell.Colour = cells->LineColor();
    Cell.Style = cells->LineStyle();
    Cell.Fill = cells->FillStyle();
    Cell.CellFill = FillStyle();
    Cell.PointStyle = cells->PointStyle();
    Cell.Area = cells->TabletAction() == taArea;
    Cell.Steps = ReadFigureSteps(*list);
    bool points = false;
    std::erase_if(Cell.Steps, [&](const TFigureStep& s) {
        if (s.Annotation)
            Cell.AnnotationLines << list->Strings(s.Line);
        else if (s.Role == TFigureRole::Point)
            points = true;
        else if (s.Role == TFigureRole::CurveEnd)
            Cell.Curves = true;
        return s.Annotation;
    });
    if (points && !Cell.Area && OnGetPointText)
        OnGetPointText(cells->Style(), Cell.PointText, this);
    if (Cell.Area && !Cell.Steps.empty() && Cell.Steps.back().Role == TFigureRole::Close) {
        Cell.Plain = true;
        bool open = false;
        for (const TFigureStep& s : Cell.Steps) {
            const bool fits = s.Role == TFigureRole::Start ? !open : s.Role == TFigureRole::LineTo ? open
                            : s.Role == TFigureRole::Close ? open : false;
            if (!fits) {
                Cell.Plain = false;
                break;
            }
            open = s.Role != TFigureRole::Close;
        }
        if (Cell.Plain) {
            Cell.PlainPoints.reserve(Cell.Steps.size());
            for (const TFigureStep& s : Cell.Steps) {
                if (s.Role == TFigureRole::Start)
                    Cell.PlainFigures.push_back({static_cast<int>(Cell.PlainPoints.size()), 0, s.Negative});
                Cell.PlainPoints.push_back(s.Point);
                ++Cell.PlainFigures.back().Count;
            }
        }
    }
}

// The scan converter's view of the canvas while the list paints through it,
// as the figure painting takes it for each figure: asked again when the
// composition mode has changed.
platform::TThinRaster* TQMRAdvDrawListOS::thinCanvas(QPainter& Canvas, ThinCanvas& Thin)
{
    if (!PaintThin())
        return nullptr;
    if (!Thin.Asked || Thin.Mode != Canvas.compositionMode()) {
        Thin.Raster = platform::TThinRaster::of(Canvas);
        Thin.Mode = Canvas.compositionMode();
        Thin.Asked = true;
    }
    return Thin.Raster ? &*Thin.Raster : nullptr;
}

// A plain area (closed figures of lines) on a raster canvas: the pixels
// paintPreviewCell paints, with the cell's pen and brushes made once and
// the canvas asked once for the cell, not for each figure. False, having
// painted nothing, where the canvas is not painted in its pixels.
bool TQMRAdvDrawListOS::paintPlainPreviewArea(const PreviewCell& Cell, QPainter& Canvas, const TCanvasFacts& Facts,
                                              ThinCanvas& Thin)
{
    if (!Facts.RasterPixels)
        return false;
    platform::TThinRaster* thin = thinCanvas(Canvas, Thin);
    const double ppi = Thin.Ppi;
    const int PW = std::max(1, roundInt(Cell.Width * FPrintUnitLength / ppi));
    const QPen pen = CreateStylePen(Cell.Colour, PW, Cell.Style);
    // The fill of a figure, by whether it is taken off; made when first
    // needed. The cell's fill style decides whether it is filled.
    QBrush brushes[2];
    bool made[2] = {false, false};
    const auto brushFor = [&](bool negative) -> const QBrush& {
        QBrush& b = brushes[negative];
        if (!made[negative]) {
            made[negative] = true;
            b = FigureFill(Cell.CellFill, Cell.Colour, Cell.Fill, negative);
        }
        return b;
    };
    // The cell's points mapped at once.
    thread_local std::vector<TPoint> mapped;
    thread_local std::vector<QPoint> store;
    const int count = static_cast<int>(Cell.PlainPoints.size());
    mapped.resize(Cell.PlainPoints.size());
    if (OnGetScaledPoints)
        OnGetScaledPoints(Cell.PlainPoints.data(), mapped.data(), count, rotated(), this);
    else
        for (int i = 0; i < count; ++i)
            mapped[static_cast<std::size_t>(i)] = RealToScreen(Cell.PlainPoints[i].X, Cell.PlainPoints[i].Y);
    bool painted = false;
    for (const PreviewCell::PlainFigure& f : Cell.PlainFigures) {
        int n = f.Count;
        const QPoint* figure = mapped.data() + f.Start;
        if (n < 4 || OffCanvas(figure, n, PW, Facts))
            continue;
        const QPoint* points = RasterPoints(Facts, figure, n, store);
        PaintPolygon(Canvas, thin, points, n, brushFor(f.Negative), pen);
        painted = true;
    }
    // The canvas as each figure's painting leaves it.
    if (painted)
        ResetCanvasTools(&Canvas);
    return true;
}

void TQMRAdvDrawListOS::paintPreviewCell(const PreviewCell& Cell)
{
    const double ppi = std::max(1, platform::ScreenPixelsPerInch());
    const int w = Cell.Width;
    const int PW = std::max(1, roundInt(w * FPrintUnitLength / ppi));
    const TColor colour = Cell.Colour;
    const TPenStyle style = Cell.Style;
    const int fill = Cell.Fill;
    QPainter* g = DrawCanvas();
    bool negative = false;
    std::vector<QPoint> pending;
    QPoint pen(0, 0);
    QPoint arc(0, 0);
    QPoint first(0, 0);
    TBezierArray bez{};
    auto flushArea = [&]() {
        if (!pending.empty())
            DrawPolygon(pending, colour, negative, true, style, fill, PW, static_cast<int>(pending.size()), g);
        pending.clear();
    };
    const bool area = Cell.Area;
    const double pointScale = FPrintUnitLength / 8.0;
    for (const TFigureStep& s : Cell.Steps) {
        const QPoint D = RealToScreen(s.Point.X, s.Point.Y);
        if (area) {
            switch (s.Role) {
            case TFigureRole::Start:
                flushArea();
                negative = s.Negative;
                pending.push_back(D);
                break;
            case TFigureRole::LineTo:
                pending.push_back(D);
                break;
            case TFigureRole::Close:
                pending.push_back(D);
                flushArea();
                break;
            case TFigureRole::Middle:
                arc = D;
                break;
            case TFigureRole::ArcEnd:
                AppendArcThrough(pending, pending.empty() ? pen : pending.back(), arc, D);
                break;
            case TFigureRole::CircleStart:
            case TFigureRole::RectStart:
                first = D;
                negative = s.Negative;
                break;
            case TFigureRole::CircleEnd: {
                int cx = 0;
                int cy = 0;
                int r = 0;
                DrawCircle(first.x(), first.y(), arc.x(), arc.y(), D.x(), D.y(), colour, style, PW, g, cx, cy, r,
                           true, negative, fill);
                break;
            }
            case TFigureRole::RectEnd: {
                const auto corners = RectanglePoints(first, arc, D);
                std::vector<QPoint> pts(corners.begin(), corners.end());
                DrawPolygon(pts, colour, negative, true, style, fill, PW, 5, g);
                break;
            }
            case TFigureRole::CurveControl:
                bez[static_cast<size_t>(s.Control)] = D;
                break;
            case TFigureRole::CurveEnd:
                bez[3] = D;
                DrawBezier(bez, colour, style, PW, g, negative);
                break;
            default:
                break;
            }
            if (!pending.empty())
                pen = pending.back();
            continue;
        }
        switch (s.Role) {
        case TFigureRole::Start:
        case TFigureRole::CircleStart:
        case TFigureRole::RectStart:
            pen = D;
            first = D;
            negative = s.Negative;
            break;
        case TFigureRole::Point: {
            const int h = std::max(1, roundInt((w / 2.0 + 0.5) * pointScale * (FPrintUnitLength / ppi)));
            const QString& text = Cell.PointText;
            const TKXPointStyle ps = Cell.PointStyle;
            QFont font = g->font();
            const QFont oldFont = font;
            font.setPointSizeF(std::max(1.0, font.pointSizeF() + roundInt(w + 1.0)));
            g->setFont(font);
            DrawPointSymbol(D.x(), D.y(), h, h, colour, ps, w, g, text, false);
            g->setFont(oldFont);
            pen = D;
            break;
        }
        case TFigureRole::LineTo:
        case TFigureRole::Close: {
            const std::vector<QPoint> seg{pen, D};
            DrawPolyline(seg, colour, style, PW, 2, g, negative);
            pen = D;
            break;
        }
        case TFigureRole::Middle:
            arc = D;
            break;
        case TFigureRole::ArcEnd: {
            std::vector<QPoint> pts{pen};
            AppendArcThrough(pts, pen, arc, D);
            DrawPolyline(pts, colour, style, PW, static_cast<int>(pts.size()), g, negative);
            pen = D;
            break;
        }
        case TFigureRole::CircleEnd: {
            int cx = 0;
            int cy = 0;
            int r = 0;
            DrawCircle(first.x(), first.y(), arc.x(), arc.y(), D.x(), D.y(), colour, style, PW, g, cx, cy, r, false,
                       negative, fill);
            break;
        }
        case TFigureRole::RectEnd: {
            const auto corners = RectanglePoints(first, arc, D);
            std::vector<QPoint> pts(corners.begin(), corners.end());
            DrawPolyline(pts, colour, style, PW, 5, g, negative);
            break;
        }
        default:
            break;
        }
    }
    if (area && pending.size() > 1)
        DrawPolyline(pending, colour, style, PW, static_cast<int>(pending.size()), g, negative);
}
