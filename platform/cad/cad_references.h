#pragma once
// External references (xref blocks) and image underlays of CAD drawings.
//
// A stored path keeps its text. It is looked up by file name in the
// drawing's folder and the search paths, then through the owner's resolver
// event; a Windows path (drive letter, UNC, ".\") is reduced to its file
// name first, so a host named inside a file is never contacted. Only
// regular files are accepted (no devices, FIFOs or directories), after
// canonicalising. A referenced DXF is read with the same reader and merged
// into its block (its layers and blocks as "BLOCK|name"); references nest
// up to Limits::maxReferenceDepth, and a reference back to a file already
// being read is left unloaded. One drawing loads at most
// Limits::maxReferences reference files and Limits::maxExpanded entities
// from them, nested ones included; the references past that stay unloaded
// with a warning. DWG references stay unloaded.
//
// Example:
//   cad::ReferenceResolver r;
//   r.searchPaths << "/srv/plans/xrefs";
//   QString path = r.resolve("C:\\Plans\\site.dxf", "/srv/plans");
#include "platform/cad/cad_drawing.h"

#include <QStringList>

#include <functional>

namespace cad {

struct ReferenceResolver {
    QStringList searchPaths;
    // Asked last, with the stored path; answers a path or an empty text.
    std::function<QString(const QString& stored)> onResolve;

    // True for "C:\x", "\\host\share\x", ".\x", "..\x" and other paths with backslashes.
    static bool isWindowsPath(const QString& stored);
    // The file name of a stored path, split at both kinds of slash.
    static QString fileNameOf(const QString& stored);
    // The canonical path of a regular file, or empty.
    static QString regularFile(const QString& path);

    QString resolve(const QString& stored, const QString& drawingFolder) const;
};

// Resolves and loads the references and image definitions of a DXF drawing
// read from `canonicalPath`. `chain` lists the files being read (cycles).
void loadReferences(Drawing& drawing, const QString& canonicalPath, const ReferenceResolver& resolver,
                    const QStringList& chain = {});

} // namespace cad
