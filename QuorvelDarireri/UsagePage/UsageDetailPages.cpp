/*
 * Builds the detail page of one traffic source as a fresh widget: a header with a back link and
 * three actions, and below it the column of cards from TrafficCards. The source's appearance, its
 * state and whether it is refreshing are read once at the start, so the page is a snapshot of that
 * moment. Clicks leave the page through guarded pointers to the model or the presentation and do
 * nothing once that object is destroyed. The helpers in the unnamed namespace only assemble
 * widgets and the back link; they keep no state between calls.
 */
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
#include "QuorvelDarireri/UsagePage/UsageTrafficDetailCards.h"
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

// Without a symbol the button keeps the plain title given to its constructor; with one, the whole
// label is replaced by title plus symbol. The accessible name starts out as the title, so a caller
// with a short title such as "编辑" sets a fuller one afterwards.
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

// The returned widget has no parent yet, so whoever receives it must place it in a layout or own
// it. Adding the controls to the layout makes them children of the row, in list order.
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

// The layout is installed here as a QVBoxLayout, which is what lets traffic cast made->layout()
// statically. Changing the layout type means changing that cast too.
QWidget *page(const QString &identifier, bool container)
{
    auto *made = new QWidget;
    made->setObjectName(identifier);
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
    // The page header may outlive the presentation, so the action tests a guarded pointer at click
    // time instead of keeping the raw one.
    back.action = [presentation = QPointer(presentation)] {
        if (presentation)
            presentation->clearSelection();
    };
    return back;
}

} // namespace

// Needs a non-null context.traffic, which is dereferenced at once to read the state. A null
// context.appearance is allowed and yields a default UsageCardAppearance.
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
    // A source that is switched off or already refreshing cannot be refreshed from here. The flag
    // is fixed at build time, so the button changes only when the page is built again.
    refresh->setEnabled(!refreshing && source.enabled);
    // Using the page as the connection's context ends the connection with the page. Only the id is
    // copied, since the model looks the source up by it.
    QObject::connect(refresh, &WBButton::clicked, made, [model = QPointer(model), id = source.id] {
        if (model)
            model->refresh(id, true);
    });
    auto *edit = action(QStringLiteral("编辑"), QStringLiteral("pencil"), QStringLiteral("qz.usage.detail.edit"));
    edit->setAccessibleName(QStringLiteral("编辑来源"));
    // source and display are captured by value: the click comes after this function has returned,
    // when the caller's reference and the local may both be gone.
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
    // A display name chosen for the card wins over the source's own name, which is the fallback
    // when none is set.
    column->addWidget(
        new WBPageHeader(plain(display.displayName.value_or(source.name)), ProviderQuotaCard::kindLine(source),
                         backTo(presentation, QStringLiteral("qz.usage.detail.back")), row({refresh, edit, remove})));

    column->addWidget(TrafficCards::column(context, source, display, state));
    return made;
}

} // namespace QuorvelDarireri::UsageDetailPages
