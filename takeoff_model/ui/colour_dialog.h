#pragma once
// The "Select Color" dialog: its grids, images, the close-colours form, the
// dialog itself, the component that runs it and the colour lookup edit. The
// arithmetic, tables and selection rules they show are in colour_tables.h.
#include "foundation/base_dialog.h"
#include "takeoff_model/colour_tables.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class TQMRSaver;

// Settings of the dialog, inside its saver's Restoring and Saving events:
// "Was Expanded" (default true), "Alternate Colors" (the count, kept within
// 0..128), "Alternate Color <n>" and "Alternate Color Name <n>" from n = 0.
void RestoreColorDialogSettings(TQMRSaver& Saver, bool& WasExpanded, TQMRColorArray& AdditionalColors);
// Writes "Was Expanded" false and "Height Adjusted" false (the stored size
// is always the collapsed dialog's); the additional colours only when the
// dialog closed with OK.
void SaveColorDialogSettings(TQMRSaver& Saver, const TQMRColorArray& AdditionalColors, bool ClosedWithOK);

// ---------------------------------------------------------------------------
// Widgets of the dialog
// ---------------------------------------------------------------------------

class QGroupBox;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;

// A grid of colour cells of 24 pixels: each cell is filled with the grid's
// colour and, when it has a colour, a rectangle of that colour with a black
// frame 3 pixels inside. The current cell is outlined.
class TColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellSize = 24;
    TColorGrid(int Columns, int Rows, QWidget* parent = nullptr);

    int ColCount() const { return fColumns; }
    int RowCount() const { return fRows; }
    void setRowCount(int Rows);
    QPoint CurrentCell() const { return fCurrent; }
    void setCurrentCell(QPoint Cell);
    // The colour of a cell; false when the cell has none.
    std::function<bool(int Column, int Row, TColor& Color)> CellColor;
    // Raised with the clicked cell.
    std::function<void(int Column, int Row)> OnCellClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int fColumns;
    int fRows;
    QPoint fCurrent{0, 0};
};

// An image that reports mouse presses and releases with their position.
class TColorImage : public QLabel {
    Q_OBJECT
public:
    explicit TColorImage(QWidget* parent = nullptr);
    const QImage& Image() const { return fImage; }
    void setImage(const QImage& Image);
    std::function<void(Qt::MouseButton Button, QPoint P)> OnMouseDown;
    std::function<void(Qt::MouseButton Button, QPoint P)> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage fImage;
};

// The close-colours dialog: one radio item per named colour near the
// selected one; the chosen item is the alternate colour.
class Tfrm_CloseColors : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit Tfrm_CloseColors(QWidget* parent = nullptr);

    QGroupBox* rgColors = nullptr;
    QLabel* Label2 = nullptr;
    TColorImage* Image1 = nullptr;
    QLabel* Label4 = nullptr;
    TColorImage* Image2 = nullptr;

    TColor SelectedColor() const { return fSelectedColor; }
    void setSelectedColor(TColor c);
    QString SelectedColorName() const { return fSelectedColorName; }
    void setSelectedColorName(const QString& n);
    TColor AlternateColor() const { return fAlternateColor; }
    QString AlternateColorName() const { return fAlternateColorName; }
    int ItemCount() const { return static_cast<int>(fItems.size()); }
    QRadioButton* Item(int i) const { return fItems.at(static_cast<size_t>(i)); }

    void AddColor(TColor AColor, const QString& AColorName);

protected:
    void FormShow() override;
    void AlignPanels() override;

private:
    void choose(int i);

    std::vector<QRadioButton*> fItems;
    std::vector<TQMRColorEntry> fEntries;
    TColor fSelectedColor = 0;
    QString fSelectedColorName;
    TColor fAlternateColor = 0;
    QString fAlternateColorName;
};

// The "Select Color" dialog.
class Tdlg_SelectColor : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    static constexpr int AdditionalPanelHeight = 200;
    explicit Tdlg_SelectColor(QWidget* parent = nullptr);
    ~Tdlg_SelectColor() override;

    QLabel* lblColorName = nullptr;
    TColorImage* imgSelected = nullptr;
    TColorGrid* DrawGrid1 = nullptr;
    TColorGrid* DrawGrid2 = nullptr;
    QScrollArea* sbAdditional = nullptr;
    TQMRAdvGlowButton* agbMore = nullptr;
    TQMRAdvGlowButton* agbAddAdditional = nullptr;
    TQMRAdvGlowButton* agbDeleteAdditional = nullptr;
    QWidget* pnlAdditional = nullptr;
    TColorImage* Image1 = nullptr;
    QSlider* tbValue = nullptr;
    TColorImage* Image3 = nullptr;
    QSpinBox* seRed = nullptr;
    QSpinBox* seGreen = nullptr;
    QSpinBox* seBlue = nullptr;
    TQMRAdvGlowButton* agbShowCloseColors = nullptr;
    QLabel* lblHue = nullptr;
    QLabel* lblSat = nullptr;
    QTimer* Timer1 = nullptr;

    QString AdditionalColors() const { return fSelection.AdditionalColorsText(); }
    void setAdditionalColors(const QString& Text);
    bool Expanded() const;
    void setExpanded(bool on);
    TColor SelectedColor() const { return fSelection.SelectedColor(); }
    void setSelectedColor(TColor c);
    QString SelectedColorName() const { return fSelection.SelectedColorName(); }
    void setSelectedColorName(const QString& n);
    TColorSelection& Selection() { return fSelection; }

    // The user actions, as the controls run them.
    void DiscMouseUp(Qt::MouseButton Button, QPoint P);
    void RampMouseUp(Qt::MouseButton Button, QPoint P);
    void ValueChanged();
    void StandardGridClick(int Column, int Row);
    void AdditionalGridClick(int Column, int Row);
    void AddAdditional();
    void DeleteAdditional();
    void ShowCloseColors();
    // The timer's selection of the spin edits' colour.
    void SelectSpinColor();

    // The close-colours dialog while it runs (null otherwise).
    Tfrm_CloseColors* CloseColorsDialog() const { return fCloseColors; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void PosSaverSaving(TObject* Sender) override;
    void PosSaverRestoring(TObject* Sender) override;
    void AlignPanels() override;

public:
    void done(int r) override;

private:
    void showSelected();
    void showInSpinEdits(TColor c);
    void showPlace(TColor c);
    void drawDisc(bool marker, QPoint at);
    void drawRamp(bool marker, int x);
    void applyExpanded(bool on, bool resizeWindow);
    void updateButtons();
    void fitAdditionalRows();

    TColorSelection fSelection;
    bool fInhibitRGB = false;
    bool fWasExpanded = true;
    bool fActivatedOnce = false;
    bool fHeightIncludesPanel = false; // the window's height holds the More Colors panel
    bool fPositionRestored = false;    // the last show restored a stored position
    int fCloseResult = 0;
    QPointer<Tfrm_CloseColors> fCloseColors;
};

// The wrapper that runs the dialog.
class TSelectColorDlg : public TQMRAdvBasePanelDlgNP {
    Q_OBJECT
public:
    explicit TSelectColorDlg(QObject* owner = nullptr);
    ~TSelectColorDlg() override;

    platform::StringList& AdditionalColors() { return fAdditionalColors; }
    const platform::StringList& AdditionalColors() const { return fAdditionalColors; }
    TColor SelectedColor() const { return fSelectedColor; }
    void setSelectedColor(TColor c) { fSelectedColor = c; }
    QString SelectedColorName() const { return fSelectedColorName; }
    void setSelectedColorName(const QString& n) { fSelectedColorName = n; }
    bool Expanded() const { return fExpanded; }
    void setExpanded(bool on) { fExpanded = on; }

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

    void InitDialog() override;
    bool Execute() override;

private:
    bool fExpanded = false;
    platform::StringList fAdditionalColors;
    TColor fSelectedColor = 0;
    QString fSelectedColorName;
};

// An edit with a button that shows a colour with its name and opens the
// colour dialog. Typing a colour name selects that colour.
class TQMRAdvColorLookup : public QLineEdit, public TObject {
    Q_OBJECT
public:
    explicit TQMRAdvColorLookup(QWidget* parent = nullptr);

    TSelectColorDlg* SelectColorDialog() const { return FSelectColorDialog; }
    void setSelectColorDialog(TSelectColorDlg* d) { FSelectColorDialog = d; }
    TColor SelectedColor() const { return fSelectedColor; }
    // The colour, with its name (ColorToColorName) as name and text.
    virtual void SetSelectedColor(TColor Value);
    QString SelectedColorName() const { return fSelectedColorName; }
    // Without OnChange: the colour, then AName (or the colour's name).
    void SetSelection(TColor AColor, const QString& AName);
    virtual void SetComponentStyle(TTMSStyle AStyle);
    void SetStyle(TTMSStyle AStyle);
    TColor BorderColor() const { return fBorderColor; }
    QToolButton* Button() const { return fButton; }

    TNotifyEvent OnClickBtn;
    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

    void ClickBtn();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void textChange();
    void setTextQuietly(const QString& t);

    TColor fSelectedColor = 0;
    QString fSelectedColorName;
    QPointer<TSelectColorDlg> FSelectColorDialog;
    bool fInhibitChange = false;
    TColor fBorderColor = 0;
    QToolButton* fButton = nullptr;
};
