#pragma once
// Small PDF files written by the tests (QPdfWriter).
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace testsupport {

// A PDF of `pages` pages of `widthIn` x `heightIn` inches; the left half of
// every page is black, the right half blank (no background of its own).
inline bool WriteHalfBlackPdf(const QString& path, int pages, double widthIn, double heightIn)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(widthIn, heightIn), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i)
            writer.newPage();
        painter.fillRect(QRectF(0, 0, widthIn * 72 / 2, heightIn * 72), Qt::black);
    }
    return painter.end();
}

} // namespace testsupport
