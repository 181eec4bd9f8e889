// The Wayland hot-key registry against a desktop portal whose every answer comes from the input: the registry (the
// program's own `PortalHotKeyRegistry`) speaks over a private bus with a stand-in that owns
// org.freedesktop.portal.Desktop and answers its version query, CreateSession, BindShortcuts and ListShortcuts, and
// then sends the interface's signals, each with values of types and contents the input picks. The interface says what
// each value is; a portal may send anything, and nothing it sends may crash the program.
#include "QuorvelDarireri/Platform/Linux/PortalHotKeyRegistry.h"
#include "QuorvelDarireri/Platform/Linux/PortalShortcutEntry.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using FuzzShortcut = QuorvelDarireri::PortalShortcutEntry;
using FuzzShortcuts = QuorvelDarireri::PortalShortcutEntries;

namespace {

using QuorvelDarireri::PortalHotKeyRegistry;

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

/// Turns input bytes into D-Bus values: the registry is told of a value's type only by the value itself.
class ValueMaker
{
public:
    explicit ValueMaker(FuzzedDataProvider &input) : m_input(input) {}

    /// Texts worth meeting: the ids the registry binds, the handles of this run, option names.
    QStringList words;
    /// Object paths worth meeting: the request and session handles of this run.
    QStringList paths;

    QString text()
    {
        if (!words.isEmpty() && !m_input.ConsumeBool())
            return words.at(m_input.ConsumeIntegralInRange<int>(0, int(words.size()) - 1));
        return QString::fromStdString(m_input.ConsumeRandomLengthString(24));
    }

    QDBusObjectPath path()
    {
        // The input running out gives the last handle: the request of the call being answered.
        if (!paths.isEmpty() && m_input.ConsumeIntegralInRange<int>(0, 3) != 3)
            return QDBusObjectPath(
                paths.at(int(paths.size()) - 1 - m_input.ConsumeIntegralInRange<int>(0, int(paths.size()) - 1)));
        return QDBusObjectPath(m_input.ConsumeBool() ? QStringLiteral("/") : QStringLiteral("/a/b_1"));
    }

    QVariantMap map(int depth)
    {
        static const QStringList keys{QStringLiteral("session_handle"), QStringLiteral("shortcuts"),
                                      QStringLiteral("description"),    QStringLiteral("trigger_description"),
                                      QStringLiteral("version"),        QStringLiteral("activation_token")};
        QVariantMap result;
        const int count = m_input.ConsumeIntegralInRange<int>(0, 4);
        for (int index = 0; index < count && m_input.remaining_bytes() > 0; ++index) {
            const QString key = m_input.ConsumeIntegralInRange<int>(0, 7) < 7
                                    ? keys.at(m_input.ConsumeIntegralInRange<int>(0, int(keys.size()) - 1))
                                    : text();
            result.insert(key, value(depth + 1));
        }
        return result;
    }

    FuzzShortcuts shortcuts(int depth)
    {
        FuzzShortcuts result;
        const int count = m_input.ConsumeIntegralInRange<int>(0, 4);
        for (int index = 0; index < count && m_input.remaining_bytes() > 0; ++index)
            result.append(FuzzShortcut{text(), map(depth + 1)});
        return result;
    }

    /// A value of any of the types below, nested a few levels at most.
    QVariant value(int depth = 0)
    {
        const int kind = m_input.ConsumeIntegralInRange<int>(0, depth >= 3 ? 7 : 13);
        switch (kind) {
        case 0:
            return QVariant::fromValue(m_input.ConsumeIntegral<std::uint32_t>());
        case 1:
            return QVariant::fromValue(m_input.ConsumeIntegral<std::int32_t>());
        case 2:
            return text();
        case 3:
            return QVariant::fromValue(path());
        case 4:
            return m_input.ConsumeBool();
        case 5:
            return m_input.ConsumeFloatingPoint<double>();
        case 6:
            return QByteArray::fromStdString(m_input.ConsumeRandomLengthString(16));
        case 7:
            return QVariant::fromValue(quint64(m_input.ConsumeIntegral<std::uint64_t>()));
        case 8: {
            QStringList list;
            const int count = m_input.ConsumeIntegralInRange<int>(0, 3);
            for (int index = 0; index < count; ++index)
                list << text();
            return list;
        }
        case 9: {
            QList<std::int32_t> list;
            const int count = m_input.ConsumeIntegralInRange<int>(0, 3);
            for (int index = 0; index < count; ++index)
                list << m_input.ConsumeIntegral<std::int32_t>();
            return QVariant::fromValue(list);
        }
        case 10:
            return map(depth);
        case 11:
            return QVariant::fromValue(shortcuts(depth));
        case 12:
            return QVariant::fromValue(QDBusVariant(value(depth + 1)));
        default: {
            QVariantList list;
            const int count = m_input.ConsumeIntegralInRange<int>(0, 3);
            for (int index = 0; index < count; ++index)
                list << value(depth + 1);
            return list;
        }
        }
    }

    /// Mostly what the interface gives at this place (always, once the input ran out), else any value.
    QVariant valueOr(const QVariant &expected, int depth = 0)
    {
        return m_input.ConsumeIntegralInRange<int>(0, 2) == 2 ? value(depth) : expected;
    }

    /// The shortcuts the registry asked for, as a desktop that binds them all answers.
    FuzzShortcuts bound()
    {
        return {FuzzShortcut{QStringLiteral("launcher"), {{QStringLiteral("trigger_description"), text()}}},
                FuzzShortcut{QStringLiteral("key-Q"), {{QStringLiteral("trigger_description"), text()}}}};
    }

    /// The session handle the registry asked for; empty before CreateSession.
    QString session;

private:
    FuzzedDataProvider &m_input;
};

/// The desktop portal, played on its own connection: each call is answered by the input.
class FuzzPortal final : public QDBusVirtualObject
{
public:
    FuzzPortal(QDBusConnection bus, ValueMaker &values) : m_bus(std::move(bus)), m_values(values) {}

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        ++answered;
        if (message.member() == QLatin1String("Get")) {
            if (m_values.valueOr(0).toInt() == 1) {
                m_bus.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no")));
                return true;
            }
            m_bus.send(message.createReply(
                QVariant::fromValue(QDBusVariant(m_values.valueOr(QVariant::fromValue(std::uint32_t(1)))))));
            return true;
        }
        if (message.interface() != kShortcutsInterface) {
            m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
            return true;
        }
        // The request and session handles of this call, as the interface forms them, become values to meet.
        const QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        for (const QVariant &argument : message.arguments()) {
            if (argument.userType() != qMetaTypeId<QDBusArgument>() ||
                argument.value<QDBusArgument>().currentSignature() != QLatin1String("a{sv}"))
                continue;
            const QVariantMap options = qdbus_cast<QVariantMap>(argument);
            if (options.contains(QStringLiteral("session_handle_token"))) {
                m_values.session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                       .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
                m_values.paths << m_values.session;
            }
            if (options.contains(QStringLiteral("handle_token")))
                m_values.paths << QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                      .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        }
        const QDBusObjectPath request = m_values.path();
        m_bus.send(message.createReply(m_values.valueOr(QVariant::fromValue(request))));
        // The request's Response, then whatever else the desktop sends.
        QDBusMessage response = QDBusMessage::createSignal(
            request.path(), QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results = m_values.map(0);
        if (message.member() == QLatin1String("CreateSession") && !m_values.session.isEmpty())
            results.insert(QStringLiteral("session_handle"),
                           m_values.valueOr(QVariant::fromValue(QDBusObjectPath(m_values.session))));
        else
            results.insert(QStringLiteral("shortcuts"), m_values.valueOr(QVariant::fromValue(m_values.bound())));
        response.setArguments({m_values.valueOr(QVariant::fromValue(std::uint32_t(0))), m_values.valueOr(results)});
        m_bus.send(response);
        return true;
    }

    /// One of the interface's signals with arguments from the input.
    void signal(FuzzedDataProvider &input)
    {
        static const QStringList names{QStringLiteral("Activated"), QStringLiteral("Deactivated"),
                                       QStringLiteral("ShortcutsChanged")};
        const int pick = input.ConsumeIntegralInRange<int>(0, 3);
        QDBusMessage signal;
        QVariantList arguments;
        if (pick == 3) {
            signal =
                QDBusMessage::createSignal(m_values.session.isEmpty() ? m_values.path().path() : m_values.session,
                                           QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
        } else {
            signal = QDBusMessage::createSignal(kPortalPath, kShortcutsInterface, names.at(pick));
            arguments << m_values.valueOr(
                QVariant::fromValue(m_values.session.isEmpty() ? m_values.path() : QDBusObjectPath(m_values.session)));
            if (pick == 2) {
                arguments << m_values.valueOr(QVariant::fromValue(m_values.bound()));
            } else {
                arguments << m_values.valueOr(m_values.text()) << m_values.valueOr(QVariant::fromValue(quint64(1)))
                          << m_values.valueOr(m_values.map(0));
            }
        }
        const int extra = input.ConsumeIntegralInRange<int>(0, 4) == 4 ? 1 : 0;
        for (int index = 0; index < extra; ++index)
            arguments << m_values.value();
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    int answered = 0;

private:
    QDBusConnection m_bus;
    ValueMaker &m_values;
};

QString g_address;

void serve(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.warning=false");
    static auto *application = new QCoreApplication(*argc, *argv);
    (void)application;
    qDBusRegisterMetaType<FuzzShortcut>();
    qDBusRegisterMetaType<FuzzShortcuts>();
    qDBusRegisterMetaType<QList<std::int32_t>>();

    // A private bus with nothing to start on demand: the real portal, were it installed, never answers here.
    static QTemporaryFile config;
    if (!config.open())
        std::abort();
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    config.flush();
    static QProcess daemon;
    // The daemon ends with this process, also when a finding kills it.
    daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(10000) || !daemon.waitForReadyRead(10000)) {
        std::fprintf(stderr, "PortalRepliesFuzz: dbus-daemon did not start\n");
        std::abort();
    }
    g_address = QString::fromUtf8(daemon.readLine()).trimmed();
    std::atexit([] {
        daemon.kill();
        daemon.waitForFinished(1000);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    ValueMaker values(input);
    values.words = {QStringLiteral("launcher"), QStringLiteral("key-Q"), QStringLiteral("CTRL+ALT+j"),
                    QStringLiteral("")};

    // Connections of their own each run, so that nothing one run left on the bus reaches the next.
    static int run = 0;
    ++run;
    const QString portalName = QStringLiteral("portal-%1").arg(run);
    const QString programName = QStringLiteral("program-%1").arg(run);
    {
        QDBusConnection portalBus = QDBusConnection::connectToBus(g_address, portalName);
        QDBusConnection programBus = QDBusConnection::connectToBus(g_address, programName);
        if (!portalBus.isConnected() || !programBus.isConnected())
            std::abort();
        FuzzPortal portal(portalBus, values);
        portalBus.registerVirtualObject(kPortalPath, &portal, QDBusConnection::VirtualObjectRegisterOption::SubPath);
        // The last run's portal leaves the bus as its connection closes.
        QDeadlineTimer free(5000);
        while (programBus.interface()->isServiceRegistered(kPortalService) && !free.hasExpired())
            serve(1);
        if (!portalBus.interface()->registerService(kPortalService).isValid())
            std::abort();
        {
            using namespace std::chrono_literals;
            PortalHotKeyRegistry registry(programBus, 150ms, 150ms);
            QuorvelDarireri::HotKeyRegistry::HandlerReference handler = 0;
            registry.installHandler([](const QuorvelDarireri::HotKeyEvent &) { return 0; }, handler);
            QuorvelDarireri::HotKeyRegistry::HotKeyReference launcher = 0;
            QuorvelDarireri::HotKeyRegistry::HotKeyReference key = 0;
            registry.registerHotKey(ZazovoruVoda::BindingHotKey{38, true, true, false, false}, {1, 1}, launcher);
            registry.describe(launcher, "launcher", "打开 Quorvel 启动器");
            registry.registerHotKey(ZazovoruVoda::BindingHotKey{12, true, true, false, false}, {1, 2}, key);
            registry.describe(key, "key-Q", "打开键位 Q 的绑定");
            // Until the registry settled and the portal heard nothing new for a moment.
            QDeadlineTimer settled(60);
            while (!settled.hasExpired()) {
                const int before = portal.answered;
                serve(3);
                if (before == portal.answered && registry.phase() != PortalHotKeyRegistry::Phase::connecting)
                    break;
            }
            const int sent = input.ConsumeIntegralInRange<int>(0, 6);
            for (int index = 0; index < sent && input.remaining_bytes() > 0; ++index) {
                portal.signal(input);
                serve(2);
            }
            (void)registry.desktopBinding(launcher);
            (void)registry.desktopBinding(key);
            registry.unregisterHotKey(key);
            serve(2);
        }
        portalBus.unregisterObject(kPortalPath);
        serve(2);
    }
    QDBusConnection::disconnectFromBus(portalName);
    QDBusConnection::disconnectFromBus(programName);
    return 0;
}
