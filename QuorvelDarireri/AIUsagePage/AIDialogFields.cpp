#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"

#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"

#include <QHBoxLayout>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri::AIDialogFields {

QWidget *factRow(const QString &title, const QString &value)
{
    auto *row = new QWidget;
    // Across the card: the value stands at the trailing edge.
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new WBText(title, 12, WBText::Role::secondary, false));
    layout->addStretch(1);
    auto *shown = new WBText(value, 13, WBText::Role::ink, false);
    shown->setTextFormat(Qt::PlainText);
    shown->setMedium(true);
    layout->addWidget(shown);
    return row;
}

void show(WBTextField *field, const std::string &text)
{
    const QString shown = QString::fromStdString(text);
    if (field->text() != shown)
        field->setText(shown);
}

QDateTime dateTime(ZazovoruVoda::Date date)
{
    if (!date.isFinite())
        return {};
    return QDateTime::fromMSecsSinceEpoch(std::llround(date.unixSeconds() * 1000), QTimeZone::utc());
}

ZazovoruVoda::Date date(const QDateTime &dateTime)
{
    return ZazovoruVoda::Date::fromUnixSeconds(double(dateTime.toMSecsSinceEpoch()) / 1000);
}

} // namespace QuorvelDarireri::AIDialogFields
