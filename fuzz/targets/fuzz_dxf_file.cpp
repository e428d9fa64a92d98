// DXF drawings (ASCII and binary): read twice, the same drawing or the same
// error, within the time limit whatever the file claims.
#include "fuzz/cad_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    fuzz::checkCadReader([](const QByteArray& b) { return cad::readDxf(b); }, bytes);
    if (cad::isBinaryDxf(bytes)) {
        QString error;
        (void)cad::binaryDxfToAscii(bytes, &error);
    }
    (void)cad::decodeDxfEscapes(fuzz::text(data, size));
    return 0;
}
