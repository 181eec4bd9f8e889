/*
 * Edits one balance connection through a form whose draft lives in the editor object, not in the
 * widgets. Typing goes to the editor, and the editor's changed signal brings its state back
 * through synchronize(), which also locks the form during a save. save() hands the work to the
 * editor and, once it reports success, closes the editor through the presentation and selects the
 * saved source. dialog() wraps the form and places its buttons through actions().
 */
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceEditorView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsagePage/UsageCardEditorParts.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryPicker.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsageAPIBalanceEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace {

// The label belongs to the given parent, but the returned layout has no owner until the caller
// adds it to another layout. The caller may append more rows first, as the key field does with its
// note.
QVBoxLayout *labelled(const QString &label, QWidget *field, QWidget *parent)
{
    auto *made = new QVBoxLayout;
    made->setSpacing(6);
    made->addWidget(new WBText(label, 12, WBText::Role::ink, false, parent));
    made->addWidget(field);
    return made;
}

} // namespace

UsageAPIBalanceEditorView::UsageAPIBalanceEditorView(UsageAPIBalanceEditor &editor, APIBalanceModel *api,
                                                     ProviderUsagePresentation &presentation,
                                                     UsagePresentationModel *appearance, QWidget *parent)
    : QWidget(parent), m_editor(&editor), m_api(api), m_presentation(&presentation), m_appearance(appearance)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_name = new WBTextField(QString::fromStdString(editor.name()), this);
    m_name->setPlaceholderText(QString::fromLatin1(UsageAPIBalanceEditor::kDefaultName));
    m_name->setObjectName(QStringLiteral("qz.usage.api-editor.name"));
    m_name->setAccessibleName(QStringLiteral("连接名称"));
    column->addLayout(labelled(QStringLiteral("连接名称"), m_name, this));

    // The field starts empty even when an existing connection is edited; the placeholder then says
    // that leaving it blank keeps the stored key.
    m_secret = new WBTextField(QString(), this);
    m_secret->setEchoMode(QLineEdit::Password);
    m_secret->setPlaceholderText(editor.source() ? QStringLiteral("留空则保留已保存的 Key")
                                                 : QStringLiteral("粘贴 DeepSeek API Key"));
    m_secret->setObjectName(QStringLiteral("qz.usage.api-editor.key"));
    m_secret->setAccessibleName(QStringLiteral("API Key"));
    auto *key = labelled(QStringLiteral("API Key"), m_secret, this);
    key->addWidget(
        new WBText(QStringLiteral("Key 先向 DeepSeek 读取一次余额验证，再保存到本机密钥环；不写入任何文件。"), 11,
                   WBText::Role::secondary, true, this));
    column->addLayout(key);

    // The same category ID is the default of the balance card's inputs, so the two should be
    // changed together.
    m_category = new UsageCategoryPicker(editor.display().categoryID, "api-balance", appearance, this);
    column->addWidget(m_category);

    m_visible = UsageCardEditorParts::overviewSwitch(editor.display().visible,
                                                     QStringLiteral("qz.usage.api-editor.visible"), column, this);

    m_progress = new WBText(QStringLiteral("正在验证 API Key…"), 11, WBText::Role::secondary, true, this);
    m_progress->setObjectName(QStringLiteral("qz.usage.api-editor.progress"));
    column->addWidget(m_progress);
    m_error = new WBText(QString(), 11, WBText::Role::warning, true, this);
    m_error->setObjectName(QStringLiteral("qz.usage.api-editor.error"));
    column->addWidget(m_error);

    // Both buttons are children of this view but are not put in its column; actions() hands them
    // to the dialog, which receives them apart from the form.
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(), this);
    m_cancel->setObjectName(QStringLiteral("qz.usage.api-editor.cancel"));
    m_save = new WBButton(QStringLiteral("验证并保存"), WBButtonStyle(true), this);
    m_save->setObjectName(QStringLiteral("qz.usage.api-editor.save"));
    m_save->setAccessibleName(QStringLiteral("验证并保存"));

    // textEdited fires for the user's typing only, not for text set by code, so what synchronize()
    // writes into the fields is not sent back to the editor as a new edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (m_editor)
            m_editor->setName(typed.toStdString());
    });
    connect(m_secret, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (m_editor)
            m_editor->setSecret(typed.toStdString());
    });
    UsageCardEditorParts::followDisplayControls(this, &editor, m_category, m_visible);
    connect(m_cancel, &WBButton::clicked, this, [this] {
        if (m_presentation)
            m_presentation->requestCloseAPIEditor();
    });
    connect(m_save, &WBButton::clicked, this, &UsageAPIBalanceEditorView::save);
    connect(&editor, &UsageAPIBalanceEditor::changed, this, &UsageAPIBalanceEditorView::synchronize);
    // The first call brings the form to the editor's present state. Without it the progress line
    // would show before any save has started.
    synchronize();
}

QWidget *UsageAPIBalanceEditorView::dialog(UsageAPIBalanceEditor &editor, APIBalanceModel *api,
                                           ProviderUsagePresentation &presentation, UsagePresentationModel *appearance)
{
    auto *view = new UsageAPIBalanceEditorView(editor, api, presentation, appearance);
    return UsageCardEditorParts::dialog(editor.source() ? QStringLiteral("编辑 DeepSeek 连接")
                                                        : QStringLiteral("添加 DeepSeek 连接"),
                                        QStringLiteral("qz.usage.api-editor"), presentation,
                                        &ProviderUsagePresentation::requestCloseAPIEditor, view, view->actions());
}

// The first entry is null, so code that walks this list must check each entry before using it. The
// buttons exist from the constructor on, and the list does not pass on ownership by itself.
QList<QWidget *> UsageAPIBalanceEditorView::actions() const
{
    return {nullptr, m_cancel, m_save};
}

// Runs on every change of the editor, including those caused by typing here, so it has to be
// harmless when repeated. It reads everything from the editor and calls none of its setters, which
// keeps it from setting off another change by that path.
void UsageAPIBalanceEditorView::synchronize()
{
    if (!m_editor)
        return;
    const UsageAPIBalanceEditor &editor = *m_editor;
    UsageCardEditorParts::showDraft(editor.name(), editor.display(), m_name, m_category, m_visible);
    // The field follows the editor when it empties the key (after a save); it never shows a key back.
    if (editor.secret().empty() && !m_secret->text().isEmpty())
        m_secret->clear();
    // A running save disables all the inputs and both buttons, so the draft cannot be altered from
    // these controls and a second save cannot be started with the button. The next change signal
    // after saving ends enables them again.
    const bool busy = editor.saving();
    for (QWidget *control :
         {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_secret), static_cast<QWidget *>(m_category),
          static_cast<QWidget *>(m_visible), static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_save)})
        control->setEnabled(!busy);
    m_progress->setVisible(busy);
    // An error that appears in the open editor is said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_error, QString::fromStdString(editor.errorMessage().value_or("")));
    m_error->setContent(QString::fromStdString(editor.errorMessage().value_or("")));
    // Visibility follows whether a message exists, not whether it has text: no message gives an
    // empty, hidden line that takes no room in the column.
    m_error->setVisible(editor.errorMessage().has_value());
}

// All four collaborators are needed, so a view made without a model or appearance still shows its
// form, but its save button does nothing.
void UsageAPIBalanceEditorView::save()
{
    if (!m_editor || !m_api || !m_appearance || !m_presentation)
        return;
    // The callback holds its own copies of the pointers and not the view, so it does not rely on
    // the form still being there when the result arrives. If nothing was stored it returns early,
    // and the editor stays open with the draft.
    m_editor->save(*m_api, *m_appearance, [presentation = m_presentation, editor = m_editor](bool stored) {
        if (!stored || !presentation || !editor)
            return;
        // The ID is copied before the presentation drops the editor, so the selection below does
        // not depend on the editor outliving that call.
        const std::optional<ZazovoruVoda::Uuid> saved = editor->savedSourceID();
        presentation->setAPIEditor(nullptr);
        // An empty ID is not passed on, because setting no selection is how the detail page's back
        // button leaves the page.
        if (saved)
            presentation->setSelectedAPIID(saved);
    });
}

} // namespace QuorvelDarireri
