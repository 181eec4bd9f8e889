#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace QuorvelDarireri {

using ZazovoruVoda::DesktopCardKind;

namespace DesktopCardPanelDetail {

constexpr int kInset = 14;
constexpr int kTitleRowHeight = 18;
constexpr int kTitleSpacing = 15;

} // namespace DesktopCardPanelDetail

using namespace DesktopCardPanelDetail;

QString DesktopCardPanel::symbolOf(DesktopCardKind kind)
{
    const std::string_view name = ZazovoruVoda::symbol(kind);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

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
    m_content = new DesktopCardContentView(this);
    m_content->setPaletteSource([] { return Palette::current(); });
}

void DesktopCardPanel::setContent(DesktopCardContent content)
{
    m_content->setContent(std::move(content));
}

void DesktopCardPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int top = kInset + kTitleRowHeight + kTitleSpacing;
    m_content->setGeometry(kInset, top, std::max(0, width() - 2 * kInset), std::max(0, height() - top - kInset));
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

    // Title row: the kind's symbol and title, then the marks of a floating and of a locked card.
    const QRectF row(kInset, kInset, width() - 2 * kInset, kTitleRowHeight);
    WorkbenchSymbol::paint(painter, QRectF(row.left(), row.top() + 2, 14, 14), symbolOf(m_kind), palette.ink());
    const QFont titleFont = WorkbenchFonts::pixelFont(12, QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(windowTitle());
    painter.drawText(QRectF(row.left() + 22, row.top(), titleWidth + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     windowTitle());
    double x = row.left() + 22 + titleWidth + 8;
    for (const auto &[shown, symbol] : {std::pair{m_card.floating, QStringLiteral("pin.fill")},
                                        std::pair{m_card.locked, QStringLiteral("lock.fill")}}) {
        if (!shown)
            continue;
        WorkbenchSymbol::paint(painter, QRectF(x, row.top() + 4.5, 9, 9), symbol, palette.secondaryText());
        x += 17;
    }
}

} // namespace QuorvelDarireri
