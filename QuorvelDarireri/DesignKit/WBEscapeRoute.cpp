#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri {

bool isPlainEscape(const QKeyEvent &event)
{
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return event.key() == Qt::Key_Escape && !(event.modifiers() & held);
}

WBEscapeRoute::WBEscapeRoute(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("workbench-escape-route"));
    window->installEventFilter(this);
}

void WBEscapeRoute::offerBack(QAbstractButton *back)
{
    if (back == nullptr)
        return;
    QWidget *window = back->window();
    auto *route = window->findChild<WBEscapeRoute *>(QString(), Qt::FindDirectChildrenOnly);
    if (route == nullptr)
        route = new WBEscapeRoute(window);
    auto &backs = route->m_backs;
    backs.erase(std::remove_if(backs.begin(), backs.end(),
                               [back](const QPointer<QAbstractButton> &kept) { return !kept || kept == back; }),
                backs.end());
    backs.emplace_back(back);
}

QAbstractButton *WBEscapeRoute::takingBack() const
{
    const QWidget *focus = m_window ? m_window->focusWidget() : nullptr;
    QAbstractButton *latest = nullptr;
    for (const QPointer<QAbstractButton> &back : m_backs) {
        // A page out of sight, a disabled back button, a button moved to another window: none of them goes back.
        if (!back || back->window() != m_window || !back->isVisible() || !back->isEnabled())
            continue;
        // The header stands in its page: the page holding the focus is the one Escape leaves.
        const QWidget *header = back->parentWidget();
        const QWidget *page = header ? header->parentWidget() : nullptr;
        if (focus && page && page->isAncestorOf(focus))
            return back;
        latest = back;
    }
    return latest;
}

bool WBEscapeRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress || m_delivering ||
        !isPlainEscape(*static_cast<QKeyEvent *>(event)))
        return QObject::eventFilter(watched, event);
    // The key came up to the window untaken. The window's own handling (the workbench's quit confirmation, its
    // dialogs, its detail views) still comes before the page's back: it runs here first, and the back button
    // acts only on what it left.
    auto *key = static_cast<QKeyEvent *>(event);
    const QPointer<WBEscapeRoute> self(this);
    m_delivering = true;
    static_cast<QObject *>(m_window.data())->event(event);
    if (!self)
        return true;
    m_delivering = false;
    if (key->isAccepted())
        return true;
    if (QAbstractButton *back = takingBack()) {
        key->accept();
        back->click();
    }
    // Delivered once already: the window does not see it again.
    return true;
}

} // namespace QuorvelDarireri
