/*
 * Runs the update settings card against a real controller whose engine is scripted, and checks the
 * texts, enabled states, accessibility and focus that result. The tests play the engine's part:
 * they start a check, report its stages by calling the controller directly, and end the engine's
 * session themselves. The fixture supplies the stored defaults, a clock the tests set, and a plain
 * pointer to the engine built last, so with two controllers in one test the order of calls decides
 * whose session is ended. A mode picked in the card reaches the controller on a later turn of the
 * event loop, so the tests turn the loop before they look at the outcome.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchUpdateSettings.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace QuorvelDarireri;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::Json;
using ZazovoruVoda::UpdateMode;
namespace Channel = ZazovoruVoda::AppUpdateChannel;

namespace WorkbenchUpdateSettingsTestCases {

namespace {

// Builds the bundle information a controller starts from. Unconfigured, it holds just the build
// and version numbers: the version can still be shown, but there is no feed to check and no mode
// to choose.
Json channelInfo(bool configured = true)
{
    Json info = {{"CFBundleVersion", "100"}, {"CFBundleShortVersionString", "1.4.2"}};
    if (!configured)
        return info;
    info[Channel::kFeedKey] = "https://updates.example.org/quorvel/feed.json";
    info[Channel::kPublicKeyKey] = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
    info[Channel::kAutomaticChecksKey] = false;
    info[Channel::kAutomaticUpdatingKey] = false;
    info[Channel::kAllowsAutomaticUpdatesKey] = false;
    info[Channel::kVerifyBeforeExtractionKey] = true;
    info[Channel::kRequireSignedFeedKey] = true;
    return info;
}

/// A controller over real defaults, a stepped clock and the scripted engine; the settings read only what it
/// publishes.
class WorkbenchUpdateSettingsTest : public ::testing::Test
{
public:
    // The factory captures the fixture, so a controller must not outlive it; the tests hold theirs
    // as locals, which go first. Controllers made in one test share the same defaults and clock,
    // and each engine built overwrites `engine`.
    std::unique_ptr<AppUpdateController> makeController(Json info = channelInfo())
    {
        AppUpdateController::Options options;
        options.monitorsNetwork = false;
        options.clock = &wallClock;
        options.engineFactory = [this](AppUpdateController &) {
            auto made = std::make_unique<ScriptedAppUpdateEngine>();
            // The plain pointer is taken while `made` still owns the engine; returning `made`
            // hands the ownership to the controller's side. From then on `engine` is valid no
            // longer than the engine itself.
            engine = made.get();
            return made;
        };
        return std::make_unique<AppUpdateController>(defaults, std::move(info), std::move(options));
    }

    /// A user check that ends up to date at `checked`.
    void upToDate(AppUpdateController &controller, const QDateTime &checked)
    {
        // The clock moves before the check starts, because the time of the last check shown later
        // is the clock's. Going through seconds since the epoch keeps the instant the same
        // whatever the local zone.
        wallClock.set(ZazovoruVoda::Date::fromUnixSeconds(double(checked.toSecsSinceEpoch())));
        controller.checkForUpdatesNow();
        controller.didLoadFeed(true);
        controller.updateNotFound();
        engine->endSession();
        // The cycle closes with kNoUpdate, which arrives as an error value although nothing
        // failed; the tests expect hasError() to be false afterwards.
        controller.didFinishUpdateCycle(AppUpdateError::engine(AppUpdateError::kNoUpdate));
    }

    // Brings the controller to a release in hand, build 101 against the installed 100, and stops
    // there: the session is left open and the choice callback does nothing, so the offer is
    // neither taken nor refused.
    void offer(AppUpdateController &controller)
    {
        controller.checkForUpdatesNow();
        controller.didLoadFeed(true);
        ZazovoruVoda::AppUpdateRelease release;
        release.build = "101";
        release.version = "2.0.1";
        controller.updateFound(release, true, 1, [](AppUpdateChoice) {});
    }

    // Declared before the defaults, which take their location from it. Members are destroyed in
    // reverse, so the folder outlives the store that lies in it.
    QTemporaryDir folder;
    UserDefaults defaults{UserDefaults::locationIn(folder.path().toStdString())};
    ZazovoruVoda::FakeWallClock wallClock{ZazovoruVoda::Date::fromUnixSeconds(1'800'000'000)};
    // Not owned, and null until a controller's factory has run.
    ScriptedAppUpdateEngine *engine = nullptr;
};

// A time in the machine's own zone. The card writes local times, so local(2026, 3, 5, 9, 7) has to
// read 09:07 wherever the tests run.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::systemTimeZone());
}

} // namespace

// One controller goes through idle, up to date, checking, cancelled and failed in turn. The order
// matters: the last check recorded in the second state is what the later states must show or hide.
TEST_F(WorkbenchUpdateSettingsTest, TheStatusLineShowsTheLastCheckOnlyWhenSettledAndWithoutError)
{
    const QDateTime today = local(2026, 6, 1, 12, 0);
    // In the same year as `today` the year is dropped and month and day are not padded, while the
    // hour is: 9:07 reads 09:07. The next line is only about five months back but in another year,
    // so the year appears.
    EXPECT_EQ(WorkbenchUpdateSettings::checkTimeText(local(2026, 3, 5, 9, 7), today), "3月5日 09:07");
    EXPECT_EQ(WorkbenchUpdateSettings::checkTimeText(local(2025, 12, 31, 23, 59), today), "2025年12月31日 23:59");

    auto controller = makeController();
    EXPECT_EQ(WorkbenchUpdateSettings::versionStatusText(*controller, today), "尚未检查更新") << "idle, never checked";
    upToDate(*controller, local(2026, 3, 5, 9, 7));
    EXPECT_EQ(WorkbenchUpdateSettings::versionStatusText(*controller, today), "已是最新版本 · 上次检查 3月5日 09:07");
    controller->checkForUpdatesNow();
    controller->userCheckStarted([] {});
    EXPECT_EQ(WorkbenchUpdateSettings::versionStatusText(*controller, today), "正在检查更新")
        << "a running check shows its status even with a last check";
    // Cancelling brings no new result, so the time recorded by upToDate() is still the last check,
    // now without the words for being up to date.
    controller->cancelDownload();
    engine->endSession();
    EXPECT_EQ(controller->phase(), AppUpdatePhase::cancelled);
    // Seen from January 2027 the check of March 2026 lies in an earlier year, so the long form is
    // used, and that one pads month and day: 03月05日 where the short form had 3月5日.
    EXPECT_EQ(WorkbenchUpdateSettings::versionStatusText(*controller, local(2027, 1, 2, 8, 0)),
              "上次检查 2026年03月05日 09:07");
    controller->updaterError(AppUpdateError::engine(AppUpdateError::kFailedVerification));
    EXPECT_TRUE(controller->hasError());
    // With an error the line is the controller's own status, and the time of the last check is
    // left out.
    EXPECT_EQ(WorkbenchUpdateSettings::versionStatusText(*controller, today),
              QString::fromStdString(controller->status()));

    // The card is built after the failure, so its constructor has to take up the state it finds
    // and not wait for the next change.
    WorkbenchUpdateSettings settings(*controller);
    EXPECT_EQ(settings.versionRow()->options().subtitleColor, WorkbenchEnvironment::paletteOf(&settings).warning());
    EXPECT_EQ(WorkbenchUpdateSettings::versionTitle(*controller), "Quorvel v1.4.2");
    // Without a short version string the title shows a dash; the build number 100 does not step in
    // for it.
    EXPECT_EQ(WorkbenchUpdateSettings::versionTitle(*makeController({{"CFBundleVersion", "100"}})), "Quorvel v—");
}

// A failed check shows in the version row while the focus stays on "检查更新": an alert a screen reader says as it
// appears, named by the row and the failure; a later check that succeeds reads as the row's plain text again.
TEST_F(WorkbenchUpdateSettingsTest, AFailedCheckInTheVersionRowIsAnAlertUntilACheckSucceeds)
{
    auto controller = makeController();
    WorkbenchUpdateSettings settings(*controller);
    QWidget *text = settings.versionRow()->textBlock();
    // The interface is looked up on each read. A pointer kept from the first read could dangle if
    // the interface were replaced when the role changes.
    const auto read = [text] { return QAccessible::queryAccessibleInterface(text); };
    ASSERT_NE(read(), nullptr);
    EXPECT_NE(read()->role(), QAccessible::AlertMessage) << "never checked";

    controller->checkForUpdatesNow();
    controller->updaterError(AppUpdateError::engine(AppUpdateError::kFailedVerification));
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller->hasError());
    EXPECT_EQ(read()->role(), QAccessible::AlertMessage);
    // The spoken name is the row's title, a full-width colon and the controller's status, so the
    // alert makes sense without the row being focused.
    EXPECT_EQ(read()->text(QAccessible::Name),
              settings.versionRow()->title() + QStringLiteral("：") + QString::fromStdString(controller->status()));

    engine->endSession();
    upToDate(*controller, local(2026, 3, 5, 9, 7));
    QCoreApplication::processEvents();
    ASSERT_FALSE(controller->hasError());
    EXPECT_NE(read()->role(), QAccessible::AlertMessage);
    EXPECT_EQ(read()->text(QAccessible::Name), settings.versionRow()->title());
}

TEST_F(WorkbenchUpdateSettingsTest, TheButtonChecksWithoutAReleaseAndShowsTheOneInHand)
{
    auto unconfigured = makeController(channelInfo(false));
    WorkbenchUpdateSettings without(*unconfigured);
    EXPECT_EQ(without.checkButton()->label().text, "检查更新");
    EXPECT_FALSE(without.checkButton()->isEnabled());
    EXPECT_FALSE(without.modePicker()->isEnabled()) << "no channel, no mode to choose";
    // The disabled picker still shows the controller's mode instead of standing empty.
    EXPECT_EQ(without.modePicker()->selection().toInt(), int(unconfigured->mode()));

    auto controller = makeController();
    WorkbenchUpdateSettings settings(*controller);
    EXPECT_EQ(settings.checkButton()->label().text, "检查更新");
    ASSERT_TRUE(settings.checkButton()->isEnabled());
    settings.checkButton()->click();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->sessions("userCheck"), 1);
    // The check is started, cancelled and closed completely, so that the offer() below can begin a
    // session of its own. That makes the count two: one from the click, one from offer().
    controller->userCheckStarted([] {});
    controller->cancelDownload();
    engine->endSession();
    controller->didFinishUpdateCycle(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));

    offer(*controller);
    EXPECT_EQ(settings.checkButton()->label().text, "查看更新");
    EXPECT_TRUE(settings.checkButton()->isEnabled()) << "a known release is always shown, whatever canCheck says";
    // The dialog is closed first, so that finding it presented afterwards can only be the work of
    // the click.
    controller->dismissDialog();
    settings.checkButton()->click();
    EXPECT_TRUE(controller->isDialogPresented());
    EXPECT_EQ(engine->sessions("userCheck"), 2) << "showing the release starts no second check";
}

TEST_F(WorkbenchUpdateSettingsTest, TheModeSelectOffersTheThreeModesAndRecordsTheChoice)
{
    auto controller = makeController();
    WorkbenchUpdateSettings settings(*controller);
    QStringList titles;
    for (const auto &option : settings.modePicker()->options())
        titles.append(option.title);
    EXPECT_EQ(titles, (QStringList{"仅手动", "自动检查并提醒", "自动下载并安装"}));
    EXPECT_EQ(settings.modePicker()->width(), 174);
    EXPECT_EQ(settings.modeRow()->subtitle(), WorkbenchUpdateSettings::modeDetail(controller->mode()));

    for (const UpdateMode mode : {UpdateMode::install, UpdateMode::manual, UpdateMode::notify}) {
        WBSelect *select = settings.modePicker();
        // Rows are found by the mode they stand for, not by position. indexOf() gives -1 for a
        // missing mode, and the assertion stops the test before that reaches choose().
        const int row = int(select->rowValues().indexOf(std::optional<QVariant>(int(mode))));
        ASSERT_GE(row, 0);
        // Takes the user's way through the popup instead of setting the mode. The pick is applied
        // on the next turn of the event loop, hence the processing before the controller is read.
        select->button()->openChoices();
        select->button()->choicePanel()->choose(row);
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->mode(), mode);
        EXPECT_EQ(settings.modeRow()->subtitle(), WorkbenchUpdateSettings::modeDetail(mode));
        EXPECT_EQ(settings.modePicker()->selection().toInt(), int(mode));
    }
    EXPECT_FALSE(controller->needsModeChoice()) << "a choice here is the user's consent";
}

// The card follows the controller in place: a keyboard user who presses "检查更新" or picks a mode keeps the focus
// where it was while the check runs and its status changes, and the controls stay the same elements for a screen
// reader.
TEST_F(WorkbenchUpdateSettingsTest, TheControlsKeepTheKeyboardFocusWhileTheControllerChanges)
{
    // The layout gives the card to `window`. The window is declared after the controller and so
    // destroyed before it, taking the card along while the controller still exists.
    auto controller = makeController();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *settings = new WorkbenchUpdateSettings(*controller);
    layout->addWidget(settings);
    // QApplication::focusWidget() reports the focus of the active window, so the window has to be
    // shown and activated before any focus can be checked.
    window.show();
    QApplication::setActiveWindow(&window);
    // These pointers are taken once and compared with what the card returns later. A card that
    // rebuilt its controls would return others, and lose both the focus and the screen reader's
    // place.
    WBButton *check = settings->checkButton();
    WBSelect *mode = settings->modePicker();
    WBSettingRow *version = settings->versionRow();
    check->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), check);

    check->click();
    controller->userCheckStarted([] {});
    // Carries out pending deleteLater() calls, which processEvents() leaves waiting at this level.
    // A control that had been replaced would really be gone here, and its focus with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(settings->checkButton(), check);
    EXPECT_EQ(settings->versionRow(), version);
    EXPECT_EQ(version->subtitle(), "正在检查更新");
    // The running check disables the button: the focus moves on to the next control of the card, not out of it.
    EXPECT_FALSE(check->isEnabled());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(settings->isAncestorOf(QApplication::focusWidget()));

    // The row is read straight after this call, with no turn of the event loop: text and colour
    // have to follow the controller at once.
    controller->updaterError(AppUpdateError::engine(AppUpdateError::kFailedVerification));
    EXPECT_EQ(version->subtitle(), QString::fromStdString(controller->status()));
    EXPECT_EQ(version->options().subtitleColor, WorkbenchEnvironment::paletteOf(settings).warning());

    offer(*controller);
    EXPECT_EQ(settings->checkButton(), check);
    EXPECT_EQ(check->label().text, "查看更新");
    EXPECT_EQ(check->accessibleName(), "查看更新");
    EXPECT_FALSE(version->options().subtitleColor.has_value()) << "the warning colour goes with the error";
    // The focus has to be put back by hand, since it moved on when the running check disabled the
    // button.
    check->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), check);
    controller->dismissDialog();
    controller->showUpdates();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(settings->checkButton(), check);
    EXPECT_EQ(QApplication::focusWidget(), check) << "the focus stays on the button while the controller changes";

    mode->setFocus(Qt::TabFocusReason);
    // The signal stands for the user's pick without opening the popup, which would take the focus
    // itself and spoil the check below.
    Q_EMIT mode->selectionChanged(QVariant(int(UpdateMode::install)));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->mode(), UpdateMode::install);
    EXPECT_EQ(settings->modePicker(), mode);
    EXPECT_EQ(mode->selection().toInt(), int(UpdateMode::install));
    EXPECT_EQ(settings->modeRow()->subtitle(), WorkbenchUpdateSettings::modeDetail(UpdateMode::install));
    // The select contains a button of its own, so the focus may rest on the select or on something
    // inside it; both count as staying.
    EXPECT_TRUE(mode->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == mode)
        << "the focus stays on the select the user chose with";
}

TEST_F(WorkbenchUpdateSettingsTest, RendersLightAndDark)
{
    auto idle = makeController();
    // This has to run before the second controller is made: upToDate() ends the session of
    // `engine`, which the next factory call points at another engine.
    upToDate(*idle, local(2026, 3, 5, 9, 7));
    auto failed = makeController();
    failed->checkForUpdatesNow();
    failed->updaterError(AppUpdateError::engine(AppUpdateError::kFailedVerification));
    for (const auto &[name, controller] : {std::pair{"up-to-date", idle.get()}, std::pair{"failed", failed.get()}}) {
        for (const auto &look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                 KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
            QWidget host;
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(16, 16, 16, 16);
            // Fixes the card's idea of today at 1 June 2026, so the check of 5 March is written
            // without a year whenever the pictures are made.
            const ZazovoruVoda::FakeWallClock shown{
                ZazovoruVoda::Date::fromUnixSeconds(double(local(2026, 6, 1, 12, 0).toSecsSinceEpoch()))};
            auto *settings = new WorkbenchUpdateSettings(*controller, &shown);
            layout->addWidget(settings);
            host.resize(620, host.sizeHint().height());
            KitRender::applyEnvironment(&host, look.appearance, look.systemLight);
            QCoreApplication::processEvents();
            const QImage image = KitRender::grabOnBackdropAndSave(&host, QStringLiteral("update-settings-") + name,
                                                                  look.appearance, look.systemLight);
            // Only that a picture came out is checked. The files, named after state and look, are
            // there to be looked at.
            EXPECT_FALSE(image.isNull());
        }
    }
}

} // namespace WorkbenchUpdateSettingsTestCases

namespace WorkbenchUpdateSettingsTestCases {

// The launcher may replace its update controller while the settings page stands: the card empties, and neither a
// change of look nor a mode chosen just before reaches the controller that went.
TEST_F(WorkbenchUpdateSettingsTest, AControllerThatGoesEmptiesTheCardAndIsNeverCalledAgain)
{
    auto controller = makeController();
    WorkbenchUpdateSettings settings(*controller);
    ASSERT_NE(settings.modePicker(), nullptr);
    // The user's pick reaches the controller on the next turn; the controller goes before it.
    Q_EMIT settings.modePicker()->selectionChanged(QVariant(int(UpdateMode::install)));
    // Destroys the controller while the pick is still queued, so the queued call must find out
    // that its target has gone.
    controller.reset();

    // Read before the event loop turns: the card gives up its controls as the controller goes, not
    // some time later.
    EXPECT_EQ(settings.checkButton(), nullptr);
    EXPECT_EQ(settings.modePicker(), nullptr);
    // Sent directly, this is what a change of look delivers to the card, which must not ask the
    // old controller for anything while handling it.
    QEvent changed(WorkbenchEnvironment::changeEventType());
    QCoreApplication::sendEvent(&settings, &changed);
    QCoreApplication::processEvents();
    // The deletions must have run before the search below, because findChild() would still find a
    // widget that is merely waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(settings.checkButton(), nullptr);
    EXPECT_EQ(settings.findChild<QWidget *>(QStringLiteral("qz.settings.updates")), nullptr);
}

} // namespace WorkbenchUpdateSettingsTestCases
