#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QColor>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// The push button of the launcher panel and of every editor card: hand-drawn, with a title, a symbol or both, in
/// one of three looks (plain, primary, bordered), a selected look, hover and pressed feedback and a faint fill
/// while it has the keyboard focus. A click, or Return while it has the focus, calls `actionBlock`. The creator
/// gives the frame; the button never resizes itself.
class ActionButton final : public ClickableButton
{
    Q_OBJECT

public:
    /// An empty `symbol` is none. The accessible name is the title.
    ActionButton(const QString &title, const QString &symbol, const QRect &frame, std::function<void()> action = {},
                 QWidget *parent = nullptr);

    const std::function<void()> &actionBlock() const { return m_actionBlock; }
    void setActionBlock(std::function<void()> action) { m_actionBlock = std::move(action); }
    /// Calls `actionBlock` when one is set (a copy, so the callback may replace or destroy the button's own).
    void invoke();

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    bool primary() const { return m_primary; }
    void setPrimary(bool primary);
    bool selected() const { return m_selected; }
    /// Redraws at once.
    void setSelected(bool selected);
    bool border() const { return m_border; }
    void setBorder(bool border);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size);
    const std::optional<QColor> &textColor() const { return m_textColor; }
    void setTextColor(const std::optional<QColor> &color);

    /// The pointer is inside and the button is enabled.
    bool hovered() const { return m_hovered; }
    /// The window's focus widget is this button.
    bool focused() const;

    /// Layout of the content, for drawing and tests: compact under 80 points wide with a title and a symbol.
    struct ContentLayout
    {
        bool compact = false;
        QRectF symbolRect;
        QRectF titleRect;
        qreal titleSize = 12;
    };
    ContentLayout contentLayout() const;

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_actionBlock;
    QString m_symbol;
    bool m_primary = false;
    bool m_selected = false;
    bool m_border = false;
    qreal m_radius = 8;
    qreal m_fontSize = 12;
    std::optional<QColor> m_textColor;
    bool m_hovered = false;
};

} // namespace QuorvelDarireri
