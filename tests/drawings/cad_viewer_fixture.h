#pragma once
// A small plan for the CAD viewer tests: layers in a table order that is not
// alphabetical ("0", "Walls", "Empty", "Doors"), one layer without entities,
// entities on layer "0", an insert, a closed polyline and a paper layout.
//
// Model space:
//   "0":     line (0,0)-(100,0), point (50,100)
//   "Walls": line (0,50)-(100,50), closed polyline (200,0) (300,0) (300,100)
//   "Doors": circle at (150,150) radius 10, insert of block "B" at (400,0)
//   block "B": line (0,0)-(10,0) on "0", point (5,5) on "Doors"
// Paper layout "Sheet1": one line on "0".
#include <QWidget>

#include "cad_view_support.h"

namespace cadfixture {

inline QByteArray planDxf()
{
    cadtest::Dxf d;
    d.header("AC1015", 1).section("TABLES");
    d.pair(0, "TABLE").pair(2, "LAYER");
    d.layer("0", 7).layer("Walls", 1).layer("Empty", 3).layer("Doors", 5);
    d.pair(0, "ENDTAB");
    d.pair(0, "TABLE").pair(2, "BLOCK_RECORD")
        .pair(0, "BLOCK_RECORD").pair(5, "1F").pair(2, "*Model_Space")
        .pair(0, "BLOCK_RECORD").pair(5, "2A").pair(2, "*Paper_Space")
        .pair(0, "BLOCK_RECORD").pair(5, "2C").pair(2, "B")
        .pair(0, "ENDTAB").endsec();
    d.section("BLOCKS").block("*Model_Space").endblk().block("*Paper_Space").line(0, 0, 20, 10).endblk();
    d.block("B").line(0, 0, 10, 0, "0").pair(0, "POINT").pair(8, "Doors").pair(10, 5.0).pair(20, 5.0).endblk();
    d.endsec();
    d.section("ENTITIES");
    d.line(0, 0, 100, 0, "0");
    d.pair(0, "POINT").pair(8, "0").pair(10, 50.0).pair(20, 100.0);
    d.line(0, 50, 100, 50, "Walls");
    d.pair(0, "LWPOLYLINE").pair(8, "Walls").pair(90, 3).pair(70, 1)
        .pair(10, 200.0).pair(20, 0.0).pair(10, 300.0).pair(20, 0.0).pair(10, 300.0).pair(20, 100.0);
    d.circle(150, 150, 10, "Doors");
    d.insert("B", 400, 0, 1, 1, 0, "Doors");
    d.endsec().section("OBJECTS");
    d.pair(0, "LAYOUT").pair(5, "31").pair(330, "1A").pair(100, "AcDbLayout").pair(1, "Sheet1").pair(71, 1).pair(330, "2A");
    d.pair(0, "LAYOUT").pair(5, "32").pair(330, "1A").pair(100, "AcDbLayout").pair(1, "Model").pair(71, 0).pair(330, "1F");
    d.endsec().eof();
    return d.bytes();
}

inline std::shared_ptr<cad::Drawing> plan() { return cadview::drawingOf(planDxf()); }

} // namespace cadfixture
