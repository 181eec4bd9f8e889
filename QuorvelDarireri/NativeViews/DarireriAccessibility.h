#pragma once

#include <QAccessible>
#include <optional>

class QWidget;

namespace QuorvelDarireri::DarireriAccessibility {

/// Installs the program's accessibility factory: the roles `setRole` gives, and the window role of every top-level
/// window that Qt would describe as a generic client area (a frame, or a dialog). Called once at start.
void installFactory();
/// Gives a plain launcher view an accessibility role of its own (an image, a static text), with the accessible
/// name and tooltip it carries. Qt describes every plain widget as a generic client area otherwise. A widget that is
/// no button but given the button role offers the press action when it has an invokable `accessiblePress()`.
void setRole(QWidget *widget, QAccessible::Role role);
/// The role `setRole` gave, or none (`NoRole`).
QAccessible::Role role(const QWidget *widget);
/// Marks a control's accessibility value ("1" for the selected segment, "0" for the other, which the selected
/// state carries; a card's summary, heard after its name).
void setValue(QWidget *widget, const QString &value);
/// Marks the value of a control that shows it as its own text (a recorder's combination): a screen reader reads it
/// as the element's read-only text.
void setTextValue(QWidget *widget, const QString &value);
/// Gives a view whose value is a number (a bar's share) that number, between `minimum` and `maximum`, for the value
/// interface; none takes it away.
void setNumber(QWidget *widget, std::optional<double> current, double minimum, double maximum);
QString value(const QWidget *widget);
/// Marks a view with a role of its own as selectable, and whether it is the selected one (the shown page's dot);
/// tells assistive technology when it changes.
void setSelected(QWidget *widget, bool selected);
/// While `child` is given, `view` shows assistive technology that one child and hides its other controls (a card
/// asking a question over them); none shows them all again. A view without a role of its own becomes a group.
void showOnlyChild(QWidget *view, QWidget *child);
/// Makes a view an alert whose name is `text`: a screen reader says it as it shows, wherever the focus is (a toast,
/// an error that appears in an open dialog). New words while it shows are announced as a new alert.
void setAlertText(QWidget *widget, const QString &text);

} // namespace QuorvelDarireri::DarireriAccessibility
