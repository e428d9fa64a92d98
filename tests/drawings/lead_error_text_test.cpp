// The status-code texts: the whole table, checked code by code against the
// table as users know it (written here once more, in its listed form).
#include "drawings/lead_error_text.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

// Rows as listed: codes, lists of codes and ranges ("a to b") before each text.
const char* const kListedRows =
    "0 \"Failure\"; 1 \"Success\"; 2 \"Success (Abort)\"; 3 \"Success (Delete)\"; 4 \"Success (Retry)\"; "
    "5 \"Success (Marker Ignored)\"; 6 \"Success (All Markers Ignored)\"; 7 \"Success (Copy All Ignored)\"; "
    "8 \"Success (Partial Failure)\"; 100 \"Success (Dialog OK)\"; 101 \"Success (Dialog Cancel)\"; "
    "102 \"Success (Dialog Close)\"; 103 \"Success (Dialog Exit)\"; 104 \"Success (Dialog Export and Exit)\"; "
    "-1628 \"LEAD Printer Network not enabled\"; -1542, -1354 and -1352 to -1200 \"Doc Error\"; "
    "-1541 \"Unsupported bitmap format\"; -1540 \"PDF Engine missing\"; -1536 \"LEAD Printer Server not enabled\"; "
    "-1535 \"LEAD Printer not enabled\"; -1500 \"GDI Plus Error\"; -1499 \"GDI Plus not Found\"; "
    "-1498 \"Annotation Option not Enabled\"; -1495 \"PDF Document Writer not enabled\"; "
    "-1494 \"Media Writer not enabled\"; -1493 \"Document Writers not enabled\"; -1492 \"Channel Missing\"; "
    "-1491 \"Invalid Dib\"; -1490 \"File Create Error\"; -1486 \"Invalid LUT Length\"; -1485 \"LTDIC missing\"; "
    "-1484 \"LTDIS missing\"; -1483 \"LTFIL missing\"; -1482 \"LTKRN missing\"; "
    "-1481, -1382 to -1380 and -433 to -410 \"Barcode Error\"; -1480 \"LTIMG missing\"; -1479 \"LTANN missing\"; "
    "-1478 \"Forms locked\"; -1477 \"JPIP Locked\"; -1365 \"Cannot Increase IFD Size\"; "
    "-1364 \"32 bit Grayscale not supported\"; -1363 \"NITF Locked\"; -1362 \"JBIG2 locked\"; -1361 \"ABC locked\"; "
    "-1360 \"Signed Data not Supported\"; -1353 \"Invalid Filter Name\"; -1104 \"Cannot create output path\"; "
    "-1103 \"Invalid output path\"; -1102 \"Invalid input path\"; -1101 \"Image skipped\"; -1100 \"Option abort\"; "
    "-930 \"Pro not enabled\"; -918 \"Invalid Color Space\"; -917 \"Compact Aborted\"; "
    "-916 \"Delete TIFF File not Allowed\"; -915 \"Not Multipage TIFF File\"; -914 \"Bad TIFF Tag Value\"; "
    "-913 \"TIFF Command not Allowed\"; -912 and -722 \"Invalid password\"; -911 \"No message\"; "
    "-910 \"Image size error\"; -902 \"LTDLG.DLL not loaded\"; -901 \"LTDLGRES.DLL not loaded\"; "
    "-900 \"LTCLR.DLL not loaded\"; -818 \"LTSGM missing\"; -816 \"No Overlay Index\"; -815 \"No Overlay\"; "
    "-814 \"Null Pointer\"; -811 \"Bad Marker Index\"; -810 \"Extensions Missing\"; -809 \"Marker missing\"; "
    "-808 \"Marker size too big\"; -807 \"LTCLP missing\"; -806 \"Bad Resync Marker\"; -805 \"File is Read Only\"; "
    "-804 \"Extended Grayscale not enabled\"; -803 \"DICOM not enabled\"; -801 \"Bad Marker\"; -800 \"Layer Missing\"; "
    "-789 \"Invalid Structure Size\"; -786 \"Unsupported Method\"; -785 \"Invalid Format\"; "
    "-729 \"Bad PDF initialization files\"; -728 \"Bad PDF content\"; -727 \"Cannot edit PDF file\"; "
    "-726 \"PDF fonts directory not found\"; -725 \"Invalid PDF Document Structure\"; -724 \"JPEG not enabled\"; "
    "-723 \"PDF Fax not enabled\"; -721 \"PDF file encrypted\"; -691 and -690 \"Automation Error\"; "
    "-589 to -564, -562 to -560, -90, -86 and -84 to -80 \"Twain Error\"; -542 \"J2K locked\"; -520 \"No Thumbnail\"; "
    "-519 to -500, -405 and -403 to -400 \"Vector Error\"; -497 to -435 \"Net Error\"; -408 \"PDF not enabled\"; "
    "-407 \"Undo Disabled\"; -406 \"No Undo Stack\"; -404 \"Tag Missing\"; -354 \"CMW locked\"; -353 \"LVKRN missing\"; "
    "-351 \"Nothing to do\"; -350 \"Browse failed\"; -340 to -335, -333 to -320 and -313 \"Capture Error\"; "
    "-318 \"Medical Net not enabled\"; -316 \"Undo Stack Empty\"; -315 \"JBIG not enabled\"; -314 \"Medical not enabled\"; "
    "-311 \"Delete last page error\"; -310 \"Page not found\"; -295 \"Disk is Full\"; -290 \"Buffer Too Small\"; "
    "-288 \"Registry read error\"; -287 \"DShow failure\"; -286 \"Transfer aborted\"; -285 \"Connection reset\"; "
    "-284 \"Unknown error\"; -283 \"Data queuedd\"; -282 \"No file description\"; -281 \"No buffers\"; "
    "-280 \"Network down\"; -279 \"Time out\"; -278 \"Network unreachable\"; -277 \"Is connected\"; "
    "-276 \"Connection refused\"; -275 \"No connections\"; -274 \"Not a server\"; -273 \"Host not found\"; "
    "-272 \"No connection\"; -271 \"Cannot initialize\"; -270 \"Unable to resolve host\"; -261 \"Invalid Handle\"; "
    "-258 \"No Video Module\"; -202 \"LTANN.DLL not loaded\"; -201 \"LTFIL.DLL not loaded\"; "
    "-200 \"LTDIS.DLL not loaded\"; -155 \"DLL unable to load\"; -154 \"Dialog Color DLL unable to load\"; "
    "-153 \"Dialog color not initialized\"; -152 \"Dialog not initiated\"; -151 \"Dialog already initiated\"; "
    "-150 \"Dialog Failed\"; -149 \"Exception\"; -148 \"Annotation Locked\"; -146 \"LZW locked\"; -145 \"No change\"; "
    "-144 \"Image Empty\"; -143 \"Document not enabled\"; -142 \"Bad Stamp\"; -141 \"Invalid Stamp Size\"; -140 \"Bad Tag\"; "
    "-100 \"User Abort\"; -92 \"Not enough images\"; -91 \"Pan window not created\"; -78 \"Version Number Error\"; "
    "-77 \"Bad Decode State\"; -74 \"Internal Error\"; -65 \"No Stamp\"; -62 \"Compressed Data Failure\"; "
    "-60 \"Bad Pointer\"; -59 \"CU Failure\"; -58 \"CU No Support\"; -57 \"Invalid Abortion\"; -56 \"Invalid Subimage\"; "
    "-55 \"Too Many AC Code Tables\"; -54 \"Too Many DC Code Tables\"; -53 \"Missing Function Pointer\"; "
    "-52 \"Insufficient Data\"; -51 \"Invalid AC Code Table\"; -50 \"Invalid DC Code\"; -49 \"Invalid Q Vis Table\"; "
    "-48 \"Invalid Subsampling\"; -47 \"Segment Overflow\"; -46 \"Invalid Pixel Buffer Dimensions\"; "
    "-45 \"Invalid Title Dimensions\"; -44 \"Invalid Image Dimensions\"; -41 \"Invalid Pixel Sampling\"; "
    "-40 \"Invalid Pixel Type\"; -39 \"Invalid Component Num\"; -38 \"Invalid Compressed Type\"; -37 \"Invalid Data\"; "
    "-36 \"Invalid Q Value\"; -35 \"Missing Title Data\"; -34 \"Invalid Buffer\"; -32 \"Invalid Table Type\"; "
    "-31 \"CU Busy\"; -30 \"Not initialized\"; -29 \"Normal Abort\"; -28 \"Window Size Error\"; "
    "-27 \"Bits per Pixel Error\"; -23 \"Output Type Error\"; -21 \"QFactor error\"; -16 \"Feature not supported\"; "
    "-15 \"Unknown Compression\"; -14 \"File Open Error\"; -13 \"Invalid Parameter\"; -12 \"Image Type Error\"; "
    "-11 \"Invalid Range\"; -10 \"File not found\"; -9 \"File Format Error\"; -8 \"Invalid Filename\"; "
    "-7 \"File Read Error\"; -6 \"File gone\"; -5 \"File Write Error\"; -4 \"File Seek Error\"; -3 \"Meomory too low\"; "
    "-2 \"No Bitmap\"; -1 \"No memory\".";

// Format-filter rows: code and format name.
const char* const kListedFilters =
    "-1589 DCF; -1588 JLS; -1587 JXR; -1586 VFF; -1585 ITG; -1584 XWD; -1583 XPS; -1582 WPG; -1581 WMX; -1580 WFX; "
    "-1579 VPG; -1578 VEC; -1577 TGA; -1576 TDB; -1575 SVG; -1574 SNP; -1573 SID; -1572 SHP; -1571 SGM; -1570 SGI; "
    "-1569 SFF; -1568 RAS; -1567 PSP; -1566 PSD; -1565 PCX; -1564 PCD; -1563 NTF; -1562 MSP; -1561 MNG; -1560 MIF; "
    "-1559 LMB; -1558 CIN; -1557 JPM; -1556 JP2; -1555 IFF; -1554 HDP; -1553 GIF; -1552 FLC; -1551 FIT; -1550 EPS; "
    "-1549 DWG; -1548 DWF; -1547 DRW; -1546 DJV; -1545 CRW; -1544 CLP; -1543 CGM; -1497 RAW; -1496 BMP; -825 PNG; "
    "-824 JB2; -823 ABI; -822 ABC; -821 DCS; -820 KDC; -819 DCR; -541 J2K; -359 TIF; -358 PDF; -357 FAX; -356 CMP; "
    "-355 CMW; -349 WMF; -319 JBIG; -309 DXF";

// Builds the expected map from the two listings, independently of the function under test. The
// first listing gives whole texts, the second only format names. The checks inside are EXPECT,
// since ASSERT needs a function that returns void.
std::map<int, QString> ExpectedTexts()
{
    std::map<int, QString> expected;
    // Three groups: the codes, the quoted text and the end mark. The first class holds digits,
    // signs, separators and just the letters of "to" and "and". Commas, full stops or the word
    // "and" inside a text do no harm, because the second group runs up to the closing quote.
    const QRegularExpression row(QStringLiteral("([-0-9 ,toand]+?) \"([^\"]*)\"(;|\\.|$)"));
    // The adjacent literals form one long string, so a row may run across source lines. Each match
    // ends behind its semicolon and the next one starts with the blank after it.
    for (auto it = row.globalMatch(QString::fromLatin1(kListedRows)); it.hasNext();) {
        const auto m = it.next();
        // Breaks a code list at commas and at "and". "-1542, -1354 and -1352 to -1200" gives
        // "-1542", "-1354" and "-1352 to -1200", which all receive the same text.
        for (const QString& part : m.captured(1).split(QRegularExpression(QStringLiteral(",\\s*|\\s+and\\s+")))) {
            // Codes after the first row still carry the blank that follows the semicolon. It has
            // to go before the empty check.
            const QString p = part.trimmed();
            if (p.isEmpty())
                continue;
            // A single code has no " to ", so the list has one element that is both first and
            // last, and the loop below runs once.
            const QStringList range = p.split(QStringLiteral(" to "));
            // Text that is not a number converts to 0. Code 0 is in the first row, so such a slip
            // would show up as a duplicate below.
            const int a = range.first().toInt(), b = range.last().toInt();
            // Ranges are inclusive and may be written in either direction. "-1382 to -1380" adds
            // three codes: -1382, -1381 and -1380.
            for (int c = std::min(a, b); c <= std::max(a, b); ++c) {
                // Each code may be listed once. A repeat is reported with its number and the later
                // text replaces the earlier one, so the remaining codes are still read.
                EXPECT_EQ(expected.count(c), 0u) << c;
                expected[c] = m.captured(2);
            }
        }
    }
    // A simpler pattern is enough here: a negative code, one blank and a name of capitals and
    // digits. The semicolons between the pairs match nothing and are passed over.
    const QRegularExpression filter(QStringLiteral("(-\\d+) ([A-Z0-9]+)"));
    for (auto it = filter.globalMatch(QString::fromLatin1(kListedFilters)); it.hasNext();) {
        const auto m = it.next();
        // "-1553 GIF" becomes "GIF Filter missing". There is no duplicate check here, but a code
        // that is also in the first listing would make the map smaller than the size the test asks
        // for.
        expected[m.captured(1).toInt()] = m.captured(2) + QStringLiteral(" Filter missing");
    }
    return expected;
}

// Compares the function with the map in both directions: listed codes must give their text, and
// the codes between and around them must give the default.
TEST(LeadErrorTextTest, EveryCodeGivesItsTextAndOthersTheDefault)
{
    const std::map<int, QString> expected = ExpectedTexts();
    // Guards the parsing. A row that the patterns fail to read, or a code listed twice, lowers the
    // number, and the test stops before it compares anything with an incomplete map.
    ASSERT_EQ(expected.size(), 598u);
    // The listed codes run from -1628 to 104, so the sweep covers them all, the gaps between them
    // and a wide margin on both sides.
    for (int code = -3000; code <= 3000; ++code) {
        const auto it = expected.find(code);
        // Stops at the first mismatch and prints its code, so that one shifted range does not
        // produce hundreds of messages. Code -284 is listed with the same text as the default, so
        // this comparison cannot tell whether it has an entry of its own.
        ASSERT_EQ(GetLEADErrorMsg(code), it == expected.end() ? QStringLiteral("Unknown error") : it->second)
            << code;
    }
    // A few rows spelled out, misspellings included.
    EXPECT_EQ(GetLEADErrorMsg(-3), "Meomory too low");
    // Users know the texts in this spelling, so correcting it in the table would break the test.
    EXPECT_EQ(GetLEADErrorMsg(-283), "Data queuedd");
    EXPECT_EQ(GetLEADErrorMsg(-1553), "GIF Filter missing");
    EXPECT_EQ(GetLEADErrorMsg(-1300), "Doc Error");
    EXPECT_EQ(GetLEADErrorMsg(-2), "No Bitmap");
    EXPECT_EQ(GetLEADErrorMsg(-100), "User Abort");
    EXPECT_EQ(GetLEADErrorMsg(1), "Success");
    // Far outside the sweep above, to check that the default does not depend on the code being
    // near the table.
    EXPECT_EQ(GetLEADErrorMsg(-99999), "Unknown error");
}

} // namespace
