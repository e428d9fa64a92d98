#pragma once
// A read-only box that shows one measured value (count, length, area).
// Setting its text only stores it and schedules a repaint, so a line
// thousands of points long updates its boxes at every point without
// laying text out each time.
#include "platform/core/graphic_records.h"

#include <QFrame>
#include <QString>

class TMeasureBox : public QFrame {
    Q_OBJECT
public:
    explicit TMeasureBox(QWidget* parent = nullptr);

    const QString& text() const { return fText; }
    void setText(const QString& Text);
    void clear() { setText(QString()); }

    QSize sizeHint() const override;

    // The colour of the box's border (clNone: the style's frame).
    platform::TColor BorderColor() const { return fBorderColor; }
    void setBorderColor(platform::TColor Color);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString fText;
    platform::TColor fBorderColor = platform::clNone;
};
