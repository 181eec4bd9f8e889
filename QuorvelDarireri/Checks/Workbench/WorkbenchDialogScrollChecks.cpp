/*
 * Puts one dialog into a window that is never shown and checks, by measuring widgets rather than
 * pixels, that its scroll bars lie over the content, its end can be reached and its footer stays
 * put. The fixture functions build the dialog and keep weak pointers to the parts the script
 * switches or measures. For each appearance and window size, runWith() sets the state, settles the
 * layout, finds the scroll areas and records the results. The same widgets serve the whole run, so
 * each pass first resets the flags, and geometry is read only after a settle that follows the last
 * change.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDialogScrollChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QUuid>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace QuorvelDarireri {

namespace {

constexpr std::chrono::milliseconds kDialogScrollSettle(160);
// Also the key by which runWith() finds the dialog's body among the scroll areas, so it has to
// match the width given to the presentation.
constexpr double kDialogScrollWidth = 470;
constexpr double kDialogScrollMaximumBody = 480;
constexpr std::array<QSize, 3> kDialogScrollViewports{{QSize(960, 600), QSize(1120, 758), QSize(1728, 993)}};

// The scroller style a legacy setting asks for: scroll bars that take a track instead of lying over the content.
class DialogScrollLegacyStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Zero means not transient: a bar shown as needed then takes room beside the viewport.
        // Other hints pass through to the base style.
        if (hint == QStyle::SH_ScrollBar_Transient)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The wanted state of the dialog. Changing a flag has no effect on the widgets until
// applyDialogScrollState() is called.
struct DialogScrollFixtureState
{
    bool longDocument = true;
    bool light = false;
    bool disabled = false;
    // Widgets the script measures, under the keys "last" and "footer". Looking up a key that was
    // not filled gives a null pointer, which dialogScrollFrameIn() turns into an empty rectangle.
    std::map<QString, QPointer<QWidget>> markers;
};

// The dialog's content and the parts the script switches: the independent list and the 30 fields only with the
// long document, the whole stack disabled on demand.
struct DialogScrollFixtureParts
{
    QPointer<QWidget> stack;
    std::vector<QPointer<QWidget>> longOnly;
};

// Builds the content from top to bottom, filling `state.markers` and `parts` on the way. The first
// label and the last item stay out of `longOnly`, so they are what remains of the document in its
// short form.
WorkbenchDialogFrame *makeDialogScrollFixture(DialogScrollFixtureState &state, DialogScrollFixtureParts &parts)
{
    auto *stack = new QWidget;
    auto *column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(new QLabel(QStringLiteral("表单说明"), stack));

    auto *listContent = new QWidget;
    auto *listColumn = new QVBoxLayout(listContent);
    listColumn->setContentsMargins(0, 0, 0, 0);
    // Twelve rows of at least 28 come to 336, far above the list's maximum height of 80, so the
    // list has content to scroll on its own inside the body.
    for (int index = 0; index < 12; ++index) {
        auto *row = new QLabel(QStringLiteral("独立列表 ") + QString::number(index), listContent);
        row->setMinimumHeight(28);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        listColumn->addWidget(row);
    }
    auto *list = new WorkbenchScrollView(listContent, Qt::Vertical, true, stack);
    list->setObjectName(QStringLiteral("qz.check.dialog-scroll.list"));
    list->setMaximumHeight(80);
    column->addWidget(list);
    parts.longOnly.emplace_back(list);
    // Thirty fields of 30 with 29 gaps of 12 take 900 + 348 = 1248, so the long document overflows
    // a body of at most 480 at every window size.
    for (int index = 0; index < 30; ++index) {
        auto *field = new QLabel(QStringLiteral("表单字段 ") + QString::number(index), stack);
        field->setFixedHeight(30);
        column->addWidget(field);
        parts.longOnly.emplace_back(field);
    }
    auto *last = new QLabel(QStringLiteral("最后一项"), stack);
    last->setFixedHeight(32);
    column->addWidget(last);
    state.markers[QStringLiteral("last")] = last;
    parts.stack = stack;

    auto *done = new WBButton(QStringLiteral("完成"), WBButtonStyle(true));
    state.markers[QStringLiteral("footer")] = done;
    return new WorkbenchDialogFrame(
        QStringLiteral("滚动布局验收"), [] {}, stack, {nullptr, done}, WorkbenchDialogFrame::kDefaultMaximumBodyHeight);
}

// Hides or shows the long parts, enables or disables the stack and applies the look to everything
// under `root`. It does not lay anything out, so callers settle before they measure.
void applyDialogScrollState(const DialogScrollFixtureState &state, const DialogScrollFixtureParts &parts, QWidget *root)
{
    for (const QPointer<QWidget> &part : parts.longOnly) {
        if (part)
            part->setVisible(state.longDocument);
    }
    if (parts.stack)
        parts.stack->setEnabled(!state.disabled);
    WorkbenchEnvironmentValues look;
    look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
    look.opacity = 0.7;
    look.backgroundMotion = false;
    look.appearance = state.light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
    WorkbenchEnvironment::apply(root, look);
}

// Direct child widgets only. Layouts and other plain objects are also in children(), and the type
// test is what makes the static_cast valid.
std::vector<QWidget *> dialogScrollChildren(QWidget *view)
{
    std::vector<QWidget *> children;
    for (QObject *child : view->children()) {
        if (child->isWidgetType())
            children.push_back(static_cast<QWidget *>(child));
    }
    return children;
}

// Starts from the children, so `hosting` itself is not a candidate. Hidden areas are included, and
// an outer area comes before one nested in it.
std::vector<QAbstractScrollArea *> dialogScrollAreas(QWidget *hosting)
{
    std::vector<QAbstractScrollArea *> areas;
    for (QWidget *view : WorkbenchDialogScrollChecks::flattened(dialogScrollChildren(hosting))) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(view))
            areas.push_back(area);
    }
    return areas;
}

// Only a QScrollArea holds a document widget; any other kind of scroll area, or null, gives null.
QWidget *dialogScrollDocument(const QAbstractScrollArea *area)
{
    const auto *scroll = qobject_cast<const QScrollArea *>(area);
    return scroll != nullptr ? scroll->widget() : nullptr;
}

// The position and size of `view` in the coordinates of `ancestor`. mapTo() needs a real ancestor,
// so null pointers and unrelated widgets give an empty rectangle of height 0, which the checks
// below test for.
QRect dialogScrollFrameIn(const QWidget *view, const QWidget *ancestor)
{
    if (view == nullptr || ancestor == nullptr || !ancestor->isAncestorOf(view))
        return {};
    return QRect(view->mapTo(ancestor, QPoint(0, 0)), view->size());
}

} // namespace

void WorkbenchDialogScrollChecks::record(bool passed, const QString &title, CheckCounts &counts)
{
    recordCheckResult(passed, QStringLiteral("dialog scrolling: ") + title, counts.checks, counts.failures);
}

// Null entries are skipped. Recursion places a view's whole subtree before its next sibling.
std::vector<QWidget *> WorkbenchDialogScrollChecks::flattened(const std::vector<QWidget *> &views)
{
    std::vector<QWidget *> result;
    for (QWidget *view : views) {
        if (view == nullptr)
            continue;
        result.push_back(view);
        const auto nested = flattened(dialogScrollChildren(view));
        result.insert(result.end(), nested.begin(), nested.end());
    }
    return result;
}

int WorkbenchDialogScrollChecks::scrollerStyle(const QAbstractScrollArea &area)
{
    // Asks the style of the area itself, so a style set on just this area, as runWith() does with
    // the legacy one, changes the answer.
    const bool transient = area.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &area) != 0;
    // With the legacy style, a single direction left at "as needed" is enough for 0; with both
    // directions always off the result is 1 under any style.
    for (const Qt::ScrollBarPolicy policy : {area.verticalScrollBarPolicy(), area.horizontalScrollBarPolicy()}) {
        if (policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && !transient))
            return 0;
    }
    return 1;
}

bool WorkbenchDialogScrollChecks::autohidesScrollers(const QAbstractScrollArea &area)
{
    if (area.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        area.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        return false;
    // A workbench scroll view is judged by its overlay scrollers, one in either direction being
    // enough; the style hint decides only for other areas.
    if (const auto *view = qobject_cast<const WorkbenchScrollView *>(&area))
        return view->overlayScroller(Qt::Vertical) != nullptr || view->overlayScroller(Qt::Horizontal) != nullptr;
    return area.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &area) != 0;
}

// Reads the autoFillBackground flags, not the painted result. The document counts only where the
// area has one.
bool WorkbenchDialogScrollChecks::drawsBackground(const QAbstractScrollArea &area)
{
    const QWidget *document = dialogScrollDocument(&area);
    return area.autoFillBackground() || area.viewport()->autoFillBackground() ||
           (document != nullptr && document->autoFillBackground());
}

int WorkbenchDialogScrollChecks::scrollerKnobStyle(const QAbstractScrollArea &area)
{
    const auto *view = qobject_cast<const WorkbenchScrollView *>(&area);
    const WorkbenchOverlayScrollbars *scroller = view != nullptr ? view->overlayScroller(Qt::Vertical) : nullptr;
    if (scroller == nullptr)
        return 0;
    // The colour is worked out from the palette the scroller stands in, not sampled from a render.
    // A lightness below 0.5 counts as a dark knob.
    const QColor knob = WorkbenchOverlayScrollbars::knobColor(WorkbenchEnvironment::paletteOf(scroller).light());
    return knob.lightnessF() < 0.5 ? 1 : 2;
}

CheckCounts WorkbenchDialogScrollChecks::run()
{
    return runWith(Options{});
}

CheckCounts WorkbenchDialogScrollChecks::runWith(const Options &options)
{
    CheckCounts counts;
    DialogScrollFixtureState state;
    DialogScrollFixtureParts parts;
    // Locals are destroyed in reverse order, so the coordinator and the style, both declared
    // before the window, outlive the widgets that refer to them. setStyle() does not take
    // ownership of a style.
    auto coordinator = std::make_unique<WorkbenchModalCoordinator>();
    DialogScrollLegacyStyle legacyStyle;

    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("qz.check.dialog-scroll.window"));
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->resize(1120, 758);
    auto *windowLayout = new QVBoxLayout(window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    auto *hosting = new QWidget(window.get());
    hosting->setObjectName(QStringLiteral("qz.check.dialog-scroll.root"));
    windowLayout->addWidget(hosting);
    WorkbenchModalEnvironment::setCoordinator(hosting, coordinator.get());
    auto *hostLayout = new QVBoxLayout(hosting);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(new WorkbenchModalHost(*coordinator, hosting));

    WorkbenchDialogFrame *frame = makeDialogScrollFixture(state, parts);
    if (options.plantFrame)
        options.plantFrame(*frame);
    WorkbenchModalCoordinator::Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.width = kDialogScrollWidth;
    presentation.content = frame;
    // The callbacks are inert: a dismissal request does nothing and the dialog keeps reporting
    // itself as presented, so the one presentation can serve every pass.
    presentation.requestDismiss = [] {};
    presentation.isStillPresented = [] { return true; };
    presentation.invalidate = [] {};
    coordinator->present(std::move(presentation));

    // A window that is never shown gets no show event to activate its layouts, so after the wait
    // the layout is forced from the window down. Without this the measurements below could be
    // stale.
    const auto settle = [hosting] {
        CheckWait::settle(kDialogScrollSettle);
        CheckOffscreenLayout::layoutSubtree(hosting->window());
    };

    for (const bool light : {false, true}) {
        state.light = light;
        for (const QSize viewport : kDialogScrollViewports) {
            window->resize(viewport);
            state.longDocument = true;
            state.disabled = false;
            applyDialogScrollState(state, parts, hosting);
            // Names the pass in each title, for example "960×600/false" for the smallest window in
            // the dark appearance.
            const QString prefix = QString::number(viewport.width()) + QChar(0x00D7) +
                                   QString::number(viewport.height()) + QLatin1Char('/') +
                                   (light ? QStringLiteral("true") : QStringLiteral("false"));
            settle();
            if (options.observe)
                options.observe(*hosting, prefix);

            const std::vector<QAbstractScrollArea *> areas = dialogScrollAreas(hosting);
            QScrollArea *body = nullptr;
            for (QAbstractScrollArea *area : areas) {
                // Widths are whole numbers, so a difference below 1 means exactly 470. The first
                // match ends the search; if it is not a QScrollArea, `body` stays null.
                if (std::abs(area->width() - kDialogScrollWidth) < 1) {
                    body = qobject_cast<QScrollArea *>(area);
                    break;
                }
            }
            // Without a body nothing else can be measured, so the pass records this one failure in
            // place of its eight checks and the loop goes on.
            if (body == nullptr || body->widget() == nullptr) {
                record(false, prefix + QStringLiteral(": full-width body exists"), counts);
                continue;
            }
            QWidget *document = body->widget();

            // Exactly two areas are expected, the body and the independent list; a third one fails
            // the check even if it is styled correctly.
            bool shared = areas.size() == 2;
            for (const QAbstractScrollArea *area : areas)
                shared = shared && scrollerStyle(*area) == 1 && autohidesScrollers(*area) && !drawsBackground(*area);
            record(shared, prefix + QStringLiteral(": body and independent list share overlay styling"), counts);

            bool noTrack = !areas.empty();
            for (const QAbstractScrollArea *area : areas) {
                // A viewport as wide as its area leaves no room for a track. The knob must
                // contrast with the appearance: dark (1) on light, light (2) on dark.
                noTrack = noTrack && std::abs(area->viewport()->width() - area->width()) < 1 &&
                          scrollerKnobStyle(*area) == (light ? 1 : 2);
            }
            record(noTrack, prefix + QStringLiteral(": scrollbar takes no document width and follows appearance"),
                   counts);

            const QRect bodyFrame = dialogScrollFrameIn(body, hosting);
            // The body must be centred: in a host 960 wide its left edge belongs at (960 - 470) /
            // 2 = 245, and in one 1120 wide at 325.
            record(std::abs(bodyFrame.x() - (hosting->width() - kDialogScrollWidth) / 2) < 1 &&
                       bodyFrame.height() <= kDialogScrollMaximumBody &&
                       document->height() > body->viewport()->height(),
                   prefix + QStringLiteral(": long document scrolls against the dialog edge"), counts);

            const QRect footerBefore = dialogScrollFrameIn(state.markers[QStringLiteral("footer")], hosting);
            // The furthest scroll offset is the part of the document that does not fit: a document
            // of 1300 in a viewport of 480 would give 820. The footer was measured just before,
            // for comparison afterwards.
            body->verticalScrollBar()->setValue(std::max(document->height() - body->viewport()->height(), 0));
            settle();

            const QWidget *last = state.markers[QStringLiteral("last")];
            const QRect lastFrame = dialogScrollFrameIn(last, body->viewport());
            // Shrinking the rectangle by 1 on each side tolerates a pixel of overhang. The height
            // test rejects the empty rectangle of a missing marker.
            record(last != nullptr && lastFrame.height() > 0 &&
                       body->viewport()->rect().contains(lastFrame.adjusted(1, 1, -1, -1)),
                   prefix + QStringLiteral(": final field can be scrolled fully into view"), counts);
            const QRect footerAfter = dialogScrollFrameIn(state.markers[QStringLiteral("footer")], hosting);
            // The height test matters because two empty rectangles would also compare equal and
            // pass for a footer that did not move.
            record(footerBefore.height() > 0 && footerAfter == footerBefore && hosting->rect().contains(footerAfter),
                   prefix + QStringLiteral(": footer stays fixed and inside the window"), counts);

            state.disabled = true;
            applyDialogScrollState(state, parts, hosting);
            // Nothing takes this style off again, so later passes run all their checks with it.
            // From then on an "as needed" policy anywhere would count as a reserved track.
            for (QAbstractScrollArea *area : areas)
                area->setStyle(&legacyStyle);
            settle();
            bool stillOverlay = true;
            for (const QAbstractScrollArea *area : dialogScrollAreas(hosting))
                stillOverlay = stillOverlay && scrollerStyle(*area) == 1 &&
                               std::abs(area->viewport()->width() - area->width()) < 1;
            record(stillOverlay,
                   prefix + QStringLiteral(": disabled content and style changes cannot restore a reserved track"),
                   counts);

            // Only the first label and the last item stay visible now, so the body has to shrink
            // below 160 and the document has to fit its viewport, with 1 to spare for rounding.
            state.longDocument = false;
            state.disabled = false;
            applyDialogScrollState(state, parts, hosting);
            settle();
            const QWidget *shortDocument = body->widget();
            record(body->height() < 160 && shortDocument != nullptr &&
                       shortDocument->height() <= body->viewport()->height() + 1,
                   prefix + QStringLiteral(": short confirmation shrinks to its content"), counts);
            record(!window->isVisible() && !window->isActiveWindow(),
                   prefix + QStringLiteral(": checks remain offscreen"), counts);
        }
    }

    coordinator->invalidateAll();
    state.markers.clear();
    // The areas drew with the legacy style; they go before it does.
    delete hosting;
    // Carries out deletions still queued with deleteLater(), so that no widget waiting there
    // outlives the local style and coordinator.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->close();
    return counts;
}

} // namespace QuorvelDarireri
