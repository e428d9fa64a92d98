#include "foundation/value_list_editor.h"

#include "platform/core/stringlist.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QString ErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        return e.Message();
    }
    return S("<none>");
}

// The data rows as the grid shows them: "key|value" per row.
QStringList Shown(const TQMRAdvValueListEditor& g)
{
    QStringList rows;
    // Starting at FixedRows leaves the title row out, with or without titles. A grid without lines
    // still has one empty row and therefore gives the single entry "|".
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        rows << g.Cells(0, r) + u'|' + g.Cells(1, r);
    return rows;
}

// The key descriptions of the lines ("-" for a line without a property).
QStringList Descs(TQMRAdvValueListEditor& g)
{
    QStringList out;
    for (int i = 0; i < g.Strings().Count(); ++i) {
        // FindItemProp only looks and gives null for a line without properties, whereas ItemProps
        // hands back a property that can be set at once. Using the first keeps this helper from
        // changing what it reports.
        const TQMRAdvItemProp* p = g.Strings().FindItemProp(i);
        out << (p ? p->KeyDesc() : S("-"));
    }
    return out;
}

TEST(ValueListEditor, StartsWithTitlesAndOneEmptyRow)
{
    TQMRAdvValueListEditor g;
    EXPECT_EQ(g.FixedRows(), 1);
    // One title row and one empty row: the grid keeps a data row even when it has no lines.
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cells(0, 0), S("Key"));
    EXPECT_EQ(g.Cells(1, 0), S("Value"));
    EXPECT_EQ(g.Cells(2, 0), QString());
    EXPECT_EQ(Shown(g), QStringList{S("|")});
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.ColWidths(0), 150);
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), S("Key"));

    g.Strings().Add(S("a=1"));
    // The first line takes the place of the empty row, so the count stays at 2. The model leaves
    // the title out and counts 1.
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(Shown(g), QStringList{S("a|1")});
}

TEST(ValueListEditor, MirrorsTheLinesThroughDeleteExchangeAndSort)
{
    TQMRAdvValueListEditor g;
    g.Strings().setText(S("e=5\r\nd=4\r\nc=3\r\nb=2\r\na=1\r\nplain\r\n"));
    // Six lines and the title make 7 rows. The line "plain" has no equals sign, so it shows
    // neither a key nor a value.
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.model()->rowCount(), 6);
    EXPECT_EQ(Shown(g), (QStringList{S("e|5"), S("d|4"), S("c|3"), S("b|2"), S("a|1"), S("|")}));
    // The loop ends before "plain", so that one line stays without a property and shows up as "-"
    // in the checks that follow.
    for (int i = 0; i < 5; ++i)
        g.ItemProps(i).setKeyDesc(S("desc ") + g.Strings().Names(i));
    // A description replaces the key for display only. Editing still starts from the real key, and
    // Cells goes on returning it.
    EXPECT_EQ(g.model()->data(g.model()->index(0, 0), Qt::DisplayRole).toString(), S("desc e"));
    EXPECT_EQ(g.model()->data(g.model()->index(0, 0), Qt::EditRole).toString(), S("e"));

    // Line 2 of 5 goes; the properties of the later lines stay with them.
    g.Strings().Delete(1);
    EXPECT_EQ(Shown(g), (QStringList{S("e|5"), S("c|3"), S("b|2"), S("a|1"), S("|")}));
    EXPECT_EQ(Descs(g), (QStringList{S("desc e"), S("desc c"), S("desc b"), S("desc a"), S("-")}));
    EXPECT_EQ(g.model()->rowCount(), 5);

    // Exchange swaps whole lines, so the descriptions of e and a have to change places with their
    // text.
    g.Strings().Exchange(0, 3);
    EXPECT_EQ(Shown(g), (QStringList{S("a|1"), S("c|3"), S("b|2"), S("e|5"), S("|")}));
    EXPECT_EQ(Descs(g), (QStringList{S("desc a"), S("desc c"), S("desc b"), S("desc e"), S("-")}));

    g.Strings().Sort();
    EXPECT_EQ(Shown(g), (QStringList{S("a|1"), S("b|2"), S("c|3"), S("e|5"), S("|")}));
    EXPECT_EQ(Descs(g), (QStringList{S("desc a"), S("desc b"), S("desc c"), S("desc e"), S("-")}));

    // Swapping the operands sorts in descending order. "plain" is compared by its full text and
    // comes before "e=5", so the row without a key moves to the top.
    g.Strings().CustomSort([](const QString& x, const QString& y) { return y.compare(x); });
    EXPECT_EQ(Descs(g), (QStringList{S("-"), S("desc e"), S("desc c"), S("desc b"), S("desc a")}));
    EXPECT_EQ(Shown(g).first(), S("|"));

    // Row 5 is the last of five lines. After Clear only rows 0 and 1 are left, so a selection kept
    // at 5 would point outside the grid.
    g.setRow(5);
    EXPECT_EQ(g.Row(), 5);
    g.Strings().Clear();
    EXPECT_EQ(Shown(g), QStringList{S("|")});
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Row(), 1); // the selection moved up to the last row
}

TEST(ValueListEditor, WritesCellsBackIntoLines)
{
    TQMRAdvValueListEditor g;
    g.Strings().setText(S("a=1\r\nb=2\r\n"));
    g.setCells(1, 2, S("two=2"));
    EXPECT_EQ(g.Strings().Strings(1), S("b=two=2"));
    EXPECT_EQ(g.Cells(1, 2), S("two=2"));
    g.setKeys(1, S("A"));
    EXPECT_EQ(g.Strings().Strings(0), S("A=1"));
    g.setCells(0, 3, S("new")); // past the last line: appended
    EXPECT_EQ(g.Strings().Strings(2), S("new="));

    int row = 0;
    EXPECT_TRUE(g.FindRow(S("B"), row));
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(g.FindRow(S("zz"), row));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(g.Values(S("a")), S("1"));
    EXPECT_EQ(g.Values(S("zz")), QString());
    // Writing by key changes the value and keeps the key as it is stored, so the line becomes
    // "A=9" and not "a=9".
    g.setValues(S("a"), S("9"));
    EXPECT_EQ(g.Strings().Strings(0), S("A=9"));
    g.setValues(S("c"), S("3"));
    EXPECT_EQ(g.Strings().Count(), 4);
    EXPECT_EQ(g.Strings().Strings(3), S("c=3"));
    EXPECT_EQ(g.Row(), 4);

    EXPECT_EQ(ErrorOf([&] { g.ItemProps(S("zz")); }), S("Key \"zz\" not found"));
    EXPECT_EQ(ErrorOf([&] { g.ItemProps(7); }), S("List index out of bounds (7)"));
}

TEST(ValueListEditor, InsertRowFillsAnEmptySelectedRowElseAddsOne)
{
    TQMRAdvValueListEditor g;
    g.Strings().setText(S("a=1\r\n=\r\nc=3\r\n"));
    g.setRow(2); // the empty line
    // The selected line "=" has neither key nor value, so it is filled in place. The count stays
    // at three lines and the returned row is the selected one.
    EXPECT_EQ(g.InsertRow(S("b"), S("2"), false), 2);
    EXPECT_EQ(g.Strings().toQStringList(), (QStringList{S("a=1"), S("b=2"), S("c=3")}));

    g.setRow(2);
    EXPECT_EQ(g.InsertRow(S("x"), S("0"), false), 2); // before the selected row
    EXPECT_EQ(g.Strings().toQStringList(), (QStringList{S("a=1"), S("x=0"), S("b=2"), S("c=3")}));
    // The new line is the fifth, so with the title row its grid row is 5. The selection follows it
    // there.
    EXPECT_EQ(g.InsertRow(S("z"), S("9"), true), 5); // appended
    EXPECT_EQ(g.Strings().Strings(4), S("z=9"));
    EXPECT_EQ(g.Row(), 5);

    // An empty grid: the one empty row is no line yet, so the line is added.
    TQMRAdvValueListEditor empty;
    EXPECT_EQ(empty.InsertRow(S("k"), S("v"), false), 1);
    EXPECT_EQ(empty.Strings().toQStringList(), QStringList{S("k=v")});
}

TEST(ValueListEditor, TypedKeysFollowTheKeyRules)
{
    TQMRAdvValueListEditor g;
    g.setKeyOptions({keyEdit, keyUnique});
    g.Strings().setText(S("a=1\r\nb=2\r\n"));

    // An existing key typed once is held back; typed again it raises.
    g.SetEditText(0, 2, S("a"));
    // The first attempt neither raises nor writes; the line keeps its old key until the user
    // settles on another one.
    EXPECT_EQ(g.Strings().Strings(1), S("b=2"));
    EXPECT_EQ(ErrorOf([&] { g.SetEditText(0, 2, S("a")); }), S("A key with the name of \"a\" already exists"));
    EXPECT_EQ(g.Strings().Strings(1), S("b=2"));
    // The updating state has to end when the edit raises as well, not just when it succeeds.
    EXPECT_FALSE(g.EditUpdating());

    EXPECT_EQ(ErrorOf([&] { g.SetEditText(0, 2, S("k=v")); }), S("Key may not contain equals sign (\"=\")"));
    // Uniqueness also holds for lines changed directly, not just for typed keys, and it ignores
    // case: "A" collides with "a".
    EXPECT_EQ(ErrorOf([&] { g.Strings().Add(S("A=3")); }), S("A key with the name of \"A\" already exists"));
    EXPECT_EQ(ErrorOf([&] { g.Strings().setStrings(1, S("a=x")); }), S("A key with the name of \"a\" already exists"));
    g.Strings().setStrings(1, S("B=22")); // its own key in another case
    EXPECT_EQ(g.Strings().Strings(1), S("B=22"));

    // A new key and a value are written at once; typing past the last line adds one.
    g.SetEditText(0, 2, S("c"));
    // Only the key part is replaced; the value 22 stays with the line.
    EXPECT_EQ(g.Strings().Strings(1), S("c=22"));
    // Row 3 is one past the last line, so a line is appended. With just a value typed its key is
    // empty, which gives "=x".
    g.SetEditText(1, 3, S("x"));
    EXPECT_EQ(g.Strings().toQStringList(), (QStringList{S("a=1"), S("c=22"), S("=x")}));
    EXPECT_EQ(g.RowCount(), 4);

    // Without keyUnique duplicates are fine.
    g.setKeyOptions({keyEdit});
    g.SetEditText(0, 2, S("a"));
    EXPECT_EQ(g.Strings().Strings(1), S("a=22"));
}

TEST(ValueListEditor, GridEditsGoThroughTheModelAndReportErrors)
{
    TQMRAdvValueListEditor g;
    QStringList messages;
    // The handler records each report as "caption:text" and checks that it is an error sent by the
    // grid itself.
    g.OnMessageEvent = [&](const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons,
                           int, TMsgDlgBtn, int&, TObject* sender) {
        EXPECT_EQ(type, mtError);
        EXPECT_EQ(sender, &g);
        messages << caption + u':' + text;
    };
    g.Strings().setText(S("a=1\r\nb=2\r\n"));
    QAbstractItemModel* m = g.model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable); // keys need keyEdit
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    // Read-only belongs to a single line. ItemProps(1) is line b, which is model row 1 because the
    // model does not count the title.
    g.ItemProps(1).setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(g.CanEditCell(1, 0)); // the title row

    EXPECT_TRUE(m->setData(m->index(0, 1), S("11"), Qt::EditRole));
    EXPECT_EQ(g.Strings().Strings(0), S("a=11"));

    g.setKeyOptions({keyEdit});
    // The same bad key that raises from SetEditText comes back from the model as false with a
    // message. Qt calls setData while it handles events, and an exception must not pass through
    // there.
    EXPECT_FALSE(m->setData(m->index(0, 0), S("x=y"), Qt::EditRole));
    EXPECT_EQ(messages, QStringList{S("Error:Key may not contain equals sign (\"=\")")});
    EXPECT_EQ(g.Strings().Strings(0), S("a=11"));
}

TEST(ValueListEditor, TheInCellEditorFollowsTheLineProperties)
{
    TQMRAdvValueListEditor g;
    g.Strings().setText(S("a=1\r\nb=2\r\n"));
    g.ItemProps(1).setMaxLength(4);
    g.show();
    g.setCurrentIndex(g.model()->index(1, 1));
    g.edit(g.model()->index(1, 1));
    auto* editor = g.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The limit is taken from the line's property when the editor opens. Later changes to that
    // property reach the open editor too, as the next steps show.
    EXPECT_EQ(editor->maxLength(), 4);
    g.ItemProps(1).setMaxLength(2);
    EXPECT_EQ(editor->maxLength(), 2);
    g.ItemProps(0).setMaxLength(9); // another line: the editor keeps its limit
    EXPECT_EQ(editor->maxLength(), 2);
}

TEST(ValueListEditor, KeyOptionsKeepEditingAndAddingConsistent)
{
    TQMRAdvValueListEditor g;
    // Adding a row needs a key to be typed, so asking for keyAdd alone brings keyEdit in as well.
    g.setKeyOptions({keyAdd});
    EXPECT_EQ(g.KeyOptions(), (TKeyOptions{keyAdd, keyEdit}));
    g.setCol(0);
    EXPECT_EQ(g.Col(), 0);
    // The options held both keyAdd and keyEdit before this call. Leaving keyEdit out now takes
    // keyAdd away too, and just keyDelete remains.
    g.setKeyOptions({keyAdd, keyDelete});
    EXPECT_EQ(g.KeyOptions(), TKeyOptions{keyDelete});
    EXPECT_EQ(g.Col(), 1); // no key editing: the selection leaves the key column
}

TEST(ValueListEditor, WithoutTitlesTheLinesStartAtRowZero)
{
    TQMRAdvValueListEditor g;
    g.Strings().setText(S("a=1\r\nb=2\r\n"));
    g.setRow(2);
    // Leaving doColumnTitles out removes the title row. Line b moves from grid row 2 to row 1, and
    // the selection has to move with it to stay on the same line.
    g.setDisplayOptions({doAutoColResize});
    EXPECT_EQ(g.FixedRows(), 0);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cells(0, 0), S("a"));
    EXPECT_FALSE(g.horizontalHeader()->isVisible() && g.isVisible());
    EXPECT_EQ(g.Row(), 1); // still on line b
    int row;
    ASSERT_TRUE(g.FindRow(S("b"), row));
    EXPECT_EQ(row, 1);
    g.setDisplayOptions({doColumnTitles});
    EXPECT_EQ(g.Row(), 2);
}

TEST(ValueListEditor, FitsTheColumnsToTheClientWidth)
{
    TQMRAdvValueListEditor g;
    // The frame takes its width on both sides, so adding it twice leaves a client width of exactly
    // 400. The column widths below hold for that width alone.
    g.resize(400 + 2 * g.frameWidth(), 200);
    g.setColWidths(0, 239);
    g.show();
    ASSERT_EQ(g.viewport()->width(), 400);
    EXPECT_EQ(g.ColWidths(0), 239);
    // The second column gets what is left after the first, less two pixels: 400 - 239 - 2 = 159.
    EXPECT_EQ(g.ColWidths(1), 159);

    // Halves only when the width changes.
    g.setDisplayOptions({doColumnTitles, doAutoColResize});
    EXPECT_EQ(g.ColWidths(0), 239);
    EXPECT_EQ(g.ColWidths(1), 159);
    g.resize(401 + 2 * g.frameWidth(), 200);
    // At 401 the same two pixels leave 399 to share. Half of that rounds down to 199 for the first
    // column, and the second takes the remaining 200.
    EXPECT_EQ(g.ColWidths(0), 199);
    EXPECT_EQ(g.ColWidths(1), 200);

    // The owner may hold the widths while it sets them.
    g.setAdjustingColWidths(true);
    g.resize(300 + 2 * g.frameWidth(), 200);
    // While the flag is set a resize fits nothing, so the second column keeps its 200 although the
    // grid is now narrower.
    EXPECT_EQ(g.ColWidths(1), 200);
}

TEST(ValueListEditor, AssigningCopiesLinesAndProperties)
{
    TQMRAdvValueListEditor source;
    source.Strings().setText(S("a=1\r\nb=2\r\n"));
    source.ItemProps(S("b")).setMaxLength(4);
    source.ItemProps(S("b")).setKeyDesc(S("Bee"));

    TQMRAdvValueListEditor copy;
    // The counters show that assigning the whole list is announced as one change, not once for
    // each line. The sender is the list of lines and not the grid.
    int changes = 0, changing = 0;
    copy.OnStringsChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &copy.Strings());
        ++changes;
    };
    copy.OnStringsChanging = [&](TObject*) { ++changing; };
    copy.setStrings(source.Strings());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(Shown(copy), (QStringList{S("a|1"), S("b|2")}));
    ASSERT_NE(copy.Strings().FindItemProp(1), nullptr);
    EXPECT_EQ(copy.Strings().FindItemProp(1)->MaxLength(), 4);
    EXPECT_EQ(copy.Strings().FindItemProp(1)->KeyDesc(), S("Bee"));
    // Line a had no property in the source, and copying does not create an empty one for it.
    EXPECT_EQ(copy.Strings().FindItemProp(0), nullptr);

    // A plain string list carries no properties, so the lines taken from it have none, and the two
    // earlier lines are replaced, not added to.
    platform::StringList plain;
    plain.Add(S("x=1"));
    copy.setStrings(plain);
    EXPECT_EQ(Shown(copy), QStringList{S("x|1")});
    EXPECT_EQ(copy.Strings().FindItemProp(0), nullptr);
}

} // namespace
