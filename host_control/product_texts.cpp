#include "host_control/product_texts.h"

namespace host_control {

QString CopyrightLine()
{
    return QStringLiteral("Copyright \u00a9 1998-2026 Quorvane, Inc. All rights reserved.");
}

QStringList CreditsLines()
{
    // The empty string is an entry of its own: it leaves a blank line between the maker and the
    // list of libraries.
    return {
        QStringLiteral("Planquill XL"),
        QStringLiteral("Designed and built by Quorvane, Inc."),
        QString(),
        QStringLiteral("Built with:"),
        QStringLiteral("Qt 6 (widgets, painting, printing, PDF rendering) - The Qt Company Ltd."),
        QStringLiteral("qpdf (PDF objects and content) - Jay Berkenbilt and the qpdf contributors"),
        QStringLiteral("dxflib (DXF drawings) - RibbonSoft GmbH"),
        QStringLiteral("LibTIFF (TIFF images) - Sam Leffler, Silicon Graphics, Inc. and contributors"),
        QStringLiteral("libcurl (HTTPS) - Daniel Stenberg and the curl contributors"),
        QStringLiteral("libcanberra (sounds) - Lennart Poettering and contributors"),
        QStringLiteral("XCB (window lookup) - the X.Org Foundation"),
    };
}

QString LicenceNotice()
{
    // The compiler joins these pieces into one string without line breaks, so each piece but the
    // last ends in a space to keep words apart.
    return QStringLiteral(
        "This program uses Qt 6, qpdf, dxflib, LibTIFF, libcurl, libcanberra and XCB. "
        "Qt and libcanberra are used under the GNU Lesser General Public License version 3 "
        "and 2.1, dxflib under the GNU General Public License version 2, qpdf under the "
        "Apache License 2.0; LibTIFF, libcurl and XCB are used under their permissive "
        "licences (LibTIFF, curl and MIT/X11). Each library's copyright notice and licence "
        "text are installed with the program.");
}

} // namespace host_control
