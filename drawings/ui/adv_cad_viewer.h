#pragma once
// TQMRAdvDXFViewer: the CAD viewer that forms place. It is the CAD viewer
// with its drawing (TQMRDXFViewer_Base) plus one CAD pan window and one CAD
// magnifier, which it creates, configures, keeps in step with the view and
// closes.
//
// The pan window follows every zoom and pan (UpdatePanWindow, called by
// SizeChange) and pans or zooms the viewer when the user drags its
// rectangle or moves its track bar; the magnifier follows the last click.
// Both show the viewer's shared drawing; ChangeBuffer hands them the current
// one after the owner restored a drawing's rotation and view.
//
// Settings: the windows keep their place under the sections "Pan Window" and
// "Mag Window" of the viewer's INI file, or under RegistryKey + "\Pan Window"
// and "\Mag Window".
#include "drawings/ui/cad_mag_pan_windows.h"
#include "drawings/ui/cad_viewer.h"

class TQMRAdvDXFViewer : public TQMRDXFViewer_Base {
    Q_OBJECT
public:
    explicit TQMRAdvDXFViewer(QWidget* parent = nullptr);
    ~TQMRAdvDXFViewer() override;

    TQMRAdvCPan* PanWrapper() const { return fQMRCPan; }
    TQMRAdvCMag* MagWrapper() const { return fQMRCMag; }
    // The receiver of the windows' close notice (TMagPanClosedEvent).
    void setMagPanReceiver(QObject* v);

    TQMRViewerType ViewerType() override { return tv_CAD; }
    bool MagWindowVisible() override;
    void setMagWindowVisible(bool v) override;
    double MagWindowZoom() override;
    void setMagWindowZoom(double v) override;
    bool PanWindowVisible() override;
    void setPanWindowVisible(bool v) override;
    int PanWindowHeight() override;
    void setPanWindowHeight(int v) override;
    int PanWindowWidth() override;
    void setPanWindowWidth(int v) override;
    void CloseWindows() override;
    void HideWindows() override;
    void RestoreWindows() override;
    void Initialize() override;
    void UpdateMagWindow(const TQMRRealPoint& AMagCenter) override;
    void MagWindowFollow(const TQMRRealPoint& APoint) override;
    void UpdatePanWindow() override;
    void ChangeBuffer() override;
    void setEntitySnap(bool v) override;
    void setSelectEntityEnable(bool v) override;
    void setPanContDisplay(bool v) override;
    void setFont(const QFont& v) override;
    void setFormStyler(TAdvFormStyler* v) override;
    void setININame(const QString& v) override;
    void setUseRegistry(bool v) override;
    void setRegistryKey(const QString& v) override;

protected:
    // Binds the windows' events and sets their captions.
    void Loaded();

private:
    TQMRAdvCPan* fQMRCPan = nullptr;
    TQMRAdvCMag* fQMRCMag = nullptr;
    TFont fWindowFont;
};
