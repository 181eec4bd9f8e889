#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/PaintedLooks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchStockWidgetLook.h"
#include "QuorvelDarireri/Platform/DesktopAppearance.h"
#include "QuorvelDarireri/Platform/LoginItemRegistry.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {
namespace {

// Two opacities that are not equal, a not-a-number among them, are a change.
bool appearanceOpacityDiffers(double a, double b)
{
    return !(a == b);
}

std::optional<QString> appearanceOwnerText(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

} // namespace

// ----- the copy of the launcher settings -----

bool WorkbenchAppModel::appearanceIsLight(ZazovoruVoda::DarireriAppearance appearance) const
{
    if (const auto light = ZazovoruVoda::prefersLight(appearance))
        return *light;
    if (m_environment.desktopAppearance != nullptr)
        return m_environment.desktopAppearance->isLight();
    // Without the desktop's answer the application palette's own lightness decides.
    return qGuiApp != nullptr && QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

WorkbenchLook WorkbenchAppModel::look() const
{
    return WorkbenchLook{m_light, m_theme, m_appearance, m_opacity};
}

void WorkbenchAppModel::mirrorSettings(bool announceOnlyChanges)
{
    if (m_owner == nullptr)
        return;
    const ZazovoruVoda::DarireriSettings &settings = m_owner->settings();
    const bool light = appearanceIsLight(settings.workbenchAppearance);

    bool lookChanges = false;
    bool otherChanges = false;
    const auto copy = [](auto &field, const auto &value, bool &changes) {
        if (field != value) {
            field = value;
            changes = true;
        }
    };
    if (appearanceOpacityDiffers(m_opacity, settings.glassOpacity)) {
        m_opacity = settings.glassOpacity;
        lookChanges = true;
    }
    copy(m_appearance, settings.workbenchAppearance, lookChanges);
    copy(m_buttonHoverCursor, settings.buttonHoverCursor, lookChanges);
    copy(m_light, light, lookChanges);
    copy(m_theme, settings.workbenchTheme, lookChanges);
    copy(m_backgroundMotion, settings.backgroundMotionEnabled, lookChanges);
    copy(m_reduceMotion, settings.reduceMotion, lookChanges);
    copy(m_remembersWindowSize, settings.remembersWorkbenchWindowSize, otherChanges);

    // The launcher's own views, the island and the desktop cards' frames draw from the palette state: it holds the
    // look from the first copy on, the one at start included, not only after a change.
    Palette::setAppearance(m_appearance);
    Palette::setTheme(m_theme);
    Palette::setLight(m_light);
    Palette::setOpacity(m_opacity);
    // What the kit keeps painted (the controls' layers, the cards' surfaces, the launcher's glass) follows the look
    // shown: the look left stays painted for a switch back, and the one before it is let go of.
    PaintedLooks::show(Palette::current());

    if (!announceOnlyChanges)
        return;
    if (lookChanges)
        Q_EMIT lookChanged();
    if (lookChanges || otherChanges)
        announce();
}

void WorkbenchAppModel::applyAppearance()
{
    if (m_owner == nullptr)
        return;
    const WorkbenchLook before = look();
    const bool reduceMotionBefore = m_reduceMotion;
    mirrorSettings(true);
    const WorkbenchLook after = look();
    const bool widgetLookChanged = appearanceOpacityDiffers(before.opacity, after.opacity) ||
                                   before.appearance != after.appearance || before.light != after.light ||
                                   before.theme != after.theme;

    // The space-cleaning model takes the motion switch with the rest of its visibility facts.
    if (reduceMotionBefore != m_reduceMotion)
        updateModuleVisibility();

    // The palette state took the copy above; the hover cursor policy ignores an unchanged value.
    WorkbenchStockWidgetLook::apply(Palette::current());
    ButtonCursorPolicy::shared().refreshAll(m_buttonHoverCursor);

    if (widgetLookChanged)
        for (const WorkbenchModuleRegistration &registration : m_modules)
            if (registration.module && registration.capabilities.desktopCards)
                registration.capabilities.desktopCards->applyDesktopCards(m_preferences.cards, after);
}

void WorkbenchAppModel::configurationChanged()
{
    // After the current event: the committing controller finishes its own work before the model reads it back.
    QTimer::singleShot(0, this, [this] { applyAppearance(); });
}

void WorkbenchAppModel::systemAppearanceChanged()
{
    QTimer::singleShot(0, this, [this] {
        if (m_appearance == ZazovoruVoda::DarireriAppearance::system)
            applyAppearance();
        // The desktop's motion switch reaches the modules that animate.
        updateModuleVisibility();
    });
}

// ----- changing the launcher settings -----

void WorkbenchAppModel::showOwnerSaveError()
{
    setMessage(m_owner != nullptr ? appearanceOwnerText(m_owner->lastSaveError()) : std::nullopt);
}

void WorkbenchAppModel::setAppearance(ZazovoruVoda::DarireriAppearance appearance)
{
    if (appearance == m_appearance)
        return;
    WorkbenchAppearanceSceneView *fade = WorkbenchAppearanceTransition::begin(m_hostWindow, m_reduceMotion);
    const bool light = appearanceIsLight(appearance);
    if (m_owner != nullptr && m_owner->updateSettings([appearance, light](ZazovoruVoda::DarireriSettings &settings) {
            settings.workbenchAppearance = appearance;
            settings.lightAppearance = light;
        })) {
        applyAppearance();
        if (m_owner != nullptr)
            m_owner->refreshPanelIfVisible();
        return;
    }
    // The window must not stay half-faded over a look that did not change.
    if (fade != nullptr)
        fade->cancelFade();
    showOwnerSaveError();
}

void WorkbenchAppModel::setLightAppearance(bool light)
{
    setAppearance(light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark);
}

void WorkbenchAppModel::setTheme(ZazovoruVoda::DarireriTheme theme)
{
    // A theme is drawn on the dark appearance, so both are saved together.
    if (m_owner != nullptr && m_owner->updateSettings([theme](ZazovoruVoda::DarireriSettings &settings) {
            settings.workbenchTheme = theme;
            settings.workbenchAppearance = ZazovoruVoda::DarireriAppearance::dark;
            settings.lightAppearance = false;
        })) {
        m_owner->rebuildContent();
        applyAppearance();
        return;
    }
    showOwnerSaveError();
}

void WorkbenchAppModel::setOpacity(double opacity)
{
    if (m_owner != nullptr && m_owner->setInterfaceOpacity(opacity)) {
        applyAppearance();
        return;
    }
    showOwnerSaveError();
}

void WorkbenchAppModel::setButtonHoverCursor(ZazovoruVoda::ButtonHoverCursor cursor)
{
    if (cursor == m_buttonHoverCursor)
        return;
    if (m_owner != nullptr && m_owner->updateSettings([cursor](ZazovoruVoda::DarireriSettings &settings) {
            settings.buttonHoverCursor = cursor;
        })) {
        // A configuration-changed notice may already have copied it back.
        if (m_buttonHoverCursor != cursor) {
            m_buttonHoverCursor = cursor;
            Q_EMIT lookChanged();
            announce();
        }
        ButtonCursorPolicy::shared().refreshAll(cursor);
        return;
    }
    showOwnerSaveError();
}

void WorkbenchAppModel::updateDarireriFlag(bool ZazovoruVoda::DarireriSettings::*flag, bool value)
{
    if (m_owner != nullptr &&
        m_owner->updateSettings([flag, value](ZazovoruVoda::DarireriSettings &settings) { settings.*flag = value; })) {
        applyAppearance();
        return;
    }
    showOwnerSaveError();
}

void WorkbenchAppModel::setReduceMotion(bool reduce)
{
    updateDarireriFlag(&ZazovoruVoda::DarireriSettings::reduceMotion, reduce);
}

void WorkbenchAppModel::setBackgroundMotion(bool enabled)
{
    updateDarireriFlag(&ZazovoruVoda::DarireriSettings::backgroundMotionEnabled, enabled);
}

void WorkbenchAppModel::setRemembersWindowSize(bool remembers)
{
    updateDarireriFlag(&ZazovoruVoda::DarireriSettings::remembersWorkbenchWindowSize, remembers);
}

// ----- login item -----

void WorkbenchAppModel::refreshLoginItemStatus()
{
    const auto status = m_environment.loginItems != nullptr ? m_environment.loginItems->status()
                                                            : LoginItemRegistry::Status::notRegistered;
    const bool enabled = status == LoginItemRegistry::Status::enabled;
    const bool needsApproval = status == LoginItemRegistry::Status::requiresApproval;
    if (enabled == m_loginEnabled && needsApproval == m_loginNeedsApproval)
        return;
    m_loginEnabled = enabled;
    m_loginNeedsApproval = needsApproval;
    announce();
}

void WorkbenchAppModel::setLoginItemEnabled(bool enabled)
{
    if (m_environment.loginItems != nullptr) {
        QString error;
        if (!m_environment.loginItems->setEnabled(enabled, &error))
            setMessage(QStringLiteral("登录启动未能更新：") + error);
    }
    // The switch on the settings page shows what is really registered, also after a failure.
    refreshLoginItemStatus();
}

// ----- workbench preferences -----

void WorkbenchAppModel::applyPreferences()
{
    if (m_owner != nullptr)
        m_owner->setStatusItemVisible(m_preferences.menuBarVisible);
    for (const WorkbenchModuleRegistration &registration : m_modules) {
        if (!registration.module)
            continue;
        if (m_startServices && registration.capabilities.sampling)
            registration.capabilities.sampling->startSampling(m_preferences.sampleInterval);
        if (registration.capabilities.desktopCards)
            registration.capabilities.desktopCards->applyDesktopCards(m_preferences.cards, look());
    }
    updateModuleVisibility();
}

void WorkbenchAppModel::savePreferences(const ZazovoruVoda::WorkbenchPreferences &preferences)
{
    try {
        m_preferenceStore.save(preferences);
    } catch (const std::exception &failure) {
        setMessage(QString::fromUtf8(failure.what()));
        return;
    }
    m_preferences = preferences;
    announce();
    applyPreferences();
}

void WorkbenchAppModel::setSampleInterval(double seconds)
{
    ZazovoruVoda::WorkbenchPreferences next = m_preferences;
    next.sampleInterval = seconds;
    savePreferences(next);
}

void WorkbenchAppModel::setMenuBarVisible(bool visible)
{
    ZazovoruVoda::WorkbenchPreferences next = m_preferences;
    next.menuBarVisible = visible;
    savePreferences(next);
}

void WorkbenchAppModel::updateDesktopCard(const ZazovoruVoda::DesktopCardPreference &card)
{
    const auto stored =
        std::find_if(m_preferences.cards.begin(), m_preferences.cards.end(),
                     [&card](const ZazovoruVoda::DesktopCardPreference &candidate) { return candidate.id == card.id; });
    if (stored == m_preferences.cards.end() || *stored == card)
        return;
    ZazovoruVoda::WorkbenchPreferences next = m_preferences;
    next.cards[static_cast<std::size_t>(stored - m_preferences.cards.begin())] = card;
    savePreferences(next);
}

} // namespace QuorvelDarireri
