#pragma once
// Helpers shared by the fuzz targets.
//
// Each target defines LLVMFuzzerTestOneInput: it reads the input with one of
// the system's readers, must not crash, and checks that what the matching
// writer makes of the values read reads back to the same values. A failed
// check prints what differs and aborts, which libFuzzer reports as a crash
// and the plain runner as a failed test.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace fuzz {

[[noreturn]] void fail(const char* check, const char* file, int line, const std::string& detail);

// The input as bytes and as text (UTF-8, invalid sequences replaced).
inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of this process for file readers (removed at exit).
QString scratchFolder();

// Text for a failure message, cut to a readable length.
std::string show(const QString& s);

} // namespace fuzz

#define FUZZ_CHECK(cond, detail)                                                                                   \
    do {                                                                                                             \
        if (!(cond))                                                                                                 \
            ::fuzz::fail(#cond, __FILE__, __LINE__, (detail));                                                       \
    } while (false)

#define FUZZ_CHECK_EQ(a, b)                                                                                          \
    do {                                                                                                             \
        const auto& fuzzA_ = (a);                                                                                    \
        const auto& fuzzB_ = (b);                                                                                    \
        if (!(fuzzA_ == fuzzB_))                                                                                     \
            ::fuzz::fail(#a " == " #b, __FILE__, __LINE__, ::fuzz::describe(fuzzA_) + " vs " + ::fuzz::describe(fuzzB_)); \
    } while (false)

namespace fuzz {
inline std::string describe(const QString& s)
{
    return show(s);
}
inline std::string describe(const QByteArray& s)
{
    return show(QString::fromLatin1(s.toHex(' ')));
}
template <class T> std::string describe(const T& v)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return std::to_string(static_cast<long double>(v));
    else
        return "(value)";
}
} // namespace fuzz
