/*
 * Builds and refreshes the widgets that usage card editors share: a frame whose dismissal is
 * routed to a chosen presentation method, a labelled switch row, and a draft shown in controls
 * that already exist. The functions keep no state; the caller holds the returned widgets and hands
 * them back when the draft is to be shown again.
 */
#include "QuorvelDarireri/UsagePage/UsageCardEditorParts.h"

#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri::UsageCardEditorParts {

QWidget *dialog(const QString &title, const QString &identifier, ProviderUsagePresentation &presentation,
                void (ProviderUsagePresentation::*close)(), QWidget *view, const QList<QWidget *> &actions)
{
    auto *frame = new WorkbenchDialogFrame(
        title,
        [presentation = QPointer(&presentation), close] {
            // The frame may outlive the presentation; the guarded pointer then turns a late
            // dismissal into nothing.
            if (presentation)
                (presentation->*close)();
        },
        view, actions);
    frame->setObjectName(identifier);
    // Return in a field saves, as the primary button does.
    frame->setDefaultToPrimaryAction();
    return frame;
}

WBSettingSwitch *overviewSwitch(bool on, const QString &identifier, QVBoxLayout *column, QWidget *parent)
{
    auto *visible = new WBSettingSwitch(QStringLiteral("在概览中显示"), on, parent);
    visible->setObjectName(identifier);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(visible);
    row->addWidget(new WBText(QStringLiteral("在概览中显示"), 12, WBText::Role::ink, false, parent));
    // The stretch takes the leftover width, so the switch and its label stay together at the
    // leading edge.
    row->addStretch(1);
    column->addLayout(row);
    return visible;
}

void showDraft(const std::string &name, const ZazovoruVoda::UsageCardAppearance &display, WBTextField *nameField,
               UsageCategoryPicker *category, WBSettingSwitch *visible)
{
    if (nameField->text() != QString::fromStdString(name))
        nameField->setText(QString::fromStdString(name));
    category->setSelection(display.categoryID);
    visible->setOn(display.visible);
}

} // namespace QuorvelDarireri::UsageCardEditorParts
