/*
 * Checks the conversions between stored shortcuts, menu texts, QKeySequence, Qt keys and key
 * events. A stored shortcut is one integer: the key code in the low byte, plus 0x2000 for Shift,
 * 0x4000 for Ctrl and 0x8000 for Alt. Fixed examples pin the values, and a loop over
 * VirtualKeyTable() checks that its entries survive the way out and back. Zero stands for no
 * shortcut and is also the result for input that has none.
 */
#include "platform/ui/virtual_keys.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

struct TextCase {
    int ShortCut;
    const char* Text;
};

} // namespace

TEST(VirtualKeys, ShortCutTextsAreWrittenAsWindowsMenusWriteThem)
{
    // 32851 is 0x8053, that is 0x8000 for Alt plus 0x53 for S. 0xE070 carries all three modifiers,
    // and the text names them in the fixed order Shift, Ctrl, Alt.
    const TextCase cases[] = {
        {0, ""},
        {32851, "Alt+S"},
        {0x4053, "Ctrl+S"},
        {0x2053, "Shift+S"},
        {0x6053, "Shift+Ctrl+S"},
        {0xE070, "Shift+Ctrl+Alt+F1"},
        {0x0087, "F24"},
        {0x002E, "Del"},
        {0x402D, "Ctrl+Ins"},
        {0x0021, "PgUp"},
        {0x0022, "PgDn"},
        {0x0008, "BkSp"},
        {0x000D, "Enter"},
        {0x001B, "Esc"},
        {0x0020, "Space"},
        {0x0025, "Left"},
        {0x0028, "Down"},
        {0x0031, "1"},
        {0x0061, "1"}, // number-pad digits read like the main digits
        {0x006B, "Num +"},
        {0x00BB, "="},
        {0x00DC, "\\"},
        // No key, or a code without a name: no text, whatever the modifiers.
        {0x4000, ""},
        {0x4007, ""},
        {0x00FF, ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(c.ShortCut)), QString::fromLatin1(c.Text))
            << "shortcut " << c.ShortCut;
}

TEST(VirtualKeys, TextsParseBackToTheirShortCuts)
{
    // Parsing ignores case and prefix order, unlike writing. If the key part is absent or unknown
    // the whole result is 0, so "Ctrl+" does not yield a bare 0x4000.
    const TextCase cases[] = {
        {32851, "Alt+S"},
        {0x4053, "ctrl+s"},
        {0xA074, "Alt+Shift+F5"}, // prefixes in any order
        {0x006B, "Num +"},
        {0x20BB, "Shift+="},
        {0x0031, "1"}, // the main digit, not the number-pad one
        {0, ""},
        {0, "Ctrl+"},
        {0, "Ctrl+Bogus"},
        {0, "+"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text)), c.ShortCut) << c.Text;
}

TEST(VirtualKeys, EveryTableKeyRoundTripsThroughTextAndKeySequence)
{
    const int modifiers[] = {0, scShift, scCtrl, scAlt, scShift | scCtrl | scAlt};
    std::set<int> codes;
    for (const VirtualKeyEntry& e : VirtualKeyTable()) {
        // insert().second is false for a code that is already in the set, which catches duplicate
        // table rows.
        EXPECT_TRUE(codes.insert(e.Code).second) << "code listed twice: " << int(e.Code);
        EXPECT_FALSE(VirtualKeyName(e.Code).isEmpty());
        for (int m : modifiers) {
            const auto s = static_cast<TShortCut>(e.Code | m);
            const QKeySequence seq = ShortCutToKeySequence(s);
            ASSERT_FALSE(seq.isEmpty()) << int(e.Code);
            // Number-pad digits are included here because the sequence keeps Qt::KeypadModifier,
            // which tells 0x65 from 0x35.
            EXPECT_EQ(KeySequenceToShortCut(seq), s) << int(e.Code) << " " << m;
            // Texts are unique except for the number-pad digits.
            if (e.Code < 0x60 || e.Code > 0x69) {
                // Codes 0x60 to 0x69 are left out: 0x61 is written as "1", and "1" parses to 0x31.
                EXPECT_EQ(TextToShortCut(ShortCutToText(s)), s) << int(e.Code) << " " << m;
            }
        }
    }
    EXPECT_EQ(ShortCutToKeySequence(32851), QKeySequence(Qt::ALT | Qt::Key_S));
    EXPECT_EQ(ShortCutToKeySequence(0x0065), QKeySequence(Qt::KeypadModifier | Qt::Key_5));
    EXPECT_TRUE(ShortCutToKeySequence(0).isEmpty());
    EXPECT_TRUE(ShortCutToKeySequence(0x4007).isEmpty());
}

TEST(VirtualKeys, QtKeysTranslateToVirtualKeys)
{
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Code;
        bool Shift;
    };
    // Shifted characters go back to the key that types them: '!' gives 0x31 with Shift set. The
    // keypad flag selects number-pad codes for digits and operators, but Home and Enter keep their
    // ordinary codes.
    const Case cases[] = {
        {Qt::Key_S, Qt::NoModifier, 0x53, false},
        {Qt::Key_S, Qt::ControlModifier, 0x53, false},
        {Qt::Key_F5, Qt::NoModifier, 0x74, false},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E, false},
        {Qt::Key_5, Qt::KeypadModifier, 0x65, false},
        {Qt::Key_Plus, Qt::KeypadModifier, 0x6B, false},
        {Qt::Key_Home, Qt::KeypadModifier, 0x24, false}, // Num Lock off
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D, false},
        {Qt::Key_Comma, Qt::KeypadModifier, 0x6E, false},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x31, true},
        {Qt::Key_Plus, Qt::ShiftModifier, 0xBB, true},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, 0xDB, true},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0x09, true},
        {Qt::Key_Control, Qt::ControlModifier, 0x11, false},
        {Qt::Key_unknown, Qt::NoModifier, 0, false},
        {Qt::Key_Eacute, Qt::NoModifier, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if the call
        // writes the flag, even for keys that give code 0.
        bool shift = !c.Shift;
        EXPECT_EQ(VirtualKeyFromQtKey(c.Key, c.Modifiers, &shift), c.Code) << c.Key;
        EXPECT_EQ(shift, c.Shift) << c.Key;
    }
    bool keypad = false;
    EXPECT_EQ(QtKeyFromVirtualKey(0x60, &keypad), int(Qt::Key_0));
    EXPECT_TRUE(keypad);
    EXPECT_EQ(QtKeyFromVirtualKey(0x07, &keypad), int(Qt::Key_unknown));
    // The flag was true from the call before, so an unknown code has to reset it.
    EXPECT_FALSE(keypad);
}

TEST(VirtualKeys, KeyEventsAndSequencesGiveShortCuts)
{
    QKeyEvent ctrlShiftS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ShortCutFromKeyEvent(ctrlShiftS), 0x6053);
    QKeyEvent ctrlExclam(QEvent::KeyPress, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
    // '!' becomes key 0x31, and Ctrl and Shift add 0x4000 and 0x2000: 0x6031.
    EXPECT_EQ(ShortCutFromKeyEvent(ctrlExclam), 0x6031);
    QKeyEvent unknown(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier);
    EXPECT_EQ(ShortCutFromKeyEvent(unknown), 0);

    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(QStringLiteral("Ctrl+S"))), 0x4053);
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::ALT | Qt::Key_S)), 32851);
    // The Windows key cannot be a modifier of a stored shortcut.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::META | Qt::Key_S)), 0);
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence()), 0);
    // Only the first key of a sequence counts.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_C)), 0x404B);
    // Here the Windows and keypad flags are dropped and Alt+S remains, whereas a key sequence with
    // META gives 0 as a whole.
    EXPECT_EQ(ShortCutFromKey(0x53, Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier), 32851);
}
