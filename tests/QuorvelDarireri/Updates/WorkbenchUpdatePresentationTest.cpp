/*
 * Runs the update dialog and the first-use mode choice in a window with a modal host, over the
 * real AppUpdateController and a scripted engine. The tests call the controller's report methods
 * in the order of an update, and the presentation shows, rebuilds or hides the dialog in response.
 * Button presses come back as replies, cancellations or opened links, which the fixture records. A
 * phase change replaces widgets and deletes the old ones later, so tests run the event loop and
 * flush deferred deletions before they look widgets up. A cycle is closed with endSession and then
 * didFinishUpdateCycle before the next one begins.
 */
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"

#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdateDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMark.h"

#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>

using namespace QuorvelDarireri;
using Button = WorkbenchUpdateDialog::Button;
using Action = WorkbenchUpdateDialog::Action;
using ZazovoruVoda::AppUpdateRelease;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::Json;
using ZazovoruVoda::UpdateMode;
namespace Channel = ZazovoruVoda::AppUpdateChannel;

namespace WorkbenchUpdatePresentationTestCases {

namespace {

// The installed side of the comparison: build 100 lies below the 101 of release(), and 1.4.2 is
// the current version the release header must name. The automatic options are off, so the tests
// themselves ask for each check.
Json channelInfo()
{
    return {{"CFBundleVersion", "100"},
            {"CFBundleShortVersionString", "1.4.2"},
            {Channel::kFeedKey, "https://updates.example.org/quorvel/feed.json"},
            {Channel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="},
            {Channel::kAutomaticChecksKey, false},
            {Channel::kAutomaticUpdatingKey, false},
            {Channel::kAllowsAutomaticUpdatesKey, false},
            {Channel::kVerifyBeforeExtractionKey, true},
            {Channel::kRequireSignedFeedKey, true}};
}

// The two notes differ on purpose in shape: the first has a detail, the second has none, so both
// forms of a note row get built. With informationOnly the dialog offers a page to read instead of
// a download.
AppUpdateRelease release(bool informationOnly = false)
{
    AppUpdateRelease made;
    made.build = "101";
    made.version = "2.0.1";
    made.publishedAt = ZazovoruVoda::Date::fromUnixSeconds(1'798'700'000);
    made.downloadSize = 7'300'000;
    made.informationOnly = informationOnly;
    made.notes = {{"更快的启动", std::string("冷启动时间缩短约三成，首页卡片先显示缓存内容。")},
                  {"修复网络页在睡眠唤醒后不再刷新的问题", std::nullopt}};
    return made;
}

/// A workbench-like window (background, modal host) with the presentation over the real controller and the
/// scripted engine; the test moves the controller through its phases with the engine's reports.
class WorkbenchUpdatePresentationTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        AppUpdateController::Options options;
        options.monitorsNetwork = false;
        options.engineFactory = [this](AppUpdateController &) {
            auto made = std::make_unique<ScriptedAppUpdateEngine>();
            // The raw pointer is taken before ownership leaves with the return. The fixture only
            // borrows the engine, and the pointer is good for as long as the controller keeps it.
            engine = made.get();
            return made;
        };
        controller = std::make_unique<AppUpdateController>(defaults, channelInfo(), std::move(options));
        window->resize(760, 560);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        // The background, the host and the presentation are created with plain new because the
        // window is their parent and deletes them with itself.
        auto *background = new WorkbenchFluidBackground(window.get());
        background->setGeometry(window->rect());
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(window->rect());
        // Links are added to opened instead of going to a browser, so a test can check the address
        // without leaving the process.
        presentation = new WorkbenchUpdatePresentation(
            *controller, [this](const QString &link) { opened.append(link); }, window.get(),
            [] { return new WorkbenchBrandMark(nullptr, nullptr, WorkbenchBrandMark::kDefaultPointSize); });
        window->show();
    }

    // Takes the controller from idle to an offered release, in the order an engine reports it: the
    // check starts, the feed is loaded, the update is found. An answer to the offer lands in
    // replies, a cancelled check in cancellations. The previous cycle has to be finished before
    // this is called again.
    void offer(const AppUpdateRelease &offered = release())
    {
        controller->checkForUpdatesNow();
        controller->userCheckStarted([this] { ++cancellations; });
        controller->didLoadFeed(true);
        controller->updateFound(offered, true, 1, [this](AppUpdateChoice choice) { replies.push_back(choice); });
    }

    // Pending events are run first, so that a layout or a size change that was only posted is
    // already in the geometry. The width is looked up by the presenter's identity, which ties it
    // to this modal.
    int dialogWidth()
    {
        QCoreApplication::processEvents();
        return host->dialogGeometry(presentation->dialogPresenter()->identity()).width();
    }

    // Searches the window at each call and gives null when it holds no dialog, so tests assert on
    // it before using the result where that is in doubt.
    WorkbenchUpdateDialog *dialog() const { return window->findChild<WorkbenchUpdateDialog *>(); }

    QTemporaryDir folder;
    UserDefaults defaults{UserDefaults::locationIn(folder.path().toStdString())};
    std::unique_ptr<AppUpdateController> controller;
    ScriptedAppUpdateEngine *engine = nullptr;
    WorkbenchModalCoordinator coordinator;
    // Declared after the controller and the coordinator, so it is destroyed before them. It takes
    // the host and the presentation along, which refer to both and must not outlive them.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    WorkbenchModalHost *host = nullptr;
    WorkbenchUpdatePresentation *presentation = nullptr;
    QStringList opened;
    std::vector<AppUpdateChoice> replies;
    int cancellations = 0;
};

} // namespace

TEST_F(WorkbenchUpdatePresentationTest, OneOpenDialogFollowsTheUpdateAndChangesItsWidthInPlace)
{
    offer();
    ASSERT_TRUE(controller->isDialogPresented());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialogWidth(), 520);
    EXPECT_EQ(WorkbenchUpdateDialog::title(*controller), "发现新版本");
    EXPECT_TRUE(WorkbenchUpdateDialog::detail(*controller).endsWith(" · 下载后再确认安装"));
    // Kept to show later that the change of phase and width happened in the same modal rather than
    // by closing one and opening another.
    const QUuid identity = presentation->dialogPresenter()->identity();

    ASSERT_TRUE(dialog()->press("下载更新"));
    EXPECT_EQ(replies, std::vector{AppUpdateChoice::proceed});
    controller->downloadStarted([this] { ++cancellations; });
    controller->receiveExpectedLength(4'000'000);
    controller->receiveDownloadData(3'996'000);
    EXPECT_EQ(dialogWidth(), 420);
    EXPECT_EQ(presentation->dialogPresenter()->identity(), identity) << "the same modal, not a second one";
    // 3,996,000 of 4,000,000 bytes are 99.9 percent. The percentage is cut, not rounded, so 100
    // appears only when all bytes are there, while the text beside it rounds to 4 MB.
    EXPECT_EQ(WorkbenchUpdateDialog::percentage(*controller), 99);
    EXPECT_EQ(WorkbenchUpdateDialog::progressLine(*controller), "正在下载 4 MB / 4 MB");
    // Ticks after the first move what is shown in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deletions flushed just before matter here: a label that is waiting for deletion could
    // otherwise be found under the same name.
    const auto *shown = dialog()->findChild<QLabel *>("updates-task-status");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "正在下载 4 MB / 4 MB");
    // The last 4,000 bytes complete the 4,000,000. The text stays the same since it was already
    // rounded up, and the percentage goes from 99 to 100.
    controller->receiveDownloadData(4'000);
    // Comparing the pointers shows that the label was kept and given new text. A rebuild at each
    // tick would make a new label, and would disturb the focus and a screen reader.
    EXPECT_EQ(dialog()->findChild<QLabel *>("updates-task-status"), shown);
    EXPECT_EQ(shown->text(), "正在下载 4 MB / 4 MB");
    EXPECT_EQ(WorkbenchUpdateDialog::percentage(*controller), 100);
    EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller),
              (std::vector<Button>{{"取消下载", false, Action::cancel, "updates-cancel"},
                                   {"后台继续", true, Action::dismiss}}));

    controller->extractionStarted();
    // This second question has its own reply, which goes into the same list: entry one is the
    // answer to the offer, entry two will be the answer to the install.
    controller->readyToInstall([this](AppUpdateChoice choice) { replies.push_back(choice); });
    EXPECT_EQ(dialogWidth(), 520);
    EXPECT_EQ(WorkbenchUpdateDialog::detail(*controller), "更新已下载，等待你确认安装");
    EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller),
              (std::vector<Button>{{"稍后", false, Action::dismiss, "updates-later"},
                                   {"立即重启", true, Action::install, "updates-install"}}));

    // Closing only hides it: nothing is answered, and the host's closing reaches the controller once.
    presentation->dialogPresenter()->setPresented(false);
    EXPECT_FALSE(controller->isDialogPresented());
    EXPECT_EQ(replies.size(), 1u) << "the install question stays unanswered";
    // Since the question is still open, showing the updates again brings back the install phase,
    // and its button can still answer.
    controller->showUpdates();
    EXPECT_TRUE(presentation->dialogPresenter()->isPresented());
    ASSERT_TRUE(dialog()->press("立即重启"));
    EXPECT_EQ(replies.back(), AppUpdateChoice::proceed);
    EXPECT_FALSE(presentation->dialogPresenter()->isPresented()) << "installing hides the dialog itself";
}

// A keyboard user who presses a button that moves the update on stays in the dialog: the new phase's buttons take
// the focus the old one had, not the page behind the dialog or nothing.
TEST_F(WorkbenchUpdatePresentationTest, APressedButtonHandsTheFocusToTheNextPhasesButtons)
{
    offer();
    // QApplication::focusWidget reports focus in the active window only, so without this the
    // checks below would see null whatever the dialog does.
    QApplication::setActiveWindow(window.get());
    // Layout and showing run first, then the deletion of replaced widgets, then whatever that
    // deletion posted, so that the button found next is the one that stays.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto *download = dialog()->findChild<QAbstractButton *>("updates-download");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(download->isVisible());
    ASSERT_NE(download, nullptr);
    download->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), download);
    download->click();
    controller->downloadStarted([this] { ++cancellations; });
    // The pressed button belongs to the old phase. Deleting it now makes sure that the focus read
    // next has really moved on and is not still held by a widget about to vanish.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the focus is lost";
    EXPECT_TRUE(dialog()->isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_EQ(focused->accessibleName(), "后台继续") << "the phase's primary button takes it";

    // A focus elsewhere in the dialog (its close button) stays where the user put it.
    dialog()->findChild<QAbstractButton *>("updates-dialog-close")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), dialog()->findChild<QAbstractButton *>("updates-dialog-close"));
    // The phase changes again and its buttons with it, but the close button is not one of them.
    // The handover must apply only when the focus was on a button that goes away.
    controller->extractionStarted();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::focusWidget(), dialog()->findChild<QAbstractButton *>("updates-dialog-close"));
}

// The release header and each note read as one element, the bullets not at all.
TEST_F(WorkbenchUpdatePresentationTest, TheReleaseHeaderAndEachNoteReadAsOneElement)
{
    offer();
    QCoreApplication::processEvents();
    // A widget counts as hidden only if it has an accessible element marked invisible. One without
    // any element gives false, so the loops below would fail on it.
    const auto hidden = [](QWidget *widget) {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(widget);
        return element != nullptr && element->state().invisible;
    };
    auto *header = dialog()->findChild<QWidget *>("updates-release-header");
    ASSERT_NE(header, nullptr);
    QAccessibleInterface *headerElement = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(headerElement, nullptr);
    const QString headerName = headerElement->text(QAccessible::Name);
    for (const char *part : {"v2.0.1", "新版本", "当前版本 v1.4.2"})
        EXPECT_TRUE(headerName.contains(QString::fromUtf8(part))) << headerName.toStdString();
    // The header already says all of this in its own name. A child left readable would make a
    // screen reader say the same text twice.
    for (QWidget *child : header->findChildren<QWidget *>())
        EXPECT_TRUE(hidden(child)) << "a part of the header read on its own: " << child->objectName().toStdString();

    for (int index : {0, 1}) {
        auto *row = dialog()->findChild<QWidget *>(QStringLiteral("updates-note-%1-row").arg(index));
        ASSERT_NE(row, nullptr) << index;
        QAccessibleInterface *rowElement = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(rowElement, nullptr);
        const QString name = rowElement->text(QAccessible::Name);
        // Only the start is compared, because the first note's name goes on with its detail while
        // the second one ends with its title.
        EXPECT_TRUE(name.startsWith(QString::fromStdString(release().notes[std::size_t(index)].title)))
            << name.toStdString();
        for (QWidget *child : row->findChildren<QWidget *>())
            EXPECT_TRUE(hidden(child)) << "a part of note " << index << " read on its own";
    }
    QAccessibleInterface *first =
        QAccessible::queryAccessibleInterface(dialog()->findChild<QWidget *>("updates-note-0-row"));
    // Title and detail are joined by a full-width comma, so that they are read as one sentence
    // with a pause.
    EXPECT_EQ(first->text(QAccessible::Name), "更快的启动，冷启动时间缩短约三成，首页卡片先显示缓存内容。");
}

TEST_F(WorkbenchUpdatePresentationTest, AReleaseFoundWhileTheTaskDialogIsOpenGrowsItToTheNotes)
{
    // Opened on the check (the narrow task dialog, at its short height), then the release arrives in place.
    controller->checkForUpdatesNow();
    controller->userCheckStarted([] {});
    ASSERT_EQ(dialogWidth(), 420);
    // Measured before the release arrives, as the only record of the short height once the same
    // dialog has grown.
    const int taskHeight = dialog()->height();
    controller->didLoadFeed(true);
    controller->updateFound(release(), true, 1, [](AppUpdateChoice) {});
    ASSERT_EQ(dialogWidth(), 520);

    WorkbenchUpdateDialog *shown = dialog();
    // The width is right at once, but the height follows over later turns of the event loop. The
    // condition is therefore polled until the dialog is as high as its content asks at a width of
    // 520.
    const auto settled = [&] { return shown->height() == shown->heightForWidth(520); };
    EXPECT_TRUE(TestSupport::processUntil(settled))
        << "shown " << shown->height() << " high where its content asks " << shown->heightForWidth(520);
    EXPECT_GT(shown->height(), taskHeight);
    // Every line of the release, the notes' last one too, lies inside the dialog, and no two of them overlap.
    const auto *notes = shown->findChild<QWidget *>("updates-release-notes");
    ASSERT_NE(notes, nullptr);
    std::vector<QRect> lines;
    for (const QLabel *label : notes->findChildren<QLabel *>()) {
        // Hidden labels may be leftovers of the replaced phase and empty ones draw nothing, so
        // their places say nothing about the layout the user sees.
        if (!label->isVisibleTo(shown) || label->text().isEmpty())
            continue;
        // Labels may sit in different parents. Their rectangles can only be compared with each
        // other and with the dialog once they are all in the dialog's coordinates.
        const QRect placed(label->mapTo(shown, QPoint(0, 0)), label->size());
        EXPECT_TRUE(shown->rect().contains(placed)) << label->text().toStdString();
        // A wrapped label that is lower than its text needs at this width would cut off its last
        // line, even though its rectangle lies inside the dialog.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        for (const QRect &other : lines)
            EXPECT_FALSE(other.intersects(placed)) << label->text().toStdString();
        // Added after the comparison, so a label is never held against itself and each pair is
        // looked at once.
        lines.push_back(placed);
    }
    // Without a lower limit the loop would also pass on an empty list, for example if the notes
    // were never built or were all hidden.
    EXPECT_GE(lines.size(), 5u);
}

TEST_F(WorkbenchUpdatePresentationTest, TheButtonsAndTextsOfEachPhase)
{
    controller->checkForUpdatesNow();
    controller->userCheckStarted([this] { ++cancellations; });
    EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller),
              (std::vector<Button>{{"取消", false, Action::cancel, "updates-cancel"}}));
    EXPECT_EQ(WorkbenchUpdateDialog::detail(*controller), "检查不会下载或安装更新");
    ASSERT_TRUE(dialog()->press("取消"));
    // Pressing the button only calls the cancellation given at the start of the check. The dialog
    // says that the update was cancelled after the engine's end of cycle below has reported it.
    EXPECT_EQ(cancellations, 1);
    engine->endSession();
    controller->didFinishUpdateCycle(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));
    EXPECT_EQ(WorkbenchUpdateDialog::title(*controller), "更新已取消");
    EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller), (std::vector<Button>{{"完成", true, Action::dismiss}}));

    AppUpdateRelease informative = release(true);
    informative.informationURL = "https://quorvel.example.org/releases/2.0.1";
    // Same path as an ordinary offer; the flag in the release alone changes the title, the detail
    // and the button.
    offer(informative);
    EXPECT_EQ(WorkbenchUpdateDialog::title(*controller), "更新信息");
    EXPECT_EQ(WorkbenchUpdateDialog::detail(*controller), "查看详细说明后再决定是否升级");
    ASSERT_TRUE(dialog()->press("查看详情"));
    // The link goes out through the function handed to the presentation, unchanged from the
    // release.
    EXPECT_EQ(opened, QStringList{"https://quorvel.example.org/releases/2.0.1"});
    engine->endSession();
    controller->didFinishUpdateCycle(std::nullopt);

    offer();
    // An error of the engine's own kind can be tried again, so it offers a retry next to closing.
    // The refusal further down has no such button.
    controller->updaterError(AppUpdateError::engine(AppUpdateError::kFailedVerification));
    EXPECT_EQ(WorkbenchUpdateDialog::title(*controller), "更新未能完成");
    EXPECT_EQ(WorkbenchUpdateDialog::detail(*controller), "当前版本仍可继续使用");
    EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller),
              (std::vector<Button>{{"稍后", false, Action::dismiss, "updates-later"},
                                   {"重试", true, Action::retry, "updates-retry"}}));
    QCoreApplication::processEvents();
    EXPECT_GE(dialog()->minimumHeight(), 214) << "a short task keeps the dialog's height";
    engine->endSession();
    controller->didFinishUpdateCycle(AppUpdateError::engine(AppUpdateError::kFailedVerification));

    // A refusal says what was refused in the body and only closes.
    offer();
    // A new cycle with a refusal: the title and detail are those of any failure, and the refusal's
    // own words are found only in the body, which is why the labels are searched next.
    controller->updaterError(AppUpdateError::refusal("更新包含不安全的路径，已拒绝安装。"));
    EXPECT_EQ(WorkbenchUpdateDialog::title(*controller), "更新未能完成");
    EXPECT_EQ(WorkbenchUpdateDialog::detail(*controller), "当前版本仍可继续使用");
    EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller),
              (std::vector<Button>{{"关闭", true, Action::dismiss, "updates-close"}}));
    QCoreApplication::processEvents();
    QStringList shown;
    for (const QLabel *label : dialog()->findChildren<QLabel *>())
        if (label->isVisibleTo(window.get()))
            shown << label->text();
    EXPECT_TRUE(shown.contains("更新包含不安全的路径，已拒绝安装。")) << shown.join(u'|').toStdString();
    // press gives false when the dialog has no button of that name, so this confirms on the real
    // widgets what the list of buttons says.
    EXPECT_FALSE(dialog()->press("重试"));
    ASSERT_TRUE(dialog()->press("关闭"));
    EXPECT_FALSE(controller->isDialogPresented());
    EXPECT_EQ(controller->phase(), AppUpdatePhase::failed) << "closing changes nothing else";
}

// A failure that arrives while the dialog is open is said at once, wherever the focus is: its message is an alert.
// A status that only tells how things stand is plain text.
TEST_F(WorkbenchUpdatePresentationTest, AFailureMessageInTheOpenDialogIsAnAlert)
{
    // happen moves the controller from the offer to the phase under test, and alert says whether
    // its status has to interrupt a screen reader. The three share one fixture and run in turn.
    struct Case
    {
        const char *name;
        std::function<void()> happen;
        bool alert;
    };
    const Case cases[] = {
        {"verification failed",
         [this] { controller->updaterError(AppUpdateError::engine(AppUpdateError::kFailedVerification)); }, true},
        {"refused", [this] { controller->updaterError(AppUpdateError::refusal("更新包含不安全的路径，已拒绝安装。")); },
         true},
        {"ready to install", [this] { controller->readyToInstall([](AppUpdateChoice) {}); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        offer();
        c.happen();
        // Labels of the offer that are only waiting for deletion would still be found by
        // findChildren and counted below, so they are cleared first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QString status = QString::fromStdString(controller->status());
        int alerts = 0;
        int said = 0;
        for (QLabel *label : dialog()->findChildren<QLabel *>()) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label);
            ASSERT_NE(read, nullptr);
            if (read->role() != QAccessible::AlertMessage)
                continue;
            ++alerts;
            // Both conditions together add one or zero. The accessible name and the visible text
            // must each equal the status, so an alert that reads something else than it shows is
            // not counted.
            said += read->text(QAccessible::Name) == status && label->text() == status;
        }
        // A failure needs at least one alert with the right words; others are not ruled out. The
        // plain status is stricter: no label at all may have the alert role.
        if (c.alert)
            EXPECT_GT(said, 0) << status.toStdString();
        else
            EXPECT_EQ(alerts, 0);
        // The cycle is closed here so that the next case can offer a release again on the same
        // controller.
        engine->endSession();
        controller->didFinishUpdateCycle(std::nullopt);
    }
}

TEST_F(WorkbenchUpdatePresentationTest, WorkWithoutAFractionShowsAsWorkGoingOn)
{
    // What the dialog shows now: a rebuild hides what it replaces and deletes it on a later turn.
    const auto shown = [this]<typename T>(T *) -> T * {
        // A new look reaching the dialog rebuilds it on the next turn, and what a rebuild adds shows on the one
        // after.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Replaced widgets can still be children for a while, so the first visible one is taken
        // and not simply the first. Without any, the result is null, which the tests use to show
        // that a widget is absent.
        for (T *child : dialog()->findChildren<T *>())
            if (child->isVisibleTo(dialog()))
                return child;
        return nullptr;
    };
    // The null pointer is never read. It only carries the type, from which the lambda works out
    // what to search for.
    const auto indicator = [&] { return shown(static_cast<WBActivityIndicator *>(nullptr)); };
    const auto progressBar = [&] { return shown(static_cast<WBProgress *>(nullptr)); };
    controller->checkForUpdatesNow();
    controller->userCheckStarted([] {});
    ASSERT_TRUE(indicator());
    EXPECT_EQ(indicator()->accessibleName(), "正在检查更新");
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(indicator()->isTurning());
    ASSERT_TRUE(dialog()->frame()->findChild<WorkbenchBrandMark *>()) << "the header has no brand mark";
    EXPECT_EQ(dialog()->frame()->findChild<WorkbenchBrandMark *>()->pointSize(), 32);
    // The mark is decoration beside a title that is read anyway, so it has to be left out of what
    // a screen reader visits.
    EXPECT_TRUE(WorkbenchDecoration::isHiddenFromAccessibility(dialog()->frame()->findChild<WorkbenchBrandMark *>()))
        << "a screen reader stops on the brand mark";
    controller->didLoadFeed(true);
    controller->updateFound(release(), true, 1, [](AppUpdateChoice) {});
    ASSERT_TRUE(dialog()->press("下载更新"));

    // A download whose length is not announced yet has no fraction: the bar says so by moving, not by sitting at 0.
    controller->downloadStarted([] {});
    controller->receiveDownloadData(1'000);
    // Fetched again after each report, since a rebuild may have put another bar in its place and
    // the old pointer would then dangle.
    auto *bar = progressBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isIndeterminate());
    EXPECT_TRUE(bar->isAnimating());
    EXPECT_FALSE(indicator()) << "the download shows its bar alone";
    // The 1,000 bytes that came before the length still count: with 1,000 more they make 2,000 of
    // 4,000, the 0.5 expected below. Starting over at the announcement would give 0.25.
    controller->receiveExpectedLength(4'000);
    controller->receiveDownloadData(1'000);
    bar = progressBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isIndeterminate());
    EXPECT_FALSE(bar->isAnimating());
    EXPECT_DOUBLE_EQ(bar->value(), 0.5);

    controller->extractionStarted();
    // Unpacking reports no fraction here, so the dialog goes back from the bar to the turning
    // indicator, now with the name of the new step.
    ASSERT_TRUE(indicator());
    EXPECT_EQ(indicator()->accessibleName(), "正在准备更新");
    EXPECT_TRUE(indicator()->isTurning());
}

TEST_F(WorkbenchUpdatePresentationTest, ANotesTitleAndDetailStandFivePointsApartLineByLine)
{
    offer();
    QCoreApplication::processEvents();
    ASSERT_NE(dialog(), nullptr);
    // The second note has no detail, so there is no fourth name to look up. Titles and details
    // must share the one spacing, or a wrapped note would look uneven.
    for (const char *name : {"updates-note-0", "updates-note-0-detail", "updates-note-1"}) {
        SCOPED_TRACE(name);
        const auto *text = dialog()->findChild<WBText *>(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->lineSpacing(), WorkbenchUpdateDialog::kNoteLineSpacing);
    }
    // The detail's own widget holds the detail alone; the joined form with the title exists only
    // in the accessible name of the row.
    EXPECT_EQ(dialog()->findChild<WBText *>(QStringLiteral("updates-note-0-detail"))->text(),
              QStringLiteral("冷启动时间缩短约三成，首页卡片先显示缓存内容。"));
}

// Needs no window or controller, as isParagraphTitle depends on the text alone. The limit is 60
// characters: 60 is still a title, 61 is a paragraph.
TEST(WorkbenchUpdateDialogNotes, ALongTitleIsCountedInCharactersAsTheUserSeesThem)
{
    const QString accented = QStringLiteral("e\u0301");                  // é as a letter and its accent: one character
    // Two emoji of two code units each and a joiner of one make five units, so 30 of them are 150
    // units and 90 code points. Counting either of those would pass the limit of 60 and wrongly
    // give a paragraph.
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F467"); // a joined emoji: one character
    struct Row
    {
        const char *name;
        QString title;
        bool paragraph;
    };
    const Row rows[] = {
        {"60 letters", QString(60, QLatin1Char('a')), false},
        {"61 letters", QString(61, QLatin1Char('a')), true},
        {"60 accented letters (120 code units)", accented.repeated(60), false},
        {"30 joined emoji (150 code units)", family.repeated(30), false},
        {"61 Chinese characters", QString(61, QChar(0x65B0)), true},
        {"empty", QString(), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(WorkbenchUpdateDialog::isParagraphTitle(row.title), row.paragraph) << row.name;
}

TEST_F(WorkbenchUpdatePresentationTest, TheFirstUseChoiceRecordsOnlyAChosenMode)
{
    // The choice offers the current mode and one other. Manual and notify are each other's
    // alternative, so going there and back ends at the start.
    EXPECT_EQ(WorkbenchUpdatePresentation::alternativeMode(UpdateMode::manual), UpdateMode::notify);
    EXPECT_EQ(WorkbenchUpdatePresentation::alternativeMode(UpdateMode::notify), UpdateMode::manual);
    EXPECT_EQ(WorkbenchUpdatePresentation::modeChoiceMessage(UpdateMode::manual),
              "你已在旧版关闭自动检查。保留「仅手动」后，只在你点击「检查更新」时联网。");
    // The fixture's defaults start empty, so no mode has been chosen yet and the question is due.
    ASSERT_TRUE(controller->needsModeChoice());
    controller->setChoosingUpdateMode(true);
    ASSERT_TRUE(presentation->choicePresenter()->isPresented());
    // Closing without a choice stores nothing and asks again next time.
    presentation->choicePresenter()->setPresented(false);
    // Closing from the presenter's side has to reach the controller too, or it would believe that
    // the question is still on screen.
    EXPECT_FALSE(controller->isChoosingUpdateMode());
    EXPECT_TRUE(controller->needsModeChoice());

    controller->setChoosingUpdateMode(true);
    QCoreApplication::processEvents();
    WBButton *primary = nullptr;
    // The button is found by the text the user reads. Had none matched, primary would stay null
    // and the assertion would stop the test before the click.
    for (WBButton *button : window->findChildren<WBButton *>())
        if (button->label().text == "自动检查并提醒")
            primary = button;
    ASSERT_NE(primary, nullptr);
    // One click does three things that are checked separately: it stores the mode, settles the
    // question for good and closes the dialog.
    primary->click();
    EXPECT_EQ(controller->mode(), UpdateMode::notify);
    EXPECT_FALSE(controller->needsModeChoice());
    EXPECT_FALSE(presentation->choicePresenter()->isPresented());
}

TEST_F(WorkbenchUpdatePresentationTest, RendersEachPhaseAndTheChoiceLightAndDark)
{
    const auto render = [this](const QString &name) {
        for (const auto &look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                 KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
            KitRender::applyEnvironment(window.get(), look.appearance, look.systemLight);
            // A rebuilt dialog reaches its height over a few turns of the loop: draw it once it has stood still.
            QRect last;
            // Stops after three passes in a row without a change, or after 40 in any case. A
            // dialog that stands still from the start takes four: the first differs from the empty
            // rectangle and sets the count to 0, then it goes 1, 2, 3. With no update dialog
            // visible, as for the mode choice, three are enough.
            for (int pass = 0, still = 0; pass < 40 && still < 3; ++pass) {
                QCoreApplication::processEvents();
                QRect now;
                for (const WorkbenchUpdateDialog *dialog : window->findChildren<WorkbenchUpdateDialog *>())
                    if (dialog->isVisible())
                        now = dialog->geometry();
                // A single change sets the count back to zero, so a dialog that pauses for one
                // turn and then grows on is not drawn half way.
                still = now == last ? still + 1 : 0;
                last = now;
            }
            // Only an image that could not be made fails here. The picture is saved under the
            // phase's name and is not compared with another one.
            EXPECT_FALSE(
                KitRender::renderAndSave(window.get(), "update-dialog-" + name, look.appearance, look.systemLight)
                    .isNull());
        }
    };
    controller->setChoosingUpdateMode(true);
    render("first-use-choice");
    controller->chooseMode(UpdateMode::notify);
    engine->endSession();

    controller->checkForUpdatesNow();
    controller->userCheckStarted([] {});
    render("checking");
    engine->endSession();
    controller->didFinishUpdateCycle(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));

    offer();
    render("available");
    ASSERT_TRUE(dialog()->press("下载更新"));
    controller->downloadStarted([] {});
    // Data before any length gives the moving bar for the first picture. After the length it
    // counts too: 400,000 and 2,900,000 make 3,300,000 of 7,300,000 bytes, about 45 percent in the
    // second.
    controller->receiveDownloadData(400'000);
    render("downloading-unknown-length");
    controller->receiveExpectedLength(7'300'000);
    controller->receiveDownloadData(2'900'000);
    render("downloading");
    controller->extractionStarted();
    controller->readyToInstall([](AppUpdateChoice) {});
    render("ready-to-install");
    // The error arrives while the install question is still open, so the failure has to take the
    // place of that phase in the same dialog.
    controller->updaterError(AppUpdateError::engine(AppUpdateError::kFailedVerification));
    render("failed");
    engine->endSession();
    controller->didFinishUpdateCycle(AppUpdateError::engine(AppUpdateError::kFailedVerification));

    controller->checkForUpdatesNow();
    controller->userCheckStarted([] {});
    controller->didLoadFeed(false);
    controller->updaterError(AppUpdateError::refusal("更新信息比上次收到的更旧，可能是重放，已拒绝。"));
    engine->endSession();
    controller->didFinishUpdateCycle(AppUpdateError::refusal("更新信息比上次收到的更旧，可能是重放，已拒绝。"));
    // Drawn after the cycle has ended, unlike the failure above, so the refusal must still be on
    // show once the engine is done.
    render("refused");
}

} // namespace WorkbenchUpdatePresentationTestCases
