#pragma once

#include <QString>

namespace QuorvelDarireri {

class WBTextField;

/// The text fields of the AI pages and dialogs: the plain field of the design kit, its text in the ink colour on
/// the input field surface, which follows the look and the enabled state of where it stands.
namespace AIFieldStyle {

/// A field in this style, named and spoken as `identifier`, with its placeholder.
WBTextField *textField(const QString &identifier, const QString &placeholder);

} // namespace AIFieldStyle

} // namespace QuorvelDarireri
