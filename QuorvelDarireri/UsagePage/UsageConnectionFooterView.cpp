/*
 * Builds the bottom bar of the connection sheet once, then refreshes it from the manager's state
 * through synchronize(). Clicks travel the other way: cancelling a login goes to the AI statistics
 * source, closing goes to the sheet, and saving goes to the manager. The bar keeps no copy of that
 * state, so the effect of a click shows here only at the next synchronize().
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionFooterView.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include <QBoxLayout>

namespace QuorvelDarireri {

namespace Kit = UsageConnectionSheetKit;

UsageConnectionFooterView::UsageConnectionFooterView(UsageConnectionManagerView &sheet, QWidget *parent)
    : QWidget(parent), m_sheet(sheet)
{
    setObjectName(QStringLiteral("qz.usage.manager.footer"));
    auto *row = Kit::row(this, 8, {22, 13, 22, 13});
    m_progress = new WBActivityIndicator(12, this);
    m_progress->setObjectName(QStringLiteral("qz.usage.manager.progress"));
    row->addWidget(m_progress);
    m_status = Kit::text(QString(), 11, WBText::Role::text, false, this);
    m_status->setObjectName(QStringLiteral("qz.usage.manager.status"));
    row->addWidget(m_status);
    row->addSpacing(8);
    // The stretch takes the spare width, which keeps the status at the left edge and the buttons
    // at the right.
    row->addStretch(1);
    m_cancelLogin = Kit::button(QStringLiteral("取消连接"), WBButtonStyle(),
                                QStringLiteral("qz.usage.manager.cancel-member-login"), this);
    connect(m_cancelLogin, &WBButton::clicked, this, [this] {
        // The source is looked up at the click, not when the button is built, and a null one makes
        // the click do nothing.
        AIUsageStatisticsSource *ai = m_sheet.models().ai;
        if (!ai)
            return;
        // A member login in the browser is the model's own wait; a connection through the manager is the manager's.
        if (ai->isConnectingClaudeSubscriptionAccount())
            ai->cancelClaudeSubscriptionLogin();
        else
            ai->cancelLocalSubscriptionConnection(ZazovoruVoda::AIProvider::claude);
    });
    row->addWidget(m_cancelLogin);
    m_cancel = Kit::button(QStringLiteral("取消"), WBButtonStyle(), QStringLiteral("qz.usage.manager.cancel"), this);
    connect(m_cancel, &WBButton::clicked, this, [this] { m_sheet.requestClose(); });
    row->addWidget(m_cancel);
    m_save =
        Kit::button(QStringLiteral("添加连接"), WBButtonStyle(true), QStringLiteral("qz.usage.manager.save"), this);
    connect(m_save, &WBButton::clicked, this, [this] {
        if (UsageConnectionManager *manager = m_sheet.manager())
            manager->save();
    });
    row->addWidget(m_save);
}

void UsageConnectionFooterView::synchronize()
{
    // The sheet must have a manager when this runs: unlike the save handler, this line
    // dereferences it without a test.
    const UsageConnectionManager &manager = *m_sheet.manager();
    const bool busy = manager.busy();
    const bool waiting = m_sheet.claudeLoginWaiting();
    const UsagePresentationModel *appearance = m_sheet.models().appearance;
    m_progress->setVisible(busy);
    m_status->setContent(Kit::utf8(UsageConnectionSheet::footerStatus(waiting, busy, manager.hasUnsavedChanges())));
    // The turning indicator is a progress element of its own: it reads as what the footer is busy with.
    m_progress->setAccessibleName(m_status->text());
    // This depends on the waiting login alone, not on busy. With both true, the plain cancel below
    // is disabled and this button is the one that still ends the wait.
    m_cancelLogin->setVisible(waiting);
    m_cancel->setEnabled(!busy);
    Kit::setButtonTitle(m_save, QString::fromStdString(manager.primaryActionTitle()));
    // Without an appearance model the last argument is false, so a missing model counts as no
    // storage error.
    m_save->setEnabled(UsageConnectionSheet::saveEnabled(busy, manager.draft(),
                                                         manager.newSubscriptionServiceID().has_value(),
                                                         appearance && appearance->storageError()));
}

} // namespace QuorvelDarireri
