#pragma once
// Opens a CAD file by its extension: DXF (ASCII or binary) and the HPGL
// family are read; DWG and DWF have no reader here and are refused with a
// text that names the format. Only regular files are opened. A DXF drawing's
// external references and image definitions are resolved on load.
//
// Example:
//   cad::ReadResult r = cad::loadCadFile("/plans/site.dxf", options);
//   if (!r.drawing) report(r.error);
#include "platform/cad/cad_dxf_reader.h"
#include "platform/cad/cad_references.h"

namespace cad {

struct LoadOptions {
    Limits limits;
    ReferenceResolver references;
};

enum class CadFormat { Dxf, Hpgl, Dwg, Dwf, Unknown };
CadFormat formatOf(const QString& path);

ReadResult loadCadFile(const QString& path, const LoadOptions& options = {});

} // namespace cad
