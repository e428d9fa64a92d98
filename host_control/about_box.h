#pragma once
// The about box: the product logo and version, the versions of the add-in
// file and of the control, the copyright line, the maker's name and address
// and the licence notice.
//
// TKXAdvAboutBox (wrapper) runs a TKXAdvAbout_Dlg. It reads every version
// before the form shows, so a control file that does not exist raises
// eGetVerException ("File does not exist: <name>") before any window opens.
// Labels of the add-in and control lines (lblP1/lblV1, lblP2/lblV2):
//   add-in "PlanquillXL_7.xlam", version "7.2" reported by the host:
//       "XLAM Version:" "7.2";  control "/opt/q/libPlanquillXL.so": "SO Version:" <running version>
//   add-in "/opt/q/Estimator.exe" (an executable add-in): "Estimator.exe Ver:" <its file version>;
//       control: "libPlanquillXL.so Ver:" <running version>
// A double click on the logo raises OnDoubleClick (the host opens its credits).
#include "foundation/base_dialog.h"
#include "host_control/get_ver.h"

#include <QLabel>

#include <functional>

// The logo: a picture that reports double clicks.
class TQMRAdvLogoImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    std::function<void()> OnDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TQMRAdvAbout_Base_Dlg : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TQMRAdvAbout_Base_Dlg(QWidget* parent = nullptr);

    TQMRAdvGroupBox* Panel1 = nullptr;
    TQMRAdvLogoImage* ProgramIcon = nullptr;
    TQMRAdvLabel* Label1 = nullptr; // "Version:"
    TQMRAdvLabel* labelVersion = nullptr;
    TQMRAdvLabel* lblCopyright = nullptr;
    TQMRAdvLabel* lblNotice = nullptr;
    TQMRGetVersionInfo* GetVersionInfo1 = nullptr;

    QString ExeName() const { return fExeName; }
    void setExeName(const QString& n) { fExeName = n; }
    QString XLAName() const { return fXLAName; }
    void setXLAName(const QString& n) { fXLAName = n; }
    void setNotice(const QString& text);
    // Shows the image at its own size.
    void setLogo(const QImage& image);

    TNotifyEvent OnDoubleClick;

    // Fills the version labels; raises eGetVerException for a missing file.
    virtual void ReadVersions();

protected:
    void FormActivate() override;
    virtual void StyleChanged();

private:
    QString fExeName;
    QString fXLAName;
};

class TKXAdvAbout_Dlg : public TQMRAdvAbout_Base_Dlg {
    Q_OBJECT
public:
    explicit TKXAdvAbout_Dlg(QWidget* parent = nullptr);

    TQMRAdvLabel* lblMaker = nullptr;
    TQMRAdvLabel* lblAddress1 = nullptr;
    TQMRAdvLabel* lblAddress2 = nullptr;
    QLabel* Image2 = nullptr;
    TQMRAdvLabel* lblP1 = nullptr;
    TQMRAdvLabel* lblV1 = nullptr;
    TQMRAdvLabel* lblP2 = nullptr;
    TQMRAdvLabel* lblV2 = nullptr;

    QString XLAVersion() const { return fXLAVersion; }
    void setXLAVersion(const QString& v) { fXLAVersion = v; }

    // The label texts, empty while a label is hidden.
    QString File1Name() const;
    QString File1Version() const;
    QString File2Name() const;
    QString File2Version() const;

    void ReadVersions() override;

private:
    QString fXLAVersion;
};

class TQMRAdvAboutBox_Base : public TQMRAdvBaseDlgNP {
    Q_OBJECT
public:
    explicit TQMRAdvAboutBox_Base(QObject* owner = nullptr);

    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::HelpFile;
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setHelpFile;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }

    QString ExeName() const { return fExeName; }
    void setExeName(const QString& n) { fExeName = n; }
    QString XLAName() const { return fXLAName; }
    void setXLAName(const QString& n) { fXLAName = n; }
    QString Notice() const { return fNotice; }
    void setNotice(const QString& n) { fNotice = n; }
    TNotifyEvent OnDoubleClick;

    void InitDialog() override;

protected:
    QString fExeName;
    QString fXLAName;
    QString fNotice;
};

class TKXAdvAboutBox : public TQMRAdvAboutBox_Base {
    Q_OBJECT
public:
    explicit TKXAdvAboutBox(QObject* owner = nullptr);

    QString XLAVersion() const { return fXLAVersion; }
    void setXLAVersion(const QString& v) { fXLAVersion = v; }

    // Creates the form, copies the settings, reads the versions, shows it
    // modally and frees it; 1. Version errors raise before anything shows.
    // (Execute runs it too.)
    int Execute_Int() override;
    // The running form (null outside Execute).
    TKXAdvAbout_Dlg* Form() const { return static_cast<TKXAdvAbout_Dlg*>(fDialog.get()); }

    void InitDialog() override;

private:
    QString fXLAVersion;
};
