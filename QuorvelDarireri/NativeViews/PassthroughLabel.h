#pragma once

#include <QLabel>

namespace QuorvelDarireri {

/// A static text that never takes the mouse: a click on it reaches the tile or button beneath. The launcher
/// makes its result count, hover name, placeholders and toast text with it.
class PassthroughLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PassthroughLabel(QWidget *parent = nullptr);
    explicit PassthroughLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri
