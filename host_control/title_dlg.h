#pragma once
// The title-block dialog: the project, location and measurement texts a
// printed takeoff page carries in its title block.
//
// TAdvTitleDlg::Execute_Int shows a TfrmAdvTitle and returns its modal
// result; on OK Project, Location, Measurement and OnlyShowNew take the new
// values, on Cancel they keep the old ones. With "Use Previous Values"
// cleared (kept in the dialog's settings section) the edits start empty. A
// project text with "|" (the field delimiter of the stored title) is
// refused with the "Title Error" message and the dialog stays open.
#include "foundation/base_dialog.h"

class TfrmAdvTitle : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TfrmAdvTitle(QWidget* parent = nullptr);

    TQMRAdvLabel* lblProject = nullptr;
    TQMRAdvLabel* lblLocation = nullptr;
    TQMRAdvLabel* lblMeasurement = nullptr;
    TQMRAdvEdit* edtProject = nullptr;
    TQMRAdvEdit* edtLocation = nullptr;
    TQMRAdvEdit* edtMeasurement = nullptr;
    TQMRAdvOfficeCheckBox* cbUsePrevious = nullptr;
    TQMRAdvOfficeCheckBox* cbOnlyShowNew = nullptr;
    TQMRAdvGlowButton* btnHelp = nullptr;

    bool OnlyShowNew() const;
    void setOnlyShowNew(bool on);
    // Sets the three label captions and lays the edits out again.
    void SetCaptions(const QString& Project, const QString& Location, const QString& Measurement);
    // The edits start 11 pixels right of the widest caption (in the form's
    // font) and reach to 8 pixels from the right edge.
    void LayoutEdits();

    void done(int r) override;

protected:
    void FormShow() override;
    void PosSaverSaving(TObject* Sender) override;
    void PosSaverRestoring(TObject* Sender) override;
    void AlignPanels() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StyleChanged();
};

class TAdvTitleDlg : public TQMRAdvBaseDlgNP {
    Q_OBJECT
public:
    explicit TAdvTitleDlg(QObject* owner = nullptr);

    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::HelpFile;
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setHelpFile;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }
    QString RegKey() const { return GetRegKey(); }
    void setRegKey(const QString& v) { SetRegKey(v); }
    bool UseRegistry() const { return GetUseRegistry(); }
    void setUseRegistry(bool on) { SetUseRegistry(on); }
    using TQMRAdvBaseDlgNP::setUseINI;
    using TQMRAdvBaseDlgNP::UseINI;

    QString Project() const { return fProject; }
    void setProject(const QString& v) { fProject = v; }
    QString Location() const { return fLocation; }
    void setLocation(const QString& v) { fLocation = v; }
    QString Measurement() const { return fMeasurement; }
    void setMeasurement(const QString& v) { fMeasurement = v; }
    QString ProjectCaption() const { return fProjectCaption; }
    void setProjectCaption(const QString& v) { fProjectCaption = v; }
    QString LocationCaption() const { return fLocationCaption; }
    void setLocationCaption(const QString& v) { fLocationCaption = v; }
    QString MeasurementCaption() const { return fMeasurementCaption; }
    void setMeasurementCaption(const QString& v) { fMeasurementCaption = v; }
    bool ShowHelpButton() const { return fShowHelpButton; }
    void setShowHelpButton(bool on) { fShowHelpButton = on; }
    bool OnlyShowNew() const { return fOnlyShowNew; }
    void setOnlyShowNew(bool on) { fOnlyShowNew = on; }

    int Execute_Int() override;
    // The running form (null outside Execute_Int).
    TfrmAdvTitle* Form() const { return static_cast<TfrmAdvTitle*>(fDialog.get()); }

private:
    QString fProject;
    QString fLocation;
    QString fMeasurement;
    QString fProjectCaption = QStringLiteral("Project:");
    QString fLocationCaption = QStringLiteral("Location:");
    QString fMeasurementCaption = QStringLiteral("Measurement:");
    bool fShowHelpButton = true;
    bool fOnlyShowNew = true;
};
