/*
 * Builds the small widgets and labels that sections of the page are put together from. The helpers
 * that make a row or a button return it without a parent, so the caller has to place it in a
 * layout or under a widget that will own it.
 */
#include "QuorvelDarireri/AIUsagePage/AIUsageSectionKit.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace AIUsageSectionKit {

QWidget *trailingRow(const QList<QWidget *> &controls)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *control : controls)
        layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

WBButton *button(const QString &title, const QString &symbol, const QString &identifier, WBAnyButtonStyle style)
{
    // The title alone is enough for a plain button; the full label is set only when there is a
    // symbol to show with it.
    auto *made = new WBButton(title, style);
    if (!symbol.isEmpty())
        made->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    return made;
}

QString monthLabel(ZazovoruVoda::Date month)
{
    // Shifts the reference-date seconds to the Unix epoch that Qt counts from: 0 becomes 978307200
    // and reads "2001年1月". Staying in UTC keeps a month's first instant from slipping into the
    // previous month in zones west of it.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(qint64(month.secondsSinceReferenceDate) + 978307200, Qt::UTC);
    return QStringLiteral("%1年%2月").arg(utc.date().year()).arg(utc.date().month());
}

QVBoxLayout *sectionColumn(QWidget *section)
{
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace AIUsageSectionKit

AISteadyLine::AISteadyLine(QWidget *line, int height) : m_line(line)
{
    // No layout is installed here, so a changed size hint of the line stops at this widget;
    // resizeEvent alone gives the line its geometry.
    line->setParent(this);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AISteadyLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_line->setGeometry(rect());
}

} // namespace QuorvelDarireri
