#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

constexpr int kTitleWidth = 94;

/// A titled row: the title in a fixed column, the value over its caption.
QWidget *row(WBText *&title, WBText *&value, WBText *&caption)
{
    auto *made = new QWidget;
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    title = new WBText(QString(), 12, WBText::Role::secondary, false);
    title->setFixedWidth(kTitleWidth);
    layout->addWidget(title, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    value = new WBText(QString(), 13, WBText::Role::ink);
    value->setMedium(true);
    caption = new WBText(QString(), 11, WBText::Role::secondary);
    for (WBText *text : {title, value, caption})
        text->setTextFormat(Qt::PlainText);
    texts->addWidget(value);
    texts->addWidget(caption);
    layout->addLayout(texts, 1);
    return made;
}

} // namespace

UsageResetDetailsView::UsageResetDetailsView(ZazovoruVoda::UsageResetTime reset, UsageResetClock *clock,
                                             std::string timeZone, std::string location,
                                             std::optional<ZazovoruVoda::Date> now, QWidget *parent)
    : QWidget(parent), m_reset(std::move(reset)), m_timeZone(std::move(timeZone)), m_location(std::move(location))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(6);
    summaryRow->addWidget(new WBSymbolView(QStringLiteral("clock"), 15, [](const ThemePalette &p) { return p.ink(); }),
                          0, Qt::AlignVCenter);
    m_summary = new WBText(QString(), 15, WBText::Role::ink, false);
    m_summary->setMedium(true);
    m_summary->setTextFormat(Qt::PlainText);
    summaryRow->addWidget(m_summary, 1);
    column->addLayout(summaryRow);
    WBText *workbenchTitle = nullptr;
    column->addWidget(row(workbenchTitle, m_workbenchValue, m_workbenchCaption));
    workbenchTitle->setContent(QStringLiteral("工作台时间"));
    m_sourceRow = row(m_sourceTitle, m_sourceValue, m_sourceCaption);
    column->addWidget(m_sourceRow);
    m_explanation = new WBText(QString(), 11, WBText::Role::secondary);
    m_explanation->setTextFormat(Qt::PlainText);
    column->addWidget(m_explanation);
    if (now) {
        render(*now);
        return;
    }
    render(clock != nullptr ? clock->now() : ZazovoruVoda::Date::now());
    // A tick rewrites the texts in place; the block itself stays.
    if (clock != nullptr)
        connect(clock, &UsageResetClock::minuteTicked, this, &UsageResetDetailsView::render);
}

QString UsageResetDetailsView::workbenchCaption(const ZazovoruVoda::UsageResetTime &reset, const std::string &timeZone,
                                                const std::string &location)
{
    if (!reset.resetsAt)
        return QString::fromStdString(location + " · " + timeZone);
    return QString::fromStdString(ZazovoruVoda::UsageDatePresentation::zoneText(timeZone, location, *reset.resetsAt));
}

void UsageResetDetailsView::render(ZazovoruVoda::Date now)
{
    const auto details = m_reset.details(now, m_timeZone);
    m_summary->setContent(QString::fromStdString(details.summary));
    m_workbenchValue->setContent(QString::fromStdString(details.workbenchValue));
    m_workbenchCaption->setContent(workbenchCaption(m_reset, m_timeZone, m_location));
    const bool showsSource = details.sourceValue != details.workbenchValue;
    m_sourceRow->setVisible(showsSource);
    m_sourceTitle->setContent(QString::fromStdString(details.sourceLabel));
    m_sourceValue->setContent(QString::fromStdString(details.sourceValue));
    m_sourceCaption->setContent(QString::fromStdString(details.sourceZone.value_or(std::string())));
    m_sourceCaption->setVisible(details.sourceZone.has_value());
    m_explanation->setContent(QString::fromStdString(details.explanation));
    QString spoken = text();
    setAccessibleName(spoken.replace(QLatin1Char('\n'), QStringLiteral("，")));
}

QString UsageResetDetailsView::text() const
{
    QStringList lines{m_summary->text(), QStringLiteral("工作台时间"), m_workbenchValue->text(),
                      m_workbenchCaption->text()};
    if (!m_sourceRow->isHidden()) {
        lines << m_sourceTitle->text() << m_sourceValue->text();
        if (!m_sourceCaption->isHidden())
            lines << m_sourceCaption->text();
    }
    lines << m_explanation->text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace QuorvelDarireri
