#pragma once

#include "QuorvelDarireri/UsagePage/UsageStatisticsModels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace QuorvelDarireri {

class UsageDraftEditing;
class WorkbenchModalPresenter;
template <typename Item> class WorkbenchItemModalPresenter;

/// The in-window dialogs the usage page hosts, each bound to a member of the presentation (or, for the notice, to
/// the models' messages): the traffic-source editor, both removal confirmations, the discard prompt, the browser
/// connector setup, the notice "用量与额度", the connection sheet "配置用量", the AI card editor and the category
/// editor. They keep no state of their own.
class UsageStatisticsDialogs final : public QObject
{
    Q_OBJECT

public:
    /// The page's own models; the dialogs read neither its clock nor its AI page.
    using Models = UsageStatisticsModels;

    /// A dialog open in the page, named by what it is bound to.
    struct Item
    {
        QString id;
    };

    static constexpr double kRemovalWidth = 440;
    static constexpr double kDiscardWidth = 420;
    static constexpr double kNoticeWidth = 470;
    static constexpr double kEditorWidth = 560;
    static constexpr double kBrowserSetupWidth = 540;
    static constexpr double kManagerWidth = 840;
    static constexpr double kAIEditorWidth = 560;
    static constexpr double kAPIEditorWidth = 560;
    static constexpr double kCategoryEditorWidth = 500;

    UsageStatisticsDialogs(QWidget *anchor, Models models);
    ~UsageStatisticsDialogs() override;

    /// The first message set, in order: traffic, balances, card display, and the AI usage model's only while its
    /// page is on the overview.
    std::optional<QString> noticeMessage() const;
    /// A message waits and no editor, manager, removal or configuration holds it back.
    bool showsNotice() const;
    /// "知道了": every message the notice reads is cleared at once.
    void clearNotices();

    /// Mirrors the presentation and the messages into the open dialogs.
    void synchronize();

    bool isOpen(const QString &id) const;

private:
    QWidget *sourceRemoval();
    QWidget *apiRemoval();
    QWidget *discard();
    QWidget *notice();
    QWidget *browserSetup();
    QWidget *connectionManager();
    /// The dialog of an AI card, API-balance or category editor, each over its own view.
    QWidget *editorDialog(UsageDraftEditing *editor);

    QPointer<QWidget> m_anchor;
    Models m_models;
    bool m_syncing = false;
    WorkbenchItemModalPresenter<Item> *m_editor;
    WorkbenchItemModalPresenter<Item> *m_removing;
    WorkbenchItemModalPresenter<Item> *m_removingAPI;
    WorkbenchItemModalPresenter<Item> *m_manager;
    WorkbenchItemModalPresenter<Item> *m_aiEditor;
    WorkbenchItemModalPresenter<Item> *m_categoryEditor;
    WorkbenchItemModalPresenter<Item> *m_apiEditor;
    WorkbenchModalPresenter *m_discard;
    WorkbenchModalPresenter *m_browserSetup;
    WorkbenchModalPresenter *m_notice;
};

} // namespace QuorvelDarireri
