#pragma once

#include <cstdint>
#include <functional>

namespace QuorvelDarireri {

class ThemePalette;

/// The looks whose paintings the kit's caches keep (the controls' layers, the cards' surfaces, the launcher's
/// glass): the look shown and the one shown just before it, so that a switch back (light and dark, the switch made
/// most) copies what was painted, while trying one look after another holds no more than two looks' paintings.
///
/// A cache stamps what it keeps with `current()` when it paints it and again whenever it hands it out, so a painting
/// holds the last look it was used in; a painting both looks use (a colour they share) is kept while either is.
/// Interface thread only, as the caches are.
class PaintedLooks
{
public:
    /// Which look a painting was last used in.
    using Stamp = std::uint32_t;

    /// The look being painted now.
    static Stamp current() { return s_current; }
    /// Whether what was last used in the look of `stamp` is kept: the look shown or the one shown before it.
    static bool kept(Stamp stamp) { return stamp == s_current || stamp == s_previous; }

    /// The look of `palette` shows from now on (its appearance as painted, `system` resolved, its theme and its
    /// opacity). The same look again changes nothing; the look shown before coming back swaps places with the one
    /// shown, and both stay; any other look puts the one shown in the place of the one before, and every cache lets
    /// go of what no look kept was the last to use.
    static void show(const ThemePalette &palette);

    /// Has `forget` called whenever a look no longer kept is given up, to let go of whatever `kept` no longer says of
    /// its stamp. A cache registers once, as its store is made.
    static void registerCache(std::function<void()> forget);

private:
    static inline Stamp s_current = 1;
    static inline Stamp s_previous = 1;
};

} // namespace QuorvelDarireri
