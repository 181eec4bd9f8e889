/*
 * Drives the device page through a fixed series of mounts at three window sizes and measures what
 * is shown through the accessibility tree. `run` saves the model and window state, puts in the
 * default dashboard layout, and for each size sets a detail, waits until the expected elements
 * have usable frames, and hands the content view to a check function that records into the shared
 * `CheckCounts`. The lookups rest on `walk`, which goes over the children gathered by
 * `accessibilityChildren`. The saved state is put back after the loop, so the order of save,
 * mount, check and restore matters.
 */
#include "QuorvelDarireri/Checks/Device/DeviceDetailLayoutChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QFontMetricsF>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

namespace QuorvelDarireri::DeviceDetailLayoutChecks {

namespace {

// Bounds each search from the content view. When it is reached the walk simply ends, and the
// search answers with what it has met so far.
constexpr int kWalkLimit = 8192;

// Flushes after the line, so the text is not left in the buffer if the process ends abruptly
// later.
void detailLayoutWriteLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
// Counts the descendants of one card; the caller adds one for the card's own element.
constexpr int kTextWalkLimit = 2048;

// A null widget gives a null element, which `walk` skips, so a search under a null root finds
// nothing instead of crashing.
QAccessibleInterface *elementOf(QWidget *widget)
{
    return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

/// The frame of an element when it is a positive, finite rectangle.
Frame usableFrame(QAccessibleInterface *element)
{
    // An element of zero width or height counts as having no frame. A widget that exists but has
    // not been laid out to a size is therefore treated like an absent one, and that keeps the
    // readiness conditions waiting.
    const QRectF frame = QRectF(element->rect());
    if (!(frame.width() > 0) || !(frame.height() > 0) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()))
        return std::nullopt;
    return frame;
}

/// Depth first from `start`, the last pushed first, each element once, at most `limit` of them; `visit` answers
/// false to end the walk.
void walk(QAccessibleInterface *start, int limit, const std::function<bool(QAccessibleInterface *)> &visit)
{
    // An explicit stack stands in for recursion, so a deep tree costs heap memory and not call
    // stack.
    std::vector<QAccessibleInterface *> pending{start};
    std::set<QAccessibleInterface *> visited;
    while (!pending.empty()) {
        QAccessibleInterface *element = pending.back();
        pending.pop_back();
        // Null and invalid elements are dropped before the limit is looked at and do not count
        // towards it.
        if (element == nullptr || !element->isValid())
            continue;
        if (int(visited.size()) >= limit)
            return;
        // The same element can be reached by more than one path, since an interface may list it
        // again. The set stops a second visit and also ends any cycle.
        if (!visited.insert(element).second)
            continue;
        // A false answer ends the whole walk, not just this branch.
        if (!visit(element))
            return;
        // Children are pushed in order and taken from the back, so the last child's subtree is
        // finished before the one before it starts. "First met" in the searches means first in
        // this order.
        for (QAccessibleInterface *child : accessibilityChildren(element))
            pending.push_back(child);
    }
}

// The workbench window wraps its content in its own frame, so measuring starts at the inner view.
// For any other window the window itself is the content, and a null result is left for `run` to
// reject.
QWidget *contentViewOf(QWidget *window)
{
    if (auto *host = qobject_cast<WorkbenchCancelWindow *>(window))
        return host->contentView();
    return window;
}

// Null when the workbench has no device module. The pointer does not own the model, so it must not
// be used beyond the module's life.
DeviceStatusModel *deviceModelOf(WorkbenchAppModel &model)
{
    const auto module = checkWorkbenchModule<DeviceStatusModule>(model);
    return module ? &module->model() : nullptr;
}

void setContentSize(QWidget *window, QWidget *content, const QSize &size)
{
    // The difference between window and content is kept across the resize. With a window of
    // 1120×800 around a content of 1120×758 the chrome is 0×42, so asking for 960×720 resizes the
    // window to 960×762. Both sizes must be current when this is read.
    const QSize chrome = window->size() - content->size();
    window->resize(size + chrome);
    // The window system may answer later; the layout follows the size asked for at once.
    if (QLayout *layout = window->layout())
        layout->activate();
}

void layOut(QWidget *content)
{
    // Delivers the layout requests still queued for any object first, so nested views have
    // reported their new size hints before the content's own layout is activated.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (content != nullptr)
        if (QLayout *layout = content->layout())
            layout->activate();
}

} // namespace

const std::vector<WindowLayout> &windowLayouts()
{
    // The widths are listed and not computed, because they do not follow the window evenly: 1120 −
    // 1070 and 960 − 910 both leave 50, while 1728 − 1360 leaves 368.
    static const std::vector<WindowLayout> layouts = {
        {QSize(1120, 758), 1070, QStringLiteral("1120×758")},
        {QSize(960, 720), 910, QStringLiteral("960×720")},
        {QSize(1728, 993), 1360, QStringLiteral("1728×993")},
    };
    return layouts;
}

std::vector<QAccessibleInterface *> accessibilityChildren(QAccessibleInterface *element)
{
    std::vector<QAccessibleInterface *> children;
    if (element == nullptr)
        return children;
    // Child widgets are gathered from the object tree as well, because an accessible interface is
    // free to expose only its own items and leave some widgets out.
    QObject *object = element->object();
    if (object != nullptr && object->isWidgetType()) {
        for (QWidget *child :
             static_cast<QWidget *>(object)->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Separate windows (menus, popups) parented to a view are not part of its tree.
            if (!child->isWindow())
                if (QAccessibleInterface *childElement = elementOf(child))
                    children.push_back(childElement);
        }
    }
    // Marks where the widget part ends. Later entries are compared with that part only; repeats
    // among the interface's own children are left to the visited set in `walk`.
    const std::size_t widgets = children.size();
    const int count = element->childCount();
    for (int index = 0; index < count; ++index) {
        QAccessibleInterface *child = element->child(index);
        if (child == nullptr)
            continue;
        // The end position is worked out anew for each child, because `push_back` may move the
        // vector's storage and invalidate earlier iterators.
        if (std::find(children.begin(), children.begin() + std::ptrdiff_t(widgets), child) ==
            children.begin() + std::ptrdiff_t(widgets))
            children.push_back(child);
    }
    return children;
}

Frame accessibilityFrame(const QString &identifier, QWidget *root)
{
    // The walk never stops early, since a larger match may still come. With matches of 100×5 and
    // then 100×20 the areas are 500 and 2000 and the second wins; the strict comparison leaves an
    // equal area with the earlier one.
    Frame best;
    walk(elementOf(root), kWalkLimit, [&](QAccessibleInterface *element) {
        if (deviceAccessibleIdentifier(element) == identifier)
            if (const Frame frame = usableFrame(element))
                if (!best || frame->width() * frame->height() > best->width() * best->height())
                    best = frame;
        return true;
    });
    return best;
}

std::optional<QAccessible::Role> accessibilityRole(const QString &identifier, QWidget *root)
{
    std::optional<QAccessible::Role> role;
    walk(elementOf(root), kWalkLimit, [&](QAccessibleInterface *element) {
        // An element with the identifier but without a role is passed over and the search goes on.
        // No usable frame is asked for here, unlike in `accessibilityFrame`.
        if (deviceAccessibleIdentifier(element) == identifier && element->role() != QAccessible::NoRole) {
            role = element->role();
            return false;
        }
        return true;
    });
    return role;
}

std::vector<QRectF> cardFrames(const QStringList &identifiers, QWidget *root)
{
    std::vector<QRectF> frames;
    // Identifiers without a frame leave no gap, so a shorter result no longer lines up with the
    // list. Callers compare the sizes before they index into it.
    for (const QString &identifier : identifiers)
        if (const Frame frame = accessibilityFrame(identifier, root))
            frames.push_back(*frame);
    return frames;
}

double glyphHeight(const QString &text, double size)
{
    QFont font = QApplication::font();
    // `setPixelSize` needs a value above zero, hence the lower bound of 1. The fraction of the
    // measured height is rounded up, so 15.4 becomes 16.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return std::ceil(QFontMetricsF(font).size(Qt::TextSingleLine, text).height());
}

bool linkedRowFills(const QRectF &button, const QRectF &peer, double half)
{
    // The peer must be the left card. With a half of 529 and a peer starting at 100, the peer ends
    // at 629 and the button has to start at 641, give or take less than 1; swapped cards fail the
    // gap test.
    return std::abs(button.width() - half) < 1.5 && std::abs(peer.width() - half) < 1.5 &&
           std::abs(button.left() - (peer.left() + peer.width()) - 12) < 1 && std::abs(button.top() - peer.top()) < 1 &&
           std::abs((button.top() + button.height()) - (peer.top() + peer.height())) < 1;
}

bool staticTextStaysInside(const QStringList &identifiers, QWidget *root)
{
    // An empty list passes, as there is no card to refuse.
    for (const QString &identifier : identifiers) {
        const Frame card = accessibilityFrame(identifier, root);
        if (!card)
            return false;
        // The frame above belongs to the largest match and this element is the first match, so the
        // identifier has to be unique under the root for both to describe the same card.
        QAccessibleInterface *cardElement = nullptr;
        walk(elementOf(root), kWalkLimit, [&](QAccessibleInterface *element) {
            if (deviceAccessibleIdentifier(element) == identifier) {
                cardElement = element;
                return false;
            }
            return true;
        });
        if (cardElement == nullptr)
            return false;
        std::vector<QRectF> texts;
        // The card's own element is the walk's first and holds no text; the limit counts its descendants.
        walk(cardElement, kTextWalkLimit + 1, [&](QAccessibleInterface *element) {
            if (element != cardElement && element->role() == QAccessible::StaticText)
                if (const Frame frame = usableFrame(element))
                    texts.push_back(*frame);
            return true;
        });
        // A card without measurable text fails, so a card that lost its labels cannot pass for
        // want of anything to compare.
        if (texts.empty())
            return false;
        const QRectF allowed = card->adjusted(-1, -1, 1, 1);
        for (const QRectF &text : texts)
            if (text.left() < allowed.left() || text.top() < allowed.top() || text.right() > allowed.right() ||
                text.bottom() > allowed.bottom())
                return false;
    }
    return true;
}

bool waitForMount(QWidget *contentView, const std::function<bool()> &ready, std::chrono::milliseconds timeout)
{
    const bool held = CheckWait::until(
        [contentView, &ready] {
            // Laying out comes before each evaluation, so `ready` reads frames that reflect the
            // pending changes and not the previous mount.
            layOut(contentView);
            return ready();
        },
        timeout);
    if (!held)
        return false;
    // The mount is judged once more after a short settle, so a frame that only held for one pass is not taken.
    CheckWait::settle(std::chrono::milliseconds(30));
    layOut(contentView);
    return true;
}

QString numberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // `to_chars` writes no terminating zero, so the length comes from the returned pointer.
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // 1070 becomes "1070.0" and 128.25 stays as it is. An exponent, as in "1e+05" for 100000, and
    // the words "nan" and "inf" are left without the suffix.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

QString frameText(const Frame &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    return QStringLiteral("(") + numberText(frame->x()) + QStringLiteral(", ") + numberText(frame->y()) +
           QStringLiteral(", ") + numberText(frame->width()) + QStringLiteral(", ") + numberText(frame->height()) +
           QStringLiteral(")");
}

QString framesText(const std::vector<QRectF> &frames)
{
    QStringList parts;
    for (const QRectF &frame : frames)
        parts << frameText(frame);
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

CheckCounts run(WorkbenchAppModel &model, QWidget *window)
{
    CheckCounts counts;
    QWidget *content = window != nullptr ? contentViewOf(window) : nullptr;
    DeviceStatusModel *device = deviceModelOf(model);
    // Nothing has been changed yet at this point, so returning here needs no restore. Sampling is
    // refused because changing values could alter the page between two measurements.
    if (content == nullptr || device == nullptr || device->isSampling() || model.modals().isPresenting()) {
        counts.record(false,
                      QStringLiteral("device detail layout fixture is mounted, service-disabled and has no modal"));
        return counts;
    }

    // All four values are read before the first change; the end of the function needs them to put
    // the state back.
    const QRect savedFrame = window->geometry();
    const ZazovoruVoda::WorkbenchRoute savedRoute = model.route();
    const std::optional<ZazovoruVoda::DeviceCardID> savedDetail = model.deviceDetail();
    const ZazovoruVoda::DeviceDashboardLayout savedLayout = device->dashboardLayout();
    ZazovoruVoda::DeviceDashboardLayout standard;
    standard.schemaVersion = ZazovoruVoda::DeviceDashboardLayout::kCurrentSchemaVersion;
    standard.cards = ZazovoruVoda::DeviceDashboardLayout::defaultCards();
    if (!(savedLayout == standard))
        device->applyLayout(standard);

    using ZazovoruVoda::DeviceCardID;
    // No detail means the dashboard. The wait's answer is not used: after a timeout the checks
    // that follow measure whatever is there and record the failures themselves.
    const auto mount = [&model, content](std::optional<DeviceCardID> detail, const std::function<bool()> &ready) {
        model.setDeviceDetail(detail);
        model.navigate(ZazovoruVoda::WorkbenchRoute::device);
        waitForMount(content, ready);
    };
    const auto found = [content](const QString &identifier) {
        return accessibilityFrame(identifier, content).has_value();
    };
    // At a width of 1070 three cards of about 348.67 plus two gaps of 12 add up to 1070. The list
    // must not be empty, because the unsigned size minus one would wrap.
    const auto spans = [content](const QStringList &identifiers, double width) {
        const std::vector<QRectF> frames = cardFrames(identifiers, content);
        if (frames.size() != std::size_t(identifiers.size()))
            return false;
        double sum = 12.0 * double(frames.size() - 1);
        for (const QRectF &frame : frames)
            sum += frame.width();
        return std::abs(sum - width) <= 2;
    };
    const auto noticeReady = [content](const QString &identifier, double width) {
        const Frame frame = accessibilityFrame(identifier, content);
        return frame && std::abs(frame->width() - width) <= 1.5;
    };

    for (const WindowLayout &layout : windowLayouts()) {
        // The restore below is plain code after this loop, so leaving the function from inside it
        // would keep the suite's layout, route and window size.
        setContentSize(window, content, layout.contentSize);
        const double W = layout.contentWidth;
        mount(std::nullopt, [&found] {
            return found(QStringLiteral("qz.device.capacity.memory.bar")) &&
                   found(QStringLiteral("qz.device.capacity.storage.bar"));
        });
        checkDashboardCapacity(counts, content, layout);
        for (const auto &[card, page] : {std::pair{DeviceCardID::cpu, QStringLiteral("cpu")},
                                         std::pair{DeviceCardID::thermal, QStringLiteral("thermal")},
                                         std::pair{DeviceCardID::storage, QStringLiteral("storage")}}) {
            const QStringList identifiers = detailCardIdentifiers(page);
            mount(card, [&spans, identifiers, W] { return spans(identifiers, W); });
            checkDetailCards(counts, content, layout, page);
        }
        mount(DeviceCardID::profile,
              [&noticeReady, W] { return noticeReady(QStringLiteral("device-detail-profile-notice"), W); });
        checkNotice(counts, content, layout, QStringLiteral("profile"));
        checkCoreComposition(counts, content, layout);
        mount(DeviceCardID::storage,
              [&noticeReady, W] { return noticeReady(QStringLiteral("device-detail-storage-notice"), W); });
        checkNotice(counts, content, layout, QStringLiteral("storage"));
        // The storage detail is mounted again with a different condition: the notice being wide
        // enough does not show that the action has a frame yet.
        mount(DeviceCardID::storage, [&found] {
            return found(QStringLiteral("device-detail-open-cleaning")) &&
                   found(QStringLiteral("qz.page.device.storage"));
        });
        checkCleaningAction(counts, content, layout, true);
        // Waits for the memory page's own identifier, because the check that follows expects
        // something to be absent and would pass trivially on a page that has not appeared.
        mount(DeviceCardID::memory, [&found] { return found(QStringLiteral("qz.page.device.memory")); });
        checkCleaningAction(counts, content, layout, false);
        mount(DeviceCardID::network, [&found] { return found(QStringLiteral("device-network-interface-picker")); });
        checkNetworkPage(counts, content, layout);
    }

    detailLayoutWriteLine("Device detail layout checks: " + std::to_string(counts.checks - counts.failures) + "/" +
                          std::to_string(counts.checks) + " passed");

    // The layout goes back before the detail and the route, and the window frame comes last, when
    // nothing more is measured.
    if (!(device->dashboardLayout() == savedLayout))
        device->applyLayout(savedLayout);
    model.setDeviceDetail(savedDetail);
    model.navigate(savedRoute);
    window->setGeometry(savedFrame);
    return counts;
}

} // namespace QuorvelDarireri::DeviceDetailLayoutChecks
