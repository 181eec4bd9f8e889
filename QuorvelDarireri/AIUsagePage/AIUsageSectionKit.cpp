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
    auto *made = new WBButton(title, style);
    if (!symbol.isEmpty())
        made->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    return made;
}

QWidget *cardTitle(const QString &title, const QString &symbol, const QString &trailing)
{
    auto *heading = new QWidget;
    heading->setFixedHeight(32);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(7);
    row->addWidget(new WBSymbolView(symbol, 16, [](const ThemePalette &palette) { return palette.accent(); }), 0,
                   Qt::AlignVCenter);
    auto *name = new WBText(title, 13, WBText::Role::ink, false);
    name->setMedium(true);
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto *trailingText = new WBText(trailing, 11, WBText::Role::secondary, false);
    row->addWidget(trailingText, 0, Qt::AlignVCenter);
    return heading;
}

QString monthLabel(ZazovoruVoda::Date month)
{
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
