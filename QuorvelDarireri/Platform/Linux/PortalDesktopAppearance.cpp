/*
 * Keeps two desktop settings, the colour scheme and whether animations run, as the portal last
 * gave them, and answers from them. refresh() and the SettingChanged slot both go through
 * applySetting(), which stores a value and tells whether it differed, so an unchanged value is not
 * announced. Without a dark or light answer isLight() falls back to the application palette, which
 * the event filter watches. The constructor subscribes before it reads, so a change between the
 * two is not missed.
 */
#include "QuorvelDarireri/Platform/Linux/PortalDesktopAppearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace QuorvelDarireri {

namespace {

/// A portal call must not hold up start-up when no portal runs (D-Bus activation can take its full timeout).
constexpr int kCallTimeoutMs = 1500;

/// Values arrive wrapped once or twice in variants (`Read` returns a variant holding the variant).
QVariant unwrap(QVariant value)
{
    // Four layers bound the unwrapping; a value that is no variant ends it earlier and is returned
    // as it stands.
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = value.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType)
                break;
            value = argument.asVariant();
        } else
            break;
    }
    return value;
}

bool paletteIsLight()
{
    if (qGuiApp == nullptr)
        return true;
    // Lightness runs from 0 to 255: a window colour of #202020 has 32 and counts as dark, #f0f0f0
    // has 240 and counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(const QDBusConnection &connection, QObject *parent)
    : DesktopAppearance(parent), m_connection(connection), m_paletteLight(paletteIsLight())
{
    if (qGuiApp != nullptr)
        qGuiApp->installEventFilter(this);
    if (!m_connection.isConnected())
        return;
    m_connection.connect(serviceName, objectPath, interfaceName, QStringLiteral("SettingChanged"), this,
                         SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    refresh();
}

bool PortalDesktopAppearance::isLight() const
{
    if (m_colorScheme == 1u)
        return false;
    if (m_colorScheme == 2u)
        return true;
    return paletteIsLight();
}

bool PortalDesktopAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool light = paletteIsLight();
        const bool decidesScheme = m_colorScheme != 1u && m_colorScheme != 2u;
        // The new lightness is stored even while the portal decides the scheme, so that a later
        // fallback compares with the current palette. Only the announcement is held back.
        if (light != m_paletteLight) {
            m_paletteLight = light;
            if (decidesScheme)
                Q_EMIT changed();
        }
    }
    return DesktopAppearance::eventFilter(watched, event);
}

bool PortalDesktopAppearance::reducesMotion() const
{
    return m_animationsEnabled.has_value() && !*m_animationsEnabled;
}

void PortalDesktopAppearance::refresh()
{
    if (!m_connection.isConnected())
        return;
    // The results are gathered so that one refresh emits changed() once at most, even when both
    // settings differ.
    bool changedAny = false;
    if (const auto scheme = read(appearanceNamespace, colorSchemeKey))
        changedAny |= applySetting(appearanceNamespace, colorSchemeKey, *scheme);
    if (const auto animations = read(interfaceNamespace, animationsKey))
        changedAny |= applySetting(interfaceNamespace, animationsKey, *animations);
    if (changedAny)
        Q_EMIT changed();
}

std::optional<QVariant> PortalDesktopAppearance::read(const QString &nameSpace, const QString &key) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Read"));
    call << nameSpace << key;
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrap(reply.arguments().first());
}

bool PortalDesktopAppearance::applySetting(const QString &nameSpace, const QString &key, const QVariant &raw)
{
    const QVariant value = unwrap(raw);
    if (nameSpace == appearanceNamespace && key == colorSchemeKey) {
        bool ok = false;
        const uint scheme = value.toUInt(&ok);
        // Only the three defined values count; anything else is treated as no answer.
        const std::optional<uint> next = ok && scheme <= 2 ? std::optional<uint>(scheme) : std::nullopt;
        // A scheme of 7 becomes an empty optional. After a stored 1 that is a change, and
        // isLight() goes back to the palette.
        if (next == m_colorScheme)
            return false;
        m_colorScheme = next;
        return true;
    }
    if (nameSpace == interfaceNamespace && key == animationsKey) {
        // A value of another type keeps the last known setting, unlike an undefined colour scheme,
        // which clears the stored one.
        if (value.metaType() != QMetaType::fromType<bool>())
            return false;
        const bool enabled = value.toBool();
        if (m_animationsEnabled == enabled)
            return false;
        m_animationsEnabled = enabled;
        return true;
    }
    return false;
}

void PortalDesktopAppearance::onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (applySetting(nameSpace, key, value.variant()))
        Q_EMIT changed();
}

} // namespace QuorvelDarireri
