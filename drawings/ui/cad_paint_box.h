#pragma once
// TQMRCADPaintBox: a plain drawing surface that maps a part of a drawing
// (SourceRect, drawing units) onto a pixel rectangle of its own (DestRect)
// with one factor, CnvFactor pixels per drawing unit. CAD drawings have Y
// up; raster and PDF drawings (RasterMode) have Y down. It paints nothing
// of the drawing: OnPaint asks the owner to render the part into DestRect,
// and the owner places the takeoff over it with PrintDrawingToScreen. The
// user drags the shown part; it moves once, when the button is released.
//
// Order: set DestRect before the source; a source set while DestRect has no
// width, or of no area, is ignored. The factor fits the source's width into
// DestRect (raster mode), or the larger of the width and height fits (CAD
// mode), so a CAD source fills DestRect in both directions.
//
//   box.setDestRect({10, 10, 210, 160});
//   box.setDrawingRect(drawingExtents);        // shows the whole drawing
//   TPoint p = box.PrintDrawingToScreen(pt, box.Rotated());
#include "drawings/lead_image.h"
#include "foundation/qmr_base_const.h"

#include <QWidget>

class TQMRCADPaintBox : public QWidget, public TObject {
    Q_OBJECT
public:
    // The aspect of a drawing without height (22 / 17).
    static constexpr double kDefaultAspect = 1.2941176470588236;

    explicit TQMRCADPaintBox(QWidget* parent = nullptr);

    double CnvFactor() const { return fCnvFactor; }
    const TRect& DestRect() const { return fDestRect; }
    void setDestRect(const TRect& Value) { fDestRect = Value; }
    const TFRect& DrawingRect() const { return fDrawingRect; }
    virtual void setDrawingRect(const TFRect& Value);
    // The drawing rectangle with its corners transposed while Rotated.
    const TFRect& IntDrawingRect() const { return fIntDrawingRect; }
    double DrawingWidth() const { return fDrawingWidth; }
    double DrawingHeight() const { return fDrawingHeight; }
    double Aspect() const { return fAspect; }
    const TFRect& OriginalSourceRect() const { return fOriginalSourceRect; }
    const TFRect& SourceRect() const { return fSourceRect; }
    void setSourceRect(const TFRect& Value);
    bool RasterMode() const { return fRasterMode; }
    void setRasterMode(bool Value) { fRasterMode = Value; }
    bool Rotated() const { return fRotated; }
    void setRotated(bool Value);
    double Scale() const { return fScale; }
    void setScale(double Value) { fScale = Value; }
    TQMRRealPoint Center() const { return fCenter; }
    TPoint PanStart() const { return fPanStart; }
    platform::TColor Color() const { return fColor; }
    void setColor(platform::TColor Value);
    // The painter of the running paint (null outside OnPaint).
    QPainter* Canvas() const { return fCanvas; }

    // The paint-box pixel of a drawing point.
    TPoint PrintDrawingToScreen(const TQMRRealPoint& Point, bool ARotated) const;
    // The same for Count points of In into Out.
    void PrintDrawingToScreen(const TQMRRealPoint* In, TPoint* Out, int Count, bool ARotated) const;

    TNotifyEvent OnPaint;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double fCnvFactor = 0;
    TFRect fDrawingRect;
    TFRect fIntDrawingRect;
    double fDrawingHeight = 0;
    double fDrawingWidth = 0;
    double fAspect = 0;
    TFRect fSourceRect;
    TFRect fOriginalSourceRect;
    TRect fDestRect;
    double fScale = 0;
    TPoint fPanStart{-1, -1};
    bool fRotated = false;
    TQMRRealPoint fCenter;
    bool fRasterMode = false;
    platform::TColor fColor = 0xFFFFFF;
    QPainter* fCanvas = nullptr;
};
