#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Workbench/WBButton.h"
#include "QuorvelDarireri/Workbench/WBEmptyState.h"
#include "QuorvelDarireri/Workbench/WBPageHeader.h"
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchDarireriSettings.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchSettingsTab;

namespace {

QString settingsViewText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

WorkbenchSettingsView::WorkbenchSettingsView(WorkbenchAppModel &model, DarireriController *owner, QWidget *parent)
    : QWidget(parent), m_model(model), m_owner(owner)
{
    setObjectName(QStringLiteral("qz.settings"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&m_model, &WorkbenchAppModel::navigationChanged, this, [this] {
        if (m_model.settingsTab() != m_shownTab)
            showTab();
    });
    showTab();
}

WorkbenchDarireriSettings *WorkbenchSettingsView::darireriSettings() const
{
    return m_darireri.data();
}

void WorkbenchSettingsView::showTab()
{
    m_shownTab = m_model.settingsTab();
    // Leaving the launcher tab ends a recording of one of its shortcut rows without saving. The rows go only with
    // the deferred deletion, and while their dialog is open the page lies hidden under the blur, so no hide
    // reaches them: the recording is ended here.
    if (WorkbenchShortcutRecorder *recorder = m_owner ? m_owner->workbenchShortcutRecorder.data() : nullptr) {
        auto *row = qobject_cast<QWidget *>(recorder->parent());
        if (m_content && row && m_content->isAncestorOf(row))
            recorder->dismiss();
    }
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_darireri = nullptr;

    auto *content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (m_shownTab == WorkbenchSettingsTab::darireri && m_owner) {
        auto *open = new WBButton(QStringLiteral("打开启动器"));
        open->setLabel(WBButtonLabel{QStringLiteral("打开启动器"), QStringLiteral("keyboard"), std::nullopt, std::nullopt});
        open->setObjectName(QStringLiteral("qz.settings.darireri.open"));
        open->setAccessibleName(QStringLiteral("打开启动器"));
        QPointer<DarireriController> owner = m_owner;
        connect(open, &QAbstractButton::clicked, this, [owner] {
            if (owner)
                owner->show();
        });
        stack->addWidget(new WBPageHeader(settingsViewText(ZazovoruVoda::title(m_shownTab)),
                                          settingsViewText(ZazovoruVoda::subtitle(m_shownTab)), std::nullopt, open));
        WorkbenchAppModel *model = &m_model;
        m_darireri = new WorkbenchDarireriSettings(
            *m_owner, [model](const QString &message, std::optional<QString> actionTitle,
                              std::function<void()> action) { model->showToast(message, actionTitle, action); });
        stack->addWidget(m_darireri);
    } else {
        // A tab whose content is not part of this build still says where the user is.
        auto *empty = new WBEmptyState(settingsViewText(ZazovoruVoda::symbol(m_shownTab)),
                                       settingsViewText(ZazovoruVoda::title(m_shownTab)),
                                       QStringLiteral("此版本尚未包含这一页的内容。"));
        empty->setObjectName(QStringLiteral("workbench-page-empty"));
        empty->setMinimumHeight(360);
        stack->addWidget(empty);
    }
    m_content = content;
    m_layout->addWidget(content);
    content->show();
}

} // namespace QuorvelDarireri
