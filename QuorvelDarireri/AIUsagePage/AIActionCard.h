#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QString>
#include <functional>

class QVBoxLayout;

namespace QuorvelDarireri {

class WBCard;

/// A card of the AI pages that is one button: its content on a card without heading (spacing 0, insets 14), the
/// whole rounded shape (radius 15) taking a click. Return and Space run the action only while the card holds the
/// keyboard focus; otherwise they reach whoever else handles them. A 2-point accent ring inside the card's edge
/// shows the focus when the keyboard brought it there (Tab), never after a click. For assistive technology the
/// card is one button named by its action title, its content inside it; the title is also its tooltip.
class AIActionCard final : public ClickableButton
{
    Q_OBJECT

public:
    AIActionCard(const QString &actionTitle, std::function<void()> action, QWidget *parent = nullptr);

    /// Adds a view to the card's body, leading-aligned unless it stretches.
    void addContent(QWidget *content);
    QVBoxLayout *bodyLayout() const;
    WBCard *card() const { return m_card; }
    const QString &actionTitle() const { return m_actionTitle; }
    /// The focus ring shows: the card holds the focus and the keyboard moved it there.
    bool keyboardFocused() const { return m_keyboardFocused; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    static constexpr double kCornerRadius = 15;
    static constexpr double kRingWidth = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setKeyboardFocused(bool focused);

    QString m_actionTitle;
    std::function<void()> m_action;
    WBCard *m_card = nullptr;
    QWidget *m_ring = nullptr;
    bool m_keyboardFocused = false;
};

} // namespace QuorvelDarireri
