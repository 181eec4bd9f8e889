#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <vector>

namespace QuorvelDarireri {

namespace {

constexpr int kOffscreenLayoutPasses = 8;

// Delivers what a hidden widget was owed; answers whether anything was pending.
bool checkOffscreenSendPending(QWidget *widget)
{
    bool pending = false;
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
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
        std::vector<QPointer<QWidget>> widgets{root};
        for (QWidget *child : root->findChildren<QWidget *>()) {
            if (!child->isWindow())
                widgets.emplace_back(child);
        }
        std::vector<QRect> before;
        before.reserve(widgets.size());
        for (const QPointer<QWidget> &widget : widgets) {
            // A resize delivered to an earlier widget may have rebuilt (and deleted) this one.
            if (!widget) {
                before.emplace_back();
                continue;
            }
            widget->ensurePolished();
            checkOffscreenSendPending(widget);
            before.push_back(widget ? widget->geometry() : QRect());
        }
        // A hidden widget's geometry change reaches no parent without a layout, and a hidden layout does not
        // activate on its own: deliver both, the deepest widgets first so that sizes travel upwards.
        for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget) {
            if (!*widget)
                continue;
            if (QLayout *layout = (*widget)->layout())
                layout->activate();
            if (*widget) {
                QEvent request(QEvent::LayoutRequest);
                QCoreApplication::sendEvent(*widget, &request);
            }
            if (*widget)
                checkOffscreenSendPending(*widget);
        }
        bool changed = false;
        for (std::size_t index = 0; index < widgets.size(); ++index) {
            if (widgets[index] && widgets[index]->geometry() != before[index])
                changed = true;
        }
        if (!changed)
            break;
    }
}

} // namespace QuorvelDarireri
