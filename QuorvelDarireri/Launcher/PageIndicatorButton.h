#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>

namespace QuorvelDarireri {

/// One page dot of the results pagination row: a small capsule, wider for the current page, brighter under the
/// pointer, with its own focus ring. A click runs `activate` (which shows the dot's page). The pagination row keeps
/// its dots and binds them again when the results change, instead of making them anew.
class PageIndicatorButton : public ClickableButton
{
    Q_OBJECT

public:
    /// Width of the dot of the current page and of the others, and the dot height, in points.
    static constexpr double kSelectedDotWidth = 18;
    static constexpr double kDotWidth = 6;
    static constexpr double kDotHeight = 6;

    /// `page` is zero-based, `count` the number of pages.
    PageIndicatorButton(int page, int count, bool selected, std::function<void()> activate, const QRect &frame,
                        QWidget *parent = nullptr);

    /// Makes the dot the one of `page` among `count`, as the constructor does; what did not change is left alone.
    void bind(int page, int count, bool selected, std::function<void()> activate, const QRect &frame);

    int page() const { return m_page; }
    bool selectedPage() const { return m_selectedPage; }
    bool hovered() const { return m_hovered; }
    /// The action of a click: runs `activate`.
    void selectPage();

    /// The dot's rectangle in the button's bounds.
    QRectF dotRect() const;
    /// The ink alpha the dot is filled with in the current state.
    double dotAlpha() const;
    /// Whether the white focus ring is drawn (the button has the keyboard focus).
    bool showsFocusRing() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_page = -1;
    int m_count = 0;
    bool m_selectedPage = false;
    std::function<void()> m_activate;
    bool m_hovered = false;
};

} // namespace QuorvelDarireri
