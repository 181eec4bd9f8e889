/*
 * Lays out a caller's widget below a heading that is painted rather than built from child widgets,
 * and makes the whole a single button. The layout's top margin, the size hints and `headingRect`
 * share the same constants, so they must change together or the heading and content overlap. Mouse
 * presses pass through the content to the card, whose click runs the stored action. For assistive
 * technology the content is wrapped in one element that gathers the names of the views inside it.
 */
#include "QuorvelDarireri/DesignKit/WBActionCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr int kPadding = 14;
constexpr int kHeadingHeight = 22;
constexpr int kHeadingGap = 10;
constexpr double kHeadingSpacing = 7;
constexpr double kIconSize = 18;
constexpr double kCornerRadius = 15;

/// The card's content as one element: it reads what its views say, joined, and is not split into them.
class WBActionCardContent final : public QWidget
{
public:
    using QWidget::QWidget;
};

class WBActionCardContentAccessible final : public QAccessibleWidget
{
public:
    explicit WBActionCardContentAccessible(QWidget *content) : QAccessibleWidget(content, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        // Only the name is composed here; the description and other kinds keep the widget's usual
        // answer.
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        QStringList parts;
        // The search goes through nested views at any depth and runs on each query, so the name
        // follows content that changes later. Views that are hidden themselves or have an empty
        // name add nothing: names "5", "" and "left" read as "5 left".
        for (QWidget *view : widget()->findChildren<QWidget *>()) {
            if (view->isHidden())
                continue;
            QAccessibleInterface *part = QAccessible::queryAccessibleInterface(view);
            const QString said = part != nullptr ? part->text(QAccessible::Name) : QString();
            if (!said.isEmpty())
                parts << said;
        }
        return parts.join(QLatin1Char(' '));
    }

    // Reporting no children keeps a screen reader from also stepping through the views whose names
    // were joined above.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface *actionCardContentAccessibleFactory(const QString &, QObject *object)
{
    // The content class declares no `Q_OBJECT`, so it has no meta-object of its own and is told
    // apart by `dynamic_cast`.
    if (auto *content = dynamic_cast<WBActionCardContent *>(object))
        return new WBActionCardContentAccessible(content);
    return nullptr;
}

} // namespace

WBActionCard::WBActionCard(const Fields &fields, QWidget *content, QWidget *parent)
    : ClickableButton(parent), m_fields(fields)
{
    static const bool factoryInstalled = [] {
        // Installed once per process, before the first card's content can be queried.
        QAccessible::installFactory(actionCardContentAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    // The identifiers name the card and its content for the checks; a user hears the title, then the content,
    // and what pressing does as the hint.
    setObjectName(m_fields.identifier);
    setAccessibleName(m_fields.title);
    setAccessibleDescription(m_fields.actionLabel);
    setToolTip(m_fields.actionLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(static_cast<int>(std::ceil(m_fields.minimumHeight)));

    auto *stack = new QVBoxLayout(this);
    // The top margin is 14 + 22 + 10 = 46, which leaves the band where `paintEvent` draws the
    // heading.
    stack->setContentsMargins(kPadding, kPadding + kHeadingHeight + kHeadingGap, kPadding, kPadding);
    stack->setSpacing(0);
    // One element combining the content's children, under the content identifier; clicks go to the card.
    m_contentElement = new WBActionCardContent(this);
    m_contentElement->setObjectName(contentIdentifier());
    m_contentElement->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *contentLayout = new QVBoxLayout(m_contentElement);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    if (content != nullptr) {
        contentLayout->addWidget(content);
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    stack->addWidget(m_contentElement);
    // The stretch takes up spare height, so the content stays under the heading when the card is
    // taller than it needs.
    stack->addStretch(1);

    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action is optional, and calling an empty `std::function` would throw.
        if (m_fields.action) {
            m_fields.action();
        }
    });
}

QString WBActionCard::contentIdentifier() const
{
    // Without an explicit identifier, a card named "usage" gives "usage.content".
    return m_fields.contentIdentifier.value_or(m_fields.identifier + QStringLiteral(".content"));
}

QRectF WBActionCard::headingRect() const
{
    // The width is held at zero for a card narrower than its padding: 20 - 28 would otherwise be
    // -8.
    return QRectF(kPadding, kPadding, std::max(0, width() - 2 * kPadding), kHeadingHeight);
}

QSize WBActionCard::sizeHint() const
{
    const QSize content = m_contentElement->sizeHint();
    // A content height of 40 gives 28 + 22 + 10 + 40 = 100, and a larger `minimumHeight` wins over
    // it. A widget without a layout hints -1, which counts as 0 here.
    const int natural = 2 * kPadding + kHeadingHeight + kHeadingGap + std::max(0, content.height());
    return QSize(std::max(content.width() + 2 * kPadding, 120),
                 std::max(natural, static_cast<int>(std::ceil(m_fields.minimumHeight))));
}

QSize WBActionCard::minimumSizeHint() const
{
    const QSize content = m_contentElement->minimumSizeHint();
    const int natural = 2 * kPadding + kHeadingHeight + kHeadingGap + std::max(0, content.height());
    // The width leaves out the content's own minimum, so a layout may narrow the card down to its
    // padding of 28; the height still counts it.
    return QSize(2 * kPadding, std::max(natural, static_cast<int>(std::ceil(m_fields.minimumHeight))));
}

bool WBActionCard::hitButton(const QPoint &position) const
{
    // Tested against the same corner radius as the painted surface, so a press in a corner outside
    // the curve does not count.
    return WorkbenchShapes::continuousRoundedRect(QRectF(rect()), kCornerRadius).contains(QPointF(position));
}

void WBActionCard::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, kCornerRadius)
        .paint(painter, QRectF(rect()), palette);
    QRectF heading = headingRect();
    // With the heading at 14 to 36 the centre is 25, so the 18-pixel icon starts at 16.
    const QRectF icon(heading.left(), heading.center().y() - kIconSize / 2, kIconSize, kIconSize);
    WorkbenchNavigationIcon::paint(painter, icon, m_fields.symbol, kIconSize, palette.text());
    // Moving only the left edge keeps the right one in place; the title starts at 14 + 18 + 7 =
    // 39.
    heading.setLeft(icon.right() + kHeadingSpacing);
    QFont title = font();
    title.setPixelSize(13);
    title.setWeight(QFont::Medium);
    painter.setFont(title);
    painter.setPen(palette.ink());
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_fields.title);
}

} // namespace QuorvelDarireri
