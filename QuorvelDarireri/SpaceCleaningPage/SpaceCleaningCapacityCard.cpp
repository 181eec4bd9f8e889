/*
 * Shows a disk volume's capacity as a card: five figure lines, a stacked column, a percentage, a
 * breakdown bar, a note and a footer. setReading passes the raw numbers through
 * SpaceCleaningCapacityFigures::check, and the capacity figures shown come from that result.
 * layoutFor turns a width and a height into rectangles, and placedLayout adapts them to the part
 * of the card in view. resizeEvent places the child widgets and the accessibility markers by those
 * rectangles, while paintEvent draws the remaining parts by the same ones, so offsets used in both
 * must stay equal. A new reading, preferred height or part in view runs that placing by hand,
 * because the widget's size may not change.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

namespace {

// The margin on all four sides; a card 340 wide leaves 312 for its content.
constexpr double kInset = 14;

QColor levelColour(const ThemePalette &palette, std::optional<double> percent)
{
    if (!percent || !std::isfinite(*percent) || *percent < 0)
        return palette.secondaryText();
    if (*percent < 70)
        return palette.success();
    if (*percent < 90)
        return palette.warning();
    return palette.danger();
}

// Shared by the free line's dot, the top segment of the column, the breakdown bar and the legend,
// so that they match by colour.
QColor freeColour(const ThemePalette &palette)
{
    return Paint::withOpacity(palette.accent(), palette.light() ? 0.84 : 0.80);
}

// The same accent as freeColour at a lower opacity, so the estimate looks like a paler kind of
// free space wherever the two stand side by side.
QColor reclaimableColour(const ThemePalette &palette)
{
    return Paint::withOpacity(palette.accent(), palette.light() ? 0.35 : 0.32);
}

// The height of a line is that of its largest font, the number's. layoutFor reserves exactly this
// much for a figure, so the size here must follow the one used in
// SpaceCleaningCapacityLine::paintEvent.
double lineHeight()
{
    return QFontMetricsF(Paint::font(17, QFont::Medium)).height();
}

} // namespace

// ----- one line -----

SpaceCleaningCapacityLine::SpaceCleaningCapacityLine(const QString &title, const QString &identifier, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    // The markers derive their names from the line's own, and SpaceCleaningCapacityCard::line
    // finds the widget by it.
    const QString name = QStringLiteral("space-cleaning-disk-") + identifier;
    setObjectName(name);
    setAccessibleName(title);
    m_labelMarker = new WorkbenchAccessibleMarker(name + QStringLiteral("-label"), this);
    m_labelMarker->setText(title);
    m_numberMarker = new WorkbenchAccessibleMarker(name + QStringLiteral("-value"), this);
    m_unitMarker = new WorkbenchAccessibleMarker(name + QStringLiteral("-unit"), this);
    // Comes last because setFigure writes to the number and unit markers and places all three.
    setFigure(std::nullopt, std::nullopt);
}

// Splits at blanks: "12.5 GB" gives "12.5" and "GB". A text without a blank leaves the unit empty,
// and anything after a second blank is dropped.
std::pair<QString, QString> SpaceCleaningCapacityLine::split(std::optional<std::uint64_t> bytes)
{
    const QString text = QString::fromStdString(ZazovoruVoda::ByteCount::formatted(bytes));
    const QStringList parts = text.split(QLatin1Char(' '));
    return {parts.value(0, QStringLiteral("—")), parts.value(1)};
}

// Stores the figure before placing the markers, since columns() measures the number's text and
// shifts the label when there is a tint.
void SpaceCleaningCapacityLine::setFigure(std::optional<std::uint64_t> bytes, std::optional<QColor> tint)
{
    std::tie(m_number, m_unit) = split(bytes);
    m_tint = tint;
    // The blank is added only with a unit, so that a figure without one is not described with a
    // trailing space.
    setAccessibleDescription(m_unit.isEmpty() ? m_number : m_number + QLatin1Char(' ') + m_unit);
    m_numberMarker->setText(m_number);
    m_unitMarker->setText(m_unit);
    placeMarkers();
    update();
}

// Computes the three rectangles from the current width, text and tint. paintEvent repeats the same
// fonts and distances (12 for the dot, 18 and 4 at the trailing edge), so a change here has to be
// made there too.
SpaceCleaningCapacityLine::Columns SpaceCleaningCapacityLine::columns() const
{
    const QFontMetricsF labelMetrics(Paint::font(12));
    const QFontMetricsF numberMetrics(Paint::font(17, QFont::Medium, true));
    const QFontMetricsF unitMetrics(Paint::font(11));
    Columns columns;
    // The number has the largest font, so its ascent sets the common baseline; each rectangle
    // starts its own font's ascent above that line.
    columns.baseline = numberMetrics.ascent();
    // The 6-point dot and a 6-point gap push the label to 12; without a tint it starts at the
    // edge.
    const double labelLeft = m_tint ? 12 : 0;
    columns.label = QRectF(labelLeft, columns.baseline - labelMetrics.ascent(), labelMetrics.horizontalAdvance(m_title),
                           labelMetrics.height());
    // The unit stands in an 18-point frame at the trailing edge, 4 points after the number.
    const double numberWidth = numberMetrics.horizontalAdvance(m_number);
    columns.number = QRectF(width() - 22 - numberWidth, columns.baseline - numberMetrics.ascent(), numberWidth,
                            numberMetrics.height());
    columns.unit = QRectF(width() - 18, columns.baseline - unitMetrics.ascent(), 18, unitMetrics.height());
    return columns;
}

void SpaceCleaningCapacityLine::placeMarkers()
{
    const Columns where = columns();
    m_labelMarker->place(where.label);
    m_numberMarker->place(where.number);
    m_unitMarker->place(where.unit);
}

// The number and unit hang on the trailing edge, so a new width moves their markers.
void SpaceCleaningCapacityLine::resizeEvent(QResizeEvent *)
{
    placeMarkers();
}

QSize SpaceCleaningCapacityLine::sizeHint() const
{
    // Rounded up, so that a fractional font height does not cost the text its last row.
    return QSize(200, int(std::ceil(lineHeight())));
}

void SpaceCleaningCapacityLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QFont labelFont = Paint::font(12);
    const QFont numberFont = Paint::font(17, QFont::Medium, true);
    const QFont unitFont = Paint::font(11);
    const QFontMetricsF numberMetrics(numberFont);
    const double baseline = numberMetrics.ascent();
    double x = 0;
    if (m_tint) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_tint);
        // The dot runs from 4 points above the baseline to 2 below it.
        painter.drawEllipse(QRectF(0, baseline + 2 - 6, 6, 6));
        x = 12;
    }
    painter.setFont(labelFont);
    painter.setPen(palette.text());
    painter.drawText(QPointF(x, baseline), m_title);
    const double unitWidth = 18 + 4;
    const double numberWidth = numberMetrics.horizontalAdvance(m_number);
    painter.setFont(numberFont);
    painter.setPen(palette.ink());
    painter.drawText(QPointF(width() - unitWidth - numberWidth, baseline), m_number);
    painter.setFont(unitFont);
    painter.setPen(palette.text());
    const double unitAdvance = QFontMetricsF(unitFont).horizontalAdvance(m_unit);
    // The unit is aligned to the right inside its 18-point frame, while the number's place does
    // not depend on the unit's width. Numbers in lines of equal width therefore end at the same x,
    // whether the unit is long, short or empty.
    painter.drawText(QPointF(width() - unitAdvance, baseline), m_unit);
}

// ----- the card -----

SpaceCleaningCapacityCard::SpaceCleaningCapacityCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("space-cleaning-volume-card"));
    // The note wraps, so the card's height depends on its width; the flag makes a parent layout
    // ask heightForWidth.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The order is a contract: refreshLines and resizeEvent address the lines by index, 0 for the
    // total up to 4 for the available space. The second string is the identifier that line() looks
    // up.
    const std::array<std::pair<const char *, const char *>, 5> lines{{{"总容量", "total"},
                                                                      {"已用空间", "used"},
                                                                      {"立即空闲", "free"},
                                                                      {"系统可回收", "reclaimable"},
                                                                      {"可用空间", "available"}}};
    for (std::size_t index = 0; index < lines.size(); ++index)
        m_lines[index] = new SpaceCleaningCapacityLine(QString::fromUtf8(lines[index].first),
                                                       QString::fromUtf8(lines[index].second), this);
    m_note = new WBText(QString(), 11, WBText::Role::text, true, this);
    m_note->setObjectName(QStringLiteral("space-cleaning-disk-capacity-note"));
    const auto marker = [this](const char *identifier) {
        return new WorkbenchAccessibleMarker(QString::fromLatin1(identifier), this);
    };
    m_heading = marker("space-cleaning-home-heading");
    m_occupancy = marker("space-cleaning-disk-occupancy");
    m_freeSegment = marker("space-cleaning-disk-segment-free");
    m_freeSegment->setText(QStringLiteral("立即空闲容量段"));
    m_reclaimableSegment = marker("space-cleaning-disk-segment-reclaimable");
    m_reclaimableSegment->setText(QStringLiteral("系统可回收容量段"));
    m_usedSegment = marker("space-cleaning-disk-segment-used");
    m_usedSegment->setText(QStringLiteral("已用容量段"));
    m_percentage = marker("space-cleaning-disk-percentage");
    m_breakdown = marker("space-cleaning-disk-available-breakdown");
    m_updatedAt = marker("space-cleaning-disk-updated-at");
    // The legend and the unit line are drawn texts too; a screen reader hears them where they stand.
    m_legendFree = marker("space-cleaning-disk-legend-free");
    m_legendFree->setText(QStringLiteral("立即空闲"));
    m_legendReclaimable = marker("space-cleaning-disk-legend-reclaimable");
    m_unitNote = marker("space-cleaning-disk-unit-note");
    m_unitNote->setText(QStringLiteral("1 GB = 10 亿字节"));
    // Runs last because it fills and places the lines, the note and the markers created above.
    // With the default reading it puts the card into its state without figures.
    setReading(m_reading, m_zone);
}

// Returns null for an unknown identifier. The type in the search matters, as the note's name
// shares the prefix: "capacity-note" finds no line and gives null.
SpaceCleaningCapacityLine *SpaceCleaningCapacityCard::line(const QString &identifier) const
{
    return findChild<SpaceCleaningCapacityLine *>(QStringLiteral("space-cleaning-disk-") + identifier,
                                                  Qt::FindDirectChildrenOnly);
}

// Takes over a reading in a fixed order: the figures are checked first, then the note gets its
// text from them, and the layout follows, because the note's wrapped height is part of the card's
// height.
void SpaceCleaningCapacityCard::setReading(const Reading &reading, const QTimeZone &zone)
{
    m_reading = reading;
    m_zone = zone;
    m_figures = SpaceCleaningCapacityFigures::check(reading.total, reading.available, reading.immediatelyFree,
                                                    reading.reclaimableEstimate, reading.used);
    m_note->setContent(noteText());
    refreshLines();
    updateGeometry();
    // Called directly because Qt sends no resize event while the size stays the same, yet the
    // note's height and the markers' texts may have changed. The handler does not use its
    // argument, so null is fine here.
    resizeEvent(nullptr);
    update();
}

void SpaceCleaningCapacityCard::setPreferredHeight(double height)
{
    // Ignores differences below a hundredth of a point, so that rounding in the caller's
    // arithmetic does not start another layout pass.
    if (std::abs(height - m_preferredHeight) < 0.01)
        return;
    // This value also selects the layout: going from 540 to 700 crosses 680 and switches from
    // compact to full spacing, so the children are placed anew.
    m_preferredHeight = height;
    updateGeometry();
    resizeEvent(nullptr);
    update();
}

void SpaceCleaningCapacityCard::setPartInView(double bottom)
{
    // Compared exactly, since both values may be infinity: infinity equals itself, while the
    // difference of two infinities is NaN and would pass no tolerance test.
    if (bottom == m_partInView)
        return;
    m_partInView = bottom;
    // No updateGeometry is needed, because the height reported to the parent layout does not
    // depend on the part in view.
    resizeEvent(nullptr);
    update();
}

// Hands the checked figures to the lines along with colours taken from the current palette. The
// total and the available space get no tint and so no dot, as they have no single segment in the
// column.
void SpaceCleaningCapacityCard::refreshLines()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    m_lines[0]->setFigure(m_figures.validTotal, std::nullopt);
    m_lines[1]->setFigure(m_figures.usedBytes, levelColour(palette, m_figures.usedPercentage));
    m_lines[2]->setFigure(m_figures.validImmediatelyFree, freeColour(palette));
    m_lines[3]->setFigure(m_figures.validReclaimable, reclaimableColour(palette));
    m_lines[4]->setFigure(m_figures.validAvailable, std::nullopt);
}

bool SpaceCleaningCapacityCard::event(QEvent *event)
{
    // The lines keep their tint as a plain colour, so a change of the environment has to give them
    // new ones; the card's own painting reads the palette afresh.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        refreshLines();
    return QWidget::event(event);
}

QString SpaceCleaningCapacityCard::headingText() const
{
    // The fallback applies when there is no name; an empty name is shown as it is.
    return m_reading.volumeName ? QString::fromStdString(*m_reading.volumeName) : QStringLiteral("当前用户目录所在卷");
}

QString SpaceCleaningCapacityCard::noteText() const
{
    return SpaceCleaningCapacityFigures::noteText(m_figures.note);
}

QString SpaceCleaningCapacityCard::updatedText() const
{
    if (!m_reading.updatedAt)
        return QStringLiteral("尚未取得读数");
    return QStringLiteral("更新于 ") + SpaceCleaningFormat::time(*m_reading.updatedAt, m_zone);
}

QString SpaceCleaningCapacityCard::legendText() const
{
    return m_figures.validReclaimable ? QStringLiteral("系统可回收（估算）") : QStringLiteral("系统可回收估算未提供");
}

// Stacks the parts from top to bottom for the given size and reports in `height` the least height
// the card needs, which may exceed the height passed in. It reads no widget geometry, so
// heightForWidth and placedLayout can call it with trial sizes.
SpaceCleaningCapacityCard::Geometry SpaceCleaningCapacityCard::layoutFor(double width, double height) const
{
    const bool compact = compactLayout();
    const double spacing = compact ? 12 : 20;
    const double inner = std::max(0.0, width - 2 * kInset);
    const double small = QFontMetricsF(Paint::font(11)).height();
    // At least 24, the size of the symbol beside the two lines of text.
    const double headingHeight = std::max(24.0, QFontMetricsF(Paint::font(13, QFont::Medium)).height() + 3 + small);
    const double figureLine = lineHeight();
    // The space down to the legend's end: gap, figure, gap, the 5-point bar, gap, legend. These
    // terms repeat the steps of y further down; if the two differ, the footer misses the bottom
    // margin.
    const double availableBlock = (compact ? 4 : 12) + figureLine + (compact ? 8 : 12) + 5 + (compact ? 8 : 12) + small;
    // A short or empty note still takes one line of small text.
    const double noteHeight = std::max(small, double(m_note->heightForWidth(int(inner))));
    const double occupancyMinimum = compact ? 180 : 280;
    const double natural = kInset + headingHeight + spacing + figureLine + spacing + occupancyMinimum + spacing +
                           availableBlock + spacing + noteHeight + spacing + small + kInset;
    Geometry g;
    g.height = std::max(natural, m_preferredHeight);
    // The room the page gives the card goes to the occupancy column of a compact card; what the card grows beyond
    // that to match its row neighbour (a taller configuration card in large-file mode) opens above the note, so that
    // the column and the figures beside it stay where they were when the scan mode changes.
    const double preferredExtra = std::max(0.0, g.height - natural);
    const double beyond = std::max(0.0, height - g.height);
    const double occupancyHeight = occupancyMinimum + (compact ? preferredExtra : 0);
    const double spacer = (compact ? 0 : preferredExtra) + beyond;

    double y = kInset;
    g.heading = QRectF(kInset, y, inner, headingHeight);
    y += headingHeight + spacing;
    g.total = QRectF(kInset, y, inner, figureLine);
    y += figureLine + spacing;
    g.occupancy = QRectF(kInset, y, inner, occupancyHeight);
    // Between 32 and 46 wide, giving way once the figures would have less than 200 minus the gap:
    // an inner width of 312 gives 46, 240 gives 40, and 220 gives 32.
    const double columnWidth = std::max(32.0, std::min(46.0, inner - 200));
    const double columnHeight = std::min(occupancyHeight, 300.0);
    // The column stops growing at 300 and is centred in the remaining room: in a part 360 high it
    // starts 30 lower.
    g.column = QRectF(kInset, y + (occupancyHeight - columnHeight) / 2, columnWidth, columnHeight);
    const double figuresLeft = kInset + columnWidth + 16;
    const double figuresWidth = std::max(0.0, inner - columnWidth - 16);
    const double percentHeight = QFontMetricsF(Paint::font(30)).height();
    const double lineGap = compact ? 18 : 26;
    const double figuresHeight = percentHeight + (compact ? 18 : 24) + 3 * figureLine + 2 * lineGap;
    // The percentage and the three lines under it are centred as one block beside the column, with
    // their own running y, so y itself still marks the top of the occupancy part.
    double fy = y + (occupancyHeight - figuresHeight) / 2;
    g.figures = QRectF(figuresLeft, fy, figuresWidth, figuresHeight);
    g.percentage = QRectF(figuresLeft, fy, figuresWidth, percentHeight);
    fy += percentHeight + (compact ? 18 : 24);
    g.used = QRectF(figuresLeft, fy, figuresWidth, figureLine);
    fy += figureLine + lineGap;
    g.free = QRectF(figuresLeft, fy, figuresWidth, figureLine);
    fy += figureLine + lineGap;
    g.reclaimable = QRectF(figuresLeft, fy, figuresWidth, figureLine);
    y += occupancyHeight + spacing + (compact ? 4 : 12);
    g.available = QRectF(kInset, y, inner, figureLine);
    y += figureLine + (compact ? 8 : 12);
    g.breakdown = QRectF(kInset, y, inner, 5);
    y += 5 + (compact ? 8 : 12);
    g.legend = QRectF(kInset, y, inner, small);
    // The spacer goes in here, so that surplus height moves the note and the footer and nothing
    // above them.
    y += small + spacing + spacer;
    g.note = QRectF(kInset, y, inner, noteHeight);
    y += noteHeight + spacing;
    g.footer = QRectF(kInset, y, inner, small);
    return g;
}

// Gives the rectangles that both resizeEvent and paintEvent use. Take a card 800 high that needs
// 600. With the view ending at 700, the layout is made for 700 and the footer ends at 686. With
// the view ending at 500, the footer is lifted to end at 486 and the content is cut off above it.
SpaceCleaningCapacityCard::Geometry SpaceCleaningCapacityCard::placedLayout() const
{
    const double cardHeight = height();
    Geometry g = layoutFor(width(), cardHeight);
    const double bottom = m_partInView;
    // Written as a negation so that infinity, an equal height and NaN all keep the plain layout.
    if (!(bottom < cardHeight))
        return g;
    // The space the card opens above the note to match its row neighbour gives way first, so the note and the
    // footer stand together at the bottom of the part in view and nothing is cut off.
    if (bottom >= g.height)
        return layoutFor(width(), bottom);
    // Shorter still: the footer stays in view (never above its own least place at the card's top) and the content
    // is cut off above it until the page scrolls it up, so that the lifted footer covers nothing.
    const double small = g.footer.height();
    // With small text 14 high the bottom used is at least 42, which puts the footer at 14 to 28
    // even when less of the card is in view.
    const double footerBottom = std::max(bottom, std::min(2 * kInset + small, cardHeight));
    g.footer.moveBottom(footerBottom - kInset);
    // Keeps the usual spacing between the cut and the footer: with the footer's top at 472, a
    // compact card cuts at 460.
    g.contentBottom = g.footer.top() - (compactLayout() ? 12 : 20);
    return g;
}

int SpaceCleaningCapacityCard::heightForWidth(int width) const
{
    // The height 0 leaves nothing beyond the least height, so the answer is the natural or the
    // preferred height, whichever is larger. Using the current height instead would keep a
    // stretched card from shrinking again.
    return int(std::ceil(layoutFor(width, 0).height));
}

QSize SpaceCleaningCapacityCard::sizeHint() const
{
    return QSize(340, heightForWidth(340));
}

QRectF SpaceCleaningCapacityCard::occupancyColumnRect() const
{
    return placedLayout().column;
}

// Places the child widgets. They paint themselves, so the clip in paintEvent does not reach them
// and the cut is made here with masks and visibility.
void SpaceCleaningCapacityCard::resizeEvent(QResizeEvent *)
{
    const Geometry g = placedLayout();
    // A part below the cut shows only down to it, and one wholly below it not at all.
    const auto place = [&](QWidget *part, const QRectF &frame) {
        // Rounded outwards to whole points, so that a fractional frame does not trim the text.
        part->setGeometry(frame.toAlignedRect());
        // With the cut at 460, a part at 450 that is 20 high shows 10 points and is masked, while
        // one at 470 gives -10 and is hidden. With no cut the value is infinity, which takes the
        // clearMask branch and so is not converted to int.
        const double shown = std::floor(g.contentBottom - part->y());
        // isHidden tells the part's own state even while the card is not on screen, where
        // isVisible would be false for it. The test leaves a part alone that is already in the
        // right state.
        if (part->isHidden() == (shown > 0))
            part->setVisible(shown > 0);
        if (shown >= part->height())
            part->clearMask();
        else if (shown > 0)
            part->setMask(QRegion(0, 0, part->width(), int(shown)));
    };
    place(m_lines[0], g.total);
    place(m_lines[1], g.used);
    place(m_lines[2], g.free);
    place(m_lines[3], g.reclaimable);
    place(m_lines[4], g.available);
    place(m_note, g.note);
    placeMarkers(g);
}

// Gives the painted parts their accessible texts and places. It measures with the same fonts and
// offsets as paintEvent, so that an element lies over what is drawn.
void SpaceCleaningCapacityCard::placeMarkers(const Geometry &g)
{
    const QFont nameFont = Paint::font(13, QFont::Medium);
    const QFont small = Paint::font(11);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double headingTop = g.heading.center().y() - (nameHeight + 3 + QFontMetricsF(small).height()) / 2;
    const QString heading = headingText();
    m_heading->setText(heading);
    m_heading->setAccessibleDescription(QStringLiteral("当前用户所在卷"));
    // 34 is the 24-point symbol and a gap of 10. The width is that of the name, limited to the
    // room beside the symbol.
    m_heading->place(QRectF(g.heading.left() + 34, headingTop,
                            std::min(g.heading.width() - 34, QFontMetricsF(nameFont).horizontalAdvance(heading)),
                            nameHeight));

    const QString percent = m_figures.percentageText();
    m_occupancy->setText(QStringLiteral("磁盘容量构成"));
    WorkbenchAccessibleChoice::setValue(m_occupancy, m_figures.usedPercentage ? QStringLiteral("已用 ") + percent
                                                                              : QStringLiteral("暂无读数"));
    m_occupancy->place(g.column);
    // The segments stack as they are painted: immediately free on top, the estimate under it, used at the bottom.
    if (m_figures.drawsColumn()) {
        // The same call as in paintEvent with the same height, so that segments and markers
        // coincide.
        const SpaceCleaningCapacityFigures::Column column = m_figures.column(g.column.height());
        double y = g.column.top();
        m_freeSegment->place(QRectF(g.column.left(), y, g.column.width(), column.free));
        y += column.free;
        if (m_figures.validReclaimable) {
            m_reclaimableSegment->place(QRectF(g.column.left(), y, g.column.width(), column.reclaimable));
            y += column.reclaimable;
        } else {
            // An empty rectangle replaces the one an earlier reading may have left; y is not
            // advanced, so the used segment follows the free one directly.
            m_reclaimableSegment->place(QRectF());
        }
        m_usedSegment->place(QRectF(g.column.left(), y, g.column.width(), column.used));
    } else {
        // Without a drawable column, the segments give up the places of the previous reading.
        for (WorkbenchAccessibleMarker *segment : {m_freeSegment, m_reclaimableSegment, m_usedSegment})
            segment->place(QRectF());
    }

    // The figure reads with the caption painted after it ("26% 空间已用").
    m_percentage->setText(percent + QLatin1Char(' ') +
                          (m_figures.usedPercentage ? QStringLiteral("空间已用") : QStringLiteral("暂无读数")));
    const double percentWidth = QFontMetricsF(Paint::font(30, QFont::Normal, true)).horizontalAdvance(percent);
    m_percentage->place(QRectF(g.percentage.left(), g.percentage.top(), std::min(percentWidth, g.percentage.width()),
                               g.percentage.height()));
    m_breakdown->place(g.breakdown);
    const QString reclaimableLegend = legendText();
    // 11 is the 6-point dot and a gap of 5, as in the legend painted later.
    const double freeLegendWidth = 11 + QFontMetricsF(small).horizontalAdvance(QStringLiteral("立即空闲"));
    const double reclaimableLegendWidth = 11 + QFontMetricsF(small).horizontalAdvance(reclaimableLegend);
    m_legendFree->place(QRectF(g.legend.left(), g.legend.top(), freeLegendWidth, g.legend.height()));
    m_legendReclaimable->setText(reclaimableLegend);
    m_legendReclaimable->place(
        QRectF(g.legend.right() - reclaimableLegendWidth, g.legend.top(), reclaimableLegendWidth, g.legend.height()));
    m_unitNote->place(
        QRectF(g.footer.left(), g.footer.top(),
               std::min(g.footer.width(), QFontMetricsF(small).horizontalAdvance(QStringLiteral("1 GB = 10 亿字节"))),
               g.footer.height()));
    const QString updated = updatedText();
    const double updatedWidth = std::min(g.footer.width(), QFontMetricsF(small).horizontalAdvance(updated));
    m_updatedAt->setText(updated);
    // The unit note and the time share the footer's rectangle, one from its left edge and one from
    // its right.
    m_updatedAt->place(QRectF(g.footer.right() - updatedWidth, g.footer.top(), updatedWidth, g.footer.height()));
}

// Paints the surface, then the content under the clip, then the footer outside it. The figure
// lines and the note are child widgets and are not drawn here.
void SpaceCleaningCapacityCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // Painted before the clip is set, so that the card's ground covers its full height, also
    // behind a lifted footer and below the cut.
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15)
        .paint(painter, QRectF(rect()), palette, QRectF(event->rect()));
    const Geometry g = placedLayout();
    const QColor level = levelColour(palette, m_figures.usedPercentage);

    painter.save();
    // The cut can lie above the card's top when very little is in view; the limit of 0 then gives
    // an empty clip instead of a negative height.
    if (std::isfinite(g.contentBottom))
        painter.setClipRect(QRectF(0, 0, width(), std::max(0.0, g.contentBottom)));

    // Heading.
    Paint::symbol(painter, QPointF(g.heading.left() + 12, g.heading.center().y()), 24, QStringLiteral("internaldrive"),
                  palette.accent());
    const QFont nameFont = Paint::font(13, QFont::Medium);
    const QFont small = Paint::font(11);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double headingTop = g.heading.center().y() - (nameHeight + 3 + QFontMetricsF(small).height()) / 2;
    Paint::line(painter, QRectF(g.heading.left() + 34, headingTop, g.heading.width() - 34, nameHeight), headingText(),
                nameFont, palette.ink());
    Paint::line(painter,
                QRectF(g.heading.left() + 34, headingTop + nameHeight + 3, g.heading.width() - 34,
                       QFontMetricsF(small).height()),
                QStringLiteral("当前用户所在卷"), small, palette.text());

    // Occupancy column.
    Paint::roundedFill(painter, g.column, 12, palette.selectedFill());
    if (m_figures.drawsColumn()) {
        const SpaceCleaningCapacityFigures::Column column = m_figures.column(g.column.height());
        QPainterPath clip;
        clip.addRoundedRect(g.column, 12, 12);
        painter.save();
        // The segments are plain rectangles; this clip gives the stack the rounded corners of the
        // column. The inner save and restore bring back the clip at the content's cut afterwards.
        painter.setClipPath(clip);
        double y = g.column.top();
        painter.fillRect(QRectF(g.column.left(), y, g.column.width(), column.free), freeColour(palette));
        y += column.free;
        if (m_figures.validReclaimable) {
            painter.fillRect(QRectF(g.column.left(), y, g.column.width(), column.reclaimable),
                             reclaimableColour(palette));
            y += column.reclaimable;
        }
        // The gradient starts where the used segment starts, not at the column's top, so its full
        // range shows however small the segment is.
        QLinearGradient used(QPointF(0, y), QPointF(0, g.column.bottom()));
        used.setColorAt(0, Paint::withOpacity(level, 0.72));
        used.setColorAt(1, level);
        painter.fillRect(QRectF(g.column.left(), y, g.column.width(), column.used), used);
        painter.restore();
    }

    // Percentage and its caption.
    const QFont percentFont = Paint::font(30, QFont::Normal, true);
    const QString percent = m_figures.percentageText();
    const double percentWidth =
        Paint::line(painter, g.percentage, percent, percentFont, level, Qt::AlignLeft | Qt::AlignVCenter);
    const QFontMetricsF percentMetrics(percentFont);
    painter.setFont(small);
    painter.setPen(palette.text());
    // Finds the baseline of the vertically centred percentage, so that the small caption stands on
    // the same line. With an ascent of 28 and a descent of 8, it lies 10 below the centre.
    const double baseline = g.percentage.center().y() + (percentMetrics.ascent() - percentMetrics.descent()) / 2;
    painter.drawText(QPointF(g.percentage.left() + percentWidth + 8, baseline),
                     m_figures.usedPercentage ? QStringLiteral("空间已用") : QStringLiteral("暂无读数"));

    // Available breakdown bar.
    QPainterPath capsule;
    capsule.addRoundedRect(g.breakdown, 2.5, 2.5);
    painter.fillPath(capsule, palette.selectedFill());
    // Without a breakdown, the empty track drawn just before is all that shows.
    if (const auto bar = m_figures.breakdown(g.breakdown.width())) {
        painter.save();
        painter.setClipPath(capsule);
        painter.fillRect(QRectF(g.breakdown.left(), g.breakdown.top(), bar->free, 5), freeColour(palette));
        if (bar->reclaimable > 0)
            painter.fillRect(QRectF(g.breakdown.left() + bar->free + bar->gap, g.breakdown.top(), bar->reclaimable, 5),
                             reclaimableColour(palette));
        painter.restore();
    }

    // Legend.
    auto legend = [&](double x, const QString &text, const QColor &colour, bool trailing) {
        // For the trailing entry x is the right edge: at 326 with a text 60 wide, the dot starts
        // at 255 and the text runs from 266 to 326.
        const double textWidth = QFontMetricsF(small).horizontalAdvance(text);
        const double left = trailing ? x - textWidth - 11 : x;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(left, g.legend.center().y() - 3, 6, 6));
        Paint::line(painter, QRectF(left + 11, g.legend.top(), textWidth + 1, g.legend.height()), text, small,
                    palette.text());
    };
    legend(g.legend.left(), QStringLiteral("立即空闲"), freeColour(palette), false);
    legend(g.legend.right(), legendText(), reclaimableColour(palette), true);

    // Lifts the content clip before the footer is drawn; the footer lies below the cut and would
    // otherwise vanish.
    painter.restore();

    // Footer.
    Paint::line(painter, g.footer, QStringLiteral("1 GB = 10 亿字节"), small, palette.text());
    Paint::line(painter, g.footer, updatedText(), small, palette.text(), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace QuorvelDarireri
