#pragma once

#include <QString>

class QWidget;

namespace QuorvelDarireri {

class WBCard;
class WBSelect;
class WBSettingRow;
class WBSettingSwitch;

/// The pieces every settings tab is made of: a card of rows (spacing 0, insets 14), a row whose trailing control
/// keeps its ideal width, the mini switch tinted with the accent and the 174-point select.
namespace WorkbenchSettingsRows {

WBCard *card(const QString &title, const QString &symbol);
/// The first row of a card has no divider, every later one has.
WBSettingRow *row(const QString &title, const QString &subtitle, QWidget *trailing, bool divider);
/// A switch whose hidden label is `title`; `identifier` becomes its object name.
WBSettingSwitch *settingSwitch(const QString &title, const QString &identifier, bool on);
/// `trailing` fixed to its ideal width, its height left to the row.
QWidget *horizontallyFixed(QWidget *trailing);

} // namespace WorkbenchSettingsRows

} // namespace QuorvelDarireri
