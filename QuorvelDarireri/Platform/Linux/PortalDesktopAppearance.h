#pragma once

#include "QuorvelDarireri/Platform/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QVariant>
#include <optional>

namespace QuorvelDarireri {

/// The desktop's appearance through the XDG desktop portal's `org.freedesktop.portal.Settings`:
/// `org.freedesktop.appearance` `color-scheme` (1 dark, 2 light, 0 no preference) and
/// `org.gnome.desktop.interface` `enable-animations` (false asks for reduced motion). Follows `SettingChanged`.
/// Without a portal, or with no preference, the light flag comes from the application palette's lightness (and a
/// palette change that turns it over is announced) and motion stays on.
class PortalDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");
    static inline const QString interfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
    static inline const QString animationsKey = QStringLiteral("enable-animations");

    /// Reads both settings once (a blocking call with a short timeout) and subscribes to changes.
    explicit PortalDesktopAppearance(const QDBusConnection &connection, QObject *parent = nullptr);

    bool isLight() const override;
    /// Only a portal's dark or light answer counts: the palette fallback is the program's own colours.
    bool knowsScheme() const override { return m_colorScheme == 1u || m_colorScheme == 2u; }
    bool reducesMotion() const override;

    /// The portal's last answer for `color-scheme`, none when it never answered.
    std::optional<uint> colorScheme() const { return m_colorScheme; }

    /// Re-reads both settings (used at start and when the portal service appears).
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    std::optional<QVariant> read(const QString &nameSpace, const QString &key) const;
    bool applySetting(const QString &nameSpace, const QString &key, const QVariant &value);

    QDBusConnection m_connection;
    std::optional<uint> m_colorScheme;
    std::optional<bool> m_animationsEnabled;
    /// The palette's lightness as last announced, for the fallback's changes.
    bool m_paletteLight = true;
};

} // namespace QuorvelDarireri
