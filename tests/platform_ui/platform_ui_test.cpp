/*
 * Exercises the small platform services: screen metrics, colours, fonts, image lists, cursors,
 * help, messages and panel styles. Much of this is process-wide state, such as the installed help
 * and message providers, the registered cursors and Qt's override cursor stack. The tests
 * therefore put back what they change, by scope or by an explicit last call, because a later test
 * may start from the untouched state.
 */
#include "platform/ui/cursors.h"
#include "platform/ui/graphics.h"
#include "platform/ui/help.h"
#include "platform/ui/image_list.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen.h"
#include "platform/ui/styles.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace platform;

TEST(PlatformUi, ScreenMetricsOverrideNestsAndRestores)
{
    const ScreenMetrics real = CurrentScreenMetrics();
    EXPECT_GT(real.PixelsPerInch, 0);
    {
        // The values are pixels per inch, width, height and device pixel ratio, in that order.
        ScreenMetricsOverride a({144, 3000, 2000, 1.5});
        EXPECT_EQ(ScreenPixelsPerInch(), 144);
        EXPECT_EQ(ScreenWidth(), 3000);
        {
            ScreenMetricsOverride b({96, 800, 600, 1.0});
            EXPECT_EQ(ScreenHeight(), 600);
        }
        // The inner override has ended, so the height is that of the outer one again and not the
        // real screen's.
        EXPECT_EQ(ScreenHeight(), 2000);
        // Device pixels and logical pixels differ by the device pixel ratio.
        EXPECT_EQ(LogicalToDevice(QRect(100, 10, 200, 101)), QRect(150, 15, 300, 152)); // 151.5 -> 152
        // The way back rounds too: 152 / 1.5 is 101.33, which gives the 101 the rectangle started
        // with.
        EXPECT_EQ(DeviceToLogical(QRect(150, 15, 300, 152)), QRect(100, 10, 200, 101));
        EXPECT_EQ(DeviceToLogical(QPoint(3, 9)), QPoint(2, 6));
    }
    EXPECT_EQ(CurrentScreenMetrics(), real);
}

TEST(PlatformUi, ColoursConvertFromBgrAndResolveSystemColours)
{
    EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
    // Red sits in the low byte: 0x563412 splits into red 0x12, green 0x34 and blue 0x56.
    EXPECT_EQ(ColorToQColor(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QColorToColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(ColorToQColor(clBtnFace), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(clWindowText), QApplication::palette().color(QPalette::WindowText));
    EXPECT_TRUE(IsSystemColor(clHighlight));
    EXPECT_FALSE(IsSystemColor(0xFFFFFF));
}

TEST(PlatformUi, FontSizeAndHeightFollowThePixelsPerInch)
{
    TFont f;
    f.setSize(10);
    // Height is the negative pixel size: 10 points at 96 pixels per inch are 10 * 96 / 72 = 13.33,
    // rounded to 13. Read back, 13 * 72 / 96 = 9.75 rounds to 10 again.
    EXPECT_EQ(f.Height(), -13);
    EXPECT_EQ(f.Size(), 10);
    f.setHeight(-11);
    // 11 * 72 / 96 = 8.25, which rounds to 8.
    EXPECT_EQ(f.Size(), 8);
    f.setPixelsPerInch(144);
    f.setSize(10);
    // At 144 pixels per inch a point is two pixels, so 10 points give 20. The QFont below takes
    // that as a positive pixel size.
    EXPECT_EQ(f.Height(), -20);
    f.setStyle({fsBold, fsStrikeOut});
    f.setName(QStringLiteral("DejaVu Sans"));
    const QFont q = platform::FontToQFont(f);
    EXPECT_EQ(q.pixelSize(), 20);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.strikeOut());
    EXPECT_FALSE(q.italic());
}

TEST(PlatformUi, ImageListScalesAddedImagesAndMasksTheKeyColour)
{
    ImageList list(4, 4);
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(QColor(0x80, 0x80, 0x00));
    img.setPixel(0, 0, qRgb(255, 0, 0));
    EXPECT_EQ(list.AddMasked(img, QColor(0x80, 0x80, 0x00)), 0);
    EXPECT_EQ(list.Image(0).size(), QSize(4, 4));
    // Doubling 2x2 to 4x4 keeps the red source pixel (0, 0) in the top left corner, while (3, 3)
    // comes from a pixel in the key colour and must be transparent.
    EXPECT_EQ(list.Image(0).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(list.Image(0).pixel(3, 3)), 0);
    // An index past the end answers a null image instead of failing.
    EXPECT_TRUE(list.Image(5).isNull());
    // A new size drops the images already held.
    list.SetSize(8, 8);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PlatformUi, CursorsAreFoundByNumber)
{
    EXPECT_FALSE(HasCursor(1781));
    // An unknown number falls back to the arrow, so HasCursor is the way to tell the two apart.
    EXPECT_EQ(CursorById(1781).shape(), Qt::ArrowCursor);
    RegisterCursor(1781, QCursor(Qt::OpenHandCursor));
    EXPECT_EQ(CursorById(1781).shape(), Qt::OpenHandCursor);
    UnregisterCursor(1781);
    EXPECT_FALSE(HasCursor(1781));
    EXPECT_EQ(CursorById(crCross).shape(), Qt::CrossCursor);
    EXPECT_EQ(CursorById(crAppStart).shape(), Qt::BusyCursor);
}

TEST(PlatformUi, ScreenCursorIsTheOverrideCursorAndKeepsItsNumber)
{
    // An override cursor left by an earlier test would spoil the checks below, so the test stops
    // here if there is one.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ScreenCursor(), crDefault);
    setScreenCursor(crHelp);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    EXPECT_EQ(ScreenCursor(), crHelp);
    // A registered cursor is known by its number, not only by its shape.
    QPixmap pix(16, 16);
    pix.fill(Qt::black);
    // A cursor made from a pixmap has the shape Qt::BitmapCursor, which says nothing about the
    // number it was registered under.
    RegisterCursor(crQMRZoomIn, QCursor(pix));
    setScreenCursor(crQMRZoomIn);
    EXPECT_EQ(ScreenCursor(), crQMRZoomIn);
    // A guard that pushes its own cursor is read by shape, and popping it
    // brings the number back.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    EXPECT_EQ(ScreenCursor(), crHourGlass);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(ScreenCursor(), crQMRZoomIn);
    // crDefault removes the override cursor altogether instead of pushing an arrow.
    setScreenCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ScreenCursor(), crDefault);
    UnregisterCursor(crQMRZoomIn);
}

TEST(PlatformUi, CursorRecorderSeesEveryChangeInItsLifetime)
{
    setScreenCursor(crHelp); // before any recorder: not seen
    {
        ScreenCursorRecorder outer;
        setScreenCursor(crHourGlass);
        {
            ScreenCursorRecorder inner;
            setScreenCursor(crDefault);
            // The inner recorder starts empty and misses crHourGlass, while the outer one goes on
            // recording during the inner one's life.
            EXPECT_EQ(inner.Changes(), (std::vector<int>{crDefault}));
        }
        setScreenCursor(crAppStart);
        EXPECT_EQ(outer.Changes(), (std::vector<int>{crHourGlass, crDefault, crAppStart}));
        outer.Clear();
        setScreenCursor(crDefault);
        EXPECT_EQ(outer.Changes(), (std::vector<int>{crDefault}));
    }
    // Gone recorders are not written to.
    setScreenCursor(crHelp);
    // Leaves no override cursor behind for the tests that follow.
    setScreenCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(PlatformUi, HelpGoesToTheInstalledProvider)
{
    // ShowHelpIndex is not overridden here, so the base class answers for it, and that answer must
    // be false.
    struct Recorder : HelpProvider {
        QStringList* log;
        explicit Recorder(QStringList* l) : log(l) {}
        bool ShowHelpContext(const QString& file, int context) override
        {
            log->append(QStringLiteral("%1#%2").arg(file).arg(context));
            return true;
        }
    };
    struct IndexRecorder : Recorder {
        using Recorder::Recorder;
        bool ShowHelpIndex(const QString& file) override
        {
            log->append(file + QStringLiteral("#index"));
            return true;
        }
    };
    EXPECT_FALSE(ShowHelpContext(QStringLiteral("x.chm"), 5));
    EXPECT_FALSE(ShowHelpIndex(QStringLiteral("x.chm")));
    QStringList log;
    SetHelpProvider(std::make_unique<Recorder>(&log));
    EXPECT_TRUE(ShowHelpContext(QStringLiteral("x.chm"), 5));
    // An empty file name is turned down before the provider is asked; the log at the end has no
    // "#5" entry for it.
    EXPECT_FALSE(ShowHelpContext(QString(), 5));
    EXPECT_FALSE(ShowHelpIndex(QStringLiteral("x.chm"))) << "a provider without an index";
    SetHelpProvider(std::make_unique<IndexRecorder>(&log));
    EXPECT_TRUE(ShowHelpIndex(QStringLiteral("y.chm")));
    EXPECT_FALSE(ShowHelpIndex(QString()));
    // The providers write through a pointer to the local log, so the last one is removed before
    // the log goes out of scope.
    SetHelpProvider(nullptr);
    EXPECT_EQ(log, QStringList({QStringLiteral("x.chm#5"), QStringLiteral("y.chm#index")}));
}

TEST(PlatformUi, MessagesGoToTheInstalledPresenter)
{
    struct Scripted : MessagePresenter {
        int Present(const QString& caption, const QString& text, MessageKind kind, const std::vector<int>& buttons,
                    int help) override
        {
            EXPECT_EQ(caption, QStringLiteral("C"));
            EXPECT_EQ(text, QStringLiteral("T"));
            EXPECT_EQ(kind, MessageKind::Warning);
            // The order of the buttons matters as well, since vectors are compared element by
            // element.
            EXPECT_EQ(buttons, (std::vector<int>{modal::Yes, modal::No}));
            EXPECT_EQ(help, 7);
            return modal::No;
        }
    };
    SetMessagePresenter(std::make_unique<Scripted>());
    MessageRequest r;
    r.Caption = QStringLiteral("C");
    r.Text = QStringLiteral("T");
    r.Kind = MessageKind::Warning;
    r.Buttons = {modal::Yes, modal::No};
    r.HelpContext = 7;
    EXPECT_EQ(PresentMessage(r), modal::No);
    SetMessagePresenter(nullptr);
}

TEST(PlatformUi, PanelStylerTakesTheStyleColours)
{
    PanelStyler styler;
    styler.SetComponentStyle(25);
    EXPECT_EQ(styler.Style(), 25);
    EXPECT_EQ(styler.SettingsColor(), StylePalette(25).Panel);
    EXPECT_EQ(styler.SettingsFontColor(), StylePalette(25).PanelText);
    // Style 99 is unknown and gets the panel colour of style 20.
    EXPECT_EQ(StylePalette(99).Panel, StylePalette(20).Panel);
}
