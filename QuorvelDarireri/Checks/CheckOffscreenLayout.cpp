/*
 * Settles the layout of a widget tree without showing it, by repeating polishing, layout
 * activation and the delivery of owed move and resize events until a pass changes nothing. The
 * descendants are collected afresh in each pass.
 */
#include "QuorvelDarireri/Checks/CheckOffscreenLayout.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include <vector>

namespace QuorvelDarireri {

namespace {

// Upper bound, so a tree whose layouts keep changing ends after six passes instead of looping
// forever.
constexpr int kOffscreenLayoutPasses = 6;

// Delivers what a hidden widget was owed; answers whether anything was pending.
bool checkOffscreenSendPending(QWidget *widget)
{
    bool pending = false;
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        // Cleared before the event is sent: if the handler moves the widget again, the new mark
        // survives.
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent move(widget->pos(), widget->pos());
        QCoreApplication::sendEvent(widget, &move);
        pending = true;
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
        pending = true;
    }
    return pending;
}

} // namespace

void CheckOffscreenLayout::layoutSubtree(QWidget *root)
{
    if (root == nullptr)
        return;
    const QPointer<QWidget> guard(root);
    for (int pass = 0; pass < kOffscreenLayoutPasses && guard; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Guarded pointers, because an event handled for one widget may delete others still in the
        // list.
        std::vector<QPointer<QWidget>> widgets{root};
        for (QWidget *child : root->findChildren<QWidget *>())
            widgets.emplace_back(child);
        bool changed = false;
        for (const QPointer<QWidget> &widget : widgets) {
            if (!widget || (widget != root && widget->isWindow()))
                continue;
            widget->ensurePolished();
            // activate() stands left of the ||, so it runs even when changed is already true.
            if (QLayout *layout = widget->layout())
                changed = layout->activate() || changed;
            if (widget)
                changed = checkOffscreenSendPending(widget) || changed;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!changed)
            break;
    }
}

} // namespace QuorvelDarireri
