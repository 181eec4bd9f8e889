/*
 * Paints a selectable tile for one cleaning scope group and a detail panel describing such a
 * group, with texts taken from the group's facts and the last State given. Each setState stores
 * the State, refreshes the accessible texts, re-places the markers and asks for a repaint. The
 * tile has two transparent buttons over its painting and passes their clicks on as requests.
 * Geometry is computed separately for markers and for painting, from the same numbers, so an
 * offset changed in one place must be changed in its twin.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScopeTile.h"

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFirstFit.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QFontMetricsF>
#include <QPainter>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

namespace {

// Passes the view's length explicitly because a string_view need not end in a null byte.
QString groupText(std::string_view view)
{
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

/// A click area over part of a tile; the tile draws what it covers.
class SpaceCleaningTileHitArea final : public ClickableButton
{
public:
    using ClickableButton::ClickableButton;

protected:
    // Draws nothing until the button has focus, so the tile's own painting stays visible beneath
    // it. A child paints over its parent, so the focus ring lies on top of the tile.
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        Paint::roundedStroke(painter, QRectF(rect()), 10,
                             Paint::withOpacity(WorkbenchEnvironment::paletteOf(this).accent(), 0.6), 2);
    }
};

// An empty list of locations means the group's own locations from its facts. The second loop then
// has nothing to add, so the result is one list or the other and never a mix.
std::vector<QString> groupPaths(CleaningScopeGroup group, const std::vector<std::string> &locations)
{
    std::vector<QString> paths;
    if (locations.empty())
        for (std::string_view path : facts(group).locations)
            paths.push_back(groupText(path));
    for (const std::string &path : locations)
        paths.push_back(QString::fromStdString(path));
    return paths;
}

} // namespace

// Both markers must exist before the closing setState, which reaches them through resizeEvent and
// placePathMarker. Neither click alters m_state here: the tile only signals, and its look changes
// once setState is called with the new state.
SpaceCleaningScopeTile::SpaceCleaningScopeTile(CleaningScopeGroup group, QWidget *parent)
    : QWidget(parent), m_group(group), m_open(new SpaceCleaningTileHitArea(this)),
      m_toggle(new SpaceCleaningTileHitArea(this))
{
    const CleaningScopeGroupFacts &groupFacts = facts(group);
    const QString raw = groupText(groupFacts.rawValue);
    setObjectName(QStringLiteral("space-cleaning-scope-tile-container-") + raw);
    m_open->setObjectName(QStringLiteral("space-cleaning-scope-tile-") + raw);
    // The tile's press shows its group in the detail below; the tile being viewed is the selected one.
    m_open->setAccessibleName(groupText(groupFacts.shortTitle) + QStringLiteral("，查看范围说明"));
    WorkbenchAccessibleChoice::mark(m_open, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    // Tab focus only: a mouse click does not move focus here, so the focus ring follows keyboard
    // use and not every press.
    m_open->setFocusPolicy(Qt::TabFocus);
    m_toggle->setObjectName(QStringLiteral("space-cleaning-scope-toggle-") + raw);
    m_toggle->setAccessibleName(QStringLiteral("扫描") + groupText(groupFacts.shortTitle));
    WorkbenchAccessibleChoice::mark(m_toggle, WorkbenchAccessibleChoice::Kind::onOff);
    m_toggle->setFocusPolicy(Qt::TabFocus);
    m_toggle->hide();
    // The path row is painted by the tile; its element lets assistive technology and the self-checks read it.
    m_pathMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-scope-paths-") + raw, this);
    // So is the subtitle under the title: a screen reader reads it where it stands.
    m_subtitleMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-scope-subtitle-") + raw, this);
    m_subtitleMarker->setText(groupText(groupFacts.subtitle));
    connect(m_open, &QAbstractButton::clicked, this, &SpaceCleaningScopeTile::openRequested);
    connect(m_toggle, &QAbstractButton::clicked, this, &SpaceCleaningScopeTile::toggleRequested);
    setToolTip(QString::fromStdString(locationSummary(group)));
    setState(m_state);
}

// The order matters: the tooltip is set before resizeEvent because placePathMarker copies it into
// the path marker's description. The handler is called directly, with a null event it never reads,
// because a change of custom, stacked or locations moves the parts even when the widget keeps its
// size.
void SpaceCleaningScopeTile::setState(const State &state)
{
    m_state = state;
    WorkbenchAccessibleChoice::setChosen(m_open, state.active);
    WorkbenchAccessibleChoice::setChosen(m_toggle, state.included);
    WorkbenchAccessibleChoice::setValue(m_open, state.active ? QStringLiteral("正在查看") : QStringLiteral("未查看"));
    WorkbenchAccessibleChoice::setValue(m_toggle, state.included ? QStringLiteral("已包含") : QStringLiteral("未包含"));
    m_toggle->setVisible(state.custom);
    setToolTip(
        QString::fromStdString(state.locations.empty() ? locationSummary(m_group) : locationSummary(state.locations)));
    resizeEvent(nullptr);
    update();
}

void SpaceCleaningScopeTile::resizeEvent(QResizeEvent *)
{
    // The toggle takes 32 points and leaves 5 free at the trailing edge. In a custom tile 200
    // wide, the open area covers 0 to 163 and the toggle 163 to 195. paintEvent draws the check
    // symbol in that same rectangle, so the two must move together.
    const int toggleWidth = m_state.custom ? 32 + 5 : 0;
    m_open->setGeometry(0, 0, std::max(0, width() - toggleWidth), height());
    m_toggle->setGeometry(width() - toggleWidth, 0, 32, height());
    placePathMarker();
}

// Runs on every resize as well as on every state change, since the width decides which form of the
// path row fits. The marker therefore reads the same shortened text that is painted, while its
// description carries the tooltip's location summary.
void SpaceCleaningScopeTile::placePathMarker()
{
    m_pathMarker->setText(shownPathRow());
    m_pathMarker->setAccessibleDescription(toolTip());
    m_pathMarker->place(pathRowRect());
    m_subtitleMarker->place(subtitleRect());
}

// Shared by the marker and paintEvent, so the subtitle is read where it is drawn. The whole block
// is centred and the subtitle's offset added. Stacked example: label centre 50, subtitle 15 high
// and path row 15 high give a total of 74, a block top of 13 and a subtitle top of 47.
QRectF SpaceCleaningScopeTile::subtitleRect() const
{
    const QRectF label = labelRect();
    const QFont summaryFont = Paint::font(11);
    const QString summary = groupText(facts(m_group).subtitle);
    if (m_state.stacked) {
        const QRectF pathRow = pathRowRect();
        const double summaryHeight = Paint::wrappedHeight(summary, summaryFont, label.width(), 2);
        const double total = 28 + 6 + summaryHeight + (pathRow.isEmpty() ? 0 : 6 + 4 + pathRow.height());
        return QRectF(label.left(), label.center().y() - total / 2 + 28 + 6, label.width(), summaryHeight);
    }
    // Side by side, the symbol column takes 36 points and a gap of 10. With a title 16 high, a
    // subtitle 14 high and centre 50, the block is 33 high and the subtitle starts at 52.5.
    const double left = label.left() + 36 + 10;
    const double width = std::max(0.0, label.right() - left);
    const double titleHeight = QFontMetricsF(Paint::font(13, QFont::Medium)).height();
    const double summaryHeight = Paint::wrappedHeight(summary, summaryFont, width, 2);
    const double top = label.center().y() - (titleHeight + 3 + summaryHeight) / 2 + titleHeight + 3;
    return QRectF(left, top, width, summaryHeight);
}

// The text area between a leading inset of 12 and either the toggle strip or a trailing inset of
// 12. At width 200 it spans 12 to 188, or 12 to 163 in a custom tile. The width stops at zero in a
// very narrow tile.
QRectF SpaceCleaningScopeTile::labelRect() const
{
    const double trailing = m_state.custom ? 0 : 12;
    const double toggleWidth = m_state.custom ? 32 + 5 : 0;
    return QRectF(12, 0, std::max(0.0, width() - toggleWidth - 12 - trailing), height());
}

// Tries the longest form first and returns the first that fits. Five paths give three, then two,
// then one path, each followed by the total of 5; two paths give both without a total, then one
// with it. If none fits, the first path alone is elided and the total dropped. No paths give an
// empty string.
QString SpaceCleaningScopeTile::pathRowText(const std::vector<QString> &paths, const QFont &font, double width)
{
    const auto n = int(paths.size());
    auto summary = [&](int k) {
        QStringList shown;
        for (int index = 0; index < std::min(k, n); ++index)
            shown << paths[std::size_t(index)];
        QString result = shown.join(QStringLiteral(" · "));
        if (k < n)
            result += QStringLiteral(" 等 ") + QString::number(n) + QStringLiteral(" 处");
        return result;
    };
    std::vector<QString> candidates;
    if (n >= 3)
        candidates.push_back(summary(3));
    if (n >= 2)
        candidates.push_back(summary(2));
    if (n >= 1)
        candidates.push_back(summary(1));
    const QString first = n > 0 ? paths.front() : QString();
    for (const QString &candidate : candidates)
        if (SpaceCleaningFirstFit::textWidth(candidate, font) <= width)
            return candidate;
    return QFontMetricsF(font).elidedText(first, Qt::ElideRight, width);
}

// An empty rectangle means no row, and the callers test for that to leave out its height and
// spacing. The subtitle height is measured again here because subtitleRect calls this method, so
// calling it back would recurse without end.
QRectF SpaceCleaningScopeTile::pathRowRect() const
{
    if (!showsPathRow())
        return {};
    // The stacked label is centred as a whole: header, summary, then the row 4 points below the summary's spacing.
    const QRectF label = labelRect();
    const QFont summaryFont = Paint::font(11);
    const double summaryHeight =
        Paint::wrappedHeight(groupText(facts(m_group).subtitle), summaryFont, label.width(), 2);
    const double rowHeight = QFontMetricsF(summaryFont).height();
    const double total = 28 + 6 + summaryHeight + 6 + 4 + rowHeight;
    const double top = label.center().y() - total / 2 + 28 + 6 + summaryHeight + 6 + 4;
    return QRectF(label.left(), top, label.width(), rowHeight);
}

QString SpaceCleaningScopeTile::shownPathRow() const
{
    if (!showsPathRow())
        return {};
    return pathRowText(groupPaths(m_group, m_state.locations), Paint::font(11), labelRect().width());
}

void SpaceCleaningScopeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // Set before any drawing, so the opacity dims the background, symbols and text alike.
    if (!isEnabled())
        painter.setOpacity(0.55);
    const QRectF bounds(rect());
    Paint::roundedFill(painter, bounds, 10, Paint::withOpacity(palette.accentWash(), m_state.active ? 1.0 : 0.24));
    if (m_state.active)
        Paint::roundedStroke(painter, bounds, 10, Paint::withOpacity(palette.accent(), 0.35));

    const CleaningScopeGroupFacts &groupFacts = facts(m_group);
    const QRectF label = labelRect();
    const QFont titleFont = Paint::font(13, QFont::Medium);
    const QFont summaryFont = Paint::font(11);
    const QString summary = groupText(groupFacts.subtitle);
    const double titleHeight = QFontMetricsF(titleFont).height();
    if (m_state.stacked) {
        const QRectF pathRow = pathRowRect();
        const bool paths = !pathRow.isEmpty();
        const double summaryHeight = Paint::wrappedHeight(summary, summaryFont, label.width(), 2);
        const double total = 28 + 6 + summaryHeight + (paths ? 6 + 4 + pathRow.height() : 0);
        // Top of the centred block, found with the same total as in subtitleRect and pathRowRect.
        // Here it places only the 28-point header; the subtitle and path row come from those
        // methods.
        double y = label.center().y() - total / 2;
        Paint::symbol(painter, QPointF(label.left() + 14, y + 14), 24, groupText(groupFacts.symbolName),
                      palette.accent());
        Paint::line(painter, QRectF(label.left() + 28 + 8, y, label.width() - 36, 28), groupText(groupFacts.shortTitle),
                    titleFont, palette.ink());
        y += 28 + 6;
        Paint::wrapped(painter, subtitleRect(), summary, summaryFont, palette.text(), 2);
        // Eliding is off because pathRowText has already fitted the text to this width.
        if (paths)
            Paint::line(painter, pathRow, shownPathRow(), summaryFont, palette.text(), Qt::AlignLeft | Qt::AlignVCenter,
                        Qt::ElideNone);
    } else {
        Paint::symbol(painter, QPointF(label.left() + 18, label.center().y()), 24, groupText(groupFacts.symbolName),
                      palette.accent());
        const double left = label.left() + 36 + 10;
        const double width = std::max(0.0, label.right() - left);
        const double summaryHeight = Paint::wrappedHeight(summary, summaryFont, width, 2);
        double y = label.center().y() - (titleHeight + 3 + summaryHeight) / 2;
        Paint::line(painter, QRectF(left, y, width, titleHeight), groupText(groupFacts.shortTitle), titleFont,
                    palette.ink());
        Paint::wrapped(painter, subtitleRect(), summary, summaryFont, palette.text(), 2);
    }
    if (m_state.custom) {
        const QRectF toggle(width() - 37, 0, 32, height());
        Paint::symbol(painter, toggle.center(), 17,
                      m_state.included ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                      m_state.included ? palette.accent() : palette.text());
    }
}

// ----- detail -----

SpaceCleaningScopeDetail::SpaceCleaningScopeDetail(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("space-cleaning-scope-detail"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets a parent layout ask heightForWidth, so the panel grows as its text wraps in a narrower
    // space.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_titleMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-scope-detail-title"), this);
    m_inclusionMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-scope-detail-inclusion"), this);
    setState(m_state);
}

// The markers are placed again because new texts have new widths and may change the header between
// one row and two. updateGeometry tells the parent layout that the height needed may differ, which
// a repaint alone would not do.
void SpaceCleaningScopeDetail::setState(const State &state)
{
    m_state = state;
    setAccessibleName(title());
    // What the detail draws under its title, in its order, for a screen reader.
    const QString pathsText = QString::fromStdString(m_state.locations.empty() ? locationSummary(m_state.group)
                                                                               : locationSummary(m_state.locations));
    setAccessibleDescription(QStringList{inclusionText(), pathsText, QStringLiteral("检查内容 ") + inspectionText(),
                                         QStringLiteral("处理提示 ") + groupText(facts(m_state.group).policyNote)}
                                 .join(QStringLiteral("，")));
    m_titleMarker->setText(title());
    m_inclusionMarker->setText(inclusionText());
    placeMarkers();
    updateGeometry();
    update();
}

// Repeats the header geometry of layoutHeight for the two markers, using stacksHeader for the same
// choice of one row or two. Each width is capped at the inner width, so a long text cannot push
// its marker past the panel's inset.
void SpaceCleaningScopeDetail::placeMarkers()
{
    const double left = 2;
    const double inner = std::max(0.0, width() - 4.0);
    const QFont titleFont = Paint::font(12, QFont::Medium);
    const QFont small = Paint::font(11);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double smallHeight = QFontMetricsF(small).height();
    // The title is its symbol and its text; the inclusion text stands under it or at the row's trailing end.
    const double titleWidth = std::min(inner, 19 + QFontMetricsF(titleFont).horizontalAdvance(title()));
    m_titleMarker->place(QRectF(left, 0, titleWidth, titleHeight));
    const double inclusionWidth = std::min(inner, QFontMetricsF(small).horizontalAdvance(inclusionText()));
    if (stacksHeader(width()))
        m_inclusionMarker->place(QRectF(left, titleHeight + 5, inclusionWidth, smallHeight));
    else
        m_inclusionMarker->place(QRectF(left + inner - inclusionWidth, 0, inclusionWidth, titleHeight));
}

void SpaceCleaningScopeDetail::resizeEvent(QResizeEvent *)
{
    placeMarkers();
}

QString SpaceCleaningScopeDetail::title() const
{
    return groupText(facts(m_state.group).shortTitle) + QStringLiteral(" · 范围说明");
}

QString SpaceCleaningScopeDetail::inclusionText() const
{
    return m_state.included ? QStringLiteral("已包含在本次扫描") : QStringLiteral("未包含在本次扫描");
}

QString SpaceCleaningScopeDetail::inspectionText() const
{
    return m_state.sizeDescription.value_or(QString()) + groupText(facts(m_state.group).scanDescription);
}

// Compares the icon, title, a gap of 8 and the inclusion text with the width less 2 points on each
// side. With texts 100 and 90 wide the sum is 219, so a panel 223 wide keeps one row and one 222
// wide stacks.
bool SpaceCleaningScopeDetail::stacksHeader(double width) const
{
    const double titleWidth = 16 + 5 + SpaceCleaningFirstFit::textWidth(title(), Paint::font(12, QFont::Medium));
    const double inclusionWidth = SpaceCleaningFirstFit::textWidth(inclusionText(), Paint::font(11));
    return titleWidth + 8 + inclusionWidth > width - 4;
}

int SpaceCleaningScopeDetail::heightForWidth(int width) const
{
    // Rounds up so a fractional height never cuts the last line: 100.2 becomes 101.
    return int(std::ceil(layoutHeight(width, nullptr)));
}

QSize SpaceCleaningScopeDetail::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

// Measures when painter is null and also draws when it is given. Every step of y stays outside the
// painter checks, so the height promised to the layout matches what is painted; a new row must
// follow that pattern.
double SpaceCleaningScopeDetail::layoutHeight(double width, QPainter *painter) const
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const double spacing = m_state.compact ? 6 : 8;
    const double left = 2;
    const double inner = std::max(0.0, width - 4);
    const QFont titleFont = Paint::font(12, QFont::Medium);
    const QFont small = Paint::font(11);
    const QFont paths = Paint::font(12);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double smallHeight = QFontMetricsF(small).height();
    double y = 0;

    const bool stacked = stacksHeader(width);
    if (painter) {
        Paint::symbol(*painter, QPointF(left + 7, y + titleHeight / 2), 13, QStringLiteral("info.circle"),
                      palette.ink());
        Paint::line(*painter, QRectF(left + 19, y, inner - 19, titleHeight), title(), titleFont, palette.ink());
        if (stacked)
            Paint::line(*painter, QRectF(left, y + titleHeight + 5, inner, smallHeight), inclusionText(), small,
                        palette.text());
        else
            Paint::line(*painter, QRectF(left, y, inner, titleHeight), inclusionText(), small, palette.text(),
                        Qt::AlignRight | Qt::AlignVCenter);
    }
    y += stacked ? titleHeight + 5 + smallHeight : titleHeight;
    y += spacing;

    const QString pathsText = QString::fromStdString(m_state.locations.empty() ? locationSummary(m_state.group)
                                                                               : locationSummary(m_state.locations));
    const double pathsHeight = Paint::wrappedHeight(pathsText, paths, inner - 20);
    if (painter) {
        Paint::symbol(*painter, QPointF(left + 6, y + QFontMetricsF(paths).height() / 2), 12,
                      QStringLiteral("arrow.turn.down.right"), palette.text());
        Paint::wrapped(*painter, QRectF(left + 20, y, inner - 20, pathsHeight), pathsText, paths, palette.text());
    }
    y += pathsHeight + spacing;

    // The label column is 58 wide with a gap of 8, so a panel 300 wide leaves 230 for the value.
    // The height is at least one line, which keeps room for the label when the value is empty. The
    // last row adds no spacing below it.
    auto row = [&](const QString &label, const QString &value, bool last) {
        const double valueWidth = std::max(0.0, inner - 58 - 8);
        const double height = std::max(smallHeight, Paint::wrappedHeight(value, small, valueWidth));
        if (painter) {
            Paint::line(*painter, QRectF(left, y, 58, smallHeight), label, small, palette.text());
            Paint::wrapped(*painter, QRectF(left + 58 + 8, y, valueWidth, height), value, small, palette.ink());
        }
        y += height + (last ? 0 : spacing);
    };
    row(QStringLiteral("检查内容"), inspectionText(), false);
    row(QStringLiteral("处理提示"), groupText(facts(m_state.group).policyNote), true);
    // A minimum height keeps short texts from shrinking the panel. In compact form, a header of
    // 15, paths of 15 and two rows of 14 with three gaps of 6 make 76, which is raised to 88.
    return std::max(y, m_state.compact ? 88.0 : 100.0);
}

void SpaceCleaningScopeDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    layoutHeight(width(), &painter);
}

} // namespace QuorvelDarireri
