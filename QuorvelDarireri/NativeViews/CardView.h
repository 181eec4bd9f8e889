#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// A glass card: the base of every editor card and of the toast.
class CardView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
