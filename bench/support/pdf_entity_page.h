#pragma once
// The generated vector page the PDF benchmarks share: 200,000 stroked paths
// on four layers of a US Letter page, short segments as in a drawing.
#include "tests/common/pdf_builder.h"

#include <QByteArray>

#include <random>

namespace benchpage {

constexpr int kPaths = 200000;
constexpr int kLayers = 4;

// The page's content stream.
inline QByteArray Content()
{
    QByteArray c;
    c.reserve(kPaths * 40);
    std::mt19937 rng(7);
    // Short segments, as the lines of a drawing: a start anywhere on the page
    // and an end up to 20 points away.
    auto number = [](double v) { return QByteArray::number(v, 'f', 1); };
    int perLayer = kPaths / kLayers;
    for (int layer = 0; layer < kLayers; ++layer) {
        c += "/OC /oc" + QByteArray::number(layer) + " BDC\n" + QByteArray::number(0.2 * layer) + " 0 0 RG 0.5 w\n";
        for (int i = 0; i < perLayer; ++i) {
            double x = double(rng() % 6120) / 10, y = double(rng() % 7920) / 10;
            double dx = double(int(rng() % 401) - 200) / 10, dy = double(int(rng() % 401) - 200) / 10;
            c += number(x) + " " + number(y) + " m " + number(x + dx) + " " + number(y + dy) + " l S\n";
        }
        c += "EMC\n";
    }
    return c;
}

// The one-page document around a content stream, with its four layers.
inline QByteArray Document(const QByteArray& content)
{
    testsupport::PdfBuilder b;
    const testsupport::PdfBuilder::Groups layers = b.AddGroups(kLayers);
    int c = b.AddStream(content);
    return b.Pages({"/Contents " + testsupport::PdfBuilder::Ref(c) + " /Resources << /Properties << " +
                        layers.properties + ">> >>"},
                   "/MediaBox [0 0 612 792]",
                   "/OCProperties << /OCGs [" + layers.refs + "] /D << /Order [" + layers.refs + "] >> >>");
}

} // namespace benchpage
