/*
 * Shows the activity cells as a widget that mouse, keyboard and assistive technology can move
 * through, with a tooltip and a callback that opens a recorded cell. Two optional indexes into the
 * cell list, m_hovered and m_keyboard, hold the position, and selectedIndex() decides between
 * them. Event handlers, accessible actions and setHistory() change them and then call
 * selectionChanged(), which repaints, places the tooltip and announces a changed value. Painting
 * copies the squares from a cached picture and draws selection, labels and legend on top.
 */
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityGrid.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::NetworkTrafficActivityMode;

namespace {

QFont activityGridFont(double pixels, bool medium = false)
{
    QFont font;
    font.setPixelSize(static_cast<int>(pixels));
    if (medium)
        font.setWeight(QFont::Medium);
    return font;
}

/// The grid as assistive technology sees it: one adjustable element whose value is the selected cell's description.
class NetworkTrafficActivityGridAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit NetworkTrafficActivityGridAccessible(NetworkTrafficActivityGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }

    NetworkTrafficActivityGrid *grid() const { return static_cast<NetworkTrafficActivityGrid *>(widget()); }

    // Adds the value interface to what QAccessibleWidget offers, actions among them. The
    // static_cast matters: the second base has its own address within the object, and a plain this
    // would reach the caller as the wrong pointer.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return 0; }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        // The selected day follows the name after "，": the desktop's bridge carries no value text for an element
        // without a text of its own, so a screen reader hears the day in the name.
        case QAccessible::Name:
            return QStringLiteral("流量活动，") + NetworkTrafficActivityCells::rawValue(grid()->cells().mode()) +
                   QStringLiteral("，") + grid()->accessibilityValue();
        case QAccessible::Value:
            return grid()->accessibilityValue();
        // The hint is help; screen readers on this desktop read it from the description.
        case QAccessible::Description:
        case QAccessible::Help:
            return QStringLiteral("使用方向键浏览，回车打开记录。");
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The number is the selected cell's place among the cells, which the adjustable actions move.
    QVariant currentValue() const override { return grid()->accessibilityIndex(); }
    // Writing a number is ignored; the position moves through the increase and decrease actions.
    void setCurrentValue(const QVariant &) override {}
    // Index of the last cell, so 53 weeks give a range of 0 to 52; an empty grid reports 0 instead
    // of -1.
    QVariant maximumValue() const override { return std::max(static_cast<int>(grid()->cells().cells().size()) - 1, 0); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
                QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString &name) override
    {
        if (name == QAccessibleActionInterface::increaseAction())
            grid()->adjust(1);
        else if (name == QAccessibleActionInterface::decreaseAction())
            grid()->adjust(-1);
        else if (name == QAccessibleActionInterface::pressAction())
            grid()->activate();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// Qt passes the class name from the meta object, namespace included, so renaming or moving the
// class means changing this string too. Returning null lets Qt try its other factories.
QAccessibleInterface *makeActivityGridAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QuorvelDarireri::NetworkTrafficActivityGrid") && object && object->isWidgetType())
        return new NetworkTrafficActivityGridAccessible(static_cast<NetworkTrafficActivityGrid *>(object));
    return nullptr;
}

} // namespace

// The history is copied to the heap because the cells keep a pointer to it. m_history has to be
// initialised before m_cells, which depends on the order of their declarations and not on this
// list.
NetworkTrafficActivityGrid::NetworkTrafficActivityGrid(const ZazovoruVoda::NetworkTrafficHistoryWindow &history,
                                                       NetworkTrafficActivityMode mode, Open open, QWidget *parent)
    : QWidget(parent), m_open(std::move(open)),
      m_history(std::make_unique<ZazovoruVoda::NetworkTrafficHistoryWindow>(history)),
      m_cells(std::make_unique<NetworkTrafficActivityCells>(*m_history, mode))
{
    // Runs with the first grid, so the factory is installed once however many grids follow.
    static const bool installed = [] {
        QAccessible::installFactory(makeActivityGridAccessible);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("qz.network.history.matrix"));
    // Without tracking, move events come only while a button is held, and plain hovering would
    // select nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth(), since the size of the squares, and with it the height,
    // depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_follower = new NetworkWindowLayerFollower(
        *this, [this](bool now) { placeTooltip(now ? LayerChange::now : LayerChange::deferred); },
        [this] {
            if (m_tooltip)
                m_tooltip->hide();
        });
}

NetworkTrafficActivityGrid::~NetworkTrafficActivityGrid()
{
    // The layer lives on the window, which may outlast the grid.
    delete m_tooltip.data();
}

void NetworkTrafficActivityGrid::setHistory(const ZazovoruVoda::NetworkTrafficHistoryWindow &history,
                                            NetworkTrafficActivityMode mode)
{
    // Compared before the swap below, while the old mode and range are still there. A refresh of
    // the same period keeps hover and keyboard position; after a change of mode or period the old
    // indexes would point at unrelated cells.
    const bool reset = mode != m_cells->mode() || !(history.range() == m_history->range());
    auto next = std::make_unique<ZazovoruVoda::NetworkTrafficHistoryWindow>(history);
    auto cells = std::make_unique<NetworkTrafficActivityCells>(*next, mode);
    // The new cells point at the object held by next, and moving the unique_ptr leaves that object
    // where it is. The cells are replaced first, so the old ones never outlive the history they
    // point to.
    m_cells = std::move(cells);
    m_history = std::move(next);
    // Part of the cached picture's key, so the next paint redraws the squares.
    ++m_cellsGeneration;
    if (reset) {
        m_hovered.reset();
        m_keyboard.reset();
    }
    updateGeometry();
    selectionChanged(LayerChange::deferred);
}

// Hover wins over the keyboard, and the keyboard position counts only with focus; before the first
// arrow key it stands at the last recorded cell. An unfocused grid without hover has no selection.
// The final bounds check covers an index kept by setHistory() when the new cells are fewer.
std::optional<std::size_t> NetworkTrafficActivityGrid::selectedIndex() const
{
    std::optional<std::size_t> index = m_hovered;
    if (!index && hasFocus())
        index = m_keyboard ? m_keyboard : m_cells->lastRecordedIndex();
    if (index && *index < m_cells->cells().size())
        return index;
    return std::nullopt;
}

// Unlike selectedIndex(), this falls back to the last recorded cell even without focus, so a
// screen reader has a place to start from. 0 stands for no cell as well as for the first one.
int NetworkTrafficActivityGrid::accessibilityIndex() const
{
    std::optional<std::size_t> index = selectedIndex();
    if (!index)
        index = m_cells->lastRecordedIndex();
    return index ? static_cast<int>(*index) : 0;
}

QString NetworkTrafficActivityGrid::accessibilityValue() const
{
    std::optional<std::size_t> index = selectedIndex();
    if (!index)
        index = m_cells->lastRecordedIndex();
    if (!index)
        return QStringLiteral("未采集");
    return m_cells->cellDescription(m_cells->cells()[*index]);
}

// Steps in list order whatever the mode, and stops at both ends. m_keyboard is set before
// setFocus() because gaining focus runs selectionChanged(), which reads it. The call afterwards is
// needed when the grid already had focus; otherwise it finds the same value and announces nothing.
void NetworkTrafficActivityGrid::adjust(int delta)
{
    const auto &cells = m_cells->cells();
    if (cells.empty())
        return;
    const std::size_t start = m_keyboard ? *m_keyboard : m_cells->lastRecordedIndex().value_or(0);
    const auto next = std::clamp<std::int64_t>(static_cast<std::int64_t>(start) + delta, 0,
                                               static_cast<std::int64_t>(cells.size()) - 1);
    m_keyboard = static_cast<std::size_t>(next);
    setFocus(Qt::OtherFocusReason);
    selectionChanged(LayerChange::deferred);
}

// Ignores the hover: the action opens the keyboard cell, or the last recorded one if no key or
// action has moved yet.
void NetworkTrafficActivityGrid::activate()
{
    const auto target = m_keyboard ? m_keyboard : m_cells->lastRecordedIndex();
    if (target && *target < m_cells->cells().size())
        openCell(*target);
}

void NetworkTrafficActivityGrid::openCell(std::size_t index)
{
    if (index >= m_cells->cells().size())
        return;
    const auto &cell = m_cells->cells()[index];
    if (!cell.value)
        return;
    // Clearing the hover takes its outline and tooltip away before the callback runs, though a
    // focused grid still shows its keyboard cell. grain and range are copied, since a callback
    // that ends in setHistory() would destroy the cell they come from.
    m_hovered.reset();
    const auto grain = m_cells->openGrain();
    const auto range = cell.range;
    selectionChanged(LayerChange::deferred);
    if (m_open)
        m_open(grain, range);
}

QSize NetworkTrafficActivityGrid::sizeHint() const
{
    return {520, heightForWidth(520)};
}

int NetworkTrafficActivityGrid::heightForWidth(int width) const
{
    const auto geometry = m_cells->geometry(width);
    const bool twoLines = QFontMetricsF(activityGridFont(10))
                                  .horizontalAdvance(NetworkTrafficActivityCells::caption(m_cells->mode()) +
                                                     QStringLiteral("未采集 0 B 少 多")) +
                              6 + 60 >
                          width;
    // Stacks canvas, month row and legend with spacing between them. Rounded up, so a fractional
    // canvas height does not cut into the last row.
    return static_cast<int>(std::ceil(geometry.canvasHeight() + spacing + labelRowHeight + spacing +
                                      (twoLines ? 2 * legendHeight + 4 : legendHeight)));
}

// Paints in widget coordinates, so the same code serves the cached picture and a direct painter. A
// day cell has one square; a week cell sits in row 0, and k walks its seven squares from top to
// bottom, one pitch apart.
void NetworkTrafficActivityGrid::paintSquares(QPainter &painter) const
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const auto geometry = this->geometry();
    // A quarter of the side, capped at 3: a side of 8 gives 2, a side of 20 gives 3 and not 5.
    const double radius = std::min(geometry.square * 0.25, 3.0);
    QColor unrecorded = palette.secondaryText();
    unrecorded.setAlphaF(0.13f);
    for (const auto &cell : m_cells->cells()) {
        const auto squares = m_cells->fill(cell);
        for (std::size_t k = 0; k < squares.size(); ++k) {
            const QRectF square(cell.column * geometry.pitch,
                                cell.row * geometry.pitch + static_cast<double>(k) * geometry.pitch, geometry.square,
                                geometry.square);
            QPainterPath path;
            path.addRoundedRect(square, radius, radius);
            switch (squares[k].kind) {
            case NetworkTrafficActivityCells::SquareKind::notRecorded:
                painter.fillPath(path, unrecorded);
                break;
            case NetworkTrafficActivityCells::SquareKind::level:
                painter.fillPath(path, palette.activity(squares[k].level));
                break;
            case NetworkTrafficActivityCells::SquareKind::recordedNoTraffic:
                // The outline over the level 0 shade tells zero traffic apart from no record.
                painter.fillPath(path, palette.activity(0));
                painter.setPen(QPen(palette.text(), 1));
                painter.drawPath(path);
                painter.setPen(Qt::NoPen);
                break;
            }
        }
    }
}

void NetworkTrafficActivityGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const auto geometry = this->geometry();
    const double radius = std::min(geometry.square * 0.25, 3.0);
    QColor unrecorded = palette.secondaryText();
    unrecorded.setAlphaF(0.13f);

    // Hundreds of rounded squares cost most of a repaint; they are painted once into a picture at the target's
    // resolution and copied while nothing they show changes. A turned or scaled painter paints them directly.
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // Taken from the device being painted on, which may have another ratio than the widget's
    // screen, as when QWidget::render() draws into a picture.
    const qreal scale = target ? target->devicePixelRatioF() : devicePixelRatioF();
    if (painter.worldTransform().type() > QTransform::TxTranslate || scale <= 0 || width() <= 0 || height() <= 0) {
        paintSquares(painter);
    } else {
        // Holds what the squares depend on: data and mode through the generation, layout through
        // the size, resolution through the scale, and the colours. A new colour or input in
        // paintSquares() has to be added here, or an outdated picture stays on screen.
        const SquaresKey key{m_cellsGeneration,
                             size(),
                             scale,
                             {unrecorded.rgba(), palette.activity(0).rgba(), palette.activity(1).rgba(),
                              palette.activity(2).rgba(), palette.activity(3).rgba(), palette.activity(4).rgba(),
                              palette.text().rgba()}};
        if (m_squaresKey != key) {
            // Sized in device pixels: 520 × 120 at a scale of 1.5 makes 780 × 180. Setting the
            // ratio lets paintSquares() go on in widget units, and the fill is needed because a
            // new QImage starts with undefined pixels.
            m_squares = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_squares.setDevicePixelRatio(scale);
            m_squares.fill(Qt::transparent);
            QPainter squares(&m_squares);
            squares.setRenderHint(QPainter::Antialiasing);
            paintSquares(squares);
            squares.end();
            m_squaresKey = key;
        }
        painter.drawImage(QPointF(0, 0), m_squares);
    }
    // Drawn over the picture and not into it, so moving the selection does not rebuild the
    // squares.
    const auto selected = selectedIndex();
    if (selected) {
        const QRectF rect = m_cells->cellRect(m_cells->cells()[*selected], geometry).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(palette.ink(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, radius, radius);
    }

    // Set before the metrics below are read from painter.font(), so they measure the font that is
    // drawn.
    painter.setFont(activityGridFont(10));
    painter.setPen(palette.secondaryText());
    const double labelTop = geometry.canvasHeight() + spacing;
    for (const auto &label : m_cells->monthLabels(width()))
        painter.drawText(QPointF(label.second, labelTop + 11), label.first);

    const double legendTop = labelTop + labelRowHeight + spacing;
    const QFontMetricsF metrics(painter.font());
    const QString caption = NetworkTrafficActivityCells::caption(m_cells->mode());
    const double legendWidth = metrics.horizontalAdvance(QStringLiteral("未采集 0 B 少 多")) + 7 * 6 + 6 * 3 + 10;
    const bool oneLine = metrics.horizontalAdvance(caption) + 6 + legendWidth <= width();
    painter.drawText(QPointF(0, legendTop + 11), caption);
    // On one line the legend is set against the right edge beside the caption; otherwise it starts
    // at the left, one row lower.
    double x = oneLine ? width() - legendWidth : 0;
    const double y = oneLine ? legendTop : legendTop + legendHeight + 4;
    // An invalid fill colour means outline only. save() and restore() keep the outline's pen away
    // from the words, which use the text pen set above.
    auto square = [&painter, y](double left, const QColor &fill, std::optional<QColor> stroke) {
        QPainterPath path;
        path.addRoundedRect(QRectF(left, y + 3.5, 7, 7), 2, 2);
        if (fill.isValid())
            painter.fillPath(path, fill);
        if (stroke) {
            painter.save();
            painter.setPen(QPen(*stroke, 1));
            painter.drawPath(path);
            painter.restore();
        }
    };
    auto word = [&painter, &metrics, y](double left, const QString &text) {
        painter.drawText(QPointF(left, y + 11), text);
        return metrics.horizontalAdvance(text);
    };
    square(x, unrecorded, std::nullopt);
    x += 10;
    x += word(x, QStringLiteral("未采集")) + 7;
    square(x, QColor(), palette.text());
    x += 10;
    x += word(x, QStringLiteral("0 B")) + 9;
    x += word(x, QStringLiteral("少")) + 3;
    // Level 0 is left out, as the outlined 0 B square already stands for it.
    for (int level = 1; level <= 4; ++level) {
        square(x, palette.activity(level), std::nullopt);
        x += 10;
    }
    word(x, QStringLiteral("多"));

    // Comes last so that the box lies over squares and legend. placeTooltip() shows no separate
    // layer in this case, so the tooltip appears once.
    if (drawsTooltipItself())
        if (const auto shown = tooltip())
            NetworkTrafficActivityTooltip::paintBox(painter, *this, shown->first, shown->second);
}

std::optional<std::pair<QRectF, NetworkTrafficActivityTooltipContent>> NetworkTrafficActivityGrid::tooltip() const
{
    const auto selected = selectedIndex();
    if (!selected)
        return std::nullopt;
    const auto &cell = m_cells->cells()[*selected];
    NetworkTrafficActivityTooltipContent content;
    content.lines << m_cells->cellTitle(cell);
    if (!cell.value) {
        content.lines << (cell.archive ? QStringLiteral("仅有月度归档") : QStringLiteral("未采集"));
    } else {
        content.rows = {{QStringLiteral("下载"), NetworkTrafficText::bytes(cell.value->received)},
                        {QStringLiteral("上传"), NetworkTrafficText::bytes(cell.value->sent)},
                        {QStringLiteral("合计"), NetworkTrafficText::bytes(NetworkTrafficText::saturatingSum(
                                                     cell.value->received, cell.value->sent))},
                        {QStringLiteral("有效采集"), NetworkTrafficText::duration(cell.value->coveredSeconds)}};
    }
    const QSizeF size = content.size();
    const auto geometry = this->geometry();
    const QRectF rect = m_cells->cellRect(cell, geometry);
    // Centred over the cell, kept within the grid's width; its bottom 5 above the cell, so the tooltip of a top-row
    // cell or of a week stands above the grid.
    const double left =
        std::max(0.0, std::min(rect.center().x() - size.width() / 2, std::max(width() - size.width(), 0.0)));
    // The box is in grid coordinates. In a grid 520 wide, a box of 160 over a cell centred at 500
    // would start at 420 and is held at 360; over one centred at 30 it starts at 0. The top can be
    // negative: row 2 at pitch 10 with height 60 gives 20 − 60 − 5 = −45.
    return std::pair{QRectF(QPointF(left, cell.row * geometry.pitch - size.height() - 5), size), content};
}

void NetworkTrafficActivityGrid::selectionChanged(LayerChange change)
{
    update();
    placeTooltip(change);
    // A screen reader speaks the cell the pointer, the arrow keys or its own actions moved to.
    const QString value = accessibilityValue();
    // Resizes and focus changes come through here too; comparing with the last spoken text keeps
    // an unchanged cell from being announced again. The name is reported along with the value
    // because it contains the same text.
    if (value != m_spokenValue) {
        m_spokenValue = value;
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleValueChangeEvent event(this, accessibilityIndex());
        QAccessible::updateAccessibility(&event);
    }
}

void NetworkTrafficActivityGrid::placeTooltip(LayerChange change)
{
    QWidget *host = window();
    // Stays empty when the grid paints the box itself, which also hides a layer shown earlier.
    const auto shown = drawsTooltipItself() ? std::nullopt : tooltip();
    // A window that is closing (hidden, not yet told its children) gets no tooltip.
    if (!shown || !isVisible() || host->isHidden()) {
        if (m_tooltip)
            m_tooltip->hide();
        return;
    }
    auto *layer = static_cast<NetworkTrafficActivityTooltip *>(
        m_follower->layerOn(m_tooltip, host, change == LayerChange::now, [this, host] {
            auto *made = new NetworkTrafficActivityTooltip(host);
            // The layer stands on the window, outside the page whose look the workbench sets: it takes the grid's.
            WorkbenchEnvironment::setOwner(made, this);
            return made;
        }));
    if (layer == nullptr)
        return;
    // The layer is a child of the window, so the grid's coordinates are shifted first.
    // toAlignedRect() grows the box to whole pixels: x = 10.4 with width 100 becomes a frame from
    // 10 to 111, and the content gets its 0.4 offset inside it.
    const QPointF origin = QPointF(mapTo(host, QPoint(0, 0)));
    const QRect frame = shown->first.translated(origin).toAlignedRect();
    layer->setGeometry(frame);
    layer->setContent(shown->first.translated(origin - QPointF(frame.topLeft())), shown->second);
    layer->raise();
    layer->show();
}

bool NetworkTrafficActivityGrid::event(QEvent *event)
{
    // The tooltip belongs to the window, so repainting the grid after a change of look would not
    // reach it.
    if (event->type() == WorkbenchEnvironment::changeEventType() && m_tooltip)
        m_tooltip->update();
    return QWidget::event(event);
}

void NetworkTrafficActivityGrid::mouseMoveEvent(QMouseEvent *event)
{
    const auto index = m_cells->cellIndex(event->position(), geometry());
    // Moves within one cell or one gap change nothing and cost no repaint.
    if (index != m_hovered) {
        m_hovered = index;
        selectionChanged(LayerChange::now);
    }
}

void NetworkTrafficActivityGrid::mousePressEvent(QMouseEvent *event)
{
    if (const auto index = m_cells->cellIndex(event->position(), geometry())) {
        // Set first, so that arrow keys go on from the clicked cell. openCell() returns early for
        // a cell without a record, which is why the selection is refreshed here as well.
        m_keyboard = index;
        openCell(*index);
        selectionChanged(LayerChange::now);
    }
}

void NetworkTrafficActivityGrid::leaveEvent(QEvent *)
{
    if (m_hovered) {
        m_hovered.reset();
        selectionChanged(LayerChange::now);
    }
}

void NetworkTrafficActivityGrid::keyPressEvent(QKeyEvent *event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const auto target = m_keyboard ? m_keyboard : m_cells->lastRecordedIndex();
        // With nothing to open, ignoring the event passes the key on to the parent widget.
        if (!target || *target >= m_cells->cells().size()) {
            event->ignore();
            return;
        }
        openCell(*target);
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // step() gives nothing when there are no cells. The hover is cleared because it would
    // otherwise win in selectedIndex() and hide the move.
    if (const auto next = m_cells->step(m_keyboard, dx, dy)) {
        m_hovered.reset();
        m_keyboard = next;
        selectionChanged(LayerChange::now);
    }
}

// selectedIndex() depends on focus, so gaining it can bring up the outline and tooltip before a
// key is pressed.
void NetworkTrafficActivityGrid::focusInEvent(QFocusEvent *)
{
    selectionChanged(LayerChange::deferred);
}

// With neither focus nor hover the selection ends, and this call takes its outline and tooltip
// away.
void NetworkTrafficActivityGrid::focusOutEvent(QFocusEvent *)
{
    selectionChanged(LayerChange::deferred);
}

// A new width changes the pitch, and so the place of the selected cell and its tooltip.
void NetworkTrafficActivityGrid::resizeEvent(QResizeEvent *)
{
    selectionChanged(LayerChange::deferred);
}

} // namespace QuorvelDarireri
