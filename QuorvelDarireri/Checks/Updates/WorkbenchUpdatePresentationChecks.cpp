/*
 * Drives the update window from the first offer to the settings card and records what the mounted
 * widgets show. A real controller works on preferences in a temporary folder, and offers, download
 * bytes and readiness are fed to it by direct calls. The steps share one window, one controller
 * and one modal coordinator, and each starts from the state the previous one left, so their order
 * matters. Presses go through the widgets, while results are read from widget frames, presentation
 * ids and the controller.
 */
#include "QuorvelDarireri/Checks/Updates/WorkbenchUpdatePresentationChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Checks/Updates/UpdatePresentationFixtureRoot.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <QWindow>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

// Named, so that the two update suites share a batch of the unity build.
namespace UpdateInterfaceRun {

using WorkbenchUpdatePresentationChecks::Options;
using ZazovoruVoda::AppUpdateRelease;
using ZazovoruVoda::Json;
namespace Channel = ZazovoruVoda::AppUpdateChannel;

// Equals the download size of the short release. Four chunks make up the whole, so one chunk gives
// a progress of 0.25 and two give 0.5.
constexpr std::uint64_t kDownloadLength = 48'600'000;
constexpr std::uint64_t kDownloadChunk = 12'150'000;

// The settings the controller is built with, all fixed so that each run starts alike. The three
// automatic switches are off.
Json fixtureInformation()
{
    ZazovoruVoda::Bytes key;
    // The bytes run 3, 8, 13 and so on, keeping the low eight bits, until the key has the length
    // the channel names.
    for (std::size_t index = 0; index < Channel::kPublicKeyBytes; ++index)
        key.push_back(std::uint8_t(index * 5 + 3));
    // The feed's host lies under the reserved .invalid domain, which does not resolve.
    return {
        {Channel::kFeedKey, "https://updates.example.invalid/appcast.xml"},
        {Channel::kPublicKeyKey, ZazovoruVoda::Base64::encode(key)},
        {Channel::kAutomaticChecksKey, false},
        {Channel::kAutomaticUpdatingKey, false},
        {Channel::kAllowsAutomaticUpdatesKey, false},
        {Channel::kVerifyBeforeExtractionKey, true},
        {Channel::kRequireSignedFeedKey, true},
    };
}

// A single short note, so the dialog can shrink to its content. The fixed publication time keeps
// the shown text the same from run to run.
AppUpdateRelease shortRelease()
{
    AppUpdateRelease release;
    release.version = "0.2.1";
    release.publishedAt = ZazovoruVoda::Date::fromUnixSeconds(1'793'347'200);
    release.notes = {{"启动器悬停反馈", std::string("图标与按键框轻微上浮、放大，移开后恢复。")}};
    release.downloadSize = 48'600'000;
    return release;
}

// Keeps the version and size of the short release and replaces its notes with 16 numbered ones.
// runLongNotes() looks for the title with number 16, so the count and that search must change
// together.
AppUpdateRelease longRelease()
{
    AppUpdateRelease release = shortRelease();
    release.notes.clear();
    for (int index = 1; index <= 16; ++index)
        release.notes.push_back({"更新条目 " + std::to_string(index),
                                 std::string("这是一条隔离的更新说明，用于验证长内容可滚动，正文不会挤压底部操作。")});
    return release;
}

// The bound is strict: for a wanted 520, 521.9 passes and 522 does not.
bool near(double value, double wanted)
{
    return std::abs(value - wanted) < 2;
}

/// A number as the diagnostic lines write it: the shortest decimal form that reads back as the same double, with
/// at least one decimal place ("394.0", "12.5").
QString decimal(double value)
{
    char text[64];
    // to_chars() writes no terminating null, so the string is built from the end pointer it
    // returns; 64 characters are more than the shortest form of any double takes.
    const auto written = std::to_chars(text, text + sizeof text, value);
    std::string shown(text, written.ptr);
    // A point or an exponent marks a number that needs no suffix, and the "n" catches both "inf"
    // and "nan". So 394 becomes "394.0", while 12.5 stays as it is.
    if (shown.find_first_of(".eEn") == std::string::npos)
        shown += ".0";
    return QString::fromStdString(shown);
}

/// A frame as the diagnostic lines write it: in screen coordinates with the origin at the main screen's bottom
/// left, y up, as "Optional((x, y, width, height))", or "nil" without one.
QString describedFrame(const std::optional<QRect> &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    // With no screen present the conversion is given an empty rectangle instead of a null pointer.
    const QScreen *primary = QGuiApplication::primaryScreen();
    const ZazovoruVoda::ScreenRect stored =
        ScreenCoordinates::toStored(*frame, primary != nullptr ? primary->geometry() : QRect());
    return QStringLiteral("Optional((%1, %2, %3, %4))")
        .arg(decimal(stored.x), decimal(stored.y), decimal(stored.width), decimal(stored.height));
}

// One pass through the story with its own preferences, controller and coordinator. The helpers
// reach the widgets through m_root, so they may only be called between the creation of the window
// and its teardown in run().
class InterfaceRun
{
public:
    explicit InterfaceRun(const Options &options) : m_options(options) {}
    CheckCounts run();

private:
    void record(bool passed, const QString &title)
    {
        m_counts.record(passed, QStringLiteral("update presentation: ") + title);
    }

    QWidget *find(const char *identifier) const { return CheckProbe::find(QString::fromLatin1(identifier), m_root); }
    /// The frame of the first visible widget of that identifier, in screen coordinates.
    std::optional<QRect> frame(const char *identifier) const
    {
        QWidget *found = find(identifier);
        // A hidden or empty widget counts as absent, so has_value() serves as the test for "is
        // shown". Visibility is taken relative to the root, so hiding the whole window does not by
        // itself make a widget absent.
        if (found == nullptr || !found->isVisibleTo(m_root) || found->width() <= 0 || found->height() <= 0)
            return std::nullopt;
        return CheckProbe::frame(found);
    }
    // A missing widget gives false, so a caller can record the result directly.
    bool press(const char *identifier) const
    {
        QWidget *found = find(identifier);
        return found != nullptr && CheckProbe::press(found);
    }
    int presentations() const { return int(m_modals.presentations().size()); }
    // The id tells a dialog that changed its content from one that was closed and replaced. Two
    // empty results also compare equal, so comparisons are paired with a check that something is
    // presented.
    std::optional<QUuid> topmost() const
    {
        if (const auto top = m_modals.topmostPresentation())
            return top->id;
        return std::nullopt;
    }
    /// The drawn panel of the update dialog, in screen coordinates.
    std::optional<QRect> surface() const
    {
        const auto top = topmost();
        if (!top)
            return std::nullopt;
        // The geometry is relative to the modal host; only the corner needs mapping, as the size
        // is the same on screen.
        const QRect local = m_root->host()->dialogGeometry(*top);
        if (local.isEmpty())
            return std::nullopt;
        return QRect(m_root->host()->mapToGlobal(local.topLeft()), local.size());
    }
    bool dialogIs(double width) const
    {
        const auto shown = surface();
        return shown && near(shown->width(), width);
    }
    // Returns whether the condition came true. Callers that ignore the result only give the layout
    // time, and measure and record afterwards. A limit in the options replaces the default one.
    bool wait(const std::function<bool()> &condition)
    {
        CheckWait::LayoutPasses passes = CheckWait::windowPasses(m_root);
        if (m_options.waitLimit)
            passes.limit = *m_options.waitLimit;
        return CheckWait::untilLaidOut(condition, passes);
    }
    /// A PNG of the whole fixture as it is drawn now, written atomically into QUORVEL_UPDATE_OUTPUT; nothing
    /// without that folder. A file that cannot be written is reported and changes no check.
    void capture(const QString &name) const
    {
        const QByteArray folder = qgetenv("QUORVEL_UPDATE_OUTPUT");
        if (folder.isEmpty())
            return;
        const QByteArray png = encodeReviewPicture(m_root->grab().toImage());
        if (png.isEmpty())
            return;
        const QString directory = QString::fromLocal8Bit(folder);
        QDir().mkpath(directory);
        QSaveFile file(QDir(directory).filePath(name));
        // QSaveFile writes to a temporary file that commit() moves into place, so a failure in any
        // of the three steps leaves an earlier picture of that name as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
            printCheckDetail(QStringLiteral("update screenshot was not saved: ") + file.errorString());
    }
    // The callers measure frames right after this, so the settling belongs to the resize.
    void resize(int width, int height)
    {
        m_root->resize(width, height);
        CheckWait::settle(std::chrono::milliseconds(0));
    }

    void runStory();
    void runLongNotes(const QString &name, QSize size, bool light);
    void runSettings();

    // Borrowed, so the options must outlive the run.
    const Options &m_options;
    CheckCounts m_counts;
    std::filesystem::path m_folder;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<AppUpdateController> m_controller;
    WorkbenchModalCoordinator m_modals;
    // Not owned: run() holds the window in a unique_ptr and clears this pointer after destroying
    // it.
    UpdatePresentationFixtureRoot *m_root = nullptr;
    // Counts the answers to the first offer. It is shared with the reply callback, which may
    // therefore outlive this object.
    std::shared_ptr<int> m_replies = std::make_shared<int>(0);
};

// Sets up, presents the window, runs the story and tears down. A window that does not come up
// costs one failed check, and the teardown still runs.
CheckCounts InterfaceRun::run()
{
    // A fresh id for each run keeps parallel or interrupted runs out of each other's folder.
    const std::string suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    m_folder = checkTemporaryFolder() / ("test.quorvel-update-presentation." + suffix);
    std::error_code error;
    // create_directories() returns false without an error when the folder already exists, so a
    // folder left by someone else is refused as well.
    if (!std::filesystem::create_directories(m_folder, error) || error) {
        record(false, QStringLiteral("isolated preferences are available"));
        return m_counts;
    }
    m_defaults = std::make_unique<UserDefaults>(UserDefaults::locationIn(m_folder));
    AppUpdateController::Options options;
    options.allowsStarting = false;
    options.monitorsNetwork = false;
    // The controller refers to the preferences, and the window below refers to the controller; the
    // teardown goes in the reverse order.
    m_controller = std::make_unique<AppUpdateController>(*m_defaults, fixtureInformation(), std::move(options));
    auto root = std::make_unique<UpdatePresentationFixtureRoot>(*m_controller, m_modals);
    m_root = root.get();
    m_root->resize(1120, 758);
    m_modals.setHostWindow(m_root);
    // Read before the window is presented and put back at the end, so the run leaves the
    // application's policy as it found it.
    const ActivationPolicy savedPolicy = applicationActivationPolicy();

    // The offer arrives before the window is presented, so the entry is visible from the start and
    // can serve as the sign that the window is ready.
    m_controller->updateFound(shortRelease(), true, 0, [replies = m_replies](AppUpdateChoice) { ++*replies; });
    // The hook sees the offer already made and the window not yet presented, and may alter both.
    if (m_options.afterSetUp)
        m_options.afterSetUp(*m_controller, *m_root);
    NativeUIFixturePresentation presentation;
    presentation.arguments = m_options.arguments;
    if (presentNativeUIFixture(
            m_root, [this] { return frame("updates-sidebar-entry").has_value(); }, presentation))
        runStory();
    else
        record(false, QStringLiteral("production entry mounts its accessibility tree"));

    // The dialog is dismissed and the presentations are dropped while window and controller still
    // exist. The window must go before the controller it refers to, and the controller before its
    // preferences; the folder comes last. The error code keeps a failed removal from throwing.
    m_controller->dismissDialog();
    m_modals.invalidateAll();
    m_root->hide();
    root.reset();
    m_root = nullptr;
    m_controller.reset();
    m_defaults.reset();
    std::filesystem::remove_all(m_folder, error);
    setApplicationActivationPolicy(savedPolicy);
    return m_counts;
}

// Goes through offer, later, download, readiness, a second offer, hiding and settings in one
// window. A failed step is recorded and the story goes on, so one failure can bring others after
// it.
void InterfaceRun::runStory()
{
    AppUpdateController &updates = *m_controller;
    // The entry is fixed at 32 high and the sidebar leaves it 184 - 24 = 160 wide; the upper width
    // bound adds half a point.
    const auto entry = frame("updates-sidebar-entry");
    record(entry && entry->height() >= 31 && entry->height() <= 40 && entry->width() <= 160.5 &&
               !updates.isDialogPresented() && presentations() == 0,
           QStringLiteral("a background offer creates one compact single-line entry without opening a dialog"));
    record(press("updates-sidebar-entry"), QStringLiteral("the real sidebar entry opens the update dialog"));
    record(wait([this] { return presentations() == 1 && dialogIs(520); }),
           QStringLiteral("release notes mount at the accepted 520-point width"));
    const auto firstDialog = topmost();
    // The result is ignored on purpose: the height is measured again below, and that measurement
    // is printed before it is judged, so a failure comes with its actual frame.
    wait([this] {
        const auto shown = surface();
        return shown && shown->height() > 210 && shown->height() < 310;
    });
    const auto shortSurface = surface();
    printCheckDetail(QStringLiteral("update short dialog frame=") + describedFrame(shortSurface));
    record(shortSurface && shortSurface->height() > 210 && shortSurface->height() < 310,
           QStringLiteral("a short release note shrinks the dialog to its natural height"));
    capture(QStringLiteral("update-short-dark.png"));

    QWidget *later = nullptr;
    // Several widgets can carry this identifier, so the visible one with the button's accessible
    // name is chosen.
    for (QWidget *candidate : CheckProbe::findAll(QStringLiteral("updates-later"), m_root))
        if (candidate->accessibleName() == QStringLiteral("稍后") && candidate->isVisibleTo(m_root)) {
            later = candidate;
            break;
        }
    record(later != nullptr && CheckProbe::press(later),
           QStringLiteral("the actual later button dismisses without discarding the offer"));
    // The entry is shown only while there is a release, so seeing it again proves that "later"
    // kept the offer.
    record(wait([&] {
               return !updates.isDialogPresented() && presentations() == 0 &&
                      frame("updates-sidebar-entry").has_value();
           }),
           QStringLiteral("later keeps the version entry available"));
    press("updates-sidebar-entry");
    wait([this] { return frame("updates-download").has_value(); });
    // Kept for the comparison below, where the download must appear in this very presentation.
    const auto reopenedDialog = topmost();
    record(firstDialog && reopenedDialog, QStringLiteral("reopening uses the same retained update session"));
    // The count is read directly after the press with no wait between them, so the choice has to
    // reach the callback during the press.
    record(press("updates-download") && *m_replies == 1,
           QStringLiteral("the production download button submits one explicit choice"));
    // No transfer takes place: the controller is told of a start, a length and one chunk, and
    // 12,150,000 of 48,600,000 bytes is a progress of 0.25.
    updates.downloadStarted([] {});
    updates.receiveExpectedLength(kDownloadLength);
    updates.receiveDownloadData(kDownloadChunk);
    // The same id shows that the dialog was not recreated, the count of one that nothing was
    // stacked on it, and the width that it changed its form.
    record(wait([&] { return topmost() == reopenedDialog && presentations() == 1 && dialogIs(420); }),
           QStringLiteral("downloading changes the existing dialog to 420 points without stacking or recreating it"));
    // The wording may sit on the status widget or on any descendant, as text or as accessible
    // name, so all of it is gathered. The spaces keep neighbouring pieces from joining into a
    // false match.
    QString statusText;
    for (QWidget *status : CheckProbe::findAll(QStringLiteral("updates-task-status"), m_root)) {
        QList<QWidget *> nodes{status};
        nodes += status->findChildren<QWidget *>();
        for (QWidget *node : nodes)
            statusText += node->accessibleName() + QLatin1Char(' ') + CheckProbe::text(node) + QLatin1Char(' ');
    }
    // The progress is compared exactly, which works because 0.25, like the 0.5 below, has an exact
    // binary form.
    record(updates.progress() == std::optional<double>(0.25) && statusText.contains(QStringLiteral("正在下载")),
           QStringLiteral("the mounted compact task follows the live download state"));
    capture(QStringLiteral("update-downloading-dark.png"));
    press("updates-dialog-close");
    wait([this] { return presentations() == 0; });
    // This chunk arrives while no dialog is open, bringing the total to 24,300,000 bytes. The 0.5
    // seen after reopening therefore comes from the controller and not from a dialog that stayed
    // alive.
    updates.receiveDownloadData(kDownloadChunk);
    record(press("updates-sidebar-entry"), QStringLiteral("the single-line entry reopens an ongoing download"));
    record(wait([&] { return dialogIs(420) && updates.progress() == std::optional<double>(0.5); }),
           QStringLiteral("closing and reopening preserves download progress"));
    const auto downloadingDialog = topmost();
    updates.readyToInstall([](AppUpdateChoice) {}, false);
    // The change back to 520 must again happen within the same presentation.
    record(wait([&] {
               return topmost() == downloadingDialog && presentations() == 1 && dialogIs(520) &&
                      frame("updates-install").has_value();
           }),
           QStringLiteral("ready-to-install restores 520-point notes with a separate install action"));

    // Replaces the ready update with an offer that has long notes. Its callback does not count, so
    // the reply count stays at the one press on download.
    updates.updateFound(longRelease(), true, 0, [](AppUpdateChoice) {});
    runLongNotes(QStringLiteral("regular-dark"), {1120, 758}, false);
    runLongNotes(QStringLiteral("narrow-light"), {900, 620}, true);

    // Taken before hiding; the id has to be unchanged afterwards, so the dialog may be neither
    // closed nor rebuilt.
    const auto beforeHide = topmost();
    m_root->hide();
    CheckWait::settle(std::chrono::milliseconds(70));
    record(topmost() == beforeHide && updates.isDialogPresented(),
           QStringLiteral("hiding the host window retains the existing update presentation"));
    // Shown again, the window asks to be the active one: a hidden window gave that up.
    m_root->show();
    if (QWindow *handle = m_root->windowHandle())
        handle->requestActivate();
    QApplication::setActiveWindow(m_root);
    NativeUIFixturePresentation presentation;
    presentation.arguments = m_options.arguments;
    // This time the download button is the sign of readiness, because the dialog and not just the
    // entry has to be back.
    record(presentNativeUIFixture(
               m_root, [this] { return frame("updates-download").has_value(); }, presentation),
           QStringLiteral("showing the same host restores its existing controls"));
    press("updates-dialog-close");
    record(wait([this] { return presentations() == 0 && frame("updates-sidebar-entry").has_value(); }),
           QStringLiteral("closing the final dialog leaves only the version entry"));

    runSettings();
    // Checked last, so it covers the whole story including the settings card: nothing was written
    // to the preferences, and the only counted choice is the download press.
    record(m_defaults->dictionary().empty() && *m_replies == 1,
           QStringLiteral("UI checks never start an updater, install anything or change real preferences"));
}

// Expects the dialog with the long notes to be open. Sets look and size, then checks the panel,
// scrolls to the end and checks that the footer stayed in place.
void InterfaceRun::runLongNotes(const QString &name, QSize size, bool light)
{
    m_root->setLight(light);
    resize(size.width(), size.height());
    // The release notes' scroll view: the first shown one that holds a document and is as wide as the dialog.
    const auto notesArea = [this]() -> QScrollArea * {
        for (auto *area : m_root->findChildren<QScrollArea *>())
            if (area->isVisibleTo(m_root) && area->widget() != nullptr && near(area->width(), 520))
                return area;
        return nullptr;
    };
    // The scroll area is looked up anew at each try, as it may not be mounted yet. The margin of
    // 30 asks for a real overflow and not a difference from rounding.
    const auto scrollable = [&] {
        QScrollArea *area = notesArea();
        return area != nullptr && area->widget()->height() > area->viewport()->height() + 30;
    };
    wait(scrollable);
    QScrollArea *area = notesArea();
    const auto panel = surface();
    const auto footer = frame("updates-download");
    // Everything below uses all three, so a missing one is counted as a failure here and ends this
    // part.
    if (area == nullptr || !panel || !footer) {
        ++m_counts.checks;
        ++m_counts.failures;
        std::printf("FAIL update presentation: %s mounts the real scroll body and footer\n", qPrintable(name));
        std::fflush(stdout);
        return;
    }
    const QRect hostRect(m_root->mapToGlobal(QPoint(0, 0)), m_root->size());
    record(panel->height() <= 522 && hostRect.contains(*panel) && area->widget()->height() > area->viewport()->height(),
           name + QStringLiteral(" constrains long notes while retaining all content"));

    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    wait([bar] { return bar->value() >= bar->maximum() - 1; });
    // One point of slack on each side keeps rounding from failing a label that ends exactly at the
    // viewport's edge.
    const QRect viewport =
        QRect(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size()).adjusted(-1, -1, 1, 1);
    bool lastNoteShown = false;
    // The label's whole frame must lie in the viewport; a last note that is only partly visible
    // does not count.
    for (QLabel *label : area->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("更新条目 16")) && label->isVisibleTo(m_root) &&
            viewport.contains(CheckProbe::frame(label)))
            lastNoteShown = true;
    const auto footerAfter = frame("updates-download");
    // The footer had a frame before scrolling, so equality also proves that it has one now; only
    // then is footerAfter dereferenced.
    record(lastNoteShown && footerAfter == footer && hostRect.contains(*footerAfter),
           name + QStringLiteral(" reveals the last note without moving or clipping the footer"));
    // The shared overlay scroller: the kit's thin scroller lies over the content, the scroll area's own bar is
    // never shown, so the visible content is as wide as the scroll view itself.
    const auto *view = qobject_cast<WorkbenchScrollView *>(area);
    // The cast gives null for a scroll area of another class, and the check then fails without
    // touching the scroller.
    const bool overlay =
        view != nullptr && view->overlayScroller(Qt::Vertical) != nullptr && !area->verticalScrollBar()->isVisible();
    // Both widths are whole numbers, so a difference below 1 means they are equal.
    record(overlay && std::abs(area->viewport()->width() - area->width()) < 1,
           name + QStringLiteral(" uses the shared overlay scrollbar without narrowing the document"));
    capture(QStringLiteral("update-long-") + name + QStringLiteral(".png"));
}

// Runs after the last dialog is closed, with the card shown beside the sidebar.
void InterfaceRun::runSettings()
{
    m_root->setShowsSettings(true);
    // Three sizes in two looks give six checks and up to six pictures. The card gets the window
    // width less 184 + 24 + 24, so it is 728, 888 and 1496 wide.
    for (const QSize size : {QSize(960, 720), QSize(1120, 758), QSize(1728, 993)}) {
        for (const bool light : {true, false}) {
            m_root->setLight(light);
            resize(size.width(), size.height());
            // Frames are read again at each try, because the card may still be settling into the
            // new size. A missing control makes the test false before anything is dereferenced.
            const auto fits = [this] {
                const auto mode = frame("updates-automatic");
                const auto check = frame("updates-check");
                const QRect window(m_root->mapToGlobal(QPoint(0, 0)), m_root->size());
                return mode && check && mode->width() > 48 && check->width() > 0 && window.contains(*mode) &&
                       !mode->intersects(*check);
            };
            record(wait(fits),
                   QStringLiteral("update mode and check action fit at ") + QString::number(size.width()) +
                       (light ? QStringLiteral(" in light appearance") : QStringLiteral(" in dark appearance")));
            // The name holds width and look, as in "update-settings-960-light.png", so no picture
            // overwrites another.
            capture(QStringLiteral("update-settings-%1-%2.png")
                        .arg(size.width())
                        .arg(light ? QStringLiteral("light") : QStringLiteral("dark")));
        }
    }
}

} // namespace UpdateInterfaceRun

// The run object lives only for this call, so the borrowed options stay valid throughout.
CheckCounts WorkbenchUpdatePresentationChecks::runWith(const Options &options)
{
    UpdateInterfaceRun::InterfaceRun run(options);
    return run.run();
}

// The result is assigned and not added, so whatever the caller's counts held before is replaced.
void WorkbenchUpdatePresentationChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    Options options;
    options.arguments = arguments;
    counts = runWith(options);
}

} // namespace QuorvelDarireri
