#pragma once

#include "QuorvelDarireri/VaultPage/VaultEditorClipboard.h"
#include "QuorvelDarireri/VaultPage/VaultEditorModel.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QUuid>

namespace QuorvelDarireri {

class VaultClipboard;
class VaultModel;

/// The one place where the page's identifiers and texts meet the model's: the core's UUIDs and UTF-8 strings on
/// the editor's side, `QUuid` and `QString` on the model's.
namespace VaultModelConversion {
QUuid toQUuid(const ZazovoruVoda::Uuid &id);
ZazovoruVoda::Uuid fromQUuid(const QUuid &id);
} // namespace VaultModelConversion

/// The private-space model as the editor and the page's sensitive views see it.
class VaultModelEditorAdapter final : public VaultEditorModel
{
public:
    explicit VaultModelEditorAdapter(VaultModel &model) : m_model(model) {}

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

    VaultModel &model() const { return m_model; }

private:
    VaultModel &m_model;
};

/// The editor's copies and cuts through the private clipboard (marked secret, taken off again later and at a lock).
class VaultModelClipboardAdapter final : public VaultEditorClipboard
{
public:
    explicit VaultModelClipboardAdapter(VaultClipboard &clipboard) : m_clipboard(clipboard) {}

    /// The one adapter of `model`'s clipboard, kept as long as the model.
    static VaultModelClipboardAdapter &of(VaultModel &model);

    bool copy(const QString &text) override;

private:
    VaultClipboard &m_clipboard;
};

} // namespace QuorvelDarireri
