#pragma once
// Style example panels: a small picture of a takeoff style (a point glyph,
// the outline in the line style and a filled area), painted by the functions
// of style_example_paint.h.
//
// TQMRStyleExample is a panel that shows the picture; its owner raises the
// painting through OnPaint (the style-set editor copies its values in and
// calls showExample, the legend points OnPaint at PaintStyle).
// TQMRPrintStyleExample paints one part (point, line or area) into any
// painter, as the printed legend does.
#include "foundation/qmr_base_const.h"
#include "platform/ui/graphics.h"
#include "takeoff_model/style_example_paint.h"

#include <QFrame>
#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;

class TQMRStyleExample : public QFrame, public TObject {
    Q_OBJECT
public:
    explicit TQMRStyleExample(QWidget* parent = nullptr);

    int FillStyle() const { return fFillStyle; }
    void setFillStyle(int v) { fFillStyle = v; }
    bool LargeExample() const { return fLargeExample; }
    void setLargeExample(bool v) { fLargeExample = v; }
    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor v) { fLineColor = v; }
    TPenStyle LineStyle() const { return fLineStyle; }
    void setLineStyle(TPenStyle v) { fLineStyle = v; }
    int LineWidth() const { return fLineWidth; }
    void setLineWidth(int v) { fLineWidth = v; }
    TKXPointStyle PointStyle() const { return fPointStyle; }
    void setPointStyle(TKXPointStyle v) { fPointStyle = v; }
    QString PointText() const { return fPointText; }
    void setPointText(const QString& v) { fPointText = v; }
    // The font custom point labels are drawn in (the parent's font by default).
    const platform::TFont& CanvasFont() const { return fCanvasFont; }
    void setCanvasFont(const platform::TFont& f) { fCanvasFont = f; }
    // The screen resolution the glyph size is scaled by (the screen's by default).
    int PixelsPerInch() const { return fPixelsPerInch; }
    void setPixelsPerInch(int v) { fPixelsPerInch = v; }

    // Raised after the panel painted itself (Sender: the panel).
    TNotifyEvent OnPaint;

    // Paints the whole panel: white, the glyph with the font enlarged by
    // 2 * LineWidth - 2 points, the outline and the area. Inside painting
    // it draws at once; otherwise the panel repaints with its example.
    virtual void showExample();
    // The handler the style legend gives OnPaint.
    virtual void PaintStyle(TObject* Sender);
    // The picture in any painter: theRect white, then the point and the line
    // parts in theRect.
    void PaintExample(QPainter& theCanvas, const QRect& theRect);

    // The values pictured.
    TStyleExampleValues Values() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    int pixelsPerInch() const;

    TPenStyle fLineStyle = platform::psSolid;
    TKXPointStyle fPointStyle = kxpsCross;
    TColor fLineColor = platform::clBlack;
    int fLineWidth = 1;
    int fFillStyle = 1;
    bool fLargeExample = false;
    QString fPointText;
    bool fSA_Style = false; // kept for the stored form; not used

private:
    void paintWhole(QPainter& p);

    platform::TFont fCanvasFont;
    int fPixelsPerInch = 0; // 0: the screen's
    QPainter* fCanvas = nullptr; // set while the panel paints
    bool fShowing = false;       // showExample was asked for
};

class TQMRPrintStyleExample : public TQMRStyleExample {
    Q_OBJECT
public:
    explicit TQMRPrintStyleExample(QWidget* parent = nullptr);

    // 0 point, 1 line, 2 area; any other value paints the point.
    int TOType() const { return fTOType; }
    void setTOType(int v) { fTOType = v; }

    // theClearRect white, then the part of TOType in theRect.
    void PaintExample(QPainter& theCanvas, const QRect& theRect, const QRect& theClearRect);

private:
    int fTOType = 0;
};
