#pragma once
// TQMRAdvUpDown: a themed up-down control (a pair of arrow buttons holding a
// position between Min and Max). With a border colour (anything but clNone)
// a one-pixel outline in that colour is drawn around the client rectangle
// after the arrows; a form styler sets that colour from its style.
//
// A step asks OnChanging first (the handler may refuse it, for example to
// carry into another control) and then raises OnChange. Setting Position
// directly also raises both.
#include "foundation/qmr_base_const.h"

#include <QWidget>

#include <functional>

class TQMRAdvUpDown : public QWidget {
    Q_OBJECT
public:
    static constexpr TColor clNone = 0x1FFFFFFF;

    explicit TQMRAdvUpDown(QWidget* parent = nullptr);

    TColor BorderColor() const { return fBorderColor; }
    void setBorderColor(TColor v);
    int Min() const { return fMin; }
    int Max() const { return fMax; }
    void setRange(int Min, int Max);
    int Position() const { return fPosition; }
    // Asks OnChanging; when allowed stores the position and raises OnChange.
    void setPosition(int Value);
    void StepUp() { setPosition(fPosition + 1); }
    void StepDown() { setPosition(fPosition - 1); }

    // The form styler's call: the border takes the style's border colour.
    void SetComponentStyle(TTMSStyle AStyle);

    // (new position, allow); clearing allow refuses the change.
    std::function<void(int NewPosition, bool& AllowChange)> OnChanging;
    std::function<void()> OnChange;

    QSize sizeHint() const override { return {17, 24}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TColor fBorderColor = clNone;
    int fMin = 0;
    int fMax = 100;
    int fPosition = 0;
};
