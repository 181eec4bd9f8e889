#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIHistoryView.h"
#include "QuorvelDarireri/AIUsagePage/AIModelDistribution.h"
#include "QuorvelDarireri/AIUsagePage/AIOverviewView.h"
#include "QuorvelDarireri/AIUsagePage/AIPricesView.h"
#include "QuorvelDarireri/AIUsagePage/AIProviderDetailView.h"
#include "QuorvelDarireri/AIUsagePage/AIProviderQuotaCard.h"
#include "QuorvelDarireri/AIUsagePage/AISourcesView.h"
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"
#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDiscardDialog.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/AIUsagePage/AIWeightedColumns.h"
#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchZoneReading.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchFocusTakeOver.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::AIUsagePeriod;

AIUsageModuleView::AIUsageModuleView(AIUsageModel &model, Environment environment, QWidget *parent)
    : QWidget(parent), m_model(&model), m_environment(std::move(environment))
{
    // The page is one column as wide as it is offered, with no room or scroller of its own: the window's page
    // scroll (or a check's host) gives the insets and scrolls it, so its title stands on the shell's content edge.
    m_contentLayout = new QVBoxLayout(this);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_remake = new WorkbenchRemake::Scheduler(this, [this] { rebuild(); });

    m_dialogPresenter = new WorkbenchItemModalPresenter<AIUsageDialogItem>(
        this,
        [this](const AIUsageDialogItem &item) -> QWidget * {
            AIUsageDialogContent::Surroundings surroundings;
            surroundings.calendar = WorkbenchDateInputCalendar(QTimeZone(QByteArray::fromStdString(timeZone())));
            surroundings.notificationSettings = m_environment.notificationSettings;
            surroundings.timeZone = timeZone();
            surroundings.chooser = m_environment.chooser;
            surroundings.terminal = m_environment.terminal;
            surroundings.claudeResumeOn = m_claudeResumeOn;
            surroundings.clock = m_environment.clock;
            // The body limit follows the workbench's visible content height. The page itself grows with its
            // content inside the window's page scroll, so its own height says nothing about the room a dialog has;
            // only a page shown outside the scene falls back to it.
            if (const double visible = WorkbenchEnvironment::of(this).page.contentHeight; visible > 0)
                surroundings.contentHeight = visible;
            else if (height() > 0)
                surroundings.contentHeight = height();
            return new AIUsageDialogContent(
                *m_model, item.dialog, [this] { scheduleRebuild(); }, nullptr, std::move(surroundings));
        },
        AIUsageDialogContent::kWidth);
    // A request to close (Escape, the dimming) goes to the model, which closes, or asks first about a draft.
    m_dialogPresenter->setOnRequestDismiss([this] {
        if (m_model)
            m_model->dialogs().dismissDialog();
    });
    m_dialogPresenter->setOnDismiss([this] {
        if (m_model && !m_syncingModals)
            m_model->dialogs().dismissDialog();
    });
    m_discardPresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            return AIUsageDiscardDialog::make(
                [this] {
                    if (m_model)
                        m_model->dialogs().keepEditingDialog();
                },
                [this] {
                    if (m_model)
                        m_model->dialogs().discardDialogChanges();
                });
        },
        AIUsageDiscardDialog::kWidth);
    m_discardPresenter->setOnDismiss([this] {
        if (m_model && !m_syncingModals && m_model->dialogs().confirmDiscardDialog())
            m_model->dialogs().keepEditingDialog();
    });
    // The same question over the price editor, which is page content rather than a dialog: "继续编辑", the close
    // button and Escape keep the typed prices, "放弃修改" drops them and finishes what asked (another model, or back).
    m_priceDiscardPresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            return AIUsageDiscardDialog::make(
                [this] {
                    if (m_model)
                        m_model->prices().keepEditingPrice();
                },
                [this] {
                    if (m_model)
                        m_model->prices().confirmPriceDiscard();
                });
        },
        AIUsageDiscardDialog::kWidth);
    m_priceDiscardPresenter->setOnDismiss([this] {
        if (m_model && !m_syncingModals && m_model->prices().confirmDiscardPrice())
            m_model->prices().keepEditingPrice();
    });
    m_errorPresenter = new WorkbenchModalPresenter(
        this, [this]() -> QWidget * { return AIUsageDialogContent::errorDialog(*m_model); },
        AIUsageDialogContent::kWidth);
    m_errorPresenter->setOnDismiss([this] {
        if (m_model && !m_syncingModals)
            m_model->clearErrorMessage();
    });
    connect(&model, &AIUsageModel::changed, this, [this] {
        syncModals();
        scheduleRebuild();
    });
    if (m_environment.clock != nullptr)
        // Sums, pages and filters follow the minute, never a paint.
        connect(m_environment.clock, &UsageResetClock::minuteTicked, this, [this] {
            if (m_model && m_model->navigation().destination() == AIUsageDestination::history())
                scheduleRebuild();
        });
    followWorkbenchContext();
    rebuild();
    syncModals();
}

AIUsageModuleView::~AIUsageModuleView() = default;

void AIUsageModuleView::followWorkbenchContext()
{
    if (m_environment.zone == nullptr)
        return;
    connect(m_environment.zone, &WorkbenchZoneReading::changed, this, [this] {
        if (timeZone() != m_shownZone || location() != m_shownLocation)
            scheduleRebuild();
    });
}

std::string AIUsageModuleView::timeZone() const
{
    const std::string zone = m_environment.zone ? m_environment.zone->timeZoneIdentifier() : std::string();
    return zone.empty() ? std::string("UTC") : zone;
}

std::string AIUsageModuleView::location() const
{
    const std::string place = m_environment.zone ? m_environment.zone->locationTitle() : std::string();
    return place.empty() ? std::string("系统时间") : place;
}

bool AIUsageModuleView::isDialogPresented() const
{
    return m_dialogPresenter->item().has_value();
}

bool AIUsageModuleView::isDiscardQuestionPresented() const
{
    return m_discardPresenter->isPresented();
}

bool AIUsageModuleView::isPriceDiscardQuestionPresented() const
{
    return m_priceDiscardPresenter->isPresented();
}

bool AIUsageModuleView::isErrorPresented() const
{
    return m_errorPresenter->isPresented();
}

bool AIUsageModuleView::event(QEvent *event)
{
    // Sent when this page itself is hidden or shown again, not when a window or page around it is.
    const bool putAway = event->type() == QEvent::HideToParent;
    if ((putAway || event->type() == QEvent::ShowToParent) && putAway != m_putAway) {
        m_putAway = putAway;
        syncModals();
    }
    return QWidget::event(event);
}

void AIUsageModuleView::syncModals()
{
    if (!m_model)
        return;
    m_syncingModals = true;
    // Put away by the page that embeds it (the usage page shows its own overview in its place), this page presents
    // nothing: its dialogs would stand over that page's editors and sheets, and its messages are that page's notice
    // to show. The model keeps them; shown again, the page presents what is still open.
    const bool shown = !m_putAway;
    const auto &dialog = m_model->dialogs().dialog();
    m_dialogPresenter->setItem(
        dialog && shown ? std::optional<AIUsageDialogItem>(AIUsageDialogItem{dialog->id(), *dialog}) : std::nullopt);
    m_discardPresenter->setPresented(shown && dialog.has_value() && m_model->dialogs().confirmDiscardDialog());
    m_priceDiscardPresenter->setPresented(shown && m_model->prices().confirmDiscardPrice());
    // Every dialog shows the message in its own content; the error dialog is for messages raised without one.
    m_errorPresenter->setPresented(shown && m_model->errorMessage().has_value() && !dialog.has_value());
    m_syncingModals = false;
}

void AIUsageModuleView::scheduleRebuild()
{
    // Readings arrive while the person may have a list of the section open: it stays open, and the section catches
    // up once it closed.
    m_remake->request();
}

void AIUsageModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double width = event->size().width();
    if (width > 0 && std::abs(width - m_contentWidth) >= 1) {
        const bool wasExpanded = m_contentWidth > kExpandedContentWidth;
        const bool wasWide = m_contentWidth >= kWideContentWidth;
        m_contentWidth = width;
        // A section is made again only when the width crosses a bound it is laid out by: the overview's token cards
        // and both token tables change at 800 points, the provider page's card floor at 1200.
        const bool crossedExpanded = wasExpanded != (m_contentWidth > kExpandedContentWidth);
        const bool crossedWide = wasWide != (m_contentWidth >= kWideContentWidth);
        const AIUsageDestination::Kind kind =
            m_model ? m_model->navigation().destination().kind : AIUsageDestination::Kind::overview;
        if (m_model && ((crossedWide &&
                         (kind == AIUsageDestination::Kind::overview || kind == AIUsageDestination::Kind::history)) ||
                        (crossedExpanded && kind == AIUsageDestination::Kind::provider)))
            scheduleRebuild();
    }
}

void AIUsageModuleView::rebuild()
{
    if (!m_model)
        return;
    const AIUsageDestination destination = m_model->navigation().destination();
    m_shownZone = timeZone();
    m_shownLocation = location();
    // The price editor is shown again in place, so a field being typed in keeps its focus and cursor.
    if (auto *prices = dynamic_cast<AIPricesView *>(m_section.data());
        prices != nullptr && m_shownDestination == destination) {
        prices->showModel();
        return;
    }
    // The section is made anew: a focus it held (a select whose list just closed, the button that opened a dialog,
    // the link to another section) goes on in the new one instead of falling to the header's first button as the
    // old one hides: the same control when the section shows the same destination, else the new one's first.
    const WorkbenchRemake::Held held(m_section);
    // A control in sight when the person chose on it (a page size that makes the list longer) stays in sight.
    const bool heldInSight = held.control() != nullptr && !held.control()->visibleRegion().isEmpty();
    const bool sameDestination = m_shownDestination && *m_shownDestination == destination;
    // Back to the section the keyboard came from, it goes to the control that opened the section now closing
    // (管理来源 after the sources), not to the new section's first control.
    QString opener;
    if (!sameDestination && m_shownDestination) {
        if (!m_openers.empty() && m_openers.back().first == destination) {
            opener = m_openers.back().second;
            m_openers.pop_back();
        } else {
            if (m_openers.size() >= 8)
                m_openers.erase(m_openers.begin());
            m_openers.emplace_back(*m_shownDestination,
                                   held.control() != nullptr ? held.control()->objectName() : QString());
        }
    }
    // The chart going away is not the pointer leaving it: its pick stays page state for the chart that follows.
    if (m_tokenChart)
        m_tokenChart->setOnSelection({});
    m_tokenChart = nullptr;
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            WorkbenchRemake::retire(widget);
        delete item;
    }
    QWidget *made = nullptr;
    switch (destination.kind) {
    case AIUsageDestination::Kind::overview:
        made = new AIOverviewView(*this, *m_model);
        break;
    case AIUsageDestination::Kind::provider:
        made = new AIProviderDetailView(*this, *m_model, destination.provider);
        break;
    case AIUsageDestination::Kind::sources:
        made = new AISourcesView(*this, *m_model);
        break;
    case AIUsageDestination::Kind::history:
        deriveHistory();
        made = new AIHistoryView(*this, *m_model);
        break;
    case AIUsageDestination::Kind::prices:
        made = new AIPricesView(*this, *m_model);
        break;
    }
    const QString identifier = AIUsagePageNavigation::pageIdentifier(destination);
    setObjectName(identifier);
    made->setObjectName(identifier + QStringLiteral(".section"));
    m_section = made;
    m_contentLayout->addWidget(made);
    m_contentLayout->addStretch(1);
    WorkbenchEnvironment::announceAdoption(made);
    // Another section starts at the top of the viewport it shares with the one before.
    if (m_shownDestination && *m_shownDestination != destination)
        WorkbenchScrollView::scrollEnclosingToTop(this);
    m_shownDestination = destination;
    // Shown at once, not on the layout's later turn: a dialog closing now gives the focus back to the control of its
    // opener's name in the new section, which it finds only among shown ones.
    if (isVisible())
        made->show();
    if (!held.holds())
        return;
    QWidget *restored = sameDestination ? held.restore(made) : nullptr;
    if (restored == nullptr && !opener.isEmpty()) {
        QWidget *control = made->findChild<QWidget *>(opener);
        if (control != nullptr && control->isVisibleTo(made) && control->isEnabled() &&
            control->focusPolicy() != Qt::NoFocus) {
            WorkbenchFocusKeeper::placed(control);
            return;
        }
    }
    if (restored == nullptr)
        WorkbenchFocusTakeOver::takeOver(made);
    else if (heldInSight)
        WorkbenchScrollView::revealInEnclosingSoon(restored, 12);
}

void AIUsageModuleView::goBack()
{
    if (!m_model)
        return;
    // Typed prices are never left behind silently: the model asks first and finishes the step once they are dropped.
    if (m_model->navigation().destination() == AIUsageDestination::prices() &&
        m_model->prices().hasUnsavedPriceChanges()) {
        m_model->prices().requestPriceBack();
        return;
    }
    if (m_model->navigation().returnsToSettingsPrivacy() &&
        m_model->navigation().destination() == AIUsageDestination::sources()) {
        // The settings opened this page: back leaves the AI page on its overview and returns there, once.
        m_model->navigation().resetNavigation();
        if (m_environment.returnToSettingsPrivacy)
            m_environment.returnToSettingsPrivacy();
        return;
    }
    m_model->navigation().goBack();
}

void AIUsageModuleView::setSelectedResetWindow(int window)
{
    m_selectedResetWindow = window;
    scheduleRebuild();
}

QWidget *AIUsageModuleView::backHeader(const QString &title, const QString &subtitle, QWidget *trailing)
{
    WBPageBack back;
    back.title = AIUsagePageNavigation::backTitle(*m_model, m_environment.overviewTitle);
    back.identifier = QStringLiteral("qz.ai.back");
    back.action = [this] { goBack(); };
    return new WBPageHeader(title, subtitle, back, trailing);
}

QWidget *AIUsageModuleView::makeQuotaCard(AIProvider provider, bool onOverview)
{
    AIProviderQuotaCardPresentation::Input input;
    input.summary = AIUsagePageNavigation::providerSummary(*m_model, provider);
    input.automaticReadingEnabled = m_model->sources().configuration(provider).enabled;
    input.reading = m_model->isRefreshing();
    input.showsAction = onOverview;
    AIProviderQuotaCard::Actions actions;
    AIUsageModel *model = m_model;
    if (onOverview) {
        actions.action = [model, provider] {
            model->navigation().navigate(AIUsageDestination::providerPage(provider));
        };
    } else {
        actions.action = [model] { model->navigation().openSources(false); };
        actions.enable = [model, provider] { model->connections().setSourceEnabled(provider, true); };
        if (provider == AIProvider::claude)
            actions.connect = [model] { model->dialogs().presentDialog(ZazovoruVoda::AIUsageDialog::claudeConnect()); };
    }
    input.hasEnable = static_cast<bool>(actions.enable);
    input.hasConnect = static_cast<bool>(actions.connect);
    AIProviderQuotaCard::Context context;
    context.clock = m_environment.clock;
    context.timeZone = timeZone();
    context.location = location();
    context.expanded = m_environment.expanded;
    context.minimumHeight = m_environment.expanded ? 288 : (onOverview ? 260.83 : 284);
    return new AIProviderQuotaCard(std::move(input), std::move(actions), context);
}

void AIUsageModuleView::deriveHistory()
{
    const ZazovoruVoda::Date now =
        m_environment.clock != nullptr ? m_environment.clock->now() : ZazovoruVoda::Date::now();
    // The history counts the records of switched-off sources too: their history stays until it runs out.
    m_historyPeriod = m_model->navigation().selectedPeriod();
    m_history = AITokenHistorySelection::make(
        m_model->tokens().periodRecords(m_model->navigation().selectedProvider(), m_historyPeriod, now, true),
        m_model->tokens().monthlyTokenHistory(), m_model->navigation().selectedProvider());
    m_historyState.follow(m_model->navigation().selectedProvider(), m_historyPeriod, m_history.records.size(),
                          m_history.months.size());
}

void AIUsageModuleView::setHistoryTab(int tab)
{
    m_historyState.tab = tab;
    scheduleRebuild();
}

void AIUsageModuleView::setHistoryPage(int page)
{
    m_historyState.page = page;
    scheduleRebuild();
}

void AIUsageModuleView::setHistoryPageSize(int size)
{
    m_historyState.setPageSize(size);
    scheduleRebuild();
}

void AIUsageModuleView::setMonthPage(int page)
{
    m_historyState.monthPage = page;
    scheduleRebuild();
}

} // namespace QuorvelDarireri
