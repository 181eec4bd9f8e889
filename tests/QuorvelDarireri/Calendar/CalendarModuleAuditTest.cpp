// The calendar's lines of the function audit read the calendar model as it stands when the audit is built: the
// settings tab follows the model while it is shown, "重新检查" and the exported report carry the same figures, and
// each source's state is the one the sources page shows.
#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsTabs.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditReport.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include <QAbstractButton>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::CalendarTesting;
using ZazovoruVoda::CalendarAccess;

namespace CalendarModuleAuditTestCases {

namespace {

/// What the audit must say of the calendar at one step.
struct Expected
{
    const char *calendarState;
    long long events;
    const char *remindersState;
    long long localReminders;
    long long systemReminders;
};

class CalendarModuleAuditTest : public CalendarModelFixture
{
protected:
    std::shared_ptr<QuorvelDarireriTests::FakeFileChooser::State> chooser =
        std::make_shared<QuorvelDarireriTests::FakeFileChooser::State>();
    QuorvelDarireriTests::FakeFileChoosers choosers{chooser};
    QuorvelDarireriTests::WorkbenchAppModelFixture shell;
    std::shared_ptr<CalendarModel> calendar;
    std::unique_ptr<WorkbenchAppModel> workbench;
    std::filesystem::path exportTarget;

    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        // The system store asks first; connecting grants. Two calendars with two events in the shown month, and one
        // system reminder.
        system->calendarAccess = CalendarAccess::notDetermined;
        system->remindersAccess = CalendarAccess::notDetermined;
        system->onRequest = ZazovoruVoda::FakeCalendarSystem::RequestAnswer::grant;
        system->sources = {{"work", "工作", "本机"}, {"home", "家庭", "本机"}};
        system->storedEvents = {event("E1", "work", 2, 10), event("E2", "home", 5, 14)};
        auto stored = localReminder("S1", "系统提醒");
        stored.origin = ZazovoruVoda::ReminderOrigin::system;
        stored.calendarID = "list-1";
        system->storedReminders = {stored};

        exportTarget = shell.folder.path() / "exports" / "audit.json";
        shell.environment.clock = &wallClock;
        chooser->immediateAnswer = QStringList{QString::fromStdString(exportTarget.string())};
        shell.environment.fileChoosers = &choosers;
    }

    ZazovoruVoda::CalendarEventItem event(const std::string &id, const std::string &calendarID, int day, int hour) const
    {
        ZazovoruVoda::CalendarEventItem made;
        made.id = id;
        made.title = "日程 " + id;
        made.start = *ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, day, hour, 0);
        made.end = ZazovoruVoda::Date{made.start.secondsSinceReferenceDate + 3600};
        made.calendarID = calendarID;
        made.calendarName = calendarID;
        return made;
    }

    /// The workbench over the fake modules with the real calendar module in its slot, as the composition root
    /// places it.
    void makeWorkbench()
    {
        calendar = makeModel();
        WorkbenchModuleSlots modules = shell.slots();
        modules.calendar = std::make_shared<CalendarModule>(calendar);
        workbench = shell.makeModel(std::move(modules), false);
    }

    void addLocalReminder(const std::string &id)
    {
        calendar->save(ZazovoruVoda::CalendarReminderDraft(localReminder(id, "本机 " + id), true, wallClock.now(),
                                                           calendar->calendar(), wallClock.now()));
        settle();
    }

    static const WorkbenchAuditEntry &line(const std::vector<WorkbenchAuditEntry> &entries, const char *id)
    {
        static const WorkbenchAuditEntry none;
        for (const WorkbenchAuditEntry &entry : entries)
            if (entry.id == QLatin1String(id))
                return entry;
        ADD_FAILURE() << "no audit line " << id;
        return none;
    }

    /// The audit's calendar lines against the expected step and against the model's own lists.
    void expectCalendarLines(const std::vector<WorkbenchAuditEntry> &entries, const Expected &expected) const
    {
        const WorkbenchAuditEntry &events = line(entries, "calendar");
        const WorkbenchAuditEntry &reminders = line(entries, "reminders");
        EXPECT_EQ(events.state, QString::fromUtf8(expected.calendarState));
        EXPECT_EQ(reminders.state, QString::fromUtf8(expected.remindersState));
        ASSERT_EQ(static_cast<long long>(calendar->events().size()), expected.events);
        ASSERT_EQ(static_cast<long long>(calendar->localReminders().size()), expected.localReminders);
        ASSERT_EQ(static_cast<long long>(calendar->systemReminders().size()), expected.systemReminders);
        EXPECT_EQ(events.summary,
                  QStringLiteral("可查看与新建系统日程，当前 %1 条；不接入也能用本机提醒。").arg(expected.events));
        EXPECT_EQ(
            reminders.summary,
            QStringLiteral("本机 %1 条，系统 %2 条。").arg(expected.localReminders).arg(expected.systemReminders));
        EXPECT_EQ(reminders.detail, QStringLiteral("本机 %1 条，系统 %2 条；系统来源变更需要授权。")
                                        .arg(expected.localReminders)
                                        .arg(expected.systemReminders));
    }

    /// The rows of a shown tab carry exactly the lines the model answers now.
    void expectTabShows(const WorkbenchSettingsAuditTab &tab) const
    {
        const std::vector<WorkbenchAuditEntry> entries = workbench->auditEntries();
        EXPECT_EQ(tab.shownEntries(), entries);
        for (const WorkbenchAuditEntry &entry : entries) {
            auto *row = tab.findChild<WBSettingRow *>(QStringLiteral("qz.settings.audit.") + entry.id);
            ASSERT_NE(row, nullptr) << entry.id.toStdString();
            // The rows replaced by a newer reading are still children until their deferred deletion.
            if (row->isHidden())
                continue;
            EXPECT_EQ(row->subtitle(), entry.summary.isEmpty() ? entry.detail : entry.summary);
            auto *pill = row->findChild<WBStatusPill *>();
            ASSERT_NE(pill, nullptr);
            EXPECT_EQ(pill->title(), entry.state) << entry.id.toStdString();
        }
    }

    static QAbstractButton *button(const QWidget &tab, const QString &name)
    {
        for (auto *found : tab.findChildren<QAbstractButton *>())
            if (found->accessibleName() == name)
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(CalendarModuleAuditTest, LinesFollowTheModelThroughAddingConnectingRecheckAndExport)
{
    makeWorkbench();
    // The tab is made before the calendar's first read has come back and stays open through every step.
    WorkbenchSettingsAuditTab tab(*workbench);
    settle();

    struct Step
    {
        const char *name;
        std::function<void()> act;
        Expected expected;
    };
    const Step steps[] = {
        {"before adding", [] {}, {"尚未接入", 0, "尚未接入", 0, 0}},
        {"two local reminders",
         [this] {
             addLocalReminder("L1");
             addLocalReminder("L2");
         },
         {"尚未接入", 0, "尚未接入", 2, 0}},
        {"system calendar connected with two calendars",
         [this] {
             calendar->connectSource(CalendarPermissionTarget::calendar);
             settle();
             ASSERT_TRUE(calendar->isCalendarConnected());
             ASSERT_EQ(calendar->calendarSources().size(), 2u);
         },
         {"已授权", 2, "尚未接入", 2, 0}},
        {"system reminders connected",
         [this] {
             calendar->connectSource(CalendarPermissionTarget::reminders);
             settle();
         },
         {"已授权", 2, "已授权", 2, 1}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        expectCalendarLines(workbench->auditEntries(), step.expected);
        expectTabShows(tab);
    }
    const Expected connected = steps[3].expected;

    QAbstractButton *recheck = button(tab, QStringLiteral("重新检查"));
    ASSERT_NE(recheck, nullptr);
    recheck->click();
    EXPECT_EQ(line(tab.shownEntries(), "storage").state, QStringLiteral("读写校验通过"));
    expectCalendarLines(tab.shownEntries(), connected);
    expectTabShows(tab);

    QAbstractButton *exportButton = button(tab, QStringLiteral("导出诊断"));
    ASSERT_NE(exportButton, nullptr);
    exportButton->click();
    ASSERT_EQ(workbench->toast(), QStringLiteral("功能审计已导出。"));
    const auto report = WorkbenchAuditReport::fromJson(
        ZazovoruVoda::JsonDocument::parse(ZazovoruVodaTests::TemporaryFolder::read(exportTarget)), "");
    EXPECT_EQ(report.entries, tab.shownEntries());
    expectCalendarLines(report.entries, connected);
}

TEST_F(CalendarModuleAuditTest, AfterARestartTheAuditTakesTheFirstReadNotTheEmptyModel)
{
    {
        makeWorkbench();
        settle();
        addLocalReminder("L1");
        addLocalReminder("L2");
        connectAll(*calendar);
        workbench.reset();
        calendar.reset();
    }

    // A new start over the same folder: the access and the system lists are only known after the first read.
    makeWorkbench();
    WorkbenchSettingsAuditTab tab(*workbench);
    expectTabShows(tab);
    settle();
    expectCalendarLines(workbench->auditEntries(), {"已授权", 2, "已授权", 2, 1});
    expectTabShows(tab);
}

TEST_F(CalendarModuleAuditTest, ModuleLinesNameEveryAccessStateAsTheSourcesPageDoes)
{
    // The audit and the sources page read one state: a source the user has not connected is not connected on
    // either page, even while the system store would grant it; a refusal or a restriction shows on both.
    struct Case
    {
        const char *name;
        bool connected;
        CalendarAccess access;
        const char *auditState;
        const char *sourcesStatus;
    };
    const Case cases[] = {
        {"not connected, the store asks first", false, CalendarAccess::notDetermined, "尚未接入", "未连接 · "},
        {"not connected, the store would grant", false, CalendarAccess::granted, "尚未接入", "未连接 · "},
        {"not connected, refused", false, CalendarAccess::denied, "未授权", "未连接 · 未授权 · "},
        {"not connected, restricted", false, CalendarAccess::restricted, "系统限制", "受限 · "},
        {"connected and granted", true, CalendarAccess::granted, "已授权", "已连接 · "},
        {"connected, refused since", true, CalendarAccess::denied, "未授权", "权限已关闭 · "},
        {"connected, restricted since", true, CalendarAccess::restricted, "系统限制", "权限已关闭 · "},
    };
    bool connected = false;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        if (item.connected && !connected) {
            // Connected once; the user's choice is kept in the folder for every start after.
            system->calendarAccess = CalendarAccess::notDetermined;
            system->remindersAccess = CalendarAccess::notDetermined;
            const auto first = makeModel();
            settle();
            connectAll(*first);
            ASSERT_TRUE(first->preferences().calendarConnected && first->preferences().remindersConnected);
            connected = true;
        }
        system->calendarAccess = item.access;
        system->remindersAccess = item.access;
        const auto model = makeModel();
        settle();
        ASSERT_EQ(model->preferences().calendarConnected, item.connected);
        const auto entries = CalendarModule::auditEntries(*model);
        EXPECT_EQ(line(entries, "calendar").state, QString::fromUtf8(item.auditState));
        EXPECT_EQ(line(entries, "reminders").state, QString::fromUtf8(item.auditState));
        for (const CalendarPermissionTarget target : kCalendarPermissionTargets)
            EXPECT_TRUE(CalendarSourcesPage::connectionSummary(*model, target)
                            .startsWith(QString::fromUtf8(item.sourcesStatus)))
                << CalendarSourcesPage::connectionSummary(*model, target).toStdString();
    }
}

} // namespace CalendarModuleAuditTestCases
