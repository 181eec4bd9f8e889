/*
 * Keeps one reading's date and shows the prefix with its age, worked out afresh whenever the
 * clock's second signal passes `render` a new time. `textAt` only builds the string, and `render`
 * puts it on the widget.
 */
#include "QuorvelDarireri/DesignKit/UsageObservationAgeLabel.h"

#include "QuorvelDarireri/DesignKit/UsageResetClock.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"

namespace QuorvelDarireri {

UsageObservationAgeLabel::UsageObservationAgeLabel(ZazovoruVoda::Date date, UsageResetClock *clock,
                                                   std::string timeZoneIdentifier, std::string location, QString prefix,
                                                   int pixelSize, QWidget *parent)
    : WBText(QString(), pixelSize, Role::secondary, false, parent), m_date(date), m_prefix(std::move(prefix))
{
    setTextFormat(Qt::PlainText);
    setToolTip(QString::fromStdString(
        ZazovoruVoda::UsageDatePresentation::clockAndZoneText(date, timeZoneIdentifier, location)));
    // Filled in before connecting, so the label has its text at once; with no clock the system
    // time is read this one time.
    render(clock != nullptr ? clock->now() : ZazovoruVoda::Date::now());
    if (clock != nullptr)
        connect(clock, &UsageResetClock::secondTicked, this, &UsageObservationAgeLabel::render);
}

QString UsageObservationAgeLabel::textAt(ZazovoruVoda::Date now) const
{
    return m_prefix + QString::fromStdString(ZazovoruVoda::UsageObservationAge::text(m_date, now));
}

void UsageObservationAgeLabel::render(ZazovoruVoda::Date now)
{
    const QString shown = textAt(now);
    // A tick that yields the same wording leaves the widget untouched.
    if (shown != text())
        setContent(shown);
}

} // namespace QuorvelDarireri
