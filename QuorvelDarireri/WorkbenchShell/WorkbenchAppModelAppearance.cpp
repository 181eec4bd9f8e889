#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

// Placeholder bodies: the appearance area is being written.
void WorkbenchAppModel::applyAppearance() {}
void WorkbenchAppModel::configurationChanged() {}
void WorkbenchAppModel::systemAppearanceChanged() {}
void WorkbenchAppModel::setAppearance(ZazovoruVoda::DarireriAppearance appearance) { m_appearance = appearance; }
void WorkbenchAppModel::setLightAppearance(bool light) { m_light = light; }
void WorkbenchAppModel::setTheme(ZazovoruVoda::DarireriTheme theme) { m_theme = theme; }
void WorkbenchAppModel::setOpacity(double opacity) { m_opacity = opacity; }
void WorkbenchAppModel::setButtonHoverCursor(ZazovoruVoda::ButtonHoverCursor cursor) { m_buttonHoverCursor = cursor; }
void WorkbenchAppModel::setReduceMotion(bool reduce) { m_reduceMotion = reduce; }
void WorkbenchAppModel::setBackgroundMotion(bool enabled) { m_backgroundMotion = enabled; }
void WorkbenchAppModel::setRemembersWindowSize(bool remembers) { m_remembersWindowSize = remembers; }
void WorkbenchAppModel::refreshLoginItemStatus() {}
void WorkbenchAppModel::setLoginItemEnabled(bool) {}
void WorkbenchAppModel::applyPreferences() {}
void WorkbenchAppModel::savePreferences(const ZazovoruVoda::WorkbenchPreferences &) {}
void WorkbenchAppModel::setSampleInterval(double) {}
void WorkbenchAppModel::setMenuBarVisible(bool) {}
void WorkbenchAppModel::updateDesktopCard(const ZazovoruVoda::DesktopCardPreference &) {}
void WorkbenchAppModel::mirrorSettings(bool) {}

} // namespace QuorvelDarireri
