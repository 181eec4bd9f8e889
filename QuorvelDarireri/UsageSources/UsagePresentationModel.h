#pragma once

#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardGroup.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardIcon.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationPreferences.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationStore.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QWidget;

namespace ZazovoruVoda {
class UsageCardOrdering;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class UsagePresentationGlanceSource;
class FileChooser;

/// The user's display choices for the usage cards (name, icon, visibility, category and first-seen time of each
/// card, the category catalogue, the filter, the collapsed groups), kept in `<directory>/display-preferences.json`,
/// and the questions the usage page asks of them: a card's appearance and category, and the cards' one order.
///
/// Custom icons are copied, never referred to where they were picked: decoded under strict limits, scaled to at
/// most 256 px, written as a fresh PNG without the source's metadata under a new name in `<directory>/Icons`.
/// Icons no card names are removed at start.
///
/// A document that cannot be read at start protects the file: the defaults show and every write is refused with
/// the protection message until the next start. Every write works on a copy and publishes it only once the store
/// took it. GUI thread only.
class UsagePresentationModel final : public QObject
{
    Q_OBJECT

public:
    /// What the other pages and windows show of this model, made on first use (UsagePresentationGlance.cpp).
    UsagePresentationGlanceSource &glanceSource();

    static constexpr std::size_t maximumImportBytes = 2 * 1024 * 1024;
    static constexpr std::size_t maximumStoredIconBytes = 512 * 1024;
    static constexpr int maximumImportDimension = 8192;
    static constexpr std::int64_t maximumImportPixels = 40'000'000;
    static constexpr int maximumIconSide = 256;
    static constexpr std::size_t maximumIconEntries = 255;
    static constexpr const char *kProtectedMessage = "用量显示设置无法读取，原文件已保留；修复前暂停修改。";

    /// One card to order: its source id, the name it shows and its caller's default category.
    struct Entry
    {
        std::string sourceID;
        std::string displayName;
        std::string defaultCategoryID;
    };

    /// `chooser` (may be none: no icon can be chosen) shows the open dialog for icons; it must outlive the model.
    explicit UsagePresentationModel(const std::filesystem::path &directory, FileChooser *chooser = nullptr,
                                    QObject *parent = nullptr);
    ~UsagePresentationModel() override;

    // The choices.
    const ZazovoruVoda::UsagePresentationPreferences &preferences() const { return m_preferences; }
    ZazovoruVoda::UsageCardAppearance appearance(const std::string &sourceID) const;
    std::string categoryID(const std::string &sourceID, const std::string &defaultCategoryID);
    std::string categoryTitle(const std::string &sourceID, const std::string &defaultCategoryID);
    bool isCollapsed(ZazovoruVoda::UsageCardGroup group) const { return m_preferences.isCollapsed(group); }
    /// The source ids of `entries` that pass the filter, in the one alphabetical order (ties by source id).
    std::vector<std::string> sortedEntries(const std::vector<Entry> &entries);

    // Edits; each answers whether it was written.
    bool setCollapsed(bool collapsed, ZazovoruVoda::UsageCardGroup group);
    bool registerSources(const std::vector<std::string> &sourceIDs,
                         const std::map<std::string, std::string> &defaultCategoryIDs, ZazovoruVoda::Date now);
    bool setFilterCategory(std::optional<std::string> categoryID);
    bool applyCategories(std::vector<ZazovoruVoda::UsageCardCategory> categories);
    bool setAppearance(ZazovoruVoda::UsageCardAppearance appearance, const std::string &sourceID);
    bool setVisible(bool visible, const std::string &sourceID);
    bool removeCard(const std::string &sourceID);
    bool save(ZazovoruVoda::UsagePresentationPreferences candidate);

    // Messages.
    const std::optional<std::string> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<std::string> message);
    const std::optional<std::string> &storageError() const { return m_storageError; }

    // Custom icons.
    const std::filesystem::path &iconDirectory() const { return m_iconDirectory; }
    /// Opens the chooser ("选择卡片图标") on `parent`'s window and imports the picked file; `completion` gets the
    /// new icon.
    void chooseIcon(QWidget *parent, std::function<void(ZazovoruVoda::UsageCardIcon)> completion);
    /// Copies the picture at `file` into the icon folder; throws `UsagePresentationError` or a file error.
    ZazovoruVoda::UsageCardIcon importIcon(const std::filesystem::path &file);
    /// The decoded picture of a managed icon; none on any failure.
    std::optional<QImage> iconImage(const ZazovoruVoda::UsageCardIcon &icon);
    void removeOrphanedIcons();
    void ensureIconDirectory() const;
    /// At most `limit` bytes of a regular file opened without following a final link; throws `image` otherwise.
    static std::string readLimitedFile(const std::filesystem::path &file, std::size_t limit);

Q_SIGNALS:
    void preferencesChanged();
    void messagesChanged();

private:
    UsagePresentationGlanceSource *m_glance = nullptr;
    std::string implicitCategory(const std::string &sourceID) const;
    std::string categoryFromMemory(const std::string &sourceID,
                                   const ZazovoruVoda::UsagePresentationPreferences &against) const;
    void setError(std::optional<std::string> message);

    ZazovoruVoda::UsagePresentationStore m_store;
    std::filesystem::path m_iconDirectory;
    FileChooser *m_chooser;
    ZazovoruVoda::UsagePresentationPreferences m_preferences;
    std::optional<std::string> m_errorMessage;
    std::optional<std::string> m_storageError;
    std::map<std::string, std::string> m_defaultCategoryIDs;
    QCache<QString, QImage> m_cache;
    std::unique_ptr<ZazovoruVoda::UsageCardOrdering> m_ordering;
    /// Display name to its sort key: spelling Chinese in Latin letters costs far more than the sort itself, and the
    /// page asks for the order of the same names at every change.
    std::unordered_map<std::string, std::string> m_sortKeys;
};

} // namespace QuorvelDarireri
