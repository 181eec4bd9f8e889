#pragma once

#include <QAccessible>
#include <QString>

class QObject;

namespace QuorvelDarireri::WorkbenchAccessibleValue {

/// How an element's accessibility value reaches a screen reader. The toolkit's bridge to the desktop's
/// accessibility bus carries no value text, so a value given only as Qt's value text is never heard: a number goes
/// through the value interface, a text value of a field, a combo box or a recorder is the element's read-only text
/// (`ReadOnlyText`), and on any other element (a button, a cell, a tab, a day, a group) it follows the name after
/// "，" (`spokenName`). A value that is a state ("已选择", "已展开", "未开启" on a check box) is heard as the
/// element's state and never as words of its own.

/// Whether `value` is a state of an element of `role`, heard as its checked, selected or expanded state.
bool isState(const QString &value, QAccessible::Role role);

/// Whether an element of `role` shows its value as its own read-only text rather than after its name.
bool readsAsText(QAccessible::Role role);

/// The name the bus carries for an element named `name` whose value is `value`: "1月3日，今天". The name alone
/// when the value is empty, a state, read as the element's text, or already the end of the name.
QString spokenName(const QString &name, const QString &value, QAccessible::Role role);

/// Tells assistive technology that the value of `object` changed: the bus hears a new name (or a new text for an
/// element that reads its value as text).
void announce(QObject *object);

/// The text interface of an element whose value is a text of its own: read-only, no selection, no cursor. The
/// interface that inherits it answers `TextInterface` with it from `interface_cast`.
class ReadOnlyText : public QAccessibleTextInterface
{
public:
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override { return int(readOnlyText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

protected:
    /// The text a screen reader reads as the element's.
    virtual QString readOnlyText() const = 0;
};

} // namespace QuorvelDarireri::WorkbenchAccessibleValue
