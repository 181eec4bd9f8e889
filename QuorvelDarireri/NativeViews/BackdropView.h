#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The panel's glass backdrop and content view.
class BackdropView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
