/*
 * Draws the parts of the scan page that stay put while its body scrolls. The phase row and the
 * action bar paint their texts by hand and pair them with child widgets that carry the same
 * content for assistive tools, so a changed wording has to change in both. Their resizeEvent
 * places the children with the arithmetic that paintEvent repeats, and the two must agree. The
 * phase row reads the phase from the model, and refresh() has to run after a phase change to renew
 * the spoken values and schedule the repaint.
 */
#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>

// The scan page's fixed rows around its scrolling body: the phase row above, the rules and the action bar below.

namespace QuorvelDarireri {

// Inset of the phase row and the action bar on their four sides. It also fixes their heights: 14 *
// 2 + 30 = 58 for the phases and 14 * 2 + 32 = 60 for the actions.
inline constexpr double kScanBarPadding = 14;

/// The phase row: three steps sharing the row, each with its badge, title and status.
class SpaceCleaningScanPhases final : public QWidget
{
    // The enumerator's value serves as the step's index, so the enum has to keep its phases in the
    // order of the titles, starting at 0.
    static int phaseIndex(ZazovoruVoda::SpaceCleaningScanPhase phase) { return static_cast<int>(phase); }

public:
    SpaceCleaningScanPhases(SpaceCleaningModel &model, QWidget *parent) : QWidget(parent), m_model(model)
    {
        setObjectName(QStringLiteral("space-cleaning-scan-phases"));
        for (int index = 0; index < 3; ++index) {
            // The step widgets have no content of their own; they give assistive tools something
            // to find over the painted step. Letting the mouse through keeps them from taking
            // events meant for the row.
            auto *step = new QWidget(this);
            step->setObjectName(QStringLiteral("space-cleaning-scan-phase-") + QString::number(index));
            step->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_steps[std::size_t(index)] = step;
        }
        setFixedHeight(int(kScanBarPadding * 2 + 30));
    }

    void refresh()
    {
        // The same titles stand in paintEvent; both arrays need the same wording and order, or a
        // step would be heard under another name than it shows.
        static const std::array<const char *, 3> titles{"发现项目", "核验文件", "整理结果"};
        const int current = phaseIndex(m_model.scan().scanPhase());
        for (int index = 0; index < 3; ++index) {
            m_steps[std::size_t(index)]->setAccessibleName(QString::fromUtf8(titles[std::size_t(index)]));
            // The value comes from the same status() that painting uses, so what is heard matches
            // what is drawn.
            WorkbenchAccessibleChoice::setValue(m_steps[std::size_t(index)], status(index, current));
        }
        update();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The 24 are the two gaps of 12 between three steps. A row 676 wide gives (676 - 28 - 24)
        // / 3 = 208 for a step, and the steps start at 14, 234 and 454.
        const double width = (this->width() - 2 * kScanBarPadding - 24) / 3;
        for (int index = 0; index < 3; ++index)
            m_steps[std::size_t(index)]->setGeometry(int(kScanBarPadding + index * (width + 12)), int(kScanBarPadding),
                                                     int(width), 30);
    }

    void paintEvent(QPaintEvent *) override
    {
        static const std::array<const char *, 3> titles{"发现项目", "核验文件", "整理结果"};
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const int current = phaseIndex(m_model.scan().scanPhase());
        const double width = (this->width() - 2 * kScanBarPadding - 24) / 3;
        for (int index = 0; index < 3; ++index) {
            const double x = kScanBarPadding + index * (width + 12);
            // With current 1, step 0 is done and gets the check mark, step 1 shows an accented 2
            // and step 2 a muted 3. With current 2 the last step still counts as running, so it
            // keeps its number.
            const bool done = index < current;
            const bool reached = index <= current;
            const QRectF badge(x, kScanBarPadding, 30, 30);
            painter.setPen(Qt::NoPen);
            painter.setBrush(reached ? SpaceCleaningPaint::withOpacity(palette.accent(), 0.13) : palette.accentWash());
            painter.drawEllipse(badge);
            const QColor mark = reached ? palette.accent() : palette.secondaryText();
            if (done)
                SpaceCleaningPaint::symbol(painter, badge.center(), 12, QStringLiteral("checkmark"), mark);
            else
                SpaceCleaningPaint::line(painter, badge, QString::number(index + 1),
                                         SpaceCleaningPaint::font(12, QFont::Medium, true), mark, Qt::AlignCenter);
            const QFont titleFont = SpaceCleaningPaint::font(12, QFont::Medium);
            const QFont statusFont = SpaceCleaningPaint::font(11);
            const double titleHeight = QFontMetricsF(titleFont).height();
            const double statusHeight = QFontMetricsF(statusFont).height();
            // Title and status, 4 points apart, are centred as one block against the 30-point
            // badge. With heights of 14 and 12 the block is exactly 30 and starts at the padding
            // itself.
            const double top = kScanBarPadding + (30 - titleHeight - 4 - statusHeight) / 2;
            // The text starts 40 in, past the badge and a gap of 10, so its width loses the same
            // 40.
            SpaceCleaningPaint::line(painter, QRectF(x + 40, top, width - 40, titleHeight),
                                     QString::fromUtf8(titles[std::size_t(index)]), titleFont,
                                     index == current ? palette.ink() : palette.text());
            SpaceCleaningPaint::line(painter, QRectF(x + 40, top + titleHeight + 4, width - 40, statusHeight),
                                     status(index, current), statusFont, palette.secondaryText());
        }
    }

private:
    // Passed and running steps have fixed words, while a step still ahead tells what it will do.
    // The phase comes in as an argument, so one reading of the model serves the three steps.
    static QString status(int index, int current)
    {
        static const std::array<const char *, 3> descriptions{"读取扫描范围", "检查用途与保护", "汇总可复核内容"};
        if (index < current)
            return QStringLiteral("已完成");
        if (index == current)
            return QStringLiteral("进行中");
        return QString::fromUtf8(descriptions[std::size_t(index)]);
    }

    SpaceCleaningModel &m_model;
    std::array<QWidget *, 3> m_steps{};
};

/// A 1-point rule in the separator colour.
class SpaceCleaningScanRule final : public QWidget
{
public:
    // The inset shortens the line at both ends; 0 lets it run from edge to edge.
    SpaceCleaningScanRule(double inset, QWidget *parent) : QWidget(parent), m_inset(inset) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(rect()).adjusted(m_inset, 0, -m_inset, 0),
                         WorkbenchEnvironment::paletteOf(this).separator());
    }

private:
    double m_inset;
};

/// The action bar: the reassurance and the stop button.
class SpaceCleaningScanActions final : public QWidget
{
public:
    // Takes over the button by becoming its parent, so the bar deletes it. The caller may keep its
    // pointer, but not beyond the bar's life.
    SpaceCleaningScanActions(WBButton *stop, QWidget *parent) : QWidget(parent), m_stop(stop)
    {
        setObjectName(QStringLiteral("space-cleaning-scan-actions"));
        // The reassurance is heard before the button, as it is read.
        m_reassurance = new WorkbenchAccessibleMarker(QStringLiteral("space-cleaning-scan-reassurance"), this);
        m_reassurance->setText(QStringLiteral("扫描不会移动或删除文件"));
        m_reassurance->setAccessibleDescription(QStringLiteral("停止后可查看部分结果，处理前需要重新扫描"));
        stop->setParent(this);
        setFixedHeight(int(kScanBarPadding * 2 + 32));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The button is pinned to the right at its preferred width. In a bar 600 wide with a hint
        // of 100 it spans 486 to 586 and the marker spans 14 to 478, which leaves 8 between them.
        const QSize hint = m_stop->sizeHint();
        m_stop->setGeometry(int(width() - kScanBarPadding - hint.width()), int(kScanBarPadding), hint.width(), 32);
        const double lineHeight = QFontMetricsF(SpaceCleaningPaint::font(11)).height();
        m_reassurance->place(QRectF(kScanBarPadding, (height() - 2 * lineHeight - 3) / 2,
                                    std::max(0.0, width() - 2 * kScanBarPadding - 8 - hint.width()),
                                    2 * lineHeight + 3));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QFont font = SpaceCleaningPaint::font(11);
        const double lineHeight = QFontMetricsF(font).height();
        const double top = (height() - 2 * lineHeight - 3) / 2;
        // The text starts 24 further in than the marker, to clear the symbol, and is 24 narrower,
        // so both end at the same x: 38 + 440 = 478 in a bar of 600 with a button of 100. In a bar
        // too narrow for the button and insets, max keeps the width at 0 instead of negative.
        const double textWidth = std::max(0.0, width() - 2 * kScanBarPadding - 24 - 8 - m_stop->sizeHint().width());
        SpaceCleaningPaint::symbol(painter, QPointF(kScanBarPadding + 8, height() / 2.0), 14,
                                   QStringLiteral("checkmark.shield"), palette.accent());
        SpaceCleaningPaint::line(painter, QRectF(kScanBarPadding + 24, top, textWidth, lineHeight),
                                 QStringLiteral("扫描不会移动或删除文件"), font, palette.text());
        SpaceCleaningPaint::line(painter, QRectF(kScanBarPadding + 24, top + lineHeight + 3, textWidth, lineHeight),
                                 QStringLiteral("停止后可查看部分结果，处理前需要重新扫描"), font,
                                 palette.secondaryText());
    }

private:
    // Placed here and read for its size; its click is connected where the button is created.
    WBButton *m_stop;
    WorkbenchAccessibleMarker *m_reassurance;
};

} // namespace QuorvelDarireri
