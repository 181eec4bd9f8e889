// A cleaned file shown in the file manager from the page, end to end: a real scan of a temporary home, the results
// page, a move to the real freedesktop Trash, the completion page and the history, all driven by the controls'
// identifiers, and the history item's "在文件管理器中查看" reaching python3-dbusmock playing
// org.freedesktop.FileManager1 on a private session bus, which records the ShowItems call and the item's file URI.

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRunFixture.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/Support/PrivateBus.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QProcessEnvironment>
#include <QUrl>

namespace SpaceCleaningRevealThroughThePageTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

class SpaceCleaningRevealThroughThePageTest : public SpaceCleaningTesting::SpaceCleaningRunFixture
{
protected:
    TestSupport::PrivateBus bus;
    std::unique_ptr<QProcess> fileManager;
    QuorvelDarireriTests::FakeUrlOpener folderOpener;
    std::unique_ptr<FileManager1Revealer> revealer;
    std::unique_ptr<SpaceCleaningModule> module;
    std::unique_ptr<QWidget> host;

    void SetUp() override
    {
        SpaceCleaningRunFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(bus.start());
        ASSERT_NO_FATAL_FAILURE(startFileManager());
        revealer = std::make_unique<FileManager1Revealer>(bus.connection(), folderOpener);
    }

    void TearDown() override
    {
        host.reset();
        module.reset();
        TestSupport::stopMockProcess(fileManager);
        SpaceCleaningRunFixture::TearDown();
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
        QDBusMessage get = QDBusMessage::createMethodCall(FileManager1Revealer::service, FileManager1Revealer::path,
                                                          TestSupport::dbusMockInterface, "GetMethodCalls");
        get << QString("ShowItems");
        const QDBusMessage reply = bus.connection().call(get);
        std::vector<std::pair<QStringList, QString>> calls;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return calls;
        const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong time = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> time >> arguments;
            list.endStructure();
            if (arguments.size() == 2)
                calls.emplace_back(qdbus_cast<QStringList>(arguments[0]), arguments[1].toString());
        }
        list.endArray();
        return calls;
    }

    /// The module page as the cleaning route's registration builds it, in a shown host with the scene's insets.
    SpaceCleaningModuleView &mountPage()
    {
        SpaceCleaningServices made = services();
        made.revealer = revealer.get();
        module = std::make_unique<SpaceCleaningModule>(storage, home, std::move(made));
        settle();
        SpaceCleaningModel *cleaning = &module->model();
        SpaceCleaningPageActions actions;
        actions.openHistory = [cleaning] { cleaning->openHistory(); };
        actions.closeHistory = [cleaning] { cleaning->closeHistory(); };
        actions.historySearch = &module->historySearch();
        host = std::make_unique<QWidget>();
        host->resize(1200, 820);
        WorkbenchEnvironmentValues values;
        values.page.insets = QMarginsF(24, 24, 24, 24);
        WorkbenchEnvironment::apply(host.get(), values);
        auto *view = new SpaceCleaningModuleView(*cleaning, std::move(actions), host.get());
        view->setGeometry(host->rect());
        host->show();
        settlePage(*view);
        return *view;
    }

    void settlePage(SpaceCleaningModuleView &view)
    {
        settle();
        view.synchronize();
        QApplication::processEvents();
    }

    /// The shown control with this identifier (hidden spare rows share none with it).
    QWidget *shown(const QString &identifier) const
    {
        for (QWidget *widget : host->findChildren<QWidget *>(identifier))
            if (widget->isVisibleTo(host.get()))
                return widget;
        return nullptr;
    }

    /// Presses the shown control with this identifier, then lets the model and the page answer.
    void press(SpaceCleaningModuleView &view, const QString &identifier)
    {
        QWidget *control = shown(identifier);
        ASSERT_NE(control, nullptr) << identifier.toStdString() << " is not shown";
        ASSERT_TRUE(control->isEnabled()) << identifier.toStdString() << " is disabled";
        ASSERT_TRUE(CheckProbe::press(control)) << identifier.toStdString();
        settlePage(view);
    }
};

TEST_F(SpaceCleaningRevealThroughThePageTest, AHistoryItemIsShownInTheFileManagerAtItsPlaceInTheTrash)
{
    // A name that needs escaping in a URI: a space and Chinese.
    const std::filesystem::path original = writeDownloads({"旧 备份.cache"}).front();
    SpaceCleaningModuleView &view = mountPage();
    SpaceCleaningModel &cleaning = module->model();

    ASSERT_NO_FATAL_FAILURE(press(view, QStringLiteral("space-cleaning-start")));
    ASSERT_EQ(cleaning.screen(), CleaningScreen::results) << cleaning.message().value_or("");
    ASSERT_NO_FATAL_FAILURE(press(view, QStringLiteral("space-cleaning-tab-reviewable")));
    ASSERT_NO_FATAL_FAILURE(press(view, QStringLiteral("space-cleaning-select-visible")));
    ASSERT_EQ(cleaning.selectedCount(), 1);
    // A move to the Trash, which can be undone, starts at the button without a confirmation.
    ASSERT_NO_FATAL_FAILURE(press(view, QStringLiteral("space-cleaning-cleanup")));
    ASSERT_EQ(cleaning.screen(), CleaningScreen::completed) << cleaning.message().value_or("");
    EXPECT_FALSE(std::filesystem::exists(original));

    ASSERT_NO_FATAL_FAILURE(press(view, QStringLiteral("space-cleaning-completed-history")));
    ASSERT_EQ(cleaning.screen(), CleaningScreen::history);
    ASSERT_EQ(cleaning.batches().size(), 1u);
    const CleaningHistoryItemDisplay item = cleaning.batches().front().items.front();
    ASSERT_TRUE(item.resultURL.has_value());
    const std::filesystem::path trashed = item.resultURL->path();
    ASSERT_TRUE(std::filesystem::exists(trashed)) << trashed;
    EXPECT_EQ(trashed.parent_path(), dataHome / "Trash" / "files");

    // The history's rows come from the module's search, which builds on its own worker.
    const QString reveal = QStringLiteral("space-cleaning-history-reveal-") + QString::fromStdString(item.id.text());
    ASSERT_TRUE(CheckWait::until(
        [&] {
            settlePage(view);
            return shown(reveal) != nullptr;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(shown(reveal)->accessibleName(), QStringLiteral("在文件管理器中查看 旧 备份.cache"));
    EXPECT_TRUE(showItemsCalls().empty());
    ASSERT_NO_FATAL_FAILURE(press(view, reveal));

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

} // namespace SpaceCleaningRevealThroughThePageTestCases
