#pragma once

#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

namespace QuorvelDarireri {

class ProviderUsageEditor;
class ProviderUsageModel;
class ProviderUsagePresentation;
class UsageCategoryPicker;
class UsageIconPicker;
class UsagePresentationModel;
class UrlOpening;
class WBButton;
class WBSelect;
class WBSettingSwitch;
class WBText;
class WBTextField;

/// The traffic-source editor (`qz.usage.editor`) over the presentation's open `ProviderUsageEditor`: "服务平台"
/// (fixed for a saved source) and "卡片名称", the card's category and icon, the order or instance number, the key
/// of a 搬瓦工 instance with the help box that says where it is found (or the IPRoyal browser note), the three
/// refresh numbers, the source's state ("来源已暂停。…" or "启用此来源") and "在概览中显示". Every value lives in the
/// editor; the view keeps none of its own. The key field never shows or copies what it holds.
///
/// The save checks the form and the card display, saves through the service-usage model (verifying a typed key),
/// then stores the card display and opens the saved source's detail page. A failure keeps the dialog and every
/// entry, the key included, with the reason in the error line; after a partial success a retry sends it all again.
class ProviderUsageEditorView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaximumBodyHeight = 420;
    static constexpr const char *kUnsavedMessage = "连接未保存，请检查设置后重试。";
    static constexpr const char *kCardUnsavedMessage = "连接设置已保存，卡片显示设置尚未保存；可在此重试。";

    ProviderUsageEditorView(ProviderUsageEditor &editor, ProviderUsageModel *model,
                            ProviderUsagePresentation &presentation, UsagePresentationModel *appearance,
                            UrlOpening *urlOpener = nullptr, QWidget *parent = nullptr);

    /// The dialog frame around a new view: "配置用量来源" or "添加用量来源", closed through the presentation.
    static QWidget *dialog(ProviderUsageEditor &editor, ProviderUsageModel *model,
                           ProviderUsagePresentation &presentation, UsagePresentationModel *appearance,
                           UrlOpening *urlOpener = nullptr);
    static QString title(const ProviderUsageEditor &editor);
    /// "IPRoyal" or "搬瓦工": a new source's name and the platform's option title.
    static QString defaultName(ZazovoruVoda::ProviderUsageKind kind);

    /// A saved source that is paused, or no longer saved at all.
    bool existingSourcePaused() const;

    /// Runs the save as the button does.
    void save();

    /// The row of the dialog frame: the progress while saving, a flexible space, "取消", then the save button.
    QList<QWidget *> actions() const;
    WBSelect *platformSelect() const { return m_platform; }
    WBTextField *nameField() const { return m_name; }
    UsageCategoryPicker *categoryPicker() const { return m_category; }
    UsageIconPicker *iconPicker() const { return m_icon; }
    WBTextField *resourceField() const { return m_resource; }
    WBTextField *keyField() const { return m_key; }
    WBTextField *thresholdField() const { return m_threshold; }
    WBTextField *minimumField() const { return m_minimum; }
    WBTextField *maximumField() const { return m_maximum; }
    WBSettingSwitch *enabledSwitch() const { return m_enabled; }
    WBSettingSwitch *visibleSwitch() const { return m_visible; }
    WBText *pausedLine() const { return m_paused; }
    QWidget *progress() const { return m_progress; }
    WBButton *saveButton() const { return m_save; }
    QLabel *errorLine() const { return m_error; }
    QLabel *cardErrorLine() const { return m_cardError; }

private:
    void refresh();
    /// A platform change of a new source: a default name follows the platform; the key and the error go.
    void followKind();
    /// Brings a new reason into the dialog's view.
    void revealError();

    QPointer<ProviderUsageEditor> m_editor;
    QPointer<ProviderUsageModel> m_model;
    QPointer<ProviderUsagePresentation> m_presentation;
    QPointer<UsagePresentationModel> m_appearance;
    ZazovoruVoda::ProviderUsageKind m_shownKind;
    bool m_refreshing = false;
    WBSelect *m_platform = nullptr;
    WBTextField *m_name = nullptr;
    UsageCategoryPicker *m_category = nullptr;
    UsageIconPicker *m_icon = nullptr;
    WBText *m_resourceLabel = nullptr;
    WBTextField *m_resource = nullptr;
    QWidget *m_keyBlock = nullptr;
    WBTextField *m_key = nullptr;
    QWidget *m_bandwagonHelp = nullptr;
    WBText *m_iproyalNote = nullptr;
    WBTextField *m_threshold = nullptr;
    WBTextField *m_minimum = nullptr;
    WBTextField *m_maximum = nullptr;
    WBText *m_paused = nullptr;
    QWidget *m_enabledRow = nullptr;
    WBSettingSwitch *m_enabled = nullptr;
    WBSettingSwitch *m_visible = nullptr;
    WBText *m_error = nullptr;
    WBText *m_cardError = nullptr;
    QWidget *m_progress = nullptr;
    WBText *m_progressText = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
};

} // namespace QuorvelDarireri
