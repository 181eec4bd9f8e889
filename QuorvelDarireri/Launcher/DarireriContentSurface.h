#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The surface inside the panel's backdrop that holds the whole panel content: key tiles, the result area and the
/// header and footer controls. Laid out in design points, top-left origin.
class DarireriContentSurface : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
