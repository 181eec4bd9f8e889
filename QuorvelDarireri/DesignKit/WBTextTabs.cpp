/*
 * Shows a row of text tabs, one for each item, with a rounded bar under the chosen one. The row
 * holds the selection and pushes it to the tabs, which keep just a flag for painting and
 * accessibility. A click stores the item, refreshes the tabs and then emits the signal, while
 * setting the selection from code emits nothing. Titles are asked for once, during construction,
 * so a later change in what the title function returns does not show.
 */
#include "QuorvelDarireri/DesignKit/WBTextTabs.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBTextActionButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {
constexpr double kTabSpacing = 21;
constexpr double kTopPadding = 3;
constexpr double kRowSpacing = 7;
constexpr double kIndicatorHeight = 2;
const QString kSelectedValue = QStringLiteral("已选择");
} // namespace

WBTextTab::WBTextTab(const QString &title, QWidget *parent) : ClickableButton(title, parent)
{
    // Fixed both ways, so a layout keeps the tab at its size hint and the bar stays as wide as the
    // title.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached with the Tab key; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::tab);
}

QFont WBTextTab::titleFont() const
{
    QFont result = font();
    result.setPixelSize(12);
    result.setWeight(QFont::Normal);
    return result;
}

QRectF WBTextTab::titleRect() const
{
    const QFontMetricsF metrics(titleFont());
    return QRectF(0, kTopPadding, metrics.horizontalAdvance(text()), metrics.height());
}

QRectF WBTextTab::indicatorRect() const
{
    const QRectF title = titleRect();
    // With a title 15 high, the title spans 3 to 18 and the bar 25 to 27, so the size hint is 27
    // high. The room is kept for unselected tabs too, so selecting one moves nothing.
    return QRectF(0, title.bottom() + kRowSpacing, title.width(), kIndicatorHeight);
}

QSize WBTextTab::sizeHint() const
{
    const QRectF indicator = indicatorRect();
    return QSize(static_cast<int>(std::ceil(indicator.width())), static_cast<int>(std::ceil(indicator.bottom())));
}

void WBTextTab::setSelectedTab(bool selected)
{
    m_selected = selected;
    setProperty("accessibleValue", selected ? kSelectedValue : QString());
    // The current tab is the selected state and its value, never a description.
    WorkbenchAccessibleChoice::setChosen(this, selected);
    WorkbenchAccessibleChoice::setValue(this, selected ? kSelectedValue : QString());
    update();
}

void WBTextTab::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovering = true;
    update();
}

void WBTextTab::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void WBTextTab::paintEvent(QPaintEvent *)
{
    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(this);
    const ThemePalette palette = environment.palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    WBButtonStyleContext context;
    context.environment = environment;
    context.enabled = isEnabled();
    context.hovering = m_hovering;
    context.pressed = isDown();
    context.focused = WorkbenchFocusRing::showsRing(this);
    context.baseFont = font();
    WBButtonLabel label;
    label.text = text();
    label.font = titleFont();
    label.color = m_selected ? palette.ink() : palette.secondaryText();
    // Painted into the title's rect, not the whole tab, so the hover underline sits right beneath
    // the words and above the bar.
    WBTextActionButtonStyle().paint(painter, titleRect(), label, context);

    if (m_selected) {
        const QRectF indicator = indicatorRect();
        // The style restores the painter when it is done, so the bar has to be given the same
        // dimming again.
        painter.setOpacity(WBTextActionButtonStyle().opacity(context));
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(indicator, kIndicatorHeight / 2), palette.accent());
    }
}

WBTextTabs::WBTextTabs(const QVariantList &items, const QVariant &selection,
                       std::function<QString(const QVariant &)> title, QWidget *parent)
    : QWidget(parent), m_items(items), m_selection(selection)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(kTabSpacing));
    for (const QVariant &item : m_items) {
        auto *tab = new WBTextTab(title(item), this);
        row->addWidget(tab, 0, Qt::AlignVCenter);
        // The item is captured by value because the loop variable is gone by the time of a click.
        // Selection and tabs are updated before the signal, so a listener finds them current.
        // Clicking the chosen tab emits again.
        connect(tab, &QAbstractButton::clicked, this, [this, item] {
            m_selection = item;
            refreshTabs();
            Q_EMIT selectionChanged(item);
        });
        m_tabs.append(tab);
    }
    row->addStretch(1);
    refreshTabs();
}

void WBTextTabs::setSelection(const QVariant &selection)
{
    m_selection = selection;
    refreshTabs();
}

void WBTextTabs::refreshTabs()
{
    for (qsizetype index = 0; index < m_tabs.size(); ++index) {
        // Tabs and items share their index, so both lists must keep the same order and length.
        // Equal items are all marked, and a selection that matches no item leaves every tab
        // unmarked.
        m_tabs.at(index)->setSelectedTab(m_items.at(index) == m_selection);
    }
}

} // namespace QuorvelDarireri
