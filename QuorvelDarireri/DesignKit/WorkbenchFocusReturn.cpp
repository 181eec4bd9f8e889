#include "QuorvelDarireri/DesignKit/WorkbenchFocusReturn.h"

#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"

#include <algorithm>
#include <limits>

namespace QuorvelDarireri {

namespace {

constexpr const char *kEntryProperty = "quorvelFocusEntry";

} // namespace

void WorkbenchFocusReturn::setEntry(QWidget *part, QWidget *entry)
{
    if (part != nullptr)
        part->setProperty(kEntryProperty, QVariant::fromValue(QPointer<QWidget>(entry)));
}

QWidget *WorkbenchFocusReturn::entryOf(const QWidget *part)
{
    // A part without the property gives an invalid variant, which converts to a null QPointer, so
    // the answer is nullptr.
    return part != nullptr ? part->property(kEntryProperty).value<QPointer<QWidget>>().data() : nullptr;
}

WorkbenchFocusReturn::WorkbenchFocusReturn(QWidget *opener, const QWidget *layer) : m_opener(opener)
{
    if (opener == nullptr)
        return;
    m_name = opener->objectName();
    // A control that only holds the keyboard for the person's own while their step runs (a switch disabled until
    // its request ends) gives it back to that one.
    if (const QString awaited = WorkbenchRemake::awaitedName(opener); !awaited.isEmpty()) {
        m_name = awaited;
        m_standIn = true;
    }
    m_centre = opener->mapToGlobal(opener->rect().center());
    for (QWidget *place = opener->parentWidget(); place != nullptr && !place->isWindow();
         place = place->parentWidget()) {
        // With the opener in a card, in a page, in a root that also holds the layer, the card and
        // the page are kept and the root ends the walk.
        if (layer != nullptr && (place == layer || place->isAncestorOf(layer)))
            break;
        m_places.emplace_back(place);
    }
}

bool WorkbenchFocusReturn::takesKeyboardFocus(const QWidget *widget)
{
    // StrongFocus and WheelFocus contain the TabFocus bit and pass; ClickFocus and NoFocus do not.
    return widget != nullptr && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

bool WorkbenchFocusReturn::knowsAPlace() const
{
    return std::any_of(m_places.begin(), m_places.end(),
                       [](const QPointer<QWidget> &place) { return !place.isNull(); });
}

QWidget *WorkbenchFocusReturn::target() const
{
    if (m_standIn)
        for (const QPointer<QWidget> &place : m_places) {
            if (!place || !place->isVisible())
                continue;
            for (QWidget *candidate : place->findChildren<QWidget *>())
                if (candidate->objectName() == m_name && takesKeyboardFocus(candidate) &&
                    candidate->focusProxy() == nullptr)
                    return candidate;
        }
    if (takesKeyboardFocus(m_opener))
        return m_opener;
    for (const QPointer<QWidget> &place : m_places) {
        if (!place || !place->isVisible())
            continue;
        // The control of the same name (a row made again), else the one nearest to where the opener stood.
        QWidget *named = nullptr;
        QWidget *nearest = nullptr;
        qint64 nearestDistance = std::numeric_limits<qint64>::max();
        for (QWidget *candidate : place->findChildren<QWidget *>()) {
            // A control with a focus proxy would pass the focus on to another widget, so it is no
            // candidate.
            if (!takesKeyboardFocus(candidate) || candidate->focusProxy() != nullptr)
                continue;
            if (!m_name.isEmpty() && candidate->objectName() == m_name && named == nullptr)
                named = candidate;
            const QPoint offset = candidate->mapToGlobal(candidate->rect().center()) - m_centre;
            // Squares are enough to compare, and 64 bits keep them from overflowing: an offset of
            // (3, 4) gives 25.
            const qint64 distance = qint64(offset.x()) * offset.x() + qint64(offset.y()) * offset.y();
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = candidate;
            }
        }
        if (named != nullptr)
            return named;
        // The entry may have been moved out of this part since it was named, so it must still lie
        // inside it.
        if (QWidget *entry = entryOf(place); takesKeyboardFocus(entry) && place->isAncestorOf(entry))
            return entry;
        if (nearest != nullptr)
            return nearest;
        // `findChildren` leaves out the part itself, so it is tried last.
        if (takesKeyboardFocus(place))
            return place;
    }
    return nullptr;
}

} // namespace QuorvelDarireri
