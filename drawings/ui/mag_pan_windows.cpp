/*
 * Runs two floating windows beside a drawing viewer: one shows the whole drawing with the visible
 * part marked, the other an enlarged piece under a crosshair. The owner works through a wrapper,
 * which stores settings and handlers and passes them to the form its OpenWindow creates. In the
 * form, setters update rectangles and scale and then invalidate the paint box, whose render
 * callback asks the owner's handler for the picture. Slider and mouse input travel back through
 * OnZoom and OnPan. The fZoomChange flag keeps slider moves made by code from being reported as
 * the user's.
 */
#include "drawings/ui/mag_pan_windows.h"

#include "platform/core/numbers.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kPanelHeight = 26;

// The low byte is red, so 0x00FF8000 gives red 0, green 128 and blue 255.
QColor qcolor(TColor c)
{
    // TColor is 0x00BBGGRR.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The pan rectangle: a closed polyline through its corners in not-xor, so
// drawing it twice removes it. $FF0000 is blue as a BGR colour.
void notXorFrame(QPainter& p, const TRect& r)
{
    p.save();
    // Antialiasing would blend edge pixels and spoil the exact undo. The width 0 pen below is
    // cosmetic: one pixel wide under any transform.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The result is NOT(source XOR destination). Blue 0000FF on white FFFFFF gives 0000FF, a blue
    // line; the second pass gives FFFFFF, white again.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(QColor(0, 0, 0xFF), 0));
    p.setBrush(Qt::NoBrush);
    const QPoint pts[5] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}};
    p.drawPolyline(pts, 5);
    p.restore();
}

} // namespace

QEvent::Type TMagPanClosedEvent::eventType()
{
    // Qt hands out the number at run time, once, on the first call. Receivers must compare with
    // eventType(), since kMessage is a separate value that does not identify the Qt event.
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

// ---------------------------------------------------------------------------
// TfrmAdvMagPan_Base
// ---------------------------------------------------------------------------

TfrmAdvMagPan_Base::TfrmAdvMagPan_Base(QWidget* parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("frmAdvMagPan_Base"));
    setBorderStyle(bsSizeToolWin);
    setModal(false);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    SetDialogCaption(QStringLiteral("Planquill Pan Window"));
    btnOK->hide();
    btnCancel->hide();

    Panel1 = new QFrame(pnlDlgMain);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("Zoom:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 4);
    Label1->adjustSize();
    TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setMaximum(100);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(5);

    // The form owns the timer. The lambda calls the virtual timResizeTimer, so a descendant's
    // override runs when the time is up.
    timResize = platform::CurrentTimerSource().CreateTimer();
    timResize->setOnTimeout([this] { timResizeTimer(); });

    afsDialog->OnChange = [this](TObject*) { applyTrackBarStyle(); };
    resize(262, 188);
}

TfrmAdvMagPan_Base::~TfrmAdvMagPan_Base() = default;

void TfrmAdvMagPan_Base::setAllowCloseButton(bool v)
{
    FAllowCloseButton = v;
    Qt::WindowFlags f = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint;
    if (v)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    else
        f |= Qt::CustomizeWindowHint;
    // Qt hides a visible window when its flags change, which is why it is shown again below.
    // Returning on equal flags spares an open window that round trip.
    if (windowFlags() == f)
        return;
    const bool shown = isVisible();
    setWindowFlags(f);
    if (shown)
        show();
}

void TfrmAdvMagPan_Base::setShowTrackBar(bool v)
{
    Panel1->setVisible(v);
    // The call is virtual, so in the raster forms the paint box also takes over or gives back the
    // strip of the track bar.
    AlignPanels();
}

QRect TfrmAdvMagPan_Base::ContentRect() const
{
    QRect r = pnlDlgMain->rect();
    // isHidden stays false for a panel whose form has not been shown yet, where isVisible would be
    // false too, so the layout is right before the first show. With a main panel 160 high, the
    // bottom goes from 159 to 133 and Panel1 starts at 134, without overlap.
    if (!Panel1->isHidden())
        r.setBottom(r.bottom() - kPanelHeight);
    return r;
}

void TfrmAdvMagPan_Base::AlignPanels()
{
    TdlgAdvBaseNP::AlignPanels();
    // Panel1 is null until the constructor creates it, after the border, flags and caption are
    // set; a layout pass before that ends here.
    if (!Panel1)
        return;
    const QRect r = pnlDlgMain->rect();
    Panel1->setGeometry(0, r.height() - kPanelHeight, r.width(), kPanelHeight);
    Panel1Resize();
}

void TfrmAdvMagPan_Base::Panel1Resize()
{
    // With a label 40 wide at x 8, the slider starts at 64 and in a panel 262 wide gets 262 - 8 -
    // 64 = 190 pixels. A panel too narrow for it gives width 0 instead of a negative one. Below
    // 240 pixels the ticks are spaced at 10 instead of 5.
    const int left = Label1->x() + Label1->width() + 16;
    TrackBar1->setGeometry(left, 2, std::max(0, Panel1->width() - 8 - left), kPanelHeight - 4);
    TrackBar1->setTickInterval(Panel1->width() >= 240 ? 5 : 10);
}

void TfrmAdvMagPan_Base::applyTrackBarStyle()
{
    const QColor c = qcolor(AppColor());
    QPalette p = TrackBar1->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Highlight, c);
    p.setColor(QPalette::Mid, c);
    TrackBar1->setPalette(p);
}

void TfrmAdvMagPan_Base::FormShow()
{
    TdlgAdvBaseNP::FormShow();
    fHaveShown = true;
    // CloseWindow leaves this flag set on a form that stays allocated. Clearing it on each show
    // lets a later close by the user be reported again.
    FProgramClose = false;
}

void TfrmAdvMagPan_Base::FormActivate()
{
    // Both sizes must be known; with -1 in either, PosSaver keeps its own values. The hand-over
    // comes before the inherited FormActivate, and placement is switched off after it until
    // FormCloseQuery switches it on again.
    if (FSavedHeight >= 0 && FSavedWidth >= 0) {
        PosSaver->SetWindowHeight(FSavedHeight);
        PosSaver->SetWindowWidth(FSavedWidth);
    }
    TdlgAdvBaseNP::FormActivate();
    PosSaver->setUsePlacement(false);
}

void TfrmAdvMagPan_Base::FormCloseQuery(bool& CanClose)
{
    // The size is taken while the form is still open, so that FormActivate can give it back if the
    // same form is activated again.
    FSavedHeight = height();
    FSavedWidth = width();
    TdlgAdvBaseNP::FormCloseQuery(CanClose);
    PosSaver->setUsePlacement(true);
}

void TfrmAdvMagPan_Base::done(int r)
{
    // The notice needs a real change from visible to hidden: a close that was refused, or a form
    // that was never shown, posts nothing. FMessageHandle is a QPointer and reads as null once the
    // receiver is destroyed. postEvent takes ownership of the event and delivers it later, so the
    // receiver does not run inside this call.
    const bool wasVisible = isVisible();
    TdlgAdvBaseNP::done(r);
    if (wasVisible && !isVisible() && !FProgramClose && FMessageHandle)
        QCoreApplication::postEvent(FMessageHandle, new TMagPanClosedEvent);
}

void TfrmAdvMagPan_Base::resizeEvent(QResizeEvent* e)
{
    TdlgAdvBaseNP::resizeEvent(e);
    FormResize();
}

void TfrmAdvMagPan_Base::FormResize()
{
    // Each resize restarts the wait, so during a drag the timer expires only after the size has
    // rested.
    timResize->Stop();
    timResize->Start(1000, true);
}

void TfrmAdvMagPan_Base::timResizeTimer()
{
    timResize->Stop();
}

// ---------------------------------------------------------------------------
// TQMRAdvMagPan_Base
// ---------------------------------------------------------------------------

TQMRAdvMagPan_Base::TQMRAdvMagPan_Base(QObject* owner) : TQMRAdvBaseDlgNP(owner) {}

TQMRAdvMagPan_Base::~TQMRAdvMagPan_Base()
{
    // The name is qualified because virtual calls in a destructor do not reach descendants. The
    // pan and magnifier wrappers release in their own destructors, and by now their form is gone
    // and nothing is left to do here.
    TQMRAdvMagPan_Base::ReleaseWindow();
}

void TQMRAdvMagPan_Base::setAllowCloseButton(bool v)
{
    // The value is kept here as well as passed on, so it can be set before a form exists and is
    // applied again by OpenWindow to each new one. The other setters that store and forward follow
    // the same pattern.
    FAllowCloseButton = v;
    if (PanWindow())
        PanWindow()->setAllowCloseButton(v);
}

void TQMRAdvMagPan_Base::setMessageHandle(QObject* v)
{
    FMessageHandle = v;
    if (PanWindow())
        PanWindow()->setMessageHandle(v);
}

int TQMRAdvMagPan_Base::SavedHeight() const
{
    return PanWindow() ? PanWindow()->SavedHeight() : FSavedHeight;
}

int TQMRAdvMagPan_Base::SavedWidth() const
{
    return PanWindow() ? PanWindow()->SavedWidth() : FSavedWidth;
}

void TQMRAdvMagPan_Base::setVisible(bool v)
{
    if (v)
        OpenWindow();
    else if (PanWindow())
        ReleaseWindow();
}

void TQMRAdvMagPan_Base::OpenWindow()
{
    TfrmAdvMagPan_Base* f = PanWindow();
    if (!f)
        return;
    InitDialog();
    // These go in before the form is shown, since FormActivate reads the saved size.
    f->setSavedHeight(FSavedHeight);
    f->setSavedWidth(FSavedWidth);
    f->setAllowCloseButton(FAllowCloseButton);
    f->setMessageHandle(FMessageHandle);
}

void TQMRAdvMagPan_Base::ReleaseWindow()
{
    // This only marks the close as the program's own. Descendants must call it before close(),
    // because done() reads the flag.
    if (PanWindow() && PanWindow()->HaveShown())
        PanWindow()->setProgramClose(true);
}

void TQMRAdvMagPan_Base::CloseWindow()
{
    TfrmAdvMagPan_Base* f = PanWindow();
    if (!f || !f->HaveShown())
        return;
    // Read before closing; these values size the next form once this one has been freed.
    FSavedHeight = f->height();
    FSavedWidth = f->width();
    f->setProgramClose(true);
    f->close();
}

void TQMRAdvMagPan_Base::Minimize()
{
    if (PanWindow())
        PanWindow()->setWindowState(Qt::WindowMinimized);
}

void TQMRAdvMagPan_Base::Restore()
{
    if (PanWindow())
        PanWindow()->setWindowState(Qt::WindowNoState);
}

void TQMRAdvMagPan_Base::showForm()
{
    // The form must exist already: descendants call this as the last step of OpenWindow.
    PanWindow()->show();
}

// ---------------------------------------------------------------------------
// TfrmAdvLMagPan_Base
// ---------------------------------------------------------------------------

TfrmAdvLMagPan_Base::TfrmAdvLMagPan_Base(QWidget* parent) : TfrmAdvMagPan_Base(parent)
{
    PaintBox1 = new TQMRDrawSurface(pnlDlgMain);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->OnRender = [this](QPainter& p) { PaintBox1Paint(p); };
    // The minimum of 1 matters: the magnifier divides by value / 100, so a slider at 0 would mean
    // division by zero. Range and value are set before the signal is connected, so TrackBar1Change
    // does not run during construction.
    TrackBar1->setRange(1, 200);
    TrackBar1->setValue(1);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    AlignPanels();
}

void TfrmAdvLMagPan_Base::AlignPanels()
{
    TfrmAdvMagPan_Base::AlignPanels();
    if (PaintBox1)
        PaintBox1->setGeometry(ContentRect());
}

void TfrmAdvLMagPan_Base::updateScale()
{
    // A drawing of height 0 leaves the previous scale in place and avoids the division. A picture
    // 200 high for a drawing 1000 high gives 0.2.
    if (fDrawingRect.Height() != 0)
        fScale = static_cast<double>(fPictureRect.Height()) / fDrawingRect.Height();
}

void TfrmAdvLMagPan_Base::setDrawingRect(const TRect& Value)
{
    fDrawingRect = Value;
    updateScale();
}

void TfrmAdvLMagPan_Base::setPictureRect(const TRect& Value)
{
    fPictureRect = Value;
    updateScale();
}

void TfrmAdvLMagPan_Base::setZoom(int Value)
{
    // The flag makes TrackBar1Change return early, so a zoom set by code does not come back
    // through OnZoom.
    if (fZoomChange)
        return;
    fZoomChange = true;
    TrackBar1->setValue(Value);
    fZoomChange = false;
}

void TfrmAdvLMagPan_Base::TrackBar1Change()
{
    if (fZoomChange || !isVisible() || !OnZoom)
        return;
    // While the handler runs, calls it makes to setZoom or setPanRectZoom return at once, which
    // breaks the loop between viewer and slider. The flag is also cleared when the handler throws;
    // otherwise the slider would stay without effect.
    fZoomChange = true;
    try {
        OnZoom(TrackBar1->value(), this);
    } catch (...) {
        fZoomChange = false;
        throw;
    }
    fZoomChange = false;
}

int TfrmAdvLMagPan_Base::DrawingToBoxX(double X) const
{
    // With picture left 100 and scale 0.2, drawing x 600 maps to (600 - 100) * 0.2 = 100, and
    // BoxToDrawingX turns 100 into 100 / 0.2 + 100 = 600. Rounding can lose up to several drawing
    // pixels on the way back at small scales.
    return platform::RoundToInt((X - fPictureRect.Left) * fScale);
}

int TfrmAdvLMagPan_Base::DrawingToBoxY(double Y) const
{
    return platform::RoundToInt((Y - fPictureRect.Top) * fScale);
}

int TfrmAdvLMagPan_Base::BoxToDrawingX(int X) const
{
    if (fScale == 0)
        return fPictureRect.Left;
    return platform::RoundToInt(X / fScale) + fPictureRect.Left;
}

int TfrmAdvLMagPan_Base::BoxToDrawingY(int Y) const
{
    if (fScale == 0)
        return fPictureRect.Top;
    return platform::RoundToInt(Y / fScale) + fPictureRect.Top;
}

// ---------------------------------------------------------------------------
// TQMRAdvLMagPan_Base
// ---------------------------------------------------------------------------

void TQMRAdvLMagPan_Base::setDrawingRect(const TRect& Value)
{
    fDrawingRect = Value;
    if (rasterForm())
        rasterForm()->setDrawingRect(Value);
}

void TQMRAdvLMagPan_Base::setPictureRect(const TRect& Value)
{
    fPictureRect = Value;
    if (rasterForm())
        rasterForm()->setPictureRect(Value);
}

void TQMRAdvLMagPan_Base::setOnPaintDrawing(TQMRMagPanPaintEvent e)
{
    fOnPaintDrawing = std::move(e);
    if (rasterForm())
        rasterForm()->OnPaintDrawing = fOnPaintDrawing;
}

void TQMRAdvLMagPan_Base::setOnZoom(TZoomNotifyEvent e)
{
    fOnZoom = std::move(e);
    if (rasterForm())
        rasterForm()->OnZoom = fOnZoom;
}

void TQMRAdvLMagPan_Base::OpenWindow()
{
    TQMRAdvMagPan_Base::OpenWindow();
    if (!rasterForm())
        return;
    rasterForm()->setDrawingRect(fDrawingRect);
    rasterForm()->OnPaintDrawing = fOnPaintDrawing;
    rasterForm()->OnZoom = fOnZoom;
}

void TQMRAdvLMagPan_Base::ReleaseWindow()
{
    TQMRAdvMagPan_Base::ReleaseWindow();
    // The next window starts without the old drawing; the handlers and the picture rectangle are
    // kept.
    fDrawingRect = TRect();
}

// ---------------------------------------------------------------------------
// TfrmAdvLPan
// ---------------------------------------------------------------------------

TfrmAdvLPan::TfrmAdvLPan(QWidget* parent) : TfrmAdvLMagPan_Base(parent)
{
    setObjectName(QStringLiteral("frmAdvLPan"));
    setMinimumSize(130, 120);
    resize(295, 195);
    AlignPanels();
    PaintBox1->OnMousePress = [this](QMouseEvent* e) { mouseDown(e); };
    PaintBox1->OnMouseMove = [this](QMouseEvent* e) { mouseMove(e); };
    PaintBox1->OnMouseRelease = [this](QMouseEvent* e) { mouseUp(e); };
}

void TfrmAdvLPan::aspectCorrect()
{
    const int dw = fDrawingRect.Width(), dh = fDrawingRect.Height();
    if (dw <= 0 || dh <= 0)
        return;
    const int pw = PaintBox1->width(), ph = PaintBox1->height();
    if (pw <= 0 || ph <= 0)
        return;
    // resize can call FormResize again at once, and this flag stops that recursion. The mark is
    // dropped because its box pixels no longer fit; it stays away until the next setPanRectZoom.
    fResizing = true;
    fPanPixels.reset();
    // The side that is too short is extended, so the whole drawing fits without distortion. For a
    // 1000 x 500 drawing in a 300 x 200 box, 0.4 > 0.3, so the form widens by 1000 * 200 / 500 -
    // 300 = 100 and the box becomes 400 x 200. The differences are applied to the form's size,
    // which keeps the space around the box unchanged.
    if (static_cast<double>(ph) / dh > static_cast<double>(pw) / dw)
        resize(width() + platform::RoundToInt(static_cast<double>(dw) * ph / dh) - pw, height());
    else
        resize(width(), height() + platform::RoundToInt(static_cast<double>(dh) * pw / dw) - ph);
    // A hidden form gets its resize event only when shown: lay out now.
    AlignPanels();
    fResizing = false;
}

void TfrmAdvLPan::setDrawingRect(const TRect& Value)
{
    TfrmAdvLMagPan_Base::setDrawingRect(Value);
    fDrawingRect = Value;
    // The picture rectangle equals the drawing here, so its left and top serve as the origin of
    // the mapping. The scale then comes from the box height instead of updateScale, and must
    // follow aspectCorrect, which can change that height.
    fPictureRect = Value;
    if (Value.Width() > 0 && Value.Height() > 0) {
        aspectCorrect();
        fScale = static_cast<double>(PaintBox1->height()) / Value.Height();
    }
    fPanPixels.reset();
    PaintBox1->Invalidate();
}

void TfrmAdvLPan::FormResize()
{
    if (fResizing || fDrawingRect.Width() <= 0 || fDrawingRect.Height() <= 0)
        return;
    TfrmAdvMagPan_Base::FormResize();
    aspectCorrect();
}

void TfrmAdvLPan::timResizeTimer()
{
    // The inherited call stops the timer first: PaintBox1Paint draws nothing while it is active.
    TfrmAdvMagPan_Base::timResizeTimer();
    PaintBox1->Invalidate();
}

void TfrmAdvLPan::PaintBox1Paint(QPainter& Canvas)
{
    // The owner is not asked for the picture while the form is being resized; timResizeTimer
    // requests the render afterwards.
    if (timResize->Active())
        return;
    Canvas.fillRect(PaintBox1->rect(), Qt::white);
    if (OnPaintDrawing && isVisible() && fDrawingRect.Width() > 0 && fDrawingRect.Height() > 0)
        OnPaintDrawing(Canvas, fDrawingRect, TRect{0, 0, PaintBox1->width(), PaintBox1->height()}, this);
    // The back image was repainted: the marked rectangle goes on again.
    if (fPanPixels)
        notXorFrame(Canvas, *fPanPixels);
}

void TfrmAdvLPan::drawPanRect()
{
    if (!fPanPixels)
        return;
    // A pending render must run before the frame is toggled, as it repaints the whole box and puts
    // the current mark on itself.
    PaintBox1->RenderIfNeeded();
    const TRect& r = *fPanPixels;
    notXorFrame(*PaintBox1->Canvas(), r);
    // The corners are sorted because the mark may be inverted, and one pixel is added on each side
    // to cover the line.
    PaintBox1->CanvasChanged(QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                                   QPoint(std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)))
                                 .adjusted(-1, -1, 1, 1));
}

void TfrmAdvLPan::setPanRectZoom(const TRect& NewPanRect, int NewZoom)
{
    if (fZoomChange || fDrawingRect.Height() == 0)
        return;
    // Without an old mark, drawPanRect returns before rendering, so a pending render has to happen
    // here. If it ran inside the second drawPanRect, it would already paint the new mark and the
    // toggle would remove it.
    PaintBox1->RenderIfNeeded();
    drawPanRect(); // erases the old one
    fZoomChange = true;
    fPanRect = NewPanRect;
    TrackBar1->setValue(NewZoom);
    // The form may have been resized since setDrawingRect, so the scale is taken afresh before the
    // mark is mapped.
    fScale = static_cast<double>(PaintBox1->height()) / fDrawingRect.Height();
    fPanPixels = TRect{DrawingToBoxX(fPanRect.Left), DrawingToBoxY(fPanRect.Top), DrawingToBoxX(fPanRect.Right),
                       DrawingToBoxY(fPanRect.Bottom)};
    drawPanRect();
    fZoomChange = false;
}

void TfrmAdvLPan::movePanRect(int X, int Y)
{
    if (!fPanPixels)
        return;
    fPanning = true;
    // Erasing needs the old coordinates, so it comes before r is changed; the second call draws
    // the mark at its new place.
    drawPanRect();
    TRect& r = *fPanPixels;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    // The mark keeps its size and is centred on the point, then pushed back inside. In a box 200
    // wide, a mark with w = 50 at X = 190 gets left 165; 165 + 50 passes 199, so left becomes 149
    // and right 199. A mark wider than the box ends up with a negative left.
    r.Left = std::max(0, X - w / 2);
    r.Top = std::max(0, Y - h / 2);
    if (r.Left + w > PaintBox1->width() - 1)
        r.Left = PaintBox1->width() - 1 - w;
    if (r.Top + h > PaintBox1->height() - 1)
        r.Top = PaintBox1->height() - 1 - h;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    drawPanRect();
    // Stored before OnPan, whose handler may answer with setPanRectZoom and replace the mark.
    // Panning() is true during that call.
    fPanRect = TRect{BoxToDrawingX(r.Left), BoxToDrawingY(r.Top), BoxToDrawingX(r.Right), BoxToDrawingY(r.Bottom)};
    if (OnPan)
        OnPan(TPoint((fPanRect.Left + fPanRect.Right) / 2, (fPanRect.Top + fPanRect.Bottom) / 2), this);
    fPanning = false;
}

void TfrmAdvLPan::mouseDown(QMouseEvent* e)
{
    // Sent for any button; the drag itself starts with the left one.
    if (OnStartPan)
        OnStartPan(this);
    if (e->button() == Qt::LeftButton) {
        // -1 means the left button is held, which mouseMove checks; mouseUp resets it to 0.
        fMouseButtons = -1;
        if (fPanPixels) {
            const QPoint p = e->position().toPoint();
            movePanRect(p.x(), p.y());
            fPanX = p.x();
            fPanY = p.y();
        }
    }
}

void TfrmAdvLPan::mouseMove(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A move event at the position already handled is skipped, which saves a redraw and a repeated
    // OnPan.
    if ((p.x() != fPanX || p.y() != fPanY) && fMouseButtons == -1 && fPanPixels) {
        movePanRect(p.x(), p.y());
        fPanX = p.x();
        fPanY = p.y();
    }
}

void TfrmAdvLPan::mouseUp(QMouseEvent* e)
{
    fMouseButtons = 0;
    // If there is a mark, the listener still gets one last OnPan for the release point after this
    // notice.
    if (OnStopPan)
        OnStopPan(this);
    const QPoint p = e->position().toPoint();
    movePanRect(p.x(), p.y());
}

// ---------------------------------------------------------------------------
// TQMRAdvLPan
// ---------------------------------------------------------------------------

TQMRAdvLPan::~TQMRAdvLPan()
{
    TQMRAdvLPan::ReleaseWindow();
}

void TQMRAdvLPan::setPanRect(const TRect& v)
{
    fPanRect = v;
    if (Form())
        Form()->setPanRect(v);
}

void TQMRAdvLPan::setOnPan(TPanNotifyEvent e)
{
    fOnPan = std::move(e);
    if (Form())
        Form()->OnPan = fOnPan;
}

void TQMRAdvLPan::setOnStartPan(TNotifyEvent e)
{
    FOnStartPan = std::move(e);
    if (Form())
        Form()->OnStartPan = FOnStartPan;
}

void TQMRAdvLPan::setOnStopPan(TNotifyEvent e)
{
    FOnStopPan = std::move(e);
    if (Form())
        Form()->OnStopPan = FOnStopPan;
}

void TQMRAdvLPan::SetPanRectZoom(const TRect& NewPanRect, int NewZoom)
{
    // Nothing is stored: a view reported while no form exists is dropped, and the viewer has to
    // report it again after opening.
    if (Form())
        Form()->setPanRectZoom(NewPanRect, NewZoom);
}

void TQMRAdvLPan::OpenWindow()
{
    // Both handlers are checked before the form is created, so a failed open leaves no form
    // behind.
    if (!fOnPaintDrawing)
        throw eQMRMissingEvent(QStringLiteral("OnPaintDrawing not assigned"));
    if (!fOnPan)
        throw eQMRMissingEvent(QStringLiteral("OnPan not assigned"));
    if (Form())
        return;
    // The form has to exist before the inherited OpenWindow, which does nothing without one.
    fDialog = std::make_unique<TfrmAdvLPan>();
    TQMRAdvLMagPan_Base::OpenWindow();
    TfrmAdvLPan* f = Form();
    f->setPanRect(fPanRect);
    f->OnPan = fOnPan;
    f->OnStartPan = FOnStartPan;
    f->OnStopPan = FOnStopPan;
    showForm();
}

void TQMRAdvLPan::ReleaseWindow()
{
    // Marks the close as the program's own, so the close below posts no notice; the form is freed
    // only after it is closed.
    TQMRAdvLMagPan_Base::ReleaseWindow();
    if (!Form())
        return;
    Form()->close();
    fDialog.reset();
}

// ---------------------------------------------------------------------------
// TfrmAdvLMag
// ---------------------------------------------------------------------------

TfrmAdvLMag::TfrmAdvLMag(QWidget* parent) : TfrmAdvLMagPan_Base(parent)
{
    setObjectName(QStringLiteral("frmAdvLMag"));
    SetDialogCaption(QStringLiteral("LEAD Mag"));
    setMinimumSize(260, 240);
    resize(308, 224);
    AlignPanels();
    PosSaver->setDefaultWidth(260);
    PosSaver->setDefaultHeight(240);
}

void TfrmAdvLMag::CalcRects()
{
    if (fDrawingRect.Width() <= 0 || fDrawingRect.Height() <= 0)
        return;
    // The slider holds percent: 200 gives z = 2, and a box 300 wide then shows 150 drawing pixels.
    const double z = TrackBar1->value() / 100.0;
    fCursorOffsetX = 0;
    fCursorOffsetY = 0;
    fDestRect = TRect{0, 0, PaintBox1->width(), PaintBox1->height()};
    const double sw = PaintBox1->width() / z;
    const double sh = PaintBox1->height() / z;
    const int dw = fDrawingRect.Width(), dh = fDrawingRect.Height();

    // One axis: source start and end, destination end and crosshair offset.
    auto axis = [z](double cursor, double s, int size, int& srcLo, int& srcHi, int& destHi, int& offset) {
        srcLo = platform::RoundToInt(cursor - s / 2);
        // Near the start the view stops at 0 and the crosshair moves instead. With s = 150, z = 2
        // and cursor 50, srcLo is -25, so offset is -50 and the source runs 0 to 150; the
        // crosshair lands at 150 - 50 = 100, which is drawing pixel 50.
        if (srcLo < 0) {
            offset = platform::RoundToInt(srcLo * z);
            srcLo = 0;
        }
        srcHi = platform::RoundToInt(srcLo + s);
        if (platform::RoundToInt(s) > size) {
            destHi = platform::RoundToInt(size * z);
            srcHi = size;
        } else if (srcHi > size) {
            // The same at the far end: with size 1000 and cursor 980, the source 905 to 1055
            // becomes 850 to 1000 and offset is 110. The crosshair lands at 260 = (980 - 850) * 2.
            offset = platform::RoundToInt((srcHi - size) * z);
            srcHi = size;
            srcLo = size - platform::RoundToInt(s);
        }
    };
    axis(fCursorX, sw, dw, fSrcRect.Left, fSrcRect.Right, fDestRect.Right, fCursorOffsetX);
    axis(fCursorY, sh, dh, fSrcRect.Top, fSrcRect.Bottom, fDestRect.Bottom, fCursorOffsetY);
}

void TfrmAdvLMag::PaintBox1Paint(QPainter& Canvas)
{
    Canvas.fillRect(PaintBox1->rect(), Qt::white);
    if (OnPaintDrawing && isVisible() && fSrcRect.Width() != 0 && fSrcRect.Height() != 0)
        OnPaintDrawing(Canvas, fSrcRect, fDestRect, this);
    Canvas.save();
    // The owner's handler has just used this painter, so the hint and mode the crosshair depends
    // on are set again.
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Canvas.setPen(QPen(Qt::red, 0));
    const int x = fDestRect.Width() / 2 + fCursorOffsetX;
    const int y = fDestRect.Height() / 2 + fCursorOffsetY;
    Canvas.drawLine(x, 0, x, height());
    Canvas.drawLine(0, y, width(), y);
    Canvas.restore();
}

void TfrmAdvLMag::setDrawingRect(const TRect& Value)
{
    TfrmAdvLMagPan_Base::setDrawingRect(Value);
    CalcRects();
    PaintBox1->Invalidate();
}

void TfrmAdvLMag::PanTo(double X, double Y)
{
    // An unchanged point needs no repaint. While fPanInhibit is set the new point is dropped, not
    // kept for later.
    if (fPanInhibit || (X == fCursorX && Y == fCursorY))
        return;
    fCursorX = X;
    fCursorY = Y;
    CalcRects();
    PaintBox1->Invalidate();
}

void TfrmAdvLMag::setZoom(int Value)
{
    if (fZoomChange)
        return;
    TfrmAdvLMagPan_Base::setZoom(Value);
    // The slider's own handler returned early under fZoomChange, so the rectangles are recomputed
    // here.
    CalcRects();
    PaintBox1->Invalidate();
}

void TfrmAdvLMag::TrackBar1Change()
{
    if (fZoomChange)
        return;
    TfrmAdvLMagPan_Base::TrackBar1Change();
    // Runs even when the inherited method skipped OnZoom, as it does for a hidden form or a
    // missing handler.
    CalcRects();
    PaintBox1->Invalidate();
}

void TfrmAdvLMag::resizeEvent(QResizeEvent* e)
{
    // CalcRects uses the paint box's size, so the inherited resize handling goes first.
    TfrmAdvLMagPan_Base::resizeEvent(e);
    CalcRects();
    PaintBox1->Invalidate();
}

void TfrmAdvLMag::PosSaverRestoring(TObject* Sender)
{
    TfrmAdvLMagPan_Base::PosSaverRestoring(Sender);
    // A stored 4 comes back as 10, and one above 200 is cut to 200 by the slider's range. The flag
    // keeps the restored zoom from reaching OnZoom.
    const int v = std::max(10, PosSaver->restoreInteger(QStringLiteral("Magnifier"), 100));
    fZoomChange = true;
    TrackBar1->setValue(v);
    fZoomChange = false;
    CalcRects();
}

void TfrmAdvLMag::PosSaverSaving(TObject* Sender)
{
    TfrmAdvLMagPan_Base::PosSaverSaving(Sender);
    PosSaver->saveInteger(QStringLiteral("Magnifier"), TrackBar1->value());
}

// ---------------------------------------------------------------------------
// TQMRAdvLMag
// ---------------------------------------------------------------------------

TQMRAdvLMag::~TQMRAdvLMag()
{
    TQMRAdvLMag::ReleaseWindow();
}

void TQMRAdvLMag::OpenWindow()
{
    // A form left by CloseWindow is reused: it gets the current settings again and is shown.
    if (!Form())
        fDialog = std::make_unique<TfrmAdvLMag>();
    TQMRAdvLMagPan_Base::OpenWindow();
    showForm();
}

void TQMRAdvLMag::ReleaseWindow()
{
    // Sets the program-close mark that done() reads, so it must come before close().
    TQMRAdvLMagPan_Base::ReleaseWindow();
    if (!Form())
        return;
    Form()->close();
    fDialog.reset();
}

void TQMRAdvLMag::PanTo(double X, double Y)
{
    if (Form())
        Form()->PanTo(X, Y);
}
