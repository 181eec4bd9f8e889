#pragma once

#include <string>

namespace QuorvelDarireri {

/// The texts of the service-usage source editor's number fields.
namespace ProviderUsageEditor {

/// A number as the editor shows it for editing: decimal, with a point whatever the user's locale, no grouping and
/// 0 to 6 fraction digits (1000 gives "1000", 1.5 gives "1.5", 0.1234567 gives "0.123457"). Never fails.
std::string numberText(double value);

} // namespace ProviderUsageEditor

} // namespace QuorvelDarireri
