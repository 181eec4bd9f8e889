#include "QuorvelDarireri/DesignKit/WBEmptyState.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr double kRowSpacing = 12;
constexpr double kSymbolSize = 28;
constexpr double kMessageMaximumWidth = 360;
constexpr double kMinimumStackHeight = 180;
constexpr double kEmptyStatePadding = 24;
/// The frame a scrolling page's content lies in (the scene's page canvas); it moves as the page scrolls.
constexpr const char *kScrollingPageFrameName = "workbench-page-top";
/// The state as one text to assistive technology: its title as the name and its message as the description. Both
/// are only painted, so without it a screen reader met a nameless area where the page says why it is empty.
class WBEmptyStateAccessible final : public QAccessibleWidget
{
public:
    explicit WBEmptyStateAccessible(QWidget *state) : QAccessibleWidget(state, QAccessible::StaticText) {}
};

QAccessibleInterface *emptyStateAccessible(const QString &, QObject *object)
{
    if (auto *state = qobject_cast<WBEmptyState *>(object))
        return new WBEmptyStateAccessible(state);
    return nullptr;
}
} // namespace

WBEmptyState::WBEmptyState(const QString &symbol, const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_title(title), m_message(message)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    static const bool installed = [] {
        QAccessible::installFactory(emptyStateAccessible);
        return true;
    }();
    (void)installed;
    setAccessibleName(m_title);
    setAccessibleDescription(m_message);
}

QFont WBEmptyState::symbolFont() const
{
    QFont result = font();
    result.setPixelSize(static_cast<int>(kSymbolSize));
    result.setWeight(QFont::Light);
    return result;
}

QFont WBEmptyState::titleFont() const
{
    QFont result = font();
    result.setPixelSize(16);
    result.setWeight(QFont::Medium);
    return result;
}

QFont WBEmptyState::messageFont() const
{
    QFont result = font();
    result.setPixelSize(12);
    return result;
}

QSizeF WBEmptyState::messageSize() const
{
    const double room = std::max(0.0, std::min(kMessageMaximumWidth, width() - 2 * kEmptyStatePadding));
    const QRectF bounds = QFontMetricsF(messageFont())
                              .boundingRect(QRectF(0, 0, room, 10000), Qt::AlignHCenter | Qt::TextWordWrap, m_message);
    return QSizeF(std::min(bounds.width(), room), bounds.height());
}

double WBEmptyState::stackHeight() const
{
    return kSymbolSize + kRowSpacing + QFontMetricsF(titleFont()).height() + kRowSpacing + messageSize().height();
}

double WBEmptyState::centreLine() const
{
    const QWidget *top = window();
    if (top == this)
        return height() / 2.0;
    // The scrolling page frame moves its content up as the page scrolls; its offset is taken back out so the
    // centre line is fixed on the page, not on the screen.
    int scrolled = 0;
    for (const QWidget *ancestor = parentWidget(); ancestor != nullptr && ancestor != top;
         ancestor = ancestor->parentWidget()) {
        if (ancestor->objectName() == QLatin1String(kScrollingPageFrameName)) {
            scrolled = ancestor->y();
            break;
        }
    }
    return top->height() / 2.0 - (mapTo(top, QPoint(0, 0)).y() - scrolled);
}

WBEmptyState::Layout WBEmptyState::layoutRects() const
{
    const double stack = stackHeight();
    const double centreX = width() / 2.0;
    // The rows' centre on the centre line, but never outside the padding: a short empty state keeps them inside,
    // above all else at its top.
    const double lowest = std::max(kEmptyStatePadding, height() - kEmptyStatePadding - stack);
    double y = std::clamp(centreLine() - stack / 2, kEmptyStatePadding, lowest);
    if (window() == this) {
        const double innerHeight = std::max(height() - 2 * kEmptyStatePadding, std::max(kMinimumStackHeight, stack));
        y = kEmptyStatePadding + (innerHeight - stack) / 2;
    }
    Layout layout;
    layout.symbol = QRectF(centreX - kSymbolSize / 2, y, kSymbolSize, kSymbolSize);
    y += kSymbolSize + kRowSpacing;
    const QFontMetricsF titleMetrics(titleFont());
    const double titleWidth = std::min(titleMetrics.horizontalAdvance(m_title), width() - 2 * kEmptyStatePadding);
    layout.title = QRectF(centreX - titleWidth / 2, y, titleWidth, titleMetrics.height());
    y += titleMetrics.height() + kRowSpacing;
    const QSizeF message = messageSize();
    layout.message = QRectF(centreX - message.width() / 2, y, message.width(), message.height());
    return layout;
}

QSize WBEmptyState::sizeHint() const
{
    const double stack = stackHeight();
    double height = std::max(kMinimumStackHeight, stack) + 2 * kEmptyStatePadding;
    if (window() != this)
        height = std::max(height, centreLine() + stack / 2 + kEmptyStatePadding);
    return QSize(static_cast<int>(kMessageMaximumWidth + 2 * kEmptyStatePadding), static_cast<int>(std::ceil(height)));
}

QSize WBEmptyState::minimumSizeHint() const
{
    return QSize(0, static_cast<int>(kMinimumStackHeight + 2 * kEmptyStatePadding));
}

bool WBEmptyState::event(QEvent *event)
{
    // The height this asks for follows its place in the window and the window's height: a move, a new parent or
    // a new page layout (the scene announces one when the window is resized) asks the page to lay out again.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::ParentChange:
    case QEvent::Show:
        updateGeometry();
        break;
    default:
        if (event->type() == WorkbenchEnvironment::changeEventType())
            updateGeometry();
        break;
    }
    return QWidget::event(event);
}

void WBEmptyState::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const Layout layout = layoutRects();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WorkbenchSymbol::paint(painter, layout.symbol, m_symbol, palette.accent());
    painter.setFont(titleFont());
    painter.setPen(palette.ink());
    painter.drawText(layout.title, Qt::AlignCenter | Qt::TextSingleLine, m_title);
    painter.setFont(messageFont());
    painter.setPen(palette.text());
    painter.drawText(layout.message, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_message);
}

} // namespace QuorvelDarireri
