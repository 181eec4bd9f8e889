/*
 * Mirrors the state of the presentation model into the modal dialogs of the usage page, all over
 * one anchor widget. synchronize() reads the models and hands each presenter an item or a flag,
 * and the presenters hold the functions that build the dialogs. Buttons and dismissals do not
 * close a dialog themselves: they change the models, and the dialog follows at the next
 * synchronize(). The presentation is required, while the traffic, balance, appearance and AI
 * models are tested before their messages are read.
 */
#include "QuorvelDarireri/UsagePage/UsageStatisticsDialogs.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/ProviderBrowserSetupView.h"
#include "QuorvelDarireri/UsagePage/ProviderUsageEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageAIEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsageAIEditor.h"
#include "QuorvelDarireri/UsageSources/UsageAPIBalanceEditor.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace {

using Item = UsageStatisticsDialogs::Item;

// Stacks the lines in a widget without a parent, which the caller hands to a dialog frame.
// Warnings are set at 11 points, other roles at 12.
QWidget *paragraphs(const QList<QPair<QString, WBText::Role>> &lines)
{
    auto *made = new QWidget;
    auto *column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const auto &[text, role] : lines) {
        auto *line = new WBText(QString(), role == WBText::Role::warning ? 11 : 12, role);
        line->setTextFormat(Qt::PlainText);
        // A model's message in the open dialog (a refused removal) is said as it appears, wherever the focus is.
        if (role == WBText::Role::warning)
            DarireriAccessibility::setAlertText(line, text);
        line->setContent(text);
        column->addWidget(line);
    }
    return made;
}

// The visible title doubles as the accessible name, so the two cannot drift apart. The identifier
// is the object name by which the button can be found, whatever its title says.
WBButton *button(const QString &title, const QString &identifier, WBButtonStyle style = WBButtonStyle())
{
    auto *made = new WBButton(title, style);
    made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

// Keeps "no message" apart from an empty one: nullopt stays nullopt, and an empty string becomes
// an empty QString that still counts as a message.
std::optional<QString> plain(const std::optional<std::string> &text)
{
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

/// The id an editor of a known kind is shown under; none for a stand-in.
class EditorNaming final : public UsageEditorShowing
{
public:
    // Stays empty when showIn() calls none of the methods below, and synchronize() then opens no
    // dialog.
    std::optional<QString> id;

    void showAIEditor(UsageAIEditor &editor) override { name(editor.id()); }
    void showAPIEditor(UsageAPIBalanceEditor &editor) override { name(editor.id()); }
    void showCategoryEditor(UsageCategoryEditor &editor) override { name(editor.id()); }
    void showConnectionManager(UsageConnectionManager &manager) override { name(manager.id()); }

private:
    void name(const ZazovoruVoda::Uuid &editorID) { id = QString::fromStdString(editorID.text()); }
};

/// Builds the dialog of the editor handed over, each over its own view; a stand-in gets none.
class EditorDialogMaking final : public UsageEditorShowing
{
public:
    explicit EditorDialogMaking(const UsageStatisticsModels &models) : m_models(models) {}

    // Null until one of the methods below runs, so an editor that calls none of them yields no
    // dialog.
    QWidget *dialog = nullptr;

    void showAIEditor(UsageAIEditor &editor) override
    {
        dialog = UsageAIEditorView::dialog(m_models.ai, editor, *m_models.presentation, m_models.appearance);
    }
    void showAPIEditor(UsageAPIBalanceEditor &editor) override
    {
        dialog = UsageAPIBalanceEditorView::dialog(editor, m_models.api, *m_models.presentation, m_models.appearance);
    }
    void showCategoryEditor(UsageCategoryEditor &editor) override
    {
        // On the page the editor has no owner of its own: closing and saving go through the presentation.
        dialog = UsageCategoryEditorView::dialog(editor, m_models.presentation, m_models.appearance, {}, {});
    }
    void showConnectionManager(UsageConnectionManager &manager) override
    {
        // The view gets its own set of pointers, moved into it, because this maker is gone as soon
        // as the dialog is built.
        UsageConnectionManagerView::Models shown;
        shown.ai = m_models.ai;
        shown.api = m_models.api;
        shown.traffic = m_models.traffic;
        shown.appearance = m_models.appearance;
        shown.presentation = m_models.presentation;
        shown.urlOpener = m_models.urlOpener;
        shown.connector = m_models.connector;
        shown.terminal = m_models.terminal;
        // The manager has asked (or had nothing to ask) by the time the sheet closes: the page drops it at once.
        dialog =
            new UsageConnectionManagerView(manager, std::move(shown), [presentation = QPointer(m_models.presentation)] {
                // The view keeps this callback, so it checks that the presentation still exists
                // when the sheet closes.
                if (presentation)
                    presentation->dropConnectionManager();
            });
    }

private:
    // A reference is enough: a maker is a local of editorDialog() or connectionManager() and does
    // not outlive the models held by the dialogs object.
    const UsageStatisticsModels &m_models;
};

} // namespace

// The anchor is both the parent of this object and the widget the presenters work over, so the
// dialogs object goes when the page does.
UsageStatisticsDialogs::UsageStatisticsDialogs(QWidget *anchor, Models models)
    : QObject(anchor), m_anchor(anchor), m_models(std::move(models))
{
    // A local copy lets the dismissal callbacks capture the model alone. The builders capture this
    // instead, because they read several models.
    ProviderUsagePresentation *presentation = m_models.presentation;
    m_editor = new WorkbenchItemModalPresenter<Item>(
        anchor,
        [this](const Item &) -> QWidget * {
            // The item carries only an id, so the editor is looked up again when the dialog is
            // built. It may have closed since the item was set, and null then means there is
            // nothing to show.
            ProviderUsageEditor *editor = m_models.presentation->editor();
            if (!editor)
                return nullptr;
            return ProviderUsageEditorView::dialog(*editor, m_models.traffic, *m_models.presentation,
                                                   m_models.appearance, m_models.urlOpener);
        },
        kEditorWidth);
    // Dismissing is only a request to the presentation. The dialog stays for as long as
    // synchronize() still finds an editor there, and the same holds for the other editors and the
    // manager.
    m_editor->setOnRequestDismiss([presentation] { presentation->requestCloseEditor(); });

    m_removing = new WorkbenchItemModalPresenter<Item>(
        anchor, [this](const Item &) { return sourceRemoval(); }, kRemovalWidth);
    // Dismissing a removal dialog takes the same path as its cancel button.
    m_removing->setOnRequestDismiss([presentation] { presentation->cancelRemoval(); });
    m_removingAPI = new WorkbenchItemModalPresenter<Item>(
        anchor, [this](const Item &) { return apiRemoval(); }, kRemovalWidth);
    m_removingAPI->setOnRequestDismiss([presentation] { presentation->cancelAPIRemoval(); });
    m_manager = new WorkbenchItemModalPresenter<Item>(
        anchor, [this](const Item &) { return connectionManager(); }, kManagerWidth);
    m_manager->setOnRequestDismiss([presentation] { presentation->requestCloseConnectionManager(); });
    m_aiEditor = new WorkbenchItemModalPresenter<Item>(
        anchor, [this](const Item &) { return editorDialog(m_models.presentation->aiEditor()); }, kAIEditorWidth);
    m_aiEditor->setOnRequestDismiss([presentation] { presentation->requestCloseAIEditor(); });
    m_categoryEditor = new WorkbenchItemModalPresenter<Item>(
        anchor, [this](const Item &) { return editorDialog(m_models.presentation->categoryEditor()); },
        kCategoryEditorWidth);
    m_categoryEditor->setOnRequestDismiss([presentation] { presentation->requestCloseCategoryEditor(); });
    m_apiEditor = new WorkbenchItemModalPresenter<Item>(
        anchor, [this](const Item &) { return editorDialog(m_models.presentation->apiEditor()); }, kAPIEditorWidth);
    m_apiEditor->setOnRequestDismiss([presentation] { presentation->requestCloseAPIEditor(); });
    // The last three dialogs have no id to tell one showing from the next, so they use the
    // presenter driven by a flag instead of an item.
    m_discard = new WorkbenchModalPresenter(
        anchor, [this] { return discard(); }, kDiscardWidth);
    // Dismissing the question counts as "继续编辑": the flag is lowered and the editors stay open.
    m_discard->setOnRequestDismiss([presentation] { presentation->setDiscardEditor(false); });
    m_browserSetup = new WorkbenchModalPresenter(
        anchor, [this] { return browserSetup(); }, kBrowserSetupWidth);
    m_browserSetup->setOnRequestDismiss([presentation] { presentation->setShowingBrowserSetup(false); });
    m_notice = new WorkbenchModalPresenter(
        anchor, [this] { return notice(); }, kNoticeWidth);
    // A notice is shown because a message exists, so dismissing it has to clear the messages.
    // Otherwise the next synchronize() would present it again.
    m_notice->setOnRequestDismiss([this] { clearNotices(); });
}

UsageStatisticsDialogs::~UsageStatisticsDialogs() = default;

// Gives the one message the notice shows, the first found in a fixed order: traffic, balances,
// appearance, then AI usage. With a traffic and a balance message both set, the traffic one is
// shown.
std::optional<QString> UsageStatisticsDialogs::noticeMessage() const
{
    if (m_models.traffic && m_models.traffic->errorMessage())
        return plain(m_models.traffic->errorMessage());
    if (m_models.api && m_models.api->errorMessage())
        return plain(m_models.api->errorMessage());
    if (m_models.appearance && m_models.appearance->errorMessage())
        return plain(m_models.appearance->errorMessage());
    // On its own pages the AI usage page shows its messages itself.
    if (m_models.ai && m_models.ai->destination() == ZazovoruVoda::AIUsageDestination::overview() &&
        m_models.ai->errorMessage())
        return plain(m_models.ai->errorMessage());
    return std::nullopt;
}

bool UsageStatisticsDialogs::showsNotice() const
{
    // While the presentation holds notices back, the message stays in its model, so it can still
    // appear at a synchronize() after the hold ends.
    return noticeMessage().has_value() && !m_models.presentation->holdsNoticesBack();
}

// Covers the same models as noticeMessage(), with the same overview condition for AI usage. A
// message that the AI page shows on its own pages is therefore left alone here.
void UsageStatisticsDialogs::clearNotices()
{
    if (m_models.traffic)
        m_models.traffic->setErrorMessage(std::nullopt);
    if (m_models.api)
        m_models.api->setErrorMessage(std::nullopt);
    if (m_models.appearance)
        m_models.appearance->setErrorMessage(std::nullopt);
    if (m_models.ai && m_models.ai->destination() == ZazovoruVoda::AIUsageDestination::overview())
        m_models.ai->clearErrorMessage();
}

// Answers from the presenters, not the models, so a change in a model shows here only after
// synchronize(). The ids are the fixed names compared below, not editor ids, and an unknown name
// gives false.
bool UsageStatisticsDialogs::isOpen(const QString &id) const
{
    if (id == QStringLiteral("editor"))
        return m_editor->item().has_value();
    if (id == QStringLiteral("removing"))
        return m_removing->item().has_value();
    if (id == QStringLiteral("removingAPI"))
        return m_removingAPI->item().has_value();
    if (id == QStringLiteral("discard"))
        return m_discard->isPresented();
    if (id == QStringLiteral("manager"))
        return m_manager->item().has_value();
    if (id == QStringLiteral("aiEditor"))
        return m_aiEditor->item().has_value();
    if (id == QStringLiteral("categoryEditor"))
        return m_categoryEditor->item().has_value();
    if (id == QStringLiteral("apiEditor"))
        return m_apiEditor->item().has_value();
    if (id == QStringLiteral("browserSetup"))
        return m_browserSetup->isPresented();
    if (id == QStringLiteral("notice"))
        return m_notice->isPresented();
    return false;
}

// Brings every presenter in line with the models. It has to run after a change in any of them, and
// running it again without a change hands over the same items and flags.
void UsageStatisticsDialogs::synchronize()
{
    // Setting an item can build or close a dialog, and that may lead back here. The nested call
    // returns at once, so the presenters are not driven from within a half-finished pass.
    if (m_syncing)
        return;
    m_syncing = true;
    const ProviderUsagePresentation &presentation = *m_models.presentation;
    const auto itemOf = [](const QString &id, bool open) { return open ? std::optional(Item{id}) : std::nullopt; };
    // The item is the editor's id alone, so edits inside the open editor do not change it, while
    // an editor with another id does.
    m_editor->setItem(presentation.editor() ? itemOf(QString::fromStdString(presentation.editor()->id().text()), true)
                                            : std::nullopt);
    // The removal dialogs show the model's message as it changes: a new message rebuilds their content.
    const QString trafficMessage =
        plain(m_models.traffic ? m_models.traffic->errorMessage() : std::nullopt).value_or(QString());
    // The id, the message and a mark for running work form one key. For an id "A1" it goes from
    // "A1" to "A1…" while the removal runs, then to "A1失败" if it ends with the message "失败". Each
    // change rebuilds the dialog, which is how its buttons and progress arc get their new state.
    m_removing->setItem(presentation.removing()
                            ? itemOf(QString::fromStdString(presentation.removing()->id.text()) + trafficMessage +
                                         (presentation.isRemoving() ? QStringLiteral("…") : QString()),
                                     true)
                            : std::nullopt);
    const QString apiMessage = plain(m_models.api ? m_models.api->errorMessage() : std::nullopt).value_or(QString());
    // The key has no mark for running work, as this dialog shows no progress: only another
    // connection or another message changes it.
    m_removingAPI->setItem(
        presentation.removingAPI()
            ? itemOf(QString::fromStdString(presentation.removingAPI()->id().text()) + apiMessage, true)
            : std::nullopt);
    // Each editor and the manager are drawn as what they are; a stand-in that only holds the page's place is not.
    const auto shownID = [](auto *editor) -> std::optional<Item> {
        // The parameter is generic because the manager and the draft editors come as different
        // types that share only id-giving through showIn().
        if (!editor)
            return std::nullopt;
        EditorNaming naming;
        editor->showIn(naming);
        return naming.id ? std::optional(Item{*naming.id}) : std::nullopt;
    };
    m_manager->setItem(shownID(presentation.connectionManager()));
    m_aiEditor->setItem(shownID(presentation.aiEditor()));
    m_categoryEditor->setItem(shownID(presentation.categoryEditor()));
    m_apiEditor->setItem(shownID(presentation.apiEditor()));
    m_discard->setPresented(presentation.discardEditor());
    m_browserSetup->setPresented(presentation.showingBrowserSetup());
    // Worked out afresh on each pass, from the messages and the hold together, so either of them
    // can open or close the notice.
    m_notice->setPresented(showsNotice());
    m_syncing = false;
}

QWidget *UsageStatisticsDialogs::editorDialog(UsageDraftEditing *editor)
{
    if (!editor)
        return nullptr;
    EditorDialogMaking making(m_models);
    editor->showIn(making);
    return making.dialog;
}

// Works as editorDialog() does, but for the manager, which has a base type of its own.
QWidget *UsageStatisticsDialogs::connectionManager()
{
    UsageConnectionManaging *manager = m_models.presentation->connectionManager();
    if (!manager)
        return nullptr;
    EditorDialogMaking making(m_models);
    manager->showIn(making);
    return making.dialog;
}

// Builds the dialog from the state at this moment, without watching the model. The key set in
// synchronize() has to change with whatever is read here, or the open dialog would keep showing
// old state.
QWidget *UsageStatisticsDialogs::sourceRemoval()
{
    const ProviderUsagePresentation &presentation = *m_models.presentation;
    if (!presentation.removing())
        return nullptr;
    QList<QPair<QString, WBText::Role>> lines{
        {QStringLiteral("停止此来源的查询，并移除 Quorvel 保存的额度记录及对应凭据。不会注销、退订或修改服务商账户。"),
         WBText::Role::text}};
    // A refused removal leaves the dialog open, with the model's reason under the explanation.
    if (m_models.traffic && m_models.traffic->errorMessage())
        lines.push_back({QString::fromStdString(*m_models.traffic->errorMessage()), WBText::Role::warning});
    auto *cancel = button(QStringLiteral("取消"), QStringLiteral("qz.usage.remove.cancel"));
    auto *confirm =
        button(QStringLiteral("移除来源"), QStringLiteral("qz.usage.remove.confirm"), WBButtonStyle(false, true));
    // With both buttons off during the work, neither a second confirmation nor a cancel can come
    // from them.
    cancel->setEnabled(!presentation.isRemoving());
    confirm->setEnabled(!presentation.isRemoving());
    ProviderUsagePresentation *page = m_models.presentation;
    connect(cancel, &WBButton::clicked, page, &ProviderUsagePresentation::cancelRemoval);
    // The presentation takes both models by reference, so without either of them the click does
    // nothing.
    connect(confirm, &WBButton::clicked, page, [this, page] {
        if (m_models.traffic && m_models.appearance)
            page->confirmSourceRemoval(*m_models.traffic, *m_models.appearance);
    });
    QList<QWidget *> actions;
    if (presentation.isRemoving()) {
        // The buttons are off while the model works; the turning arc says why, and a screen reader names it.
        auto *progress = new WBActivityIndicator(14);
        progress->setObjectName(QStringLiteral("qz.usage.remove.progress"));
        progress->setAccessibleName(QStringLiteral("正在移除来源"));
        DarireriAccessibility::setRole(progress, QAccessible::ProgressBar);
        actions << progress;
    }
    actions << nullptr << cancel << confirm;
    return new WorkbenchDialogFrame(
        QStringLiteral("移除「") + QString::fromStdString(presentation.removing()->name) + QStringLiteral("」？"),
        [page] { page->cancelRemoval(); }, paragraphs(lines), actions);
}

// The counterpart of sourceRemoval() for a balance connection, with the same lines, buttons and
// route back through the presentation, but with no running state to show.
QWidget *UsageStatisticsDialogs::apiRemoval()
{
    const ProviderUsagePresentation &presentation = *m_models.presentation;
    if (!presentation.removingAPI())
        return nullptr;
    QList<QPair<QString, WBText::Role>> lines{
        {QStringLiteral("移除本机连接和对应 Key，不影响 DeepSeek 账户余额或已有消费。"), WBText::Role::text}};
    if (m_models.api && m_models.api->errorMessage())
        lines.push_back({QString::fromStdString(*m_models.api->errorMessage()), WBText::Role::warning});
    auto *cancel = button(QStringLiteral("取消"), QStringLiteral("qz.usage.api.remove.cancel"));
    auto *confirm =
        button(QStringLiteral("移除连接"), QStringLiteral("qz.usage.api.remove.confirm"), WBButtonStyle(false, true));
    ProviderUsagePresentation *page = m_models.presentation;
    connect(cancel, &WBButton::clicked, page, &ProviderUsagePresentation::cancelAPIRemoval);
    // The models are tested at the click, not when the dialog is built, because they are passed on
    // by reference.
    connect(confirm, &WBButton::clicked, page, [this, page] {
        if (m_models.api && m_models.appearance)
            page->confirmAPIRemoval(*m_models.api, *m_models.appearance);
    });
    return new WorkbenchDialogFrame(
        QStringLiteral("移除「") + QString::fromStdString(presentation.removingAPI()->name) + QStringLiteral("」？"),
        [page] { page->cancelAPIRemoval(); }, paragraphs(lines), {nullptr, cancel, confirm});
}

QWidget *UsageStatisticsDialogs::discard()
{
    const ProviderUsagePresentation &presentation = *m_models.presentation;
    // Either editor may have stored its connection already while its card settings are still
    // unsaved. Telling the user that nothing was saved would then be wrong, so the text changes.
    // The AI and category editors have no part in this and lead to the second text.
    const bool saved = (presentation.apiEditor() && presentation.apiEditor()->connectionSaved()) ||
                       (presentation.editor() && presentation.editor()->connectionSaved());
    const QString text = saved
                             ? QStringLiteral("连接设置已经保存。放弃此次卡片显示修改不会移除该连接，可稍后继续编辑。")
                             : QStringLiteral("尚未保存的修改会被丢弃，原连接保持不变。");
    ProviderUsagePresentation *page = m_models.presentation;
    auto *keep = button(QStringLiteral("继续编辑"), QStringLiteral("qz.usage.discard.keep"));
    auto *drop =
        button(QStringLiteral("放弃修改"), QStringLiteral("qz.usage.discard.confirm"), WBButtonStyle(false, true));
    connect(keep, &WBButton::clicked, page, [page] { page->setDiscardEditor(false); });
    // Closes through one call for whichever editor is open, so the question need not know which of
    // them raised it.
    connect(drop, &WBButton::clicked, page, &ProviderUsagePresentation::closeEditors);
    return new WorkbenchDialogFrame(QStringLiteral("放弃此次编辑？"), [page] { page->setDiscardEditor(false); },
                                    paragraphs({{text, WBText::Role::text}}), {nullptr, keep, drop});
}

// The message is read when the dialog is built. If it has been cleared by then, the paragraph is
// empty instead of an empty optional being read.
QWidget *UsageStatisticsDialogs::notice()
{
    auto *done = button(QStringLiteral("知道了"), QStringLiteral("qz.usage.notice.done"), WBButtonStyle(true));
    // The button and the frame's own close action both end in clearNotices(), so the messages are
    // cleared whichever way the user leaves.
    connect(done, &WBButton::clicked, this, &UsageStatisticsDialogs::clearNotices);
    auto *frame = new WorkbenchDialogFrame(QStringLiteral("用量与额度"), [this] { clearNotices(); },
                                           paragraphs({{noticeMessage().value_or(QString()), WBText::Role::text}}),
                                           {nullptr, done});
    // Of the frames built here, only this one asks for a default action. The removal and discard
    // dialogs, whose confirm button drops something, leave it unset.
    frame->setDefaultToPrimaryAction();
    return frame;
}

// Closing only lowers the presentation's flag, and the next synchronize() takes the dialog away.
// The page opener and the connector are passed on as they are, without a test here.
QWidget *UsageStatisticsDialogs::browserSetup()
{
    ProviderUsagePresentation *page = m_models.presentation;
    ProviderBrowserSetupView::Actions actions;
    actions.chromePages = m_models.chromePages;
    actions.connector = m_models.connector;
    return ProviderBrowserSetupView::dialog(std::move(actions), [page] { page->setShowingBrowserSetup(false); });
}

} // namespace QuorvelDarireri
