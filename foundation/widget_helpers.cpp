/*
 * Tests points against a control, computes a preview zoom, enlarges image lists and looks up style
 * colours. The functions keep no state and share only constants. While a list is rescaled, one
 * colour key both fills the image backgrounds and is named as the mask, so the two uses must stay
 * equal. Colour numbers are in blue-green-red order.
 */
#include "foundation/widget_helpers.h"

#include "platform/core/numbers.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

// The colour key of image-list backgrounds and masks ($008080).
const QColor kImageListKey(0x80, 0x80, 0x00);

} // namespace

bool PointInControl(const QWidget* Control, QPoint& P)
{
    if (!Control)
        return false;
    const QRect g = Control->geometry();
    const int left = g.x(), top = g.y();
    // Unlike QRect::right(), this is one past the last pixel and still counts as inside: a control
    // at (10, 20) sized 100 x 50 accepts (110, 70) and turns it into (100, 50).
    const int right = left + g.width(), bottom = top + g.height();
    if (P.x() < left || P.x() > right || P.y() < top || P.y() > bottom)
        return false;
    P -= QPoint(left, top);
    return true;
}

double GetSizeRatio(int Area)
{
    if (Area <= 0)
        return 3.0;
    // An Area of 4,000,000 gives sqrt(2.0808) = 1.4425, which times 100 rounds to 144 and yields
    // 1.44; 500,000 gives 4.08 and is cut to 3.
    const double r = static_cast<double>(platform::Round(std::sqrt(8323072.0 / Area) * 100.0)) / 100.0;
    return r > 3.0 ? 3.0 : r;
}

void ScaleImageListToDPI(platform::ImageList& ImageList, int FromDPI, int ToDPI, bool ShowInfo)
{
    if (ToDPI == -1)
        ToDPI = platform::ScreenPixelsPerInch();
    // Comes before the checks below, so the message appears even when the list is then left
    // unchanged.
    if (ShowInfo) {
        platform::MessageRequest req;
        req.Text = QStringLiteral("Input ImageSize: %1 X %2\nInputDPI: %3\nOutputDPI: %4")
                       .arg(ImageList.Height())
                       .arg(ImageList.Width())
                       .arg(FromDPI)
                       .arg(ToDPI);
        req.Kind = platform::MessageKind::Information;
        req.Buttons = {platform::modal::Ok};
        platform::PresentMessage(req);
    }
    if (ToDPI == FromDPI)
        return;
    const int oldW = ImageList.Width();
    const int oldH = ImageList.Height();
    // A zero or negative DPI makes MulDiv give a value that is not larger,
    // so such a list is left alone.
    const int newH = platform::MulDiv(oldH, ToDPI, FromDPI);
    if (newH <= oldH)
        return;
    const int newW = platform::MulDiv(oldW, ToDPI, FromDPI);
    if (newW <= 0)
        return;
    // The loop draws from this copy because the list itself is resized and refilled.
    const platform::ImageList copy = ImageList;
    const double ratio = static_cast<double>(ToDPI) / FromDPI;

    ImageList.SetSize(newW, newH);
    ImageList.setColorDepth(8);
    for (int i = 0; i < copy.Count(); ++i) {
        QImage source(oldW, oldH, QImage::Format_ARGB32);
        source.fill(kImageListKey);
        {
            QPainter p(&source);
            p.drawImage(0, 0, copy.Image(i));
        }
        QImage target(newW, newH, QImage::Format_ARGB32);
        target.fill(kImageListKey);
        {
            QPainter p(&target);
            // From 96 to 115 DPI the ratio is 1.198, so a 16-pixel image is centred in 19 pixels
            // at offset 1; from 96 to 120 it is 1.25 and the image is stretched over 19 of 20
            // pixels.
            if (ratio <= 1.2)
                p.drawImage((newW - oldW) / 2, (newH - oldH) / 2, source);
            else // the rectangle (0, 0, new width - 1, new height - 1)
                p.drawImage(QRect(0, 0, newW - 1, newH - 1), source);
        }
        ImageList.AddMasked(target, kImageListKey);
    }
}

// ---------------------------------------------------------------------------

TColor StyleBorderColor(int Style)
{
    return Style == tsOffice2019Gray ? 0xD4D4D4 : 0xE4E3E2;
}

TColor StyleButtonColor(int Style)
{
    // Styles 4, 8 and 20, and numbers outside 0 to 26, have no case and take the default.
    switch (Style) {
    case 0: return 0xE3B28D;
    case 1: return 0x447A63;
    case 2: return 0x927476;
    case 3: return 0xC9D1D5;
    case 5: return 0x6E6E6D;
    case 6: return 0xB9D8DC;
    case 7: return 0x828F92;
    case 9: return 0xE7DCD5;
    case 10: return 0xFDF8F1;
    case 11: return 0xFCEBDC;
    case 12: return platform::clBtnFace;
    case 13: return 0xF0DAC7;
    case 14: return 0xEDE5E0;
    case 15: return 0x919191;
    case 16: return 0xF7F6F5;
    case 17: return 0xFFFFFF;
    case 18: return 0xF6F6F6;
    case 19: return 0xE5E5E5;
    case 21: return 0xFFFFFF;
    case 22: return 0xE5E5E5;
    case 23: return 0x000000;
    case 24: return 0xFFFFFF;
    case 25: return 0xE5E5E5;
    case 26: return 0x000000;
    default: return 0xFDEADA;
    }
}

