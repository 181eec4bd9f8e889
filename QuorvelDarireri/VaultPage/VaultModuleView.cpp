#include "QuorvelDarireri/VaultPage/VaultModuleView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBWarningBanner.h"
#include "QuorvelDarireri/VaultPage/VaultBackupSheet.h"
#include "QuorvelDarireri/VaultPage/VaultFingerprintDefaultSheet.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultLockedView.h"
#include "QuorvelDarireri/VaultPage/VaultModelAdapters.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordHintSheet.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordSheet.h"
#include "QuorvelDarireri/VaultPage/VaultProtectionPage.h"
#include "QuorvelDarireri/VaultPage/VaultRestoreSheet.h"
#include "QuorvelDarireri/VaultPage/VaultSetupSheet.h"
#include "QuorvelDarireri/VaultPage/VaultUnlockedView.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchFocusTakeOver.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>

namespace QuorvelDarireri {

namespace {

/// Places the locked card centred, its point at 42 % of its height on the frame's point at 42 %.
class VaultLockedFrame final : public QWidget
{
public:
    VaultLockedFrame(VaultLockedView *card, double minimumHeight, QWidget *parent) : QWidget(parent), m_card(card)
    {
        card->setParent(this);
        setMinimumHeight(int(minimumHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    }

    QSize sizeHint() const override { return {m_card->sizeHint().width(), minimumHeight()}; }

protected:
    bool event(QEvent *event) override
    {
        // The card grows when a message line appears (a wrong password): placed again at its new height, or its
        // layout squeezes the gaps between the password row and the unlock button away.
        if (event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        // Wrapped lines make the card taller at its fixed width than its plain size hint says; laid out short, the
        // controls' spacing would be squeezed away.
        const int cardHeight = std::max(m_card->sizeHint().height(),
                                        m_card->hasHeightForWidth() ? m_card->heightForWidth(m_card->width()) : 0);
        const int top = int(0.42 * height() - 0.42 * cardHeight);
        m_card->setGeometry((width() - m_card->width()) / 2, std::max(0, top), m_card->width(), cardHeight);
    }

    VaultLockedView *m_card;
};

} // namespace

VaultModuleView::VaultModuleView(VaultModel &model, VaultModuleEnvironment environment, QWidget *parent)
    : QWidget(parent), m_model(model), m_environment(std::move(environment)),
      m_adapter(&VaultModelEditorAdapter::of(model)), m_clipboard(&VaultModelClipboardAdapter::of(model))
{
    setObjectName(QStringLiteral("qz.page.vault"));
    // The accessibility tree check's value report (a test hook at the program's start) leaves out everything under
    // a widget so marked: what the private space shows unlocked never leaves the process through it.
    setProperty("quorvelPrivateText", true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_shownNotice = m_model.sessionModel().lockedNotice();

    m_sheets = new WorkbenchItemModalPresenter<VaultSheetItem>(
        this, [this](const VaultSheetItem &item) { return makeSheet(item.id); });
    m_hintClose = new WorkbenchDraftCloseCoordinator(this);
    // The hint dialog alone knows whether its draft is edited: a close request for it is its decision.
    m_sheets->setOnRequestDismiss([this] {
        if (m_model.sessionModel().sheet() == VaultSheet::passwordHint)
            m_hintClose->requestClose();
        else
            m_model.sessionModel().dismissSheet();
    });
    m_sheets->setOnDismiss([this] {
        m_hintClose->setConfirmingDiscard(false);
        if (m_model.sessionModel().sheet())
            m_model.sessionModel().dismissSheet();
        if (m_model.backupModel().restorePreview() || m_model.backupModel().restoreSourceName())
            m_model.backupModel().cancelRestore();
    });

    connect(&m_model, &VaultModel::changed, this, &VaultModuleView::synchronize);
    rebuild();
    m_sheets->setItem(m_model.sessionModel().sheet() ? std::optional(VaultSheetItem{*m_model.sessionModel().sheet()})
                                                     : std::nullopt);
}

VaultModuleView::~VaultModuleView()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

VaultModuleView::Content VaultModuleView::contentFor(bool isUnlocked, bool showingProtection)
{
    if (!isUnlocked)
        return Content::locked;
    return showingProtection ? Content::protection : Content::unlocked;
}

double VaultModuleView::panelHeight(double windowHeight)
{
    return std::max(std::min(windowHeight - 183, 720.0), 480.0);
}

double VaultModuleView::lockedMinimumHeight(double windowHeight)
{
    return std::max(windowHeight - 183, 320.0);
}

const std::optional<VaultSheetItem> &VaultModuleView::shownSheet() const
{
    return m_sheets->item();
}

void VaultModuleView::setWindowHeight(double height)
{
    if (height == m_windowHeight)
        return;
    m_windowHeight = height;
    // The panes take the new height in place: a window made taller while the person types in a text leaves the
    // keyboard, the caret and an open list where they are.
    if (m_unlocked)
        m_unlocked->setPanelHeight(panelHeight(height));
    else if (m_locked && m_body)
        m_body->setMinimumHeight(int(lockedMinimumHeight(height)));
}

void VaultModuleView::synchronize()
{
    const Content content =
        contentFor(m_model.sessionModel().isUnlocked(), m_model.protectionModel().showingProtection());
    const QString subtitle = headerSubtitle();
    const bool bannerWanted = !m_model.sessionModel().isUnlocked() && m_model.documentsModel().hasPendingSave();
    if (content == m_content && m_model.sessionModel().sessionID() == m_builtSession &&
        bannerWanted == bool(m_banner) && subtitle != m_builtSubtitle && content == Content::unlocked) {
        // Only the count changed: the header says it in place. A header made again would stand last in the Tab
        // order and for a screen reader, after the editor, and take its buttons from whoever held them.
        m_header->setSubtitle(subtitle);
        m_builtSubtitle = subtitle;
    } else if (content != m_content || m_model.sessionModel().sessionID() != m_builtSession ||
               subtitle != m_builtSubtitle || bannerWanted != bool(m_banner)) {
        const bool sessionChanged = m_model.sessionModel().sessionID() != m_builtSession && !m_builtSession.isNull();
        rebuild();
        if (sessionChanged)
            if (WorkbenchModalCoordinator *coordinator = WorkbenchModalEnvironment::coordinatorOf(this))
                coordinator->removeStalePresentations();
    } else if (m_locked) {
        m_locked->synchronize();
    }

    const std::optional<QString> notice = m_model.sessionModel().lockedNotice();
    if (notice != m_shownNotice) {
        m_shownNotice = notice;
        if (notice && m_environment.postToast)
            m_environment.postToast(*notice);
    }
    m_sheets->setItem(m_model.sessionModel().sheet() ? std::optional(VaultSheetItem{*m_model.sessionModel().sheet()})
                                                     : std::nullopt);
}

void VaultModuleView::rebuild()
{
    const bool wasProtection = m_content == Content::protection;
    m_content = contentFor(m_model.sessionModel().isUnlocked(), m_model.protectionModel().showingProtection());
    // The protection page and the space take turns in the same page scroller: each starts at its top.
    if (wasProtection != (m_content == Content::protection))
        WorkbenchScrollView::scrollEnclosingToTop(this);
    m_builtSession = m_model.sessionModel().sessionID();
    // The parts below are made anew: a focus held by one of them (the password field Return unlocked from, the back
    // button) would go with it and land on nothing, so the new page takes it over.
    QWidget *focus = QApplication::focusWidget();
    const bool heldFocus = isAncestorOf(focus) || (focus == nullptr && isVisible() && window()->isActiveWindow());
    const auto drop = [this](QWidget *part) {
        if (!part)
            return;
        m_layout->removeWidget(part);
        part->hide();
        part->deleteLater();
    };
    drop(m_header);
    drop(m_banner);
    drop(m_body);
    m_header = nullptr;
    m_banner = nullptr;
    m_body = nullptr;
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    m_locked = nullptr;
    m_unlocked = nullptr;
    m_protection = nullptr;
    WorkbenchFocusReturn::setEntry(this, nullptr);
    setObjectName(m_content == Content::protection ? QStringLiteral("qz.page.vault.protection")
                                                   : QStringLiteral("qz.page.vault"));

    if (m_content == Content::protection) {
        WBPageBack back;
        const bool fromSettings = m_model.protectionModel().protectionFromSettings();
        back.title = fromSettings ? QStringLiteral("隐私与锁定") : QStringLiteral("私密空间");
        back.identifier = QStringLiteral("vault-protection-back");
        back.action = [this, fromSettings] {
            m_model.protectionModel().closeProtectionSettings();
            if (fromSettings && m_environment.returnToSettingsPrivacy)
                m_environment.returnToSettingsPrivacy();
        };
        auto *header = new WBPageHeader(QStringLiteral("保护与备份"),
                                        QStringLiteral("设置锁定规则，保留可恢复的加密备份"), back, nullptr, this);
        m_header = header;
        m_builtSubtitle = headerSubtitle();
        m_layout->addWidget(header);
        auto *page = new VaultProtectionPage(m_model.sessionModel(), m_model.protectionModel(), m_model.backupModel(),
                                             m_environment.postToast, this);
        m_protection = page;
        m_body = page;
        m_layout->addWidget(page, 1);
        // The page starts in its content, as the space starts in its search field.
        if (heldFocus && isVisible()) {
            page->show();
            WorkbenchFocusTakeOver::takeOver(page);
        }
        return;
    }

    m_header = makeHeader();
    m_layout->addWidget(m_header);

    if (m_content == Content::unlocked) {
        m_unlocked = new VaultUnlockedView(m_model.sessionModel(), m_model.documentsModel(), *m_adapter, m_clipboard,
                                           panelHeight(m_windowHeight), this);
        m_body = m_unlocked;
        m_layout->addWidget(m_unlocked, 0);
        m_layout->addStretch(1);
        // The space starts the keyboard on its first step: the title search, or "新建文本" while it holds no text.
        // So does a dialog that opened it (the set-up's "设置密码" took its opener, the locked card, with it): the
        // focus it hands back goes there, not to whichever sidebar control stands where the card's button stood.
        WorkbenchFocusReturn::setEntry(this, m_unlocked->entryControl());
        if (heldFocus && isVisible()) {
            m_unlocked->show();
            // Back from 保护与备份 (its back or Escape), the keyboard returns to the button that opened it.
            QWidget *opener =
                wasProtection ? m_header->findChild<QWidget *>(QStringLiteral("qz.vault.protection.open")) : nullptr;
            if (opener != nullptr) {
                m_header->show();
                opener->setFocus(Qt::OtherFocusReason);
            } else {
                m_unlocked->takeEntryFocus();
            }
        }
        return;
    }
    if (m_model.documentsModel().hasPendingSave()) {
        const bool password = m_model.sessionModel().hasPendingPasswordChange();
        auto *retry =
            new WBButton(password ? QStringLiteral("重试完成") : QStringLiteral("重试保存"), WBButtonStyle(true));
        connect(retry, &QAbstractButton::clicked, this, [this] { m_model.documentsModel().retrySave(); });
        // The warning above the locked card while encrypted changes are held in memory only.
        auto *text = new VaultFormLabel(
            password ? QStringLiteral("密码更改尚未完成，加密资料已保留。请重试完成，之后使用新密码解锁。")
                     : QStringLiteral("最新更改已加密保留，尚未写入磁盘。请重试保存后再退出。"),
            VaultFormLabel::Role::ink, 12);
        text->setWordWrap(true);
        m_banner = new WBWarningBanner(text, retry, 10, this);
        m_banner->setObjectName(QStringLiteral("qz.vault.pending-save"));
        m_layout->addWidget(m_banner);
    }
    m_locked =
        new VaultLockedView(m_model.sessionModel(), m_model.protectionModel(), m_model.backupModel(), *m_adapter);
    m_body = new VaultLockedFrame(m_locked, lockedMinimumHeight(m_windowHeight), this);
    m_layout->addWidget(m_body, 1);
}

QString VaultModuleView::headerSubtitle() const
{
    return m_model.sessionModel().isUnlocked() ? QString::number(m_model.documentsModel().documents().size()) +
                                                     QStringLiteral(" 条文本 · 仅保存在此设备")
                                               : QStringLiteral("独立密码保护，仅在需要时解锁");
}

WBPageHeader *VaultModuleView::makeHeader()
{
    QWidget *trailing = nullptr;
    if (m_content == Content::unlocked) {
        trailing = new QWidget;
        auto *actions = new QHBoxLayout(trailing);
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(8);
        auto *protection = new WBButton(QStringLiteral("保护与备份"), WBButtonStyle(), trailing);
        protection->setLabel({QStringLiteral("保护与备份"), QStringLiteral("checkmark.shield"), {}, {}});
        protection->setObjectName(QStringLiteral("qz.vault.protection.open"));
        connect(protection, &QAbstractButton::clicked, this,
                [this] { m_model.protectionModel().openProtectionSettings(false); });
        actions->addWidget(protection);
        auto *lock = new WBButton(QStringLiteral("锁定"), WBButtonStyle(), trailing);
        lock->setLabel({QStringLiteral("锁定"), QStringLiteral("lock"), {}, {}});
        lock->setObjectName(QStringLiteral("qz.vault.lock.now"));
        connect(lock, &QAbstractButton::clicked, this,
                [this] { m_model.sessionModel().lock(QStringLiteral("已手动锁定")); });
        actions->addWidget(lock);
    }
    m_builtSubtitle = headerSubtitle();
    return new WBPageHeader(QStringLiteral("私密空间"), m_builtSubtitle, std::nullopt, trailing, this);
}

QWidget *VaultModuleView::makeSheet(VaultSheet sheet)
{
    switch (sheet) {
    case VaultSheet::setup:
        return new VaultSetupSheet(m_model.sessionModel(), *m_adapter);
    case VaultSheet::password:
        return new VaultPasswordSheet(m_model.sessionModel(), m_model.protectionModel(), *m_adapter);
    case VaultSheet::passwordHint:
        m_hintClose->setConfirmingDiscard(false);
        return new VaultPasswordHintSheet(m_model.sessionModel(), m_model.protectionModel(), *m_adapter, *m_hintClose,
                                          m_environment.postToast, this);
    case VaultSheet::touchIDDefault:
        return new VaultFingerprintDefaultSheet(m_model.sessionModel(), m_model.protectionModel(),
                                                m_environment.postToast);
    case VaultSheet::backup:
        return new VaultBackupSheet(m_model.sessionModel(), m_model.backupModel(), m_model.documentsModel());
    case VaultSheet::restore:
        return new VaultRestoreSheet(m_model.sessionModel(), m_model.backupModel(), *m_adapter);
    }
    return nullptr;
}

void VaultModuleView::followWindow()
{
    QWidget *window = this->window();
    if (window == this)
        window = nullptr;
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_model.sessionModel().setHostWindow(window);
    if (window) {
        window->installEventFilter(this);
        setWindowHeight(window->frameGeometry().height());
    }
}

bool VaultModuleView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        setWindowHeight(m_window->frameGeometry().height());
    return QWidget::eventFilter(watched, event);
}

bool VaultModuleView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followWindow();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
