#include "QuorvelDarireri/DesignKit/PaintedLooks.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <optional>
#include <utility>
#include <vector>

namespace QuorvelDarireri {
namespace {

/// A look as it is painted: two palettes with equal ones give the same colours.
struct PaintedLook
{
    ZazovoruVoda::DarireriTheme theme{};
    ZazovoruVoda::DarireriAppearance appearance{};
    bool light = false;
    double opacity = 0;

    friend bool operator==(const PaintedLook &, const PaintedLook &) = default;
};

struct PaintedLooksState
{
    /// Unknown until a look is first shown: what was painted before it is kept as the look shown until then.
    std::optional<PaintedLook> current;
    std::optional<PaintedLook> previous;
    PaintedLooks::Stamp lastStamp = 1;
    std::vector<std::function<void()>> caches;
};

PaintedLooksState &paintedLooksState()
{
    static PaintedLooksState state;
    return state;
}

} // namespace

void PaintedLooks::show(const ThemePalette &palette)
{
    PaintedLooksState &state = paintedLooksState();
    const PaintedLook look{palette.theme(), palette.appearance(), palette.light(), palette.opacity()};
    if (state.current == look)
        return;
    if (state.previous == look) {
        std::swap(state.current, state.previous);
        std::swap(s_current, s_previous);
        return;
    }
    state.previous = state.current;
    state.current = look;
    s_previous = s_current;
    s_current = ++state.lastStamp;
    for (const std::function<void()> &forget : state.caches)
        forget();
}

void PaintedLooks::registerCache(std::function<void()> forget)
{
    paintedLooksState().caches.push_back(std::move(forget));
}

} // namespace QuorvelDarireri
