#pragma once
// The browsing controls of the drawing-open dialog, on Qt's file-system
// model: one QFileSystemModel is shared by the folder tree and the file
// list, so a folder is read once (on the model's own thread; it reports
// directoryLoaded when done).
//
// - TJamShellList: the files and folders of one folder. Name filters apply
//   to files only; folders are always listed. List style (2) shows names
//   only, report style (3) adds the columns with their headers. A mouse
//   release on an item raises OnItemReleased, except the release that ends
//   a double click; a double click raises OnItemDoubleClick and Enter on an
//   item raises OnEnter (the view itself does nothing with either).
// - TJamShellTree: the folders only, from the file-system root.
// - TQMRJamShellCombo: the current folder and its parents, nearest first.
// - TAeroWizardButton: back and forward arrows with a drop-down of recent
//   folders.
#include "platform/core/graphic_records.h"

#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <functional>

class QFileSystemModel;
class QMenu;

// An hourglass for a span, the previous cursor restored on every way out.
class THourGlassCursor {
public:
    THourGlassCursor();
    ~THourGlassCursor();
    THourGlassCursor(const THourGlassCursor&) = delete;
    THourGlassCursor& operator=(const THourGlassCursor&) = delete;
};

class TJamShellList : public QTreeView {
    Q_OBJECT
public:
    // `model` is shared with the tree and not owned.
    TJamShellList(QFileSystemModel* model, QWidget* parent = nullptr);

    QFileSystemModel* Model() const { return fModel; }
    // The folder listed ("" before one is set).
    QString Path() const { return fPath; }
    // Lists `folder`; the selection is cleared.
    void SetPath(const QString& folder);
    // Patterns separated by ";" ("*.tif;*.lnk"); empty or "*" lists every file.
    QString Filter() const { return fFilter; }
    void setFilter(const QString& patterns);
    // 2 list, 3 report.
    int ViewStyle() const { return fViewStyle; }
    void setViewStyle(int style);

    // The full path of the current item; empty without one.
    QString SelectedPath() const;
    bool HasSelection() const { return !SelectedPath().isEmpty(); }
    bool SelectedIsFolder() const;
    // Makes the item of `path` the current, selected item; false when the
    // model has no such item.
    bool SelectPath(const QString& path);
    void ClearSelection();

    // With hints on, resting the mouse on an item shows its full path.
    bool ShowHint() const { return fShowHint; }
    void setShowHint(bool on) { fShowHint = on; }

    std::function<void()> OnItemReleased;
    std::function<void()> OnItemDoubleClick;
    std::function<void()> OnEnter;

protected:
    bool viewportEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QFileSystemModel* fModel;
    QString fPath;
    QString fFilter;
    int fViewStyle = 3;
    bool fDoubleClicked = false;
    bool fShowHint = true;
};

// Shows the folders of the shared model only.
class TFolderOnlyProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool hasChildren(const QModelIndex& parent) const override;
};

class TJamShellTree : public QTreeView {
    Q_OBJECT
public:
    TJamShellTree(QFileSystemModel* model, QWidget* parent = nullptr);
    // The folder of the current item.
    QString Path() const;
    // Makes `folder` current and visible.
    void SetPath(const QString& folder);
    // Raised when the user picks a folder.
    std::function<void(const QString& folder)> OnFolderClick;

private:
    QFileSystemModel* fModel;
    TFolderOnlyProxy* fProxy;
};

class TQMRJamShellCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr platform::TColor kNoBorder = 0x1FFFFFFF;

    explicit TQMRJamShellCombo(QWidget* parent = nullptr);
    // Lists `folder` and its parents; the folder is item 0.
    void SetPath(const QString& folder);
    QString Path() const;

    platform::TColor BorderColor() const { return fBorderColor; }
    void setBorderColor(platform::TColor c)
    {
        fBorderColor = c;
        update();
    }
    // The inner combo box window.
    QComboBox* ComboHandle() { return this; }
    // Draws a one-pixel frame in BorderColor along the edge (nothing with
    // kNoBorder).
    void PaintBorder();

    std::function<void()> OnAfterPaint;
    // Raised when the user picks a folder of the list.
    std::function<void(const QString& folder)> OnFolderPick;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    platform::TColor fBorderColor = kNoBorder;
    bool fInPaint = false;
};

class TAeroWizardButton : public QWidget {
    Q_OBJECT
public:
    explicit TAeroWizardButton(QWidget* parent = nullptr);
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;
    QToolButton* MenuButton = nullptr;
    void setDropDownMenu(QMenu* menu);
};
