/*
 * Keeps one elastic band on a canvas by xor painting. Rubberband is the one path for showing and
 * hiding: it takes off the remembered band, then draws and remembers the new one, with drawBand
 * painting both times. A band comes off cleanly only with the points, count, snap, colour and
 * width it was drawn with, so these stay stored until it is gone, and the two setters erase before
 * they change anything.
 */
#include "drawings/ui/rubber_band.h"

#include "platform/ui/graphics.h"

#include <QPainter>

TQMRRubberband::TQMRRubberband() = default;
TQMRRubberband::~TQMRRubberband() = default;

void TQMRRubberband::setLineColor(TColor v)
{
    // Passing FSnap keeps the stored snap as it is, where BandOff() could reset it to false.
    BandOff(FSnap);
    fLineColor = v;
}

void TQMRRubberband::setLineWidth(int v)
{
    BandOff(FSnap);
    FLineWidth = v;
}

TPoint TQMRRubberband::OffsetScalePoint(double X, double Y)
{
    TPoint P(0, 0);
    if (OnGetScaledPoint)
        OnGetScaledPoint(X, Y, P, this);
    return P;
}

void TQMRRubberband::BandOff()
{
    if (fRubberBandOn)
        Rubberband(fRubberBand1, fRubberBand2, fRubberBand3, false, false, fBandCount);
}

void TQMRRubberband::BandOff(bool bSnap)
{
    if (fRubberBandOn)
        Rubberband(fRubberBand1, fRubberBand2, fRubberBand3, false, bSnap, fBandCount);
}

void TQMRRubberband::Rubberband(const TQMRRealPoint& pT1, const TQMRRealPoint& pT2, const TQMRRealPoint& pT3,
                                bool bShow, bool bSnap, int Count)
{
    // drawBand calls out to the owner while the stored band is half changed, so a call that comes
    // back in must not draw.
    if (fRubberBanding)
        return;
    if (bShow && fRubberBandOn && fRubberBand1 == pT1 && fRubberBand2 == pT2 && fRubberBand3 == pT3)
        return;
    fRubberBanding = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{fRubberBanding};
    if (fRubberBandOn) {
        // FSnap still belongs to the band on screen here; it takes bSnap only after the erase.
        drawBand(fRubberBand1, fRubberBand2, fRubberBand3, fBandCount, FSnap);
        fRubberBandOn = false;
        fRubberBand1 = fRubberBand2 = fRubberBand3 = TQMRRealPoint{};
    }
    // While disabled, an old band is still erased but no new one is drawn.
    if (FEnabled) {
        FSnap = bSnap;
        if (bShow) {
            drawBand(pT1, pT2, pT3, Count, bSnap);
            fRubberBand1 = pT1;
            fRubberBand2 = pT2;
            fRubberBand3 = pT3;
            fBandCount = Count;
            fRubberBandOn = true;
        }
    }
}

void TQMRRubberband::drawBand(const TQMRRealPoint& p1, const TQMRRealPoint& p2, const TQMRRealPoint& p3, int count,
                              bool snap)
{
    if (!fCanvas)
        return;
    const TPoint P1 = OffsetScalePoint(p1.X, p1.Y);
    const TPoint P2 = OffsetScalePoint(p2.X, p2.Y);
    const TPoint P3 = OffsetScalePoint(p3.X, p3.Y);
    fCanvas->save();
    fCanvas->setRenderHint(QPainter::Antialiasing, false);
    fCanvas->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen(platform::ColorToQColor(fLineColor), FLineWidth, Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    fCanvas->setPen(pen);
    fCanvas->setBrush(Qt::NoBrush);
    QRect touched;
    const int h = FLineWidth * 5;
    if (snap) {
        const QPoint sq[5] = {{P2.x() - h, P2.y() - h}, {P2.x() + h, P2.y() - h}, {P2.x() + h, P2.y() + h},
                              {P2.x() - h, P2.y() + h}, {P2.x() - h, P2.y() - h}};
        fCanvas->drawPolyline(sq, 5);
        touched = QRect(P2 - QPoint(h, h), P2 + QPoint(h, h));
    }
    if (count > 0) {
        const QPoint line[3] = {P1, P2, P3};
        const int n = count > 1 ? 3 : 2;
        fCanvas->drawPolyline(line, n);
        for (int i = 0; i < n; ++i)
            touched |= QRect(line[i], line[i]);
    }
    fCanvas->restore();
    if (!touched.isNull() && OnCanvasChanged) {
        // Leaves room for the pen around the points: a line width of 1 gives 3 pixels on each
        // side.
        const int margin = FLineWidth + 2;
        OnCanvasChanged(touched.adjusted(-margin, -margin, margin, margin), this);
    }
}
