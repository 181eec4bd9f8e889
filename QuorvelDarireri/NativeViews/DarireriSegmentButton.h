#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>

class QPainter;

namespace QuorvelDarireri {

/// One segment of the view switcher: an icon and a title centred in a row, the ink colour and medium type when it
/// is the selected segment. Hover shows a faint capsule even while disabled. Made only by the switcher.
class DarireriSegmentButton final : public ClickableButton
{
    Q_OBJECT

public:
    DarireriSegmentButton(const QString &title, const QString &symbol, bool selectedSegment,
                          std::function<void()> activate, QWidget *parent);

    bool selectedSegment() const { return m_selectedSegment; }
    const QString &symbol() const { return m_symbol; }
    bool hovered() const { return m_hovered; }
    /// Calls the activation callback.
    void invoke();

    /// Icon width: 15 for "keyboard", 12 for any other symbol.
    static qreal iconWidth(const QString &symbol);
    /// The row of icon, 5-point gap and title, centred in `bounds`: the icon's and the title's rectangles.
    struct Row
    {
        QRectF icon;
        QRectF title;
    };
    Row row() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintSegment(QPainter &painter);

    bool m_selectedSegment;
    QString m_symbol;
    std::function<void()> m_activate;
    bool m_hovered = false;
};

} // namespace QuorvelDarireri
