#pragma once
// A read-only box that shows one measured value (count, length, area).
// Setting its text only stores it and schedules a repaint, so a line
// thousands of points long updates its boxes at every point without
// laying text out each time.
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

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString fText;
};
