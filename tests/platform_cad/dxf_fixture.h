/*
 * Builds DXF text in one byte array: the byte-array form of pair() appends a code line and a value
 * line, and the other writing calls chain it and return the same object. Nothing is checked or
 * closed for the caller, who must end tables, blocks and sections in order and finish with eof().
 * Since new pairs land at the end, a test can extend the entity just written, as
 * insert(...).pair(66, 1) does.
 */
#pragma once
// Writes small DXF files for the tests: sections of group-code pairs.
#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

namespace cadtest {

class Dxf {
public:
    Dxf& pair(int code, const QByteArray& value)
    {
        text_ += QByteArray::number(code) + "\n" + value + "\n";
        return *this;
    }
    // 17 significant digits bring a double back exactly when it is parsed, so the fixture adds no
    // rounding of its own.
    Dxf& pair(int code, double value) { return pair(code, QByteArray::number(value, 'g', 17)); }
    Dxf& pair(int code, int value) { return pair(code, QByteArray::number(value)); }
    Dxf& pairs(std::initializer_list<std::pair<int, QByteArray>> list)
    {
        for (const auto& [c, v] : list)
            pair(c, v);
        return *this;
    }
    Dxf& section(const QByteArray& name) { return pair(0, "SECTION").pair(2, name); }
    Dxf& endsec() { return pair(0, "ENDSEC"); }
    Dxf& eof() { return pair(0, "EOF"); }
    Dxf& layerTable() { return section("TABLES").pair(0, "TABLE").pair(2, "LAYER"); }
    Dxf& endLayerTable() { return pair(0, "ENDTAB").endsec(); }
    // A negative color writes the layer as switched off, and flag 1 as frozen. Without a handle,
    // group 5 is left out.
    Dxf& layer(const QByteArray& name, int color, int flags = 0, const QByteArray& handle = {})
    {
        pair(0, "LAYER");
        if (!handle.isEmpty())
            pair(5, handle);
        return pair(2, name).pair(70, flags).pair(62, color).pair(6, "CONTINUOUS");
    }
    Dxf& line(double x1, double y1, double x2, double y2, const QByteArray& layer = "0")
    {
        return pair(0, "LINE").pair(8, layer).pair(10, x1).pair(20, y1).pair(11, x2).pair(21, y2);
    }
    Dxf& circle(double x, double y, double r, const QByteArray& layer = "0")
    {
        return pair(0, "CIRCLE").pair(8, layer).pair(10, x).pair(20, y).pair(40, r);
    }
    Dxf& insert(const QByteArray& block, double x, double y, double sx = 1, double sy = 1, double angle = 0,
                const QByteArray& layer = "0")
    {
        return pair(0, "INSERT").pair(8, layer).pair(2, block).pair(10, x).pair(20, y).pair(41, sx).pair(42, sy).pair(50, angle);
    }
    Dxf& block(const QByteArray& name, double bx = 0, double by = 0)
    {
        return pair(0, "BLOCK").pair(8, "0").pair(2, name).pair(70, 0).pair(10, bx).pair(20, by).pair(3, name);
    }
    Dxf& endblk() { return pair(0, "ENDBLK"); }
    Dxf& header(const QByteArray& version, int tileMode = 1)
    {
        return section("HEADER").pair(9, "$ACADVER").pair(1, version).pair(9, "$TILEMODE").pair(70, tileMode).endsec();
    }
    QByteArray bytes() const { return text_; }

private:
    QByteArray text_;
};

} // namespace cadtest
