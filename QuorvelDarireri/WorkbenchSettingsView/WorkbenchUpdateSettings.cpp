/*
 * Shows what the update controller publishes on one settings card and passes each click or pick
 * back to it. stateChanged leads to rebuild(), which makes the card through build() the first time
 * and afterwards only writes new values into the same controls. A control never changes what is
 * shown by itself; the display follows when the controller announces the result. The static text
 * functions take the controller and the time as arguments, so they need no card. Once the
 * controller is destroyed, rebuild() takes the card down and the control pointers become null.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchUpdateSettings.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsRows.h"

#include <QAccessible>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::UpdateMode;

namespace {

/// The time on `clock` in the machine's zone, as the status line spells it.
QDateTime localNowOn(const ZazovoruVoda::WallClock *clock)
{
    // The clock gives seconds with a fraction, so they are scaled before rounding: 1.2346 s
    // becomes 1234.6 and then 1235 ms. Without a zone argument QDateTime uses local time.
    return QDateTime::fromMSecsSinceEpoch(std::llround(ZazovoruVoda::nowOn(clock).unixSeconds() * 1000));
}

} // namespace

QString WorkbenchUpdateSettings::modeTitle(UpdateMode mode)
{
    // The view carries its own length, which is passed on instead of relying on a terminating
    // zero.
    const std::string_view text = ZazovoruVoda::UpdateModes::title(mode);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString WorkbenchUpdateSettings::modeDetail(UpdateMode mode)
{
    switch (mode) {
    case UpdateMode::manual:
        return QStringLiteral("只在你点击「检查更新」时联网。");
    case UpdateMode::notify:
        return QStringLiteral("每 24 小时检查一次，发现新版后显示标记。由你决定何时下载。");
    case UpdateMode::install:
        return QStringLiteral("每 24 小时检查一次，自动下载新版，在你正常退出时安装。");
    }
    // Reached only by a number cast to UpdateMode that is none of the three; the row then gets an
    // empty subtitle.
    return {};
}

QString WorkbenchUpdateSettings::checkTimeText(const QDateTime &date, const QDateTime &now)
{
    const QDate day = date.date();
    const QTime time = date.time();
    const QString clock = QString::asprintf("%02d:%02d", time.hour(), time.minute());
    // Only the years are compared, not the distance in time: a check on 31 December seen on 1
    // January already gets the long form. Both arguments should be in the same zone, as
    // versionStatusText() arranges, or the years may differ around midnight.
    if (day.year() == now.date().year())
        return QStringLiteral("%1月%2日 ").arg(day.month()).arg(day.day()) + clock;
    return QString::asprintf("%04d年%02d月%02d日 ", day.year(), day.month(), day.day()) + clock;
}

QString WorkbenchUpdateSettings::versionStatusText(const AppUpdateControlling &updates, const QDateTime &now)
{
    const QString status = QString::fromStdString(updates.status());
    // An error outranks everything below: its text stands alone, without the time of the last
    // check.
    if (updates.hasError())
        return status;
    const AppUpdatePhase phase = updates.phase();
    // Only in these phases may the time of the last check replace the controller's status. In any
    // other phase, or before a first check, the status itself is shown.
    const bool settled =
        phase == AppUpdatePhase::idle || phase == AppUpdatePhase::upToDate || phase == AppUpdatePhase::cancelled;
    if (!settled || !updates.lastChecked())
        return status;
    // The instant is put in the zone of `now`, so day, hour and year are read from the same
    // calendar that checkTimeText() compares with.
    const QDateTime checked =
        QDateTime::fromMSecsSinceEpoch(qint64(updates.lastChecked()->unixSeconds() * 1000), now.timeZone());
    const QString text = QStringLiteral("上次检查 ") + checkTimeText(checked, now);
    // With a check at 09:07 on 5 March of this year, upToDate gives "已是最新版本 · 上次检查 3月5日 09:07",
    // while idle and cancelled give only the part from "上次检查" on.
    return phase == AppUpdatePhase::upToDate ? QStringLiteral("已是最新版本 · ") + text : text;
}

QString WorkbenchUpdateSettings::versionTitle(const AppUpdateControlling &updates)
{
    return QStringLiteral("Quorvel v") + QString::fromStdString(updates.runningVersion());
}

WorkbenchUpdateSettings::WorkbenchUpdateSettings(AppUpdateControlling &updates, const ZazovoruVoda::WallClock *clock,
                                                 QWidget *parent)
    : QWidget(parent), m_updates(&updates), m_clock(clock)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_changes = connect(&updates, &AppUpdateControlling::stateChanged, this, [this] { rebuild(); });
    // QPointers to an object are already null when it emits destroyed, so this call finds
    // m_updates empty and takes the card down.
    connect(&updates, &QObject::destroyed, this, [this] { rebuild(); });
    rebuild();
}

bool WorkbenchUpdateSettings::event(QEvent *event)
{
    // The status line's warning colour is the look's: a new look colours it again, once the look has reached every
    // widget.
    if (event->type() == WorkbenchEnvironment::changeEventType() && !m_rebuildQueued) {
        // One look change may deliver several events before the queued call runs; the flag folds
        // them into a single rebuild.
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the rebuild, so a change event raised during it can queue another
                // one. The call is bound to `this`, so Qt drops it if the widget goes first.
                m_rebuildQueued = false;
                rebuild();
            },
            Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void WorkbenchUpdateSettings::rebuild()
{
    if (!m_updates) {
        // The old card may be the one whose button or select is being used right now: it goes on the next turn.
        if (m_card) {
            m_card->hide();
            layout()->removeWidget(m_card);
            m_card->deleteLater();
            m_card = nullptr;
        }
        // These controls live inside the card and are deleted with it. Clearing the plain pointers
        // now keeps the accessors from handing out widgets that are about to go.
        m_check = nullptr;
        m_mode = nullptr;
        m_versionRow = nullptr;
        m_modeRow = nullptr;
        return;
    }
    if (!m_card)
        build();

    const bool hasRelease = m_updates->release().has_value();
    const QString checkTitle = hasRelease ? QStringLiteral("查看更新") : QStringLiteral("检查更新");
    // The label is touched only when its wording changes, and the accessible name moves with it so
    // that a screen reader hears what is drawn.
    if (m_check->label().text != checkTitle) {
        WBButtonLabel label = m_check->label();
        label.text = checkTitle;
        m_check->setLabel(label);
        m_check->setAccessibleName(checkTitle);
    }
    // With a release in hand the click only shows it, so the button stays usable even while the
    // controller cannot start a check.
    m_check->setEnabled(hasRelease || m_updates->canCheck());

    // Must come before the alert text below, which reads the subtitle back from the row.
    m_versionRow->setSubtitle(versionStatusText(*m_updates, localNowOn(m_clock)));
    // A failed check shows here while the focus stays on "检查更新": said as it appears, and read as the row's
    // plain text again once the check succeeds.
    QWidget *versionText = m_versionRow->textBlock();
    if (m_updates->hasError()) {
        DarireriAccessibility::setAlertText(versionText,
                                            m_versionRow->title() + QStringLiteral("：") + m_versionRow->subtitle());
    } else if (DarireriAccessibility::role(versionText) == QAccessible::AlertMessage) {
        // Only a row that was an alert is turned back, so ordinary refreshes leave its role and
        // name alone.
        DarireriAccessibility::setRole(versionText, QAccessible::StaticText);
        versionText->setAccessibleName(m_versionRow->title());
    }
    m_versionRow->setSubtitleColor(
        m_updates->hasError() ? std::optional<QColor>(WorkbenchEnvironment::paletteOf(this).warning()) : std::nullopt);

    // The option values made in build() are the modes cast to int, so the same cast finds the
    // matching entry here.
    m_mode->setSelection(int(m_updates->mode()));
    m_mode->setEnabled(m_updates->hasValidFeedConfiguration());
    m_modeRow->setSubtitle(modeDetail(m_updates->mode()));
}

void WorkbenchUpdateSettings::build()
{
    m_card = WorkbenchSettingsRows::card(QStringLiteral("软件更新"), QStringLiteral("arrow.down.circle"));
    m_card->setObjectName(QStringLiteral("qz.settings.updates"));

    m_check = new WBButton(QStringLiteral("检查更新"), WBButtonStyle(false, false, true));
    m_check->setObjectName(QStringLiteral("updates-check"));
    m_check->setAccessibleName(m_check->label().text);
    connect(m_check, &WBButton::clicked, this, [this] {
        // A release in hand is shown, never checked for a second time.
        if (!m_updates)
            return;
        if (m_updates->release())
            m_updates->showUpdates();
        else
            m_updates->checkForUpdatesNow();
    });

    WBSettingRow::Options version;
    version.showsDivider = false;
    version.textIdentifier = QStringLiteral("updates-current-version");
    // The subtitle starts empty because rebuild(), the caller, fills it in right after build()
    // returns.
    m_versionRow = new WBSettingRow(versionTitle(*m_updates), QString(),
                                    WorkbenchSettingsRows::horizontallyFixed(m_check), version);
    m_card->addContent(m_versionRow);

    QList<WBSelectOption> modes;
    for (const UpdateMode mode : {UpdateMode::manual, UpdateMode::notify, UpdateMode::install})
        modes.append({int(mode), modeTitle(mode)});
    m_mode = new WBSelect(QStringLiteral("更新方式"), int(m_updates->mode()), modes);
    m_mode->setObjectName(QStringLiteral("updates-automatic"));
    m_mode->setFixedWidth(174);
    connect(m_mode, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        // The mode is copied out here, since the queued call runs after the signal's `value`
        // reference may have ended.
        const UpdateMode chosen = UpdateMode(value.toInt());
        // Reached on the next turn, once the select has finished with the user's pick.
        QMetaObject::invokeMethod(
            this,
            [this, chosen] {
                // The controller may have gone between the pick and this turn.
                if (m_updates)
                    m_updates->chooseMode(chosen);
            },
            Qt::QueuedConnection);
    });
    m_modeRow = WorkbenchSettingsRows::row(QStringLiteral("更新方式"), modeDetail(m_updates->mode()), m_mode, true);
    m_card->addContent(m_modeRow);
    layout()->addWidget(m_card);
}

} // namespace QuorvelDarireri
