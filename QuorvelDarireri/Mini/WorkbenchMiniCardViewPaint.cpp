// How a Mini card is drawn: its surface, icon and title, and each kind's reading below them; the board's cards and
// the floating copy of a dragged card share it.
#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCards.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationGlance.h"

#include "ZazovoruVoda/Device/DeviceTrendCurve.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchMiniCardID;

namespace {

/// A card's 16 pt icon as `WorkbenchMiniCards::iconChoice` chooses it.
void miniCardPaintIcon(QPainter &painter, const QRectF &square, const WorkbenchMiniCardID &card,
                       const WorkbenchMiniPanelData &data, const QColor &accent, const ThemePalette &palette)
{
    // The choices are tried in order: picture, brand letter, provider logo, symbol. The first that
    // can be drawn returns, and the symbol is the last resort.
    WorkbenchMiniCards::IconChoice choice = WorkbenchMiniCards::iconChoice(card, data);
    if (choice.picture) {
        // A picture that was chosen but cannot be had, or is null, does not leave the square
        // blank: control falls through to the choices below.
        if (const auto picture = data.appearance->iconImage(*choice.picture); picture && !picture->isNull()) {
            // Fits the whole picture into the square without distortion: one of 32 by 16 in a
            // 16-point square becomes 16 by 8, and centring leaves 4 points free above and below.
            QSizeF fitted = picture->size();
            fitted.scale(square.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(square.center());
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, *picture);
            painter.restore();
            return;
        }
    }
    if (choice.brand) {
        // The brand's mark is its first letter, as on the usage pages.
        painter.setFont(WorkbenchFonts::pixelFont(std::round(square.height() * 0.7), QFont::Medium));
        painter.setPen(palette.text());
        painter.drawText(square, Qt::AlignCenter, WorkbenchMiniCards::brandLetter(*choice.brand));
        return;
    }
    if (choice.provider) {
        AIProviderLogo::paint(painter, square, *choice.provider, accent);
        return;
    }
    WorkbenchSymbol::paint(painter, square, choice.symbol, choice.accent ? accent : palette.text());
}

/// What one card paints with: the palette, the Mini colours and a cursor down the card. A text with no colour of
/// its own takes the panel's foreground, the palette's ink; the body-text role is for the values it names.
struct MiniCardPen
{
    // The first three members are references, so a pen must not outlive the painter, palette and
    // data it was made with. `paintCard` fills the members by position; reordering them here means
    // reordering them there.
    QPainter &painter;
    const ThemePalette &palette;
    const WorkbenchMiniPanelData &data;
    QColor accent;
    QRectF area;
    // In the painter's coordinates, not counted from the top of `area`. `header`, `valueLine`,
    // `levelBar` and `barRow` move it on by their own height; `text`, `lines` and `bar` leave it
    // alone, so after those the caller moves it.
    double y = 0;

    QFont font(double size, QFont::Weight weight = QFont::Normal, bool tabular = false) const
    {
        // The interface face draws its digits at one width already, so figures in a column line up.
        (void)tabular;
        return WorkbenchFonts::pixelFont(size, weight);
    }

    void text(const QRectF &rect, const QString &value, const QFont &font, const QColor &colour,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) const
    {
        // Font and pen stay set on the painter afterwards, so whatever draws next has to set its
        // own.
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(rect, int(alignment), QFontMetricsF(font).elidedText(value, Qt::ElideRight, rect.width()));
    }

    /// A wrapping text of at most `maximumLines` lines from the top of `rect`, answering the height its lines take.
    /// A text that needs more ends its last line with an ellipsis, so that a cut is never silent (the card's value
    /// and help carry the whole text); the lines are never clipped in height.
    double lines(const QRectF &rect, const QString &value, const QFont &font, const QColor &colour,
                 int maximumLines) const
    {
        // QTextLayout breaks a line at U+2028 but not at a newline. The swap is one character for
        // one, so the positions in `spans` fit `flowing`.
        QString flowing = value;
        flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
        const QFontMetricsF metrics(font, painter.device());
        QTextLayout layout(flowing, font, painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        std::vector<std::pair<int, int>> spans;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the start and length are read, since it decides how
            // many characters the line takes.
            line.setLineWidth(rect.width());
            spans.emplace_back(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // With three laid-out lines and a maximum of two, `shown` is 2: index 0 is drawn as laid
        // out and index 1 takes the branch for a cut text.
        const int shown = std::min(int(spans.size()), maximumLines);
        painter.setFont(font);
        painter.setPen(colour);
        for (int index = 0; index < shown; ++index) {
            QString line = flowing.mid(spans[std::size_t(index)].first, spans[std::size_t(index)].second);
            if (index == shown - 1 && shown < int(spans.size())) {
                // The rest of the text runs on in this last line up to its next break, and ends in an ellipsis.
                QString rest = flowing.mid(spans[std::size_t(index)].first);
                // Stopping at the next break keeps a later paragraph out of this line. For "A",
                // "B" and "C" on lines of their own and a maximum of two, the second row reads
                // "B…": the ellipsis is added even though "B" fits, because "C" was dropped.
                const qsizetype end = rest.indexOf(QChar::LineSeparator);
                rest = (end < 0 ? rest : rest.left(end)).trimmed() + QChar(0x2026);
                line = metrics.elidedText(rest, Qt::ElideRight, rect.width());
            }
            // A laid-out line can end in the separator or the spaces it was broken at; they are
            // taken off before drawing.
            while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back().isSpace()))
                line.chop(1);
            // Rows are placed by the font's line spacing from the top of `rect`, whose height is
            // not read. Callers therefore pass a height of 0 and learn the real height from the
            // result.
            const QRectF row(rect.left(), rect.top() + index * metrics.lineSpacing(), rect.width(),
                             metrics.lineSpacing());
            painter.drawText(row, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip), line);
        }
        return shown * metrics.lineSpacing();
    }

    /// The title row: icon and title, and a trailing text when given.
    void header(const WorkbenchMiniCardID &card, const QString &title, const QString &trailing,
                const QString &middle = {}, double reserved = 0)
    {
        const QRectF row(area.left(), y, area.width(), 18);
        miniCardPaintIcon(painter, QRectF(row.left(), row.top() + 1, 16, 16), card, data, accent, palette);
        const QFont trailingFont = font(11);
        // A trailing text takes at most half the row. `reserved` counts only when there is no
        // trailing text, and keeps that width free for something the caller paints itself.
        const double trailingWidth =
            trailing.isEmpty()
                ? reserved
                : std::min(row.width() * 0.5, QFontMetricsF(trailingFont).horizontalAdvance(trailing) + 2);
        const QFont titleFont = font(12, QFont::Medium);
        const double middleWidth = middle.isEmpty() ? 0 : QFontMetricsF(font(11)).horizontalAdvance(middle) + 2 + 4;
        // The title is what gives way. In a row of 200 with 60 reserved and a middle text
        // measuring 33 (39 with its slack and gap), 200 - 22 - 60 - 4 - 39 leaves it 75; a longer
        // title is elided. The floor of 0 keeps a very narrow row from giving a negative width.
        const double titleRoom = std::max(0.0, row.width() - 22 - trailingWidth - 4 - middleWidth);
        text(QRectF(row.left() + 22, row.top(), titleRoom, 18), title, titleFont, palette.ink());
        if (!middle.isEmpty()) {
            // The middle text follows the title as drawn, not the room it was given, so a short
            // title leaves no hole between the two.
            const double titleWidth = std::min(titleRoom, QFontMetricsF(titleFont).horizontalAdvance(title));
            text(QRectF(row.left() + 22 + titleWidth + 4, row.top(), middleWidth - 4, 18), middle, font(11),
                 palette.secondaryText());
        }
        if (!trailing.isEmpty())
            text(QRectF(row.right() - trailingWidth, row.top(), trailingWidth, 18), trailing, trailingFont,
                 palette.secondaryText(), Qt::AlignRight | Qt::AlignVCenter);
        y += 18;
    }

    /// The thermal card's title row: icon, title, "更新中" while the reading is not current, and the status badge
    /// at the trailing edge.
    void thermalHeader(const WorkbenchMiniCardID &card, const QString &title,
                       const ZazovoruVoda::DeviceThermalPresentation &status, bool updating)
    {
        // Taken before `header` runs, because that moves `y` past the row the badge is painted on
        // afterwards.
        const QRectF row(area.left(), y, area.width(), 18);
        const QFont badgeFont = font(11);
        const double badgeWidth = std::min(row.width() * 0.6, DeviceThermalStatusBadge::widthFor(status, badgeFont));
        // The empty trailing text is what makes `header` honour `badgeWidth` as reserved room, so
        // title and middle text end before the badge.
        header(card, title, {}, updating ? QStringLiteral("更新中") : QString(), badgeWidth);
        // The badge keeps its full height of 20 centred on the 18 pt row, as the device page's badge does.
        DeviceThermalStatusBadge::paint(painter, QRectF(row.right() - badgeWidth, row.top() - 1, badgeWidth, 20),
                                        status, badgeFont, palette);
    }

    void gap(double spacing) { y += spacing; }

    void valueLine(const QString &label, const QString &value)
    {
        const QRectF row(area.left(), y, area.width(), 14);
        const QFont f = font(11, QFont::Normal, true);
        // The value is measured first and may claim up to 60 percent of the row; the label gets
        // the rest less a gap of 4. In a row of 200 a long value stops at 120 and the label keeps
        // 76.
        const double valueWidth = std::min(row.width() * 0.6, QFontMetricsF(f).horizontalAdvance(value) + 2);
        text(QRectF(row.left(), row.top(), row.width() - valueWidth - 4, 14), label, f, palette.ink());
        text(QRectF(row.right() - valueWidth, row.top(), valueWidth, 14), value, f, palette.text(),
             Qt::AlignRight | Qt::AlignVCenter);
        y += 14;
    }

    /// The level bar: nothing without a finite fraction; else the track and the fill.
    void bar(const QRectF &rect, std::optional<double> fraction, bool stale, std::optional<QColor> tint) const
    {
        // Without a usable figure even the track is left out, so an unknown level does not look
        // like an empty one.
        if (!fraction || !std::isfinite(*fraction))
            return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.selectedFill());
        painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        // Only the length is clamped. A fraction of 1.2 fills the track exactly, while the level
        // colour below is still asked for 120 percent; a negative fraction shows the bare track.
        const double width = rect.width() * std::clamp(*fraction, 0.0, 1.0);
        if (width <= 0)
            return;
        // Staleness beats a given tint, and a tint beats the colour derived from the level, so an
        // old reading does not carry a warning colour.
        const QColor fill = stale ? palette.secondaryText() : tint ? *tint : palette.usageLevelColor(*fraction * 100);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect.left(), rect.top(), width, rect.height()), rect.height() / 2,
                                rect.height() / 2);
    }

    void levelBar(std::optional<double> fraction, bool stale = false, std::optional<QColor> tint = std::nullopt)
    {
        bar(QRectF(area.left(), y, area.width(), 3), fraction, stale, tint);
        // Moves on even when `bar` drew nothing, so the rows below stay put as a reading comes and
        // goes.
        y += 3;
    }

    /// `percent` in place of the fraction's own text where a figure has a rounding of its own (df's for storage).
    void barRow(std::optional<double> fraction, std::optional<QColor> tint, std::optional<double> percent = {})
    {
        const QRectF row(area.left(), y, area.width(), 13);
        // With no fraction the row stays blank, even if `percent` was given, but still takes its
        // 13 points.
        if (fraction) {
            const QFont f = font(11, QFont::Normal, true);
            const QString shown = percent ? QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(percent))
                                          : WorkbenchMiniCards::percentText(fraction);
            // The percentage is measured first and the bar gets what is left: in a row of 200 with
            // a percentage 30 wide, the bar is 200 - 30 - 6 = 164 long. `percent` changes only the
            // text, not the bar's length.
            const double percentWidth = QFontMetricsF(f).horizontalAdvance(shown) + 2;
            bar(QRectF(row.left(), row.center().y() - 1.5, row.width() - percentWidth - 6, 3), fraction, false, tint);
            text(QRectF(row.right() - percentWidth, row.top(), percentWidth, 13), shown, f, palette.text(),
                 Qt::AlignRight | Qt::AlignVCenter);
        }
        y += 13;
    }
};

QColor miniCardPressureTone(ZazovoruVoda::DevicePressure pressure, const ThemePalette &palette)
{
    return palette.pressureColor(pressure);
}

QColor miniCardThermalTone(ZazovoruVoda::DeviceThermalLevel level, const ThemePalette &palette)
{
    return palette.thermalLevelColor(level);
}

void miniCardPaintCurve(MiniCardPen &pen, const QRectF &area, const WorkbenchMiniDeviceData &device)
{
    const auto download = device.networkSegments(false);
    const auto upload = device.networkSegments(true);
    // The same condition as in `networkCurveFrame`, which offers the curve to assistive
    // technology. The two have to change together, or a curve would be announced where a status
    // line stands.
    if (download.empty() && upload.empty()) {
        pen.text(area, WorkbenchMiniCards::networkCurveStatus(device), pen.font(11), pen.palette.secondaryText(),
                 Qt::AlignCenter);
        return;
    }
    // Both directions share one scale, so their heights can be compared. Starting at 1 avoids a
    // division by zero when no traffic flowed, and keeps rates below 1 from being stretched to
    // full height.
    double scale = 1;
    for (const auto &point : device.networkPoints)
        for (const auto value : {point.download, point.upload})
            if (value && std::isfinite(*value) && *value >= 0)
                scale = std::max(scale, *value);
    const double start = device.networkWindowEnd.secondsSinceReferenceDate - WorkbenchMiniDeviceData::networkWindow;
    // Reads the chosen direction's value without checking that it is set, so it may be given only
    // points from that direction's own segments. Time runs left to right: a point halfway through
    // the window lies at half the width.
    const auto mapped = [&](const WorkbenchMiniNetworkPoint &point, bool up) {
        const double value = *(up ? point.upload : point.download);
        // One point stays free at top and bottom for the 1.4-point stroke. In an area 28 high with
        // a scale of 400, a rate of 0 lies 27 below the top, 100 lies 20.5 below, and 400 lies 1
        // below.
        return ZazovoruVoda::DevicePoint{area.left() + (point.date.secondsSinceReferenceDate - start) /
                                                           WorkbenchMiniDeviceData::networkWindow * area.width(),
                                         area.top() + (area.height() - 1) -
                                             std::min(value / scale, 1.0) * (area.height() - 2)};
    };
    for (const bool up : {false, true}) {
        const QColor colour = up ? pen.palette.highlight() : pen.palette.accent();
        QPen stroke(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Qt counts dash lengths in pen widths; dividing by the width of 1.4 gives dashes of 3
        // points and gaps of 2, before the round caps lengthen each dash.
        if (up)
            stroke.setDashPattern({3 / 1.4, 2 / 1.4});
        // Each run becomes a path of its own, so a break in the samples stays a gap instead of
        // being bridged. A run must hold at least one point, since its first is read unchecked.
        for (const auto &run : up ? upload : download) {
            std::vector<ZazovoruVoda::DevicePoint> points;
            for (const auto &point : run)
                points.push_back(mapped(point, up));
            QPainterPath path(QPointF(points.front().x, points.front().y));
            for (const auto &piece : ZazovoruVoda::DeviceTrendCurve::segments(points))
                path.cubicTo(QPointF(piece.control1.x, piece.control1.y), QPointF(piece.control2.x, piece.control2.y),
                             QPointF(piece.end.x, piece.end.y));
            // Set again for each run: the dot below leaves a solid brush and no pen, which would
            // fill the next curve instead of stroking it.
            pen.painter.setBrush(Qt::NoBrush);
            pen.painter.setPen(stroke);
            pen.painter.drawPath(path);
            // A lone sample has no length to stroke, so a dot of radius 1 makes it visible.
            if (points.size() == 1) {
                pen.painter.setPen(Qt::NoPen);
                pen.painter.setBrush(colour);
                pen.painter.drawEllipse(QPointF(points.front().x, points.front().y), 1, 1);
            }
        }
    }
}

void miniCardPaintAI(MiniCardPen &pen, const WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data)
{
    const WorkbenchMiniAIData *entry = data.provider(card);
    pen.header(card, WorkbenchMiniCards::title(card, data), WorkbenchMiniCards::aiHeaderTrailing(entry));
    pen.gap(6);
    // No entry for this card: the hint is the last thing drawn, so the height `lines` answers is
    // not needed.
    if (entry == nullptr) {
        pen.lines(QRectF(pen.area.left(), pen.y, pen.area.width(), 0), QStringLiteral("连接本机订阅后显示额度"),
                  pen.font(11), pen.palette.secondaryText(), 2);
        return;
    }
    // Only the first two windows are drawn. Each takes 16 + 14 + 6 = 36 points, so starting 32
    // below the card's top they end at 104, where the availability note goes.
    for (std::size_t index = 0; index < entry->windows.size() && index < 2; ++index) {
        const WorkbenchMiniQuotaData &window = entry->windows[index];
        const QFont f = pen.font(11, QFont::Normal, true);
        // The minimum of 29 gives short values one common column, so the bars beside them end at
        // the same place. With an area of 200 the bar then runs from 44 for 200 - 44 - 29 - 6 =
        // 121 points.
        const double valueWidth = std::max(29.0, QFontMetricsF(f).horizontalAdvance(window.value) + 2);
        pen.text(QRectF(pen.area.left(), pen.y, 38, 14), window.label, pen.font(11), pen.palette.text());
        pen.bar(QRectF(pen.area.left() + 44, pen.y + 5.5, std::max(16.0, pen.area.width() - 44 - valueWidth - 6), 3),
                window.fraction, entry->isStale, std::nullopt);
        pen.text(QRectF(pen.area.right() - valueWidth, pen.y, valueWidth, 14), window.value, f, pen.palette.text(),
                 Qt::AlignRight | Qt::AlignVCenter);
        pen.y += 16;
        pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 14), window.reset, pen.font(11), pen.palette.text());
        pen.y += 14 + 6;
    }
    // Quota windows and the empty message exclude each other: with at least one window, only the
    // note may follow.
    if (!entry->windows.empty()) {
        if (entry->availabilityNote)
            pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 14), *entry->availabilityNote, pen.font(11),
                     pen.palette.secondaryText());
        return;
    }
    // The message may take one line or two; adding the height it really took keeps the hint
    // directly beneath it.
    pen.y += pen.lines(QRectF(pen.area.left(), pen.y, pen.area.width(), 0), entry->emptyMessage, pen.font(12),
                       pen.palette.text(), 2);
    pen.y += 6;
    if (entry->emptyHint)
        pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 14), *entry->emptyHint, pen.font(11),
                 pen.palette.secondaryText());
}

} // namespace

void WorkbenchMiniCardView::paintCard(QPainter &painter, const QRectF &rect, const WorkbenchMiniCardID &card,
                                      const WorkbenchMiniPanelData &data)
{
    // Everything is placed from `rect` and read from the arguments and the current palette, not
    // from a widget, which is what lets the dragged copy be painted anywhere. The surface goes
    // first, since it would cover whatever was drawn before it.
    const ThemePalette palette = Palette::current();
    const ThemePalette::MiniColors mini = palette.miniColors(Palette::appearance());
    // Left switched on at return: `paintEvent` draws its focus ring after this call without
    // setting the hint itself.
    painter.setRenderHint(QPainter::Antialiasing);
    surfaceMaterial().paint(painter, rect, palette);
    QColor border = mini.accent;
    border.setAlphaF(0.22);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // Moving in by half a point keeps the whole 1-point stroke inside `rect`; centred on the edge,
    // half of it would fall outside.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    // The content area is 12 in from the sides and 8 from top and bottom, and the cursor starts at
    // its top.
    MiniCardPen pen{painter, palette, data, mini.accent, rect.adjusted(12, 8, -12, -8), rect.top() + 8};
    const WorkbenchMiniDeviceData &d = data.device;
    const QString title = WorkbenchMiniCards::title(card, data);
    if (card == WorkbenchMiniCardID::codex || card == WorkbenchMiniCardID::claude) {
        miniCardPaintAI(pen, card, data);
    } else if (card == WorkbenchMiniCardID::traffic) {
        pen.header(card, title, {});
        pen.gap(4);
        pen.valueLine(d.periodTraffic, WorkbenchMiniCards::percentText(d.trafficFraction));
        pen.gap(4);
        pen.levelBar(d.trafficFraction);
    } else if (card == WorkbenchMiniCardID::capacity) {
        pen.header(card, title, {});
        // The steps of this branch must add up to the constants that `event` uses to choose a
        // tooltip. Storage covers 32 to 61 below the card's top (14 + 2 + 13 = 29), then 6 of gap,
        // and memory covers 67 to 96. A row height changed only here would put the help on the
        // wrong block.
        pen.gap(kCapacityStorageTop - kCapacityHeaderBottom);
        // A dash stands for a missing figure; the status text replaces it when there is one, and
        // otherwise the dash is shown. Memory below does the same.
        pen.valueLine(QStringLiteral("存储空间"),
                      d.disk == QStringLiteral("—") && !d.diskStatus.isEmpty() ? d.diskStatus : d.disk);
        pen.gap(2);
        pen.barRow(d.diskFraction, std::nullopt, d.diskPercent);
        pen.gap(kCapacityBlockGap);
        pen.valueLine(QStringLiteral("内存"),
                      d.memory == QStringLiteral("—") && !d.memoryStatus.isEmpty() ? d.memoryStatus : d.memory);
        pen.gap(2);
        // The colour comes from the memory pressure, not from how full the bar is, so a long bar
        // need not look alarming; storage has no tint and is coloured by its level.
        pen.barRow(d.memoryFraction, miniCardPressureTone(d.memoryPressureState, palette));
    } else if (card == WorkbenchMiniCardID::cpu) {
        pen.header(card, title, d.cpuStatus);
        pen.gap(6);
        pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 30), d.cpu, pen.font(24, QFont::Normal, true),
                 palette.ink());
        pen.y += 30 + 6;
        pen.levelBar(d.cpuFraction);
        pen.gap(6);
        pen.valueLine(QStringLiteral("用户进程 ") + d.cpuUser, QStringLiteral("系统 ") + d.cpuSystem);
    } else if (card == WorkbenchMiniCardID::todo) {
        const auto &reminder = data.agenda.reminder;
        pen.header(card, title, reminder && reminder->note ? *reminder->note : QString());
        pen.gap(3);
        // Without a reminder the status text takes the title's place and no date follows. The
        // cursor moves by the lines really used, so the date sits right under a title of one line.
        pen.y += pen.lines(QRectF(pen.area.left(), pen.y, pen.area.width(), 0),
                           reminder ? reminder->title : data.agenda.reminderStatus, pen.font(13, QFont::Medium),
                           palette.ink(), 2);
        pen.gap(3);
        if (reminder)
            pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 14), reminder->dateText, pen.font(11),
                     palette.text());
    } else if (card == WorkbenchMiniCardID::network) {
        pen.header(card, title, d.networkStatus);
        pen.gap(4);
        const QRectF rates(pen.area.left(), pen.y, pen.area.width(), 18);
        const QFont rateFont = pen.font(12, QFont::Normal, true);
        WorkbenchSymbol::paint(painter, QRectF(rates.left(), rates.top() + 3, 12, 12), QStringLiteral("arrow.down"),
                               palette.ink());
        pen.text(QRectF(rates.left() + 15, rates.top(), rates.width() / 2 - 15, 18), d.download, rateFont,
                 palette.ink());
        // Each rate is a label, its symbol before its text: the upload's stands left of the trailing text.
        const QRectF uploadText(rates.center().x() + 15, rates.top(), rates.width() / 2 - 15, 18);
        pen.text(uploadText, d.upload, rateFont, palette.ink(), Qt::AlignRight | Qt::AlignVCenter);
        // The arrow has to follow the drawn width of a right-aligned text. With the row from 12 to
        // 188 and a text 50 wide, it starts at 188 - 50 - 15 = 123 and ends 3 points before the
        // text. The cap at the column's width keeps the arrow of an elided rate from crossing the
        // middle at 100.
        const double uploadWidth = std::min(uploadText.width(), QFontMetricsF(rateFont).horizontalAdvance(d.upload));
        WorkbenchSymbol::paint(painter, QRectF(rates.right() - uploadWidth - 15, rates.top() + 3, 12, 12),
                               QStringLiteral("arrow.up"), palette.ink());
        pen.y += 18 + 4;
        // Counted from the card's top this is 8 + 18 + 4 + 18 + 4 = 52, the rectangle
        // `networkCurveFrame` reports; moving a row above means changing the sum there too.
        miniCardPaintCurve(pen, QRectF(pen.area.left(), pen.y, pen.area.width(), 28), d);
        pen.y += 28 + 4;
        pen.valueLine(QStringLiteral("近60秒"), QStringLiteral("今日已记录 ") + d.todayTraffic);
    } else if (card == WorkbenchMiniCardID::thermal) {
        pen.thermalHeader(card, title, data.thermalStatus, d.thermalUpdating);
        pen.gap(6);
        // Two equal columns with 12 points between them: an area of 176 gives 82 each. Each
        // temperature is coloured by its own level, so CPU and GPU can differ.
        const double half = (pen.area.width() - 12) / 2;
        pen.text(QRectF(pen.area.left(), pen.y, half, 14), QStringLiteral("CPU"), pen.font(11), palette.text());
        pen.text(QRectF(pen.area.right() - half, pen.y, half, 14), QStringLiteral("GPU"), pen.font(11), palette.text(),
                 Qt::AlignRight | Qt::AlignVCenter);
        pen.y += 16;
        const QFont big = pen.font(24, QFont::Normal, true);
        pen.text(QRectF(pen.area.left(), pen.y, half, 30), d.temperature, big,
                 miniCardThermalTone(data.thermalStatus.cpuLevel, palette));
        pen.text(QRectF(pen.area.right() - half, pen.y, half, 30), d.gpuTemperature, big,
                 miniCardThermalTone(data.thermalStatus.gpuLevel, palette), Qt::AlignRight | Qt::AlignVCenter);
        pen.y += 30 + 6;
        pen.valueLine(QStringLiteral("左 ") + d.leftFan, QStringLiteral("右 ") + d.rightFan);
    } else if (const auto *provider = data.externalProvider(card)) {
        pen.header(card, title, provider->isStale ? provider->stateText : QString());
        pen.gap(2);
        const QFont big = pen.font(17, QFont::Medium, true);
        // Measured in the large font first, because the unit starts 4 points after the number's
        // end.
        const double remainingWidth = QFontMetricsF(big).horizontalAdvance(provider->remaining) + 2;
        pen.text(QRectF(pen.area.left(), pen.y, remainingWidth, 20), provider->remaining, big, palette.text());
        // Starting 3 lower and 17 high, the small text's box ends level with the number's box of
        // 20.
        pen.text(QRectF(pen.area.left() + remainingWidth + 4, pen.y + 3, pen.area.width() - remainingWidth - 4, 17),
                 provider->unit + QStringLiteral(" 剩余"), pen.font(11), palette.text());
        pen.y += 20 + 2;
        pen.valueLine(provider->amount, WorkbenchMiniCards::providerPercent(*provider));
        pen.gap(2);
        // A stale source is marked twice: its state text stands in the header, and the bar loses
        // its level colour.
        pen.levelBar(provider->fraction, provider->isStale);
        pen.gap(2);
        pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 14), provider->reset, pen.font(11), palette.text());
        pen.y += 16;
        pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 14),
                 WorkbenchMiniCards::providerUpdatedLine(*provider, data.now), pen.font(11, QFont::Normal, true),
                 palette.secondaryText());
    } else if (const auto *balance = data.balance(card)) {
        pen.header(card, title, balance->isStale ? balance->stateText : QString());
        pen.gap(6);
        pen.y += pen.lines(QRectF(pen.area.left(), pen.y, pen.area.width(), 0), balance->amount,
                           pen.font(17, QFont::Medium, true), palette.text(), 2);
        pen.gap(6);
        // A stale balance has its state in the header already, so this line says that the amount
        // is the last one known; a current balance shows its state here instead.
        pen.text(QRectF(pen.area.left(), pen.y, pen.area.width(), 14),
                 balance->isStale ? QStringLiteral("上次余额") : balance->stateText, pen.font(11), palette.text());
    } else {
        // Neither lookup knows the id, so there is no reading to lay out: the message stands alone
        // at the top of the area, without icon or title.
        pen.text(pen.area, QStringLiteral("来源已移除"), pen.font(12), palette.ink(), Qt::AlignLeft | Qt::AlignTop);
    }
}

} // namespace QuorvelDarireri
