/*
 * Edits a style set as a tree of groups and styles, first in the bare frame and then through the
 * modal dialog that the style-set component runs. Initialize builds the tree from the string list;
 * edits change the tree alone and set Changed; ReloadList writes the tree back into the list. In
 * the dialog OK does that writing and saves to the file if something was edited, while Cancel
 * leaves the list alone. Backup and restore work on a separate file. Modal dialogs are driven by a
 * callback that has to be registered before the call that opens them.
 */
#include "takeoff_model/ui/style_set_editor.h"

#include "common/dialog_test_support.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The style-set component as it runs the editor: its Execute and
// InitDialog hand over to the editor's functions.
class TEditableStyleSet : public TQMRAdvStyleSet {
public:
    using TQMRAdvStyleSet::TQMRAdvStyleSet;
    // Gets the owning pointer itself, where InitDialog below passes the plain dialog: the dialog
    // is gone again when Execute returns.
    bool Execute() override { return StyleSetEditorExecute(*this, fDialog); }
    void InitDialog() override
    {
        // The base sets up the dialog first, then the editor adds its own part.
        TQMRAdvStyleSet::InitDialog();
        StyleSetEditorInitDialog(*this, fDialog.get());
    }
};

struct Message {
    QString Caption;
    QString Text;
    TMsgDlgType Type;
};

// Records each message and answers it with OK, so no message box opens to wait for a user. The log
// is held by reference and must exist for as long as messages can arrive.
TQMRMessageDialogEvent logTo(std::vector<Message>& log)
{
    return [&log](const QString& c, const QString& t, TMsgDlgType type, TMsgDlgButtons, int, TMsgDlgBtn, int& r,
                  TObject*) {
        log.push_back({c, t, type});
        r = mrOk;
    };
}

// The values are line colour, point style, line style, line width, fill style, style index, a
// seventh that the editor carries along, and the point text. Groups and styles share one
// numbering, here 0 to 7, so the next free number is 8. The lines are in exactly the form the
// editor writes, which lets tests compare an untouched round trip with this list.
const QStringList kSet = {
    QStringLiteral("[Default]=0"),
    QStringLiteral("  Default=0,0,0,1,2,1,4,"),
    QStringLiteral("  Red Walls=255,3,1,2,5,2,4,"),
    QStringLiteral("[Floors]=3"),
    QStringLiteral("  Tile=65280,12,2,3,0,4,4,TL"),
    QStringLiteral("  Carpet=16711680,1,0,1,7,5,4,"),
    QStringLiteral("[Roof]=6"),
    QStringLiteral("  Shingles=0,2,0,1,9,7,4,"),
};

void fill(TStyleStringList& list, const QStringList& lines)
{
    list.Clear();
    for (const QString& l : lines)
        list.Add(l);
}

// A QStringList can be compared in one step and is printed when a test fails.
QStringList linesOf(const platform::StringList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Strings(i);
    return out;
}

// A frame built from kSet.
struct FrameFixture {
    // The frame works on this list through a pointer, so the list is declared first and destroyed
    // after it.
    TStyleStringList list;
    TfrmAdvStyleSet frame;
    std::vector<Message> messages;
    FrameFixture()
    {
        fill(list, kSet);
        frame.setSetList(&list);
        frame.OnMessageEvent = logTo(messages);
        // Comes last: it raises when no list has been set.
        frame.Initialize();
    }
    // Without a style it returns the group itself. Positions are those of the current tree, so
    // after a move, insert or delete the same numbers can mean another node.
    TStyleNode* node(int group, int style = -1) const
    {
        auto* g = static_cast<TStyleNode*>(frame.Root()->child(group));
        return style < 0 ? g : static_cast<TStyleNode*>(g->child(style));
    }
};

} // namespace

TEST(StyleSetEditor, InitializeWithoutAListRaises)
{
    TfrmAdvStyleSet frame;
    try {
        frame.Initialize();
        FAIL() << "no exception";
    } catch (const eStyleSetException& e) {
        // Any other exception type is not caught here and fails the test as well.
        EXPECT_EQ(e.Message(), QStringLiteral("StringList not assigned"));
    }
}

TEST(StyleSetEditor, TreeIsBuiltFromTheListAndWrittenBackUnchanged)
{
    FrameFixture f;
    TStyleNode* root = f.frame.Root();
    EXPECT_EQ(root->text(), QStringLiteral("Style Sets"));
    ASSERT_EQ(root->rowCount(), 3);
    EXPECT_EQ(f.node(1)->text(), QStringLiteral("Floors"));
    EXPECT_TRUE(f.node(1)->IsGroup());
    EXPECT_EQ(f.node(1)->StyleIndex(), 3);
    // Tile has a custom point with a text and differs from its neighbours in most values, so a
    // value read from the wrong place shows.
    TStyleNode* tile = f.node(1, 0);
    EXPECT_EQ(tile->text(), QStringLiteral("Tile"));
    EXPECT_EQ(tile->LineColor(), 65280);
    EXPECT_EQ(tile->PointStyle(), kxpsCustom);
    EXPECT_EQ(tile->LineStyle(), platform::psDot);
    EXPECT_EQ(tile->LineWidth(), 3);
    EXPECT_EQ(tile->FillStyle(), 0);
    EXPECT_EQ(tile->StyleIndex(), 4);
    EXPECT_EQ(tile->PointText(), QStringLiteral("TL"));
    // Filling the tree and the editors must not count as an edit.
    EXPECT_FALSE(f.frame.Changed());

    // Writes from the tree to the list. Unedited, this must give back each line character for
    // character.
    f.frame.ReloadList();
    EXPECT_EQ(linesOf(f.list), kSet);
}

TEST(StyleSetEditor, GroupsAreExpandedWithTheirImages)
{
    // Tree images: 0 group (red), 1 style (blue).
    platform::ImageList images(16, 16);
    // Plain colours, so a single pixel tells which image a row has.
    for (const QColor c : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(c);
        images.Add(image);
    }
    TStyleStringList list;
    fill(list, kSet);
    TfrmAdvStyleSet frame;
    // The images are set before the tree is built, as the rows take their icons from them.
    frame.setTreeImages(&images);
    frame.setSetList(&list);
    frame.Initialize();
    // Reads the middle pixel, away from any edge.
    const auto colourOf = [](const QStandardItem* item) {
        return item->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    const auto check = [&](const char* when) {
        const QStandardItemModel* model = frame.Model();
        EXPECT_TRUE(frame.StyleTreeView->isExpanded(model->indexFromItem(frame.Root()))) << when;
        for (int g = 0; g < frame.Root()->rowCount(); ++g) {
            const QStandardItem* group = frame.Root()->child(g);
            EXPECT_TRUE(frame.StyleTreeView->isExpanded(group->index())) << when << " group " << g;
            EXPECT_EQ(colourOf(group), QColor(Qt::red)) << when;
            for (int s = 0; s < group->rowCount(); ++s)
                EXPECT_EQ(colourOf(group->child(s)), QColor(Qt::blue)) << when;
        }
    };
    // Expansion is checked before the frame is ever shown, then again after showing and after
    // rebuilding.
    check("hidden");
    // Shown, every style row is laid out under its group.
    frame.resize(500, 400);
    frame.show();
    // Lets the pending show and layout events run, so that the row has a rectangle to ask for.
    QCoreApplication::processEvents();
    check("shown");
    const QModelIndex walls = frame.Root()->child(0)->child(1)->index();
    // A tree view gives no valid rectangle for a row under a collapsed parent.
    EXPECT_TRUE(frame.StyleTreeView->visualRect(walls).isValid());
    // Built again while shown (as after a restore): still expanded.
    frame.Initialize();
    QCoreApplication::processEvents();
    check("rebuilt");
}

TEST(StyleSetEditor, MissingValuesTakeTheSetDefaults)
{
    TStyleStringList list;
    // A group without a number, a style without values and a style whose first value is no number.
    // In "Odd" the x becomes 0 and the 1 after it is kept as the point style.
    fill(list, {QStringLiteral("[G]="), QStringLiteral("  Bare="), QStringLiteral("  Odd=x,1")});
    TfrmAdvStyleSet frame;
    frame.setSetList(&list);
    frame.Initialize();
    // The defaults become visible in the list only when the tree is written back: width 1, fill 4,
    // and the indexes 1 and 2 from the lines' positions.
    frame.ReloadList();
    // Group number and style index default to the line's position.
    EXPECT_EQ(linesOf(list), (QStringList{QStringLiteral("[G]=0"), QStringLiteral("  Bare=0,0,0,1,4,1,4,"),
                                          QStringLiteral("  Odd=0,1,0,1,4,2,4,")}));
}

TEST(StyleSetEditor, DefaultGroupAndStyleAreProtected)
{
    FrameFixture f;
    // A style of -1 means the group itself. Protected are the first group and its first style;
    // another style in that group, such as "Red Walls", is free.
    struct Case {
        int group, style;
        bool readOnly;
    };
    for (const Case c : {Case{0, -1, true}, Case{0, 0, true}, Case{0, 1, false}, Case{1, -1, false},
                         Case{1, 0, false}}) {
        f.frame.Select(f.node(c.group, c.style));
        SCOPED_TRACE(f.frame.Selected()->text().toStdString());
        EXPECT_EQ(f.frame.edtCaption->isReadOnly(), c.readOnly);
        EXPECT_EQ(f.frame.btnDelete->isEnabled(), !c.readOnly);
        EXPECT_EQ(f.frame.btnMoveUp->isEnabled(), !c.readOnly);
        EXPECT_EQ(f.frame.btnMoveDown->isEnabled(), !c.readOnly);
        // Adding is still allowed there, because it leaves the protected node as it is.
        EXPECT_TRUE(f.frame.btnAddGroup->isEnabled());
    }
    // The buttons' actions do nothing on the protected nodes.
    for (int style : {-1, 0}) {
        f.frame.Select(f.node(0, style));
        f.frame.btnDeleteClick();
        f.frame.btnMoveDownClick();
        f.frame.btnMoveUpClick();
    }
    EXPECT_FALSE(f.frame.Changed());
    f.frame.ReloadList();
    EXPECT_EQ(linesOf(f.list), kSet);

    // Root: no caption, no buttons.
    f.frame.Select(f.frame.Root());
    EXPECT_TRUE(f.frame.pnlCaption->isHidden());
    EXPECT_FALSE(f.frame.btnAddGroup->isEnabled());
}

TEST(StyleSetEditor, MoveUpNeverPassesTheDefaults)
{
    FrameFixture f;
    // The button is enabled on both nodes used here, so the refusal has to come from the action:
    // one step up would put them in front of a protected node.
    f.frame.Select(f.node(1));
    f.frame.btnMoveUpClick(); // "Floors" onto the default group: refused
    f.frame.Select(f.node(0, 1));
    f.frame.btnMoveUpClick(); // "Red Walls" onto the default style: refused
    EXPECT_FALSE(f.frame.Changed());
    f.frame.ReloadList();
    EXPECT_EQ(linesOf(f.list), kSet);
}

TEST(StyleSetEditor, MovingKeepsEveryValueAndTheGroupsStyles)
{
    FrameFixture f;
    // The custom-point style moves below its sibling and keeps its text.
    f.frame.Select(f.node(1, 0));
    f.frame.btnMoveDownClick();
    // The selection follows the moved node, so the user can press the button again.
    EXPECT_EQ(f.frame.Selected()->text(), QStringLiteral("Tile"));
    // The last group moves up above "Floors" with its style.
    f.frame.Select(f.node(2));
    f.frame.btnMoveUpClick();
    EXPECT_TRUE(f.frame.Changed());
    f.frame.ReloadList();
    // Tile now follows Carpet, and Roof with Shingles stands before Floors. The numbers stay as
    // they were: [Roof]=6 now comes before [Floors]=3, since a number names a group or style and
    // does not tell its place.
    EXPECT_EQ(linesOf(f.list), (QStringList{kSet[0], kSet[1], kSet[2], kSet[6], kSet[7], kSet[3], kSet[5], kSet[4]}));
}

TEST(StyleSetEditor, AddRenameDeleteAndRenumber)
{
    FrameFixture f;
    // A group after the last group is appended, numbered above every index.
    f.frame.Select(f.node(2, 0));
    f.frame.btnAddGroupClick();
    // The new node is selected at once, so the caption typed next goes to it.
    TStyleNode* added = f.frame.Selected();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->row(), 3);
    EXPECT_TRUE(added->IsGroup());
    // The highest number in use is 7, by Shingles, so the group gets 8. The following additions
    // get 9, 10 and 11 wherever they are inserted.
    EXPECT_EQ(added->StyleIndex(), 8);
    f.frame.edtCaption->setText(QStringLiteral("Doors"));
    // A style in the new group.
    f.frame.btnAddStyleClick();
    TStyleNode* style = f.frame.Selected();
    EXPECT_EQ(style->parent(), added);
    EXPECT_EQ(style->LineColor(), 255);
    EXPECT_EQ(style->StyleIndex(), 9);
    f.frame.edtCaption->setText(QStringLiteral("Oak"));
    // A style inserted right after a selected style.
    f.frame.Select(f.node(1, 0));
    f.frame.btnAddStyleClick();
    // Right after Tile, ahead of Carpet.
    EXPECT_EQ(f.frame.Selected()->row(), 1);
    EXPECT_EQ(f.frame.Selected()->StyleIndex(), 10);
    // A group inserted right after the selected style's group.
    f.frame.Select(f.node(0, 1));
    f.frame.btnAddGroupClick();
    // The new group takes row 1 and pushes Roof from row 2 to row 3, which is why row 3 is deleted
    // next.
    EXPECT_EQ(f.frame.Selected()->row(), 1);
    EXPECT_EQ(f.frame.Selected()->StyleIndex(), 11);
    // Deleting a group takes its styles.
    f.frame.Select(f.node(3)); // "Roof"
    f.frame.btnDeleteClick();
    EXPECT_TRUE(f.frame.Changed());

    f.frame.ReloadList();
    // Roof and Shingles are gone and the numbers 6 and 7 stay unused. New styles start with colour
    // 255, width 1 and fill 3, and an unnamed node is written as "New".
    EXPECT_EQ(linesOf(f.list),
              (QStringList{kSet[0], kSet[1], kSet[2], QStringLiteral("[New]=11"), kSet[3], kSet[4],
                           QStringLiteral("  New=255,0,0,1,3,10,4,"), kSet[5], QStringLiteral("[Doors]=8"),
                           QStringLiteral("  Oak=255,0,0,1,3,9,4,")}));
}

TEST(StyleSetEditor, EditorsChangeTheSelectedStyle)
{
    FrameFixture f;
    f.frame.Select(f.node(2, 0)); // "Shingles"
    EXPECT_FALSE(f.frame.pnlStyle->isHidden());
    // The point text shows only for the custom point style, and Shingles has style 2.
    EXPECT_TRUE(f.frame.edtPointText->isHidden());
    f.frame.ColorBox1->setText(ColorToColorName(platform::clRed));
    f.frame.cmbPointStyle->setCurrentIndex(kxpsCustom);
    EXPECT_FALSE(f.frame.edtPointText->isHidden());
    // One character more than is kept: a point text is cut to three, as the reselection below
    // shows.
    f.frame.edtPointText->setText(QStringLiteral("ABCD"));
    f.frame.cmbLineStyle->setCurrentIndex(platform::psDashDot);
    f.frame.seWidth->setValue(6);
    // Typed as text, so the box has to turn it into the pattern number 12.
    f.frame.cmbFillStyle->setText(QStringLiteral("12"));
    EXPECT_TRUE(f.frame.Changed());
    // The fill box takes over the line colour picked above.
    EXPECT_EQ(f.frame.cmbFillStyle->FillColor(), platform::clRed);

    // Reselecting loads the stored values back into the editors.
    f.frame.Select(f.node(1, 0));
    f.frame.Select(f.node(2, 0));
    EXPECT_EQ(f.frame.edtPointText->text(), QStringLiteral("ABC"));
    EXPECT_EQ(f.frame.seWidth->value(), 6);
    f.frame.ReloadList();
    EXPECT_EQ(f.list.Strings(7), QStringLiteral("  Shingles=255,12,3,6,12,7,4,ABC"));
}

TEST(StyleSetEditor, RefusesSeparatorsInNamesAndPointTexts)
{
    FrameFixture f;
    f.frame.Select(f.node(1, 0)); // "Tile", custom point "TL"
    // The first "=" of a line ends the name and commas separate the values, so either character
    // inside a text would make the line read back wrongly. The old text is put back.
    f.frame.edtCaption->setText(QStringLiteral("Ti=le"));
    EXPECT_EQ(f.frame.edtCaption->text(), QStringLiteral("Tile"));
    f.frame.edtPointText->setText(QStringLiteral("T,L"));
    EXPECT_EQ(f.frame.edtPointText->text(), QStringLiteral("TL"));
    // One message for each refusal: putting the old text back must not bring up another.
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(f.messages[0].Text, QStringLiteral("A name may not contain \"=\"."));
    EXPECT_EQ(f.messages[1].Text, QStringLiteral("A custom point text may not contain \",\"."));
    // A refused text is not an edit.
    EXPECT_FALSE(f.frame.Changed());
    f.frame.ReloadList();
    EXPECT_EQ(linesOf(f.list), kSet);
}

TEST(StyleSetEditor, StyleIndexSelectsStylesOnly)
{
    FrameFixture f;
    // With no style selected the answer is -1, and the same holds when a group is selected.
    EXPECT_EQ(f.frame.StyleIndex(), -1);
    f.frame.setStyleIndex(5);
    EXPECT_EQ(f.frame.Selected()->text(), QStringLiteral("Carpet"));
    EXPECT_EQ(f.frame.StyleIndex(), 5);
    // 6 is the number of the group "Roof": only the first group gets selected.
    f.frame.setStyleIndex(6);
    EXPECT_EQ(f.frame.Selected(), f.node(0));
    EXPECT_EQ(f.frame.StyleIndex(), -1);
}

// ---------------------------------------------------------------------------
// The dialog through the style-set component
// ---------------------------------------------------------------------------

namespace {

struct ComponentFixture {
    QTemporaryDir dir;
    QString file;
    TEditableStyleSet set;
    std::vector<Message> messages;
    // The file is written before the component loads it, and the messages are logged only from
    // after that load.
    ComponentFixture()
    {
        file = dir.filePath(QStringLiteral("StyleSets.ini"));
        writeSet(file, kSet);
        set.setStyleFile(file);
        set.LoadStyleSets();
        set.OnMessage = logTo(messages);
    }
    // Also used for the backup file, whose folder may not exist yet. A failed open ends this
    // function but not the calling test.
    static void writeSet(const QString& path, const QStringList& lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    // Reads the file afresh, so it shows what was really saved, not what the component holds in
    // memory.
    QStringList fileLines() const
    {
        TStyleStringList l;
        l.LoadFromFile(file);
        return linesOf(l);
    }
};

// Uses EXPECT because ASSERT cannot return from a function with a result. With another kind of
// dialog it reports the failure and returns null.
TdlgAdvStyleSet* editorOf(QDialog* d)
{
    auto* dlg = dynamic_cast<TdlgAdvStyleSet*>(d);
    EXPECT_NE(dlg, nullptr);
    return dlg;
}

} // namespace

TEST(StyleSetEditorDialog, OkSavesEditsThroughTheComponent)
{
    ComponentFixture f;
    // Current before the dialog opens, so the editor must come up with Tile selected.
    f.set.setStyleIndex(4);
    bool seen = false;
    dialogtest::onModal([&](QDialog* d) {
        TdlgAdvStyleSet* dlg = editorOf(d);
        // The checks in the callback would pass unnoticed if no dialog opened; the flag proves
        // that it ran.
        seen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Style Sets"));
        // The editor works on the component's own list, not on a copy.
        EXPECT_EQ(dlg->SetList(), f.set.SetList());
        // The component's current style is selected.
        EXPECT_EQ(dlg->StyleIndex(), 4);
        TfrmAdvStyleSet* frame = dlg->StyleFrame();
        frame->edtCaption->setText(QStringLiteral("Slate"));
        // A second style is selected after the rename. OK must save the edit of the first and hand
        // this selection back as the component's style 5.
        frame->setStyleIndex(5);
        dlg->btnOK->click();
    });
    EXPECT_TRUE(f.set.Execute());
    EXPECT_TRUE(seen);
    // The dialog is freed once Execute is done.
    EXPECT_EQ(f.set.Dialog(), nullptr);
    EXPECT_EQ(f.set.StyleIndex(), 5);
    // The component's name keeps the two leading blanks of the list line, unlike the tree's text.
    EXPECT_EQ(f.set.StyleName(), QStringLiteral("  Carpet"));
    const QString renamed = QStringLiteral("  Slate=65280,12,2,3,0,4,4,TL");
    EXPECT_EQ(linesOf(*f.set.SetList())[4], renamed);
    EXPECT_EQ(f.fileLines()[4], renamed);
}

TEST(StyleSetEditorDialog, CancelKeepsTheListAndOkWithoutEditsDoesNotSave)
{
    ComponentFixture f;
    dialogtest::onModal([&](QDialog* d) {
        editorOf(d)->StyleFrame()->setStyleIndex(2);
        editorOf(d)->StyleFrame()->edtCaption->setText(QStringLiteral("Changed"));
        editorOf(d)->btnCancel->click();
    });
    EXPECT_FALSE(f.set.Execute());
    // The new caption was in the tree only, so there is nothing to undo in the list.
    EXPECT_EQ(linesOf(*f.set.SetList()), kSet);

    // OK writes the tree back (the list becomes the tree's form) but only an
    // edited tree is saved.
    f.set.SetList()->setStrings(1, QStringLiteral("  Default=0,0,0,1,2,1"));
    const QDateTime before = QFileInfo(f.file).lastModified();
    dialogtest::onModal([&](QDialog* d) { editorOf(d)->btnOK->click(); });
    EXPECT_TRUE(f.set.Execute());
    EXPECT_EQ(linesOf(*f.set.SetList()), kSet);
    EXPECT_EQ(QFileInfo(f.file).lastModified(), before);
    // A time stamp may be too coarse to show a second write moments later, so the copy beside the
    // file is checked for too.
    EXPECT_FALSE(QFileInfo::exists(platform::ChangeFileExt(f.file, QStringLiteral(".~ini"))));
}

TEST(StyleSetEditorDialog, RestoreRebuildsTheOpenTree)
{
    ComponentFixture f;
    const QStringList backup = {QStringLiteral("[Default]=0"), QStringLiteral("  Default=0,0,0,1,2,1,4,"),
                                QStringLiteral("  Backed Up=255,1,0,1,4,2,4,")};
    // The backup's path does not come from the fixture's temporary folder, so the tests that
    // create it also remove it.
    ComponentFixture::writeSet(StyleSetsBackupFile(), backup);
    dialogtest::onModal([&](QDialog* d) {
        TdlgAdvStyleSet* dlg = editorOf(d);
        TfrmAdvStyleSet* frame = dlg->StyleFrame();
        frame->setStyleIndex(2);
        frame->edtCaption->setText(QStringLiteral("Edited"));
        // There has to be an edit first, or the cleared state after the restore would prove
        // nothing.
        EXPECT_TRUE(dlg->StylesChanged());
        // The restore takes place while the dialog is open, and the tree is rebuilt before the
        // click returns.
        dlg->btnRestore->click();
        // The tree shows the restored set and holds no edits.
        EXPECT_FALSE(dlg->StylesChanged());
        EXPECT_EQ(frame->Root()->rowCount(), 1);
        EXPECT_EQ(frame->Root()->child(0)->child(1)->text(), QStringLiteral("Backed Up"));
        dlg->btnOK->click();
    });
    EXPECT_TRUE(f.set.Execute());
    EXPECT_EQ(linesOf(*f.set.SetList()), backup);
    // The restored set is in the file as well, although the tree held no edits when OK was
    // clicked.
    EXPECT_EQ(f.fileLines(), backup);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.back().Caption, QStringLiteral("Restore Styles"));
    EXPECT_EQ(f.messages.back().Type, mtInformation);
    QFile::remove(StyleSetsBackupFile());
}

TEST(StyleSetEditorDialog, FailedRestoreKeepsTheEdits)
{
    ComponentFixture f;
    // A backup left by an earlier run would make the restore succeed.
    QFile::remove(StyleSetsBackupFile());
    dialogtest::onModal([&](QDialog* d) {
        TdlgAdvStyleSet* dlg = editorOf(d);
        dlg->StyleFrame()->setStyleIndex(2);
        dlg->StyleFrame()->edtCaption->setText(QStringLiteral("Edited"));
        dlg->btnRestore->click(); // no backup: a message, nothing restored
        EXPECT_TRUE(dlg->StylesChanged());
        dlg->btnOK->click();
    });
    EXPECT_TRUE(f.set.Execute());
    // The edit outlived the failed restore and was saved by OK in the usual way.
    EXPECT_EQ(f.fileLines()[2], QStringLiteral("  Edited=255,3,1,2,5,2,4,"));
    ASSERT_FALSE(f.messages.empty());
    EXPECT_TRUE(f.messages.front().Text.startsWith(QStringLiteral("Backup file ")));
}

TEST(StyleSetEditorDialog, ThemeSetsThePanelStyle)
{
    struct Case {
        TTMSStyle theme;
        TAdvPanelStyle panel;
    };
    // The pairs cannot be derived from the names: the 2010 black theme takes the 2003 blue panel.
    // They fix the dialog's own table, and each case starts with a new dialog.
    for (const Case c : {Case{tsOffice2010Black, TAdvPanelStyle::psOffice2003Blue},
                         Case{tsWindows8, TAdvPanelStyle::psOffice2010Black},
                         Case{tsOffice2019Gray, TAdvPanelStyle::psOffice2013LightGray},
                         Case{tsOffice2016Black, TAdvPanelStyle::psOffice2013Gray},
                         Case{tsOffice2003Olive, TAdvPanelStyle::psWindows10}}) {
        TdlgAdvStyleSet dlg;
        EXPECT_EQ(dlg.HelpContext(), 3050);
        dlg.setTheme(c.theme);
        EXPECT_EQ(dlg.StyleFrame()->PanelStyle(), c.panel) << int(c.theme);
    }
}

TEST(StyleSetEditor, FillButtonOpensThePatternDialog)
{
    FrameFixture f;
    f.frame.Select(f.node(1, 1)); // "Carpet", fill 7
    // Registered before the click below, which does not return until the dialog is closed.
    dialogtest::onModal([&](QDialog* d) {
        auto* dlg = dynamic_cast<TdlgAdvFillStyle*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->FillPattern(), 7);
        // The dialog starts from the style's own pattern and colour.
        EXPECT_EQ(dlg->LineColor(), 16711680);
        EXPECT_EQ(dlg->HelpContext(), 5830);
        EXPECT_EQ(dlg->INISection(), QStringLiteral("Fill Style Dialog"));
        dlg->setFillPattern(20);
        dlg->btnOK->click();
    });
    f.frame.cmbFillStyle->ClickBtn();
    // The chosen pattern must reach the box, the style's node and the Changed flag.
    EXPECT_EQ(f.frame.cmbFillStyle->SelectedFill(), 20);
    EXPECT_EQ(f.node(1, 1)->FillStyle(), 20);
    EXPECT_TRUE(f.frame.Changed());
}

TEST(StyleSetEditorDialog, BackupSavesTheListAsLoaded)
{
    ComponentFixture f;
    QFile::remove(StyleSetsBackupFile());
    dialogtest::onModal([&](QDialog* d) {
        TdlgAdvStyleSet* dlg = editorOf(d);
        dlg->StyleFrame()->setStyleIndex(2);
        dlg->StyleFrame()->edtCaption->setText(QStringLiteral("Unconfirmed"));
        // The backup takes the list, and the tree writes to that only on OK. The unconfirmed
        // caption therefore stays out of it.
        dlg->btnBackup->click();
        dlg->btnCancel->click();
    });
    EXPECT_FALSE(f.set.Execute());
    TStyleStringList backup;
    backup.LoadFromFile(StyleSetsBackupFile());
    // Cancelling the dialog does not take the backup back.
    EXPECT_EQ(linesOf(backup), kSet);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.back().Caption, QStringLiteral("Backup Style Sets"));
    QFile::remove(StyleSetsBackupFile());
}

TEST(StyleSetEditor, WithoutAllowEditNothingChanges)
{
    FrameFixture f;
    // Set before the selection, so that the editors are loaded in the locked state.
    f.frame.setAllowEdit(false);
    f.frame.Select(f.node(1, 1));
    EXPECT_TRUE(f.frame.edtCaption->isReadOnly());
    EXPECT_TRUE(f.frame.seWidth->isReadOnly());
    for (QWidget* w : std::initializer_list<QWidget*>{f.frame.btnAddGroup, f.frame.btnAddStyle, f.frame.btnDelete,
                                                      f.frame.btnMoveUp, f.frame.btnMoveDown, f.frame.ColorBox1,
                                                      f.frame.cmbPointStyle, f.frame.cmbLineStyle,
                                                      f.frame.cmbFillStyle})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Calls from code reach the actions and the editors even when the widgets are disabled or
    // read-only, so the frame itself has to ignore them.
    f.frame.btnAddGroupClick();
    f.frame.btnDeleteClick();
    f.frame.cmbLineStyle->setCurrentIndex(3);
    f.frame.seWidth->setValue(5);
    EXPECT_FALSE(f.frame.Changed());
    f.frame.ReloadList();
    EXPECT_EQ(linesOf(f.list), kSet);
}
