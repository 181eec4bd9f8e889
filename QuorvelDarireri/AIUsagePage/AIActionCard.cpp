#include "QuorvelDarireri/AIUsagePage/AIActionCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

bool runsAction(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier &&
           (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
}

/// The focus ring over the card: drawn above the content, taking no pointer input.
class AIActionCardRing final : public QWidget
{
public:
    explicit AIActionCardRing(AIActionCard *card) : QWidget(card), m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_card->keyboardFocused())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(WorkbenchEnvironment::paletteOf(this).accent(), AIActionCard::kRingWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(QRectF(rect()), AIActionCard::kCornerRadius,
                                                                  AIActionCard::kRingWidth));
    }

private:
    AIActionCard *m_card;
};

} // namespace

AIActionCard::AIActionCard(const QString &actionTitle, std::function<void()> action, QWidget *parent)
    : ClickableButton(parent), m_actionTitle(actionTitle), m_action(std::move(action))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusPolicy(Qt::StrongFocus);
    // A card in a dialog is never its default button: Return belongs to the card only while it holds the focus.
    setAutoDefault(false);
    setDefault(false);
    setAccessibleName(actionTitle);
    setToolTip(actionTitle);
    // Widgets inside a button would take the button's roles and draw their text in the button text colour; the
    // card's content is page content and keeps the window's roles.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_card = new WBCard(std::nullopt, std::nullopt, 0);
    stack->addWidget(m_card);
    m_ring = new AIActionCardRing(this);
    m_ring->raise();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

void AIActionCard::addContent(QWidget *content)
{
    m_card->addContent(content);
    m_ring->raise();
}

QVBoxLayout *AIActionCard::bodyLayout() const
{
    return m_card->bodyLayout();
}

QSize AIActionCard::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize AIActionCard::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

bool AIActionCard::hasHeightForWidth() const
{
    return layout()->hasHeightForWidth();
}

int AIActionCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void AIActionCard::paintEvent(QPaintEvent *)
{
    // The card beneath paints the surface and the ring above paints the focus; the button itself draws nothing.
}

bool AIActionCard::hitButton(const QPoint &position) const
{
    return WorkbenchShapes::continuousRoundedRect(QRectF(rect()), kCornerRadius).contains(QPointF(position));
}

void AIActionCard::keyPressEvent(QKeyEvent *event)
{
    if (!hasFocus() || !runsAction(event)) {
        // A key sent to a card without the focus, and every key but Return and Space, go on to its surroundings.
        event->ignore();
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        click();
}

void AIActionCard::keyReleaseEvent(QKeyEvent *event)
{
    if (hasFocus() && runsAction(event))
        event->accept();
    else
        event->ignore();
}

void AIActionCard::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    // Only focus the keyboard brought shows the ring; a click that focuses the card does not.
    const Qt::FocusReason reason = event->reason();
    setKeyboardFocused(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                       reason == Qt::ShortcutFocusReason);
}

void AIActionCard::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    setKeyboardFocused(false);
}

void AIActionCard::resizeEvent(QResizeEvent *event)
{
    ClickableButton::resizeEvent(event);
    m_ring->setGeometry(rect());
}

void AIActionCard::setKeyboardFocused(bool focused)
{
    if (m_keyboardFocused == focused)
        return;
    m_keyboardFocused = focused;
    m_ring->update();
}

} // namespace QuorvelDarireri
