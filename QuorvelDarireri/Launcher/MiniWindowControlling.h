#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <functional>
#include <unordered_set>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

/// Which module readings the open island needs kept fresh while it shows the Mini cards.
struct MiniConsumers
{
    bool device = false;
    bool context = false;
    bool agenda = false;

    friend bool operator==(const MiniConsumers &, const MiniConsumers &) = default;
};

/// What the program asks of the Mini window, the compact information panel (device, traffic, quotas, usage and
/// agenda) that sits beside the launcher and the workbench under the application root. Until the panel is built
/// the root's place holds `NoMiniWindow`, which shows nothing.
class MiniWindowControlling
{
public:
    virtual ~MiniWindowControlling() = default;

    /// Shows the panel; nothing when there is none to show.
    virtual void show() = 0;
    /// Hides the panel, with its closing motion when `animated`.
    virtual void hide(bool animated) = 0;
    /// Whether the panel is on screen.
    virtual bool isShown() const = 0;

    /// A new view of the Mini cards for the island to host, owned by `parent`; none while there is no Mini view
    /// (the island then shows its glass alone). The view calls `finishConfiguration` when its edit mode ends or the
    /// list of usage sources changes, so that the island puts up a fresh view.
    virtual QWidget *makeView([[maybe_unused]] QWidget *parent,
                              [[maybe_unused]] std::function<void()> finishConfiguration)
    {
        return nullptr;
    }
    /// Every card that can be shown now: the built-ins, then one per usage provider, then one per balance source.
    virtual std::vector<ZazovoruVoda::WorkbenchMiniCardID> availableCards() const
    {
        return ZazovoruVoda::WorkbenchMiniCardID::builtIn();
    }
    /// The provider cards among them that show only once their provider is opted in.
    virtual std::unordered_set<ZazovoruVoda::WorkbenchMiniCardID> providerCards() const { return {}; }
    /// Tells the modules what the open island needs (nothing once it closed).
    virtual void setConsumers([[maybe_unused]] const MiniConsumers &consumers) {}
    /// Leads a clicked card to its place in the workbench; false when the card leads nowhere.
    virtual bool openCard([[maybe_unused]] const ZazovoruVoda::WorkbenchMiniCardID &card) { return false; }
};

/// The Mini window's place before the panel exists: it never shows anything.
class NoMiniWindow final : public MiniWindowControlling
{
public:
    void show() override {}
    void hide(bool) override {}
    bool isShown() const override { return false; }
};

} // namespace QuorvelDarireri
