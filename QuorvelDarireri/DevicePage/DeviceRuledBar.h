#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// A bar of the process page with a 1-point separator line along its top or bottom edge.
class DeviceRuledBar final : public QWidget
{
public:
    explicit DeviceRuledBar(bool top, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_top;
};

} // namespace QuorvelDarireri
