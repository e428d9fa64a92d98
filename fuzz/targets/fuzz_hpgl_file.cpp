// HPGL plot files: read twice, the same drawing or the same error, within
// the time limit whatever the file claims.
#include "fuzz/fuzz_support.h"
#include "platform/cad/cad_hpgl_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const cad::ReadResult first = cad::readHpgl(bytes);
    const cad::ReadResult second = cad::readHpgl(bytes);
    FUZZ_CHECK_EQ(second.error, first.error);
    FUZZ_CHECK_EQ(static_cast<bool>(second.drawing), static_cast<bool>(first.drawing));
    FUZZ_CHECK(first.drawing || !first.error.isEmpty(), "a refused plot says why");
    return 0;
}
