#pragma once
// TdlgAdvRotate ("Rotation"): asks for the angle, in degrees with two
// decimals, by which the takeoff window rotates the drawing. Three up-downs
// step the units, tenths and hundredths; a tenth or hundredth stepped below
// 0 or above 9 carries into the position above it. The edit always shows
// "<units>.<tenths><hundredths>" after a step and may also be typed in.
// Rotation is the typed value in hundredths of a degree, rounded (halves to
// even), so 0.29 gives exactly 29; positive is counterclockwise.
#include "foundation/base_dialog.h"
#include "takeoff_windows/up_down.h"

class TdlgAdvRotate : public TdlgAdvBaseNP {
    Q_OBJECT
public:
    explicit TdlgAdvRotate(QWidget* parent = nullptr);

    // Hundredths of a degree; 0 when the edit holds no number.
    int Rotation() const;

    TQMRAdvUpDown* udUnits = nullptr;
    TQMRAdvUpDown* udTenths = nullptr;
    TQMRAdvUpDown* udHundredths = nullptr;
    TQMRAdvEdit* numRotate = nullptr;
    QLabel* lblInstruction = nullptr;
    QLabel* lblCaption = nullptr;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void positionsChanged();
    // Refuses a step of `from` to -1 or 10 and carries it into `into`.
    void carry(TQMRAdvUpDown* into, TQMRAdvUpDown* from, int NewPosition, bool& AllowChange);
};
