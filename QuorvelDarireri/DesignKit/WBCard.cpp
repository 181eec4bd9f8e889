#include "QuorvelDarireri/DesignKit/WBCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kHeadingHeight = 22;
constexpr double kHeadingGap = 10;
constexpr double kHeadingSpacing = 7;
constexpr double kSymbolSize = 16;
constexpr double kCornerRadius = 15;

QFont titleFont(QFont font)
{
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

/// A card as a group named by its heading: the title is painted, so without this a screen reader walked into the
/// card's controls without ever hearing which card they belong to. A name its page gives it comes first.
class WBCardAccessible final : public QAccessibleWidget
{
public:
    explicit WBCardAccessible(WBCard *card) : QAccessibleWidget(card, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && own.isEmpty())
            return static_cast<const WBCard *>(widget())->title().value_or(QString());
        return own;
    }
};

QAccessibleInterface *cardAccessible(const QString &, QObject *object)
{
    if (auto *card = qobject_cast<WBCard *>(object))
        return new WBCardAccessible(card);
    return nullptr;
}

} // namespace

WBCard::WBCard(std::optional<QString> title, QWidget *parent)
    : WBCard(std::move(title), std::nullopt, 8, QMarginsF(14, 14, 14, 14), parent)
{
}

WBCard::WBCard(std::optional<QString> title, std::optional<QString> symbol, double spacing, const QMarginsF &insets,
               QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_symbol(std::move(symbol)), m_insets(insets)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    static const bool installed = [] {
        QAccessible::installFactory(cardAccessible);
        return true;
    }();
    (void)installed;
    remakeElement();
    // The painted heading is the card's name too, so whichever element a screen reader is handed says it.
    if (m_title)
        setAccessibleName(*m_title);
    m_body = new QVBoxLayout(this);
    m_body->setSpacing(static_cast<int>(std::round(spacing)));
    m_body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_body->setContentsMargins(static_cast<int>(std::round(insets.left())), static_cast<int>(std::round(bodyTop())),
                               static_cast<int>(std::round(insets.right())),
                               static_cast<int>(std::round(insets.bottom())));
}

void WBCard::addContent(QWidget *content)
{
    const bool stretches = content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    m_body->addWidget(content, 0, stretches ? Qt::Alignment() : Qt::AlignLeft);
}

double WBCard::bodyTop() const
{
    return m_insets.top() + (m_title ? kHeadingHeight + kHeadingGap : 0);
}

QRectF WBCard::headingRect() const
{
    if (!m_title) {
        return {};
    }
    return QRectF(m_insets.left(), m_insets.top(), std::max(0.0, width() - m_insets.left() - m_insets.right()),
                  kHeadingHeight);
}

void WBCard::paintEvent(QPaintEvent *event)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only what is repainted: a card longer than its scroll area is exposed a window's height at most.
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, kCornerRadius)
        .paint(painter, QRectF(rect()), palette, QRectF(event->rect()));
    if (!m_title) {
        return;
    }
    QRectF heading = headingRect();
    if (m_symbol) {
        const QRectF symbol(heading.left(), heading.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize);
        WorkbenchSymbol::paint(painter, symbol, *m_symbol, palette.accent());
        heading.setLeft(symbol.right() + kHeadingSpacing);
    }
    painter.setFont(titleFont(font()));
    painter.setPen(palette.ink());
    // A title the user typed may be longer than the card is wide: it ends in an ellipsis rather than at the edge.
    m_titleLine.drawElided(painter, heading, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *m_title,
                           int(std::floor(heading.width())));
}

void WBCard::remakeElement()
{
    // While assistive technology listens, Qt may have made another element for this widget: the plain widget's
    // before the card was whole (the base class announces itself), or a window's while the card had no parent yet.
    // That element is made again as the card's.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(this);
    if (existing != nullptr && dynamic_cast<WBCardAccessible *>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

bool WBCard::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        remakeElement();
    return handled;
}

void WBCard::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    const bool hadHeading = m_title.has_value();
    // The name follows the heading unless the page named the card itself.
    if (accessibleName().isEmpty() || accessibleName() == m_title.value_or(QString()))
        setAccessibleName(title);
    m_title = title;
    if (!hadHeading)
        m_body->setContentsMargins(
            static_cast<int>(std::round(m_insets.left())), static_cast<int>(std::round(bodyTop())),
            static_cast<int>(std::round(m_insets.right())), static_cast<int>(std::round(m_insets.bottom())));
    update();
}

} // namespace QuorvelDarireri
