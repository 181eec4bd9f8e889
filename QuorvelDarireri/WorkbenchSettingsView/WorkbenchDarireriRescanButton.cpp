/*
 * Shows a rescan button that, while busy, is disabled and paints a turning indicator beside its
 * text. setBusy is the one entry that changes the state; it updates the text, the focus, the timer
 * and the geometry together. The timer advances a step counter, and the paint code derives the
 * fade of the spokes from that counter. When not busy, painting is left to the base button.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriRescanButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr int rescanButtonSpokes = 8;
} // namespace

WorkbenchDarireriRescanButton::WorkbenchDarireriRescanButton(QWidget *parent)
    : WBButton(QStringLiteral("重新扫描应用"), WBButtonStyle(false, false, true), parent)
{
    setObjectName(QStringLiteral("qz.settings.darireri.rescan"));
    setAccessibleName(QStringLiteral("重新扫描应用"));
    // One step each 90 ms over 8 spokes makes a full turn in 720 ms.
    m_spin.setInterval(90);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % rescanButtonSpokes;
        update();
    });
}

void WorkbenchDarireriRescanButton::setBusy(bool busy)
{
    // A repeated call with the same state stops here, so it neither restarts the timer nor touches
    // the remembered focus.
    if (busy == m_busy)
        return;
    m_busy = busy;
    setText(busy ? QStringLiteral("正在扫描") : QStringLiteral("重新扫描应用"));
    setAccessibleName(text());
    m_focus.setEnabled(this, !busy);
    refreshSpinning();
    // The size hint depends on both the text and the busy flag, so the layout has to ask for it
    // again.
    updateGeometry();
    update();
}

QSize WorkbenchDarireriRescanButton::sizeHint() const
{
    const QSize base = WBButton::sizeHint();
    // The indicator and its gap add 11 + 6 = 17 to the width the base works out for the current
    // text.
    return m_busy ? QSize(base.width() + kIndicatorSide + kIndicatorGap, base.height()) : base;
}

void WorkbenchDarireriRescanButton::refreshSpinning()
{
    // The timer runs only while the turning can be seen; the show and hide handlers call this
    // again, so a scan that began while the button was hidden starts turning once it is shown.
    if (m_busy && isVisible())
        m_spin.start();
    else
        m_spin.stop();
}

void WorkbenchDarireriRescanButton::showEvent(QShowEvent *event)
{
    WBButton::showEvent(event);
    refreshSpinning();
}

void WorkbenchDarireriRescanButton::hideEvent(QHideEvent *event)
{
    WBButton::hideEvent(event);
    refreshSpinning();
}

void WorkbenchDarireriRescanButton::paintEvent(QPaintEvent *event)
{
    if (!m_busy) {
        WBButton::paintEvent(event);
        return;
    }
    // The style draws the box; the indicator and the text are laid out here as one centred group.
    const WBButtonStyle style = std::get<WBButtonStyle>(buttonStyle());
    const WBButtonStyleContext context = styleContext();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // An empty label makes the style leave the text out, as it is drawn further down beside the
    // indicator.
    style.paint(painter, bounds, WBButtonLabel{}, context);

    const ThemePalette palette = context.environment.palette();
    const QFont font = style.labelFont(context);
    const QColor color = style.labelColor(palette, context);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(text());
    const double groupWidth = kIndicatorSide + kIndicatorGap + textWidth;
    // For a text 52 wide the group is 11 + 6 + 52 = 69; in a button 100 wide it starts at 50 -
    // 34.5 = 15.5.
    const double left = bounds.center().x() - groupWidth / 2;
    painter.setOpacity(style.opacity(context));

    const QPointF centre(left + kIndicatorSide / 2.0, bounds.center().y());
    const double outer = kIndicatorSide / 2.0;
    const double inner = outer * 0.45;
    for (int spoke = 0; spoke < rescanButtonSpokes; ++spoke) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (m_step - spoke + rescanButtonSpokes) % rescanButtonSpokes;
        QColor tone = color;
        tone.setAlphaF(color.alphaF() * (1.0 - age * 0.1));
        const double angle = spoke * 2 * M_PI / rescanButtonSpokes;
        // Spoke 0 points up, since y grows downwards, and the numbers go clockwise: spoke 2 has a
        // quarter turn and points right.
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.setPen(QPen(tone, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }

    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(left + kIndicatorSide + kIndicatorGap, bounds.top(), textWidth + 1, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace QuorvelDarireri
