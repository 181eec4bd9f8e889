#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace QuorvelDarireri::DarireriAccessibility {

namespace {

constexpr const char *kDarireriRoleProperty = "darireriAccessibleRole";
constexpr const char *kDarireriValueProperty = "darireriAccessibleValue";

/// A widget interface with the role and value the view asked for.
class DarireriAccessibleView : public QAccessibleWidget
{
public:
    DarireriAccessibleView(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return widget()->property(kDarireriValueProperty).toString();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *darireriAccessibleFactory(const QString &, QObject *object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kDarireriRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new DarireriAccessibleView(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

void installDarireriAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(darireriAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void setRole(QWidget *widget, QAccessible::Role role)
{
    installDarireriAccessibleFactory();
    widget->setProperty(kDarireriRoleProperty, int(role));
}

QAccessible::Role role(const QWidget *widget)
{
    const QVariant stored = widget->property(kDarireriRoleProperty);
    return stored.isValid() ? QAccessible::Role(stored.toInt()) : QAccessible::NoRole;
}

void setValue(QWidget *widget, const QString &value)
{
    widget->setProperty(kDarireriValueProperty, value);
}

QString value(const QWidget *widget)
{
    return widget->property(kDarireriValueProperty).toString();
}

} // namespace QuorvelDarireri::DarireriAccessibility
