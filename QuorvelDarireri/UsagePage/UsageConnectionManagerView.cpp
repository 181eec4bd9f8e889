/*
 * Builds the sheet "配置用量" from a header, a connection list, a scrolled form and a footer, and
 * keeps them in step with one connection manager and the models it listens to. Signals come in
 * through scheduleSynchronize, which folds a burst into one synchronize on a later event-loop
 * turn; that pass redraws the child views from the manager's state. Edits go the other way: child
 * views call editDraft, which hands a changed draft back to the manager. m_synchronizing keeps the
 * two directions apart, so drawing is not taken for editing. The busy state is remembered between
 * passes to return the keyboard once a step ends.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusReturn.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionDialogs.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionFooterView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionFormView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionListView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSubscriptionSection.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::UsageConnectionService;
namespace Kit = UsageConnectionSheetKit;
namespace Sheet = UsageConnectionSheet;

// The child views and the dialogs have to exist before the synchronize at the end, which
// dereferences m_list, m_close, m_form, m_footer and m_dialogs without a check. The manager is
// held in a QPointer and may go before the sheet does; the models are plain pointers and must stay
// alive while the sheet reads them.
UsageConnectionManagerView::UsageConnectionManagerView(UsageConnectionManager &manager, Models models,
                                                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_manager(&manager), m_models(std::move(models)), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("qz.usage.manager"));
    setAccessibleName(QStringLiteral("配置用量"));
    auto *column = Kit::column(this, 0);
    buildHeader(column);
    column->addWidget(new Kit::Rule);
    buildContent(column);
    column->addWidget(new Kit::Rule);
    m_footer = new UsageConnectionFooterView(*this, this);
    column->addWidget(m_footer);
    m_dialogs = new UsageConnectionDialogs(*this);

    connect(&manager, &UsageConnectionManager::changed, this, &UsageConnectionManagerView::scheduleSynchronize);
    // A model may be null, and the sheet then has no signal to follow from it. The signals lead to
    // scheduleSynchronize rather than to synchronize, so two raised in the same turn cost one
    // redraw.
    if (m_models.ai)
        connect(m_models.ai, &AIUsageStatisticsSource::changed, this, &UsageConnectionManagerView::scheduleSynchronize);
    if (m_models.api) {
        connect(m_models.api, &APIBalanceModel::sourcesChanged, this, &UsageConnectionManagerView::scheduleSynchronize);
        connect(m_models.api, &APIBalanceModel::messagesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
    }
    if (m_models.traffic) {
        connect(m_models.traffic, &ProviderUsageModel::sourcesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
        connect(m_models.traffic, &ProviderUsageModel::messagesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
    }
    if (m_models.appearance) {
        connect(m_models.appearance, &UsagePresentationModel::preferencesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
        connect(m_models.appearance, &UsagePresentationModel::messagesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
    }
    // The manager opens its first connection once, when the sheet first shows.
    manager.prepare();
    // Called directly, so the sheet is drawn from the prepared manager before the constructor
    // returns, not a turn later.
    synchronize();
}

UsageConnectionManagerView::~UsageConnectionManagerView() = default;

void UsageConnectionManagerView::buildHeader(QBoxLayout *column)
{
    auto *header = Kit::row(nullptr, -1, {18, 18, 18, 18});
    auto *titles = Kit::column(nullptr, 5);
    auto *title = Kit::text(QStringLiteral("配置用量"), 15, WBText::Role::ink, false, this);
    title->setMedium(true);
    titles->addWidget(title);
    titles->addWidget(Kit::text(QStringLiteral("管理连接与卡片显示"), 11, WBText::Role::text, false, this));
    header->addLayout(titles);
    header->addStretch(1);
    m_close = WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(32), this);
    m_close->setObjectName(QStringLiteral("qz.usage.manager.close"));
    m_close->setAccessibleName(QStringLiteral("关闭配置用量"));
    connect(m_close, &WBButton::clicked, this, &UsageConnectionManagerView::requestClose);
    header->addWidget(m_close);
    column->addLayout(header);
}

void UsageConnectionManagerView::buildContent(QBoxLayout *column)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("qz.usage.manager.content"));
    m_contentLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_list = new UsageConnectionListView(*this, m_content);
    m_contentLayout->addWidget(m_list);
    m_contentRule = new Kit::Rule(true);
    m_contentLayout->addWidget(m_contentRule);
    m_form = new UsageConnectionFormView(*this);
    m_scroll = new WorkbenchScrollView(m_form, Qt::Vertical, m_content);
    m_scroll->setObjectName(QStringLiteral("qz.usage.manager.form-scroll"));
    // The form's controls are the stops: the scroll view around them is none of its own, nameless as it is.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The stretch gives the form the room that the list and the rule leave, in either direction of
    // the layout.
    m_contentLayout->addWidget(m_scroll, 1);
    column->addWidget(m_content);
}

// ----- the view state -----

void UsageConnectionManagerView::requestClose()
{
    if (!m_manager)
        return;
    // The callback carries a copy of m_onClose and not the sheet itself, so it can still run if
    // the sheet is gone by the time the question is answered.
    m_manager->confirmDiscardIfNeeded([onClose = m_onClose] {
        if (onClose)
            onClose();
    });
}

// This and the forwards below dereference m_dialogs or m_form unchecked. m_dialogs is created last
// in the constructor, so a child view must not call them while it is being constructed.
UsageCategoryEditor *UsageConnectionManagerView::categoryEditor() const
{
    return m_dialogs->categoryEditor();
}

void UsageConnectionManagerView::openCategoryEditor()
{
    m_dialogs->openCategoryEditor();
}

void UsageConnectionManagerView::requestCategoryEditorDismissal()
{
    m_dialogs->requestCategoryEditorDismissal();
}

bool UsageConnectionManagerView::categoryDiscard() const
{
    return m_dialogs->categoryDiscard();
}

bool UsageConnectionManagerView::showingBrowserGuide() const
{
    return m_dialogs->showingBrowserGuide();
}

void UsageConnectionManagerView::setShowingBrowserGuide(bool showing)
{
    m_dialogs->setShowingBrowserGuide(showing);
}

const std::optional<QString> &UsageConnectionManagerView::browserGuideMessage() const
{
    return m_dialogs->browserGuideMessage();
}

bool UsageConnectionManagerView::showingSubscriptionOptions() const
{
    return m_form->subscription()->showingOptions();
}

bool UsageConnectionManagerView::showingClaudeAdvanced() const
{
    return m_form->subscription()->showingClaudeAdvanced();
}

WBTextField *UsageConnectionManagerView::secretField() const
{
    return m_form->secretField();
}

QWidget *UsageConnectionManagerView::formColumn() const
{
    return m_form;
}

QWidget *UsageConnectionManagerView::footer() const
{
    return m_footer;
}

double UsageConnectionManagerView::availableHeight() const
{
    // The override wins over the host, even when it is 0. Without one, a limit that is not finite
    // means no host has set a height, which is reported as 0.
    if (m_heightOverride)
        return *m_heightOverride;
    const double limit = WorkbenchModalEnvironment::bodyLimitOf(this);
    if (!std::isfinite(limit))
        return 0;
    // The host's body limit is its height less the side room and a dialog frame's chrome: the sheet has no frame
    // of its own around it, so it is offered both back.
    return limit + WorkbenchModalHost::kDialogChrome;
}

void UsageConnectionManagerView::setAvailableHeightOverride(std::optional<double> height)
{
    // An empty value drops the override and returns to the host's limit. The redraw is immediate,
    // so the caller sees the new size on return.
    m_heightOverride = height;
    synchronize();
}

bool UsageConnectionManagerView::wideLayout() const
{
    return Sheet::isWide(m_availableWidth);
}

QSize UsageConnectionManagerView::sizeHint() const
{
    // The width is the sheet's constant; only the height follows the layout.
    return QSize(int(Sheet::kWidth), layout()->sizeHint().height());
}

bool UsageConnectionManagerView::event(QEvent *event)
{
    // Only the redraw is deferred; the event still goes on to QWidget, which needs to see it like
    // any other.
    if (event->type() == WorkbenchModalEnvironment::bodyLimitChangeEventType())
        scheduleSynchronize();
    return QWidget::event(event);
}

void UsageConnectionManagerView::keyPressEvent(QKeyEvent *event)
{
    // The sheet draws its own title row and footer rather than a dialog frame, so it hands the key to the frames'
    // rule itself; the save button is the primary action, as a frame's default is.
    if (!WorkbenchDialogFrame::pressDefault(this, m_footer->saveButton(), event))
        QWidget::keyPressEvent(event);
}

void UsageConnectionManagerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compares whole pixels and skips a change of height alone. m_availableWidth starts at 840, so
    // a first resize to exactly 840 does nothing here: the constructor has already laid the sheet
    // out for that width. A new width needs only the layout, not a full synchronize.
    if (event->size().width() > 0 && event->size().width() != int(m_availableWidth)) {
        m_availableWidth = event->size().width();
        syncLayout();
    }
}

// ----- keeping in step -----

void UsageConnectionManagerView::editDraft(const std::function<void(UsageConnectionDraft &)> &edit)
{
    // While synchronize fills the controls, their change signals arrive here too; the flag drops
    // them, or showing a draft would write it back. The edit works on a copy, so the manager sees
    // one finished draft through setDraft and no half-made state.
    if (!m_manager || m_synchronizing)
        return;
    UsageConnectionDraft draft = m_manager->draft();
    edit(draft);
    m_manager->setDraft(std::move(draft));
}

UsageSourceIcon::ImageLookup UsageConnectionManagerView::images() const
{
    if (!m_models.appearance)
        return {};
    // The lookup may be kept longer than the model lives, so it holds a QPointer and answers with
    // a null pixmap once the model is gone or has no image for the icon.
    return [appearance = QPointer(m_models.appearance)](const ZazovoruVoda::UsageCardIcon &icon) {
        if (!appearance)
            return QPixmap();
        const std::optional<QImage> image = appearance->iconImage(icon);
        return image ? QPixmap::fromImage(*image) : QPixmap();
    };
}

bool UsageConnectionManagerView::claudeLoginWaiting() const
{
    if (!m_models.ai)
        return false;
    // Either an account login is running in the model, or the model is connecting Claude and this
    // manager is the one waiting for it. The second test needs both halves: a connection started
    // elsewhere also appears in the model's set, yet is not this sheet's login.
    return m_models.ai->isConnectingClaudeSubscriptionAccount() ||
           (m_models.ai->connectingSubscriptions().contains(AIProvider::claude) && m_manager &&
            m_manager->waitingForSubscription() == AIProvider::claude);
}

std::optional<std::string> UsageConnectionManagerView::serviceStorageError() const
{
    // A draft with no service chosen has no store behind it, hence no error.
    if (!m_manager || !m_manager->draft().service)
        return std::nullopt;
    switch (*m_manager->draft().service) {
    case UsageConnectionService::deepseek:
        return m_models.api ? m_models.api->storageError() : std::nullopt;
    case UsageConnectionService::iproyal:
    case UsageConnectionService::bandwagon:
        return m_models.traffic ? m_models.traffic->storageError() : std::nullopt;
    case UsageConnectionService::codex:
    case UsageConnectionService::claude:
        if (m_models.ai) {
            // The subscription services share one model that keeps its read errors by file name,
            // and only the entry for "sources.json" counts here. Errors of other files fall
            // through to the empty result.
            const auto &errors = m_models.ai->storageReadErrors();
            if (const auto found = errors.find("sources.json"); found != errors.end())
                return found->second;
        }
        break;
    }
    return std::nullopt;
}

void UsageConnectionManagerView::scheduleSynchronize()
{
    // Requests made while one is pending are absorbed: three signals in one turn set the flag once
    // and start one timer. The flag is cleared before synchronize runs, so a signal raised during
    // that pass starts a new one instead of being lost. With the sheet as its context, the timer
    // is dropped if the sheet is destroyed first.
    if (m_synchronizePending)
        return;
    m_synchronizePending = true;
    QTimer::singleShot(0, this, [this] {
        m_synchronizePending = false;
        synchronize();
    });
}

void UsageConnectionManagerView::synchronize()
{
    // A nested call returns at once and is not queued; the pass already running has to do.
    if (!m_manager || m_synchronizing)
        return;
    m_synchronizing = true;
    const bool busy = m_manager->busy();
    // Only the step from idle to busy records the focus, and it does so before the views below are
    // synchronized, since Qt takes the focus from a widget that gets disabled. A focus outside the
    // sheet is recorded as none. With busy read as false, true, true, false over four passes, the
    // control is held in the second and handed back in the fourth.
    if (busy && !m_wasBusy) {
        QWidget *focused = QApplication::focusWidget();
        m_heldWhileBusy = focused != nullptr && isAncestorOf(focused) ? focused : nullptr;
    }
    syncLayout();
    m_list->synchronize();
    m_close->setEnabled(!busy);
    m_form->synchronize();
    m_footer->synchronize();
    const bool finished = m_wasBusy && !busy;
    m_wasBusy = busy;
    m_synchronizing = false;
    // Runs after the flag is cleared, so edits and synchronize calls made from the dialogs take
    // effect. It also precedes handBackKeyboard, which can then see a dialog that has just taken
    // the focus.
    m_dialogs->synchronize();
    if (finished)
        handBackKeyboard();
}

void UsageConnectionManagerView::handBackKeyboard()
{
    // Taking the pointer out clears the member, so one step returns the keyboard at most once.
    const QPointer<QWidget> held = std::exchange(m_heldWhileBusy, nullptr);
    // The person moved it meanwhile (a dialog the step raised has it, or a control of the sheet still takes it).
    QWidget *focused = QApplication::focusWidget();
    // The close button is left out of this test: focus resting there does not count as a choice to
    // be kept, and the keyboard still goes back to the held control.
    if (focused != nullptr && focused != m_close && WorkbenchFocusReturn::takesKeyboardFocus(focused))
        return;
    if (!isVisible() || !m_manager || m_manager->confirmingDiscard())
        return;
    // The held control may have been deleted, which empties the QPointer, moved out of the sheet,
    // or left disabled; in those cases the error line is tried instead.
    if (held && isAncestorOf(held) && WorkbenchFocusReturn::takesKeyboardFocus(held)) {
        held->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The step's control is gone or stays disabled: its reason, where the sheet shows one.
    if (QWidget *reason = m_form->errorLine(); reason != nullptr && reason->isVisible())
        reason->setFocus(Qt::OtherFocusReason);
}

void UsageConnectionManagerView::syncLayout()
{
    const bool wide = wideLayout();
    m_contentLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_list->setWide(wide);
    // The cast relies on buildContent, which puts a Kit::Rule in this QWidget pointer. The rule
    // stands upright between panes side by side and lies flat between stacked ones.
    static_cast<Kit::Rule *>(m_contentRule)->setVertical(wide);
    m_content->setFixedHeight(int(Sheet::contentHeight(availableHeight())));
    // In the wide layout the list and one more pixel come off before the 44: a width of 840 leaves
    // 795 less the list's width. Stacked, the form has the whole row, so 600 gives 556.
    m_form->setFormWidth((wide ? int(m_availableWidth - Sheet::kListWidth - 1) : int(m_availableWidth)) - 44);
}

} // namespace QuorvelDarireri
