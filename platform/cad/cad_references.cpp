/*
 * Finds the files a drawing refers to and copies the contents of referenced drawings into its own
 * blocks. Loading is depth first: a reference is read, its own references are loaded into it, and
 * the result is then merged into the block that named it, so one merge brings the nested content
 * along. Entities hold layers, blocks and images by index, so merging first builds old-to-new
 * index tables and then rewrites the copied entities. One budget is passed by reference through
 * the whole recursion. A reference that fails leaves its block unloaded and the loop goes on with
 * the next.
 */
#include "platform/cad/cad_references.h"

#include "platform/cad/cad_dxf_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <utility>

namespace cad {

namespace {

constexpr qint64 kMaxReferenceBytes = qint64(1) << 30;

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// Translates the indexes of a copied entity through tables where the position is the old index and
// the value the new one: with layers {4, 9}, layer 1 becomes 9. A layer index outside the table is
// kept, while a block or image index past the end becomes -1.
Entity remapped(const Entity& e, const std::vector<int>& layers, const std::vector<int>& blocks,
                const std::vector<int>& images)
{
    Entity c = e;
    if (c.layer >= 0 && c.layer < int(layers.size()))
        c.layer = layers[size_t(c.layer)];
    if (c.extra) {
        // Copying an entity shares its extra data through the pointer, so it is cloned before the
        // writes below; otherwise the reference's own entity would change too.
        c.extra = std::make_shared<EntityExtra>(*c.extra);
        EntityExtra& x = *c.extra;
        if (x.block >= 0)
            x.block = x.block < int(blocks.size()) ? blocks[size_t(x.block)] : -1;
        if (x.imageDefinition >= 0)
            x.imageDefinition = x.imageDefinition < int(images.size()) ? images[size_t(x.imageDefinition)] : -1;
        for (int& l : x.frozenLayers)
            l = l >= 0 && l < int(layers.size()) ? layers[size_t(l)] : l;
        for (Entity& a : x.attributes)
            a = remapped(a, layers, blocks, images);
    }
    return c;
}

// Copies the reference's model space into the host's block `target`.
void merge(Drawing& host, int target, const Drawing& ref)
{
    const QString prefix = host.blocks[size_t(target)].name + QLatin1Char('|');
    std::vector<int> layers, blocks, images;
    for (const Layer& l : ref.layers) {
        Layer copy = l;
        if (l.name != QLatin1String("0"))
            copy.name = prefix + l.name;
        layers.push_back(host.addLayer(copy));
    }
    const int refModel = ref.layouts.empty() ? -1 : ref.layouts[0].block;
    // Blocks are created empty here and filled in the last loop, because an entity may point at a
    // block later in the list and the table must be complete by then. The reference's model block
    // gets no copy: its index maps straight to the target.
    for (size_t i = 0; i < ref.blocks.size(); ++i) {
        if (int(i) == refModel) {
            blocks.push_back(target);
            continue;
        }
        Block b;
        b.name = prefix + ref.blocks[i].name;
        b.base = ref.blocks[i].base;
        b.isXRef = ref.blocks[i].isXRef;
        b.xrefPath = ref.blocks[i].xrefPath;
        b.xrefLoaded = ref.blocks[i].xrefLoaded;
        b.xrefResolved = ref.blocks[i].xrefResolved;
        blocks.push_back(host.addBlock(std::move(b)));
    }
    for (const ImageDefinition& def : ref.images) {
        // The new index is the size before the append: with 3 images in the host, the reference's
        // image 0 becomes 3.
        images.push_back(int(host.images.size()));
        host.images.push_back(def);
    }
    for (size_t i = 0; i < ref.blocks.size(); ++i) {
        const int into = blocks[i];
        // Skips a block that got no valid index, and one whose copy came back as the target
        // itself, so the target is filled from the reference's model block alone.
        if (into < 0 || (into == target && int(i) != refModel))
            continue;
        auto& list = host.blocks[size_t(into)].entities;
        for (const Entity& e : ref.blocks[i].entities)
            list.push_back(remapped(e, layers, blocks, images));
    }
}

} // namespace

bool ReferenceResolver::isWindowsPath(const QString& s)
{
    return s.contains(QLatin1Char('\\')) || (s.size() >= 2 && s[1] == QLatin1Char(':')) ||
           s.startsWith(QLatin1String("//")) || s.contains(QLatin1String("://"));
}

QString ReferenceResolver::fileNameOf(const QString& stored)
{
    // Without a slash both searches give -1 and the whole text is kept. A path ending in a slash
    // gives an empty name, for which resolve() tries no folder.
    const qsizetype cut = std::max(stored.lastIndexOf(QLatin1Char('\\')), stored.lastIndexOf(QLatin1Char('/')));
    QString name = stored.mid(cut + 1);
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        name = name.mid(2); // "C:plan.dxf"
    return name;
}

QString ReferenceResolver::regularFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    // This also follows symbolic links, so two spellings of one file give the same text and the
    // cycle check can compare plain strings. It is empty for a file that does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    struct stat st {};
    if (::stat(QFile::encodeName(canonical).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return canonical;
}

// The first regular file wins. For "../x/site.dxf" in /srv/plans the order is /srv/x/site.dxf,
// then site.dxf in /srv/plans and in the search paths, then the hook.
QString ReferenceResolver::resolve(const QString& stored, const QString& drawingFolder) const
{
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString name = fileNameOf(trimmed);
    if (!isWindowsPath(trimmed)) {
        const QString direct = QDir::isAbsolutePath(trimmed) ? trimmed : QDir(drawingFolder).filePath(trimmed);
        if (QString found = regularFile(direct); !found.isEmpty())
            return found;
    }
    if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
        if (QString found = regularFile(QDir(drawingFolder).filePath(name)); !found.isEmpty())
            return found;
        for (const QString& folder : searchPaths)
            if (!folder.trimmed().isEmpty())
                if (QString found = regularFile(QDir(folder.trimmed()).filePath(name)); !found.isEmpty())
                    return found;
    }
    if (onResolve) {
        // The hook gets the untrimmed text. A relative answer is taken from the process's working
        // directory, not from the drawing's folder.
        const QString answer = onResolve(stored);
        if (!answer.isEmpty() && !isWindowsPath(answer))
            return regularFile(answer);
    }
    return {};
}

namespace {

// What the references of one drawing may still add, nested ones included:
// each file can name the next many times over, so the copies would grow as
// a power of the depth.
// Each refusal is told once.
struct ReferenceBudget {
    // Lowered before the file is opened, so a file that cannot be read costs one too.
    int loads;
    long long entities;
    bool toldLoads = false;
    bool toldEntities = false;
};

long long entityCount(const Drawing& d)
{
    long long n = 0;
    for (const Block& b : d.blocks)
        n += (long long)b.entities.size();
    return n;
}

void loadReferences(Drawing& drawing, const QString& canonicalPath, const ReferenceResolver& resolver,
                    const QStringList& chain, ReferenceBudget& budget)
{
    const QString folder = folderOf(canonicalPath);
    QStringList reading = chain;
    reading << canonicalPath;
    for (ImageDefinition& def : drawing.images) {
        def.resolvedPath = resolver.resolve(def.fileName, folder);
        def.loaded = !def.resolvedPath.isEmpty();
    }
    const size_t blockCount = drawing.blocks.size(); // merged blocks are already done
    for (size_t i = 0; i < blockCount; ++i) {
        Block& b = drawing.blocks[i];
        if (!b.isXRef || b.xrefLoaded)
            continue;
        const QString path = resolver.resolve(b.xrefPath, folder);
        if (path.isEmpty())
            continue;
        if (!path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive)) {
            drawing.warnings << QStringLiteral("The reference %1 cannot be opened on this platform")
                                    .arg(ReferenceResolver::fileNameOf(b.xrefPath));
            continue;
        }
        if (reading.contains(path)) {
            drawing.warnings << QStringLiteral("The reference %1 refers back to a drawing being read")
                                    .arg(ReferenceResolver::fileNameOf(b.xrefPath));
            continue;
        }
        // The list already holds the drawing being read. With an empty starting chain and a limit
        // of 1, direct references load (1 > 1 is false) and theirs are refused (2 > 1).
        if (int(reading.size()) > drawing.limits.maxReferenceDepth) {
            drawing.warnings << QStringLiteral("The reference %1 is nested too deeply")
                                    .arg(ReferenceResolver::fileNameOf(b.xrefPath));
            continue;
        }
        if (budget.loads <= 0) {
            if (!std::exchange(budget.toldLoads, true))
                drawing.warnings << QStringLiteral("The reference %1 and those after it are not loaded: the drawing "
                                                   "names too many references")
                                        .arg(ReferenceResolver::fileNameOf(b.xrefPath));
            continue;
        }
        --budget.loads;
        QFile file(path);
        if (file.size() > kMaxReferenceBytes || !file.open(QIODevice::ReadOnly))
            continue;
        ReadResult ref = readDxf(file.readAll(), drawing.limits);
        if (!ref.drawing) {
            drawing.warnings << ref.error;
            continue;
        }
        // Counted before the nested references are merged in, because those are charged by their
        // own call. With 1000 left, a file of 300 that names one of 200 leaves 500; counting
        // afterwards would charge the 200 twice.
        const long long entities = entityCount(*ref.drawing);
        if (entities > budget.entities) {
            if (!std::exchange(budget.toldEntities, true))
                drawing.warnings << QStringLiteral("The reference %1 is not loaded: the drawing's references hold "
                                                   "too many entities")
                                        .arg(ReferenceResolver::fileNameOf(b.xrefPath));
            continue;
        }
        budget.entities -= entities;
        ref.drawing->limits = drawing.limits;
        loadReferences(*ref.drawing, path, resolver, reading, budget);
        drawing.warnings << ref.drawing->warnings;
        merge(drawing, int(i), *ref.drawing);
        Block& target = drawing.blocks[i]; // merge may have grown the list
        target.xrefLoaded = true;
        target.xrefResolved = path;
    }
    drawing.reindex();
}

} // namespace

void loadReferences(Drawing& drawing, const QString& canonicalPath, const ReferenceResolver& resolver,
                    const QStringList& chain)
{
    // The budget starts here, outside the recursion; starting it inside would give each nested
    // drawing a full allowance again.
    ReferenceBudget budget{drawing.limits.maxReferences, drawing.limits.maxExpanded};
    loadReferences(drawing, canonicalPath, resolver, chain, budget);
}

} // namespace cad
