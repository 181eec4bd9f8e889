/*
 * Sorts a value by its wording and the element's role into a state, a text of the element's own,
 * or words joined to the name, and announces changes as name changes. `ReadOnlyText` answers text
 * queries from the string its subclass supplies.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"

#include <QObject>
#include <QStringList>
#include <algorithm>

namespace QuorvelDarireri::WorkbenchAccessibleValue {

namespace {

const QString kSeparator = QStringLiteral("，");

bool isCheckable(QAccessible::Role role)
{
    return role == QAccessible::CheckBox || role == QAccessible::RadioButton;
}

} // namespace

// "已开启" is a state on a check box but ordinary words on a button, while "已展开" is a state on every
// role.
bool isState(const QString &value, QAccessible::Role role)
{
    // The selected and expanded states, on whatever element carries them.
    static const QStringList anyRole{QStringLiteral("已选择"), QStringLiteral("已展开"), QStringLiteral("已折叠")};
    // A radio button or a check box says checked or not checked itself: the words that only repeat it.
    static const QStringList checkable{QStringLiteral("未选择"),   QStringLiteral("已开启"), QStringLiteral("未开启"),
                                       QStringLiteral("正在查看"), QStringLiteral("未查看"), QStringLiteral("已包含"),
                                       QStringLiteral("未包含")};
    return anyRole.contains(value) || (isCheckable(role) && checkable.contains(value));
}

bool readsAsText(QAccessible::Role role)
{
    return role == QAccessible::EditableText || role == QAccessible::ComboBox;
}

QString spokenName(const QString &name, const QString &value, QAccessible::Role role)
{
    // The ending test keeps a name that already carries its value from growing: "1月3日，今天" with the
    // value "今天" comes back unchanged.
    if (value.isEmpty() || isState(value, role) || readsAsText(role) || name.endsWith(kSeparator + value) ||
        name == value)
        return name;
    // An unnamed element is spoken as its value alone, without a leading separator.
    return name.isEmpty() ? value : name + kSeparator + value;
}

void announce(QObject *object)
{
    if (object == nullptr || !QAccessible::isActive())
        return;
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(object);
    if (element == nullptr || readsAsText(element->role()))
        return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// Matches the selection count of 0: the range is empty for any index.
void ReadOnlyText::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ReadOnlyText::text(int startOffset, int endOffset) const
{
    const QString shown = readOnlyText();
    // The end is settled first because it is the upper bound for the start. With 5 characters, (2,
    // -1) becomes 2 to 5 and gives three characters; (7, 3) becomes 3 to 3 and gives an empty
    // text.
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = int(shown.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

// No attributes are reported, so the whole text counts as one run whatever offset is asked for.
QString ReadOnlyText::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace QuorvelDarireri::WorkbenchAccessibleValue
