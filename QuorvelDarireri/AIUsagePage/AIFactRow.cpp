#include "QuorvelDarireri/AIUsagePage/AIFactRow.h"

#include <QHBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

AIFactRow::AIFactRow(const QString &title, const QString &value, std::optional<WBText::Role> color, bool last,
                     QWidget *parent)
    : QWidget(parent), m_last(last)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, last ? 0 : kSpaceBelow);
    // 12 on either side of a flexible room of at least 8: the title and the value never come closer than 32.
    row->setSpacing(12);
    m_title = new WBText(title, 11, WBText::Role::secondary, false);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumHeight(int(std::ceil(11 * 1.45)));
    row->addWidget(m_title, 0, Qt::AlignTop);
    row->addSpacing(8);
    // Both texts are 11 points and top-aligned, so their first baselines meet.
    m_value = new WBText(value, 11, color.value_or(WBText::Role::text), true);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setSelectable(true);
    m_value->setMinimumHeight(int(std::ceil(11 * 1.45)));
    m_value->setAccessibleName(value);
    m_value->setAccessibleDescription(title);
    row->addWidget(m_value, 1, Qt::AlignTop);
}

void AIFactRow::setValue(const QString &value)
{
    m_value->setContent(value);
}

} // namespace QuorvelDarireri
