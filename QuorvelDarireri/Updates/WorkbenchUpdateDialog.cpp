#include "QuorvelDarireri/Updates/WorkbenchUpdateDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

namespace {

WBText *textLabel(const QString &text, int pixelSize, QFont::Weight weight, WBText::Role role)
{
    auto *label = new WBText(text, pixelSize, role);
    label->setMedium(weight == QFont::Medium);
    return label;
}

/// Makes `block` one element for a screen reader, read as `name`: its parts are not met on their own.
void readAsOneElement(QWidget *block, const QString &name)
{
    block->setAccessibleName(name);
    for (QWidget *part : block->findChildren<QWidget *>())
        WorkbenchDecoration::hideFromAccessibility(part);
}

/// A note's bullet: a filled 3 × 3 circle in the secondary text colour, 8 points down from the row's top.
class NoteBullet final : public QWidget
{
public:
    NoteBullet()
    {
        setFixedSize(3, 11);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkbenchEnvironment::paletteOf(this).secondaryText());
        painter.drawEllipse(QRectF(0, 8, 3, 3));
    }
};

} // namespace

bool WorkbenchUpdateDialog::isParagraphTitle(const QString &title)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    while (graphemes.toNextBoundary() != -1)
        if (++count > 60)
            return true;
    return false;
}

bool WorkbenchUpdateDialog::presentsRelease(AppUpdatePhase phase)
{
    return phase == AppUpdatePhase::available || phase == AppUpdatePhase::readyToInstall;
}

QString WorkbenchUpdateDialog::title(const AppUpdateControlling &updates)
{
    switch (updates.phase()) {
    case AppUpdatePhase::idle:
        return QStringLiteral("检查更新");
    case AppUpdatePhase::checking:
        return QStringLiteral("正在检查更新");
    case AppUpdatePhase::available:
        return updates.release() && updates.release()->informationOnly ? QStringLiteral("更新信息")
                                                                       : QStringLiteral("发现新版本");
    case AppUpdatePhase::downloading:
        return QStringLiteral("正在下载更新");
    case AppUpdatePhase::extracting:
        return QStringLiteral("正在准备更新");
    case AppUpdatePhase::readyToInstall:
        return QStringLiteral("更新已准备好");
    case AppUpdatePhase::installing:
        return QStringLiteral("正在安装更新");
    case AppUpdatePhase::upToDate:
        return QStringLiteral("已是最新版本");
    case AppUpdatePhase::failed:
        return QStringLiteral("更新未能完成");
    case AppUpdatePhase::cancelled:
        return QStringLiteral("更新已取消");
    }
    return {};
}

QString WorkbenchUpdateDialog::detail(const AppUpdateControlling &updates)
{
    switch (updates.phase()) {
    case AppUpdatePhase::idle:
    case AppUpdatePhase::checking:
        return QStringLiteral("检查不会下载或安装更新");
    case AppUpdatePhase::available: {
        const auto &release = updates.release();
        if (release && release->informationOnly) {
            // An install the package manager owns is updated there; the dialog says so instead.
            if (updates.installNotice())
                return QString::fromStdString(*updates.installNotice());
            return QStringLiteral("查看详细说明后再决定是否升级");
        }
        if (release && release->downloadSize && *release->downloadSize > 0)
            return QString::fromStdString(ZazovoruVoda::ByteCount::formatted(std::uint64_t(*release->downloadSize))) +
                   QStringLiteral(" · 下载后再确认安装");
        return QStringLiteral("下载后再确认安装");
    }
    case AppUpdatePhase::downloading:
    case AppUpdatePhase::extracting:
        return QStringLiteral("尚未安装，当前版本不受影响");
    case AppUpdatePhase::readyToInstall:
        return QString::fromStdString(updates.status());
    case AppUpdatePhase::installing:
        return QStringLiteral("已由你确认安装");
    case AppUpdatePhase::upToDate:
        return updates.checksAutomatically() ? QStringLiteral("下次将自动在后台检查")
                                             : QStringLiteral("自动检查已关闭");
    case AppUpdatePhase::failed:
    case AppUpdatePhase::cancelled:
        return QStringLiteral("当前版本仍可继续使用");
    }
    return {};
}

std::vector<WorkbenchUpdateDialog::Button> WorkbenchUpdateDialog::buttons(const AppUpdateControlling &updates)
{
    const Button later{QStringLiteral("稍后"), false, Action::dismiss, QStringLiteral("updates-later")};
    switch (updates.phase()) {
    case AppUpdatePhase::idle:
    case AppUpdatePhase::checking:
        return {{QStringLiteral("取消"), false, Action::cancel, QStringLiteral("updates-cancel")}};
    case AppUpdatePhase::available: {
        const auto &release = updates.release();
        if (release && release->informationOnly) {
            if (release->informationURL)
                return {later, {QStringLiteral("查看详情"), true, Action::openInformation}};
            return {later};
        }
        return {later,
                {QStringLiteral("下载更新"), true, Action::download, QStringLiteral("updates-download"), true,
                 QStringLiteral("arrow.down.to.line")}};
    }
    case AppUpdatePhase::downloading:
    case AppUpdatePhase::extracting:
        if (updates.canCancelUpdate())
            return {{QStringLiteral("取消下载"), false, Action::cancel, QStringLiteral("updates-cancel")},
                    {QStringLiteral("后台继续"), true, Action::dismiss}};
        return {{QStringLiteral("后台继续"), true, Action::dismiss}};
    case AppUpdatePhase::readyToInstall:
        return {later, {QStringLiteral("立即重启"), true, Action::install, QStringLiteral("updates-install")}};
    case AppUpdatePhase::installing:
        if (updates.canRetryInstallation())
            return {later, {QStringLiteral("重试安装"), true, Action::install}};
        return {{QStringLiteral("正在准备"), true, Action::none, QString(), false}};
    case AppUpdatePhase::upToDate:
    case AppUpdatePhase::cancelled:
        return {{QStringLiteral("完成"), true, Action::dismiss}};
    case AppUpdatePhase::failed:
        // What was refused would be refused again: the dialog only closes.
        if (updates.refused())
            return {{QStringLiteral("关闭"), true, Action::dismiss, QStringLiteral("updates-close")}};
        return {later, {QStringLiteral("重试"), true, Action::retry, QStringLiteral("updates-retry")}};
    }
    return {};
}

QString WorkbenchUpdateDialog::progressLine(const AppUpdateControlling &updates)
{
    QString line = QStringLiteral("正在下载 ") +
                   QString::fromStdString(ZazovoruVoda::ByteCount::formatted(updates.downloadedBytes()));
    if (updates.expectedBytes() != 0)
        line +=
            QStringLiteral(" / ") + QString::fromStdString(ZazovoruVoda::ByteCount::formatted(updates.expectedBytes()));
    return line;
}

std::optional<int> WorkbenchUpdateDialog::percentage(const AppUpdateControlling &updates)
{
    if (!updates.progress())
        return std::nullopt;
    return int(std::trunc(*updates.progress() * 100));
}

WorkbenchUpdateDialog::WorkbenchUpdateDialog(AppUpdateControlling &updates,
                                             std::function<void(const QString &)> openLink,
                                             std::function<QWidget *()> makeBrandMark, QWidget *parent)
    : QWidget(parent), m_updates(updates), m_openLink(std::move(openLink))
{
    setObjectName(QStringLiteral("updates-dialog"));
    setAccessibleName(QStringLiteral("软件更新"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    m_footer = new QWidget;
    m_footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(8);
    m_frame = new WorkbenchDialogFrame(
        title(m_updates), [this] { m_updates.dismissDialog(); }, m_body, {m_footer}, 368);
    m_frame->closeButton()->setAccessibleName(QStringLiteral("关闭软件更新"));
    m_frame->closeButton()->setObjectName(QStringLiteral("updates-dialog-close"));
    if (makeBrandMark)
        m_frame->setLeadingMark(makeBrandMark());
    layout->addWidget(m_frame);
    connect(&m_updates, &AppUpdateControlling::stateChanged, this, [this] { rebuild(); });
    rebuild();
}

bool WorkbenchUpdateDialog::press(const QString &label)
{
    for (const Button &button : buttons(m_updates)) {
        if (button.label == label && button.enabled) {
            run(button.action);
            return true;
        }
    }
    return false;
}

void WorkbenchUpdateDialog::run(Action action)
{
    switch (action) {
    case Action::dismiss:
        m_updates.dismissDialog();
        return;
    case Action::cancel:
        m_updates.cancelDownload();
        return;
    case Action::download:
        m_updates.downloadUpdate();
        return;
    case Action::install:
        m_updates.installUpdate();
        return;
    case Action::retry:
        m_updates.retry();
        return;
    case Action::openInformation:
        if (m_openLink && m_updates.release() && m_updates.release()->informationURL)
            m_openLink(QString::fromStdString(*m_updates.release()->informationURL));
        return;
    case Action::none:
        return;
    }
}

QWidget *WorkbenchUpdateDialog::releaseBlock()
{
    const auto &release = *m_updates.release();
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("updates-release-notes"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto *headerBlock = new QWidget;
    headerBlock->setObjectName(QStringLiteral("updates-release-header"));
    auto *header = new QVBoxLayout(headerBlock);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    QStringList headerWords;
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    const QString version = QStringLiteral("v") + QString::fromStdString(release.version);
    const QString pill =
        m_updates.phase() == AppUpdatePhase::readyToInstall ? QStringLiteral("已下载") : QStringLiteral("新版本");
    row->addWidget(textLabel(version, 17, QFont::Medium, WBText::Role::ink));
    row->addWidget(new WBStatusPill(pill, true));
    headerWords << version + QLatin1Char(' ') + pill;
    row->addStretch(1);
    if (release.publishedAt) {
        const QDateTime published = QDateTime::fromMSecsSinceEpoch(qint64(release.publishedAt->unixSeconds() * 1000));
        QLabel *date = textLabel(QString::asprintf("%04d年%02d月%02d日", published.date().year(),
                                                   published.date().month(), published.date().day()),
                                 12, QFont::Normal, WBText::Role::secondary);
        date->setWordWrap(false);
        date->setToolTip(date->text() +
                         QString::asprintf(" %02d:%02d", published.time().hour(), published.time().minute()));
        row->addWidget(date);
        headerWords << date->text();
        headerBlock->setToolTip(date->toolTip());
    }
    header->addLayout(row);
    const QString running = QStringLiteral("当前版本 v") + QString::fromStdString(m_updates.runningVersion());
    header->addWidget(textLabel(running, 11, QFont::Normal, WBText::Role::secondary));
    headerWords << running;
    readAsOneElement(headerBlock, headerWords.join(QStringLiteral("，")));
    column->addWidget(headerBlock);

    if (release.notes.empty()) {
        column->addWidget(textLabel(QStringLiteral("此版本暂未提供更新说明。"), 12, QFont::Normal, WBText::Role::text));
    } else {
        auto *notes = new QVBoxLayout;
        notes->setSpacing(14);
        for (std::size_t index = 0; index < release.notes.size(); ++index) {
            const auto &note = release.notes[index];
            auto *noteBlock = new QWidget;
            noteBlock->setObjectName(QStringLiteral("updates-note-%1-row").arg(index));
            auto *noteRow = new QHBoxLayout(noteBlock);
            noteRow->setContentsMargins(0, 0, 0, 0);
            noteRow->setSpacing(10);
            noteRow->addWidget(new NoteBullet, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            const QString noteTitle = QString::fromStdString(note.title);
            // A long title without detail is a paragraph the notes' clean-up left without heading: body text.
            const bool paragraph = !note.detail && isParagraphTitle(noteTitle);
            WBText *titleLabel = paragraph ? textLabel(noteTitle, 12, QFont::Normal, WBText::Role::text)
                                           : textLabel(noteTitle, 13, QFont::Medium, WBText::Role::ink);
            titleLabel->setObjectName(QStringLiteral("updates-note-%1").arg(index));
            // A note's lines, title and detail alike, stand 5 points apart.
            titleLabel->setLineSpacing(kNoteLineSpacing);
            texts->addWidget(titleLabel);
            if (note.detail && !note.detail->empty()) {
                WBText *detail = textLabel(QString::fromStdString(*note.detail), 12, QFont::Normal, WBText::Role::text);
                detail->setObjectName(QStringLiteral("updates-note-%1-detail").arg(index));
                detail->setLineSpacing(kNoteLineSpacing);
                texts->addWidget(detail);
            }
            noteRow->addLayout(texts, 1);
            readAsOneElement(noteBlock, note.detail && !note.detail->empty()
                                            ? noteTitle + QStringLiteral("，") + QString::fromStdString(*note.detail)
                                            : noteTitle);
            notes->addWidget(noteBlock);
        }
        column->addLayout(notes);
    }
    if (m_updates.phase() == AppUpdatePhase::readyToInstall)
        column->addWidget(textLabel(QStringLiteral("安装前会处理未保存的更改，并重新启动 Quorvel。"), 11, QFont::Normal,
                                    WBText::Role::secondary));
    return block;
}

QWidget *WorkbenchUpdateDialog::taskStatus()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(14);
    if (m_updates.phase() == AppUpdatePhase::downloading) {
        m_bar = new WBProgress(m_updates.progress().value_or(0));
        m_bar->setIndeterminate(!m_updates.progress());
        m_bar->setAccessibleName(QStringLiteral("更新下载进度"));
        column->addWidget(m_bar);
        auto *line = new QHBoxLayout;
        m_bytes = textLabel(progressLine(m_updates), 11, QFont::Normal, WBText::Role::secondary);
        m_bytes->setObjectName(QStringLiteral("updates-task-status"));
        line->addWidget(m_bytes, 1);
        m_percent = textLabel(QString(), 11, QFont::Normal, WBText::Role::secondary);
        if (const auto percent = percentage(m_updates))
            m_percent->setText(QString::asprintf("%d%%", *percent));
        line->addWidget(m_percent);
        column->addLayout(line);
        return block;
    }
    const QString status = QString::fromStdString(m_updates.status());
    if (status != title(m_updates)) {
        QLabel *label = textLabel(QString(), 12, QFont::Normal, WBText::Role::text);
        label->setObjectName(QStringLiteral("updates-task-status"));
        // Why the update failed appears in the open dialog: it is said at once, wherever the focus is.
        if (m_updates.phase() == AppUpdatePhase::failed)
            DarireriAccessibility::setAlertText(label, status);
        label->setText(status);
        column->addWidget(label);
    }
    const AppUpdatePhase phase = m_updates.phase();
    if (phase == AppUpdatePhase::checking || phase == AppUpdatePhase::extracting ||
        phase == AppUpdatePhase::installing) {
        auto *indicator = new WBActivityIndicator;
        indicator->setObjectName(QStringLiteral("updates-activity"));
        indicator->setAccessibleName(title(m_updates));
        column->addWidget(indicator);
    }
    return block;
}

bool WorkbenchUpdateDialog::event(QEvent *event)
{
    // The texts take the look's colours: a new look builds the content again once it has reached every widget.
    if (event->type() == WorkbenchEnvironment::changeEventType() && !m_rebuildQueued) {
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_rebuildQueued = false;
                rebuild(true);
            },
            Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

WorkbenchUpdateDialog::Shown WorkbenchUpdateDialog::shownOf(const AppUpdateControlling &updates)
{
    Shown shown;
    shown.phase = updates.phase();
    shown.title = title(updates);
    shown.detail = detail(updates);
    shown.status = QString::fromStdString(updates.status());
    shown.buttons = buttons(updates);
    shown.runningVersion = updates.runningVersion();
    if (presentsRelease(updates.phase()))
        shown.release = updates.release();
    return shown;
}

void WorkbenchUpdateDialog::rebuild(bool restyle)
{
    // Most changes while downloading are progress ticks: those move the bar and the texts of what is shown.
    const bool downloading = m_updates.phase() == AppUpdatePhase::downloading;
    Shown shown = shownOf(m_updates);
    const bool sameButtons = m_shown && shown.buttons == m_shown->buttons;
    if (!restyle && downloading && m_showsDownload && sameButtons && m_bar && m_bytes && m_percent) {
        m_bar->setValue(m_updates.progress().value_or(0));
        m_bar->setIndeterminate(!m_updates.progress());
        m_bytes->setContent(progressLine(m_updates));
        const auto percent = percentage(m_updates);
        m_percent->setContent(percent ? QString::asprintf("%d%%", *percent) : QString());
        m_shown = std::move(shown);
        return;
    }
    // The controller tells its state again for changes the dialog does not show (the engine's own state, each step
    // of an extraction): remaking the same content would take the button the person stands on from them.
    if (!restyle && !downloading && m_shown && shown == *m_shown)
        return;
    m_showsDownload = downloading;
    m_shown = std::move(shown);
    // A keyboard user who stood on a control that is about to go stays in the dialog: on the same button when the
    // phase keeps its buttons, else on the new phase's, never on the page behind.
    QWidget *focused = QApplication::focusWidget();
    const bool focusGoes = focused != nullptr && (m_body->isAncestorOf(focused) || m_footer->isAncestorOf(focused));
    const WorkbenchRemake::Held held(sameButtons ? m_footer.data() : nullptr);
    // What was shown may hold the button being pressed right now: it goes on the next turn. The frame stays, so
    // the modal keeps its place while the update moves on.
    for (QWidget *holder : {m_body.data(), m_footer.data()}) {
        while (QLayoutItem *item = holder->layout()->takeAt(0)) {
            if (QWidget *widget = item->widget())
                WorkbenchRemake::retire(widget);
            delete item;
        }
    }
    m_frame->titleLabel()->setText(title(m_updates));
    m_frame->setAccessibleName(title(m_updates));
    m_body->layout()->addWidget(presentsRelease(m_updates.phase()) && m_updates.release() ? releaseBlock()
                                                                                          : taskStatus());

    QLabel *explanation = textLabel(detail(m_updates), 11, QFont::Normal, WBText::Role::secondary);
    explanation->setObjectName(QStringLiteral("updates-detail"));
    explanation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *footer = static_cast<QHBoxLayout *>(m_footer->layout());
    footer->addWidget(explanation, 1);
    QList<WBButton *> actions;
    for (const Button &button : buttons(m_updates)) {
        auto *made = new WBButton(button.label, WBButtonStyle(button.primary, false, false));
        actions.append(made);
        if (!button.symbol.isEmpty()) {
            WBButtonLabel label;
            label.text = button.label;
            label.symbol = button.symbol;
            made->setLabel(label);
        }
        made->setAccessibleName(button.label);
        if (!button.identifier.isEmpty())
            made->setObjectName(button.identifier);
        made->setEnabled(button.enabled);
        const Action action = button.action;
        connect(made, &WBButton::clicked, this, [this, action] { run(action); });
        footer->addWidget(made);
    }
    if (focusGoes && held.restore(m_footer) == nullptr)
        focusActions(actions);
    // A short task keeps the dialog at its usual height; a release takes the height of its notes.
    setMinimumHeight(presentsRelease(m_updates.phase()) ? 0 : 214);
    updateGeometry();
}

void WorkbenchUpdateDialog::focusActions(const QList<WBButton *> &actions)
{
    // The phase's last enabled button is its primary one; a phase whose only button waits leaves the close button.
    for (auto button = actions.crbegin(); button != actions.crend(); ++button) {
        if ((*button)->isEnabled()) {
            // Shown now rather than on the layout's next turn, so that it can take the focus at once.
            (*button)->show();
            (*button)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_frame->closeButton()->setFocus(Qt::OtherFocusReason);
}

} // namespace QuorvelDarireri
