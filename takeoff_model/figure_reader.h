#pragma once
// The figure reader: the lines of a point list as figure steps, decoded once
// through the point list's action table (FigureRoleOf, the markup sets).
// Painting on screen, the preview, printing and the outline of the object
// being edited read a cell through it; they differ in their mapping, their
// pens and what they draw for each step.
//
//   for (const TFigureStep& s : ReadFigureSteps(list))
//       switch (s.Role) { case TFigureRole::Start: ...; case TFigureRole::LineTo: ...; }
#include "takeoff_model/point_list.h"

#include <QPoint>

#include <vector>

struct TFigureStep {
    int Line = 0;                         // the line of the point list
    TDrawAction Action = daNone;          // as read (daNone when not a number)
    TFigureRole Role = TFigureRole::None;
    TQMRRealPoint Point;                  // the line's drawing point
    bool Negative = false;                // starts a figure that is taken off
    int Control = 0;                      // of a curve point: its index 0 .. 3
    bool Annotation = false;              // a line the annotation painter reads
    bool Markup = false;                  // a markup line (IsMarkupAction)
};

// The step of one line read already: its number, action and point.
TFigureStep FigureStepOf(int Line, int Action, const TQMRRealPoint& Point);

// The steps of lines First .. Last of List (clamped to its lines; Last -1:
// to the end).
std::vector<TFigureStep> ReadFigureSteps(const TQMRPointList& List, int First = 0, int Last = -1);

// The lines picked with line Line of List (PickExtentOf its action): its
// figure's first and last line into First and Last, not clamped to the list;
// false, with First and Last as they were, for an action that picks nothing.
// A Figure extent moves List's cursor (FindFirst, FindLast).
bool PickedFigureLines(TQMRPointList& List, int Line, int& First, int& Last);

// The arc from From through Mid to To in device pixels: its inner points and
// To, appended to Out (To alone when the three points have no circle).
// Segments is the number of points of the arc, ends included: the arc's own
// count (the 1/145 turns its sweep covers, at least 3; ArcThrough3Points) in
// the first form, a given count in the second (To alone below 2).
void AppendArcThrough(std::vector<QPoint>& Out, const QPoint& From, const QPoint& Mid, const QPoint& To);
void AppendArcThrough(std::vector<QPoint>& Out, const QPoint& From, const QPoint& Mid, const QPoint& To,
                      int Segments);
