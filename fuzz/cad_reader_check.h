#pragma once
// The check the CAD readers' fuzz targets share: read twice, the same
// drawing or the same error, and a refused file says why.
#include "fuzz/fuzz_support.h"
#include "platform/cad/cad_dxf_reader.h"

namespace fuzz {

template <class Reader> void checkCadReader(Reader read, const QByteArray& bytes)
{
    const cad::ReadResult first = read(bytes);
    const cad::ReadResult second = read(bytes);
    FUZZ_CHECK_EQ(second.error, first.error);
    FUZZ_CHECK_EQ(static_cast<bool>(second.drawing), static_cast<bool>(first.drawing));
    FUZZ_CHECK(first.drawing || !first.error.isEmpty(), "a refused file says why");
}

} // namespace fuzz
