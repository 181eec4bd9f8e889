/*
 * Shows one cleaning result as a list row and turns clicks on it into calls on the model's
 * results. `bind` copies the item in, reads the current state from the model, sets up the child
 * controls and then calls `arrange`, which places them. The main button keeps no data of its own:
 * it paints from the row's fields through a back pointer. The tag and the date column are its
 * children, so their geometry is in its coordinates. Column arithmetic is shared between painting
 * and placing, and the size and folder texts are shared between painting and the accessible name,
 * so each pair agrees.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using Layout = SpaceCleaningResultsLayout;

namespace {

QString resultRowText(const std::string &text)
{
    return QString::fromStdString(text);
}

/// The desktop's named colours, light and dark shades.
QColor named(const ThemePalette &palette, QRgb light, QRgb dark)
{
    // `QColor` built from a `QRgb` ignores the alpha byte, so six-digit values such as 0x5856d6
    // give opaque colours.
    return QColor(palette.light() ? light : dark);
}

/// The type column's lines: the whole text when it fits, else the extension and the type noun a line each, so
/// that neither is broken inside ("APPIMAGE" over "磁盘映像", never "APPIMAGE 磁" over "盘映像"); a line still
/// too wide is cut at its end when drawn.
QStringList typeColumnLines(const QString &text, const QFont &font, double width)
{
    // Splits at the first blank and drops it; later blanks stay in the second line. A text without
    // a blank stays one line however wide it is.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0 || QFontMetricsF(font).horizontalAdvance(text) <= width)
        return {text};
    return {text.left(blank), text.mid(blank + 1)};
}

} // namespace

// Related categories share a colour, while folders follow the accent and plain files the text
// colour. The switch has no default, so a compiler that checks switches can point out a new
// category; the return after it covers a value outside the enumerators.
QColor SpaceCleaningFileGlyph::colour(CleaningFileCategory category, const ThemePalette &palette)
{
    switch (category) {
    case CleaningFileCategory::folder:
        return palette.accent();
    case CleaningFileCategory::application:
    case CleaningFileCategory::xcodeArchive:
    case CleaningFileCategory::simulator:
        return named(palette, 0x5856d6, 0x5e5ce6);
    case CleaningFileCategory::diskImage:
    case CleaningFileCategory::document:
        return named(palette, 0x007aff, 0x0a84ff);
    case CleaningFileCategory::installer:
    case CleaningFileCategory::archive:
        return named(palette, 0xff9500, 0xff9f0a);
    case CleaningFileCategory::pdf:
        return named(palette, 0xff3b30, 0xff453a);
    case CleaningFileCategory::image:
        return named(palette, 0xaf52de, 0xbf5af2);
    case CleaningFileCategory::video:
        return named(palette, 0xff2d55, 0xff375f);
    case CleaningFileCategory::audio:
        return named(palette, 0x30b0c7, 0x40c8e0);
    case CleaningFileCategory::code:
        return named(palette, 0x28cd41, 0x32d74b);
    case CleaningFileCategory::file:
        return palette.text();
    }
    return palette.text();
}

void SpaceCleaningFileGlyph::paint(QPainter &painter, const QRectF &rect, CleaningFileCategory category,
                                   const ThemePalette &palette)
{
    const QColor colour = SpaceCleaningFileGlyph::colour(category, palette);
    // The frame takes only its centre from `rect`, so its size is fixed: the row's rect of 24 × h
    // gives x from 0 to 24 and y from h/2 - 14 to h/2 + 14.
    const QRectF frame(rect.center().x() - 12, rect.center().y() - 14, 24, 28);
    Paint::roundedFill(painter, frame, 5, Paint::withOpacity(colour, 0.09));
    // `fromUtf8` gets a bare pointer here and reads up to the terminating zero, so the symbol
    // names must be null-terminated.
    Paint::symbol(painter, frame.center(), 15, QString::fromUtf8(symbolName(category).data()), colour);
}

// ----- selection control -----

SpaceCleaningSelectionControl::SpaceCleaningSelectionControl(QWidget *parent) : ClickableButton(parent)
{
    setFixedSize(24, 24);
    // The control can be reached with the Tab key, but a click on it does not move the keyboard
    // focus.
    setFocusPolicy(Qt::TabFocus);
    // A check box, ticked while its row is selected; the value also tells a partly selected set apart.
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::onOff);
    WorkbenchAccessibleChoice::setValue(this, value());
}

// Repaints and updates the accessible state only when a flag changes. When both flags are set,
// selected wins: `setState(true, true)` draws the tick, reads as "已选择" and reports no mixed state.
// The constructor has already published the value for the initial false, false.
void SpaceCleaningSelectionControl::setState(bool selected, bool mixed)
{
    if (m_selected == selected && m_mixed == mixed)
        return;
    m_selected = selected;
    m_mixed = mixed;
    WorkbenchAccessibleChoice::setChosen(this, selected);
    WorkbenchAccessibleChoice::setMixed(this, mixed && !selected);
    WorkbenchAccessibleChoice::setValue(this, value());
    update();
}

QString SpaceCleaningSelectionControl::symbolName() const
{
    // Selected is tested before mixed here and in `value`, so the drawn symbol and the spoken
    // value cannot disagree.
    if (m_selected)
        return QStringLiteral("checkmark.square.fill");
    if (m_mixed)
        return QStringLiteral("minus.square.fill");
    return QStringLiteral("square");
}

QString SpaceCleaningSelectionControl::value() const
{
    if (m_selected)
        return QStringLiteral("已选择");
    if (m_mixed)
        return QStringLiteral("部分选择");
    return QStringLiteral("未选择");
}

void SpaceCleaningSelectionControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QColor colour = m_selected || m_mixed ? palette.accent() : palette.secondaryText();
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    Paint::symbol(painter, QPointF(12, 12), 16, symbolName(), colour);
}

// ----- the row's parts -----

/// The manual-selection tag "需手选", at its ideal size.
class SpaceCleaningResultRow::Tag final : public QWidget
{
public:
    explicit Tag(QWidget *parent) : QWidget(parent)
    {
        setToolTip(QStringLiteral("建议整理，但不会默认勾选；确认用途后再手动选择"));
        setAccessibleName(QStringLiteral("需手动选择"));
        // Clicks on the tag pass through to the main button under it, so they show the details as
        // a click beside it does.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        // The 12 extra pixels leave 6 on each side of the centred text. Rounding up keeps the text
        // whole: a text 33.2 wide gives 45.2 and so a tag 46 wide.
        const double text = QFontMetricsF(Paint::font(11)).horizontalAdvance(QStringLiteral("需手选"));
        return QSize(int(std::ceil(text + 12)), 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        // Half a pixel inside the widget, so that a 1-pixel line centred on the box's edge is not
        // cut off at the widget's border.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        Paint::roundedFill(painter, box, 4, palette.accentWash());
        Paint::roundedStroke(painter, box, 4, palette.separator(), 1);
        Paint::line(painter, QRectF(rect()), QStringLiteral("需手选"), Paint::font(11), palette.text(),
                    Qt::AlignCenter);
    }
};

/// The date column: day and time in the page's zone, one accessibility element.
class SpaceCleaningResultRow::DateColumn final : public QWidget
{
public:
    explicit DateColumn(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // Keeps the drawn text and the accessible name the same. `bind` reads the text back for the
    // main button's spoken name, so it has to call this first.
    void setText(const QString &text)
    {
        m_text = text;
        setAccessibleName(text);
        update();
    }
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        Paint::line(painter, QRectF(rect()), m_text, Paint::font(11, QFont::Normal, true), palette.ink());
    }

private:
    QString m_text;
};

/// The row's main button: everything right of the leading control; a click shows the item's details.
class SpaceCleaningResultRow::MainButton final : public ClickableButton
{
public:
    explicit MainButton(SpaceCleaningResultRow *row) : ClickableButton(row), m_row(row) { setFlat(true); }

    /// The name column's width and the other columns' left edges, for the current width.
    struct Columns
    {
        double name = 0;
        double type = 0;
        double date = 0;
        double size = 0;
    };
    // Works from the right edge leftwards, so the name column takes what the fixed columns leave.
    // If the width were 600, the gap 12 and the size, date and type columns 90, 120 and 80, then
    // size starts at 510, date at 378, type at 286, and the name gets 274. In the narrow layout
    // type and date stay 0 and the name runs up to the size column.
    Columns columns() const
    {
        Columns c;
        c.size = width() - Layout::kSizeWidth;
        if (m_row->m_wide) {
            c.date = c.size - Layout::kColumnGap - Layout::kDateWidth;
            c.type = c.date - Layout::kColumnGap - Layout::kTypeWidth;
            c.name = std::max(0.0, c.type - Layout::kColumnGap);
        } else {
            c.name = std::max(0.0, c.size - Layout::kColumnGap);
        }
        return c;
    }
    /// Where the name text ends, so the tag follows it.
    double nameTextWidth(double tagWidth) const
    {
        // The 34 is where the text starts, after the 24-pixel glyph and a gap of 10; the tag takes
        // its width and 6 more. With a name column of 274 and a tag of 46 the room is 188: a name
        // 150 wide keeps its 150, one 250 wide is held to 188 and elided in its middle.
        const double room = std::max(0.0, columns().name - 34 - (tagWidth > 0 ? tagWidth + 6 : 0));
        return std::min(
            room, QFontMetricsF(Paint::font(13, QFont::Medium)).horizontalAdvance(resultRowText(m_row->m_item.name)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const CleaningItemDisplay &item = m_row->m_item;
        const Columns c = columns();
        const double h = height();
        SpaceCleaningFileGlyph::paint(painter, QRectF(0, 0, 24, h), item.category(), palette);
        const double textLeft = 34;
        // While this paints, the button is on screen, so `isVisible` is enough here; `arrange` may
        // run earlier and has to ask `isVisibleTo`. The tag's width is the one `arrange` gave it,
        // so both get the same name width.
        const double tag = m_row->m_tag->isVisible() ? m_row->m_tag->width() : 0;
        const double nameWidth = nameTextWidth(tag);
        const double top = (h - (17 + 3 + 14)) / 2;
        Paint::line(painter, QRectF(textLeft, top, nameWidth, 17), resultRowText(item.name),
                    Paint::font(13, QFont::Medium), palette.ink(), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
        // The folder line may use the whole name column, since the tag stands beside the name line
        // above it.
        Paint::line(painter, QRectF(textLeft, top + 17 + 3, std::max(0.0, c.name - textLeft), 14), m_row->folderText(),
                    Paint::font(11), palette.secondaryText(), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
        if (m_row->m_wide) {
            const QFont typeFont = Paint::font(11);
            const QStringList lines = typeColumnLines(resultRowText(item.typeLabel()), typeFont, Layout::kTypeWidth);
            const double lineHeight = QFontMetricsF(typeFont).height();
            // One or two lines are centred as a block: with a height of 60 and lines of 14, two
            // lines start at 16 and 30, a single one at 23.
            double y = (h - lineHeight * double(lines.size())) / 2;
            for (const QString &line : lines) {
                Paint::line(painter, QRectF(c.type, y, Layout::kTypeWidth, lineHeight), line, typeFont, palette.text(),
                            Qt::AlignLeft | Qt::AlignVCenter);
                y += lineHeight;
            }
        }
        const QString primary = m_row->primarySizeText();
        const std::optional<QString> disk = m_row->diskUseText();
        const QRectF size(c.size, 0, Layout::kSizeWidth, h);
        const QFont primaryFont = Paint::font(12, QFont::Normal, true);
        if (disk) {
            // With a disk use the column holds two lines, 16 and 14 high with 3 between them, so
            // the second starts 19 below the first. Without one, the primary size is centred over
            // the full height.
            const double block = 16 + 3 + 14;
            Paint::line(painter, QRectF(size.left(), (h - block) / 2, size.width(), 16), primary, primaryFont,
                        palette.ink(), Qt::AlignRight | Qt::AlignVCenter);
            Paint::line(painter, QRectF(size.left(), (h - block) / 2 + 19, size.width(), 14), *disk,
                        Paint::font(11, QFont::Normal, true), palette.secondaryText(),
                        Qt::AlignRight | Qt::AlignVCenter);
        } else {
            Paint::line(painter, size, primary, primaryFont, palette.ink(), Qt::AlignRight | Qt::AlignVCenter);
        }
    }

private:
    SpaceCleaningResultRow *m_row;
};

// ----- the row -----

SpaceCleaningResultRow::SpaceCleaningResultRow(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_Hover);
    m_checkbox = new SpaceCleaningSelectionControl(this);
    // The handlers read `m_item.id` at the moment of the click. That is why they are connected
    // once here and still act on the right item after `bind` has moved the row to another one.
    connect(m_checkbox, &QAbstractButton::clicked, this, [this] { m_model.results().toggleItemSelection(m_item.id); });
    m_unlock = WBButton::icon(QStringLiteral("lock.open"), WBIconButtonStyle(24), this);
    m_unlock->setLabel({QString(), QStringLiteral("lock.open"), Paint::font(13), std::nullopt});
    m_unlock->setToolTip(QStringLiteral("确认测试用途后可手动选择"));
    connect(m_unlock, &QAbstractButton::clicked, this, [this] { m_model.results().presentPurposeReview(m_item.id); });
    m_main = new MainButton(this);
    // The row shows its item in the detail pane: it reads as expanded while the pane shows it.
    WorkbenchAccessibleChoice::mark(m_main, WorkbenchAccessibleChoice::Kind::disclosure);
    connect(m_main, &QAbstractButton::clicked, this, [this] { m_model.results().showDetails(m_item.id); });
    // The tag and the date column are children of the button, so they draw on top of it and move
    // with it.
    m_tag = new Tag(m_main);
    m_date = new DateColumn(m_main);
}

// Gives nothing while the model holds no directory size for this item; both size texts are then
// made from the item alone. The lookup is repeated on each call, so a size that arrives later
// shows at the next paint.
std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> SpaceCleaningResultRow::measured() const
{
    const auto &sizes = m_model.results().directorySizes();
    const auto found = sizes.find(m_item.id);
    if (found == sizes.end())
        return std::nullopt;
    return found->second;
}

QString SpaceCleaningResultRow::primarySizeText() const
{
    return SpaceCleaningResultTexts::primarySize(m_item, measured());
}

std::optional<QString> SpaceCleaningResultRow::diskUseText() const
{
    return SpaceCleaningResultTexts::diskUse(m_item, measured());
}

QString SpaceCleaningResultRow::folderText() const
{
    return resultRowText(m_model.results().displayPath(m_item.url.deletingLastPathComponent()));
}

// Defined here and not in the header because `MainButton` is complete only in this file, and the
// conversion to its base class needs the complete type. The same holds for the tag and the date
// column.
QAbstractButton *SpaceCleaningResultRow::mainButton() const
{
    return m_main;
}

QWidget *SpaceCleaningResultRow::manualTag() const
{
    return m_tag;
}

QWidget *SpaceCleaningResultRow::dateColumn() const
{
    return m_date;
}

bool SpaceCleaningResultRow::expanded() const
{
    // The test for an empty detail ID comes first, since dereferencing it would not be valid.
    return m_model.results().detailID() && *m_model.results().detailID() == m_item.id;
}

// Moves the row to another item, or refreshes the same one. Visibility and texts are set before
// `arrange`, because the tag's place depends on whether it is shown and on the width of the name.
void SpaceCleaningResultRow::bind(const CleaningItemDisplay &item, bool wide, const QTimeZone &zone, bool confirming)
{
    namespace Texts = SpaceCleaningResultTexts;
    m_item = item;
    m_wide = wide;
    m_zone = zone;
    m_confirming = confirming;
    const bool busy = m_model.isBusy();
    const bool stale = m_model.results().requiresRescan();
    const bool isProtected = item.group == CleaningResultGroup::protected_;
    const QString name = resultRowText(item.name);

    setObjectName(Texts::identifier("space-cleaning-file-row-", item.id));
    setAccessibleName(name);
    // The leading place holds one of three things: the checkbox for an item that is not protected,
    // the unlock button for a protected one that needs its purpose confirmed, or neither, in which
    // case `paintEvent` draws a lock there.
    m_checkbox->setVisible(!isProtected);
    m_unlock->setVisible(isProtected && item.needsPurposeConfirmation);
    if (!isProtected) {
        m_checkbox->setObjectName(Texts::identifier("space-cleaning-select-", item.id));
        m_checkbox->setAccessibleName(QStringLiteral("选择 ") + name);
        // A single item is either selected or not, so the mixed state is not used in a row.
        m_checkbox->setState(m_model.results().selectedIDs().count(item.id) > 0, false);
        m_checkbox->setEnabled(item.isSelectable && !(busy || stale || confirming));
    }
    // `isVisibleTo` asks whether the button would show once the row does. `isVisible` would be
    // false for a row that is not yet on screen, and the button would miss its name and enabled
    // state.
    if (m_unlock->isVisibleTo(this)) {
        m_unlock->setObjectName(Texts::identifier("space-cleaning-unlock-", item.id));
        m_unlock->setAccessibleName(QStringLiteral("确认测试用途：") + name);
        m_unlock->setEnabled(!(busy || stale || confirming));
    }
    // The reason is the tooltip of a fully locked item. For other items the tooltip is set to
    // empty, so that the previous item's reason does not stay on a reused row.
    setToolTip(isProtected && !item.needsPurposeConfirmation ? resultRowText(item.reason) : QString());
    m_main->setObjectName(Texts::identifier("space-cleaning-file-", item.id));
    // A needed rescan blocks selecting and unlocking but not this button, so details can still be
    // opened from stale results.
    m_main->setEnabled(!(busy || confirming));
    m_tag->setObjectName(Texts::identifier("space-cleaning-manual-tag-", item.id));
    m_tag->setVisible(m_model.results().isManualRecommendation(item));
    m_date->setObjectName(Texts::identifier("space-cleaning-file-date-", item.id));
    m_date->setText(SpaceCleaningFormat::day(item.modifiedDate, zone) + QLatin1Char(' ') +
                    SpaceCleaningFormat::time(item.modifiedDate, zone));
    // The row's button reads as all it shows, in its order: name, folder, type, date and time, size and disk use,
    // also in the narrow layout where the type and date columns are not drawn.
    QStringList heard{name, folderText(), resultRowText(item.typeLabel()), m_date->text(), primarySizeText()};
    // Disk use is spoken only when it is also drawn, so the name has five or six parts.
    if (const auto disk = diskUseText())
        heard << *disk;
    m_main->setAccessibleName(heard.join(QStringLiteral("，")));
    m_main->setAccessibleDescription(QString());
    WorkbenchAccessibleChoice::setChosen(m_main, expanded());
    m_date->setVisible(wide);
    arrange();
    update();
    // The button draws from the row's fields and gets no notice of their change, so it is asked to
    // repaint here.
    m_main->update();
}

void SpaceCleaningResultRow::arrange()
{
    m_checkbox->setGeometry(14, (Layout::kRowHeight - 24) / 2, 24, 24);
    m_unlock->setGeometry(14, (Layout::kRowHeight - 24) / 2, 24, 24);
    // Margin 14, control 24 and one column gap. The card's header row computes the same left edge
    // and the same right margin of 14, which keeps titles and columns in line.
    const int left = 14 + 24 + int(Layout::kColumnGap);
    m_main->setGeometry(left, 0, std::max(0, width() - left - 14), Layout::kRowHeight);
    const auto columns = m_main->columns();
    if (m_tag->isVisibleTo(m_main)) {
        const QSize tag = m_tag->sizeHint();
        const double nameWidth = m_main->nameTextWidth(tag.width());
        const double top = (Layout::kRowHeight - (17 + 3 + 14)) / 2.0;
        // With a name 150 wide the tag starts at 34 + 150 + 6 = 190. It is 18 high beside a line
        // of 17, so it is centred by starting half a pixel higher before the cut to whole pixels.
        m_tag->setGeometry(int(34 + nameWidth + 6), int(top + (17 - tag.height()) / 2.0), tag.width(), tag.height());
    }
    m_date->setGeometry(int(columns.date), 0, int(Layout::kDateWidth), Layout::kRowHeight);
}

// Only places the parts again. Whether the row is wide is not decided here; that flag changes
// through `bind`.
void SpaceCleaningResultRow::resizeEvent(QResizeEvent *)
{
    arrange();
}

void SpaceCleaningResultRow::enterEvent(QEnterEvent *)
{
    // Hovering is recorded even while the model is busy; `paintEvent` decides whether it shows. A
    // pointer that stays over the row thus brings the highlight back at the next paint after the
    // work ends.
    m_hovering = true;
    update();
}

void SpaceCleaningResultRow::leaveEvent(QEvent *)
{
    m_hovering = false;
    update();
}

void SpaceCleaningResultRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QRect surface(0, 0, width(), Layout::kRowHeight);
    // The expanded background takes precedence over the hover one, so the two washes are not laid
    // over each other.
    if (expanded())
        painter.fillRect(surface, palette.accentWash());
    else if (m_hovering && !(m_model.isBusy() || m_confirming))
        painter.fillRect(surface, Paint::withOpacity(palette.ink(), 0.035));
    if (m_item.group == CleaningResultGroup::protected_ && !m_item.needsPurposeConfirmation)
        Paint::symbol(painter, QPointF(14 + 12, Layout::kRowHeight / 2.0), 13, QStringLiteral("lock"),
                      palette.secondaryText());
    // The separator lies just below the row surface, at y = `kRowHeight`, so the widget must be at
    // least one pixel higher than `kRowHeight` for it to show.
    painter.fillRect(QRect(0, Layout::kRowHeight, width(), 1), palette.separator());
}

} // namespace QuorvelDarireri
