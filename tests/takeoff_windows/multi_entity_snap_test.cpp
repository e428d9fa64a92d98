// Entity snap and entity selection in the multi-drawing window: the two
// switching each other off, the angle and grid controls enabled exactly when
// both are off, a chosen angle or grid switching entity snap off, the
// selection mode per function and setting, and the state kept for scale.
#include "multi_support.h"

#include "drawings/cad_viewer_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>

namespace {

struct EntitySnapFixture : MultiFixture {
    bool openDxf()
    {
        const QString path = dir.filePath(QStringLiteral("plan.dxf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cadfixture::planDxf());
        f.close();
        duringModal([this] {
            if (window().Running())
                window().actClose->trigger();
        });
        return iface->Digitize_OpenDrawingFile(path, 1, false);
    }
    bool controlsEnabled()
    {
        TfrmAdvOSTakeoffMulti& w = window();
        EXPECT_EQ(w.cmbAngle->isEnabled(), w.cmbGrid->isEnabled());
        return w.cmbAngle->isEnabled();
    }
};

} // namespace

TEST_F(EntitySnapFixture, SnapAndSelectionSwitchEachOtherOff)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    TQMRAdvDXFViewer& v = *w.DXFViewer;
    ASSERT_EQ(w.SelectedViewer(), &v);
    EXPECT_TRUE(v.EntitySnap()) << "on by default for CAD drawings";
    EXPECT_FALSE(v.SelectEntityEnable());

    w.actSelectEntityExecute();
    EXPECT_TRUE(v.SelectEntityEnable());
    EXPECT_FALSE(v.EntitySnap());
    EXPECT_TRUE(w.actSelectEntity->isChecked());
    EXPECT_FALSE(w.actSnapEntityPoint->isChecked());
    EXPECT_FALSE(controlsEnabled());

    w.actSelectEntityExecute();
    EXPECT_FALSE(v.SelectEntityEnable());
    EXPECT_FALSE(v.EntitySnap());
    EXPECT_TRUE(controlsEnabled()) << "both off";

    w.actSnapEntityPointExecute();
    EXPECT_TRUE(v.EntitySnap());
    EXPECT_TRUE(w.actSnapEntityPoint->isChecked());
    EXPECT_FALSE(controlsEnabled());

    w.actSelectEntityExecute();
    EXPECT_FALSE(v.EntitySnap());
    w.actSelectEntityExecute();
    EXPECT_TRUE(controlsEnabled());
}

TEST_F(EntitySnapFixture, ChosenAngleOrGridSwitchesEntitySnapOff)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    struct Case {
        const char* name;
        QComboBox* combo;
    };
    for (const Case& c : {Case{"angle", w.cmbAngle}, Case{"grid", w.cmbGrid}}) {
        SCOPED_TRACE(c.name);
        w.cmbAngle->setCurrentIndex(0);
        w.cmbGrid->setCurrentIndex(0);
        if (!w.DXFViewer->EntitySnap())
            w.actSnapEntityPointExecute();
        ASSERT_TRUE(w.actSnapEntityPoint->isChecked());
        c.combo->setCurrentIndex(2);
        emit c.combo->activated(2);
        EXPECT_FALSE(w.actSnapEntityPoint->isChecked());
        EXPECT_FALSE(w.DXFViewer->EntitySnap());
        EXPECT_TRUE(controlsEnabled());
    }
}

TEST_F(EntitySnapFixture, SelectionModePerFunctionAndSetting)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    struct Case {
        int item; // 0 Recommended, 1 Relaxed, 2 Strict
        TTabletAction action;
        int mode;
    };
    const Case cases[] = {{0, taCount, 2}, {0, taArea, 1}, {0, taContLine, 1}, {1, taCount, 1}, {2, taArea, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " action " << int(c.action));
        w.mnuEntitySelectionClick(c.item);
        w.SetTabletAction(c.action);
        if (w.DXFViewer->SelectEntityEnable())
            w.actSelectEntityExecute();
        w.actSelectEntityExecute();
        EXPECT_EQ(w.DXFViewer->SelectEntity(), c.mode);
        if (c.item != 0)
            EXPECT_EQ(w.LEADViewer->SelectEntity(), c.item) << "both viewers take a fixed mode";
    }
    w.SetTabletAction(taNone);
}

TEST_F(EntitySnapFixture, ScaleKeepsTheStateAndGivesItBack)
{
    ASSERT_TRUE(openDxf());
    TfrmAdvOSTakeoffMulti& w = window();
    TQMRAdvDXFViewer& v = *w.DXFViewer;
    w.actSelectEntityExecute();
    ASSERT_TRUE(v.SelectEntityEnable());
    w.SaveEntitySelection();
    EXPECT_TRUE(v.EntitySnap());
    EXPECT_FALSE(v.SelectEntityEnable());
    EXPECT_TRUE(w.actSnapEntityPoint->isChecked());
    EXPECT_FALSE(w.actSelectEntity->isChecked());
    w.RestoreEntitySelection();
    EXPECT_FALSE(v.EntitySnap());
    EXPECT_TRUE(v.SelectEntityEnable());
    EXPECT_TRUE(w.actSelectEntity->isChecked());
    EXPECT_FALSE(w.actSnapEntityPoint->isChecked());
    // Given back once.
    w.actSelectEntityExecute();
    w.RestoreEntitySelection();
    EXPECT_FALSE(v.SelectEntityEnable());
}
