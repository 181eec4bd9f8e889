#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The click-swallowing shade laid over the panel or a card while a card or confirmation lies on it.
class ShadeView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
