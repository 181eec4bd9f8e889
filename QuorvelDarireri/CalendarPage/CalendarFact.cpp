/*
 * Builds one row of a title and a value in two text labels, which also hold the row's strings: the
 * accessors read them back from the labels.
 */
#include "QuorvelDarireri/CalendarPage/CalendarFact.h"

#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QHBoxLayout>

namespace QuorvelDarireri {

CalendarFact::CalendarFact(const QString &title, const QString &value, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendar-fact"));
    setAccessibleName(title);
    setMinimumHeight(20);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_title = new WBText(title, 12, WBText::Role::secondary, false);
    m_value = new WBText(value, 12, WBText::Role::ink);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setSelectable(true);
    row->addWidget(m_title, 0, Qt::AlignTop);
    row->addStretch(1);
    // The value and the gap before it each have a stretch factor of 1 and the title has 0, so
    // spare width goes to those two.
    row->addWidget(m_value, 1, Qt::AlignTop);
}

QString CalendarFact::title() const
{
    return m_title->text();
}

QString CalendarFact::value() const
{
    return m_value->text();
}

void CalendarFact::setValue(const QString &value)
{
    m_value->setContent(value);
}

} // namespace QuorvelDarireri
