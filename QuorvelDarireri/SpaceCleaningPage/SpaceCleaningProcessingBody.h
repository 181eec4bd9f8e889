#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningProgressTrack.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

/// The processing page's scrolling body: the shield illustration, the headings, the current item, the track and
/// the counter. Each drawn text is an element of its own for assistive technology; the illustration is none.
class SpaceCleaningProcessingBody final : public QWidget
{
public:
    SpaceCleaningProcessingBody(SpaceCleaningModel &model, SpaceCleaningProgressTrack *track, QWidget *parent)
        : QWidget(parent), m_model(model), m_track(track)
    {
        track->setParent(this);
        m_eyebrow = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-processing-eyebrow"), this);
        m_eyebrow->setText(QStringLiteral("处理所选项目"));
        m_title = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-processing-title"), this);
        m_title->setText(QStringLiteral("正在安全处理所选项目"));
        m_note = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-processing-note"), this);
        m_note->setText(QStringLiteral("每项操作前，重新核对文件与保护状态。"));
        m_itemMarker = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-processing-item"), this);
        m_counter = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-processing-count"), this);
        synchronize();
    }
    /// The current item and the counter as the model has them now.
    void synchronize()
    {
        // The whole path is read, even where the box cuts its middle.
        m_itemMarker->setText(itemText());
        m_counter->setText(counterText());
        update();
    }
    void arrange(double width, double available)
    {
        m_illustration = std::clamp(available * 0.44, 180.0, 250.0);
        const double blockWidth = std::min(660.0, width);
        m_block = QRectF((width - blockWidth) / 2 + 30, m_illustration, std::max(0.0, blockWidth - 60), 0);
        const double headings = 16 + 8 + 22 + 8 + 16;
        m_item = QRectF(m_block.left(), m_block.top() + headings + 18, m_block.width(), 62);
        m_track->setGeometry(QRectF(m_block.left(), m_item.bottom() + 18, m_block.width(), 3).toAlignedRect());
        const double counter = m_item.bottom() + 18 + 3 + 18;
        m_eyebrow->place(QRectF(m_block.left(), m_block.top(), m_block.width(), 16));
        m_title->place(QRectF(m_block.left(), m_block.top() + 16 + 8, m_block.width(), 22));
        m_note->place(QRectF(m_block.left(), m_block.top() + 16 + 8 + 22 + 8, m_block.width(), 16));
        m_itemMarker->place(m_item);
        m_counter->place(QRectF(m_block.left(), counter, m_block.width(), 18));
        setFixedSize(int(width), int(std::ceil(counter + 18 + 20)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QPointF centre(width() / 2.0, m_illustration / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SpaceCleaningPaint::withOpacity(palette.accent(), 0.06));
        painter.drawEllipse(centre, 80, 80);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(SpaceCleaningPaint::withOpacity(palette.accent(), 0.14), 1));
        painter.drawEllipse(centre, 64, 64);
        SpaceCleaningPaint::symbol(painter, centre, 44, QStringLiteral("checkmark.shield"), palette.accent());

        double y = m_block.top();
        const QFont small = SpaceCleaningPaint::font(11);
        SpaceCleaningPaint::line(painter, QRectF(m_block.left(), y, m_block.width(), 16),
                                 QStringLiteral("处理所选项目"), small, palette.secondaryText());
        y += 16 + 8;
        SpaceCleaningPaint::line(painter, QRectF(m_block.left(), y, m_block.width(), 22),
                                 QStringLiteral("正在安全处理所选项目"), SpaceCleaningPaint::font(17, QFont::Medium),
                                 palette.ink());
        y += 22 + 8;
        SpaceCleaningPaint::line(painter, QRectF(m_block.left(), y, m_block.width(), 16),
                                 QStringLiteral("每项操作前，重新核对文件与保护状态。"), small,
                                 palette.secondaryText());
        SpaceCleaningPaint::roundedFill(painter, m_item, 8, palette.accentWash());
        SpaceCleaningPaint::symbol(painter, QPointF(m_item.left() + 14 + 14, m_item.center().y()), 20,
                                   QStringLiteral("doc"), palette.text());
        const QString item = itemText();
        const QRectF textRect(m_item.left() + 14 + 28 + 12, m_item.top() + 14, m_item.width() - 14 - 28 - 12 - 14,
                              m_item.height() - 28);
        const double textHeight =
            SpaceCleaningPaint::wrappedHeight(item, SpaceCleaningPaint::font(12), textRect.width(), 2);
        SpaceCleaningPaint::wrapped(painter, textRect.adjusted(0, (textRect.height() - textHeight) / 2, 0, 0), item,
                                    SpaceCleaningPaint::font(12), palette.ink(), 2, 0, true);
        SpaceCleaningPaint::line(painter, QRectF(m_block.left(), m_item.bottom() + 18 + 3 + 18, m_block.width(), 18),
                                 counterText(), SpaceCleaningPaint::font(12, QFont::Normal, true), palette.ink());
    }

private:
    QString itemText() const
    {
        return m_model.processing().processingItem().empty()
                   ? QStringLiteral("正在准备处理项目")
                   : QString::fromStdString(m_model.processing().processingItem());
    }
    QString counterText() const
    {
        return QStringLiteral("已处理 ") + QString::number(m_model.processing().processingCompleted()) +
               QStringLiteral(" / ") + QString::number(m_model.processing().processingTotal()) + QStringLiteral(" 项");
    }

    SpaceCleaningModel &m_model;
    SpaceCleaningProgressTrack *m_track;
    double m_illustration = 180;
    QRectF m_block;
    QRectF m_item;
    WorkbenchAccessibleMarker *m_eyebrow;
    WorkbenchAccessibleMarker *m_title;
    WorkbenchAccessibleMarker *m_note;
    WorkbenchAccessibleMarker *m_itemMarker;
    WorkbenchAccessibleMarker *m_counter;
};

} // namespace QuorvelDarireri
