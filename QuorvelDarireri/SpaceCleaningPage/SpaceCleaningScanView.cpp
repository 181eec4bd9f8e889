/*
 * Paints a running scan and keeps its layout in step with the model. The view stacks the phase
 * row, a scroll view and the stop bar on one surface; the body inside the scroll view measures and
 * paints the status and activity columns. Model changes enter through synchronize() and size
 * changes through setPageSize() or a resize, and these end in layoutPage(), which lets the body
 * arrange itself and then fixes its size. Painting reuses the rectangles that arrange() stored.
 * Gaps are written out separately in the height methods, in paintEvent and in placeElements(), so
 * a changed gap has to change in each place that counts it.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScanView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningProgressTrack.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScanBars.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScanElements.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using ZazovoruVoda::SpaceCleaningScanMode;
using ZazovoruVoda::SpaceCleaningScanPhase;

namespace {

constexpr double kPadding = 14;
// Measured and painted here, while the marker that speaks it gets its own copy of the sentence in
// SpaceCleaningScanElements; the two must be changed together.
const QString kNote = QStringLiteral("统计随扫描更新，文件用途、实际占用与保护状态以核验后的结果为准。");
// SpaceCleaningScanElements::update holds a second copy of this sentence for the explanation's
// marker, so new wording has to go there too.
const QString kExplanation =
    QStringLiteral("这里仅展示最近的采样位置；完整项目、覆盖情况与保留规则将在扫描结束后显示。");

// Used for the directory line and the paths of the recent rows. placeElements() measures the
// directory line with it as well, so that the help area has the height of the painted text.
QFont scanMonoFont()
{
    QFont mono = Paint::font(11);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")});
    return mono;
}

// Joins the mode and the scope, for example "常规扫描 · 全局范围". Painting and the heading's marker both
// take it from here, so they cannot differ.
QString scanSubtitle(const SpaceCleaningModel &model)
{
    return QString(model.scan().scanMode() == SpaceCleaningScanMode::largeFiles ? QStringLiteral("大文件扫描")
                                                                                : QStringLiteral("常规扫描")) +
           QStringLiteral(" · ") +
           (model.scan().scopeChoice() == CleaningScopeChoice::global ? QStringLiteral("全局范围")
                                                                      : QStringLiteral("自选目录"));
}

} // namespace

/// The scrolling body: the status column (heading, ring, counters, note) and the activity column (directory card
/// with the track, recent paths, explanation), side by side from 760 or stacked.
class SpaceCleaningScanBody final : public QWidget
{
public:
    SpaceCleaningScanBody(SpaceCleaningScanView &view, QWidget *parent)
        : QWidget(parent), m_view(view), m_elements(this)
    {
        // These empty widgets give the painted areas names that can be found. They let the mouse
        // through, so the body itself receives the pointer and its tooltip events.
        for (const char *name :
             {"space-cleaning-scan-status", "space-cleaning-scan-progress", "space-cleaning-scan-checked",
              "space-cleaning-scan-candidates", "space-cleaning-scan-bytes", "space-cleaning-scan-scopes",
              "space-cleaning-scan-activity", "space-cleaning-scan-directory", "space-cleaning-scan-recent-paths"}) {
            auto *marker = new QWidget(this);
            marker->setObjectName(QString::fromUtf8(name));
            marker->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_markers.push_back(marker);
        }
    }

    // Gives null for a name that is not in the constructor's list. paintEvent and paintRing check
    // for that, but arrange() uses the result directly, so the names it asks for must stay in the
    // list.
    QWidget *marker(const char *name) const
    {
        for (QWidget *widget : m_markers)
            if (widget->objectName() == QLatin1String(name))
                return widget;
        return nullptr;
    }

    // Adds up the column from top to bottom: heading 38, ring 182 (174 with 4 above and below),
    // counters, note, and gaps of 16 between them. The counters therefore start at 14 + 38 + 16 +
    // 182 + 16 = 266, the same y that paintEvent reaches from the ring's bottom.
    double statusHeight(double width) const
    {
        return kPadding + 38 + 16 + 182 + 16 + counterBlock() + 16 +
               Paint::wrappedHeight(kNote, Paint::font(11), width - 2 * kPadding) + kPadding;
    }
    // After the card come a gap, the 16-point header of the recent paths, another gap, the list of
    // 216, a gap, the scope line and, 7 below it, the explanation. The list has a fixed height, so
    // the body does not grow or shrink as paths arrive.
    double activityHeight(double width) const
    {
        return kPadding + directoryCardHeight(width) + 16 + 16 + 16 + 216 + 16 +
               QFontMetricsF(Paint::font(11)).height() + 7 +
               Paint::wrappedHeight(kExplanation, Paint::font(11), width - 2 * kPadding) + kPadding;
    }
    // Four counter rows with three gaps of 12 between them; a font height of 15 gives 60 + 36 =
    // 96.
    static double counterBlock() { return 4 * QFontMetricsF(Paint::font(12)).height() + 3 * 12; }
    double directoryCardHeight(double width) const
    {
        const double inner = width - 2 * kPadding - 28;
        // Turns the wrapped height into a number of lines and caps it at 2, the limit that
        // painting also sets, so a very long directory cannot stretch the card.
        const double directory = std::min(2.0, std::ceil(Paint::wrappedHeight(directoryText(), Paint::font(11), inner) /
                                                         QFontMetricsF(Paint::font(11)).height())) *
                                 QFontMetricsF(Paint::font(11)).height();
        // The fixed parts add up to 76, to which the directory's and the item's lines are added.
        // With lines of 14, one directory line gives 104 and is raised to 112, while two give 118.
        return std::max(112.0, 14 + 20 + 10 + directory + 5 + QFontMetricsF(Paint::font(11)).height() + 10 + 3 + 14);
    }
    // The words for an empty directory are measured, painted and spoken like a real one, so the
    // callers need no case of their own.
    QString directoryText() const
    {
        const std::string &directory = m_view.m_model.scan().scanDirectory();
        return directory.empty() ? QStringLiteral("正在确认可访问的目录…") : QString::fromStdString(directory);
    }

    /// Lays the columns out for the page width; answers the body's height.
    double arrange(double width, const SpaceCleaningScanLayout &layout)
    {
        // The widths must be set before the heights, because the texts wrap to them; the
        // rectangles therefore start with height 0. The taller column or the layout's minimum then
        // sets one height for both, and the separator between them runs the full length.
        if (layout.twoColumns) {
            m_status = QRectF(0, 0, layout.statusWidth, 0);
            m_activity = QRectF(layout.statusWidth, 0, width - layout.statusWidth, 0);
            const double height = std::max(
                {layout.columnMinimumHeight, statusHeight(m_status.width()), activityHeight(m_activity.width())});
            m_status.setHeight(height);
            m_activity.setHeight(height);
        } else {
            m_status = QRectF(0, 0, width, statusHeight(width));
            // The extra 1 leaves room for the separator that paintEvent draws at the status
            // column's bottom.
            m_activity = QRectF(0, m_status.bottom() + 1, width, activityHeight(width));
        }
        m_twoColumns = layout.twoColumns;
        const double cardWidth = m_activity.width() - 2 * kPadding;
        m_card = QRectF(m_activity.left() + kPadding, m_activity.top() + kPadding, cardWidth,
                        directoryCardHeight(m_activity.width()));
        // The track is a real widget over the painted card: 3 high, 14 above the card's bottom
        // edge and 14 in from its sides. It is a child of the body, so the card's coordinates fit
        // it as they are.
        m_view.m_track->setGeometry(
            QRectF(m_card.left() + 14, m_card.bottom() - 14 - 3, cardWidth - 28, 3).toAlignedRect());
        // Keeps the track in front of the markers that cover the same area.
        m_view.m_track->raise();
        // Centred by half its size of 174. In a column that starts at 0 it runs from 14 + 38 + 16
        // + 4 = 72 to 246.
        m_ring = QRectF(m_status.center().x() - 87, m_status.top() + kPadding + 38 + 16 + 4, 174, 174);
        // Starts below the header, which has a gap of 16 above it and below it. Four rows of 52
        // with three separators take 211 of the 216.
        m_list = QRectF(m_activity.left() + kPadding, m_card.bottom() + 16 + 16 + 16, cardWidth, 216);
        // The counters' markers are not placed here but in paintEvent, which works out their rows.
        marker("space-cleaning-scan-status")->setGeometry(m_status.toAlignedRect());
        marker("space-cleaning-scan-activity")->setGeometry(m_activity.toAlignedRect());
        marker("space-cleaning-scan-progress")->setGeometry(m_ring.toAlignedRect());
        marker("space-cleaning-scan-directory")->setGeometry(m_card.toAlignedRect());
        marker("space-cleaning-scan-recent-paths")->setGeometry(m_list.toAlignedRect());
        // Has to come last, since it reads the rectangles set above.
        placeElements();
        return std::max(m_status.bottom(), m_activity.bottom());
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        auto *help = static_cast<QHelpEvent *>(event);
        // Positions in the event are in the body's own coordinates, as are the help rectangles, so
        // scrolling needs no correction.
        if (const QString text = m_elements.helpAt(help->pos()); !text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, this);
        } else {
            QToolTip::hideText();
            // With nothing to show, an ignored tooltip event can still pass on to the parent
            // widget.
            event->ignore();
        }
        return true;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const SpaceCleaningModel &model = m_view.m_model;
        // Side by side the line stands on the activity column's left edge; stacked it lies in the
        // 1-point gap between the columns, inset at both ends.
        if (m_twoColumns)
            painter.fillRect(QRectF(m_activity.left(), m_activity.top(), 1, m_activity.height()), palette.separator());
        else
            painter.fillRect(QRectF(kPadding, m_status.bottom(), width() - 2 * kPadding, 1), palette.separator());

        // Status column.
        const double sx = m_status.left() + kPadding;
        const double sw = m_status.width() - 2 * kPadding;
        double y = m_status.top() + kPadding;
        const QFont titleFont = Paint::font(15, QFont::Medium);
        const QFont small = Paint::font(11);
        const double titleHeight = QFontMetricsF(titleFont).height();
        Paint::line(painter, QRectF(sx, y, sw, titleHeight), m_view.titleText(), titleFont, palette.ink());
        const QString subtitle = scanSubtitle(model);
        Paint::line(painter, QRectF(sx, y + titleHeight + 5, sw, QFontMetricsF(small).height()), subtitle, small,
                    palette.secondaryText());
        paintRing(painter, palette);

        // Leaves the ring's 4-point margin and a gap of 16. placeElements() starts from the same
        // sum to find the note.
        y = m_ring.bottom() + 4 + 16;
        const QFont label = Paint::font(11);
        const QFont value = Paint::font(12, QFont::Medium, true);
        const double rowHeight = QFontMetricsF(value).height();
        // While the number of scopes is below 1 there is no total to count against, so words
        // replace a figure such as "0 / 0".
        const QString scopes = model.scan().scanTotalScopes() < 1
                                   ? QStringLiteral("正在确认范围")
                                   : QString::number(model.scan().scanCompletedScopes()) + QStringLiteral(" / ") +
                                         QString::number(model.scan().scanTotalScopes());
        // Each entry ties the title, the shown text and the marker's name together, so the marker
        // speaks what its row shows.
        const std::array<std::tuple<const char *, QString, const char *>, 4> counters{{
            {"已检查项目", SpaceCleaningScanView::groupedCount(model.scan().checkedCount()),
             "space-cleaning-scan-checked"},
            {"已记录候选", SpaceCleaningScanView::groupedCount(model.scan().scanRecordedCandidates()),
             "space-cleaning-scan-candidates"},
            {"候选文件大小", SpaceCleaningFormat::bytes(model.scan().scanLogicalBytes()), "space-cleaning-scan-bytes"},
            {"已完成范围", scopes, "space-cleaning-scan-scopes"},
        }};
        for (const auto &[title, text, identifier] : counters) {
            const QRectF row(sx, y, sw, rowHeight);
            Paint::line(painter, row, QString::fromUtf8(title), label, palette.text());
            Paint::line(painter, row, text, value, palette.ink(), Qt::AlignRight | Qt::AlignVCenter);
            // The row's rectangle is known only at this point, so the marker's place, name and
            // value are renewed with the paint.
            if (QWidget *marker = this->marker(identifier)) {
                marker->setGeometry(row.toAlignedRect());
                marker->setAccessibleName(QString::fromUtf8(title));
                WorkbenchAccessibleChoice::setValue(marker, text);
            }
            y += rowHeight + 12;
        }
        // The loop has already added 12 after the last row; the difference brings the gap before
        // the note to 16.
        y += 16 - 12;
        Paint::wrapped(painter, QRectF(sx, y, sw, 200), kNote, small, palette.secondaryText());

        // Activity column: the directory card.
        Paint::roundedFill(painter, m_card, 10, palette.accentWash());
        double cy = m_card.top() + 14;
        const double cx = m_card.left() + 14;
        const double cw = m_card.width() - 28;
        Paint::symbol(painter, QPointF(cx + 9, cy + 10), 17, QStringLiteral("folder.badge.magnifyingglass"),
                      palette.accent());
        const bool discovering = model.scan().scanPhase() == SpaceCleaningScanPhase::discovering;
        Paint::line(painter, QRectF(cx + 26, cy, cw - 26, 20),
                    discovering ? QStringLiteral("正在检查") : QStringLiteral("正在核验"),
                    Paint::font(12, QFont::Medium), palette.ink());
        // The count needs a known total and a phase past discovery; the check also guards the
        // dereference below. It shares the title's line at the right, for example "120 / 500 项".
        if (!discovering && model.scan().scanTotalItems())
            Paint::line(painter, QRectF(cx, cy, cw, 20),
                        SpaceCleaningScanView::groupedCount(model.scan().scanCompletedItems()) + QStringLiteral(" / ") +
                            SpaceCleaningScanView::groupedCount(*model.scan().scanTotalItems()) + QStringLiteral(" 项"),
                        Paint::font(11, QFont::Normal, true), palette.secondaryText(),
                        Qt::AlignRight | Qt::AlignVCenter);
        cy += 20 + 10;
        const QFont mono = scanMonoFont();
        // Limited to two lines. The returned height moves the item's line down, so it follows
        // directly under one line or two.
        cy += Paint::wrapped(painter, QRectF(cx, cy, cw, 40), directoryText(), mono, palette.text(), 2, 0, true);
        cy += 5;
        const QString item = model.scan().scanItem().empty() ? QStringLiteral("等待目录返回")
                                                             : QString::fromStdString(model.scan().scanItem());
        Paint::line(painter, QRectF(cx, cy, cw, QFontMetricsF(small).height()), item, small, palette.secondaryText(),
                    Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);

        // Recent paths.
        double ry = m_card.bottom() + 16;
        Paint::line(painter, QRectF(m_list.left(), ry, m_list.width(), 16), QStringLiteral("最近检查的路径"),
                    Paint::font(12, QFont::Medium), palette.ink());
        Paint::line(painter, QRectF(m_list.left(), ry, m_list.width(), 16), QStringLiteral("实时采样"), small,
                    palette.secondaryText(), Qt::AlignRight | Qt::AlignVCenter);
        ry = m_list.top();
        const std::vector<std::string> &paths = model.scan().scanRecentPaths();
        // The placeholder is built around the list's centre; with no paths the loop below does
        // nothing, so the two do not mix.
        if (paths.empty()) {
            const double centre = m_list.center().y();
            Paint::symbol(painter, QPointF(m_list.center().x(), centre - 30), 28,
                          QStringLiteral("folder.badge.magnifyingglass"), palette.secondaryText());
            Paint::line(painter, QRectF(m_list.left(), centre, m_list.width(), 18), QStringLiteral("正在读取扫描范围"),
                        Paint::font(12), palette.secondaryText(), Qt::AlignCenter);
            Paint::line(painter, QRectF(m_list.left(), centre + 24, m_list.width(), 16),
                        QStringLiteral("开始检查后，这里显示最近读取的位置"), small, palette.secondaryText(),
                        Qt::AlignCenter);
        }
        for (std::size_t index = 0; index < paths.size(); ++index) {
            // The separator belongs between rows, not above the first. It adds 1 to the row's 52,
            // which puts the second row at 53, where SpaceCleaningScanElements::update places its
            // marker.
            if (index > 0) {
                painter.fillRect(QRectF(m_list.left(), ry, m_list.width(), 1), palette.separator());
                ry += 1;
            }
            const QString path = QString::fromStdString(paths[index]);
            const QString name = SpaceCleaningScanElements::recentName(path);
            // The symbol's centre is at 26, half the row's height. The first row alone gets the
            // accent colour.
            Paint::symbol(painter, QPointF(m_list.left() + 11, ry + 26), 18, QStringLiteral("doc.text.magnifyingglass"),
                          index == 0 ? palette.accent() : palette.text());
            const double tx = m_list.left() + 32;
            const double tw = m_list.width() - 32;
            // Eliding in the middle keeps the start and the end of a long name, so its extension
            // stays visible.
            Paint::line(painter, QRectF(tx, ry + 8, tw, 18), name, Paint::font(12), palette.ink(),
                        Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
            Paint::line(painter, QRectF(tx, ry + 28, tw, 16), path, mono, palette.secondaryText(),
                        Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
            ry += SpaceCleaningScanElements::kRowHeight;
        }

        // Explanation.
        double ey = m_list.bottom() + 16;
        Paint::line(painter, QRectF(m_list.left(), ey, m_list.width(), QFontMetricsF(small).height()),
                    QString::fromStdString(model.scan().scopeSummary()), small, palette.text());
        ey += QFontMetricsF(small).height() + 7;
        Paint::wrapped(painter, QRectF(m_list.left(), ey, m_list.width(), 200), kExplanation, small,
                       palette.secondaryText());
    }

private:
    // Works out where paintEvent draws its texts and hands the places and the current texts to the
    // elements. It runs from arrange(), so a changed text reaches them with the next layout, not
    // with a repaint alone.
    void placeElements()
    {
        const SpaceCleaningModel &model = m_view.m_model;
        const QFont small = Paint::font(11);
        const double smallHeight = QFontMetricsF(small).height();
        const double sx = m_status.left() + kPadding;
        const double sw = m_status.width() - 2 * kPadding;
        SpaceCleaningScanElements::Places places;
        places.heading = QRectF(sx, m_status.top() + kPadding, sw,
                                QFontMetricsF(Paint::font(15, QFont::Medium)).height() + 5 + smallHeight);
        const double counterRow = QFontMetricsF(Paint::font(12, QFont::Medium, true)).height() + 12;
        // Each counter row carries its gap of 12, so four rows of height 15 take 4 * 27 = 108;
        // adding 16 - 12 then gives the same gap before the note as in paintEvent.
        places.note =
            QRectF(sx, m_ring.bottom() + 4 + 16 + 4 * counterRow + 16 - 12, sw, Paint::wrappedHeight(kNote, small, sw));
        const double cw = m_card.width() - 28;
        places.directoryLine = QRectF(m_card.left() + 14, m_card.top() + 14 + 20 + 10, cw,
                                      Paint::wrappedHeight(directoryText(), scanMonoFont(), cw, 2));
        // Extends the directory line by the gap of 5 and the item's line, as one marker speaks
        // both. The help stays on the directory line alone.
        places.place = places.directoryLine.adjusted(0, 0, 0, 5 + smallHeight);
        places.pathsHeader = QRectF(m_list.left(), m_card.bottom() + 16, m_list.width(), 16);
        places.list = m_list;
        places.explanation = QRectF(m_list.left(), m_list.bottom() + 16, m_list.width(),
                                    smallHeight + 7 + Paint::wrappedHeight(kExplanation, small, m_list.width()));
        SpaceCleaningScanElements::Texts texts;
        texts.title = m_view.titleText();
        texts.subtitle = scanSubtitle(model);
        texts.directory = directoryText();
        // Takes the raw directory and not directoryText(), so it is empty while none is known and
        // the waiting words get no tooltip.
        texts.directoryHelp = QString::fromStdString(model.scan().scanDirectory());
        texts.item = model.scan().scanItem().empty() ? QStringLiteral("等待目录返回")
                                                     : QString::fromStdString(model.scan().scanItem());
        texts.scopeSummary = QString::fromStdString(model.scan().scopeSummary());
        for (const std::string &path : model.scan().scanRecentPaths())
            texts.recentPaths.push_back(QString::fromStdString(path));
        m_elements.update(texts, places);
    }

    // Draws a pale base circle, then either the share that is done or, while no percentage is
    // available, a dashed circle with words.
    void paintRing(QPainter &painter, const ThemePalette &palette)
    {
        // The inset is a margin of 8 plus half the pen's 7, since a stroke is centred on its path.
        // The circle drawn is 174 - 23 = 151 wide.
        const QRectF ring = m_ring.adjusted(8 + 3.5, 8 + 3.5, -8 - 3.5, -8 - 3.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.selectedFill(), 7, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawEllipse(ring);
        const std::optional<QString> percent = m_view.ringPercentText();
        const QPointF centre = ring.center();
        if (percent) {
            const double fraction = m_view.m_model.scan().scanFraction().value_or(0);
            painter.setPen(QPen(palette.accent(), 7, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree from three o'clock, and a negative
            // span runs clockwise. The arc thus starts at the top, and a fraction of 0.25 gives a
            // span of -1440, a quarter turn. At 0 no arc is drawn.
            if (fraction > 0)
                painter.drawArc(ring, 90 * 16, -int(std::round(fraction * 360 * 16)));
            const QFont big = Paint::font(30, QFont::Normal, true);
            const double bigHeight = QFontMetricsF(big).height();
            const double smallHeight = QFontMetricsF(Paint::font(11)).height();
            const double top = centre.y() - (bigHeight + 7 + smallHeight) / 2;
            Paint::line(painter, QRectF(ring.left(), top, ring.width(), bigHeight), *percent, big, palette.ink(),
                        Qt::AlignCenter);
            Paint::line(painter, QRectF(ring.left(), top + bigHeight + 7, ring.width(), smallHeight),
                        QStringLiteral("项目核验进度"), Paint::font(11), palette.secondaryText(), Qt::AlignCenter);
        } else {
            QPen dashed(Paint::withOpacity(palette.accent(), 0.55), 3, Qt::CustomDashLine, Qt::RoundCap);
            // Dash lengths are in units of the pen's width, so dividing by 3 makes dashes of 2
            // points with gaps of 9.
            dashed.setDashPattern({2.0 / 3, 9.0 / 3});
            painter.setPen(dashed);
            painter.drawEllipse(ring);
            const bool finished = m_view.m_model.scan().scanPhase() == SpaceCleaningScanPhase::finished;
            const double titleHeight = QFontMetricsF(Paint::font(15, QFont::Medium)).height();
            const double smallHeight = QFontMetricsF(Paint::font(11)).height();
            // The symbol, title and small line are centred as one block. The title starts at top +
            // 35, which is the symbol's 28 and the gap of 7.
            const double top = centre.y() - (28 + 7 + titleHeight + 7 + smallHeight) / 2;
            Paint::symbol(painter, QPointF(centre.x(), top + 14), 28, QStringLiteral("viewfinder"), palette.accent());
            Paint::line(painter, QRectF(ring.left(), top + 35, ring.width(), titleHeight),
                        finished ? QStringLiteral("汇总中") : QStringLiteral("发现中"), Paint::font(15, QFont::Medium),
                        palette.ink(), Qt::AlignCenter);
            Paint::line(painter, QRectF(ring.left(), top + 35 + titleHeight + 7, ring.width(), smallHeight),
                        finished ? QStringLiteral("正在归类结果") : QStringLiteral("总量尚未确定"), Paint::font(11),
                        palette.secondaryText(), Qt::AlignCenter);
        }
        if (QWidget *marker = this->marker("space-cleaning-scan-progress")) {
            // The marker's value is set with the paint, so it changes together with the ring on
            // screen.
            marker->setAccessibleName(QStringLiteral("扫描进度"));
            WorkbenchAccessibleChoice::setValue(marker, m_view.ringValueText());
        }
    }

    // The body reads the model, the track and the ring's texts through the view, so it must not be
    // used after the view is gone.
    SpaceCleaningScanView &m_view;
    SpaceCleaningScanElements m_elements;
    std::vector<QWidget *> m_markers;
    QRectF m_status, m_activity, m_card, m_ring, m_list;
    bool m_twoColumns = false;
};

SpaceCleaningScanView::SpaceCleaningScanView(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    m_surface = new SpaceCleaningSurface(true, this);
    m_surface->setObjectName(QStringLiteral("space-cleaning-scan"));
    auto *phases = new SpaceCleaningScanPhases(model, m_surface);
    m_phases = phases;
    m_surface->contentLayout()->addWidget(phases);
    m_surface->contentLayout()->addWidget(new SpaceCleaningScanRule(0, m_surface));
    // Made before the body, which positions it in arrange(), and then moved into the body so that
    // it scrolls along with the card it belongs to.
    m_track = new SpaceCleaningProgressTrack;
    auto *body = new SpaceCleaningScanBody(*this, nullptr);
    m_track->setParent(body);
    m_body = body;
    m_scroll = new WorkbenchScrollView(body, Qt::Vertical, true, m_surface);
    m_scroll->setObjectName(QStringLiteral("space-cleaning-scan-scroll"));
    // The body's size is set in layoutPage(); a resizable widget would instead be fitted to the
    // viewport.
    m_scroll->setWidgetResizable(false);
    // Not a stop of its own: the page's one control, 停止扫描, stands below it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The stretch gives the scroll view the height left over by the fixed rows, so the stop button
    // stays in place however long the body is.
    m_surface->contentLayout()->addWidget(m_scroll, 1);
    m_surface->contentLayout()->addWidget(new SpaceCleaningScanRule(14, m_surface));
    m_stop = new WBButton(QStringLiteral("停止扫描"), WBButtonStyle());
    m_stop->setObjectName(QStringLiteral("space-cleaning-cancel-scan"));
    m_stop->setAccessibleName(QStringLiteral("停止扫描"));
    // The click only asks the model to cancel. Nothing on the page changes here; it shows the
    // model's state at the next synchronize().
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_model.scan().cancelScan(); });
    m_actions = new SpaceCleaningScanActions(m_stop, m_surface);
    m_surface->contentLayout()->addWidget(m_actions);
    // Comes last because it uses the track, the phase row, the body and the surface.
    synchronize();
}

QString SpaceCleaningScanView::groupedCount(long long count, const QLocale &locale)
{
    // The C locale leaves its grouping out unless asked.
    QLocale grouped = locale;
    // Clearing the flag keeps the locale's other number options. With the C locale 1234567 becomes
    // "1,234,567".
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(count);
}

// During discovery a fraction does not count even if the model has one, as the total may still
// grow. Later phases need the fraction to be present as well.
bool SpaceCleaningScanView::totalKnown() const
{
    return m_model.scan().scanPhase() != SpaceCleaningScanPhase::discovering &&
           m_model.scan().scanFraction().has_value();
}

std::optional<QString> SpaceCleaningScanView::ringPercentText() const
{
    if (!totalKnown())
        return std::nullopt;
    // totalKnown() has made sure that the fraction exists, so it can be dereferenced. It is turned
    // into a percentage first: 0.42 is passed on as 42.0.
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(*m_model.scan().scanFraction() * 100.0));
}

// The ring in words for assistive tools. A known percentage comes first even in the finished
// phase; the phase decides the words only when there is none.
QString SpaceCleaningScanView::ringValueText() const
{
    if (const std::optional<QString> percent = ringPercentText())
        return *percent + QStringLiteral("，项目核验进度");
    return m_model.scan().scanPhase() == SpaceCleaningScanPhase::finished
               ? QStringLiteral("正在整理结果")
               : QStringLiteral("正在发现项目，总量尚未确定");
}

QString SpaceCleaningScanView::titleText() const
{
    switch (m_model.scan().scanPhase()) {
    case SpaceCleaningScanPhase::discovering:
        return QStringLiteral("正在发现项目");
    case SpaceCleaningScanPhase::verifying:
        return QStringLiteral("正在核验文件");
    case SpaceCleaningScanPhase::finished:
        return QStringLiteral("正在整理结果");
    }
    // Reached only by a value outside the three phases. Without a default case, compilers can warn
    // when the enum gains a phase that has no title here.
    return {};
}

// The given size takes precedence over the widget's own from now on. Negative values become 0, and
// a width of 0 brings the widget's own size back.
void SpaceCleaningScanView::setPageSize(double width, double height)
{
    m_width = std::max(0.0, width);
    m_height = std::max(0.0, height);
    layoutPage();
}

// To be called after the model has changed. The layout is redone along with the repaint because a
// new directory may wrap to another number of lines and change the card's height.
void SpaceCleaningScanView::synchronize()
{
    const bool discovering = m_model.scan().scanPhase() == SpaceCleaningScanPhase::discovering;
    // No fraction is passed during discovery, even if the model has one, in line with
    // totalKnown().
    m_track->setFraction(discovering ? std::nullopt : m_model.scan().scanFraction());
    m_track->setActive(m_model.shouldAnimate());
    // The cast holds because the constructor stores nothing but a SpaceCleaningScanPhases in
    // m_phases.
    static_cast<SpaceCleaningScanPhases *>(m_phases)->refresh();
    m_body->update();
    layoutPage();
}

void SpaceCleaningScanView::resizeEvent(QResizeEvent *)
{
    layoutPage();
}

void SpaceCleaningScanView::layoutPage()
{
    // The width decides for both values, so a set size is used as a pair: with a width given, a
    // height of 0 is taken as it is and not replaced by the widget's own.
    const double width = m_width > 0 ? m_width : this->width();
    const double height = m_width > 0 ? m_height : this->height();
    m_metrics = SpaceCleaningScanLayout::make(width, height);
    m_surface->setGeometry(0, 0, int(width), int(height));
    auto *body = static_cast<SpaceCleaningScanBody *>(m_body);
    // The body must be arranged before it is sized, since its height results from the wrapped
    // texts. Rounding up, 612.3 to 613, keeps the last line from being cut.
    const double bodyHeight = body->arrange(width, m_metrics);
    body->setFixedSize(int(width), int(std::ceil(bodyHeight)));
}

} // namespace QuorvelDarireri
