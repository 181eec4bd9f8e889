#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

/// One figure with its caption and an optional detail line, leading-aligned over the full width.
class WBMetric final : public QWidget
{
    Q_OBJECT

public:
    WBMetric(const QString &label, const QString &value, std::optional<QString> detail = std::nullopt,
             QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return m_value; }
    QString label() const { return m_label; }
    std::optional<QString> detail() const { return m_detail; }
    /// The top of each drawn row (label, value, and detail when present), in widget coordinates.
    QList<QRectF> rowRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont captionFont() const;
    QFont valueFont() const;

    QString m_label;
    QString m_value;
    std::optional<QString> m_detail;
    WorkbenchKeptLine m_labelLine;
    WorkbenchKeptLine m_valueLine;
    WorkbenchKeptLine m_detailLine;
};

} // namespace QuorvelDarireri
