#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchTopEntryRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

namespace QuorvelDarireri {

namespace {

constexpr std::array kTopEntryChoices{WorkbenchTopEntryRow::Choice::summary, WorkbenchTopEntryRow::Choice::workbench,
                                      WorkbenchTopEntryRow::Choice::disabled};

} // namespace

QString WorkbenchTopEntryRow::rawValue(Choice choice)
{
    switch (choice) {
    case Choice::summary:
        return QStringLiteral("summary");
    case Choice::workbench:
        return QStringLiteral("workbench");
    case Choice::disabled:
        return QStringLiteral("disabled");
    }
    return {};
}

std::optional<WorkbenchTopEntryRow::Choice> WorkbenchTopEntryRow::choiceFromRawValue(const QString &raw)
{
    for (const Choice choice : kTopEntryChoices)
        if (rawValue(choice) == raw)
            return choice;
    return std::nullopt;
}

QString WorkbenchTopEntryRow::title(Choice choice)
{
    switch (choice) {
    case Choice::summary:
        return QStringLiteral("迷你信息面板");
    case Choice::workbench:
        return QStringLiteral("直接展开工作台");
    case Choice::disabled:
        return QStringLiteral("关闭");
    }
    return {};
}

WorkbenchTopEntryRow::Choice WorkbenchTopEntryRow::choiceOf(const WorkbenchTopEntryPreferences &preferences)
{
    if (!preferences.enabled)
        return Choice::disabled;
    return preferences.mode == WorkbenchTopEntryMode::summary ? Choice::summary : Choice::workbench;
}

void WorkbenchTopEntryRow::write(WorkbenchTopEntrySettingsController &controller, Choice choice)
{
    if (choice == Choice::disabled) {
        controller.setEnabled(false);
        return;
    }
    controller.setMode(choice == Choice::summary ? WorkbenchTopEntryMode::summary : WorkbenchTopEntryMode::workbench);
    // An entry that was off stays off when its mode could not be saved.
    if (controller.error().has_value())
        return;
    controller.setEnabled(true);
}

WorkbenchTopEntryRow::WorkbenchTopEntryRow(WorkbenchTopEntrySettingsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller)
{
    // A row spans its card as every setting row does; the card lays a widget that does not expand at its own width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&controller, &WorkbenchTopEntrySettingsController::changed, this, [this] {
        if (!m_writing)
            rebuild();
    });
    rebuild();
}

void WorkbenchTopEntryRow::writeThenRebuild(const std::function<void()> &write)
{
    // A choice may publish two changes (the mode, then the switch): each remake would take the keyboard from the
    // row made a moment before, which the window has not shown yet.
    m_writing = true;
    write();
    m_writing = false;
    // The row shows what is stored, also when the save was refused and nothing was published.
    rebuild();
}

bool WorkbenchTopEntryRow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The warning colour of a pending error follows the look, also the one of the page the row joined.
    if ((event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::Show) && m_controller &&
        m_controller->error().has_value())
        rebuild();
    return handled;
}

void WorkbenchTopEntryRow::rebuild()
{
    if (!m_controller)
        return;
    const std::optional<QString> error = m_controller->error();
    const Choice choice = choiceOf(m_controller->preferences());
    QList<WBSelectOption> options;
    for (const Choice option : kTopEntryChoices)
        options.append({rawValue(option), title(option)});
    auto *select = new WBSelect(QStringLiteral("顶部入口"), rawValue(choice), options);
    select->setObjectName(QStringLiteral("qz.settings.top-entry"));
    select->setFixedWidth(174);
    QPointer<WorkbenchTopEntrySettingsController> controller = m_controller;
    connect(select, &WBSelect::selectionChanged, this, [this, controller](const QVariant &value) {
        if (!controller)
            return;
        writeThenRebuild([controller, value] {
            if (const std::optional<Choice> chosen = choiceFromRawValue(value.toString()); chosen && controller)
                write(*controller, *chosen);
        });
    });

    // A session without a global pointer cannot have the entry at all; that outranks a save error.
    const std::optional<QString> unavailable = m_controller->unavailableReason();
    if (unavailable)
        select->setEnabled(false);
    QWidget *trailing = select;
    if (m_controller->offersRebuild() && !unavailable) {
        trailing = new QWidget;
        auto *actions = new QHBoxLayout(trailing);
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(8);
        auto *rebuildButton = new WBButton(QStringLiteral("以默认设置重建"));
        rebuildButton->setObjectName(QStringLiteral("qz.settings.top-entry.rebuild"));
        connect(rebuildButton, &QAbstractButton::clicked, this, [this, controller] {
            if (!controller)
                return;
            writeThenRebuild([controller] {
                if (controller)
                    controller->rebuildWithDefaults();
            });
        });
        actions->addWidget(rebuildButton);
        actions->addWidget(select);
    }

    WBSettingRow::Options rowOptions;
    rowOptions.showsDivider = true;
    if (error || unavailable)
        rowOptions.subtitleColor = WorkbenchEnvironment::paletteOf(this).warning();
    const QString subtitle =
        unavailable.value_or(error.value_or(QStringLiteral("靠近屏幕顶部，查看简要信息或进入工作台")));
    auto *row = new WBSettingRow(QStringLiteral("顶部入口"), subtitle, trailing, rowOptions);
    // A refused save shows in the row while the focus stays on the select: said as it appears.
    if (error && !unavailable)
        DarireriAccessibility::setAlertText(row->textBlock(), row->title() + QStringLiteral("：") + subtitle);
    // Every choice remakes the row: the control that held the keyboard, or the pop-up's select it was chosen in, gets
    // it again in the new row, shown at once, so a keyboard user stays on the select instead of the window handing
    // the keyboard to its first control when it is active again.
    QPointer<WBSettingRow> old = m_row;
    const WorkbenchRemake::Held held = old ? WorkbenchRemake::Held(old) : WorkbenchRemake::Held();
    m_row = row;
    m_select = select;
    m_layout->addWidget(row);
    if (old) {
        m_layout->removeWidget(old);
        WorkbenchRemake::retire(old);
    }
    held.restore(row);
    Q_EMIT remade();
}

} // namespace QuorvelDarireri
