#pragma once

#include "QuorvelDarireri/Platform/DesktopAppearance.h"

namespace QuorvelDarireri {

/// A desktop whose scheme and motion setting the test sets; every change that alters a value emits `changed`.
class FakeDesktopAppearance final : public DesktopAppearance
{
public:
    explicit FakeDesktopAppearance(bool light = true, bool reduceMotion = false)
        : m_light(light), m_reduceMotion(reduceMotion)
    {
    }

    bool isLight() const override { return m_light; }
    bool reducesMotion() const override { return m_reduceMotion; }
    bool knowsScheme() const override { return m_knowsScheme; }

    /// A desktop without a portal: its scheme is a guess.
    void setKnowsScheme(bool knows)
    {
        if (m_knowsScheme == knows)
            return;
        m_knowsScheme = knows;
        Q_EMIT changed();
    }

    void setLight(bool light)
    {
        if (m_light == light)
            return;
        m_light = light;
        Q_EMIT changed();
    }

    void setReducesMotion(bool reduceMotion)
    {
        if (m_reduceMotion == reduceMotion)
            return;
        m_reduceMotion = reduceMotion;
        Q_EMIT changed();
    }

private:
    bool m_light;
    bool m_reduceMotion;
    bool m_knowsScheme = true;
};

} // namespace QuorvelDarireri
