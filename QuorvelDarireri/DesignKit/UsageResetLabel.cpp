/*
 * Shows a reset's summary as one line and its details as the tooltip, both produced by `render`
 * for a given time. That time comes from a fixed `now`, the clock's minute signal or a direct
 * caller.
 */
#include "QuorvelDarireri/DesignKit/UsageResetLabel.h"

#include "QuorvelDarireri/DesignKit/UsageResetClock.h"

namespace QuorvelDarireri {

UsageResetLabel::UsageResetLabel(ZazovoruVoda::UsageResetTime reset, UsageResetClock *clock,
                                 std::string timeZoneIdentifier, std::optional<ZazovoruVoda::Date> now, QWidget *parent)
    : WBText(QString(), 11, Role::secondary, false, parent), m_reset(std::move(reset)),
      m_timeZone(std::move(timeZoneIdentifier))
{
    setTextFormat(Qt::PlainText);
    // Returning here leaves the clock unconnected, so the text stays as of `now`.
    if (now) {
        render(*now);
        return;
    }
    render(clock != nullptr ? clock->now() : ZazovoruVoda::Date::now());
    if (clock != nullptr)
        connect(clock, &UsageResetClock::minuteTicked, this, &UsageResetLabel::render);
}

void UsageResetLabel::setReset(ZazovoruVoda::UsageResetTime reset, std::string timeZoneIdentifier,
                               ZazovoruVoda::Date now)
{
    // Both values are replaced before rendering, since the tooltip combines them.
    m_reset = std::move(reset);
    m_timeZone = std::move(timeZoneIdentifier);
    render(now);
}

void UsageResetLabel::render(ZazovoruVoda::Date now)
{
    const QString shown = QString::fromStdString(m_reset.summary(now));
    if (shown != text())
        setContent(shown);
    // Set even when the summary is unchanged, as the details are worked out separately.
    setToolTip(QString::fromStdString(m_reset.detailText(now, m_timeZone)));
}

} // namespace QuorvelDarireri
