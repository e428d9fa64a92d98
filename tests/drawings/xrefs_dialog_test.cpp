// The external references dialog: its rows, the copy to the clipboard and
// the saved column widths.
#include "drawings/ui/xrefs_dialog.h"
#include "common/dialog_test_support.h"
#include "common/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dialogtest::onModal;

namespace {

// A cell without an item reads as an empty string, so a missing path and an empty one compare
// alike.
QStringList row(const QTableWidget* t, int r)
{
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return cells;
}

} // namespace

TEST(XRefsDialog, RowsPerReferenceAndCopyAsTabSeparatedText)
{
    const TXRefCollection refs = {
        {"site.dxf", true, "/srv/plans/refs"},
        {"grid.dwg", false, "C:\\Plans"}, // not loaded: no path shown
    };
    Tdlg_XRefs dlg;
    EXPECT_EQ(dlg.windowTitle(), "External References");
    EXPECT_TRUE(dlg.btnCancel->isHidden());
    dlg.setXRefCollection(&refs);
    // Set up before ShowModal, which does not return until the dialog closes. The checks run while
    // it is open, and the OK click at their end lets the test go on.
    onModal([&](QDialog*) {
        ASSERT_EQ(dlg.sgXRefs->rowCount(), 2);
        EXPECT_EQ(row(dlg.sgXRefs, 0), (QStringList{"site.dxf", "Yes", "/srv/plans/refs"}));
        EXPECT_EQ(row(dlg.sgXRefs, 1), (QStringList{"grid.dwg", "No", ""}));
        // Copy sits one and a half button heights below OK.
        EXPECT_EQ(dlg.btnCopy->x(), dlg.btnOK->x());
        // The halving is done in whole pixels first: a button 25 high gives 12 * 3 = 36, not 37.
        EXPECT_EQ(dlg.btnCopy->y(), dlg.btnOK->y() + (dlg.btnOK->height() / 2) * 3);
        dlg.btnCopy->click();
        dlg.btnOK->click();
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    // A reference that is not loaded keeps its place for the path, so its row ends in a tab before
    // the line break.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Filename\tLoaded\tPath\nsite.dxf\tYes\t/srv/plans/refs\ngrid.dwg\tNo\t\n");
}

TEST(XRefsDialog, AnEmptyCollectionShowsOnlyTheHeader)
{
    const TXRefCollection none;
    // An empty collection and a null pointer must behave alike. The cast gives both list elements
    // one type, which the loop needs.
    for (const TXRefCollection* refs : {&none, static_cast<const TXRefCollection*>(nullptr)}) {
        Tdlg_XRefs dlg;
        dlg.setXRefCollection(refs);
        onModal([&](QDialog*) {
            EXPECT_EQ(dlg.sgXRefs->rowCount(), 0);
            dlg.btnOK->click();
        });
        dlg.ShowModal();
        EXPECT_EQ(dlg.GridText(), "Filename\tLoaded\tPath\n");
    }
}

TEST(XRefsDialog, ColumnWidthsAreRestoredAndSaved)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    // The third column has no saved width, so the file is only partly filled.
    ASSERT_TRUE(testsupport::writeFileBytes(
        ini, "[External References Dialog]\r\nGrid Col 0 Width=150\r\nGrid Col 1 Width=40\r\n"));
    Tdlg_XRefs dlg;
    // The file has to be known before the dialog is shown, as the widths are already checked while
    // it is open.
    dlg.SetINIFile(ini);
    onModal([&](QDialog*) {
        EXPECT_EQ(dlg.sgXRefs->columnWidth(0), 150);
        EXPECT_EQ(dlg.sgXRefs->columnWidth(1), 40);
        dlg.sgXRefs->setColumnWidth(0, 180);
        dlg.btnOK->click();
    });
    dlg.ShowModal();
    const QByteArray text = testsupport::readFileBytes(ini);
    // Closing writes the changed width, and the untouched column keeps its value in the file.
    EXPECT_TRUE(text.contains("Grid Col 0 Width=180"));
    EXPECT_TRUE(text.contains("Grid Col 1 Width=40"));
}
