#pragma once

#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QWindow>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace QuorvelDarireri::TestSupport {

/// The seat of the Wayland session the tests run on (scripts/with-desktop-session.sh), as a person's keyboard and
/// pointer: keys typed there go to the window the compositor gives the keyboard, and presses to the window under
/// the pointer, after the compositor has dealt with them (focus, pop-up grabs, activation). Under sway the keys
/// come from wtype's virtual keyboard; under mutter the keys and the pointer come from its remote-desktop service
/// on the session bus. Each call waits until the program has had what it sent.
class WaylandSeat final : public QObject
{
public:
    enum class Compositor {
        sway,
        mutter,
        other,
    };

    WaylandSeat() { qApp->installEventFilter(this); }
    ~WaylandSeat() override
    {
        qApp->removeEventFilter(this);
        if (m_session)
            m_session->call(QStringLiteral("Stop"));
    }

    static Compositor compositor()
    {
        const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        if (desktop == QLatin1String("sway"))
            return Compositor::sway;
        if (desktop == QLatin1String("GNOME"))
            return Compositor::mutter;
        return Compositor::other;
    }

    /// A key whose press does nothing in the program, typed to see that the keyboard reaches a window: F13 where the
    /// seat types any key name (wtype), the left Shift on the desktop's own keymap (mutter's, whose F13 is another
    /// key).
    struct QuietKey
    {
        const char *name;
        Qt::Key key;
    };
    static QuietKey quietKey()
    {
        return compositor() == Compositor::mutter ? QuietKey{"Shift_L", Qt::Key_Shift} : QuietKey{"F13", Qt::Key_F13};
    }

    /// The one seat of the test program, made on first use and kept to its end (each seat of mutter's is a
    /// remote-desktop session with a keyboard and a pointer of its own).
    static WaylandSeat &shared()
    {
        static auto *seat = new WaylandSeat;
        return *seat;
    }

    /// Whether the seat has a pointer the tests can move (mutter's).
    static bool hasPointer() { return compositor() == Compositor::mutter; }

    /// Types `key` (an xkb key name: "Escape", "Tab", "Return", "F13", "q"), with Control held when `control`, and
    /// waits until the program has had its press (its release goes where the compositor has the keyboard then,
    /// which is nowhere in the program when the key closed the window it went to).
    bool type(const char *key, bool control = false)
    {
        const int before = m_keyPresses + (control ? 1 : 0);
        bool sent = false;
        if (compositor() == Compositor::sway) {
            QStringList arguments;
            if (control)
                arguments << QStringLiteral("-M") << QStringLiteral("ctrl");
            arguments << QStringLiteral("-k") << QString::fromLatin1(key);
            if (control)
                arguments << QStringLiteral("-m") << QStringLiteral("ctrl");
            QProcess wtype;
            wtype.start(QStringLiteral("wtype"), arguments);
            sent = wtype.waitForFinished(30000) && wtype.exitStatus() == QProcess::NormalExit && wtype.exitCode() == 0;
        } else if (compositor() == Compositor::mutter) {
            const std::optional<int> code = evdevCode(key);
            if (!code || !session())
                return false;
            constexpr int leftControl = 29;
            sent = (!control || keycode(leftControl, true)) && keycode(*code, true) && keycode(*code, false) &&
                   (!control || keycode(leftControl, false));
        }
        return sent && processUntil([&] { return m_keyPresses > before; });
    }

    /// Moves the pointer over `window` at `point` of it and waits until the window has it there (within a pixel):
    /// the pointer goes to the output's corner first, then by the distance to where the window reported it, as
    /// often as it takes.
    bool pointAt(QWindow *window, QPoint point)
    {
        if (!session() || window == nullptr)
            return false;
        if (!motion(-100000, -100000))
            return false;
        // The program sees the pointer only as a place in one of its windows. The first guess is the window's place
        // as an earlier move learnt it, else the output's corner.
        const QPointF target(point);
        QPointF guess = target + m_origins.value(window);
        QPointF at;
        for (int attempt = 0; attempt < 8; ++attempt) {
            m_lastWindow = nullptr;
            m_lastPosition.reset();
            if (!motion(guess.x() - at.x(), guess.y() - at.y()))
                return false;
            at = guess;
            if (!processUntil([&] { return m_lastWindow == window && m_lastPosition; }))
                return false;
            const QPointF seen = *m_lastPosition;
            m_origins[window] = at - seen;
            if (std::abs(seen.x() - target.x()) < 1 && std::abs(seen.y() - target.y()) < 1)
                return true;
            guess = at + (target - seen);
        }
        return false;
    }

    /// Moves the pointer from where the program last saw it to about `point` of `reference`, whose place an earlier
    /// move there learnt, and answers the window of the program that has the pointer there, with the pointer's place
    /// in it; none where no window of the program is under it (the caller's windows cover the point) or the places
    /// are not known. Going from where the pointer is, and not by the output's corner, the move's own report is the
    /// only one to come.
    std::pair<QWindow *, QPointF> windowUnder(QWindow *reference, QPoint point)
    {
        if (!session() || !m_origins.contains(reference) || !m_lastWindow || !m_lastPosition ||
            !m_origins.contains(m_lastWindow))
            return {};
        const QPointF from = *m_lastPosition + m_origins.value(m_lastWindow);
        const QPointF target = QPointF(point) + m_origins.value(reference);
        if (std::abs(target.x() - from.x()) < 1 && std::abs(target.y() - from.y()) < 1)
            return {m_lastWindow.data(), *m_lastPosition};
        m_lastWindow = nullptr;
        m_lastPosition.reset();
        if (!motion(target.x() - from.x(), target.y() - from.y()) ||
            !processUntil([&] { return m_lastWindow && m_lastPosition; }))
            return {};
        // A move into another window comes as a leave, an enter and a motion together: the last of them tells.
        QCoreApplication::processEvents();
        if (!m_lastWindow || !m_lastPosition)
            return {};
        m_origins[m_lastWindow] = target - *m_lastPosition;
        return {m_lastWindow.data(), *m_lastPosition};
    }

    /// A click of the left button where the pointer is, as a hand makes it: the button is held until the program
    /// has had the press, then let go, and waited for until the program has had the release.
    bool click()
    {
        if (!session())
            return false;
        constexpr int leftButton = 0x110;
        const int pressesBefore = m_buttonPresses;
        const int releasesBefore = m_buttonReleases;
        return button(leftButton, true) && processUntil([&] { return m_buttonPresses > pressesBefore; }) &&
               button(leftButton, false) && processUntil([&] { return m_buttonReleases > releasesBefore; });
    }

    /// A click of the left button at `point` of `window`.
    bool clickAt(QWindow *window, QPoint point) { return pointAt(window, point) && click(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (window == nullptr)
            return false;
        // Each event reaches its platform window once before the widgets see it.
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                ++m_keyPresses;
            break;
        case QEvent::MouseButtonPress:
            ++m_buttonPresses;
            break;
        case QEvent::MouseButtonRelease:
            ++m_buttonReleases;
            break;
        case QEvent::Enter:
        case QEvent::MouseMove: {
            const auto *pointer = static_cast<QSinglePointEvent *>(event);
            m_lastWindow = window;
            m_lastPosition = pointer->position();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static std::optional<int> evdevCode(const char *key)
    {
        static const struct
        {
            const char *name;
            int code;
        } codes[] = {{"Escape", 1}, {"Tab", 15}, {"Return", 28}, {"space", 57}, {"q", 16},     {"Shift_L", 42},
                     {"F13", 183},  {"Up", 103}, {"Down", 108},  {"Left", 105}, {"Right", 106}};
        for (const auto &entry : codes) {
            if (qstrcmp(entry.name, key) == 0)
                return entry.code;
        }
        return std::nullopt;
    }

    QDBusInterface *session()
    {
        if (m_session || compositor() != Compositor::mutter)
            return m_session.get();
        const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
        QDBusInterface desktop(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service,
                               QDBusConnection::sessionBus());
        const QDBusReply<QDBusObjectPath> made = desktop.call(QStringLiteral("CreateSession"));
        if (!made.isValid())
            return nullptr;
        auto session = std::make_unique<QDBusInterface>(service, made.value().path(), service + ".Session",
                                                        QDBusConnection::sessionBus());
        if (session->call(QStringLiteral("Start")).type() == QDBusMessage::ErrorMessage)
            return nullptr;
        m_session = std::move(session);
        return m_session.get();
    }

    bool succeeded(const QDBusMessage &reply) const { return reply.type() == QDBusMessage::ReplyMessage; }
    bool keycode(int code, bool pressed)
    {
        return succeeded(
            m_session->call(QDBus::Block, QStringLiteral("NotifyKeyboardKeycode"), quint32(code), pressed));
    }
    bool button(int code, bool pressed)
    {
        return succeeded(m_session->call(QDBus::Block, QStringLiteral("NotifyPointerButton"), qint32(code), pressed));
    }
    bool motion(double dx, double dy)
    {
        return succeeded(m_session->call(QDBus::Block, QStringLiteral("NotifyPointerMotionRelative"), dx, dy));
    }

    std::unique_ptr<QDBusInterface> m_session;
    int m_keyPresses = 0;
    int m_buttonPresses = 0;
    int m_buttonReleases = 0;
    QPointer<QWindow> m_lastWindow;
    std::optional<QPointF> m_lastPosition;
    QHash<QWindow *, QPointF> m_origins;
};

} // namespace QuorvelDarireri::TestSupport
