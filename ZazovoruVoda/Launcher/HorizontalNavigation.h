#pragma once

namespace ZazovoruVoda {

struct DarireriSettings;

/// What one horizontal scroll step in the launcher panel does. Transient, never stored.
class HorizontalNavigation
{
public:
    enum class Kind {
        page,         // turn the application view's page by `step` (-1 or +1)
        none,         // ignore the step
        actions,      // switch to the keys view
        applications, // switch to the application view
    };

    static HorizontalNavigation page(int step) { return HorizontalNavigation(Kind::page, step); }
    static HorizontalNavigation none() { return HorizontalNavigation(Kind::none, 0); }
    static HorizontalNavigation actions() { return HorizontalNavigation(Kind::actions, 0); }
    static HorizontalNavigation applications() { return HorizontalNavigation(Kind::applications, 0); }

    /// The outcome of a scroll step: `showingApplications` says whether the application view is shown, `page` is
    /// its current page index (0 for the first), `direction` the signed horizontal step.
    static HorizontalNavigation destination(bool showingApplications, int page, double direction,
                                            const DarireriSettings &settings);

    Kind kind() const { return m_kind; }
    /// The page step of `page`; 0 for the other cases.
    int step() const { return m_step; }

    friend bool operator==(const HorizontalNavigation &a, const HorizontalNavigation &b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::page || a.m_step == b.m_step);
    }

private:
    HorizontalNavigation(Kind kind, int step) : m_kind(kind), m_step(step) {}

    Kind m_kind;
    int m_step;
};

} // namespace ZazovoruVoda
