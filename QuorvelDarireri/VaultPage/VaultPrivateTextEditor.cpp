#include "QuorvelDarireri/VaultPage/VaultPrivateTextEditor.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"
#include "QuorvelDarireri/VaultPage/VaultEditorModel.h"

#include <openssl/crypto.h>

#include <QByteArray>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::PrivateDocument;
using ZazovoruVoda::VaultTextStyleRun;

VaultPrivateTextEditor::VaultPrivateTextEditor(VaultEditorModel &model, VaultEditorFormatting &formatting,
                                               VaultEditorClipboard *clipboard, const PrivateDocument &document,
                                               QWidget *parent)
    : QWidget(parent), m_model(model), m_formatting(formatting), m_id(document.id),
      m_clearerID(ZazovoruVoda::Uuid::random())
{
    setObjectName(QStringLiteral("qz.vault.editor"));
    // Wherever a dialog host puts the editor, the accessibility tree check's value report leaves its text out.
    setProperty("quorvelPrivateText", true);
    m_view = new VaultBodyTextView(clipboard, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_ink = WorkbenchEnvironment::paletteOf(this).ink();
    refreshLook();
    load(document);
    connect(m_view->document(), &QTextDocument::contentsChanged, this, &VaultPrivateTextEditor::commit);
    const auto follow = [this] {
        if (m_formatting.editor() == m_view)
            m_formatting.refreshFromSelection();
    };
    connect(m_view, &QTextEdit::cursorPositionChanged, this, follow);
    connect(m_view, &QTextEdit::selectionChanged, this, follow);
    // The keys format as the bar's buttons do: the selection, or what the caret types next.
    connect(m_view, &VaultBodyTextView::styleKeyPressed, this, [this](VaultBodyTextView::StyleKey key) {
        if (m_formatting.editor() != m_view)
            return;
        switch (key) {
        case VaultBodyTextView::StyleKey::bold:
            m_formatting.toggleFontTrait(2);
            break;
        case VaultBodyTextView::StyleKey::italic:
            m_formatting.toggleFontTrait(1);
            break;
        case VaultBodyTextView::StyleKey::underline:
            m_formatting.toggleUnderline();
            break;
        }
    });
    m_formatting.attach(m_view);
    followModel();
    m_model.registerPlaintextClearer(m_clearerID, [this] { clearPlaintext(); });
}

VaultPrivateTextEditor::~VaultPrivateTextEditor()
{
    disconnect(m_view->document(), nullptr, this, nullptr);
    disconnect(m_view, nullptr, this, nullptr);
    m_view->wipe();
    wipeLastBody();
    if (m_formatting.editor() == m_view)
        m_formatting.reset();
    m_model.unregisterPlaintextClearer(m_clearerID);
}

std::vector<VaultTextStyleRun> VaultPrivateTextEditor::effectiveRuns(const PrivateDocument &document)
{
    if (document.formatting)
        return *document.formatting;
    const qsizetype length = QString::fromStdString(document.body).size();
    if (length == 0)
        return {};
    return {VaultTextStyleRun(0, length, ZazovoruVoda::VaultFontFamily::system, VaultEditorFormatting::kPlainSize,
                              false, false, false)};
}

void VaultPrivateTextEditor::load(const PrivateDocument &document)
{
    m_loading = true;
    const QString body = QString::fromStdString(document.body);
    VaultEditorFormatting::load(*m_view->document(), body,
                                document.formatting.value_or(std::vector<VaultTextStyleRun>{}));
    m_view->setCurrentCharFormat(VaultEditorFormatting::plainAttributes());
    m_formatting.setAutomaticTextColor(m_ink);
    m_loading = false;
    wipeLastBody();
    m_lastBody = document.body;
    m_lastRuns = effectiveRuns(document);
}

void VaultPrivateTextEditor::updateDocument(const PrivateDocument &document)
{
    // Most updates echo what this editor saved a moment ago: the stored runs are compared where they lie.
    const bool echo =
        m_lastBody && *m_lastBody == document.body &&
        (document.formatting ? *document.formatting == m_lastRuns : effectiveRuns(document) == m_lastRuns);
    bool reload = false;
    if (!echo) {
        // Not what this editor last loaded or saved: compare with what the view holds now.
        const QString body = QString::fromStdString(document.body);
        reload = VaultEditorFormatting::bodyText(*m_view->document()) != body ||
                 VaultEditorFormatting::styleRuns(*m_view->document()) != effectiveRuns(document);
    }
    if (reload) {
        const int position = m_view->textCursor().position();
        load(document);
        QTextCursor cursor(m_view->document());
        cursor.setPosition(std::min(position, m_view->document()->characterCount() - 1));
        m_view->setTextCursor(cursor);
    }
    m_ink = WorkbenchEnvironment::paletteOf(this).ink();
    refreshLook();
    followModel();
    m_formatting.attach(m_view);
}

void VaultPrivateTextEditor::commit()
{
    if (m_loading || m_view->isComposingOnly())
        return;
    // A change that arrives after the selection moved belongs to a text no longer shown: it must never land in
    // another one.
    if (m_model.selectedID() != m_id)
        return;
    const QTextDocument &document = *m_view->document();
    // Converted through a buffer that is wiped, as every copy of the body is.
    QByteArray utf8 = VaultEditorFormatting::bodyText(document).toUtf8();
    std::string body(utf8.constData(), std::size_t(utf8.size()));
    OPENSSL_cleanse(utf8.data(), std::size_t(utf8.size()));
    std::vector<VaultTextStyleRun> runs = VaultEditorFormatting::styleRuns(document);
    m_model.setSelectedDocumentBody(body, runs);
    wipeLastBody();
    m_lastBody = std::move(body);
    m_lastRuns = std::move(runs);
    if (m_formatting.editor() == m_view)
        m_formatting.refreshFromSelection();
}

void VaultPrivateTextEditor::wipeLastBody() noexcept
{
    if (m_lastBody)
        OPENSSL_cleanse(m_lastBody->data(), m_lastBody->size());
}

void VaultPrivateTextEditor::refreshLook()
{
    VaultEditorFormatting::recolorAutomaticText(*m_view, m_ink);
    m_formatting.setAutomaticTextColor(m_ink);
    QPalette palette = m_view->palette();
    const ThemePalette look = WorkbenchEnvironment::paletteOf(this);
    QColor selection = look.accent();
    selection.setAlphaF(0.28f);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, selection);
    palette.setColor(QPalette::HighlightedText, m_ink);
    m_view->setPalette(palette);
}

void VaultPrivateTextEditor::followModel()
{
    m_view->setReadOnly(!(m_model.isUnlocked() && !m_model.busy()));
}

void VaultPrivateTextEditor::clearPlaintext()
{
    m_loading = true;
    m_view->wipe();
    m_loading = false;
    wipeLastBody();
    m_lastBody.reset();
    m_lastRuns.clear();
    if (m_formatting.editor() == m_view)
        m_formatting.reset();
}

bool VaultPrivateTextEditor::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        m_ink = WorkbenchEnvironment::paletteOf(this).ink();
        refreshLook();
    }
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
