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

} // namespace testsupport
