/*
 * Checks the question asked when a file that a drawing refers to cannot be found: its texts, the
 * filter it offers for browsing, the path it stores and the answers a caller gets back. The modal
 * tests register a callback with onModal first, because ShowModal and ResolveXRef block until the
 * shown form is closed, and the callback plays the user. ScriptedResolve replaces the file browser
 * with prepared answers. ResolvingOpenDialog makes the open dialog's resolver callable, so the
 * question is tested both alone and through the dialog that raises it.
 */
#include "drawing_management/resolve_dialog.h"
#include "drawing_management/shell_open.h"

#include "common/dialog_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using dialogtest::onModal;

namespace {

TEST(ResolveDialog, CaptionAndLabelNameTheMissingFile)
{
    struct Case {
        bool xref;
        const char* caption;
    };
    const Case cases[] = {{true, "Missing External Reference - photo.png"},
                          {false, "Missing External Font - romans.shx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TdlgResolve dlg;
        EXPECT_TRUE(dlg.XRef()) << "XRef after creation";
        EXPECT_FALSE(dlg.IgnoreAll());
        EXPECT_EQ(dlg.INISection(), "DWG Resolve Dialog");
        EXPECT_EQ(dlg.btnOK->text(), "Browse...");
        EXPECT_EQ(dlg.btnCancel->text(), "Ignore");
        EXPECT_EQ(dlg.btnIgnoreAll->text(), "Ignore All");
        EXPECT_TRUE(dlg.btnIgnoreAll->isDefault());
        // XRef is true from creation, so the first case sets the value it already has and the
        // second one switches the texts to the font wording.
        dlg.setXRef(c.xref);
        dlg.setFileName(c.xref ? "C:\\plans\\xrefs\\photo.png" : "romans.shx");
        QString caption, label;
        onModal([&](QDialog* d) {
            caption = d->windowTitle();
            label = qobject_cast<TdlgResolve*>(d)->Label1->text();
            qobject_cast<TdlgResolve*>(d)->btnCancel->click();
        });
        EXPECT_EQ(dlg.ShowModal(), mrCancel);
        EXPECT_FALSE(dlg.IgnoreAll());
        EXPECT_EQ(caption, c.caption);
        // Caption and label show the last part of the path, with backslashes taken as separators:
        // C:\plans\xrefs\photo.png gives photo.png.
        const QString name = c.xref ? "photo.png" : "romans.shx";
        EXPECT_EQ(label, "The referenced file " + name +
                             " cannot be located.\n\n  Press Browse to locate the file.\n  Press Ignore to skip the "
                             "file.\n  Press Ignore All to skip all references.");
    }
}

TEST(ResolveDialog, IgnoreAllEndsWithCancelAndSetsIgnoreAll)
{
    TdlgResolve dlg;
    dlg.setFileName("a.png");
    onModal([](QDialog* d) { qobject_cast<TdlgResolve*>(d)->btnIgnoreAll->click(); });
    // Ignore All returns the same mrCancel as Ignore, so a caller has to read IgnoreAll to tell
    // the two apart.
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_TRUE(dlg.IgnoreAll());
}

TEST(ResolveDialog, TheBrowseFilterFollowsTheMissingName)
{
    struct Case {
        const char* name;
        bool xref;
        const char* filter;
    };
    // The extension is matched without regard to case. A DWG, DWF or PDF pattern comes out in
    // lower case, while an image pattern repeats the extension as written, so photo.TIF gives
    // *.TIF. With xref false the extension has no influence.
    const Case cases[] = {
        {"base.DWG", true, "DWG Drawing|*.dwg|"},
        {"sheet.dwf", true, "DWF Drawing|*.dwf|"},
        {"spec.Pdf", true, "Acrobat Portable Document|*.pdf|"},
        {"photo.jpg", true, "Image file|*.jpg|"},
        {"photo.TIF", true, "Image file|*.TIF|"},
        {"romans.shx", false, "Shape Entity SHX|*.shx|"},
        {"anything.png", false, "Shape Entity SHX|*.shx|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdlgResolve dlg;
        dlg.setXRef(c.xref);
        dlg.setFileName(c.name);
        EXPECT_EQ(dlg.BrowseFilter(), c.filter);
    }
}

TEST(ResolveDialog, TheChosenFileIsStoredRelativeWhenShorter)
{
    struct Case {
        const char* base;
        const char* chosen;
        const char* stored;
    };
    // The shorter text wins. From "level one" the relative ./../xrefs/a.png has 16 characters
    // against 32, so it is stored; /mnt/share/a.png has 16 against 23 for ./../../mnt/share/a.png
    // and stays absolute. A base with backslashes works too, and an empty base leaves the chosen
    // path as it is.
    const Case cases[] = {
        {"/jobs/house", "/jobs/house/xrefs/photo.png", "./xrefs/photo.png"},
        {"/jobs/house/drawings/level one", "/jobs/house/drawings/xrefs/a.png", "./../xrefs/a.png"},
        {"/jobs/house", "/mnt/share/a.png", "/mnt/share/a.png"},
        {"\\jobs\\house", "/jobs/house/a.png", "./a.png"},
        {"", "/jobs/a.png", "/jobs/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(TdlgResolve::StoredName(c.base, c.chosen), c.stored);
    }
}

// Answers the Browse dialog from the test after looking at how it was set up.
class ScriptedResolve : public TdlgResolve {
public:
    // Used up from the front, one entry for each browse.
    std::vector<QString> answers;
    QString caption, filter, lookupFile, initialPath, section;
    bool lookup = false, single = false;

protected:
    bool BrowseForFile(TdlgShellOpenAdv& open, QString& chosen) override
    {
        caption = open.windowTitle();
        filter = open.Filter();
        lookup = open.IsLookup();
        lookupFile = open.LookupFile();
        initialPath = open.InitialPath();
        single = open.SingleFileMode();
        section = open.INISection();
        // An empty list acts like a browse that the user cancelled.
        if (answers.empty())
            return false;
        chosen = answers.front();
        answers.erase(answers.begin());
        return true;
    }
};

TEST(ResolveDialog, BrowseTakesOnlyAFileOfTheMissingName)
{
    ScriptedResolve dlg;
    dlg.setFileName("..\\xrefs\\Photo.png");
    dlg.setBasePath("/jobs/house");
    // The first answer has another name and must be refused; the second differs from Photo.png in
    // case alone and must be taken.
    dlg.answers = {"/jobs/house/xrefs/other.png", "/jobs/house/xrefs/PHOTO.PNG"};
    bool openAfterWrongName = false;
    onModal([&](QDialog* d) {
        // ScriptedResolve has no Q_OBJECT of its own, so qobject_cast cannot be used to reach it.
        auto* f = dynamic_cast<ScriptedResolve*>(d);
        f->btnOK->click();
        openAfterWrongName = f->isVisible();
        f->btnOK->click();
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_TRUE(openAfterWrongName) << "a file of another name keeps the question open";
    // The stored name keeps the case of the chosen file and is relative to the base path.
    EXPECT_EQ(dlg.FileName(), "./xrefs/PHOTO.PNG");
    EXPECT_EQ(dlg.caption, "Locate Photo.png");
    EXPECT_EQ(dlg.filter, "Image file(*.png)");
    EXPECT_TRUE(dlg.lookup);
    EXPECT_EQ(dlg.lookupFile, "Photo.png");
    EXPECT_EQ(dlg.initialPath, "/jobs/house");
    EXPECT_TRUE(dlg.single);
    EXPECT_EQ(dlg.section, "DWG Resolve Open Dialog");
}

// Exposes the CAD preview's reference resolver.
class ResolvingOpenDialog : public TdlgShellOpenAdv {
public:
    using TdlgShellOpenAdv::ResolveXRef;
    // The flag lives in the open dialog and not in the question, so it outlasts the form that set
    // it.
    bool ignoreAll() const { return fXRefIgnoreAll; }
};

TEST(ResolveDialog, IgnoreAndIgnoreAllThroughTheOpenDialogsResolver)
{
    ResolvingOpenDialog open;
    // The base path handed to the question is the folder of this name, /jobs/house.
    open.FilenameEd->setText("/jobs/house/plan.dxf");
    open.setHelpFile("help.chm");
    QString caption, basePath;
    int helpContext = 0;
    onModal([&](QDialog* d) {
        auto* r = qobject_cast<TdlgResolve*>(d);
        ASSERT_NE(r, nullptr);
        caption = r->windowTitle();
        basePath = r->BasePath();
        helpContext = r->HelpContext();
        r->btnCancel->click();
    });
    QString name = "xrefs\\site.png";
    // Starts as true so that a false afterwards proves that the resolver wrote it.
    bool resolved = true;
    open.ResolveXRef(name, resolved);
    EXPECT_FALSE(resolved);
    EXPECT_FALSE(open.ignoreAll());
    EXPECT_EQ(caption, "Missing External Reference - site.png");
    EXPECT_EQ(basePath, "/jobs/house");
    EXPECT_EQ(helpContext, 7120);

    onModal([](QDialog* d) { qobject_cast<TdlgResolve*>(d)->btnIgnoreAll->click(); });
    resolved = true;
    open.ResolveXRef(name, resolved);
    EXPECT_FALSE(resolved);
    EXPECT_TRUE(open.ignoreAll());

    // Every later reference of the load is skipped without a question.
    resolved = true;
    open.ResolveXRef(name, resolved);
    EXPECT_TRUE(resolved) << "left unchanged";
}

} // namespace
