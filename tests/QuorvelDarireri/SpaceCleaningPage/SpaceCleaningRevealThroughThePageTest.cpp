// A cleaned file shown in the file manager from the page, end to end: a real scan of a temporary home, the results
// page, a move to the real freedesktop Trash, the completion page and the history, all driven by the controls'
// identifiers, and the history item's "在文件管理器中查看" reaching python3-dbusmock playing
// org.freedesktop.FileManager1 on a private session bus, which records the ShowItems call and the item's file URI;
// without that service, a real xdg-open that finds nothing to open folders with makes the page say so.

#include "QuorvelDarireri/Fakes/FakeFileManagerRevealer.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScopeTile.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"

#include "SpaceCleaningPageRunFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QProcessEnvironment>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

namespace SpaceCleaningRevealThroughThePageTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

class SpaceCleaningRevealThroughThePageTest : public SpaceCleaningTesting::SpaceCleaningPageRunFixture
{
protected:
    TestSupport::PrivateBus bus;
    std::unique_ptr<QProcess> fileManager;
    QuorvelDarireri::FakeUrlOpener folderOpener;
    std::unique_ptr<FileManager1Revealer> fileManagerRevealer;

    void SetUp() override
    {
        SpaceCleaningPageRunFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(bus.start());
        ASSERT_NO_FATAL_FAILURE(startFileManager());
        fileManagerRevealer = std::make_unique<FileManager1Revealer>(bus.connection(), folderOpener);
        revealer = fileManagerRevealer.get();
    }

    void TearDown() override
    {
        SpaceCleaningPageRunFixture::TearDown();
        TestSupport::stopMockProcess(fileManager);
    }

    /// A file manager on the private bus that answers ShowItems and keeps every call.
    void startFileManager()
    {
        fileManager = std::make_unique<QProcess>();
        fileManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        fileManager->setProcessEnvironment(environment);
        // Debian's dbusmock module lives with the system interpreter, not with the first python3 on PATH.
        fileManager->start("/usr/bin/python3", {"-m", "dbusmock", FileManager1Revealer::service,
                                                FileManager1Revealer::path, FileManager1Revealer::interface});
        ASSERT_TRUE(fileManager->waitForStarted(10000)) << "python3-dbusmock did not start";
        auto *names = bus.connection().interface();
        processUntil([&] { return names->isServiceRegistered(FileManager1Revealer::service).value(); });
        ASSERT_TRUE(names->isServiceRegistered(FileManager1Revealer::service).value())
            << "the file manager mock did not take its name (is python3-dbusmock installed?)";
        QDBusMessage add = QDBusMessage::createMethodCall(FileManager1Revealer::service, FileManager1Revealer::path,
                                                          TestSupport::dbusMockInterface, "AddMethod");
        add << QString(FileManager1Revealer::interface) << QString("ShowItems") << QString("ass") << QString("")
            << QString("");
        const QDBusMessage reply = bus.connection().call(add);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    /// The URI lists of the ShowItems calls the file manager received, with their startup identifiers.
    std::vector<std::pair<QStringList, QString>> showItemsCalls()
    {
        std::vector<std::pair<QStringList, QString>> calls;
        for (const QVariantList &arguments :
             TestSupport::mockMethodCalls(bus.connection(), FileManager1Revealer::service, FileManager1Revealer::path,
                                          QStringLiteral("ShowItems")))
            if (arguments.size() == 2)
                calls.emplace_back(qdbus_cast<QStringList>(arguments[0]), arguments[1].toString());
        return calls;
    }
};

TEST_F(SpaceCleaningRevealThroughThePageTest, AHistoryItemIsShownInTheFileManagerAtItsPlaceInTheTrash)
{
    // A name that needs escaping in a URI: a space and Chinese.
    const std::filesystem::path original = writeDownloads({"旧 备份.cache"}).front();
    mountPage();
    ASSERT_NO_FATAL_FAILURE(cleanReviewableThroughThePage(1));
    EXPECT_FALSE(std::filesystem::exists(original));
    const CleaningHistoryItemDisplay item = cleaning().history().batches().front().items.front();
    ASSERT_TRUE(item.resultURL.has_value());
    const std::filesystem::path trashed = item.resultURL->path();
    ASSERT_TRUE(std::filesystem::exists(trashed)) << trashed;
    EXPECT_EQ(trashed.parent_path(), dataHome / "Trash" / "files");

    const QString reveal = historyIdentifier("space-cleaning-history-reveal-", item.id);
    ASSERT_NE(waitShown(reveal), nullptr);
    EXPECT_EQ(shown(reveal)->accessibleName(), QStringLiteral("在文件管理器中查看 旧 备份.cache"));
    EXPECT_TRUE(showItemsCalls().empty());
    ASSERT_NO_FATAL_FAILURE(press(reveal));

    const auto calls = showItemsCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().first,
              QStringList{QUrl::fromLocalFile(QString::fromStdString(trashed.string())).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(calls.front().first.front().startsWith(QStringLiteral("file:///")));
    EXPECT_FALSE(calls.front().first.front().contains(QLatin1Char(' ')));
    EXPECT_TRUE(calls.front().second.isEmpty());
    // The file manager answered, so no folder was opened instead, and the item stays where it is.
    EXPECT_TRUE(folderOpener.opened.empty());
    EXPECT_TRUE(std::filesystem::exists(trashed));
}

TEST_F(SpaceCleaningRevealThroughThePageTest, WithNothingToOpenFoldersTheToastSaysSoAndWhereTheItemIs)
{
    // No file manager on the bus, and xdg-open installed but finding nothing that opens folders: it starts, says
    // so on its stderr and exits 3.
    TestSupport::stopMockProcess(fileManager);
    processUntil(
        [&] { return !bus.connection().interface()->isServiceRegistered(FileManager1Revealer::service).value(); });
    const TestSupport::XdgOpenOnPath xdgOpen("echo 'xdg-open: no method available' >&2; exit 3");
    DesktopServicesUrlOpener folders(300);
    FileManager1Revealer nowhere(bus.connection(), folders);
    revealer = &nowhere;
    const std::filesystem::path file = writeDownloads({"旧 备份.cache"}).front();
    mountPage();
    // As the page's registration hands it the workbench's toast.
    std::vector<std::string> toasts;
    cleaning().setRevealFailureNotice([&toasts](const std::string &message) { toasts.push_back(message); });
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-start")));
    ASSERT_EQ(cleaning().screen(), CleaningScreen::results) << cleaning().message().value_or("");
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-tab-reviewable")));
    const auto row = std::find_if(cleaning().results().items().begin(), cleaning().results().items().end(),
                                  [&](const CleaningItemDisplay &item) { return item.url.path() == file; });
    ASSERT_NE(row, cleaning().results().items().end());
    cleaning().results().showDetails(row->id);
    settlePage();
    ASSERT_NE(waitShown(QStringLiteral("space-cleaning-detail-finder")), nullptr);
    EXPECT_FALSE(cleaning().message().has_value());

    auto *finder = qobject_cast<QAbstractButton *>(shown(QStringLiteral("space-cleaning-detail-finder")));
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(finder->isEnabled());
    finder->click();
    ASSERT_TRUE(processUntil([&] { return !toasts.empty() || cleaning().message().has_value(); }))
        << "the button did nothing visible";
    settlePage();
    EXPECT_EQ(xdgOpen.arguments(), QUrl::fromLocalFile(QString::fromStdString(file.parent_path().string()))
                                           .toString(QUrl::FullyEncoded)
                                           .toStdString() +
                                       "\n")
        << "the folder holding the item was tried";
    // Told once, in the toast the launcher and the settings use, and not as a banner that squeezes the page.
    EXPECT_EQ(toasts, std::vector<std::string>{FileManagerRevealing::unavailableMessage(file.string())});
    EXPECT_FALSE(cleaning().message().has_value()) << *cleaning().message();
    const QString sentence = QString::fromStdString(FileManagerRevealing::unavailableMessage(file.string()));
    for (QWidget *widget : host->findChildren<QWidget *>())
        EXPECT_FALSE(widget->isVisible() && widget->accessibleName() == sentence) << "a banner on the page";
}

// A file manager's refusal is about the item it was asked for: it goes once its screen or the page is left, and on
// the start page it takes its room from the page's scroll, never from the cards' lines. Other messages stay until
// replaced or closed.
TEST_F(SpaceCleaningRevealThroughThePageTest, AFileManagersRefusalGoesWithItsScreenAndNeverSqueezesTheStartPage)
{
    QuorvelDarireriTests::FakeFileManagerRevealer refusing;
    refusing.accepts = false;
    revealer = &refusing;
    const std::filesystem::path file = writeDownloads({"安装包.AppImage"}).front();
    mountPage();

    const auto refuseOnResults = [&] {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-start")));
        ASSERT_EQ(cleaning().screen(), CleaningScreen::results) << cleaning().message().value_or("");
        const auto row = std::find_if(cleaning().results().items().begin(), cleaning().results().items().end(),
                                      [&](const CleaningItemDisplay &item) { return item.url.path() == file; });
        ASSERT_NE(row, cleaning().results().items().end());
        cleaning().revealItem(row->id);
        settlePage();
        ASSERT_EQ(cleaning().message(), FileManagerRevealing::unavailableMessage(file.string()));
        ASSERT_NE(waitShown(QStringLiteral("space-cleaning-message")), nullptr);
    };
    struct Leaving
    {
        const char *name;
        std::function<void()> leave;
    };
    const Leaving ways[] = {
        {"back to the start page", [&] { cleaning().returnToStart(); }},
        {"another page of the workbench",
         [&] {
             view->hide();
             settlePage();
             view->show();
             cleaning().returnToStart();
         }},
    };
    for (const Leaving &way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(refuseOnResults());
        way.leave();
        settlePage();
        ASSERT_EQ(cleaning().screen(), CleaningScreen::start);
        EXPECT_FALSE(cleaning().message().has_value()) << "the refusal outlived its screen";
        EXPECT_EQ(shown(QStringLiteral("space-cleaning-message")), nullptr);
    }

    // Any other message stays across screens, and the start page under it keeps every line of its cards. The
    // window's start page, with the kept results' card, just has its full layout: a banner's room taken from it
    // would make it compact.
    host->resize(1200, 975);
    view->setGeometry(host->rect());
    settlePage();
    const auto *detail = host->findChild<SpaceCleaningScopeDetail *>(QStringLiteral("space-cleaning-scope-detail"));
    ASSERT_NE(detail, nullptr);
    const bool compactAlone = detail->state().compact;
    const int detailHeightAlone = detail->height();
    SpaceCleaningModel::Testing(cleaning()).setMessage(std::string("扫描设置本次已生效，但未能保存。"));
    settlePage();
    ASSERT_NE(waitShown(QStringLiteral("space-cleaning-message")), nullptr);
    EXPECT_FALSE(compactAlone) << "the window is tall enough for the full layout";
    EXPECT_EQ(detail->state().compact, compactAlone) << "the banner made the start page compact";
    EXPECT_EQ(detail->height(), detailHeightAlone) << "the scope explanation lost a row to the banner";
    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::light, true},
                                            std::pair{ZazovoruVoda::DarireriAppearance::dark, false}}) {
        KitRender::applyEnvironment(host.get(), appearance, light);
        settlePage();
        KitRender::grabOnBackdropAndSave(host.get(), QStringLiteral("space-cleaning-start-after-banner"), appearance,
                                         light);
    }
    view->hide();
    settlePage();
    view->show();
    settlePage();
    EXPECT_EQ(cleaning().message(), std::string("扫描设置本次已生效，但未能保存。"));
}

} // namespace SpaceCleaningRevealThroughThePageTestCases
