#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"

#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSecretText.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include <QUuid>
#include <algorithm>
#include <cstring>

namespace QuorvelDarireri {

using ZazovoruVoda::Bytes;
using ZazovoruVoda::PrivateDocument;
using ZazovoruVoda::VaultCategory;
using ZazovoruVoda::VaultContents;
using ZazovoruVoda::VaultCryptography;

namespace {

const QString kEverythingSaved = QStringLiteral("所有更改已保存");
const std::string kEveryCategory = "all";
const std::string kUnclassifiedKey{PrivateDocument::kUnclassifiedKey};
const QString kUnclassifiedName = QStringLiteral("未分类");

} // namespace

VaultDocumentsModel::VaultDocumentsModel(VaultModel &space)
    : m_space(space), m_categoryFilter(kEveryCategory), m_saveStatus(kEverythingSaved)
{
}

VaultDocumentsModel::~VaultDocumentsModel()
{
    *m_alive = false;
    if (m_cancelSave)
        m_cancelSave();
}

void VaultDocumentsModel::announce()
{
    Q_EMIT changed();
}

std::optional<PrivateDocument> VaultDocumentsModel::selectedDocument() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (const PrivateDocument &document : m_documents)
        if (document.id == *m_selectedID)
            return document;
    return std::nullopt;
}

// ----- for the session -----

void VaultDocumentsModel::adopt(VaultContents contents)
{
    m_documents = std::move(contents.documents);
    m_foldedTitles.clear();
    m_categories = std::move(contents.categories);
    m_categoryFilter = kEveryCategory;
    m_selectedID = m_documents.empty() ? std::nullopt : std::optional(m_documents.front().id);
    m_saveStatus = kEverythingSaved;
}

void VaultDocumentsModel::dropContents()
{
    wipeDocuments(m_documents);
    for (auto &[id, folded] : m_foldedTitles) {
        wipeText(folded.title);
        wipeText(folded.folded);
    }
    m_foldedTitles.clear();
    m_categories.clear();
    m_categoryFilter = kEveryCategory;
    m_selectedID.reset();
}

void VaultDocumentsModel::stagePendingEnvelope(ZazovoruVoda::VaultEnvelope envelope)
{
    m_pendingEnvelope = std::move(envelope);
    m_hasPendingSave = true;
}

void VaultDocumentsModel::holdUnfinishedPasswordChange(const std::exception &error)
{
    m_hasPendingSave = true;
    m_saveStatus = QStringLiteral("密码更改尚未完成");
    m_space.sessionModel().setError(
        QStringLiteral("密码更改尚未完成，加密资料已保留。请重试保存，完成后使用新密码解锁。\n") +
        vaultFailureText(error));
}

// ----- saving -----

bool VaultDocumentsModel::commit(std::vector<PrivateDocument> documents,
                                 std::optional<std::vector<VaultCategory>> categories)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || session.key().empty() || !session.derivation())
        return false;
    const std::vector<VaultCategory> &sealedCategories = categories ? *categories : m_categories;
    // The contents sealed are one more copy of every text, and each edit leaves the texts it replaces: all of them
    // are wiped before their memory goes back.
    VaultContents sealed;
    try {
        sealed = VaultContents::make(documents, sealedCategories);
        m_pendingEnvelope = VaultCryptography::seal(sealed, session.currentKey(), *session.derivation());
    } catch (const std::exception &error) {
        wipeDocuments(sealed.documents);
        wipeDocuments(documents);
        session.setError(QStringLiteral("更改尚未应用：") + vaultFailureText(error));
        announce();
        return false;
    }
    wipeDocuments(sealed.documents);
    m_hasPendingSave = true;
    wipeDocuments(m_documents);
    m_documents = std::move(documents);
    if (categories)
        m_categories = std::move(*categories);
    m_saveStatus = QStringLiteral("正在保存…");
    session.setError(std::nullopt);
    session.recordActivity();
    scheduleSave();
    announce();
    return true;
}

void VaultDocumentsModel::scheduleSave()
{
    if (m_cancelSave) {
        std::function<void()> cancel = std::move(m_cancelSave);
        m_cancelSave = nullptr;
        cancel();
    }
    std::weak_ptr<bool> alive = m_alive;
    m_cancelSave = m_space.sessionModel().schedule(VaultModel::kSaveDelay, [this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        m_cancelSave = nullptr;
        savePendingChanges();
        announce();
    });
}

bool VaultDocumentsModel::retrySave()
{
    // The save line, the pending flag and the error are what the page shows: a retry that writes the file at last
    // takes the failure and 重试保存 away at once, not at the next edit.
    const bool saved = savePendingChanges();
    announce();
    return saved;
}

bool VaultDocumentsModel::savePendingChanges()
{
    if (m_cancelSave) {
        std::function<void()> cancel = std::move(m_cancelSave);
        m_cancelSave = nullptr;
        cancel();
    }
    VaultSessionModel &session = m_space.sessionModel();
    VaultProtectionModel &protection = m_space.protectionModel();
    if (session.hasPendingPasswordChange()) {
        if (m_pendingEnvelope) {
            session.setError(QStringLiteral("密码更改与待保存资料发生冲突，原加密资料已保留，请先完成密码更改。"));
            return false;
        }
        try {
            session.store().resumePendingPasswordChange();
        } catch (const std::exception &error) {
            holdUnfinishedPasswordChange(error);
            return false;
        }
        protection.prunePasswordHints(protection.hasPasswordHints() ? protection.saltOnDisk() : std::nullopt);
        m_hasPendingSave = false;
        session.setConfigured(true);
        m_saveStatus = kEverythingSaved;
        session.setError(std::nullopt);
        const QString reason = QStringLiteral("密码已更改，请使用新密码重新解锁");
        session.setLockReason(reason);
        if (session.isUnlocked())
            session.lock(reason);
    }
    if (m_pendingEnvelope) {
        try {
            session.store().write(*m_pendingEnvelope, true);
        } catch (const std::exception &error) {
            m_hasPendingSave = true;
            m_saveStatus = QStringLiteral("尚未写入磁盘");
            session.setError(QStringLiteral("保存失败。最新更改已加密保留在内存中，请重试保存后再退出。\n") +
                             vaultFailureText(error));
            return false;
        }
        const Bytes writtenSalt = m_pendingEnvelope->salt;
        m_pendingEnvelope.reset();
        m_hasPendingSave = false;
        session.setOpenedPayloadVersion(3);
        protection.refreshPasswordHint(writtenSalt);
        session.setConfigured(true);
        m_saveStatus = kEverythingSaved;
        session.setError(std::nullopt);
    }
    return true;
}

// ----- texts and categories -----

std::string VaultDocumentsModel::effectiveCategory(const PrivateDocument &document)
{
    return document.categoryKey();
}

bool VaultDocumentsModel::isCategoryKey(const std::string &key) const
{
    return key == kUnclassifiedKey || std::any_of(m_categories.begin(), m_categories.end(),
                                                  [&key](const VaultCategory &category) { return category.id == key; });
}

std::optional<ZazovoruVoda::Uuid> VaultDocumentsModel::newDocument()
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy() || !savePendingChanges())
        return std::nullopt;
    PrivateDocument document;
    document.id = ZazovoruVoda::Uuid::random();
    document.createdAt = session.dateNow();
    document.updatedAt = document.createdAt;
    document.category = ZazovoruVoda::PrivateDocumentCategory::unclassified;
    document.categoryID = m_categoryFilter == kEveryCategory ? kUnclassifiedKey : m_categoryFilter;
    std::vector<PrivateDocument> documents = m_documents;
    documents.insert(documents.begin(), document);
    if (!commit(std::move(documents)))
        return std::nullopt;
    m_selectedID = document.id;
    announce();
    return document.id;
}

void VaultDocumentsModel::selectDocument(const ZazovoruVoda::Uuid &id)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy())
        return;
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&id](const PrivateDocument &document) { return document.id == id; });
    if (found == m_documents.end() || !savePendingChanges())
        return;
    if (m_categoryFilter != kEveryCategory && effectiveCategory(*found) != m_categoryFilter)
        m_categoryFilter = kEveryCategory;
    m_selectedID = id;
    session.recordActivity();
    announce();
}

std::size_t VaultDocumentsModel::UuidHash::operator()(const ZazovoruVoda::Uuid &id) const
{
    // Random identifiers: their leading bytes are already evenly spread.
    std::size_t hash = 0;
    std::memcpy(&hash, id.bytes().data(), sizeof hash);
    return hash;
}

const std::string &VaultDocumentsModel::foldedTitle(const PrivateDocument &document) const
{
    FoldedTitle &entry = m_foldedTitles[document.id];
    if (entry.title != document.title) {
        wipeText(entry.title);
        wipeText(entry.folded);
        entry.title = document.title;
        entry.folded = VaultContents::foldedCategoryName(document.title);
    }
    return entry.folded;
}

bool VaultDocumentsModel::titleMatches(const PrivateDocument &document, const QString &query) const
{
    if (query.isEmpty())
        return true;
    const std::string folded = VaultContents::foldedCategoryName(query.toStdString());
    return folded.empty() || foldedTitle(document).find(folded) != std::string::npos;
}

std::vector<std::size_t> VaultDocumentsModel::visiblePositions(const QString &query) const
{
    const std::string folded = query.isEmpty() ? std::string() : VaultContents::foldedCategoryName(query.toStdString());
    // Texts deleted since keep their entries until there are many of them.
    if (m_foldedTitles.size() > 2 * m_documents.size() + 64)
        m_foldedTitles.clear();
    const bool everyCategory = m_categoryFilter == kEveryCategory;
    std::vector<std::size_t> visible;
    visible.reserve(m_documents.size());
    for (std::size_t position = 0; position < m_documents.size(); ++position) {
        const PrivateDocument &document = m_documents[position];
        if (!everyCategory) {
            if (document.categoryKey() != m_categoryFilter)
                continue;
        }
        if (!folded.empty() && foldedTitle(document).find(folded) == std::string::npos)
            continue;
        visible.push_back(position);
    }
    return visible;
}

std::vector<PrivateDocument> VaultDocumentsModel::visibleDocuments(const QString &query) const
{
    std::vector<PrivateDocument> visible;
    for (const std::size_t position : visiblePositions(query))
        visible.push_back(m_documents[position]);
    return visible;
}

bool VaultDocumentsModel::setCategoryFilter(const std::string &filter, const QString &query)
{
    VaultSessionModel &session = m_space.sessionModel();
    if (!session.isUnlocked() || session.busy())
        return false;
    if (filter != kEveryCategory && !isCategoryKey(filter))
        return false;
    if (!savePendingChanges())
        return false;
    m_categoryFilter = filter;
    const std::vector<std::size_t> visible = visiblePositions(query);
    const bool selectedShown =
        m_selectedID && std::any_of(visible.begin(), visible.end(),
                                    [this](std::size_t position) { return m_documents[position].id == *m_selectedID; });
    if (!selectedShown)
        m_selectedID = visible.empty() ? std::nullopt : std::optional(m_documents[visible.front()].id);
    session.recordActivity();
    announce();
    return true;
}

void VaultDocumentsModel::setSelectedDocumentTitle(const QString &title)
{
    if (!m_selectedID)
        return;
    std::vector<PrivateDocument> documents = m_documents;
    for (PrivateDocument &document : documents)
        if (document.id == *m_selectedID) {
            assignWiped(document.title, title);
            document.updatedAt = m_space.sessionModel().dateNow();
            commit(std::move(documents));
            return;
        }
}

void VaultDocumentsModel::setSelectedDocumentBody(const QString &body,
                                                  const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting)
{
    if (!m_selectedID)
        return;
    std::vector<PrivateDocument> documents = m_documents;
    for (PrivateDocument &document : documents)
        if (document.id == *m_selectedID) {
            assignWiped(document.body, body);
            document.formatting = formatting.empty() ? std::nullopt : std::optional(formatting);
            document.updatedAt = m_space.sessionModel().dateNow();
            commit(std::move(documents));
            return;
        }
}

void VaultDocumentsModel::setSelectedDocumentBody(const QString &body)
{
    setSelectedDocumentBody(body, {});
}

void VaultDocumentsModel::moveSelectedDocument(const std::string &category)
{
    if (!isCategoryKey(category) || !m_selectedID)
        return;
    std::vector<PrivateDocument> documents = m_documents;
    const auto found = std::find_if(documents.begin(), documents.end(),
                                    [this](const PrivateDocument &document) { return document.id == *m_selectedID; });
    if (found == documents.end() || effectiveCategory(*found) == category || !savePendingChanges())
        return;
    found->categoryID = category;
    found->category = ZazovoruVoda::PrivateDocumentCategory::unclassified;
    found->updatedAt = m_space.sessionModel().dateNow();
    if (commit(std::move(documents)) && m_categoryFilter != kEveryCategory) {
        m_categoryFilter = category;
        announce();
    }
}

bool VaultDocumentsModel::deleteDocument(const ZazovoruVoda::Uuid &id)
{
    std::vector<PrivateDocument> documents = m_documents;
    std::erase_if(documents, [&id](const PrivateDocument &document) { return document.id == id; });
    if (!commit(std::move(documents)))
        return false;
    if (m_selectedID == id) {
        const std::vector<std::size_t> visible = visiblePositions(QString());
        m_selectedID = visible.empty() ? std::nullopt : std::optional(m_documents[visible.front()].id);
        announce();
    }
    return true;
}

QString VaultDocumentsModel::categoryName(const std::string &id) const
{
    for (const VaultCategory &category : m_categories)
        if (category.id == id && id != kUnclassifiedKey)
            return QString::fromStdString(category.name);
    return kUnclassifiedName;
}

QString VaultDocumentsModel::categoryName(const PrivateDocument &document) const
{
    return categoryName(effectiveCategory(document));
}

std::vector<VaultDocumentsModel::CategoryChoice> VaultDocumentsModel::categoryChoices() const
{
    std::vector<CategoryChoice> choices{{kUnclassifiedKey, kUnclassifiedName}};
    for (const VaultCategory &category : m_categories)
        choices.emplace_back(category.id, QString::fromStdString(category.name));
    return choices;
}

bool VaultDocumentsModel::categoryNameTaken(const std::string &folded, const std::string &exceptId) const
{
    if (folded == VaultContents::foldedCategoryName(kUnclassifiedName.toStdString()))
        return true;
    return std::any_of(m_categories.begin(), m_categories.end(), [&](const VaultCategory &category) {
        return category.id != exceptId && VaultContents::foldedCategoryName(category.name) == folded;
    });
}

bool VaultDocumentsModel::addCategory(const QString &name)
{
    const std::string trimmed = ZazovoruVoda::Text::trimmed(name.toStdString());
    const std::size_t length = ZazovoruVoda::Text::characterCount(trimmed);
    const bool refused = trimmed.empty() || length > VaultContents::kMaximumCategoryNameCharacters ||
                         categoryNameTaken(VaultContents::foldedCategoryName(trimmed), {}) ||
                         m_categories.size() >= VaultContents::kMaximumCategories;
    if (refused) {
        m_space.sessionModel().setError(QStringLiteral("分类名称不能重复，需为 1–30 个字；最多 100 个分类。"));
        announce();
        return false;
    }
    std::vector<VaultCategory> categories = m_categories;
    categories.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(), trimmed});
    return commit(m_documents, std::move(categories));
}

bool VaultDocumentsModel::renameCategory(const std::string &id, const QString &name)
{
    const std::string trimmed = ZazovoruVoda::Text::trimmed(name.toStdString());
    const std::size_t length = ZazovoruVoda::Text::characterCount(trimmed);
    const bool exists = id != kUnclassifiedKey && isCategoryKey(id);
    if (!exists || trimmed.empty() || length > VaultContents::kMaximumCategoryNameCharacters ||
        categoryNameTaken(VaultContents::foldedCategoryName(trimmed), id)) {
        m_space.sessionModel().setError(QStringLiteral("分类名称不能重复，需为 1–30 个字。"));
        announce();
        return false;
    }
    std::vector<VaultCategory> categories = m_categories;
    for (VaultCategory &category : categories)
        if (category.id == id)
            category.name = trimmed;
    return commit(m_documents, std::move(categories));
}

bool VaultDocumentsModel::deleteCategory(const std::string &id, const std::string &destination)
{
    if (destination == id || id == kUnclassifiedKey || !isCategoryKey(id) || !isCategoryKey(destination))
        return false;
    if (!savePendingChanges())
        return false;
    std::vector<PrivateDocument> documents = m_documents;
    for (PrivateDocument &document : documents)
        if (effectiveCategory(document) == id) {
            document.categoryID = destination;
            document.category = ZazovoruVoda::PrivateDocumentCategory::unclassified;
            document.updatedAt = m_space.sessionModel().dateNow();
        }
    std::vector<VaultCategory> categories = m_categories;
    std::erase_if(categories, [&id](const VaultCategory &category) { return category.id == id; });
    if (!commit(std::move(documents), std::move(categories)))
        return false;
    if (m_categoryFilter == id) {
        m_categoryFilter = destination;
        if (!selectedDocument()) {
            const std::vector<std::size_t> visible = visiblePositions(QString());
            m_selectedID = visible.empty() ? std::nullopt : std::optional(m_documents[visible.front()].id);
        }
    }
    announce();
    return true;
}

} // namespace QuorvelDarireri
