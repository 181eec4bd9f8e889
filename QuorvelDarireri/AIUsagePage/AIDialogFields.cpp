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
