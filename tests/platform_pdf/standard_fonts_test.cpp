/*
 * Checks the built-in width tables of the standard PDF fonts: a font name is looked up, and the
 * table found is indexed by character code. Names with a subset prefix or in Arial spelling must
 * lead to a table too, and a font file that cannot be read must be reported as a failure.
 */
#include "platform/pdf/standard_fonts.h"

#include <gtest/gtest.h>

using platform::FindStandardFontWidths;

TEST(StandardFonts, AdvancesMatchTheStandardMetrics)
{
    struct Case {
        const char* font;
        int code;
        double width; // the standard 14 fonts' advance in 1/1000 em
    };
    const Case cases[] = {
        {"Helvetica", 'A', 667},        {"Helvetica", ' ', 278},       {"ABCDEF+Helvetica-Bold", 'm', 889},
        {"Helvetica-Oblique", 'i', 222}, {"Times-Roman", 'A', 722},    {"Times-Bold", 'W', 1000},
        {"Courier", 'i', 600},           {"Courier-BoldOblique", 'W', 600}, {"Arial,Bold", 'A', 722},
        {"Helvetica", 0x80, 556}, // WinAnsi Euro
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const auto* w = FindStandardFontWidths(c.font);
        ASSERT_NE(w, nullptr);
        // The code is the index itself, so 0x80 reaches the Euro sign without any conversion from
        // Unicode.
        EXPECT_NEAR((*w)[std::size_t(c.code)], c.width, 1.0);
    }
}

TEST(StandardFonts, NamesAndUnreadableFiles)
{
    EXPECT_TRUE(platform::IsStandardFontName("Times-Italic"));
    EXPECT_TRUE(platform::IsStandardFontName("XYZABC+ArialMT"));
    EXPECT_FALSE(platform::IsStandardFontName("MyriadPro"));
    platform::StandardFontWidths w{};
    EXPECT_FALSE(platform::ReadTrueTypeWidths("/nonexistent.ttf", w));
}
