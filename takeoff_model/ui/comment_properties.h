#pragma once
// The "Comment Properties" dialog: edits one comment of the markup (its text
// lines, the outline style and width of its box, its colour and font).
//
// The wrapper TQMRAdvAnnotateDlg is filled from the comment being created or
// edited, runs Execute and hands back the values and AnnotateRect, the box
// the comment will take on screen: it is measured as the annotation painter
// measures it (the annotation font at Trunc(size * Zoom), one margin of
// LineWidth + 2 around the text), so the cursor box matches the painted box.
#include "foundation/base_dialog.h"
#include "foundation/font_strings.h"
#include "takeoff_model/annotation.h"
#include "takeoff_model/ui/colour_dialog.h"

#include <QPointer>
#include <QStringList>

class QFontDialog;
class QLabel;
class QPlainTextEdit;

// The box of a comment's text as the annotation painter draws it at Zoom,
// from (0, 0): the text measured in Font at Trunc(Font.Size * Zoom) pixels
// (below 6 pixels: at Font.Size, scaled by Zoom), grown by LineWidth + 2 on
// every side.
TAnnotationRect MeasureCommentRect(const QStringList& Lines, const TFont& Font, double Zoom, int LineWidth);
// Whether a font can paint comments: its family is installed and it has a
// size.
bool IsUsableAnnotationFont(const QFont& Font);

class TdlgAdvAnnotate : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvAnnotate(QWidget* parent = nullptr);
    ~TdlgAdvAnnotate() override;

    TQMRAdvGroupBox* pnlStyle = nullptr;
    QLabel* lblLine = nullptr;
    TQMRAdvComboBox* cmbLineStyle = nullptr;
    QLabel* lblLineWidth = nullptr;
    TQMRAdvSpinEdit* seLineWidth = nullptr;
    QLabel* lblLineColor = nullptr;
    TQMRAdvColorLookup* cmbLineColor = nullptr;
    TQMRAdvGlowButton* btnFont = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* memAnnotate = nullptr;
    TQMRAdvGlowButton* btnHelp = nullptr;
    TQMRAdvGlowButton* btnTestText = nullptr;
    QFontDialog* FontDialog1 = nullptr;

    // The memo font's colour.
    TColor LineColor() const { return fMemoFont.Color(); }
    void setLineColor(TColor c);
    TPenStyle LineStyle() const;
    // 1 .. 4 select that style; anything else "Solid".
    void setLineStyle(TPenStyle s);
    int LineWidth() const;
    // 1 .. 8; anything else becomes 2.
    void setLineWidth(int w);
    bool TakeoffCell() const { return fTakeoffCell; }
    void setTakeoffCell(bool on);
    const TFont& AnnotateFont() const { return fAnnotateFont; }
    void setAnnotateFont(const TFont& f);
    // The font the memo shows (the annotation font at 12 points).
    const TFont& MemoFont() const { return fMemoFont; }
    QString Text() const;
    void setText(const QString& t);
    int GetCount() const;
    QString getLine(int LineNo) const;
    TSelectColorDlg* SelectColorDlg() const { return cmbLineColor->SelectColorDialog(); }
    void setSelectColorDlg(TSelectColorDlg* d) { cmbLineColor->setSelectColorDialog(d); }
    bool ShowHelpButton() const { return !btnHelp->isHidden(); }
    void setShowHelpButton(bool on) { btnHelp->setVisible(on); }
    double Zoom() const { return fZoom; }
    void setZoom(double z) { fZoom = z; }

    // The box of the memo's text (MeasureCommentRect).
    TAnnotationRect AnnotateRect() const;

    // The actions of the controls.
    void btnOKClick();
    void btnFontClick();
    // A font confirmed in the font dialog: refused with a message when it
    // cannot paint comments, else it becomes the annotation font.
    void FontChosen(const QFont& Font);
    void cmbLineColorChange();

protected:
    void FormShow() override;
    void pnlButtonsResize() override;

private:
    void applyMemoFont();

    TColor fLineColor = 0;
    bool fTakeoffCell = false;
    TFont fAnnotateFont;
    int fAnnotateFontSize = 0;
    TFont fMemoFont;
    double fZoom = 1.0;
};

class TQMRAdvAnnotateDlg : public TQMRAdvBasePanelDlgNP {
    Q_OBJECT
public:
    explicit TQMRAdvAnnotateDlg(QObject* AOwner = nullptr);
    ~TQMRAdvAnnotateDlg() override;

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
    void setUseRegistry(bool v) { SetUseRegistry(v); }

    bool ShowHelpButton() const { return fShowHelpButton; }
    void setShowHelpButton(bool on) { fShowHelpButton = on; }
    void Clear() { fLines.clear(); }
    void Append(const QString& Value) { fLines.append(Value); }
    // The lines, each ended by CR LF; writing replaces them.
    QString Text() const;
    void setText(const QString& Value);
    const QStringList& Lines() const { return fLines; }
    int GetCount() const { return static_cast<int>(fLines.size()); }
    // Empty for an index out of range.
    QString getLine(int LineNo) const { return fLines.value(LineNo); }
    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor c) { fLineColor = c; }
    bool TakeoffCell() const { return fTakeoffCell; }
    void setTakeoffCell(bool on) { fTakeoffCell = on; }
    const TFont& AnnotationFont() const { return fAnnFont; }
    void setAnnotationFont(const TFont& f) { fAnnFont = f; }
    int LineWidth() const { return fLineWidth; }
    void setLineWidth(int w) { fLineWidth = w; }
    TPenStyle LineStyle() const { return fLineStyle; }
    void setLineStyle(TPenStyle s) { fLineStyle = s; }
    TAnnotationRect AnnotateRect() const { return fAnnotateRect; }
    double Zoom() const { return fZoom; }
    void setZoom(double z) { fZoom = z; }
    TSelectColorDlg* SelectColorDlg() const { return FSelectColorDlg; }
    void setSelectColorDlg(TSelectColorDlg* d) { FSelectColorDlg = d; }
    // The annotation font as a settings text; a non-empty text is applied.
    QString FontInfo() const { return FontToSettingString(fAnnFont); }
    void setFontInfo(const QString& Value);

    TdlgAdvAnnotate* Form() const { return static_cast<TdlgAdvAnnotate*>(fDialog.get()); }

    void InitDialog() override;
    bool Execute() override;

private:
    bool fShowHelpButton = true;
    QStringList fLines;
    TColor fLineColor = 0;
    bool fTakeoffCell = false;
    TFont fAnnFont;
    int fLineWidth = 2;
    TPenStyle fLineStyle = platform::psSolid;
    TAnnotationRect fAnnotateRect;
    double fZoom = 1.0;
    QPointer<TSelectColorDlg> FSelectColorDlg;
};
