// Application icons of the process card and explorer: which `Icon` values are taken (a clean absolute path to a
// real image, a plain theme name) and which fall back to the generic icon, resolved from a real icon theme folder.
#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <filesystem>

namespace QuorvelDarireri {
namespace DeviceProcessIconsTestCases {

using Kind = DeviceProcessIconSource::Kind;
using ZazovoruVodaTests::TemporaryFolder;

// Being fatal, the assertion needs a function returning void, and it leaves only this helper:
// after a failed save the test is marked failed, but the caller runs on.
void writeImage(const std::filesystem::path &path, const QColor &color)
{
    // QImage::save creates no missing folders, so the parents must exist first.
    std::filesystem::create_directories(path.parent_path());
    // The size equals the theme's `Size=16`, so pixmap(16) needs no scaling and the pixel at (8,
    // 8) keeps the exact fill colour.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

void writeText(const std::filesystem::path &path, const QByteArray &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile destructor closes the file and flushes the bytes on return, before a caller reads
    // them.
    file.write(bytes);
}

/// An icon theme of its own in a temporary folder, made the current theme for the test's lifetime.
struct ScopedIconTheme
{
    // Both members are initialised before the constructor body changes anything, so they hold the
    // earlier settings, which are global to the process.
    QStringList savedPaths = QIcon::themeSearchPaths();
    QString savedName = QIcon::themeName();

    explicit ScopedIconTheme(const std::filesystem::path &root)
    {
        // The folder name must equal the name given to setThemeName, as a theme is looked up as
        // <search path>/<name>/index.theme.
        const std::filesystem::path theme = root / "icons" / "quorvel-check";
        writeText(theme / "index.theme", "[Icon Theme]\nName=quorvel-check\nDirectories=16x16/apps\n\n"
                                         "[16x16/apps]\nSize=16\nType=Fixed\n");
        // Each icon has its own colour, so one pixel tells whether the named icon (dark green) or
        // the generic one (gray) was chosen.
        writeImage(theme / "16x16/apps/quorvel-check-editor.png", Qt::darkGreen);
        writeImage(theme / "16x16/apps/application-x-executable.png", Qt::gray);
        QIcon::setThemeSearchPaths({QString::fromStdString((root / "icons").string())});
        QIcon::setThemeName(QStringLiteral("quorvel-check"));
        // Icons kept from before the switch would otherwise still be returned under this theme.
        DeviceProcessIcons::clearCache();
    }
    ~ScopedIconTheme()
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedName);
        DeviceProcessIcons::clearCache();
    }
};

ZazovoruVoda::DeviceProcessApplication application(const std::string &id, const std::string &icon)
{
    // Only the icon text varies independently; the rest derives from the id, so "viewer" gives
    // viewer.desktop and /usr/bin/viewer, files the tests never create.
    return {"/usr/share/applications/" + id + ".desktop", id, id, "/usr/bin/" + id, icon};
}

TEST(DeviceProcessIconsTest, OnlyCleanImagePathsAndPlainThemeNamesAreTaken)
{
    TemporaryFolder folder;
    const std::filesystem::path image = folder.path() / "share" / "editor.png";
    writeImage(image, Qt::red);
    // A folder with an image suffix: neither existence nor the name is enough to be taken.
    std::filesystem::create_directories(folder.path() / "folder.png");
    writeText(folder.path() / "notes.txt", "not an image");
    const std::string root = folder.path().string();
    const QString imagePath = QString::fromStdString(image.string());
    // The `..` and `//` rows lead to the existing editor.png, so it is their spelling that is
    // refused. Surrounding whitespace is trimmed, and "firefox.png" loses its suffix while
    // "org.gnome.Terminal" stays whole.
    const struct
    {
        std::string icon;
        Kind kind;
        QString value;
    } cases[] = {
        {image.string(), Kind::file, imagePath},
        {"  " + image.string() + "\n", Kind::file, imagePath},
        {root + "/share/../share/editor.png", Kind::generic, {}},
        {root + "//share/editor.png", Kind::generic, {}},
        {root + "/missing.png", Kind::generic, {}},
        {root + "/folder.png", Kind::generic, {}},
        {root + "/notes.txt", Kind::generic, {}},
        {"/etc/passwd", Kind::generic, {}},
        {"/dev/zero", Kind::generic, {}},
        {"firefox", Kind::theme, QStringLiteral("firefox")},
        {"org.gnome.Terminal", Kind::theme, QStringLiteral("org.gnome.Terminal")},
        {"firefox.png", Kind::theme, QStringLiteral("firefox")},
        {"../../etc/passwd", Kind::generic, {}},
        {"share/editor.png", Kind::generic, {}},
        {"..\\icon", Kind::generic, {}},
        {".hidden", Kind::generic, {}},
        {"name with spaces", Kind::generic, {}},
        {std::string("evil\x01name"), Kind::generic, {}},
        {"", Kind::generic, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.icon);
        EXPECT_EQ(DeviceProcessIcons::source(c.icon), (DeviceProcessIconSource{c.kind, c.value}));
    }
}

TEST(DeviceProcessIconsTest, IconsComeFromTheThemeOrTheFileAndAreKeptPerDesktopID)
{
    TemporaryFolder folder;
    // Declared after the folder, so it is destroyed first and the icon settings stop pointing into
    // the folder before that object goes.
    ScopedIconTheme theme(folder.path());
    const std::filesystem::path file = folder.path() / "viewer.png";
    writeImage(file, Qt::blue);
    writeText(folder.path() / "broken.png", "not a png");

    const QIcon fromTheme = DeviceProcessIcons::icon(application("editor", "quorvel-check-editor"));
    // A null icon would yield an empty image with no pixel to compare, so the test stops here.
    ASSERT_FALSE(fromTheme.isNull());
    EXPECT_EQ(fromTheme.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::darkGreen));

    const QIcon fromFile = DeviceProcessIcons::icon(application("viewer", file.string()));
    ASSERT_FALSE(fromFile.isNull());
    EXPECT_EQ(fromFile.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));

    // Missing names, broken files and hostile paths all show the theme's generic application icon.
    for (const std::string &unusable : {std::string("quorvel-check-missing"), (folder.path() / "broken.png").string(),
                                        std::string("../../etc/passwd"), std::string()}) {
        SCOPED_TRACE(unusable);
        // The text's length makes the id, such as "other-21" for the missing name and "other-0"
        // for the empty one. Under one shared id, later rounds would only read the icon kept by
        // the first.
        const QIcon shown = DeviceProcessIcons::icon(application("other-" + std::to_string(unusable.size()), unusable));
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::gray));
    }
    // Having no application at all also ends at the generic icon.
    EXPECT_EQ(DeviceProcessIcons::icon(std::nullopt).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::gray));

    // A desktop id resolves once: a later entry text under the same id reads the kept icon.
    std::filesystem::remove(file);
    // The image file is gone and the entry now names the green icon, so blue can only come from
    // the icon kept under "viewer".
    EXPECT_EQ(
        DeviceProcessIcons::icon(application("viewer", "quorvel-check-editor")).pixmap(16).toImage().pixelColor(8, 8),
        QColor(Qt::blue));
    // With the cache emptied, the same call resolves the entry anew and finds the green theme
    // icon.
    DeviceProcessIcons::clearCache();
    EXPECT_EQ(
        DeviceProcessIcons::icon(application("viewer", "quorvel-check-editor")).pixmap(16).toImage().pixelColor(8, 8),
        QColor(Qt::darkGreen));
}

} // namespace DeviceProcessIconsTestCases
} // namespace QuorvelDarireri
