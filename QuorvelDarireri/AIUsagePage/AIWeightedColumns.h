#pragma once

#include <QLayout>
#include <QList>

namespace QuorvelDarireri {

/// Two cards side by side: the first item in a left column `ratio` times as wide as the right one, `gap` between
/// them, the right column never narrower than 235 points (or half the room below 470). Both columns take the full
/// height; the height is that of the taller item at its column width. A third item lands on the second.
class AIWeightedColumns final : public QLayout
{
public:
    struct Widths
    {
        double left = 0;
        double right = 0;
    };

    static constexpr double kRightFloor = 235;
    /// The width measured when none is proposed.
    static constexpr double kUnproposedWidth = 864;

    AIWeightedColumns(double ratio, double gap, QWidget *parent = nullptr);
    ~AIWeightedColumns() override;

    static Widths columnWidths(double width, double ratio, double gap);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int itemHeight(QLayoutItem *item, double width) const;

    double m_ratio;
    double m_gap;
    QList<QLayoutItem *> m_items;
};

} // namespace QuorvelDarireri
