#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/PrivateDocument.h"
#include "ZazovoruVoda/Vault/VaultCategory.h"
#include "ZazovoruVoda/Vault/VaultContents.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

class VaultModel;

/// The open vault's texts and categories: the list, the filter, the selected text, the edits and their saving.
/// Every change is sealed at once and written 0.45 s after the last one; a revision whose write failed stays sealed
/// in memory until a later save succeeds. The texts exist only while the space is unlocked: a lock has them
/// dropped. Main thread only; `changed` follows every change of its state.
class VaultDocumentsModel final : public QObject
{
    Q_OBJECT

public:
    /// One entry of the category choices: id and name.
    using CategoryChoice = std::pair<std::string, QString>;

    explicit VaultDocumentsModel(VaultModel &space);
    ~VaultDocumentsModel() override;

    // ----- published state -----
    const std::vector<ZazovoruVoda::PrivateDocument> &documents() const { return m_documents; }
    const std::vector<ZazovoruVoda::VaultCategory> &categories() const { return m_categories; }
    const std::string &categoryFilter() const { return m_categoryFilter; }
    const std::optional<ZazovoruVoda::Uuid> &selectedID() const { return m_selectedID; }
    const QString &saveStatus() const { return m_saveStatus; }
    bool hasPendingSave() const { return m_hasPendingSave; }
    std::optional<ZazovoruVoda::PrivateDocument> selectedDocument() const;

    // ----- saving -----
    bool commit(std::vector<ZazovoruVoda::PrivateDocument> documents,
                std::optional<std::vector<ZazovoruVoda::VaultCategory>> categories = std::nullopt);
    /// Writes what waits to be saved, silently: the operation that asks for it tells the page once it is done.
    bool savePendingChanges();
    /// 重试保存: writes what waits and tells the page what that changed (the failure gone once it is written).
    bool retrySave();

    // ----- texts and categories -----
    std::optional<ZazovoruVoda::Uuid> newDocument();
    void selectDocument(const ZazovoruVoda::Uuid &id);
    /// The positions in `documents()` of the texts listed under the filter and `query`, in stored order. Titles are
    /// folded once per text (and again only when a title changes), so a keystroke in the search folds the query only.
    std::vector<std::size_t> visiblePositions(const QString &query) const;
    /// Copies of the listed texts; the list itself takes `visiblePositions`.
    std::vector<ZazovoruVoda::PrivateDocument> visibleDocuments(const QString &query) const;
    /// Whether the title of `document` contains `query` ignoring case, diacritics and width; an empty query matches.
    bool titleMatches(const ZazovoruVoda::PrivateDocument &document, const QString &query) const;
    bool setCategoryFilter(const std::string &filter, const QString &query);
    void setSelectedDocumentTitle(const QString &title);
    void setSelectedDocumentBody(const QString &body, const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting);
    void setSelectedDocumentBody(const QString &body);
    void moveSelectedDocument(const std::string &category);
    bool deleteDocument(const ZazovoruVoda::Uuid &id);
    QString categoryName(const ZazovoruVoda::PrivateDocument &document) const;
    QString categoryName(const std::string &id) const;
    /// ("unclassified", "未分类") first, then every category in stored order.
    std::vector<CategoryChoice> categoryChoices() const;
    bool addCategory(const QString &name);
    bool renameCategory(const std::string &id, const QString &name);
    bool deleteCategory(const std::string &id, const std::string &destination);

    // ----- for the session -----
    /// Takes the contents of a vault just opened: every text, the first one selected, every category shown.
    void adopt(ZazovoruVoda::VaultContents contents);
    /// Drops the texts and categories (a lock); a revision not yet written stays sealed.
    void dropContents();
    /// A new vault's first revision, written by the next save.
    void stagePendingEnvelope(ZazovoruVoda::VaultEnvelope envelope);
    /// Something is left to write (a password change's journal).
    void markPendingSave() { m_hasPendingSave = true; }
    /// A password change's journal could not be finished: it waits for a later save, and the page says so.
    void holdUnfinishedPasswordChange(const std::exception &error);

Q_SIGNALS:
    void changed();

private:
    void announce();
    void scheduleSave();
    bool isCategoryKey(const std::string &key) const;
    static std::string effectiveCategory(const ZazovoruVoda::PrivateDocument &document);
    bool categoryNameTaken(const std::string &folded, const std::string &exceptId) const;
    const std::string &foldedTitle(const ZazovoruVoda::PrivateDocument &document) const;

    struct FoldedTitle
    {
        std::string title;
        std::string folded;
    };
    struct UuidHash
    {
        std::size_t operator()(const ZazovoruVoda::Uuid &id) const;
    };

    VaultModel &m_space;
    std::vector<ZazovoruVoda::PrivateDocument> m_documents;
    std::vector<ZazovoruVoda::VaultCategory> m_categories;
    std::string m_categoryFilter;
    std::optional<ZazovoruVoda::Uuid> m_selectedID;
    QString m_saveStatus;
    bool m_hasPendingSave = false;
    std::optional<ZazovoruVoda::VaultEnvelope> m_pendingEnvelope;
    std::function<void()> m_cancelSave;
    /// The search's folded titles by text, with the title each was folded from; plaintext, dropped with the texts.
    mutable std::unordered_map<ZazovoruVoda::Uuid, FoldedTitle, UuidHash> m_foldedTitles;
    /// Outlives nothing: the debounced write checks it before touching the model.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace QuorvelDarireri
