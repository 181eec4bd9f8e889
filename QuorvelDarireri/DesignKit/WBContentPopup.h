#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchPopupWindow.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

/// The kit's popover: a frameless pop-up window of the anchor's window (`WorkbenchPopupWindow`) that shows a content
/// widget on the workbench's panel surface next to an anchor widget, below it when the screen has room, otherwise above
/// it, with its left (or, `trailing`, its right) edge lined up with the anchor's. It closes itself on Escape, on a
/// click or scroll outside it, on a click on its anchor (its trigger: that click opens nothing again) and when another
/// window comes forward; each closing runs `onDismiss` once. It serves one showing and deletes itself.
class WBContentPopup final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumHeight = 28;

    /// Takes ownership of `content`. The height is the content's preferred height at `width`, at least 28.
    WBContentPopup(QWidget *anchor, QWidget *content, ZazovoruVoda::DarireriTheme theme, bool light,
                   ZazovoruVoda::DarireriAppearance artwork, bool trailing, int width, double opacity = 0.7);
    ~WBContentPopup() override;

    /// Places and shows the popup and starts watching for outside events; nothing without a living anchor.
    void present();
    /// Replaces the content (the popup keeps its size and place) and, when the look changed, the surface.
    void update(QWidget *content, ZazovoruVoda::DarireriTheme theme, bool light,
                ZazovoruVoda::DarireriAppearance artwork, double opacity);
    /// Closes the popup once and runs `onDismiss`.
    void dismiss();

    /// Run once when the popup closes.
    std::function<void()> onDismiss = [] {};

    QWidget *anchor() const { return m_anchor.data(); }
    QWidget *content() const { return m_content.data(); }
    bool trailing() const { return m_trailing; }
    bool isDismissing() const { return m_dismissing; }
    ZazovoruVoda::DarireriTheme theme() const { return m_theme; }
    ZazovoruVoda::DarireriAppearance artwork() const { return m_artwork; }
    double surfaceOpacity() const { return m_opacity; }
    bool light() const { return m_light; }
    /// Made as a see-through window (a compositor runs); otherwise opaque and cut to its rounded shape.
    bool translucent() const { return m_translucent; }
    /// How many times the surface was built (once at creation, again on every change of look).
    int surfaceBuilds() const { return m_surfaceBuilds; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void host(QWidget *content);
    /// Whether the arrows on `widget` move to the popup's next item: a button, which takes no arrows of its own.
    static bool isItemForArrows(const QWidget *widget);

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_content;
    bool m_trailing = false;
    ZazovoruVoda::DarireriTheme m_theme;
    ZazovoruVoda::DarireriAppearance m_artwork;
    double m_opacity = 0.7;
    bool m_light = true;
    bool m_translucent = false;
    bool m_watching = false;
    bool m_dismissing = false;
    /// The keyboard went to the anchor's window with the pointer over the anchor: the press is on its way
    /// (`WorkbenchPopupWindow::keyboardWentToAnchor`).
    bool m_awaitingAnchorPress = false;
    int m_surfaceBuilds = 0;
    WorkbenchPopupWindow::OutsidePress m_outsidePress;
};

} // namespace QuorvelDarireri
