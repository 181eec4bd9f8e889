/*
 * Builds cards, rows and switches with uniform measures for the settings tabs, handing each back
 * as a new widget without a parent, so the caller has to place it.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsRows.h"

#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"

#include <QVBoxLayout>

namespace QuorvelDarireri::WorkbenchSettingsRows {

WBCard *card(const QString &title, const QString &symbol)
{
    auto *card = new WBCard(title, symbol, 0, QMarginsF(14, 14, 14, 14));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return card;
}

WBSettingRow *row(const QString &title, const QString &subtitle, QWidget *trailing, bool divider)
{
    WBSettingRow::Options options;
    options.showsDivider = divider;
    // A null trailing control is legal and must bypass horizontallyFixed, which dereferences its
    // argument.
    return new WBSettingRow(title, subtitle, trailing != nullptr ? horizontallyFixed(trailing) : nullptr, options);
}

WBSettingSwitch *settingSwitch(const QString &title, const QString &identifier, bool on)
{
    auto *control = new WBSettingSwitch(title, on);
    control->setObjectName(identifier);
    return control;
}

QWidget *horizontallyFixed(QWidget *trailing)
{
    // Copied, changed and set back, so the vertical policy stays as the control had it.
    QSizePolicy policy = trailing->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Fixed);
    trailing->setSizePolicy(policy);
    return trailing;
}

} // namespace QuorvelDarireri::WorkbenchSettingsRows
