#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The launcher's text or symbol push button.
class ActionButton : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
