// HPGL plot files: read twice, the same drawing or the same error, within
// the time limit whatever the file claims.
#include "fuzz/cad_reader_check.h"
#include "platform/cad/cad_hpgl_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::checkCadReader([](const QByteArray& b) { return cad::readHpgl(b); }, fuzz::bytes(data, size));
    return 0;
}
