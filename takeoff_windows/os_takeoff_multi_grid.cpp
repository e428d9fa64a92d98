// The multi-drawing takeoff window: the measuring grid over the drawing
// (View > Grid): three step items built from the drawing's scale, "None" and
// the grid colour.
#include "takeoff_windows/os_takeoff_multi.h"

#include "drawing_management/shell_open.h"
#include "takeoff_model/draw_list_n.h"
#include "takeoff_model/ui/colour_dialog.h"

#include <QMenu>

#include <cmath>

// Rounds a short paper length, taken at the drawing's scale, to a handy number and doubles it
// twice. With units 2 and a factor of 100, 5 mm becomes 500 mm, shown as 50 cm. The steps are 50,
// 100 and 200 cm, with tags 500, 1000 and 2000.
std::array<TGridStep, 3> GridSteps(int Units, double Factor)
{
    double v = 0;
    QString unit;
    int multiplier = 1;
    if (Units == 2) {
        // The real length of 5 mm on paper, in millimetres.
        v = Factor * 5;
        if (v > 1000) {
            v /= 1000;
            unit = QStringLiteral("m");
            // The multiplier turns a step in the caption's unit back into millimetres, so metric
            // tags compare whatever unit is shown. For feet the tag counts hundredths.
            multiplier = 1000;
        } else if (v > 100) {
            v /= 10;
            unit = QStringLiteral("cm");
            multiplier = 10;
        } else {
            unit = QStringLiteral("mm");
        }
    } else {
        // The real length of a quarter inch on paper, in feet.
        v = Factor * 0.25 / 12;
        unit = QStringLiteral("'");
        multiplier = 100;
    }
    long long e = 1;
    // Dividing by ten leaves a leading value of at most 10 and collects the power in e: 50 becomes
    // 5 with e at 10. The bound on e limits the number of rounds.
    while (std::nearbyint(v) > 10 && e < (1LL << 50)) {
        v /= 10;
        e *= 10;
    }
    const auto c = static_cast<long long>(std::nearbyint(v));
    long long first = 0;
    const int ratio = 2;
    // A value that rounds to 0 still gives 1, so no step gets tag 0, which means no grid. In
    // between, 4 goes up to 5 and 7 to 8.
    if (c < 2)
        first = 1;
    else if (c <= 3)
        first = 2;
    else if (c <= 6)
        first = 5;
    else if (c <= 8)
        first = 8;
    else
        first = 10;
    std::array<TGridStep, 3> steps;
    long long step = first * e;
    for (TGridStep& s : steps) {
        s.Caption = QString::number(step) + unit;
        s.Tag = step * multiplier;
        step *= ratio;
    }
    return steps;
}

void TfrmAdvOSTakeoffMulti::CreateGridMenu()
{
    mnuViewGrid = new QMenu(QStringLiteral("Grid"), this);
    mnuViewGrid->setObjectName(QStringLiteral("mnuViewGrid"));
    auto addItem = [this](const QString& caption, long long tag) {
        QAction* a = mnuViewGrid->addAction(caption);
        a->setCheckable(true);
        a->setData(tag);
        // The tag is read at the click, not when connecting, because mnuViewGridPopup replaces it
        // each time the menu opens.
        QObject::connect(a, &QAction::triggered, this, [this, a] { mnuViewGridClick(a->data().toLongLong()); });
        return a;
    };
    mnuViewGridNone = addItem(QStringLiteral("None"), 0);
    for (QAction*& a : mnuViewGridSteps)
        a = addItem(QString(), 0);
    mnuViewGrid->addSeparator();
    mnuViewGridColor = mnuViewGrid->addAction(QStringLiteral("Color"));
    mnuViewGridColor->setStatusTip(QStringLiteral("Select the grid color"));
    mnuViewGridColor->setToolTip(QStringLiteral("Select the grid color"));
    QObject::connect(mnuViewGridColor, &QAction::triggered, this, [this] { mnuViewGridColorClick(); });
    QObject::connect(mnuViewGrid, &QMenu::aboutToShow, this, [this] { mnuViewGridPopup(); });
    if (mnuView)
        mnuView->addMenu(mnuViewGrid);
}

void TfrmAdvOSTakeoffMulti::mnuViewGridPopup()
{
    const int units = QMRDrawListOS1->Units();
    const std::array<TGridStep, 3> steps = GridSteps(units, QMRDrawListOS1->Factor());
    const bool draw = QMRDrawListOS1->DrawGrid();
    mnuViewGridNone->setChecked(!draw);
    const double size = QMRDrawListOS1->GridSize() * (units == 2 ? 1000 : 100);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        mnuViewGridSteps[i]->setText(steps[i].Caption);
        mnuViewGridSteps[i]->setData(steps[i].Tag);
        // Rounding absorbs floating-point error from storing the tag as a fraction. A size that
        // matches no current step leaves all three unchecked.
        mnuViewGridSteps[i]->setChecked(draw && std::llround(size) == steps[i].Tag);
    }
}

// Tag 0 hides the grid and keeps its last size. With units 2, tag 500 is stored as 0.5.
void TfrmAdvOSTakeoffMulti::mnuViewGridClick(long long Tag)
{
    QMRDrawListOS1->setDrawGrid(Tag != 0);
    if (Tag != 0) {
        const int units = QMRDrawListOS1->Units();
        QMRDrawListOS1->setGridSize(units == 1 || units == 3 ? Tag / 100.0 : Tag / 1000.0);
    }
    if (SelectedViewer())
        SelectedViewer()->InvalidateControl();
}

void TfrmAdvOSTakeoffMulti::mnuViewGridColorClick()
{
    if (fbtnBusy)
        return;
    // The flag stops a second click from opening the dialog again while it is still running.
    fbtnBusy = true;
    SelectColorDlg1->setSelectedColor(QMRDrawListOS1->GridColor());
    const bool chosen = SelectColorDlg1->Execute();
    fbtnBusy = false;
    if (!chosen || SelectColorDlg1->SelectedColor() == QMRDrawListOS1->GridColor())
        return;
    QMRDrawListOS1->setGridColor(SelectColorDlg1->SelectedColor());
    if (SelectedViewer())
        SelectedViewer()->InvalidateControl();
}
