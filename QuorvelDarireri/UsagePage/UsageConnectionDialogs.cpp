/*
 * Keeps four prompts in step with a small set of states: the manager's pending question, an open
 * category editor, its discard question and the browser guide. Buttons and dismissals change that
 * state and ask the sheet for a pass; synchronize() then presents or withdraws each prompt. The
 * presenters get their content from the builder methods below, whose callbacks lead back to the
 * same state changes.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionDialogs.h"

#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchShell/BrowserConnectorSetup.h"

#include <QBoxLayout>
#include <QPointer>

namespace QuorvelDarireri {

namespace Kit = UsageConnectionSheetKit;

// Each presenter gets a builder for its content and a handler for dismissal. The handlers change
// state and leave hiding to synchronize(); dismissing either discard question counts as continuing
// to edit.
UsageConnectionDialogs::UsageConnectionDialogs(UsageConnectionManagerView &sheet) : QObject(&sheet), m_sheet(sheet)
{
    m_discardPresenter = new WorkbenchModalPresenter(
        &sheet, [this] { return discardPrompt(); }, kDiscardWidth);
    m_discardPresenter->setOnRequestDismiss([this] {
        if (UsageConnectionManager *manager = m_sheet.manager())
            manager->keepEditing();
    });
    m_categoryPresenter = new WorkbenchModalPresenter(
        &sheet, [this] { return categoryEditorDialog(); }, kCategoryEditorWidth);
    m_categoryPresenter->setOnRequestDismiss([this] { requestCategoryEditorDismissal(); });
    m_categoryDiscardPresenter = new WorkbenchModalPresenter(
        &sheet, [this] { return categoryDiscardPrompt(); }, kCategoryDiscardWidth);
    m_categoryDiscardPresenter->setOnRequestDismiss([this] { closeCategoryDiscard(false); });
    m_guidePresenter = new WorkbenchModalPresenter(
        &sheet, [this] { return browserGuide(); }, kBrowserGuideWidth);
    m_guidePresenter->setOnRequestDismiss([this] { setShowingBrowserGuide(false); });
}

// Defined here, where UsageCategoryEditor is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
UsageConnectionDialogs::~UsageConnectionDialogs() = default;

void UsageConnectionDialogs::openCategoryEditor()
{
    // A repeated request keeps the open editor and the edits in it.
    if (m_categoryEditor)
        return;
    const UsagePresentationModel *appearance = m_sheet.models().appearance;
    std::vector<ZazovoruVoda::UsageCardCategory> categories =
        appearance ? appearance->preferences().categories : ZazovoruVoda::UsageCardCategory::defaults();
    // The editor works on its own copy of the list, taken at opening. Without an appearance model
    // it starts from the default categories.
    m_categoryEditor = std::make_unique<UsageCategoryEditor>(std::move(categories));
    m_sheet.synchronize();
}

// With changes, the editor stays alive under the question and only the flag is set; without them
// it is dropped at once. The view holds the editor through a QPointer, so it can stay up without
// it until its dialog is withdrawn.
void UsageConnectionDialogs::requestCategoryEditorDismissal()
{
    if (m_categoryEditor && m_categoryEditor->hasChanges())
        m_categoryDiscard = true;
    else
        m_categoryEditor.reset();
    m_sheet.scheduleSynchronize();
}

void UsageConnectionDialogs::setShowingBrowserGuide(bool showing)
{
    m_showingBrowserGuide = showing;
    m_sheet.scheduleSynchronize();
}

// False returns to the editor with its edits intact. True drops the editor too, so the next
// synchronize() withdraws both the question and the editor dialog.
void UsageConnectionDialogs::closeCategoryDiscard(bool dropEditor)
{
    m_categoryDiscard = false;
    if (dropEditor)
        m_categoryEditor.reset();
    m_sheet.scheduleSynchronize();
}

void UsageConnectionDialogs::synchronize()
{
    const UsageConnectionManager *manager = m_sheet.manager();
    // Without a manager the prompts stay as they are, the category and guide ones included.
    if (!manager)
        return;
    m_discardPresenter->setPresented(manager->confirmingDiscard());
    m_categoryPresenter->setPresented(m_categoryEditor != nullptr);
    m_categoryDiscardPresenter->setPresented(m_categoryEditor && m_categoryDiscard);
    // Saving drops the editor without touching the flag. Clearing it here keeps a leftover
    // question from appearing over the next editor opened.
    if (!m_categoryEditor)
        m_categoryDiscard = false;
    m_guidePresenter->setPresented(m_showingBrowserGuide);
}

// Title and detail are read once, when the prompt is built. The manager may go away while the
// prompt is up, so both buttons check the QPointer again on click.
QWidget *UsageConnectionDialogs::discardPrompt()
{
    QPointer<UsageConnectionManager> manager = m_sheet.manager();
    if (!manager)
        return nullptr;
    auto *keep = Kit::button(QStringLiteral("继续编辑"), WBButtonStyle(),
                             QStringLiteral("qz.usage.manager.keep-editing"), nullptr);
    auto *drop = Kit::button(QStringLiteral("放弃修改"), WBButtonStyle(false, true),
                             QStringLiteral("qz.usage.manager.discard"), nullptr);
    const auto keepEditing = [manager] {
        if (manager)
            manager->keepEditing();
    };
    connect(keep, &WBButton::clicked, this, keepEditing);
    connect(drop, &WBButton::clicked, this, [manager] {
        if (manager)
            manager->discardAndContinue();
    });
    // The frame's own dismissal shares the handler of the keep button, so closing the prompt never
    // discards anything.
    return new WorkbenchDialogFrame(
        Kit::utf8(manager->discardTitle()), keepEditing,
        Kit::text(Kit::utf8(manager->discardDetail()), 12, WBText::Role::text, true, nullptr), {nullptr, keep, drop});
}

QWidget *UsageConnectionDialogs::categoryEditorDialog()
{
    if (!m_categoryEditor)
        return nullptr;
    const UsageConnectionManagerView::Models &models = m_sheet.models();
    // These callbacks are plain functions, not connections that end with this object, so they
    // check for it themselves.
    QPointer<UsageConnectionDialogs> self(this);
    // Closing goes through the dismissal request and may raise the discard question. Saving drops
    // the editor directly, since the changes are already stored.
    return UsageCategoryEditorView::dialog(
        *m_categoryEditor, models.presentation, models.appearance,
        [self] {
            if (self)
                self->requestCategoryEditorDismissal();
        },
        [self] {
            if (!self)
                return;
            self->m_categoryEditor.reset();
            self->m_sheet.scheduleSynchronize();
        });
}

QWidget *UsageConnectionDialogs::categoryDiscardPrompt()
{
    auto *keep = Kit::button(QStringLiteral("继续编辑"), WBButtonStyle(),
                             QStringLiteral("qz.usage.category.discard.keep"), nullptr);
    auto *drop = Kit::button(QStringLiteral("放弃修改"), WBButtonStyle(false, true),
                             QStringLiteral("qz.usage.category.discard.confirm"), nullptr);
    QPointer<UsageConnectionDialogs> self(this);
    // One handler serves both buttons and the frame's dismissal; only the drop button passes true.
    const auto close = [self](bool dropEditor) {
        if (self)
            self->closeCategoryDiscard(dropEditor);
    };
    connect(keep, &WBButton::clicked, this, [close] { close(false); });
    connect(drop, &WBButton::clicked, this, [close] { close(true); });
    return new WorkbenchDialogFrame(
        QStringLiteral("放弃分类修改？"), [close] { close(false); },
        Kit::text(QStringLiteral("分类修改尚未保存，连接表单会继续保留。"), 12, WBText::Role::text, true, nullptr),
        {nullptr, keep, drop});
}

// The message is kept even when the guide is not up and appears the next time the guide is built.
// It also outlasts closing the guide, until another message replaces it.
void UsageConnectionDialogs::showGuideMessage(QString message)
{
    m_browserGuideMessage = std::move(message);
    // A new message rebuilds the guide's body, so it is shown at once.
    if (m_guidePresenter->isPresented()) {
        // Presenting again without withdrawing first would leave the state unchanged, so the pair
        // of calls is what brings in a newly built body.
        m_guidePresenter->setPresented(false);
        m_guidePresenter->setPresented(true);
    }
}

QWidget *UsageConnectionDialogs::browserGuide()
{
    const UsageConnectionManagerView::Models &models = m_sheet.models();
    auto *body = new QWidget;
    auto *column = Kit::column(body, 14);
    column->addWidget(
        Kit::text(QStringLiteral("安装并启用 Chrome 网页助手，在浏览器登录 IPRoyal，打开静态 ISP 订单详情。"), 12,
                  WBText::Role::ink, true, body));
    column->addWidget(Kit::text(
        QStringLiteral("将订单编号填入表单，检测连接后点击读取订单。已有登录会话留在 Chrome 中，无需提供密码。"), 12,
        WBText::Role::ink, true, body));
    // Absent until a first action has reported, so a guide opened before that has no message line.
    if (m_browserGuideMessage) {
        auto *message = Kit::text(*m_browserGuideMessage, 12, WBText::Role::text, true, body);
        message->setObjectName(QStringLiteral("qz.usage.manager.guide-message"));
        // The outcome of the button just pressed (a failed installation among them) is said as it appears.
        DarireriAccessibility::setAlertText(message, *m_browserGuideMessage);
        column->addWidget(message);
    }
    QPointer<UsageConnectionDialogs> self(this);
    // Also handed to the export folder chooser as its callback, which may outlast this object,
    // hence the check.
    const auto showMessage = [self](QString message) {
        if (self)
            self->showGuideMessage(std::move(message));
    };
    auto *install = Kit::button(QStringLiteral("安装本机连接"), WBButtonStyle(),
                                QStringLiteral("qz.usage.manager.install-host"), nullptr);
    BrowserConnectorSetup *connector = models.connector;
    // The connector is captured as a plain pointer and must outlive the guide. Without one the
    // button still answers, with the failure text, while the export button below is left out.
    connect(install, &WBButton::clicked, this, [connector, showMessage] {
        showMessage(connector ? connector->installBrowserNativeHost()
                              : QStringLiteral("安装失败：当前构建未包含网页助手资源。"));
    });
    QList<QWidget *> actions{install};
    if (connector != nullptr) {
        auto *exporting = Kit::button(QStringLiteral("导出连接器"), WBButtonStyle(),
                                      QStringLiteral("qz.usage.manager.export-connector"), nullptr);
        connect(exporting, &WBButton::clicked, this,
                [connector, showMessage] { connector->chooseBrowserBridgeExportFolder(showMessage); });
        actions << exporting;
    }
    auto *done = Kit::button(QStringLiteral("完成"), WBButtonStyle(true), QStringLiteral("qz.usage.manager.guide-done"),
                             nullptr);
    const auto close = [self] {
        if (self)
            self->setShowingBrowserGuide(false);
    };
    connect(done, &WBButton::clicked, this, close);
    // The finishing button goes last: with a connector the row is install, export, null, done;
    // without one it is install, null, done.
    actions << nullptr << done;
    auto *frame = new WorkbenchDialogFrame(QStringLiteral("连接 IPRoyal"), close, body, actions);
    // Return is 完成's, the primary action, wherever the keyboard stands but on another button.
    frame->setDefaultToPrimaryAction();
    return frame;
}

} // namespace QuorvelDarireri
