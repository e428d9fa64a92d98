#pragma once
// A small scan converter for thin figures (integer polygons and 1-pixel
// outlines) that writes straight into the pixels of the 32-bit image a
// QPainter paints on. QPainter's fixed cost per call dominates for many small
// figures; this paints the same pixels without it.
//
// The pixel rules follow what QPainter's raster engine paints (aliased):
// - fills: an edge's crossing of a scan line is computed in 16.16 fixed point
//   from its upper end (slope truncated, half a row's step added), and a
//   pixel is filled when its centre lies right of the left crossing and not
//   right of the right one. This gives the engine's pixels exactly.
// - 1-pixel lines: see strokePolyline.
#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;

namespace platform {

class TThinRaster {
public:
    // The painter's target as a snapshot of its state (image, transform, clip,
    // composition and background mode); make a new one after changing them.
    // Empty when the painter does not paint on a 32-bit raster image (RGB32,
    // ARGB32, ARGB32_Premultiplied) in device pixels moved by whole pixels at
    // most, when its clip (its own and the engine's system clip) is not made
    // of whole-pixel rectangles, or with antialiasing or an opacity below 1.
    static std::optional<TThinRaster> of(QPainter& Painter);

    // Fills the polygon Points[0..Count) (logical coordinates) with Brush under
    // Rule: a solid opaque colour, or one of Qt's pattern brushes
    // (Dense1..Dense7, Hor, Ver, Cross, BDiag, FDiag, DiagCross) in an opaque
    // colour, transparent between its lines as QPainter paints them in
    // transparent background mode. False, with nothing painted, for anything
    // else (gradients, textures, transformed brushes, alpha, an opaque
    // background mode with a pattern, composition modes other than SourceOver
    // and, for solid colours, Source) and for coordinates beyond
    // CoordinateLimit device pixels.
    bool fillPolygon(const QPoint* Points, int Count, const QBrush& Brush, Qt::FillRule Rule);

    // Draws the polyline Points[0..Count) (closed: the polygon's outline) with
    // a solid opaque pen of width 0 or 1. False, with nothing painted, for
    // other pens (dashed, wider, alpha, non-solid brushes), the composition
    // modes fillPolygon refuses, and for a figure with a point outside the
    // image: QPainter clips such lines geometrically, which moves their pixels.
    //
    // Each segment is stepped along its major axis (x when |dx| >= |dy|) in
    // increasing order, its minor coordinate in 16.16 fixed point (slope
    // truncated) from the segment's first pixel centre when the minor axis
    // grows, from the pixel's edge when it falls; the last pixel is left to
    // the next segment except at capped ends (the ends of an open polyline
    // with a square or round cap, and both sides of a join where the path
    // turns back along the same axis) and at the right end of a diagonal
    // rising to the right. Two kinds of joins of nearly axis-parallel
    // segments (slopes below a quarter) add a pixel as QPainter does.
    // Segments and outlines of axis-parallel figures come out as QPainter
    // paints them; joins of short segments in other figures differ in a
    // pixel or two beside the line in about one figure in a hundred (some
    // quirks of Qt's joins and end caps are not reproduced).
    bool strokePolyline(const QPoint* Points, int Count, bool Closed, const QPen& Pen);

    // Copies Image, whose pixels are all opaque, with its top left at TopLeft
    // (logical coordinates): the pixels QPainter::drawImage paints, within the
    // clip. False, with nothing painted, when Image's format is not the
    // target's.
    bool copyOpaqueImage(const QPoint& TopLeft, const QImage& Image);

    // The largest device coordinate (either sign) fillPolygon paints.
    static constexpr int CoordinateLimit = 1 << 24;

    QRect imageRect() const { return QRect(0, 0, Width, Height); }
    QImage::Format format() const { return Format; }
    const std::vector<QRect>& clipRects() const { return Clips; }

private:
    TThinRaster() = default;

    struct TPaint;
    struct TSlot {
        int X; // the first pixel right of an edge on a row
        int Dir; // +1 for an edge going down, -1 up
    };
    struct TCrossing {
        int Row;
        TSlot Slot;
    };
    bool solidColour(const QColor& Colour, bool AllowSource, quint32& Pixel) const;
    template <class Sink>
    void forEachCrossing(int Top, int Bottom, Sink&& sink) const;
    void fillSpans(int Top, int Bottom, Qt::FillRule Rule, const TPaint& Paint);
    void fillSpansSorted(int Top, int Bottom, Qt::FillRule Rule, const TPaint& Paint);
    void fillRow(int Y, TSlot* First, TSlot* Last, Qt::FillRule Rule, const TPaint& Paint);
    template <class Put>
    void strokePixels(bool Closed, bool CapFirst, bool CapLast, Put&& put);

    uchar* Bits = nullptr;
    qsizetype Stride = 0; // bytes per line
    int Width = 0;
    int Height = 0;
    QImage::Format Format = QImage::Format_Invalid;
    int Dx = 0; // logical to device
    int Dy = 0;
    QPoint BrushPhase; // device position of the brush pattern's origin
    std::vector<QRect> Clips; // device pixels, inside the image, disjoint
    QRect ClipBounds;
    bool SourceMode = false;
    bool OpaqueBackground = false;

    // Scratch space kept between calls.
    std::vector<QPoint> Device;
    std::vector<int> RowCount;
    std::vector<TSlot> RowSlots;
    std::vector<TCrossing> Crossings;
    std::vector<TSlot> Sorted;
    std::vector<int> RowStart;
    std::vector<int> RowNext;
    std::vector<QPoint> Pixels;
};

} // namespace platform
