#pragma once
// The markup of a drawing or of a takeoff cell: comments (boxed text anchored
// at a drawing point), arrows (polylines with a filled head, optionally
// starting at a comment's box) and highlights (filled polygons, rectangles
// and circles).
//
// The annotation text, stored in workbooks and in the point lists of cells,
// is a list of numbered lines ending in CR LF; each line starts with the
// TDrawAction code of what it holds:
//
//   comment    20,X,Y,Width,Style / 27,0,0,<font> / 21,0,0,<text line>... / 22
//   arrow      28,X,Y,Width,Style,Color,Associated,AssociatedPosition /
//              29,X,Y, (each further point) / 30
//   highlight  <kind>,X,Y,Width,Style,Color,FillStyle, then by kind:
//              8 (circle through three points): 9,X,Y / 10,X,Y
//              11 (rectangle from three corners): 12,X,Y / 13,X,Y
//              23 (polygon): 24,X,Y, (each inner point) / 25,X,Y (the last)
//              31 (centre and a point on the circle): 32,X,Y
//
// Coordinates are drawing coordinates in the general number format with "."
// (250.0 is written 250) whatever the locale. The text is read leniently: a
// malformed number reads as 0 or its default, and a damaged line inside an
// item ends the reading there (the items completed before it are kept and
// the damage is reported once through OnMessageEvent). Arrows and
// highlights without the points their kind needs are neither painted,
// hit-tested nor written.
//
// Painting goes through TAnnotationCanvas, so a test can record it;
// TQPainterAnnotationCanvas paints on a QPainter.
#include "foundation/drawing_helpers.h"
#include "foundation/qmr_base_const.h"
#include "takeoff_model/point_list.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

// An index outside a list of the annotation.
class EArgumentOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

// A screen rectangle by its edges (Right and Bottom are edges, not sizes).
struct TAnnotationRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TAnnotationRect&) const = default;
};

struct TCommentInfo {
    TDrawAction Action = daAnnotateStart;
    double X = 0; // anchor (top left of the text) in drawing coordinates
    double Y = 0;
    TPenStyle Style = platform::psSolid; // box outline
    int Width = 2;                       // box outline width in pixels
    TFont Font;
    TAnnotationRect Box; // screen box of the last painting; arrows attach to it
    QStringList Comment; // the text lines
};

struct TArrowInfo {
    TDrawAction Action = daArrowStart;
    std::vector<TQMRRealPoint> PointList; // tail first, head last
    TColor Color = 255;
    TPenStyle Style = platform::psSolid;
    int Width = 2;
    int Associated = -1;        // comment the arrow starts from, -1 none
    int AssociatedPosition = 0; // which point of that comment's box (0..7)
};

struct THighlightInfo {
    // daCircle1 (circle through three points), daRect1 (rectangle from three
    // corners), daHighlightStart (polygon), daCircleCtr (centre and a point).
    TDrawAction Action = daHighlightStart;
    std::vector<TQMRRealPoint> PointList;
    TColor Color = 255; // outline and fill
    TPenStyle Style = platform::psSolid;
    int Width = 2;
    int FillStyle = 255; // painted for rectangles; stored for every kind
};

enum TAnnotationSelection : std::uint8_t { ats_None = 0, ats_Comment = 1, ats_Arrow = 2, ats_Highlight = 3 };

// The annotation tools of the owners.
enum TAnnotationType : std::uint8_t {
    at_None = 0,
    at_Comment = 1,
    at_Arrow = 2,
    at_HighlightPoly = 3,
    at_HighlightCtrRad = 4,
    at_HighlightCirc3Pt = 5,
    at_HighlightRect = 6,
};

// Maps a drawing point to a screen point.
using TOffsetScalePointEvent = std::function<void(double X, double Y, TPoint& thePoint, TObject* Sender)>;

// Where an annotation paints. Texts hold their lines separated by CR LF.
class TAnnotationCanvas {
public:
    virtual ~TAnnotationCanvas();
    // The size a text takes in a font.
    virtual QSizeF MeasureText(const QString& Text, const QFont& Font) = 0;
    virtual void FillRect(const QRectF& R, const QBrush& Brush) = 0;
    virtual void DrawRect(const QRectF& R, const QPen& Pen) = 0;
    // Text whose top left is Origin.
    virtual void DrawText(const QPointF& Origin, const QString& Text, const QFont& Font, const QBrush& Brush) = 0;
    virtual void DrawLine(const QPointF& P1, const QPointF& P2, const QPen& Pen) = 0;
    virtual void DrawPolyline(const QPolygonF& Points, const QPen& Pen) = 0;
    virtual void FillPolygon(const QPolygonF& Points, const QBrush& Brush) = 0;
    // The closed outline.
    virtual void DrawPolygon(const QPolygonF& Points, const QPen& Pen) = 0;
    virtual void FillEllipse(const QRectF& R, const QBrush& Brush) = 0;
    virtual void DrawEllipse(const QRectF& R, const QPen& Pen) = 0;
    virtual void SetPenWidth(int Width) = 0;
    // Pixels per inch of the screen painted on.
    virtual int PixelsPerInch() const = 0;
};

// A canvas on a QPainter (not owned).
class TQPainterAnnotationCanvas : public TAnnotationCanvas {
public:
    explicit TQPainterAnnotationCanvas(QPainter& Painter);
    QSizeF MeasureText(const QString& Text, const QFont& Font) override;
    void FillRect(const QRectF& R, const QBrush& Brush) override;
    void DrawRect(const QRectF& R, const QPen& Pen) override;
    void DrawText(const QPointF& Origin, const QString& Text, const QFont& Font, const QBrush& Brush) override;
    void DrawLine(const QPointF& P1, const QPointF& P2, const QPen& Pen) override;
    void DrawPolyline(const QPolygonF& Points, const QPen& Pen) override;
    void FillPolygon(const QPolygonF& Points, const QBrush& Brush) override;
    void DrawPolygon(const QPolygonF& Points, const QPen& Pen) override;
    void FillEllipse(const QRectF& R, const QBrush& Brush) override;
    void DrawEllipse(const QRectF& R, const QPen& Pen) override;
    void SetPenWidth(int Width) override;
    int PixelsPerInch() const override;

private:
    QPainter& fPainter;
};

// The size of a text (lines separated by CR LF) in a font, as painted.
QSizeF MeasureAnnotationText(const QString& Text, const QFont& Font);
// The font a comment is painted in: the family of Font, PixelSize pixels
// (at least 1) and its style.
QFont AnnotationPaintFont(const TFont& Font, int PixelSize);

class TAnnotation : public TObject {
public:
    TAnnotation();
    ~TAnnotation() override;
    TAnnotation(const TAnnotation&) = delete;
    TAnnotation& operator=(const TAnnotation&) = delete;

    // --- the markup ---------------------------------------------------------
    // Each appends the item, clears the selection and raises
    // OnSelectionChange.
    void AddComment(const TCommentInfo& CommentInfo);
    void AddArrow(const TArrowInfo& ArrowInfo);
    void AddHighlight(const THighlightInfo& HighlightInfo);
    // Copies of the items; the setters replace them. An index outside the
    // list raises EArgumentOutOfRangeException.
    TCommentInfo getCommentInfo(int Index) const;
    void setCommentInfo(int Index, const TCommentInfo& Value);
    TArrowInfo getArrowInfo(int Index) const;
    void setArrowInfo(int Index, const TArrowInfo& Value);
    THighlightInfo getHighlightInfo(int Index) const;
    void setHighlightInfo(int Index, const THighlightInfo& Value);
    TCommentInfo CommentInfo(int Index) const { return getCommentInfo(Index); }
    TArrowInfo ArrowInfo(int Index) const { return getArrowInfo(Index); }
    THighlightInfo HighlightInfo(int Index) const { return getHighlightInfo(Index); }
    int CommentCount() const { return static_cast<int>(fComments.size()); }
    int ArrowCount() const { return static_cast<int>(fArrows.size()); }
    int HighlightCount() const { return static_cast<int>(fHighlights.size()); }
    // Comments + arrows + highlights.
    int Count() const;
    // Empties the three lists and clears the selection.
    void Clear();

    // A point of comment Comment's box: 0 top left, 1 middle left, 2 bottom
    // left, 3 middle bottom, 4 bottom right, 5 middle right, 6 top right,
    // 7 middle top; (0, 0) for any other value.
    TPoint getArrowStart(int Comment, int ArrowStartPoint) const;
    TPoint ArrowStart(int Comment, int ArrowStartPoint) const { return getArrowStart(Comment, ArrowStartPoint); }
    // The screen rectangle the comment's text takes at its font size, from
    // its mapped anchor (no margin, no zoom).
    TAnnotationRect CommentBox(int theComment);
    // One line per comment: its font colour, ",", its first text line, CR LF.
    QString CommentLines() const;

    // The annotation text; writing empties the lists and reads the text.
    QString Text() const;
    void setText(const QString& Value);

    // --- painting -----------------------------------------------------------
    // Comments, then arrows, then highlights on Canvas; nothing without a
    // canvas or OffsetScalePointEvent.
    void Draw();

    // --- selection ----------------------------------------------------------
    // Selects the first item with a point in the square ptTest1 +/-
    // SelectionRadius (edges included): arrow points, then comment anchors,
    // then highlight points; none when nothing is hit. ptTest2 is not used.
    void TestSelection(const TQMRRealPoint& ptTest1, const TQMRRealPoint& ptTest2);
    // Deletes the selected item (a comment with the arrows attached to it).
    void DeleteSelected();
    // Selection none, no event.
    void ClearSelection();
    TAnnotationSelection Selected() const { return fSelected; }
    int SelectedIndex() const { return fSelectedIndex; }
    int SelectedPoint() const { return fSelectedPoint; }

    // --- properties ---------------------------------------------------------
    int LineWidth() const { return fLineWidth; }
    void setLineWidth(int v) { fLineWidth = v; }
    // Also the working colour of the painting; a cell annotation is painted
    // in the LineColor it has when Draw starts.
    TColor LineColor() const { return fLineColor; }
    void setLineColor(TColor v) { fLineColor = v; }
    TQMRRealPoint Origin() const { return fOrigin; }
    void setOrigin(const TQMRRealPoint& v) { fOrigin = v; }
    const TFont& AnnotationFont() const { return fAnnotationFont; }
    void setAnnotationFont(const TFont& v) { fAnnotationFont = v; }
    bool CADCanvas() const { return fCADCanvas; }
    void setCADCanvas(bool v) { fCADCanvas = v; }
    TPenStyle LineStyle() const { return fLineStyle; }
    void setLineStyle(TPenStyle v) { fLineStyle = v; }
    // Where Draw paints; not owned.
    TAnnotationCanvas* Canvas() const { return fCanvas; }
    void setCanvas(TAnnotationCanvas* v) { fCanvas = v; }
    // Resolution and zoom (percent) of the painted drawing: arrow heads.
    int DpiX() const { return fDpiX; }
    void setDpiX(int v) { fDpiX = v; }
    double Scale() const { return fScale; }
    void setScale(double v) { fScale = v; }
    bool CellAnnotation() const { return fCellAnnotation; }
    void setCellAnnotation(bool v) { fCellAnnotation = v; }
    // Half size of the hit square in drawing units.
    double SelectionRadius() const { return fSelectionRadius; }
    void setSelectionRadius(double v) { fSelectionRadius = v; }
    // Factor applied to comment font sizes.
    double Zoom() const { return fZoom; }
    void setZoom(double v) { fZoom = v; }
    TColor SelectionColor() const { return FSelectionColor; }
    void setSelectionColor(TColor v) { FSelectionColor = v; }

    TOffsetScalePointEvent OffsetScalePointEvent;
    TNotifyEvent OnSelectionChange;
    // Reports a damaged annotation text.
    TQMRMessageDialogEvent OnMessageEvent;

private:
    TPoint mapPoint(double X, double Y);
    void drawComments(TColor cellColor);
    void drawArrows();
    void drawHighlights(TColor cellColor);
    // Stores the selection; raises OnSelectionChange when the pair
    // (Selected, SelectedIndex) changed.
    void changeSelection(TAnnotationSelection sel, int index, int point);
    // Reads the text; false (with the damaged line's number) when a line
    // inside an item does not start with a number.
    bool readText(const QString& Value, int& damagedLine, QString& damagedText);

    std::vector<TCommentInfo> fComments;
    std::vector<TArrowInfo> fArrows;
    std::vector<THighlightInfo> fHighlights;
    int fLineWidth = 0;
    TColor fLineColor = 0;
    TQMRRealPoint fOrigin;
    TFont fAnnotationFont;
    bool fCADCanvas = false;
    TPenStyle fLineStyle = platform::psSolid;
    TAnnotationCanvas* fCanvas = nullptr;
    int fDpiX = 0;
    double fScale = 0;
    TAnnotationSelection fSelected = ats_None;
    int fSelectedIndex = -1;
    int fSelectedPoint = -1;
    bool fCellAnnotation = false;
    double fSelectionRadius = 0;
    double fZoom = 1.0;
    TColor FSelectionColor = 0;
};

// Whether an arrow or highlight has the points its kind needs to be painted,
// hit-tested and written.
bool IsCompleteArrow(const TArrowInfo& Arrow);
bool IsCompleteHighlight(const THighlightInfo& Highlight);
