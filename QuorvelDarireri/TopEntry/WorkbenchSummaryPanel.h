#pragma once

#include "QuorvelDarireri/Platform/WindowActivation.h"
#include "QuorvelDarireri/TopEntry/TopEntrySummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class DesktopAppearance;
class DesktopScreens;
class WindowShaping;

/// The island window: a frameless tool window above every other, on every desktop and in no task bar or pager,
/// titled "Quorvel 灵动岛", whose content is a `WorkbenchNotchSurface`. Its input shape is the shape on screen, so a
/// click beside the shape reaches the window below; without a compositor the visible shape is cut the same way.
/// The window is made once and kept; the surface is made afresh when the screen or the needed size changes.
class WorkbenchSummaryPanel final : public QWidget, public TopEntrySummaryPanel
{
    Q_OBJECT

public:
    struct Environment
    {
        TopEntrySummaryPanelHandlers handlers;
        /// Puts the window on every desktop; none: it stays on the one it opened on.
        WindowActivation *windowActivation = nullptr;
        /// Cuts the window's input (and, without a compositor, its drawing) to the shape; none: the whole window
        /// takes the pointer.
        WindowShaping *shaping = nullptr;
        /// The Mini view the surface hosts, which calls `finishConfiguration` to be replaced; none: the glass alone.
        std::function<QWidget *(QWidget *parent, std::function<void()> finishConfiguration)> makeContent;
        /// Whether the desktop asks for less motion; none: motion on.
        const DesktopAppearance *desktopAppearance = nullptr;
        /// The desktop's screens, whose main one the entry's frames and points (y up) count from; none: no screen
        /// attached, so they count from the origin.
        const DesktopScreens *screens = nullptr;
    };

    static constexpr const char *kTitle = "Quorvel 灵动岛";
    /// How long the window stays after an animated close, so the collapse is seen.
    static constexpr int kCloseMilliseconds = 330;
    static constexpr int kReducedCloseMilliseconds = 100;
    /// After an animated close that handed the focus on, how long at most the collapsed window waits for the window
    /// manager to move the focus, and how often it looks.
    static constexpr int kFocusHandOverMilliseconds = 1000;
    static constexpr int kFocusHandOverPollMilliseconds = 20;

    explicit WorkbenchSummaryPanel(Environment environment);
    ~WorkbenchSummaryPanel() override;

    void present(const TopEntryScreen &screen, const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards) override;
    void refresh(const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards) override;
    void close(bool animated) override;
    bool contains(const ZazovoruVoda::ScreenPoint &point, double slack) const override;
    void setAcceptsPointer(bool accepts) override;
    /// Whether the window takes the pointer inside its shape; false while it ignores mouse events (closed or closing).
    bool acceptsPointer() const { return m_acceptsPointer; }
    void forgetScreen() override;
    void applyAppearance() override;

    WorkbenchNotchSurface *surface() const { return m_surface; }
    /// The open island's frame in the toolkit's global coordinates.
    QRect islandFrame() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool reducesMotion() const;
    /// Sizes the window for `cards` on `screen`, with a new surface when the screen or the size changed.
    void prepare(const TopEntryScreen &screen, const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards);
    /// Hosts a new Mini in the surface and answers it (none without a maker).
    QWidget *hostFreshContent();
    /// The name of the island's control that holds the keyboard, empty when none (or the island itself) does.
    QString heldControlName() const;
    void focusAgain(QWidget *content, const QString &name);
    /// The surface point (y down from the window's top) of a stored (y up) screen point.
    QPointF surfacePoint(const ZazovoruVoda::ScreenPoint &point) const;
    void updateInputShape();
    /// Hides the window of the close counted `generation`; while `focusWait` runs and the window manager still names
    /// the island active, it looks again a little later.
    void finishClose(quint64 generation, std::optional<QDeadlineTimer> focusWait);

    Environment m_environment;
    QPointer<WorkbenchNotchSurface> m_surface;
    std::optional<TopEntryScreen> m_screen;
    bool m_acceptsPointer = false;
    /// Logically open: shown and not closing.
    bool m_open = false;
    /// Counts shows and closes: a delayed close completes only while its own count is still the latest.
    quint64 m_generation = 0;
    /// The window that was active when the island opened, which gets the focus back when it closes.
    std::optional<ActiveWindow> m_returnFocusTo;
};

/// The island over the root's services, as the top-edge entry makes it.
std::unique_ptr<TopEntrySummaryPanel> makeWorkbenchSummaryPanel(WorkbenchSummaryPanel::Environment environment);

} // namespace QuorvelDarireri
