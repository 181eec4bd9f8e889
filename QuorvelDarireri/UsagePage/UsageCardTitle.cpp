#include "QuorvelDarireri/UsagePage/UsageCardTitle.h"

#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryTag.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

UsageCardTitle::UsageCardTitle(const QString &name, const QString &categoryTitle, const QString &categoryID,
                               QWidget *parent)
    : QWidget(parent), m_name(new WBText(name, 13, WBText::Role::ink, false, this)),
      m_tag(new UsageCategoryTag(categoryTitle, categoryID, this))
{
    m_name->setMedium(true);
    m_name->setToolTip(name);
    // The name gives way (clipped at the card's edge) only after the free space is gone; the tag never shrinks.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_name->setMinimumWidth(0);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    row->addWidget(m_name, 1, Qt::AlignVCenter);
    row->addWidget(m_tag, 0, Qt::AlignVCenter);
    row->addStretch(0);
    // The name fitted is the one given here too, not only one set later: a heading made with its texts shows them.
    m_fullName = name;
    fitName();
}

void UsageCardTitle::setValues(const QString &name, const QString &categoryTitle, const QString &categoryID)
{
    m_fullName = name;
    m_name->setToolTip(name);
    m_tag->setTitle(categoryTitle, categoryID);
    fitName();
}

void UsageCardTitle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitName();
}

void UsageCardTitle::fitName()
{
    // The name takes what the tag leaves and is cut with an ellipsis at its end; the tag keeps its width.
    const int room = std::max(0, width() - m_tag->width() - 7);
    if (room == m_fittedWidth && m_fullName == m_fittedName)
        return;
    const QFontMetrics metrics(m_name->font());
    if (m_fullName != m_fittedName)
        m_naturalWidth = metrics.horizontalAdvance(m_fullName) + 1;
    m_fittedWidth = room;
    m_fittedName = m_fullName;
    const int shown = std::min(m_naturalWidth, room);
    m_name->setFixedWidth(shown);
    m_name->setContent(metrics.elidedText(m_fullName, Qt::ElideRight, shown));
    m_name->setAccessibleName(m_fullName);
}

} // namespace QuorvelDarireri
