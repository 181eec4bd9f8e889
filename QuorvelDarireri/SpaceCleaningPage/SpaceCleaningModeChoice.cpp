/*
 * Draws one scan mode as a selectable tile and tells assistive technology what it is and whether
 * it is chosen. The mode is fixed at construction and supplies the object name, the accessible
 * name and, through the static text functions, what paintEvent draws. The selection lives in
 * m_selected; setSelected stores it, passes it to WorkbenchAccessibleChoice and asks for a
 * repaint. A click does not change m_selected here, so the owner has to call setSelected on its
 * tiles.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModeChoice.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QPainter>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using ZazovoruVoda::SpaceCleaningScanMode;

SpaceCleaningModeChoice::SpaceCleaningModeChoice(SpaceCleaningScanMode mode, QWidget *parent)
    : ClickableButton(parent), m_mode(mode)
{
    // Anything but cleanup takes the large-file branch, here and in the three text functions
    // below, so a further mode would need its own case in each.
    const QString raw =
        mode == SpaceCleaningScanMode::cleanup ? QStringLiteral("cleanup") : QStringLiteral("largeFiles");
    setObjectName(QStringLiteral("space-cleaning-mode-") + raw);
    // The tile reads as its title and the explanation under it, as it is seen.
    setAccessibleName(title(mode) + QStringLiteral("，") + subtitle(mode));
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    // Written directly, because setSelected(false) on a new tile returns early and would leave the
    // value unset.
    WorkbenchAccessibleChoice::setValue(this, QStringLiteral("未选择"));
    // Tab reaches the tile, but a mouse click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
}

QString SpaceCleaningModeChoice::title(SpaceCleaningScanMode mode)
{
    return mode == SpaceCleaningScanMode::cleanup ? QStringLiteral("常规扫描") : QStringLiteral("大文件扫描");
}

QString SpaceCleaningModeChoice::subtitle(SpaceCleaningScanMode mode)
{
    return mode == SpaceCleaningScanMode::cleanup ? QStringLiteral("检查缓存与待整理文件")
                                                  : QStringLiteral("按体积寻找占用较大的文件");
}

QString SpaceCleaningModeChoice::symbolName(SpaceCleaningScanMode mode)
{
    return mode == SpaceCleaningScanMode::cleanup ? QStringLiteral("viewfinder")
                                                  : QStringLiteral("doc.text.magnifyingglass");
}

void SpaceCleaningModeChoice::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    WorkbenchAccessibleChoice::setChosen(this, selected);
    WorkbenchAccessibleChoice::setValue(this, selected ? QStringLiteral("已选择") : QStringLiteral("未选择"));
    update();
}

void SpaceCleaningModeChoice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (!isEnabled())
        painter.setOpacity(0.55);
    const QRectF bounds(rect());
    Paint::roundedFill(painter, bounds, 10, Paint::withOpacity(palette.accentWash(), m_selected ? 1.0 : 0.36));
    if (m_selected)
        Paint::roundedFill(painter, bounds, 10, Paint::withOpacity(palette.accent(), palette.light() ? 0.06 : 0.08));
    Paint::roundedStroke(painter, bounds, 10, Paint::withOpacity(palette.border(), 0.7));

    const double midY = bounds.center().y();
    Paint::symbol(painter, QPointF(14 + 20, midY), 26, symbolName(m_mode), palette.accent());
    // The icon column ends at 14 + 40 and a gap of 12 puts the text at 66. On the right 12 + 14 +
    // 14 go to gap, mark and margin, so a tile 300 wide leaves 300 - 66 - 40 = 194 for the text;
    // one narrower than 106 gets 0 instead of a negative width.
    const double textLeft = 14 + 40 + 12;
    const double markWidth = 14;
    const double textWidth = std::max(0.0, bounds.width() - textLeft - 12 - markWidth - 14);
    const QFont titleFont = Paint::font(15, QFont::Medium);
    const QFont subtitleFont = Paint::font(11);
    const double subtitleHeight = Paint::wrappedHeight(subtitle(m_mode), subtitleFont, textWidth, 2);
    const double titleHeight = QFontMetricsF(titleFont).height();
    // Title, a gap of 4 and subtitle are centred as one block: heights of 20 and 14 make 38, so
    // the title starts 19 above the middle.
    const double top = midY - (titleHeight + 4 + subtitleHeight) / 2;
    // A disabled tile's text takes its fade in its colour: under the painter's opacity Qt blends glyphs span by span
    // and hands them to its thread pool, where a colour of its own keeps the glyph blit on this thread.
    const double fade = painter.opacity();
    painter.setOpacity(1);
    Paint::line(painter, QRectF(textLeft, top, textWidth, titleHeight), title(m_mode), titleFont,
                Paint::withOpacity(palette.ink(), fade));
    Paint::wrapped(painter, QRectF(textLeft, top + titleHeight + 4, textWidth, subtitleHeight), subtitle(m_mode),
                   subtitleFont, Paint::withOpacity(palette.text(), fade), 2);
    // Restored so that the mark and the focus ring fade like the wash and border drawn earlier.
    painter.setOpacity(fade);
    Paint::symbol(painter, QPointF(bounds.width() - 14 - markWidth / 2, midY), 13,
                  m_selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                  m_selected ? palette.accent() : palette.text());
    if (hasFocus())
        Paint::roundedStroke(painter, bounds, 10, Paint::withOpacity(palette.accent(), 0.6), 2);
}

} // namespace QuorvelDarireri
