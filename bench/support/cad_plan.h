/*
 * Builds the DXF text in memory and hands the same bytes to each caller of plan(). The lambda
 * writes a header, a layer table and then the entities as code and value line pairs, drawing
 * positions and sizes from one generator. The order of the random draws is therefore part of the
 * result: an added or moved draw changes what follows it.
 */
#pragma once
// The generated CAD plan the benchmarks share: a DXF of 200,000 entities
// (lines, circles, arcs and closed polylines on 8 layers) on a
// 10,000 x 10,000 plan, made once from a fixed seed.
#include <QByteArray>

#include <random>

namespace cadbench {

constexpr int kEntities = 200000;
constexpr double kSize = 10000;

inline const QByteArray& plan()
{
    // A function-local static runs the lambda on the first call alone, so a benchmark should call
    // plan() once before it starts timing.
    static const QByteArray bytes = [] {
        std::mt19937 rng(200000);
        std::uniform_real_distribution<double> pos(0, kSize), len(-20, 20), rad(1, 15);
        QByteArray out;
        out.reserve(64 * 1024 * 1024);
        auto pair = [&](int code, const QByteArray& v) { out += QByteArray::number(code) + '\n' + v + '\n'; };
        auto num = [](double v) { return QByteArray::number(v, 'f', 4); };
        pair(0, "SECTION");
        pair(2, "HEADER");
        pair(9, "$ACADVER");
        pair(1, "AC1015");
        pair(0, "ENDSEC");
        pair(0, "SECTION");
        pair(2, "TABLES");
        pair(0, "TABLE");
        pair(2, "LAYER");
        for (int l = 0; l < 8; ++l) {
            pair(0, "LAYER");
            pair(2, "L" + QByteArray::number(l));
            pair(70, "0");
            pair(62, QByteArray::number(l + 1));
        }
        pair(0, "ENDTAB");
        pair(0, "ENDSEC");
        pair(0, "SECTION");
        pair(2, "ENTITIES");
        // The last digit of i picks the kind: 0 a circle, 1 an arc, 2 a closed 10 x 8 rectangle, 3
        // to 9 a line. That gives 140,000 lines and 20,000 of each other kind.
        for (int i = 0; i < kEntities; ++i) {
            const double x = pos(rng), y = pos(rng);
            const QByteArray layer = "L" + QByteArray::number(i % 8);
            switch (i % 10) {
            case 0:
                pair(0, "CIRCLE"); pair(8, layer); pair(10, num(x)); pair(20, num(y)); pair(40, num(rad(rng)));
                break;
            case 1:
                pair(0, "ARC"); pair(8, layer); pair(10, num(x)); pair(20, num(y)); pair(40, num(rad(rng)));
                pair(50, "30"); pair(51, "200");
                break;
            case 2:
                pair(0, "LWPOLYLINE"); pair(8, layer); pair(90, "4"); pair(70, "1");
                pair(10, num(x)); pair(20, num(y)); pair(10, num(x + 10)); pair(20, num(y));
                pair(10, num(x + 10)); pair(20, num(y + 8)); pair(10, num(x)); pair(20, num(y + 8));
                break;
            default:
                pair(0, "LINE"); pair(8, layer); pair(10, num(x)); pair(20, num(y));
                pair(11, num(x + len(rng))); pair(21, num(y + len(rng)));
            }
        }
        pair(0, "ENDSEC");
        pair(0, "EOF");
        return out;
    }();
    return bytes;
}

} // namespace cadbench
