#pragma once
// The mouse pointer's screen position, read and moved through an
// installable mover so that tests can record the moves. Moving is best
// effort: some window systems (Wayland) refuse it, and then nothing happens.
//
//   platform::CurrentPointer().SetPos(QPoint(400, 300)); // global pixels
#include <QPoint>

#include <memory>
#include <vector>

namespace platform {

class PointerMover {
public:
    virtual ~PointerMover() = default;
    virtual QPoint Pos() const = 0;
    virtual void SetPos(const QPoint& global) = 0;
};

// The installed mover, else the one over QCursor.
PointerMover& CurrentPointer();
// Installs a mover (null restores QCursor's) and returns the previous one.
std::unique_ptr<PointerMover> SetPointerMover(std::unique_ptr<PointerMover> mover);

// Keeps a position and records every move (tests).
class RecordingPointer : public PointerMover {
public:
    QPoint Pos() const override { return fPos; }
    void SetPos(const QPoint& global) override
    {
        fPos = global;
        Moves.push_back(global);
    }
    void Place(const QPoint& global) { fPos = global; }
    std::vector<QPoint> Moves;

private:
    QPoint fPos;
};

// Installs a RecordingPointer for its lifetime.
class ScopedRecordingPointer {
public:
    ScopedRecordingPointer();
    ~ScopedRecordingPointer();
    ScopedRecordingPointer(const ScopedRecordingPointer&) = delete;
    ScopedRecordingPointer& operator=(const ScopedRecordingPointer&) = delete;
    RecordingPointer& pointer() { return *fPointer; }

private:
    RecordingPointer* fPointer;
    std::unique_ptr<PointerMover> fPrevious;
};

} // namespace platform
