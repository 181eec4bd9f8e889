#pragma once

#include "QuorvelDarireri/TopEntry/TopEntrySummaryPanel.h"

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// An island without a window: it records what it was asked and holds one rectangular shape (y up) while open.
class FakeTopEntrySummaryPanel final : public TopEntrySummaryPanel
{
public:
    struct State
    {
        bool open = false;
        bool acceptsPointer = false;
        std::vector<std::string> calls;
        std::vector<ZazovoruVoda::WorkbenchMiniCardID> cards;
        TopEntryScreen screen;
        /// The open shape: 400 x 120 points hanging from the top centre of the screen it opened on.
        ZazovoruVoda::ScreenRect shape;
        TopEntrySummaryPanelHandlers handlers;
    };

    explicit FakeTopEntrySummaryPanel(State &state) : m_state(state) {}

    void present(const TopEntryScreen &screen, const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards) override
    {
        m_state.open = true;
        m_state.screen = screen;
        m_state.cards = cards;
        m_state.shape = {screen.frame.midX() - 200, screen.frame.maxY() - 120, 400, 120};
        m_state.calls.push_back("present");
    }
    void refresh(const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards) override
    {
        if (!m_state.open)
            return;
        m_state.cards = cards;
        m_state.calls.push_back("refresh");
    }
    void close(bool animated) override
    {
        m_state.open = false;
        m_state.calls.push_back(animated ? "close animated" : "close");
    }
    bool contains(const ZazovoruVoda::ScreenPoint &point, double slack) const override
    {
        if (!m_state.open)
            return false;
        const double grow = slack > 0 ? slack : 0;
        const ZazovoruVoda::ScreenRect box{m_state.shape.x - grow, m_state.shape.y - grow,
                                           m_state.shape.width + 2 * grow, m_state.shape.height + 2 * grow};
        return ZazovoruVoda::WorkbenchTopEntryGate::contains(point, box);
    }
    void setAcceptsPointer(bool accepts) override { m_state.acceptsPointer = accepts; }
    void forgetScreen() override { m_state.calls.push_back("forget"); }
    void applyAppearance() override { m_state.calls.push_back("appearance"); }

private:
    State &m_state;
};

} // namespace QuorvelDarireri
