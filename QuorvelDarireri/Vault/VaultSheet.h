#pragma once

#include <QString>

namespace QuorvelDarireri {

/// The dialog shown over the private-space page; its raw value is the case name.
enum class VaultSheet { setup, password, passwordHint, touchIDDefault, backup, restore };

QString vaultSheetRawValue(VaultSheet sheet);

} // namespace QuorvelDarireri
