#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The footer hint naming the summon hot key and the direct-launch prefix.
class DarireriShortcutHint : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace QuorvelDarireri
