#pragma once

#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWindow>
#include <functional>

namespace QuorvelDarireri::TestSupport {

/// Keys pressed through the X server (XTest, as a person's keyboard) and awaited until the program has dealt with
/// them: a key's release reaches the program after its press has been handled.
class RealKeys final : public QObject
{
public:
    RealKeys() { qApp->installEventFilter(this); }
    ~RealKeys() override { qApp->removeEventFilter(this); }

    /// Presses `keys` (xdotool's names: "Tab", "Return", "shift+Tab") and waits for their release.
    bool press(const QString &keys)
    {
        const int before = m_releases;
        return xdotool({QStringLiteral("key"), keys}).has_value() && processUntil([&] { return m_releases > before; });
    }

    /// Presses Tab until `reached` holds, at most `limit` times; answers whether it came to hold.
    bool tabUntil(const std::function<bool()> &reached, int limit = 40)
    {
        for (int step = 0; step < limit && !reached(); ++step)
            if (!press(QStringLiteral("Tab")))
                return false;
        return reached();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each key reaches its platform window once before the widgets see it.
        if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow *>(watched) != nullptr &&
            !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            ++m_releases;
        return false;
    }

private:
    int m_releases = 0;
};

} // namespace QuorvelDarireri::TestSupport
