#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <QString>

namespace QuorvelDarireri {

/// The default title of a Mini card: the eight built-ins by name, every other id (a usage source's card, or one
/// whose source is gone) "外部用量". The Mini cards, their configuration and the settings page's card choices read it.
QString workbenchMiniCardTitle(const ZazovoruVoda::WorkbenchMiniCardID &card);

} // namespace QuorvelDarireri
