#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The base of every launcher view: a plain widget whose origin is at the top left with y growing downwards
/// (Qt's own convention), made in code only. Views derive from it so that "a launcher view" is one type.
class FlippedView : public QWidget
{
    Q_OBJECT

public:
    explicit FlippedView(QWidget *parent = nullptr) : QWidget(parent) {}
    FlippedView(const QRect &frame, QWidget *parent) : QWidget(parent) { setGeometry(frame); }
};

} // namespace QuorvelDarireri
