/*
 * Draws a card's content and tells how high it is, both through the one function `layout`: with a
 * painter it draws, without one it only adds up heights, so measuring and drawing cannot drift
 * apart. `setContent` ignores equal content; otherwise it stores the new value, renames the view
 * for assistive technology, drops the cached cut texts and asks for a new geometry and a repaint.
 * The accessible object reaches back into the view to offer the press action as a button.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"

#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace QuorvelDarireri {

namespace DesktopCardContentViewDetail {

// Figures need no font of their own: the desktop's sans faces draw digits of equal width already.
QFont cardFont(double size, QFont::Weight weight = QFont::Normal)
{
    return WorkbenchFonts::pixelFont(size, weight);
}

/// Draws (when a painter is given) and measures the pieces of one card's content.
struct ContentPen
{
    // Null while measuring: `text` and `bar` then return at once, while `wrapped` still lays out
    // its lines because its height depends on them.
    QPainter *painter;
    // Refers to the palette of the running `layout` call, so a pen must not outlive that call.
    const ThemePalette &palette;
    /// The function that cuts a text to a width (kept by the view).
    std::function<QString(const QString &value, const QFont &used, double width)> cut;

    // Rounded up, so a row is never lower than its font needs.
    double lineHeight(const QFont &used) const { return std::ceil(QFontMetricsF(used).height()); }

    void text(const QRectF &rect, const QString &value, const QFont &used, const QColor &color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) const
    {
        if (!painter)
            return;
        painter->setFont(used);
        painter->setPen(color);
        // The text is cut to the rectangle's width first, so it ends in an ellipsis instead of
        // running past the edge.
        painter->drawText(rect, int(alignment), cut(value, used, rect.width()));
    }

    /// A capsule bar over `rect`: the track, then the used share in `color`; `fraction` none draws the track only.
    void bar(const QRectF &rect, std::optional<double> fraction, const QColor &color) const
    {
        if (!painter)
            return;
        const double radius = rect.height() / 2;
        QPainterPath track;
        track.addRoundedRect(rect, radius, radius);
        painter->fillPath(track, palette.selectedFill());
        if (!fraction)
            return;
        const double shown = WBProgress::fraction(*fraction);
        // Must come before the minimum width below, or a share of zero would still show as a dot.
        if (shown <= 0)
            return;
        QPainterPath used;
        // The share is at least as wide as the bar is high, which keeps its ends round: 1 percent
        // of a bar 174 wide and 5 high would be 1.74, and is drawn 5 wide.
        used.addRoundedRect(
            QRectF(rect.topLeft(), QSizeF(std::max(rect.height(), rect.width() * shown), rect.height())), radius,
            radius);
        painter->fillPath(used, color);
    }

    /// A wrapped text of at most `lines` lines; returns its height.
    double wrapped(const QRectF &area, const QString &value, const QFont &used, const QColor &color, int lines,
                   double spacing = 0) const
    {
        // Only the position and width of `area` are used; its height sets no limit, `lines` does.
        // The lines are laid out in both modes, and only the drawing waits for a painter.
        QTextLayout layout(value, used);
        layout.beginLayout();
        double y = 0;
        int count = 0;
        while (count < lines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it must be set before the height
            // is read and the next line is created.
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, y));
            y += line.height() + spacing;
            ++count;
        }
        layout.endLayout();
        if (painter && count > 0) {
            painter->setFont(used);
            painter->setPen(color);
            // The last line is not drawn from the layout, which knows no ellipsis. Everything from
            // its first character to the end of the text is cut to the width instead: a rest that
            // fits stays whole, a longer one gets the ellipsis.
            const QTextLine last = layout.lineAt(count - 1);
            for (int index = 0; index < count - 1; ++index)
                layout.lineAt(index).draw(painter, area.topLeft());
            // The last line shown carries an ellipsis when the text goes on.
            const QString rest = value.mid(last.textStart());
            painter->drawText(QRectF(area.left(), area.top() + last.y(), area.width(), last.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, cut(rest, used, area.width()));
        }
        return count > 0 ? y - spacing : 0;
    }
};

/// The content to assistive technology: its drawn texts as its name; on a desktop card, the card's button, which a
/// press opens as a click does; in a preview, read-only text.
class DesktopCardContentAccessible final : public QAccessibleWidget
{
public:
    explicit DesktopCardContentAccessible(DesktopCardContentView *view) : QAccessibleWidget(view) {}

    // Asked of the view at each call, as are the state and the action names, so the three agree
    // when the view becomes pressable or stops being so.
    QAccessible::Role role() const override
    {
        return view()->pressable() ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = !view()->pressable();
        return state;
    }
    QStringList actionNames() const override
    {
        return view()->pressable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        // Any other action name is ignored. `press` decides for itself whether it may run, and its
        // result is not needed here.
        if (name == pressAction())
            view()->press();
    }

private:
    // The cast holds because the constructor accepts nothing but a `DesktopCardContentView`.
    DesktopCardContentView *view() const { return static_cast<DesktopCardContentView *>(widget()); }
};

QAccessibleInterface *desktopCardContentAccessibleFactory(const QString &className, QObject *object)
{
    // The name is compared in full, namespace included. Renaming the class or its namespace
    // without changing this text would leave the view without its button role and press action. A
    // null result lets Qt go on to other factories.
    if (className == QLatin1String("QuorvelDarireri::DesktopCardContentView") && object && object->isWidgetType())
        return new DesktopCardContentAccessible(static_cast<DesktopCardContentView *>(object));
    return nullptr;
}

} // namespace DesktopCardContentViewDetail

using namespace DesktopCardContentViewDetail;

DesktopCardContentView::DesktopCardContentView(QWidget *parent) : QWidget(parent)
{
    // The factory serves the whole process, so the first view installs it and later ones skip the
    // initialiser.
    static const bool installed = [] {
        QAccessible::installFactory(desktopCardContentAccessibleFactory);
        return true;
    }();
    (void)installed;
    // Mouse events pass to whatever lies beneath, so clicks are not handled here; `press` is the
    // way in for the accessible button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Gives the view a name for its default content, before any `setContent` call.
    setAccessibleName(m_content.spokenText());
}

void DesktopCardContentView::setContent(DesktopCardContent content)
{
    // Every sample of any reading hands each shown card its content again; most samples change nothing it shows.
    if (content == m_content)
        return;
    m_content = std::move(content);
    // Drawn texts are no labels a screen reader could find: the view says them as its name.
    setAccessibleName(m_content.spokenText());
    // Cuts of the old texts would only fill up the list; texts that stayed the same are simply cut
    // again at the next paint.
    m_cuts.clear();
    // New content may have more or fewer rows. Without this the parent layout would keep the old
    // height and `update` would repaint into it.
    updateGeometry();
    update();
}

void DesktopCardContentView::setPressAction(std::function<void()> press)
{
    m_press = std::move(press);
}

// Returns whether the action ran: false when none is set or the view is disabled.
bool DesktopCardContentView::press()
{
    if (!m_press || !isEnabled())
        return false;
    m_press();
    return true;
}

void DesktopCardContentView::setPaletteSource(std::function<ThemePalette()> source)
{
    m_paletteSource = std::move(source);
    // A repaint is enough: the palette gives colours only, and no height or cut text depends on
    // it.
    update();
}

// Rounded up to a whole pixel, so the last row does not lose its lower edge.
int DesktopCardContentView::heightForWidth(int width) const
{
    return int(std::ceil(layout(nullptr, width)));
}

QSize DesktopCardContentView::sizeHint() const
{
    return {174, heightForWidth(174)};
}

void DesktopCardContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    layout(&painter, width());
}

// `y` is the top of the next piece and at the end the total height. Every step of `y` has to be
// taken with and without a painter; one placed inside an `if (painter)` would make the card's
// measured height wrong.
double DesktopCardContentView::layout(QPainter *painter, double width) const
{
    // Fetched at each call, so a changed theme shows with the next repaint. Without a source the
    // palette of the view's own environment is used.
    const ThemePalette palette = m_paletteSource ? m_paletteSource() : WorkbenchEnvironment::paletteOf(this);
    const auto cut = [this](const QString &value, const QFont &used, double width) {
        // Width, text and font must all match, since the same text is cut differently in another
        // font or column. This list changes even in a const call, and measuring with `wrapped`
        // does not touch it.
        for (const CutText &kept : m_cuts)
            if (kept.width == width && kept.value == value && kept.font == used)
                return kept.shown;
        // A width that keeps changing (a window being resized) starts the list again.
        if (m_cuts.size() >= 96)
            m_cuts.clear();
        m_cuts.push_back({value, used, width, QFontMetricsF(used).elidedText(value, Qt::ElideRight, width)});
        return m_cuts.back().shown;
    };
    const ContentPen pen{painter, palette, cut};
    double y = 0;
    const QFont small = cardFont(10);
    const QFont caption = cardFont(11);
    const QFont body = cardFont(12);
    switch (m_content.kind) {
    case ZazovoruVoda::DesktopCardKind::device: {
        const DesktopDeviceCardContent &device = m_content.device;
        constexpr double kSpacing = 13;
        const QFont number = cardFont(24);
        const QFont unit = cardFont(11);
        const double rowHeight = pen.lineHeight(number);
        const QFontMetricsF numberMetrics(number);
        const QFontMetricsF unitMetrics(unit);
        const QFontMetricsF bodyMetrics(body);
        // The largest font sets the baseline, and each smaller text starts its own ascent above
        // it. With ascents of 22 and 11 the baseline is at 22 and the label's top at 11.
        const double baseline = y + numberMetrics.ascent();
        // The label, number and unit stand on one baseline.
        pen.text(QRectF(0, baseline - bodyMetrics.ascent(), width, bodyMetrics.height()), QStringLiteral("内存"), body,
                 palette.text(), Qt::AlignLeft | Qt::AlignTop);
        const double unitWidth = device.memoryUnit.isEmpty() ? 0 : unitMetrics.horizontalAdvance(device.memoryUnit);
        const double numberWidth = numberMetrics.horizontalAdvance(device.memoryNumber);
        // The extra unit of width, here and for the number, keeps a rounding difference from
        // cutting a text that was measured to fit.
        if (!device.memoryUnit.isEmpty())
            pen.text(QRectF(width - unitWidth, baseline - unitMetrics.ascent(), unitWidth + 1, unitMetrics.height()),
                     device.memoryUnit, unit, palette.secondaryText(), Qt::AlignLeft | Qt::AlignTop);
        // The row is filled from the right: at width 174 with a unit 16 wide and a gap of 4, the
        // number ends at 154. Without a unit there is no gap and it ends at the edge.
        const double numberRight = width - unitWidth - (device.memoryUnit.isEmpty() ? 0 : 4);
        pen.text(QRectF(numberRight - numberWidth, y, numberWidth + 1, rowHeight), device.memoryNumber, number,
                 palette.ink(), Qt::AlignLeft | Qt::AlignTop);
        y += rowHeight + kSpacing;
        pen.bar(QRectF(0, y, width, 5), device.memoryFraction, device.memoryColor.resolved(palette));
        y += 5 + kSpacing;
        const double bodyHeight = pen.lineHeight(body);
        const QFont digits = cardFont(12);
        pen.text(QRectF(0, y, width, bodyHeight), QStringLiteral("CPU"), body, palette.text());
        // Shares the label's rectangle and is aligned to its other side, so both stand on the same
        // line.
        pen.text(QRectF(0, y, width, bodyHeight), device.processorText, digits, device.processorColor.resolved(palette),
                 Qt::AlignRight | Qt::AlignVCenter);
        y += bodyHeight;
        if (device.detailed) {
            // The gap is added before the extra rows, not after the processor row, so a small card
            // ends without empty space.
            y += kSpacing;
            pen.text(QRectF(0, y, width, bodyHeight), QStringLiteral("今日已记录"), body, palette.text());
            pen.text(QRectF(0, y, width, bodyHeight), device.trafficText, digits, palette.ink(),
                     Qt::AlignRight | Qt::AlignVCenter);
            y += bodyHeight + kSpacing;
            const double smallHeight = pen.lineHeight(small);
            pen.text(QRectF(0, y, width, smallHeight), device.powerText, small, device.powerColor.resolved(palette));
            y += smallHeight;
        }
        break;
    }
    case ZazovoruVoda::DesktopCardKind::ai: {
        const double captionHeight = pen.lineHeight(caption);
        const QFont digits = cardFont(11);
        bool first = true;
        for (const DesktopAISection &section : m_content.ai) {
            // Added before each section but the first, so nothing trails the last one.
            if (!first)
                y += m_content.sectionSpacing();
            first = false;
            // The header is as high as the logo or the text, whichever is higher, and the logo is
            // centred in it: in a header of 20 it starts 1.5 down.
            const double header = std::max(17.0, captionHeight);
            // The logo is painted without the pen, which would do nothing while measuring, so it
            // needs this test of its own. `y` is not moved inside.
            if (painter) {
                // The provider's logo, as the AI pages, the usage cards and the Mini draw it.
                AIProviderLogo::paint(*painter, QRectF(0, y + (header - 17) / 2, 17, 17), section.provider,
                                      palette.accent());
            }
            // The name has no colour of its own: it takes the card's foreground ink.
            pen.text(QRectF(23, y, width - 23, header), section.name, caption, palette.ink());
            pen.text(QRectF(23, y, width - 23, header), section.status, caption, palette.secondaryText(),
                     Qt::AlignRight | Qt::AlignVCenter);
            y += header + 8;
            if (!section.rows.empty()) {
                for (const DesktopAIWindowRow &row : section.rows) {
                    pen.text(QRectF(0, y, 40, 14), row.label, caption, palette.text());
                    // A label of 40 and a gap of 6 stand on the left, a gap of 6 and a percentage
                    // of 32 on the right: a width of 174 leaves 90 for the track. The lower limit
                    // of 0 keeps a very narrow card from giving a negative width. Starting 5 down
                    // centres the 4 high bar in the row of 14.
                    const QRectF track(46, y + 5, std::max(0.0, width - 46 - 6 - 32), 4);
                    pen.bar(track, row.fraction, row.barColor.resolved(palette));
                    pen.text(QRectF(width - 32, y, 32, 14), row.percentText, digits, row.percentColor.resolved(palette),
                             Qt::AlignRight | Qt::AlignVCenter);
                    y += 14 + 8;
                }
                // Takes back the gap after the last row: two rows add 44 and leave 36.
                y -= 8;
            } else {
                pen.text(QRectF(0, y, width, captionHeight), section.message, caption, palette.text());
                y += captionHeight;
            }
            if (!section.footer.isEmpty()) {
                y += 8;
                pen.text(QRectF(0, y, width, captionHeight), section.footer, caption, palette.secondaryText());
                y += captionHeight;
            }
        }
        break;
    }
    case ZazovoruVoda::DesktopCardKind::today: {
        const DesktopTodayCardContent &today = m_content.today;
        constexpr double kSpacing = 12;
        const double captionHeight = pen.lineHeight(caption);
        pen.text(QRectF(0, y, width, captionHeight), today.heading, caption, palette.secondaryText());
        y += captionHeight;
        const QFont digits = cardFont(10);
        // The time column is 36 wide, or as wide as the widest time needs (a 12-hour clock's marker).
        double timeWidth = 36;
        // Measured over all rows before the first is drawn, so the titles line up in one column.
        for (const DesktopTodayRow &row : today.rows)
            timeWidth = std::max(timeWidth, std::ceil(QFontMetricsF(digits).horizontalAdvance(row.time)));
        for (const DesktopTodayRow &row : today.rows) {
            y += kSpacing;
            // The rectangle has the height of a title line, not of the smaller time font, which
            // centres the time on the title's first line.
            pen.text(QRectF(0, y, timeWidth, pen.lineHeight(body)), row.time, digits, palette.secondaryText());
            const double titleLeft = timeWidth + 10;
            // The row is as high as its title, one line or two. With the time column at 36 the
            // title starts at 46, which leaves 128 of a width of 174.
            y += pen.wrapped(QRectF(titleLeft, y, std::max(0.0, width - titleLeft), 200), row.title, body,
                             palette.ink(), 2);
        }
        if (today.rows.empty()) {
            y += kSpacing;
            const double bodyHeight = pen.lineHeight(body);
            pen.text(QRectF(0, y, width, bodyHeight), today.emptyText, body, palette.text());
            y += bodyHeight;
            if (!today.hint.isEmpty()) {
                y += kSpacing;
                // The hint may take three lines with a spacing of 3, and only the lines it really
                // needs count towards the height.
                y += pen.wrapped(QRectF(0, y, width, 200), today.hint, small, palette.secondaryText(), 3, 3);
            }
        }
        break;
    }
    }
    return y;
}

} // namespace QuorvelDarireri
