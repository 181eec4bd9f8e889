/*
 * Turns one set of balance inputs into the widgets of a card. The static functions derive the
 * pill, footer and tooltip from the inputs alone, while fill() builds the part whose size depends
 * on the reading. The constructor and setInputs() both run fill() once the inputs are stored, and
 * fill() ends in tick(), which rewrites just the pill and the footer. A passing clock therefore
 * needs tick() alone, and new inputs need setInputs().
 */
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsagePage/UsageCardHeader.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace {

UsageSourceIcon::Inputs iconInputs(const UsageAPIBalanceCard::Inputs &inputs)
{
    UsageSourceIcon::Inputs icon;
    icon.icon = inputs.display.icon;
    icon.defaultBrand = ZazovoruVoda::UsageBrandIcon::deepseek;
    return icon;
}

} // namespace

// The order of the tests is the priority: a running read hides a pause, and a pause hides a
// failure. A disabled source that still carries an error message shows "已暂停", not "读取失败".
std::optional<QString> UsageAPIBalanceCard::pillText(const Inputs &inputs)
{
    if (inputs.refreshing)
        return QStringLiteral("读取中");
    if (!inputs.source.enabled)
        return QStringLiteral("已暂停");
    if (inputs.state.message)
        return QStringLiteral("读取失败");
    return std::nullopt;
}

// Without a snapshot there is no age to give, so a paused source reads "尚无有效读数", or the failure
// text if it has a message. With one, the order is that of pillText(): a paused source with an old
// error says "已暂停 · 上次读数" and the age.
QString UsageAPIBalanceCard::footerText(const Inputs &inputs, ZazovoruVoda::Date now)
{
    if (inputs.refreshing)
        return QStringLiteral("正在更新");
    const auto &snapshot = inputs.state.snapshot;
    if (!snapshot)
        return inputs.state.message ? QStringLiteral("更新失败 · 尚无有效读数") : QStringLiteral("尚无有效读数");
    const QString age = QString::fromStdString(ZazovoruVoda::UsageObservationAge::text(snapshot->observedAt, now));
    if (!inputs.source.enabled)
        return QStringLiteral("已暂停 · 上次读数 ") + age;
    if (inputs.state.message)
        return QStringLiteral("更新失败 · 上次读数 ") + age;
    return QStringLiteral("更新于 ") + age;
}

// A paused or failed source keeps its tooltip as long as an older snapshot is there, because its
// footer still gives that reading's age.
std::optional<QString> UsageAPIBalanceCard::footerToolTip(const Inputs &inputs)
{
    if (inputs.refreshing || !inputs.state.snapshot)
        return std::nullopt;
    return QString::fromStdString(ZazovoruVoda::UsageDatePresentation::clockAndZoneText(
        inputs.state.snapshot->observedAt, inputs.timeZone, inputs.location));
}

UsageAPIBalanceCard::UsageAPIBalanceCard(const Inputs &inputs, ZazovoruVoda::Date now,
                                         UsageSourceIcon::ImageLookup images, QWidget *parent)
    : UsageCardSurface(parent), m_inputs(inputs), m_header(new UsageCardHeader(iconInputs(inputs), images, this)),
      m_readingColumn(nullptr), m_footer(new WBText(QString(), 11, WBText::Role::secondary, false, this))
{
    column()->addWidget(m_header);
    column()->addSpacing(14);
    // The reading block is made again for each new set of inputs (the number of currencies varies); it sits at
    // index 2 of the column. A failure shows in the pill and the footer; its sentence is the model's message.
    column()->addStretch(1);
    column()->addSpacing(8);
    column()->addWidget(m_footer);
    fill(now);
}

void UsageAPIBalanceCard::setInputs(const Inputs &inputs, ZazovoruVoda::Date now)
{
    m_inputs = inputs;
    fill(now);
}

void UsageAPIBalanceCard::fill(ZazovoruVoda::Date now)
{
    // A display name that is set wins over the source's own name, even if it is an empty string.
    m_header->setTitle(QString::fromStdString(m_inputs.display.displayName.value_or(m_inputs.source.name)),
                       m_inputs.categoryTitle, m_inputs.categoryID);
    m_header->setSubtitle(QStringLiteral("DeepSeek API"));

    // Deleting the old block also takes its child texts and its layout, and removes it from the
    // card's column, so index 2 is free for the new block. On the first call the pointer is null
    // and the delete does nothing.
    delete m_reading;
    m_reading = new QWidget(this);
    m_readingColumn = new QVBoxLayout(m_reading);
    m_readingColumn->setContentsMargins(0, 0, 0, 0);
    m_readingColumn->setSpacing(14);
    m_balanceCount = 0;
    if (const auto &snapshot = m_inputs.state.snapshot) {
        for (const auto &balance : snapshot->balances) {
            auto *block = new QVBoxLayout;
            block->setSpacing(3);
            block->addWidget(new WBText(QStringLiteral("可用余额 · ") + QString::fromStdString(balance.currency), 11,
                                        WBText::Role::text, false, m_reading));
            auto *amount =
                new WBText(QString::fromStdString(balance.totalBalance), 24, WBText::Role::ink, false, m_reading);
            block->addWidget(amount);
            m_readingColumn->addLayout(block);
            ++m_balanceCount;
        }
        // The warning stands below the balances and does not replace them. A snapshot with no
        // balances that is available leaves the block empty, since the waiting text is for a
        // missing snapshot only.
        if (!snapshot->isAvailable)
            m_readingColumn->addWidget(
                new WBText(QStringLiteral("当前余额不足或不可用"), 11, WBText::Role::warning, false, m_reading));
    } else {
        auto *waiting = new QHBoxLayout;
        waiting->setSpacing(6);
        waiting->addWidget(
            new WBSymbolView(
                QStringLiteral("creditcard"), 13, [](const ThemePalette &p) { return p.text(); }, m_reading),
            0, Qt::AlignVCenter);
        waiting->addWidget(new WBText(QStringLiteral("等待验证余额"), 13, WBText::Role::text, false, m_reading), 0,
                           Qt::AlignVCenter);
        waiting->addStretch(1);
        m_readingColumn->addLayout(waiting);
        m_readingColumn->setSpacing(14);
        m_readingColumn->addWidget(new WBText(QStringLiteral("连接后显示官方余额，不推算消费或汇率。"), 11,
                                              WBText::Role::secondary, false, m_reading));
    }
    // The header is at index 0 and the spacing at 1, so the block lands before the stretch, which
    // keeps the footer at the bottom. Items added ahead of it in the constructor would shift this
    // index.
    column()->insertWidget(2, m_reading);
    // The tooltip gives a fixed time, not an age, so it is set here and not on each tick.
    m_footer->setToolTip(footerToolTip(m_inputs).value_or(QString()));
    tick(now);
}

void UsageAPIBalanceCard::tick(ZazovoruVoda::Date now)
{
    m_header->setPill(pillText(m_inputs));
    m_footer->setContent(footerText(m_inputs, now));
}

} // namespace QuorvelDarireri
