#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationList.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingGroup.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBusyFocus.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace QuorvelDarireri {

class WorkbenchBindingEditor;
struct WorkbenchBindingDraft;

/// The content of the binding editor's dialog: the row of target groups, the target section of the current kind,
/// the switch of the more-options section, that section when open, and the error line. It holds no state: it
/// shows the editor's and the settings model's, and writes only through the editor's operations. Disabled as a
/// whole while a file chooser of the model is open.
class WorkbenchBindingTargetForm final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchBindingTargetForm(WorkbenchBindingEditor &editor, QWidget *parent = nullptr);

    /// The four group buttons, in the order "应用", "网址", "文件", "动作".
    const std::vector<WBButton *> &groupButtons() const { return m_groupButtons; }
    /// The text fields on screen, each with the draft field it edits.
    std::vector<std::pair<WBTextField *, std::string WorkbenchBindingDraft::*>> fields() const;
    WBTextField *field(std::string WorkbenchBindingDraft::*draftField) const;
    /// The application section's parts (none for other kinds).
    QLineEdit *searchField() const { return m_search; }
    WorkbenchBindingApplicationList *applicationList() const { return m_list; }
    WorkbenchScrollView *applicationScroll() const { return m_listScroll; }
    /// "目标类型" or "动作类型" (none for the application and web kinds).
    WBSelect *kindSelect() const { return m_kindSelect; }
    /// "已有快捷指令", shown once Shortcuts are listed.
    WBSelect *shortcutSelect() const { return m_shortcutSelect; }
    /// "显示名称与更多选项" / "收起目标选项".
    WBButton *moreOptionsButton() const { return m_moreOptions; }
    /// "完整目标选项" while the options section is open.
    WBButton *advancedButton() const { return m_advanced; }
    WorkbenchBindingText *errorText() const { return m_error; }
    /// The hint under the target section ("可在网址路径或查询中使用 {变量}，打开时会要求填写。" ...); none without one.
    WorkbenchBindingText *hintText() const { return m_hint; }
    /// The captions of the section and of the options, top to bottom.
    QStringList captions() const;

protected:
    bool event(QEvent *event) override;

private:
    void buildSection();
    void buildOptions();
    /// Chains the form's controls in the order of its column, top to bottom: the section and the options are made
    /// anew as they change, and would otherwise come last in the window's Tab order.
    void orderTabs();
    void synchronise();
    void refreshApplications();
    void errorChanged();
    WBTextField *addDraftField(QVBoxLayout *column, const QString &caption, const QString &placeholder,
                               std::string WorkbenchBindingDraft::*draftField, bool option = false);
    void addPathSection(QVBoxLayout *column);
    void addKindSelect(QVBoxLayout *column);

    WorkbenchBindingEditor &m_editor;
    QVBoxLayout *m_column = nullptr;
    /// The form waits while a chooser it opened is up; "选择…" has the focus back when the chooser closes.
    WorkbenchBusyFocus m_pickerFocus;
    std::vector<WBButton *> m_groupButtons;
    QWidget *m_section = nullptr;
    QWidget *m_options = nullptr;
    WBButton *m_moreOptions = nullptr;
    WorkbenchBindingText *m_error = nullptr;
    std::vector<std::pair<WBTextField *, std::string WorkbenchBindingDraft::*>> m_fields;
    std::vector<std::pair<WBTextField *, std::string WorkbenchBindingDraft::*>> m_optionFields;
    QPointer<QLineEdit> m_search;
    QPointer<WorkbenchBindingApplicationList> m_list;
    QPointer<WorkbenchScrollView> m_listScroll;
    QPointer<WBSelect> m_kindSelect;
    QPointer<WBSelect> m_shortcutSelect;
    QPointer<WBButton> m_advanced;
    QPointer<WorkbenchBindingText> m_hint;
    std::string m_listedQuery;
    std::size_t m_listedShortcuts = 0;
    bool m_optionsShown = false;
};

} // namespace QuorvelDarireri
