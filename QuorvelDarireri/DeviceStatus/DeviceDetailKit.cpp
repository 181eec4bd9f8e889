/*
 * Provides the widgets that device detail pages are put together from: labels, titled cards, a row
 * or stack of cards, label and value facts, notes, legends, share bars and icons. Colours are
 * looked up from the widget's environment when it paints, and labels copy theirs into their own
 * QPalette, so a theme change needs no rebuilding. Cards paint their header by hand and keep room
 * for it with the body layout's top margin. Height depends on width: a fact reports its wrapped
 * height, and the columns ask each card for its own before setting frames. Ownership follows Qt
 * parents, so widgets made without one belong to whoever places them.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// Used for the body margins and for the painted header alike. In a titled card the body starts at
// 14 + 22 + 10 = 46, so a change to any of the three constants moves header and items together.
constexpr int kCardPadding = 14;
constexpr int kHeaderHeight = 22;
constexpr int kHeaderSpacing = 10;
/// Between a fact's label and its value.
constexpr int kFactSpacing = 12;

// Works on a copy and keeps the family it was given. Qt refuses a pixel size of zero or less.
QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor roleColor(DeviceKitLabel::Role role, const ThemePalette &palette)
{
    using Role = DeviceKitLabel::Role;
    // There is no default branch, so a compiler can warn when a role is added but not handled. The
    // custom role lands on the text colour, which serves a label whose colour function is empty.
    switch (role) {
    case Role::ink:
        return palette.ink();
    case Role::secondary:
        return palette.secondaryText();
    case Role::accent:
        return palette.accent();
    case Role::warning:
        return palette.warning();
    case Role::danger:
        return palette.danger();
    case Role::success:
        return palette.success();
    case Role::text:
    case Role::custom:
        break;
    }
    return palette.text();
}

} // namespace

DeviceKitLabel::DeviceKitLabel(const QString &text, int pixelSize, Role role, QFont::Weight weight, QWidget *parent)
    : QLabel(text, parent), m_role(role)
{
    setFont(sizedFont(font(), pixelSize, weight));
    // Plain text keeps names containing angle brackets or ampersands from being read as markup.
    setTextFormat(Qt::PlainText);
    applyColor();
}

void DeviceKitLabel::setColor(std::function<QColor(const ThemePalette &)> color)
{
    // Role and function are both set before the colour is applied. Keeping the function, not its
    // result, lets the colour be worked out again for each palette; an empty function falls back
    // to the text colour.
    m_role = Role::custom;
    m_color = std::move(color);
    applyColor();
}

void DeviceKitLabel::setMonospacedDigits()
{
    // Without kerning every digit keeps its own advance, so readings do not jitter as they change (this Qt has no
    // font feature switch for tabular figures).
    QFont mono = font();
    mono.setKerning(false);
    setFont(mono);
}

void DeviceKitLabel::setElidedOnOneLine()
{
    m_elided = true;
    setWordWrap(false);
    // The minimum width has just dropped to zero, so the surrounding layout has to ask again.
    updateGeometry();
    update();
}

QSize DeviceKitLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    // A zero minimum width lets a layout squeeze the label below its text, which is what brings
    // the ellipsis into play; the height stays that of the full text.
    return m_elided ? QSize(0, whole.height()) : whole;
}

bool DeviceKitLabel::event(QEvent *event)
{
    // Each of these can put the label under another palette. The palette change that applyColor()
    // causes is not in the list, so handling it does not call back into itself.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyColor();
    return QLabel::event(event);
}

void DeviceKitLabel::paintEvent(QPaintEvent *event)
{
    // The label may have been built before it joined the page; the colour is settled against the environment it
    // is drawn in.
    applyColor();
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    // Shortens just the drawn string; text() still returns the whole of it. The width is measured
    // afresh at each paint, so a resize needs no extra work.
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void DeviceKitLabel::applyColor()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QColor color = m_role == Role::custom && m_color ? m_color(palette) : roleColor(m_role, palette);
    // Setting a palette schedules a repaint, and this runs from paintEvent(), so without the early
    // return each paint would ask for another. The second test tells a colour set on this label
    // from an equal one it merely inherits, which a parent could change later.
    if (this->palette().color(QPalette::WindowText) == color &&
        this->palette().isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    QPalette colors = this->palette();
    // Without a colour group named, the colour goes to all of them, so a disabled or inactive
    // label looks the same.
    colors.setColor(QPalette::WindowText, color);
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

DeviceDetailCard::DeviceDetailCard(const std::optional<QString> &title, const QString &symbol, double spacing,
                                   const std::optional<QString> &identifier, const std::optional<QString> &trailing,
                                   QWidget *parent)
    : QWidget(parent), m_title(title.value_or(QString())), m_symbol(symbol), m_trailing(trailing)
{
    // A given identifier wins; otherwise the name is built from the title, and a card without one
    // ends in "related".
    const QString name = identifier
                             ? *identifier
                             : QStringLiteral("qz.device.detail.card.") + (title ? *title : QStringLiteral("related"));
    setObjectName(name);
    setAccessibleName(m_title);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(kCardPadding, kCardPadding + (title ? kHeaderHeight + kHeaderSpacing : 0), kCardPadding,
                               kCardPadding);
    m_body->setSpacing(int(std::lround(spacing)));
    // A card as high as its row's taller neighbour keeps its items at the top, the room left below them.
    m_body->addStretch(1);
}

void DeviceDetailCard::addItem(QWidget *item)
{
    // The last layout entry is the stretch added by the constructor, so items go in just before
    // it: with two items present the count is 3 and the new one gets index 2. The layout also
    // makes the card the item's parent.
    m_body->insertWidget(m_body->count() - 1, item);
}

void DeviceDetailCard::setTitle(const QString &title)
{
    // A card without a title stays that way, because its body margin kept no room for a header.
    // The object name is left as built, so lookups by it still work after a title change.
    if (title == m_title || m_title.isEmpty())
        return;
    m_title = title;
    setAccessibleName(title);
    update();
}

void DeviceDetailCard::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    // The header has a fixed height, so a new symbol needs a repaint but no new layout.
    update();
}

void DeviceDetailCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15).paint(painter, QRectF(rect()), palette);
    if (m_title.isEmpty())
        return;
    // Symbol and trailing text claim their room first and the title gets what is left. In a card
    // 300 wide the header runs from 14 to 286; a symbol moves the left edge to 37, a trailing text
    // 40 wide moves the right edge to 239, and the title has 202.
    const QRectF header(kCardPadding, kCardPadding, width() - 2 * kCardPadding, kHeaderHeight);
    double left = header.left();
    if (!m_symbol.isEmpty()) {
        WorkbenchSymbol::paint(painter, QRectF(left, header.center().y() - 8, 16, 16), m_symbol, palette.accent());
        left += 16 + 7;
    }
    double right = header.right();
    if (m_trailing) {
        const QFont small = sizedFont(font(), 11);
        // Rounded up so the box is not a fraction narrower than its text. The trailing text is not
        // shortened, unlike the title.
        const double width = std::ceil(QFontMetricsF(small).horizontalAdvance(*m_trailing));
        painter.setFont(small);
        painter.setPen(palette.accent());
        painter.drawText(QRectF(right - width, header.top(), width, header.height()), Qt::AlignRight | Qt::AlignVCenter,
                         *m_trailing);
        right -= width + 7;
    }
    const QFont titleFont = sizedFont(font(), 13, QFont::Medium);
    // Wide trailing text can push the right edge past the left one; the limit keeps the title's
    // width from going negative.
    const QRectF titleRect(left, header.top(), std::max(0.0, right - left), header.height());
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, titleRect.width()));
}

DeviceLinkedDetailCard::DeviceLinkedDetailCard(const QString &title, const QString &symbol, const QString &identifier,
                                               const QString &actionTitle, const std::optional<QString> &trailing,
                                               double spacing, std::function<void()> action, QWidget *parent)
    : DeviceDetailCard(title, symbol, spacing, identifier,
                       trailing ? std::optional<QString>(*trailing + QStringLiteral(" ›")) : std::nullopt, parent),
      m_action(std::move(action))
{
    setToolTip(actionTitle);
    setAccessibleDescription(actionTitle);
    // The whole card is the one control: assistive technology sees a button, never a group with a corner action.
    DarireriAccessibility::setRole(this, QAccessible::Button);
    // Qt made and kept an interface when the base card announced its name, before the role was set; dropped, the next
    // query makes the button one.
    if (QAccessibleInterface *early = QAccessible::queryAccessibleInterface(this);
        early && early->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    setCursor(Qt::PointingHandCursor);
    // Key presses arrive only with focus, so the card must be reachable by Tab as well as by
    // click.
    setFocusPolicy(Qt::StrongFocus);
}

void DeviceLinkedDetailCard::activate()
{
    // Mouse and keyboard both come through here; an empty action does nothing.
    if (m_action)
        m_action();
}

void DeviceLinkedDetailCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release inside the card, so dragging off before letting go cancels the click. Other
    // buttons go on to the base class.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        activate();
        return;
    }
    DeviceDetailCard::mouseReleaseEvent(event);
}

void DeviceLinkedDetailCard::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad, so both are listed.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        activate();
        return;
    }
    DeviceDetailCard::keyPressEvent(event);
}

DeviceDetailColumns::DeviceDetailColumns(double spacing, double firstFraction, double minimumCardHeight,
                                         QWidget *parent)
    : QWidget(parent), m_spacing(spacing), m_firstFraction(firstFraction), m_minimumCardHeight(minimumCardHeight)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would use the size hint and not ask heightForWidth(), and
    // the height would not follow the change from row to stack.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DeviceDetailColumns::addCard(QWidget *card)
{
    card->setParent(this);
    // The parent owns the card, while this list holds plain pointers that are dereferenced at each
    // layout. A card must therefore not be deleted on its own while it is listed here.
    m_cards.push_back(card);
    updateGeometry();
}

// The one place where geometry is worked out: heightForWidth() reports from it and resizeEvent()
// applies it, so the announced height fits the frames. It returns one frame per card, in the order
// they were added.
std::vector<QRect> DeviceDetailColumns::framesFor(int width) const
{
    std::vector<QRect> frames;
    const auto cardHeight = [this](QWidget *card, double cardWidth) {
        // Measured at the rounded-down width because the final frame can be a pixel wider but not
        // narrower: at 285.5 the text is wrapped for 285, so the height is enough either way.
        const int w = std::max(0, int(std::floor(cardWidth)));
        const int wanted = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
        return std::max(double(wanted), std::ceil(m_minimumCardHeight));
    };
    // A single card takes the stacked path and fills the width however wide the page is.
    if (width >= kSideBySideWidth && m_cards.size() >= 2) {
        std::vector<double> widths;
        // Two cards in 864 with a spacing of 16 share 848. With a first fraction of 0.6 they get
        // 508.8 and 339.2; three or more cards ignore the fraction and share equally.
        const double free = width - m_spacing * double(m_cards.size() - 1);
        if (m_cards.size() == 2)
            widths = {free * m_firstFraction, free * (1 - m_firstFraction)};
        else
            widths.assign(m_cards.size(), free / double(m_cards.size()));
        // The tallest card sets the height for the whole row, so the lower edges line up.
        double rowHeight = 0;
        for (std::size_t i = 0; i < m_cards.size(); ++i)
            rowHeight = std::max(rowHeight, cardHeight(m_cards[i], widths[i]));
        double x = 0;
        for (std::size_t i = 0; i < m_cards.size(); ++i) {
            // Both edges are rounded and then subtracted, so rounding errors do not add up. In the
            // example above the first card covers 0 to 509 and the second 525 to 864, ending
            // exactly at the page edge.
            frames.emplace_back(int(std::lround(x)), 0, int(std::lround(x + widths[i])) - int(std::lround(x)),
                                int(rowHeight));
            x += widths[i] + m_spacing;
        }
        return frames;
    }
    double y = 0;
    for (QWidget *card : m_cards) {
        // Stacked cards keep their own heights: 100 and 80 with a spacing of 16 start at 0 and
        // 116.
        const double height = cardHeight(card, width);
        frames.emplace_back(0, int(std::lround(y)), width, int(height));
        y += height + m_spacing;
    }
    return frames;
}

int DeviceDetailColumns::heightForWidth(int width) const
{
    int bottom = 0;
    for (const QRect &frame : framesFor(width))
        bottom = std::max(bottom, frame.bottom() + 1);
    return bottom;
}

QSize DeviceDetailColumns::sizeHint() const
{
    return {864, heightForWidth(864)};
}

QSize DeviceDetailColumns::minimumSizeHint() const
{
    // A zero minimum lets the page shrink below the side-by-side width, where the cards stack.
    return {0, 0};
}

void DeviceDetailColumns::resizeEvent(QResizeEvent *)
{
    // Frames and cards have the same length and order, so one index serves both.
    const auto frames = framesFor(width());
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry(frames[i]);
}

// The two labels are direct children with no layout between them; place() positions them and the
// size methods below work out the matching room.
DeviceFact::DeviceFact(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), m_label(new DeviceKitLabel(label, 12, DeviceKitLabel::Role::text, QFont::Normal, this)),
      m_value(new DeviceKitLabel(value, 12, DeviceKitLabel::Role::ink, QFont::Normal, this))
{
    m_label->setMinimumWidth(84);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setMonospacedDigits();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(18);
    setObjectName(QStringLiteral("device-fact"));
    setAccessibleName(label);
    setAccessibleDescription(value);
}

int DeviceFact::labelWidth() const
{
    // A label 40 wide still takes 84, while one 120 wide takes 120. It does not wrap, so the value
    // alone gives way in a narrow fact.
    return std::max(m_label->minimumWidth(), m_label->sizeHint().width());
}

int DeviceFact::heightForWidth(int width) const
{
    // The value wraps in the room the label leaves it: a box layout asked it for its height at a narrower width
    // than it then gave it, and the fact stood a line taller than its text.
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // The same sum as in place(), and the two must change together or the value would be wrapped
    // at one width and measured at another. A fact 300 wide with a label of 84 leaves 300 - 84 -
    // 12 = 204; the limit of 1 guards against a negative width.
    const int valueWidth = std::max(1, inner - labelWidth() - kFactSpacing);
    return std::max(minimumHeight(), margins.top() + margins.bottom() +
                                         std::max(m_label->sizeHint().height(), m_value->heightForWidth(valueWidth)));
}

QSize DeviceFact::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Asks for the value on one line. The rounding up and the spare pixel keep it from wrapping
    // through a fraction: a value 100.3 wide counts as 102, which with a label of 84 gives 198
    // plus the margins.
    const int width = margins.left() + margins.right() + labelWidth() + kFactSpacing +
                      int(std::ceil(QFontMetricsF(m_value->font()).horizontalAdvance(m_value->text()))) + 1;
    return {width, heightForWidth(width)};
}

QSize DeviceFact::minimumSizeHint() const
{
    // 24 is the least width kept for the value; beyond that it has to wrap.
    return {labelWidth() + kFactSpacing + 24, minimumHeight()};
}

bool DeviceFact::event(QEvent *event)
{
    // A new value may need another height.
    if (event->type() == QEvent::LayoutRequest) {
        // As the labels are in no layout, Qt reports their changed size to this widget as a
        // LayoutRequest. The outer layout is told first; the labels are then placed here because
        // an unchanged outer size would bring no resize event.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void DeviceFact::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void DeviceFact::place()
{
    const QRect inner = contentsRect();
    const int label = std::min(labelWidth(), inner.width());
    m_label->setGeometry(inner.left(), inner.top(), label, m_label->sizeHint().height());
    const int valueWidth = std::max(1, inner.width() - label - kFactSpacing);
    // QRect::right() is one less than the true edge, so 1 is added back. With an inner width of
    // 300 the value starts at 299 + 1 - 204 = 96, which is the label's 84 plus the gap of 12.
    m_value->setGeometry(inner.right() + 1 - valueWidth, inner.top(), valueWidth, m_value->heightForWidth(valueWidth));
}

void DeviceFact::setValue(const QString &value)
{
    if (value == m_value->text())
        return;
    // Changing the text is enough to bring the fact to a new height, through the LayoutRequest
    // handled in event(). The accessible description is a separate copy and has to be set as well.
    m_value->setText(value);
    setAccessibleDescription(value);
}

namespace {

/// A page note exactly as high as its wrapped text at its width: a wrapping label would otherwise hold the note at
/// the height of its narrowest layout, far taller than the page needs.
class DeviceNotice final : public WBPageNote
{
public:
    DeviceNotice(const QString &text, QWidget *parent) : WBPageNote(text, QStringLiteral("info.circle"), parent)
    {
        // The vertical policy is fixed because resizeEvent() sets the height itself.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        WBPageNote::resizeEvent(event);
        // The note's row aligns its text to the top, so it reports no height for its width; the text's own does.
        const auto *text = findChild<QLabel *>();
        const QLayout *row = layout();
        // Until the text has a width there is nothing to wrap against, and the note keeps its
        // present height.
        if (text == nullptr || row == nullptr || text->width() <= 0)
            return;
        const QMargins margins = row->contentsMargins();
        const int fitting = std::max(text->heightForWidth(text->width()), 15) + margins.top() + margins.bottom();
        // Setting the height causes another resize event. The comparison ends that round: the
        // width is unchanged, so the same height comes out and nothing more is set. Text 32 high
        // with margins of 8 above and below gives 48.
        if (fitting > 0 && fitting != height())
            setFixedHeight(fitting);
    }
};

} // namespace

QWidget *makeDeviceRuleHelp(const QString &text, bool notice, const QString &identifier, QWidget *parent)
{
    QWidget *help = nullptr;
    if (notice) {
        help = new DeviceNotice(text, parent);
    } else {
        auto *label = new DeviceKitLabel(text, 11, DeviceKitLabel::Role::secondary, QFont::Normal, parent);
        label->setWordWrap(true);
        help = label;
    }
    // An empty identifier leaves alone whatever object name the widget has.
    if (!identifier.isEmpty())
        help->setObjectName(identifier);
    return help;
}

QWidget *makeDeviceRow(int spacing, const std::vector<QWidget *> &items, bool stretchAfterFirst)
{
    // The box has no parent, so the caller must place it; the items become its children as they
    // are added.
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    for (std::size_t i = 0; i < items.size(); ++i) {
        line->addWidget(items[i]);
        // A stretch after the first item pushes the others to the trailing edge. Otherwise one
        // stretch at the end keeps them all together at the leading edge.
        if (stretchAfterFirst && i == 0)
            line->addStretch(1);
    }
    if (!stretchAfterFirst)
        line->addStretch(1);
    return box;
}

DeviceKitLabel *makeDeviceCaption(const QString &text)
{
    auto *label = new DeviceKitLabel(text, 11, DeviceKitLabel::Role::secondary);
    label->setWordWrap(true);
    return label;
}

QString deviceThresholdText(double value)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3, and the 'g' format
    // drops trailing zeros, so 80.0 reads 80. The decimal mark follows the default locale.
    return QLocale().toString(value, 'g', 15);
}

QWidget *makeDevicePreviewHeader(const QString &leading, const QString &trailing, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    // A 16-pt line, then 4 pt before the first row beneath it.
    row->setContentsMargins(0, 0, 0, 4);
    row->addWidget(new DeviceKitLabel(leading, 11, DeviceKitLabel::Role::text));
    // The stretch takes the spare width, holding the two captions at opposite ends.
    row->addStretch(1);
    row->addWidget(new DeviceKitLabel(trailing, 11, DeviceKitLabel::Role::text));
    header->setFixedHeight(16 + 4);
    return header;
}

namespace {

// A dot 6 across that works out its colour at each paint and so follows the theme. The colour
// function must not be empty, because calling an empty std::function throws.
class LegendDot final : public QWidget
{
public:
    explicit LegendDot(std::function<QColor(const ThemePalette &)> color) : m_color(std::move(color))
    {
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color(WorkbenchEnvironment::paletteOf(this)));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    std::function<QColor(const ThemePalette &)> m_color;
};

} // namespace

QWidget *makeDeviceLegendItem(const QString &title, const QString &value,
                              std::function<QColor(const ThemePalette &)> color, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new LegendDot(std::move(color)), 0, Qt::AlignVCenter);
    row->addWidget(new DeviceKitLabel(title, 11, DeviceKitLabel::Role::text));
    auto *figure = new DeviceKitLabel(value, 11, DeviceKitLabel::Role::ink);
    figure->setMonospacedDigits();
    row->addWidget(figure);
    // Joins title and value into one name for the item. It is set once here, so a changed figure
    // needs a new item or a new name.
    item->setAccessibleName(title + QStringLiteral(" ") + value);
    return item;
}

DeviceShareBar::DeviceShareBar(std::vector<Share> shares, int height, QWidget *parent,
                               std::function<QColor(const ThemePalette &)> track)
    : QWidget(parent), m_shares(std::move(shares)), m_track(std::move(track))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DeviceShareBar::setShares(std::vector<Share> shares)
{
    m_shares = std::move(shares);
    // The height is fixed and does not depend on the shares, so a repaint is enough.
    update();
}

QColor DeviceShareBar::trackColor(const ThemePalette &palette) const
{
    // The track function is optional; without one the separator colour is used.
    return m_track ? m_track(palette) : palette.separator();
}

void DeviceShareBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    // Segments are plain rectangles; this clip alone rounds the ends of the bar.
    painter.setClipPath(clip);
    painter.fillRect(track, trackColor(palette));
    double x = track.left();
    for (const Share &share : m_shares) {
        // The finite test comes first because std::clamp would pass NaN through.
        const double fraction = std::isfinite(share.fraction) ? std::clamp(share.fraction, 0.0, 1.0) : 0.0;
        // Limits each share to the room left, so shares adding up to more than 1 are cut in order:
        // on a bar 200 wide, 0.5, 0.4 and 0.3 get 100, 80 and the last 20. Shares without width
        // are skipped before their colour is asked for.
        const double width = std::min(track.right() - x, track.width() * fraction);
        if (width <= 0)
            continue;
        painter.fillRect(QRectF(x, track.top(), width, track.height()), share.color(palette));
        x += width;
    }
}

DeviceProcessIconView::DeviceProcessIconView(const QIcon &icon, int size, QWidget *parent)
    : QWidget(parent), m_icon(icon)
{
    setFixedSize(size, size);
    // The icon only decorates the name beside it.
    WorkbenchDecoration::hideFromAccessibility(this);
}

void DeviceProcessIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_icon.isNull()) {
        m_icon.paint(&painter, rect());
        return;
    }
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // Stands in for a null icon, inset by 3 on each side: a view of 16 draws the symbol at 10.
    WorkbenchSymbol::paint(painter, QRectF(rect()).adjusted(3, 3, -3, -3), QStringLiteral("app.dashed"),
                           palette.secondaryText());
}

} // namespace QuorvelDarireri
