// The explorer as a person sees it, light and dark at 2x: grouped with an open application group, one process a
// row, a protection note and a confirmation. The pictures go to the renders folder; the checks read back what a
// person would notice first.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchStockWidgetLook.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessActionDialog.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace QuorvelDarireri;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessActionMode;
using ZazovoruVoda::DeviceProcessActionRequest;
using ZazovoruVoda::DeviceProcessApplication;

namespace DeviceProcessExplorerRenderTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

/// A page's background behind the explorer, so the pictures show its cards as the device page would.
class Backdrop final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The palette is looked up at each paint rather than kept, so a look applied between two
    // pictures shows as soon as the window repaints. The temporary painter ends with the
    // statement, before paintEvent() returns.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), WorkbenchEnvironment::paletteOf(this).windowBackground());
    }
};

// Builds one row of the made-up readings. The default owner 1000 equals the user the fixture's
// action service is built with; passing 0 instead gives a row of another user, which is how the
// tests get a protected one. Leaving out the application makes the process a group of its own in
// the grouped list.
DeviceProcess process(std::int32_t pid, std::string name, std::optional<double> cpu, std::uint64_t memory,
                      std::string path, std::optional<DeviceProcessApplication> application = std::nullopt,
                      std::uint32_t owner = 1000)
{
    DeviceProcess p;
    p.pid = pid;
    p.name = std::move(name);
    p.executablePath = std::move(path);
    p.cpuPercent = cpu;
    p.residentBytes = memory;
    p.threadCount = 4;
    p.sampledAt = Date{800'000'000};
    // The start time follows from the pid, so rows differ in it and stay equal from run to run:
    // pid 812 starts at 1'700'000'000'000'812.
    p.startedMicroseconds = 1'700'000'000'000'000ULL + std::uint64_t(pid);
    p.parentPID = 1;
    p.ownerUID = owner;
    p.application = std::move(application);
    return p;
}

// Nine processes whose numbers the tests rely on: three of the browser, two of the editor and four
// without an application, which makes 2 + 4 = 6 groups. They also cover the odd figures: pid 3321
// has no CPU share, pid 5001 holds only 999 bytes, and pid 812 belongs to user 0. Adding or
// removing a row changes the expected counts below.
std::vector<DeviceProcess> reading()
{
    // The desktop file and the second field together form the group key that kBrowserGroup spells
    // out, so a change here must be made there too.
    const DeviceProcessApplication browser{"/usr/share/applications/firefox.desktop", "firefox", "Firefox",
                                           "/usr/lib/firefox/firefox"};
    const DeviceProcessApplication editor{"/usr/share/applications/code.desktop", "code", "Visual Studio Code",
                                          "/opt/code/code"};
    return {
        process(2101, "firefox", 12.4, 812ull << 20, "/usr/lib/firefox/firefox", browser),
        process(2140, "Web Content", 6.1, 402ull << 20, "/usr/lib/firefox/firefox", browser),
        process(2188, "Isolated Web Co", 0.4, 96ull << 20, "/usr/lib/firefox/firefox", browser),
        process(3300, "code", 3.9, 640ull << 20, "/opt/code/code", editor),
        process(3321, "code", std::nullopt, 120ull << 20, "/opt/code/code", editor),
        process(812, "cron", 0.0, 3ull << 20, "/usr/sbin/cron", std::nullopt, 0),
        process(4410, "python3", 37.9, 1500ull << 20, "/usr/bin/python3"),
        process(4520, "node", 1.2, 210ull << 20, "/usr/bin/node"),
        process(5001, "sleep", 0.0, 999, "/usr/bin/sleep"),
    };
}

// The window owns the explorer and the host as their Qt parent, so both are plain pointers here.
// Members are destroyed in reverse order of declaration: the window goes first and takes its
// children along while the service, the coordinator, the window closer and the reader they were
// given still exist. Keep the window declared after those.
class DeviceProcessExplorerRenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<Backdrop>();
        window->resize(1100, 620);
        service = std::make_unique<DeviceProcessActionService>(
            reader, windows, DeviceProcessActionIdentity{1000, 99, std::string("/opt/quorvel/quorvel.desktop")},
            PosixProcessIdentity::sendSignal);
        explorer = new DeviceProcessExplorerView(*service, {}, {}, window.get());
        // A margin of 16 points leaves the backdrop visible around the page: the 1100 by 620
        // window gives an explorer of 1068 by 588. No layout is involved, so a test that resizes
        // the window has to place the explorer and the host again.
        explorer->setGeometry(window->rect().adjusted(16, 16, -16, -16));
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        // The host covers the whole window, not just the explorer's inset rectangle, and is raised
        // above the explorer, its sibling, so that what it shows is not painted underneath the
        // page.
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(window->rect());
        host->raise();
        window->show();
    }

    /// Draws the explorer in each of the six looks and hands each picture to `read`, the looks followed meanwhile.
    template <typename Read> void inEveryLook(Read read)
    {
        // Following is a setting outside this fixture, so it is switched on for the loop and off
        // again afterwards. An ASSERT that fails inside `read` returns from that callable only;
        // the remaining looks are still drawn and the setting is still put back.
        WorkbenchStockWidgetLook::setFollowing(true);
        for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
            SCOPED_TRACE(look.name);
            const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, look.light, look.appearance);
            WorkbenchStockWidgetLook::apply(palette);
            KitRender::applyEnvironment(window.get(), look.appearance, look.light);
            // Changes of style and palette leave events in the queue; they are delivered before
            // the grab, so that the picture shows the new look and not a mixture.
            QCoreApplication::processEvents();
            // Taken at 2x: one point of the window is two pixels of the picture, which readers of
            // the picture have to allow for.
            read(KitRender::grab(window.get(), 2.0));
        }
        WorkbenchStockWidgetLook::setFollowing(false);
    }

    // Call this after changing the reading, grouping, filter or query and before looking at rows:
    // the presentation model works them out apart from the call, and the event pass lets the
    // widgets take in the result. A timeout returns from this helper alone, with the test marked
    // as failed, and the caller carries on.
    void settle()
    {
        ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
        QCoreApplication::processEvents();
    }

    ProcfsProcessRereader reader{"/proc"};
    FakeApplicationWindowCloser windows;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<DeviceProcessActionService> service;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    DeviceProcessExplorerView *explorer = nullptr;
};

// The key of a group made by an application: "app:", then the desktop file, a bar and the
// identifier, exactly as given for the browser in reading().
const std::string kBrowserGroup = "app:/usr/share/applications/firefox.desktop|firefox";

// The short list for saved pictures, one light and one dark; checks that must hold in all six
// looks go through inEveryLook() instead. The two fields have to agree, since the appearance and
// the light flag are handed on separately.
struct Look
{
    DarireriAppearance appearance;
    bool light;
};
constexpr Look kLooks[] = {{DarireriAppearance::light, true}, {DarireriAppearance::dark, false}};

} // namespace

// Walks one explorer through three states in turn: grouped, single and empty. Each state builds on
// the one before, so the closing checks on the reset depend on the grouping having been switched
// off in the middle.
TEST_F(DeviceProcessExplorerRenderTest, GroupedAndSingleListsRender)
{
    explorer->setReading(reading(), 240);
    settle();
    // Opens the browser's group, which has to be listed first, hence after settle().
    explorer->toggleGroup(kBrowserGroup);
    EXPECT_EQ(explorer->countsText(), "6 组 · 含 9 个进程");
    // The second argument of setReading() is how many processes the machine has, the list being
    // those that could be read: 240 - 9 = 231 remain unread.
    EXPECT_EQ(explorer->countsToolTip(), "已读取 9 / 240 项；未读取 231 项");
    const QModelIndex browser = explorer->listModel().indexOfGroup(kBrowserGroup);
    EXPECT_EQ(explorer->listModel().nameAt(browser), "Firefox");
    // The rows below the group's header are counted by passing the header as parent; without a
    // parent, rowCount() gives the top-level rows, as in the single list further down.
    EXPECT_EQ(explorer->listModel().rowCount(browser), 3);
    EXPECT_TRUE(explorer->listView()->isExpanded(browser));
    for (const Look &look : kLooks) {
        const QImage image =
            KitRender::renderAndSave(window.get(), "device-process-explorer-grouped", look.appearance, look.light);
        EXPECT_FALSE(image.isNull());
    }

    explorer->setGrouped(false);
    settle();
    EXPECT_EQ(explorer->countsText(), "9 个进程");
    EXPECT_EQ(explorer->listModel().rowCount(), 9);
    for (const Look &look : kLooks)
        KitRender::renderAndSave(window.get(), "device-process-explorer-single", look.appearance, look.light);

    // The filter and the query narrow together. No name in the reading contains the query, so the
    // list is empty whatever the memory threshold lets through.
    explorer->setFilter(ZazovoruVoda::DeviceProcessFilter::highMemory);
    explorer->setQuery("nothing matches");
    settle();
    EXPECT_EQ(explorer->emptyStateText(), "更换筛选条件，或搜索其他名称与 PID。");
    for (const Look &look : kLooks)
        KitRender::renderAndSave(window.get(), "device-process-explorer-empty", look.appearance, look.light);
    // The way back undoes the filter and the query but not the grouping, which is a display choice
    // and not a narrowing; it stays off as set above.
    explorer->resetNarrowing();
    EXPECT_EQ(explorer->filter(), ZazovoruVoda::DeviceProcessFilter::all);
    EXPECT_TRUE(explorer->query().isEmpty());
    EXPECT_FALSE(explorer->grouped());
}

// Shows the two overlays one after the other on the same page. The first is closed before the
// second is asked for, so that the confirmation's pictures do not show the note as well.
TEST_F(DeviceProcessExplorerRenderTest, ProtectionNoteAndConfirmationRender)
{
    explorer->setReading(reading(), 9);
    explorer->setGrouped(false);
    settle();
    // The cron row belongs to user 0 while the service acts for user 1000, so it is a row with a
    // protection to explain. It is looked up in the single list, where processes are top-level
    // rows.
    const QModelIndex cron = explorer->listModel().indexOfProcess(812);
    ASSERT_TRUE(cron.isValid());
    explorer->showProtection(cron);
    // The note is awaited through the event loop instead of being expected as soon as the call
    // returns.
    ASSERT_TRUE(processUntil([&] { return explorer->protectionNote() != nullptr; }));
    for (const Look &look : kLooks)
        KitRender::renderAndSave(window.get(), "device-process-protection-note", look.appearance, look.light);
    explorer->dismissProtection();

    // An application's key finds a row only in the grouped list, so the grouping comes back on,
    // and is settled, before the browser is looked up.
    explorer->setGrouped(true);
    settle();
    const QModelIndex browser = explorer->listModel().indexOfGroup(kBrowserGroup);
    explorer->requestAction(browser, DeviceProcessActionMode::quit);
    ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
    EXPECT_EQ(explorer->actionDialog()->titleLabel()->text(), "确认退出 Firefox？");
    EXPECT_EQ(DeviceProcessActionDialog::scopeFor(explorer->actionDialog()->request()), "此应用及已确认的 3 个进程");
    // Only the prefix of the object name is checked, which leaves its ending free to differ
    // between dialogs.
    EXPECT_TRUE(explorer->actionDialog()->objectName().startsWith("device-process-confirmation-"));
    for (const Look &look : kLooks)
        KitRender::renderAndSave(window.get(), "device-process-confirmation", look.appearance, look.light);
}

// The confirmation's force buttons draw their titles in the danger colour; the normal quit confirms in the primary
// style, its title in the surface colour.
TEST(DeviceProcessActionDialogTest, ForceButtonsDrawTheirTitlesInTheDangerColour)
{
    // Asks the button's style for the title colour in the button's present context, without
    // drawing a picture. std::get throws if the button carries another kind of style, so such a
    // change fails the test rather than comparing a wrong colour.
    const auto drawn = [](const WBButton *button) {
        const WBButtonStyleContext context = button->styleContext();
        return std::get<WBButtonStyle>(button->buttonStyle()).labelColor(context.environment.palette(), context);
    };
    for (const DeviceProcessActionMode mode : {DeviceProcessActionMode::quit, DeviceProcessActionMode::force}) {
        QWidget host;
        // The environment must be on the host before its palette is read and before the dialog is
        // built as its child, so that the expected and the drawn colours come from the same
        // values.
        WorkbenchEnvironment::apply(&host, WorkbenchEnvironmentValues{});
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(&host);
        // The host owns the dialog and deletes it at the end of the pass. The callbacks stay
        // empty, as no button is pressed here; in order they are for dismissing, switching to
        // force and performing.
        auto *dialog = new DeviceProcessActionDialog(
            DeviceProcessActionRequest("Firefox", {}, mode, true), [] {}, [] {},
            [](const DeviceProcessActionRequest &) {}, &host);
        if (mode == DeviceProcessActionMode::quit) {
            ASSERT_NE(dialog->switchToForceButton(), nullptr);
            EXPECT_EQ(drawn(dialog->switchToForceButton()), palette.danger());
            EXPECT_EQ(drawn(dialog->confirmButton()), palette.surface());
        } else {
            // A confirmation that is already one to force has nothing to switch to, so the
            // accessor gives null. Code that uses this button must check for it.
            EXPECT_EQ(dialog->switchToForceButton(), nullptr);
            EXPECT_EQ(drawn(dialog->confirmButton()), palette.danger());
            EXPECT_FALSE(std::get<WBButtonStyle>(dialog->confirmButton()->buttonStyle()).primary);
        }
    }
}

// Return confirms and Escape cancels, but a focused button takes its own Return: a keyboard user on "取消" or on
// "强制结束" never confirms the action by pressing Return there.
TEST(DeviceProcessActionDialogTest, ReturnPressesTheFocusedButtonAndOtherwiseConfirms)
{
    // The value `body` puts the focus on the dialog itself and not on one of its buttons, the case
    // in which Return falls through to confirming.
    enum class Focus { body, cancel, switchToForce, confirm };
    const struct
    {
        const char *label;
        DeviceProcessActionMode mode;
        Focus focus;
        int key;
        // How often each callback must have run after the one key press. Confirming also
        // dismisses, hence 1, 0, 1; cancelling gives 1, 0, 0; switching to force leaves the dialog
        // undismissed, hence 0, 1, 0. A Return handled by both the button and the dialog would
        // show up as a count of 2 or as a second callback.
        int dismissals, forces, performs;
    } cases[] = {
        {"Return on the body confirms", DeviceProcessActionMode::quit, Focus::body, Qt::Key_Return, 1, 0, 1},
        {"Enter on the body confirms", DeviceProcessActionMode::force, Focus::body, Qt::Key_Enter, 1, 0, 1},
        {"Return on 取消 cancels", DeviceProcessActionMode::quit, Focus::cancel, Qt::Key_Return, 1, 0, 0},
        {"Return on 取消 of a force confirmation cancels", DeviceProcessActionMode::force, Focus::cancel,
         Qt::Key_Return, 1, 0, 0},
        {"Return on 强制结束 switches to force", DeviceProcessActionMode::quit, Focus::switchToForce, Qt::Key_Return, 0,
         1, 0},
        {"Return on the confirm button confirms once", DeviceProcessActionMode::quit, Focus::confirm, Qt::Key_Return, 1,
         0, 1},
        {"Escape on the confirm button cancels", DeviceProcessActionMode::force, Focus::confirm, Qt::Key_Escape, 1, 0,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QWidget window;
        WorkbenchEnvironment::apply(&window, WorkbenchEnvironmentValues{});
        window.resize(600, 500);
        int dismissals = 0, forces = 0, performs = 0;
        auto *dialog = new DeviceProcessActionDialog(
            DeviceProcessActionRequest("Firefox", {}, c.mode, true), [&dismissals] { ++dismissals; },
            [&forces] { ++forces; }, [&performs](const DeviceProcessActionRequest &) { ++performs; }, &window);
        dialog->resize(470, 300);
        window.show();
        // Qt gives a widget the application's focus only in the active window, so the window is
        // made active before the target asks for it.
        QApplication::setActiveWindow(&window);
        QWidget *target = c.focus == Focus::cancel          ? static_cast<QWidget *>(dialog->cancelButton())
                          : c.focus == Focus::switchToForce ? static_cast<QWidget *>(dialog->switchToForceButton())
                          : c.focus == Focus::confirm       ? static_cast<QWidget *>(dialog->confirmButton())
                                                            : static_cast<QWidget *>(dialog);
        // Catches a case that names a button its mode does not have, such as switchToForce in a
        // force confirmation.
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::TabFocusReason);
        // The key goes to the widget that really holds the focus, which can differ from the target
        // if the target passes its focus on. The target is the fallback for when the application
        // reports no focus widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key(c.key));
        EXPECT_EQ(dismissals, c.dismissals);
        EXPECT_EQ(forces, c.forces);
        EXPECT_EQ(performs, c.performs);
    }
}

// The filter column's rules note sets its six lines (one of them empty) 3 points further apart than the font does.
TEST_F(DeviceProcessExplorerRenderTest, TheRulesNoteSetsItsLinesThreePointsApart)
{
    explorer->setReading(reading(), 240);
    settle();
    auto *note = explorer->findChild<QLabel *>(QStringLiteral("process-filter-rules"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("独立后台按单进程计算")));
    // A reference label with the note's font, wrapping, margins and text. At the same width only
    // the line spacing can set the two heights apart.
    QLabel plain;
    plain.setFont(note->font());
    plain.setWordWrap(true);
    plain.setContentsMargins(note->contentsMargins());
    plain.setText(note->text());
    const int width = 600;
    // Six lines have five gaps, so the note must be 5 * 3 = 15 points taller than the plain label;
    // 13 to 17 pass, which allows for rounding.
    EXPECT_NEAR(note->heightForWidth(width) - plain.heightForWidth(width), 5 * 3, 2);
}

// The protection note names the row: a long name wraps, so the 440-point note keeps its width and its button.
TEST_F(DeviceProcessExplorerRenderTest, ALongNameWrapsInTheProtectionNote)
{
    std::vector<DeviceProcess> processes = reading();
    const std::string name = "system-maintenance-scheduler-with-a-rather-long-descriptive-name-for-tests";
    // User 0 owns the process, so the long name lands on a row that has a protection note to show.
    processes.push_back(process(815, name, 0.0, 3ull << 20, "/usr/sbin/" + name, std::nullopt, 0));
    explorer->setReading(processes, 10);
    explorer->setGrouped(false);
    settle();
    const QModelIndex row = explorer->listModel().indexOfProcess(815);
    ASSERT_TRUE(row.isValid());
    explorer->showProtection(row);
    ASSERT_TRUE(processUntil([&] { return explorer->protectionNote() != nullptr; }));
    // Lets the note's layout run, since the widths below mean nothing before it has.
    QCoreApplication::processEvents();
    QWidget *note = explorer->protectionNote();
    auto *label = note->findChild<QLabel *>(QStringLiteral("process-protection-name"));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(note->width(), 440);
    // The label's right edge, carried over into the note's coordinates: it must not pass the
    // note's own width, or the name would be cut off at the border.
    EXPECT_LE(label->mapTo(note, QPoint(label->width(), 0)).x(), note->width());
    explorer->dismissProtection();
}

TEST_F(DeviceProcessExplorerRenderTest, TheKeyboardsRowIsTintedAndItsControlRinged)
{
    explorer->setReading(reading(), 9);
    explorer->setGrouped(false);
    settle();
    // Key presses reach the list as focused only in an active window, so the test waits for that
    // before it sets the focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTreeView *list = explorer->listView();
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(explorer->listModel().indexOfProcess(812));
    // From the row itself, Right moves on to the control at its end, here the protection badge.
    // The ASSERT after it stops the test before pictures of a wrong control are saved.
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EQ(explorer->focusedRowControl(), DeviceProcessExplorerView::RowControl::badge);
    for (const Look &look : kLooks)
        KitRender::renderAndSave(window.get(), "device-process-keyboard-badge", look.appearance, look.light);
    // The second pair of pictures rings the primary control instead: Up moves within the list, and
    // Left goes back from the badge's side.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Left);
    ASSERT_EQ(explorer->focusedRowControl(), DeviceProcessExplorerView::RowControl::primary);
    for (const Look &look : kLooks)
        KitRender::renderAndSave(window.get(), "device-process-keyboard-name", look.appearance, look.light);
}

TEST_F(DeviceProcessExplorerRenderTest, ALongListScrollsWithTheWorkbenchsOverlayScroller)
{
    // The application follows the look as it does at start: the style's bar, with its arrows and track, would then
    // be drawn beside the rows; the list keeps it hidden and scrolls with the pages' thin overlay scroller.
    WorkbenchStockWidgetLook::setFollowing(true);
    // Sixty equal workers, pids 6000 to 6059. The page is 588 points high, so the rows overflow
    // it, which the check on the bar's maximum confirms before anything is scrolled.
    std::vector<DeviceProcess> many;
    for (std::int32_t pid = 6000; pid < 6060; ++pid)
        many.push_back(process(pid, "worker-" + std::to_string(pid), 0.5, 40ull << 20, "/usr/bin/worker"));
    explorer->setReading(many, 60);
    explorer->setGrouped(false);
    settle();
    QTreeView *list = explorer->listView();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "sixty rows do not fit";
    const auto *scroller = list->findChild<WorkbenchOverlayScrollbars *>();
    ASSERT_NE(scroller, nullptr);
    for (const Look &look : {Look{DarireriAppearance::dark, false}, Look{DarireriAppearance::mistJade, true}}) {
        const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, look.light, look.appearance);
        WorkbenchStockWidgetLook::apply(palette);
        QCoreApplication::processEvents();
        // Moving the hidden bar is what makes the overlay scroller appear; the list still scrolls
        // through its own scroll bar's value.
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        EXPECT_FALSE(bar->isVisible()) << "the style's own bar is never shown";
        EXPECT_EQ(list->viewport()->width(), list->width()) << "no track is reserved beside the rows";
        EXPECT_TRUE(scroller->isVisible()) << "a scroll shows the overlay scroller";
        EXPECT_FALSE(scroller->knobRect().isEmpty());
        // QRect::right() is left + width - 1, so the last column inside the list is its width less
        // one.
        EXPECT_EQ(scroller->geometry().right(), list->width() - 1) << "it lies along the list's right edge";
        KitRender::renderAndSave(window.get(), "device-process-explorer-scrolling", look.appearance, look.light);
        // Back to the top, so that the next look's jump to the middle is a real change. Setting a
        // bar to the value it already has signals nothing, and the scroller would not be called
        // up.
        bar->setValue(0);
    }
    WorkbenchStockWidgetLook::setFollowing(false);
}

// The search hint is text a person must read before typing: in every look, over the search box it stands in.
TEST_F(DeviceProcessExplorerRenderTest, TheSearchHintReadsInEveryLook)
{
    explorer->setReading(reading(), 9);
    settle();
    // The hint is a placeholder, drawn only while the field is empty.
    ASSERT_TRUE(explorer->query().isEmpty());
    inEveryLook([&](const QImage &picture) {
        const std::vector<ContrastProbe::Reading> readings = ContrastProbe::readTexts(window.get(), picture);
        // Counted because the loop passes by itself when nothing matches; the check after it makes
        // a hint that was never found a failure.
        int hints = 0;
        for (const ContrastProbe::Reading &reading : readings)
            if (reading.what.startsWith(QStringLiteral("process-search ")) &&
                reading.what.contains(QStringLiteral("搜索"))) {
                ++hints;
                // The small addend keeps a contrast that equals the needed ratio from failing
                // through floating-point rounding.
                EXPECT_GE(reading.contrast + 1e-6, reading.needed) << reading.what.toStdString();
            }
        EXPECT_GE(hints, 1) << "the placeholder is drawn and read";
    });
}

// The search box is where to type: in every look its rim stands 3:1 from the bar around it, as every field's does
// (a fill alone parted from the bar by 1.01 to 1.21:1).
TEST_F(DeviceProcessExplorerRenderTest, TheSearchBoxIsFoundByItsRimInEveryLook)
{
    explorer->setReading(reading(), 9);
    settle();
    inEveryLook([&](const QImage &picture) {
        // The painted texts are collected at the picture's own pixel ratio and handed over with
        // it, so that positions in the window and pixels in the picture agree.
        const std::vector<ContrastProbe::Reading> controls = ContrastProbe::readControls(
            window.get(), picture, ContrastProbe::paintedTexts(window.get(), picture.devicePixelRatio()));
        int boundaries = 0;
        for (const ContrastProbe::Reading &reading : controls)
            if (reading.what.contains(QStringLiteral("process-search")) &&
                reading.what.contains(QStringLiteral("boundary"))) {
                ++boundaries;
                EXPECT_GE(reading.contrast + 1e-6, reading.needed) << reading.what.toStdString();
            }
        EXPECT_GE(boundaries, 1) << "the search field's boundary is read";
    });
}

// Without an icon theme, every row still starts with an application icon: the kit's generic application window
// for an executable (with or without an application), never an empty rounded square, which beside a name reads
// as an unticked check box. The window's title bar is a filled band across the top of the icon's square.
TEST_F(DeviceProcessExplorerRenderTest, ARowWithoutAnInstalledIconShowsTheGenericApplicationNotABox)
{
    explorer->setReading(reading(), 9);
    explorer->setGrouped(false);
    settle();
    QTreeView *list = explorer->listView();
    for (const Look &look : kLooks) {
        SCOPED_TRACE(look.light ? "light" : "dark");
        const QImage image =
            KitRender::renderAndSave(window.get(), "device-process-explorer-icons", look.appearance, look.light);
        // One process without an application and one of the browser, as the generic icon has to
        // stand for both.
        for (const std::int32_t pid : {5001, 2101}) {
            SCOPED_TRACE(pid);
            const QModelIndex row = explorer->listModel().indexOfProcess(pid);
            ASSERT_TRUE(row.isValid());
            const auto *process = explorer->listModel().processAt(row);
            ASSERT_NE(process, nullptr);
            // Where the machine's icon theme does supply an icon, that one is drawn and the shape
            // checks below do not apply to it.
            if (!DeviceProcessIcons::icon(process->application).isNull())
                continue;
            // visualRect() is in the viewport's coordinates, while the picture is of the whole
            // window, so the rectangle is moved by the viewport's place in the window.
            const QRect rect = list->visualRect(row).translated(list->viewport()->mapTo(window.get(), QPoint()));
            // The icon's 20-point square at the row's start (padding 13).
            const QRectF icon(rect.left() + 13, rect.center().y() - 10, 20, 20);
            // The colour beside the icon, 6 points to its left and so still inside the 13 points
            // of padding, serves as the row's ground for both comparisons.
            const QColor ground = KitRender::pixelAt(image, QPointF(icon.left() - 6, icon.center().y()));
            int band = 0;
            for (double x = icon.left() + 5; x < icon.right() - 5; x += 1)
                band += DialogLookProbe::contrast(KitRender::pixelAt(image, QPointF(x, icon.top() + 5)), ground) > 2
                            ? 1
                            : 0;
            EXPECT_GE(band, 8) << "a title bar runs across the top of the icon";
            // Two points below the centre, clear of the title bar. Here the colour has to be
            // nearly the ground's, which tells an open window from a filled square.
            const QColor middle = KitRender::pixelAt(image, icon.center() + QPointF(0, 2));
            EXPECT_LT(DialogLookProbe::contrast(middle, ground), 1.2) << "the window's body is open";
        }
    }
}

} // namespace DeviceProcessExplorerRenderTestCases
