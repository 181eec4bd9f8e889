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
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"
#include "QuorvelDarireri/UsagePage/UsageTrafficDetailCards.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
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
    edit->setAccessibleName(QStringLiteral("编辑来源"));
    QObject::connect(edit, &WBButton::clicked, made, [presentation = QPointer(presentation), source, display] {
        if (presentation)
            presentation->edit(source, display);
    });
    auto *remove = action(QStringLiteral("移除"), QStringLiteral("trash"), QStringLiteral("qz.usage.detail.remove"),
                          WBButtonStyle(false, true));
    remove->setAccessibleName(QStringLiteral("移除来源"));
    // An earlier message of the model would otherwise surface in the removal confirmation as if it were about it.
    QObject::connect(remove, &WBButton::clicked, made,
                     [model = QPointer(model), presentation = QPointer(presentation), source] {
                         if (model)
                             model->setErrorMessage(std::nullopt);
                         if (presentation)
                             presentation->requestRemoval(source);
                     });
    column->addWidget(
        new WBPageHeader(plain(display.displayName.value_or(source.name)), ProviderQuotaCard::kindLine(source),
                         backTo(presentation, QStringLiteral("qz.usage.detail.back")), row({refresh, edit, remove})));

    column->addWidget(TrafficCards::column(context, source, display, state));
    return made;
}

QWidget *apiBalance(const Context &context, const ZazovoruVoda::APIBalanceConfiguration &source)
{
    ProviderUsagePresentation *presentation = context.presentation;
    APIBalanceModel *model = context.api;
    const ZazovoruVoda::APIBalanceSourceState state = model->state(source.id());
    const bool refreshing = model->refreshing().contains(source.id());
    const std::string key = ZazovoruVoda::UsagePresentationSourceID::api(source.id());
    const auto display = context.appearance ? context.appearance->appearance(key) : ZazovoruVoda::UsageCardAppearance{};

    QWidget *made = page(QStringLiteral("qz.usage.api.detail"), false);
    auto *column = static_cast<QVBoxLayout *>(made->layout());
    auto *refresh =
        action(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), QStringLiteral("qz.usage.api.refresh"));
    refresh->setEnabled(!refreshing && source.enabled);
    QObject::connect(refresh, &WBButton::clicked, made, [model = QPointer(model), id = source.id()] {
        if (model)
            model->refresh(id);
    });
    auto *remove = action(QStringLiteral("移除连接"), QStringLiteral("trash"), QStringLiteral("qz.usage.api.remove"),
                          WBButtonStyle(false, true));
    QObject::connect(remove, &WBButton::clicked, made, [presentation = QPointer(presentation), source] {
        if (presentation)
            presentation->requestAPIRemoval(source);
    });
    column->addWidget(
        new WBPageHeader(plain(display.displayName.value_or(source.name)), QStringLiteral("DeepSeek · API 余额"),
                         backTo(presentation, QStringLiteral("qz.usage.api.back")), row({refresh, remove})));

    auto *balances = new WBCard(QStringLiteral("可用余额"), QStringLiteral("creditcard"), 10);
    if (const auto &snapshot = state.snapshot) {
        for (const auto &amount : snapshot->balances) {
            auto *figure = new WBText(plain(amount.totalBalance) + QStringLiteral(" ") + plain(amount.currency), 30,
                                      WBText::Role::ink, false);
            figure->setTextFormat(Qt::PlainText);
            figure->setMedium(true);
            balances->addContent(figure);
            // Each part of the balance in its own currency, so that no amount reads as traffic or as a share.
            const QString currency = QStringLiteral(" ") + plain(amount.currency);
            balances->addContent(fact(QStringLiteral("赠送余额"), plain(amount.grantedBalance) + currency));
            balances->addContent(fact(QStringLiteral("充值余额"), plain(amount.toppedUpBalance) + currency));
        }
        if (!snapshot->isAvailable)
            balances->addContent(
                new WBText(QStringLiteral("服务商表示此账户当前无法使用余额。"), 12, WBText::Role::warning));
        balances->addContent(fact(QStringLiteral("读数时间"),
                                  plain(ZazovoruVoda::UsageObservationAge::text(snapshot->observedAt, context.now))));
    } else {
        balances->addContent(new WBText(QStringLiteral("—"), 30, WBText::Role::ink, false));
        balances->addContent(new WBText(QStringLiteral("尚无有效读数。"), 12, WBText::Role::text));
    }
    if (const auto &message = state.message) {
        auto *warning = new WBText(plain(*message), 11, WBText::Role::warning);
        warning->setTextFormat(Qt::PlainText);
        balances->addContent(warning);
    }
    column->addWidget(balances);
    column->addSpacing(18);
    column->addWidget(new WBPageNote(QStringLiteral("余额按服务商返回的原文显示，不换算、不相加。")));
    return made;
}

} // namespace QuorvelDarireri::UsageDetailPages
