#include "QuorvelDarireri/AIUsagePage/AIFieldStyle.h"

#include "QuorvelDarireri/DesignKit/WBTextField.h"

namespace QuorvelDarireri::AIFieldStyle {

WBTextField *textField(const QString &identifier, const QString &placeholder)
{
    auto *field = new WBTextField;
    field->setObjectName(identifier);
    // The identifier is the object name only. Until a title over it names it (AIFieldLabel), the field is named by
    // the text it shows while empty.
    field->setAccessibleName(placeholder);
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace QuorvelDarireri::AIFieldStyle
