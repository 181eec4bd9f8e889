/*
 * Shows one settings tab at a time as a header and a body inside a content widget that is built
 * anew for each switch. The model decides which tab that is: navigationChanged leads to showTab
 * when the model's tab differs from the shown one, while changed leads to refreshTab, which
 * updates the body already there. The launcher owner, the top entry controller and the desktop
 * cards factory are optional, and the page leaves out what depends on them. Old content is hidden
 * at once and deleted later, so a control inside it may itself set off the switch.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBEmptyState.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettings.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsTabs.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchSettingsTab;

namespace {

// A string_view need not end in a null character, so the length is passed along.
QString settingsViewText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

WBButton *settingsHeaderButton(const QString &title, const QString &symbol, const QString &identifier)
{
    auto *button = new WBButton(title);
    button->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    button->setObjectName(identifier);
    button->setAccessibleName(title);
    return button;
}

} // namespace

// For callers without a top entry or desktop cards: the null controller and empty functions make
// the general tab drop those cards and the widgets tab show its empty state.
WorkbenchSettingsView::WorkbenchSettingsView(WorkbenchAppModel &model, LauncherSettingsOwner *owner, QWidget *parent)
    : WorkbenchSettingsView(model, owner, nullptr, {}, {}, parent)
{
}

WorkbenchSettingsView::WorkbenchSettingsView(WorkbenchAppModel &model, LauncherSettingsOwner *owner,
                                             WorkbenchTopEntrySettingsController *topEntry,
                                             std::function<WorkbenchMiniUsageSources()> usageSources,
                                             std::function<QWidget *()> desktopCards, QWidget *parent)
    : QWidget(parent), m_model(model), m_owner(owner), m_topEntry(topEntry), m_usageSources(std::move(usageSources)),
      m_desktopCards(std::move(desktopCards))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Rebuilding for an unchanged tab would throw away the focus and state of its controls, hence
    // the comparison.
    connect(&m_model, &WorkbenchAppModel::navigationChanged, this, [this] {
        if (m_model.settingsTab() != m_shownTab)
            showTab();
    });
    connect(&m_model, &WorkbenchAppModel::changed, this, &WorkbenchSettingsView::refreshTab);
    showTab();
}

WorkbenchDarireriSettings *WorkbenchSettingsView::darireriSettings() const
{
    return m_darireri.data();
}

// The casts pick the tab by type. Bodies of the other tabs have no branch and are left alone, and
// a null body fails every cast.
void WorkbenchSettingsView::refreshTab()
{
    if (auto *general = qobject_cast<WorkbenchSettingsGeneralTab *>(m_body.data()))
        general->refresh();
    else if (auto *appearance = qobject_cast<WorkbenchSettingsAppearanceTab *>(m_body.data()))
        appearance->refresh();
    else if (auto *audit = qobject_cast<WorkbenchSettingsAuditTab *>(m_body.data()))
        audit->refresh();
}

void WorkbenchSettingsView::showTab()
{
    // Set before anything else, because the header, the body and the comparison in the navigation
    // slot all go by it.
    m_shownTab = m_model.settingsTab();
    const QString tabName = settingsViewText(ZazovoruVoda::rawValue(m_shownTab));
    setObjectName(QStringLiteral("qz.page.settings.") + tabName);
    // Leaving the launcher tab ends a recording of one of its shortcut rows without saving. The rows go only with
    // the deferred deletion, and while their dialog is open the page lies hidden under the blur, so no hide
    // reaches them: the recording is ended here.
    if (WorkbenchShortcutRecording *recorder = m_owner ? m_owner->shortcutRecording() : nullptr) {
        // The recorder's parent tells which row is recording. Only a row inside the content about
        // to go is ended; a recording started elsewhere carries on. This needs the old m_content,
        // so it has to come before the replacement.
        auto *row = qobject_cast<QWidget *>(recorder->parent());
        if (m_content && row && m_content->isAncestorOf(row))
            recorder->dismiss();
    }
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // The old widgets live on until the event loop deletes them, so these pointers are cleared by
    // hand; otherwise darireriSettings() could still hand out the old page when the new tab has
    // none.
    m_darireri = nullptr;
    m_headerAction = nullptr;
    m_body = nullptr;

    auto *content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    QWidget *action = nullptr;
    if (m_shownTab == WorkbenchSettingsTab::widgets) {
        WBButton *show = settingsHeaderButton(QStringLiteral("查看桌面"), QStringLiteral("macwindow.on.rectangle"),
                                              QStringLiteral("qz.settings.widgets.show-desktop"));
        connect(show, &QAbstractButton::clicked, this, [this] { m_model.requestShowDesktop(); });
        action = show;
    } else if (m_shownTab == WorkbenchSettingsTab::darireri && m_owner) {
        WBButton *open = settingsHeaderButton(QStringLiteral("打开启动器"), QStringLiteral("keyboard"),
                                              QStringLiteral("qz.settings.darireri.open"));
        // The slot keeps a weak copy and tests it at the click, as the launcher may be gone by
        // then while the button remains.
        WeakLauncherSettingsOwner owner = m_owner;
        connect(open, &QAbstractButton::clicked, this, [owner] {
            if (owner)
                owner->show();
        });
        action = open;
    }
    m_headerAction = action;
    stack->addWidget(new WBPageHeader(settingsViewText(ZazovoruVoda::title(m_shownTab)),
                                      settingsViewText(ZazovoruVoda::subtitle(m_shownTab)), std::nullopt, action));

    QWidget *body = nullptr;
    switch (m_shownTab) {
    case WorkbenchSettingsTab::general:
        // The function is passed as a copy, so m_usageSources is still whole when the user comes
        // back to this tab.
        body = new WorkbenchSettingsGeneralTab(m_model, m_owner, m_topEntry, m_usageSources);
        break;
    case WorkbenchSettingsTab::material:
        body = new WorkbenchSettingsAppearanceTab(m_model);
        break;
    case WorkbenchSettingsTab::darireri:
        // Without a launcher the body stays null, and the page is its header with empty room
        // below.
        if (m_owner) {
            WorkbenchAppModel *model = &m_model;
            m_darireri = new WorkbenchDarireriSettings(
                *m_owner, [model](const QString &message, std::optional<QString> actionTitle,
                                  std::function<void()> act) { model->showToast(message, actionTitle, act); });
            body = m_darireri;
        }
        break;
    case WorkbenchSettingsTab::widgets: {
        // Called anew on every visit. The factory has to return a fresh widget each time, because
        // the content takes it in and deletes it on the next switch.
        if (m_desktopCards) {
            body = m_desktopCards();
            break;
        }
        // A build without the desktop cards' module says so in the kit's empty state.
        auto *empty = new WBEmptyState(QStringLiteral("square.grid.2x2"), QStringLiteral("桌面组件"),
                                       QStringLiteral("此版本尚未包含桌面组件。"));
        empty->setObjectName(QStringLiteral("workbench-page-empty"));
        empty->setMinimumHeight(360);
        body = empty;
        break;
    }
    case WorkbenchSettingsTab::privacy:
        body = new WorkbenchSettingsPrivacyTab(m_model);
        break;
    case WorkbenchSettingsTab::audit:
        body = new WorkbenchSettingsAuditTab(m_model);
        break;
    }
    if (body != nullptr)
        stack->addWidget(body);
    // Room the page is given beyond its content stays below it.
    stack->addStretch(1);
    // Stored even when null, so refreshTab does not reach the previous tab's body.
    m_body = body;
    m_content = content;
    m_layout->addWidget(content);
    // A child added to a parent that is already visible does not appear at once by itself, so it
    // is shown here.
    content->show();
}

} // namespace QuorvelDarireri
