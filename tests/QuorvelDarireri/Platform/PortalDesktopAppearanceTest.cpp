/*
 * Checks the light and motion answers of `PortalDesktopAppearance` with a mock settings portal on
 * the session bus and without one. `SettingsPortalMock` runs python3-dbusmock as a child process
 * that owns the portal's name; a test stores answers with `setValue` before it builds the
 * appearance and sends signals with `emitChanged` afterwards. Where no usable scheme is given, the
 * expected answer comes from the application palette through `paletteLight`. The bus name and the
 * palette are shared by the whole process, so each mock must give up the name, and a changed
 * palette must be put back, before the next test.
 */
#include "QuorvelDarireri/Platform/Linux/PortalDesktopAppearance.h"

#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <cstdlib>
#include <memory>

namespace QuorvelDarireri {
namespace PortalDesktopAppearanceTestCases {

/// A settings portal on the test session's bus: a bare python3-dbusmock object given `Read` and a helper that
/// stores the answers, so each test decides what the desktop says.
class SettingsPortalMock
{
public:
    // The mock's control interface, which takes `AddMethod` and `EmitSignal`; the methods added
    // through it appear on the portal's own interface.
    static constexpr const char *mockInterface = "org.freedesktop.DBus.Mock";

    void start()
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "These tests need a session bus: run them through scripts/with-desktop-session.sh";
        auto bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected());
        const QString service = PortalDesktopAppearance::serviceName;
        // Another owner would answer `Read` in the mock's place, and a mock left over from an
        // earlier test would show up here too.
        ASSERT_FALSE(bus.interface()->isServiceRegistered(service).value())
            << "a desktop portal already owns the name on this bus";
        m_process = std::make_unique<QProcess>();
        // Python's error output goes to the test's own, so a mock that fails to start leaves its
        // traceback there.
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start("/usr/bin/python3", {"-m", "dbusmock", service, PortalDesktopAppearance::objectPath,
                                              PortalDesktopAppearance::interfaceName});
        ASSERT_TRUE(m_process->waitForStarted(10000));
        QDeadlineTimer deadline(20000);
        // A started process is only a running interpreter; the name is claimed later. The loop
        // also ends at the deadline, so the check after it decides.
        while (!bus.interface()->isServiceRegistered(service).value() && !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        ASSERT_TRUE(bus.interface()->isServiceRegistered(service).value());

        // The code is Python run inside the mock. The dictionary is made on first use and keyed by
        // namespace and key, so a later `SetValue` for the same pair replaces the earlier one.
        addMethod("SetValue", "ssv", "",
                  "self.portal_values = getattr(self, 'portal_values', {}); "
                  "self.portal_values[(args[0], args[1])] = args[2]");
        // A pair that was never stored is answered with a NotFound error, not with an empty value;
        // that is how the "nothing set" case comes about.
        addMethod("Read", "ss", "v",
                  "values = getattr(self, 'portal_values', {})\n"
                  "if (args[0], args[1]) not in values:\n"
                  "    raise dbus.exceptions.DBusException('no such setting', "
                  "name='org.freedesktop.portal.Error.NotFound')\n"
                  "ret = values[(args[0], args[1])]");
    }

    void stop()
    {
        // `stop` may be called before `start`, or again by the destructor, and then has nothing to
        // do.
        if (!m_process)
            return;
        m_process->terminate();
        // The mock gets five seconds to end by itself before it is killed.
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
        auto bus = QDBusConnection::sessionBus();
        QDeadlineTimer deadline(5000);
        // The bus releases the name only once it notices that the process is gone, and the next
        // `start` requires it to be free.
        while (bus.interface()->isServiceRegistered(PortalDesktopAppearance::serviceName).value() &&
               !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
    }

    ~SettingsPortalMock() { stop(); }

    // Changes only what `Read` answers and emits no signal, so an appearance that already exists
    // is not told.
    void setValue(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(PortalDesktopAppearance::serviceName, PortalDesktopAppearance::objectPath,
                                           PortalDesktopAppearance::interfaceName, "SetValue");
        // The wrapping makes the third argument a D-Bus variant, as the signature `ssv` asks: `1u`
        // travels as a variant holding an unsigned integer, not as a bare one.
        call << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // Sends the signal without touching the stored values, so `Read` keeps its old answer and a
    // receiver has to take the new value from the signal itself.
    void emitChanged(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            PortalDesktopAppearance::serviceName, PortalDesktopAppearance::objectPath, mockInterface, "EmitSignal");
        // `EmitSignal` takes the signal's arguments as one array of variants. The value is wrapped
        // once more inside it so that it is still a variant when the signal goes out.
        call << PortalDesktopAppearance::interfaceName << QStringLiteral("SettingChanged") << QStringLiteral("ssv")
             << QVariant::fromValue(QVariantList{nameSpace, key, QVariant::fromValue(QDBusVariant(value))});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

private:
    void addMethod(const QString &name, const QString &in, const QString &out, const QString &code)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            PortalDesktopAppearance::serviceName, PortalDesktopAppearance::objectPath, mockInterface, "AddMethod");
        call << PortalDesktopAppearance::interfaceName << name << in << out << code;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // Null whenever no mock runs; `stop` relies on this.
    std::unique_ptr<QProcess> m_process;
};

bool paletteLight()
{
    // Lightness runs from 0 to 255 and is the mean of the largest and smallest colour component:
    // #202024 gives (32 + 36) / 2 = 34 and counts as dark, #f6f6f6 gives 246 and counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

const QString kAppearance = PortalDesktopAppearance::appearanceNamespace;
const QString kScheme = PortalDesktopAppearance::colorSchemeKey;
const QString kInterface = PortalDesktopAppearance::interfaceNamespace;
const QString kAnimations = PortalDesktopAppearance::animationsKey;

TEST(PortalDesktopAppearanceTest, ReadsTheSchemeAndMotionAtStart)
{
    struct Case
    {
        const char *name;
        // An empty optional means the value is never stored, so `Read` answers with an error.
        std::optional<uint> scheme;
        std::optional<bool> animations;
        bool light;
        bool reduceMotion;
    };
    // Scheme 1 is dark and 2 is light; 0, 7 and a missing value leave the choice to the palette.
    // Motion is the reverse of the animations setting, and a missing setting counts as animations
    // on.
    const Case cases[] = {
        {"dark, animations off", 1u, false, false, true},
        {"light, animations on", 2u, true, true, false},
        {"no preference falls back to the palette", 0u, true, paletteLight(), false},
        {"unknown scheme value falls back to the palette", 7u, std::nullopt, paletteLight(), false},
        {"nothing set", std::nullopt, std::nullopt, paletteLight(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the appearance and so destroyed after it, at the end of each round,
        // which frees the name for the next case.
        SettingsPortalMock portal;
        portal.start();
        if (c.scheme)
            portal.setValue(kAppearance, kScheme, QVariant::fromValue(*c.scheme));
        if (c.animations)
            portal.setValue(kInterface, kAnimations, QVariant::fromValue(*c.animations));
        // Built only after the values are stored: no signal is sent in this test, so they must be
        // read at the start.
        PortalDesktopAppearance appearance(QDBusConnection::sessionBus());
        EXPECT_EQ(appearance.isLight(), c.light);
        EXPECT_EQ(appearance.reducesMotion(), c.reduceMotion);
    }
}

TEST(PortalDesktopAppearanceTest, FollowsSettingChangedAndIgnoresUnrelatedKeys)
{
    SettingsPortalMock portal;
    portal.start();
    // Starts out light, so that the first signal, to dark, is a real change.
    portal.setValue(kAppearance, kScheme, QVariant::fromValue(2u));
    PortalDesktopAppearance appearance(QDBusConnection::sessionBus());
    ASSERT_TRUE(appearance.isLight());
    QSignalSpy changed(&appearance, &DesktopAppearance::changed);

    portal.emitChanged(kAppearance, kScheme, QVariant::fromValue(1u));
    ASSERT_TRUE(changed.wait(5000));
    // The mock would still answer 2, light, to a `Read`, so this dark answer comes from the
    // signal's value.
    EXPECT_FALSE(appearance.isLight());

    portal.emitChanged(kInterface, kAnimations, QVariant::fromValue(false));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(appearance.reducesMotion());
    EXPECT_EQ(changed.count(), 2);

    // An unrelated key and a repeated value change nothing; the next real change still arrives, alone.
    portal.emitChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("font-name"),
                       QVariant::fromValue(QStringLiteral("Sans 11")));
    portal.emitChanged(kAppearance, kScheme, QVariant::fromValue(1u));
    // Sent last to end the wait: signals of one sender arrive in order, so the two before it have
    // been handled by then.
    portal.emitChanged(kInterface, kAnimations, QVariant::fromValue(true));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.count(), 3);
    // Had one of the earlier two been announced, the wait could have ended with a count of 3 as
    // well, but motion would still read as reduced here.
    EXPECT_FALSE(appearance.reducesMotion());
    EXPECT_FALSE(appearance.isLight());
}

TEST(PortalDesktopAppearanceTest, WithoutAPortalFallsBackToThePaletteAndMotionOn)
{
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    // With a portal on the bus its answers would be tested instead of the fallback.
    ASSERT_FALSE(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(PortalDesktopAppearance::serviceName).value());
    PortalDesktopAppearance appearance(QDBusConnection::sessionBus());
    EXPECT_EQ(appearance.isLight(), paletteLight());
    EXPECT_FALSE(appearance.reducesMotion());
    // Tells "no answer" apart from a scheme value, which `isLight` alone cannot do.
    EXPECT_FALSE(appearance.colorScheme().has_value());

    // A connection that is not connected at all behaves the same.
    PortalDesktopAppearance disconnected(QDBusConnection(QStringLiteral("quorvel-no-such-connection")));
    EXPECT_EQ(disconnected.isLight(), paletteLight());
    EXPECT_FALSE(disconnected.reducesMotion());
}

TEST(PortalDesktopAppearanceTest, WithoutAPortalAPaletteThatTurnsDarkOrLightIsAnnounced)
{
    // The status item's glyph is picked from this answer: a palette turning dark must not leave it dark on dark.
    const QPalette original = QGuiApplication::palette();
    QPalette light = original;
    // The palette is made light before the appearance is built, so the first step to dark is a
    // change whatever the desktop's own palette is.
    light.setColor(QPalette::Window, QColor(0xf6, 0xf6, 0xf6));
    QGuiApplication::setPalette(light);
    PortalDesktopAppearance appearance(QDBusConnection(QStringLiteral("quorvel-no-such-connection")));
    QSignalSpy changed(&appearance, &DesktopAppearance::changed);
    struct Step
    {
        const char *name;
        QColor window;
        bool light;
        // The total since the spy was made, not the number for this step.
        int announcements;
    };
    // The lightness goes 34, 48, 240. The first two lie on the same side of 128, so the colour
    // changes without a new announcement.
    const Step steps[] = {
        {"to dark", QColor(0x20, 0x20, 0x24), false, 1},
        {"another dark shade changes nothing", QColor(0x30, 0x30, 0x30), false, 1},
        {"back to light", QColor(0xf0, 0xf0, 0xf0), true, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QPalette palette = original;
        palette.setColor(QPalette::Window, step.window);
        QGuiApplication::setPalette(palette);
        // Lets palette notices that are still queued be handled before the answers are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(appearance.isLight(), step.light);
        EXPECT_EQ(changed.count(), step.announcements);
    }
    // Other tests compare against the application's palette, so it must be put back. The steps use
    // EXPECT, which does not return early and skip this line.
    QGuiApplication::setPalette(original);
}

TEST(FakeDesktopAppearanceTest, SignalsOnlyRealChanges)
{
    FakeDesktopAppearance fake(true, false);
    QSignalSpy changed(&fake, &DesktopAppearance::changed);
    // The fake already starts light, so this call must stay silent; the next two each change an
    // answer, which makes the count 2.
    fake.setLight(true);
    fake.setLight(false);
    fake.setReducesMotion(true);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(fake.isLight());
    EXPECT_TRUE(fake.reducesMotion());
}

} // namespace PortalDesktopAppearanceTestCases
} // namespace QuorvelDarireri
