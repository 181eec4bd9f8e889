#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <functional>

namespace QuorvelDarireri {

/// One target kind in the binding type chooser: the kind's symbol and title, a soft highlight while hovered,
/// pressed or focused. A click (or Return while focused) runs `activate`.
class BindingTypeRow : public ClickableButton
{
    Q_OBJECT

public:
    BindingTypeRow(ZazovoruVoda::TargetKind kind, std::function<void()> activate, const QRect &frame,
                   QWidget *parent = nullptr);

    ZazovoruVoda::TargetKind kind() const { return m_kind; }
    bool hovered() const { return m_hovered; }
    /// Runs `activate`.
    void invoke();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ZazovoruVoda::TargetKind m_kind;
    std::function<void()> m_activate;
    bool m_hovered = false;
};

} // namespace QuorvelDarireri
