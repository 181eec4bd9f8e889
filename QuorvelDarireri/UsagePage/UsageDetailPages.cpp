#include "QuorvelDarireri/UsagePage/UsageDetailPages.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageExternalLinks.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace QuorvelDarireri::UsageDetailPages {
namespace {

QString plain(const std::string &text)
{
    return QString::fromStdString(text);
}

WBButton *action(const QString &title, const QString &symbol, const QString &identifier,
                 WBButtonStyle style = WBButtonStyle())
{
    auto *made = new WBButton(title, style);
    if (!symbol.isEmpty())
        made->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

QWidget *row(const QList<QWidget *> &controls)
{
    auto *made = new QWidget;
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *control : controls)
        layout->addWidget(control, 0, Qt::AlignVCenter);
    return made;
}

/// One title-and-value line of the facts card; the value is the provider's or the user's text, shown as such.
QWidget *fact(const QString &title, const QString &value, WBText::Role role = WBText::Role::ink)
{
    auto *made = new QWidget;
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *label = new WBText(title, 12, WBText::Role::secondary, false);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(label);
    layout->addStretch(1);
    auto *shown = new WBText(value, 12, role, false);
    shown->setTextFormat(Qt::PlainText);
    shown->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(shown);
    return made;
}

QWidget *page(const QString &identifier, bool container)
{
    auto *made = new QWidget;
    made->setObjectName(identifier);
    made->setAccessibleName(identifier);
    (void)container;
    auto *column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return made;
}

WBPageBack backTo(ProviderUsagePresentation *presentation, const QString &identifier)
{
    WBPageBack back;
    back.title = QStringLiteral("用量与额度");
    back.identifier = identifier;
    back.action = [presentation = QPointer(presentation)] {
        if (presentation)
            presentation->clearSelection();
    };
    return back;
}

} // namespace

QWidget *traffic(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source)
{
    ProviderUsagePresentation *presentation = context.presentation;
    ProviderUsageModel *model = context.traffic;
    const std::string key = ZazovoruVoda::UsagePresentationSourceID::service(source.id);
    const auto display = context.appearance ? context.appearance->appearance(key) : ZazovoruVoda::UsageCardAppearance{};
    const ZazovoruVoda::ProviderUsageSourceState state = model->state(source.id);
    const bool refreshing = model->refreshing().contains(source.id);

    QWidget *made = page(QStringLiteral("qz.usage.detail"), true);
    auto *column = static_cast<QVBoxLayout *>(made->layout());
    auto *refresh =
        action(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), QStringLiteral("qz.usage.detail.refresh"));
    refresh->setEnabled(!refreshing && source.enabled);
    QObject::connect(refresh, &WBButton::clicked, made, [model = QPointer(model), id = source.id] {
        if (model)
            model->refresh(id, true);
    });
    auto *edit = action(QStringLiteral("编辑"), QStringLiteral("pencil"), QStringLiteral("qz.usage.detail.edit"));
    QObject::connect(edit, &WBButton::clicked, made, [presentation = QPointer(presentation), source, display] {
        if (presentation)
            presentation->edit(source, display);
    });
    auto *remove = action(QStringLiteral("移除来源"), QStringLiteral("trash"), QStringLiteral("qz.usage.detail.remove"),
                          WBButtonStyle(false, true));
    QObject::connect(remove, &WBButton::clicked, made, [presentation = QPointer(presentation), source] {
        if (presentation)
            presentation->requestRemoval(source);
    });
    column->addWidget(
        new WBPageHeader(plain(display.displayName.value_or(source.name)), ProviderQuotaCard::kindLine(source),
                         backTo(presentation, QStringLiteral("qz.usage.detail.back")), row({refresh, edit, remove})));

    auto *usage = new WBCard(QStringLiteral("本周期流量"), QStringLiteral("chart.bar"), 10);
    usage->setObjectName(QStringLiteral("qz.usage.detail.usage"));
    if (const auto &snapshot = state.snapshot) {
        const double used = snapshot->usedPercent();
        auto *figure =
            new WBText(plain(ZazovoruVoda::UsagePercentage::percentText(used)), 30, WBText::Role::ink, false);
        figure->setMedium(true);
        usage->addContent(figure);
        auto *bar = new WBProgress(std::clamp(used / 100, 0.0, 1.0), std::nullopt, 6);
        bar->setColor(WorkbenchEnvironment::paletteOf(made).usageLevelColor(used));
        usage->addContent(bar);
        usage->addContent(fact(QStringLiteral("已用 / 总量"), ProviderQuotaCard::amountsText(*snapshot)));
        usage->addContent(
            fact(QStringLiteral("剩余"), plain(ZazovoruVoda::ProviderUsageFormatting::gigabytes(
                                             snapshot->effectiveRemainingBytes(), snapshot->displayUnit)) +
                                             QStringLiteral(" GB")));
        // The reset as the AI cards explain theirs: a date-only reading keeps the provider's date and says why no
        // conversion or countdown can be given.
        auto *reset = new UsageResetDetailsView(ZazovoruVoda::UsageResetTime::fromSnapshot(*snapshot), context.clock,
                                                context.timeZone, context.location, context.now);
        reset->setObjectName(QStringLiteral("qz.usage.reset-details"));
        usage->addContent(reset);
        usage->addContent(fact(QStringLiteral("读数时间"),
                               plain(ZazovoruVoda::UsageObservationAge::text(snapshot->observedAt, context.now))));
    } else {
        usage->addContent(new WBText(QStringLiteral("—"), 30, WBText::Role::ink, false));
        usage->addContent(
            new WBText(QStringLiteral("尚无有效读数。连接来源后显示本周期用量。"), 12, WBText::Role::text));
    }
    if (const auto &message = state.message) {
        auto *warning = new WBText(plain(*message), 11, WBText::Role::warning);
        warning->setTextFormat(Qt::PlainText);
        usage->addContent(warning);
    }
    column->addWidget(usage);
    column->addSpacing(12);

    auto *facts = new WBCard(QStringLiteral("来源与刷新"), QStringLiteral("info.circle"), 8);
    const bool bandwagon = source.kind == ZazovoruVoda::ProviderUsageKind::bandwagon;
    const auto note = [](const QString &text, const QString &identifier) {
        auto *made = new WBText(text, 11, WBText::Role::secondary);
        made->setTextFormat(Qt::PlainText);
        made->setObjectName(identifier);
        return made;
    };
    // A 搬瓦工 reset is the platform's own instant; the note names the zone it is shown in at that instant.
    if (bandwagon && state.snapshot && state.snapshot->resetsAt)
        facts->addContent(note(QStringLiteral("重置时刻来自平台时间戳，按 ") +
                                   plain(ZazovoruVoda::ProviderUsageFormatting::timeZoneWithOffset(
                                       *state.snapshot->resetsAt, context.timeZone)) +
                                   QStringLiteral(" 显示；以每次查询结果为准。"),
                               QStringLiteral("qz.usage.bandwagon.reset-explanation")));
    facts->addContent(
        fact(QStringLiteral("状态"), source.enabled ? QStringLiteral("已启用") : QStringLiteral("已暂停")));
    if (bandwagon) {
        facts->addContent(fact(QStringLiteral("统计口径"), QStringLiteral("按服务商账单口径汇总")));
        facts->addContent(
            note(QStringLiteral("总额与用量使用平台系数换算，不额外乘倍。本机流量仅触发更新，不从此余额中扣除。"),
                 QStringLiteral("qz.usage.bandwagon.accounting-explanation")));
    }
    facts->addContent(
        fact(QStringLiteral("刷新间隔"),
             plain(ZazovoruVoda::ProviderUsageFormatting::numberText(source.refreshPolicy.minimumInterval / 3600)) +
                 QStringLiteral(" – ") +
                 plain(ZazovoruVoda::ProviderUsageFormatting::numberText(source.refreshPolicy.maximumInterval / 3600)) +
                 QStringLiteral(" 小时")));
    if (const std::optional<std::string> address = ZazovoruVoda::ProviderUsageExternalLinks::url(source)) {
        auto *open = action(plain(ZazovoruVoda::ProviderUsageExternalLinks::title(source)),
                            QStringLiteral("arrow.up.right"), QStringLiteral("qz.usage.order-link"));
        QObject::connect(open, &WBButton::clicked, made, [opener = context.openPage, link = plain(*address)] {
            if (opener)
                opener(link);
        });
        facts->addContent(row({open}));
    }
    column->addWidget(facts);
    column->addSpacing(18);
    column->addWidget(new WBPageNote(QStringLiteral("读数来自服务商，Quorvel 不推算或修改服务商账户中的用量。")));
    return made;
}

} // namespace QuorvelDarireri::UsageDetailPages
