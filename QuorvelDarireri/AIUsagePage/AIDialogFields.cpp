/*
 * Converts dates through UTC milliseconds, and touches a field or label only through the pointer
 * passed in.
 */
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"

#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"

#include <QTimeZone>
#include <cmath>

namespace QuorvelDarireri::AIDialogFields {

void show(WBTextField *field, const std::string &text)
{
    const QString shown = QString::fromStdString(text);
    if (field->text() != shown)
        field->setText(shown);
}

QDateTime dateTime(ZazovoruVoda::Date date)
{
    // A date that is not finite has no millisecond value and becomes an invalid QDateTime.
    if (!date.isFinite())
        return {};
    // Rounds to the nearest millisecond: 1.2346 s becomes 1235.
    return QDateTime::fromMSecsSinceEpoch(std::llround(date.unixSeconds() * 1000), QTimeZone::utc());
}

ZazovoruVoda::Date date(const QDateTime &dateTime)
{
    return ZazovoruVoda::Date::fromUnixSeconds(double(dateTime.toMSecsSinceEpoch()) / 1000);
}

WBText *paragraph(WBText *text)
{
    // The resolved pixel size; 20 gives spacing 5 and minimum height 29.
    const qreal size = text->fontInfo().pixelSize();
    text->setWordWrap(true);
    text->setLineSpacing(size * 0.25);
    text->setMinimumHeight(int(std::ceil(size * 1.45)));
    return text;
}

} // namespace QuorvelDarireri::AIDialogFields
