#pragma once
// The style-set component: a style set (style_set.h) with the settings of a
// dialog component, the style-set editor (Execute), the palette, menus,
// lists and combo trees of its styles.
#include "foundation/base_dialog.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/style_set.h"
#include "platform/ui/image_list.h"

#include <QObject>
#include <QPointer>
#include <QStandardItem>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;

// ---------------------------------------------------------------------------
// Tree nodes of style lists
// ---------------------------------------------------------------------------

// A node of a style tree: the root, a group or a style. The node's text is
// the group or style name.
class TStyleNode : public QStandardItem {
public:
    explicit TStyleNode(const QString& Text = QString());

    TPenStyle LineStyle() const { return fLineStyle; }
    void setLineStyle(TPenStyle v) { fLineStyle = v; }
    TKXPointStyle PointStyle() const { return fPointStyle; }
    void setPointStyle(TKXPointStyle v) { fPointStyle = v; }
    QString PointText() const { return fPointText; }
    void setPointText(const QString& v) { fPointText = v; }
    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor v) { fLineColor = v; }
    int LineWidth() const { return fLineWidth; }
    void setLineWidth(int v) { fLineWidth = v; }
    int FillStyle() const { return fFillStyle; }
    void setFillStyle(int v) { fFillStyle = v; }
    bool IsGroup() const { return fIsGroup; }
    void setIsGroup(bool v) { fIsGroup = v; }
    int StyleIndex() const { return fStyleIndex; }
    void setStyleIndex(int v) { fStyleIndex = v; }

    // QStandardItem::UserType + 1.
    int type() const override;

private:
    TPenStyle fLineStyle = platform::psSolid;
    TKXPointStyle fPointStyle = kxpsCross;
    QString fPointText;
    TColor fLineColor = 0;
    int fLineWidth = 1;
    int fFillStyle = 4;
    bool fIsGroup = false;
    int fStyleIndex = 0;
};

// ---------------------------------------------------------------------------
// TQMRAdvStyleSet: the style-set component
// ---------------------------------------------------------------------------

// A style entry of a menu built by CreateMenu was clicked (Sender: the entry).
using TStyleMenuClick = std::function<void(int StyleIndex, QObject* Sender)>;

class TQMRADVStylePalette;

// The style-set component: the set's file, lookups, menus and lists;
// Execute shows the style-set editor (style_set_editor.h).
class TQMRAdvStyleSet : public TQMRAdvBasePanelDlgNP, public TQMRStyleSet {
public:
    explicit TQMRAdvStyleSet(QObject* AOwner = nullptr);
    ~TQMRAdvStyleSet() override;
    TQMRAdvStyleSet(const TQMRAdvStyleSet&) = delete;
    TQMRAdvStyleSet& operator=(const TQMRAdvStyleSet&) = delete;

    // --- settings of the component ------------------------------------------
    using TQMRAdvBaseDlgNP::HelpContext;
    using TQMRAdvBaseDlgNP::setHelpContext;
    using TQMRAdvBaseDlgNP::setUseINI;
    using TQMRAdvBaseDlgNP::UseINI;
    QString INIFile() const { return GetINIFile(); }
    void setINIFile(const QString& v) { SetINIFile(v); }
    QString INISection() const { return GetINISection(); }
    void setINISection(const QString& v) { SetINISection(v); }
    QString RegKey() const { return GetRegKey(); }
    void setRegKey(const QString& v) { SetRegKey(v); }
    bool UseRegistry() const { return GetUseRegistry(); }
    void setUseRegistry(bool v) { SetUseRegistry(v); }

    // --- referenced components (not owned) ----------------------------------
    TSelectColorDlg* SelectColorDialog() const { return fSelectColorDialog; }
    void setSelectColorDialog(TSelectColorDlg* v) { fSelectColorDialog = v; }
    QAction* ChangeStylesAction() const { return fChangeStylesAction; }
    void setChangeStylesAction(QAction* v) { fChangeStylesAction = v; }
    // Tree and menu images: 0 group, 1 style.
    const platform::ImageList* Images() const { return fImages; }
    void setImages(const platform::ImageList* v) { fImages = v; }
    const platform::ImageList* StyleImages() const { return fStyleImages; }
    void setStyleImages(const platform::ImageList* v) { fStyleImages = v; }
    // Forgets Images or StyleImages when AComponent is the one referenced
    // (the owner calls this before freeing it); the colour dialog is
    // forgotten by itself when it is destroyed.
    void Notification(const void* AComponent);

    int StylePaletteWidth() const { return fStylePaletteWidth; }

    // --- the editor and the palette -------------------------------------------
    // Runs the style-set editor on the set.
    bool Execute() override;
    void InitDialog() override;
    // Fills a style palette with the set's groups and styles.
    void CreatePalette(TQMRADVStylePalette* thePalette);

    // --- lists of the styles --------------------------------------------------
    // Rebuilds MenuItem: the styles of the default group (the first group, or
    // any group named "Default") at the top level, other groups as submenus
    // (Tag in the entry's data), then a separator and ChangeStylesAction; the
    // menu's last entry from before (when it had two or more) follows after
    // another separator. Loads the default and the current style.
    void CreateMenu(QMenu* MenuItem);
    // One item per line: the bare name, image 0 (group) or 1 (style), a
    // style's index as the item's data.
    void CreateListEx(QComboBox* theCombo) const;
    // A tree of TStyleNode under the root "Style Sets", shown in the combo's
    // tree view (the combo gets a QTreeView and a new model), fully expanded.
    void CreateListTree(QComboBox* theCombo) const;

    // --- events ---------------------------------------------------------------
    TNotifyEvent OnChangeStyleClick; // for the host form; never raised here
    TStyleMenuClick OnStyleMenuClick;

protected:
    TObject* messageSender() override { return this; }

private:
    void styleMenuClick(QAction* Entry);

    const platform::ImageList* fImages = nullptr;
    const platform::ImageList* fStyleImages = nullptr;
    int fStylePaletteWidth = 0;
    QPointer<QAction> fChangeStylesAction;
    QPointer<TSelectColorDlg> fSelectColorDialog;
};
