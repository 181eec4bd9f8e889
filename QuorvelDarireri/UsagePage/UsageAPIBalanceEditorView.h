#pragma once

#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

class APIBalanceModel;
class ProviderUsagePresentation;
class UsageAPIBalanceEditor;
class UsageCategoryPicker;
class UsagePresentationModel;
class WBButton;
class WBSettingSwitch;
class WBText;
class WBTextField;

/// The body of the DeepSeek connection editor (`qz.usage.api-editor`) over one `UsageAPIBalanceEditor`: the
/// connection's name, a key field that keeps the stored key while left empty, the card's category, whether the
/// overview shows it, the line of a save under way and the error line. "验证并保存" verifies and stores, then shows
/// the source's detail page; "取消" and the frame's own dismissal go through the page's close request, which asks
/// before edits are dropped and waits while a save runs.
class UsageAPIBalanceEditorView final : public QWidget
{
    Q_OBJECT

public:
    UsageAPIBalanceEditorView(UsageAPIBalanceEditor &editor, APIBalanceModel *api,
                              ProviderUsagePresentation &presentation, UsagePresentationModel *appearance,
                              QWidget *parent = nullptr);

    /// The dialog frame around a new view, its actions in the frame's row.
    static QWidget *dialog(UsageAPIBalanceEditor &editor, APIBalanceModel *api, ProviderUsagePresentation &presentation,
                           UsagePresentationModel *appearance);

    void save();
    QList<QWidget *> actions() const;

private:
    void synchronize();

    QPointer<UsageAPIBalanceEditor> m_editor;
    QPointer<APIBalanceModel> m_api;
    QPointer<ProviderUsagePresentation> m_presentation;
    QPointer<UsagePresentationModel> m_appearance;
    WBTextField *m_name;
    WBTextField *m_secret;
    UsageCategoryPicker *m_category;
    WBSettingSwitch *m_visible;
    WBText *m_progress;
    WBText *m_error;
    WBButton *m_cancel;
    WBButton *m_save;
};

} // namespace QuorvelDarireri
