#include "QuorvelDarireri/UsagePage/UsageAIQuotaCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetLabel.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/UsagePage/UsageCardHeader.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/UsageResetTime.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/ServiceUsage/UsageConsumptionLevel.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaSource;
using ZazovoruVoda::AIUsageState;

/// The AI usage model's detail while an enabled source waits for its first reading.
constexpr const char *kReadingDetail = "正在读取本机计量来源。";

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString sourceLabel(const ZazovoruVoda::AIProviderSummary &summary)
{
    if (!summary.snapshot)
        return summary.provider == AIProvider::claude ? QStringLiteral("官方客户端") : QStringLiteral("本机会话");
    switch (summary.snapshot->source) {
    case AIQuotaSource::localSession:
        return QStringLiteral("本机会话");
    case AIQuotaSource::claudeStatusLine:
        return QStringLiteral("状态栏同步");
    case AIQuotaSource::claudeCLI:
        return QStringLiteral("官方客户端");
    case AIQuotaSource::imported:
        return QStringLiteral("导入读数");
    case AIQuotaSource::manual:
        return QStringLiteral("手动记录");
    }
    return {};
}

/// The kit text role of a used share's level colour, so that the text follows a change of look as the bar's colour
/// does: no reading in the secondary text colour, then success, warning and danger.
WBText::Role usageLevelRole(std::optional<double> percent)
{
    switch (ZazovoruVoda::UsageConsumptionLevels::fromPercent(percent)) {
    case ZazovoruVoda::UsageConsumptionLevel::unknown:
        break;
    case ZazovoruVoda::UsageConsumptionLevel::normal:
        return WBText::Role::success;
    case ZazovoruVoda::UsageConsumptionLevel::warning:
        return WBText::Role::warning;
    case ZazovoruVoda::UsageConsumptionLevel::critical:
        return WBText::Role::danger;
    }
    return WBText::Role::secondary;
}

/// The used share a window row's bar stands for, kept on the bar for its colour.
constexpr const char *kUsedPercentProperty = "usedPercent";

/// One quota window: its length and used share, the bar, the reset and what is left.
QWidget *windowRow(const ZazovoruVoda::AIQuotaWindow &window, UsageResetClock *clock, const std::string &timeZone,
                   ZazovoruVoda::Date now, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(64);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *headline = new QHBoxLayout;
    headline->setContentsMargins(0, 0, 0, 0);
    headline->setSpacing(6);
    headline->addWidget(new WBText(utf8(window.durationText()), 12, WBText::Role::text, false, row), 0,
                        Qt::AlignBaseline);
    headline->addStretch(1);
    headline->addSpacing(3);
    headline->addWidget(new WBText(UsageAIQuotaCard::usedText(window.usedPercent), 24, WBText::Role::ink, false, row),
                        0, Qt::AlignBaseline);
    headline->addWidget(new WBText(QStringLiteral("已用"), 11, WBText::Role::secondary, false, row), 0,
                        Qt::AlignBaseline);
    column->addLayout(headline);
    auto *bar = new WBProgress(std::clamp(window.usedPercent / 100, 0.0, 1.0), std::nullopt, 5, row);
    // The card colours it in its look's level colour now and whenever the look changes (`colourBars`).
    bar->setProperty(kUsedPercentProperty, window.usedPercent);
    column->addWidget(bar);
    auto *reset = new QHBoxLayout;
    reset->setContentsMargins(0, 0, 0, 0);
    reset->setSpacing(6);
    const std::optional<ZazovoruVoda::Date> fixed = clock ? std::nullopt : std::optional(now);
    reset->addWidget(
        new UsageResetLabel(ZazovoruVoda::UsageResetTime::fromWindow(window), clock, timeZone, fixed, row));
    reset->addStretch(1);
    reset->addWidget(new WBText(UsageAIQuotaCard::remainingText(window.usedPercent), 11,
                                usageLevelRole(window.usedPercent), false, row));
    column->addLayout(reset);
    return row;
}

} // namespace

bool UsageAIQuotaCard::isLoading(const Inputs &inputs)
{
    return inputs.enabled && !inputs.summary.snapshot && (inputs.reading || inputs.summary.detail == kReadingDetail);
}

std::optional<QString> UsageAIQuotaCard::pillText(const Inputs &inputs)
{
    if (!inputs.enabled)
        return QStringLiteral("已关闭");
    if (isLoading(inputs))
        return QStringLiteral("读取中");
    if (inputs.summary.state == AIUsageState::error)
        return QStringLiteral("读取失败");
    if ((inputs.summary.state == AIUsageState::unavailable || inputs.summary.state == AIUsageState::disconnected) &&
        !inputs.summary.snapshot)
        return QStringLiteral("不可用");
    return std::nullopt;
}

QString UsageAIQuotaCard::sourceLine(const Inputs &inputs)
{
    const auto &summary = inputs.summary;
    const QString label = sourceLabel(summary);
    std::optional<ZazovoruVoda::AIAccountPlan> plan =
        summary.snapshot ? summary.snapshot->accountPlan : std::optional<ZazovoruVoda::AIAccountPlan>{};
    bool declared = false;
    if (!plan && summary.declaredPlan) {
        plan = summary.declaredPlan;
        declared = true;
    }
    if (!plan)
        return label;
    return utf8(ZazovoruVoda::displayName(*plan)) + (declared ? QStringLiteral("（用户设置）") : QString()) +
           QStringLiteral(" · ") + label;
}

QString UsageAIQuotaCard::emptyTitle(const Inputs &inputs)
{
    if (!inputs.enabled)
        return QStringLiteral("自动读取已关闭");
    if (isLoading(inputs))
        return QStringLiteral("读取中");
    if (inputs.summary.state == AIUsageState::error)
        return QStringLiteral("读取失败");
    if (inputs.summary.state == AIUsageState::unavailable)
        return QStringLiteral("额度尚未可用");
    return QStringLiteral("等待额度读数");
}

QString UsageAIQuotaCard::emptyExplanation(const Inputs &inputs)
{
    if (inputs.enabled)
        return QString::fromStdString(inputs.summary.detail);
    return QStringLiteral("开启后读取") +
           (inputs.summary.provider == AIProvider::claude ? QStringLiteral("官方客户端") : QStringLiteral("本机会话")) +
           QStringLiteral("提供的额度窗口；关闭期间不推算用量。");
}

std::optional<QString> UsageAIQuotaCard::footerText(const Inputs &inputs, ZazovoruVoda::Date now)
{
    const auto &snapshot = inputs.summary.snapshot;
    if (!snapshot)
        return std::nullopt;
    const QString age = QString::fromStdString(ZazovoruVoda::UsageObservationAge::text(snapshot->observedAt, now));
    const QString last = QStringLiteral(" · 上次读数 ");
    if (!inputs.enabled)
        return QStringLiteral("已暂停") + last + age;
    switch (inputs.summary.state) {
    case AIUsageState::ready:
        return QStringLiteral("更新于 ") + age;
    case AIUsageState::stale:
        return QStringLiteral("数据过期") + last + age;
    case AIUsageState::unavailable:
        return QStringLiteral("额度不可用") + last + age;
    case AIUsageState::disconnected:
        return QStringLiteral("未连接") + last + age;
    case AIUsageState::error:
        return QStringLiteral("读取失败") + last + age;
    }
    return age;
}

QString UsageAIQuotaCard::usedText(double usedPercent)
{
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(usedPercent));
}

QString UsageAIQuotaCard::remainingText(double usedPercent)
{
    const double left = std::max(0.0, 100 - usedPercent);
    return QStringLiteral("剩余 ") + QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(
                                         std::isfinite(usedPercent) ? std::optional(left) : std::nullopt));
}

UsageAIQuotaCard::UsageAIQuotaCard(const Inputs &inputs, ZazovoruVoda::Date now, UsageResetClock *clock,
                                   UsageSourceIcon::ImageLookup images, QWidget *parent)
    : UsageCardSurface(parent), m_inputs(inputs), m_clock(clock), m_header(new UsageCardHeader(
                                                                      [&] {
                                                                          UsageSourceIcon::Inputs icon;
                                                                          icon.icon = inputs.display.icon;
                                                                          icon.aiProvider = inputs.summary.provider;
                                                                          return icon;
                                                                      }(),
                                                                      images, this)),
      m_footer(new WBText(QString(), 11, WBText::Role::secondary, false, this))
{
    column()->addWidget(m_header);
    column()->addSpacing(12);
    column()->addSpacing(8);
    column()->addWidget(m_footer);
    fill(now);
}

void UsageAIQuotaCard::setInputs(const Inputs &inputs, ZazovoruVoda::Date now)
{
    if (inputs.summary == m_inputs.summary && inputs.display == m_inputs.display &&
        inputs.enabled == m_inputs.enabled && inputs.timeZone == m_inputs.timeZone &&
        inputs.location == m_inputs.location && inputs.categoryTitle == m_inputs.categoryTitle &&
        inputs.categoryID == m_inputs.categoryID && inputs.reading == m_inputs.reading)
        return tick(now);
    m_inputs = inputs;
    fill(now);
}

void UsageAIQuotaCard::fill(ZazovoruVoda::Date now)
{
    const QString name = m_inputs.display.displayName ? QString::fromStdString(*m_inputs.display.displayName)
                                                      : utf8(ZazovoruVoda::displayName(m_inputs.summary.provider));
    m_header->setTitle(name, m_inputs.categoryTitle, m_inputs.categoryID);
    m_header->setSubtitle(sourceLine(m_inputs), Qt::ElideRight);
    m_header->subtitle()->setToolTip(QString::fromStdString(m_inputs.summary.planText()));
    m_header->setPill(pillText(m_inputs));

    // The middle is made anew: a fresh container takes every row, nested rows included, with it.
    delete m_body;
    m_body = new QWidget(this);
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(0);
    column()->insertWidget(column()->indexOf(m_footer) - 1, m_body, 1);
    const std::vector<ZazovoruVoda::AIQuotaWindow> windows =
        m_inputs.summary.snapshot ? m_inputs.summary.snapshot->windows() : std::vector<ZazovoruVoda::AIQuotaWindow>{};
    m_windowRows = int(std::min<std::size_t>(windows.size(), 2));
    if (m_windowRows > 0) {
        for (int index = 0; index < m_windowRows; ++index)
            m_bodyColumn->addWidget(windowRow(windows[std::size_t(index)], m_clock, m_inputs.timeZone, now, m_body));
        if (m_windowRows == 1) {
            const bool lacking = m_inputs.summary.lacksFiveHourWindow();
            auto *note = new QWidget(m_body);
            note->setMinimumHeight(51);
            auto *row = new QHBoxLayout(note);
            row->setContentsMargins(0, 8, 0, 0);
            row->setSpacing(6);
            row->addWidget(new WBSymbolView(
                               lacking ? QStringLiteral("checkmark.shield") : QStringLiteral("info.circle"), 12,
                               [](const ThemePalette &palette) { return palette.text(); }, note),
                           0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(4);
            texts->addWidget(
                new WBText(lacking ? QStringLiteral("Pro 不设 5 小时限制") : QStringLiteral("按来源提供的窗口展示"), 11,
                           WBText::Role::text, false, note));
            texts->addWidget(
                new WBText(lacking ? QStringLiteral("每周用量以实际读数为准") : QStringLiteral("其余周期暂未提供读数"),
                           11, WBText::Role::secondary, false, note));
            row->addLayout(texts, 1);
            m_bodyColumn->addWidget(note);
        }
        m_bodyColumn->addStretch(1);
    } else {
        m_bodyColumn->addStretch(1);
        auto *headline = new QHBoxLayout;
        headline->setSpacing(7);
        headline->addWidget(new WBSymbolView(
            isLoading(m_inputs) ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("info.circle"), 14,
            [](const ThemePalette &palette) { return palette.secondaryText(); }, m_body));
        auto *title = new WBText(emptyTitle(m_inputs), 13, WBText::Role::ink, false, m_body);
        title->setMedium(true);
        headline->addWidget(title);
        headline->addStretch(1);
        m_bodyColumn->addLayout(headline);
        m_bodyColumn->addSpacing(8);
        auto *explanation = new WBText(emptyExplanation(m_inputs), 11, WBText::Role::text, true, m_body);
        explanation->setTextFormat(Qt::PlainText);
        explanation->setMaximumHeight(explanation->fontMetrics().lineSpacing() * 2 + 1);
        m_bodyColumn->addWidget(explanation);
        m_bodyColumn->addSpacing(8);
        m_bodyColumn->addStretch(1);
    }
    colourBars();
    // The age's tooltip is the reading's own clock and zone, as the age label of the detail pages gives it.
    m_footer->setToolTip(m_inputs.summary.snapshot
                             ? QString::fromStdString(ZazovoruVoda::UsageDatePresentation::clockAndZoneText(
                                   m_inputs.summary.snapshot->observedAt, m_inputs.timeZone, m_inputs.location))
                             : QString());
    tick(now);
}

void UsageAIQuotaCard::colourBars()
{
    if (m_body == nullptr)
        return;
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    for (WBProgress *bar : m_body->findChildren<WBProgress *>())
        if (const QVariant percent = bar->property(kUsedPercentProperty); percent.isValid())
            bar->setColor(palette.usageLevelColor(percent.toDouble()));
}

bool UsageAIQuotaCard::event(QEvent *event)
{
    // The level colour belongs to the look: a new look, or the look of the grid the card joins, recolours the bars.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        colourBars();
    return UsageCardSurface::event(event);
}

void UsageAIQuotaCard::tick(ZazovoruVoda::Date now)
{
    const std::optional<QString> footer = footerText(m_inputs, now);
    m_footer->setVisible(footer.has_value());
    if (footer)
        m_footer->setContent(*footer);
}

} // namespace QuorvelDarireri
