#pragma once
// TdlgResolve: asks for a missing external reference (XRef) or font of a
// CAD drawing. Browse opens a drawing-open dialog in lookup mode on BasePath
// that accepts only a file of the missing name (in any case); the chosen
// file is handed back in FileName, as "./" followed by its path relative to
// BasePath ("../" for each level up) when that is shorter than the full
// path, else in full, and the dialog ends with mrOk. Ignore ends with
// mrCancel, Ignore All too, with IgnoreAll set.
//
// Names are read at both separators, so a name stored on another system
// ("..\xrefs\a.png") resolves the same way.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

class QLabel;
class TdlgShellOpenAdv;

class TdlgResolve : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgResolve(QWidget* parent = nullptr);
    ~TdlgResolve() override;

    QLabel* Label1 = nullptr;
    TQMRAdvGlowButton* btnIgnoreAll = nullptr;

    QString FileName() const { return FFileName; }
    void setFileName(const QString& Value) { FFileName = Value; }
    bool XRef() const { return FXRef; }
    void setXRef(bool Value) { FXRef = Value; }
    QString BasePath() const { return FBasePath; }
    void setBasePath(const QString& Value) { FBasePath = Value; }
    bool IgnoreAll() const { return FIgnoreAll; }
    void setIgnoreAll(bool Value) { FIgnoreAll = Value; }

    // The filter the Browse dialog offers for the missing name.
    QString BrowseFilter() const;
    // The form FileName takes for a chosen file.
    static QString StoredName(const QString& ABasePath, const QString& AChosen);

    void btnBrowseClick();

protected:
    void FormShow() override;
    void pnlButtonsResize() override;
    // Shows the open dialog; true with the chosen file when confirmed.
    virtual bool BrowseForFile(TdlgShellOpenAdv& ADialog, QString& AChosen);

private:
    QString FFileName;
    bool FXRef = true;
    QString FName;
    QString FPath;
    bool FIgnoreAll = false;
    QString FBasePath;
};
