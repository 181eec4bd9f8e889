/*
 * Finds elements of a live widget tree by identifier, reads their frames and texts, and presses,
 * scrolls, waits on and renders what it finds. The frame and text probes filter one bounded walk
 * of widgets and accessible children, and pressing, scrolling and the start-action test build on
 * the frame probe. Frames are global logical coordinates, so they compare directly with the
 * window's own frame. Nothing is cached between calls: a frame is only good until the next layout
 * or event delivery, so callers settle first and probe afterwards.
 */
#include "QuorvelDarireri/Checks/Harness/CheckFakeTrash.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeFixtures.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <unordered_set>

namespace QuorvelDarireri {

namespace {

// Counts distinct objects. The walk stops silently at this number, so an element further on is
// reported as absent, not as an error.
constexpr std::size_t kMaximumVisited = 8192;

// The match is exact and case-sensitive. Object names need not be unique in Qt, so callers have to
// cope with several hits.
bool carries(const QObject *object, const QString &identifier)
{
    return object->objectName() == identifier;
}

/// The element walk: a stack from the root, each object once, its accessible children examined before its child
/// widgets (they are pushed last), at most 8192 objects. A plain widget's accessible children are its child
/// widgets, already pushed; only interfaces of their own add objects.
void walk(QWidget *root, const std::function<void(QObject *)> &visit)
{
    if (root == nullptr)
        return;
    // Raw pointers wait here while visit runs, so a visitor must not delete or reparent anything.
    std::vector<QObject *> stack{root};
    std::unordered_set<QObject *> visited;
    while (!stack.empty()) {
        QObject *object = stack.back();
        stack.pop_back();
        if (visited.size() >= kMaximumVisited)
            return;
        // An object can be pushed twice, as a child widget and as an accessible child. Dropping
        // the repeat keeps texts from doubling and ends any cycle.
        if (!visited.insert(object).second)
            continue;
        visit(object);
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget != nullptr) {
            for (QObject *child : widget->children())
                if (child->isWidgetType())
                    stack.push_back(child);
        }
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
        // The exact type is compared on purpose: a class derived from QAccessibleWidget may expose
        // children of its own and must go on to the loop below. The null test has to come first,
        // because typeid of a dereferenced null pointer throws.
        if (interface != nullptr && widget != nullptr && typeid(*interface) == typeid(QAccessibleWidget))
            continue;
        if (interface == nullptr)
            continue;
        for (int index = 0; index < interface->childCount(); ++index) {
            QAccessibleInterface *child = interface->child(index);
            // Accessible children without a QObject behind them have no object name to match, so
            // they are passed over.
            if (child != nullptr && child->isValid() && child->object() != nullptr)
                stack.push_back(child->object());
        }
    }
}

std::optional<QRectF> frameOf(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr || !widget->isVisible())
        return std::nullopt;
    // Visibility here ignores clipping: an element scrolled out of its viewport still yields its
    // full frame, which is what lets a caller see that it lies outside the window.
    const QRectF frame(QPointF(widget->mapToGlobal(QPoint())), QSizeF(widget->size()));
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    return frame;
}

QString number(double value)
{
    // The shortest fixed-point text that reads back to the same value, always with a fractional part (80.0, not
    // 8e+01).
    std::array<char, 400> buffer{};
    // Without a precision argument to_chars gives the shortest text that round-trips, whatever the
    // locale. The buffer is ample, as the largest double takes 309 digits in fixed form.
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer.data(), int(end - buffer.data()))
                                        : QString::number(value, 'g', 17);
    // 80 comes out as "80" and becomes "80.0", while 12.5 is left alone. Infinities and NaN get no
    // suffix.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

double SpaceCleaningWorkspaceChecks::timeScale()
{
    return CheckWait::timeScale();
}

std::optional<QRectF> SpaceCleaningWorkspaceChecks::workspaceElementFrame(const QString &identifier, QWidget *root)
{
    std::optional<QRectF> best;
    walk(root, [&](QObject *object) {
        if (!carries(object, identifier))
            return;
        const std::optional<QRectF> frame = frameOf(object);
        // The strict comparison keeps the first of equals: 40 by 20 followed by 100 by 8 are both
        // 800, so the first stays.
        if (frame && (!best || frame->width() * frame->height() > best->width() * best->height()))
            best = frame;
    });
    return best;
}

QString SpaceCleaningWorkspaceChecks::workspaceElementText(const QString &identifier, QWidget *root)
{
    QStringList texts;
    walk(root, [&](QObject *object) {
        if (!carries(object, identifier))
            return;
        if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object)) {
            // Both strings are added even when empty, so a name "Start" without a value reads
            // "Start " with a trailing blank. Hidden elements contribute as well, since no frame
            // is asked for here.
            texts.append(interface->text(QAccessible::Name));
            texts.append(interface->text(QAccessible::Value));
        }
    });
    return texts.join(QLatin1Char(' '));
}

std::vector<QAbstractScrollArea *> SpaceCleaningWorkspaceChecks::visibleScrollSurfaces(QWidget *root)
{
    std::vector<QAbstractScrollArea *> surfaces;
    if (root == nullptr)
        return surfaces;
    std::vector<QWidget *> stack{root};
    while (!stack.empty()) {
        QWidget *widget = stack.back();
        stack.pop_back();
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
            const QWidget *clip = area->viewport();
            // Comparing windows leaves out areas in a child dialog, which is a QObject child but a
            // window of its own.
            if (area->window() == root->window() && area->isVisible() && scrollDocumentBounds(area) &&
                clip != nullptr && clip->width() > 0 && clip->height() > 0)
                surfaces.push_back(area);
        }
        // The descent goes on below an area already taken, so nested areas are found too, each
        // after the one that contains it.
        for (QObject *child : widget->children())
            if (child->isWidgetType())
                stack.push_back(static_cast<QWidget *>(child));
    }
    return surfaces;
}

std::optional<QRectF> SpaceCleaningWorkspaceChecks::scrollDocumentBounds(const QAbstractScrollArea *surface)
{
    if (surface == nullptr || surface->viewport() == nullptr)
        return std::nullopt;
    // This case must come first, as a QScrollArea is also a QAbstractScrollArea. The rectangle is
    // in the page's own coordinates and does not move with the scroll offset.
    if (const auto *page = qobject_cast<const QScrollArea *>(surface))
        return page->widget() != nullptr ? std::optional<QRectF>(QRectF(page->widget()->rect())) : std::nullopt;
    // A list, table or text view scrolls content of its own: the viewport plus what lies beyond it either way.
    const QSize viewport = surface->viewport()->size();
    // A viewport 300 high whose vertical bar ends at 500 gives a height of 800.
    return QRectF(0, 0, viewport.width() + surface->horizontalScrollBar()->maximum(),
                  viewport.height() + surface->verticalScrollBar()->maximum());
}

bool SpaceCleaningWorkspaceChecks::isStartActionInsideWindow(QWidget *root, QWidget *window)
{
    const std::optional<QRectF> start = workspaceElementFrame(QStringLiteral("space-cleaning-start"), root);
    return start && containsRect(screenFrame(window), *start);
}

void SpaceCleaningWorkspaceChecks::scrollPreparationToEnd(QWidget *root, QWidget *window)
{
    const std::vector<QAbstractScrollArea *> surfaces = visibleScrollSurfaces(root);
    if (surfaces.empty())
        return;
    // Qt's documents run downward: the end of the page is the largest offset.
    QScrollBar *bar = surfaces.front()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The wait's answer is dropped: if the start action never comes into view this merely uses up
    // the deadline, and the caller has to test for it.
    waitForWorkspaceCondition(window, [root, window] { return isStartActionInsideWindow(root, window); });
}

bool SpaceCleaningWorkspaceChecks::pressWorkspaceElement(const QString &identifier, QWidget *root)
{
    const std::optional<QRectF> frame = workspaceElementFrame(identifier, root);
    if (!frame || root == nullptr)
        return false;
    QWidget *window = root->window();
    QWindow *handle = window != nullptr ? window->windowHandle() : nullptr;
    if (handle == nullptr)
        return false;
    const QPointF global = frame->center();
    // The event goes to the window, not to the element, so whatever widget lies on top at this
    // point receives it, as with a real pointer.
    const QPointF local = QPointF(window->mapFromGlobal(global.toPoint()));
    auto *press =
        new QMouseEvent(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    auto *release =
        new QMouseEvent(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The release waits in the queue while the press is handled now, as a real click arrives.
    QCoreApplication::postEvent(handle, release);
    // Posting comes before sending so that a press handler running its own event loop still gets
    // its release. The queue owns the posted event, whereas sendEvent leaves ownership here, hence
    // the delete.
    QCoreApplication::sendEvent(handle, press);
    delete press;
    // True means the press was delivered. The release is still queued, so a click takes effect
    // only once the caller runs events.
    return true;
}

void SpaceCleaningWorkspaceChecks::captureWorkspaceScreenshot(QWidget *view, const QString &fileName,
                                                              const QStringList &arguments)
{
    CheckWait::settle(std::chrono::milliseconds(100));
    writeFixtureRender(view, fileName, arguments);
}

bool SpaceCleaningWorkspaceChecks::waitForWorkspaceCondition(QWidget *window, const std::function<bool()> &condition)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(static_cast<std::int64_t>(2000 * timeScale()));
    // Only the deadline is stretched: with a time scale of 2 it becomes 4 s, while this minimum
    // stays at 320 ms.
    const auto minimum = start + std::chrono::milliseconds(320);
    while (true) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (window != nullptr)
            window->repaint();
        // The condition may be asked many times, so it should be cheap and free of side effects.
        if (Clock::now() >= minimum && condition())
            return true;
        CheckWait::settle(std::chrono::milliseconds(30));
        if (Clock::now() >= deadline)
            return condition();
    }
}

QRectF SpaceCleaningWorkspaceChecks::screenFrame(const QWidget *widget)
{
    if (widget == nullptr)
        return {};
    return QRectF(QPointF(widget->mapToGlobal(QPoint())), QSizeF(widget->size()));
}

QString SpaceCleaningWorkspaceChecks::rectText(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

QString SpaceCleaningWorkspaceChecks::optionalRectText(const std::optional<QRectF> &rect)
{
    return rect ? QStringLiteral("Optional(") + rectText(*rect) + QStringLiteral(")") : QStringLiteral("nil");
}

// Unlike QRectF::contains, this accepts an empty inner rectangle that lies within the edges.
bool SpaceCleaningWorkspaceChecks::containsRect(const QRectF &outer, const QRectF &inner)
{
    // Shared edges count as inside.
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top() &&
           inner.bottom() <= outer.bottom();
}

std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>
SpaceCleaningWorkspaceChecks::makeWorkspaceTrash(std::filesystem::path root, std::filesystem::path destination)
{
    // The cleaning suite's fixture Trash, refusing with this suite's own error.
    auto trash = SpaceCleaningFixtureTrash::make(std::move(root), std::move(destination));
    trash->refuse = [](const ZazovoruVoda::SpaceCleaningURL &) { throw FixtureError(); };
    return trash;
}

} // namespace QuorvelDarireri
