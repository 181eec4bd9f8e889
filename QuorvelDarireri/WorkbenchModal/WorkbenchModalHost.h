#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchFocusReturn.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;
class WorkbenchModalCoordinator;

/// The layer that draws the in-window dialogs of a modal coordinator above the page. The owner lays it over the
/// whole workbench content. While a live dialog is stacked it dims the area (black at 0.12 in light appearances,
/// 0.18 in dark ones), draws the topmost dialog centred on a panel surface (radius 14) with its shadow, and takes
/// the mouse: a click on the dimming or Escape inside the host asks the topmost dialog to close. Dialogs beneath
/// the topmost one stay built (their state intact) but hidden and disabled. With nothing to show it draws nothing
/// and lets every click through. Accessibility identifier "qz.modal.host".
///
/// Each dialog it shows is a modal dialog for assistive technology. The keyboard focus follows the stack: a dialog
/// that opens focuses its first field (or, without one, its first control); a dialog shown again when the one above
/// it closes gets its focus back; when the last one closes the focus returns to the control that opened it, or to
/// the one that stands in its place when it went with the dialog's action. A destructive button never takes the
/// first focus of a dialog.
class WorkbenchModalHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSideRoom = 48;
    /// What a dialog keeps around its body: title row, actions row and a margin.
    static constexpr double kDialogChrome = 140;
    static constexpr double kMinimumBodyLimit = 40;
    static constexpr double kCornerRadius = 14;

    explicit WorkbenchModalHost(WorkbenchModalCoordinator &coordinator, QWidget *parent = nullptr);
    /// Stops following the stack first: the dialogs it holds close their nested dialogs as they go, and the stack
    /// must not call back into a host that is half destroyed.
    ~WorkbenchModalHost() override;

    /// The room a dialog body may take in a host `height` high: max(height − 48 − 140, 40).
    static double bodyLimit(double height);
    /// The drawn width of a dialog requesting `requested` in a host `width` wide: min(max(width − 48, 0), requested).
    static double dialogWidth(double width, double requested);

    /// Where the dialog of that presentation lies (empty when it is not shown).
    QRect dialogGeometry(const QUuid &id) const;
    /// The content widget the host shows for the topmost live presentation, if any.
    QWidget *topmostContent() const;
    /// The bytes of the dialog panel's picture the host keeps (none once the last dialog has closed).
    qint64 panelPictureBytes() const { return m_panelPicture.image.sizeInBytes(); }
    /// The opaque ground every dialog's panel surface is laid on, so nothing of the page shows through it.
    static QColor panelBase(const ThemePalette &palette);
    static void paintPanelBase(QPainter &painter, const QRectF &dialog, const ThemePalette &palette);
    /// Where the keyboard goes when the last dialog closes and neither its opener nor anything in its place is
    /// there to take it back (a notice nobody opened); the answer may be nullptr to leave it be.
    void setFallbackFocus(std::function<QWidget *()> fallback) { m_fallbackFocus = std::move(fallback); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Shown
    {
        QUuid id;
        QPointer<QWidget> content;
        /// Where the focus goes back when this dialog closes.
        WorkbenchFocusReturn focusReturn;
    };

    /// Follows the stack: adopts new contents, hides the ones removed or covered, shows the topmost.
    void synchronise();
    /// Moves the focus after the topmost dialog changed, once the page beneath is enabled or disabled for it.
    void scheduleFocus(std::vector<WorkbenchFocusReturn> closed);
    void settleFocus();
    void layoutDialogs();
    bool onDimming(const QPoint &position) const;
    /// Paints the topmost dialog's shadows and panel over `dialog` from the cached picture when the painter maps
    /// them onto whole device pixels; false when it does not (the caller paints them directly).
    bool paintPanelPicture(QPainter &painter, const QRectF &dialog, const ThemePalette &palette, const QRectF &exposed);

    QPointer<WorkbenchModalCoordinator> m_coordinator;
    std::vector<Shown> m_shown;
    QPointer<QWidget> m_topmost;
    /// What opened the topmost dialog; once dialogs closed, where the focus goes back, the topmost's first.
    QPointer<QWidget> m_topmostOpener;
    std::vector<WorkbenchFocusReturn> m_returnFocus;
    /// Where the focus would go back for dialogs that closed since the topmost last changed.
    std::vector<WorkbenchFocusReturn> m_closedReturns;
    bool m_focusPending = false;
    std::function<QWidget *()> m_fallbackFocus;
    bool m_pressOnDimming = false;

    /// The dialog's shadows and panel painted once for a size, look and scale: opening a dialog repaints the whole
    /// panel, and rasterising its rounded shape, edge and shadows again each time costs most of that frame.
    struct PanelPicture
    {
        QImage image;
        QSizeF size;
        qreal scale = 0;
        int theme = -1;
        bool light = false;
        int appearance = -1;
        double opacity = 0;
    };
    PanelPicture m_panelPicture;
};

} // namespace QuorvelDarireri
