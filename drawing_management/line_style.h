#pragma once
// TdlgAdvLineStyle: the line of an arrow or a highlight (style, width,
// colour). For an arrow it can also attach the arrow to one of the drawing's
// comments and choose which of the eight points of the comment's box the
// arrow starts from (pictured in pbComment, cycled with udComment).
//
// CommentLines holds one line per comment: its colour as a decimal integer,
// ",", its first text line.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"
#include "takeoff_model/ui/colour_dialog.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QSpinBox;

// The picture of a comment box with the chosen start point.
class TLineStylePaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TLineStylePaintBox(QWidget* parent = nullptr);
    std::function<void(QPainter&)> OnPaint;
    std::function<void(const QPoint&)> OnMouseDown;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TdlgAdvLineStyle : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvLineStyle(QWidget* parent = nullptr);
    ~TdlgAdvLineStyle() override;

    TQMRAdvGroupBox* pnlMain = nullptr;
    QLabel* lblLine = nullptr;
    TQMRAdvComboBox* cmbLineStyle = nullptr;
    QLabel* lblLineWidth = nullptr;
    TQMRAdvSpinEdit* seLineWidth = nullptr;
    QLabel* lblLineColor = nullptr;
    TQMRAdvColorLookup* cmbLineColor = nullptr;
    TQMRAdvGroupBox* pnlArrow = nullptr;
    TQMRAdvOfficeCheckBox* cbAssociate = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbComment = nullptr;
    QLabel* Label2 = nullptr;
    TLineStylePaintBox* pbComment = nullptr;
    QSpinBox* udComment = nullptr;

    TPenStyle LineStyle() const;
    void setLineStyle(TPenStyle s);
    int LineWidth() const;
    // Values outside 1..8 are ignored.
    void setLineWidth(int w);
    TColor LineColor() const { return cmbLineColor->SelectedColor(); }
    void setLineColor(TColor c) { cmbLineColor->SetSelectedColor(c); }
    TSelectColorDlg* SelectColorDlg() const { return cmbLineColor->SelectColorDialog(); }
    void setSelectColorDlg(TSelectColorDlg* d) { cmbLineColor->setSelectColorDialog(d); }
    bool ShowArrow() const { return !pnlArrow->isHidden(); }
    void setShowArrow(bool on);
    QString CommentLines() const { return fCommentLines; }
    void setCommentLines(const QString& Text);
    bool AssociatedArrow() const;
    void setAssociatedArrow(bool on);
    int AssociatedComment() const;
    void setAssociatedComment(int N);
    int AssociatedLocation() const;
    void setAssociatedLocation(int L);
    // The colour of each comment, in comment order.
    const std::vector<TColor>& CommentColors() const { return fColors; }

    // The point of position L (0..7) on the box drawn in a paint box of
    // Size: corners and side middles of the rectangle 12 pixels in.
    static QPoint PositionPoint(int L, const QSize& Size);
    // The position whose point is nearest to P; the lower one on a tie.
    static int NearestPosition(const QPoint& P, const QSize& Size);

    // Handlers.
    void cbAssociateClick();
    void cmbCommentCloseUp();
    void pbCommentClick();
    // The up-down control moved: the wrap comes as a queued call.
    void udCommentChanged();
    void WrapPosition();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateArrowStart();
    void paintBox(QPainter& P);

    QStringList fCommentLinesList;
    QString fCommentLines;
    std::vector<TColor> fColors;
    QPoint fPBoxMouse;
    bool fWrapping = false;
};
