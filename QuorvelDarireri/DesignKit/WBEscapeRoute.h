#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace QuorvelDarireri {

/// Escape with none of Shift, Ctrl, Alt or Super held; Caps Lock and the keypad flag do not count. Escape with a
/// modifier is never taken: it belongs to whatever else the person means by it.
bool isPlainEscape(const QKeyEvent &event);

/// Escape's last stop in a window: the back button of the page on show. Escape first goes to the innermost thing
/// that is open, as every key does (a focused control, a search field with text, an open dialog, then the window's
/// own handling); only an Escape that reaches the window with nobody below taking it, the window itself included,
/// presses the back button. An open list or pop-over is a window of its own, so its Escape never reaches here.
class WBEscapeRoute final : public QObject
{
    Q_OBJECT

public:
    /// Makes `back` a last stop of its window's Escape while it shows and is enabled; asked again when the button
    /// comes to another window.
    static void offerBack(QAbstractButton *back);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WBEscapeRoute(QWidget *window);
    /// The back button that takes an Escape no one else took: the one of the page holding the focus, else the one
    /// shown last.
    QAbstractButton *takingBack() const;

    QPointer<QWidget> m_window;
    std::vector<QPointer<QAbstractButton>> m_backs;
    bool m_delivering = false;
};

} // namespace QuorvelDarireri
