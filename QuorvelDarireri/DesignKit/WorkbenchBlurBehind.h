#pragma once

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class WindowBlurring;

/// The live blur behind the frosted surfaces that blend with what lies behind their window (pop-ups, the launcher
/// panel, the desktop cards): each such surface marks itself with its outline, and for every see-through window the
/// union of its visible frosted outlines goes to the compositor as the part of the window to blur behind. A window
/// without a visible frosted surface asks for none. The surfaces paint their flat frost either way, so a desktop
/// that offers no blur shows them as before. The composition root makes one object per process over the platform's
/// blurring; the surfaces mark themselves whether or not it exists. Main thread only.
class WorkbenchBlurBehind final : public QObject
{
    Q_OBJECT

public:
    /// The outline of a surface in its own coordinates.
    using Outline = std::function<QPainterPath()>;

    /// Watches every widget of the application from now on and sends the requests through `blurring`.
    explicit WorkbenchBlurBehind(WindowBlurring &blurring, QObject *parent = nullptr);
    ~WorkbenchBlurBehind() override;

    /// Marks `surface` as frosted over what lies behind its window, within `outline`; an empty function unmarks it.
    /// Marking again replaces the outline (a changed radius) and sends the window's region anew. The mark is a
    /// property of the widget, so it goes with it.
    static void setFrosted(QWidget &surface, Outline outline);
    /// Whether `surface` is marked.
    static bool isFrosted(const QWidget &surface);
    /// The region of `window` in its device pixels under its visible frosted surfaces, each clipped to what of it
    /// is shown; empty when there is none.
    static QRegion frostedRegion(const QWidget &window);

    /// Sends every changed window's region now rather than on the next turn of the event loop.
    void flush();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule(QWidget *window);
    void send(QWidget &window);
    bool holdsFrost(const QWidget *window) const;

    WindowBlurring &m_blurring;
    std::vector<QPointer<QWidget>> m_pending;
    bool m_flushQueued = false;
    /// What each window was last sent (by its X window), so an unchanged region is not sent again.
    QHash<quint64, QRegion> m_sent;
    /// The windows that hold a shown frosted surface: a part of one moving or going may move or take a surface.
    std::vector<QPointer<QWidget>> m_frostedWindows;
};

} // namespace QuorvelDarireri

Q_DECLARE_METATYPE(QuorvelDarireri::WorkbenchBlurBehind::Outline)
