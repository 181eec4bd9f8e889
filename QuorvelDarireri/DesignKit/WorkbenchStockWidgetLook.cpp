/*
 * Turns a theme look into a QPalette and installs it on a fixed list of Qt widget classes and on
 * the tooltip. The work hangs on one process-wide state: following must be switched on before a
 * look is applied, and the first look applied saves the palettes it replaces. Later looks
 * overwrite only what is installed, so switching following off can put the saved palettes back and
 * empty the state for another round.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchStockWidgetLook.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchColourMix.h"

#include <QApplication>
#include <QToolTip>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

namespace {

// The arguments swap places on the way to the mix: `factor` is how far `under` moves towards
// `over`, so mixed(ink, background, 0.06) stays close to the background.
QColor mixed(const QColor &over, const QColor &under, float factor)
{
    return workbenchColourMix(under, over, factor);
}

struct StockLookState
{
    bool following = false;
    /// What each styled class and the tooltip read before the first look was applied.
    std::vector<QPalette> classesBefore;
    std::optional<QPalette> toolTipBefore;
    // Empty until a look is installed; while it holds a value, the two saved fields above hold
    // what to restore.
    std::optional<QPalette> applied;
};

StockLookState &stockLookState()
{
    static StockLookState state;
    return state;
}

} // namespace

QPalette WorkbenchStockWidgetLook::palette(const ThemePalette &look)
{
    const bool light = look.light();
    const QColor background = look.background();
    const QColor ink = look.ink();
    // Fields and lists sit a step above the window: white in the light looks, ink-tinted in the dark ones.
    const QColor base = light ? look.surface() : mixed(ink, background, 0.06);
    const QColor raised = light ? look.surface() : mixed(ink, background, 0.12);
    const QColor button = light ? mixed(ink, background, 0.05) : mixed(ink, background, 0.14);
    const QColor faded = mixed(ink, background, 0.40);

    // Every role set in the loop goes to all three groups, so an inactive window looks like an
    // active one; the disabled differences are written after the loop, which would otherwise
    // overwrite them.
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, ink);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, mixed(ink, base, 0.04));
        palette.setColor(group, QPalette::Text, ink);
        palette.setColor(group, QPalette::PlaceholderText, look.secondaryText());
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, ink);
        palette.setColor(group, QPalette::BrightText, light ? QColor(Qt::white) : background);
        palette.setColor(group, QPalette::Highlight, look.accent());
        palette.setColor(group, QPalette::HighlightedText, light ? QColor(Qt::white) : background);
        palette.setColor(group, QPalette::ToolTipBase, raised);
        palette.setColor(group, QPalette::ToolTipText, ink);
        palette.setColor(group, QPalette::Link, look.accent());
        palette.setColor(group, QPalette::LinkVisited, look.highlight());
        // The bevel shades the style draws scroll bars and frames with, around the button colour.
        palette.setColor(group, QPalette::Light, mixed(ink, button, 0.10));
        palette.setColor(group, QPalette::Midlight, mixed(ink, button, 0.05));
        palette.setColor(group, QPalette::Mid, mixed(ink, background, light ? 0.28 : 0.24));
        // darker(130) divides the HSV value by 1.3, so a background of value 39 gives 30.
        palette.setColor(group, QPalette::Dark, light ? mixed(ink, background, 0.40) : background.darker(130));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, faded);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, mixed(ink, background, 0.20));
    return palette;
}

// Switching on installs nothing by itself; the look arrives with the next `apply`.
void WorkbenchStockWidgetLook::setFollowing(bool following)
{
    StockLookState &state = stockLookState();
    if (state.following == following)
        return;
    state.following = following;
    if (following || !state.applied)
        return;
    // Saved palettes are matched to classes by position, in the order `apply` pushed them.
    for (std::size_t index = 0; index < kStyledClasses.size() && index < state.classesBefore.size(); ++index)
        QApplication::setPalette(state.classesBefore[index], kStyledClasses[index]);
    if (state.toolTipBefore)
        QToolTip::setPalette(*state.toolTipBefore);
    state.classesBefore.clear();
    state.toolTipBefore.reset();
    // With this empty, the next `apply` after switching on again saves afresh.
    state.applied.reset();
}

bool WorkbenchStockWidgetLook::following()
{
    return stockLookState().following;
}

void WorkbenchStockWidgetLook::apply(const ThemePalette &look)
{
    StockLookState &state = stockLookState();
    if (!state.following || qApp == nullptr)
        return;
    const QPalette next = palette(look);
    if (state.applied && *state.applied == next)
        return;
    // Saved only before the first look: after look A and then look B, switching off must bring
    // back what preceded A, not A itself.
    if (!state.applied) {
        for (const char *className : kStyledClasses)
            state.classesBefore.push_back(QApplication::palette(className));
        state.toolTipBefore = QToolTip::palette();
    }
    state.applied = next;
    for (const char *className : kStyledClasses)
        QApplication::setPalette(next, className);
    // QToolTip keeps a palette of its own, apart from the per-class ones.
    QToolTip::setPalette(next);
}

} // namespace QuorvelDarireri
