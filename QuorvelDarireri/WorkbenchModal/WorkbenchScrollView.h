#pragma once

#include <QScrollArea>

namespace QuorvelDarireri {

class WorkbenchOverlayScrollbars;

/// The scroll view of the workbench's pages and dialogs: no frame, no background of its own, and scrollers that are
/// always the thin overlay kind (`WorkbenchOverlayScrollbars`) lying over the content's edge, so that no track is
/// ever reserved beside the content. The content keeps the scroll area's width along an axis it does not scroll.
class WorkbenchScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit WorkbenchScrollView(QWidget *content = nullptr, Qt::Orientations axes = Qt::Vertical,
                                 bool showsIndicators = true, QWidget *parent = nullptr);

    Qt::Orientations axes() const { return m_axes; }
    bool showsIndicators() const { return m_showsIndicators; }
    void setShowsIndicators(bool showsIndicators);

    /// The overlay scroller of an axis; none when that axis does not scroll.
    WorkbenchOverlayScrollbars *overlayScroller(Qt::Orientation orientation) const;

    /// Returns the nearest scroll view around `inside` to its top once the event loop turns, after the content it
    /// shows now has laid out: a page that swaps its own sections (a sub-page opened in place) starts each one at
    /// the top of the viewport the window already has. Nothing happens outside a scroll view.
    static void scrollEnclosingToTop(QWidget *inside);
    /// Scrolls the nearest scroll area around `widget` until it stands in view with `margin` above and below, once
    /// the event loop turns and the dialog has laid out what it shows now: a message at the foot of a form taller
    /// than its dialog would otherwise stand below the fold. Nothing happens when it is hidden by then.
    static void revealInEnclosingSoon(QWidget *widget, int margin);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    /// The scroll area's own bars hold the range and value; they are never shown, whatever asked for them: one that
    /// shows anyway (a style or a caller asking for always-shown bars) is turned off again once the event loop turns.
    void keepScrollersOverlaid();
    void placeScrollers();

    Qt::Orientations m_axes;
    bool m_showsIndicators;
    WorkbenchOverlayScrollbars *m_vertical = nullptr;
    WorkbenchOverlayScrollbars *m_horizontal = nullptr;
};

} // namespace QuorvelDarireri
