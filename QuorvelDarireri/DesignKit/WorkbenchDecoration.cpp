/*
 * Hides decorative widgets from assistive technology by means of a mark and a factory.
 * `hideFromAccessibility` installs the factory on its first call and marks the widget with a
 * dynamic property; when Qt next needs an interface for that widget, the factory sees the mark and
 * supplies one that reports itself invisible, unfocusable and without text.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace QuorvelDarireri::WorkbenchDecoration {

namespace {

constexpr const char *kDecorationProperty = "workbenchDecoration";

/// A marked view as assistive technology meets it: not at all.
class DecorationAccessible final : public QAccessibleWidget
{
public:
    explicit DecorationAccessible(QWidget *view) : QAccessibleWidget(view, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface *decorationAccessibleFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QWidget *>(object);
    if (view != nullptr && isHiddenFromAccessibility(view))
        return new DecorationAccessible(view);
    // Null lets Qt go on to its other factories, so unmarked widgets keep their usual interface.
    return nullptr;
}

} // namespace

void hideFromAccessibility(QWidget *view)
{
    static const bool installed = [] {
        QAccessible::installFactory(decorationAccessibleFactory);
        return true;
    }();
    (void)installed;
    // The mark must be set before the query below, which may itself build the interface through
    // the factory.
    view->setProperty(kDecorationProperty, true);
    // An element Qt made before (a text named while assistive technology listens) is made again, hidden.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(view);
    // Deleting the old interface also drops it from Qt's cache, so the next query reaches the
    // factory. On a repeated call the hidden one is found and kept.
    if (existing != nullptr && dynamic_cast<DecorationAccessible *>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

bool isHiddenFromAccessibility(const QWidget *view)
{
    return view->property(kDecorationProperty).toBool();
}

} // namespace QuorvelDarireri::WorkbenchDecoration
