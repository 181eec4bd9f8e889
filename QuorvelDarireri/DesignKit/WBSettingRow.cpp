/*
 * Lays out a row of fixed height from an optional leading widget, a painted text block and an
 * optional trailing control, with an optional divider laid over them. The text block holds a
 * pointer back to the row and reads its title, subtitle and options when it measures or paints.
 * The row's setters therefore change their own field and ask the block to repaint. Texts too wide
 * for the block are cut to its current width, and the cut is cached.
 */
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr int kSettingRowHeight = 52;
constexpr int kSettingRowSpacing = 16;
constexpr double kSettingRowTextSpacing = 3;

// Takes the font by value, so the widget's own font stays as it is and only the copy is resized.
QFont sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

/// Title over subtitle, each one line; the subtitle is cut where the row says and shows itself whole as tooltip.
class WBSettingRowText final : public QWidget
{
public:
    explicit WBSettingRowText(WBSettingRow *row) : QWidget(row), m_row(row)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QFont titleFont() const { return sized(font(), 13, QFont::Medium); }
    QFont subtitleFont() const { return sized(font(), 11, QFont::Normal); }

    // Cutting uses the block's current width, so the result can differ before and after a resize.
    QString shownTitle() const { return m_title.shown(m_row->m_title, titleFont(), Qt::ElideRight, width()); }

    QString shownSubtitle() const
    {
        return m_subtitle.shown(m_row->m_subtitle, subtitleFont(), m_row->m_options.subtitleTruncation, width());
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF title(titleFont());
        const QFontMetricsF subtitle(subtitleFont());
        // Measures the whole, uncut texts, so the preferred width is the one at which neither
        // needs cutting.
        const double width =
            std::max(title.horizontalAdvance(m_row->m_title), subtitle.horizontalAdvance(m_row->m_subtitle));
        return QSize(static_cast<int>(std::ceil(width)),
                     static_cast<int>(std::ceil(title.height() + kSettingRowTextSpacing + subtitle.height())));
    }

    // Zero width lets a narrow page squeeze the block, with the cut texts taking up the loss; the
    // height is never given up.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QFontMetricsF title(titleFont());
        const QFontMetricsF subtitle(subtitleFont());
        const double block = title.height() + kSettingRowTextSpacing + subtitle.height();
        // Centres the two lines as one block. In a height of 52, with lines of 16 and 13, the
        // block is 16 + 3 + 13 = 32, the title starts at 10 and the subtitle at 29.
        const double top = (height() - block) / 2;
        QPainter painter(this);
        painter.setFont(titleFont());
        painter.setPen(palette.ink());
        drawLine(painter, m_titleLine, QRectF(0, top, width(), title.height()), shownTitle());
        painter.setFont(subtitleFont());
        // An explicit colour wins; without one the palette is asked at every paint, so the
        // subtitle follows a change of theme.
        painter.setPen(m_row->m_options.subtitleColor.value_or(palette.secondaryText()));
        drawLine(painter, m_subtitleLine,
                 QRectF(0, top + title.height() + kSettingRowTextSpacing, width(), subtitle.height()), shownSubtitle());
    }

private:
    /// A text of one line from its kept layout; one with breaks as Qt draws it, on several lines.
    static void drawLine(QPainter &painter, WorkbenchKeptLine &line, const QRectF &rect, const QString &text)
    {
        constexpr int flags = Qt::AlignLeft | Qt::AlignVCenter;
        if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator))
            painter.drawText(rect, flags, text);
        else
            line.draw(painter, rect, flags, text);
    }

    // Title and subtitle differ in text and font and are both drawn in every paint, so each has a
    // kept layout of its own.
    WorkbenchKeptLine m_titleLine;
    WorkbenchKeptLine m_subtitleLine;

    /// A text cut to the block's width, kept until the text, its font, the cut or the width changes: a settings
    /// list repaints every row with it, and cutting a text lays it out again.
    struct CutText
    {
        QString shown(const QString &text, const QFont &font, Qt::TextElideMode mode, int width) const
        {
            // Every input of the cut is compared, since a change in any one can alter the result.
            // `m_valid` forces the first call to measure, when the stored values are only
            // defaults.
            if (!m_valid || width != m_width || mode != m_mode || text != m_text || font != m_font) {
                // A text that fits comes back unchanged, so the cached string may be the full one.
                m_shown = QFontMetricsF(font).elidedText(text, mode, width);
                m_text = text;
                m_font = font;
                m_mode = mode;
                m_width = width;
                m_valid = true;
            }
            return m_shown;
        }

    private:
        // The fields are mutable because the cache is filled from const methods such as
        // `shownSubtitle()`.
        mutable bool m_valid = false;
        mutable QString m_text;
        mutable QFont m_font;
        mutable Qt::TextElideMode m_mode = Qt::ElideRight;
        mutable int m_width = 0;
        mutable QString m_shown;
    };

    // Not owned: the row is this widget's parent and deletes it.
    WBSettingRow *m_row;
    CutText m_title;
    CutText m_subtitle;
};

namespace {

/// The separator along the row's top edge, drawn over everything in the row.
class WBSettingRowDivider final : public QWidget
{
public:
    explicit WBSettingRowDivider(QWidget *parent) : QWidget(parent)
    {
        // Clicks on the top pixel line pass through to whatever lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // It only divides: a screen reader does not stop on it.
        WorkbenchDecoration::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Fills its whole rect; the one pixel height comes from the row's `resizeEvent()`.
        painter.fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

} // namespace

WBSettingRow::WBSettingRow(const QString &title, const QString &subtitle, QWidget *trailing, QWidget *parent)
    : WBSettingRow(title, subtitle, trailing, Options{}, parent)
{
}

WBSettingRow::WBSettingRow(const QString &title, const QString &subtitle, QWidget *trailing, const Options &options,
                           QWidget *parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle), m_options(options)
{
    setFixedHeight(kSettingRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSettingRowSpacing);
    if (m_options.leading != nullptr) {
        // The layout is installed on the row, so a widget added to it becomes the row's child and
        // is deleted with it. The same goes for `trailing`.
        row->addWidget(m_options.leading, 0, Qt::AlignVCenter);
    }
    m_textBlock = new WBSettingRowText(this);
    m_textBlock->setToolTip(m_subtitle);
    if (m_options.textIdentifier)
        m_textBlock->setObjectName(*m_options.textIdentifier);
    // Title and subtitle are painted: the block is one element that reads as the title, explained by the subtitle.
    m_textBlock->setAccessibleName(m_title);
    m_textBlock->setAccessibleDescription(m_subtitle);
    // Only the text block has a stretch factor, so it takes the spare width and pushes the
    // trailing control to the far edge.
    row->addWidget(m_textBlock, 1);
    if (trailing != nullptr) {
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    if (m_options.showsDivider) {
        // Kept out of the layout, where it would take up a place beside the other widgets instead
        // of lying across them.
        m_divider = new WBSettingRowDivider(this);
        m_divider->raise();
    }
}

void WBSettingRow::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    // The tooltip and description are copies held by the block and must be renewed here; the
    // painted text is read from `m_subtitle` at the next paint.
    m_textBlock->setToolTip(subtitle);
    m_textBlock->setAccessibleDescription(subtitle);
    m_textBlock->update();
}

void WBSettingRow::setSubtitleColor(std::optional<QColor> colour)
{
    // Passing no colour returns the subtitle to the palette's secondary text colour.
    m_options.subtitleColor = colour;
    m_textBlock->update();
}

QString WBSettingRow::shownSubtitle() const
{
    // The cast holds because the constructor stores nothing but a `WBSettingRowText` in
    // `m_textBlock`.
    return static_cast<WBSettingRowText *>(m_textBlock)->shownSubtitle();
}

QString WBSettingRow::shownTitle() const
{
    return static_cast<WBSettingRowText *>(m_textBlock)->shownTitle();
}

QSize WBSettingRow::sizeHint() const
{
    // The width comes from the layout's contents, while the height is always the fixed one.
    return QSize(QWidget::sizeHint().width(), kSettingRowHeight);
}

void WBSettingRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_divider != nullptr) {
        m_divider->setGeometry(0, 0, width(), 1);
        // Raised again so that children added to the row after construction do not cover it.
        m_divider->raise();
    }
}

} // namespace QuorvelDarireri
