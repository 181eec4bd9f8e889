#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>

namespace QuorvelDarireri {

/// The clickable part of the header's workbench button: the symbol "rectangle.split.2x2" and the title "工作台"
/// centred in a row, a faint capsule while hovered (only when enabled) and a stronger one while pressed.
class DarireriWorkbenchAction final : public ClickableButton
{
    Q_OBJECT

public:
    DarireriWorkbenchAction(std::function<void()> activate, QWidget *parent);

    bool hovering() const { return m_hovering; }
    /// Calls the activation callback.
    void invoke();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_activate;
    bool m_hovering = false;
};

} // namespace QuorvelDarireri
