// DXF drawings (ASCII and binary): read twice, the same drawing or the same
// error, within the time limit whatever the file claims.
#include "fuzz/fuzz_support.h"
#include "platform/cad/cad_dxf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const cad::ReadResult first = cad::readDxf(bytes);
    const cad::ReadResult second = cad::readDxf(bytes);
    FUZZ_CHECK_EQ(second.error, first.error);
    FUZZ_CHECK_EQ(static_cast<bool>(second.drawing), static_cast<bool>(first.drawing));
    FUZZ_CHECK(first.drawing || !first.error.isEmpty(), "a refused drawing says why");
    if (cad::isBinaryDxf(bytes)) {
        QString error;
        (void)cad::binaryDxfToAscii(bytes, &error);
    }
    (void)cad::decodeDxfEscapes(fuzz::text(data, size));
    return 0;
}
