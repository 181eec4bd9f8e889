#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::UsageCardIcon;
using ZazovoruVoda::UsagePresentationError;

namespace {

/// What a 40-megapixel picture takes decoded at four bytes a pixel, rounded up to whole MiB: the largest picture
/// admitted may be decoded whole (a PNG has no scaled decoding), anything larger never gets its buffer.
constexpr int kAllocationLimitMiB = 153;

/// The cache holds at most 32 pictures in 8 MiB: each costs its pixel bytes, but never less than a 32nd.
int cacheCost(const QImage &image)
{
    return std::max<int>(image.width() * image.height() * 4, 8 * 1024 * 1024 / 32);
}

bool isRealDirectory(const std::filesystem::path &path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::directory;
}

/// The reader's picture scaled so that its longer side is at most 256 px; a smaller one keeps its size.
QSize fitted(QSize size)
{
    const int side = UsagePresentationModel::maximumIconSide;
    if (size.width() <= side && size.height() <= side)
        return size;
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

/// A copy of the pixels alone: the text chunks, comments and every other record the decoder kept stay behind.
QImage pixelsOnly(const QImage &image)
{
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format()).copy();
}

} // namespace

std::string UsagePresentationModel::readLimitedFile(const std::filesystem::path &file, std::size_t limit)
{
    // Read as a document is: a link at the name, a pipe or anything but a regular file is refused, never waited on.
    ZazovoruVoda::DocumentFile::Contents contents;
    try {
        contents = ZazovoruVoda::DocumentFile::read(file, limit);
    } catch (const ZazovoruVoda::FileError &) {
        throw UsagePresentationError::image();
    }
    if (contents.exceedsCap || contents.bytes.empty())
        throw UsagePresentationError::image();
    return std::move(contents.bytes);
}

void UsagePresentationModel::ensureIconDirectory() const
{
    // Each folder made here is owner-only from its creation, whatever the umask, and so are missing parents.
    ZazovoruVoda::ProtectedAtomicFile::createFolders(std::filesystem::absolute(m_iconDirectory));
    // Looked at before the mode is set: setting it follows a link, and a folder a link names is not the icons' own.
    if (!isRealDirectory(m_iconDirectory) || !isRealDirectory(m_iconDirectory.parent_path()))
        throw UsagePresentationError::storage();
    std::filesystem::permissions(m_iconDirectory, std::filesystem::perms::owner_all);
}

UsageCardIcon UsagePresentationModel::importIcon(const std::filesystem::path &file)
{
    if (m_storageError)
        throw UsagePresentationError::storage();
    const std::string bytes = readLimitedFile(file, maximumImportBytes);
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The type is the content's, whatever the file is called.
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "webp")
        throw UsagePresentationError::image();
    if (reader.imageCount() > 1 || (reader.supportsAnimation() && reader.imageCount() != 1))
        throw UsagePresentationError::image();
    const QSize size = reader.size();
    if (size.width() < 1 || size.height() < 1 || size.width() > maximumImportDimension ||
        size.height() > maximumImportDimension || size.width() > maximumImportPixels / size.height())
        throw UsagePresentationError::image();
    // Decoded straight to the small size where the format can (JPEG), turned upright by its orientation tag.
    reader.setScaledSize(fitted(size));
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    if (decoded.isNull())
        throw UsagePresentationError::image();
    if (decoded.width() > maximumIconSide || decoded.height() > maximumIconSide)
        decoded = decoded.scaled(fitted(decoded.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QImage icon = pixelsOnly(decoded);

    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "png");
    if (!writer.write(icon) || static_cast<std::size_t>(png.size()) > maximumStoredIconBytes)
        throw UsagePresentationError::image();

    ensureIconDirectory();
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(m_iconDirectory))
        ++entries;
    if (entries > maximumIconEntries)
        throw UsagePresentationError::storage();
    std::string name = ZazovoruVoda::Uuid::random().text();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    name += ".png";
    // Owner-only from its creation: the temporary file is made 0600 before a byte is written.
    ZazovoruVoda::ProtectedAtomicFile::write(std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                                             m_iconDirectory / name);
    m_cache.insert(QString::fromStdString(name), new QImage(icon), cacheCost(icon));
    return UsageCardIcon::image(name);
}

std::optional<QImage> UsagePresentationModel::iconImage(const UsageCardIcon &icon)
{
    if (icon.kind() != UsageCardIcon::Kind::image || !UsageCardIcon::isManagedImageName(icon.name()))
        return std::nullopt;
    const QString key = QString::fromStdString(icon.name());
    if (const QImage *cached = m_cache.object(key))
        return *cached;
    if (!isRealDirectory(m_iconDirectory) || !isRealDirectory(m_iconDirectory.parent_path()))
        return std::nullopt;
    try {
        const std::string bytes = readLimitedFile(m_iconDirectory / icon.name(), maximumStoredIconBytes);
        QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        if (reader.format() != "png" || reader.imageCount() > 1)
            return std::nullopt;
        const QSize size = reader.size();
        if (size.width() < 1 || size.height() < 1 || size.width() > maximumIconSide || size.height() > maximumIconSide)
            return std::nullopt;
        QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        m_cache.insert(key, new QImage(image), cacheCost(image));
        return image;
    } catch (...) {
        return std::nullopt;
    }
}

void UsagePresentationModel::removeOrphanedIcons()
{
    if (!isRealDirectory(m_iconDirectory))
        return;
    std::set<std::string> referenced;
    for (const auto &[id, card] : m_preferences.cards)
        if (card.icon.kind() == UsageCardIcon::Kind::image)
            referenced.insert(card.icon.name());
    std::error_code error;
    std::filesystem::directory_iterator entries(m_iconDirectory, error);
    if (error)
        return;
    for (const auto &entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!UsageCardIcon::isManagedImageName(name) || referenced.contains(name))
            continue;
        std::error_code ignored;
        if (entry.symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entry.path(), ignored);
    }
}

void UsagePresentationModel::chooseIcon(QWidget *parent, std::function<void(UsageCardIcon)> completion)
{
    if (m_storageError) {
        setError(m_storageError);
        return;
    }
    if (m_chooser == nullptr)
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("选择卡片图标");
    request.mode = FileChooser::Mode::file;
    request.nameFilters = {QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp)")};
    QPointer<UsagePresentationModel> self(this);
    m_chooser->open(request, parent, [self, completion = std::move(completion)](std::optional<QStringList> chosen) {
        if (!self || !chosen || chosen->isEmpty())
            return;
        try {
            UsageCardIcon icon = self->importIcon(chosen->first().toStdString());
            self->setError(std::nullopt);
            completion(std::move(icon));
        } catch (const UsagePresentationError &error) {
            self->setError(error.message());
        } catch (...) {
            self->setError(UsagePresentationError::image().message());
        }
    });
}

} // namespace QuorvelDarireri
