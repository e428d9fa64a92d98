#pragma once
// Writes small PDF files for the PDF tests: objects are given as their PDF
// text and the builder adds the header, the cross-reference table and the
// trailer with correct offsets.
//
//   PdfBuilder b;
//   int content = b.AddStream("0 0 m 10 10 l S");
//   QByteArray pdf = b.SinglePage(content, "[0 0 612 792]");
#include <QByteArray>
#include <QList>

namespace testsupport {

class PdfBuilder {
public:
    // Reserves an object number whose body is set later.
    int Reserve()
    {
        fBodies.append(QByteArray());
        return int(fBodies.size());
    }
    int Add(const QByteArray& body)
    {
        int n = Reserve();
        Set(n, body);
        return n;
    }
    void Set(int number, const QByteArray& body) { fBodies[number - 1] = body; }
    int AddStream(const QByteArray& data, const QByteArray& extraDict = QByteArray())
    {
        return Add("<< /Length " + QByteArray::number(data.size()) + " " + extraDict + " >>\nstream\n" +
                   data + "\nendstream");
    }
    static QByteArray Ref(int number) { return QByteArray::number(number) + " 0 R"; }

    // The file with `root` as the catalog.
    QByteArray Build(int root) const
    {
        QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        QList<qsizetype> offsets;
        for (int i = 0; i < fBodies.size(); ++i) {
            offsets.append(out.size());
            out += QByteArray::number(i + 1) + " 0 obj\n" + fBodies[i] + "\nendobj\n";
        }
        qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(fBodies.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype off : offsets)
            out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(fBodies.size() + 1) + " /Root " + Ref(root) +
               " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

    // A document of pages that share one page-tree node; each page is given
    // by its extra dictionary entries (for example "/Contents 4 0 R").
    QByteArray Pages(const QList<QByteArray>& pageEntries, const QByteArray& treeEntries = "/MediaBox [0 0 612 792]",
                     const QByteArray& catalogEntries = QByteArray())
    {
        int tree = Reserve();
        QByteArray kids;
        for (const QByteArray& entries : pageEntries)
            kids += Ref(Add("<< /Type /Page /Parent " + Ref(tree) + " " + entries + " >>")) + " ";
        Set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageEntries.size()) + " " +
                      treeEntries + " >>");
        int root = Add("<< /Type /Catalog /Pages " + Ref(tree) + " " + catalogEntries + " >>");
        return Build(root);
    }

    // One page with the given content and page entries.
    QByteArray SinglePage(const QByteArray& content, const QByteArray& pageEntries = QByteArray(),
                          const QByteArray& catalogEntries = QByteArray())
    {
        int c = AddStream(content);
        return Pages({"/Contents " + Ref(c) + " " + pageEntries}, "/MediaBox [0 0 612 792]", catalogEntries);
    }

    // Optional-content groups named prefix + "0", prefix + "1", ...: their
    // references joined by spaces (for "/OCGs" and "/Order") and the page's
    // "/Properties" entries "/oc0 <ref> /oc1 <ref> ...".
    struct Groups {
        QByteArray refs;
        QByteArray properties;
    };
    Groups AddGroups(int count, const QByteArray& prefix = "Layer ")
    {
        Groups g;
        for (int i = 0; i < count; ++i) {
            const QByteArray ref = Ref(Add("<< /Type /OCG /Name (" + prefix + QByteArray::number(i) + ") >>"));
            g.refs += ref + " ";
            g.properties += "/oc" + QByteArray::number(i) + " " + ref + " ";
        }
        return g;
    }

private:
    QList<QByteArray> fBodies;
};

// Content snippets that reach every kind of operator and, on the page of
// ResourceRichDocument, every kind of resource the interpreter reads.
inline const QList<QByteArray>& ContentSnippets()
{
    static const QList<QByteArray> snippets = {
        "q 1 0 0 1 5 5 cm ", "Q ", "0.5 w ", "[2 1] 0 d ", "1 0 0 RG ", "0 0 1 rg ", "0.3 g ", "0 1 0 0 K ",
        "/OC /oa BDC ", "/OC /ob BDC ", "/Span BMC ", "EMC ", "10 10 m ", "20 20 l ", "30 10 40 20 50 10 c ",
        "1 2 3 4 v ", "5 6 7 8 y ", "h ", "S ", "s ", "f ", "f* ", "B ", "b* ", "n ", "W n ", "10 10 50 50 re ",
        "BT ", "ET ", "/F1 12 Tf ", "/F0 9 Tf ", "/F3 20 Tf ", "1 0 0 1 10 10 Tm ", "2 3 Td ", "4 5 TD ", "T* ",
        "(Hi\\051\\\\) Tj ", "[(a) 120 <4142>] TJ ", "<FEFF00410042> Tj ", "(x) ' ", "1 2 (y) \" ", "50 Tz ",
        "3 Tr ", "2 Ts ", "1 Tc ", "1 Tw ", "14 TL ", "BI /W 1 /H 1 ID \xff EI ", "/Sh sh ", "/GS gs ",
        "/CS0 cs 0.3 scn ", "/CS1 CS 1 SC ", "/CS2 cs 0.2 0.9 scn ", "/CS3 cs 50 20 -30 sc ", "/Pattern cs /P scn ",
        "<< /A [1 2 (x)] >> /P BDC ", "/Fm Do ", "% comment\n", "1 J 2 j 3 M /RI ri ",
    };
    return snippets;
}

// One page with the given content whose resources hold a font of each kind
// (standard Type 1, Type 0 with widths, Type 3), colour spaces through each
// kind of function (sampled, calculator), Indexed and Lab spaces, a
// graphics-state dictionary and two optional-content groups A and B, with
// the order [B (label) A] (layers 1 to 3).
inline QByteArray ResourceRichDocument(const QByteArray& content = QByteArray())
{
    PdfBuilder b;
    int ga = b.Add("<< /Type /OCG /Name (A) >>");
    int gb = b.Add("<< /Type /OCG /Name (B) >>");
    int sampled = b.AddStream(QByteArray("\x10\x80\xF0\x00", 4),
                              "/FunctionType 0 /Domain [0 1] /Range [0 1 0 1] /Size [2] /BitsPerSample 8");
    int calc = b.AddStream("{ pop }", "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]");
    QByteArray res =
        "/Resources << /Font << /F1 << /Subtype /Type1 /BaseFont /Helvetica >> "
        "/F0 << /Subtype /Type0 /DescendantFonts [<< /W [1 [500 700] 10 20 250] >>] >> "
        "/F3 << /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 /Widths [50] >> >> "
        "/ColorSpace << /CS0 [/Separation /S /DeviceRGB " + PdfBuilder::Ref(sampled) + "] "
        "/CS1 [/Indexed /DeviceCMYK 3 <00112233>] /CS2 [/DeviceN [/A /B] /DeviceGray " + PdfBuilder::Ref(calc) +
        "] /CS3 [/Lab << /WhitePoint [0.95 1 1.09] /Range [-50 50 -50 50] >>] >> "
        "/ExtGState << /GS << /LW 2 /D [[1] 0] /BM [/Multiply] /Font [<< /Subtype /Type1 >> 8] >> >> "
        "/Properties << /oa " + PdfBuilder::Ref(ga) + " /ob " + PdfBuilder::Ref(gb) + " >> >>";
    QByteArray catalog = "/OCProperties << /OCGs [" + PdfBuilder::Ref(ga) + " " + PdfBuilder::Ref(gb) +
                         "] /D << /Order [" + PdfBuilder::Ref(gb) + " (label) " + PdfBuilder::Ref(ga) + "] >> >>";
    return b.SinglePage(content, res, catalog);
}

} // namespace testsupport
