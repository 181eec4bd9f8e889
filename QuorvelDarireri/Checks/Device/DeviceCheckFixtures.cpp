#include "QuorvelDarireri/Checks/Device/DeviceCheckFixtures.h"

#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <set>

// QtGui's entry for mouse input as the window system hands it over: the move takes the window-system path, so the
// widgets under the pointer get their enter and leave as from a real pointer.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace QuorvelDarireri {

namespace DeviceCheckFixtureParts {
namespace {

constexpr int kSettleMilliseconds = 140;
constexpr int kChangedByteDifference = 3;
constexpr int kVisibleChangeBytes = 8;

/// What an object shows of itself: a label's or button's text, else a window's title.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return widget->isWindow() ? widget->windowTitle() : QString();
}

} // namespace
} // namespace DeviceCheckFixtureParts

using namespace DeviceCheckFixtureParts;

QString collectAccessibilityText(const QString &prefix, QObject *root)
{
    QStringList texts;
    std::vector<QObject *> pending{root};
    std::set<QObject *> visited;
    while (!pending.empty()) {
        QObject *element = pending.back();
        pending.pop_back();
        if (element == nullptr)
            continue;
        if (int(visited.size()) >= kAccessibilityWalkLimit)
            break;
        if (!visited.insert(element).second)
            continue;
        if (auto *widget = qobject_cast<QWidget *>(element)) {
            if (widget->objectName().startsWith(prefix)) {
                QString value;
                if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget))
                    value = accessible->text(QAccessible::Value);
                for (const QString &text : {widget->accessibleName(), value, shownText(widget)})
                    if (!text.isEmpty())
                        texts << text;
            }
            for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                pending.push_back(child);
        }
    }
    return texts.join(QLatin1Char(' '));
}

void postFixtureMouseMove(QWidget *window, QPointF point)
{
    // The window the posted pointer last moved in. A posted move does not move the platform's pointer, so a window
    // the pointer has never entered (the platform's pointer stands elsewhere, or another fixture window had it)
    // would take the move without an enter, and its widgets would never learn the pointer is over them. The first
    // move into a window leaves whatever it thought it held and enters it at the point, as a real pointer does.
    static QPointer<QWindow> entered;
    if (window != nullptr && window->isVisible())
        if (QWindow *handle = window->window()->windowHandle()) {
            const QPointF inWindow = window->mapTo(window->window(), point);
            const QPointF global = window->mapToGlobal(point);
            if (entered != handle) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(handle, &leave);
                QEnterEvent enter(inWindow, inWindow, global);
                QCoreApplication::sendEvent(handle, &enter);
                entered = handle;
            }
            qt_handleMouseEvent(handle, inWindow, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier,
                                0);
        }
    CheckWait::settle(std::chrono::milliseconds(kSettleMilliseconds));
}

std::optional<std::vector<std::uint8_t>> snapshotBitmapBytes(QWidget *view, const QRect &region)
{
    if (view == nullptr)
        return std::nullopt;
    const QPixmap pixmap = view->grab(region);
    if (pixmap.isNull())
        return std::nullopt;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    const auto *bits = image.constBits();
    return std::vector<std::uint8_t>(bits, bits + image.sizeInBytes());
}

bool bitmapsVisiblyDiffer(const std::optional<std::vector<std::uint8_t>> &first,
                          const std::optional<std::vector<std::uint8_t>> &second)
{
    if (!first || !second || first->size() != second->size())
        return false;
    int changed = 0;
    for (std::size_t index = 0; index < first->size(); ++index)
        if (std::abs(int((*first)[index]) - int((*second)[index])) >= kChangedByteDifference &&
            ++changed >= kVisibleChangeBytes)
            return true;
    return false;
}

void captureHoverVisual(QWidget *view, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUORVEL_HOVER_VISUAL_DIR");
    if (folder.isEmpty() || view == nullptr)
        return;
    const QPixmap pixmap = view->grab();
    if (pixmap.isNull())
        return;
    QDir().mkpath(folder);
    writeReviewPicture(pixmap.toImage(),
                       QDir(folder).filePath(QStringLiteral("device-detail-hover-") + name + QStringLiteral(".png")));
}

std::vector<ZazovoruVoda::DeviceCardPreference>
hiddenDashboardCards(const std::vector<ZazovoruVoda::DeviceCardPreference> &cards)
{
    return DeviceModuleChecks::hiddenDashboardCards(cards);
}

std::function<void(ZazovoruVoda::DeviceCardID)>
recordOpenedCard(std::shared_ptr<std::optional<ZazovoruVoda::DeviceCardID>> box)
{
    return [box](ZazovoruVoda::DeviceCardID card) { *box = card; };
}

std::function<void(ZazovoruVoda::DeviceCardID)>
appendOpenedCard(std::shared_ptr<std::vector<ZazovoruVoda::DeviceCardID>> box)
{
    return [box](ZazovoruVoda::DeviceCardID card) { box->push_back(card); };
}

bool dashboardHasSixTiles(const DeviceDashboardView &view)
{
    return view.cards().size() == 6;
}

} // namespace QuorvelDarireri
