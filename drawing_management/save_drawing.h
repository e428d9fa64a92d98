#pragma once
// Tdlg_AdvSaveDrawing: asks whether a rotated or resized drawing is saved.
//
// Yes ends with mrYes (6), No with mrNo (7); closing the window gives
// mrCancel. The two check boxes let the user stop the question: "Always
// save changed drawings." can be ticked only while "Do not show this dialog
// again." is ticked, and it follows that box on every click. The caller
// sets ShowAgain and AlwaysSave before showing and reads them back after.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

class QLabel;

class Tdlg_AdvSaveDrawing : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit Tdlg_AdvSaveDrawing(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* imgPanel = nullptr;
    TQMRAdvOfficeCheckBox* CheckBox1 = nullptr; // "Do not show this dialog again."
    TQMRAdvOfficeCheckBox* CheckBox2 = nullptr; // "Always save changed drawings."
    TQMRAdvGlowButton* btnHelp = nullptr;

    // The negation of "Do not show this dialog again.".
    bool ShowAgain() const;
    void setShowAgain(bool Value);
    bool AlwaysSave() const;
    void setAlwaysSave(bool Value);

protected:
    void FormShow() override;
    void pnlButtonsResize() override;

private:
    void CheckBox1Click();
};
