#include "QuorvelDarireri/AIUsagePage/AISourceRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

AISourceRow::AISourceRow(const QString &title, const QString &detail, QWidget *action, bool first, bool last,
                         QWidget *parent)
    : QWidget(parent), m_first(first), m_last(last)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_title = new WBText(title, 12, WBText::Role::text, true);
    m_title->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    // Wrapped by the label itself, not made to grow to all its lines: the row holds two of them at most.
    m_detail = new WBText(QString(), 11, WBText::Role::secondary, false);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setSelectable(true);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    if (action != nullptr)
        row->addWidget(action, 0, Qt::AlignVCenter);
    setDetail(detail);
    setPlace(first, last);
}

void AISourceRow::setDetail(const QString &detail)
{
    m_detail->setContent(detail);
    m_detail->setToolTip(detail);
    m_detail->setVisible(!detail.isEmpty());
    fitDetail();
}

void AISourceRow::fitDetail()
{
    // Two lines at most: a longer detail is cut after its second line and read whole in the tooltip.
    const QFontMetrics metrics(m_detail->font());
    m_detail->setMaximumHeight(2 * metrics.lineSpacing() + 1);
}

void AISourceRow::setPlace(bool first, bool last)
{
    m_first = first;
    m_last = last;
    // The separator takes the row's last point, inside the space below it.
    layout()->setContentsMargins(0, first ? 0 : kOuterSpace, 0, last ? 0 : kOuterSpace);
    update();
}

void AISourceRow::paintEvent(QPaintEvent *)
{
    if (m_last)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
}

} // namespace QuorvelDarireri
