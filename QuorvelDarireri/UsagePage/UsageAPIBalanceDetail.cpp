// The detail page of one API-balance source: its header with the way back and the three actions, one card per
// currency of the last reading, the last read error with what the program is doing about it, and the fixed note.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/UsagePage/UsageDetailPages.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace QuorvelDarireri::UsageDetailPages {
namespace {

QString balanceText(const std::string &text)
{
    return QString::fromStdString(text);
}

WBButton *headerAction(const QString &title, const QString &symbol, const QString &identifier,
                       WBButtonStyle style = WBButtonStyle())
{
    auto *made = new WBButton(title, style);
    made->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

/// A text that takes the whole width of its card and wraps there, however long the provider's sentence is. It asks
/// for the height of its lines at the width it has, not at the label's guessed width, so the card holds no blank
/// room above and below a long sentence.
class CardWideText final : public WBText
{
public:
    using WBText::WBText;

    QSize sizeHint() const override
    {
        QSize hint = WBText::sizeHint();
        if (width() > 0)
            hint.setHeight(heightForWidth(width()));
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        WBText::resizeEvent(event);
        updateGeometry();
    }
};

WBText *cardWideText(const QString &text, int size, WBText::Role role)
{
    auto *made = new CardWideText(text, size, role, true);
    made->setTextFormat(Qt::PlainText);
    made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return made;
}

QString dateText(ZazovoruVoda::Date date, const Context &context)
{
    return balanceText(ZazovoruVoda::UsageDatePresentation::clockText(date, context.timeZone));
}

QString dateHelp(ZazovoruVoda::Date date, const Context &context)
{
    return balanceText(ZazovoruVoda::UsageDatePresentation::clockAndZoneText(date, context.timeZone, context.location));
}

QWidget *currencyCard(const ZazovoruVoda::APIBalanceAmount &amount, const ZazovoruVoda::APIBalanceSnapshot &snapshot,
                      const Context &context)
{
    const QString currency = balanceText(amount.currency);
    auto *card = new WBCard(currency + QStringLiteral(" 余额"), QStringLiteral("creditcard"), 8);
    card->setObjectName(QStringLiteral("qz.usage.api.balance.") + currency);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The provider's text exactly: a trailing zero stays and an empty total stays empty rather than reading 0.
    auto *total = new WBText(balanceText(amount.totalBalance), 30, WBText::Role::ink, false);
    total->setTextFormat(Qt::PlainText);
    QFont digits = total->font();
    digits.setKerning(false);
    total->setFont(digits);
    total->setAccessibleName(balanceText(amount.totalBalance) + QStringLiteral(" ") + currency);
    card->addContent(total);
    const QString suffix = QStringLiteral(" ") + currency;
    card->addContent(detailValueRow(QStringLiteral("赠送余额"), balanceText(amount.grantedBalance) + suffix));
    card->addContent(detailValueRow(QStringLiteral("充值余额"), balanceText(amount.toppedUpBalance) + suffix));
    card->addContent(detailValueRow(QStringLiteral("查询时间"), dateText(snapshot.observedAt, context),
                                    dateHelp(snapshot.observedAt, context)));
    return card;
}

/// The last read error in full, and what happens next: a read under way is said so (the old sentence is not the
/// answer of the read now running), and a rate limit names the time the provider asked to wait until.
QWidget *readErrorCard(const std::string &message, const ZazovoruVoda::APIBalanceSourceState &state, bool refreshing,
                       const Context &context)
{
    auto *card = new WBCard(QStringLiteral("余额读取"), QStringLiteral("exclamationmark.triangle"), 8);
    card->setObjectName(QStringLiteral("qz.usage.api.read-error"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *reason = cardWideText(balanceText(message), 12, WBText::Role::warning);
    reason->setObjectName(QStringLiteral("qz.usage.api.read-error.message"));
    card->addContent(reason);
    if (refreshing) {
        auto *running =
            cardWideText(QStringLiteral("正在重新读取余额，以上是上次读取的结果。"), 11, WBText::Role::secondary);
        running->setObjectName(QStringLiteral("qz.usage.api.read-error.running"));
        card->addContent(running);
    } else if (state.rateLimitUntil && *state.rateLimitUntil > context.now) {
        auto *wait = cardWideText(QStringLiteral("服务商要求稍候，") + dateText(*state.rateLimitUntil, context) +
                                      QStringLiteral(" 后再自动读取。"),
                                  11, WBText::Role::secondary);
        wait->setObjectName(QStringLiteral("qz.usage.api.read-error.wait"));
        wait->setToolTip(dateHelp(*state.rateLimitUntil, context));
        card->addContent(wait);
    }
    return card;
}

} // namespace

QWidget *detailValueRow(const QString &label, const QString &value, const std::optional<QString> &help)
{
    auto *made = new QWidget;
    made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *name = new WBText(label, 12, WBText::Role::text, false);
    name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(name);
    layout->addSpacing(12);
    layout->addStretch(1);
    auto *shown = new WBText(value, 12, WBText::Role::ink, false);
    shown->setTextFormat(Qt::PlainText);
    QFont digits = shown->font();
    digits.setKerning(false);
    shown->setFont(digits);
    shown->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // A long amount can be read in full even where the row cuts it.
    shown->setToolTip(help.value_or(value));
    layout->addWidget(shown);
    // Read as one element: the label with its value, and the help a pointer finds on the value; the two texts are
    // not met again on their own.
    made->setAccessibleName(label + QStringLiteral(" ") + value);
    if (help)
        made->setAccessibleDescription(*help);
    WorkbenchDecoration::hideFromAccessibility(name);
    WorkbenchDecoration::hideFromAccessibility(shown);
    return made;
}

QWidget *apiBalance(const Context &context, const ZazovoruVoda::APIBalanceConfiguration &source)
{
    ProviderUsagePresentation *presentation = context.presentation;
    APIBalanceModel *model = context.api;
    const ZazovoruVoda::APIBalanceSourceState state = model->state(source.id());
    const bool refreshing = model->refreshing().contains(source.id());

    auto *made = new QWidget;
    made->setObjectName(QStringLiteral("qz.usage.api.detail"));
    auto *page = new QVBoxLayout(made);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *refresh =
        headerAction(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), QStringLiteral("qz.usage.api.refresh"));
    refresh->setEnabled(source.enabled && !refreshing);
    QObject::connect(refresh, &WBButton::clicked, made, [model = QPointer(model), id = source.id()] {
        if (model)
            model->refresh(id);
    });
    auto *edit = headerAction(QStringLiteral("编辑"), QStringLiteral("pencil"), QStringLiteral("qz.usage.api.edit"));
    edit->setAccessibleName(QStringLiteral("编辑连接"));
    QObject::connect(edit, &WBButton::clicked, made, [presentation = QPointer(presentation), id = source.id()] {
        if (presentation)
            presentation->openConnectionManager(ZazovoruVoda::UsagePresentationSourceID::api(id));
    });
    auto *remove = headerAction(QStringLiteral("移除"), QStringLiteral("trash"), QStringLiteral("qz.usage.api.remove"),
                                WBButtonStyle(false, true));
    QObject::connect(remove, &WBButton::clicked, made, [presentation = QPointer(presentation), source] {
        if (presentation)
            presentation->requestAPIRemoval(source);
    });
    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    for (WBButton *button : {refresh, edit, remove})
        actionRow->addWidget(button, 0, Qt::AlignVCenter);

    WBPageBack back;
    back.title = QStringLiteral("用量与额度");
    back.identifier = QStringLiteral("qz.usage.api.back");
    back.action = [presentation = QPointer(presentation)] {
        if (presentation)
            presentation->setSelectedAPIID(std::nullopt);
    };
    page->addWidget(
        new WBPageHeader(balanceText(source.name), QStringLiteral("DeepSeek API · 官方余额"), back, actions));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (const auto &snapshot = state.snapshot)
        // One card per currency in the provider's order: amounts of different currencies are never added up.
        for (const auto &amount : snapshot->balances)
            column->addWidget(currencyCard(amount, *snapshot, context));
    if (const auto &message = state.message)
        column->addWidget(readErrorCard(*message, state, refreshing, context));
    column->addWidget(
        new WBPageNote(QStringLiteral("不同币种独立展示。余额接口不提供本机 Token 活动，也不据此推算消费明细。")));
    page->addLayout(column);
    return made;
}

} // namespace QuorvelDarireri::UsageDetailPages
