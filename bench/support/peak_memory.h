#pragma once
// The process's resident size and its peak, for benches that measure the
// memory an operation takes: reset the peak (clear_refs 5) before it and
// read it (VmHWM) after; all in bytes.
#include <QByteArray>
#include <QFile>

#include <cstring>
#include <fstream>

namespace benchsupport {

inline qint64 StatusKb(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
inline qint64 PeakBytes() { return StatusKb("VmHWM:") * 1024; }
inline qint64 ResidentBytes() { return StatusKb("VmRSS:") * 1024; }

} // namespace benchsupport
