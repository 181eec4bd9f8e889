/*
 * Paints a caption, a large figure and an optional detail line in stacked rows, and reports the
 * same three texts to assistive technology. Row geometry and size hint are computed separately
 * from the same fonts and spacing, so a change to one has to be made in the other. Painting takes
 * its rows from the geometry on every pass.
 */
#include "QuorvelDarireri/DesignKit/WBMetric.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr double kRowSpacing = 5;

/// The metric as one text to assistive technology: the caption names the figure, the figure is its value and the
/// detail line its description; all three are only painted.
class WBMetricAccessible final : public QAccessibleWidget
{
public:
    explicit WBMetricAccessible(WBMetric *metric) : QAccessibleWidget(metric, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        // The cast holds because the constructor accepts only a WBMetric.
        const auto *metric = static_cast<const WBMetric *>(widget());
        switch (kind) {
        case QAccessible::Name:
            // The bus carries no value text: the figure follows the caption.
            return WorkbenchAccessibleValue::spokenName(metric->label(), metric->value(), role());
        case QAccessible::Value:
            return metric->value();
        case QAccessible::Description:
            return metric->detail().value_or(QString());
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

// Qt offers every object to the installed factories; returning null for other types lets the next
// factory answer.
QAccessibleInterface *metricAccessible(const QString &, QObject *object)
{
    if (auto *metric = qobject_cast<WBMetric *>(object))
        return new WBMetricAccessible(metric);
    return nullptr;
}
} // namespace

WBMetric::WBMetric(const QString &label, const QString &value, std::optional<QString> detail, QWidget *parent)
    : QWidget(parent), m_label(label), m_value(value), m_detail(std::move(detail))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The static initialiser runs once per process, so the factory is installed a single time
    // however many metrics are created.
    static const bool installed = [] {
        QAccessible::installFactory(metricAccessible);
        return true;
    }();
    (void)installed;
}

void WBMetric::setValue(const QString &value)
{
    m_value = value;
    update();
}

QFont WBMetric::captionFont() const
{
    QFont result = font();
    result.setPixelSize(11);
    return result;
}

QFont WBMetric::valueFont() const
{
    QFont result = font();
    result.setPixelSize(28);
    result.setWeight(QFont::Normal);
    // Equal-width digits keep a changing figure from jittering; the system UI faces' default digits are tabular.
    result.setStyleHint(QFont::SansSerif);
    return result;
}

// Rows run from the top down with no regard to the widget's height. With a caption 13 high and a
// figure 33 high, they start at 0, 18 and 56. The third exists only when a detail is set, and an
// empty detail string still takes its row.
QList<QRectF> WBMetric::rowRects() const
{
    const double captionHeight = QFontMetricsF(captionFont()).height();
    const double valueHeight = QFontMetricsF(valueFont()).height();
    QList<QRectF> rows;
    double y = 0;
    rows.append(QRectF(0, y, width(), captionHeight));
    y += captionHeight + kRowSpacing;
    rows.append(QRectF(0, y, width(), valueHeight));
    y += valueHeight + kRowSpacing;
    if (m_detail) {
        rows.append(QRectF(0, y, width(), captionHeight));
    }
    return rows;
}

// With those same heights, 13 + 5 + 33 gives 51, and a detail adds 5 + 13 for 69. The width is
// that of the widest text, rounded up so that a fraction of a pixel does not cut it.
QSize WBMetric::sizeHint() const
{
    const QFontMetricsF caption(captionFont());
    const QFontMetricsF value(valueFont());
    double height = caption.height() + kRowSpacing + value.height();
    double width = std::max(caption.horizontalAdvance(m_label), value.horizontalAdvance(m_value));
    if (m_detail) {
        height += kRowSpacing + caption.height();
        width = std::max(width, caption.horizontalAdvance(*m_detail));
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize WBMetric::minimumSizeHint() const
{
    // Zero width lets a layout narrow the metric below its text, while the full height stays
    // reserved.
    return QSize(0, sizeHint().height());
}

void WBMetric::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QList<QRectF> rows = rowRects();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setFont(captionFont());
    painter.setPen(palette.secondaryText());
    m_labelLine.draw(painter, rows.at(0), flags, m_label);
    painter.setFont(valueFont());
    painter.setPen(palette.ink());
    m_valueLine.draw(painter, rows.at(1), flags, m_value);
    // Row 2 may be read only under this check, since the list has just two entries without a
    // detail.
    if (m_detail) {
        painter.setFont(captionFont());
        painter.setPen(palette.secondaryText());
        m_detailLine.draw(painter, rows.at(2), flags, *m_detail);
    }
}

} // namespace QuorvelDarireri
