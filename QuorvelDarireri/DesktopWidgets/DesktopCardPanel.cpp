#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace QuorvelDarireri {

using ZazovoruVoda::DesktopCardKind;

DesktopCardPanel::DesktopCardPanel(DesktopCardKind kind, WindowActivation *windowActivation)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_kind(kind),
      m_windowActivation(windowActivation), m_card(kind)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QString::fromUtf8(std::string(ZazovoruVoda::title(kind)).c_str()));
    setObjectName(QStringLiteral("desktop-card-") + QString::fromLatin1(ZazovoruVoda::rawValue(kind).data()));
    m_settle.setSingleShot(true);
    m_settle.setInterval(kMoveSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] { Q_EMIT moved(geometry()); });
}

void DesktopCardPanel::apply(const ZazovoruVoda::DesktopCardPreference &card, const QRect &frame)
{
    m_card = card;
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    flags |= card.floating ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint;
    if (card.clickThrough)
        flags |= Qt::WindowTransparentForInput;
    if (flags != windowFlags()) {
        const bool wasVisible = isVisible();
        setWindowFlags(flags);
        if (wasVisible && card.visible)
            show();
    }
    m_placing = true;
    setGeometry(frame);
    m_placing = false;
    m_settle.stop();
    if (!card.visible) {
        hide();
        return;
    }
    if (!isVisible()) {
        show();
        if (m_windowActivation)
            m_windowActivation->makeSticky(static_cast<std::uint32_t>(winId()));
    }
    update();
}

void DesktopCardPanel::finishSettling()
{
    if (!m_settle.isActive())
        return;
    m_settle.stop();
    Q_EMIT moved(geometry());
}

void DesktopCardPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // A locked card stays where it is; an unlocked one moves with the window manager's own drag.
    if (!m_card.locked && windowHandle() && windowHandle()->startSystemMove())
        m_pressed = false;
}

void DesktopCardPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && std::exchange(m_pressed, false) && rect().contains(event->pos()))
        Q_EMIT opened();
}

void DesktopCardPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placing && isVisible())
        m_settle.start();
}

void DesktopCardPanel::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = Palette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    QColor glass = palette.panelBackground();
    glass.setAlphaF(Palette::translucentWindows() ? palette.backgroundOpacity() : 1);
    painter.fillPath(shape, glass);
    painter.setPen(QPen(palette.border(), 1));
    painter.drawPath(shape);

    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    painter.drawText(QRectF(16, 14, width() - 32, 20), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());

    QFont bodyFont = font();
    bodyFont.setPixelSize(12);
    painter.setFont(bodyFont);
    painter.setPen(palette.secondaryText());
    QStringList lines;
    // Until the AI usage model feeds the card, it says plainly that it has no reading.
    if (m_kind == DesktopCardKind::ai)
        lines << QStringLiteral("额度不可用") << QStringLiteral("尚无有效额度读数");
    double y = 44;
    for (const QString &line : lines) {
        painter.drawText(QRectF(16, y, width() - 32, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 22;
    }
}

} // namespace QuorvelDarireri
