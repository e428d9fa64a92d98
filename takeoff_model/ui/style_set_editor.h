#pragma once
// The style-set editor: a frame that shows a style set as a tree of groups
// and styles beside the values of the selected entry and a live preview, and
// the "Style Sets" dialog that hosts the frame with Help, Backup and Restore.
//
// The frame works on a style-set list it does not own: Initialize builds the
// tree from the list, ReloadList writes the tree back. Between the two every
// edit lives in the tree's nodes (TStyleNode), so cancelling leaves the list
// as it was.
//
// The style-set component (TQMRAdvStyleSet) runs the dialog through
// StyleSetEditorExecute and StyleSetEditorInitDialog below: its Execute and
// InitDialog overrides call them.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/fill_style_dialog.h"
#include "takeoff_model/ui/style_examples.h"
#include "takeoff_model/ui/style_sets.h"

#include <QFrame>
#include <QPointer>

#include <memory>

class QLabel;
class QStandardItemModel;
class QTreeView;

// The looks of the frame's panels; the dialog picks one from its theme.
enum class TAdvPanelStyle : std::uint8_t {
    psOffice2003Blue,
    psOffice2010Blue,
    psOffice2010Silver,
    psOffice2010Black,
    psOffice2013White,
    psOffice2013LightGray,
    psOffice2013Gray,
    psWindows10,
};

// The panel style the editor frame follows for a dialog theme.
TAdvPanelStyle StyleSetPanelStyleForTheme(TTMSStyle Theme);

// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------

class TfrmAdvStyleSet : public QFrame, public TObject {
    Q_OBJECT
public:
    explicit TfrmAdvStyleSet(QWidget* parent = nullptr);
    ~TfrmAdvStyleSet() override;

    // Controls, owned by the frame.
    QFrame* pnlMain = nullptr;
    QFrame* pnlProperties = nullptr;
    TQMRAdvGroupBox* pnlCaption = nullptr;
    TQMRAdvEdit* edtCaption = nullptr;
    TQMRAdvGroupBox* pnlStyle = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblColor = nullptr;
    QLabel* lblPoint = nullptr;
    QLabel* lblLine = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblFill = nullptr;
    QLabel* lblIndex = nullptr;
    QLabel* lblPointText = nullptr;
    TQMRAdvStyleComboBox* cmbPointStyle = nullptr;
    TQMRAdvStyleComboBox* cmbLineStyle = nullptr;
    // The line width, 1 to 8 (its arrows are the up-down control).
    TQMRAdvSpinEdit* seWidth = nullptr;
    TQMRAdvEdit* edtIndex = nullptr;
    TQMRAdvGroupBox* pnlExample = nullptr;
    TQMRStyleExample* QMRStyleExample1 = nullptr;
    QTreeView* StyleTreeView = nullptr;
    TQMRAdvGlowButton* btnAddGroup = nullptr;
    TQMRAdvGlowButton* btnAddStyle = nullptr;
    TQMRAdvGlowButton* btnDelete = nullptr;
    TQMRAdvGlowButton* btnMoveDown = nullptr;
    TQMRAdvGlowButton* btnMoveUp = nullptr;
    TQMRAdvEdit* edtPointText = nullptr;
    platform::PanelStyler* apsStyles = nullptr;
    TQMRAdvColorLookup* ColorBox1 = nullptr;
    TQMRAdvGroupBox* agbTree = nullptr;
    TQMRAdvFillStyleLookup* cmbFillStyle = nullptr;

    // Builds the tree from SetList; eStyleSetException "StringList not
    // assigned" without one. Clears Changed.
    void Initialize();
    // Clears SetList and writes the tree into it.
    void ReloadList();

    // The selected style's index; -1 for nothing, a group or the root.
    int StyleIndex() const;
    // Selects the first group, then the first style whose index is V.
    void setStyleIndex(int V);

    TSelectColorDlg* SelectColorDialog() const { return ColorBox1->SelectColorDialog(); }
    void setSelectColorDialog(TSelectColorDlg* d) { ColorBox1->setSelectColorDialog(d); }
    bool Changed() const { return FChanged; }
    // The group the tree was last filling while it was built.
    TStyleNode* Current() const { return fCurrent; }
    bool AllowEdit() const { return fAllowEdit; }
    void setAllowEdit(bool on);
    int FillStyleHelpContext() const { return FFillStyleHelpContext; }
    void setFillStyleHelpContext(int c) { FFillStyleHelpContext = c; }
    // The glyphs of the two style combos (not owned).
    const platform::ImageList* ImageList() const { return fImageList; }
    void setImageList(const platform::ImageList* list);
    // The tree's images: 0 group, 1 style (not owned).
    const platform::ImageList* TreeImages() const { return fTreeImages; }
    void setTreeImages(const platform::ImageList* list) { fTreeImages = list; }
    QString INIFile() const { return fINIFile; }
    void setINIFile(const QString& f) { fINIFile = f; }
    TStyleNode* Root() const { return fRoot; }
    TStyleStringList* SetList() const { return fSetList; }
    void setSetList(TStyleStringList* list) { fSetList = list; }
    TAdvPanelStyle PanelStyle() const { return fPanelStyle; }
    void setPanelStyle(TAdvPanelStyle s);

    // The selected node (null for none) and selecting one.
    TStyleNode* Selected() const;
    void Select(TStyleNode* Node);
    QStandardItemModel* Model() const { return fModel; }

    // Refused input (a "=" in a name, a "," in a point text) is reported here.
    TQMRMessageDialogEvent OnMessageEvent;

    // The buttons' actions (also what a click runs); each does nothing while
    // its button is disabled or another action is busy.
    void btnAddGroupClick();
    void btnAddStyleClick();
    void btnDeleteClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    // The fill lookup's button: the "Select Fill Pattern" dialog.
    void cmbFillStyleClickBtn();

private:
    TStyleNode* newNode(const QString& Text) const;
    void clearTree();
    void nodeSelected();
    bool captionReadOnly(const TStyleNode* Node) const;
    bool editable() const;
    void markChanged(bool repaint);
    void moveNode(TStyleNode* Node, TStyleNode* Parent, int Row);
    void copyPreview();
    void message(const QString& Caption, const QString& Text);

    void edtCaptionChange();
    void ColorBox1Change();
    void cmbPointStyleChange();
    void cmbLineStyleChange();
    void seWidthChange();
    void edtPointTextChange();
    void edtPointTextExit();
    void cmbFillStyleChange();

    bool fInhibitChanges = false;
    bool fBtnBusy = false;
    TStyleStringList* fSetList = nullptr;
    TStyleNode* fRoot = nullptr;
    TStyleNode* fCurrent = nullptr;
    int fLastIndex = -1;
    bool fAllowEdit = true;
    const platform::ImageList* fImageList = nullptr;
    const platform::ImageList* fTreeImages = nullptr;
    QString fINIFile;
    int FFillStyleHelpContext = 0;
    TAdvPanelStyle fPanelStyle = TAdvPanelStyle::psOffice2013White;
    bool FChanged = false;
    QStandardItemModel* fModel = nullptr;
};

// ---------------------------------------------------------------------------
// The "Style Sets" dialog
// ---------------------------------------------------------------------------

class TdlgAdvStyleSet : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvStyleSet(QWidget* parent = nullptr);
    ~TdlgAdvStyleSet() override;

    TfrmAdvStyleSet* frmStyleSet1 = nullptr;
    TQMRAdvGlowButton* btnHelp = nullptr;
    TQMRAdvGlowButton* btnBackup = nullptr;
    TQMRAdvGlowButton* btnRestore = nullptr;

    TSelectColorDlg* SelectColorDialog() const { return frmStyleSet1->SelectColorDialog(); }
    void setSelectColorDialog(TSelectColorDlg* d) { frmStyleSet1->setSelectColorDialog(d); }
    // The style combos' glyphs and the tree's images (not owned).
    void setImages(const platform::ImageList* list) { frmStyleSet1->setImageList(list); }
    void setStyleImages(const platform::ImageList* list) { frmStyleSet1->setTreeImages(list); }
    QString RegistryKey() const { return RegKey(); }
    void setRegistryKey(const QString& k) { SetRegKey(k); }
    TStyleStringList* SetList() const { return frmStyleSet1->SetList(); }
    void setSetList(TStyleStringList* list) { frmStyleSet1->setSetList(list); }
    TfrmAdvStyleSet* StyleFrame() const { return frmStyleSet1; }
    int StyleIndex() const { return frmStyleSet1->StyleIndex(); }
    void setStyleIndex(int V) { frmStyleSet1->setStyleIndex(V); }
    bool StylesChanged() const { return frmStyleSet1->Changed(); }
    int FillStyleHelpContext() const { return frmStyleSet1->FillStyleHelpContext(); }
    void setFillStyleHelpContext(int c) { frmStyleSet1->setFillStyleHelpContext(c); }

    // The frame's Initialize.
    void Initialize();
    // After the set list was restored from the backup: the tree is built
    // again from the restored list and Changed is cleared, so OK does not
    // write the edits made before the restore back over it.
    void RestoreCompleted();

    TNotifyEvent OnBackup;
    TNotifyEvent OnRestore;

    // OK writes the tree back into the set list (with the hourglass cursor)
    // before the dialog closes.
    void done(int r) override;

protected:
    void FormShow() override;
    void pnlButtonsResize() override;

private:
    void btnHelpClick();
};

// ---------------------------------------------------------------------------
// Running the editor for the style-set component
// ---------------------------------------------------------------------------

// What TQMRAdvStyleSet::Execute does: creates the editor into Dialog (the
// component's form slot) with Backup and Restore bound to the component,
// runs the base Execute (which calls the component's InitDialog), and on
// OK makes the dialog's selected style current and saves the set when the
// styles changed. The form is freed in every case. A successful Restore
// rebuilds the open editor's tree from the restored list.
bool StyleSetEditorExecute(TQMRAdvStyleSet& Set, std::unique_ptr<TdlgAdvBaseNP>& Dialog);
// What TQMRAdvStyleSet::InitDialog adds after the base InitDialog: the
// dialog works on the component's list, gets its images and colour dialog,
// builds its tree and selects the component's current style. Nothing when
// Dialog is not the editor.
void StyleSetEditorInitDialog(TQMRAdvStyleSet& Set, TdlgAdvBaseNP* Dialog);
