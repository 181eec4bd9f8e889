/*
 * Draws small note-styled widgets: the base class paints the rounded material, and the one-line
 * pill and the closable message line call it first, then paint their symbol and text over it. Both
 * measure with the same font and margins they paint with, so a number changed in the measuring
 * code must change in the painting code too. The palette is looked up at each paint and not
 * stored.
 */
#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

namespace QuorvelDarireri {

/// Paints a note material of radius 10 over its whole rectangle, behind its children.
class SpaceCleaningNote : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::note, 10)
            .paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this), QRectF(event->rect()));
    }
};

/// A note pill of one line: an optional symbol and a text, 24 high.
class SpaceCleaningPill final : public SpaceCleaningNote
{
public:
    SpaceCleaningPill(QString symbol, QString text, QString trailing, QWidget *parent)
        : SpaceCleaningNote(parent), m_symbol(std::move(symbol)), m_text(std::move(text)),
          m_trailing(std::move(trailing))
    {
        setFixedHeight(24);
        // The text is painted by hand, so the accessible name has to carry it; the two parts are
        // joined without a space.
        setAccessibleName(m_text + m_trailing);
    }
    // Adds 10 of padding on each side, 20 for a symbol with its gap, and 6 before a trailing text.
    // With a symbol, a text 50.3 wide and no trailing text, 20 + 20 + 50.3 rounds up to 91, and
    // one spare pixel makes 92.
    QSize sizeHint() const override
    {
        const QFont font = SpaceCleaningPaint::font(11);
        const double symbol = m_symbol.isEmpty() ? 0 : 14 + 6;
        const double trailing = m_trailing.isEmpty() ? 0 : 6 + QFontMetricsF(font).horizontalAdvance(m_trailing);
        return QSize(int(std::ceil(20 + symbol + QFontMetricsF(font).horizontalAdvance(m_text) + trailing)) + 1, 24);
    }
    // Lets a layout shrink the pill below its text, which paintEvent() then elides.
    QSize minimumSizeHint() const override { return QSize(60, 24); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        SpaceCleaningNote::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QFont font = SpaceCleaningPaint::font(11);
        double x = 10;
        if (!m_symbol.isEmpty()) {
            SpaceCleaningPaint::symbol(painter, QPointF(x + 7, 12), 13, m_symbol, palette.text());
            x += 14 + 6;
        }
        const double trailing = m_trailing.isEmpty() ? 0 : 6 + QFontMetricsF(font).horizontalAdvance(m_trailing);
        // Room for the trailing text is taken off first, so the main text is the one that gives
        // way, in its middle. The returned width puts the trailing text right after what was drawn
        // instead of at the right edge.
        const double drawn =
            SpaceCleaningPaint::line(painter, QRectF(x, 0, std::max(0.0, width() - x - 10 - trailing), 24), m_text,
                                     font, palette.text(), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
        if (!m_trailing.isEmpty())
            SpaceCleaningPaint::line(painter, QRectF(x + drawn + 6, 0, trailing, 24), m_trailing, font, palette.text());
    }

private:
    QString m_symbol;
    QString m_text;
    QString m_trailing;
};

/// The message line: the info symbol, the message (at most 3 lines) and the close button.
class SpaceCleaningMessageStrip final : public SpaceCleaningNote
{
public:
    SpaceCleaningMessageStrip(QString message, std::function<void()> close, QWidget *parent)
        : SpaceCleaningNote(parent), m_message(std::move(message)),
          m_close(WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(24, false), this))
    {
        setObjectName(QStringLiteral("space-cleaning-message"));
        // The module tells its failures and its answers to a stop only here: a screen reader says the line as it
        // appears, wherever the focus stands (on the button just pressed).
        DarireriAccessibility::setAlertText(this, m_message);
        m_close->setAccessibleName(QStringLiteral("关闭提示"));
        QObject::connect(m_close, &QAbstractButton::clicked, this, std::move(close));
    }
    // Height for up to 3 lines of message at this width, plus 12 of padding. The floor of 24 is
    // the close button's height: text 14 high gives 36, text 40 high gives 52.
    int heightFor(int width) const
    {
        const double text =
            SpaceCleaningPaint::wrappedHeight(m_message, SpaceCleaningPaint::font(11), textWidth(width), 3);
        return int(std::ceil(std::max(24.0, text) + 12));
    }

protected:
    // Keeps the button in the top right corner, so it stays beside the first line when the message
    // wraps.
    void resizeEvent(QResizeEvent *) override { m_close->setGeometry(width() - 10 - 24, 6, 24, 24); }
    void paintEvent(QPaintEvent *event) override
    {
        SpaceCleaningNote::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        SpaceCleaningPaint::symbol(painter, QPointF(10 + 7, 6 + 8), 13, QStringLiteral("info.circle"), palette.text());
        // Font, width and line limit match heightFor(); if they differed, the measured height
        // would no longer fit the text.
        SpaceCleaningPaint::wrapped(painter, QRectF(10 + 14 + 8, 6 + 4, textWidth(width()), height()), m_message,
                                    SpaceCleaningPaint::font(11), palette.text(), 3);
    }

private:
    // Takes off 10 + 14 + 8 on the symbol's side and 8 + 24 + 10 on the button's, 74 in all, so
    // 300 leaves 226. The floor of 1 keeps the wrapping width positive in a very narrow strip.
    static double textWidth(int width) { return std::max(1.0, width - 10.0 - 14 - 8 - 8 - 24 - 10); }

    QString m_message;
    WBButton *m_close;
};

} // namespace QuorvelDarireri
