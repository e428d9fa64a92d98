#pragma once
// Reads HPGL and HPGL/2 plot files (.plt .hgl .hg .hpg .plo .hp .hp1 .hpgl2
// .gl2 .prn .spl) into a cad::Drawing.
//
// Units: millimetres on the plot, that is plotter units / 40, Y up, origin
// at the plotter's origin. Stored takeoffs of HPGL drawings are in these
// units, so this rule must not change. Every entity is on layer "0"; the
// pen number gives the colour (pen 1 colour 7, 2 red, 3 green, 4 yellow,
// 5 blue, 6 magenta, 7 cyan, higher pens cycle through the colour indices).
//
// Read: IN DF SP PU PD PA PR PE CI AA AR EA RA ER RR EP FP PM RO IP SC LT PW
// LB DT DI SI BP PS; other instructions are skipped with their parameters. A
// printer-language wrapper (PCL/PJL around the plot, as in .prn files) is
// skipped: plotting starts at ESC%#B and stops at ESC%#A or a universal exit.
//
// Failure: no drawing and an error text with the byte position; a file that
// holds no plot fails the same way.
#include "platform/cad/cad_dxf_reader.h"

namespace cad {

ReadResult readHpgl(const QByteArray& bytes, const Limits& limits = {});

} // namespace cad
