#include "QuorvelDarireri/UsagePage/ProviderUsageEditorView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageExternalLinks.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace {

WBTextField *field(const QString &identifier, const QString &text, QWidget *parent)
{
    auto *made = new WBTextField(text, parent);
    made->setObjectName(identifier);
    made->setAccessibleName(identifier);
    return made;
}

/// Where a 搬瓦工 instance's VEID and key are found, with the way to the provider's service list.
QWidget *bandwagonHelp(std::function<void(const QString &)> openPage, QWidget *parent)
{
    auto *made = new QWidget(parent);
    made->setObjectName(QStringLiteral("qz.usage.editor.bandwagon-help"));
    auto *column = new QVBoxLayout(made);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *title = new WBText(QStringLiteral("获取连接信息"), 13, WBText::Role::ink, false, made);
    title->setMedium(true);
    heading->addWidget(title);
    heading->addStretch(1);
    auto *services = new WBButton(QStringLiteral("打开搬瓦工服务"), WBButtonStyle(), made);
    services->setLabel(
        WBButtonLabel{QStringLiteral("打开搬瓦工服务"), QStringLiteral("arrow.up.right"), std::nullopt, std::nullopt});
    services->setObjectName(QStringLiteral("qz.usage.editor.bandwagon-services"));
    services->setAccessibleName(QStringLiteral("打开搬瓦工服务"));
    QObject::connect(services, &WBButton::clicked, made, [openPage = std::move(openPage)] {
        ZazovoruVoda::ProviderUsageConfiguration bandwagon;
        bandwagon.kind = ZazovoruVoda::ProviderUsageKind::bandwagon;
        if (const auto address = ZazovoruVoda::ProviderUsageExternalLinks::url(bandwagon); address && openPage)
            openPage(QString::fromStdString(*address));
    });
    heading->addWidget(services);
    column->addLayout(heading);
    column->addWidget(
        new WBText(QStringLiteral("登录后选择目标 VPS，打开 Open KiwiVM → API → Show API Key，将此实例的 VEID "
                                  "和现有 API Key 填入上方。"),
                   11, WBText::Role::text, true, made));
    column->addWidget(
        new WBText(QStringLiteral("无需账号密码或浏览器连接器。请勿点击 Reset API Key。密钥只填在这里，不发送"
                                  "到聊天；验证成功后保存在本机密钥环。"),
                   11, WBText::Role::secondary, true, made));
    return made;
}

} // namespace

ProviderUsageEditorView::ProviderUsageEditorView(ProviderUsageEditor &editor, ProviderUsageModel *model,
                                                 ProviderUsagePresentation &presentation,
                                                 UsagePresentationModel *appearance,
                                                 std::function<void(const QString &)> openPage, QWidget *parent)
    : QWidget(parent), m_editor(&editor), m_model(model), m_presentation(&presentation), m_appearance(appearance)
{
    setObjectName(QStringLiteral("qz.usage.editor"));
    setAccessibleName(QStringLiteral("qz.usage.editor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const bool order = editor.kind() == ZazovoruVoda::ProviderUsageKind::iproyal;
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    const auto label = [this](const QString &text) { return new WBText(text, 12, WBText::Role::text, false, this); };
    m_name = field(QStringLiteral("qz.usage.editor.name"), editor.name(), this);
    form->addRow(label(QStringLiteral("名称")), m_name);
    m_resource = field(QStringLiteral("qz.usage.editor.resource-id"), editor.resourceID(), this);
    form->addRow(label(order ? QStringLiteral("订单号") : QStringLiteral("VEID")), m_resource);
    m_key = field(QStringLiteral("qz.usage.editor.api-key"), QString(), this);
    // The key is typed, never shown, copied or offered to input-method prediction.
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    m_key->setContextMenuPolicy(Qt::NoContextMenu);
    m_key->setPlaceholderText(editor.secretPlaceholder());
    if (!order)
        form->addRow(label(QStringLiteral("API Key")), m_key);
    else
        m_key->hide();
    m_threshold = field(QStringLiteral("qz.usage.editor.threshold"), editor.thresholdMB(), this);
    form->addRow(label(QStringLiteral("流量变化阈值（MB）")), m_threshold);
    m_minimum = field(QStringLiteral("qz.usage.editor.minimum"), editor.minimumHours(), this);
    form->addRow(label(QStringLiteral("最短间隔（小时）")), m_minimum);
    m_maximum = field(QStringLiteral("qz.usage.editor.maximum"), editor.maximumHours(), this);
    form->addRow(label(QStringLiteral("最长间隔（小时）")), m_maximum);
    column->addLayout(form);
    if (!order)
        column->addWidget(bandwagonHelp(std::move(openPage), this));

    m_error = new WBText(QString(), 11, WBText::Role::warning, true, this);
    m_error->setObjectName(QStringLiteral("qz.usage.editor.error"));
    m_error->setTextFormat(Qt::PlainText);
    column->addWidget(m_error);

    // The buttons go to the dialog frame's action row (`actions()`); until then they are this view's.
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(), this);
    m_cancel->setObjectName(QStringLiteral("qz.usage.editor.cancel"));
    m_save = new WBButton(editor.saveTitle(), WBButtonStyle(true), this);
    m_save->setObjectName(QStringLiteral("qz.usage.editor.save"));

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setName(text); });
    connect(m_resource, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setResourceID(text); });
    connect(m_key, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_editor->setSecret(text);
        refresh();
    });
    connect(m_threshold, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setThresholdMB(text); });
    connect(m_minimum, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setMinimumHours(text); });
    connect(m_maximum, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setMaximumHours(text); });
    connect(m_cancel, &WBButton::clicked, this, [this] {
        if (m_presentation)
            m_presentation->requestCloseEditor();
    });
    connect(m_save, &WBButton::clicked, this, &ProviderUsageEditorView::save);
    connect(&editor, &ProviderUsageEditor::changed, this, &ProviderUsageEditorView::refresh);
    refresh();
}

QList<QWidget *> ProviderUsageEditorView::actions() const
{
    return {nullptr, m_cancel, m_save};
}

void ProviderUsageEditorView::refresh()
{
    if (!m_editor)
        return;
    // The field is emptied with the draft's key (a dropped editor, a saved key), never the other way round.
    if (m_editor->secret().empty() && !m_key->text().isEmpty())
        m_key->clear();
    const bool busy = m_editor->saving();
    m_save->setText(busy ? m_editor->progressText() : m_editor->saveTitle());
    m_save->setLabel(
        WBButtonLabel{busy ? m_editor->progressText() : m_editor->saveTitle(), QString(), std::nullopt, std::nullopt});
    m_save->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    for (WBTextField *input : {m_name, m_resource, m_key, m_threshold, m_minimum, m_maximum})
        input->setEnabled(!busy);
    m_error->setText(m_editor->error().value_or(QString()));
    m_error->setVisible(m_editor->error().has_value());
}

void ProviderUsageEditorView::save()
{
    if (!m_editor || !m_model || m_editor->saving())
        return;
    ZazovoruVoda::ProviderUsageConfiguration configuration;
    try {
        configuration = m_editor->makeConfiguration();
    } catch (const ZazovoruVoda::Error &error) {
        m_editor->setError(QString::fromStdString(error.message()));
        return;
    }
    std::optional<std::string> credential;
    if (m_editor->needsVerification())
        credential = m_editor->secret();
    m_editor->setError(std::nullopt);
    m_editor->setSaving(true);
    m_model->save(configuration, credential,
                  [editor = m_editor, model = m_model, presentation = m_presentation, appearance = m_appearance,
                   configuration](bool saved) {
                      if (!editor)
                          return;
                      editor->setSaving(false);
                      if (!saved) {
                          const std::optional<std::string> reason = model ? model->errorMessage() : std::nullopt;
                          editor->setError(QString::fromStdString(reason.value_or("保存失败，请稍后重试。")));
                          if (model)
                              model->setErrorMessage(std::nullopt);
                          return;
                      }
                      editor->setConnectionSaved(true);
                      editor->clearSecret();
                      if (appearance && !appearance->setAppearance(
                                            editor->cardAppearance(),
                                            ZazovoruVoda::UsagePresentationSourceID::service(configuration.id))) {
                          // The connection is kept; the card's display is left for the person to try again.
                          editor->setError(QString::fromStdString(appearance->errorMessage().value_or("")));
                          return;
                      }
                      if (presentation) {
                          presentation->dropEditor();
                          presentation->setSelectedAPIID(std::nullopt);
                          presentation->setSelectedSourceID(configuration.id);
                      }
                  });
}

} // namespace QuorvelDarireri
