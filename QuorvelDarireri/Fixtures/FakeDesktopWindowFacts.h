#pragma once

#include "QuorvelDarireri/Platform/DesktopWindowFacts.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <optional>

namespace QuorvelDarireri {

/// A session whose window facts the test sets: no compositing manager unless told otherwise. A fact left unset is
/// the toolkit's own, so a fixture that fixes only the compositing keeps the display's answers for the rest.
class FakeDesktopWindowFacts final : public DesktopWindowFacts
{
public:
    bool compositesWindows() const override { return composites; }
    bool isApplicationActive() const override
    {
        return active.value_or(QGuiApplication::applicationState() == Qt::ApplicationActive);
    }
    bool hasStatusArea() const override { return statusArea.value_or(QSystemTrayIcon::isSystemTrayAvailable()); }

    bool composites = false;
    std::optional<bool> active;
    std::optional<bool> statusArea;
};

/// The session most window tests run in: no compositing manager, so the fades end at once and every frame draws the
/// opaque window; the rest as the toolkit tells.
inline const FakeDesktopWindowFacts withoutCompositor;

} // namespace QuorvelDarireri
