#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeFixtures.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowStacking.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWidget>
#include <cmath>

namespace QuorvelDarireri::SpaceCleaningNativeProbes {

using namespace std::chrono_literals;
using SpaceCleaningNativeLayout::Frame;

namespace {

bool carries(const QWidget *widget, const QString &identifier)
{
    return widget->objectName() == identifier;
}

Frame frameOf(const QWidget *widget)
{
    if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
        return std::nullopt;
    return QRectF(widget->mapToGlobal(QPointF(0, 0)), QSizeF(widget->size()));
}

QRectF screenRectOf(const QWidget *widget)
{
    return QRectF(widget->mapToGlobal(QPointF(0, 0)), QSizeF(widget->size()));
}

QString frameText(const Frame &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    return QStringLiteral("(%1, %2, %3, %4)").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
}

/// " tint=#AARRGGBB untinted=N" for a tint the hover may lay over the control, N being the bytes that changed
/// without it (so a line shows that the tint was there); nothing for none.
QString tintText(const QColor &tint, const std::optional<QByteArray> &before, const std::optional<QByteArray> &during)
{
    if (tint.alpha() == 0)
        return {};
    return QStringLiteral(" tint=") + tint.name(QColor::HexArgb) + QStringLiteral(" untinted=") +
           QString::number(SpaceCleaningNativeLayout::countChangedBytes(before, during).value_or(-1));
}

QString framesText(const std::vector<Frame> &frames)
{
    QStringList parts;
    for (const Frame &frame : frames)
        parts << frameText(frame);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void layOutAndPaint(QWidget *root)
{
    if (root == nullptr)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    root->window()->repaint();
}

// The windows of this process shown above the fixture window whose frames contain the point. Under X11 the
// window manager's stacking order says which lie above; offscreen nothing is stacked, so only windows kept above
// the others count. Windows of other programs have no frame we can read and are not counted.
int coveringWindows(QWidget *fixture, const QPoint &global)
{
    std::vector<QWidget *> candidates;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != fixture && top->isVisible() && top->frameGeometry().contains(global))
            candidates.push_back(top);
    if (candidates.empty())
        return 0;
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        const XcbWindowStacking stacking;
        if (stacking.isAvailable()) {
            int count = 0;
            for (const StackedWindow &entry : stacking.frontToBack()) {
                if (entry.window == std::uint32_t(fixture->winId()))
                    return count;
                for (QWidget *candidate : candidates)
                    count += entry.window == std::uint32_t(candidate->winId()) ? 1 : 0;
            }
            return count;
        }
    }
    int count = 0;
    for (QWidget *candidate : candidates)
        count += candidate->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || candidate->windowType() == Qt::Popup ||
                         candidate->windowType() == Qt::ToolTip
                     ? 1
                     : 0;
    return count;
}

} // namespace

std::vector<QWidget *> accessibilityElements(QWidget *root)
{
    std::vector<QWidget *> result;
    if (root == nullptr)
        return result;
    std::vector<QWidget *> stack{root};
    QSet<QWidget *> visited;
    while (!stack.empty()) {
        QWidget *widget = stack.back();
        stack.pop_back();
        if (visited.size() >= kMaximumNodes)
            break;
        if (visited.contains(widget))
            continue;
        visited.insert(widget);
        result.push_back(widget);
        for (QObject *child : widget->children())
            if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
                stack.push_back(childWidget);
        // Elements that exist only as accessible children are found too, when a widget stands behind them.
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget))
            for (int index = 0; index < accessible->childCount(); ++index)
                if (QAccessibleInterface *child = accessible->child(index))
                    if (auto *childWidget = qobject_cast<QWidget *>(child->object());
                        childWidget && !childWidget->isWindow() && !visited.contains(childWidget))
                        stack.push_back(childWidget);
    }
    return result;
}

QWidget *findElement(const QString &identifier, QWidget *root)
{
    for (QWidget *widget : accessibilityElements(root))
        if (carries(widget, identifier))
            return widget;
    return nullptr;
}

Frame accessibilityFrame(const QString &identifier, QWidget *root)
{
    Frame best;
    for (QWidget *widget : accessibilityElements(root)) {
        if (!carries(widget, identifier))
            continue;
        const Frame frame = frameOf(widget);
        if (!frame || !std::isfinite(frame->width()) || !std::isfinite(frame->height()))
            continue;
        if (!best || frame->width() * frame->height() > best->width() * best->height())
            best = frame;
    }
    return best;
}

SpaceCleaningNativeLayout::FrameOf frameLookup(QWidget *root)
{
    return [root](const QString &identifier) { return accessibilityFrame(identifier, root); };
}

QString accessibilityText(const QString &identifier, QWidget *root, bool includeDescendants)
{
    QStringList texts;
    for (QWidget *widget : accessibilityElements(root)) {
        if (!carries(widget, identifier))
            continue;
        const std::vector<QWidget *> nodes =
            includeDescendants ? accessibilityElements(widget) : std::vector<QWidget *>{widget};
        for (QWidget *node : nodes) {
            const QString label = node->accessibleName().isEmpty() ? CheckProbe::text(node) : node->accessibleName();
            if (!label.isEmpty())
                texts << label;
            // The value is what a card exposes of its readings (the device card's temperatures and memory).
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(node)) {
                const QString value = accessible->text(QAccessible::Value);
                if (!value.isEmpty() && value != label)
                    texts << value;
            }
        }
    }
    return texts.join(QLatin1Char(' '));
}

SpaceCleaningNativeLayout::TextOf textLookup(QWidget *root)
{
    return [root](const QString &identifier) { return accessibilityText(identifier, root, true); };
}

std::optional<bool> isElementEnabled(const QString &identifier, QWidget *root)
{
    QWidget *element = findElement(identifier, root);
    if (element == nullptr || !element->isVisible())
        return std::nullopt;
    return element->isEnabled();
}

std::optional<QString> selectedMethodTitle(QWidget *root)
{
    const std::pair<const char *, QString> options[] = {
        {"space-cleaning-method-trash", QStringLiteral("移入废纸篓")},
        {"space-cleaning-method-permanent", QStringLiteral("永久删除")},
    };
    for (const auto &[identifier, title] : options)
        if (QWidget *option = findElement(QString::fromLatin1(identifier), root))
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(option);
                accessible != nullptr && accessible->state().selected)
                return title;
    if (QWidget *selector = findElement(QStringLiteral("space-cleaning-method-selector"), root))
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(selector);
            accessible != nullptr && !accessible->text(QAccessible::Value).isEmpty())
            return accessible->text(QAccessible::Value);
    return std::nullopt;
}

bool clickElement(const QString &identifier, QWidget *root)
{
    const Frame frame = accessibilityFrame(identifier, root);
    if (!frame || root == nullptr || root->window() == nullptr)
        return false;
    const QPoint point(int(std::floor(frame->right() - 4)), int(std::floor(frame->center().y())));
    return postFixtureClick(root->window(), point);
}

QAbstractScrollArea *scrollViewForElement(const QString &identifier, QWidget *root)
{
    const Frame frame = accessibilityFrame(identifier, root);
    if (!frame || root == nullptr || root->window()->windowHandle() == nullptr)
        return nullptr;
    QAbstractScrollArea *choice = nullptr;
    double best = 0;
    for (QWidget *widget : accessibilityElements(root)) {
        auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        if (area == nullptr || !area->isVisible() || area->viewport() == nullptr)
            continue;
        const QRectF rectangle = screenRectOf(area);
        // The distance runs along the left and the bottom edge, the width and the height: a view that shares only
        // the top edge is off by its height twice.
        const double distance =
            std::abs(rectangle.left() - frame->left()) + std::abs(rectangle.bottom() - frame->bottom()) +
            std::abs(rectangle.width() - frame->width()) + std::abs(rectangle.height() - frame->height());
        if (choice == nullptr || distance < best) {
            choice = area;
            best = distance;
        }
    }
    return choice != nullptr && best < 8 ? choice : nullptr;
}

QAbstractScrollArea *configurationScrollView(QWidget *root)
{
    const Frame card = accessibilityFrame(QStringLiteral("space-cleaning-configuration-card"), root);
    if (!card || root == nullptr || root->window()->windowHandle() == nullptr)
        return nullptr;
    QAbstractScrollArea *choice = nullptr;
    double area = 0;
    for (QWidget *widget : accessibilityElements(root)) {
        auto *scroll = qobject_cast<QAbstractScrollArea *>(widget);
        if (scroll == nullptr || !scroll->isVisible() || scroll->viewport() == nullptr)
            continue;
        const QRectF rectangle = screenRectOf(scroll);
        if (!SpaceCleaningNativeLayout::containsWithin(*card, rectangle, 1))
            continue;
        if (choice == nullptr || rectangle.width() * rectangle.height() > area) {
            choice = scroll;
            area = rectangle.width() * rectangle.height();
        }
    }
    return choice;
}

void scrollDocument(QAbstractScrollArea *scrollView, double fraction)
{
    if (scrollView == nullptr)
        return;
    QScrollBar *bar = scrollView->verticalScrollBar();
    const int range = std::max(0, bar->maximum() - bar->minimum());
    bar->setValue(bar->minimum() + int(std::lround(range * std::clamp(fraction, 0.0, 1.0))));
}

void captureOwnedViewImage(QWidget *view, const QString &name, const std::filesystem::path &directory)
{
    if (view == nullptr)
        throw SpaceCleaningFixtureError("could not allocate owned-view image");
    layOutAndPaint(view);
    const QPixmap pixmap = view->grab();
    if (pixmap.isNull())
        throw SpaceCleaningFixtureError("could not allocate owned-view image");
    const QByteArray png = encodeReviewPicture(pixmap.toImage());
    if (png.size() <= 1000)
        throw SpaceCleaningFixtureError("empty owned-view image");
    const QString path = QString::fromStdString((directory / (name.toStdString() + ".png")).string());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        throw SpaceCleaningFixtureError(
            (QStringLiteral("could not write ") + path + QStringLiteral(": ") + file.errorString()).toStdString());
}

std::optional<QByteArray> captureRegionBytes(QWidget *view, const QRectF &screenRectangle)
{
    if (view == nullptr)
        return std::nullopt;
    const QRectF local(view->mapFromGlobal(screenRectangle.topLeft()), screenRectangle.size());
    if (!QRectF(view->rect()).contains(local))
        return std::nullopt;
    layOutAndPaint(view);
    const QImage image = view->grab(local.toAlignedRect()).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
}

bool probeHover(const QString &identifier, QWidget *root, const std::filesystem::path &evidence, bool expectsSurface,
                QStringList geometryIdentifiers, const QColor &allowedTint)
{
    if (geometryIdentifiers.isEmpty())
        geometryIdentifiers << identifier;
    // Settles until four readings in a row agree, for at most one second.
    layOutAndPaint(root);
    Frame previous = accessibilityFrame(identifier, root);
    int stable = 0;
    for (int poll = 0; poll < 28 && stable < 3; ++poll) {
        CheckWait::settle(35ms);
        layOutAndPaint(root);
        const Frame now = accessibilityFrame(identifier, root);
        stable = (now && previous && *now == *previous) ? stable + 1 : 0;
        previous = now;
    }
    const Frame settled = accessibilityFrame(identifier, root);
    QWidget *target = findElement(identifier, root);
    if (!settled || settled->width() < 16 || settled->height() < 16 || target == nullptr)
        return false;
    const SpaceCleaningNativeLayout::FrameOf lookup = frameLookup(root);
    const std::vector<Frame> before = SpaceCleaningNativeLayout::framesOf(geometryIdentifiers, lookup);
    const QRectF patch(settled->left() + 3, settled->center().y() - 4, 5, 8);

    CheckProbe::unhover(target);
    CheckWait::settle(140ms);
    const std::optional<QByteArray> baseline = captureRegionBytes(root, patch);
    // Synthetic enter, hover and move events inside the process: the user's pointer stays where it is.
    CheckProbe::hover(target);
    CheckWait::settle(180ms);
    const std::optional<QByteArray> during = captureRegionBytes(root, patch);
    const Frame hovered = accessibilityFrame(identifier, root);
    const std::vector<Frame> after = SpaceCleaningNativeLayout::framesOf(geometryIdentifiers, lookup);
    try {
        captureOwnedViewImage(root, QStringLiteral("hover-") + identifier, evidence);
    } catch (...) {
        CheckProbe::unhover(target);
        throw;
    }
    CheckProbe::unhover(target);
    CheckWait::settle(60ms);
    const std::optional<std::int64_t> changed =
        SpaceCleaningNativeLayout::countChangedBytesUnderTint(baseline, during, allowedTint);
    if (!changed)
        return false;
    bool geometryStable = true;
    for (std::size_t index = 0; index < before.size(); ++index) {
        const Frame &a = before[index];
        const Frame &b = after[index];
        geometryStable = geometryStable && a && b && std::abs(a->x() - b->x()) < 0.01 &&
                         std::abs(a->y() - b->y()) < 0.01 && std::abs(a->width() - b->width()) < 0.01 &&
                         std::abs(a->height() - b->height()) < 0.01;
    }
    printCheckDetail(QStringLiteral("production hover ") + identifier + QStringLiteral(" changedBytes=") +
                     QString::number(*changed) + QStringLiteral(" expectsSurface=") +
                     (expectsSurface ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" stable=") +
                     (geometryStable ? QStringLiteral("true") : QStringLiteral("false")) +
                     tintText(allowedTint, baseline, during));
    if (!geometryStable)
        printCheckDetail(QStringLiteral("hover control geometry before=") + framesText(before) +
                         QStringLiteral(" after=") + framesText(after));
    if (hovered != settled)
        printCheckDetail(QStringLiteral("hover AX group bounds before=") + frameText(settled) +
                         QStringLiteral(" after=") + frameText(hovered));
    const bool surfaceOk = expectsSurface ? *changed >= SpaceCleaningNativeLayout::kVisibleChangeBytes
                                          : *changed < SpaceCleaningNativeLayout::kVisibleChangeBytes;
    if (expectsSurface && !surfaceOk) {
        QWidget *fixture = root->window();
        const QScreen *screen = fixture->screen();
        printCheckDetail(QStringLiteral("hover target=") + frameText(settled) + QStringLiteral(" visibleScreen=") +
                         (screen ? frameText(QRectF(screen->availableGeometry())) : QStringLiteral("nil")) +
                         QStringLiteral(" active=") +
                         (fixture->isActiveWindow() ? QStringLiteral("true") : QStringLiteral("false")) +
                         QStringLiteral(" coveringWindows=") +
                         QString::number(coveringWindows(fixture, settled->center().toPoint())));
    }
    return surfaceOk && geometryStable;
}

bool compactCardHoverPasses(const CompactCardHoverReading &reading)
{
    // The counts are taken under the card's own tint, so the tint itself is no change: 12 changed bytes anywhere
    // are something else drawn, a material that changed, or a tint that stayed after the pointer left.
    const auto unchanged = [](const std::optional<std::int64_t> &count) {
        return count && *count < SpaceCleaningNativeLayout::kVisibleChangeBytes;
    };
    return unchanged(reading.cornerEntryChanged) && unchanged(reading.cornerExitChanged) &&
           unchanged(reading.surfaceChanged) && reading.cursorMatches && reading.stable;
}

Qt::CursorShape cursorShapeAt(QWidget *widget, const QPoint &global)
{
    if (widget == nullptr)
        return Qt::ArrowCursor;
    QWidget *under = widget->childAt(widget->mapFromGlobal(global));
    for (QWidget *node = under ? under : widget; node != nullptr; node = node->parentWidget()) {
        if (node->testAttribute(Qt::WA_SetCursor))
            return node->cursor().shape();
        if (node == widget)
            break;
    }
    return Qt::ArrowCursor;
}

QColor homeCardHoverTint(const QString &identifier, QWidget *root)
{
    QWidget *element = findElement(identifier, root);
    return SpaceCleaningNativeLayout::homeCardHoverTint(
        WorkbenchEnvironment::paletteOf(element != nullptr ? element : root).light());
}

bool probeCompactCardHover(const QString &identifier, QWidget *root, const std::filesystem::path &evidence,
                           const QColor &hoverTint)
{
    layOutAndPaint(root);
    const Frame card = accessibilityFrame(identifier, root);
    QWidget *target = findElement(identifier, root);
    if (!card || card->width() < 60 || card->height() < 60 || target == nullptr)
        return false;
    const QRectF corner(card->right() - 36, card->top() + 12, 24, 24);
    const QRectF surface(card->left() + 3, card->center().y() - 4, 5, 8);
    // The neutral place is off the card: synthetic leave events, the user's pointer never moves.
    CheckProbe::unhover(target);
    CheckWait::settle(140ms);
    const std::optional<QByteArray> cornerBefore = captureRegionBytes(root, corner);
    const std::optional<QByteArray> surfaceBefore = captureRegionBytes(root, surface);
    CheckProbe::hover(target);
    CheckWait::settle(180ms);
    const std::optional<QByteArray> cornerDuring = captureRegionBytes(root, corner);
    const std::optional<QByteArray> surfaceDuring = captureRegionBytes(root, surface);
    CompactCardHoverReading reading;
    reading.cursorMatches =
        cursorShapeAt(target, card->center().toPoint()) == ButtonCursorPolicy::shared().cursorShape();
    reading.stable = accessibilityFrame(identifier, root) == card;
    try {
        captureOwnedViewImage(root, QStringLiteral("hover-card-") + identifier, evidence);
    } catch (...) {
        CheckProbe::unhover(target);
        throw;
    }
    CheckProbe::unhover(target);
    CheckWait::settle(140ms);
    const std::optional<QByteArray> cornerAfter = captureRegionBytes(root, corner);
    // Each unhovered sample with the card's tint laid over it is what the hovered one must show: the corner after
    // the hover, tinted again, is the corner during it only when the tint ended and left the card as it was.
    using SpaceCleaningNativeLayout::countChangedBytesUnderTint;
    reading.cornerEntryChanged = countChangedBytesUnderTint(cornerBefore, cornerDuring, hoverTint);
    reading.cornerExitChanged = countChangedBytesUnderTint(cornerAfter, cornerDuring, hoverTint);
    reading.surfaceChanged = countChangedBytesUnderTint(surfaceBefore, surfaceDuring, hoverTint);
    const auto count = [](const std::optional<std::int64_t> &value) { return QString::number(value.value_or(-1)); };
    printCheckDetail(QStringLiteral("compact card hover ") + identifier + QStringLiteral(" cornerEntryChanged=") +
                     count(reading.cornerEntryChanged) + QStringLiteral(" cornerExitChanged=") +
                     count(reading.cornerExitChanged) + QStringLiteral(" surfaceChanged=") +
                     count(reading.surfaceChanged) + QStringLiteral(" cursor=") +
                     (reading.cursorMatches ? QStringLiteral("true") : QStringLiteral("false")) +
                     QStringLiteral(" stable=") + (reading.stable ? QStringLiteral("true") : QStringLiteral("false")) +
                     tintText(hoverTint, surfaceBefore, surfaceDuring));
    return compactCardHoverPasses(reading);
}

std::function<bool()> shows(const QString &identifier, QWidget *root)
{
    return [identifier, root] { return accessibilityFrame(identifier, root).has_value(); };
}

std::function<bool()> lacks(const QString &identifier, QWidget *root)
{
    return [identifier, root] { return !accessibilityFrame(identifier, root).has_value(); };
}

std::function<bool()> enables(const QString &identifier, QWidget *root)
{
    return [identifier, root] { return isElementEnabled(identifier, root).value_or(false); };
}

std::function<bool()> offersCleanup(QWidget *root, bool selectionEmpty)
{
    return [root, selectionEmpty] {
        const auto enabled = isElementEnabled(QStringLiteral("space-cleaning-cleanup"), root);
        return enabled && *enabled == !selectionEmpty;
    };
}

std::function<bool()> showsMethodTitle(QWidget *root, const QString &title)
{
    return [root, title] { return selectedMethodTitle(root) == title; };
}

std::function<bool()> hasContentSize(QWidget *root, QSize size)
{
    QPointer<QWidget> guarded(root);
    return [guarded, size] { return guarded && guarded->size() == size; };
}

} // namespace QuorvelDarireri::SpaceCleaningNativeProbes
