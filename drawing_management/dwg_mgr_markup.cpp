// The drawing manager's markup: placing comments, arrows and highlights on
// the drawing shown, and the drawing of the placed points.
//
// Placing runs through the mouse router of the selected viewer: the viewer's
// takeoff cursor says what a click means (1781 places, 1784 selects). Rubber
// lines, the comment box that follows the mouse and the segments drawn at
// each click are xor figures on the viewer's canvas; the viewer's draw event
// paints the markup and the placed points again, so a repaint loses nothing.
#include "drawing_management/dwg_mgr_markup.h"

#include "drawing_management/dwg_mgr_os.h"
#include "drawing_management/line_style.h"
#include "drawings/ui/custom_viewer.h"
#include "foundation/drawing_helpers.h"
#include "drawings/ui/mouse_router.h"
#include "drawings/ui/rubber_band.h"
#include "drawings/ui/adv_cad_viewer.h"
#include "drawings/ui/vector_viewer.h"
#include "platform/ui/graphics.h"
#include "platform/ui/screen.h"
#include "platform/ui/virtual_keys.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_model/ui/comment_properties.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

constexpr TCursor kPlaceCursor = 1781;
constexpr TCursor kSelectCursor = 1784;

// A width below 1 is passed on as 1, so a markup whose stored width is 0 still gets a pen that
// leaves a visible line.
QPen markupPen(TColor Color, int Width, TPenStyle Style) { return CreateStylePen(Color, std::max(1, Width), Style); }

} // namespace

// Builds the markup actions, their toolbar and the popup menu, and then hooks the viewers, the
// mouse router and the rubber band to the methods below. The constructor runs it after
// buildDrawingsPage and buildPreview, since it dereferences the viewers and adds actions made
// earlier to the menu.
void TdlgAdvDwgMgr_OS::buildMarkup()
{
    using namespace platform;
    // The character is or-ed into the modifier bits as its code, and the virtual key of a letter
    // equals its upper case ASCII code. The letters passed in must therefore be capitals: 'C'
    // gives 0x43, while 'c' would name another key.
    const auto key = [](TShortCut mods, char c) { return static_cast<TShortCut>(mods | c); };
    actAddComment = addAction("actAddComment", "Add Comment", key(scCtrl | scAlt, 'C'), 0, 6310,
                              [this] { actAddCommentExecute(); });
    actAddComment->setToolTip(QStringLiteral("Add a Comment"));
    actAddArrow =
        addAction("actAddArrow", "Add Arrow", key(scCtrl | scAlt, 'A'), 0, 6300, [this] { actAddArrowExecute(); });
    actAddArrow->setToolTip(QStringLiteral("Add an Arrow"));
    // The handler is empty on purpose of use: this action only carries the submenu that setMenu
    // gives it further down. The four kinds of highlight in that submenu do the work.
    actAddHighlight = addAction("actAddHighlight", "Add Highlight", key(scCtrl | scAlt, 'H'), -1, 0, [] {});
    actAddHighlight->setToolTip(QStringLiteral("Add a Highlight"));
    actAddHighlightPolygon = addAction("actAddHighlightPolygon", "Polygon", key(scCtrl | scAlt, 'P'), 0, 6340,
                                       [this] { actAddHighlightKindExecute(at_HighlightPoly); });
    actAddHighlightPolygon->setToolTip(QStringLiteral("Add a Highlight Polygon"));
    actAddHighlightCircleCR =
        addAction("actAddHighlightCircleCR", "Circle - Center && Radius", key(scCtrl | scAlt, 'E'), 0, 6320,
                  [this] { actAddHighlightKindExecute(at_HighlightCtrRad); });
    actAddHighlightCircleCR->setToolTip(QStringLiteral("Add a Highlight Circle - Center && Radius"));
    actAddHighlightCircle3Pt = addAction("actAddHighlightCircle3Pt", "Circle - 3 Points", key(scAlt, 'C'), 0, 6330,
                                         [this] { actAddHighlightKindExecute(at_HighlightCirc3Pt); });
    actAddHighlightCircle3Pt->setToolTip(QStringLiteral("Add a Highlight Circle - 3 Points"));
    actAddHighlightRectangle = addAction("actAddHighlightRectangle", "Rectangle", key(scAlt, 'R'), 0, 6350,
                                         [this] { actAddHighlightKindExecute(at_HighlightRect); });
    actAddHighlightRectangle->setToolTip(QStringLiteral("Add a Highlight Rectangle - 3 Pts"));
    actSelectObject = addAction("actSelectObject", "Select Object", 0, 0, 6380, [this] { actSelectObjectExecute(); });
    actSelectObject->setToolTip(QStringLiteral("Select Object for Editing or Deletion"));
    actClose = addAction("actClose", "End Arrow/Close Highlight", static_cast<TShortCut>(VK_RETURN), 0, 0,
                         [this] { actCloseExecute(); });
    actCancelAnnotation =
        addAction("actCancelAnnotation", "Cancel", 0, 0, 0, [this] { actCancelAnnotationExecute(); });
    actEditObject = addAction("actEditObject", "Edit Object", 0, 0, 0, [this] { actEditObjectExecute(); });
    actEditObject->setToolTip(QStringLiteral("Edit Selected Object"));
    actDeleteObject = addAction("actDeleteObject", "Delete Object", 0, 0, 0, [this] { actDeleteObjectExecute(); });
    actDeleteObject->setToolTip(QStringLiteral("Delete Selected Object"));
    actMoveObject = addAction("actMoveObject", "Move Point/Object", 0, 0, 0, [this] { actMoveObjectExecute(); });
    // Nothing can be marked up before a drawing is shown, so the whole group starts disabled.
    // EnableAnnotationActions turns on the adding and selecting actions, BeginAnnotation the
    // Cancel action, placePoint the Close action, and popDrawingPopup those that need a selected
    // object.
    for (TAction* a : {actAddComment, actAddArrow, actAddHighlight, actAddHighlightPolygon, actAddHighlightCircleCR,
                       actAddHighlightCircle3Pt, actAddHighlightRectangle, actSelectObject, actClose,
                       actCancelAnnotation, actEditObject, actDeleteObject, actMoveObject})
        a->setEnabled(false);

    atbAnnotate = new TQMRAdvToolbar(pnlDrawingsToolbars);
    atbAnnotate->setCaption(QStringLiteral("Annotate/Highlight"));
    atbAnnotate->setToolBarStyler(atsManager);
    atbAnnotate->setProperty("pqHelpContext", 6830);
    for (TAction* a : {actAddComment, actAddArrow, actAddHighlightPolygon, actAddHighlightCircleCR,
                       actAddHighlightCircle3Pt, actAddHighlightRectangle, actSelectObject})
        addActionButton(atbAnnotate, a);

    // The drawing popup.
    auto* highlights = new QMenu(actAddHighlight->text(), popDrawing);
    for (TAction* a : {actAddHighlightPolygon, actAddHighlightCircleCR, actAddHighlightCircle3Pt,
                       actAddHighlightRectangle})
        highlights->addAction(a);
    actAddHighlight->setMenu(highlights);
    popDrawing->addAction(actAddArrow);
    popDrawing->addAction(actAddComment);
    popDrawing->addAction(actAddHighlight);
    popDrawing->addSeparator();
    popDrawing->addAction(actClose);
    popDrawing->addAction(actCancelAnnotation);
    popDrawing->addSeparator();
    for (TAction* a : {actSelectObject, actEditObject, actDeleteObject, actMoveObject})
        popDrawing->addAction(a);
    popDrawing->addSeparator();
    popDrawing->addAction(actFitInWindow);
    popDrawing->addAction(actZoomSel);
    // Kept in a field because popDrawingPopup hides it together with the layers entry; otherwise
    // the menu would end in a line with nothing below it.
    fLayersSeparator = popDrawing->addSeparator();
    popDrawing->addAction(actShowLayers);
    // The object actions depend on the cursor and the selection of the moment, so they are worked
    // out each time the menu is about to open instead of being kept up to date.
    connect(popDrawing, &QMenu::aboutToShow, this, [this] { popDrawingPopup(); });

    // Annotations are kept in drawing coordinates and ask here for the matching screen point.
    // Without a selected viewer there is no conversion, and the answer is (0, 0).
    fAnnotation->OffsetScalePointEvent = [this](double X, double Y, TPoint& P, TObject*) {
        P = fSelectedViewer ? fSelectedViewer->PointDrawingToScreen(TQMRRealPoint(X, Y)) : TPoint(0, 0);
    };
    // The annotations are painted from the viewer's draw event, so a changed selection becomes
    // visible only through a repaint.
    fAnnotation->OnSelectionChange = [this](TObject*) {
        if (fSelectedViewer)
            fSelectedViewer->InvalidateControl();
    };
    // The band takes its ends in drawing coordinates as well, which lets it share the points of
    // fPointList without converting them at each call.
    QMRRubberband1->OnGetScaledPoint = [this](double X, double Y, TPoint& P, TObject*) {
        P = fSelectedViewer ? fSelectedViewer->PointDrawingToScreen(TQMRRealPoint(X, Y)) : TPoint(0, 0);
    };
    // The band paints straight on the viewer's canvas, outside a paint event. The viewer has to be
    // told which rectangle changed, or the new pixels would not reach the window.
    QMRRubberband1->OnCanvasChanged = [this](const QRect& r, TObject*) {
        if (fSelectedViewer)
            fSelectedViewer->CanvasChanged(r);
    };
    ViewerMouseIF->OnMouseMove = [this](TShiftState, int X, int Y, TObject*) { MarkupMouseMove(X, Y); };
    ViewerMouseIF->OnMouseDown = [this](int Button, TShiftState, int X, int Y, bool, TObject*) {
        MarkupMouseDown(Button, X, Y);
    };
    // Both viewers share this handler. MarkupDraw goes by fSelectedViewer and not by the sender,
    // so it paints on the canvas of the selected viewer.
    const auto draw = [this](TObject*) { MarkupDraw(); };
    LEADViewer->OnDraw = draw;
    DXFViewer->OnDraw = draw;
}

// Brings the scales of the viewers to one zoom figure for the annotations. At equal viewer and
// screen resolution, a LEADViewer scale of 50 gives 50 / 100 * 2 = 1.0, and a scale of 2 in the
// other viewer gives 2 * 0.5 = 1.0. Without a viewer the zoom is 1.0.
double TdlgAdvDwgMgr_OS::AnnotationZoom() const
{
    if (!fSelectedViewer)
        return 1.0;
    // The casts keep the fraction: 120 over 96 dots gives 1.25, where an integer division would
    // give 1.
    const double dpi = double(fSelectedViewer->DpiX()) / double(platform::ScreenPixelsPerInch());
    if (fSelectedViewer == LEADViewer)
        return fSelectedViewer->Scale() / 100.0 * 2.0 * dpi;
    return fSelectedViewer->Scale() * 0.5 * dpi;
}

// The arrow action decides for the group: it needs Flag and exactly one selected drawing, and the
// others copy its state. With Flag true and two drawings selected, all of them go off. Selecting
// also needs at least one annotation to select.
void TdlgAdvDwgMgr_OS::EnableAnnotationActions(bool Flag)
{
    actAddArrow->setEnabled(Flag && FSelectedCount == 1);
    const bool on = actAddArrow->isEnabled();
    for (TAction* a : {actAddComment, actAddHighlight, actAddHighlightPolygon, actAddHighlightCircleCR,
                       actAddHighlightCircle3Pt, actAddHighlightRectangle})
        a->setEnabled(on);
    actSelectObject->setEnabled(on && fAnnotation->Count() > 0);
}

// Switches the form into placing. Callers set fAnnotationType first, because the mouse handlers
// choose by it as soon as the router is on. Loading, rotating and scaling stay disabled until
// EndAnnotation, so the drawing cannot change under half-placed points.
void TdlgAdvDwgMgr_OS::BeginAnnotation()
{
    actCancelAnnotation->setEnabled(true);
    for (TAction* a : {actAddComment, actOpenDrawing, actRotateDrawing, actScaleDrawing, actAddHighlight, actAddArrow})
        a->setEnabled(false);
    // A Cancel or a selection left another cursor on the viewer; placing
    // needs the placing cursor, or no click would count.
    ViewerMouseIF->ChangeTakeoffCursor(kPlaceCursor);
    // MarkupDraw also reads the router's enabled state as the sign that points may be in progress.
    ViewerMouseIF->setEnabled(true);
    ViewerMouseIF->setMouseAction(osm_Draw);
}

// The common way out of placing, editing, deleting, moving and cancelling. It drops the points and
// the selection, takes the band and the comment box away, stops the router and works out again
// which actions apply. The last line colour, style and width are kept as presets for the next
// dialog.
void TdlgAdvDwgMgr_OS::EndAnnotation()
{
    fAnnotation->ClearSelection();
    fAnnotationType = at_None;
    fPointList.clear();
    actCancelAnnotation->setEnabled(false);
    actClose->setEnabled(false);
    QMRRubberband1->BandOff();
    QMRDrawList->SetCursor(-1, -1);
    QMRDrawList->setDrawAnnotateCursor(false);

    // With no viewer selected the same calls run with false, which leaves the markup and drawing
    // controls disabled instead of in the state the markup left them.
    const bool shown = fSelectedViewer != nullptr;
    EnableAnnotationActions(shown);
    showDrawingSettings(shown);
    actOpenDrawing->setEnabled(true);
    // The same rule as after a load: the end of a markup must not make a
    // drawing with takeoff cells, a CAD2 drawing or a multiple selection
    // rotatable, nor take "Scale..." from a drawing without cells.
    enableRotateScale(shown && fDrawingShown);

    ViewerMouseIF->setMouseAction(osm_None);
    ViewerMouseIF->setEnabled(false);
    QMRDrawList->setShowPoints(false);
    // Must be reset here: a move left on would make the next click in MarkupMouseDown write to the
    // old object instead of placing a new point.
    fMoving = false;
    if (fSelectedViewer)
        fSelectedViewer->InvalidateControl();
}

// A comment index of -1 means not attached. Starting each new arrow from this state keeps it from
// inheriting the comment of the arrow placed before.
void TdlgAdvDwgMgr_OS::resetAttachment()
{
    fAssociatedArrow = false;
    fAssociatedComment = -1;
    fAssociatedLocation = 0;
}

// Shows the line dialog for R and returns true on OK. The caller fills the line values, and for an
// arrow the comment index and location, beforehand; the section, the comment lines and the
// attached flag are filled in here. After a cancel the built-in dialog leaves the line values in R
// as they were.
bool TdlgAdvDwgMgr_OS::runLineDialog(TLineStyleRequest& R, bool Arrow)
{
    R.ShowArrow = Arrow;
    if (Arrow) {
        R.INISection = QStringLiteral("Arrow Properties Dialog");
        R.CommentLines = fAnnotation->CommentLines();
        // Index 0 is a valid comment, so the test is against -1 and not for a value above zero.
        R.AssociatedArrow = R.AssociatedComment != -1;
    } else {
        R.INISection = QStringLiteral("Highlight Properties Dialog");
    }
    // A runner that is set takes the place of the built-in dialog. It gets the request fully
    // filled and has to follow the same contract: results in R, and true only when they are to be
    // used.
    if (RunLineStyleDialog)
        return RunLineStyleDialog(R);
    TdlgAdvLineStyle d(this);
    d.setFont(platform::FontToQFont(FormFont()));
    d.afsDialog->setStyle(Style());
    d.setLineColor(R.LineColor);
    d.setLineStyle(R.LineStyle);
    d.setLineWidth(R.LineWidth);
    d.SetINIFile(INIFile());
    d.SetINISection(R.INISection);
    d.setHelpFile(HelpFile());
    d.setSelectColorDlg(SelectColorDlg());
    d.setShowArrow(Arrow);
    if (Arrow) {
        d.setCommentLines(R.CommentLines);
        d.setAssociatedComment(R.AssociatedComment);
        d.setAssociatedLocation(R.AssociatedLocation);
        d.setAssociatedArrow(R.AssociatedArrow);
    } else if (!R.Caption.isEmpty()) {
        d.SetDialogCaption(R.Caption);
    }
    if (d.ShowModal() != mrOk)
        return false;
    R.LineColor = d.LineColor();
    R.LineStyle = d.LineStyle();
    R.LineWidth = d.LineWidth();
    if (Arrow) {
        R.AssociatedArrow = d.AssociatedArrow();
        R.AssociatedComment = d.AssociatedComment();
        R.AssociatedLocation = d.AssociatedLocation();
    }
    return true;
}

// The line values used last serve as presets and are replaced only on OK. A cancel therefore
// changes neither the presets nor the attachment fields.
bool TdlgAdvDwgMgr_OS::ExecuteArrowDialog()
{
    TLineStyleRequest r;
    r.LineColor = fLastLineColor;
    r.LineStyle = fLastLineStyle;
    r.LineWidth = fLastLineWidth;
    r.AssociatedComment = fAssociatedComment;
    r.AssociatedLocation = fAssociatedLocation;
    if (!runLineDialog(r, true))
        return false;
    fLastLineColor = r.LineColor;
    fLastLineStyle = r.LineStyle;
    fLastLineWidth = r.LineWidth;
    fAssociatedArrow = r.AssociatedArrow;
    // The dialog may hand back a comment index although the arrow is not attached. Storing -1 then
    // keeps the index and the flag in step.
    fAssociatedComment = r.AssociatedArrow ? r.AssociatedComment : -1;
    fAssociatedLocation = r.AssociatedLocation;
    return true;
}

// The doubled ampersand shows as a single one where Qt reads it as a shortcut mark. A value that
// is no highlight kind, such as the at_None passed when an existing highlight is edited, gets the
// general caption.
static QString highlightCaption(TAnnotationType Kind)
{
    switch (Kind) {
    case at_HighlightPoly: return QStringLiteral("Polygon Highlight Style");
    case at_HighlightCtrRad: return QStringLiteral("Circle (Ctr && Rad) Highlight Style");
    case at_HighlightCirc3Pt: return QStringLiteral("Circle (3 pt) Highlight Style");
    case at_HighlightRect: return QStringLiteral("Rectangle Highlight Style");
    default: return QStringLiteral("Change Highlight Style");
    }
}

// The presets are shared with arrows and comments, so a colour picked for an arrow is offered for
// the next highlight too.
bool TdlgAdvDwgMgr_OS::ExecuteHighlightDialog(TAnnotationType Kind)
{
    TLineStyleRequest r;
    r.Caption = highlightCaption(Kind);
    r.LineColor = fLastLineColor;
    r.LineStyle = fLastLineStyle;
    r.LineWidth = fLastLineWidth;
    if (!runLineDialog(r, false))
        return false;
    fLastLineColor = r.LineColor;
    fLastLineStyle = r.LineStyle;
    fLastLineWidth = r.LineWidth;
    return true;
}

// The dialog comes first and the click second. Text, font and line values stay in AnnotateDlg
// until MarkupMouseDown reads them at the click, so nothing may refill that dialog in between. A
// cancel returns before the annotation type or the presets change.
void TdlgAdvDwgMgr_OS::actAddCommentExecute()
{
    QMRDrawList->SetCursor(-1, -1);
    AnnotateDlg->setTakeoffCell(false);
    AnnotateDlg->setText(QString());
    // MarkupDraw hands the same zoom to the annotations, so the box in the dialog and the comment
    // on the drawing are based on one figure.
    AnnotateDlg->setZoom(AnnotationZoom());
    AnnotateDlg->setAnnotationFont(FormFont());
    AnnotateDlg->setLineColor(fLastLineColor);
    AnnotateDlg->setLineWidth(fLastLineWidth);
    AnnotateDlg->setLineStyle(fLastLineStyle);
    if (!AnnotateDlg->Execute())
        return;
    fAnnotationType = at_Comment;
    QMRDrawList->setShowPoints(false);
    const TAnnotationRect r = AnnotateDlg->AnnotateRect();
    // A QRect made from two points includes its bottom right pixel, while Right and Bottom lie one
    // past the edge. A box from 0 to 100 becomes 0 to 99, which is 100 pixels wide again.
    QMRDrawList->setAnnotateCursor(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
    QMRDrawList->setDrawAnnotateCursor(true);
    fLastLineColor = AnnotateDlg->LineColor();
    fLastLineWidth = AnnotateDlg->LineWidth();
    fLastLineStyle = AnnotateDlg->LineStyle();
    BeginAnnotation();
}

// Prepares the rubber band for a new row of points. It empties fPointList, so anything that
// presets a first point has to run after it, and it needs the line colour from the dialog to be
// stored already.
void TdlgAdvDwgMgr_OS::startBand()
{
    fPointList.clear();
    QMRRubberband1->setCanvas(fSelectedViewer ? fSelectedViewer->DrawCanvas() : nullptr);
    QMRRubberband1->setLineColor(fLastLineColor);
    QMRRubberband1->setBandCount(0);
}

// Asks for the line style and the attachment, then waits for clicks. An attached arrow gets its
// first point from the comment at once, so a single click already makes the second point and
// enables Close.
void TdlgAdvDwgMgr_OS::actAddArrowExecute()
{
    resetAttachment();
    if (!ExecuteArrowDialog())
        return;
    fAnnotationType = at_Arrow;
    BeginAnnotation();
    startBand();
    // The comment index comes from a dialog, so it is checked against the present number of
    // comments. If it does not fit, the arrow starts with an empty list, and the first click sets
    // its start.
    if (fAssociatedArrow && fAssociatedComment >= 0 && fAssociatedComment < fAnnotation->CommentCount() &&
        fSelectedViewer) {
        // ArrowStart answers in screen coordinates, but fPointList holds drawing coordinates;
        // without the conversion the start would shift at the next zoom.
        const TQMRRealPoint start =
            fSelectedViewer->PointScreenToDrawing(fAnnotation->ArrowStart(fAssociatedComment, fAssociatedLocation));
        fPointList.push_back(start);
        QMRRubberband1->setRubberbandStart(start);
        QMRRubberband1->setRubberbandEnd(start);
    }
}

// Shared by the four kinds of highlight. They differ only in the kind stored here, which later
// decides how many points complete the figure and which action code it gets.
void TdlgAdvDwgMgr_OS::actAddHighlightKindExecute(TAnnotationType Kind)
{
    resetAttachment();
    if (!ExecuteHighlightDialog(Kind))
        return;
    fAnnotationType = Kind;
    BeginAnnotation();
    startBand();
}

// Turns the collected points into an arrow or a highlight. It runs from the Close action, which
// placePoint enables once there are enough points, and from MarkupMouseDown when a circle or
// rectangle is complete. The points are copied before EndAnnotation clears them; with any other
// type only the cleaning up is done.
void TdlgAdvDwgMgr_OS::actCloseExecute()
{
    if (fAnnotationType == at_Arrow) {
        TArrowInfo a;
        a.PointList = fPointList;
        a.Color = fLastLineColor;
        a.Style = fLastLineStyle;
        a.Width = fLastLineWidth;
        a.Associated = fAssociatedArrow ? fAssociatedComment : -1;
        a.AssociatedPosition = fAssociatedArrow ? fAssociatedLocation : 0;
        fAnnotation->AddArrow(a);
    } else if (fAnnotationType >= at_HighlightPoly && fAnnotationType <= at_HighlightRect) {
        // The range test above relies on the polygon being the first and the rectangle the last
        // highlight in TAnnotationType. A new kind placed outside that range would be dropped
        // without a word.
        THighlightInfo h;
        // The polygon has no case of its own and takes the default.
        switch (fAnnotationType) {
        case at_HighlightCtrRad: h.Action = daCircleCtr; break;
        case at_HighlightCirc3Pt: h.Action = daCircle1; break;
        case at_HighlightRect: h.Action = daRect1; break;
        default: h.Action = daHighlightStart; break;
        }
        h.PointList = fPointList;
        h.Color = fLastLineColor;
        h.Style = fLastLineStyle;
        h.Width = fLastLineWidth;
        fAnnotation->AddHighlight(h);
    }
    EndAnnotation();
}

// EndAnnotation leaves the takeoff cursor alone, so it is set to 0 here. That is neither the
// placing nor the selecting cursor, and both mouse handlers then ignore the viewer.
void TdlgAdvDwgMgr_OS::actCancelAnnotationExecute()
{
    if (!fSelectedViewer)
        return;
    EndAnnotation();
    fSelectedViewer->ChangeTakeoffCursor(0);
}

// Works by the cursor first. With the selecting cursor, moving over an object is enough to select
// it, and no click is needed. With the placing cursor the comment box or the rubber line follows
// the mouse, and with any other cursor nothing happens.
void TdlgAdvDwgMgr_OS::MarkupMouseMove(int X, int Y)
{
    if (!fSelectedViewer)
        return;
    const TQMRRealPoint P = fSelectedViewer->PointScreenToDrawing(TPoint(X, Y));
    const TCursor cursor = fSelectedViewer->TakeoffCursor();
    if (cursor == kSelectCursor) {
        fAnnotation->TestSelection(P, P);
        return;
    }
    if (cursor != kPlaceCursor)
        return;
    if (fMoving && fAnnotationType == at_Comment) {
        QMRDrawList->SetCursor(P.X, P.Y);
        return;
    }
    // A moved arrow point is shown between the fixed neighbours that actMoveObjectExecute stored
    // as the band's start and end. This has to come before the switch, which works from
    // fPointList, and a move does not fill that list.
    if (fMoving) {
        QMRRubberband1->Rubberband(QMRRubberband1->RubberbandStart(), P, QMRRubberband1->RubberbandEnd(), true, false,
                                   fMoveCount);
        return;
    }
    switch (fAnnotationType) {
    case at_Comment: QMRDrawList->SetCursor(P.X, P.Y); break;
    case at_Arrow:
    case at_HighlightCtrRad:
    case at_HighlightCirc3Pt:
    case at_HighlightRect:
        // Before the first click there is no point to draw from. An attached arrow has its start
        // already, so its line shows from the first move on.
        if (!fPointList.empty())
            QMRRubberband1->Rubberband(fPointList.back(), P, P, true, false, 1);
        break;
    // An open polygon shows two lines, from the last point to the mouse and from the mouse back to
    // the first point. With one point placed both would be the same line, hence the count: size 1
    // gives 1, size 2 and above give 2.
    case at_HighlightPoly:
        if (!fPointList.empty())
            QMRRubberband1->Rubberband(fPointList.back(), P, fPointList.front(), true, false,
                                       std::min<int>(2, static_cast<int>(fPointList.size())));
        break;
    default: break;
    }
}

// Paints the segment between two placed points right after the click, so it shows without waiting
// for a repaint. The next MarkupDraw paints the whole line again from fPointList.
void TdlgAdvDwgMgr_OS::drawPlacedSegment(const TQMRRealPoint& From, const TQMRRealPoint& To)
{
    QPainter* c = fSelectedViewer ? fSelectedViewer->DrawCanvas() : nullptr;
    if (!c)
        return;
    const QPoint a = fSelectedViewer->PointDrawingToScreen(From);
    const QPoint b = fSelectedViewer->PointDrawingToScreen(To);
    c->save();
    // Xor drawing works on whole pixels; the blended edges of antialiasing would leave traces.
    c->setRenderHint(QPainter::Antialiasing, false);
    c->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    c->setPen(markupPen(fLastLineColor, fLastLineWidth, fLastLineStyle));
    c->drawLine(a, b);
    c->restore();
    // The changed area is widened by the line width plus 2 on each side, so a width of 2 gives a
    // margin of 4. The rectangle is normalized first because a line may run to the left or
    // upwards.
    const int m = fLastLineWidth + 2;
    fSelectedViewer->CanvasChanged(QRect(a, b).normalized().adjusted(-m, -m, m, m));
}

// Adds a point, draws the segment that leads to it and moves the start of the band there. Close
// becomes available when there are more than EnoughForClose points: 1 allows an arrow from its
// second point, 2 a polygon from its third.
void TdlgAdvDwgMgr_OS::placePoint(const TQMRRealPoint& P, int EnoughForClose)
{
    fPointList.push_back(P);
    if (fPointList.size() > 1)
        drawPlacedSegment(fPointList[fPointList.size() - 2], P);
    QMRRubberband1->setRubberbandStart(P);
    if (fPointList.size() == 1)
        QMRRubberband1->setRubberbandEnd(P);
    actClose->setEnabled(static_cast<int>(fPointList.size()) > EnoughForClose);
}

// Counts button 1 under the placing cursor and nothing else. A click either drops the object being
// moved or adds a point or a comment of the current type.
void TdlgAdvDwgMgr_OS::MarkupMouseDown(int Button, int X, int Y)
{
    if (!fSelectedViewer || Button != 1 || fSelectedViewer->TakeoffCursor() != kPlaceCursor)
        return;
    const TQMRRealPoint P = fSelectedViewer->PointScreenToDrawing(TPoint(X, Y));
    // The xor band has to go before anything else is painted or the points change, since it can be
    // erased only at the place where it was drawn.
    QMRRubberband1->BandOff();
    // One click ends a move. The info is fetched as a copy, changed and handed back through the
    // setter, because changing the copy alone has no effect. An index that no longer fits changes
    // nothing, and the move still ends.
    if (fMoving) {
        if (fAnnotationType == at_Comment && fMoveIndex >= 0 && fMoveIndex < fAnnotation->CommentCount()) {
            TCommentInfo c = fAnnotation->CommentInfo(fMoveIndex);
            c.X = P.X;
            c.Y = P.Y;
            fAnnotation->setCommentInfo(fMoveIndex, c);
        } else if (fAnnotationType == at_Arrow && fMoveIndex >= 0 && fMoveIndex < fAnnotation->ArrowCount()) {
            TArrowInfo a = fAnnotation->ArrowInfo(fMoveIndex);
            if (fMovePoint >= 0 && fMovePoint < static_cast<int>(a.PointList.size())) {
                a.PointList[std::size_t(fMovePoint)] = P;
                fAnnotation->setArrowInfo(fMoveIndex, a);
            }
        }
        EndAnnotation();
        return;
    }
    switch (fAnnotationType) {
    case at_Comment: {
        QMRDrawList->SetCursor(-1, -1);
        TCommentInfo c;
        c.Action = daAnnotateStart;
        c.X = P.X;
        c.Y = P.Y;
        c.Width = AnnotateDlg->LineWidth();
        c.Style = AnnotateDlg->LineStyle();
        c.Comment = AnnotateDlg->Lines();
        c.Font = AnnotateDlg->AnnotationFont();
        fAnnotation->AddComment(c);
        EndAnnotation();
        break;
    }
    case at_Arrow: placePoint(P, 1); break;
    case at_HighlightPoly: placePoint(P, 2); break;
    // Two points complete this circle. The second one is not more than 2, so placePoint leaves
    // Close disabled, and the figure is closed from here.
    case at_HighlightCtrRad:
        placePoint(P, 2);
        if (fPointList.size() >= 2)
            actCloseExecute();
        break;
    // The third point completes the figure. placePoint enables Close at 3 points, but
    // actCloseExecute runs at once, and its EndAnnotation disables it again.
    case at_HighlightCirc3Pt:
    case at_HighlightRect:
        placePoint(P, 2);
        if (fPointList.size() >= 3)
            actCloseExecute();
        break;
    default: break;
    }
}

// Paints the finished annotations and then, over them, the points still being placed. Scale,
// resolution and zoom are set on each call, as they may have changed since the last paint or
// belong to the other viewer.
void TdlgAdvDwgMgr_OS::MarkupDraw()
{
    if (!fSelectedViewer || fDrawingListOS->Count() == 0)
        return;
    QPainter* canvas = fSelectedViewer->DrawCanvas();
    if (!canvas)
        return;
    TQPainterAnnotationCanvas c(*canvas);
    fAnnotation->setCanvas(&c);
    fAnnotation->setScale(fSelectedViewer->Scale());
    fAnnotation->setDpiX(fSelectedViewer->DpiX());
    fAnnotation->setZoom(AnnotationZoom());
    fAnnotation->Draw();
    // The canvas wrapper is a local object. Without this reset fAnnotation would keep a pointer to
    // it after the return.
    fAnnotation->setCanvas(nullptr);
    if (!ViewerMouseIF->Enabled() || fPointList.empty())
        return;
    QPolygon poly;
    for (const TQMRRealPoint& p : fPointList)
        poly << fSelectedViewer->PointDrawingToScreen(p);
    // Here the line is painted with an ordinary pen and not as xor, because a repaint has no
    // earlier figure to cancel.
    canvas->save();
    canvas->setPen(markupPen(fLastLineColor, fLastLineWidth, fLastLineStyle));
    canvas->drawPolyline(poly);
    canvas->restore();
    // Puts the band's start back on the last placed point, so the next mouse move continues from
    // there.
    QMRRubberband1->setRubberbandStart(fPointList.back());
    if (fPointList.size() == 1)
        QMRRubberband1->setRubberbandEnd(fPointList.back());
}

// ---------------------------------------------------------------------------
// Selecting, editing, deleting and moving
// ---------------------------------------------------------------------------

void TdlgAdvDwgMgr_OS::actSelectObjectExecute()
{
    // Selecting adds no points, so the type is cleared, and with it what a mouse move would draw.
    // The form stays in this mode until an edit, a deletion, a drop after a move or a Cancel
    // reaches EndAnnotation, which sets the disabled actions again.
    fAnnotationType = at_None;
    // Cancel goes off here, but popDrawingPopup turns it on again when the menu opens under the
    // selecting cursor.
    actCancelAnnotation->setEnabled(false);
    actClose->setEnabled(false);
    for (TAction* a : {actAddComment, actAddArrow, actAddHighlight, actAddHighlightPolygon, actAddHighlightCircleCR,
                       actAddHighlightCircle3Pt, actAddHighlightRectangle, actOpenDrawing, actRotateDrawing,
                       actScaleDrawing})
        a->setEnabled(false);
    ViewerMouseIF->setEnabled(true);
    if (fSelectedViewer)
        fSelectedViewer->InvalidateControl();
    QMRDrawList->setShowPoints(true);
    ViewerMouseIF->ChangeTakeoffCursor(kSelectCursor);
}

// Sets the menu entries for the moment it opens. Edit, delete and move make sense only under the
// selecting cursor, with something selected. Without a viewer their state stays as it was, and
// only the layers entry is updated.
void TdlgAdvDwgMgr_OS::popDrawingPopup()
{
    if (fSelectedViewer) {
        if (fSelectedViewer->TakeoffCursor() == kSelectCursor) {
            const TAnnotationSelection sel = fAnnotation->Selected();
            actDeleteObject->setEnabled(sel != ats_None);
            actEditObject->setEnabled(actDeleteObject->isEnabled());
            actSelectObject->setEnabled(false);
            actCancelAnnotation->setEnabled(true);
            if (sel == ats_Comment) {
                actMoveObject->setText(QStringLiteral("Move Object"));
                actMoveObject->setEnabled(true);
            } else if (sel == ats_Arrow) {
                actMoveObject->setText(QStringLiteral("Move Point"));
                // Point 0 of an arrow attached to comment 3 cannot be moved, while its point 1
                // can. On an arrow whose Associated is -1 each point can be moved.
                const TArrowInfo a = fAnnotation->ArrowInfo(fAnnotation->SelectedIndex());
                // The first point of an attached arrow stays on its comment.
                actMoveObject->setEnabled(fAnnotation->SelectedPoint() > 0 || a.Associated == -1);
            } else {
                // Covers highlights and an empty selection alike; actMoveObjectExecute handles
                // comments and arrows only.
                actMoveObject->setEnabled(false);
            }
        } else {
            for (TAction* a : {actDeleteObject, actEditObject, actMoveObject})
                a->setEnabled(false);
        }
    }
    // isHidden tells whether a toolbar itself was hidden. isVisible would also be false while one
    // of its parents is not on screen.
    const bool layers = !atbCAD->isHidden() || !atbVectorPDF->isHidden();
    actShowLayers->setVisible(layers);
    if (fLayersSeparator)
        fLayersSeparator->setVisible(layers);
}

// Each case copies the object's info, runs the dialog on the copy and writes it back only on OK.
// The presets for new markup are not touched. EndAnnotation follows in either case, so a cancelled
// dialog also ends the selection.
void TdlgAdvDwgMgr_OS::actEditObjectExecute()
{
    const int index = fAnnotation->SelectedIndex();
    switch (fAnnotation->Selected()) {
    case ats_Comment: {
        TCommentInfo c = fAnnotation->CommentInfo(index);
        AnnotateDlg->setTakeoffCell(false);
        AnnotateDlg->setText(c.Comment.isEmpty() ? QString() : c.Comment.join(QStringLiteral("\r\n")));
        AnnotateDlg->setAnnotationFont(c.Font);
        // A comment's colour is kept in its font. It is loaded into the dialog as the line colour
        // and goes back into the font after OK.
        AnnotateDlg->setLineColor(c.Font.Color());
        AnnotateDlg->setLineWidth(c.Width);
        AnnotateDlg->setLineStyle(c.Style);
        AnnotateDlg->setZoom(AnnotationZoom());
        if (AnnotateDlg->Execute()) {
            c.Comment = AnnotateDlg->Lines();
            c.Font = AnnotateDlg->AnnotationFont();
            c.Font.setColor(AnnotateDlg->LineColor());
            c.Width = AnnotateDlg->LineWidth();
            c.Style = AnnotateDlg->LineStyle();
            fAnnotation->setCommentInfo(index, c);
        }
        break;
    }
    case ats_Arrow: {
        TArrowInfo a = fAnnotation->ArrowInfo(index);
        TLineStyleRequest r;
        r.LineColor = a.Color;
        r.LineStyle = a.Style;
        r.LineWidth = a.Width;
        r.AssociatedComment = a.Associated;
        r.AssociatedLocation = a.AssociatedPosition;
        if (runLineDialog(r, true)) {
            a.Color = r.LineColor;
            a.Style = r.LineStyle;
            a.Width = r.LineWidth;
            a.Associated = r.AssociatedArrow ? r.AssociatedComment : -1;
            // An arrow that is no longer attached gets position 0, the same pair of values that
            // actCloseExecute gives a new free arrow.
            a.AssociatedPosition = r.AssociatedArrow ? r.AssociatedLocation : 0;
            fAnnotation->setArrowInfo(index, a);
        }
        break;
    }
    case ats_Highlight: {
        THighlightInfo h = fAnnotation->HighlightInfo(index);
        TLineStyleRequest r;
        r.Caption = highlightCaption(at_None);
        r.LineColor = h.Color;
        r.LineStyle = h.Style;
        r.LineWidth = h.Width;
        if (runLineDialog(r, false)) {
            h.Color = r.LineColor;
            h.Style = r.LineStyle;
            h.Width = r.LineWidth;
            fAnnotation->setHighlightInfo(index, h);
        }
        break;
    }
    default: break;
    }
    EndAnnotation();
}

// The order matters: EndAnnotation clears the selection, and after that nothing would be left to
// delete. It also counts the annotations again, so Select Object goes off when the last one is
// gone.
void TdlgAdvDwgMgr_OS::actDeleteObjectExecute()
{
    fAnnotation->DeleteSelected();
    EndAnnotation();
}

// Starts a move that the next click ends. The object is remembered by index and stays unchanged
// until then, so a Cancel leaves it where it was.
void TdlgAdvDwgMgr_OS::actMoveObjectExecute()
{
    if (!fSelectedViewer)
        return;
    const int index = fAnnotation->SelectedIndex();
    if (fAnnotation->Selected() == ats_Comment) {
        fMoving = true;
        QMRDrawList->SetCursor(-1, -1);
        fMoveIndex = index;
        const TCommentInfo c = fAnnotation->CommentInfo(index);
        // The comment's box is in screen coordinates, and subtracting the anchor makes it relative
        // to the mouse. With the anchor at (200, 150), a box from 200 to 300 and 150 to 190
        // becomes 0 to 99 and 0 to 39; the -1 is there because QRect includes its last pixel.
        const TPoint anchor = fSelectedViewer->PointDrawingToScreen(TQMRRealPoint(c.X, c.Y));
        QMRDrawList->setAnnotateCursor(QRect(QPoint(c.Box.Left - anchor.x(), c.Box.Top - anchor.y()),
                                             QPoint(c.Box.Right - anchor.x() - 1, c.Box.Bottom - anchor.y() - 1)));
        fAnnotationType = at_Comment;
        ViewerMouseIF->ChangeTakeoffCursor(kPlaceCursor);
        QMRDrawList->setShowPoints(false);
        QMRDrawList->setDrawAnnotateCursor(true);
        BeginAnnotation();
    } else if (fAnnotation->Selected() == ats_Arrow) {
        const TArrowInfo a = fAnnotation->ArrowInfo(index);
        // A band needs a neighbour to start from, so an arrow with fewer than two points or an
        // index outside the list is left alone before any state is set.
        const int n = static_cast<int>(a.PointList.size());
        const int point = fAnnotation->SelectedPoint();
        if (n < 2 || point < 0 || point >= n)
            return;
        fMoving = true;
        fMoveIndex = index;
        fMovePoint = point;
        QMRDrawList->SetCursor(-1, -1);
        const auto at = [&a](int i) { return a.PointList[std::size_t(i)]; };
        // An end point has one neighbour, so one line is drawn and both band ends lie on that
        // neighbour. For the first point that is point 1, for the last one point n - 2.
        if (point == 0) {
            fMoveCount = 1;
            QMRRubberband1->setRubberbandStart(at(1));
            QMRRubberband1->setRubberbandEnd(at(1));
        } else if (point == n - 1) {
            fMoveCount = 1;
            QMRRubberband1->setRubberbandStart(at(n - 2));
            QMRRubberband1->setRubberbandEnd(at(n - 2));
        } else {
            // An inner point hangs between two lines. With three points and point 1 moved, the
            // band runs from point 0 to the mouse and on to point 2.
            fMoveCount = 2;
            QMRRubberband1->setRubberbandStart(at(point - 1));
            QMRRubberband1->setRubberbandEnd(at(point + 1));
        }
        fAnnotationType = at_Arrow;
        QMRDrawList->setShowPoints(false);
        QMRRubberband1->setCanvas(fSelectedViewer->DrawCanvas());
        ViewerMouseIF->ChangeTakeoffCursor(kPlaceCursor);
        // Comes last, because it turns the router on: the first mouse move must find the type, the
        // count and both band ends set.
        BeginAnnotation();
    }
}
