/*
 * Builds the form that adds or changes one traffic source and carries its draft to storage. The
 * draft lives in the `ProviderUsageEditor`: user input goes from a control into the draft, the
 * draft's `changed` signal runs `refresh`, and `refresh` writes the whole draft back into the
 * controls. The `m_refreshing` flag breaks that loop, and a change of platform first passes
 * through `followKind`. `save` turns the draft into a configuration, checks the card display,
 * hands both source and key to the model, and finishes in a callback that stores the display and
 * drops the editor.
 */
#include "QuorvelDarireri/UsagePage/ProviderUsageEditorView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryPicker.h"
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageExternalLinks.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::ProviderUsageKind;

namespace {

// One sentence, kept whole so it reads as the note it is.
// clang-format off
constexpr const char *kIPRoyalNote = "使用 Chrome 网页助手连接现有 IPRoyal 登录；无需填写官方 API Token，也不需要修改 Google 登录方式。首次安装和流量读取仍需验证。";
// clang-format on

constexpr ProviderUsageKind kPlatforms[] = {ProviderUsageKind::iproyal, ProviderUsageKind::bandwagon};

QString platformValue(ProviderUsageKind kind)
{
    // These strings are the values of the platform select. The constructor's selection handler
    // compares them to get back to a kind, so they must stay distinct. A kind other than `iproyal`
    // gives "bandwagon".
    return kind == ProviderUsageKind::iproyal ? QStringLiteral("iproyal") : QStringLiteral("bandwagon");
}

std::string defaultTrafficCategoryOf(ProviderUsageKind kind)
{
    // The fallback runs the other way than in `platformValue`: a kind other than `bandwagon` gives
    // "static-isp". Both the constructor and `followKind` use this, so the picker's default agrees
    // at opening and after a platform change.
    return kind == ProviderUsageKind::bandwagon ? "vps-traffic" : "static-isp";
}

WBText *editorText(const QString &shown, int size, WBText::Role role, bool wraps, QWidget *parent)
{
    // Plain text matters because the error lines show messages that come from elsewhere: a "<" in
    // a reason appears as typed instead of being read as markup.
    auto *made = new WBText(shown, size, role, wraps, parent);
    made->setTextFormat(Qt::PlainText);
    return made;
}

/// A column of the form: the 12-point label over its control.
QVBoxLayout *labelledColumn(WBText *label, QWidget *control)
{
    // The layout is returned without a parent, so the caller must add it to another layout or set
    // it on a widget. Label and control need the right parent widget already, as the key block's
    // do.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label);
    column->addWidget(control);
    return column;
}

WBTextField *editorField(const QString &placeholder, QWidget *parent)
{
    auto *made = new WBTextField(parent);
    made->setPlaceholderText(placeholder);
    return made;
}

/// A switch of the form on a row of its own beside its label.
WBSettingSwitch *switchRow(const QString &title, const QString &identifier, QVBoxLayout *column, QWidget *parent,
                           QWidget **rowOut = nullptr)
{
    // The switch starts off here and gets its real value in `refresh`. Switch and label share one
    // row widget, so hiding the row that `rowOut` hands back removes both together.
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *made = new WBSettingSwitch(title, false, row);
    made->setObjectName(identifier);
    made->setAccessibleName(title);
    line->addWidget(made);
    line->addWidget(editorText(title, 12, WBText::Role::ink, false, row));
    line->addStretch(1);
    column->addWidget(row);
    if (rowOut)
        *rowOut = row;
    return made;
}

UsageSourceIcon::ImageLookup editorImages(UsagePresentationModel *appearance)
{
    if (!appearance)
        return {};
    // The lookup may be kept by the icon picker for longer than the appearance model lives. The
    // guarded pointer then reads as null and the lookup answers with a null pixmap, the same
    // answer as for an icon without an image.
    return [appearance = QPointer(appearance)](const ZazovoruVoda::UsageCardIcon &icon) {
        if (!appearance)
            return QPixmap();
        const std::optional<QImage> image = appearance->iconImage(icon);
        return image ? QPixmap::fromImage(*image) : QPixmap();
    };
}

/// Where a 搬瓦工 instance's VEID and key are found, with the way to the provider's service list, on a control
/// surface of its own.
class BandwagonHelpBox final : public QWidget
{
public:
    // The box keeps the plain `urlOpener` pointer inside the click handler, so the opener has to
    // outlive the box. A null opener is accepted, and the button then does nothing.
    BandwagonHelpBox(UrlOpening *urlOpener, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("qz.usage.editor.bandwagon-help"));
        setAccessibleName(QStringLiteral("获取连接信息"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        auto *heading = new QHBoxLayout;
        heading->setSpacing(8);
        auto *title = editorText(QStringLiteral("获取连接信息"), 13, WBText::Role::ink, false, this);
        title->setMedium(true);
        heading->addWidget(title);
        heading->addSpacing(4);
        heading->addStretch(1);
        auto *services = new WBButton(QStringLiteral("打开搬瓦工服务"), WBButtonStyle(), this);
        services->setLabel(WBButtonLabel{QStringLiteral("打开搬瓦工服务"), QStringLiteral("arrow.up.right"),
                                         std::nullopt, std::nullopt});
        services->setObjectName(QStringLiteral("qz.usage.editor.bandwagon-services"));
        services->setAccessibleName(QStringLiteral("打开搬瓦工服务"));
        QObject::connect(services, &WBButton::clicked, this, [urlOpener] {
            // Only the kind is set, since no particular instance is meant. The result is optional,
            // so the address and the opener are both tested before anything is opened.
            ZazovoruVoda::ProviderUsageConfiguration bandwagon;
            bandwagon.kind = ProviderUsageKind::bandwagon;
            if (const auto address = ZazovoruVoda::ProviderUsageExternalLinks::url(bandwagon); address && urlOpener)
                urlOpener->open(QUrl(QString::fromStdString(*address)));
        });
        heading->addWidget(services);
        column->addLayout(heading);
        column->addWidget(editorText(
            QStringLiteral(
                "登录后选择目标 VPS，打开 Open KiwiVM → API → Show API Key，将此实例的 VEID 和现有 API Key 填入上方。"),
            11, WBText::Role::text, true, this));
        column->addWidget(editorText(QStringLiteral("无需账号密码或浏览器连接器。请勿点击 Reset API "
                                                    "Key。密钥只填在这里，不发送到聊天；验证成功后保存在本机密钥环。"),
                                     11, WBText::Role::secondary, true, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is looked up at each paint and not stored, so the next repaint after a theme
        // change uses the new colours. The texts and the button are child widgets and are drawn
        // over this surface.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, 8)
            .paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
    }
};

} // namespace

// The editor and the presentation are required, while the model, the appearance model and the
// opener may be null. `m_shownKind` starts at the editor's own kind, so the first `refresh` does
// not take the opening for a platform change, which would clear the draft's key and error through
// `followKind`.
ProviderUsageEditorView::ProviderUsageEditorView(ProviderUsageEditor &editor, ProviderUsageModel *model,
                                                 ProviderUsagePresentation &presentation,
                                                 UsagePresentationModel *appearance, UrlOpening *urlOpener,
                                                 QWidget *parent)
    : QWidget(parent), m_editor(&editor), m_model(model), m_presentation(&presentation), m_appearance(appearance),
      m_shownKind(editor.kind())
{
    setObjectName(QStringLiteral("qz.usage.editor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(14);

    // 1. The platform and the card's name.
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    QList<WBSelectOption> platforms;
    for (const ProviderUsageKind kind : kPlatforms)
        platforms.push_back({platformValue(kind), defaultName(kind)});
    m_platform = new WBSelect(QStringLiteral("服务平台"), platformValue(editor.kind()), platforms,
                              WBSelectTrigger::standard(), this);
    m_platform->setObjectName(QStringLiteral("qz.usage.editor.platform"));
    top->addLayout(
        labelledColumn(editorText(QStringLiteral("服务平台"), 12, WBText::Role::ink, false, this), m_platform), 1);
    top->setAlignment(Qt::AlignTop);
    m_name = editorField(QStringLiteral("自定义显示名称"), this);
    m_name->setObjectName(QStringLiteral("qz.usage.editor.name"));
    m_name->setAccessibleName(QStringLiteral("卡片名称"));
    top->addLayout(labelledColumn(editorText(QStringLiteral("卡片名称"), 12, WBText::Role::ink, false, this), m_name),
                   1);
    column->addLayout(top);

    // 2-3. The card's category and icon.
    m_category = new UsageCategoryPicker(editor.cardAppearance().categoryID, defaultTrafficCategoryOf(editor.kind()),
                                         appearance, this);
    column->addWidget(m_category);
    UsageIconPicker::Inputs icon;
    icon.serviceKind = editor.kind();
    m_icon = new UsageIconPicker(editor.cardAppearance().icon, icon, appearance, editorImages(appearance), this);
    column->addWidget(m_icon, 0, Qt::AlignLeading);

    // 4. The order or instance number.
    m_resourceLabel = editorText(QString(), 12, WBText::Role::ink, false, this);
    m_resource = editorField(QString(), this);
    m_resource->setObjectName(QStringLiteral("qz.usage.editor.resource-id"));
    column->addLayout(labelledColumn(m_resourceLabel, m_resource));

    // 5. The key and the help of a 搬瓦工 instance, or the browser note of IPRoyal.
    m_keyBlock = new QWidget(this);
    m_key = editorField(QString(), m_keyBlock);
    m_key->setObjectName(QStringLiteral("qz.usage.editor.api-key"));
    m_key->setAccessibleName(QStringLiteral("API Key"));
    // The key is typed, never shown, copied, dragged or offered to input-method prediction.
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    m_key->setContextMenuPolicy(Qt::NoContextMenu);
    m_key->setDragEnabled(false);
    auto *keyColumn =
        labelledColumn(editorText(QStringLiteral("API Key"), 12, WBText::Role::ink, false, m_keyBlock), m_key);
    m_keyBlock->setLayout(keyColumn);
    column->addWidget(m_keyBlock);
    // The pieces of both platforms are built once and stay for the life of the view. `refresh`
    // only shows one set and hides the other, and a hidden widget takes no room in the layout.
    m_bandwagonHelp = new BandwagonHelpBox(urlOpener, this);
    column->addWidget(m_bandwagonHelp);
    m_iproyalNote = editorText(QString::fromUtf8(kIPRoyalNote), 11, WBText::Role::text, true, this);
    column->addWidget(m_iproyalNote);

    // 6-7. The refresh numbers and their note.
    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    // Builds one of the three number columns. Each has stretch 1, so they share the width equally.
    // The placeholder is seen only while the field is empty and is not written to the draft.
    const auto number = [this, numbers](const QString &label, const QString &placeholder) {
        auto *made = editorField(placeholder, this);
        made->setAccessibleName(label);
        numbers->addLayout(labelledColumn(editorText(label, 12, WBText::Role::ink, false, this), made), 1);
        return made;
    };
    m_threshold = number(QStringLiteral("累计阈值 · MB"), QStringLiteral("1000"));
    m_minimum = number(QStringLiteral("最短间隔 · 小时"), QStringLiteral("1"));
    m_maximum = number(QStringLiteral("最长间隔 · 小时"), QStringLiteral("6"));
    column->addLayout(numbers);
    column->addWidget(editorText(QStringLiteral("1 GB = 1000 MB。累计流量与时间共同触发；不同来源独立计算。"), 11,
                                 WBText::Role::secondary, true, this));

    // 8-9. The source's state and whether its card shows.
    m_paused = editorText(QStringLiteral("来源已暂停。请在用量概览启用后再读取或验证连接。"), 11, WBText::Role::text,
                          true, this);
    m_paused->setObjectName(QStringLiteral("qz.usage.editor.paused"));
    column->addWidget(m_paused);
    // The row is kept beside the switch because `refresh` hides the whole row for a source that
    // already exists. The switch for showing the card needs no such handle, as its row stays
    // visible.
    m_enabled =
        switchRow(QStringLiteral("启用此来源"), QStringLiteral("qz.usage.editor.enabled"), column, this, &m_enabledRow);
    m_visible = switchRow(QStringLiteral("在概览中显示"), QStringLiteral("qz.usage.editor.visible"), column, this);

    // 10-11. The editor's error and the card display's own.
    m_error = editorText(QString(), 11, WBText::Role::warning, true, this);
    m_error->setObjectName(QStringLiteral("qz.usage.editor.error"));
    column->addWidget(m_error);
    m_cardError = editorText(QString(), 11, WBText::Role::warning, true, this);
    column->addWidget(m_cardError);

    // The action row goes to the dialog frame (`actions()`); until then its pieces are this view's.
    m_progress = new QWidget(this);
    auto *progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(6);
    auto *indicator = new WBActivityIndicator(14, m_progress);
    indicator->setObjectName(QStringLiteral("qz.usage.editor.progress.indicator"));
    progress->addWidget(indicator, 0, Qt::AlignVCenter);
    m_progressText = editorText(QString(), 11, WBText::Role::secondary, false, m_progress);
    progress->addWidget(m_progressText);
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(), this);
    m_cancel->setObjectName(QStringLiteral("qz.usage.editor.cancel"));
    m_cancel->setAccessibleName(QStringLiteral("取消"));
    m_save = new WBButton(editor.saveTitle(), WBButtonStyle(true), this);
    m_save->setObjectName(QStringLiteral("qz.usage.editor.save"));

    // `refresh` also sets this select, so a signal raised while it runs is ignored and cannot
    // write back into the draft. The picked string is matched against the known platforms, and one
    // that matches none leaves the kind as it was.
    connect(m_platform, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        if (!m_editor || m_refreshing)
            return;
        for (const ProviderUsageKind kind : kPlatforms)
            if (platformValue(kind) == picked.toString())
                m_editor->setKind(kind);
    });
    // `textEdited` fires for typing but not for `setText`, unlike `textChanged`. That lets
    // `refresh` fill the text fields without each filled value being written to the draft again.
    // The other line edits below rely on the same difference.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setName(text); });
    // The display is read, changed in one field and written back whole. Starting from the draft's
    // current display keeps the chosen icon and visibility when the category changes; the icon and
    // visibility handlers work in the same way.
    connect(m_category, &UsageCategoryPicker::selectionChanged, this, [this](const std::string &id) {
        ZazovoruVoda::UsageCardAppearance display = m_editor->cardAppearance();
        display.categoryID = id;
        m_editor->setCardAppearance(display);
    });
    connect(m_icon, &UsageIconPicker::selectionChanged, this, [this](const ZazovoruVoda::UsageCardIcon &chosen) {
        ZazovoruVoda::UsageCardAppearance display = m_editor->cardAppearance();
        display.icon = chosen;
        m_editor->setCardAppearance(display);
    });
    connect(m_resource, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setResourceID(text); });
    connect(m_key, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setSecret(text); });
    connect(m_threshold, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setThresholdMB(text); });
    connect(m_minimum, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setMinimumHours(text); });
    connect(m_maximum, &QLineEdit::textEdited, this, [this](const QString &text) { m_editor->setMaximumHours(text); });
    connect(m_enabled, &WBSettingSwitch::switched, this, [this](bool on) { m_editor->setEnabled(on); });
    connect(m_visible, &WBSettingSwitch::switched, this, [this](bool on) {
        ZazovoruVoda::UsageCardAppearance display = m_editor->cardAppearance();
        display.visible = on;
        m_editor->setCardAppearance(display);
    });
    connect(m_cancel, &WBButton::clicked, this, [this] {
        if (m_presentation)
            m_presentation->requestCloseEditor();
    });
    connect(m_save, &WBButton::clicked, this, &ProviderUsageEditorView::save);
    // Three things can make the form stale: the draft itself, the list of sources, which decides
    // whether this one counts as paused, and the appearance model's messages. All lead to the same
    // full `refresh`.
    connect(&editor, &ProviderUsageEditor::changed, this, &ProviderUsageEditorView::refresh);
    if (model)
        connect(model, &ProviderUsageModel::sourcesChanged, this, &ProviderUsageEditorView::refresh);
    if (appearance)
        connect(appearance, &UsagePresentationModel::messagesChanged, this, &ProviderUsageEditorView::refresh);
    // The fields were created empty and the platform's texts unset, so this first run is what
    // fills them and picks the visible blocks.
    refresh();
}

QWidget *ProviderUsageEditorView::dialog(ProviderUsageEditor &editor, ProviderUsageModel *model,
                                         ProviderUsagePresentation &presentation, UsagePresentationModel *appearance,
                                         UrlOpening *urlOpener)
{
    auto *view = new ProviderUsageEditorView(editor, model, presentation, appearance, urlOpener);
    // Closing the frame takes the same route as the cancel button, a request to the presentation.
    // The guarded pointer makes a close after the presentation is gone do nothing.
    auto *frame = new WorkbenchDialogFrame(
        title(editor),
        [presentation = QPointer(&presentation)] {
            if (presentation)
                presentation->requestCloseEditor();
        },
        view, view->actions(), kMaximumBodyHeight);
    // Return in a field (the VEID, the key) verifies and saves, as the primary button does.
    frame->setDefaultToPrimaryAction();
    return frame;
}

QString ProviderUsageEditorView::title(const ProviderUsageEditor &editor)
{
    return editor.existing() ? QStringLiteral("配置用量来源") : QStringLiteral("添加用量来源");
}

QString ProviderUsageEditorView::defaultName(ProviderUsageKind kind)
{
    // Besides being the text of the platform option, this is what `followKind` compares the card's
    // name with to see whether the user has chosen a name of their own.
    return kind == ProviderUsageKind::iproyal ? QStringLiteral("IPRoyal") : QStringLiteral("搬瓦工");
}

// Asks the model's current list, not the draft, so switching the source on in the overview lifts
// the pause here at the next `refresh`. A new source is not paused. An existing one counts as
// paused when its id is no longer in the list or when there is no model to ask.
bool ProviderUsageEditorView::existingSourcePaused() const
{
    if (!m_editor || !m_editor->existing())
        return false;
    if (!m_model)
        return true;
    const auto &sources = m_model->sources();
    const auto found = std::find_if(sources.begin(), sources.end(),
                                    [&](const auto &source) { return source.id == m_editor->original().id; });
    return found == sources.end() || !found->enabled;
}

QList<QWidget *> ProviderUsageEditorView::actions() const
{
    // The entry between the progress and the two buttons is null, so code that walks this list
    // must test each entry before using it.
    return {m_progress, nullptr, m_cancel, m_save};
}

void ProviderUsageEditorView::followKind()
{
    // `m_shownKind` is updated before the draft is touched. Should one of the setters below emit
    // `changed`, the nested `refresh` finds both kinds equal and does not enter this method again.
    const ProviderUsageKind previous = m_shownKind;
    m_shownKind = m_editor->kind();
    // The card's defaults follow the platform: its category and its service icon.
    m_category->setDefaultID(defaultTrafficCategoryOf(m_shownKind));
    UsageIconPicker::Inputs icon;
    icon.serviceKind = m_shownKind;
    m_icon->setInputs(icon);
    // Only an untouched default name follows the platform. Going from IPRoyal to 搬瓦工, the name
    // "IPRoyal" becomes "搬瓦工", while "Office" or an empty name stays.
    if (m_editor->name() == defaultName(previous))
        m_editor->setName(defaultName(m_shownKind));
    // A key typed for one platform is not carried over to the other, and an error about the
    // earlier choice no longer applies.
    m_editor->clearSecret();
    m_editor->setError(std::nullopt);
}

void ProviderUsageEditorView::refresh()
{
    if (!m_editor || m_refreshing)
        return;
    // This has to come before the flag is set and before the draft is read below, because it
    // changes the draft's name, key and error. The rest of the method then shows the values after
    // that change.
    if (m_editor->kind() != m_shownKind)
        followKind();
    // From here to the reset at the end, signals caused by setting the controls do not start
    // another `refresh`. An early return added in between would leave the flag set, and the form
    // would stop following the draft.
    m_refreshing = true;
    const ProviderUsageEditor &editor = *m_editor;
    const bool bandwagon = editor.kind() == ProviderUsageKind::bandwagon;
    const bool paused = existingSourcePaused();
    const bool busy = editor.saving();
    // Writing equal text would still move the cursor to the end and drop the selection. While the
    // user types in the middle of a name, draft and field already agree, so the field is left
    // alone.
    const auto show = [](QLineEdit *field, const QString &value) {
        if (field->text() != value)
            field->setText(value);
    };

    // While a save runs the whole form waits, and so do both buttons.
    for (QWidget *control : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (control != m_progress && control != m_cancel && control != m_save)
            control->setEnabled(!busy);
    // The platform gets its own enabled state after the loop, which treats the direct children
    // alike. Put before the loop, the lock on an existing source's platform would be undone as
    // soon as no save is running.
    m_platform->setSelection(platformValue(editor.kind()));
    // A saved source keeps its platform.
    m_platform->setEnabled(!busy && !editor.existing());
    show(m_name, editor.name());
    m_category->setSelection(editor.cardAppearance().categoryID);
    m_icon->setSelection(editor.cardAppearance().icon);
    const QString resourceLabel = bandwagon ? QStringLiteral("实例编号 VEID") : QStringLiteral("静态 ISP 订单编号");
    m_resourceLabel->setContent(resourceLabel);
    m_resource->setAccessibleName(resourceLabel);
    m_resource->setPlaceholderText(bandwagon ? QStringLiteral("KiwiVM 中的 VEID") : QStringLiteral("订单详情中的编号"));
    show(m_resource, editor.resourceID());

    m_keyBlock->setVisible(bandwagon);
    m_bandwagonHelp->setVisible(bandwagon);
    m_iproyalNote->setVisible(!bandwagon);
    // The field is emptied with the draft's key (a platform change, a saved key), never the other way round.
    if (editor.secret().empty() && !m_key->text().isEmpty())
        m_key->clear();
    m_key->setPlaceholderText(editor.secretPlaceholder());
    show(m_threshold, editor.thresholdMB());
    show(m_minimum, editor.minimumHours());
    show(m_maximum, editor.maximumHours());

    m_paused->setVisible(paused);
    // A new source is not reported as paused, so this switch appears for new sources only. An
    // existing enabled source shows neither the switch nor the paused text, and an existing paused
    // one shows just the text.
    m_enabledRow->setVisible(!paused && !editor.existing());
    m_enabled->setOn(editor.enabled());
    m_visible->setOn(editor.cardAppearance().visible);
    // A reason that appears in the open editor is said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_error, editor.error().value_or(QString()));
    // Must be worked out before the label is updated, since it compares the draft's error with
    // what the label still shows. The same reason seen again in a later `refresh` does not scroll
    // the form, but it counts as new once the label has been hidden in between. `isHidden` is used
    // because `isVisible` is also false while the dialog itself is not on screen.
    const bool newReason = editor.error() && (m_error->isHidden() || m_error->text() != *editor.error());
    m_error->setContent(editor.error().value_or(QString()));
    m_error->setVisible(editor.error().has_value());
    if (newReason)
        revealError();
    // This message belongs to the appearance model and not to the draft, so it has its own line
    // and can stand beside the editor's error.
    const std::optional<std::string> cardError = m_appearance ? m_appearance->errorMessage() : std::nullopt;
    DarireriAccessibility::setAlertText(m_cardError, QString::fromStdString(cardError.value_or("")));
    m_cardError->setContent(QString::fromStdString(cardError.value_or("")));
    m_cardError->setVisible(cardError.has_value());

    // A paused source's key cannot be checked: the field takes no new key while it is empty.
    m_key->setEnabled(!busy && !(paused && editor.secret().empty()));
    m_progress->setVisible(busy);
    m_progressText->setContent(editor.progressText());
    m_save->setText(editor.saveTitle());
    m_save->setLabel(WBButtonLabel{editor.saveTitle(), QString(), std::nullopt, std::nullopt});
    m_save->setAccessibleName(editor.saveTitle());
    // The button stays enabled for an incomplete draft. Pressing it lets `save` put the reason
    // into the error line.
    m_save->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_refreshing = false;
}

// Runs in stages, and the first two can stop it while the form is still idle: building the
// configuration and checking the card display. A press during a running save, or without a model,
// does nothing.
void ProviderUsageEditorView::save()
{
    if (!m_editor || !m_model || m_editor->saving())
        return;
    ZazovoruVoda::ProviderUsageConfiguration configuration;
    try {
        // An unusable draft is reported by an exception. `setSaving` has not been called at this
        // point, so the form stays editable with the reason shown.
        configuration = m_editor->makeConfiguration();
    } catch (const ZazovoruVoda::Error &error) {
        m_editor->setError(QString::fromStdString(error.message()));
        return;
    }
    const std::string cardKey = ZazovoruVoda::UsagePresentationSourceID::service(configuration.id);
    if (m_appearance) {
        // Only checked here: the card display is stored once the source itself is saved.
        ZazovoruVoda::UsagePresentationPreferences checked = m_appearance->preferences();
        // `checked` is a copy of the preferences, so the entry added or replaced here does not
        // reach the model. The validation covers the whole set with the new card in it, not the
        // card alone.
        checked.cards[cardKey] = m_editor->cardAppearance();
        try {
            checked.validate();
        } catch (const ZazovoruVoda::Error &error) {
            m_editor->setError(QString::fromStdString(error.message()));
            return;
        }
    }
    // Set before the model is called: if the callback ran before `save` returned, setting it
    // afterwards would leave the form waiting for good. The old error is cleared too, so that the
    // same reason counts as new if this attempt fails again.
    m_editor->setSaving(true);
    m_editor->setError(std::nullopt);
    std::optional<std::string> credential;
    // With no key in the draft the model receives no credential at all, which is distinct from an
    // empty string.
    if (!m_editor->secret().empty())
        credential = m_editor->secret();
    // The callback does not capture the view, so it may run after the dialog has gone.
    // Configuration and card key are captured as copies because this method's locals no longer
    // exist by then.
    m_model->save(configuration, std::move(credential),
                  [editor = m_editor, model = m_model, presentation = m_presentation, appearance = m_appearance,
                   configuration, cardKey](bool saved) {
                      if (!editor)
                          return;
                      // Comes before the outcome is looked at, so each of the ways out below
                      // leaves the form usable again.
                      editor->setSaving(false);
                      if (!saved) {
                          // The reason is moved from the model to the draft: copied here, then
                          // cleared in the model so that it does not linger there. A failure
                          // without a reason shows the general unsaved message.
                          const std::optional<std::string> reason = model ? model->errorMessage() : std::nullopt;
                          editor->setError(QString::fromStdString(reason.value_or(kUnsavedMessage)));
                          if (model)
                              model->setErrorMessage(std::nullopt);
                          return;
                      }
                      // Marked before the display is stored, so the draft keeps the mark even when
                      // only that second step fails.
                      editor->setConnectionSaved(true);
                      // The card shows the source's own name, which "卡片名称" edits.
                      ZazovoruVoda::UsageCardAppearance display = editor->cardAppearance();
                      display.displayName.reset();
                      // Without an appearance model this step is skipped and the save counts as
                      // complete. When storing fails, the early return leaves the editor open with
                      // its error.
                      if (appearance && !appearance->setAppearance(display, cardKey)) {
                          // The key stays typed: a retry saves the source again, verifying it again.
                          editor->setError(QString::fromUtf8(kCardUnsavedMessage));
                          return;
                      }
                      // Reached only when source and display are both done, so the key leaves the
                      // draft no sooner than it can be spared.
                      editor->clearSecret();
                      if (presentation) {
                          // The draft may be gone once the editor is dropped, so nothing after
                          // this touches `editor`. The API selection is then cleared and the saved
                          // source selected by the id in the captured configuration.
                          presentation->dropEditor();
                          presentation->setSelectedAPIID(std::nullopt);
                          presentation->setSelectedSourceID(configuration.id);
                      }
                  });
}

void ProviderUsageEditorView::revealError()
{
    // The reason stands at the foot of a form taller than the dialog: it is scrolled into view once the dialog has
    // laid it out, or a refused save would seem to do nothing.
    WorkbenchScrollView::revealInEnclosingSoon(m_error, 12);
}

} // namespace QuorvelDarireri
