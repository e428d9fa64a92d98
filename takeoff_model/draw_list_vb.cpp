// The spreadsheet-side draw list: style and scale binding, sub-total labels,
// the printed takeoff, style legend and title block, and the print preview.
#include "takeoff_model/draw_list_vb.h"
#include "takeoff_model/figure_reader.h"

#include "foundation/geometry.h"
#include "platform/ui/graphics.h"
#include "platform/ui/screen.h"
#include "platform/ui/thin_raster.h"
#include "takeoff_model/cell_list.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/style_example_paint.h"
#include "takeoff_model/style_set.h"

#include <QDate>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QThread>
#include <QLocale>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QGuiApplication>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#include <algorithm>
#include <cstdint>

namespace {

// The rectangle with corners (l, t) and (r, b), the right and bottom edges
// excluded.
QRect edgeRect(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

} // namespace

namespace drawlist_text {

// The metrics of the painter's font on its device, kept while they stay the
// same: a preview or a page draws a label for each cell in one font, and
// measuring or drawing a text shapes it. The widths and glyphs of the texts
// are kept, a bounded number. The serial changes whenever the metrics are
// made for another font or resolution.
struct TextMetrics {
    std::uint64_t serial = 0;
    struct Shaped {
        int width = 0;
        QList<QGlyphRun> glyphs; // placed with the baseline at y = 0
    };
    QFont font;
    int dpiX = -1;
    int dpiY = -1;
    bool valid = false;
    int height = 0;
    int ascent = 0;
    QHash<QString, Shaped> texts;
    // Texts in white boxes as painted on a raster image (see rasterLabel),
    // by text, colour, image format, render hints, box size and the text's
    // place in the box.
    struct LabelKey {
        QString text;
        QRgb colour = 0;
        QImage::Format format = QImage::Format_Invalid;
        int hints = 0;
        QSize box;
        QPoint at;
        bool operator==(const LabelKey&) const = default;
    };
    friend size_t qHash(const LabelKey& k, size_t seed)
    {
        return qHashMulti(seed, k.text, k.colour, static_cast<int>(k.format), k.hints, k.box.width(),
                          k.box.height(), k.at.x(), k.at.y());
    }
    QHash<LabelKey, QImage> labels;
    std::unique_ptr<QFontMetrics> metrics;
    QPaintDevice* device = nullptr;

    const Shaped& shaped(const QString& text)
    {
        constexpr qsizetype kTextsKept = 1024;
        const auto it = texts.constFind(text);
        if (it != texts.cend())
            return *it;
        if (texts.size() >= kTextsKept)
            texts.clear();
        Shaped s;
        s.width = metrics->horizontalAdvance(text);
        QTextLayout layout(text, font, device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid()) {
            line.setPosition(QPointF(0, 0));
            const qreal baseline = line.ascent();
            s.glyphs = line.glyphRuns();
            for (QGlyphRun& run : s.glyphs) {
                QList<QPointF> positions = run.positions();
                for (QPointF& q : positions)
                    q.ry() -= baseline;
                run.setPositions(positions);
            }
        }
        return *texts.insert(text, std::move(s));
    }
};

} // namespace drawlist_text

namespace {

using drawlist_text::TextMetrics;

// The kept metrics of the painter's font and device (looked up once for a
// label: a widget's resolution is asked of its screen). A few fonts are
// kept, the least recently used given up first: a page paints its labels
// in one font and its title block in others, and each would otherwise
// shape its texts again on every page.
TextMetrics& textMetrics(const QPainter& p)
{
    constexpr std::size_t kFontsKept = 4;
    thread_local std::vector<std::unique_ptr<TextMetrics>> held;
    if (held.empty()) {
        for (std::size_t i = 0; i < kFontsKept; ++i)
            held.push_back(std::make_unique<TextMetrics>());
        // The fonts go before the application does.
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            qAddPostRoutine([] { held.clear(); });
    }
    QPaintDevice* device = p.device();
    const int dpiX = device ? device->logicalDpiX() : -1;
    const int dpiY = device ? device->logicalDpiY() : -1;
    const QFont& font = p.font();
    auto it = std::find_if(held.begin(), held.end(), [&](const std::unique_ptr<TextMetrics>& m) {
        return m->valid && m->dpiX == dpiX && m->dpiY == dpiY && m->font == font;
    });
    if (it == held.end()) {
        it = held.end() - 1;
        TextMetrics& kept = **it;
        kept.font = font;
        kept.dpiX = dpiX;
        kept.dpiY = dpiY;
        kept.metrics = std::make_unique<QFontMetrics>(font, device);
        kept.height = kept.metrics->height();
        kept.ascent = kept.metrics->ascent();
        kept.texts.clear();
        kept.labels.clear();
        kept.valid = true;
        // Unique across threads: a kept label compares it alone.
        static std::atomic<std::uint64_t> serials{0};
        kept.serial = ++serials;
    }
    // The most recently used first.
    std::rotate(held.begin(), it, it + 1);
    TextMetrics& kept = *held.front();
    // Shaping reads the device's resolution only, which is part of the key.
    kept.device = device;
    return kept;
}

// Text with its top left at (x, y), clipped to clip when it is valid, in
// the metrics m of the painter's font. A raster canvas painted in its own
// pixels (no scaling or turn) gets the kept glyphs, the pixels of the text
// drawn anew; printers and files get the text, so that it stays text in the
// file.
void textOut(QPainter& p, TextMetrics& m, int x, int y, const QString& text, const QRect& clip = QRect())
{
    const QPaintEngine* engine = p.paintEngine();
    const bool raster = engine && engine->type() == QPaintEngine::Raster &&
                        p.combinedTransform().type() <= QTransform::TxTranslate;
    p.save();
    if (clip.isValid())
        p.setClipRect(clip, Qt::IntersectClip);
    if (raster) {
        for (const QGlyphRun& run : m.shaped(text).glyphs)
            p.drawGlyphRun(QPointF(x, y + m.ascent), run);
    } else {
        p.drawText(QPoint(x, y + m.ascent), text);
    }
    p.restore();
}

void textOut(QPainter& p, int x, int y, const QString& text, const QRect& clip = QRect())
{
    textOut(p, textMetrics(p), x, y, text, clip);
}

int textWidth(const QPainter& p, const QString& text) { return textMetrics(p).shaped(text).width; }

int textHeight(const QPainter& p, const QString& /*text*/) { return textMetrics(p).height; }

// The text colour of a painter (its pen's colour) kept for a scope.
class TextColourScope {
public:
    explicit TextColourScope(QPainter& p) : fPainter(p), fPen(p.pen()) {}
    ~TextColourScope() { fPainter.setPen(fPen); }
    TextColourScope(const TextColourScope&) = delete;
    TextColourScope& operator=(const TextColourScope&) = delete;

private:
    QPainter& fPainter;
    QPen fPen;
};

// OnSubCalculation bound to a handler for a scope; the owner's handler comes
// back on every way out.
class SubCalculationScope {
public:
    SubCalculationScope(TNotifyEvent& event, TNotifyEvent handler) : fEvent(event), fSaved(std::move(event))
    {
        fEvent = std::move(handler);
    }
    ~SubCalculationScope() { fEvent = std::move(fSaved); }
    SubCalculationScope(const SubCalculationScope&) = delete;
    SubCalculationScope& operator=(const SubCalculationScope&) = delete;

private:
    TNotifyEvent& fEvent;
    TNotifyEvent fSaved;
};

} // namespace

TQMRAdvCustomDrawListVB::TQMRAdvCustomDrawListVB() = default;

TQMRAdvCustomDrawListVB::~TQMRAdvCustomDrawListVB() = default;

// ---------------------------------------------------------------------------
// Properties

TQMRStyleSet* TQMRAdvCustomDrawListVB::StyleControl() const
{
    return fStyleControlAlive.expired() ? nullptr : fStyleControl;
}

void TQMRAdvCustomDrawListVB::setStyleControl(TQMRStyleSet* v)
{
    fStyleControl = v;
    fStyleControlAlive = v ? v->Alive() : std::weak_ptr<const void>();
}

void TQMRAdvCustomDrawListVB::Notification(const void* AComponent)
{
    // The component may name the set by the address of its whole object.
    const TQMRStyleSet* set = StyleControl();
    if (AComponent && set && (AComponent == static_cast<const void*>(set) || AComponent == dynamic_cast<const void*>(set)))
        setStyleControl(nullptr);
}

bool TQMRAdvCustomDrawListVB::stylesInUse() const
{
    return fUseStyles && StyleControl();
}

QString TQMRAdvCustomDrawListVB::DrawingData() const
{
    return DrawingList() ? DrawingList()->Text() : QString();
}

int TQMRAdvCustomDrawListVB::Style() const
{
    return DrawingList() ? DrawingList()->Style() : 0;
}

void TQMRAdvCustomDrawListVB::setStyle(int Value)
{
    if (!DrawingList())
        return;
    DrawingList()->setStyle(Value);
    TQMRCustomCellList* cells = currentCellList();
    if (cells && cells->CellIndex() >= 0 && cells->Style() != Value) {
        cells->setStyle(Value);
        setEdit();
    }
}

bool TQMRAdvCustomDrawListVB::getHidden(int iDwg) const
{
    auto* os = dynamic_cast<const TQMRDrawingListOS*>(DrawingList());
    if (!os || iDwg < 0 || iDwg >= os->Count())
        return false;
    return os->getHidden(iDwg);
}

// ---------------------------------------------------------------------------
// Style, scale and unit accessors

void TQMRAdvCustomDrawListVB::CreateCellList()
{
    fCellList = std::make_unique<TQMRCellList>();
}

double TQMRAdvCustomDrawListVB::GetHitRadius()
{
    return static_cast<double>(platform::Round(15.0 / DrawScale()));
}

QString TQMRAdvCustomDrawListVB::Scale() const
{
    return DrawingList() ? DrawingList()->Scale() : QString();
}

void TQMRAdvCustomDrawListVB::setScale(const QString& v)
{
    if (DrawingList())
        DrawingList()->setScale(v);
}

double TQMRAdvCustomDrawListVB::Factor() const
{
    // Without a drawing list the draw list's own factor answers.
    return DrawingList() ? DrawingList()->Factor() : ownFactor();
}

void TQMRAdvCustomDrawListVB::setFactor(double v)
{
    if (DrawingList())
        DrawingList()->setFactor(v);
}

int TQMRAdvCustomDrawListVB::Units() const
{
    return DrawingList() ? DrawingList()->Units() : 1;
}

void TQMRAdvCustomDrawListVB::setUnits(int v)
{
    if (DrawingList())
        DrawingList()->setUnits(v);
}

TColor TQMRAdvCustomDrawListVB::LineColor() const
{
    if (stylesInUse())
        return StyleControl()->LineColor();
    return DrawingList() ? DrawingList()->LineColor() : ownLineColor();
}

void TQMRAdvCustomDrawListVB::setLineColor(TColor v)
{
    TQMRCustomDrawList::setLineColor(v);
}

TKXPointStyle TQMRAdvCustomDrawListVB::PointStyle() const
{
    return DrawingList() ? DrawingList()->PointStyle() : static_cast<TKXPointStyle>(0);
}

void TQMRAdvCustomDrawListVB::setPointStyle(TKXPointStyle v)
{
    if (DrawingList())
        DrawingList()->setPointStyle(v);
    TQMRCustomDrawList::setPointStyle(v);
}

TPenStyle TQMRAdvCustomDrawListVB::LineStyle() const
{
    return DrawingList() ? DrawingList()->LineStyle() : static_cast<TPenStyle>(0);
}

void TQMRAdvCustomDrawListVB::setLineStyle(TPenStyle v)
{
    if (DrawingList())
        DrawingList()->setLineStyle(v);
    TQMRCustomDrawList::setLineStyle(v);
}

int TQMRAdvCustomDrawListVB::LineWidth() const
{
    return DrawingList() ? DrawingList()->LineWidth() : 1;
}

void TQMRAdvCustomDrawListVB::setLineWidth(int v)
{
    if (DrawingList())
        DrawingList()->setLineWidth(v);
    TQMRCustomDrawList::setLineWidth(v);
}

int TQMRAdvCustomDrawListVB::FillStyle() const
{
    return DrawingList() ? DrawingList()->FillStyle() : 0;
}

void TQMRAdvCustomDrawListVB::setFillStyle(int v)
{
    if (DrawingList())
        DrawingList()->setFillStyle(v);
    TQMRCustomDrawList::setFillStyle(v);
}

void TQMRAdvCustomDrawListVB::SetDrawCanvas(QPainter* Value)
{
    TQMRCustomDrawList::SetDrawCanvas(Value);
}

void TQMRAdvCustomDrawListVB::Empty()
{
    storeDrawScale(1.0);
}

void TQMRAdvCustomDrawListVB::Preview() {}

// ---------------------------------------------------------------------------
// Sub-totals

void TQMRAdvCustomDrawListVB::calcCurrentCell()
{
    switch (TabletAction()) {
    case taContLine: CalcContLength(); break;
    case taSecLine: CalcSecLength(); break;
    case taArea: CalcArea(true); break;
    default: break;
    }
}

void TQMRAdvCustomDrawListVB::CalcSubTotals()
{
    SubCalculationScope bind(OnSubCalculation, [this](TObject*) { DrawSubTotal(); });
    calcCurrentCell();
}

void TQMRAdvCustomDrawListVB::DrawSubTotal()
{
    if (!PrintMeasure() || !DrawCanvas())
        return;
    TQMRCustomCellList* cells = currentCellList();
    PreviewLabel label{digAveCoord(), digSubTotalString(), cells ? cells->LineColor() : LineColor()};
    paintSubTotal(label);
    if (fLabelRecord)
        fLabelRecord->push_back(std::move(label));
}

namespace {

// The image a raster canvas paints into, where it paints in the image's own
// pixels moved by whole pixels at most, fully opaque.
const QImage* rasterImage(const QPainter& c)
{
    const QPaintEngine* engine = c.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || c.opacity() != 1)
        return nullptr;
    const QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->depth() != 32 || image->devicePixelRatio() != 1)
        return nullptr;
    for (const QTransform& t : {c.combinedTransform(), c.deviceTransform()})
        if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
            return nullptr;
    return image;
}

// A text in a box as it is painted on a raster canvas of Format: the box
// filled white, the text's top left at At in Colour, clipped to the box. The
// box is opaque, so its pixels do not depend on what lies under it: kept,
// it is copied onto the canvas where it would be painted again (the labels
// of a preview keep their texts while its scale changes, the title block
// its texts).
const QImage& rasterLabel(TextMetrics& m, const QPainter& c, QImage::Format Format, const QString& Text,
                          const QColor& Colour, const QSize& Box, const QPoint& At = QPoint(2, 2))
{
    constexpr qsizetype kLabelsKept = 1024;
    const TextMetrics::LabelKey key{Text, Colour.rgba(), Format, static_cast<int>(c.renderHints()), Box, At};
    const auto it = m.labels.constFind(key);
    if (it != m.labels.cend())
        return *it;
    if (m.labels.size() >= kLabelsKept)
        m.labels.clear();
    QImage label(Box, Format);
    label.fill(Qt::white);
    {
        QPainter p(&label);
        p.setRenderHints(c.renderHints());
        p.setFont(c.font());
        p.setPen(Colour);
        for (const QGlyphRun& run : m.shaped(Text).glyphs)
            p.drawGlyphRun(QPointF(At.x(), At.y() + m.ascent), run);
    }
    return *m.labels.insert(key, std::move(label));
}

} // namespace

void TQMRAdvCustomDrawListVB::paintSubTotal(const PreviewLabel& Label, LabelPainting* Painting)
{
    QPainter& c = *DrawCanvas();
    const TPoint P = RealToScreen(Label.At.X, Label.At.Y);
    const QString& text = Label.Text;
    TextMetrics* metrics = Painting ? Painting->Metrics : nullptr;
    if (!metrics || metrics->serial != Painting->Serial) {
        metrics = &textMetrics(c);
        if (Painting) {
            Painting->Metrics = metrics;
            Painting->Serial = metrics->serial;
        }
    }
    TextMetrics& m = *metrics;
    const QColor colour = platform::ColorToQColor(Label.Colour);
    platform::TThinRaster* thin = Painting ? Painting->Thin : nullptr;
    if (thin) {
        // The label's image, made again when the metrics, format or hints
        // differ from those it was made in; its box is centred on the point.
        const int format = static_cast<int>(thin->format());
        const int hints = static_cast<int>(c.renderHints());
        if (Label.Image.isNull() || Label.ImageMetrics != m.serial || Label.ImageFormat != format ||
            Label.ImageHints != hints) {
            const int w = m.shaped(text).width;
            const QSize size(2 * ((w + 4) / 2), 2 * ((m.height + 4) / 2));
            Label.Image = size.isEmpty() ? QImage()
                                         : rasterLabel(m, c, thin->format(), text, colour, size);
            Label.ImageMetrics = m.serial;
            Label.ImageFormat = format;
            Label.ImageHints = hints;
        }
        if (!Label.Image.isNull() &&
            thin->copyOpaqueImage(QPoint(P.x() - Label.Image.width() / 2, P.y() - Label.Image.height() / 2),
                                  Label.Image))
            return;
    }
    const int w = m.shaped(text).width;
    const int h = m.height;
    const QRect box = edgeRect(P.x() - (w + 4) / 2, P.y() - (h + 4) / 2, P.x() + (w + 4) / 2, P.y() + (h + 4) / 2);
    if (const QImage* image = rasterImage(c); image && !box.isEmpty()) {
        const QImage& label = rasterLabel(m, c, image->format(), text, colour, box.size());
        const QPainter::CompositionMode mode = c.compositionMode();
        c.setCompositionMode(QPainter::CompositionMode_SourceOver);
        c.drawImage(box.topLeft(), label);
        c.setCompositionMode(mode);
        return;
    }
    c.save();
    c.setCompositionMode(QPainter::CompositionMode_SourceOver);
    c.fillRect(box, Qt::white);
    c.setPen(colour);
    textOut(c, m, box.left() + 2, box.top() + 2, text, box);
    c.restore();
}

void TQMRAdvCustomDrawListVB::PrintSubTotal()
{
    if (!printCanvas())
        return;
    QPainter& c = *printCanvas();
    int X = 0;
    int Y = 0;
    GetScreenPoint(X, Y, static_cast<double>(platform::Round(digAveCoord().X)),
                   static_cast<double>(platform::Round(digAveCoord().Y)), pageHeight(), printOrgX(), printOrgY(),
                   PixelX(), PixelY(), rotated());
    const QString& text = digSubTotalString();
    const int w2 = textWidth(c, text) / 2;
    const int h2 = textHeight(c, text) / 2;
    TQMRCustomCellList* cells = currentCellList();
    const TColor colour = cells ? cells->LineColor() : LineColor();
    c.save();
    c.fillRect(edgeRect(X - w2 - 2, Y - h2 - 2, X + w2 + 3, Y + h2 + 3), Qt::white);
    c.setPen(platform::ColorToQColor(colour));
    textOut(c, X - w2, Y - h2, text);
    c.restore();
}

// ---------------------------------------------------------------------------
// Preview

void TQMRAdvCustomDrawListVB::NewPreview(bool bRotate)
{
    storeRotated(bRotate);
    setRedraw(false);
    struct RotateReset {
        TQMRAdvCustomDrawListVB& d;
        ~RotateReset() { d.storeRotated(false); }
    } reset{*this};
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        DrawCell();
        CalcSubTotals();
    }
}

bool TQMRAdvCustomDrawListVB::PreviewPrep()
{
    double MinX = std::numeric_limits<double>::max();
    double MinY = std::numeric_limits<double>::max();
    double MaxX = -std::numeric_limits<double>::max();
    double MaxY = -std::numeric_limits<double>::max();
    if (DrawingList() && DrawingList()->Count() > 0) {
        const int previous = DrawingList()->DrawingNo();
        for (int d = 0; d < DrawingList()->Count(); ++d) {
            DrawingList()->setDrawingNo(d);
            DrawingList()->MinMax(MinX, MaxX, MinY, MaxY);
        }
        if (previous >= 0)
            DrawingList()->setDrawingNo(previous);
        else
            DrawingList()->setDrawingIndex(-1);
    }
    if (MinX <= MaxX && MinY <= MaxY) {
        if (OnPreview)
            OnPreview(MinX, MinY, MaxX, MaxY, this);
        return true;
    }
    raiseMessage(QStringLiteral("Print Error"), QStringLiteral("Nothing to print."), mtError);
    if (OnCloseOwner)
        OnCloseOwner(this);
    return false;
}

// ---------------------------------------------------------------------------
// The printed takeoff

void TQMRAdvCustomDrawListVB::doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft,
                                             int iViewTop, bool bRotate, double nPixelX, double nPixelY)
{
    SubCalculationScope bind(OnSubCalculation, [this](TObject*) { PrintSubTotal(); });
    TQMRCustomCellList* cells = currentCellList();
    if (!cells)
        return;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        PrintCurrentCell(OriginX, OriginY, iViewLeft, iViewTop, lPageHeight, bRotate, nPixelX, nPixelY,
                         printCanvas());
        if (PrintMeasure())
            calcCurrentCell();
    }
}

int TQMRAdvCustomDrawListVB::PrintPointHalfSize(int w) const
{
    // In 64 bits: a stored pen width can be any int.
    const std::int64_t half = (static_cast<std::int64_t>(w) + 1) * PointUnitLength() / 32;
    return static_cast<int>(std::clamp<std::int64_t>(half, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TQMRAdvCustomDrawListVB::PrintCurrentCell(double /*OriginX*/, double /*OriginY*/, int iViewLeft, int iViewTop,
                                               int lPageHeight, bool bRotate, double nPixelX, double nPixelY,
                                               QPainter* Canvas)
{
    TQMRCustomCellList* cells = currentCellList();
    TQMRPointList* list = CurrentList();
    if (!DrawingList() || !cells || !list || !Canvas)
        return;

    // The annotation painter draws on the page for this call.
    std::unique_ptr<TQPainterAnnotationCanvas> pageCanvas;
    struct AnnotationScope {
        TQMRAdvCustomDrawListVB& d;
        TAnnotationCanvas* oldCanvas;
        ~AnnotationScope()
        {
            if (d.annotation())
                d.annotation()->setCanvas(oldCanvas);
            d.bindAnnotationToScreen();
        }
    } scope{*this, annotation() ? annotation()->Canvas() : nullptr};
    if (annotation()) {
        pageCanvas = std::make_unique<TQPainterAnnotationCanvas>(*Canvas);
        annotation()->setCanvas(pageCanvas.get());
        annotation()->OffsetScalePointEvent = [this](double X, double Y, TPoint& thePoint, TObject*) {
            PrintPointToDevice(X, Y, thePoint);
        };
    }

    const TColor C = (PrintDeviceColors() > 2 || PrintDeviceColors() == -1) ? cells->LineColor() : TColor(0);
    const bool area = cells->TabletAction() == taArea;
    const TPenStyle style = cells->LineStyle();
    const int width = cells->LineWidth();
    const int fill = cells->FillStyle();

    std::vector<QPoint> pending;
    pending.reserve(static_cast<size_t>(list->Count()) + 8);
    bool negative = false;
    QPoint arcPoint;
    QPoint firstPoint;
    QPoint previous;
    QStringList annotationLines;

    auto flush = [&]() {
        const int count = static_cast<int>(pending.size());
        if (area)
            DrawPolygon(pending, C, negative, true, style, fill, width, count, Canvas);
        else
            DrawPolyline(pending, C, style, width, count, Canvas, negative);
        pending.clear();
    };

    for (const TFigureStep& s : ReadFigureSteps(*list)) {
        const int i = s.Line;
        int X = 0;
        int Y = 0;
        LinePrintPoint(X, Y, i, lPageHeight, iViewLeft, iViewTop, nPixelX, nPixelY, bRotate);
        const QPoint D(X, Y);
        switch (s.Role) {
        case TFigureRole::Start:
            if (!pending.empty())
                flush();
            pending.push_back(D);
            negative = s.Negative;
            break;
        case TFigureRole::Point: {
            const int H = PrintPointHalfSize(width);
            QString text;
            if (cells->PointStyle() == kxpsCustom && OnGetPointText)
                OnGetPointText(cells->Style(), text, this);
            DrawPointSymbol(D.x(), D.y(), H, H, C, cells->PointStyle(), width, Canvas, text, false);
            break;
        }
        case TFigureRole::LineTo: pending.push_back(D); break;
        case TFigureRole::Close:
            pending.push_back(D);
            flush();
            break;
        case TFigureRole::Middle: arcPoint = D; break;
        case TFigureRole::ArcEnd: {
            // The arc takes the point count of the drawing's arc.
            RCircle drawingCircle;
            int N = 0;
            double s0 = 0;
            double e0 = 0;
            double w0 = 0;
            RXYCoord p1;
            RXYCoord p2;
            RXYCoord p3;
            LineArcParameters(i, drawingCircle, N, s0, e0, w0, p1, p2, p3);
            AppendArcThrough(pending, previous, arcPoint, D, N);
            break;
        }
        case TFigureRole::CircleStart:
        case TFigureRole::RectStart:
            if (!pending.empty())
                flush();
            firstPoint = D;
            negative = s.Negative;
            break;
        case TFigureRole::CircleEnd: {
            int cx = 0;
            int cy = 0;
            int r = 0;
            DrawCircle(firstPoint.x(), firstPoint.y(), arcPoint.x(), arcPoint.y(), D.x(), D.y(), C, style, width,
                       Canvas, cx, cy, r, area, negative, fill);
            break;
        }
        case TFigureRole::RectEnd: {
            const std::array<QPoint, 5> corners = RectanglePoints(firstPoint, arcPoint, D);
            pending.assign(corners.begin(), corners.end());
            flush();
            break;
        }
        default:
            if (s.Markup)
                annotationLines.append(list->Strings(i));
            break;
        }
        if (s.Role != TFigureRole::Middle)
            previous = D;
    }
    if (!pending.empty())
        flush();

    if (annotation() && !annotationLines.isEmpty()) {
        annotation()->setText(annotationLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        annotation()->setCADCanvas(IsCAD());
        annotation()->setLineColor(C);
        annotation()->Draw();
    }
}

// ---------------------------------------------------------------------------
// The style legend

void TQMRAdvCustomDrawListVB::PrintStyles(QPainter* theCanvas, QRect& theRect, bool FullPage)
{
    TQMRStyleSet* set = StyleControl();
    TQMRCustomCellList* cells = currentCellList();
    if (!theCanvas || !set || !cells)
        return;
    QPainter& c = *theCanvas;
    const int L = theRect.left();
    const int T = theRect.top();
    const int R = theRect.left() + theRect.width();
    const int B = theRect.top() + theRect.height();
    const int Loc = StyleLegendLocation();
    const bool onLeft = Loc == 0 || Loc == 1;
    const bool fromBottom = Loc == 1 || Loc == 3;

    // Custom glyphs of the legend are written in the application's font.
    const platform::TFont glyphFont = platform::FontOfQFont(QGuiApplication::font());
    TStyleExampleValues example;
    TextColourScope colourScope(c);

    // Swatch size from the canvas font's height.
    const QFont font = c.font();
    double fontHeight = font.pixelSize() > 0 ? font.pixelSize()
                                             : font.pointSizeF() * (c.device() ? c.device()->logicalDpiY() : 96) / 72.0;
    const int S = platform::RoundToInt(std::fabs(fontHeight) * 144.0 / platform::ScreenPixelsPerInch());

    int X0 = 0;
    if (FullPage)
        X0 = L + (R - L - S) / 2;
    else if (onLeft)
        X0 = L + 8;
    else
        X0 = R - S - 8;
    const int X1 = X0 + S;

    auto styleName = [&]() { return set->StyleName().mid(2); };
    int W = 0;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        set->setStyleIndex(cells->Style());
        W = std::max(W, textWidth(c, styleName()));
    }
    const int frameLeft = onLeft ? X0 - 1 : X0 - W - 7;
    const int frameRight = onLeft ? X1 + W + 12 : X1 + 1;

    std::set<std::pair<int, int>> shown;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        int K = 0;
        switch (cells->TabletAction()) {
        case taContLine:
        case taSecLine: K = 1; break;
        case taArea: K = 2; break;
        default: K = 0; break;
        }
        const int styleIndex = cells->Style();
        set->setStyleIndex(styleIndex);
        if (!shown.insert({styleIndex, K}).second)
            continue;
        const int n = static_cast<int>(shown.size()) - 1;
        int Y = 0;
        if (FullPage)
            Y = (S + 4) * (n + 1);
        else if (fromBottom)
            Y = B - (S + 4) * (n + 1);
        else
            Y = T + 4 + (S + 4) * n;
        example.FillStyle = set->FillStyle();
        example.LineColor = set->LineColor();
        example.LineStyle = set->LineStyle();
        example.LineWidth = set->LineWidth();
        example.PointStyle = set->PointStyle();
        example.PointText = set->PointText();
        const QRect frame = edgeRect(frameLeft, Y, frameRight, Y + S).adjusted(-2, -2, 2, 2);
        c.setPen(platform::ColorToQColor(set->LineColor()));
        c.setBrush(Qt::white);
        // The example painter takes its rectangle's right() and bottom() as the
        // edges (the palette's convention): the swatch runs from X0 to X1 and
        // from Y to Y + S.
        PaintPrintStyleExample(c, example, K, QRect(QPoint(X0, Y), QPoint(X1, Y + S)), frame, glyphFont);
        const QString name = styleName();
        c.setPen(platform::ColorToQColor(set->LineColor()));
        const int x = onLeft ? X1 + 10 : X0 - textWidth(c, name) - 5;
        textOut(c, x, Y + S / 6, name);
    }
}

// ---------------------------------------------------------------------------
// The title block

void TQMRAdvCustomDrawListVB::PrintTitleBlock(QPainter* theCanvas, QRect& DrawRect, int iSpace, const QString& sScale)
{
    if (!theCanvas)
        return;
    QPainter& c = *theCanvas;
    c.save();
    const int L = DrawRect.left();
    const int T = DrawRect.top();
    const int R = DrawRect.left() + DrawRect.width();
    const int B = DrawRect.top() + DrawRect.height();
    const int H = (B - T) / 4;
    const int V = (H - textHeight(c, QStringLiteral("Hp"))) / 2;
    const int Q = (R - L) / 4;
    const int X1 = L + Q;
    const int X2 = R - Q;

    c.fillRect(edgeRect(L, T, R, B), Qt::white);
    QPen pen(Qt::black);
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    c.setPen(pen);
    c.setBrush(Qt::NoBrush);
    auto frame = [&](int l, int t, int r, int b) { c.drawRect(l, t, r - l - 1, b - t - 1); };
    frame(L, T, R, T + H);
    frame(L, T + H, R, T + 2 * H);
    frame(L, T + 2 * H, R, T + 3 * H);
    frame(L, T + 3 * H, R, B);
    c.drawLine(X1, T + 3 * H, X1, B - 1);
    c.drawLine(X2, T + 3 * H, X2, B - 1);

    // A raster page gets each cell's text copied as a kept image of the
    // cell: inside its frame a cell is white, whatever lies under the block.
    std::optional<platform::TThinRaster> thin;
    if (iSpace >= 1)
        thin = platform::TThinRaster::of(c);
    auto cellText = [&](int left, int right, int rowTop, int rowBottom, int v, const QString& text) {
        const QRect clip = edgeRect(left, rowTop + 1, right, rowBottom - 1);
        if (thin && !clip.isEmpty() &&
            thin->copyOpaqueImage(clip.topLeft(), rasterLabel(textMetrics(c), c, thin->format(), text,
                                                              c.pen().color(), clip.size(), QPoint(0, v - 1))))
            return;
        textOut(c, left, rowTop + v, text, clip);
    };
    const auto sp = QStringLiteral(" ");
    cellText(L + iSpace, R - iSpace, T, T + H, V, ReportTitle1() + sp + Job());
    cellText(L + iSpace, R - iSpace, T + H, T + 2 * H, V, ReportTitle2() + sp + Location());
    cellText(L + iSpace, R - iSpace, T + 2 * H, T + 3 * H, V, ReportTitle3() + sp + Measurement());
    cellText(L + iSpace, X1 - iSpace, T + 3 * H, B, V, QStringLiteral("Print Scale: ") + sScale);
    {
        const QFont old = c.font();
        QFont small = old;
        small.setPointSize(8);
        c.setFont(small);
        const int v8 = (H - textHeight(c, QStringLiteral("Hp"))) / 2;
        cellText(X1 + iSpace, X2 - iSpace, T + 3 * H, B, v8, AppProgram());
        c.setFont(old);
    }
    cellText(X2 + iSpace, R - iSpace, T + 3 * H, B, V,
             QStringLiteral("Date: ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    c.restore();
}
