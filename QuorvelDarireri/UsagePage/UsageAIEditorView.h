#pragma once

#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

class AIUsageStatisticsSource;
class ProviderUsagePresentation;
class UsageAIEditor;
class UsageCategoryPicker;
class UsageIconPicker;
class UsagePresentationModel;
class UsageSourceIcon;
class WBButton;
class WBSelect;
class WBSettingSwitch;
class WBText;
class WBTextField;

/// The body of "编辑 AI 卡片" (`qz.usage.ai-editor`) over one `UsageAIEditor`: the card name, its category, the
/// declared plan, the icon, whether the overview shows it, a preview of the card's title row and the error line.
/// "保存" stores the plan and the display together and closes; "取消" and the frame's own dismissal go through the
/// page's close request, which asks before edits are dropped.
class UsageAIEditorView final : public QWidget
{
    Q_OBJECT

public:
    UsageAIEditorView(AIUsageStatisticsSource *ai, UsageAIEditor &editor, ProviderUsagePresentation &presentation,
                      UsagePresentationModel *appearance, QWidget *parent = nullptr);

    /// The dialog frame around a new view, its actions in the frame's row.
    static QWidget *dialog(AIUsageStatisticsSource *ai, UsageAIEditor &editor, ProviderUsagePresentation &presentation,
                           UsagePresentationModel *appearance);

    void save();
    QList<QWidget *> actions() const;
    WBText *errorLine() const { return m_error; }
    WBText *previewTitle() const { return m_previewTitle; }

private:
    void synchronize();

    QPointer<AIUsageStatisticsSource> m_ai;
    QPointer<UsageAIEditor> m_editor;
    QPointer<ProviderUsagePresentation> m_presentation;
    QPointer<UsagePresentationModel> m_appearance;
    WBTextField *m_name;
    UsageCategoryPicker *m_category;
    WBSelect *m_plan;
    UsageIconPicker *m_icon;
    WBSettingSwitch *m_visible;
    QWidget *m_previewIconHost;
    UsageSourceIcon *m_previewIcon = nullptr;
    WBText *m_previewTitle;
    WBText *m_error;
    WBButton *m_cancel;
    WBButton *m_save;
};

} // namespace QuorvelDarireri
