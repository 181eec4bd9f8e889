/*
 * Draws the start widgets of the cleaning page by hand and gives them the text a screen reader
 * gets. Each setter stores its state, refreshes the accessible text that depends on it and asks
 * for a repaint; paintEvent then reads the stored state. Sizes come from measured text, so the
 * fonts and offsets in the measuring functions have to match those used for painting. In the
 * results card, parts() is the shared geometry: setFigures and a resize both reach it through
 * placeMarkers, and paintEvent calls it again. Clicks change nothing here; owners listen to
 * removeRequested or to the buttons themselves.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeSections.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFirstFit.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

// ----- scope choice -----

SpaceCleaningScopeChoiceButton::SpaceCleaningScopeChoiceButton(const QString &title, const QString &identifier,
                                                               QWidget *parent)
    : ClickableButton(title, parent)
{
    setObjectName(identifier);
    setAccessibleName(title);
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    // The spoken value starts out in step with m_selected, which is false; setSelected rewrites
    // both together.
    WorkbenchAccessibleChoice::setValue(this, QStringLiteral("未选择"));
    // Tab reaches the button, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(32);
    // Makes Qt deliver the HoverEnter, HoverMove and HoverLeave events that event() reads beside
    // Enter and Leave.
    setAttribute(Qt::WA_Hover);
}

// Tracks the pointer in m_hovered and passes every event on to the base class, so clicks and keys
// keep working.
bool SpaceCleaningScopeChoiceButton::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool entering = type == QEvent::Enter || type == QEvent::HoverEnter || type == QEvent::HoverMove;
    const bool leaving = type == QEvent::Leave || type == QEvent::HoverLeave;
    // Acts only when the state flips. Enter and HoverEnter can both arrive for one entry, and
    // HoverMove repeats while the pointer moves; without the test each would cause a repaint.
    if ((entering && !m_hovered) || (leaving && m_hovered)) {
        m_hovered = entering;
        update();
    }
    return ClickableButton::event(event);
}

// The only place m_selected changes: a click alone does not move the mark, and choosing one button
// does not clear another. The caller has to update each button of the group.
void SpaceCleaningScopeChoiceButton::setSelected(bool selected)
{
    m_selected = selected;
    WorkbenchAccessibleChoice::setChosen(this, selected);
    WorkbenchAccessibleChoice::setValue(this, selected ? QStringLiteral("已选择") : QStringLiteral("未选择"));
    update();
}

QSize SpaceCleaningScopeChoiceButton::sizeHint() const
{
    // 16 for the mark and 4 for the gap put the title at x = 20, where paintEvent starts it.
    // Rounding up and adding 1 keeps a fractional text width from being cut: a 44.3 wide title
    // gives 65 + 1 = 66, leaving 46 for the text.
    return QSize(int(std::ceil(16 + 4 + SpaceCleaningFirstFit::textWidth(text(), Paint::font(11)))) + 1, 32);
}

void SpaceCleaningScopeChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (!isEnabled())
        painter.setOpacity(0.55);
    // A disabled button can still be under the pointer, so the fill also depends on isEnabled().
    // The half-pixel inset keeps the rounded edge inside the widget.
    if (m_hovered && isEnabled())
        Paint::roundedFill(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, palette.controlFill());
    Paint::symbol(painter, QPointF(8, height() / 2.0), 13,
                  m_selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                  m_selected ? palette.accent() : palette.text());
    Paint::line(painter, QRectF(20, 0, width() - 20, height()), text(), Paint::font(11), palette.ink());
}

// ----- location tile -----

SpaceCleaningLocationTile::SpaceCleaningLocationTile(const QString &name, const QString &parentPath,
                                                     const QString &displayPath, QWidget *parent)
    : QWidget(parent), m_name(name), m_parentPath(parentPath),
      m_remove(WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(24, false), this))
{
    setObjectName(QStringLiteral("space-cleaning-location-") + name);
    setAccessibleName(name);
    setToolTip(displayPath);
    m_remove->setToolTip(QStringLiteral("从扫描范围移除，不会删除文件"));
    m_remove->setAccessibleName(QStringLiteral("移除扫描位置 ") + name);
    // The tile only forwards the click; it neither removes nor hides itself, so whoever owns the
    // scope has to react.
    connect(m_remove, &QAbstractButton::clicked, this, &SpaceCleaningLocationTile::removeRequested);
    setMinimumHeight(58);
}

void SpaceCleaningLocationTile::resizeEvent(QResizeEvent *)
{
    // The 10 and 24 here recur in the text width in paintEvent; change them together or the names
    // run under the button.
    m_remove->setGeometry(width() - 10 - 24, (height() - 24) / 2, 24, 24);
}

void SpaceCleaningLocationTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    Paint::roundedFill(painter, QRectF(rect()), 8, palette.accentWash());
    Paint::symbol(painter, QPointF(10 + 9, height() / 2.0), 17, QStringLiteral("folder"), palette.text());
    const double left = 10 + 18 + 8;
    // Takes off the text's left edge, a gap of 8, the button and its right inset. A tile 200 wide
    // leaves 200 - 36 - 42 = 122, so the text ends at 158 and the button starts at 166. On a very
    // narrow tile the width stops at 0 instead of going negative.
    const double width = std::max(0.0, this->width() - left - 8 - 24 - 10);
    const QFont nameFont = Paint::font(12);
    const QFont pathFont = Paint::font(11);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double pathHeight = QFontMetricsF(pathFont).height();
    // Centres the two lines and the 3 between them as one block: with heights of 15 and 13 in a
    // tile 58 high, the name starts at 13.5.
    const double top = (height() - nameHeight - 3 - pathHeight) / 2;
    Paint::line(painter, QRectF(left, top, width, nameHeight), m_name, nameFont, palette.ink(),
                Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
    Paint::line(painter, QRectF(left, top + nameHeight + 3, width, pathHeight), m_parentPath, pathFont,
                palette.secondaryText(), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
}

// ----- action summary -----

namespace {

// One string, built on first use, for the accessible description, the measuring and the painting,
// so the measured and drawn texts cannot drift apart.
const QString &scanOnlyLine()
{
    static const QString line = QStringLiteral("仅读取信息，扫描后再选择处理");
    return line;
}

} // namespace

SpaceCleaningActionSummary::SpaceCleaningActionSummary(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the height follows from the width, since both texts wrap.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleDescription(scanOnlyLine());
}

void SpaceCleaningActionSummary::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

// The wider of the two unwrapped texts plus the 24 taken by the shield and its gap: texts of 130
// and 165 give 189.
double SpaceCleaningActionSummary::naturalWidth() const
{
    return 16 + 8 +
           std::max(SpaceCleaningFirstFit::textWidth(m_title, Paint::font(12, QFont::Medium)),
                    SpaceCleaningFirstFit::textWidth(scanOnlyLine(), Paint::font(11)));
}

int SpaceCleaningActionSummary::heightForWidth(int width) const
{
    // The same 24 that paintEvent leaves for the shield. The floor of 1 keeps the wrapping width
    // positive when the widget is narrower than that.
    const double textWidth = std::max(1.0, width - 24.0);
    return int(std::ceil(Paint::wrappedHeight(m_title, Paint::font(12, QFont::Medium), textWidth) + 2 +
                         Paint::wrappedHeight(scanOnlyLine(), Paint::font(11), textWidth)));
}

void SpaceCleaningActionSummary::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    Paint::symbol(painter, QPointF(8, height() / 2.0), 14, QStringLiteral("checkmark.shield"), palette.accent());
    const double textWidth = std::max(1.0, width() - 24.0);
    const QFont titleFont = Paint::font(12, QFont::Medium);
    const double total = heightForWidth(width());
    // Spare height is split evenly above and below the block; if the widget is shorter than the
    // block, y turns negative and the overflow is split the same way.
    double y = (height() - total) / 2;
    // The height returned for the wrapped title, plus 2, places the second text, so a title of two
    // lines pushes it down. heightForWidth adds up the same terms.
    y += Paint::wrapped(painter, QRectF(24, y, textWidth, height()), m_title, titleFont, palette.ink()) + 2;
    Paint::wrapped(painter, QRectF(24, y, textWidth, height()), scanOnlyLine(), Paint::font(11),
                   palette.secondaryText());
}

// ----- previous results -----

SpaceCleaningPreviousResultsCard::SpaceCleaningPreviousResultsCard(QWidget *parent)
    : QWidget(parent), m_open(new WBButton(QStringLiteral("查看扫描结果"), WBButtonStyle(), this))
{
    setObjectName(QStringLiteral("space-cleaning-previous-results"));
    m_open->setLabel({QStringLiteral("查看扫描结果"), QStringLiteral("arrow.right"), {}, {}});
    m_open->setObjectName(QStringLiteral("space-cleaning-previous-results-open"));
    m_open->setAccessibleName(QStringLiteral("查看扫描结果"));
    // Child order is reading order here, so a new marker has to be created where its text should
    // be heard. The button was created before the markers, in the initializer list, and raise()
    // below moves it to the end.
    m_titleMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-previous-results-title"), this);
    m_titleMarker->setText(QStringLiteral("继续上次的整理"));
    m_dateMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-previous-results-date"), this);
    m_stateMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-previous-results-state"), this);
    m_recommendedMarker =
        new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-previous-results-recommended"), this);
    m_otherMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-previous-results-other"), this);
    // The texts are read in the order they are drawn, before the button.
    m_open->raise();
    setFixedHeight(kHeight);
}

namespace {

// Used for measuring, for the marker and for painting, which keeps the spoken and drawn state the
// same.
QString stateText(bool requiresRescan)
{
    return requiresRescan ? QStringLiteral("部分结果 · 需重新扫描") : QStringLiteral("结果与选择已保留");
}

// Builds, for example, "建议整理 · 3 项" from the title and a count of 3.
QString figureCaption(const QString &title, int count)
{
    return title + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" 项");
}

} // namespace

void SpaceCleaningPreviousResultsCard::setFigures(const Figures &figures)
{
    m_figures = figures;
    // New figures change the text widths and rows even when the card keeps its size, so the layout
    // is run by hand. Passing null works because resizeEvent ignores its argument; it must not
    // start reading the event.
    resizeEvent(nullptr);
    update();
}

// Computes the places afresh from the current width and m_figures, without caching, so a marker
// and its drawn text agree as long as placeMarkers runs after each change.
SpaceCleaningPreviousResultsCard::Parts SpaceCleaningPreviousResultsCard::parts() const
{
    Parts parts;
    const double inner = width() - 28;
    const QFont heading = Paint::font(13, QFont::Medium);
    const QFont small = Paint::font(11);
    const QFont bytesFont = Paint::font(13, QFont::Medium, true);
    const double headingHeight = QFontMetricsF(heading).height();
    const double smallHeight = QFontMetricsF(small).height();
    const double bytesHeight = QFontMetricsF(bytesFont).height();
    parts.title = QRectF(14 + 19, 14, inner - 19, headingHeight);
    const double stateWidth =
        std::min(inner, SpaceCleaningFirstFit::textWidth(stateText(m_figures.requiresRescan), small));
    // Right-aligned to the inner edge: in a card 500 wide, a state text of 130 runs from 356 to
    // 486. It shares the row with the title, whose rectangle also reaches 486.
    parts.state = QRectF(14 + inner - stateWidth, 14, stateWidth, headingHeight);
    double y = 14 + headingHeight;
    // Without a date line its row takes no space and parts.dateLine stays a null rectangle, while
    // the rows below move up.
    if (!m_figures.dateLine.isEmpty()) {
        y += 4;
        parts.dateLine = QRectF(14, y, inner - 160, smallHeight);
        y += smallHeight;
    }
    // 10 above the separator, 1 for the line and 12 below it. With a heading of 16 and small text
    // of 13, the figures start at 70 with a date line and at 53 without.
    y += 10 + 1 + 12;
    const auto figureWidth = [&](std::uint64_t bytes, const QString &caption) {
        return 28 + std::max(SpaceCleaningFirstFit::textWidth(SpaceCleaningFormat::bytes(bytes), bytesFont),
                             SpaceCleaningFirstFit::textWidth(caption, small));
    };
    const double figureHeight = bytesHeight + 3 + smallHeight;
    const double first =
        figureWidth(m_figures.recommendedBytes, figureCaption(QStringLiteral("建议整理"), m_figures.recommendedCount));
    parts.recommended = QRectF(14, y, first, figureHeight);
    // The second figure starts 24 after the first one's measured width, so longer recommended
    // totals push it right: a first width of 118 puts it at 14 + 118 + 24 = 156.
    parts.other =
        QRectF(14 + first + 24, y,
               figureWidth(m_figures.otherBytes, figureCaption(QStringLiteral("其他可复核项目"), m_figures.otherCount)),
               figureHeight);
    return parts;
}

// The caption becomes the marker's text and the byte total its value. Texts are set again on each
// call because setFigures also arrives here, through resizeEvent.
void SpaceCleaningPreviousResultsCard::placeMarkers()
{
    const Parts where = parts();
    m_titleMarker->place(where.title);
    m_dateMarker->setText(m_figures.dateLine);
    m_dateMarker->place(where.dateLine);
    m_stateMarker->setText(stateText(m_figures.requiresRescan));
    m_stateMarker->place(where.state);
    m_recommendedMarker->setText(figureCaption(QStringLiteral("建议整理"), m_figures.recommendedCount));
    WorkbenchAccessibleChoice::setValue(m_recommendedMarker, SpaceCleaningFormat::bytes(m_figures.recommendedBytes));
    m_recommendedMarker->place(where.recommended);
    m_otherMarker->setText(figureCaption(QStringLiteral("其他可复核项目"), m_figures.otherCount));
    WorkbenchAccessibleChoice::setValue(m_otherMarker, SpaceCleaningFormat::bytes(m_figures.otherBytes));
    m_otherMarker->place(where.other);
}

void SpaceCleaningPreviousResultsCard::resizeEvent(QResizeEvent *)
{
    const QSize button = m_open->sizeHint();
    m_open->setGeometry(width() - 14 - button.width(), height() - 14 - button.height(), button.width(),
                        button.height());
    placeMarkers();
}

void SpaceCleaningPreviousResultsCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15)
        .paint(painter, QRectF(rect()), palette, QRectF(event->rect()));
    const Parts where = parts();
    const QFont heading = Paint::font(13, QFont::Medium);
    const QFont small = Paint::font(11);
    Paint::symbol(painter, QPointF(14 + 7, where.title.center().y()), 13, QStringLiteral("clock.arrow.circlepath"),
                  palette.ink());
    Paint::line(painter, where.title, QStringLiteral("继续上次的整理"), heading, palette.ink());
    // Drawn across the whole row and aligned right, which ends at the same edge as where.state;
    // that narrower rectangle serves the marker.
    Paint::line(painter, QRectF(14, where.title.top(), width() - 28, where.title.height()),
                stateText(m_figures.requiresRescan), small,
                m_figures.requiresRescan ? palette.warning() : palette.accent(), Qt::AlignRight | Qt::AlignVCenter);
    if (!m_figures.dateLine.isEmpty())
        Paint::line(painter, where.dateLine, m_figures.dateLine, small, palette.secondaryText());
    // Steps back from the figures over the 12 and the 1 that parts() added, so the line follows
    // when the date row is absent: figures at 70 put it at 57.
    painter.fillRect(QRectF(14, where.recommended.top() - 12 - 1, width() - 28, 1), palette.separator());

    // Takes only the top left corner from parts(). The text offset of 28 and the gap of 3 repeat
    // the numbers there and have to change with them, or the markers no longer cover the drawn
    // text.
    auto figure = [&](const QRectF &place, const QString &symbol, std::uint64_t bytes, const QString &caption) {
        const double y = place.top();
        Paint::symbol(painter, QPointF(place.left() + 9.5, y + 16), 19, symbol, palette.accent());
        const QFont bytesFont = Paint::font(13, QFont::Medium, true);
        Paint::line(painter, QRectF(place.left() + 28, y, 200, QFontMetricsF(bytesFont).height()),
                    SpaceCleaningFormat::bytes(bytes), bytesFont, palette.ink());
        Paint::line(
            painter,
            QRectF(place.left() + 28, y + QFontMetricsF(bytesFont).height() + 3, 240, QFontMetricsF(small).height()),
            caption, small, palette.secondaryText());
    };
    figure(where.recommended, QStringLiteral("sparkles"), m_figures.recommendedBytes,
           figureCaption(QStringLiteral("建议整理"), m_figures.recommendedCount));
    figure(where.other, QStringLiteral("doc.on.doc"), m_figures.otherBytes,
           figureCaption(QStringLiteral("其他可复核项目"), m_figures.otherCount));
}

} // namespace QuorvelDarireri
