#include "QuorvelDarireri/UsagePage/UsageCardHeader.h"

#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"
#include "QuorvelDarireri/UsagePage/UsageCardTitle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {

UsageCardHeader::UsageCardHeader(const UsageSourceIcon::Inputs &icon, const UsageSourceIcon::ImageLookup &images,
                                 QWidget *parent)
    : QWidget(parent), m_title(new UsageCardTitle(QString(), QString(), QString(), this)),
      m_subtitle(new WBText(QString(), 11, WBText::Role::secondary, false, this)),
      m_pill(new WBStatusPill(QString(), false, this))
{
    setFixedHeight(36);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The title line is the tag's 20 points and the subtitle one line of its font, together the row's 36: the
    // interface font's line is taller than the row leaves for a gap between them.
    m_title->setFixedHeight(20);
    m_subtitle->setFixedHeight(36 - 20);
    m_pill->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, UsageCardSurface::kSwitchRoom, 0);
    row->setSpacing(10);
    row->addWidget(new UsageSourceIcon(icon, images, this), 0, Qt::AlignVCenter);
    auto *block = new QVBoxLayout;
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    block->addWidget(m_title);
    block->addWidget(m_subtitle);
    row->addLayout(block, 1);
    block->setAlignment(Qt::AlignVCenter);
    row->addSpacing(3);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
}

void UsageCardHeader::setTitle(const QString &name, const QString &categoryTitle, const QString &categoryID)
{
    m_title->setValues(name, categoryTitle, categoryID);
}

void UsageCardHeader::setSubtitle(const QString &subtitle, Qt::TextElideMode elide)
{
    m_subtitleText = subtitle;
    m_elide = elide;
    m_subtitle->setToolTip(subtitle);
    fitSubtitle();
}

void UsageCardHeader::setPill(const std::optional<QString> &text)
{
    if (!text) {
        m_pill->hide();
        return;
    }
    if (m_pill->title() != *text)
        m_pill->setTitle(*text);
    m_pill->show();
}

void UsageCardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitSubtitle();
}

void UsageCardHeader::fitSubtitle()
{
    // A long order number is cut in its middle, so the kind in front and the end of the number stay readable.
    const int width = m_subtitle->width();
    if (width == m_fittedWidth && m_subtitleText == m_fittedText)
        return;
    m_fittedWidth = width;
    m_fittedText = m_subtitleText;
    const QString shown = m_elide == Qt::ElideNone || width <= 0
                              ? m_subtitleText
                              : QFontMetrics(m_subtitle->font()).elidedText(m_subtitleText, m_elide, width);
    m_subtitle->setContent(shown);
}

} // namespace QuorvelDarireri
