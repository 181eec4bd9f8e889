/*
 * Builds the column of buttons that the pointer checks hover and press, and holds the helpers that
 * drive those checks: moving the pointer, recognising the shown cursor, comparing backdrop pixels
 * and tidying up afterwards. The pointer and cursor helpers consult the hooks in
 * PointerCheckSeams::current() first and turn to the X display only when no hook is set. Cursor
 * checks depend on order: learnCursorImages fills two process-wide references, and
 * systemCursorMatches later compares the shown image with them. Backdrop checks take one
 * captureBackground result before a change and one after it, then pass both to meanByteDifference.
 * Lookups that cannot be made come back as an empty optional or false, so a caller has to tell "no
 * answer" from a real result.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchPointerInteractionFixture.h"

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBIconButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// The plain style of clickable controls: the label as it is, with a rectangular hit shape and no hover look.
class PointerPlainButton final : public ClickableButton
{
public:
    PointerPlainButton(const QString &text, QWidget *parent) : ClickableButton(text, parent) {}

protected:
    // The base class painting is not called, so hovered, pressed and disabled states all look the
    // same here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 1, 0.25));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

bool pointerKitUsesRealPointer()
{
    // The real pointer and the cursor image belong to the X display Qt draws on; other platforms have neither.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Device pixels per logical unit at a global position. A point outside every screen uses the
// primary screen, and 1.0 covers having no screen at all, so the result can be used as a divisor.
double pointerKitPixelRatio(QPointF global)
{
    const QScreen *screen = QGuiApplication::screenAt(global.toPoint());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Hands out the static itself, so callers assign and reset through the reference. Empty means that
// no hand has been learned; a learned one outlives the window it was learned on.
std::optional<SystemCursorImage> &learnedHand()
{
    static std::optional<SystemCursorImage> image;
    return image;
}

std::optional<SystemCursorImage> &learnedArrow()
{
    static std::optional<SystemCursorImage> image;
    return image;
}

// Waits (up to 0.5 s) for the shown cursor to satisfy `accept`; answers the last image read.
std::optional<SystemCursorImage> pointerKitAwaitCursor(const std::function<bool(const SystemCursorImage &)> &accept)
{
    std::optional<SystemCursorImage> image;
    CheckWait::until(
        [&] {
            // Each poll overwrites the previous reading, so a failed read at the end leaves the
            // result empty even if an earlier one succeeded.
            image = WorkbenchSystemPointer::cursorImage();
            return image && accept(*image);
        },
        std::chrono::milliseconds(500));
    // After a timeout this can be an image that `accept` refused; a caller that cares has to test
    // it again.
    return image;
}

} // namespace

// One shared instance, created on first use. A hook stays in force for later checks until it is
// cleared.
PointerCheckSeams &PointerCheckSeams::current()
{
    static PointerCheckSeams seams;
    return seams;
}

QStringList PointerCheckSeams::presentationArguments()
{
    const QStringList &arguments = current().arguments;
    return arguments.isEmpty() ? QCoreApplication::arguments() : arguments;
}

// The state is borrowed, not owned: it may be null, otherwise it must stay alive as long as
// buttons can be clicked. The buttons are children of this widget, so Qt deletes them with it.
PointerInteractionRoot::PointerInteractionRoot(PointerInteractionState *state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("pointer-interaction-root"));
    // Without tracking, Qt sends this widget move events only while a mouse button is held.
    setMouseTracking(true);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->setContentsMargins(0, 0, 0, 0);
    // This stretch and its twin after the last button share the spare height, which keeps the
    // column vertically centred.
    column->addStretch(1);

    // The single path by which a button joins the fixture: it gets its object name, its entry in
    // m_buttons, its press counting, its cursor region and its place in the column. The order of
    // the calls below is the order on screen.
    auto add = [this, column](const QString &key, QWidget *button) {
        // The key is the button's identifier; a screen reader hears its label.
        button->setObjectName(QStringLiteral("pointer-") + key);
        m_buttons.insert(key, button);
        if (auto *pushButton = qobject_cast<QAbstractButton *>(button)) {
            // The key is captured by value because the connection outlives this call. With `this`
            // as context, the connection ends when the root is destroyed.
            QObject::connect(pushButton, &QAbstractButton::clicked, this, [this, key] {
                if (m_state != nullptr)
                    m_state->press(key);
            });
        }
        applyClickableCursor(button);
        column->addWidget(button, 0, Qt::AlignHCenter);
    };

    auto *plain = new PointerPlainButton(QStringLiteral("Plain"), this);
    plain->setFixedSize(180, 36);
    add(QStringLiteral("plain"), plain);
    auto *regular = new WBButton(QStringLiteral("Regular"), WBButtonStyle(), this);
    regular->setFixedWidth(180);
    add(QStringLiteral("regular"), regular);
    auto *primary = new WBButton(QStringLiteral("Primary"), WBButtonStyle(true), this);
    primary->setFixedWidth(180);
    add(QStringLiteral("primary"), primary);
    auto *destructive = new WBButton(QStringLiteral("Destructive"), WBButtonStyle(false, true), this);
    destructive->setFixedWidth(180);
    add(QStringLiteral("destructive"), destructive);
    auto *quiet = new WBButton(QStringLiteral("Quiet"), WBQuietButtonStyle(), this);
    quiet->setFixedSize(180, 30);
    add(QStringLiteral("quiet"), quiet);
    QWidget *icon = WBButton::icon(QStringLiteral("plus"), WBIconButtonStyle(36, false), this);
    // The symbol alone says what it does: the button is named after it.
    icon->setAccessibleName(QStringLiteral("plus"));
    add(QStringLiteral("icon"), icon);
    WBSelectableButtonStyle selectable;
    selectable.selected = true;
    selectable.cornerRadius = 8;
    selectable.drawsSelection = true;
    selectable.showsBorder = true;
    auto *selected = new WBButton(QStringLiteral("Selected"), selectable, this);
    selected->setFixedSize(180, 32);
    add(QStringLiteral("selected"), selected);
    auto *disabled = new WBButton(QStringLiteral("Disabled"), WBButtonStyle(), this);
    disabled->setFixedWidth(180);
    // Qt emits no clicked() for mouse input on a disabled button, so the count of this key stays
    // at 0 however often it is pressed.
    disabled->setEnabled(false);
    add(QStringLiteral("disabled"), disabled);
    column->addStretch(1);

    WorkbenchEnvironmentValues look;
    look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
    look.opacity = 0.7;
    look.backgroundMotion = false;
    look.appearance = ZazovoruVoda::DarireriAppearance::dark;
    WorkbenchEnvironment::apply(this, look);
}

// Repeats the keys in the order the constructor adds them. The two lists have to change together:
// button() answers null for a key that was never added.
const QStringList &PointerInteractionRoot::styleKeys()
{
    static const QStringList keys{QStringLiteral("plain"),       QStringLiteral("regular"), QStringLiteral("primary"),
                                  QStringLiteral("destructive"), QStringLiteral("quiet"),   QStringLiteral("icon"),
                                  QStringLiteral("selected"),    QStringLiteral("disabled")};
    return keys;
}

QWidget *PointerInteractionRoot::button(const QString &key) const
{
    return m_buttons.value(key, nullptr);
}

void PointerInteractionRoot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.8));
}

// ----- the real pointer --------------------------------------------------------------------------------------------

void PointerCheckKit::postGlobalMouseMove(QPointF global)
{
    // A hook replaces the move completely and receives the logical position, before any scaling.
    if (const auto &move = PointerCheckSeams::current().movePointer) {
        move(global);
        return;
    }
    if (!pointerKitUsesRealPointer())
        return;
    // Qt positions are logical while the X pointer moves in device pixels. With a ratio of 2,
    // (100.25, 50) becomes (201, 100), as lround takes 200.5 away from zero.
    const double ratio = pointerKitPixelRatio(global);
    WorkbenchSystemPointer::move(int(std::lround(global.x() * ratio)), int(std::lround(global.y() * ratio)));
}

void PointerCheckKit::postSystemMouseMove(QWidget *window, QPointF point)
{
    if (window != nullptr)
        postGlobalMouseMove(window->mapToGlobal(point));
    // The wait also runs when the window is null. It gives the event loop time to deliver the
    // resulting hover events before the caller looks at them.
    wait(0.12);
}

std::optional<QPointF> PointerCheckKit::pointerLocation()
{
    if (const auto &location = PointerCheckSeams::current().pointerLocation)
        return location();
    if (!pointerKitUsesRealPointer())
        return std::nullopt;
    // The X position is in device pixels and is divided back into logical units. With a ratio of
    // 2, (201, 100) reads as (100.5, 50), so a position read back can differ by a fraction from
    // the one requested.
    const auto location = WorkbenchSystemPointer::location();
    if (!location)
        return std::nullopt;
    const QPointF device(location->first, location->second);
    const double ratio = pointerKitPixelRatio(device);
    return QPointF(device.x() / ratio, device.y() / ratio);
}

bool PointerCheckKit::learnCursorImages(QWidget *window, QPointF marginPoint)
{
    // Old references go first, so a failed attempt cannot leave images from an earlier window
    // behind.
    forgetCursorImages();
    // With a shape hook, systemCursorMatches compares shapes directly and needs no images.
    if (PointerCheckSeams::current().cursorShape)
        return true;
    if (window == nullptr || !pointerKitUsesRealPointer())
        return false;
    // The pointer has to rest over the window before its cursor is set, since a window's cursor
    // shows only there. The margin point must not lie on a child with a cursor of its own, which
    // would take precedence.
    postSystemMouseMove(window, marginPoint);
    window->setCursor(Qt::ArrowCursor);
    // Any readable image ends this wait, and that image becomes the arrow reference.
    const auto arrow = pointerKitAwaitCursor([](const SystemCursorImage &) { return true; });
    if (!arrow) {
        window->unsetCursor();
        return false;
    }
    window->setCursor(Qt::PointingHandCursor);
    // Waits for a change away from the arrow. On a timeout the result may still be the arrow,
    // which is why it is compared once more before being stored.
    const auto hand = pointerKitAwaitCursor([&](const SystemCursorImage &image) { return !image.sameAs(*arrow); });
    window->unsetCursor();
    // The arrow is kept even when no distinct hand follows, so arrow comparisons can work although
    // this method then answers false.
    learnedArrow() = arrow;
    // A hand that never differed from the arrow is not a hand the checks could tell apart.
    if (hand && !hand->sameAs(*arrow))
        learnedHand() = hand;
    // Lets the hand disappear after unsetCursor, so that the next check does not read it as a
    // leftover. The result does not matter here.
    pointerKitAwaitCursor([&](const SystemCursorImage &image) { return image.sameAs(*arrow); });
    return learnedHand().has_value();
}

bool PointerCheckKit::systemCursorMatches(Qt::CursorShape expected)
{
    if (const auto &shape = PointerCheckSeams::current().cursorShape) {
        // The hook path can compare any shape; the image path below knows only hand and arrow.
        const std::optional<Qt::CursorShape> shown = shape();
        return shown && *shown == expected;
    }
    // Every shape but the hand selects the arrow reference at first. The next condition then
    // rejects shapes that are neither, so an I-beam request never matches an arrow.
    const std::optional<SystemCursorImage> &reference =
        expected == Qt::PointingHandCursor ? learnedHand() : learnedArrow();
    if (!reference || (expected != Qt::PointingHandCursor && expected != Qt::ArrowCursor))
        return false;
    // Reads once without waiting, so the cursor must have settled before the call.
    const auto shown = WorkbenchSystemPointer::cursorImage();
    return shown && shown->sameAs(*reference);
}

void PointerCheckKit::forgetCursorImages()
{
    learnedHand().reset();
    learnedArrow().reset();
}

// ----- backdrop samples ------------------------------------------------------------------------------------------

QRectF PointerCheckKit::sampleStrip(const QRectF &controlRect)
{
    // A 180 by 36 control at (10, 20) gives the strip (13, 24, 5, 28). A 6 by 6 control at the
    // origin gives (3, 4, 1, 1), where the lower bounds keep both sides positive.
    const double width = std::min(std::max(controlRect.width() / 10, 1.0), 5.0);
    const double height = std::max(controlRect.height() - 8, 1.0);
    return {controlRect.x() + 3, controlRect.y() + 4, width, height};
}

std::optional<BackgroundSnapshot> PointerCheckKit::captureBackground(const QWidget *control, QWidget *container)
{
    if (control == nullptr || container == nullptr)
        return std::nullopt;
    // mapTo needs the container to be an ancestor of the control.
    const QRectF controlRect(QPointF(control->mapTo(container, QPoint(0, 0))), QSizeF(control->size()));
    // A control partly outside the container is sampled only where the two overlap; no overlap
    // means no snapshot.
    const QRectF strip = sampleStrip(controlRect).intersected(QRectF(container->rect()));
    if (strip.isEmpty())
        return std::nullopt;
    // Grows outwards to whole units: a strip from x 3 to 4.8 is captured from 3 to 5.
    const QRect area = strip.toAlignedRect();
    const double ratio = container->devicePixelRatioF();
    // The image is sized in device pixels, so a 5 by 28 area at ratio 2 takes 10 by 56. Setting
    // the ratio on the image afterwards lets render keep working in logical units.
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, and leftover bytes would show up as differences
    // between two captures.
    image.fill(Qt::transparent);
    // Rendering the container rather than the control brings in what is painted behind the
    // control. The region's top-left corner lands at the image's origin.
    container->render(&image, QPoint(), QRegion(area));
    if (image.depth() != 32 || image.constBits() == nullptr)
        return std::nullopt;
    BackgroundSnapshot snapshot;
    snapshot.width = image.width();
    snapshot.height = image.height();
    snapshot.rowBytes = int(image.bytesPerLine());
    snapshot.samples = 4;
    const auto *bytes = image.constBits();
    // Copies whole rows, including any padding, because the image is gone once this method
    // returns.
    snapshot.bytes.assign(bytes, bytes + std::size_t(snapshot.rowBytes) * std::size_t(snapshot.height));
    return snapshot;
}

std::optional<double> PointerCheckKit::meanByteDifference(const std::optional<BackgroundSnapshot> &before,
                                                          const std::optional<BackgroundSnapshot> &after)
{
    if (!before || !after)
        return std::nullopt;
    const BackgroundSnapshot &a = *before;
    const BackgroundSnapshot &b = *after;
    // Both snapshots need the same layout, or equal offsets would refer to different pixels.
    if (a.width != b.width || a.height != b.height || a.rowBytes != b.rowBytes || a.samples != b.samples)
        return std::nullopt;
    const std::int64_t rowLength = std::int64_t(a.width) * a.samples;
    if (a.height <= 0 || rowLength * a.height <= 0)
        return std::nullopt;
    // Keeps the indexing below inside both buffers, and stops a row's pixel bytes from running
    // into the next row.
    if (std::int64_t(a.bytes.size()) < std::int64_t(a.rowBytes) * a.height ||
        std::int64_t(b.bytes.size()) < std::int64_t(b.rowBytes) * b.height || rowLength > a.rowBytes)
        return std::nullopt;
    std::int64_t sum = 0;
    for (int row = 0; row < a.height; ++row) {
        const std::size_t start = std::size_t(row) * std::size_t(a.rowBytes);
        for (std::int64_t column = 0; column < rowLength; ++column)
            sum += std::abs(int(a.bytes[start + std::size_t(column)]) - int(b.bytes[start + std::size_t(column)]));
    }
    // Ranges from 0 for identical pixels to 255, with alpha counted like the colour bytes. In a 2
    // by 1 snapshot of 8 bytes, one byte that differs by 16 gives 2.0.
    return double(sum) / double(rowLength * a.height);
}

// ----- views -----------------------------------------------------------------------------------------------------

std::vector<PointerTrackingArea> PointerCheckKit::cursorTrackingAreas(const QWidget *view)
{
    // The cast yields null both for a null view and for a widget of another class, so either gives
    // an empty list.
    const auto *region = qobject_cast<const ClickableCursorView *>(view);
    if (region == nullptr || region->trackingAreaCount() == 0)
        return {};
    return {PointerTrackingArea{region, region->trackingAreaSerial()}};
}

QRectF PointerCheckKit::windowRect(const QWidget *view)
{
    if (view == nullptr)
        return {};
    return {QPointF(view->mapTo(view->window(), QPoint(0, 0))), QSizeF(view->size())};
}

void PointerCheckKit::sortTopToBottom(QList<ClickableCursorView *> &views)
{
    // Compares centres, not top edges: a view spanning y 20 to 40 comes before one spanning 0 to
    // 100. Views with equal centres, such as neighbours in a row, keep their incoming order.
    std::stable_sort(views.begin(), views.end(), [](const ClickableCursorView *a, const ClickableCursorView *b) {
        return windowRect(a).center().y() < windowRect(b).center().y();
    });
}

QList<ClickableCursorView *> PointerCheckKit::clickableViews(QWidget *host)
{
    QList<ClickableCursorView *> found;
    if (host == nullptr)
        return found;
    // Applies a pending layout now, so that positions read from the returned views are current.
    if (host->layout() != nullptr)
        host->layout()->activate();
    // The walk starts from the direct children, so the host itself is not returned even if it is a
    // cursor region.
    const QList<QWidget *> children = host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *view : WorkbenchNativeControlHitChecks::flattenedViews(children)) {
        if (auto *region = qobject_cast<ClickableCursorView *>(view))
            found.append(region);
    }
    return found;
}

void PointerCheckKit::writeHoverScreenshot(QWidget *view, const QString &name)
{
    const QByteArray folder = qgetenv("QUORVEL_HOVER_VISUAL_DIR");
    if (folder.isEmpty() || view == nullptr || view->size().isEmpty())
        return;
    const double ratio = std::max(view->devicePixelRatioF(), 1.0);
    QImage image(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view->render(&image);
    const QByteArray png = encodeReviewPicture(image);
    if (png.isEmpty())
        return;
    const QString path = QString::fromLocal8Bit(folder);
    QDir().mkpath(path);
    QFile file(QDir(path).filePath(QStringLiteral("shared-hover-") + name + QStringLiteral(".png")));
    // An existing picture of the same name is overwritten. If the file cannot be opened, the
    // picture is skipped without a report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(png);
}

void PointerCheckKit::closeFixtureWindow(QWidget *window, QWidget *previousMain, QWidget *previousKey,
                                         std::optional<QPointF> pointer)
{
    if (window != nullptr) {
        // The fixture's own pop-ups (the choice list) are top-level windows parented to it.
        for (QWidget *other : QApplication::topLevelWidgets()) {
            // Pop-ups count as windows, so the deletion loop further down leaves them alone; they
            // are hidden and closed here instead.
            if (other != window && other->parentWidget() == window) {
                other->hide();
                other->close();
            }
        }
        // Hidden before its content is deleted, so the emptied window is not shown.
        window->hide();
        const QList<QWidget *> content = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : content) {
            // Deletes the content at once, so pointers to the fixture's widgets must not be used
            // after this call. The window object itself is only closed here.
            if (!child->isWindow())
                delete child;
        }
        window->close();
    }
    if (previousMain != nullptr && previousMain->isVisible())
        previousMain->activateWindow();
    // Activated after the main window, so the key window is the one that ends up active when the
    // two differ.
    if (previousKey != nullptr && previousKey != previousMain && previousKey->isVisible())
        previousKey->activateWindow();
    // Expects a logical position such as pointerLocation() returns, and an empty one leaves the
    // pointer where it is.
    if (pointer)
        postGlobalMouseMove(*pointer);
}

QString PointerCheckKit::windowSummary(const QWidget *window)
{
    if (window == nullptr)
        return QString();
    QString className = QString::fromLatin1(window->metaObject()->className());
    // Drops the namespace: "QuorvelDarireri::PointerInteractionRoot" becomes
    // "PointerInteractionRoot". With no colon, lastIndexOf gives -1 and the whole name stays.
    className = className.mid(className.lastIndexOf(QLatin1Char(':')) + 1);
    // The desktop has no window levels; the flags that lift a window above ordinary ones stand in for them.
    int level = 0;
    const Qt::WindowFlags flags = window->windowFlags();
    // Qt's window types share bits, so the masked value is compared as a whole instead of testing
    // single flags. A pop-up that also stays on top is reported as 101.
    if ((flags & Qt::WindowType_Mask) == Qt::Popup || (flags & Qt::WindowType_Mask) == Qt::ToolTip)
        level = 101;
    else if (flags.testFlag(Qt::WindowStaysOnTopHint))
        level = 3;
    // winId() makes Qt create a native window if there is none yet, so asking for a summary can
    // have that side effect.
    return QString::number(quint64(window->winId())) + QLatin1Char(':') + className + QLatin1Char(':') +
           rect(QRectF(window->geometry())) + QStringLiteral(":level=") + QString::number(level);
}

// ----- text --------------------------------------------------------------------------------------------------------

QString PointerCheckKit::number(double value)
{
    // NaN and the infinities are handled first; otherwise the suffix step below would turn them
    // into texts such as "inf.0".
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The shortest form of a double needs far fewer than 64 characters, so the conversion cannot
    // run out of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // 12 is converted to "12" and becomes "12.0", while 0.5 and exponent forms such as "1e+30"
    // stay as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString PointerCheckKit::point(QPointF value)
{
    return QLatin1Char('(') + number(value.x()) + QStringLiteral(", ") + number(value.y()) + QLatin1Char(')');
}

QString PointerCheckKit::rect(const QRectF &value)
{
    return QLatin1Char('(') + number(value.x()) + QStringLiteral(", ") + number(value.y()) + QStringLiteral(", ") +
           number(value.width()) + QStringLiteral(", ") + number(value.height()) + QLatin1Char(')');
}

// Rounds to whole milliseconds after scaling: 0.12 s is 120 ms at factor 1 and 240 ms at factor 2.
void PointerCheckKit::wait(double seconds)
{
    // Waits stretch under a sanitizer build (the test script sets the factor); a release run keeps them as they are.
    CheckWait::settle(std::chrono::milliseconds(std::lround(seconds * CheckWait::timeScale() * 1000)));
}

} // namespace QuorvelDarireri
