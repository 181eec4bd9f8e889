#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <functional>

namespace QuorvelDarireri {

/// One candidate of the binding form's list: the target's icon and name, and while the list is filtered an
/// application's file name below when it differs from the name. Pressing it picks the target.
class TargetChoiceRow : public ClickableButton
{
    Q_OBJECT

public:
    TargetChoiceRow(ZazovoruVoda::LaunchTarget target, bool keyboardSelected, bool showsSubtitle,
                    std::function<void()> selectedAction, QWidget *parent = nullptr);

    const ZazovoruVoda::LaunchTarget &launchTarget() const { return m_target; }
    bool keyboardSelected() const { return m_keyboardSelected; }
    void setKeyboardSelected(bool selected);
    bool showsSubtitle() const { return m_showsSubtitle; }
    bool hovered() const { return m_hovered; }

    /// The second line the row shows: an application's file name without extension, when subtitles are on and it
    /// differs (ignoring case) from the name; empty otherwise.
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ZazovoruVoda::LaunchTarget m_target;
    bool m_keyboardSelected = false;
    bool m_showsSubtitle = false;
    bool m_hovered = false;
    std::function<void()> m_selectedAction;
    /// The target's own icon data, decoded; null without one (the kind's symbol stands in).
};

} // namespace QuorvelDarireri
