#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

class QObject;
class QWidget;

namespace QuorvelDarireri {

class WBContentPopup;
class WorkbenchAppModel;
class WorkbenchFluidNavigationInputView;

/// The fluid home suite (`--home-fluid-check`): the real home page in the production workbench window of the
/// isolated home stack, driven only the way an assistive client drives it. Controls are found by identifier (object
/// name) with a usable on-screen frame, read through their accessible role, name and value, and pressed through
/// their press action; after every action a settle wait gives the window time to lay out before anything is
/// judged. Each result is one PASS or FAIL line; measurements go out as DETAIL lines.
///
/// Frames are screen rectangles in the desktop's own coordinates (origin at the top left, y growing downwards), so
/// "above" is a smaller y and a card's top edge is its minimum y.
class WorkbenchFluidHomeChecks
{
public:
    // ===== Reminder fixture =====

    /// Seeds "reminders.json" in `calendarFolder` with the three fixture reminders ("fluid-home-dated" due today,
    /// "fluid-home-next" due tomorrow, "fluid-home-undated" without a due) and keeps the store for the run. Refuses,
    /// writing nothing, a folder that does not lie inside the system temporary folder once symbolic links are
    /// resolved ("首页检查仅允许使用独立临时提醒目录"). Throws the store's error unchanged.
    static void prepareReminderFixture(const std::filesystem::path &calendarFolder);
    /// The store of the seeded document; empty until the fixture is prepared and again after every end of a run.
    static std::optional<ZazovoruVoda::ReminderStore> &fixtureReminderStore();

    // ===== The run =====

    /// The whole suite on a mounted workbench: `window` is the production window, `root` its content view.
    /// `arguments` are the process's; "--theme-picker-check" ends the run after the theme picker and
    /// "--interface-fluid-check" adds the interface pages. Never throws: a fixture error is one failed check
    /// "fluid Home fixture error: …" that ends the run.
    static CheckCounts run(WorkbenchAppModel &model, QWidget *window, QWidget *root, const QStringList &arguments);

    /// The state a run carries from group to group. Each group below can also run alone on a mounted workbench
    /// (tests plant one fault and run the group that must notice it).
    struct Run
    {
        WorkbenchAppModel &model;
        QWidget *window = nullptr;
        QWidget *root = nullptr;
        QStringList arguments;
        CheckCounts counts;
        /// `stableID()` of every reminder the calendar model held when the run started.
        QStringList initialKeys;
        std::optional<ZazovoruVoda::ReminderStore> store;

        void record(bool passed, const QString &title) { counts.record(passed, title); }
    };

    /// A fixture step that failed (a screenshot or a document that could not be read); ends the run.
    class FixtureError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static void checkLayouts(Run &run);
    static void checkCardActions(Run &run);
    static void checkAppearanceSwitch(Run &run);
    static void checkThemeResponse(Run &run);
    /// Opens the quit confirmation as the workbench modal (with Reduce Motion back on) and answers the wait for the
    /// header's navigation to be disabled behind it.
    static bool openModalForNavigation(Run &run);
    static void checkNavigationBehindModal(Run &run, bool disabledBehindModal);
    static void checkHomeCalendar(Run &run);
    static void checkReminderForm(Run &run);
    static void checkCompletionAndUndo(Run &run);
    static void checkTopNavigation(Run &run);
    static void checkSettingsCategories(Run &run);
    static void returnHome(Run &run);

    /// The header's theme picker at three window sizes, its cancellation by Escape and by the trigger, and a choice
    /// made on the settings page reaching the header.
    static CheckCounts runThemePicker(WorkbenchAppModel &model, QWidget *window, QWidget *root,
                                      const QStringList &arguments);
    /// The interface pages: every built page through its navigation control at three sizes, the budget dialog, the
    /// device details, the appearance settings and the launcher's appearance, first light, then dark.
    static CheckCounts runInterfaceChecks(WorkbenchAppModel &model, QWidget *window, QWidget *root,
                                          const QStringList &arguments);

    // ===== Tables =====

    struct Layout
    {
        int width;
        int height;
        const char *name;
    };
    static const QList<Layout> &layouts();
    /// The seven header routes the layout checks look for, in order.
    static const QList<ZazovoruVoda::WorkbenchRoute> &headerRoutes();
    struct CardAction
    {
        const char *identifier;
        const char *label;
        ZazovoruVoda::WorkbenchRoute route;
    };
    static const QList<CardAction> &cardActions();
    struct ThemeResponseRow
    {
        ZazovoruVoda::WorkbenchRoute route;
        int width;
        int height;
    };
    /// The routes whose theme change is timed, with the window's content size for each.
    static const QList<ThemeResponseRow> &themeResponseRows();
    /// The picker's window sizes; 1120 points tries every appearance, the others mist jade and indigo tide.
    static const QList<QSize> &themePickerSizes();
    static QList<ZazovoruVoda::DarireriAppearance> themePickerAppearances(int width);

    // ===== Accessibility toolkit =====

    /// The root and everything reachable from it through child widgets (other windows excluded) and accessible
    /// children, each once, depth first with the last child taken first, at most 8192 objects.
    static QList<QObject *> accessibilityDescendants(QObject *root);
    /// The on-screen frame of a shown widget when its width and height are positive and finite.
    static std::optional<QRectF> accessibilityFrame(QObject *element);
    /// Of the elements under `root` with exactly this identifier and a usable frame, the widest (the first of
    /// equally wide ones).
    static QObject *findElement(const QString &identifier, QObject *root);
    /// "identifier", "role", "label" or "value" of an element; none when it has no such attribute. The role is the
    /// accessible role's name ("button" for a push button); the value is the value text an assistive client reads,
    /// never the description, which carries help only.
    static std::optional<QString> accessibilityString(const QString &attribute, QObject *element);
    /// Whether the element reads as selected to an assistive client: its accessible state is selected or checked
    /// (the "已选择" a selected day or a chosen look carries).
    static bool accessibilitySelected(QObject *element);
    /// Performs the element's press action; false when it has none or refuses it (a disabled control).
    static bool performAccessibilityPress(QObject *element);
    static bool pressElement(const QString &identifier, QObject *root);
    /// Presses the first element, in walk order, labelled "取消" with the button role; false when none.
    static bool pressCancelButton(QObject *root);
    static bool isLabelledButton(QObject *element, const QString &label);
    /// The role string of a push button.
    static QString buttonRole();

    /// The settle wait every check of the suite uses: lay the window out and test the condition every 15 ms; a
    /// condition that holds must still hold 35 ms later; after the deadline one last test without layout decides.
    /// The time-out stretches by CheckWait::timeScale() in slow builds.
    static bool waitForLayout(QWidget *window, std::chrono::milliseconds timeout,
                              const std::function<bool()> &condition);
    static constexpr std::chrono::milliseconds kTimeout{2000};

    // ===== Probes =====

    static bool homeRegionsMounted(QObject *root);
    static QMap<QString, QRectF> calendarDayCells(QObject *root);
    static bool dayCellsReadable(const QMap<QString, QRectF> &cells, QWidget *root);
    /// The root's frame grown by one point on every side.
    static QRectF visibleContentRect(QWidget *root);
    static bool homeReminderTogglesMounted(QObject *root);
    /// The one content edge the window brand and a page title both start on, as screen x, in a window whose content
    /// view has the screen frame `content`: 25 points right of its left edge (the 1-point frame and the 24-point page
    /// inset). A window wider than 1410 points caps the page column at 1360 points and centres it, brand row and
    /// page alike, so there the edge is the centred column's. Taken from the shell's layout rules themselves, never
    /// from the program's metrics.
    static double contentEdge(const QRectF &content);
    /// The interface pages' edge check: the title lies inside `content` grown by one point, the title's and the
    /// brand's left edges each lie more than 23 and less than 27 points right of the content's left edge (within 2
    /// points of `contentEdge`, 25 points in up to a 1410-point window), and neither is more than 28 points high. A
    /// missing frame fails.
    static bool titleAndBrandOnContentEdge(const QRectF &content, const std::optional<QRectF> &title,
                                           const std::optional<QRectF> &brand);
    static WorkbenchFluidNavigationInputView *navigationInputView(QWidget *root);
    /// The first shown popover of the window.
    static WBContentPopup *visibleContentPopup(QWidget *window);
    static bool showsDarkAppearance(const WorkbenchAppModel &model, QWidget *window);
    static QList<QWidget *> visibleWindows(const QList<QWidget *> &windows);
    /// "qz.home.calendar.day.2031-03-09".
    static QString dayIdentifier(int year, int month, int day);
    /// A frame as the DETAIL lines write it: "Optional((x, y, w, h))", "nil" without one.
    static QString frameText(const std::optional<QRectF> &frame);
    /// The identifiers of the seeded reminders, in order.
    static const QStringList &fixtureReminderIDs();

private:
    static void writeRender(Run &run, QWidget *view, const QString &fileName);
};

} // namespace QuorvelDarireri
