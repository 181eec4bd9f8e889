// The program's small windows on a real X server under openbox (scripts/with-desktop-session.sh): each kind is
// shown through the toolkit, as the program shows it, and its properties are read back over another X connection,
// as a task bar or a pager reads them. Runs in a child of this test program on the xcb platform; the parent judges.
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/Linux/XcbTaskbarExclusion.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"

#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace XcbTaskbarExclusionOnX11TestCases {

bool inChild()
{
    const char *child = std::getenv("QUORVEL_TASKBAR_X11_CHILD");
    return child != nullptr && std::string(child) == "1";
}

/// Another X client's view of a window.
class Reader
{
public:
    Reader() : m_display(connectXcbDisplay({})) {}
    ~Reader()
    {
        if (m_display)
            xcb_disconnect(m_display->connection);
    }
    bool connected() const { return m_display.has_value(); }

    std::uint32_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_display->connection, xcb_intern_atom(m_display->connection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr);
        const std::uint32_t value = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    /// The 32-bit values of a property; empty when the window has none.
    std::vector<std::uint32_t> values(std::uint32_t window, const char *property) const
    {
        std::vector<std::uint32_t> found;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_display->connection,
            xcb_get_property(m_display->connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        if (reply != nullptr && reply->format == 32) {
            const auto *items = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
            found.assign(items, items + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return found;
    }

    bool holds(std::uint32_t window, const char *property, const char *value) const
    {
        const std::vector<std::uint32_t> found = values(window, property);
        return std::find(found.begin(), found.end(), atom(value)) != found.end();
    }

    /// The window's drawn (bounding) shape as the server holds it: one rectangle when it is not cut.
    int boundingRectangles(std::uint32_t window) const
    {
        auto *reply = xcb_shape_get_rectangles_reply(
            m_display->connection, xcb_shape_get_rectangles(m_display->connection, window, XCB_SHAPE_SK_BOUNDING),
            nullptr);
        if (reply == nullptr)
            return 0;
        const int count = xcb_shape_get_rectangles_rectangles_length(reply);
        std::free(reply);
        return count;
    }

private:
    std::optional<XcbDisplayConnection> m_display;
};

struct Kind
{
    const char *name;
    /// Shows the window as the program does and gives it.
    std::function<QWidget *()> show;
};

/// How long a look waits at most: each returns as soon as the server shows what it waits for, and a busy machine
/// may take seconds to map a window and have the window manager take it in.
constexpr int kPatience = 30000;

/// The X window `widget` is shown in, read afresh on each look: the toolkit makes it as the widget is shown (on a
/// busy machine that may come after the call that shows it) and may make it anew; none while there is none, or
/// once the widget went.
std::optional<std::uint32_t> nativeWindow(const QPointer<QWidget> &widget)
{
    QWindow *handle = widget ? widget->windowHandle() : nullptr;
    if (handle == nullptr || handle->handle() == nullptr)
        return std::nullopt;
    return std::uint32_t(handle->winId());
}

/// True once `widget` has a window on screen.
bool exposed(const QPointer<QWidget> &widget)
{
    return QTest::qWaitFor(
        [&] {
            QWindow *handle = widget ? widget->windowHandle() : nullptr;
            return handle != nullptr && handle->isExposed();
        },
        kPatience);
}

/// True once the window manager has taken the window in (it writes WM_STATE on every window it manages).
bool managed(const Reader &reader, const QPointer<QWidget> &widget)
{
    return QTest::qWaitFor(
        [&] {
            const std::optional<std::uint32_t> window = nativeWindow(widget);
            return window && !reader.values(*window, "WM_STATE").empty();
        },
        kPatience);
}

/// True once `window` holds both states. Asked once the window is on screen: the window manager has handled every
/// earlier withdrawal of it by then, so no stale states are read, and nothing takes them away after.
bool keptOut(const Reader &reader, std::uint32_t window)
{
    return QTest::qWaitFor(
        [&] {
            return reader.holds(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR") &&
                   reader.holds(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER");
        },
        kPatience);
}

std::string name(const QWindow *window)
{
    return window ? window->objectName().toStdString() : "none";
}

/// What moved the keyboard and what the shown window was told, in order: said when a window is not taken in, so
/// that a window that went on its own says why.
class FocusTrail : public QObject
{
public:
    FocusTrail()
    {
        m_watch = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            m_steps.append(QStringLiteral("keyboard to ") + (window ? window->objectName() : QStringLiteral("none")));
        });
    }
    ~FocusTrail() override { QObject::disconnect(m_watch); }
    void follow(QWidget *widget)
    {
        m_steps.clear();
        if (widget != nullptr)
            widget->installEventFilter(this);
    }
    std::string text() const { return m_steps.join(QStringLiteral("; ")).toStdString(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            m_steps.append(QStringLiteral("activated"));
            break;
        case QEvent::WindowDeactivate:
            m_steps.append(QStringLiteral("deactivated"));
            break;
        case QEvent::Hide:
            m_steps.append(QStringLiteral("hidden"));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMetaObject::Connection m_watch;
    QStringList m_steps;
};

TEST(XcbTaskbarExclusionOnX11, EverySmallWindowStaysOutOfTheTaskBarAndThePagerEachTimeItShows)
{
    if (!inChild())
        GTEST_SKIP() << "runs in a child on the xcb platform";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const XcbTaskbarExclusion exclusion;
    Reader reader;
    ASSERT_TRUE(reader.connected());

    auto anchorWindow = std::make_unique<QWidget>();
    anchorWindow->resize(400, 300);
    auto *button = new WBPopUpButton(anchorWindow.get());
    button->setGeometry(20, 20, 160, 28);
    for (const char *item : {"一", "二", "三"})
        button->addItem(QString::fromUtf8(item));
    anchorWindow->show();
    ASSERT_TRUE(managed(reader, anchorWindow.get()));
    anchorWindow->windowHandle()->setObjectName(QStringLiteral("the anchor window"));
    FocusTrail trail;
    // The display's own screens, which the island opens on.
    const QtDesktopScreens screens;

    std::vector<std::unique_ptr<QWidget>> owned;
    QPointer<WBContentPopup> content;
    const std::vector<Kind> kinds = {
        {"drop-down list",
         [&]() -> QWidget * {
             if (QPointer<WBChoicePopup> old = button->choicePanel()) {
                 old->dismiss();
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             }
             button->openChoices();
             return button->choicePanel();
         }},
        {"pop-over",
         [&]() -> QWidget * {
             if (!content) {
                 auto *inside = new QWidget;
                 inside->setMinimumHeight(60);
                 content = new WBContentPopup(button, inside, ZazovoruVoda::DarireriTheme::qingbiMist, false,
                                              ZazovoruVoda::DarireriAppearance::dark, false, 200);
             }
             content->present();
             return content.data();
         }},
        {"launcher panel",
         [&]() -> QWidget * {
             owned.push_back(std::make_unique<DarireriPanel>());
             owned.back()->setGeometry(300, 200, 500, 300);
             owned.back()->show();
             return owned.back().get();
         }},
        {"launcher panel as the program makes it (a managed window that takes the focus)",
         [&]() -> QWidget * {
             auto panel = std::make_unique<DarireriPanel>();
             panel->becomeLauncherWindow();
             panel->setGeometry(300, 200, 500, 300);
             panel->show();
             owned.push_back(std::move(panel));
             return owned.back().get();
         }},
        {"island",
         [&]() -> QWidget * {
             WorkbenchSummaryPanel::Environment environment;
             environment.screens = &screens;
             auto island = std::make_unique<WorkbenchSummaryPanel>(std::move(environment));
             island->present(TopEntryScreen{{0, 0, 1920, 1080}, 0, 0}, {});
             owned.push_back(std::move(island));
             return owned.back().get();
         }},
        {"desktop card",
         [&]() -> QWidget * {
             auto card = std::make_unique<DesktopCardPanel>(ZazovoruVoda::DesktopCardKind::device, nullptr);
             card->setGeometry(40, 400, 260, 180);
             card->show();
             owned.push_back(std::move(card));
             return owned.back().get();
         }},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const char *round : {"first show", "shown again"}) {
            SCOPED_TRACE(round);
            const QPointer<QWidget> window = kind.show();
            ASSERT_NE(window, nullptr);
            trail.follow(window);
            if (window->windowHandle())
                window->windowHandle()->setObjectName(QString::fromUtf8(kind.name));
            ASSERT_TRUE(exposed(window));
            ASSERT_TRUE(managed(reader, window))
                << (window ? (window->isVisible() ? "shown" : "hidden") : "gone") << "; " << trail.text();
            const std::optional<std::uint32_t> shown = nativeWindow(window);
            ASSERT_TRUE(shown) << "the window went as it was taken in";
            const std::uint32_t id = *shown;
            EXPECT_TRUE(keptOut(reader, id)) << "the task bar and the pager list the window";
            const std::vector<std::uint32_t> types = reader.values(id, "_NET_WM_WINDOW_TYPE");
            ASSERT_FALSE(types.empty());
            // The first type is the one the window manager goes by; an ordinary type may only follow as a fallback.
            EXPECT_NE(types.front(), reader.atom("_NET_WM_WINDOW_TYPE_NORMAL"))
                << "a small window is never an ordinary application window";
            if (window)
                window->hide();
            // Shown again only once the window system has told the window it lost the keyboard and the program's
            // window has it back, as the program gives it back when its small window closes: told later, while it
            // is shown again, a pop-over takes it for another window coming forward and closes. Left to the window
            // manager's fallback, the keyboard may go nowhere when the window goes while its activation is still on
            // its way.
            anchorWindow->activateWindow();
            EXPECT_TRUE(TestSupport::processUntil([&] {
                const bool away = !window || (!window->isVisible() && !window->isActiveWindow() &&
                                              QGuiApplication::focusWindow() != window->windowHandle());
                return away && QGuiApplication::focusWindow() == anchorWindow->windowHandle();
            })) << "the keyboard is at "
                << name(QGuiApplication::focusWindow()) << "; the window is "
                << (window ? (window->isVisible() ? "shown" : "hidden") : "gone")
                << (window && window->isActiveWindow() ? " and active" : "") << "; " << trail.text();
            QCoreApplication::processEvents();
        }
    }
    // The program's main window keeps its button.
    EXPECT_FALSE(reader.holds(std::uint32_t(anchorWindow->winId()), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST(XcbTaskbarExclusionOnX11, AWindowHiddenAndShownAtOnceStaysOutOfTheTaskBarAndThePager)
{
    if (!inChild())
        GTEST_SKIP() << "runs in a child on the xcb platform";
    const XcbTaskbarExclusion exclusion;
    Reader reader;
    ASSERT_TRUE(reader.connected());
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 240, 160);
    window.show();
    ASSERT_TRUE(exposed(&window));
    ASSERT_TRUE(managed(reader, &window));
    const std::optional<std::uint32_t> shown = nativeWindow(&window);
    ASSERT_TRUE(shown);
    const std::uint32_t id = *shown;
    ASSERT_TRUE(keptOut(reader, id));
    // Mapped again before the window manager has withdrawn it: the states of the old mapping are still there when
    // the window is about to be mapped, and the window manager drops them after.
    window.hide();
    window.show();
    ASSERT_TRUE(exposed(&window));
    EXPECT_EQ(nativeWindow(&window), std::optional<std::uint32_t>(id)) << "the same X window is mapped again";
    EXPECT_TRUE(keptOut(reader, id)) << "the task bar and the pager list the window";
}

TEST(XcbTaskbarExclusionOnX11, WithoutACompositorADesktopCardIsCutToItsRoundedShapeAfterEveryChangeOfLayer)
{
    if (!inChild())
        GTEST_SKIP() << "runs in a child on the xcb platform";
    const XcbTaskbarExclusion exclusion;
    Reader reader;
    ASSERT_TRUE(reader.connected());
    const bool composited = Palette::translucentWindows();
    for (const bool compositor : {false, true}) {
        SCOPED_TRACE(compositor ? "compositor" : "no compositor");
        Palette::setTranslucentWindows(compositor);
        DesktopCardPanel card(ZazovoruVoda::DesktopCardKind::device, nullptr);
        card.setGeometry(40, 400, 260, 180);
        card.show();
        ASSERT_TRUE(managed(reader, &card));
        const std::optional<std::uint32_t> id = nativeWindow(&card);
        ASSERT_TRUE(id);
        if (compositor) {
            EXPECT_EQ(reader.boundingRectangles(*id), 1) << "a compositor shows the see-through corners";
        } else {
            EXPECT_GT(reader.boundingRectangles(*id), 4) << "the corners are cut away";
            EXPECT_EQ(card.mask(), QRegion(DesktopCardPanel::outline(QSizeF(card.size())).toFillPolygon().toPolygon()));
            // Moving between the desktop layer and the floating one makes a new native window: it is cut too.
            ZazovoruVoda::DesktopCardPreference floating(ZazovoruVoda::DesktopCardKind::device);
            floating.floating = true;
            floating.visible = true;
            card.apply(floating, card.geometry());
            ASSERT_TRUE(card.isVisible());
            // The toolkit may make a new X window for new flags; the window handle names the one on screen.
            std::optional<std::uint32_t> floated;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (floated = nativeWindow(&card)).has_value(); }, kPatience));
            const std::uint32_t shown = *floated;
            EXPECT_TRUE(QTest::qWaitFor([&] { return reader.boundingRectangles(shown) > 4; }, kPatience));
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return reader.holds(shown, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }, kPatience))
                << "the card floats above other windows now";
            EXPECT_TRUE(reader.holds(shown, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
            EXPECT_TRUE(reader.holds(shown, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER"));
        }
    }
    Palette::setTranslucentWindows(composited);
}

TEST(XcbTaskbarExclusionOnX11Test, SmallWindowsShownOnARealXServerUnderAWindowManager)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QUORVEL_TASKBAR_X11_CHILD"), QStringLiteral("1"));
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=XcbTaskbarExclusionOnX11.*")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << output.toStdString();
}

} // namespace XcbTaskbarExclusionOnX11TestCases
} // namespace QuorvelDarireri
