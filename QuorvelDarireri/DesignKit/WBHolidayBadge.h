#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The "休" or "班" badge of an official holiday arrangement, in the day's tint on that tint at 0.08. A day without
/// a badge shows nothing and takes no room.
class WBHolidayBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit WBHolidayBadge(QWidget *parent = nullptr);

    const WorkbenchCivilDay &day() const { return m_day; }
    void setDay(const WorkbenchCivilDay &day);

    /// Green for a public holiday, red for a make-up working day, the secondary text colour otherwise.
    static QColor tint(const WorkbenchCivilDay &day, const ThemePalette &palette);
    /// The badge's size (11 high, the text's width plus 2 on each side); empty without a badge.
    static QSizeF badgeSize(const WorkbenchCivilDay &day, const QFont &base);
    /// Draws the badge with its top-trailing corner at `topRight`; nothing without a badge.
    static void paint(QPainter &painter, const QPointF &topRight, const WorkbenchCivilDay &day,
                      const ThemePalette &palette, const QFont &base);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WorkbenchCivilDay m_day;
};

} // namespace QuorvelDarireri
