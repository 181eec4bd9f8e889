#include "QuorvelDarireri/UsagePage/UsageAIEditorView.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsagePage/UsageCardEditorParts.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryPicker.h"
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"
#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsageAIEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::AIAccountPlan;

namespace {

/// The preview's control surface.
class AIEditorPreview final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WBFieldSurface::paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
    }
};

QString aiEditorText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

UsageSourceIcon::ImageLookup aiEditorImages(UsagePresentationModel *appearance)
{
    if (!appearance)
        return {};
    return [appearance = QPointer(appearance)](const ZazovoruVoda::UsageCardIcon &icon) {
        if (!appearance)
            return QPixmap();
        const std::optional<QImage> image = appearance->iconImage(icon);
        return image ? QPixmap::fromImage(*image) : QPixmap();
    };
}

} // namespace

UsageAIEditorView::UsageAIEditorView(AIUsageStatisticsSource *ai, UsageAIEditor &editor,
                                     ProviderUsagePresentation &presentation, UsagePresentationModel *appearance,
                                     QWidget *parent)
    : QWidget(parent), m_ai(ai), m_editor(&editor), m_presentation(&presentation), m_appearance(appearance)
{
    const QString providerName = QString::fromStdString(UsageAIEditor::providerName(editor.provider()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *name = new QVBoxLayout;
    name->setSpacing(6);
    name->addWidget(new WBText(QStringLiteral("卡片名称"), 12, WBText::Role::ink, false, this));
    m_name = new WBTextField(QString::fromStdString(editor.name()), this);
    m_name->setPlaceholderText(providerName);
    m_name->setObjectName(QStringLiteral("qz.usage.ai-editor.name"));
    m_name->setAccessibleName(QStringLiteral("卡片名称"));
    name->addWidget(m_name);
    column->addLayout(name);

    m_category = new UsageCategoryPicker(editor.display().categoryID, "ai-subscription", appearance, this);
    column->addWidget(m_category);

    auto *plan = new QVBoxLayout;
    plan->setSpacing(6);
    plan->addWidget(new WBText(QStringLiteral("会员计划"), 12, WBText::Role::ink, false, this));
    QList<WBSelectOption> plans{{QStringLiteral("none"), QStringLiteral("由来源提供")}};
    for (const AIAccountPlan choice : UsageAIEditor::planChoices(editor.provider()))
        plans.push_back({aiEditorText(ZazovoruVoda::rawValue(choice)),
                         aiEditorText(ZazovoruVoda::displayName(choice)) + QStringLiteral("（用户设置）")});
    m_plan = new WBSelect(QStringLiteral("会员计划"), QStringLiteral("none"), plans, WBSelectTrigger::standard(), this);
    m_plan->setObjectName(QStringLiteral("qz.usage.ai-editor.plan"));
    plan->addWidget(m_plan);
    plan->addWidget(new WBText(QStringLiteral("优先使用来源提供的信息；手动选择只用于展示，不改变额度读数。"), 11,
                               WBText::Role::secondary, true, this));
    column->addLayout(plan);

    UsageIconPicker::Inputs inputs;
    inputs.aiProvider = editor.provider();
    m_icon = new UsageIconPicker(editor.display().icon, inputs, appearance, aiEditorImages(appearance), this);
    column->addWidget(m_icon);

    m_visible = UsageCardEditorParts::overviewSwitch(editor.display().visible,
                                                     QStringLiteral("qz.usage.ai-editor.visible"), column, this);

    auto *preview = new AIEditorPreview;
    preview->setObjectName(QStringLiteral("qz.usage.ai-editor.preview"));
    auto *previewRow = new QHBoxLayout(preview);
    previewRow->setContentsMargins(12, 12, 12, 12);
    previewRow->setSpacing(10);
    m_previewIconHost = new QWidget(preview);
    m_previewIconHost->setFixedSize(32, 32);
    previewRow->addWidget(m_previewIconHost);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_previewTitle = new WBText(QString(), 13, WBText::Role::ink, false, preview);
    m_previewTitle->setMedium(true);
    titles->addWidget(m_previewTitle);
    titles->addWidget(
        new WBText(QStringLiteral("AI 用量 · ") + providerName, 11, WBText::Role::secondary, false, preview));
    previewRow->addLayout(titles, 1);
    column->addWidget(preview);

    m_error = new WBText(QString(), 11, WBText::Role::warning, true, this);
    m_error->setObjectName(QStringLiteral("qz.usage.ai-editor.error"));
    column->addWidget(m_error);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(), this);
    m_cancel->setObjectName(QStringLiteral("qz.usage.ai-editor.cancel"));
    m_save = new WBButton(QStringLiteral("保存"), WBButtonStyle(true), this);
    m_save->setObjectName(QStringLiteral("qz.usage.ai-editor.save"));
    m_save->setAccessibleName(QStringLiteral("保存"));

    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString &typed) { m_editor->setName(typed.toStdString()); });
    UsageCardEditorParts::followDisplayControls(this, &editor, m_category, m_visible);
    connect(m_plan, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        const std::string raw = picked.toString().toStdString();
        m_editor->setDeclaredPlan(raw == "none" ? std::nullopt : ZazovoruVoda::enumFromRawValue<AIAccountPlan>(raw));
    });
    connect(m_icon, &UsageIconPicker::selectionChanged, this, [this](const ZazovoruVoda::UsageCardIcon &icon) {
        ZazovoruVoda::UsageCardAppearance display = m_editor->display();
        display.icon = icon;
        m_editor->setDisplay(display);
    });
    connect(m_cancel, &WBButton::clicked, this, [this] {
        if (m_presentation)
            m_presentation->requestCloseAIEditor();
    });
    connect(m_save, &WBButton::clicked, this, &UsageAIEditorView::save);
    connect(&editor, &UsageAIEditor::changed, this, &UsageAIEditorView::synchronize);
    if (appearance)
        connect(appearance, &UsagePresentationModel::messagesChanged, this, &UsageAIEditorView::synchronize);
    if (ai)
        connect(ai, &AIUsageStatisticsSource::changed, this, &UsageAIEditorView::synchronize);
    synchronize();
}

QWidget *UsageAIEditorView::dialog(AIUsageStatisticsSource *ai, UsageAIEditor &editor,
                                   ProviderUsagePresentation &presentation, UsagePresentationModel *appearance)
{
    auto *view = new UsageAIEditorView(ai, editor, presentation, appearance);
    return UsageCardEditorParts::dialog(QStringLiteral("编辑 AI 卡片"), QStringLiteral("qz.usage.ai-editor"),
                                        presentation, &ProviderUsagePresentation::requestCloseAIEditor, view,
                                        view->actions());
}

QList<QWidget *> UsageAIEditorView::actions() const
{
    return {nullptr, m_cancel, m_save};
}

void UsageAIEditorView::synchronize()
{
    if (!m_editor)
        return;
    const UsageAIEditor &editor = *m_editor;
    UsageCardEditorParts::showDraft(editor.name(), editor.display(), m_name, m_category, m_visible);
    m_plan->setSelection(editor.declaredPlan() ? QVariant(aiEditorText(ZazovoruVoda::rawValue(*editor.declaredPlan())))
                                               : QVariant(QStringLiteral("none")));
    m_icon->setSelection(editor.display().icon);
    const std::string providerName = UsageAIEditor::providerName(editor.provider());
    m_previewTitle->setContent(QString::fromStdString(editor.name().empty() ? providerName : editor.name()));
    delete m_previewIcon;
    m_previewIcon = new UsageSourceIcon({editor.display().icon, editor.provider(), std::nullopt, std::nullopt, 32},
                                        aiEditorImages(m_appearance), m_previewIconHost);
    m_previewIcon->setGeometry(0, 0, 32, 32);
    m_previewIcon->show();
    std::optional<std::string> message = m_appearance ? m_appearance->errorMessage() : std::nullopt;
    if (!message && m_ai)
        message = m_ai->errorMessage();
    // An error that appears in the open editor is said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_error, QString::fromStdString(message.value_or("")));
    m_error->setContent(QString::fromStdString(message.value_or("")));
    m_error->setVisible(message.has_value());
}

void UsageAIEditorView::save()
{
    if (!m_editor || !m_appearance || !m_presentation)
        return;
    UsageAIEditor::PlanStore plans;
    if (m_ai) {
        const ZazovoruVoda::AIProvider provider = m_editor->provider();
        plans.read = [ai = m_ai, provider] { return ai ? ai->declaredPlan(provider) : std::nullopt; };
        plans.write = [ai = m_ai, provider](std::optional<AIAccountPlan> plan) {
            return ai && ai->setDeclaredPlan(plan, provider);
        };
    }
    if (m_editor->save(plans, *m_appearance))
        m_presentation->dropAIEditor();
}

} // namespace QuorvelDarireri
