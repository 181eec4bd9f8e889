#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace QuorvelDarireri {

/// An element of the accessibility tree for something a widget only paints (a card's figure, a list's row and its
/// controls), which has no object of its own: it answers for its host's window and parent, has no children unless a
/// subclass gives it some (a row holds its controls) and takes no text. The host may go first; every answer then is
/// empty.
class PaintedElementAccessible : public QAccessibleInterface
{
public:
    explicit PaintedElementAccessible(QWidget *host) : m_host(host) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_host ? m_host->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_host ? QAccessible::queryAccessibleInterface(m_host.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    /// The host widget as its own type; null once it is gone.
    template <class Host> Host *host() const { return static_cast<Host *>(m_host.data()); }

private:
    QPointer<QWidget> m_host;
};

} // namespace QuorvelDarireri
