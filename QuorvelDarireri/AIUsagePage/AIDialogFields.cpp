#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"

#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"

#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri::AIDialogFields {

QWidget *labelled(const QString &label, QWidget *field)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new WBText(label, 11, WBText::Role::secondary, false);
    title->setTextFormat(Qt::PlainText);
    title->setBuddy(field);
    column->addWidget(title);
    column->addWidget(field);
    if (field->accessibleDescription().isEmpty())
        field->setAccessibleDescription(label);
    return box;
}

WBTextField *textField(const QString &identifier, const QString &placeholder)
{
    auto *field = new WBTextField;
    field->setObjectName(identifier);
    field->setAccessibleName(identifier);
    field->setPlaceholderText(placeholder);
    return field;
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
