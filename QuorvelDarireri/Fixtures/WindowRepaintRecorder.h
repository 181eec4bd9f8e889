#pragma once

#include <QObject>
#include <QRegion>
#include <QSet>

class QWidget;

namespace QuorvelDarireri {

/// What Qt's repaint manager painted in one window since `clear()`: every paint event of a widget of the window adds
/// its region (in the window's coordinates) and its widget. Tests and benchmarks read it to tell what a change
/// repainted. By default the paint events go on to their widgets; `setSwallowing(true)` keeps them from their widgets,
/// for a caller that does the painting itself.
class WindowRepaintRecorder final : public QObject
{
public:
    explicit WindowRepaintRecorder(QWidget *window);
    ~WindowRepaintRecorder() override;

    void clear();
    void setRecording(bool recording) { m_recording = recording; }
    void setSwallowing(bool swallowing) { m_swallowing = swallowing; }

    const QRegion &region() const { return m_region; }
    bool painted(const QWidget *widget) const { return m_painted.contains(widget); }
    /// Whether any paint event reached `widget` or a widget inside it.
    bool paintedWithin(const QWidget *widget) const;
    /// The part of the window's `rect` (window coordinates) that was painted.
    QRegion paintedIn(const QRect &rect) const { return m_region.intersected(rect); }
    /// The painted area in device pixels at the pixel ratio `ratio`.
    double devicePixels(double ratio) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_recording = true;
    bool m_swallowing = false;
    QRegion m_region;
    QSet<const QWidget *> m_painted;
};

} // namespace QuorvelDarireri
