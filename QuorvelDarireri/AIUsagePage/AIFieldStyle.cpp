#include "QuorvelDarireri/AIUsagePage/AIFieldStyle.h"

#include "QuorvelDarireri/DesignKit/WBTextField.h"

namespace QuorvelDarireri::AIFieldStyle {

WBTextField *textField(const QString &identifier, const QString &placeholder)
{
    auto *field = new WBTextField;
    field->setObjectName(identifier);
    field->setAccessibleName(identifier);
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace QuorvelDarireri::AIFieldStyle
