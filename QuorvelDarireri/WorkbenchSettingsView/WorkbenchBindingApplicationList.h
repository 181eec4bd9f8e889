#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

class ThemePalette;

/// The binding editor's list of applications: one 32-point row per application (its icon, its name, a checkmark
/// on the draft's selected application) with 7 points between rows, on control surfaces; "没有匹配的应用" when
/// empty. A click on a row hands its application to `pick`. Rows are painted, not built, and only those in view:
/// thousands of applications cost what the visible handful costs, so a keystroke in the search repaints at once.
/// Each row still behaves as the button it stands for: Tab, Shift+Tab and the arrows move the keyboard from row to
/// row (and out of the list past its first or last row), Space presses the row the keyboard is on, and assistive
/// technology sees the rows in view as buttons of their own (`WorkbenchBindingApplicationRowAccessibility`).
class WorkbenchBindingApplicationList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 32;
    static constexpr int kRowSpacing = 7;
    static constexpr int kEmptyInset = 20;

    explicit WorkbenchBindingApplicationList(std::function<void(const ZazovoruVoda::LaunchTarget &)> pick,
                                             QWidget *parent = nullptr);

    const std::vector<ZazovoruVoda::LaunchTarget> &applications() const { return m_applications; }
    void setApplications(std::vector<ZazovoruVoda::LaunchTarget> applications);
    /// The identity key of the draft's selected application; none marks no row.
    void setSelectedIdentity(std::optional<std::string> identity);
    const std::optional<std::string> &selectedIdentity() const { return m_selected; }
    /// Indexes of the rows that carry the checkmark (one at most).
    std::optional<int> selectedRow() const;
    /// The frame of row `index` in the list's coordinates.
    QRect rowRect(int index) const;
    /// The row under a point, if any.
    std::optional<int> rowAt(const QPoint &point) const;
    /// "没有匹配的应用" while there is no row, else empty.
    QString emptyText() const;
    /// How many rows the last paint drew (for tests and benches).
    int lastPaintedRows() const { return m_lastPaintedRows; }
    /// The rows the list shows now, first and count: those its scroll view lets be seen, none while it is hidden.
    std::pair<int, int> rowsInView() const;
    /// The row the keyboard is on while the list has the focus, else none.
    std::optional<int> focusedRow() const;
    /// Presses row `index` as a click on it does; false when there is no such row or the list is disabled.
    bool pressRow(int index);
    /// Moves the keyboard to row `index` (the list takes the focus, the row comes into view).
    void focusRow(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void moveEvent(QMoveEvent *event) override;
    bool event(QEvent *event) override;

private:
    int contentHeight() const;
    /// Every row's control surface is the same picture: painted once per width, scale and look, then copied under
    /// each row instead of filling a rounded shape per row on every repaint.
    const QPixmap &rowSurface(const QPainter &painter, const ThemePalette &palette);
    void findSelectedRow();
    void setHovered(std::optional<int> row);
    /// Puts the keyboard on `row`, and brings it into view when `reveal` (a move of the keyboard, never a click).
    void setCurrentRow(int row, bool reveal);
    /// Tells assistive technology when the rows in view are others than before (a filter, a scroll).
    void noteRowsInView();

    /// The row the keyboard is on (kept while the focus is elsewhere) and its application's identity, which a new
    /// list of applications follows.
    std::optional<int> m_current;
    std::string m_currentIdentity;
    /// Whether the keyboard, not a click, put the focus here: only then the current row shows the ring.
    bool m_keyboardFocus = false;
    std::pair<int, int> m_announcedRows{0, 0};

    std::function<void(const ZazovoruVoda::LaunchTarget &)> m_pick;
    std::vector<ZazovoruVoda::LaunchTarget> m_applications;
    std::optional<std::string> m_selected;
    /// The row of `m_selected`, found once per change of the list or the selection, not per paint.
    std::optional<int> m_selectedRow;
    std::optional<int> m_hovered;
    std::optional<int> m_pressed;
    int m_lastPaintedRows = 0;
    QPixmap m_rowSurface;
    QSize m_rowSurfaceSize;
    qreal m_rowSurfaceRatio = 0;
    QColor m_rowSurfaceColour;
};

} // namespace QuorvelDarireri
