#pragma once
// Optional content (PDF layers) of one document, read from the default
// configuration "/OCProperties /D" of the document catalog.
//
// Groups: each optional-content group dictionary gets an id of our own, from
// 1 per document, in "/OCGs" order, then for groups met only in "/Order".
// `ObjectNumber` is the group's object number (0 for a direct dictionary).
// A group's initial view state is "/BaseState" (ON unless OFF), then the
// groups listed in "/ON" are on, then those listed in "/OFF" are off.
//
// Layer numbering (a file format: stored layer strings switch layers by
// number): walk "/Order" depth first in array order; each reference to a
// group is one item labelled with the group's "/Name"; each text string is
// one label item (group id 0); a nested array contributes its elements and is
// no item itself; anything else is skipped; a group listed twice gives two
// items. Layer n is item n, counted from 1. Without "/Order" there are no
// items, so the document has no layers.
//
//   /OCGs [1 0 R 2 0 R]  /D << /Order [1 0 R (Walls) [2 0 R 1 0 R]] >>
//   -> items: {1,"A"} {0,"Walls"} {2,"B"} {1,"A"}  (layers 1 to 4)
//
// Labels and names are PDF text strings (PDFDocEncoding, or UTF-16BE after
// FE FF). Nesting deeper than 64 arrays, arrays that contain themselves and
// more than 100000 items are cut off where they pass the bound.
#include "platform/pdf/pdf_object.h"

#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace platform {

struct PdfOptionalContentGroup {
    int Id = 0;
    int ObjectNumber = 0;
    int Generation = 0;
    QString Name;
    bool Visible = true;
    PdfObject Dictionary;
};

struct PdfOrderItem {
    int GroupId = 0; // 0: a label
    QString Label;
    bool operator==(const PdfOrderItem&) const = default;
};

struct PdfOptionalContent {
    bool Present = false;       // the catalog has "/OCProperties"
    PdfObject Configuration;    // "/OCProperties /D" (null when absent)
    std::vector<PdfOptionalContentGroup> Groups;
    std::vector<PdfOrderItem> Order;
    // Group ids by (object number, generation) of indirect group objects.
    std::map<std::pair<int, int>, int> IdsByObject;

    // The group with that id, or null.
    const PdfOptionalContentGroup* Group(int id) const;
    // The group that is this very object (same indirect object), or null.
    const PdfOptionalContentGroup* GroupOf(const PdfObject& dictionary) const;
};

// Reads the optional content of a document catalog.
PdfOptionalContent ReadOptionalContent(const PdfObject& catalog);

} // namespace platform
