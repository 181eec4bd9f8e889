#pragma once

#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryPicker.h"

#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <string>

class QVBoxLayout;
class QWidget;

namespace QuorvelDarireri {

class ProviderUsagePresentation;
class WBTextField;

/// What the editors of one usage card (the AI card, the DeepSeek connection) build alike: their dialog frame, the
/// "在概览中显示" row, and the card's name, category and overview switch following the editor's draft.
namespace UsageCardEditorParts {

/// The dialog frame `identifier` around `view`, its actions in the frame's row; the frame's own dismissal goes
/// through `close` of the page's presentation while that still lives.
QWidget *dialog(const QString &title, const QString &identifier, ProviderUsagePresentation &presentation,
                void (ProviderUsagePresentation::*close)(), QWidget *view, const QList<QWidget *> &actions);

/// The overview switch `identifier` at `on`, on a row of its own in `column` beside its label.
WBSettingSwitch *overviewSwitch(bool on, const QString &identifier, QVBoxLayout *column, QWidget *parent);

/// Shows the draft's name, category and visibility; the name field is left alone while it already reads the name,
/// so typing keeps its cursor.
void showDraft(const std::string &name, const ZazovoruVoda::UsageCardAppearance &display, WBTextField *nameField,
               UsageCategoryPicker *category, WBSettingSwitch *visible);

/// The category picker and the overview switch change the editor's display, for as long as `context` lives.
template <typename Editor>
void followDisplayControls(QObject *context, Editor *editor, UsageCategoryPicker *category, WBSettingSwitch *visible)
{
    QObject::connect(category, &UsageCategoryPicker::selectionChanged, context,
                     [editor = QPointer<Editor>(editor)](const std::string &id) {
                         ZazovoruVoda::UsageCardAppearance display = editor->display();
                         display.categoryID = id;
                         editor->setDisplay(display);
                     });
    QObject::connect(visible, &WBSettingSwitch::switched, context, [editor = QPointer<Editor>(editor)](bool on) {
        ZazovoruVoda::UsageCardAppearance display = editor->display();
        display.visible = on;
        editor->setDisplay(display);
    });
}

} // namespace UsageCardEditorParts
} // namespace QuorvelDarireri
