// Truncated and corrupted TIFF and CALS files fed to the loader. Run under
// the sanitizers: nothing may crash, hang or read outside a buffer, and a
// load either succeeds with a whole page or fails and leaves no page.
#include "common/seeded_rng.h"
#include "common/raster_fixtures.h"
#include "platform/imaging/raster_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

using namespace platform::imaging;
using testsupport::TiffPage;

namespace {

using testsupport::Rng;

// Checks that the loader survives damaged input. Valid files are built in a temporary directory
// and kept in memory as byte arrays; each round damages a copy of one, writes it to a shared
// target path and hands that path to ReadFileInfo and LoadPage. Success must yield plausible
// sizes, and failure must leave the page unallocated. One generator drives both the damage and the
// page choice, so the rounds have to run in order to be reproducible.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Damages a copy: truncation, flipped bytes, or hostile values written over
// a random spot (huge counts and offsets hit the header's fields).
QByteArray Damage(const QByteArray& good, Rng& rng)
{
    // Shares its bytes with the seed until the first write detaches it, so the seed stays intact
    // for later rounds.
    QByteArray b = good;
    switch (rng.below(4)) {
    case 0: b.truncate(rng.below(int(b.size()))); break;
    case 1:
        for (int i = rng.below(8) + 1; i > 0; --i)
            b[rng.below(int(b.size()))] = char(rng.below(256));
        break;
    case 2: {
        static const quint32 hostile[] = {0, 1, 0xffffffffu, 0x7fffffffu, 0x80000000u, 65535, 65536, 8};
        // The offset stays more than four bytes short of the end, so the four-byte write fits. It
        // may be unaligned, hence memcpy.
        const int at = rng.below(int(b.size()) - 4);
        const quint32 v = hostile[rng.below(8)];
        std::memcpy(b.data() + at, &v, 4);
        break;
    }
    default: {
        // Damage inside the first 300 bytes, where the directories live.
        const int limit = std::min<int>(300, int(b.size()));
        for (int i = rng.below(4) + 1; i > 0; --i)
            b[rng.below(limit)] = char(rng.below(256));
    }
    }
    return b;
}

TEST(RasterFuzzTest, DamagedFilesLoadWholeOrNotAtAll)
{
    QTemporaryDir dir;
    auto pixel = [](int x, int y) { return (x * 7 + y * 3) % 11 < 4 ? qRgb(0, 0, 0) : qRgb(200, (x * 9) & 255, 40); };
    std::vector<QByteArray> seeds;
    struct Spec {
        int bps, spp, photometric, compression, rows, tile;
    };
    for (const Spec& s : {Spec{1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 0, 0},
                          Spec{1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, 8, 0},
                          Spec{1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, 5, 0},
                          Spec{8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 7, 0},
                          Spec{8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 0, 0},
                          Spec{8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 0, 16}}) {
        std::vector<TiffPage> pages(2);
        for (TiffPage& p : pages) {
            p.width = 37;
            p.height = 29;
            p.bitsPerSample = s.bps;
            p.samplesPerPixel = s.spp;
            p.photometric = s.photometric;
            p.compression = s.compression;
            // Eight rows per strip cut 29 rows into strips of 8, 8, 8 and 5, so a short last strip
            // is read too.
            p.rowsPerStrip = s.rows;
            p.tileSize = s.tile;
            p.pixel = pixel;
        }
        const QString file = dir.filePath("seed.tif");
        ASSERT_TRUE(testsupport::WriteTiff(file, pages));
        // The next spec overwrites the same file, so its bytes are taken now.
        seeds.push_back(ReadAll(file));
    }
    const QByteArray g4 = testsupport::G4Data(dir.filePath("g4.tif"), 37, 29, pixel);
    seeds.push_back(testsupport::CalsFile(37, 29, 300, g4));

    // A fixed seed repeats the same damage on each run. An added or removed draw shifts all later
    // rounds.
    Rng rng(20261217);
    const QString target = dir.filePath("damaged.bin");
    for (int round = 0; round < 1400; ++round) {
        // Seven seeds share 1400 rounds, 200 each.
        const QByteArray& seed = seeds[size_t(round) % seeds.size()];
        const QByteArray bytes = Damage(seed, rng);
        {
            // The inner scope closes the file, flushing its bytes before the loader opens it.
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        FileInfo info;
        const int infoCode = ReadFileInfo(target, 1 + rng.below(2), info);
        if (infoCode == kSuccess) {
            EXPECT_GE(info.TotalPages, 1);
            EXPECT_GT(info.Width, 0);
        }
        BitmapHandle page;
        const int code = LoadPage(target, 1 + rng.below(2), page);
        if (code == kSuccess) {
            ASSERT_TRUE(page.Allocated());
            EXPECT_GT(page.Width(), 0);
            // Holds for the three-sample RGB seeds as well as the bilevel ones.
            EXPECT_EQ(page.BitsPerPixel, 8);
        } else {
            EXPECT_LE(code, 0);
            EXPECT_FALSE(page.Allocated()) << "round " << round;
        }
    }
}

} // namespace
