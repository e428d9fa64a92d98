/*
 * Extends the base CAD viewer with a pan window and a magnifier window that it owns and keeps in
 * step with the drawing. The constructor creates both and Loaded connects the pan window's events,
 * so that panning or zooming there acts on the main view. In the other direction UpdatePanWindow
 * sends the scale and visible area, and ChangeBuffer the file, page and graphic. The setters let
 * the base class take a value first and then pass it to the windows it concerns.
 */
#include "drawings/ui/adv_cad_viewer.h"

#include "platform/ui/graphics.h"

TQMRAdvDXFViewer::TQMRAdvDXFViewer(QWidget* parent) : TQMRDXFViewer_Base(parent)
{
    setViewerType(tv_CAD);
    fQMRCPan = new TQMRAdvCPan(this);
    fQMRCPan->setInvertVertical(false);
    // Both windows are given the same INI file in setININame, so separate sections keep their
    // settings apart.
    fQMRCPan->setINISection(QStringLiteral("Pan Window"));
    fQMRCPan->setAppColor(FAppColor);
    fQMRCMag = new TQMRAdvCMag(this);
    fQMRCMag->setInvertVertical(true);
    fQMRCMag->setINISection(QStringLiteral("Mag Window"));
    fQMRCMag->setAppColor(FAppColor);
    // Comes last because Loaded uses both windows without checking for null.
    Loaded();
}

TQMRAdvDXFViewer::~TQMRAdvDXFViewer()
{
    // The windows call back into this viewer: they go first.
    delete fQMRCPan;
    // Cleared at once, so that the null checks skip this window should anything call back while
    // the other is being deleted.
    fQMRCPan = nullptr;
    delete fQMRCMag;
    fQMRCMag = nullptr;
}

void TQMRAdvDXFViewer::Loaded()
{
    fQMRCMag->setAllowCloseButton(true);
    fQMRCPan->OnPan = [this](const TFPoint& p, TObject*) { QMRCPanPan(p); };
    fQMRCPan->OnResize = [this](TObject*) { Invalidate(); };
    fQMRCPan->OnZoom = [this](double zoom, TObject*) {
        // The pan window can report a zoom while no drawing is loaded; there is nothing to scale
        // then.
        if (!fDXFImage)
            return;
        TQMRCustomNav* nav = fDXFImage->Navigator();
        // The point passed is the middle of the main view, (400, 300) for a view of 800 by 600.
        fDXFImage->AlterScale(zoom, true, TPoint(nav->width() / 2, nav->height() / 2));
        SizeChange();
    };
    fQMRCPan->setAllowCloseButton(true);
    Initialize();
}

void TQMRAdvDXFViewer::setMagPanReceiver(QObject* v)
{
    fQMRCMag->setMessageHandle(v);
    fQMRCPan->setMessageHandle(v);
}

void TQMRAdvDXFViewer::Initialize()
{
    fQMRCMag->setCaption(SubWindowCaption() + QStringLiteral(" Mag. Window"));
    fQMRCPan->setCaption(SubWindowCaption() + QStringLiteral(" Pan Window"));
    TQMRDXFViewer_Base::Initialize();
}

// --- the windows ---------------------------------------------------------------------------

bool TQMRAdvDXFViewer::MagWindowVisible() { return fQMRCMag && fQMRCMag->Visible(); }

void TQMRAdvDXFViewer::setMagWindowVisible(bool v)
{
    // Asking for the state the window already has changes nothing, so its content is not handed
    // over again.
    if (!fQMRCMag || v == fQMRCMag->Visible())
        return;
    if (fDXFImage)
        fQMRCMag->setInitialScale(fDXFImage->Navigator()->InitScale());
    // The content is set before the window is shown, so it appears with the current page; hiding
    // needs none of it.
    if (v) {
        fQMRCMag->setFileName(FileName());
        fQMRCMag->setPage(PageNo());
        fQMRCMag->setCADGraphic(CADGraphic());
    }
    fQMRCMag->setVisible(v);
}

double TQMRAdvDXFViewer::MagWindowZoom() { return fQMRCMag ? fQMRCMag->Zoom() : 0; }

void TQMRAdvDXFViewer::setMagWindowZoom(double v)
{
    if (fQMRCMag)
        fQMRCMag->setZoom(v);
}

bool TQMRAdvDXFViewer::PanWindowVisible() { return fQMRCPan && fQMRCPan->Visible(); }

void TQMRAdvDXFViewer::setPanWindowVisible(bool v)
{
    if (!fQMRCPan || v == fQMRCPan->Visible())
        return;
    if (v) {
        fQMRCPan->setFileName(FileName());
        fQMRCPan->setPage(PageNo());
        fQMRCPan->setCADGraphic(CADGraphic());
        fQMRCPan->setContinuousPanning(fPanContDisplay);
        fQMRCPan->OpenWindow();
    } else if (AllowShowHide()) {
        // Only hiding depends on AllowShowHide; opening does not. When hiding is refused the
        // window simply stays visible.
        fQMRCPan->setVisible(false);
    }
    // A window just opened needs the current scale and visible area, which the block above does
    // not give it.
    UpdatePanWindow();
}

int TQMRAdvDXFViewer::PanWindowHeight() { return fQMRCPan ? fQMRCPan->SavedHeight() : -1; }

void TQMRAdvDXFViewer::setPanWindowHeight(int v)
{
    if (fQMRCPan)
        fQMRCPan->setSavedHeight(v);
}

int TQMRAdvDXFViewer::PanWindowWidth() { return fQMRCPan ? fQMRCPan->SavedWidth() : -1; }

void TQMRAdvDXFViewer::setPanWindowWidth(int v)
{
    if (fQMRCPan)
        fQMRCPan->setSavedWidth(v);
}

void TQMRAdvDXFViewer::CloseWindows()
{
    // Closing does not ask AllowShowHide, unlike HideWindows and RestoreWindows.
    if (fQMRCPan)
        fQMRCPan->CloseWindow();
    if (fQMRCMag)
        fQMRCMag->CloseWindow();
}

void TQMRAdvDXFViewer::HideWindows()
{
    if (!AllowShowHide())
        return;
    fQMRCPan->setVisible(false);
    fQMRCMag->setVisible(false);
}

void TQMRAdvDXFViewer::RestoreWindows()
{
    if (!AllowShowHide())
        return;
    fQMRCPan->Restore();
    fQMRCMag->Restore();
}

void TQMRAdvDXFViewer::UpdateMagWindow(const TQMRRealPoint& AMagCenter)
{
    if (fQMRCMag)
        fQMRCMag->PanTo(AMagCenter.X, AMagCenter.Y);
}

void TQMRAdvDXFViewer::MagWindowFollow(const TQMRRealPoint& APoint) { UpdateMagWindow(APoint); }

void TQMRAdvDXFViewer::UpdatePanWindow()
{
    if (!fDXFImage || !fQMRCPan)
        return;
    TQMRCustomNav* nav = fDXFImage->Navigator();
    // The two opposite corners of the view, turned into drawing coordinates, give the visible
    // area.
    const TFPoint a = nav->GetDrawingCoords(0, 0);
    const TFPoint b = nav->GetDrawingCoords(nav->width(), nav->height());
    const TFRect view{a, b};
    const double scale = fDXFImage->Scale();
    fQMRCPan->setInitialScale(nav->InitScale());
    fQMRCPan->setZoom(scale);
    fQMRCPan->setPanRect(view);
    // The listener gets the same scale and area as the pan window, and is not called without a
    // drawing or that window.
    if (OnUpdatePanWindow)
        OnUpdatePanWindow(scale, view, this);
}

void TQMRAdvDXFViewer::ChangeBuffer()
{
    // The base class goes first, so the name, page and graphic read below are those after its
    // change.
    TQMRDXFViewer_Base::ChangeBuffer();
    // Both windows are updated even while hidden.
    for (TQMRAdvCMagPan_Base* w : {static_cast<TQMRAdvCMagPan_Base*>(fQMRCPan), static_cast<TQMRAdvCMagPan_Base*>(fQMRCMag)}) {
        if (!w)
            continue;
        w->setFileName(FileName());
        w->setPage(PageNo());
        w->setCADGraphic(CADGraphic());
    }
    if (OnChangePanBuffer && fDXFImage) {
        // This is a copy, so flattening it to Z 0 leaves the navigator's own rectangle untouched.
        TFRect r = fDXFImage->Navigator()->InitPictureRect();
        r.TopLeft.Z = 0;
        r.BottomRight.Z = 0;
        OnChangePanBuffer(r, this);
    }
}

// --- settings passed on to the windows ------------------------------------------------------------

void TQMRAdvDXFViewer::setEntitySnap(bool v)
{
    TQMRDXFViewer_Base::setEntitySnap(v);
    // The magnifier snaps when either setting asks for it: turning entity snap off while entity
    // selection is on leaves it snapping. The base call must come first, as the fields are read
    // here.
    if (fQMRCMag)
        fQMRCMag->setObjectSnap(fEntitySnap || fSelectEntityEnable);
}

void TQMRAdvDXFViewer::setSelectEntityEnable(bool v)
{
    TQMRDXFViewer_Base::setSelectEntityEnable(v);
    if (fQMRCMag)
        fQMRCMag->setObjectSnap(fEntitySnap || fSelectEntityEnable);
}

void TQMRAdvDXFViewer::setPanContDisplay(bool v)
{
    TQMRDXFViewer_Base::setPanContDisplay(v);
    if (fQMRCPan)
        fQMRCPan->setContinuousPanning(v);
}

void TQMRAdvDXFViewer::setFont(const QFont& v)
{
    TQMRDXFViewer_Base::setFont(v);
    // The windows are handed this font by address, so it is stored in the viewer and not in a
    // local variable.
    fWindowFont = platform::FontOfQFont(v);
    fQMRCPan->setFont(&fWindowFont);
    fQMRCMag->setFont(&fWindowFont);
}

void TQMRAdvDXFViewer::setFormStyler(TAdvFormStyler* v)
{
    TQMRDXFViewer_Base::setFormStyler(v);
    fQMRCPan->setFormStyler(v);
    fQMRCMag->setFormStyler(v);
}

void TQMRAdvDXFViewer::setININame(const QString& v)
{
    TQMRDXFViewer_Base::setININame(v);
    fQMRCPan->setINIFile(v);
    fQMRCMag->setINIFile(v);
}

void TQMRAdvDXFViewer::setUseRegistry(bool v)
{
    TQMRDXFViewer_Base::setUseRegistry(v);
    fQMRCPan->setUseRegistry(v);
    fQMRCMag->setUseRegistry(v);
}

void TQMRAdvDXFViewer::setRegistryKey(const QString& v)
{
    TQMRDXFViewer_Base::setRegistryKey(v);
    // Each window gets a subkey of its own: for the key Demo the pan window uses Demo\Pan Window.
    fQMRCPan->setRegKey(v + QStringLiteral("\\Pan Window"));
    fQMRCMag->setRegKey(v + QStringLiteral("\\Mag Window"));
}
