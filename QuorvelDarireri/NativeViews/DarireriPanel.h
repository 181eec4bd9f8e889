#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The launcher panel window and the editor cards' child panels: frameless, on top, on every desktop.
class DarireriPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
