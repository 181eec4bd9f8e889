// What the calendar layout checks of the seven-day list and of source management look for on the page. Each
// condition is shown a sound page and the same page with the control or behaviour its check guards taken away,
// which it must reject: a check that passed on the faulty page would hide the fault.

#include "QuorvelDarireri/Checks/Calendar/CalendarSourceChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarUpcomingChecks.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

namespace CalendarUpcomingAndSourceConditionsTestCases {

using namespace QuorvelDarireri;
namespace Upcoming = CalendarUpcomingConditions;
namespace Sources = CalendarSourceConditions;

// The parent owns the widget and the geometry is relative to it. Call it before the parent is
// shown: Qt shows existing children along with their parent, but a child added to a visible parent
// stays hidden.
QWidget *box(QWidget *parent, const QString &name, QRect geometry)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// The same ownership and timing as box. The name is needed only where a condition looks the label
// up by it; the agenda titles are given none.
QLabel *label(QWidget *parent, const QString &text, QRect geometry, const QString &name = {})
{
    auto *widget = new QLabel(text, parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// Builds first and shows afterwards, so everything the callback adds becomes visible with the
// root. The caller must keep the returned pointer while it uses any child, since the root deletes
// them all.
std::unique_ptr<QWidget> shown(const std::function<void(QWidget &)> &build)
{
    auto root = std::make_unique<QWidget>();
    root->setGeometry(0, 0, 900, 700);
    build(*root);
    root->show();
    // Delivers the pending show and layout events, so that visibility and geometry are settled
    // when a condition reads them.
    QCoreApplication::processEvents();
    return root;
}

/// The side column as the page draws it: the selected day, the seven days and the long-term section, each holding
/// the titles given.
std::unique_ptr<QWidget> agendas(const QStringList &selected, const QStringList &upcoming, const QStringList &pending,
                                 const QString &status = {})
{
    return shown([&](QWidget &root) {
        // Title number index stands at 10 + 30 * index, so the third is at 70 inside its 200-high
        // card. The cards start at 0, 210 and 420, which keeps them 10 apart and within the
        // 700-high root.
        const auto fill = [&root](const QString &name, int top, const QStringList &titles) {
            QWidget *card = box(&root, name, QRect(0, top, 400, 200));
            for (int index = 0; index < titles.size(); ++index)
                label(card, titles[index], QRect(10, 10 + 30 * index, 300, 24));
            return card;
        };
        fill(QStringLiteral("qz.calendar.selectedAgenda"), 0, selected);
        QWidget *seven = fill(QStringLiteral("qz.calendar.upcomingAgenda"), 210, upcoming);
        // The status is a child of the seven-day card. Without a text no label is made at all,
        // which is the page the "no status line" case needs.
        if (!status.isEmpty())
            label(seven, status, QRect(10, 170, 300, 24), QStringLiteral("qz.calendar.upcoming.status"));
        fill(QStringLiteral("qz.calendar.pendingReminders"), 420, pending);
    });
}

// The pages are filled with these same strings that the conditions are asked about, so a changed
// title stays consistent on both sides.
const QString kEvent = QStringLiteral("隔离日程样本");
const QString kReminder = QStringLiteral("可完成的隔离待办");
// The third of a numbered series: a page listing only numbers 1 and 2 must be rejected, which
// shows that related titles do not stand in for this one.
const QString kLongTerm = QStringLiteral("长期待办 3");

// Each condition meets at least one page it must accept and one it must reject, so neither a
// condition that is always true nor one that is always false could pass.
TEST(CalendarUpcomingConditions, EachAgendaConditionRejectsItsPlantedFault)
{
    struct Case
    {
        const char *name;
        // A factory instead of a finished page, so each case builds its widgets when its turn
        // comes and drops them before the next.
        std::function<std::unique_ptr<QWidget>()> page;
        std::function<bool(QWidget *)> condition;
        bool expected;
    };
    // These three lambdas fix the titles, so conditions with different parameters fit the table's
    // one signature.
    const auto bothAgendas = [](QWidget *root) { return Upcoming::reminderInBothAgendas(kReminder, root); };
    const auto filtered = [](QWidget *root) { return Upcoming::filteredToEvents(kEvent, kReminder, root); };
    const auto longTerm = [](QWidget *root) { return Upcoming::onlyInLongTermSection(kLongTerm, root); };
    // The same page can serve two conditions with opposite results: the reminder on the selected
    // day and only the event in the seven days is a fault for bothAgendas, but exactly what
    // filtered wants. The status cases separate incomplete coverage, which is accepted, from a
    // read failure, which is not.
    const std::vector<Case> cases{
        {"listed in both",
         [] {
             return agendas({kReminder}, {kEvent, kReminder}, {});
         },
         bothAgendas, true},
        {"missing from the seven days", [] { return agendas({kReminder}, {kEvent}, {}); }, bothAgendas, false},
        {"missing from the selected day", [] { return agendas({}, {kReminder}, {}); }, bothAgendas, false},
        {"filtered to the calendar", [] { return agendas({kReminder}, {kEvent}, {}); }, filtered, true},
        {"a filter that keeps the reminder",
         [] {
             return agendas({}, {kEvent, kReminder}, {});
         },
         filtered, false},
        {"a filter that hides everything", [] { return agendas({}, {}, {}); }, filtered, false},
        {"undated only in the long-term section", [] { return agendas({}, {kEvent}, {kLongTerm}); }, longTerm, true},
        {"undated also in the seven days", [] { return agendas({}, {kLongTerm}, {kLongTerm}); }, longTerm, false},
        {"an empty long-term card", [] { return agendas({}, {kEvent}, {}); }, longTerm, false},
        {"only the first two listed",
         [] {
             return agendas({}, {}, {QStringLiteral("长期待办 1"), QStringLiteral("长期待办 2")});
         },
         longTerm, false},
        {"incomplete coverage",
         [] { return agendas({}, {}, {}, QStringLiteral("七天日程尚未完整载入，暂不能确认空闲")); },
         Upcoming::upcomingStatusReportsCoverage, true},
        {"a range named", [] { return agendas({}, {}, {}, QStringLiteral("超出已读范围")); },
         Upcoming::upcomingStatusReportsCoverage, true},
        {"a read failure is no coverage report",
         [] { return agendas({}, {}, {}, QStringLiteral("七天日程读取失败，请在来源中重试")); },
         Upcoming::upcomingStatusReportsCoverage, false},
        {"no status line", [] { return agendas({}, {}, {}); }, Upcoming::upcomingStatusReportsCoverage, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Held in a local so the widgets live until the condition has looked at them.
        const auto root = item.page();
        EXPECT_EQ(item.condition(root.get()), item.expected);
    }
}

TEST(CalendarUpcomingConditions, TheSourceSelectorIsTheFirstSharedPopUpOfferingAllSources)
{
    WBPopUpButton *other = nullptr;
    WBPopUpButton *selector = nullptr;
    const auto root = shown([&](QWidget &page) {
        // This pop-up has the same type, comes first and shares an item with the real selector, so
        // neither its type nor its place nor the common item may decide the match.
        other = new WBPopUpButton(&page);
        other->addItem(QStringLiteral("未来七天"));
        other->addItem(QStringLiteral("日程 · 隔离日历"));
        other->setGeometry(0, 0, 146, 32);
        selector = new WBPopUpButton(&page);
        selector->addItem(QStringLiteral("全部来源"));
        selector->addItem(QStringLiteral("日程 · 隔离日历"));
        selector->setGeometry(0, 40, 146, 32);
    });
    EXPECT_EQ(Upcoming::sourceSelector(root.get()), selector);
    selector->removeAllItems();
    // The remaining item is a part of the all-sources title but not the whole of it, so a partial
    // match must not be enough. The other pop-up is still on the page and must not be taken
    // instead.
    selector->addItem(QStringLiteral("来源"));
    EXPECT_EQ(Upcoming::sourceSelector(root.get()), nullptr) << "no pop-up offers all sources";
}

/// The sources page's system section: the title row, and while expanded the search field and a list of the given
/// height.
std::unique_ptr<QWidget> sourcesPage(bool disclosure, bool search, std::optional<int> listHeight)
{
    // Each part is left out entirely when not asked for. An empty listHeight means that there is
    // no list, which differs from a list of height 0.
    return shown([&](QWidget &root) {
        if (disclosure)
            box(&root, QStringLiteral("calendar-source-disclosure"), QRect(10, 10, 12, 28));
        if (search) {
            auto *field = new QLineEdit(&root);
            field->setObjectName(QStringLiteral("calendar-source-search"));
            field->setGeometry(10, 44, 600, 30);
        }
        if (listHeight)
            box(&root, QStringLiteral("calendar-source-list"), QRect(10, 80, 600, *listHeight));
    });
}

TEST(CalendarSourceConditions, TheDisclosureConditionsRejectEachPlantedFault)
{
    // The two expected results are independent: a page without its title row is neither collapsed
    // nor properly expanded, and so is one whose search field is missing.
    struct Case
    {
        const char *name;
        bool disclosure;
        bool search;
        std::optional<int> list;
        bool collapsed;
        bool bounded;
    };
    // The heights mark the limit on both sides: 302 is still accepted for the 300 viewport and 303
    // is not, a tolerance of two.
    const std::vector<Case> cases{
        {"collapsed", true, false, std::nullopt, true, false},
        {"shown before the first press", true, true, 300, false, true},
        {"no title row", false, false, std::nullopt, false, false},
        {"expanded to its viewport", true, true, 300, false, true},
        {"expanded at the tolerance", true, true, 302, false, true},
        {"grown past its viewport", true, true, 303, false, false},
        {"expanded without its search field", true, false, 300, false, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const auto root = sourcesPage(item.disclosure, item.search, item.list);
        // Both conditions read the same page, so a state that satisfied the two at once would be
        // noticed.
        EXPECT_EQ(Sources::sourcesCollapsed(root.get()), item.collapsed);
        EXPECT_EQ(Sources::expandedSourcesBounded(root.get()), item.bounded);
    }
}

TEST(CalendarSourceConditions, TheSettingsActionMustBeShownInsideItsDialogGrownByTwoPoints)
{
    const QString settings = QStringLiteral("qz.calendar.permission.settings.calendar");
    // fits has three outcomes: true, false, and no value when there is no action to measure. A
    // missing action is thus told apart from a misplaced one.
    struct Case
    {
        const char *name;
        std::optional<QRect> action;
        bool shown;
        std::optional<bool> fits;
    };
    // The dialog spans (100, 100) to (499, 299).
    const std::vector<Case> cases{
        {"inside", QRect(380, 250, 100, 32), true, true},
        {"out by two points", QRect(402, 250, 100, 32), true, true},
        {"out by three points", QRect(403, 250, 100, 32), true, false},
        {"above the dialog", QRect(380, 60, 100, 32), true, false},
        {"no Settings action", std::nullopt, false, std::nullopt},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const auto root = shown([&](QWidget &page) {
            box(&page, QStringLiteral("qz.calendar.error.dialog"), QRect(100, 100, 400, 200));
            if (item.action) {
                // The button is a child of the page and a sibling of the dialog box, so it can lie
                // outside the dialog without being clipped by it.
                auto *button = new QPushButton(QStringLiteral("前往系统设置"), &page);
                button->setObjectName(settings);
                button->setGeometry(*item.action);
            }
        });
        EXPECT_EQ(Sources::permissionDialogShown(settings, root.get()), item.shown);
        EXPECT_EQ(Sources::settingsActionFitsDialog(settings, root.get()), item.fits);
    }
}

TEST(CalendarSourceConditions, RoutingNeedsTheTargetsPrivacyAnchorOnTheLastAddress)
{
    // The first two addresses differ only in their anchor, and the third has none, so only the
    // anchor can tell them apart.
    const QUrl calendars(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars"));
    const QUrl reminders(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Reminders"));
    const QUrl pane(QStringLiteral("x-apple.systempreferences:com.apple.preference.security"));
    const QString anchor = QStringLiteral("Privacy_Calendars");
    EXPECT_TRUE(Sources::lastLinkEndsWithAnchor({calendars}, anchor));
    // Earlier addresses do not matter: with the reminders pane opened first and the calendar pane
    // last, the calendar anchor is satisfied, and the reverse order below fails.
    EXPECT_TRUE(Sources::lastLinkEndsWithAnchor({reminders, calendars}, anchor));
    EXPECT_FALSE(Sources::lastLinkEndsWithAnchor({calendars, reminders}, anchor)) << "the wrong pane last";
    EXPECT_FALSE(Sources::lastLinkEndsWithAnchor({pane}, anchor)) << "the pane without its anchor";
    // With no address opened there is no last one to read, and the condition must answer false.
    EXPECT_FALSE(Sources::lastLinkEndsWithAnchor({}, anchor));
}

} // namespace CalendarUpcomingAndSourceConditionsTestCases
