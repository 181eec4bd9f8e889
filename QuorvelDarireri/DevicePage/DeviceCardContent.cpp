/*
 * Draws one dashboard card of any kind and answers for its tooltips and accessible parts.
 * updateCard() takes in a new context, feeds the chart or badge child if the card has one, places
 * the children and schedules as small a repaint as the change allows. paintEvent() then layers
 * surface, title and the figures of the card's kind, reading values through snapshot() and text
 * colours from the context's palette. Painting, child placement and accessibility share the same
 * layout arithmetic, so a changed offset has to be followed through all three. Without a model the
 * card still works, on an empty placeholder snapshot.
 */
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"

#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"
#include "QuorvelDarireri/DevicePage/DeviceProfileHelp.h"
#include "QuorvelDarireri/DevicePage/DeviceThermalReadings.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;

namespace {

// Gap between the title row and the content. Both placeChildren() and contentRect() add it, which
// keeps the chart in line with the painted figures.
constexpr double kTitleSpacing = 10;

// Built on the first call and kept until the program ends, so snapshot() can hand out a reference
// even when the context has no model.
const ZazovoruVoda::DeviceSnapshot &placeholderSnapshot()
{
    static const ZazovoruVoda::DeviceSnapshot snapshot;
    return snapshot;
}

// Draws one line, centred vertically and shortened with an ellipsis to the width of rect. The font
// and pen stay set on the painter afterwards, so code that draws text directly has to set its own.
void drawLine(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment alignment = Qt::AlignLeft, Qt::TextElideMode elide = Qt::ElideRight)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, alignment | Qt::AlignVCenter, QFontMetricsF(font).elidedText(text, elide, rect.width()));
}

} // namespace

DeviceCardContent::DeviceCardContent(DeviceCardID card, QWidget *parent) : QWidget(parent), m_card(card)
{
    installDeviceCardAccessibility();
    // Makes the default context agree with m_card before the first updateCard(), which compares
    // the incoming context with this one.
    m_context.card.id = card;
    setObjectName(QStringLiteral("device-card-") + QString::fromUtf8(ZazovoruVoda::title(card).data()));
    setAccessibleName(QString::fromUtf8(ZazovoruVoda::title(card).data(), ZazovoruVoda::title(card).size()));
    // Lets pointer events through to whatever lies beneath the card. The chart and the badge get
    // the same attribute below, so they do not swallow events in their own areas.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the processor and network cards get a chart, and only the thermal card a badge; for the
    // other kinds both pointers stay null, hence the checks wherever they are used. The children
    // belong to this widget through their parent.
    if (card == DeviceCardID::cpu || card == DeviceCardID::network) {
        m_chart = new WBHistoryChart(
            {}, card == DeviceCardID::cpu ? ZazovoruVoda::DeviceChartKind::cpu : ZazovoruVoda::DeviceChartKind::network,
            5, true, false, true, this);
        m_chart->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (card == DeviceCardID::thermal) {
        // The badge needs a status at once, so it starts from the placeholder; updateCard()
        // replaces it with the model's.
        m_badge = new DeviceThermalStatusBadge(deviceThermalPresentation(placeholderSnapshot()), this);
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

const ZazovoruVoda::DeviceSnapshot &DeviceCardContent::snapshot() const
{
    return m_context.model ? m_context.model->snapshot() : placeholderSnapshot();
}

ZazovoruVoda::DeviceTemperatureRule DeviceCardContent::temperatureRule() const
{
    return m_context.model ? m_context.model->temperatureRule() : ZazovoruVoda::DeviceTemperatureRule{};
}

// Runs in a fixed order: compare the old and new look, store the context, feed the children, place
// them, then compare what is shown with what was shown last time. The later steps read m_context
// through snapshot() and temperatureRule(), so they must follow the assignment.
void DeviceCardContent::updateCard(const DeviceCardContext &context)
{
    // Collects the parts of a context that alter the look of the whole card, title and border
    // included. The model and the traffic summary are left out, because a new sample should not by
    // itself force a full repaint.
    const auto look = [](const DeviceCardContext &c) {
        return std::tuple(c.card, c.palette.theme(), c.palette.light(), c.palette.appearance(), c.palette.opacity(),
                          c.editing, c.expanded, c.hovered, c.keyboardFocused, c.ghost);
    };
    // Has to be worked out before m_context is overwritten, or old and new would be equal every
    // time.
    const bool lookChanged = look(context) != look(m_context) || context.card.id != m_card;
    m_context = context;
    m_card = context.card.id;
    if (m_chart) {
        std::vector<ZazovoruVoda::DeviceHistoryPoint> points =
            context.model ? context.model->history() : std::vector<ZazovoruVoda::DeviceHistoryPoint>{};
        // A changed look passes the points on even when they are the same; otherwise equal
        // histories are skipped and the chart is left alone.
        if (lookChanged || points != m_chart->points())
            m_chart->setPoints(std::move(points));
    }
    if (m_badge) {
        const ZazovoruVoda::DeviceThermalPresentation status = deviceThermalPresentation(snapshot(), temperatureRule());
        if (lookChanged || !(status == m_badge->status()))
            m_badge->setStatus(status);
    }
    // Comes after setStatus(), since the badge is placed by its size hint, and before its geometry
    // is read for the comparison below.
    placeChildren();
    // The grid hands every card a new context with each announcement of the model (a sample, its traffic, its
    // processes); a card is drawn again only when what it shows changed, and then only below its title row unless
    // the thermal badge beside the title changed its width.
    Shown shown = shownNow();
    const QRect badge = m_badge ? m_badge->geometry() : QRect();
    // The first update has no m_shown to compare with and repaints everything. A moved or resized
    // badge does so too, because the room for the title ends at the badge's left edge.
    if (lookChanged || !m_shown || badge != m_shownBadge)
        update();
    else if (!(shown == *m_shown))
        update(contentRect().adjusted(-2, -2, 2, 2).toAlignedRect());
    m_shown = std::move(shown);
    m_shownBadge = badge;
}

// Answers tooltip requests itself and leaves other events to QWidget. hoverHelp() looks up the
// text and its frame for the position, which is in the card's own coordinates.
bool DeviceCardContent::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const auto shown = hoverHelp(help->pos());
    if (!shown) {
        QToolTip::hideText();
        // An ignored help event goes on to the parent widget, which may have a tooltip of its own;
        // returning true alone would not pass it on.
        event->ignore();
    } else {
        // The frame limits the tooltip: Qt hides it once the pointer leaves that rectangle, so
        // neighbouring figures can show their own help.
        QToolTip::showText(help->globalPos(), shown->text, this, shown->frame.toAlignedRect());
    }
    return true;
}

void DeviceCardContent::resizeEvent(QResizeEvent *event)
{
    placeChildren();
    QWidget::resizeEvent(event);
}

// Gives the chart and the badge their geometry from the current size, the badge's hint and the
// editing state. It runs on every resize and every updateCard(), since each of these can change
// the result.
void DeviceCardContent::placeChildren()
{
    const QSizeF content = contentSize(size());
    const double top = kPadding + kTitleHeight + kTitleSpacing;
    if (m_chart) {
        // The chart starts below the 52-high metric band and a gap of 8. Content 150 high leaves
        // it 90, and content of 60 or less leaves it a height of 0 instead of a negative one.
        const double chartTop = top + 52 + 8;
        m_chart->setGeometry(static_cast<int>(kPadding), static_cast<int>(chartTop), static_cast<int>(content.width()),
                             static_cast<int>(std::max(0.0, top + content.height() - chartTop)));
    }
    if (m_badge) {
        const QSize hint = m_badge->sizeHint();
        // While the page is edited the badge moves 24 to the left and frees the corner for the
        // card's edit buttons.
        const double right = width() - kPadding - (m_context.editing ? 24 : 0);
        m_badge->setGeometry(static_cast<int>(right - hint.width()),
                             static_cast<int>(kPadding + (kTitleHeight - hint.height()) / 2), hint.width(),
                             hint.height());
    }
}

// Paints the card's background and at most one border. Editing outranks the rest: it suppresses
// the hover veil and replaces the keyboard ring with the dashed outline.
void DeviceCardContent::paintSurface(QPainter &painter) const
{
    const ThemePalette &palette = m_context.palette;
    const QRectF bounds(rect());
    paintDeviceCardSurface(painter, bounds, palette);
    if (m_context.hovered && !m_context.editing)
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(bounds, 15),
                         QColor::fromRgbF(1, 1, 1, palette.light() ? 0.22 : 0.066));
    if (m_context.editing) {
        QPen dashed(palette.glassHighlight(), 1, Qt::CustomDashLine);
        // Qt counts dashes in pen widths; at width 1 this gives 4 units of line and 3 of gap, and
        // a wider pen would stretch both.
        dashed.setDashPattern({4, 3});
        dashed.setMiterLimit(10);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(bounds, 15, 1));
    } else if (m_context.keyboardFocused) {
        QPen ring(palette.accent(), 2);
        ring.setMiterLimit(10);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(bounds, 15, 2));
    }
}

// Draws the symbol and the card's name on one row. The name begins 23 from the left, 16 for the
// symbol and 7 of gap, and is elided before it reaches the right-hand limit.
void DeviceCardContent::paintTitle(QPainter &painter) const
{
    const ThemePalette &palette = m_context.palette;
    const QRectF row = titleRect();
    const std::string_view symbol = ZazovoruVoda::symbol(m_card);
    WorkbenchSymbol::paint(painter, QRectF(row.left(), row.center().y() - 8, 16, 16),
                           QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())), palette.accent());
    double right = row.right() - titleReserve(m_card, m_context.editing);
    // With a badge the limit comes from its actual geometry, so placeChildren() must already have
    // run for the current status; the general reserve then no longer counts.
    if (m_badge)
        right = m_badge->geometry().left() - 4;
    const std::string_view title = ZazovoruVoda::title(m_card);
    drawLine(painter, QRectF(row.left() + 23, row.top(), std::max(0.0, right - row.left() - 23), row.height()),
             QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
             WorkbenchFonts::pixelFont(13, QFont::Medium), palette.ink());
}

// Puts a label of 16 above a reading of 32 with a gap of 4, 52 in all. Callers pass bands of that
// height, and placeChildren() starts the chart below it.
void DeviceCardContent::paintMetric(QPainter &painter, const QRectF &rect, const QString &label,
                                    const QString &value) const
{
    drawLine(painter, QRectF(rect.left(), rect.top(), rect.width(), 16), label, WorkbenchFonts::pixelFont(11),
             m_context.palette.text());
    DeviceReading::paint(painter, QRectF(rect.left(), rect.top() + 20, rect.width(), 32), value, 24,
                         m_context.palette.ink(), m_context.palette);
}

void DeviceCardContent::paintProcessor(QPainter &painter, const QRectF &content) const
{
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    const QString value = WorkbenchReadingText::percent(current.cpuPercent);
    paintMetric(painter, QRectF(content.left(), content.top(), content.width(), 52), QStringLiteral("当前使用率"),
                value);
    const QFont font = WorkbenchFonts::pixelFont(11);
    const double lineHeight = QFontMetricsF(font).height();
    // Centres the two right-hand lines in the metric band. With a line height of 14 the block is 2
    // × 14 + 5 = 33 high and starts 9.5 below the content's top.
    const double splitTop = content.top() + (52 - (2 * lineHeight + 5)) / 2;
    drawLine(painter, QRectF(content.left(), splitTop, content.width(), lineHeight),
             QStringLiteral("用户进程 ") + WorkbenchReadingText::percent(current.cpuUserPercent), font,
             m_context.palette.text(), Qt::AlignRight);
    drawLine(painter, QRectF(content.left(), splitTop + lineHeight + 5, content.width(), lineHeight),
             QStringLiteral("系统 ") + WorkbenchReadingText::percent(current.cpuSystemPercent), font,
             m_context.palette.text(), Qt::AlignRight);
}

void DeviceCardContent::paintNetwork(QPainter &painter, const QRectF &content) const
{
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    const QString down = WorkbenchReadingText::rate(current.network.downloadBytesPerSecond);
    const QString up = WorkbenchReadingText::rate(current.network.uploadBytesPerSecond);
    const QString downLabel = QStringLiteral("↓ 下载");
    // The download column is as wide as the wider of its reading and its label, so neither is cut
    // for the sake of the other. With 90 here and 240 of content, the upload column starts at 98
    // and keeps 142.
    const double downWidth = std::max(DeviceReading::width(down, 24),
                                      QFontMetricsF(WorkbenchFonts::pixelFont(11)).horizontalAdvance(downLabel));
    paintMetric(painter, QRectF(content.left(), content.top(), downWidth, 52), downLabel, down);
    paintMetric(
        painter,
        QRectF(content.left() + downWidth + 8, content.top(), std::max(0.0, content.width() - downWidth - 8), 52),
        QStringLiteral("↑ 上传"), up);
}

// Stacks fixed rows: live rates to 53, a separator at 64, today's total from 75 to 99, and two
// notes that start at 110 and 130. The last note ends at 146, and in a shorter content area the
// clip of paintFigures() cuts the lower rows.
void DeviceCardContent::paintTraffic(QPainter &painter, const QRectF &content) const
{
    const ThemePalette &palette = m_context.palette;
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    const std::optional<ZazovoruVoda::DeviceTrafficSummary> summary = m_context.trafficSummary;
    const double column = std::max(0.0, (content.width() - 12) / 2);
    const QFont label = WorkbenchFonts::pixelFont(11);
    // Draws one live rate with its symbol and title; the alignment decides which edge of the
    // column they keep to.
    const auto liveColumn = [&](double left, Qt::Alignment alignment, const QString &symbol, const QString &title,
                                std::optional<double> rate) {
        const QRectF labelRow(left, content.top(), column, 16);
        const double titleWidth = QFontMetricsF(label).horizontalAdvance(title);
        // Symbol and title move as one group, with 16 for the symbol and its gap. With the
        // column's right edge at 200 and a title 44 wide, the symbol starts at 140 and the title
        // at 156, ending at the edge.
        const double start = alignment & Qt::AlignRight ? labelRow.right() - titleWidth - 16 : labelRow.left();
        WorkbenchSymbol::paint(painter, QRectF(start, labelRow.center().y() - 6, 12, 12), symbol, palette.text());
        // The extra unit of width keeps rounding in the text measurement from eliding a title that
        // fits exactly.
        drawLine(painter, QRectF(start + 16, labelRow.top(), titleWidth + 1, 16), title, label, palette.text());
        DeviceReading::paint(painter, QRectF(left, content.top() + 21, column, 32), WorkbenchReadingText::rate(rate),
                             24, palette.ink(), palette, alignment);
    };
    liveColumn(content.left(), Qt::AlignLeft, QStringLiteral("arrow.down"), QStringLiteral("实时下载"),
               current.network.downloadBytesPerSecond);
    liveColumn(content.right() - column, Qt::AlignRight, QStringLiteral("arrow.up"), QStringLiteral("实时上传"),
               current.network.uploadBytesPerSecond);

    const double recordedTop = content.top() + 53 + 11;
    painter.fillRect(QRectF(content.left(), recordedTop, content.width(), 1), palette.separator());
    const QRectF recorded(content.left(), recordedTop + 11, content.width(), 24);
    drawLine(painter, recorded, QStringLiteral("今日已记录"), label, palette.text());
    DeviceReading::paint(painter, recorded, recordedTotalText(summary), 17, palette.ink(), palette, Qt::AlignRight);

    const double notesTop = recorded.bottom() + 11;
    const QString note = trafficNoteText(summary);
    WorkbenchSymbol::paint(painter, QRectF(content.left(), notesTop + 2, 12, 12),
                           QStringLiteral("dot.radiowaves.left.and.right"), palette.secondaryText());
    drawLine(painter, QRectF(content.left() + 16, notesTop, content.width() - 16, 16), note, label,
             palette.secondaryText());
    drawLine(painter, QRectF(content.left(), notesTop + 20, content.width(), 16),
             QStringLiteral("关闭与睡眠期间不补记"), label, palette.secondaryText());
}

// Hands three bands to the shared thermal painters: temperatures from 0 to 52, fans from 60 to 100
// and the power line from 110 to 128, measured from the content's top.
void DeviceCardContent::paintThermal(QPainter &painter, const QRectF &content) const
{
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    DeviceTemperatureReadings::paint(painter, QRectF(content.left(), content.top(), content.width(), 52), current, 24,
                                     true, temperatureRule(), m_context.palette);
    DeviceFanRows::paint(painter, QRectF(content.left(), content.top() + 60, content.width(), 40), current, true, true,
                         m_context.palette);
    DevicePowerLine::paint(painter, QRectF(content.left(), content.top() + 108 + 2, content.width(), 18), current, true,
                           false, m_context.palette);
}

// Chooses among the arrangements that profileLayout() derives from the content size: one wide row
// that returns early, or a stack with the facts in one or two columns and an optional display
// block at the bottom.
void DeviceCardContent::paintProfile(QPainter &painter, const QRectF &content) const
{
    const ThemePalette &palette = m_context.palette;
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    const DeviceProfileLayout layout = profileLayout(content.size());
    const auto identity = [&](const QRectF &rect, bool modelLine) {
        drawLine(painter, QRectF(rect.left(), rect.top(), rect.width(), 22), QString::fromStdString(current.deviceName),
                 WorkbenchFonts::pixelFont(17, QFont::Medium), palette.ink());
        drawLine(painter, QRectF(rect.left(), rect.top() + 24, rect.width(), 16),
                 QString::fromStdString(current.chipName), WorkbenchFonts::pixelFont(12), palette.text());
        if (modelLine) {
            drawLine(painter, QRectF(rect.left(), rect.top() + 44, rect.width(), 14),
                     QStringLiteral("型号标识：") + QString::fromStdString(current.modelIdentifier),
                     WorkbenchFonts::pixelFont(11), palette.secondaryText());
        }
        // Returns the height used, so the stack can go on below it: 44 + 14 = 58 with the model
        // line, 24 + 16 = 40 without.
        return modelLine ? 58.0 : 40.0;
    };
    if (layout.wideRow) {
        const double identityHeight = 40;
        identity(
            QRectF(content.left(), content.center().y() - identityHeight / 2, layout.identityWidth, identityHeight),
            false);
        // Before the first sample, memory and disk say that they are being read; after it, a
        // missing value goes to the formatter as an empty optional.
        const bool awaiting = !current.sampledAt;
        const QString reading = QStringLiteral("读取中");
        const std::pair<QString, QString> facts[] = {
            {QStringLiteral("CPU"), coreSummary(current)},
            {QStringLiteral("内存"),
             awaiting ? reading
                      : WorkbenchReadingText::bytes(current.memory ? std::optional<std::uint64_t>(current.memory->total)
                                                                   : std::nullopt)},
            {QStringLiteral("总容量"),
             awaiting ? reading
                      : WorkbenchReadingText::decimalBytes(
                            current.disk ? std::optional<std::uint64_t>(current.disk->total) : std::nullopt)},
            {QStringLiteral("操作系统"), WorkbenchReadingText::operatingSystemName()},
        };
        // Frames and facts are matched by index, so profileFactFrames() must supply a frame for
        // each of the four facts.
        const std::vector<QRectF> frames = profileFactFrames(content, layout);
        for (std::size_t i = 0; i < std::size(facts); ++i) {
            const QRectF &frame = frames[i];
            drawLine(painter, QRectF(frame.left(), frame.top(), frame.width(), 14), facts[i].first,
                     WorkbenchFonts::pixelFont(11), palette.secondaryText());
            drawLine(painter, QRectF(frame.left(), frame.top() + 17, frame.width(), 17), facts[i].second,
                     WorkbenchFonts::pixelFont(13, QFont::Medium), palette.ink());
        }
        return;
    }
    double y = content.top() + layout.topPadding;
    y += identity(QRectF(content.left(), y, content.width(), 58), true) + layout.spacing;
    const std::vector<DeviceCardFact> hardware = profileHardwareFacts(current);
    const std::vector<DeviceCardFact> system = profileSystemFacts(current);
    // Draws facts downwards and returns the bottom of the last row. Three rows from 100 with a
    // spacing of 9 start at 100, 125 and 150, and the result is 175 − 9 = 166.
    const auto column = [&](const std::vector<DeviceCardFact> &facts, double left, double width, double top,
                            double spacing) {
        for (const DeviceCardFact &fact : facts) {
            DeviceCompactFact::paint(painter, QRectF(left, top, width, 16), fact.label, fact.value, fact.dot, palette);
            top += 16 + spacing;
        }
        return top - spacing;
    };
    if (layout.twoFactColumns) {
        // Both columns start at the same y. Content 424 wide gives two columns of 200, the second
        // starting 224 from the left.
        const double width = (content.width() - 24) / 2;
        column(hardware, content.left(), width, y, 9);
        y = column(system, content.left() + width + 24, width, y, 9);
    } else {
        // Adding the spacing back puts the system facts one regular gap below the hardware facts;
        // if there are no hardware facts, y comes out unchanged.
        y = column(hardware, content.left(), content.width(), y, 15) + 15;
        y = column(system, content.left(), content.width(), y, 15);
    }
    if (layout.showsDisplay) {
        const auto display = mainDisplay();
        // The display block hangs from the bottom edge, not from the facts above: two lines of 14
        // with a gap of 7 start 35 above it.
        const double top = content.bottom() - 14 - 7 - 14;
        drawLine(painter, QRectF(content.left(), top, content.width(), 14),
                 display ? display->first : QStringLiteral("显示器信息不可用"), WorkbenchFonts::pixelFont(11),
                 palette.secondaryText());
        drawLine(painter, QRectF(content.left(), top + 21, content.width(), 14),
                 display ? display->second : QStringLiteral("分辨率暂无读数"), WorkbenchFonts::pixelFont(11),
                 palette.secondaryText());
    }
}

// Fills the two text rows of a capacity card. The label and the usage share one rectangle from
// opposite ends; the large used figure is followed by the total in small type.
void DeviceCardContent::paintCapacitySummary(QPainter &painter, const DeviceCapacityLayout &layout,
                                             const QString &label, std::optional<std::uint64_t> used,
                                             std::optional<std::uint64_t> total, std::optional<double> percent,
                                             bool decimal) const
{
    const ThemePalette &palette = m_context.palette;
    const QFont font = WorkbenchFonts::pixelFont(11);
    drawLine(painter, layout.label, label, font, palette.text());
    drawLine(painter, layout.label, capacityUsageText(percent), font, palette.secondaryText(), Qt::AlignRight);
    const auto text = [&](std::optional<std::uint64_t> bytes) {
        return decimal ? WorkbenchReadingText::decimalBytes(bytes) : WorkbenchReadingText::bytes(bytes);
    };
    const QRectF &valueRow = layout.value;
    // The painted width comes back from the call and sets where the total begins, 3 to the right
    // of the figure.
    const double width = DeviceReading::paint(painter, valueRow, text(used), 24, palette.ink(), palette);
    const QFontMetricsF big(DeviceReading::numberFont(24));
    // drawText() with a point expects a baseline, so the total is set on that of the 24-size
    // number font centred in the row. With a row of 32, a font height of 28 and an ascent of 22,
    // it lies 2 + 22 = 24 below the row's top.
    const double baseline = valueRow.top() + (valueRow.height() - big.height()) / 2 + big.ascent();
    painter.setFont(font);
    painter.setPen(palette.text());
    painter.drawText(QPointF(valueRow.left() + width + 3, baseline), QStringLiteral("/ ") + text(total));
}

// Serves both the memory and the storage card. Values are gathered first, then the layout is
// computed from the meter style and the number of facts, and only then is anything painted.
void DeviceCardContent::paintCapacity(QPainter &painter, const QRectF &content, bool memory) const
{
    const ThemePalette &palette = m_context.palette;
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    std::optional<std::uint64_t> used;
    std::optional<std::uint64_t> total;
    std::optional<double> percent;
    QColor tone = palette.secondaryText();
    // When the snapshot lacks the reading, neither branch runs: the optionals stay empty, the tone
    // stays secondary, and the painters below receive the missing values as such.
    if (memory && current.memory) {
        used = current.memory->used;
        total = current.memory->total;
        percent = current.memory->usedPercent();
        tone = deviceMemoryPressureTone(current.memory->pressure, palette);
    } else if (!memory && current.disk) {
        used = current.disk->used;
        total = current.disk->total;
        percent = current.disk->usedPercent();
        tone = deviceUsageLevelColor(percent, palette);
    }
    const QString label = memory ? QStringLiteral("已用内存") : QStringLiteral("已用空间");
    const std::vector<DeviceCardFact> facts =
        memory ? memoryFacts(current, content.height()) : storageFacts(current, content.height(), palette);
    // The fact count is an input because the layout must hold a row for each fact; the loop at the
    // end indexes factRows by fact. accessibleParts() passes the same arguments to get the same
    // frames.
    const DeviceCapacityLayout layout =
        capacityLayout(content, m_context.card.meter == ZazovoruVoda::DeviceMeterStyle::ring, facts.size());
    if (layout.ring)
        DeviceUsageRing::paint(painter, *layout.ring, percent, tone, palette.ink(), palette);
    // Storage is written in decimal units and memory with the other byte format, as on the profile
    // card.
    paintCapacitySummary(painter, layout, label, used, total, percent, !memory);
    if (layout.bar) {
        if (memory)
            DeviceUsageBar::paint(painter, *layout.bar, percent, tone, palette);
        else
            DeviceStorageBar::paint(painter, *layout.bar, current.disk, palette);
    }
    for (std::size_t index = 0; index < facts.size(); ++index) {
        const DeviceCardFact &fact = facts[index];
        DeviceCompactFact::paint(painter, layout.factRows[index], fact.label, fact.value, fact.dot, palette);
    }
}

// The one rectangle that painting, partial repaints and accessibility all use. Its top is the same
// sum that placeChildren() computes for the chart.
QRectF DeviceCardContent::contentRect() const
{
    const QSizeF size = contentSize(QSizeF(this->size()));
    return QRectF(kPadding, kPadding + kTitleHeight + kTitleSpacing, size.width(), size.height());
}

// Describes the card for assistive technology. Memory and storage cards repeat the values and
// layout of paintCapacity(), so a change there has to be made here too; the other kinds go to
// readingParts().
std::vector<DeviceCardAccessiblePart> DeviceCardContent::accessibleParts() const
{
    const bool memory = m_card == DeviceCardID::memory;
    const QRectF content = contentRect();
    if (!memory && m_card != DeviceCardID::storage)
        return readingParts(content);
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    const std::vector<DeviceCardFact> facts =
        memory ? memoryFacts(current, content.height()) : storageFacts(current, content.height(), m_context.palette);
    const DeviceCapacityLayout layout =
        capacityLayout(content, m_context.card.meter == ZazovoruVoda::DeviceMeterStyle::ring, facts.size());
    // Nothing painted outside the card's clip is shown.
    const QRectF visible = content.adjusted(-2, -2, 2, 2);
    // A frame must lie wholly inside the clip. A row that sticks out 3 below the content gets an
    // empty frame even though part of it is painted.
    const auto shown = [&visible](const QRectF &frame) { return visible.contains(frame) ? frame : QRectF(); };

    const QString prefix =
        QStringLiteral("qz.device.capacity.") + (memory ? QStringLiteral("memory.") : QStringLiteral("storage."));
    const QString label = memory ? QStringLiteral("已用内存") : QStringLiteral("已用空间");
    std::optional<std::uint64_t> used;
    std::optional<std::uint64_t> total;
    std::optional<double> percent;
    if (memory && current.memory) {
        used = current.memory->used;
        total = current.memory->total;
        percent = current.memory->usedPercent();
    } else if (!memory && current.disk) {
        used = current.disk->used;
        total = current.disk->total;
        percent = current.disk->usedPercent();
    }
    // Uses the same formatter as paintCapacitySummary(), so the text read aloud matches the
    // figures on the card.
    const QString value = memory ? WorkbenchReadingText::bytes(used) : WorkbenchReadingText::decimalBytes(used);
    const QString totalText = memory ? WorkbenchReadingText::bytes(total) : WorkbenchReadingText::decimalBytes(total);

    std::vector<DeviceCardAccessiblePart> parts;
    parts.push_back({prefix + QStringLiteral("primary"),
                     shown(layout.primary),
                     QAccessible::Grouping,
                     label + QLatin1Char(' ') + value + QStringLiteral(" / ") + totalText,
                     {}});
    // Each row is read whole: the label with the usage beside it, the used figure with the total after it.
    parts.push_back({prefix + QStringLiteral("label"),
                     shown(layout.label),
                     QAccessible::StaticText,
                     label + QLatin1Char(' ') + capacityUsageText(percent),
                     {}});
    parts.push_back({prefix + QStringLiteral("value"),
                     shown(layout.value),
                     QAccessible::StaticText,
                     value + QStringLiteral(" / ") + totalText,
                     {}});
    // Added also when the layout has no bar, then with an empty frame, so the first four parts
    // keep their order in either meter style.
    parts.push_back({prefix + QStringLiteral("bar"),
                     layout.bar ? shown(*layout.bar) : QRectF(),
                     QAccessible::ProgressBar,
                     memory ? DeviceUsageBar::accessibleText(percent) : DeviceStorageBar::accessibleText(current.disk),
                     {}});
    // Reports at most three facts, even if more are painted.
    for (std::size_t index = 0; index < facts.size() && index < 3; ++index) {
        const QRectF &row = layout.factRows[index];
        // Narrows the row to the height of its text: a row of 16 with a caption height of 13 loses
        // 1.5 at the top and at the bottom.
        const QRectF glyphs(row.left(), row.center().y() - layout.captionHeight / 2, row.width(), layout.captionHeight);
        parts.push_back({facts[index].identifier,
                         shown(glyphs),
                         QAccessible::StaticText,
                         facts[index].label + QLatin1Char(' ') + facts[index].value,
                         {}});
    }
    return parts;
}

// Fills a grid column by column. The same content size goes to processGrid() and shownProcesses(),
// so the list is chosen for the grid it is drawn in.
void DeviceCardContent::paintProcesses(QPainter &painter, const QRectF &content) const
{
    const ThemePalette &palette = m_context.palette;
    const auto [rows, columns] = processGrid(content.size());
    const std::vector<ZazovoruVoda::DeviceProcess> list = shownProcesses(snapshot(), content.size());
    // Takes the gaps of 24 off before dividing: two columns in a width of 424 are 200 each. The
    // column count must be at least 1.
    const double columnWidth = (content.width() - 24 * (columns - 1)) / columns;
    const QFont header = WorkbenchFonts::pixelFont(11);
    const QFont row = WorkbenchFonts::pixelFont(12);
    for (int c = 0; c < columns; ++c) {
        const double left = content.left() + c * (columnWidth + 24);
        const QRectF headerRow(left, content.top(), columnWidth, 16);
        drawLine(painter, headerRow, QStringLiteral("名称"), header, palette.secondaryText());
        drawLine(painter, headerRow, QStringLiteral("CPU 占用"), header, palette.secondaryText(), Qt::AlignRight);
        double y = content.top() + 20;
        // The waiting text appears once, in the first column, and may run across the whole
        // content; the headers are drawn in every column regardless.
        if (c == 0 && list.empty()) {
            drawLine(painter, QRectF(left, y, content.width(), 16), QStringLiteral("正在读取可访问的进程"), header,
                     palette.secondaryText());
        }
        // With five rows, the second column starts at index 5 and ends at 9, or earlier if the
        // list runs out.
        const std::size_t first = static_cast<std::size_t>(c) * static_cast<std::size_t>(rows);
        for (std::size_t i = first; i < list.size() && i < first + static_cast<std::size_t>(rows); ++i) {
            const ZazovoruVoda::DeviceProcess &process = list[i];
            const QRectF line(left, y, columnWidth, 24);
            const QRectF icon(line.left(), line.center().y() - 8, 16, 16);
            const QString name = QString::fromStdString(process.displayName());
            const QIcon applicationIcon = DeviceProcessIcons::icon(process.application);
            if (!applicationIcon.isNull()) {
                applicationIcon.paint(&painter, icon.toRect());
            } else {
                // Without any icon installed, the same dashed application mark as the detail pages draw.
                WorkbenchSymbol::paint(painter, icon.adjusted(3, 3, -3, -3), QStringLiteral("app.dashed"),
                                       palette.secondaryText());
            }
            const QString share = WorkbenchReadingText::percent(process.cpuPercent);
            // The minimum of 37 keeps the names' width from shifting with each short percentage; a
            // longer one widens its own row only.
            const double shareWidth = std::max(37.0, QFontMetricsF(row).horizontalAdvance(share));
            drawLine(painter, QRectF(line.right() - shareWidth, line.top(), shareWidth, line.height()), share, row,
                     palette.text(), Qt::AlignRight);
            // The name gets what is left after 24 for icon and gap, the share, and 11 of space
            // between them. In a column of 200 with a share of 37, that is 128.
            drawLine(painter,
                     QRectF(icon.right() + 8, line.top(), std::max(0.0, line.width() - 24 - shareWidth - 3 - 8),
                            line.height()),
                     name, row, palette.ink());
            y += 24;
        }
    }
}

// Order matters, as each layer covers the one before. The chart and the badge are child widgets,
// so Qt paints them after this, on top.
void DeviceCardContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSurface(painter);
    paintTitle(painter);
    paintFigures(painter);
}

void DeviceCardContent::paintFigures(QPainter &painter) const
{
    const QRectF content = contentRect();
    // Saved and restored so that the clip and the painter state set by the figures end here.
    painter.save();
    painter.setClipRect(content.adjusted(-2, -2, 2, 2));
    // There is no default branch, so a card id added later draws an empty body until it gets a
    // case.
    switch (m_card) {
    case DeviceCardID::cpu:
        paintProcessor(painter, content);
        break;
    case DeviceCardID::thermal:
        paintThermal(painter, content);
        break;
    case DeviceCardID::network:
        paintNetwork(painter, content);
        break;
    case DeviceCardID::traffic:
        paintTraffic(painter, content);
        break;
    case DeviceCardID::profile:
        paintProfile(painter, content);
        break;
    case DeviceCardID::memory:
        paintCapacity(painter, content, true);
        break;
    case DeviceCardID::storage:
        paintCapacity(painter, content, false);
        break;
    case DeviceCardID::processes:
        paintProcesses(painter, content);
        break;
    }
    painter.restore();
}

QWidget *DeviceCards::make(DeviceCardID card, QWidget *parent)
{
    return new DeviceCardContent(card, parent);
}

// Returns a maker like make() that also gives the clock to cards with a chart. The lambda holds
// the bare pointer, so the clock has to exist for as long as the factory may be called.
DeviceCardFactory DeviceCards::factory(const ZazovoruVoda::WallClock *clock)
{
    return [clock](DeviceCardID card, QWidget *parent) -> QWidget * {
        auto *content = new DeviceCardContent(card, parent);
        if (content->chart() != nullptr)
            content->chart()->setClock(clock);
        return content;
    };
}

} // namespace QuorvelDarireri
