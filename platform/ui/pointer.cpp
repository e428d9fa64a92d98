/*
 * Holds one process-wide mover slot, empty until a mover is installed; lookups fall back to a
 * QCursor-backed object, and the recording scope swaps its own mover in, then puts the former one
 * back.
 */
#include "platform/ui/pointer.h"

#include <QCursor>

namespace platform {

namespace {

class CursorPointer : public PointerMover {
public:
    QPoint Pos() const override { return QCursor::pos(); }
    void SetPos(const QPoint& global) override { QCursor::setPos(global); }
};

std::unique_ptr<PointerMover>& installed()
{
    static std::unique_ptr<PointerMover> mover;
    return mover;
}

} // namespace

PointerMover& CurrentPointer()
{
    static CursorPointer cursor;
    // The reference dangles once the installed mover is replaced and destroyed, so fetch it anew
    // for each use.
    return installed() ? *installed() : static_cast<PointerMover&>(cursor);
}

std::unique_ptr<PointerMover> SetPointerMover(std::unique_ptr<PointerMover> mover)
{
    std::unique_ptr<PointerMover> previous = std::move(installed());
    installed() = std::move(mover);
    return previous;
}

ScopedRecordingPointer::ScopedRecordingPointer()
{
    auto p = std::make_unique<RecordingPointer>();
    // Taken before the move, which leaves p null; the object keeps its address.
    fPointer = p.get();
    fPrevious = SetPointerMover(std::move(p));
}

ScopedRecordingPointer::~ScopedRecordingPointer()
{
    SetPointerMover(std::move(fPrevious));
}

} // namespace platform
