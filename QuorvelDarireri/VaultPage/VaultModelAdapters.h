#pragma once

#include "QuorvelDarireri/VaultPage/VaultEditorClipboard.h"
#include "QuorvelDarireri/VaultPage/VaultEditorModel.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QUuid>

namespace QuorvelDarireri {

class VaultClipboard;
class VaultDocumentsModel;
class VaultModel;
class VaultSessionModel;

/// The one place where the page's identifiers and texts meet the model's: the core's UUIDs and UTF-8 strings on
/// the editor's side, `QUuid` and `QString` on the model's.
namespace VaultModelConversion {
QUuid toQUuid(const ZazovoruVoda::Uuid &id);
ZazovoruVoda::Uuid fromQUuid(const QUuid &id);
} // namespace VaultModelConversion

/// The private space's session and texts as the editor and the page's sensitive views see them.
class VaultModelEditorAdapter final : public VaultEditorModel
{
public:
    VaultModelEditorAdapter(VaultSessionModel &session, VaultDocumentsModel &documents)
        : m_session(session), m_documents(documents)
    {
    }

    /// The one adapter of `model`, made on first use and kept as long as the model: views that leave with the
    /// modal layer after the page went away still unregister through it.
    static VaultModelEditorAdapter &of(VaultModel &model);

    std::optional<ZazovoruVoda::Uuid> selectedID() const override;
    bool isUnlocked() const override;
    bool busy() const override;
    void setSelectedDocumentBody(const std::string &body,
                                 const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting) override;
    void registerPlaintextClearer(const ZazovoruVoda::Uuid &id, std::function<void()> clear) override;
    void unregisterPlaintextClearer(const ZazovoruVoda::Uuid &id) override;

private:
    VaultSessionModel &m_session;
    VaultDocumentsModel &m_documents;
};

/// The editor's copies and cuts through the private clipboard (marked secret, taken off again later and at a lock).
class VaultModelClipboardAdapter final : public VaultEditorClipboard
{
public:
    explicit VaultModelClipboardAdapter(VaultClipboard &clipboard) : m_clipboard(clipboard) {}

    /// The one adapter of `model`'s clipboard, kept as long as the model.
    static VaultModelClipboardAdapter &of(VaultModel &model);

    bool copy(const QString &text, const QString &html) override;

private:
    VaultClipboard &m_clipboard;
};

} // namespace QuorvelDarireri
