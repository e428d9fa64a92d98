#pragma once
// Keyboard shortcuts as Windows stores them, and their translation to and
// from Qt keys.
//
// A shortcut is a 16-bit number: the virtual-key code in the low byte, plus
// 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt; 0 is no shortcut
// (Alt+S is 0x8053 = 32851). Stored settings and callers keep these numbers;
// this table converts them where Qt needs a key or a key sequence.
//
// Shortcut texts are written as Windows menus write them: the modifiers in
// the order "Shift+", "Ctrl+", "Alt+", then the key's name ("Ctrl+S",
// "Shift+Ctrl+F5", "Del", "PgUp"). Number-pad digits are named like the
// digits of the main block. A key without a name gives the empty text.
#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <span>

class QKeyEvent;

namespace platform {

using TShortCut = std::uint16_t;

inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// Virtual-key codes the callers name.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12; // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_F1 = 0x70;

// One key of the table: its virtual-key code, the Qt key that types it
// (with the keypad modifier for the number pad) and its name in shortcut
// texts.
struct VirtualKeyEntry {
    std::uint8_t Code;
    int QtKey;
    bool Keypad;
    const char* Name;
};

// Every key the table knows, ordered by code.
std::span<const VirtualKeyEntry> VirtualKeyTable();

// The virtual-key code of a key Qt reports, 0 when it has none. The keypad
// modifier selects the number-pad keys; a keypad key without a number-pad
// code (the navigation keys with Num Lock off) gives the main block's key.
// Symbols that the US layout types with Shift ("!", "+", "{", ...) and Qt's
// Backtab give the key they are typed on, and set *ImpliedShift.
int VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers, bool* ImpliedShift = nullptr);
// The Qt key of a virtual-key code (Qt::Key_unknown when none) and whether
// it is on the number pad.
int QtKeyFromVirtualKey(int Code, bool* Keypad = nullptr);
// The name of a virtual-key code in shortcut texts; empty when none.
QString VirtualKeyName(int Code);

// The shortcut of a key code with the Shift, Ctrl and Alt modifiers given
// (other modifiers are ignored).
TShortCut ShortCutFromKey(int Code, Qt::KeyboardModifiers Modifiers);
// The shortcut a key event types: its key and its Shift, Ctrl and Alt
// state; 0 for a key without a virtual-key code.
TShortCut ShortCutFromKeyEvent(const QKeyEvent& Event);

// "Shift+", "Ctrl+", "Alt+" and the key's name; empty for 0 and for keys
// without a name.
QString ShortCutToText(TShortCut ShortCut);
// The shortcut of a text written as ShortCutToText writes it (modifier
// prefixes in any order, letter case ignored); 0 when it names no key.
TShortCut TextToShortCut(const QString& Text);

// The Qt key sequence of a shortcut; empty for 0 and for codes Qt has no
// key for.
QKeySequence ShortCutToKeySequence(TShortCut ShortCut);
// The shortcut of the first key of a sequence; 0 when the sequence is
// empty, has the Meta modifier (a shortcut cannot hold it) or a key
// without a virtual-key code.
TShortCut KeySequenceToShortCut(const QKeySequence& Sequence);

} // namespace platform
