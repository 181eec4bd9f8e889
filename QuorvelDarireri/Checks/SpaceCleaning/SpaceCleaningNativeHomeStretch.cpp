#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeRun.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <cmath>
#include <cstdio>

namespace QuorvelDarireri {

namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;
using ZazovoruVoda::WorkbenchRoute;

namespace {

QRectF screenRectangle(const QWidget *widget)
{
    return QRectF(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The page's real scroller: the shown scroll area with the largest area under the root, the first on a tie.
QAbstractScrollArea *pageScroller(QWidget *root)
{
    QAbstractScrollArea *largest = nullptr;
    double largestArea = -1;
    for (QWidget *widget : Probes::accessibilityElements(root)) {
        auto *scroll = qobject_cast<QAbstractScrollArea *>(widget);
        if (scroll == nullptr || !scroll->isVisible())
            continue;
        const double area = double(scroll->width()) * double(scroll->height());
        if (area > largestArea) {
            largest = scroll;
            largestArea = area;
        }
    }
    return largest;
}

// Overlay means the workbench's own thin scrollers over the content and Qt's track-taking bars kept off.
bool usesOverlayScrollers(const QAbstractScrollArea *scroll)
{
    const auto *view = qobject_cast<const WorkbenchScrollView *>(scroll);
    if (view == nullptr)
        return false;
    const bool hasOverlay = view->overlayScroller(Qt::Vertical) || view->overlayScroller(Qt::Horizontal);
    return hasOverlay && view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
           view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && !view->verticalScrollBar()->isVisible() &&
           !view->horizontalScrollBar()->isVisible();
}

std::optional<Layout::ScrollerReading> readScroller(const QAbstractScrollArea *scroll)
{
    if (scroll == nullptr)
        return std::nullopt;
    Layout::ScrollerReading reading;
    reading.bounds = screenRectangle(scroll);
    reading.clip = screenRectangle(scroll->viewport());
    if (const auto *area = qobject_cast<const QScrollArea *>(scroll); area && area->widget())
        reading.document = screenRectangle(area->widget());
    reading.overlay = usesOverlayScrollers(scroll);
    return reading;
}

QString frameText(const Layout::Frame &frame)
{
    if (!frame)
        return QStringLiteral("none");
    return QStringLiteral("(%1, %2, %3, %4)").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
}

QString scrollerText(const std::optional<Layout::ScrollerReading> &reading)
{
    if (!reading)
        return QStringLiteral("none");
    return QStringLiteral("bounds=") + frameText(reading->bounds) + QStringLiteral(" clip=") +
           frameText(reading->clip) + QStringLiteral(" document=") + frameText(reading->document) +
           QStringLiteral(" overlay=") + (reading->overlay ? QStringLiteral("true") : QStringLiteral("false"));
}

WorkbenchContextModel *contextModel(const WorkbenchAppModel &model)
{
    const auto context = checkWorkbenchModule<WorkbenchContextModule>(model);
    return context ? &context->model() : nullptr;
}

// Today in the calendar model's own calendar, as the day cells name themselves.
QString todayKey(const CalendarModel &calendar)
{
    const auto parts = calendar.calendar().components(ZazovoruVoda::Date::now());
    if (!parts || !parts->year || !parts->month || !parts->day)
        return {};
    char key[32];
    std::snprintf(key, sizeof key, "%04d-%02d-%02d", int(*parts->year), int(*parts->month), int(*parts->day));
    return QString::fromLatin1(key);
}

} // namespace

// The home page keeps its cards and its overlay scroller through the city modal; the home cards keep their
// material; evidence of the home and calendar pages at two window sizes.
void spaceCleaningHomeStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    WorkbenchAppModel &app = *run.appModel;
    const Layout::FrameOf frameOf = Probes::frameLookup(root);

    const QStringList cards = {QStringLiteral("qz.page.home"), QStringLiteral("qz.home.reminders"),
                               QStringLiteral("qz.home.calendar"), QStringLiteral("home-device-detail")};
    const std::vector<Layout::Frame> cardsBefore = Layout::framesOf(cards, frameOf);
    QAbstractScrollArea *scroller = pageScroller(root);
    bool allCards = true;
    for (const Layout::Frame &frame : cardsBefore)
        allCards = allCards && frame.has_value();
    run.record(scroller != nullptr && allCards,
               QStringLiteral("production home exposes its card boundaries and real page scroller before a city "
                              "modal"));
    const std::optional<Layout::ScrollerReading> before = readScroller(scroller);
    const Layout::Frame clipBefore = before ? Layout::Frame(before->clip) : std::nullopt;
    const Layout::Frame documentBefore = before ? before->document : std::nullopt;
    if (scroller != nullptr) {
        run.record(before->overlay && std::abs(before->clip.width() - before->bounds.width()) < 1,
                   QStringLiteral("home's real overlay scrollbar reserves no horizontal document width"));
        // What a system setting of always-shown scroll bars asks of every scroll area.
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        CheckWait::untilLaidOut(window, [&] { return usesOverlayScrollers(scroller); });
        const auto now = readScroller(scroller);
        run.record(now->overlay && Layout::matchesClipWidth(clipBefore, *now).value_or(false),
                   QStringLiteral("a system-style legacy scrollbar change is restored to overlay without changing "
                                  "the page clip width"));
    }

    WorkbenchContextModel *context = contextModel(app);
    if (context == nullptr)
        throw SpaceCleaningFixtureError("the fixture workbench has no context module");
    context->setShowWeather(true);
    CheckWait::untilLaidOut(window, [&] {
        return Probes::accessibilityFrame(QStringLiteral("context-weather-dialog"), root) &&
               app.modals().isPresenting();
    });
    run.record(Probes::accessibilityFrame(QStringLiteral("context-weather-dialog"), root) &&
                   Probes::accessibilityFrame(QStringLiteral("context-city-search"), root) &&
                   Probes::accessibilityFrame(QStringLiteral("context-city-results"), root),
               QStringLiteral("opening the production weather picker presents search and a city list in the shared "
                              "modal"));
    const bool keepsEdges =
        Layout::keepsScrollEdges(readScroller(scroller), clipBefore, documentBefore).value_or(false);
    if (!keepsEdges)
        printCheckDetail(QStringLiteral("city modal page scroller before=") + scrollerText(before) +
                         QStringLiteral(" during=") + scrollerText(readScroller(scroller)));
    run.record(keepsEdges, QStringLiteral("opening a city modal keeps the actual home document and clip edges fixed "
                                          "without reserving scrollbar space"));
    run.image(QStringLiteral("home-city-modal-overlay"));
    app.modals().requestDismissTopmost();
    CheckWait::untilLaidOut(window, [&] {
        return !app.modals().isPresenting() && !context->showWeather() &&
               Probes::accessibilityFrame(QStringLiteral("qz.page.home"), root);
    });
    const bool restored = Layout::framesShareEdges(cards, cardsBefore, frameOf, Layout::rightOf, Layout::bottomOf);
    if (!restored)
        for (int index = 0; index < cards.size(); ++index)
            printCheckDetail(QStringLiteral("city modal card ") + cards[index] + QStringLiteral(" before=") +
                             frameText(cardsBefore[std::size_t(index)]) + QStringLiteral(" after=") +
                             frameText(frameOf(cards[index])));
    run.record(restored, QStringLiteral("closing the city modal restores identical home card positions and left/right "
                                        "boundaries"));

    // The home cards' own hover is one white tint over the whole card: the material under it is judged unchanged
    // when the hovered picture is exactly the unhovered one under that tint, so a second border, another
    // background or material, or another tint is a visible change.
    for (const QString &card : {QStringLiteral("home-device-detail"), QStringLiteral("home-network-detail")})
        run.record(
            Probes::probeHover(card, root, run.evidenceFolder(), false, {}, Probes::homeCardHoverTint(card, root)),
            card + QStringLiteral(" retains its full compact card material on actual OS hover"));
    const QString readings = Probes::accessibilityText(QStringLiteral("home-device-detail"), root, false);
    run.record(readings.contains(QStringLiteral("CPU")) && readings.contains(QStringLiteral("GPU")) &&
                   readings.contains(QStringLiteral("内存")),
               QStringLiteral("home's single device-card action exposes the real visible readings instead of "
                              "replacing them with a generic action name"));

    // The AI provider cards are whole-card buttons on the page's own card surface: a hover adds no second border
    // or background of its own.
    app.navigate(WorkbenchRoute::ai);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("qz.ai.provider.codex"), root));
    for (const QString &card : {QStringLiteral("qz.ai.provider.codex"), QStringLiteral("qz.ai.provider.claude")})
        run.record(Probes::probeHover(card, root, run.evidenceFolder(), false, {}),
                   card + QStringLiteral(" does not gain a second hover border or card background"));

    app.navigate(WorkbenchRoute::overview);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("home-open-cleaning"), root));
    run.image(QStringLiteral("home-window"));

    app.navigate(WorkbenchRoute::calendar);
    run.calendar->showToday();
    const QString day = QStringLiteral("qz.calendar.day.") + todayKey(*run.calendar);
    CheckWait::untilLaidOut(window, Probes::shows(day, root));
    run.record(Probes::probeHover(day, root, run.evidenceFolder(), true, {}),
               QStringLiteral("calendar's selected day retains distinct hover feedback"));

    for (const SpaceCleaningViewport &viewport : {kSpaceCleaningViewports[0], kSpaceCleaningViewports[2]}) {
        run.setContentSize(viewport.size);
        CheckWait::untilLaidOut(window, Probes::hasContentSize(root, viewport.size));
        run.image(QStringLiteral("calendar-") + viewportLabel(viewport));
        app.navigate(WorkbenchRoute::overview);
        CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("qz.home.calendar"), root));
        run.image(QStringLiteral("home-") + viewportLabel(viewport));
        app.navigate(WorkbenchRoute::calendar);
        CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("qz.calendar.workspace"), root));
    }
}

} // namespace QuorvelDarireri
