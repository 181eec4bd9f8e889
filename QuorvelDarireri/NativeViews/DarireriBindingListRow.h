#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/NativeViews/CellPressTracker.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// One key of the binding list: the key, the bound target's icon, its name, a line naming its kind or its problem,
/// and the key's own global shortcut. It launches, opens the editor or the key's menu through callbacks, and in
/// binding edit mode can be dragged onto another row (swap) or cleared with its trailing remove button.
class DarireriBindingListRow : public ClickableButton
{
    Q_OBJECT

public:
    /// Width in points of the trailing remove zone in binding edit mode.
    static constexpr double kRemoveZone = 40;

    DarireriBindingListRow(std::string key, std::optional<ZazovoruVoda::KeyBinding> binding, bool editing,
                           std::optional<QString> shortcut, ThemePalette palette, const QRect &frame,
                           QWidget *parent = nullptr);

    /// A bound local target (app, file, folder, shell) that resolves to nothing any more.
    static bool targetMissing(const ZazovoruVoda::LaunchTarget &target);
    /// The subtitle: the problem, the unbound hint or the kind's name.
    QString subtitle() const;

    const std::string &key() const { return m_key; }
    const std::optional<ZazovoruVoda::KeyBinding> &binding() const { return m_binding; }
    bool editing() const { return m_editing; }
    bool missing() const { return m_missing; }
    const std::optional<QString> &shortcut() const { return m_shortcut; }
    const ThemePalette &rowPalette() const { return m_palette; }

    bool hovered() const { return m_hovered; }
    bool dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(bool highlighted);
    bool isPressing() const { return m_press.isPressed(); }
    bool isDragging() const { return m_press.isDragging(); }

    /// A click, Return or keypad Enter, the button's own click.
    std::function<void()> activate;
    /// A right press or a control-click.
    std::function<void()> context;
    /// A click on the remove zone in binding edit mode.
    std::function<void()> remove;
    /// A drag of this row ended on another row: (this key, that key).
    std::function<void(const std::string &dragged, const std::string &target)> swap;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    std::string m_key;
    std::optional<ZazovoruVoda::KeyBinding> m_binding;
    bool m_editing;
    bool m_missing;
    std::optional<QString> m_shortcut;
    ThemePalette m_palette;
    bool m_hovered = false;
    bool m_dropHighlight = false;
    CellPressTracker m_press;
};

} // namespace QuorvelDarireri
