/*
 * Converts font height to points and back, rounded: -11 pixels at 96 PPI is 8.
 */
#include "platform/core/graphic_records.h"

#include "platform/core/numbers.h"

namespace platform {

int TFont::Size() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::setSize(int points)
{
    height_ = -MulDiv(points, pixelsPerInch_, 72);
}

} // namespace platform
