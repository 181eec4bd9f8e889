#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetLabel.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/UsagePage/UsageCardHeader.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::ProviderUsageKind;
using ZazovoruVoda::ProviderUsageStatus;

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

/// Figures that change in place. Qt 6.4 cannot ask the font for its tabular digits, so the interface font's own
/// digits are used; the figures sit at the leading edge, where a changing width moves nothing beside them.
WBText *monospacedDigits(WBText *text)
{
    return text;
}

UsageSourceIcon::Inputs iconInputs(const ProviderQuotaCard::Inputs &inputs)
{
    UsageSourceIcon::Inputs icon;
    icon.icon = inputs.display.icon;
    icon.serviceKind = inputs.source.kind;
    return icon;
}

QString displayName(const ProviderQuotaCard::Inputs &inputs)
{
    return fromUtf8(inputs.display.displayName.value_or(inputs.source.name));
}

} // namespace

std::optional<QString> ProviderQuotaCard::pillText(const Inputs &inputs, ZazovoruVoda::Date now)
{
    if (inputs.refreshing)
        return QStringLiteral("读取中");
    if (!inputs.source.enabled)
        return QStringLiteral("已暂停");
    switch (inputs.state.status(now, inputs.source.refreshPolicy.maximumInterval)) {
    case ProviderUsageStatus::authenticationRequired:
        return QStringLiteral("需重连");
    case ProviderUsageStatus::failed:
        return QStringLiteral("读取失败");
    case ProviderUsageStatus::pending:
        return QStringLiteral("读取中");
    case ProviderUsageStatus::ready:
    case ProviderUsageStatus::stale:
        break;
    }
    return std::nullopt;
}

QString ProviderQuotaCard::footerText(const Inputs &inputs, ZazovoruVoda::Date now)
{
    const auto &snapshot = inputs.state.snapshot;
    const std::optional<QString> age =
        snapshot ? std::optional(fromUtf8(ZazovoruVoda::UsageObservationAge::text(snapshot->observedAt, now)))
                 : std::nullopt;
    if (inputs.refreshing)
        return QStringLiteral("正在更新");
    if (!inputs.source.enabled)
        return age ? QStringLiteral("已暂停 · 上次读数 ") + *age : QStringLiteral("已暂停");
    if (inputs.state.refresh.authenticationRequired)
        return age ? QStringLiteral("需重连 · 上次读数 ") + *age : QStringLiteral("需重连");
    if (inputs.state.refresh.failureCount >= 1)
        return age ? QStringLiteral("更新失败 · 上次读数 ") + *age : QStringLiteral("更新失败 · 尚无有效读数");
    if (!age)
        return QStringLiteral("尚无有效读数");
    const bool stale =
        inputs.state.status(now, inputs.source.refreshPolicy.maximumInterval) == ProviderUsageStatus::stale;
    return (stale ? QStringLiteral("上次读数 ") : QStringLiteral("更新于 ")) + *age;
}

bool ProviderQuotaCard::footerWarns(const Inputs &inputs)
{
    return inputs.state.refresh.authenticationRequired || inputs.state.refresh.failureCount >= 1;
}

QString ProviderQuotaCard::kindLine(const ZazovoruVoda::ProviderUsageConfiguration &source)
{
    const bool order = source.kind == ProviderUsageKind::iproyal;
    return (order ? QStringLiteral("IPRoyal · 订单 ") : QStringLiteral("搬瓦工 · 实例 ")) + fromUtf8(source.resourceID);
}

QString ProviderQuotaCard::amountsText(const ZazovoruVoda::ProviderUsageSnapshot &snapshot)
{
    namespace Formatting = ZazovoruVoda::ProviderUsageFormatting;
    return fromUtf8(Formatting::gigabytes(snapshot.usedBytes, snapshot.displayUnit)) + QStringLiteral(" GB / ") +
           fromUtf8(Formatting::gigabytes(snapshot.limitBytes, snapshot.displayUnit)) + QStringLiteral(" GB");
}

ProviderQuotaCard::ProviderQuotaCard(const Inputs &inputs, ZazovoruVoda::Date now, UsageSourceIcon::ImageLookup images,
                                     QWidget *parent)
    : UsageCardSurface(parent), m_inputs(inputs), m_header(new UsageCardHeader(iconInputs(inputs), images, this)),
      m_usage(new QWidget(this)),
      m_usedPercent(monospacedDigits(new WBText(QString(), 13, WBText::Role::ink, false, m_usage))),
      m_amounts(monospacedDigits(new WBText(QString(), 11, WBText::Role::secondary, false, m_usage))),
      m_progress(new WBProgress(0, std::nullopt, 5, m_usage)),
      m_remaining(monospacedDigits(new WBText(QString(), 24, WBText::Role::ink, false, m_usage))),
      m_reset(new UsageResetLabel({}, nullptr, inputs.timeZone, now, m_usage)), m_empty(new QWidget(this)),
      m_emptyHint(new WBText(QString(), 11, WBText::Role::text, false, m_empty)),
      m_footer(new WBText(QString(), 11, WBText::Role::secondary, false, this))
{
    column()->addWidget(m_header);
    column()->addSpacing(14);

    m_usedPercent->setMedium(true);
    // A date-only reset with its note can take a second line, never a third.
    m_reset->setWordWrap(true);
    m_reset->setMaximumHeight(m_reset->fontMetrics().lineSpacing() * 2 + 1);
    auto *usage = new QVBoxLayout(m_usage);
    usage->setContentsMargins(0, 0, 0, 0);
    usage->setSpacing(0);
    auto *usedRow = new QHBoxLayout;
    usedRow->setContentsMargins(0, 0, 0, 0);
    usedRow->addWidget(new WBText(QStringLiteral("本周期已用"), 12, WBText::Role::text, false, m_usage));
    usedRow->addStretch(1);
    usedRow->addSpacing(3);
    usedRow->addWidget(m_usedPercent);
    usage->addLayout(usedRow);
    usage->addSpacing(4);
    usage->addWidget(m_amounts);
    usage->addSpacing(6);
    usage->addWidget(m_progress);
    usage->addSpacing(9);
    auto *remainingBox = new QWidget(m_usage);
    remainingBox->setFixedHeight(31);
    auto *remainingRow = new QHBoxLayout(remainingBox);
    remainingRow->setContentsMargins(0, 0, 0, 0);
    remainingRow->setSpacing(5);
    remainingRow->addWidget(m_remaining, 0, Qt::AlignBaseline);
    remainingRow->addWidget(new WBText(QStringLiteral("GB 剩余"), 11, WBText::Role::secondary, false, remainingBox), 0,
                            Qt::AlignBaseline);
    remainingRow->addStretch(1);
    usage->addWidget(remainingBox);
    usage->addSpacing(8);
    usage->addWidget(m_reset);
    column()->addWidget(m_usage);

    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(8);
    empty->addWidget(new WBText(QStringLiteral("—"), 24, WBText::Role::ink, false, m_empty));
    empty->addWidget(m_emptyHint);
    empty->addWidget(new WBText(QStringLiteral("总额度与周期尚未确认"), 11, WBText::Role::secondary, false, m_empty));
    column()->addWidget(m_empty);

    column()->addStretch(1);
    column()->addSpacing(3);
    column()->addSpacing(8);
    column()->addWidget(m_footer);
    fill(now);
}

void ProviderQuotaCard::setInputs(const Inputs &inputs, ZazovoruVoda::Date now)
{
    m_inputs = inputs;
    fill(now);
}

void ProviderQuotaCard::fill(ZazovoruVoda::Date now)
{
    m_header->setTitle(displayName(m_inputs), m_inputs.categoryTitle, m_inputs.categoryID);
    m_header->setSubtitle(kindLine(m_inputs.source), Qt::ElideMiddle);
    const auto &snapshot = m_inputs.state.snapshot;
    m_usage->setVisible(snapshot.has_value());
    m_empty->setVisible(!snapshot.has_value());
    if (snapshot) {
        const double used = snapshot->usedPercent();
        m_usedPercent->setContent(fromUtf8(ZazovoruVoda::UsagePercentage::percentText(used)));
        m_amounts->setContent(amountsText(*snapshot));
        m_progress->setValue(used / 100);
        colourProgress();
        m_remaining->setContent(fromUtf8(ZazovoruVoda::ProviderUsageFormatting::gigabytes(
            snapshot->effectiveRemainingBytes(), snapshot->displayUnit)));
        m_reset->setReset(ZazovoruVoda::UsageResetTime::fromSnapshot(*snapshot), m_inputs.timeZone, now);
    } else {
        m_emptyHint->setContent(m_inputs.source.kind == ProviderUsageKind::iproyal
                                    ? QStringLiteral("连接来源后显示订单余额")
                                    : QStringLiteral("验证连接后显示实例余额"));
    }
    m_footer->setRole(footerWarns(m_inputs) ? WBText::Role::warning : WBText::Role::secondary);
    tick(now);
}

void ProviderQuotaCard::colourProgress()
{
    if (m_inputs.state.snapshot)
        m_progress->setColor(
            WorkbenchEnvironment::paletteOf(this).usageLevelColor(m_inputs.state.snapshot->usedPercent()));
}

bool ProviderQuotaCard::event(QEvent *event)
{
    // The level colour belongs to the look: a new look or a new parent's look recolours the bar.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        colourProgress();
    return UsageCardSurface::event(event);
}

void ProviderQuotaCard::tick(ZazovoruVoda::Date now)
{
    m_header->setPill(pillText(m_inputs, now));
    m_footer->setContent(footerText(m_inputs, now));
    if (m_inputs.state.snapshot)
        m_reset->render(now);
}

} // namespace QuorvelDarireri
