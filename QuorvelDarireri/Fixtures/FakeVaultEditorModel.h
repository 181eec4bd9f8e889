#pragma once

#include "QuorvelDarireri/VaultPage/VaultEditorClipboard.h"
#include "QuorvelDarireri/VaultPage/VaultEditorModel.h"

#include "ZazovoruVoda/Vault/PrivateDocument.h"

#include <QStringList>
#include <map>
#include <vector>

namespace QuorvelDarireri {

/// The private-space model as the editor sees it, over one list of texts: it records every save, keeps the
/// clearing actions and runs them at `lock()` as the model does (snapshot, empty the registry, call each once).
class FakeVaultEditorModel final : public VaultEditorModel
{
public:
    struct Save
    {
        ZazovoruVoda::Uuid id;
        std::string body;
        std::vector<ZazovoruVoda::VaultTextStyleRun> formatting;
    };

    std::vector<ZazovoruVoda::PrivateDocument> documents;
    std::optional<ZazovoruVoda::Uuid> selected;
    bool unlocked = true;
    bool isBusy = false;
    std::vector<Save> saves;
    std::map<ZazovoruVoda::Uuid, std::function<void()>> clearers;

    std::optional<ZazovoruVoda::Uuid> selectedID() const override { return selected; }
    bool isUnlocked() const override { return unlocked; }
    bool busy() const override { return isBusy; }

    void setSelectedDocumentBody(const std::string &body,
                                 const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting) override
    {
        saves.push_back({selected.value_or(ZazovoruVoda::Uuid()), body, formatting});
        if (ZazovoruVoda::PrivateDocument *document = find(selected)) {
            document->body = body;
            if (formatting.empty())
                document->formatting.reset();
            else
                document->formatting = formatting;
        }
    }

    void registerPlaintextClearer(const ZazovoruVoda::Uuid &id, std::function<void()> clear) override
    {
        clearers[id] = std::move(clear);
    }
    void unregisterPlaintextClearer(const ZazovoruVoda::Uuid &id) override { clearers.erase(id); }

    /// Adds a text (selected when it is the first) and answers it.
    ZazovoruVoda::PrivateDocument &add(std::string body,
                                       std::optional<std::vector<ZazovoruVoda::VaultTextStyleRun>> formatting = {})
    {
        ZazovoruVoda::PrivateDocument document;
        document.id = ZazovoruVoda::Uuid::random();
        document.body = std::move(body);
        document.formatting = std::move(formatting);
        documents.push_back(std::move(document));
        if (!selected)
            selected = documents.back().id;
        return documents.back();
    }

    ZazovoruVoda::PrivateDocument *find(const std::optional<ZazovoruVoda::Uuid> &id)
    {
        for (ZazovoruVoda::PrivateDocument &document : documents)
            if (id && document.id == *id)
                return &document;
        return nullptr;
    }

    void lock()
    {
        auto snapshot = std::move(clearers);
        clearers.clear();
        unlocked = false;
        isBusy = false;
        documents.clear();
        selected.reset();
        for (auto &[id, clear] : snapshot)
            clear();
    }
};

/// The private clipboard as the editor sees it: keeps what was written, the plain text of each copy in `copies`
/// and its rich text in `richCopies`; `refuse` makes every write fail.
class FakeVaultEditorClipboard final : public VaultEditorClipboard
{
public:
    bool refuse = false;
    QStringList copies;
    QStringList richCopies;

    bool copy(const QString &text, const QString &html) override
    {
        if (refuse)
            return false;
        copies.append(text);
        richCopies.append(html);
        return true;
    }
};

} // namespace QuorvelDarireri
