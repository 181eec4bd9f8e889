#include "QuorvelDarireri/Checks/Usage/UsageStatisticsLayout.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::UsageStatisticsLayout {

namespace {

/// Less than a point apart.
bool within1(double a, double b)
{
    return std::abs(a - b) < 1;
}

} // namespace

std::optional<QRectF> framed(const std::optional<QRect> &frame)
{
    if (!frame)
        return std::nullopt;
    return QRectF(*frame);
}

std::vector<QRectF> framed(const std::vector<QRect> &frames)
{
    return {frames.begin(), frames.end()};
}

std::optional<bool> frameLiesInside(const std::optional<QRectF> &frame, const QRectF &container)
{
    if (!frame)
        return std::nullopt;
    return frame->left() >= container.left() && frame->right() <= container.right() &&
           frame->top() >= container.top() && frame->bottom() <= container.bottom();
}

std::optional<bool> isFullSizeCard(const std::optional<QRectF> &frame, const QRectF &container)
{
    if (!frame)
        return std::nullopt;
    return frame->width() >= 248 && frame->height() >= 208 && frame->left() >= container.left() &&
           frame->right() <= container.right();
}

std::optional<bool> isCompactControl(const std::optional<QRectF> &frame, const QRectF &container)
{
    if (!frame)
        return std::nullopt;
    return within1(frame->height(), 32) && *frameLiesInside(frame, container);
}

std::optional<bool> sitsBeside(const std::optional<QRectF> &first, const std::optional<QRectF> &second)
{
    if (!first || !second)
        return std::nullopt;
    return second->left() >= first->right() + 10 && within1(first->top(), second->top());
}

std::optional<bool> formEqualCardRow(const std::optional<QRectF> &a, const std::optional<QRectF> &b,
                                     const std::optional<QRectF> &c)
{
    if (!a || !b || !c)
        return std::nullopt;
    return within1(a->width(), b->width()) && within1(b->width(), c->width()) && within1(b->left() - a->right(), 12) &&
           within1(c->left() - b->right(), 12) && within1(a->height(), 264) && within1(b->height(), 264) &&
           within1(c->height(), 264);
}

bool cardsFormGridColumns(const std::vector<QRectF> &frames, const QRectF &container)
{
    if (frames.empty())
        return true;
    const double firstWidth = frames.front().width();
    return std::all_of(frames.begin(), frames.end(), [&](const QRectF &frame) {
        return frame.width() >= 247 && within1(frame.height(), 236) && within1(frame.width(), firstWidth) &&
               frame.left() >= container.left() && frame.right() <= container.right() + 1;
    });
}

std::map<long, std::vector<QRectF>> rowsByTopEdge(const std::vector<QRectF> &frames)
{
    std::map<long, std::vector<QRectF>> rows;
    for (const QRectF &frame : frames)
        rows[std::lround(frame.top())].push_back(frame);
    return rows;
}

bool rowsAreEvenlySpaced(const std::map<long, std::vector<QRectF>> &rows, const std::vector<QRectF> &frames)
{
    if (frames.empty())
        return rows.empty();
    const double leftmost = std::min_element(frames.begin(), frames.end(), [](const QRectF &a, const QRectF &b) {
                                return a.left() < b.left();
                            })->left();
    for (auto [edge, row] : rows) {
        if (row.empty())
            continue;
        std::sort(row.begin(), row.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
        for (std::size_t index = 1; index < row.size(); ++index)
            if (!within1(row[index].left() - row[index - 1].right(), 12))
                return false;
        if (!within1(row.front().left(), leftmost))
            return false;
    }
    return true;
}

bool framesShowInViewport(const std::vector<QRectF> &frames, const QRectF &viewport)
{
    return std::all_of(frames.begin(), frames.end(),
                       [&viewport](const QRectF &frame) { return frame.intersected(viewport).height() >= 60; });
}

std::optional<bool> scrollsVertically(const QAbstractScrollArea *scroll)
{
    if (scroll == nullptr)
        return std::nullopt;
    const auto *area = qobject_cast<const QScrollArea *>(scroll);
    const QWidget *document = area != nullptr ? area->widget() : nullptr;
    const int documentHeight = document != nullptr ? document->height() : 0;
    return documentHeight > scroll->viewport()->height();
}

std::optional<bool> usesOverlayScroller(const QAbstractScrollArea *scroll)
{
    if (scroll == nullptr)
        return std::nullopt;
    // The workbench's scroll view draws only overlay scrollers, which fade once scrolling stops; the area's own
    // bars are never shown, so no track is reserved beside the content.
    const auto *view = qobject_cast<const WorkbenchScrollView *>(scroll);
    if (view == nullptr)
        return false;
    for (const QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        if (bar != nullptr && bar->isVisibleTo(view))
            return false;
    return within1(view->viewport()->width(), 560);
}

std::optional<QString> percentText(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return QString::asprintf("%.0f%%", *value);
}

std::optional<QString> diskPercentText(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk)
{
    if (!disk)
        return std::nullopt;
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(disk->usedPercent()));
}

std::optional<QString> memoryPercentText(const std::optional<ZazovoruVoda::DeviceMemorySnapshot> &memory)
{
    if (!memory)
        return std::nullopt;
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(memory->usedPercent()));
}

} // namespace QuorvelDarireri::UsageStatisticsLayout
