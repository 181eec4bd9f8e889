#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/PrivateDocument.h"
#include "ZazovoruVoda/Vault/VaultTextStyleRun.h"

#include <QColor>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class VaultBodyTextView;
class VaultEditorClipboard;
class VaultEditorFormatting;
class VaultEditorModel;

/// The editor of one private text's body, made for that text alone (another text gets a fresh editor and with it a
/// fresh undo history). It loads the body and its runs without saving anything; every change of the text or its
/// styles (typing, a committed composition, paste, cut, undo, redo, a formatting change) sends the whole body and
/// its runs to the model once, unless the model has selected another text meanwhile. It keeps the formatting
/// controller on its selection, follows the look's ink, and is editable exactly while the model is unlocked and not
/// busy. A lock wipes it (text, undo history, composition) through the clearing action it registers; so does its
/// end. The model and the controller must outlive it.
class VaultPrivateTextEditor final : public QWidget
{
    Q_OBJECT

public:
    VaultPrivateTextEditor(VaultEditorModel &model, VaultEditorFormatting &formatting, VaultEditorClipboard *clipboard,
                           const ZazovoruVoda::PrivateDocument &document, QWidget *parent = nullptr);
    ~VaultPrivateTextEditor() override;

    /// The page's update after a model change: reloads when the model's body or runs differ from the view's (the
    /// caret stays where it was, or goes to the end of a shorter text), then follows the ink and the editable rule.
    void updateDocument(const ZazovoruVoda::PrivateDocument &document);

    VaultBodyTextView *textView() const { return m_view; }
    ZazovoruVoda::Uuid documentID() const { return m_id; }
    QColor ink() const { return m_ink; }

    /// The runs a stored text stands for: its runs, or one plain run over a non-empty body without any.
    static std::vector<ZazovoruVoda::VaultTextStyleRun> effectiveRuns(const ZazovoruVoda::PrivateDocument &document);

protected:
    bool event(QEvent *event) override;

private:
    void load(const ZazovoruVoda::PrivateDocument &document);
    void commit();
    void refreshLook();
    void followModel();
    void clearPlaintext();
    /// Overwrites the last body before it is replaced or dropped: it is a copy of a private text.
    void wipeLastBody() noexcept;

    VaultEditorModel &m_model;
    VaultEditorFormatting &m_formatting;
    VaultBodyTextView *m_view = nullptr;
    ZazovoruVoda::Uuid m_id;
    ZazovoruVoda::Uuid m_clearerID;
    QColor m_ink;
    bool m_loading = false;
    /// What this editor last loaded or saved: the model echoing it back needs no comparison with the view.
    std::optional<std::string> m_lastBody;
    std::vector<ZazovoruVoda::VaultTextStyleRun> m_lastRuns;
};

} // namespace QuorvelDarireri
