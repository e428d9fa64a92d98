/*
 * Translates between virtual-key codes, Qt keys, shortcut numbers and shortcut texts by linear
 * search in one constant table built on first use. Input from Qt goes through VirtualKeyFromQtKey,
 * which may report a Shift implied by the symbol; ShortCutFromKey then packs the code and
 * modifiers into one number. In the other direction the low byte is looked up by code and the
 * modifier bits are unpacked separately.
 */
#include "platform/ui/virtual_keys.h"

#include <QKeyEvent>

#include <vector>

namespace platform {

namespace {

// Rows are added in ascending code order, and searches return the first match. The order decides
// between the two rows that share each digit's name: the main block comes before the number pad.
// Names must be string literals or otherwise static, because the rows keep only the pointer.
std::vector<VirtualKeyEntry> buildTable()
{
    static const char* const digitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const letterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                              "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const fNames[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                         "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                         "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    std::vector<VirtualKeyEntry> t;
    auto add = [&t](int code, int key, bool keypad, const char* name) {
        t.push_back({static_cast<std::uint8_t>(code), key, keypad, name});
    };
    add(0x08, Qt::Key_Backspace, false, "BkSp");
    add(0x09, Qt::Key_Tab, false, "Tab");
    // Not flagged as keypad despite its name: a Clear key reported with the keypad modifier finds
    // no keypad row and falls through to this one.
    add(0x0C, Qt::Key_Clear, false, "Num 5");
    add(0x0D, Qt::Key_Return, false, "Enter");
    add(0x10, Qt::Key_Shift, false, "Shift");
    add(0x11, Qt::Key_Control, false, "Ctrl");
    add(0x12, Qt::Key_Alt, false, "Alt");
    add(0x13, Qt::Key_Pause, false, "Pause");
    add(0x14, Qt::Key_CapsLock, false, "Caps Lock");
    add(0x1B, Qt::Key_Escape, false, "Esc");
    add(0x20, Qt::Key_Space, false, "Space");
    add(0x21, Qt::Key_PageUp, false, "PgUp");
    add(0x22, Qt::Key_PageDown, false, "PgDn");
    add(0x23, Qt::Key_End, false, "End");
    add(0x24, Qt::Key_Home, false, "Home");
    add(0x25, Qt::Key_Left, false, "Left");
    add(0x26, Qt::Key_Up, false, "Up");
    add(0x27, Qt::Key_Right, false, "Right");
    add(0x28, Qt::Key_Down, false, "Down");
    add(0x2C, Qt::Key_Print, false, "Prnt Scrn");
    add(0x2D, Qt::Key_Insert, false, "Ins");
    add(0x2E, Qt::Key_Delete, false, "Del");
    add(0x2F, Qt::Key_Help, false, "Help");
    for (int i = 0; i < 10; ++i)
        add(0x30 + i, Qt::Key_0 + i, false, digitNames[i]);
    // Relies on both numberings running consecutively from A to Z: i = 18 gives 0x53 and
    // Qt::Key_S.
    for (int i = 0; i < 26; ++i)
        add(0x41 + i, Qt::Key_A + i, false, letterNames[i]);
    add(0x5B, Qt::Key_Meta, false, "Left Windows");
    add(0x5C, Qt::Key_Super_R, false, "Right Windows");
    add(0x5D, Qt::Key_Menu, false, "Application");
    // These share their Qt keys with the main digits, and only the Keypad flag tells them apart:
    // Qt::Key_5 is 0x35 without it and 0x65 with it.
    for (int i = 0; i < 10; ++i)
        add(0x60 + i, Qt::Key_0 + i, true, digitNames[i]);
    add(0x6A, Qt::Key_Asterisk, true, "Num *");
    add(0x6B, Qt::Key_Plus, true, "Num +");
    add(0x6D, Qt::Key_Minus, true, "Num -");
    add(0x6E, Qt::Key_Period, true, "Num Del");
    add(0x6F, Qt::Key_Slash, true, "Num /");
    for (int i = 0; i < 24; ++i)
        add(0x70 + i, Qt::Key_F1 + i, false, fNames[i]);
    add(0x90, Qt::Key_NumLock, false, "Num Lock");
    add(0x91, Qt::Key_ScrollLock, false, "Scroll Lock");
    add(0xBA, Qt::Key_Semicolon, false, ";");
    add(0xBB, Qt::Key_Equal, false, "=");
    add(0xBC, Qt::Key_Comma, false, ",");
    add(0xBD, Qt::Key_Minus, false, "-");
    add(0xBE, Qt::Key_Period, false, ".");
    add(0xBF, Qt::Key_Slash, false, "/");
    add(0xC0, Qt::Key_QuoteLeft, false, "`");
    add(0xDB, Qt::Key_BracketLeft, false, "[");
    add(0xDC, Qt::Key_Backslash, false, "\\");
    add(0xDD, Qt::Key_BracketRight, false, "]");
    add(0xDE, Qt::Key_Apostrophe, false, "'");
    return t;
}

// Never modified after construction, so the row pointers from byCode and byKey and the span from
// VirtualKeyTable stay valid until program exit.
const std::vector<VirtualKeyEntry>& table()
{
    static const std::vector<VirtualKeyEntry> t = buildTable();
    return t;
}

// The code is compared unmasked, so callers holding a whole shortcut must pass just its low byte.
const VirtualKeyEntry* byCode(int code)
{
    for (const VirtualKeyEntry& e : table())
        if (e.Code == code)
            return &e;
    return nullptr;
}

const VirtualKeyEntry* byKey(int key, bool keypad)
{
    for (const VirtualKeyEntry& e : table())
        if (e.QtKey == key && e.Keypad == keypad)
            return &e;
    return nullptr;
}

// Other Qt keys that type a key of the table: what Qt reports for the same
// key in other states, and the symbols of the US layout's shifted keys.
struct Alias {
    int QtKey;
    int BaseKey;
    bool Shifted;
};
// Consulted only after the table itself has no match. Each BaseKey must have a row without the
// keypad flag, since that is how it is looked up. Asterisk and Plus also have number-pad rows:
// with the keypad modifier Asterisk gives 0x6A, without it the 8 key, 0x38, with Shift implied.
constexpr Alias kAliases[] = {
    {Qt::Key_Enter, Qt::Key_Return, false},    {Qt::Key_Super_L, Qt::Key_Meta, false},
    {Qt::Key_AltGr, Qt::Key_Alt, false},
    {Qt::Key_Backtab, Qt::Key_Tab, true},      {Qt::Key_Exclam, Qt::Key_1, true},
    {Qt::Key_At, Qt::Key_2, true},             {Qt::Key_NumberSign, Qt::Key_3, true},
    {Qt::Key_Dollar, Qt::Key_4, true},         {Qt::Key_Percent, Qt::Key_5, true},
    {Qt::Key_AsciiCircum, Qt::Key_6, true},    {Qt::Key_Ampersand, Qt::Key_7, true},
    {Qt::Key_Asterisk, Qt::Key_8, true},       {Qt::Key_ParenLeft, Qt::Key_9, true},
    {Qt::Key_ParenRight, Qt::Key_0, true},     {Qt::Key_Underscore, Qt::Key_Minus, true},
    {Qt::Key_Plus, Qt::Key_Equal, true},       {Qt::Key_Colon, Qt::Key_Semicolon, true},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe, true}, {Qt::Key_Less, Qt::Key_Comma, true},
    {Qt::Key_Greater, Qt::Key_Period, true},   {Qt::Key_Question, Qt::Key_Slash, true},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft, true}, {Qt::Key_BraceLeft, Qt::Key_BracketLeft, true},
    {Qt::Key_Bar, Qt::Key_Backslash, true},    {Qt::Key_BraceRight, Qt::Key_BracketRight, true},
};

} // namespace

std::span<const VirtualKeyEntry> VirtualKeyTable()
{
    return table();
}

int VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers, bool* ImpliedShift)
{
    // Cleared up front so that every return path leaves a defined value.
    if (ImpliedShift)
        *ImpliedShift = false;
    if (Modifiers & Qt::KeypadModifier) {
        if (const VirtualKeyEntry* e = byKey(QtKey, true))
            return e->Code;
        // Some layouts put a comma on the decimal key.
        if (QtKey == Qt::Key_Comma)
            return 0x6E;
    }
    // Also reached by keypad keys without a keypad row: Home on the number pad gives 0x24, and the
    // keypad's Enter goes on to the aliases and gives 0x0D.
    if (const VirtualKeyEntry* e = byKey(QtKey, false))
        return e->Code;
    for (const Alias& a : kAliases) {
        if (a.QtKey != QtKey)
            continue;
        if (ImpliedShift)
            *ImpliedShift = a.Shifted;
        const VirtualKeyEntry* e = byKey(a.BaseKey, false);
        return e ? e->Code : 0;
    }
    return 0;
}

int QtKeyFromVirtualKey(int Code, bool* Keypad)
{
    const VirtualKeyEntry* e = byCode(Code);
    // Written even when the code is unknown, then as false.
    if (Keypad)
        *Keypad = e && e->Keypad;
    return e ? e->QtKey : int(Qt::Key_unknown);
}

QString VirtualKeyName(int Code)
{
    const VirtualKeyEntry* e = byCode(Code);
    return e ? QString::fromLatin1(e->Name) : QString();
}

TShortCut ShortCutFromKey(int Code, Qt::KeyboardModifiers Modifiers)
{
    // The mask keeps a larger code from spilling into the modifier bits. Shift, Ctrl and F5
    // combine as 0x2000 | 0x4000 | 0x74 = 0x6074. A code of 0 with modifiers would give a nonzero
    // number without a key, so the callers below return scNone before getting here.
    int s = Code & 0xFF;
    if (Modifiers & Qt::ShiftModifier)
        s |= scShift;
    if (Modifiers & Qt::ControlModifier)
        s |= scCtrl;
    if (Modifiers & Qt::AltModifier)
        s |= scAlt;
    return static_cast<TShortCut>(s);
}

TShortCut ShortCutFromKeyEvent(const QKeyEvent& Event)
{
    bool impliedShift = false;
    const int code = VirtualKeyFromQtKey(Event.key(), Event.modifiers(), &impliedShift);
    if (code == 0)
        return scNone;
    Qt::KeyboardModifiers m = Event.modifiers();
    // Makes the result the same whether or not Qt reports Shift along with the symbol:
    // Qt::Key_Plus off the number pad gives 0xBB | 0x2000 = 0x20BB either way.
    if (impliedShift)
        m |= Qt::ShiftModifier;
    return ShortCutFromKey(code, m);
}

QString ShortCutToText(TShortCut ShortCut)
{
    // The name is checked first so that modifiers without a known key, such as 0x4000, give an
    // empty text rather than "Ctrl+".
    const QString name = VirtualKeyName(ShortCut & 0xFF);
    if (name.isEmpty())
        return QString();
    QString result;
    if (ShortCut & scShift)
        result += QStringLiteral("Shift+");
    if (ShortCut & scCtrl)
        result += QStringLiteral("Ctrl+");
    if (ShortCut & scAlt)
        result += QStringLiteral("Alt+");
    return result + name;
}

TShortCut TextToShortCut(const QString& Text)
{
    static const struct {
        const char* Prefix;
        TShortCut Bit;
    } prefixes[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    QString rest = Text;
    int bits = 0;
    // Passes repeat until one strips nothing, which allows any prefix order. "Alt+Shift+S" loses
    // "Alt+" in the first pass and "Shift+" in the second, giving 0x8000 | 0x2000 | 0x53 = 0xA053.
    // A repeated prefix just sets its bit again.
    for (bool found = true; found;) {
        found = false;
        for (const auto& p : prefixes) {
            const QString prefix = QString::fromLatin1(p.Prefix);
            // "+" alone names no key, so a prefix is only taken when a key follows.
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                rest = rest.mid(prefix.size());
                bits |= p.Bit;
                found = true;
            }
        }
    }
    if (rest.isEmpty())
        return scNone;
    // The whole remainder must equal a name; spaces are not trimmed. The first row wins, so "5"
    // gives 0x35, and a number-pad digit turned into text and back becomes the main-block digit.
    for (const VirtualKeyEntry& e : table())
        if (rest.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0)
            return static_cast<TShortCut>(bits | e.Code);
    return scNone;
}

QKeySequence ShortCutToKeySequence(TShortCut ShortCut)
{
    bool keypad = false;
    const int key = QtKeyFromVirtualKey(ShortCut & 0xFF, &keypad);
    if (key == Qt::Key_unknown)
        return QKeySequence();
    Qt::KeyboardModifiers m;
    if (ShortCut & scShift)
        m |= Qt::ShiftModifier;
    if (ShortCut & scCtrl)
        m |= Qt::ControlModifier;
    if (ShortCut & scAlt)
        m |= Qt::AltModifier;
    // Needed for the way back: without it 0x60 would become a plain Qt::Key_0 and return from
    // KeySequenceToShortCut as 0x30.
    if (keypad)
        m |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(m, static_cast<Qt::Key>(key)));
}

TShortCut KeySequenceToShortCut(const QKeySequence& Sequence)
{
    // Must precede the access to element 0. Later chords of a sequence are dropped, so "Ctrl+K,
    // Ctrl+C" becomes Ctrl+K.
    if (Sequence.isEmpty())
        return scNone;
    const QKeyCombination c = Sequence[0];
    // Refused rather than ignored, since dropping Meta would turn Meta+S into a plain S shortcut.
    if (c.keyboardModifiers() & Qt::MetaModifier)
        return scNone;
    bool impliedShift = false;
    const int code = VirtualKeyFromQtKey(c.key(), c.keyboardModifiers(), &impliedShift);
    if (code == 0)
        return scNone;
    Qt::KeyboardModifiers m = c.keyboardModifiers();
    if (impliedShift)
        m |= Qt::ShiftModifier;
    return ShortCutFromKey(code, m);
}

} // namespace platform
