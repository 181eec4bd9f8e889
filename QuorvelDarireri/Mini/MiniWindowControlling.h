#pragma once

namespace QuorvelDarireri {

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
