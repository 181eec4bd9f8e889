#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"

#include <QColor>
#include <optional>

namespace QuorvelDarireri {

/// One row of the formatting bar's colour lists: a 10-point swatch (filled, or an outlined empty circle without a
/// colour), the title in 12-point ink, and a check mark in the accent colour on the current choice. 28 high, 10
/// points in from both sides.
class VaultColorRow final : public WBButton
{
    Q_OBJECT

public:
    VaultColorRow(const QString &title, std::optional<QColor> swatch, bool checked, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    std::optional<QColor> swatch() const { return m_swatch; }
    bool isCurrent() const { return m_checked; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    std::optional<QColor> m_swatch;
    bool m_checked;
};

} // namespace QuorvelDarireri
