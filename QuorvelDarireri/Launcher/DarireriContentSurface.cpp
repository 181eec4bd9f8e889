/*
 * Provides the focusable widget that holds the launcher's content, together with the accessible
 * object that hides this content while a card covers it. The widget's constructor installs the
 * factory through which Qt obtains that object. Each accessibility query asks `isCoveredByCard`
 * afresh, while `announceCovering` must be called when the covering may have changed, since the
 * widget does not watch for it.
 */
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"

#include <QAccessibleWidget>
#include <QWheelEvent>

namespace QuorvelDarireri {

namespace {

/// The surface as assistive technology sees it: the launcher's content, or, under a card, an invisible element
/// without children or name, so that nothing behind the shade can be read, reached or pressed.
class DarireriContentSurfaceAccessible final : public QAccessibleWidget
{
public:
    explicit DarireriContentSurfaceAccessible(DarireriContentSurface *surface)
        : QAccessibleWidget(surface, QAccessible::Client)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (covered()) {
            state.invisible = true;
            // The widget itself keeps its focus policy under a card, so both focus flags are taken
            // out of the reported state by hand.
            state.focusable = false;
            state.focused = false;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        return covered() ? QString() : QAccessibleWidget::text(kind);
    }

    int childCount() const override { return covered() ? 0 : QAccessibleWidget::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        return covered() ? nullptr : QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // -1 is the accessibility interface's answer for "not a child", in step with the zero
        // count and null children above.
        return covered() ? -1 : QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return covered() ? nullptr : QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface *focusChild() const override { return covered() ? nullptr : QAccessibleWidget::focusChild(); }

private:
    // The cast holds because the constructor accepts only a `DarireriContentSurface`.
    bool covered() const { return static_cast<const DarireriContentSurface *>(object())->isCoveredByCard(); }
};

QAccessibleInterface *contentSurfaceAccessibleFactory(const QString &, QObject *object)
{
    if (auto *surface = qobject_cast<DarireriContentSurface *>(object))
        return new DarireriContentSurfaceAccessible(surface);
    // Null tells Qt to go on to its other factories, so other widgets keep their usual accessible
    // objects.
    return nullptr;
}

} // namespace

DarireriContentSurface::DarireriContentSurface(QWidget *parent) : QWidget(parent)
{
    // A function-local static runs its initialiser once per process, so a second surface does not
    // install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(contentSurfaceAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("darireri-content"));
    setAccessibleName(QStringLiteral("Quorvel 启动器"));
}

void DarireriContentSurface::announceCovering()
{
    const bool covered = isCoveredByCard();
    if (covered == m_announcedCovered)
        return;
    // Recorded even when no assistive technology is listening, so that turning it on later does
    // not bring a late event for an old change.
    m_announcedCovered = covered;
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    // The state in the event marks which flag changed, not its new value: it is set both on hiding
    // and on showing again, and the reader then asks `state()`.
    changed.invisible = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void DarireriContentSurface::wheelEvent(QWheelEvent *event)
{
    if (scrollHandler && scrollHandler(*event)) {
        event->accept();
        return;
    }
    // Reached when there is no handler or when it declined the event; the base class then ignores
    // it, so it can pass on to the parent.
    QWidget::wheelEvent(event);
}

} // namespace QuorvelDarireri
