/*
 * Builds the cards of one traffic source's detail page as a new widget tree. column stacks them:
 * the summary, then a reset card if there is a snapshot, a reconnect card if sign-in is needed,
 * and the source facts and refresh rules. The text figures are read from the state while the
 * widgets are built and are not updated here, so new data needs a new tree. Buttons act through
 * the traffic model, the presentation or the URL opener taken from the context. The source's kind
 * decides much of the wording and which actions exist.
 */
#include "QuorvelDarireri/UsagePage/UsageTrafficDetailCards.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/UsagePage/UsageDetailRow.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageExternalLinks.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri::UsageDetailPages::TrafficCards {
namespace {

namespace Formatting = ZazovoruVoda::ProviderUsageFormatting;
using ZazovoruVoda::ProviderUsageKind;

QString plain(const std::string &text)
{
    return QString::fromStdString(text);
}

/// A text of the card that wraps at the card's width.
WBText *paragraph(const QString &text, int size, WBText::Role role, const QString &identifier = {})
{
    auto *made = new WBText(text, size, role, true);
    // Plain text keeps Qt from detecting markup, so a provider message containing "<b>" shows
    // those characters as they are.
    made->setTextFormat(Qt::PlainText);
    // Only the width changes: the policy keeps the height-for-width a wrapping text needs.
    QSizePolicy wide = made->sizePolicy();
    wide.setHorizontalPolicy(QSizePolicy::Expanding);
    made->setSizePolicy(wide);
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    return made;
}

// The non-wrapping counterpart of paragraph, for headings and figures that must stay on one line.
WBText *line(const QString &text, int size, WBText::Role role)
{
    auto *made = new WBText(text, size, role, false);
    made->setTextFormat(Qt::PlainText);
    return made;
}

WBButton *button(const QString &title, WBButtonStyle style, const QString &identifier)
{
    auto *made = new WBButton(title, style);
    made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

// Installs the layout on `owner`, which must not have one yet, as Qt refuses a second. Margins are
// zeroed so that nested strips and stacks line up with the edge of their card and only `spacing`
// separates the parts.
QHBoxLayout *strip(QWidget *owner, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout *stack(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Replaces the whole size policy, including a height-for-width flag, which is what paragraph
// avoids for a wrapping text. A container with a layout is unaffected, since Qt then asks the
// layout for it. The argument is returned so the call can wrap an expression.
QWidget *stretching(QWidget *widget)
{
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return widget;
}

QString clock(ZazovoruVoda::Date date, const Context &context)
{
    return plain(ZazovoruVoda::UsageDatePresentation::clockText(date, context.timeZone));
}

// The longer form, with zone and place, serves as the tooltip where clock gives the short visible
// text. Both use the context's time zone, so they name the same moment.
QString clockHelp(ZazovoruVoda::Date date, const Context &context)
{
    return plain(ZazovoruVoda::UsageDatePresentation::clockAndZoneText(date, context.timeZone, context.location));
}

/// What is left of the cycle: as reported, else the allowance minus what was used, never below nothing.
std::uint64_t remainingBytes(const ZazovoruVoda::ProviderUsageSnapshot &snapshot)
{
    // The test is for presence, not value, so a reported 0 is kept. Without a report, a limit of
    // 100 and a use of 30 give 70. A use of 120 gives 0, where plain unsigned subtraction would
    // wrap round to a huge number.
    if (snapshot.remainingBytes)
        return *snapshot.remainingBytes;
    return snapshot.usedBytes > snapshot.limitBytes ? 0 : snapshot.limitBytes - snapshot.usedBytes;
}

QWidget *remainingColumn(const ZazovoruVoda::ProviderUsageSnapshot &snapshot)
{
    auto *made = new QWidget;
    made->setObjectName(QStringLiteral("qz.usage.detail.remaining"));
    // The summary gives all spare width to the consumption column, so this minimum keeps the
    // remaining amount from being squeezed.
    made->setMinimumWidth(190);
    QVBoxLayout *layout = stack(made, 6);
    layout->addWidget(line(QStringLiteral("本周期剩余"), 11, WBText::Role::secondary), 0, Qt::AlignLeft);
    auto *figure = new QWidget;
    QHBoxLayout *figures = strip(figure, 6);
    auto *amount =
        line(plain(Formatting::gigabytes(remainingBytes(snapshot), snapshot.displayUnit)), 30, WBText::Role::ink);
    amount->setObjectName(QStringLiteral("qz.usage.detail.remaining-amount"));
    figures->addWidget(amount, 0, Qt::AlignBottom);
    // The unit sits on the figure's baseline: both are bottom-aligned and the small text lifts by the larger
    // font's descent.
    auto *unit = line(QStringLiteral("GB"), 12, WBText::Role::text);
    // With descents of 8 for the figure and 3 for the unit, the unit gets a bottom margin of 5 and
    // both baselines meet. The lower bound of 0 covers a unit font that reaches deeper than the
    // figure's.
    unit->setContentsMargins(0, 0, 0, std::max(0, amount->fontMetrics().descent() - unit->fontMetrics().descent()));
    figures->addWidget(unit, 0, Qt::AlignBottom);
    // The stretch takes the rest of the row, so the unit stays right beside the figure.
    figures->addStretch(1);
    layout->addWidget(figure);
    return made;
}

/// The used share as a 5-point bar in the level colour of the look the page is shown in, which it follows when the
/// look changes.
class LevelBar final : public QWidget
{
public:
    // The bar's share is clamped while m_percent keeps the real value: 130 percent draws a full
    // bar at 1.0, and the colour is still chosen for 130.
    explicit LevelBar(double percent)
        : m_percent(percent), m_bar(new WBProgress(std::clamp(percent / 100, 0.0, 1.0), std::nullopt, 5, this))
    {
        m_bar->setObjectName(QStringLiteral("qz.usage.detail.bar"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        stack(this, 0)->addWidget(m_bar);
        recolour();
    }

protected:
    bool event(QEvent *event) override
    {
        // The bar is built without a parent, so the palette found in the constructor may not be
        // that of the page. It is looked up again when the bar gets a parent, when it is shown,
        // and when the environment changes. The event still goes on to QWidget, which needs it for
        // its own handling.
        if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
            event->type() == QEvent::Show)
            recolour();
        return QWidget::event(event);
    }

private:
    // The palette depends on where the widget stands in the tree, so it is asked for anew each
    // time and not stored.
    void recolour() { m_bar->setColor(WorkbenchEnvironment::paletteOf(this).usageLevelColor(m_percent)); }

    // Kept unclamped, as the level colour is picked from it again on a change of look.
    double m_percent;
    WBProgress *m_bar;
};

QWidget *consumptionColumn(const Context &context, const ZazovoruVoda::ProviderUsageSnapshot &snapshot)
{
    auto *made = new QWidget;
    made->setObjectName(QStringLiteral("qz.usage.detail.consumption"));
    QVBoxLayout *layout = stack(made, 8);
    // Read once, so the percent text and the bar show the same share.
    const double used = snapshot.usedPercent();
    auto *heading = new QWidget;
    QHBoxLayout *headings = strip(heading, 8);
    headings->addWidget(line(QStringLiteral("本周期消耗"), 11, WBText::Role::text));
    headings->addStretch(1);
    auto *percent = line(plain(ZazovoruVoda::UsagePercentage::percentText(used)), 11, WBText::Role::text);
    percent->setObjectName(QStringLiteral("qz.usage.detail.percent"));
    headings->addWidget(percent);
    layout->addWidget(heading);
    layout->addWidget(new LevelBar(used));
    auto *amounts = new QWidget;
    QHBoxLayout *parts = strip(amounts, 8);
    // Both amounts are converted with the snapshot's own display unit, the one the remaining
    // figure uses too, so the numbers on the card can be compared with one another.
    auto *total =
        line(plain(Formatting::gigabytes(snapshot.usedBytes, snapshot.displayUnit)) + QStringLiteral(" / ") +
                 plain(Formatting::gigabytes(snapshot.limitBytes, snapshot.displayUnit)) + QStringLiteral(" GB"),
             11, WBText::Role::secondary);
    total->setObjectName(QStringLiteral("qz.usage.detail.amounts"));
    parts->addWidget(total);
    parts->addStretch(1);
    // This is the time of the reading, not of the page being built, so an old snapshot shows its
    // age honestly even after a failed refresh.
    auto *updated = line(QStringLiteral("更新于 ") + clock(snapshot.observedAt, context), 11, WBText::Role::secondary);
    updated->setObjectName(QStringLiteral("qz.usage.detail.updated"));
    updated->setToolTip(clockHelp(snapshot.observedAt, context));
    parts->addWidget(updated);
    layout->addWidget(amounts);
    // Expanding lets the column take the width that the summary's stretch factor offers it.
    return stretching(made);
}

/// The history block: a rule across the card above it, then its title, the observation and the note.
class HistoryBlock final : public QWidget
{
public:
    HistoryBlock()
    {
        setObjectName(QStringLiteral("qz.usage.cycle-history"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The top margin replaces the zero that stack sets and keeps the title 12 pixels below the
        // rule, which is painted in the first pixel row. cycleHistory later fills this same
        // layout.
        stack(this, 10)->setContentsMargins(0, 12, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The separator colour is fetched on each paint, so a repaint is enough to follow a change
        // of look. The temporary painter ends with the statement, before the children draw
        // themselves.
        QPainter(this).fillRect(QRect(0, 0, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

} // namespace

// The returned widget has no parent, so the caller must place it in a layout or own it. The cards
// are added from top to bottom in the order of the code.
QWidget *column(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source,
                const ZazovoruVoda::UsageCardAppearance &display, const ZazovoruVoda::ProviderUsageSourceState &state)
{
    auto *made = new QWidget;
    made->setObjectName(QStringLiteral("qz.usage.detail.cards"));
    QVBoxLayout *layout = stack(made, 12);
    // Cards are given the full width here, in one place, so they share the same edges whatever
    // their content asks for.
    const auto add = [layout](QWidget *card) {
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(card);
    };
    add(summary(context, state));
    // Without a snapshot there is no reset time to explain, so the card is left out rather than
    // shown empty.
    if (const auto &snapshot = state.snapshot) {
        auto *reset = new WBCard(QStringLiteral("重置时间"), std::nullopt, 14);
        reset->setObjectName(QStringLiteral("qz.usage.reset-details"));
        // A date-only reading keeps the provider's date and says why no conversion or countdown can be given.
        reset->addContent(
            stretching(new UsageResetDetailsView(ZazovoruVoda::UsageResetTime::fromSnapshot(*snapshot), context.clock,
                                                 context.timeZone, context.location, context.now)));
        add(reset);
    }
    // This depends on the sign-in flag and not on the snapshot, so the card can stand beside an
    // older reading that is still displayed.
    if (state.refresh.authenticationRequired) {
        auto *reconnect =
            new WBCard(QStringLiteral("恢复连接"), QStringLiteral("person.crop.circle.badge.exclamationmark"), 8);
        reconnect->setObjectName(QStringLiteral("qz.usage.reconnect"));
        reconnect->addContent(reconnectNotice(context, source, display));
        add(reconnect);
    }
    // The last two cards are built in every state, since the connection and the refresh rules come
    // from the configuration and are known before the first reading.
    auto *facts = new WBCard(QStringLiteral("周期与来源"), std::nullopt, 12);
    facts->setObjectName(QStringLiteral("qz.usage.cycle-and-source"));
    facts->addContent(cycleAndSource(context, source, state));
    add(facts);
    auto *rules = new WBCard(QStringLiteral("自动更新"), std::nullopt, 12);
    rules->setObjectName(QStringLiteral("qz.usage.refresh-rules"));
    rules->addContent(refreshRules(source));
    add(rules);
    return made;
}

QWidget *summary(const Context &context, const ZazovoruVoda::ProviderUsageSourceState &state)
{
    auto *card = new WBCard(std::nullopt, std::nullopt, 12);
    card->setObjectName(QStringLiteral("qz.usage.detail.usage"));
    if (const auto &snapshot = state.snapshot) {
        auto *figures = new QWidget;
        QHBoxLayout *layout = strip(figures, 28);
        // Stretch 0 against 1 leaves the figure at its own width and gives the rest to the bar.
        // Both are centred vertically because their heights differ.
        layout->addWidget(remainingColumn(*snapshot), 0, Qt::AlignVCenter);
        layout->addWidget(consumptionColumn(context, *snapshot), 1, Qt::AlignVCenter);
        card->addContent(stretching(figures));
    } else {
        auto *empty = line(QStringLiteral("尚无有效读数"), 13, WBText::Role::ink);
        empty->setMedium(true);
        card->addContent(empty);
        card->addContent(paragraph(QStringLiteral("完成连接后显示此来源的实际读数。"), 12, WBText::Role::text));
    }
    // The last error stays beside the last good reading and never replaces its figures.
    if (const auto &message = state.message)
        card->addContent(
            paragraph(plain(*message), 11, WBText::Role::warning, QStringLiteral("qz.usage.detail.message")));
    return card;
}

QWidget *reconnectNotice(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source,
                         const ZazovoruVoda::UsageCardAppearance &display)
{
    auto *made = new QWidget;
    QVBoxLayout *layout = stack(made, 8);
    // True for the source reached through a browser session; any other kind is handled as one with
    // an API key. The flag picks the text and the button's action together, so the advice and the
    // click agree.
    const bool order = source.kind == ProviderUsageKind::iproyal;
    layout->addWidget(
        paragraph(order ? QStringLiteral("在 Chrome 中恢复 IPRoyal 登录，再点击重新连接。登录会话由浏览器保留。")
                        : QStringLiteral("请核对实例编号与 API Key，在配置中重新验证。原有效读数会保留。"),
                  12, WBText::Role::text));
    auto *again = button(QStringLiteral("重新连接"), WBButtonStyle(true), QStringLiteral("qz.usage.reconnect.action"));
    // An IPRoyal sign-in is restored in the browser, so the order is simply read again; a BandwagonHost key can only
    // be checked in the editor.
    QObject::connect(
        again, &WBButton::clicked, made,
        [model = QPointer(context.traffic), presentation = QPointer(context.presentation), source, display, order] {
            // The model and the presentation are held as QPointers, so a click after either is
            // gone does nothing. Source and display are captured as copies, because the references
            // passed in need not last until the click.
            if (order && model)
                model->reconnect(source.id);
            else if (!order && presentation)
                presentation->edit(source, display);
        });
    layout->addWidget(again, 0, Qt::AlignLeft);
    return stretching(made);
}

QWidget *cycleAndSource(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source,
                        const ZazovoruVoda::ProviderUsageSourceState &state)
{
    auto *made = new QWidget;
    QVBoxLayout *layout = stack(made, 12);
    // The same split as in reconnectNotice: it decides on the reset note, the connection text, the
    // setup button and the history block.
    const bool order = source.kind == ProviderUsageKind::iproyal;
    // These rows describe a reading and are skipped without one, while the rows after the block
    // come from the configuration and remain.
    if (const auto &snapshot = state.snapshot) {
        // A BandwagonHost reset is the platform's own instant; the note names the zone it is shown in at that instant.
        if (!order && snapshot->resetsAt)
            layout->addWidget(
                paragraph(QStringLiteral("重置时刻来自平台时间戳，按 ") +
                              plain(Formatting::timeZoneWithOffset(*snapshot->resetsAt, context.timeZone)) +
                              QStringLiteral(" 显示；以每次查询结果为准。"),
                          11, WBText::Role::secondary, QStringLiteral("qz.usage.bandwagon.reset-explanation")));
        layout->addWidget(detailRow(QStringLiteral("计量来源"), plain(snapshot->sourceDescription)));
        layout->addWidget(detailRow(QStringLiteral("查询时间"), clock(snapshot->observedAt, context),
                                    clockHelp(snapshot->observedAt, context)));
        // The unit is that of the figures in the summary card. 500,000,000,000 bytes are 500 GB in
        // the decimal unit but about 465.66 GB in the binary one, so the row tells the reader
        // which conversion was used.
        layout->addWidget(detailRow(QStringLiteral("单位口径"),
                                    snapshot->displayUnit == ZazovoruVoda::ProviderUsageDisplayUnit::binaryGB
                                        ? QStringLiteral("按服务商后台口径，1 GB = 1,073,741,824 字节")
                                        : QStringLiteral("1 GB = 1,000,000,000 字节")));
    }
    layout->addWidget(detailRow(QStringLiteral("连接方式"), order ? QStringLiteral("Chrome 网页助手 · 浏览器登录会话")
                                                                  : QStringLiteral("实例 API Key · 本机密钥环")));
    if (order) {
        auto *setup = button(QStringLiteral("浏览器连接设置"), WBButtonStyle(false, false, true),
                             QStringLiteral("qz.usage.browser-setup"));
        // `made` is the connection's context, so the slot goes with this widget; the QPointer
        // covers the presentation going first.
        QObject::connect(setup, &WBButton::clicked, made, [presentation = QPointer(context.presentation)] {
            if (presentation)
                presentation->setShowingBrowserSetup(true);
        });
        layout->addWidget(setup, 0, Qt::AlignLeft);
    } else {
        // A key-based source has no browser session to set up, so this branch explains how its
        // traffic is counted instead.
        layout->addWidget(detailRow(QStringLiteral("统计口径"), QStringLiteral("按服务商账单口径汇总")));
        layout->addWidget(
            paragraph(QStringLiteral("总额与用量使用平台系数换算，不额外乘倍。本机流量仅触发更新，不从此余额中扣除。"),
                      11, WBText::Role::secondary, QStringLiteral("qz.usage.bandwagon.accounting-explanation")));
    }
    layout->addWidget(detailRow(QStringLiteral("统计截止"), QStringLiteral("平台未提供")));
    // No address for this source means no button, so the card has no link that leads nowhere.
    if (const std::optional<std::string> address = ZazovoruVoda::ProviderUsageExternalLinks::url(source)) {
        const QString title = plain(ZazovoruVoda::ProviderUsageExternalLinks::title(source));
        auto *open = button(title, WBButtonStyle(false, false, true), QStringLiteral("qz.usage.order-link"));
        open->setLabel(WBButtonLabel{title, QStringLiteral("arrow.up.right"), std::nullopt, std::nullopt});
        // The address is captured as a string of its own, as the optional ends with the block.
        // Without an opener the click does nothing.
        QObject::connect(open, &WBButton::clicked, made, [opener = context.urlOpener, link = plain(*address)] {
            if (opener)
                opener->open(QUrl(link));
        });
        layout->addWidget(open, 0, Qt::AlignLeft);
    }
    // Observed cycle changes are shown just for this kind; the other has the reset note at the top
    // when the platform gives an instant.
    if (order)
        layout->addWidget(cycleHistory(context, state));
    return stretching(made);
}

// Reads nothing but the source's policy, so the card is the same with or without a reading.
QWidget *refreshRules(const ZazovoruVoda::ProviderUsageConfiguration &source)
{
    auto *made = new QWidget;
    QVBoxLayout *layout = stack(made, 12);
    const auto &policy = source.refreshPolicy;
    const auto number = [](double value) { return plain(Formatting::numberText(value)); };
    // The threshold is in bytes and shown in decimal megabytes whatever unit the card's GB figures
    // use: 1,500,000 gives 1.5. The cast to double before the division keeps that fraction.
    // Intervals are in seconds, so 7200 is shown as 2 hours.
    layout->addWidget(detailRow(QStringLiteral("流量触发"),
                                QStringLiteral("本机累计 ") + number(double(policy.byteThreshold) / 1'000'000) +
                                    QStringLiteral(" MB，且至少间隔 ") + number(policy.minimumInterval / 3600) +
                                    QStringLiteral(" 小时")));
    // Converted like the minimum above; this is the longest wait when local traffic stays under
    // the threshold.
    layout->addWidget(
        detailRow(QStringLiteral("低流量补查"),
                  QStringLiteral("最长间隔 ") + number(policy.maximumInterval / 3600) + QStringLiteral(" 小时")));
    layout->addWidget(
        paragraph(QStringLiteral("本机流量只判断是否需要更新，不从服务商余额中扣除。休眠或断网期间不补造数据。"), 11,
                  WBText::Role::secondary));
    return stretching(made);
}

QWidget *cycleHistory(const Context &context, const ZazovoruVoda::ProviderUsageSourceState &state)
{
    auto *made = new HistoryBlock;
    // The cast holds because HistoryBlock's constructor installs a QVBoxLayout through stack.
    // Giving the block another kind of layout would make it invalid without a compile error.
    auto *layout = static_cast<QVBoxLayout *>(made->layout());
    auto *title = line(QStringLiteral("周期变化记录"), 13, WBText::Role::ink);
    title->setMedium(true);
    layout->addWidget(title, 0, Qt::AlignLeft);
    // Only the newest change is shown: one seen once and not yet confirmed outranks every confirmed one.
    const ZazovoruVoda::ProviderUsageResetObservation *shown = nullptr;
    // With a pending P and confirmed A, B, P is shown; without P it is B, as the list is read as
    // oldest first. The pointer refers into `state` and is used only before this function returns.
    if (state.pendingResetObservation)
        shown = &*state.pendingResetObservation;
    else if (!state.resetObservations.empty())
        shown = &state.resetObservations.back();
    // With no observation at all a line says so, and the closing note still follows, since it
    // applies to both cases.
    if (shown == nullptr) {
        layout->addWidget(line(QStringLiteral("尚未观测到周期变化"), 11, WBText::Role::secondary), 0, Qt::AlignLeft);
    } else {
        // Captures the context by reference, which is fine because the lambda is called only here.
        // The texts name the zone, as the moments compared may lie on different days.
        const auto when = [&context](ZazovoruVoda::Date date) {
            return plain(Formatting::dateTimeWithZone(date, context.timeZone));
        };
        layout->addWidget(detailRow(QStringLiteral("上次旧周期读数"), when(shown->lastOldObservedAt)));
        layout->addWidget(detailRow(QStringLiteral("首次看到新周期"), when(shown->firstNewObservedAt)));
        // An observation without a second reading has no confirmation time, so the row says it is
        // waiting for one instead of staying blank.
        layout->addWidget(detailRow(QStringLiteral("后续确认"), shown->confirmedAt
                                                                    ? when(*shown->confirmedAt)
                                                                    : QStringLiteral("等待下一次有效读数")));
    }
    // The first two rows give the last reading of the old cycle and the first of the new one. If
    // those were at 10:00 and 14:00, the reset lies somewhere between them, which is why the note
    // calls the exact moment unconfirmed.
    layout->addWidget(
        paragraph(QStringLiteral("记录查询时看到的变化。服务商统计可能延迟，实际重置时刻与时区尚未确认。"), 11,
                  WBText::Role::secondary));
    return made;
}

} // namespace QuorvelDarireri::UsageDetailPages::TrafficCards
