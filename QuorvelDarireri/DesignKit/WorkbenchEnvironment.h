#pragma once

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QEvent>
#include <QMarginsF>
#include <limits>

class QWidget;

namespace QuorvelDarireri {

class ThemePalette;

/// The page layout the workbench scene gives the pages beneath it; outside a scene every page reads these defaults.
struct WorkbenchPageLayout
{
    /// Room a page leaves around its content: 24 top and bottom and the gutter left and right inside the scene.
    QMarginsF insets;
    /// The width a page lays its content out for.
    double width = 864;
    /// The widest a page canvas lets its content grow (unbounded in the scene).
    double maximumWidth = std::numeric_limits<double>::infinity();
    /// The height of the scrolling page area (0 outside the scene).
    double scrollHeight = 0;
    /// The scrolling area less its top and bottom insets; what a page that fills the window may use.
    double contentHeight = 0;
    /// Whether the device cards are drawn in their expanded form (never in the window's own scene).
    bool deviceExpanded = false;

    friend bool operator==(const WorkbenchPageLayout &, const WorkbenchPageLayout &) = default;
};

/// The look every kit widget reads: what the design calls the workbench environment. A root (the workbench
/// window's scene, the Mini window, a pop-up panel, a dialog, a check host) sets the values once with
/// `WorkbenchEnvironment::apply`; every widget beneath it reads them with `WorkbenchEnvironment::of` and repaints
/// when they change.
struct WorkbenchEnvironmentValues
{
    ZazovoruVoda::DarireriTheme theme = ZazovoruVoda::DarireriTheme::qingbiMist;
    /// Glass opacity as given; the palette clamps it to 0.5...0.9.
    double opacity = 0.7;
    /// The raw selection, `system` included.
    ZazovoruVoda::DarireriAppearance appearance = ZazovoruVoda::DarireriAppearance::system;
    bool backgroundMotion = true;
    /// The workbench's interface scale (a length factor, not the screen's pixel ratio).
    double scale = 1.0;
    bool controlBorders = true;
    bool onBackdrop = false;
    /// The desktop's light flag and Reduce Motion (from the desktop portal; injected in tests).
    bool systemLight = true;
    bool systemReduceMotion = false;
    /// The application's own "减少动态效果" switch.
    bool appReduceMotion = false;
    /// Set beneath a root by `WorkbenchEnvironment::setPageLayout`.
    WorkbenchPageLayout page;

    /// The light flag after resolving `system` against `systemLight`.
    bool resolvedLight() const;
    /// Motion that honours both switches (navigation bars, cross-fades, the welcome text).
    bool reducesMotion() const { return systemReduceMotion || appReduceMotion; }
    ThemePalette palette() const;

    friend bool operator==(const WorkbenchEnvironmentValues &, const WorkbenchEnvironmentValues &) = default;
};

class WorkbenchEnvironment
{
public:
    /// Sets the values on a root and, when they changed, sends `changeEventType()` to the root and every widget
    /// beneath it (and to top-level pop-ups owned by them) and schedules a repaint of each.
    static void apply(QWidget *root, const WorkbenchEnvironmentValues &values);
    /// The launcher's look as `Palette` holds it (theme, opacity, appearance choice, light flag), without
    /// background motion: for a root outside the workbench window (the Mini, a desktop card) that draws in it.
    static WorkbenchEnvironmentValues launcherLook();
    /// The values of the nearest ancestor (or owner, for a pop-up window) that has them; the defaults otherwise.
    static WorkbenchEnvironmentValues of(const QWidget *widget);
    static ThemePalette paletteOf(const QWidget *widget);
    /// A pop-up window lives outside its owner's widget tree; it reads its owner's environment.
    static void setOwner(QWidget *popup, QWidget *owner);
    /// A tree built on its own (reading the defaults, a light look) and then adopted beneath a root reads another
    /// environment although no root changed. Qt tells only the adopted widget that its parent changed, so widgets
    /// beneath it that keep colours would keep the detached ones: whoever adopts such a tree (the modal host, the
    /// scene view) sends `changeEventType()` to it and everything beneath it with this.
    static void announceAdoption(QWidget *widget);
    /// One value changed beneath a root without changing the root (the page header sets on-backdrop true for its
    /// content, the page note sets it false): a local override that widgets beneath `widget` read.
    static void setOnBackdrop(QWidget *widget, bool onBackdrop);
    /// A container that turns its controls' outlines off (the process explorer, the processes detail page): a local
    /// value like on-backdrop, so the controls beneath `widget` draw no border whatever the root says.
    static void setControlBorders(QWidget *widget, bool controlBorders);
    /// The page layout beneath `widget` (the workbench scene sets it on its page column and page area): a local
    /// value like on-backdrop, so a look change at the root keeps it.
    static void setPageLayout(QWidget *widget, const WorkbenchPageLayout &layout);
    static QEvent::Type changeEventType();
};

} // namespace QuorvelDarireri
