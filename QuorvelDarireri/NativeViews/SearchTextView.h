#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The applications view's one-line search input.
class SearchTextView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
