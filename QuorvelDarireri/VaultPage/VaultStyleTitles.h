#pragma once

#include "ZazovoruVoda/Vault/VaultTextStyleRun.h"

#include <QString>

namespace QuorvelDarireri {

/// The names the pages give the style choices (the core keeps only raw values).
QString vaultTitle(ZazovoruVoda::VaultFontFamily family);
QString vaultTitle(ZazovoruVoda::VaultTextColor color);
QString vaultTitle(ZazovoruVoda::VaultHighlightColor color);

} // namespace QuorvelDarireri
