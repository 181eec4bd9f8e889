#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

class WBContentPopup;

/// Opens and closes a `WBContentPopup` next to a widget from a Boolean flag, in both directions: setting the flag
/// shows the popup, and a popup that closes itself (Escape, a click outside, another window coming forward) turns
/// the flag off and emits `presentedChanged(false)`. The work runs after the current event (never inside the
/// owner's update), and only the newest update of one pass acts: a flag set and cleared again before the event
/// loop runs shows nothing. The anchor is a child of its widget; removing the widget closes the popup.
class WBPopoverAnchor final : public QObject
{
    Q_OBJECT

public:
    /// Builds a fresh content widget for each update; the popup takes ownership.
    using ContentBuilder = std::function<QWidget *()>;

    WBPopoverAnchor(QWidget *view, ContentBuilder content, int width = 240, bool trailing = false);
    ~WBPopoverAnchor() override;

    bool isPresented() const { return m_presented; }
    /// The owner's side of the binding; schedules an update.
    void setPresented(bool presented);
    /// Schedules an update (content and look are prepared again).
    void update();

    QWidget *view() const { return m_view.data(); }
    WBContentPopup *popup() const { return m_popup.data(); }
    int generation() const { return m_generation; }
    int width() const { return m_width; }
    bool trailing() const { return m_trailing; }

Q_SIGNALS:
    void presentedChanged(bool presented);

private:
    void run(int generation);
    void popupDismissed(WBContentPopup *popup);

    QPointer<QWidget> m_view;
    ContentBuilder m_content;
    int m_width = 240;
    bool m_trailing = false;
    bool m_presented = false;
    int m_generation = 0;
    QPointer<WBContentPopup> m_popup;
};

/// Attaches a popover to `view`: `alignment` Qt::AlignRight or Qt::AlignTrailing lines up the right edges, any
/// other value the left edges.
WBPopoverAnchor *workbenchPopover(QWidget *view, WBPopoverAnchor::ContentBuilder content, int width = 240,
                                  Qt::Alignment alignment = Qt::AlignLeading);

} // namespace QuorvelDarireri
