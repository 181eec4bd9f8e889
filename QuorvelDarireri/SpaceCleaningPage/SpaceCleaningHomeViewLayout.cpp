// The home page's layout: the configuration card's sections laid out for a width, the start actions below them and
// the page around the card.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityCard.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFirstFit.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeSections.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModeChoice.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScopeTile.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningScanMode;

namespace {

constexpr double kCardInset = 14;
/// The least space above the start actions (12) and their own inset from above (4).
constexpr double kActionsGap = 12 + 4;

/// Lays `count` equal cells out in `columns` columns of `width` from (x, y); answers the height used. Cells are a
/// whole number of points wide and high, so that rounding to the pixel grid never makes one tile a point wider than its
/// neighbour; the points left over widen the column gaps by at most one each, keeping both outer edges flush.
template <class Place>
double grid(int count, int columns, double x, double y, double width, double cellHeight, double columnGap,
            double rowGap, Place place)
{
    columns = std::max(1, columns);
    const double cellWidth = std::max(0.0, std::floor((width - columnGap * (columns - 1)) / columns));
    const double pitch = columns > 1 ? std::max(0.0, width - cellWidth) / (columns - 1) : 0.0;
    const int rows = (count + columns - 1) / columns;
    for (int index = 0; index < count; ++index) {
        const int row = index / columns;
        const int column = index % columns;
        place(index, QRectF(std::round(x + column * pitch), std::round(y + row * (cellHeight + rowGap)), cellWidth,
                            std::round(cellHeight)));
    }
    return rows == 0 ? 0 : rows * cellHeight + (rows - 1) * rowGap;
}

int wrappedHeight(WBText *label, double width)
{
    return label->heightForWidth(std::max(1, int(width)));
}

} // namespace

double SpaceCleaningHomeView::layoutConfiguration(double width)
{
    const SpaceCleaningHomeLayout &m = m_metrics;
    const double x = kCardInset;
    const double cw = std::max(0.0, width - 2 * kCardInset);
    // The sections stand in the scroll view, whose top edge is the card's top inset.
    double y = 0;

    // Scan mode.
    const int titleHeight = m_modeTitle->sizeHint().height();
    m_modeTitle->setGeometry(int(x), int(y), int(cw), titleHeight);
    y += titleHeight + (m.isTight ? 8 : 10);
    y += grid(2, m.modeColumns, x, y, cw, m.modeTileHeight, 10, 10,
              [&](int index, const QRectF &cell) { m_modes[std::size_t(index)]->setGeometry(cell.toAlignedRect()); });
    if (m_sizeRow->isVisibleTo(m_sections)) {
        y += m.isTight ? 8 : 10;
        double presetsWidth = 0;
        for (WBButton *preset : m_presets)
            presetsWidth += preset->sizeHint().width();
        presetsWidth += 2 * 6;
        const double labelWidth = m_rangeLabel->sizeHint().width();
        const double dashWidth = m_rangeDash->sizeHint().width();
        const double rangeWidth = labelWidth + 8 + 76 + 8 + dashWidth + 8 + 76 + 8 + 64;
        const bool sideBySide = SpaceCleaningFirstFit::choose({presetsWidth + 14 + rangeWidth, 0}, cw) == 0;
        double px = 0;
        for (WBButton *preset : m_presets) {
            const QSize hint = preset->sizeHint();
            preset->setGeometry(int(px), 0, hint.width(), 32);
            px += hint.width() + 6;
        }
        double rx = sideBySide ? presetsWidth + 14 : 0;
        const double ry = sideBySide ? 0 : 32 + 8;
        auto place = [&](QWidget *widget, double w) {
            widget->setGeometry(int(rx), int(ry), int(std::ceil(w)), 32);
            rx += w + 8;
        };
        place(m_rangeLabel, labelWidth);
        place(m_minimum, 76);
        place(m_rangeDash, dashWidth);
        place(m_maximum, 76);
        place(m_unit, 64);
        double rowHeight = ry + 32;
        if (m_sizeError->isVisibleTo(m_sizeRow)) {
            const int errorHeight = wrappedHeight(m_sizeError, cw);
            m_sizeError->setGeometry(0, int(rowHeight + 8), int(cw), errorHeight);
            rowHeight += 8 + errorHeight;
        }
        m_sizeRow->setGeometry(int(x), int(y), int(cw), int(std::ceil(rowHeight)));
        y += rowHeight;
    }

    // Scope.
    y += m.sectionGap;
    const double sectionTop = y;
    double sy = 0;
    const QSize titleHint = m_scopeTitle->sizeHint();
    const QSize countHint = m_scopeCount->sizeHint();
    const QSize globalHint = m_global->sizeHint();
    const QSize customHint = m_custom->sizeHint();
    const double titleGroup = titleHint.width() + 5 + countHint.width();
    const double choices = globalHint.width() + 10 + customHint.width();
    const bool oneRow = SpaceCleaningFirstFit::choose({titleGroup + 8 + choices, 0}, cw) == 0;
    const double headerHeight = oneRow ? 32 : titleHint.height() + 8 + 32;
    const double titleTop = oneRow ? (32 - titleHint.height()) / 2.0 : 0;
    m_scopeTitle->setGeometry(0, int(titleTop), titleHint.width(), titleHint.height());
    m_scopeCount->setGeometry(titleHint.width() + 5, int(titleTop + titleHint.height() - countHint.height()),
                              countHint.width(), countHint.height());
    const double choicesLeft = oneRow ? cw - choices : 0;
    const double choicesTop = oneRow ? 0 : titleHint.height() + 8;
    m_global->setGeometry(int(choicesLeft), int(choicesTop), globalHint.width(), 32);
    m_custom->setGeometry(int(choicesLeft + globalHint.width() + 10), int(choicesTop), customHint.width(), 32);
    sy += headerHeight + (m.isTight ? 8 : 12);
    const double tilesHeight =
        grid(6, m.scopeColumns, 0, 0, cw, m.scopeTileHeight, 10, 8,
             [&](int index, const QRectF &cell) { m_tiles[std::size_t(index)]->setGeometry(cell.toAlignedRect()); });
    m_tileGrid->setGeometry(0, int(sy), int(cw), int(std::ceil(tilesHeight)));
    sy += tilesHeight;
    m_scopeSection->setGeometry(int(x), int(sectionTop), int(cw), int(std::ceil(sy)));
    y += sy;

    // Detail.
    y += m.sectionGap;
    const int detailHeight = m_detail->heightForWidth(int(cw));
    m_detail->setGeometry(int(x), int(y), int(cw), detailHeight);
    y += detailHeight;

    // Extra folders.
    if (m_locations->isVisibleTo(m_sections)) {
        y += m.sectionGap;
        const QSize addHint = m_addLocation->sizeHint();
        const double headHeight = std::max<double>(addHint.height(), m_locationsHeader->sizeHint().height());
        m_locationsHeader->setGeometry(0, int((headHeight - m_locationsHeader->sizeHint().height()) / 2),
                                       int(std::max(0.0, cw - addHint.width() - 8)),
                                       m_locationsHeader->sizeHint().height());
        m_addLocation->setGeometry(int(cw - addHint.width()), 0, addHint.width(), addHint.height());
        double ly = headHeight;
        if (!m_locationTiles.empty()) {
            ly += 8;
            ly += grid(int(m_locationTiles.size()), m.locationColumns, 0, ly, cw, 58, 8, 8,
                       [&](int index, const QRectF &cell) {
                           m_locationTiles[std::size_t(index)]->setGeometry(cell.toAlignedRect());
                       });
        }
        m_locations->setGeometry(int(x), int(y), int(cw), int(std::ceil(ly)));
        y += ly;
    }

    // Start actions, at the bottom of a card taller than its content.
    std::vector<WBButton *> buttons;
    if (m_cancelScope->isVisibleTo(m_actions))
        buttons = {m_cancelScope, m_applyScope, m_start};
    else
        buttons = {m_start};
    double buttonsWidth = 0;
    for (WBButton *button : buttons)
        buttonsWidth += button->sizeHint().width();
    buttonsWidth += 8.0 * double(buttons.size() - 1);
    const bool wide = SpaceCleaningFirstFit::choose({m_summary->naturalWidth() + 8 + buttonsWidth, 0}, cw) == 0;
    double actionsHeight = 0;
    double bx = cw - buttonsWidth;
    double by = 0;
    if (wide) {
        const int summaryHeight = m_summary->heightForWidth(int(std::max(0.0, cw - buttonsWidth - 8)));
        actionsHeight = std::max(32.0, double(summaryHeight));
        m_summary->setGeometry(0, int((actionsHeight - summaryHeight) / 2), int(std::max(0.0, cw - buttonsWidth - 8)),
                               summaryHeight);
        by = (actionsHeight - 32) / 2;
    } else {
        const int summaryHeight = m_summary->heightForWidth(int(cw));
        m_summary->setGeometry(0, 0, int(cw), summaryHeight);
        by = summaryHeight + 10;
        actionsHeight = by + 32;
    }
    for (WBButton *button : buttons) {
        const int w = button->sizeHint().width();
        button->setGeometry(int(bx), int(by), w, 32);
        bx += w + 8;
    }
    m_sectionsHeight = y;
    m_actionsHeight = actionsHeight;
    return kCardInset + y + kActionsGap + actionsHeight + kCardInset;
}

void SpaceCleaningHomeView::placeConfiguration(double width, double cardHeight)
{
    double footerBottom = cardHeight;
    if (m_footerFollowsView) {
        // A card that reaches below the page area keeps its footer at the bottom of the part in view (never above
        // the card's least height), so that "开始扫描" stays in the work area while the sections above it scroll
        // with the page; once the card's own bottom is in view the footer rests there.
        const double inView = m_scroll->verticalScrollBar()->value() + m_viewportHeight;
        const double least = 2 * kCardInset + kActionsGap + m_actionsHeight;
        footerBottom = std::clamp(inView, std::min(least, cardHeight), cardHeight);
    }
    const double actionsTop = footerBottom - kCardInset - m_actionsHeight;
    const double band = std::clamp(actionsTop - kActionsGap - kCardInset, 0.0, std::ceil(m_sectionsHeight));
    m_sections->setGeometry(0, int(kCardInset), int(std::max(0.0, width)), int(std::floor(band)));
    m_actions->setGeometry(int(kCardInset), int(actionsTop), int(std::max(0.0, width - 2 * kCardInset)),
                           int(std::ceil(m_actionsHeight)));
}

void SpaceCleaningHomeView::revealAboveFooter(QWidget *control)
{
    if (!m_footerFollowsView || control == nullptr || !m_sections->isAncestorOf(control))
        return;
    // A little room around the control, so that its focus ring never touches the cut.
    constexpr int kMargin = 12;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const QRect shown(control->mapTo(m_surface, QPoint(0, 0)), control->size());
    if (shown.top() < bar->value()) {
        bar->setValue(shown.top() - kMargin);
        return;
    }
    // While the card's bottom lies below the view the band's end moves with the page, point for point; once the
    // bottom is in view the band holds every section.
    const int bandEnd = m_sections->mapTo(m_surface, QPoint(0, m_sections->height())).y();
    if (shown.bottom() + 1 > bandEnd)
        bar->setValue(bar->value() + shown.bottom() + 1 - bandEnd + kMargin);
}

void SpaceCleaningHomeView::layoutPage()
{
    const double width = m_width > 0 ? m_width : this->width();
    const double height = m_width > 0 ? m_height : this->height();
    const double room = m_width > 0 ? std::max(height, m_layoutHeight) : height;
    const bool showsPrevious = m_previous->isVisibleTo(m_surface);
    m_metrics = SpaceCleaningHomeLayout::make(width, room, showsPrevious,
                                              m_model.scan().scanMode() == SpaceCleaningScanMode::largeFiles);
    for (SpaceCleaningScopeTile *tile : m_tiles) {
        SpaceCleaningScopeTile::State state = tile->state();
        state.stacked = m_metrics.scopeColumns == 3;
        tile->setState(state);
    }
    SpaceCleaningScopeDetail::State detail = m_detail->state();
    detail.compact = m_metrics.isTight;
    m_detail->setState(detail);

    m_capacity->setPreferredHeight(m_metrics.cardMinimumHeight);
    double y = 0;
    if (m_metrics.twoColumns) {
        const double configurationHeight =
            std::max(layoutConfiguration(m_metrics.configurationWidth), m_metrics.cardMinimumHeight);
        const double capacityHeight =
            std::max<double>(m_metrics.cardMinimumHeight, m_capacity->heightForWidth(int(m_metrics.capacityCardWidth)));
        const double rowHeight = std::ceil(std::max(configurationHeight, capacityHeight));
        m_footerFollowsView = true;
        m_viewportHeight = height;
        // Both cards take the row's height; a configuration card grown past the page area (a custom scope's
        // folders, a size-range sentence) stretches the volume card too, whose footer then stays in view as well.
        m_capacity->setPartInView(m_scroll->verticalScrollBar()->value() + m_viewportHeight);
        m_capacity->setGeometry(0, 0, int(m_metrics.capacityCardWidth), int(rowHeight));
        m_configuration->setGeometry(int(m_metrics.capacityCardWidth + 12), 0, int(m_metrics.configurationWidth),
                                     int(rowHeight));
        placeConfiguration(m_metrics.configurationWidth, rowHeight);
        y = rowHeight;
    } else {
        m_footerFollowsView = false;
        m_capacity->setPartInView(std::numeric_limits<double>::infinity());
        const double capacityHeight = m_capacity->heightForWidth(int(width));
        m_capacity->setGeometry(0, 0, int(width), int(std::ceil(capacityHeight)));
        y = capacityHeight + 12;
        const double configurationHeight = std::ceil(std::max(layoutConfiguration(width), m_metrics.cardMinimumHeight));
        m_configuration->setGeometry(0, int(y), int(width), int(configurationHeight));
        placeConfiguration(width, configurationHeight);
        y += configurationHeight;
    }
    if (showsPrevious) {
        y += 12;
        // A top row taller than the room it was given leaves the card's top in the last points of the view: a
        // strip of an empty surface under the cards, which reads as a card left behind, not as more below. Such a
        // card starts at the view's foot instead, a scroll away, as it does when the row fills the view.
        if (const double inView = height - y; inView > 0 && inView < SpaceCleaningPreviousResultsCard::kLeastPartInView)
            y = height;
        m_previous->setGeometry(0, int(y), int(width), SpaceCleaningPreviousResultsCard::kHeight);
        y += SpaceCleaningPreviousResultsCard::kHeight;
    }
    m_surface->setFixedSize(int(std::max(0.0, width)), int(std::ceil(y)));
}

} // namespace QuorvelDarireri
