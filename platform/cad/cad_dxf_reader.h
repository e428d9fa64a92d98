#pragma once
// Reads DXF drawings (ASCII, and binary turned into ASCII in memory) into a
// cad::Drawing. dxflib reads the header, tables, blocks and entities; a group
// code pass of ours runs first over the whole file: it checks the file's
// shape (pairs of a group code and a value, finite numbers, an end-of-file
// marker), cuts the counts a file claims to what it holds, and collects what
// dxflib does not give (layouts and their block records, VIEWPORT entities,
// the *ACTIVE viewport, external-reference paths, image definitions,
// dimension blocks, polyline widths).
//
// Text is in the drawing's code page ($DWGCODEPAGE) before R2007 and UTF-8
// from R2007 (AC1021) on; \U+XXXX escapes are decoded.
//
// Failure: no drawing, and an error text naming the line (or, for binary
// files, the byte) where reading stopped.
//
// Example:
//   cad::ReadResult r = cad::readDxf(bytes);
//   if (!r.drawing) show(r.error);
#include "platform/cad/cad_drawing.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace cad {

struct ReadResult {
    std::unique_ptr<Drawing> drawing;
    QString error;
};

ReadResult readDxf(const QByteArray& bytes, const Limits& limits = {});
// Binary DXF to its ASCII form; empty with `error` set when malformed.
QByteArray binaryDxfToAscii(const QByteArray& bytes, QString* error);
bool isBinaryDxf(const QByteArray& bytes);
// Decodes \U+XXXX escapes.
QString decodeDxfEscapes(const QString& text);

} // namespace cad
