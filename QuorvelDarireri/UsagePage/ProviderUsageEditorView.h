#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

namespace QuorvelDarireri {

class ProviderUsageEditor;
class ProviderUsageModel;
class ProviderUsagePresentation;
class UsagePresentationModel;
class WBButton;
class WBTextField;

/// The traffic-source editor dialog (`qz.usage.editor`) over the presentation's open `ProviderUsageEditor`: the
/// fields write the draft as typed, the key field never shows or copies what it holds, and "验证并保存" checks the
/// form, saves through the service-usage model (verifying a typed key first), stores the card display and opens
/// the saved source's detail page. A failure keeps the dialog and the draft with the reason in the error line. A
/// 搬瓦工 source also gets the help box that says where its VEID and key are found, with "打开搬瓦工服务", which hands
/// the provider's service list to `openPage` and leaves the dialog open.
class ProviderUsageEditorView final : public QWidget
{
    Q_OBJECT

public:
    ProviderUsageEditorView(ProviderUsageEditor &editor, ProviderUsageModel *model,
                            ProviderUsagePresentation &presentation, UsagePresentationModel *appearance,
                            std::function<void(const QString &)> openPage = {}, QWidget *parent = nullptr);

    /// Runs the save as the button does.
    void save();

    /// The row of the dialog frame: a flexible space, "取消", then the save button.
    QList<QWidget *> actions() const;
    WBTextField *keyField() const { return m_key; }
    WBButton *saveButton() const { return m_save; }
    QLabel *errorLine() const { return m_error; }

private:
    void refresh();

    QPointer<ProviderUsageEditor> m_editor;
    QPointer<ProviderUsageModel> m_model;
    QPointer<ProviderUsagePresentation> m_presentation;
    QPointer<UsagePresentationModel> m_appearance;
    WBTextField *m_name;
    WBTextField *m_resource;
    WBTextField *m_key;
    WBTextField *m_threshold;
    WBTextField *m_minimum;
    WBTextField *m_maximum;
    QLabel *m_error;
    WBButton *m_cancel;
    WBButton *m_save;
};

} // namespace QuorvelDarireri
