// The usage cards' display choices on real documents in temporary folders: registration, categories and the
// filter across a reload, the one alphabetical order, legacy and damaged documents, and custom icons decoded under
// their limits (the 40-megapixel edge, an animated WebP, metadata left behind, orphans removed at start).
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "QuorvelDarireri/Fakes/FakeFileChooser.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <fstream>
#include <sstream>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace UsagePresentationModelTestCases {

namespace {

// A file that is missing or empty gives an empty string, so two equal reads prove an unchanged
// file only once it is known to hold text.
std::string readAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // At quality 100 Qt's WebP writer goes lossless and emits a VP8L chunk, the one animatedWebp()
    // searches for. A lower quality would store a lossy chunk under another tag.
    if (QByteArray(format) == "webp")
        writer.setQuality(100);
    writer.write(image);
    return bytes;
}

// The bitwise, reflected CRC-32 that closes a PNG chunk. It starts from all ones and is inverted
// at the end; without either step, decoders would reject the chunks built here.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and flip the upper 24 bits of the register too.
        crc ^= static_cast<unsigned char>(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: big-endian length, four-letter type, data, CRC. The length counts the data
// alone, while the CRC covers type and data but not the length. With empty data, as for IEND, the
// length is 0 and the chunk is 12 bytes.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray made(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), made.data());
    made += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return made + crc;
}

/// A black grayscale PNG of any size, made without a bitmap of that size: its rows compress to almost nothing.
QByteArray blackPng(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth; colour type 0 (grey)
    // Each row is one filter byte, 0 for no filter, followed by a byte per pixel, hence width + 1.
    // The cast to qsizetype comes before the multiplication, so the size isn't computed in 32
    // bits. For 8192 × 4882 that makes 39,998,226 bytes before compression.
    const QByteArray rows(qsizetype(width + 1) * height, '\0');
    const QByteArray compressed = qCompress(rows, 9).mid(4); // a zlib stream after Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", {});
}

/// Two frames of the lossless bitstream of a one-frame WebP, in an animated container.
QByteArray animatedWebp()
{
    QImage frame(4, 4, QImage::Format_ARGB32);
    frame.fill(Qt::red);
    const QByteArray still = encoded(frame, "webp");
    const qsizetype at = still.indexOf("VP8L");
    const quint32 length = qFromLittleEndian<quint32>(still.constData() + at + 4);
    // Takes the whole chunk: 4 bytes of tag, 4 of length, the data, and the padding byte that RIFF
    // adds after an odd length but does not count. A length of 15 therefore copies 24 bytes.
    QByteArray bitstream = still.mid(at, 8 + length + (length & 1));
    const auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    // In little-endian order the first three bytes are the low 24 bits, the width WebP uses for
    // sizes, offsets and durations.
    const auto le24 = [&](quint32 value) { return le32(value).left(3); };
    // WebP stores the canvas size minus one, so le24(3) twice declares the 4 × 4 canvas that
    // matches the frame above. The 10 is the payload: one flags byte, three reserved bytes and two
    // 3-byte sizes.
    QByteArray vp8x =
        QByteArray("VP8X") + le32(10) + QByteArray(1, char(0x12)) + QByteArray(3, '\0') + le24(3) + le24(3);
    QByteArray anim = QByteArray("ANIM") + le32(6) + QByteArray(4, '\0') + QByteArray(2, '\0');
    QByteArray frames;
    for (int index = 0; index < 2; ++index) {
        // The frame header is 16 bytes: x and y offset, width and height minus one, a duration of
        // 100 ms and a flags byte. The bitstream was padded to an even length, so the payload is
        // even as well and needs no padding of its own.
        QByteArray payload = le24(0) + le24(0) + le24(3) + le24(3) + le24(100) + QByteArray(1, '\0') + bitstream;
        frames += QByteArray("ANMF") + le32(static_cast<quint32>(payload.size())) + payload;
    }
    QByteArray body = QByteArray("WEBP") + vp8x + anim + frames;
    // The RIFF size counts from the WEBP tag onward and leaves out the 8 bytes of the RIFF tag and
    // the size itself.
    return QByteArray("RIFF") + le32(static_cast<quint32>(body.size())) + body;
}

class UsagePresentationModelTest : public ::testing::Test
{
protected:
    std::filesystem::path directory() const { return folder / "Workbench/UsagePresentation"; }
    std::filesystem::path file() const { return directory() / "display-preferences.json"; }

    // The view carries an explicit size because image bytes contain zeros, which would end a plain
    // C string early. Using a name again replaces the earlier picture.
    std::filesystem::path writePicture(const std::string &name, const QByteArray &bytes) const
    {
        return folder.write("picked/" + name, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }

    // Imports a picture that must be refused and returns the kind of the refusal. If the import
    // succeeds, the failure is recorded and invalid is returned, a kind no caller here expects, so
    // the comparison fails too. An exception of another type passes through and fails the test.
    UsagePresentationError::Kind importRefusal(UsagePresentationModel &model, const std::filesystem::path &picked)
    {
        try {
            model.importIcon(picked);
        } catch (const UsagePresentationError &error) {
            return error.kind();
        }
        ADD_FAILURE() << picked << " was taken";
        return UsagePresentationError::Kind::invalid;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own folder and
    // no stored preferences.
    TemporaryFolder folder;
    // A fixed moment, so that first-seen dates can be compared exactly, also after they have been
    // through the file.
    const Date now = Date::fromUnixSeconds(1'800'000'000);
};

TEST_F(UsagePresentationModelTest, RegistrationStampsOnceAndAReRegistrationLeavesTheFileAlone)
{
    UsagePresentationModel model(directory());
    EXPECT_FALSE(std::filesystem::exists(file())) << "nothing is written before the first registration";
    const std::string api = "api.0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
    ASSERT_TRUE(model.registerSources({"ai.codex", "ai.claude", api}, {}, now));
    EXPECT_EQ(model.preferences().sourceOrder, (std::vector<std::string>{"ai.codex", "ai.claude", api}));
    // No category was passed in: a newly registered source gets one that follows the prefix of its
    // ID, "ai." or "api.".
    EXPECT_EQ(model.appearance("ai.claude").categoryID, "ai-subscription");
    EXPECT_EQ(model.appearance(api).categoryID, "api-balance");
    EXPECT_EQ(model.appearance(api).addedAt, now);
    const std::string written = readAll(file());
    // Same sources, another order and an hour later. Equal bytes show that neither the stored
    // order nor the first-seen dates follow the second call.
    ASSERT_TRUE(model.registerSources({api, "ai.codex", "ai.claude"}, {}, now.addingSeconds(3600)));
    EXPECT_EQ(readAll(file()), written);
    // A save over an existing document leaves the old one under this name, so its absence shows
    // that the second registration did not save at all.
    EXPECT_FALSE(std::filesystem::exists(directory() / "display-preferences.json.previous"));

    // Assigning a category keeps the first-seen date.
    auto card = model.appearance(api);
    card.categoryID = "uncategorized";
    // Names are trimmed on the way in, and one of blanks alone becomes no name rather than an
    // empty one, as the second edit below shows.
    card.displayName = "  A Research  ";
    ASSERT_TRUE(model.setAppearance(card, api));
    EXPECT_EQ(model.appearance(api).displayName, "A Research");
    EXPECT_EQ(model.appearance(api).addedAt, now);
    card.displayName = "   ";
    ASSERT_TRUE(model.setAppearance(card, api));
    EXPECT_FALSE(model.appearance(api).displayName.has_value());
}

TEST_F(UsagePresentationModelTest, CardsComeInOneOrderByPinyinAndNumbersWithTiesBySourceID)
{
    UsagePresentationModel model(directory());
    // Each entry is source ID, title and category. The input is deliberately out of order, so
    // handing it back unsorted would fail.
    const std::vector<UsagePresentationModel::Entry> entries = {
        {"ai.codex", "Codex", "ai-subscription"},
        {"api.00000000-0000-4000-8000-000000000002", "智算", "api-balance"},
        {"service.00000000-0000-4000-8000-000000000003", "搬瓦工", "traffic-services"},
        {"service.00000000-0000-4000-8000-000000000010", "卡 10", "traffic-services"},
        {"service.00000000-0000-4000-8000-000000000009", "卡 2", "traffic-services"},
        {"api.00000000-0000-4000-8000-000000000005", "卡 2", "api-balance"},
    };
    // By pinyin 搬 (ban) comes before Codex, then 卡 (ka), then 智 (zhi). "卡 2" precedes "卡 10"
    // because digits compare as a number, not character by character. The two cards titled "卡 2"
    // tie, and "api." sorts before "service.".
    EXPECT_EQ(model.sortedEntries(entries), (std::vector<std::string>{
                                                "service.00000000-0000-4000-8000-000000000003",
                                                "ai.codex",
                                                "api.00000000-0000-4000-8000-000000000005",
                                                "service.00000000-0000-4000-8000-000000000009",
                                                "service.00000000-0000-4000-8000-000000000010",
                                                "api.00000000-0000-4000-8000-000000000002",
                                            }));
    // The filter drops the cards of other categories and keeps the order of those left. Neither
    // card has to be registered for this, since the category comes from the entry.
    ASSERT_TRUE(model.setFilterCategory("api-balance"));
    EXPECT_EQ(model.sortedEntries(entries), (std::vector<std::string>{"api.00000000-0000-4000-8000-000000000005",
                                                                      "api.00000000-0000-4000-8000-000000000002"}));
}

TEST_F(UsagePresentationModelTest, ADeletedCategoryMovesItsCardsAndTheFilterToUncategorizedAcrossAReload)
{
    const std::string api = "api.0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
    {
        // The inner scope destroys this model before the next one opens the folder, so what the
        // reloaded model knows must have come from disk.
        UsagePresentationModel model(directory());
        auto categories = model.preferences().categories;
        categories.insert(categories.begin(), UsageCardCategory{"work", " 工作 "});
        ASSERT_TRUE(model.applyCategories(categories));
        EXPECT_EQ(model.preferences().categories.front().title, "工作");
        ASSERT_TRUE(model.registerSources({"ai.codex", api}, {}, now));
        auto card = model.appearance(api);
        card.categoryID = "work";
        ASSERT_TRUE(model.setAppearance(card, api));
        ASSERT_TRUE(model.setFilterCategory("work"));
        // Both the card and the filter point at "work" when it disappears. Applying the shorter
        // list has to move the two along with it, or they would name a category that no longer
        // exists.
        std::erase_if(categories, [](const UsageCardCategory &each) { return each.id == "work"; });
        ASSERT_TRUE(model.applyCategories(categories));

        struct Refused
        {
            const char *name;
            std::function<bool()> edit;
        };
        const Refused refused[] = {
            {"a filter naming no category", [&] { return model.setFilterCategory("missing-category"); }},
            {"an empty title",
             [&] {
                 return model.applyCategories({{"uncategorized", "  "}});
             }},
            {"a duplicate title",
             [&] {
                 return model.applyCategories({{"a", "同"}, {"uncategorized", "同"}});
             }},
        };
        // The snapshot is taken after the last accepted edit, so the comparison after the loop
        // shows that a refused edit leaves the stored document untouched, byte for byte.
        const std::string before = readAll(file());
        for (const auto &row : refused) {
            SCOPED_TRACE(row.name);
            EXPECT_FALSE(row.edit());
            EXPECT_EQ(model.errorMessage(), UsagePresentationError::invalid().message());
        }
        EXPECT_EQ(readAll(file()), before);
    }
    UsagePresentationModel reloaded(directory());
    EXPECT_EQ(reloaded.preferences().filterCategoryID, "uncategorized");
    EXPECT_EQ(reloaded.appearance(api).categoryID, "uncategorized");
    EXPECT_EQ(reloaded.appearance(api).addedAt, now);
    // Deleting one category leaves cards of the others alone: the codex card keeps its own
    // category's title after the reload.
    EXPECT_EQ(reloaded.categoryTitle("ai.codex", "ai-subscription"), "订阅");
}

TEST_F(UsagePresentationModelTest, ALegacyDocumentOpensUnchangedAndADamagedOneRefusesEveryWrite)
{
    // A version 1 document with one collapsed group and one renamed, hidden card. It has no
    // categories and no first-seen dates.
    folder.write(
        "Workbench/UsagePresentation/display-preferences.json",
        R"({"schemaVersion":1,"aiCollapsed":true,"cards":{"ai.codex":{"displayName":"我的 Codex","visible":false}}})");
    const std::string legacy = readAll(file());
    {
        UsagePresentationModel model(directory());
        EXPECT_TRUE(model.isCollapsed(UsageCardGroup::ai));
        EXPECT_EQ(model.appearance("ai.codex").displayName, "我的 Codex");
        // Opening and reading must not upgrade the document on disk. That waits for the first real
        // write, the registration below.
        EXPECT_EQ(readAll(file()), legacy);
        ASSERT_TRUE(model.registerSources({"ai.codex"}, {}, now));
        // The upgrading save keeps the old document, byte for byte, as the previous copy, while
        // the new one carries schema version 3 and still hides the card.
        EXPECT_EQ(readAll(directory() / "display-preferences.json.previous"), legacy);
        EXPECT_EQ(model.preferences().schemaVersion, 3);
        EXPECT_FALSE(model.appearance("ai.codex").visible);
    }

    // Replaces the upgraded document with broken JSON. The previous copy beside it is still
    // readable, yet the model reports the damage and refuses writes instead of quietly falling
    // back to it.
    folder.write("Workbench/UsagePresentation/display-preferences.json", "{invalid");
    UsagePresentationModel model(directory());
    EXPECT_EQ(model.storageError(), UsagePresentationModel::kProtectedMessage);
    // From here each writing path is tried in turn. Setters return false and leave the message in
    // errorMessage(), while importIcon() throws, so it goes through importRefusal().
    EXPECT_FALSE(model.setCollapsed(true, UsageCardGroup::service));
    EXPECT_EQ(model.errorMessage(), UsagePresentationModel::kProtectedMessage);
    EXPECT_FALSE(model.setFilterCategory(std::nullopt));
    EXPECT_FALSE(model.applyCategories(UsageCardCategory::defaults()));
    EXPECT_FALSE(model.registerSources({"ai.codex"}, {}, now));
    // The picture itself is a valid small PNG, so the storage kind can come only from the
    // protected document.
    EXPECT_EQ(importRefusal(model, writePicture("a.png", encoded(QImage(4, 4, QImage::Format_RGB32), "png"))),
              UsagePresentationError::Kind::storage);
    EXPECT_EQ(readAll(file()), "{invalid");
}

TEST_F(UsagePresentationModelTest, AnIconIsScaledWrittenOwnerOnlyWithoutTextAndLoadsBackAfterThePickIsGone)
{
    UsagePresentationModel model(directory());
    QImage wide(1024, 512, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    // QImageWriter stores these as PNG text chunks, giving the import something private to drop.
    wide.setText("Author", "Someone");
    wide.setText("Comment", "GPS 31.2,121.4");
    const auto picked = writePicture("wide.png", encoded(wide, "png"));
    const UsageCardIcon icon = model.importIcon(picked);
    ASSERT_EQ(icon.kind(), UsageCardIcon::Kind::image);
    const auto stored = model.iconDirectory() / icon.name();
    // The word struct is needed because POSIX also has a function named stat, which hides the
    // type's plain name.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(stored.c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QImageReader reader(QString::fromStdString(stored.string()));
    EXPECT_TRUE(reader.textKeys().isEmpty()) << "no text chunk survives";
    // The longer side is brought down to 256 and the ratio is kept: 1024 × 512 divided by 4 gives
    // 256 × 128.
    EXPECT_EQ(reader.size(), QSize(256, 128));

    auto card = model.appearance("ai.codex");
    card.icon = icon;
    ASSERT_TRUE(model.setAppearance(card, "ai.codex"));
    // With the picked file gone, the reloaded model can draw the icon only from its own stored
    // copy.
    std::filesystem::remove(picked);
    UsagePresentationModel reloaded(directory());
    const auto image = reloaded.iconImage(icon);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(256, 128));

    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::yellow);
    const UsageCardIcon kept = model.importIcon(writePicture("small.jpg", encoded(small, "jpeg")));
    // A picture already within the bounds keeps its size; it is never enlarged to 256.
    EXPECT_EQ(model.iconImage(kept)->size(), QSize(100, 50));
}

TEST_F(UsagePresentationModelTest, PicturesBeyondTheLimitsAreRefusedBeforeAnythingIsWritten)
{
    UsagePresentationModel model(directory());
    const auto edge = writePicture("edge.png", blackPng(8192, 4882));
    // Guards the case itself: the file must be within the byte limit, so that the pixel count is
    // what the import decides on.
    ASSERT_LE(std::filesystem::file_size(edge), UsagePresentationModel::maximumImportBytes);
    EXPECT_EQ(model.importIcon(edge).kind(), UsageCardIcon::Kind::image) << "39,993,344 pixels";

    struct Refused
    {
        const char *name;
        QByteArray bytes;
        UsagePresentationError::Kind kind;
    };
    // One more row than the accepted edge crosses 40,000,000 pixels. The 8193 × 1 picture has few
    // pixels and is refused for its width alone, as 8192 was accepted above.
    const Refused cases[] = {
        {"8,192 × 4,883: 40,001,536 pixels", blackPng(8192, 4883), UsagePresentationError::Kind::image},
        {"8,193 × 1", blackPng(8193, 1), UsagePresentationError::Kind::image},
        {"an animated WebP", animatedWebp(), UsagePresentationError::Kind::image},
        {"random bytes named .png", QByteArray(4096, char(0x5a)), UsagePresentationError::Kind::image},
        {"a GIF", encoded(QImage(4, 4, QImage::Format_RGB32), "gif"), UsagePresentationError::Kind::image},
    };
    {
        // The animated fixture is a well-formed WebP of two frames, so its refusal is for the frames alone.
        QByteArray bytes = animatedWebp();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        ASSERT_EQ(reader.format(), "webp");
        ASSERT_EQ(reader.imageCount(), 2);
    }
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(importRefusal(model, writePicture("refused.png", row.bytes)), row.kind);
    }
    const auto real = writePicture("real.png", encoded(QImage(8, 8, QImage::Format_RGB32), "png"));
    // The link leads to a valid PNG, so the refusal is for the link and not for what it points at.
    std::filesystem::create_symlink(real, folder / "picked/link.png");
    EXPECT_EQ(importRefusal(model, folder / "picked/link.png"), UsagePresentationError::Kind::image);
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer,
    // and the test would hang instead of failing.
    ASSERT_EQ(::mkfifo((folder.path() / "picked/pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(importRefusal(model, folder / "picked/pipe.png"), UsagePresentationError::Kind::image)
        << "a pipe in a picture's place is refused, never waited on";

    // The byte limit is inclusive: a file of exactly that size is read in full.
    const std::string exact(UsagePresentationModel::maximumImportBytes, 'x');
    folder.write("picked/exact.bin", exact);
    EXPECT_EQ(
        UsagePresentationModel::readLimitedFile(folder / "picked/exact.bin", UsagePresentationModel::maximumImportBytes)
            .size(),
        exact.size());
    folder.write("picked/oversized.png", exact + "x");
    EXPECT_EQ(importRefusal(model, folder / "picked/oversized.png"), UsagePresentationError::Kind::image);

    // The one entry is the edge picture accepted at the top. A refused import must leave nothing
    // behind, not even a partial file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(model.iconDirectory()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "only the accepted picture was written";
    // Fills the folder to 256 entries, counting the accepted icon. A valid picture is then refused
    // for storage, and files the model did not name count towards that limit as well.
    for (int index = 0; index < 255; ++index)
        folder.write("Workbench/UsagePresentation/Icons/filler-" + std::to_string(index), "");
    EXPECT_EQ(importRefusal(model, real), UsagePresentationError::Kind::storage);
}

TEST_F(UsagePresentationModelTest, TheFirstImportMakesTheIconsFolderAndItsMissingParentsOwnerOnly)
{
    UsagePresentationModel model(directory());
    // Constructing the model creates no folders, so all three levels checked below are made by the
    // import.
    ASSERT_FALSE(std::filesystem::exists(folder.path() / "Workbench"));
    // A common umask: what it leaves of a plain mkdir is readable by everyone.
    const mode_t previous = ::umask(022);
    const UsageCardIcon icon =
        model.importIcon(writePicture("small.png", encoded(QImage(8, 8, QImage::Format_RGB32), "png")));
    ::umask(previous);
    ASSERT_EQ(icon.kind(), UsageCardIcon::Kind::image);
    for (const auto &made : {folder.path() / "Workbench", directory(), model.iconDirectory()}) {
        struct stat info
        {
        };
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

TEST_F(UsagePresentationModelTest, AnIconsFolderThatIsALinkIsRefusedAndWhatItPointsAtIsLeftAsItWas)
{
    UsagePresentationModel model(directory());
    const auto picked = writePicture("small.png", encoded(QImage(8, 8, QImage::Format_RGB32), "png"));
    const auto elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // Sets the mode explicitly, so that the later comparison does not depend on the umask the
    // tests run under.
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0755), 0);
    std::filesystem::create_directories(directory());
    std::filesystem::create_directory_symlink(elsewhere, model.iconDirectory());

    // The refusal has to come before any permission change or write, because both would go through
    // the link and land in the other folder.
    EXPECT_EQ(importRefusal(model, picked), UsagePresentationError::Kind::storage);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(elsewhere.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "the folder the link names is not the icons' to change";
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(UsagePresentationModelTest, ChoosingAnIconImportsThePickAndAProtectedModelOpensNoDialog)
{
    // The state is shared with the fake, so the test can inspect requests and give answers while
    // the model holds only a pointer to the chooser. The chooser is declared before both models
    // and outlives them.
    auto state = std::make_shared<QuorvelDarireriTests::FakeFileChooser::State>();
    QuorvelDarireriTests::FakeFileChooser recording(state);
    {
        UsagePresentationModel model(directory(), &recording);
        std::optional<UsageCardIcon> chosen;
        // The call returns with the dialog still open. The callback runs when the answer arrives,
        // and only if the import succeeds.
        model.chooseIcon(nullptr, [&](UsageCardIcon icon) { chosen = std::move(icon); });
        ASSERT_TRUE(state->isOpen());
        EXPECT_EQ(state->requests.back().title, QStringLiteral("选择卡片图标"));
        const auto picked = writePicture("pick.png", encoded(QImage(20, 10, QImage::Format_RGB32), "png"));
        state->answer(QStringList{QString::fromStdString(picked.string())});
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(model.iconImage(*chosen)->size(), QSize(20, 10));

        // Cleared so that the icon from the first pick cannot be mistaken for a result of the
        // second.
        chosen.reset();
        model.chooseIcon(nullptr, [&](UsageCardIcon icon) { chosen = std::move(icon); });
        state->answer(QStringList{QString::fromStdString(writePicture("bad.png", QByteArray(64, 'x')).string())});
        EXPECT_FALSE(chosen.has_value());
        EXPECT_EQ(model.errorMessage(), UsagePresentationError::image().message());
    }
    folder.write("Workbench/UsagePresentation/display-preferences.json", "{invalid");
    // The requests of the first model remain in the shared state, so the test compares against
    // this count rather than zero.
    const std::size_t asked = state->requests.size();
    UsagePresentationModel protectedModel(directory(), &recording);
    protectedModel.chooseIcon(nullptr, [](UsageCardIcon) { ADD_FAILURE() << "no icon while protected"; });
    EXPECT_EQ(state->requests.size(), asked) << "no dialog opens";
    EXPECT_EQ(protectedModel.errorMessage(), UsagePresentationModel::kProtectedMessage);
}

TEST_F(UsagePresentationModelTest, AtStartOnlyManagedIconsNoCardNamesAreRemoved)
{
    const std::string referenced = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9.png";
    const std::string orphan = "1f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9.png";
    const std::string upper = "2F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9.png";
    {
        UsagePresentationModel model(directory());
        UsageCardAppearance hidden;
        // Being hidden does not release an icon: the card still names it, so the file must survive
        // the cleanup.
        hidden.visible = false;
        hidden.icon = UsageCardIcon::image(referenced);
        ASSERT_TRUE(model.setAppearance(hidden, "ai.claude"));
    }
    // Written after the first model is gone, so the next constructor is the first to see them. The
    // cleanup goes by name, and these contents are not real pictures.
    for (const auto &name : {referenced, orphan, upper, std::string("notes.txt")})
        folder.write("Workbench/UsagePresentation/Icons/" + name, "png");
    UsagePresentationModel model(directory());
    EXPECT_TRUE(std::filesystem::exists(model.iconDirectory() / referenced));
    EXPECT_FALSE(std::filesystem::exists(model.iconDirectory() / orphan));
    // The upper-case name and the text file do not match the lower-case form the model manages, so
    // they stay although no card names them.
    EXPECT_TRUE(std::filesystem::exists(model.iconDirectory() / upper));
    EXPECT_TRUE(std::filesystem::exists(model.iconDirectory() / "notes.txt"));
    // Surviving the cleanup says nothing about the contents: an unreadable file gives no image
    // rather than an exception.
    EXPECT_FALSE(model.iconImage(UsageCardIcon::image(referenced)).has_value()) << "not a PNG: no picture";
}

} // namespace

} // namespace UsagePresentationModelTestCases
