// The calendar page on a real X server (Xvfb with openbox, a session of this test's own), driven by the keyboard as
// a person drives it: the keys (and the one click into the hour field) are the X server's, sent with xdotool to the
// window that has the focus; the page lies under the workbench's dialog layer and blur cover, as in the window. Runs on
// the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace QuorvelDarireri::CalendarTesting {
namespace CalendarPageFocusOnRealXTestCases {

using TestSupport::processUntil;
using TestSupport::xdotool;

class CalendarPageOnRealX : public CalendarModelFixture
{
protected:
    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    }

    void TearDown() override
    {
        close();
        CalendarModelFixture::TearDown();
    }

    /// Closes the window and ends the model, so that the page can be opened again over another file.
    void close()
    {
        // The cover first: the page's dialogs close with the window, and the cover would uncover a page gone.
        delete cover;
        cover = nullptr;
        window.reset();
        if (model)
            model->shutdown();
        model.reset();
    }

    void seed(std::vector<ZazovoruVoda::ReminderItem> reminders)
    {
        std::filesystem::create_directories(folder);
        ZazovoruVoda::ReminderSnapshot snapshot;
        snapshot.reminders = std::move(reminders);
        ZazovoruVoda::ReminderStore(folder).save(snapshot);
    }

    /// The page in a window of its own with the workbench's dialog layer over it, shown and active.
    void open()
    {
        model = makeModel();
        settle();
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("日历与提醒"));
        WorkbenchEnvironment::apply(window.get(), WorkbenchEnvironmentValues{});
        WorkbenchPageLayout layout;
        layout.contentHeight = 800;
        WorkbenchEnvironment::setPageLayout(window.get(), layout);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        CalendarModuleEnvironment environment;
        environment.postToast = [](const QString &, const QString &, std::function<void()>) {
            return WorkbenchToastId(1);
        };
        environment.dismissToast = [](WorkbenchToastId) {};
        environment.isPresentingModal = [this] { return coordinator.topmostPresentation().has_value(); };
        page = new CalendarModuleView(*model, nullptr, environment, window.get());
        new CalendarDialogs(*model, nullptr, window.get());
        // As the workbench's scene: while a dialog is up, the page is covered by its blurred picture, hidden and
        // disabled beneath it.
        cover = new WorkbenchBlurCover(page, WorkbenchBlurCover::kDefaultRadius, window.get());
        QObject::connect(&coordinator, &WorkbenchModalCoordinator::changed, cover,
                         [this] { cover->setBlocked(coordinator.isPresenting()); });
        host = new WorkbenchModalHost(coordinator, window.get());
        coordinator.setHostWindow(window.get());
        page->synchronize();
        window->resize(1100, 820);
        page->setGeometry(0, 0, 1100, 820);
        host->setGeometry(window->rect());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        page->synchronize();
    }

    /// Sends `key` through the X server and waits until `done` holds, running the model's work meanwhile.
    template <class Predicate> bool press(const QString &key, Predicate done)
    {
        if (!xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key}))
            return false;
        return processUntil([&] {
            settle();
            return done();
        });
    }

    ZazovoruVoda::ReminderItem dated(const std::string &id, const std::string &title, int day, int hour)
    {
        ZazovoruVoda::ReminderDue due;
        due.year = 2026;
        due.month = 3;
        due.day = day;
        due.hour = hour;
        due.minute = 0;
        due.timeZoneIdentifier = "Asia/Shanghai";
        return localReminder(id, title, due);
    }

    bool tabTo(QWidget *target, const QString &key);

    /// A click in the middle of `control` through the X server, the pointer first brought over it as the program
    /// sees it (a window still being placed would otherwise take the click elsewhere).
    static bool clickOn(QWidget *control)
    {
        QPoint centre;
        const bool over = processUntil([&] {
            centre = control->mapToGlobal(control->rect().center());
            return TestSupport::movePointer(centre) && control->underMouse();
        });
        return over && TestSupport::realClick(centre, control->window()->windowHandle());
    }

    static QString described(QWidget *widget)
    {
        if (widget == nullptr)
            return QStringLiteral("(none)");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") + widget->objectName() +
               QStringLiteral(" «") + (accessible ? accessible->text(QAccessible::Name) : QString()) +
               QStringLiteral("»");
    }

    std::unique_ptr<CalendarModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    CalendarModuleView *page = nullptr;
    WorkbenchModalHost *host = nullptr;
    WorkbenchBlurCover *cover = nullptr;
};

/// Tab (or Shift Tab) through the X server until `target` has the focus; false when it never comes.
bool CalendarPageOnRealX::tabTo(QWidget *target, const QString &key)
{
    for (int step = 0; step < 60 && QApplication::focusWidget() != target; ++step) {
        QWidget *last = QApplication::focusWidget();
        if (!press(key, [&] { return QApplication::focusWidget() != last; }))
            return false;
    }
    return QApplication::focusWidget() == target;
}

// Every control Tab reaches on the page says what it is: no stop is a nameless filler between two named ones.
TEST_F(CalendarPageOnRealX, EveryStopTabReachesIsNamed)
{
    for (const bool withEntries : {false, true}) {
        SCOPED_TRACE(withEntries ? "a day with entries" : "an empty day");
        close();
        seed(withEntries ? std::vector{dated("d", "今天的事", 2, 9), dated("e", "后天", 4, 9)}
                         : std::vector<ZazovoruVoda::ReminderItem>{});
        open();
        ASSERT_FALSE(HasFatalFailure());
        QWidget *first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        std::vector<QString> met;
        QWidget *last = first;
        for (int step = 0; step < 80; ++step) {
            ASSERT_TRUE(press(QStringLiteral("Tab"), [&] { return QApplication::focusWidget() != last; }))
                << "Tab stopped moving after " << described(last).toStdString();
            last = QApplication::focusWidget();
            if (last == first)
                break;
            met.push_back(described(last));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(last);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << described(last).toStdString();
            EXPECT_NE(accessible->role(), QAccessible::Client) << described(last).toStdString();
        }
        EXPECT_EQ(last, first) << "Tab comes round to where it started";
        const auto at = [&met](const char *name) {
            return std::find_if(met.begin(), met.end(),
                                [name](const QString &stop) { return stop.contains(QString::fromUtf8(name)); });
        };
        ASSERT_NE(at("«本月»"), met.end());
        ASSERT_NE(at("«接入系统日历»"), met.end());
        EXPECT_EQ(std::next(at("«本月»"), 2), at("«接入系统日历»")) << "only the source choice stands between them";
    }
}

// Cancelling the entry editor with Escape gives the keyboard back to the control that opened it, whichever it was
// and however it was pressed: by the keyboard, by the pointer, or by a screen reader's press action while the
// keyboard stood elsewhere.
TEST_F(CalendarPageOnRealX, CancellingTheEditorGivesTheFocusBackToTheControlThatOpenedIt)
{
    enum class Press { keys, pointer, screenReader };
    struct Case
    {
        const char *name;
        bool withEntries;
        const char *opener;
        Press press;
    };
    const Case cases[] = {
        {"添加安排 of an empty day", false, "qz.calendar.empty.add-action", Press::keys},
        {"添加安排 clicked while the keyboard is on 新建", false, "qz.calendar.empty.add-action", Press::pointer},
        {"添加安排 pressed by a screen reader while the keyboard is on 新建", false, "qz.calendar.empty.add-action",
         Press::screenReader},
        {"the selected day's add button", true, "qz.calendar.day.add", Press::keys},
        {"the selected day's add button pressed by a screen reader", true, "qz.calendar.day.add", Press::screenReader},
        {"新建", false, "qz.calendar.new", Press::keys},
        {"新建长期待办 clicked", false, "qz.calendar.pending.add", Press::pointer},
        {"新建长期待办 pressed by a screen reader", false, "qz.calendar.pending.add", Press::screenReader},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        close();
        seed(c.withEntries ? std::vector{dated("d", "今天的事", 2, 9)} : std::vector<ZazovoruVoda::ReminderItem>{});
        open();
        ASSERT_FALSE(HasFatalFailure());
        QWidget *opener = window->findChild<QWidget *>(QString::fromUtf8(c.opener));
        ASSERT_NE(opener, nullptr);
        switch (c.press) {
        case Press::pointer: {
            // The keyboard stands elsewhere; a click opens the editor.
            ASSERT_TRUE(tabTo(window->findChild<QWidget *>(QStringLiteral("qz.calendar.new")), QStringLiteral("Tab")));
            const QPoint centre = opener->mapToGlobal(opener->rect().center());
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                                 QString::number(centre.y())}));
            ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
            break;
        }
        case Press::screenReader: {
            // The keyboard stands elsewhere; the screen reader presses the button through its accessible press
            // action, the call the desktop's accessibility bridge makes on the reader's request.
            ASSERT_TRUE(tabTo(window->findChild<QWidget *>(QStringLiteral("qz.calendar.new")), QStringLiteral("Tab")));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(opener);
            ASSERT_NE(accessible, nullptr);
            QAccessibleActionInterface *actions = accessible->actionInterface();
            ASSERT_NE(actions, nullptr);
            ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        case Press::keys:
            ASSERT_TRUE(tabTo(opener, QStringLiteral("Tab")));
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("space")}));
            break;
        }
        ASSERT_TRUE(processUntil([&] {
            settle();
            return coordinator.isPresenting();
        })) << "the editor opens";
        QWidget *editor = coordinator.topmostPresentation()->content;
        ASSERT_TRUE(processUntil([&] {
            settle();
            QWidget *focused = QApplication::focusWidget();
            return focused != nullptr && editor->isAncestorOf(focused);
        })) << "the editor takes the keyboard";
        ASSERT_TRUE(press(QStringLiteral("Escape"), [&] { return !coordinator.isPresenting(); }));
        // The opener may have been made anew with its page: the control of its name takes the focus.
        EXPECT_TRUE(processUntil([&] {
            settle();
            QWidget *focused = QApplication::focusWidget();
            return focused != nullptr && focused->objectName() == QString::fromUtf8(c.opener);
        })) << "the focus is on "
            << described(QApplication::focusWidget()).toStdString();
    }
}

// A click on a day of the month puts the keyboard on that day, also on one that did not hold the grid's Tab stop:
// Tab then goes on from the day clicked to the selected day's card, not from the window's first control.
TEST_F(CalendarPageOnRealX, AClickOnADayKeepsTheKeyboardOnIt)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    WorkbenchCalendarDayButton *clicked = nullptr;
    for (auto *day : window->findChildren<WorkbenchCalendarDayButton *>())
        if (day->isVisible() && day->isEnabled() && !day->day().selected && !day->day().outside &&
            !(day->focusPolicy() & Qt::TabFocus)) {
            clicked = day;
            break;
        }
    ASSERT_NE(clicked, nullptr) << "a day of the month that is not the grid's Tab stop";
    const ZazovoruVoda::Date date = clicked->day().date;
    const QPoint centre = clicked->mapToGlobal(clicked->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                         QString::number(centre.y())}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(processUntil([&] {
        settle();
        return model->selectedDay() == date;
    })) << "the click selects the day";
    EXPECT_TRUE(processUntil([&] {
        settle();
        return QApplication::focusWidget() == clicked;
    })) << "the focus is on "
        << described(QApplication::focusWidget()).toStdString();
    QWidget *last = QApplication::focusWidget();
    ASSERT_TRUE(press(QStringLiteral("Tab"), [&] { return QApplication::focusWidget() != last; }));
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget *>(QStringLiteral("qz.calendar.empty.add-action")))
        << "Tab went to " << described(QApplication::focusWidget()).toStdString();
}

// The first entry of an empty day takes its 添加安排 away, also while the keyboard is on it (the editor opened from it
// closes before the store's write lands; an entry comes in from another launch): the keyboard stays with the day, in
// its card (on the add button the card shows from then on), not on the next card's first control.
TEST_F(CalendarPageOnRealX, TheFirstEntryOfAnEmptyDayKeepsTheKeyboardWithTheDay)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *empty = window->findChild<QWidget *>(QStringLiteral("qz.calendar.empty.add-action"));
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(tabTo(empty, QStringLiteral("Tab")));
    const ZazovoruVoda::Date day = model->selectedDay();
    const auto parts = model->calendar().components(day);
    ASSERT_TRUE(parts && parts->year == 2026 && parts->month == 3 && parts->day);
    // The day's first entry saved into the model while the keyboard stands there (as the editor's write lands).
    model->save(ZazovoruVoda::CalendarReminderDraft(dated("d", "milk", int(*parts->day), 9), true, wallClock.now(),
                                                    model->calendar(), wallClock.now()));
    // The day's card: the one holding its add button now.
    QWidget *add = nullptr;
    ASSERT_TRUE(processUntil([&] {
        settle();
        add = window->findChild<QWidget *>(QStringLiteral("qz.calendar.day.add"));
        return model->localReminders().size() == 1u && add != nullptr && add->isVisible();
    })) << "the entry arrives and the card lists it";
    QWidget *card = add->parentWidget();
    EXPECT_TRUE(processUntil([&] {
        settle();
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && (focused == add || card->isAncestorOf(focused));
    })) << "the focus is on "
        << described(QApplication::focusWidget()).toStdString();
}

// Ctrl A selects the whole text of the event's hour field, reached by Tab or by a click, which also opens the list
// of hours: the list holds the keys to pick a row, not the field's own editing keys.
TEST_F(CalendarPageOnRealX, CtrlASelectsTheTextOfTheHourFieldAlsoWhileItsListIsOpen)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    auto *newButton = window->findChild<QWidget *>(QStringLiteral("qz.calendar.new"));
    ASSERT_TRUE(tabTo(newButton, QStringLiteral("Tab")));
    ASSERT_TRUE(press(QStringLiteral("space"), [&] { return coordinator.isPresenting(); }));
    QWidget *editor = coordinator.topmostPresentation()->content;
    QAbstractButton *eventKind = nullptr;
    for (auto *segment : editor->findChildren<QAbstractButton *>())
        if (segment->text() == QStringLiteral("日程"))
            eventKind = segment;
    ASSERT_NE(eventKind, nullptr);
    ASSERT_TRUE(tabTo(eventKind, QStringLiteral("Tab")));
    QLineEdit *hour = nullptr;
    ASSERT_TRUE(press(QStringLiteral("space"), [&] {
        hour = editor->findChild<QLineEdit *>(QStringLiteral("workbench-hour-input"));
        return hour != nullptr && hour->isVisible();
    })) << "日程 shows its start time";
    ASSERT_FALSE(hour->text().isEmpty());

    struct Case
    {
        const char *name;
        std::function<bool()> reach;
    };
    const Case cases[] = {
        {"reached by Tab", [&] { return tabTo(hour, QStringLiteral("Tab")); }},
        {"reached by a click, its list open",
         [&] {
             const QPoint centre = hour->mapToGlobal(hour->rect().center());
             return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                             QString::number(centre.y())}) &&
                    xdotool({QStringLiteral("click"), QStringLiteral("1")}) && processUntil([&] {
                        QWidget *active = QApplication::activeWindow();
                        return active != nullptr && active != window.get() &&
                               active->accessibleName().contains(QStringLiteral("开始时间"));
                    });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Away from the field first, its text not selected.
        ASSERT_TRUE(tabTo(eventKind, QStringLiteral("shift+Tab")));
        hour->deselect();
        ASSERT_TRUE(c.reach());
        hour->deselect();
        EXPECT_TRUE(press(QStringLiteral("ctrl+a"),
                          [&] { return QApplication::focusWidget() == hour && hour->selectedText() == hour->text(); }))
            << "selected «" << hour->selectedText().toStdString() << "» of «" << hour->text().toStdString()
            << "», the focus on " << described(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(QApplication::activeWindow(), window.get()) << "the list is closed";
    }
}

// The calendar search of the sources page, reached by clicks from the calendar page: Escape with a query clears it and
// the page stays; only Escape in the empty field goes back to 日历与提醒.
TEST_F(CalendarPageOnRealX, EscapeInTheCalendarSearchClearsItAndOnlyAnEmptyFieldGoesBack)
{
    system->sources = {{"personal", "个人", "在此计算机上"}, {"birthdays", "生日和纪念日", "联系人"}};
    open();
    ASSERT_FALSE(HasFatalFailure());
    connectAll(*model);
    const auto click = [&](const QString &name) {
        QWidget *target = nullptr;
        EXPECT_TRUE(processUntil([&] {
            settle();
            target = window->findChild<QWidget *>(name);
            return target != nullptr && target->isVisible();
        })) << name.toStdString()
            << " never shows";
        if (target == nullptr)
            return false;
        const QPoint centre = target->mapToGlobal(target->rect().center());
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                        QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")})
            .has_value();
    };
    ASSERT_TRUE(click(QStringLiteral("qz.calendar.sources")));
    ASSERT_TRUE(processUntil([&] {
        settle();
        return model->showSources();
    })) << "来源 opens the sources page";
    ASSERT_TRUE(click(QStringLiteral("calendar-source-disclosure")));
    // The list grows open under the pointer: the field is clicked where it rests once open.
    ASSERT_TRUE(processUntil([&] {
        settle();
        auto *sources = window->findChild<CalendarSourcesPage *>();
        QVariantAnimation *opening = sources != nullptr ? sources->disclosureAnimation() : nullptr;
        return sources != nullptr && sources->calendarsExpanded() &&
               (opening == nullptr || opening->state() != QAbstractAnimation::Running);
    })) << "the calendar list opens";
    ASSERT_TRUE(click(QStringLiteral("calendar-source-search")));
    QLineEdit *search = nullptr;
    ASSERT_TRUE(processUntil([&] {
        settle();
        search = window->findChild<QLineEdit *>(QStringLiteral("calendar-source-search"));
        return search != nullptr && search->hasFocus();
    })) << "the click gives the search field the keyboard";
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("zzz")}));
    ASSERT_TRUE(processUntil([&] {
        settle();
        return search->text() == QStringLiteral("zzz");
    }));

    struct Step
    {
        const char *name;
        const char *keys;
        QString query;
        bool onPage;
    };
    const Step steps[] = {
        {"Escape clears the query and the page stays", "Escape", QString(), true},
        {"Escape in the empty field goes back", "Escape", QString(), false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QPointer<QLineEdit> field(search);
        ASSERT_TRUE(
            xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(step.keys)}));
        // The page answers at once, or not at all: the key has been dealt with once the field says what it holds
        // and the page is where the step says (a page that leaves takes the field with it).
        const bool reached = processUntil([&] {
            settle();
            return model->showSources() == step.onPage && (!step.onPage || (field && field->text() == step.query));
        });
        EXPECT_TRUE(reached) << "on the sources page: " << model->showSources()
                             << ", the field reads: " << (field ? field->text().toStdString() : "(gone)");
    }
}

// A date typed into the deadline and then confirmed with a click on 创建待办: the click takes the keyboard from the
// field first, and its refused text must still stop the save, as Return on the button would (the field back on its
// last accepted year, the editor open with its message, nothing written); an accepted text is saved as typed.
TEST_F(CalendarPageOnRealX, AClickOnSaveAfterARefusedTypedYearKeepsTheEditorOpen)
{
    struct Case
    {
        const char *name;
        const char *typed;
        bool accepted;
    };
    const Case cases[] = {
        {"the year 0, refused", "0", false},
        {"the year 2030, accepted", "2030", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        close();
        seed({});
        open();
        ASSERT_FALSE(HasFatalFailure());
        auto *newButton = window->findChild<QWidget *>(QStringLiteral("qz.calendar.new"));
        ASSERT_TRUE(tabTo(newButton, QStringLiteral("Tab")));
        ASSERT_TRUE(press(QStringLiteral("space"), [&] { return coordinator.isPresenting(); }));
        QWidget *editor = coordinator.topmostPresentation()->content;
        auto *title = editor->findChild<QLineEdit *>(QStringLiteral("qz.calendar.editor.title"));
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(tabTo(title, QStringLiteral("Tab")));
        ASSERT_TRUE(
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("t2")}));
        ASSERT_TRUE(processUntil([&] {
            settle();
            return title->text() == QStringLiteral("t2");
        }));
        QAbstractButton *onDate = nullptr;
        for (auto *segment : editor->findChildren<QAbstractButton *>())
            if (segment->text() == QStringLiteral("指定日期"))
                onDate = segment;
        ASSERT_NE(onDate, nullptr);
        ASSERT_TRUE(clickOn(onDate));
        QLineEdit *year = nullptr;
        ASSERT_TRUE(processUntil([&] {
            settle();
            QWidget *deadline = editor->findChild<QWidget *>(QStringLiteral("qz.calendar.editor.deadline-date"));
            year = deadline ? deadline->findChild<QLineEdit *>(QStringLiteral("workbench-year-input")) : nullptr;
            return year != nullptr && year->isVisible();
        })) << "指定日期 shows the deadline's date";
        const QString before = year->text();
        ASSERT_TRUE(tabTo(year, QStringLiteral("Tab")));
        ASSERT_TRUE(press(QStringLiteral("ctrl+a"), [&] { return year->selectedText() == before; }));
        ASSERT_TRUE(xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QString::fromLatin1(c.typed)}));
        ASSERT_TRUE(processUntil([&] {
            settle();
            return year->text() == QString::fromLatin1(c.typed);
        }));

        auto *save = editor->findChild<QAbstractButton *>(QStringLiteral("qz.calendar.editor.save"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        ASSERT_TRUE(clickOn(save)) << "创建待办 clicked";
        if (c.accepted) {
            ASSERT_TRUE(processUntil([&] {
                settle();
                return !coordinator.isPresenting() && model->localReminders().size() == 1u;
            })) << "the click saves the to-do";
            const auto &due = model->localReminders().front().due;
            ASSERT_TRUE(due.has_value());
            EXPECT_EQ(due->year, 2030);
            continue;
        }
        EXPECT_TRUE(processUntil([&] {
            settle();
            return model->errorMessage() == std::optional<std::string>("请检查日期与时间中的输入。");
        })) << "the editor says why it did not save";
        settle();
        EXPECT_TRUE(coordinator.isPresenting()) << "the editor stays open";
        EXPECT_TRUE(model->localReminders().empty()) << "nothing is saved";
        EXPECT_EQ(year->text(), before) << "the field is back on its last accepted year";
        EXPECT_EQ(QApplication::focusWidget(), year)
            << "the keyboard is back in the field, on " << described(QApplication::focusWidget()).toStdString();
    }
}

} // namespace CalendarPageFocusOnRealXTestCases
} // namespace QuorvelDarireri::CalendarTesting
