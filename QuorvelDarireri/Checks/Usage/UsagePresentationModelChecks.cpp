/*
 * Drives real display models over folders under one uniquely named root and compares what they
 * answer and what they leave on disk with fixed expectations. The scenario groups share members
 * and run in a fixed order: the display and legacy models are opened first, then sources and
 * categories are registered in a catalogue, then that catalogue is edited, and the icon group
 * returns to the display folder and damages its document last. Persistence is judged by opening
 * another model on the same folder while the earlier one still lives. Hooks from the options run
 * between an action and its check, so they can alter the state being judged. A thrown step ends
 * the scenarios as one failed check, and the root is removed once the models are destroyed.
 */
#include "QuorvelDarireri/Checks/Usage/UsagePresentationModelChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QUuid>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::Date;
using ZazovoruVoda::UsageCardAppearance;
using ZazovoruVoda::UsageCardCategory;
using ZazovoruVoda::UsageCardGroup;
using ZazovoruVoda::UsageCardIcon;
using ZazovoruVoda::UsagePresentationError;
using Entries = std::vector<UsagePresentationModel::Entry>;
using SourceIDs = std::vector<std::string>;

// The checks read and write this file directly, past the model, so the name has to match the one
// the model uses in its folder.
constexpr const char *kDocument = "display-preferences.json";
constexpr const char *kCodex = "ai.codex";
// The category that cards and the filter are expected to fall back to when their own category is
// deleted.
constexpr const char *kUncategorized = "uncategorized";
/// A schema-1 document as the oldest releases wrote it: the AI group collapsed and one hidden, renamed card.
constexpr const char *kLegacyDocument =
    "{ \"schemaVersion\": 1, \"aiCollapsed\": true,\n"
    "  \"cards\": { \"ai.codex\": { \"displayName\": \"Legacy research\", \"visible\": false } } }";
// An opened object without a quoted key cannot be parsed as JSON. The same bytes are compared
// again after each group of refused writes.
constexpr const char *kDamagedDocument = "{invalid";
// A fixed instant, not the current time, so that dates can be compared for equality after a save
// and a reload.
const Date kFirstSeen = Date::fromUnixSeconds(1'700'000'000);
// Two minutes later than the first time, so a source that was dated again by a second registration
// cannot be confused with one that kept its date.
const Date kSecondSeen = kFirstSeen.addingSeconds(120);

// Throws when the file cannot be opened, so an absent document ends the run as a fixture failure
// instead of passing on as an empty string. Binary mode matters because the callers compare exact
// bytes.
std::string readBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, and a failed flush sets the stream's error state.
    // Testing the stream only after this call therefore covers opening, writing and flushing
    // together.
    out.close();
    if (!out)
        throw std::system_error(std::make_error_code(std::errc::io_error), file.string());
}

std::string lowerUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

/// A 1024 x 512 PNG of transparent pixels carrying an "Artist" text chunk: the picked picture whose metadata the
/// managed icon must not keep. Its own chunk is confirmed, so a clean icon is never judged against a clean source.
std::string pickedPicture()
{
    // The sides are 2 to 1, so a resize that forced a square would show up when the stored icon is
    // measured in the icon scenarios.
    QImage image(1024, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setText(QStringLiteral("Artist"), QStringLiteral("fixture artist"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw UsagePresentationError::image();
    buffer.close();
    // A second buffer starts reading at the first byte, whereas the one used for writing ended
    // behind the last.
    QBuffer check(&bytes);
    check.open(QIODevice::ReadOnly);
    QImageReader reader(&check, "png");
    if (reader.text(QStringLiteral("Artist")) != QStringLiteral("fixture artist"))
        throw UsagePresentationError::image();
    return bytes.toStdString();
}

bool hasCategory(const std::vector<UsageCardCategory> &categories, const std::string &id, const std::string &title)
{
    // Id and title have to match within the same entry; an id from one category and a title from
    // another do not count.
    return std::any_of(categories.begin(), categories.end(),
                       [&](const UsageCardCategory &category) { return category.id == id && category.title == title; });
}

/// One run: the fixture root, the ids and times every scenario shares, the models it opened (each lives to the
/// end of the run, as the program's earlier instance would until it quits) and the counts.
class PresentationRun
{
public:
    // The options are kept by reference, so they have to outlive the run. The root folder is only
    // stored here and is created by the caller.
    PresentationRun(const UsagePresentationModelChecks::Options &options, std::filesystem::path root)
        : m_options(options), m_root(std::move(root))
    {
    }

    // The order is part of the contract: each group uses pointers, folders or ids that an earlier
    // one has set, and calling a later group first would dereference null model pointers.
    void scenarios()
    {
        documents();
        registrations();
        categories();
        icons();
    }

    void record(bool passed, const char *title) { m_counts.record(passed, QString::fromUtf8(title)); }
    CheckCounts counts() const { return m_counts; }
    // Turns an aborted run into a failed check, so that the steps which no longer ran cannot leave
    // a summary without failures.
    void fixtureFailed(const std::string &description)
    {
        m_counts.record(false, QStringLiteral("presentation fixture failed: ") + QString::fromStdString(description));
    }

private:
    UsagePresentationModel &open(const std::filesystem::path &folder)
    {
        // Each model sits behind its own pointer, so the returned reference and the raw pointers
        // kept in the members stay valid when the vector grows.
        m_models.push_back(std::make_unique<UsagePresentationModel>(folder));
        return *m_models.back();
    }

    std::optional<Date> addedAt(UsagePresentationModel &model, const std::string &sourceID) const
    {
        // An empty optional is unequal to any date, so a source without a stored date fails its
        // comparison without throwing.
        return model.appearance(sourceID).addedAt;
    }

    // Builds the list from the current ids, so registrations() must have run. The names are given
    // as Zulu, Alpha, Bravo; the alphabetical result service, API, Codex can therefore not come
    // from leaving the input order alone.
    Entries latinEntries() const
    {
        return {{kCodex, "Zulu", m_research}, {m_service, "Alpha", m_network}, {m_api, "Bravo", m_research}};
    }

    // Scenarios 1 and 2: a fresh document, and a legacy one read without being rewritten.
    void documents()
    {
        // Unlike the legacy folder further down, this one is not created beforehand, so the model
        // starts without any document.
        m_displayFolder = m_root / "Display";
        m_display = &open(m_displayFolder);
        record(!m_display->isCollapsed(UsageCardGroup::ai) && m_display->appearance(kCodex).visible,
               "new presentation preserves visible AI cards and expanded groups");

        m_legacyFolder = m_root / "Legacy";
        // The folder has to exist first, because an output file stream does not create
        // directories.
        std::filesystem::create_directories(m_legacyFolder);
        writeBytes(m_legacyFolder / kDocument, kLegacyDocument);
        m_legacy = &open(m_legacyFolder);
        // Read straight after opening and before any query or change, so that the comparison below
        // judges the opening itself.
        const std::string reread = readBytes(m_legacyFolder / kDocument);
        const UsageCardAppearance legacyCard = m_legacy->appearance(kCodex);
        record(!m_legacy->storageError() && m_legacy->preferences().schemaVersion == 1 &&
                   m_legacy->isCollapsed(UsageCardGroup::ai) && legacyCard.displayName == "Legacy research" &&
                   !legacyCard.visible,
               "legacy presentation restores names, visibility and stored collapse preferences");
        // The overload with an error code reports a failed lookup as false instead of throwing, so
        // it cannot end the scenarios.
        std::error_code ignored;
        record(reread == kLegacyDocument &&
                   !std::filesystem::exists(m_legacyFolder / (std::string(kDocument) + ".previous"), ignored),
               "opening a legacy model does not rewrite the original or create a migration backup");
    }

    // Scenarios 3 and 4: the first registration writes the current format; known sources keep their dates.
    void registrations()
    {
        // This is the first call that asks the legacy model to save. Everything before it had to
        // leave the document as it was written.
        record(m_legacy->registerSources({kCodex}, {}, kFirstSeen),
               "explicit source registration can persist the legacy presentation in the current format");
        // A new model can know the result only from the folder, so its answers show what was
        // really saved, not what the first model holds in memory.
        UsagePresentationModel &restarted = open(m_legacyFolder);
        const UsageCardAppearance card = restarted.appearance(kCodex);
        record(restarted.preferences().schemaVersion == 3 && card.addedAt == kFirstSeen &&
                   card.displayName == "Legacy research" && !card.visible && restarted.isCollapsed(UsageCardGroup::ai),
               "explicit legacy registration preserves display and compatibility choices across restart");

        m_catalogFolder = m_root / "Classified list";
        m_catalog = &open(m_catalogFolder);
        m_research = lowerUuid();
        m_network = lowerUuid();
        // applyCategories takes the complete list, and a category left out counts as deleted. The
        // custom ones are therefore added to a copy of the current list.
        std::vector<UsageCardCategory> categories = m_catalog->preferences().categories;
        categories.push_back({m_research, "A Research"});
        categories.push_back({m_network, "Z Network"});
        record(m_catalog->applyCategories(categories), "custom categories save through the presentation model");

        // Service and API source share one UUID and differ only in their prefix. A model that
        // compared the UUID alone would mix up their dates and categories.
        const std::string identity = lowerUuid();
        m_service = "service." + identity;
        m_api = "api." + identity;
        record(m_catalog->registerSources({m_service, kCodex}, {}, kFirstSeen),
               "new list sources register their first observed creation time");
        const std::string first = readBytes(m_catalogFolder / kDocument);
        // The same two sources come in reverse order and with the later time. Identical bytes
        // afterwards show that neither the new order nor the new time was taken over.
        const bool again = m_catalog->registerSources({kCodex, m_service}, {}, kSecondSeen);
        const std::string second = readBytes(m_catalogFolder / kDocument);
        record(again && second == first && m_catalog->preferences().sourceOrder == SourceIDs{m_service, kCodex} &&
                   addedAt(*m_catalog, kCodex) == kFirstSeen && addedAt(*m_catalog, m_service) == kFirstSeen,
               "registering known sources again preserves their creation dates, order and exact saved bytes");
        // The new API source is passed between the two known ones but is expected at the end:
        // service, Codex, API. Only it receives the later time.
        const bool appended = m_catalog->registerSources({kCodex, m_api, m_service}, {}, kSecondSeen);
        record(appended && addedAt(*m_catalog, m_api) == kSecondSeen && addedAt(*m_catalog, kCodex) == kFirstSeen &&
                   m_catalog->preferences().sourceOrder == SourceIDs{m_service, kCodex, m_api},
               "registering a new API identity appends it without duplicating or redating existing sources");
    }

    // Scenarios 5 to 15: assignments, the one order, the shared catalogue, the filter, deletion and refusals.
    void categories()
    {
        for (const auto &[sourceID, categoryID] : std::vector<std::pair<std::string, std::string>>{
                 {kCodex, m_research}, {m_api, m_research}, {m_service, m_network}}) {
            // setAppearance is given a whole appearance, so the current one is copied and a single
            // field changed; a blank one would carry no creation date or name.
            UsageCardAppearance card = m_catalog->appearance(sourceID);
            card.categoryID = categoryID;
            record(m_catalog->setAppearance(card, sourceID),
                   "a source category assignment saves without replacing its creation date");
        }

        // With one name for all entries the name cannot decide, so the list and its reverse give
        // the same result only if something else fixes the order.
        Entries same = latinEntries();
        for (UsagePresentationModel::Entry &entry : same)
            entry.displayName = "Same";
        Entries sameReversed(same.rbegin(), same.rend());
        // Alpha belongs to "Z Network" and Bravo to "A Research", which stands earlier in the
        // catalogue, yet Alpha is expected first: the display name decides, not the category.
        record(m_catalog->sortedEntries(latinEntries()) == SourceIDs{m_service, m_api, kCodex},
               "all source types share alphabetical order");
        // The names sort as banwagong, Codex and zhisuan, which gives service, Codex, API. Sorting
        // by code point would put both Chinese names behind the Latin one.
        record(m_catalog->sortedEntries(
                   {{kCodex, "Codex", m_research}, {m_api, "智算", m_research}, {m_service, "搬瓦工", m_network}}) ==
                   SourceIDs{m_service, kCodex, m_api},
               "Chinese display names sort by pinyin together with Latin names");
        record(m_catalog->sortedEntries(same) == m_catalog->sortedEntries(sameReversed),
               "equal names have a stable source ID tie-break");

        // Both custom categories are taken out and put back in front, network first. The ids stay
        // the same and only one title changes, so the assignments, which refer to ids, must
        // survive.
        std::vector<UsageCardCategory> reordered = m_catalog->preferences().categories;
        std::erase_if(reordered, [&](const UsageCardCategory &c) { return c.id == m_research || c.id == m_network; });
        reordered.insert(reordered.begin(), {m_network, "Z Network"});
        reordered.insert(reordered.begin() + 1, {m_research, "Renamed research"});
        const bool renamed = m_catalog->applyCategories(reordered);
        record(renamed && m_catalog->sortedEntries(latinEntries()) == SourceIDs{m_service, m_api, kCodex} &&
                   m_catalog->categoryTitle(m_api, "api-balance") == "Renamed research",
               "category order and renaming update the shared catalog without changing assignments");

        // Research holds Codex and the API source, so the service drops out and Bravo comes before
        // Zulu. The filter is left set on purpose for the reload and the deletion that follow.
        const bool filtered = m_catalog->setFilterCategory(m_research);
        record(filtered && m_catalog->sortedEntries(latinEntries()) == SourceIDs{m_api, kCodex},
               "category filter selects assigned AI and API sources from one combined list");

        UsagePresentationModel &reloaded = open(m_catalogFolder);
        record(reloaded.preferences().filterCategoryID == m_research &&
                   reloaded.sortedEntries(latinEntries()) == SourceIDs{m_api, kCodex} &&
                   reloaded.appearance(m_service).categoryID == m_network &&
                   reloaded.appearance(m_api).categoryID == m_research,
               "reload preserves the custom filter and independent API and service assignments sharing a UUID");

        // The category removed here is also the active filter, so one call has to move two cards
        // and the filter. The service belongs to network and must stay there.
        std::vector<UsageCardCategory> withoutResearch = m_catalog->preferences().categories;
        std::erase_if(withoutResearch, [&](const UsageCardCategory &c) { return c.id == m_research; });
        const bool deleted = m_catalog->applyCategories(withoutResearch);
        record(deleted && m_catalog->preferences().filterCategoryID == kUncategorized &&
                   m_catalog->appearance(kCodex).categoryID == kUncategorized &&
                   m_catalog->appearance(m_api).categoryID == kUncategorized &&
                   m_catalog->appearance(m_service).categoryID == m_network,
               "deleting a category moves its assigned cards and active filter to uncategorized");

        // The entries passed in still carry the deleted id, but two are expected through the
        // uncategorized filter: Codex and the API source, by their stored category. The service
        // stays hidden because it is in network.
        UsagePresentationModel &third = open(m_catalogFolder);
        record(third.preferences().filterCategoryID == kUncategorized &&
                   third.sortedEntries(latinEntries()).size() == 2 &&
                   third.appearance(kCodex).categoryID == kUncategorized &&
                   third.appearance(m_api).addedAt == kSecondSeen &&
                   hasCategory(third.preferences().categories, m_network, "Z Network") &&
                   !hasCategory(third.preferences().categories, m_research, "A Research"),
               "category deletion, uncategorized migration and original creation dates persist after restart");

        UsagePresentationModel &implicit = open(m_root / "Implicit categories");
        // The map gives each source an older default name, and registration is expected to store a
        // real category for it: "vps-traffic" becomes "traffic-services". The current time will
        // do, since no date is compared here.
        const bool materialized = implicit.registerSources(
            {kCodex, m_service}, {{kCodex, "ai-subscription"}, {m_service, "vps-traffic"}}, Date::now());
        record(materialized && implicit.appearance(kCodex).categoryID == "ai-subscription" &&
                   implicit.appearance(m_service).categoryID == "traffic-services",
               "registration materializes legacy implicit categories using the shared catalog");
        std::vector<UsageCardCategory> withoutTraffic = implicit.preferences().categories;
        std::erase_if(withoutTraffic, [](const UsageCardCategory &c) { return c.id == "traffic-services"; });
        const bool trafficDeleted = implicit.applyCategories(withoutTraffic);
        // The old default is offered again in the query. The answer must still be uncategorized,
        // because a category stored for the card takes precedence over the default passed in.
        record(trafficDeleted && implicit.categoryID(m_service, "vps-traffic") == kUncategorized &&
                   implicit.appearance(m_service).categoryID == kUncategorized,
               "deleting a default category cannot let implicit cards return through an old service default");

        categoryEditor();

        // Preferences and bytes are captured once, then three invalid changes follow in a row.
        // Comparing at the end covers all of them, in memory and on disk.
        const ZazovoruVoda::UsagePresentationPreferences before = m_catalog->preferences();
        const std::string bytesBefore = readBytes(m_catalogFolder / kDocument);
        // Only the id is a duplicate; the title is new, so the refusal has to come from the id.
        std::vector<UsageCardCategory> duplicate = before.categories;
        duplicate.push_back({m_network, "Duplicate identity"});
        const bool duplicateSaved = m_catalog->applyCategories(duplicate);
        const bool missingFilter = m_catalog->setFilterCategory(std::string("missing-category"));
        UsageCardAppearance card = m_catalog->appearance(kCodex);
        card.categoryID = "missing-category";
        const bool missingCategory = m_catalog->setAppearance(card, kCodex);
        const std::string bytesAfter = readBytes(m_catalogFolder / kDocument);
        record(!duplicateSaved && !missingFilter && !missingCategory && m_catalog->preferences() == before &&
                   bytesAfter == bytesBefore,
               "invalid categories and references leave both active presentation and saved bytes unchanged");
    }

    // Scenario 14: the editor over the default catalogue, bound to no model: a new category goes before
    // "uncategorized" and can move up, while "uncategorized" stays last and cannot.
    void categoryEditor()
    {
        UsageCategoryEditor editor(UsageCardCategory::defaults());
        editor.setNewCategoryName("Work");
        editor.addCategory();
        // The editor picks the id of a new category itself, so the check has to find it by title.
        // An empty result means the category was not added.
        const auto titled = [&editor](const std::string &title) -> std::optional<std::string> {
            for (const UsageCardCategory &category : editor.categories())
                if (category.title == title)
                    return category.id;
            return std::nullopt;
        };
        const std::optional<std::string> work = titled("Work");
        // Stays false when the new category cannot be found, so the check below is still recorded,
        // as failed.
        bool kept = false;
        if (work) {
            editor.move(*work, -1);
            if (m_options.afterCategoryMove)
                m_options.afterCategoryMove(editor);
            const std::vector<UsageCardCategory> &moved = editor.categories();
            const auto at = std::find_if(moved.begin(), moved.end(),
                                         [&](const UsageCardCategory &category) { return category.id == *work; });
            // Position 2, counted from zero, is one place above where the category was inserted,
            // directly before "uncategorized". The test for an empty list comes before back(),
            // which must not be called on one.
            kept = editor.hasChanges() && !moved.empty() && moved.back().id == kUncategorized && at != moved.end() &&
                   at - moved.begin() == 2 && !editor.canMove(kUncategorized, -1);
        }
        record(kept, "category editing keeps uncategorized fixed while new categories can move");
    }

    // Scenarios 16 to 23: a managed icon from a picked picture, refused inputs and the damaged document.
    void icons()
    {
        const std::filesystem::path picked = m_root / "fixture.png";
        writeBytes(picked, pickedPicture());
        // A refused import throws. Here that is not expected, and it would end the scenarios
        // through the handler in runWith.
        const UsageCardIcon icon = m_display->importIcon(picked);
        const std::filesystem::path managed = m_display->iconDirectory() / icon.name();
        // Only an icon of the image kind has a managed file to hand to the hook. The icon is
        // loaded after it, so a changed file is what gets judged.
        if (m_options.afterIconImport && icon.kind() == UsageCardIcon::Kind::image)
            m_options.afterIconImport(managed);
        const std::optional<QImage> image = m_display->iconImage(icon);
        // The picture of 1024 by 512 is reduced by four on both sides, giving 256 by 128.
        record(image && image->width() == 256 && image->height() == 128,
               "custom icon is copied and downsampled while preserving its aspect ratio");

        UsageCardAppearance edited;
        // The surrounding spaces are deliberate: after the restart the name is expected as
        // "Research", so the model has to trim it.
        edited.displayName = "  Research  ";
        edited.icon = icon;
        edited.visible = false;
        const bool appearanceSaved = m_display->setAppearance(edited, kCodex);
        const bool collapsedSaved = appearanceSaved && m_display->setCollapsed(true, UsageCardGroup::service);
        record(appearanceSaved && collapsedSaved, "display edits save independently from source collection");

        // The original goes away before the next model opens, so an icon that merely pointed to
        // the picked file could no longer be loaded.
        std::filesystem::remove(picked);
        UsagePresentationModel &restarted = open(m_displayFolder);
        const UsageCardAppearance restored = restarted.appearance(kCodex);
        record(restored.displayName == "Research" && !restored.visible &&
                   restarted.isCollapsed(UsageCardGroup::service) && restarted.iconImage(icon).has_value(),
               "restart restores appearance and managed icon after original image is removed");

        // Another kind of icon has no stored file to read, so the same check is recorded as failed
        // and the number of checks does not depend on the outcome.
        if (icon.kind() != UsageCardIcon::Kind::image) {
            record(false, "normalized icon does not retain original image metadata");
        } else {
            const QByteArray bytes = QByteArray::fromStdString(readBytes(managed));
            QBuffer buffer;
            // QBuffer ignores new data while it is open, so the bytes have to be set before
            // open().
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            // A file that cannot be decoded would also return no "Artist" text, so being readable
            // is required separately.
            const bool decodable = reader.canRead();
            record(decodable && reader.text(QStringLiteral("Artist")).isEmpty() &&
                       static_cast<std::size_t>(bytes.size()) <= UsagePresentationModel::maximumStoredIconBytes,
                   "normalized icon does not retain original image metadata");
        }

        const std::filesystem::path oversized = m_root / "oversized.png";
        // One byte above the import limit, so the check sits right at the edge.
        writeBytes(oversized, std::string(UsagePresentationModel::maximumImportBytes + 1, '\0'));
        record(refused(oversized), "oversized input is rejected before image decoding");

        const std::filesystem::path malformed = m_root / "malformed.png";
        const std::filesystem::path linked = m_root / "linked.png";
        writeBytes(malformed, "not an image");
        // Throws where links cannot be created. The run then ends as a fixture failure, and the
        // damaged document checks below do not take place.
        std::filesystem::create_symlink(malformed, linked);
        record(refused(malformed) && refused(linked), "malformed and linked inputs cannot become managed images");

        const std::filesystem::path document = m_displayFolder / kDocument;
        // Overwrites the document that the earlier display checks relied on, so this part has to
        // stay last. The older models on this folder are not asked to save again.
        writeBytes(document, kDamagedDocument);
        UsagePresentationModel &damaged = open(m_displayFolder);
        const bool collapseWritten = damaged.setCollapsed(true, UsageCardGroup::ai);
        if (m_options.afterDamagedWrite)
            m_options.afterDamagedWrite(document);
        record(damaged.storageError().has_value() && !collapseWritten && readBytes(document) == kDamagedDocument,
               "damaged presentation original blocks writes and stays intact");

        // The chain stops at the first write that is accepted, and the check then fails whatever
        // the others would have done.
        bool blocked = !damaged.setFilterCategory(std::nullopt);
        // Passes the model's own categories back, so a refusal cannot be blamed on an invalid
        // list.
        blocked = blocked && !damaged.applyCategories(damaged.preferences().categories);
        blocked = blocked && !damaged.registerSources({kCodex}, {}, Date::now());
        record(blocked && readBytes(document) == kDamagedDocument,
               "damaged presentation protection also blocks category, filter, sort and registration writes");
    }

    /// An import expected to throw; an icon it made anyway is the fault, not a fixture failure.
    bool refused(const std::filesystem::path &input)
    {
        // Any exception counts as a refusal, whatever its type, and the returned icon is dropped
        // because only the outcome matters.
        try {
            (void)m_display->importIcon(input);
            return false;
        } catch (...) {
            return true;
        }
    }

    const UsagePresentationModelChecks::Options &m_options;
    std::filesystem::path m_root;
    CheckCounts m_counts;
    // Owns every model opened in the run; the three raw pointers below only refer to entries in it
    // and are null until their scenario has opened them.
    std::vector<std::unique_ptr<UsagePresentationModel>> m_models;
    std::filesystem::path m_displayFolder;
    std::filesystem::path m_legacyFolder;
    std::filesystem::path m_catalogFolder;
    UsagePresentationModel *m_display = nullptr;
    UsagePresentationModel *m_legacy = nullptr;
    UsagePresentationModel *m_catalog = nullptr;
    // The ids are empty until registrations() fills them, and all later scenarios use the same
    // values.
    std::string m_research;
    std::string m_network;
    std::string m_service;
    std::string m_api;
};

} // namespace

void UsagePresentationModelChecks::run(CheckCounts &counts, const QStringList &)
{
    counts += runWith({});
}

CheckCounts UsagePresentationModelChecks::runWith(const Options &options)
{
    const std::filesystem::path temporary =
        options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
    // The random part keeps runs that share a temporary folder apart.
    const std::filesystem::path root =
        temporary /
        ("quorvel-usage-icons-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    CheckCounts counts;
    // Set only after the root was created, so that a run which failed before that does not try to
    // remove anything.
    bool created = false;
    {
        PresentationRun run(options, root);
        try {
            std::filesystem::create_directories(root);
            created = true;
            run.scenarios();
        } catch (const std::exception &error) {
            run.fixtureFailed(error.what());
        } catch (...) {
            run.fixtureFailed("unknown error");
        }
        // The counts are copied out here because the run, and the models with it, end at the
        // closing brace.
        counts = run.counts();
        printCheckLine(CheckDispatch::summaryLine("Usage presentation checks: ", counts));
    }
    // The models are gone before their folders go.
    if (created) {
        // A folder that cannot be removed is left behind without a word: cleaning up must not
        // change the result of the checks.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return counts;
}

} // namespace QuorvelDarireri
