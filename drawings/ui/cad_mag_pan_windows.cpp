/*
 * Shows a shared CAD drawing in two side windows: one marks the viewer's visible part, the other
 * enlarges a point. A wrapper keeps the values set while no window exists, and its OpenWindow
 * creates the form, hands them over and shows it. The form fits the drawing later, in the queued
 * FitMessage. In the pan window, drags and track bar moves leave through OnPan and OnZoom, and the
 * viewer's new state comes back through setPanRect and setZoom. The flags fZoomChange and
 * fScaleChanging tell the user's moves from those made in code, so that the two sides do not
 * answer each other endlessly.
 */
#include "drawings/ui/cad_mag_pan_windows.h"

#include "platform/core/numbers.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using platform::RoundToInt;

namespace {

constexpr int kWhite = 0xFFFFFF;
// Stands in fPanRectLeft for "no rectangle yet". The other three edges start at 0, so tests must
// look at the left edge.
constexpr int kNoRect = int(0x80000000);

// Keeps a flag set for a scope and puts back what it was.
struct FlagScope {
    bool& flag;
    bool saved;
    // Restoring the saved value instead of false lets scopes nest: when the magnifier restores its
    // settings, setTrackBarQuietly sets fZoomChange a second time, and the inner scope must leave
    // it set for the outer one.
    explicit FlagScope(bool& f) : flag(f), saved(f) { flag = true; }
    ~FlagScope() { flag = saved; }
};

} // namespace

// ---------------------------------------------------------------------------
// TfrmAdvCMagPan_Base
// ---------------------------------------------------------------------------

TfrmAdvCMagPan_Base::TfrmAdvCMagPan_Base(QWidget* parent) : TfrmAdvMagPan_Base(parent)
{
    PaintBox1 = new TQMRsgImage(pnlDlgMain);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setShowScrollBars(false);
    PaintBox1->setAutoFillBackground(true);
    QPalette pal = PaintBox1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    PaintBox1->setPalette(pal);
    PaintBox1->hide(); // until the drawing is fitted

    fResizing = false;
    // A value of 0 or less means "not fitted yet"; the magnifier's applyZoom and panelScaleChanged
    // do nothing until FitMessage sets a real maximum.
    FMaxZoom = -1;
    {
        FlagScope quiet(fZoomChange);
        TrackBar1->setRange(1, 100);
        TrackBar1->setValue(10);
    }
    // The lambda calls a virtual method, so each window's own TrackBar1Change answers the slider.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    AlignPanels();
}

TfrmAdvCMagPan_Base::~TfrmAdvCMagPan_Base()
{
    // The panel is a child widget and is destroyed after this body has run. Its handlers capture
    // the form, so they are cleared here, before a late paint or mouse event could call into a
    // half-destroyed object.
    PaintBox1->OnPaint = nullptr;
    TQMRCustomNav* nav = PaintBox1->Navigator();
    nav->OnMouseDown = nullptr;
    nav->OnMouseMove = nullptr;
    nav->OnMouseUp = nullptr;
    nav->OnChangeScale = nullptr;
}

void TfrmAdvCMagPan_Base::AlignPanels()
{
    TfrmAdvMagPan_Base::AlignPanels();
    if (PaintBox1)
        PaintBox1->setGeometry(ContentRect());
}

void TfrmAdvCMagPan_Base::setTrackBarQuietly(int v)
{
    // The slider still emits valueChanged, but TrackBar1Change returns at once while the flag is
    // set.
    FlagScope quiet(fZoomChange);
    TrackBar1->setValue(v);
}

void TfrmAdvCMagPan_Base::FormShow()
{
    TfrmAdvMagPan_Base::FormShow();
    // The fit waits until the window has its final size.
    QMetaObject::invokeMethod(this, [this] { FitMessage(); }, Qt::QueuedConnection);
}

void TfrmAdvCMagPan_Base::FitMessage()
{
    FlagScope quiet(fZoomChange);
    PaintBox1->show();
    if (PaintBox1->Graphic()) {
        // The magnifier's override also applies the zoom, but on the first fit FMaxZoom is still
        // -1 and that step does nothing. This is why TfrmAdvCMag::FitMessage applies it again
        // afterwards.
        RefitDrawing();
        // Track bar position 100 stands for 50 times the fit scale, so position 10 gives 5 times.
        FMaxZoom = 50 * PaintBox1->Navigator()->InitScale();
    }
}

void TfrmAdvCMagPan_Base::FormResize()
{
    // Each resize restarts the one-shot timer, so a burst ends in one fit. While fResizing is set
    // the size change comes from FitWindowToDrawing itself, and starting the timer would make it
    // fit again and again.
    timResize->Stop();
    if (!fResizing)
        timResize->Start(kResizeDelayMs, true);
}

bool TfrmAdvCMagPan_Base::LeftButtonHeld() const { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

void TfrmAdvCMagPan_Base::timResizeTimer()
{
    // The user may still be dragging the border, so the wait starts over until the button is up.
    if (LeftButtonHeld()) {
        timResize->Start(kResizeDelayMs, true);
        return;
    }
    timResize->Stop();
    FitWindowToDrawing();
}

void TfrmAdvCMagPan_Base::done(int r)
{
    if (OnClose)
        OnClose(this);
    TfrmAdvMagPan_Base::done(r);
}

void TfrmAdvCMagPan_Base::PosSaverRestoring(TObject* Sender)
{
    TfrmAdvMagPan_Base::PosSaverRestoring(Sender);
    // A stored value outside the slider's range is brought back into it, for example 0 to 1 and
    // 250 to 100.
    setTrackBarQuietly(std::clamp(PosSaver->restoreInteger(QStringLiteral("Magnifier Zoom"), 10), 1, 100));
}

void TfrmAdvCMagPan_Base::PosSaverSaving(TObject* Sender)
{
    TfrmAdvMagPan_Base::PosSaverSaving(Sender);
    PosSaver->saveInteger(QStringLiteral("Magnifier Zoom"), TrackBar1->value());
}

void TfrmAdvCMagPan_Base::setCADGraphic(std::shared_ptr<cad::Drawing> Value)
{
    // FFileName and FPage must be set before this call, because the layout is chosen from them
    // below. A null drawing leaves the panel cleared and starts no fit.
    PaintBox1->setGeometry(ContentRect());
    TQMRCustomNav* nav = PaintBox1->Navigator();
    nav->Clear();
    nav->setVportOpened(false);
    if (!Value)
        return;
    nav->setGraphic(std::move(Value));
    if (GetFileTypeFromExt(FFileName) == pqft_CAD2)
        nav->setLayout(FPage);
    PaintBox1->OpenDrawing();
    cad::PaintOptions& o = nav->DisplayOptions();
    o.lineWeights = true;
    o.color = true;
    o.background = kWhite;
    o.defaultColor = 0;
    const TFRect v = nav->ViewingRect();
    // Y grows upwards in the drawing, so the height is top minus bottom. Both sizes are rounded to
    // whole drawing units and give FitWindowToDrawing its aspect ratio.
    fDrawingHeight = RoundToInt(v.TopLeft.Y - v.BottomRight.Y);
    fDrawingWidth = RoundToInt(v.BottomRight.X - v.TopLeft.X);
    // Starts the resize delay, so a newly set drawing is fitted by the same timer as a resize.
    FormResize();
}

void TfrmAdvCMagPan_Base::setInitialScale(double x)
{
    // The scale runs in a straight line from x / 5 at position 0 to 10 * x at position 100. With x
    // = 2 the minimum is 0.4 and each position adds 0.196, so position 50 means 10.2.
    FInitialScale = x;
    FMinScale = x / 5;
    FScaleFactor = (10 * x - x / 5) / 100;
}

double TfrmAdvCMagPan_Base::Zoom() const { return TrackBar1->value() * FScaleFactor + FMinScale; }

// Ignored while fZoomChange is set. When the user moves the track bar, the viewer may report its
// new zoom back during OnZoom, and that must not move the slider under the user's hand.
void TfrmAdvCMagPan_Base::setZoom(double z)
{
    // Without a scale the position would mean nothing: the next
    // InitialScale and Zoom set both.
    if (fZoomChange || FScaleFactor == 0)
        return;
    FlagScope quiet(fZoomChange);
    // Inverts Zoom(). The initial scale itself lands at (1 - 0.2) / 0.098 = 8.16, so at position
    // 8, whatever its value.
    setTrackBarPosition((z - FMinScale) / FScaleFactor);
}

void TfrmAdvCMagPan_Base::setTrackBarPosition(double v)
{
    // Results from 0 up to a half round to 0, which the slider raises to its minimum of 1. This
    // method does not silence the slider itself; setZoom holds the flag around it.
    int p;
    if (v < 0)
        p = 1;
    else if (v > 100)
        p = 100;
    else
        p = RoundToInt(v);
    TrackBar1->setValue(p);
}

// ---------------------------------------------------------------------------
// TQMRAdvCMagPan_Base
// ---------------------------------------------------------------------------

TQMRAdvCMagPan_Base::TQMRAdvCMagPan_Base(QObject* owner) : TQMRAdvMagPan_Base(owner) {}

std::shared_ptr<cad::Drawing> TQMRAdvCMagPan_Base::CADGraphic() const
{
    return CForm() ? CForm()->CADGraphic() : nullptr;
}

void TQMRAdvCMagPan_Base::setCADGraphic(std::shared_ptr<cad::Drawing> v)
{
    // The wrapper keeps its own reference, so a window opened later gets the same drawing.
    FCADGraphic = std::move(v);
    if (CForm())
        CForm()->setCADGraphic(FCADGraphic);
}

void TQMRAdvCMagPan_Base::setFileName(const QString& v)
{
    FFileName = v;
    if (CForm())
        CForm()->setFileName(v);
}

void TQMRAdvCMagPan_Base::setPage(int v)
{
    FPage = v;
    if (CForm())
        CForm()->setPage(v);
}

void TQMRAdvCMagPan_Base::setInitialScale(double v)
{
    FInitialScale = v;
    if (CForm())
        CForm()->setInitialScale(v);
}

double TQMRAdvCMagPan_Base::Zoom()
{
    // Reads the live track bar and remembers the result, so the value last read here stays
    // available once the window is gone.
    if (CForm())
        fZoom = CForm()->Zoom();
    return fZoom;
}

void TQMRAdvCMagPan_Base::setZoom(double v)
{
    fZoom = v;
    if (CForm())
        CForm()->setZoom(v);
}

void TQMRAdvCMagPan_Base::OpenWindow()
{
    // The derived class must have created fDialog before it calls this; without a form nothing is
    // opened.
    if (!CForm())
        return;
    TQMRAdvMagPan_Base::OpenWindow();
    CForm()->setInvertVertical(fInvertVertical);
}

void TQMRAdvCMagPan_Base::configure(TfrmAdvCMagPan_Base* f)
{
    // Must run before the form's setCADGraphic, which reads both values to pick the layout.
    f->setFileName(FFileName);
    f->setPage(FPage);
}

// ---------------------------------------------------------------------------
// TfrmAdvCPan
// ---------------------------------------------------------------------------

TfrmAdvCPan::TfrmAdvCPan(QWidget* parent) : TfrmAdvCMagPan_Base(parent)
{
    setObjectName(QStringLiteral("frmAdvCPan"));
    SetDialogCaption(QStringLiteral("Planquill Pan Window"));
    setMinimumSize(130, 120);
    // Stays set until FormShow, so track bar changes made while the window is being set up are not
    // reported as zooms.
    fZoomChange = true;
    PaintBox1->setShowScrollBars(false);
    PaintBox1->setRectZooming(false);
    PaintBox1->setAllowWheelZoom(false);
    TQMRCustomNav* nav = PaintBox1->Navigator();
    nav->setAllowWheelZoom(false);
    nav->OnMouseDown = [this](TMouseButton b, TShiftState, int x, int y, TObject*) { mouseDown(b, x, y); };
    nav->OnMouseMove = [this](TShiftState, int x, int y, TObject*) { mouseMove(x, y); };
    nav->OnMouseUp = [this](TMouseButton b, TShiftState, int x, int y, TObject*) { mouseUp(b, x, y); };
    PaintBox1->OnPaint = [this](QPainter*, const QRect&, TObject*) { panelPaint(); };
    Label1->installEventFilter(this);
}

bool TfrmAdvCPan::eventFilter(QObject* o, QEvent* e)
{
    // A click on "Zoom:" makes room: the window grows by 50 pixels.
    if (o == Label1 && e->type() == QEvent::MouseButtonRelease)
        resize(width(), height() + 50);
    return TfrmAdvCMagPan_Base::eventFilter(o, e);
}

void TfrmAdvCPan::FormShow()
{
    TfrmAdvCMagPan_Base::FormShow();
    // From here on, track bar moves count as the user's and reach OnZoom.
    fZoomChange = false;
    FormResize();
}

void TfrmAdvCPan::FitMessage()
{
    TfrmAdvCMagPan_Base::FitMessage();
    // Does nothing if the refit has already drawn the rectangle. It matters when there is no
    // drawing to refit, since the panel was hidden until now and drawRect skips a hidden panel.
    drawRect();
}

void TfrmAdvCPan::FitWindowToDrawing()
{
    // A zero size would give no usable aspect ratio, and a zero height would divide by zero.
    if (fDrawingWidth == 0 || fDrawingHeight == 0 || fResizing)
        return;
    {
        FlagScope resizing(fResizing);
        const int content = ContentRect().height();
        const int frame = width() - pnlDlgMain->width();
        // The height stays and the width follows the drawing's shape. A content height of 200 and
        // a drawing of 400 x 100 give 200 * 400 / 100 = 800 pixels, plus what the frame takes
        // beside the main panel.
        resize(RoundToInt(content * fDrawingWidth / fDrawingHeight + frame), height());
        AlignPanels();
        RefitDrawing();
    }
    // Raised after the scope has ended, so a handler that resizes the window again starts the
    // timer as usual.
    if (OnResize)
        OnResize(this);
}

void TfrmAdvCPan::RefitDrawing()
{
    TQMRCustomNav* nav = PaintBox1->Navigator();
    if (nav->UsingFit())
        PaintBox1->FitToSize();
    else
        PaintBox1->OpenVPort();
    if (fHasRect) {
        // The picture moved under the rectangle: its pixels are computed anew.
        eraseRect();
        // The old outline had to be erased first: not-xor removes it only at the pixels where it
        // was drawn, and this call overwrites them.
        computePixels();
        drawRect();
    }
}

std::optional<TRect> TfrmAdvCPan::PanPixels() const
{
    if (fPanRectLeft == kNoRect)
        return std::nullopt;
    return TRect{fPanRectLeft, fPanRectTop, fPanRectRight, fPanRectBottom};
}

void TfrmAdvCPan::panelPaint()
{
    // A fresh back image: no rectangle on it yet.
    fRectShown = false;
    // While the resize timer runs, the pixel edges may belong to the old size. The rectangle is
    // left out, and the refit computes it anew.
    if (!timResize->Active() && fPanRectLeft != kNoRect)
        toggleRect();
}

void TfrmAdvCPan::toggleRect()
{
    // Without an active painter nothing is drawn and fRectShown keeps its value, so the flag goes
    // on matching the image.
    QPainter* p = PaintBox1->Navigator()->Canvas();
    if (!p || !p->isActive())
        return;
    p->save();
    // Both passes must touch exactly the same pixels, which blended edges would not guarantee.
    p->setRenderHint(QPainter::Antialiasing, false);
    // Blue on white shows as blue, since not (FFFFFF xor 0000FF) is 0000FF. The second pass gives
    // not (0000FF xor 0000FF), which is white again.
    p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // $FF0000 is blue as a BGR colour.
    p->setPen(QPen(QColor(0, 0, 0xFF), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->setBrush(Qt::NoBrush);
    const QPoint pts[5] = {{fPanRectLeft, fPanRectTop},
                           {fPanRectRight, fPanRectTop},
                           {fPanRectRight, fPanRectBottom},
                           {fPanRectLeft, fPanRectBottom},
                           {fPanRectLeft, fPanRectTop}};
    p->drawPolyline(pts, 5);
    p->restore();
    fRectShown = !fRectShown;
    const QRect r = QRect(QPoint(std::min(fPanRectLeft, fPanRectRight), std::min(fPanRectTop, fPanRectBottom)),
                          QPoint(std::max(fPanRectLeft, fPanRectRight), std::max(fPanRectTop, fPanRectBottom)));
    // The margin of 3 covers the 3 pixel pen, which reaches beyond the corner points.
    PaintBox1->Navigator()->update(r.adjusted(-3, -3, 3, 3));
}

void TfrmAdvCPan::eraseRect()
{
    if (fPanRectLeft == kNoRect)
        return;
    // A pending render goes first, because a fresh back image makes panelPaint reset fRectShown.
    // The flag is tested only once it describes the current image.
    PaintBox1->Navigator()->RenderIfNeeded();
    if (fRectShown)
        toggleRect();
}

void TfrmAdvCPan::drawRect()
{
    if (fPanRectLeft == kNoRect || !PaintBox1->isVisible())
        return;
    PaintBox1->Navigator()->RenderIfNeeded();
    if (!fRectShown)
        toggleRect();
}

void TfrmAdvCPan::computePixels()
{
    // The result holds for the panel's present scale and position, so it has to be computed again
    // after each refit.
    const TPoint a = PaintBox1->QMRGetPoint(fPanRect.TopLeft);
    const TPoint b = PaintBox1->QMRGetPoint(fPanRect.BottomRight);
    fPanRectLeft = a.x();
    fPanRectTop = a.y();
    fPanRectRight = b.x();
    fPanRectBottom = b.y();
    fPanWidth = fPanRectRight - fPanRectLeft;
    fPanHeight = fPanRectBottom - fPanRectTop;
    fPanHalfWidth = fPanWidth / 2;
    fPanHalfHeight = fPanHeight / 2;
}

void TfrmAdvCPan::setPanRect(const TFRect& Value)
{
    // An unchanged rectangle is not redrawn. fHasRect lets the first one through even if it equals
    // the initial fPanRect.
    if (fHasRect && Value.TopLeft.X == fPanRect.TopLeft.X && Value.TopLeft.Y == fPanRect.TopLeft.Y &&
        Value.BottomRight.X == fPanRect.BottomRight.X && Value.BottomRight.Y == fPanRect.BottomRight.Y)
        return;
    eraseRect();
    fPanRect = Value;
    fHasRect = true;
    // A call that arrives while another is drawing stores its value and leaves the pixels to the
    // next computation.
    if (fBusy)
        return;
    FlagScope busy(fBusy);
    computePixels();
    drawRect();
}

void TfrmAdvCPan::panStep(int X, int Y, bool notify)
{
    // fPanning blocks re-entry: a handler of OnPan that leads back here must not start a second
    // step.
    if (fPanning || !OnPan || !isVisible() || fPanRectLeft == kNoRect)
        return;
    const int w = fPanRectRight - fPanRectLeft, h = fPanRectBottom - fPanRectTop;
    // The rectangle is already centred on this point, so there is nothing to move or report.
    if (fPanRectLeft == X - w / 2 && fPanRectTop == Y - h / 2)
        return;
    FlagScope panning(fPanning);
    if (notify) {
        // The rectangle is not moved here. The viewer is asked to centre the point, and the
        // rectangle follows when the new view arrives through setPanRect.
        const TQMRRealPoint p = PaintBox1->PointScreenToDrawing(TPoint(X, Y));
        OnPan(TFPoint{p.X, p.Y, 0}, this);
    } else {
        eraseRect();
        // Moves the pixel edges and leaves fPanRect as it was. The right edge is built from the
        // left, so the size survives odd widths: w = 41 at X = 100 gives 80 and 121.
        fPanRectLeft = X - w / 2;
        fPanRectRight = fPanRectLeft + w;
        fPanRectTop = Y - h / 2;
        fPanRectBottom = fPanRectTop + h;
        drawRect();
    }
}

void TfrmAdvCPan::mouseDown(TMouseButton b, int X, int Y)
{
    if (b != mbLeft)
        return;
    // -1 marks a left press that began in the panel; mouseMove and mouseUp act only while it is
    // set.
    fMouseButtons = -1;
    if (fPanRectLeft == kNoRect)
        return;
    // The edges at the press are kept so that mouseUp can undo a drag that moved only the
    // rectangle.
    fMDPanRectLeft = fPanRectLeft;
    fMDPanRectTop = fPanRectTop;
    fMDPanRectRight = fPanRectRight;
    fMDPanRectBottom = fPanRectBottom;
    panStep(X, Y, FContinuousPanning);
}

void TfrmAdvCPan::mouseMove(int X, int Y)
{
    if (fMouseButtons == -1 && fPanRectLeft != kNoRect)
        panStep(X, Y, FContinuousPanning);
}

void TfrmAdvCPan::mouseUp(TMouseButton b, int X, int Y)
{
    if (b != mbLeft || fMouseButtons != -1)
        return;
    // Going back is also what lets the final step through: after the drag the rectangle is already
    // centred on the mouse, and panStep would return without calling OnPan.
    if (!FContinuousPanning && fPanRectLeft != kNoRect) {
        // Only the rectangle followed the drag: it goes back, and the
        // viewer moves once.
        eraseRect();
        fPanRectLeft = fMDPanRectLeft;
        fPanRectTop = fMDPanRectTop;
        fPanRectRight = fMDPanRectRight;
        fPanRectBottom = fMDPanRectBottom;
        drawRect();
    }
    panStep(X, Y, true);
    fMouseButtons = 0;
}

void TfrmAdvCPan::TrackBar1Change()
{
    if (fZoomChange || !isVisible())
        return;
    // The flag is set around the notice, so a zoom the viewer sends back during it is ignored by
    // setZoom.
    FlagScope quiet(fZoomChange);
    if (OnZoom)
        OnZoom(this);
}

// ---------------------------------------------------------------------------
// TQMRAdvCPan
// ---------------------------------------------------------------------------

TQMRAdvCPan::TQMRAdvCPan(QObject* owner) : TQMRAdvCMagPan_Base(owner) {}

TQMRAdvCPan::~TQMRAdvCPan()
{
    // The form's OnZoom captures this wrapper, so the form goes while the wrapper is still whole.
    // The qualified name states which override runs, as virtual calls in a destructor stop at this
    // class.
    TQMRAdvCPan::ReleaseWindow();
    FCADGraphic.reset();
}

void TQMRAdvCPan::setPanRect(const TFRect& v)
{
    fPanRect = v;
    if (Form())
        Form()->setPanRect(v);
}

void TQMRAdvCPan::setContinuousPanning(bool v)
{
    FContinuousPanning = v;
    if (Form())
        Form()->setContinuousPanning(v);
}

void TQMRAdvCPan::OpenWindow()
{
    // The three events are checked before anything is created, so a throw leaves no
    // half-configured window behind.
    if (!OnPan)
        throw eQMRMissingEvent(QStringLiteral("OnPan not assigned"));
    if (!OnResize)
        throw eQMRMissingEvent(QStringLiteral("OnResize not assigned"));
    if (!OnZoom)
        throw eQMRMissingEvent(QStringLiteral("OnZoom not assigned"));
    if (Form())
        return;
    fDialog = std::make_unique<TfrmAdvCPan>();
    // Comes after the form is created, because the base call returns at once without one.
    TQMRAdvCMagPan_Base::OpenWindow();
    TfrmAdvCPan* f = Form();
    configure(f);
    f->setContinuousPanning(FContinuousPanning);
    // OnPan and OnResize are copied into the form, so assigning new ones to the wrapper does not
    // affect an open window. OnZoom is looked up in the wrapper at each call.
    f->OnPan = OnPan;
    f->OnResize = OnResize;
    f->OnZoom = [this](TObject*) {
        if (OnZoom && Form())
            OnZoom(Form()->Zoom(), this);
    };
    f->setZoom(fZoom);
    f->setCADGraphic(FCADGraphic);
    f->OnClose = [](TObject*) {};
    showForm();
    const double w = fPanRect.BottomRight.X - fPanRect.TopLeft.X;
    const double h = fPanRect.TopLeft.Y - fPanRect.BottomRight.Y;
    // A rectangle without width or height is not a usable view, so the window then opens without
    // one.
    if (w != 0 && h != 0)
        f->setPanRect(fPanRect);
}

void TQMRAdvCPan::ReleaseWindow()
{
    TQMRAdvCMagPan_Base::ReleaseWindow();
    if (!Form())
        return;
    // Closing comes before the reset so that the form's own overrides still run; during
    // destruction they would be gone.
    Form()->close();
    fDialog.reset();
}

// ---------------------------------------------------------------------------
// TfrmAdvCMag
// ---------------------------------------------------------------------------

TfrmAdvCMag::TfrmAdvCMag(QWidget* parent) : TfrmAdvCMagPan_Base(parent)
{
    setObjectName(QStringLiteral("frmAdvCMag"));
    SetDialogCaption(QStringLiteral("Planquill Magnifier Window"));
    setMinimumSize(130, 120);
    // PanTo is ignored until the wrapper has handed over the drawing and lifts this.
    fPanInhibit = true;
    setTrackBarQuietly(1);
    PaintBox1->setShowScrollBars(false);
    PaintBox1->setRectZooming(false);
    PaintBox1->setAllowWheelZoom(true);
    PaintBox1->OnPaint = [this](QPainter*, const QRect&, TObject*) { panelPaint(); };
    resize(265, 190);
    AlignPanels();
}

void TfrmAdvCMag::FormShow()
{
    TfrmAdvCMagPan_Base::FormShow();
    // Bound when the window is shown, so scale changes made while it is being set up do not move
    // the track bar.
    PaintBox1->Navigator()->OnChangeScale = [this](TObject*) { panelScaleChanged(); };
}

void TfrmAdvCMag::PosSaverRestoring(TObject* Sender)
{
    FlagScope quiet(fZoomChange);
    TfrmAdvCMagPan_Base::PosSaverRestoring(Sender);
    fTrackBarPos = TrackBar1->value();
}

void TfrmAdvCMag::FitMessage()
{
    TfrmAdvCMagPan_Base::FitMessage();
    applyZoom();
}

void TfrmAdvCMag::RefitDrawing()
{
    PaintBox1->OpenVPort();
    // Puts the track bar's zoom back on the reopened view.
    applyZoom();
}

void TfrmAdvCMag::TrackBar1Change()
{
    if (fZoomChange)
        return;
    applyZoom();
}

void TfrmAdvCMag::applyZoom()
{
    if (FMaxZoom <= 0 || !PaintBox1->Graphic())
        return;
    TQMRCustomNav* nav = PaintBox1->Navigator();
    // AlterScale may raise OnChangeScale; the guard keeps panelScaleChanged from writing the scale
    // back to the track bar.
    FlagScope guard(fScaleChanging);
    // With a fit scale of 0.2, FMaxZoom is 10, and position 10 gives a scale of 1, five times the
    // fit. The middle of the panel is passed as the zoom's fixed point.
    PaintBox1->AlterScale(TrackBar1->value() * FMaxZoom / 100, true, TPoint(nav->width() / 2, nav->height() / 2));
}

void TfrmAdvCMag::panelScaleChanged()
{
    if (fScaleChanging || FMaxZoom <= 0)
        return;
    FlagScope guard(fScaleChanging);
    const double p = PaintBox1->Scale() * 100 / FMaxZoom;
    // With FMaxZoom 10, a wheel zoom to 1.26 gives 12.6 and so position 13. The slider moves
    // quietly, so the panel keeps 1.26 and is not snapped to 1.3. Below 1 the slider's minimum
    // applies.
    setTrackBarQuietly(p > 99 ? 100 : p < 1 ? 0 : RoundToInt(p));
}

void TfrmAdvCMag::PanTo(double X, double Y)
{
    if (fPanInhibit)
        return;
    fCursorX = X;
    fCursorY = Y;
    TQMRCustomNav* nav = PaintBox1->Navigator();
    const TPoint p = PaintBox1->QMRGetPoint(TFPoint{X, Y, 0});
    PaintBox1->BeginUpdate();
    // Shifts the picture by the distance from the point to the middle: in a panel 200 pixels wide,
    // a point at pixel 150 moves by -50.
    PaintBox1->MovePictureRect(nav->width() / 2 - p.x(), nav->height() / 2 - p.y());
    PaintBox1->EndUpdate();
    PaintBox1->Invalidate();
}

void TfrmAdvCMag::panelPaint()
{
    QPainter* p = PaintBox1->Navigator()->Canvas();
    if (!p || !p->isActive())
        return;
    const QRect r = PaintBox1->Navigator()->rect();
    const int cx = r.width() / 2, cy = r.height() / 2;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setPen(QPen(Qt::red, 0));
    p->setBrush(Qt::NoBrush);
    if (fObjectSnap) {
        // Starting 8 pixels before the middle on both axes centres the 16 pixel square on the
        // point PanTo brought there.
        p->drawRect(QRect(cx - 8, cy - 8, 16, 16));
    } else {
        p->drawLine(cx, 0, cx, height());
        p->drawLine(0, cy, width(), cy);
    }
    p->restore();
}

void TfrmAdvCMag::setObjectSnap(bool v)
{
    if (v == fObjectSnap)
        return;
    fObjectSnap = v;
    if (!fPanInhibit)
        PaintBox1->Invalidate();
}

// ---------------------------------------------------------------------------
// TQMRAdvCMag
// ---------------------------------------------------------------------------

TQMRAdvCMag::TQMRAdvCMag(QObject* owner) : TQMRAdvCMagPan_Base(owner) {}

TQMRAdvCMag::~TQMRAdvCMag()
{
    TQMRAdvCMag::ReleaseWindow();
    FCADGraphic.reset();
}

void TQMRAdvCMag::setObjectSnap(bool v)
{
    fObjectSnap = v;
    if (Form())
        Form()->setObjectSnap(v);
}

void TQMRAdvCMag::PanTo(double X, double Y)
{
    // Without a window the point is dropped, not kept for a later opening.
    if (Form())
        Form()->PanTo(X, Y);
}

void TQMRAdvCMag::OpenWindow()
{
    if (!Form()) {
        fDialog = std::make_unique<TfrmAdvCMag>();
        TfrmAdvCMag* f = Form();
        configure(f);
        f->setObjectSnap(fObjectSnap);
        f->setCADGraphic(FCADGraphic);
        f->setInitialScale(FInitialScale);
        // Lifted after the drawing is set, since PanTo needs a picture to move.
        f->setPanInhibit(false);
        TQMRAdvCMagPan_Base::OpenWindow();
    }
    // Outside the block on purpose of reuse: a second call shows the existing window again,
    // whereas the pan window's OpenWindow returns early.
    showForm();
}

void TQMRAdvCMag::ReleaseWindow()
{
    TQMRAdvCMagPan_Base::ReleaseWindow();
    if (!Form())
        return;
    Form()->close();
    fDialog.reset();
}
