#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

class QHBoxLayout;
class QBoxLayout;

namespace QuorvelDarireri {

/// A plain clickable cell of the usage forms: its children laid out by `row()` (they take no clicks of their own),
/// drawn on nothing, on the control surface, or, when selected, on the accent tint with a 1-point accent border.
/// Accessible as one button; once `setSelected` is called, as one option of its group whose checked state is the
/// selection and whose press chooses it.
class UsagePlainCell final : public ClickableButton
{
    Q_OBJECT

public:
    enum class Surface { none, control };

    explicit UsagePlainCell(Surface surface, bool vertical = false, QWidget *parent = nullptr);

    QBoxLayout *row() const { return m_row; }
    /// Adds a child that shows but takes no clicks and that assistive technology passes over (the cell's name
    /// says what it shows).
    void addContent(QWidget *child, int stretch = 0, Qt::Alignment alignment = {});
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    /// Selection is drawn as the tinted fill (list rows) or as the outline alone (choice cells).
    void setSelectionFill(bool fill) { m_selectionFill = fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Surface m_surface;
    QBoxLayout *m_row;
    bool m_selected = false;
    bool m_choosable = false;
    bool m_selectionFill = false;
};

} // namespace QuorvelDarireri
