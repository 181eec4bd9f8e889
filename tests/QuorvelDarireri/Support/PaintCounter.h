#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace QuorvelDarireriTests {

/// Counts the paint events of a widget and of every widget it holds when the counter is made.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace QuorvelDarireriTests
