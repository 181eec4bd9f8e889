// The cleaning preview reads an item as a picture, as text up to 64 KiB or as its facts, and hands the item to the
// desktop's handler on "用默认应用打开". Pictures of each kind in a light and a dark look, at 2x, go to
// renders/space-cleaning-preview.
#include "QuorvelDarireri/SpaceCleaningPage/CleaningPreviewDialog.h"

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"
#include "tests/QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <fstream>

namespace QuorvelDarireri {
namespace {

using Kind = CleaningPreviewContent::Kind;

void writeBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A 480 × 300 picture: a diagonal gradient with a light square, so that a render shows scaling and colour.
void writePicture(const std::filesystem::path &path, const char *format)
{
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 300);
    gradient.setColorAt(0, QColor(0x2a, 0x6f, 0x97));
    gradient.setColorAt(1, QColor(0xe0, 0x9f, 0x3e));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(180, 90, 120, 120), QColor(0xf5, 0xf5, 0xf0));
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
}

struct ReadCase
{
    const char *name;
    const char *file;
    std::function<void(const std::filesystem::path &)> make;
    Kind kind;
    bool truncated;
};

// What the preview shows follows the item's bytes, not its name: a picture named .dat is still a picture, text is
// cut at exactly 64 KiB (a character split by the limit is dropped, not an error), and NUL bytes, broken UTF-8, an
// empty file, a folder and a vanished item give the facts.
TEST(CleaningPreviewContent, TheBytesDecideBetweenPictureTextAndFacts)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::string limit(CleaningPreviewContent::kMaximumTextBytes, 'a');
    const ReadCase cases[] = {
        {"a PNG picture", "p.png", [](const auto &path) { writePicture(path, "PNG"); }, Kind::image, false},
        {"a JPEG under another name", "p.dat", [](const auto &path) { writePicture(path, "JPEG"); }, Kind::image,
         false},
        {"short Chinese text", "t.txt", [](const auto &path) { writeBytes(path, "日志：清理完成\n"); }, Kind::text,
         false},
        {"text of exactly the limit", "full.log", [&](const auto &path) { writeBytes(path, limit); }, Kind::text,
         false},
        {"text one byte over", "over.log", [&](const auto &path) { writeBytes(path, limit + "b"); }, Kind::text, true},
        {"a character split by the limit", "split.log",
         [&](const auto &path) { writeBytes(path, limit.substr(1) + "文字"); }, Kind::text, true},
        {"a NUL byte", "b.bin", [](const auto &path) { writeBytes(path, std::string("ab\0cd", 5)); }, Kind::facts,
         false},
        {"broken UTF-8", "bad.txt", [](const auto &path) { writeBytes(path, "ok \xff\xfe ok"); }, Kind::facts, false},
        {"an empty file", "empty.txt", [](const auto &path) { writeBytes(path, ""); }, Kind::facts, false},
        {"a folder", "folder", [](const auto &path) { std::filesystem::create_directories(path); }, Kind::facts, false},
        {"a vanished item", "gone", [](const auto &) {}, Kind::facts, false},
    };
    for (const ReadCase &row : cases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder.path() / row.file;
        row.make(path);
        const CleaningPreviewContent content = CleaningPreviewContent::read(QString::fromStdString(path.string()));
        EXPECT_EQ(content.kind, row.kind);
        EXPECT_EQ(content.truncated, row.truncated);
        ASSERT_FALSE(content.facts.empty());
        EXPECT_EQ(content.facts.front(), std::make_pair(QStringLiteral("名称"), QString::fromUtf8(row.file)));
        if (row.kind == Kind::text) {
            EXPECT_FALSE(content.text.contains(QChar::ReplacementCharacter));
        }
    }
    const CleaningPreviewContent split =
        CleaningPreviewContent::read(QString::fromStdString((folder.path() / "split.log").string()));
    EXPECT_EQ(split.text, QString::fromStdString(limit.substr(1)));
}

// "用默认应用打开" hands the item's file URL to the desktop; a refusal is said in the dialog, and "关闭" and Escape
// dismiss it.
TEST(CleaningPreviewDialog, TheDefaultApplicationButtonOpensTheItemAndSaysWhenItCannot)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "notes.txt";
    writeBytes(path, "notes\n");
    QuorvelDarireri::FakeUrlOpener opener;
    int dismissed = 0;
    CleaningPreviewDialog dialog(QString::fromStdString(path.string()), opener, [&] { ++dismissed; });
    EXPECT_EQ(dialog.frame()->title(), QStringLiteral("notes.txt"));

    dialog.openButton()->click();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile(QString::fromStdString(path.string())));
    EXPECT_TRUE(dialog.notice()->isHidden());

    opener.accepts = false;
    dialog.openButton()->click();
    EXPECT_FALSE(dialog.notice()->isHidden());
    EXPECT_EQ(dialog.notice()->text(), QStringLiteral("没有应用能打开此项目，或它已不在原位置。"));
    // Said at once while the focus stays on the button just pressed.
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(dialog.notice());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), dialog.notice()->text());

    for (WBButton *button : dialog.findChildren<WBButton *>())
        if (button->text() == QStringLiteral("关闭"))
            button->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(dismissed, 2);
}

// Where no program opens the item's type, the desktop's opener starts and only then says so: the dialog says it
// too, as it does for a refusal, and what the opener printed stays off the program's output.
TEST(CleaningPreviewDialog, AnItemNoProgramOpensIsSaidOnceTheDesktopsOpenerTellsIt)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "bundle.unknown-type";
    writeBytes(path, "bytes\n");
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "a program opens it" : "no program for its type");
        QuorvelDarireri::TestSupport::XdgOpenOnPath xdgOpen(opens ? "exit 0" : "echo 'no method' >&2; exit 3");
        DesktopServicesUrlOpener opener;
        CleaningPreviewDialog dialog(QString::fromStdString(path.string()), opener, {});
        dialog.openButton()->click();
        ASSERT_TRUE(QuorvelDarireri::TestSupport::processUntil([&] { return !xdgOpen.arguments().empty(); }));
        if (opens) {
            // The opener's answer comes on a later turn; nothing may show in the meantime or after.
            for (int turn = 0; turn < 20; ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_TRUE(dialog.notice()->isHidden());
        } else {
            ASSERT_TRUE(QuorvelDarireri::TestSupport::processUntil([&] { return !dialog.notice()->isHidden(); }));
            EXPECT_EQ(dialog.notice()->text(), QStringLiteral("没有应用能打开此项目，或它已不在原位置。"));
        }
    }
}

struct LookCase
{
    const char *name;
    ZazovoruVoda::DarireriAppearance appearance;
    bool light;
};

// Each kind in a light and a dark look, among the window's in-window dialogs: the modal host lays the panel in the
// look's colours under it (the dialog draws none of its own there), the title and the facts read in the look's text
// colours, and the picture is kept inside the dialog's width.
TEST(CleaningPreviewDialog, EachKindRendersInALightAndADarkLook)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    writePicture(folder.path() / "sunset.png", "PNG");
    writeBytes(folder.path() / "build.log",
               "[12:01:03] 编译开始\n[12:01:09] 链接 quorvel\n[12:01:10] 完成：0 个错误，2 个警告\n"
               "  warning: unused variable ‘count’\n  warning: comparison of integer expressions\n");
    writeBytes(folder.path() / "cache.bin", std::string("\x00\x01\x02\x03", 4) + std::string(3000, '\x7f'));
    const QString output =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/space-cleaning-preview");
    QDir().mkpath(output);
    const LookCase looks[] = {{"light", ZazovoruVoda::DarireriAppearance::light, true},
                              {"dark", ZazovoruVoda::DarireriAppearance::dark, false}};
    const std::pair<const char *, Kind> items[] = {
        {"sunset.png", Kind::image}, {"build.log", Kind::text}, {"cache.bin", Kind::facts}};
    QuorvelDarireri::FakeUrlOpener opener;
    for (const LookCase &look : looks) {
        for (const auto &[file, kind] : items) {
            SCOPED_TRACE(std::string(look.name) + " " + file);
            QWidget root;
            WorkbenchEnvironmentValues values;
            values.appearance = look.appearance;
            values.systemLight = look.light;
            WorkbenchEnvironment::apply(&root, values);
            root.resize(760, 820);
            WorkbenchModalCoordinator coordinator;
            WorkbenchModalEnvironment::setCoordinator(&root, &coordinator);
            auto *host = new WorkbenchModalHost(coordinator, &root);
            host->setGeometry(root.rect());
            auto *dialog =
                new CleaningPreviewDialog(QString::fromStdString((folder.path() / file).string()), opener, {});
            WorkbenchModalCoordinator::Presentation presentation;
            presentation.id = QUuid::createUuid();
            presentation.width = CleaningPreviewDialog::kWidth;
            presentation.content = dialog;
            presentation.isStillPresented = [] { return true; };
            coordinator.present(std::move(presentation));
            root.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(dialog->content().kind, kind);
            EXPECT_FALSE(dialog->drawsPanel());
            EXPECT_EQ(dialog->width(), CleaningPreviewDialog::kWidth);

            const ThemePalette palette = WorkbenchEnvironment::paletteOf(dialog);
            EXPECT_EQ(palette.light(), look.light);
            const QImage image = QuorvelDarireriTests::grabView(&root, 2.0);
            EXPECT_EQ(image.devicePixelRatio(), 2.0);
            // The host's panel lies under the middle of the dialog's left edge, nearly opaque (the material lets a
            // trace of the window through), in the look's panel colour.
            QColor panel = palette.panelBackground();
            const QColor seen =
                QuorvelDarireriTests::pixelAt(image, QPointF(dialog->mapTo(&root, QPoint(4, dialog->height() / 2))));
            EXPECT_GE(seen.alpha(), 220);
            EXPECT_NEAR(seen.red(), panel.red(), 8);
            EXPECT_NEAR(seen.green(), panel.green(), 8);
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                if (label->isHidden() || label->text().isEmpty())
                    continue;
                const QColor ink = label->palette().color(QPalette::WindowText);
                EXPECT_TRUE(ink == palette.text() || ink == palette.secondaryText() || ink == palette.ink())
                    << label->text().toStdString();
            }
            if (kind == Kind::image) {
                auto *picture = dialog->findChild<QLabel *>(QStringLiteral("space-cleaning-preview-image"));
                ASSERT_NE(picture, nullptr);
                EXPECT_LE(picture->pixmap().deviceIndependentSize().width(), CleaningPreviewDialog::kWidth - 48);
            }
            EXPECT_TRUE(QuorvelDarireri::writeReviewPicture(
                image, output + QLatin1Char('/') + QString::fromUtf8(file).section(QLatin1Char('.'), 0, 0) +
                           QLatin1Char('-') + QLatin1String(look.name) + QStringLiteral(".png")));
        }
    }
}

} // namespace
} // namespace QuorvelDarireri
