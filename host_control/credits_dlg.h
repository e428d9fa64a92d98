#pragma once
// The credits dialog: a read-only list of text lines (the product's makers
// and the libraries the control is built with).
#include "foundation/base_dialog.h"

#include <QPlainTextEdit>
#include <QStringList>

class Tdlg_AdvCredits : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit Tdlg_AdvCredits(QWidget* parent = nullptr);

    TQMRAdvGroupBox* gbCredits = nullptr;
    QPlainTextEdit* memCredits = nullptr;

    QString Credits() const { return memCredits->toPlainText(); }
    void setCredits(const QString& text) { memCredits->setPlainText(text); }

protected:
    void AlignPanels() override;
    // OK alone, centred in the button panel.
    void pnlButtonsResize() override;

private:
    void StyleChanged();
};

class TQMRAdvCreditsDlg : public TQMRAdvBasePanelDlgNP {
    Q_OBJECT
public:
    explicit TQMRAdvCreditsDlg(QObject* owner = nullptr);

    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::HelpFile;
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setHelpFile;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }

    const QStringList& Credits() const { return fCredits; }
    void setCredits(const QStringList& lines) { fCredits = lines; }

    // Shows the lines modally, frees the form; 0. (Execute runs it too.)
    int Execute_Int() override;
    Tdlg_AdvCredits* Form() const { return static_cast<Tdlg_AdvCredits*>(fDialog.get()); }

private:
    QStringList fCredits;
};
