/*
 * Keeps the open dialogs in a vector, bottom entry first. A change builds a new vector and swaps
 * it in through `replaceStack`, so listeners get one `willChange` and `changed` pair per swap.
 * Presenting drops stale entries, records the opener, then clears the window's focus; dismissing
 * goes from parent to child, and a child's callback runs after its parent has left the stack.
 * Contents go through `deleteLater`, since a close may start from a click inside the content
 * itself.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include "QuorvelDarireri/DesignKit/WorkbenchFocusReturn.h"

#include <QApplication>
#include <algorithm>

namespace QuorvelDarireri {

WorkbenchModalCoordinator::WorkbenchModalCoordinator(QObject *parent) : QObject(parent)
{
    // Focus that goes to nothing, to another window or to a surface the keyboard cannot reach
    // leaves the remembered control as it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now != nullptr && m_hostWindow && now->window() == m_hostWindow->window() &&
            WorkbenchFocusReturn::takesKeyboardFocus(now))
            m_lastKeyboardFocus = now;
    });
}

QWidget *WorkbenchModalCoordinator::openerNow() const
{
    if (!m_hostWindow)
        return nullptr;
    QWidget *focused = m_hostWindow->window()->focusWidget();
    // Escape takes the focus from the dialog before asking it to close: a question it asks then (a discard prompt)
    // was opened from the control the keyboard was last on.
    if (focused == nullptr && m_lastKeyboardFocus && WorkbenchFocusReturn::takesKeyboardFocus(m_lastKeyboardFocus))
        return m_lastKeyboardFocus;
    // The remembered control replaces a focused surface only while it can still take the keyboard
    // itself.
    if (focused == nullptr || WorkbenchFocusReturn::takesKeyboardFocus(focused) || !m_lastKeyboardFocus ||
        !WorkbenchFocusReturn::takesKeyboardFocus(m_lastKeyboardFocus))
        return focused;
    return m_lastKeyboardFocus;
}

WorkbenchModalCoordinator::~WorkbenchModalCoordinator()
{
    for (const Presentation &presentation : m_presentations)
        if (presentation.content)
            presentation.content->deleteLater();
}

void WorkbenchModalCoordinator::resignHostFocus() const
{
    if (!m_hostWindow)
        return;
    if (QWidget *focused = m_hostWindow->window()->focusWidget())
        focused->clearFocus();
}

void WorkbenchModalCoordinator::replaceStack(std::vector<Presentation> presentations)
{
    Q_EMIT willChange();
    m_presentations = std::move(presentations);
    Q_EMIT changed();
}

void WorkbenchModalCoordinator::present(Presentation presentation)
{
    // Has to come before the search: an entry with this id that already reads closed is removed
    // here, so the new one goes on top with a fresh opener instead of into the old place.
    removeStalePresentations();
    const auto existing = std::find_if(m_presentations.begin(), m_presentations.end(),
                                       [&](const Presentation &entry) { return entry.id == presentation.id; });
    std::vector<Presentation> next = m_presentations;
    if (existing != m_presentations.end()) {
        Presentation &slot = next[std::size_t(existing - m_presentations.begin())];
        // Presenting the same widget again under its id must not delete it.
        if (slot.content && slot.content != presentation.content)
            slot.content->deleteLater();
        // Saved across the assignment, which would overwrite it with the incoming presentation's
        // opener.
        QPointer<QWidget> opener = slot.opener;
        slot = std::move(presentation);
        slot.opener = opener;
    } else {
        // Read before `resignHostFocus`, which clears the very focus it looks for.
        if (m_hostWindow)
            presentation.opener = openerNow();
        resignHostFocus();
        next.push_back(std::move(presentation));
    }
    replaceStack(std::move(next));
}

void WorkbenchModalCoordinator::updateWidth(const QUuid &id, double width)
{
    const auto entry = std::find_if(m_presentations.begin(), m_presentations.end(),
                                    [&](const Presentation &presentation) { return presentation.id == id; });
    if (entry == m_presentations.end() || entry->width == width)
        return;
    std::vector<Presentation> next = m_presentations;
    next[std::size_t(entry - m_presentations.begin())].width = width;
    replaceStack(std::move(next));
}

void WorkbenchModalCoordinator::dismiss(const QUuid &id)
{
    // Copied up front, because the swap below and the children's callbacks change the stack. The
    // null check keeps a null id from matching every page dialog.
    std::vector<Presentation> children;
    for (const Presentation &presentation : m_presentations)
        if (!presentation.parentID.isNull() && presentation.parentID == id)
            children.push_back(presentation);

    const bool present = std::any_of(m_presentations.begin(), m_presentations.end(),
                                     [&](const Presentation &presentation) { return presentation.id == id; });
    if (present) {
        std::vector<Presentation> next;
        next.reserve(m_presentations.size());
        for (const Presentation &presentation : m_presentations) {
            if (presentation.id == id) {
                if (presentation.content)
                    presentation.content->deleteLater();
                continue;
            }
            next.push_back(presentation);
        }
        replaceStack(std::move(next));
    }

    // With A, B inside A and C inside B, dismissing A removes A, invalidates and removes B, then
    // does the same to C, with one swap for each. If `invalidate` already removed the child, the
    // nested call finds no entry and sends no signal for it.
    for (const Presentation &child : children) {
        if (child.invalidate)
            child.invalidate();
        dismiss(child.id);
    }
}

void WorkbenchModalCoordinator::removeStalePresentations()
{
    // Walks a copy, since `dismiss` replaces the vector. An entry already removed as the child of
    // an earlier one is harmless to dismiss again.
    const std::vector<Presentation> snapshot = m_presentations;
    for (const Presentation &presentation : snapshot)
        if (!presentation.live())
            dismiss(presentation.id);
}

bool WorkbenchModalCoordinator::isPresenting() const
{
    return std::any_of(m_presentations.begin(), m_presentations.end(),
                       [](const Presentation &presentation) { return presentation.live(); });
}

std::optional<WorkbenchModalCoordinator::Presentation> WorkbenchModalCoordinator::topmostPresentation() const
{
    for (auto entry = m_presentations.rbegin(); entry != m_presentations.rend(); ++entry)
        if (entry->live())
            return *entry;
    return std::nullopt;
}

void WorkbenchModalCoordinator::requestDismissTopmost()
{
    resignHostFocus();
    // `topmost` is a copy, so the callback stays alive even when it removes its own entry from the
    // stack.
    if (const auto topmost = topmostPresentation(); topmost && topmost->requestDismiss)
        topmost->requestDismiss();
}

void WorkbenchModalCoordinator::invalidateAll()
{
    std::vector<Presentation> former = m_presentations;
    // Emptied before the callbacks run, so one that calls `dismiss` finds nothing left to remove.
    replaceStack({});
    for (const Presentation &presentation : former) {
        if (presentation.invalidate)
            presentation.invalidate();
        if (presentation.content)
            presentation.content->deleteLater();
    }
}

} // namespace QuorvelDarireri
