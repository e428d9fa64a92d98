#pragma once
// TdlgAdvNoFile: tells the user that a drawing file is missing and asks
// what to do. Browse ends with mrOk (the caller then lets the user locate
// the file), Blank with 5 (the caller loads an empty drawing), Cancel with
// mrCancel. The dialog starts with the Blank button shown.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

class QLabel;

class TdlgAdvNoFile : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    static constexpr int mrBlank = 5;

    explicit TdlgAdvNoFile(QWidget* parent = nullptr);

    QLabel* lblFileName = nullptr;
    QLabel* lblInstructions = nullptr;
    TQMRAdvGlowButton* btnBrowse = nullptr;
    TQMRAdvGlowButton* btnBlank = nullptr;

    QString FileName() const { return fFileName; }
    // Stored and shown; the label's height follows the text.
    void setFileName(const QString& Value);
    bool ShowBlank() const { return fShowBlank; }
    // Shows or hides Blank with the instructions that fit; only a change of
    // the value does anything.
    void setShowBlank(bool Value);

protected:
    void pnlButtonsResize() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrangeLabels();
    QString fFileName;
    bool fShowBlank = false;
};
