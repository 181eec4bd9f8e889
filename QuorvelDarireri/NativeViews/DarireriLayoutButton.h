#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>

namespace QuorvelDarireri {

/// The footer's "布局" button that opens the display menu of the current view: three slider lines with knobs,
/// the title and a small chevron, on a faint capsule while hovered or pressed. The controller replaces its
/// accessible name (and tooltip) with the view's own.
class DarireriLayoutButton final : public ClickableButton
{
    Q_OBJECT

public:
    DarireriLayoutButton(std::function<void()> activate, const QRect &frame, QWidget *parent);

    const std::function<void()> &activate() const { return m_activate; }
    void setActivate(std::function<void()> activate) { m_activate = std::move(activate); }
    bool hovered() const { return m_hovered; }
    /// Calls the activation callback when one is set.
    void invoke();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_activate;
    bool m_hovered = false;
};

} // namespace QuorvelDarireri
