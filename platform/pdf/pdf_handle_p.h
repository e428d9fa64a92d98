#pragma once
// Private to platform/pdf: what a PdfObject holds.
#include "platform/pdf/pdf_object.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

namespace platform {

struct PdfObject::Handle {
    QPDFObjectHandle object;
    std::shared_ptr<QPDF> document; // keeps the document's objects alive
};

// Wraps a library object of `document`; null objects give a null PdfObject.
PdfObject MakePdfObject(QPDFObjectHandle object, const std::shared_ptr<QPDF>& document);

} // namespace platform
