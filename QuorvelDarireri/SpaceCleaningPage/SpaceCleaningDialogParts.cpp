/*
 * Supplies the building blocks of the cleaning dialogs: a radio-style option row, a scrolling list
 * of items, a page column with its action bar, a checkbox with a wrapping label, a separator and a
 * symbol with text. The painted pieces measure their text with the same fonts and widths they draw
 * with, so height and drawing have to be changed together. Colours are read from the palette at
 * each paint. Choices are reported through callbacks or the inner checkbox, and the option row
 * waits for its owner to mark it selected. The list creates row widgets near the visible part and
 * drops the others as it scrolls.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

namespace {

// Row measures shared by `heightForWidth` and `paintEvent`. Without the subtitle they add up to 13
// + 17 + 4 + 13 = 47.
constexpr double kRadioWidth = 18;
constexpr double kRowGap = 10;
constexpr double kRowInset = 13;
constexpr double kTitleHeight = 17;
constexpr double kTitleGap = 4;

} // namespace

// ===== choice row =====

SpaceCleaningChoiceRow::SpaceCleaningChoiceRow(QString title, QString subtitle, std::function<void()> select,
                                               QWidget *parent)
    : ClickableButton(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle))
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_title + QStringLiteral("，") + m_subtitle);
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    WorkbenchAccessibleChoice::setValue(this, value());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A click just calls `select`; the row does not mark itself. The owner has to answer with
    // `setSelected` on the rows of the group, which keeps one source for what is chosen.
    connect(this, &QAbstractButton::clicked, this, [select = std::move(select)] {
        if (select)
            select();
    });
}

void SpaceCleaningChoiceRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    // The new state is stored before the accessible value is set, because `value` reads it. The
    // early return above spares assistive technology a repeated change.
    m_selected = selected;
    WorkbenchAccessibleChoice::setChosen(this, selected);
    WorkbenchAccessibleChoice::setValue(this, value());
    update();
}

void SpaceCleaningChoiceRow::setDisabled(bool disabled)
{
    setEnabled(!disabled);
    update();
}

QString SpaceCleaningChoiceRow::value() const
{
    return m_selected ? QStringLiteral("已选择") : QStringLiteral("未选择");
}

double SpaceCleaningChoiceRow::textWidth(double width) const
{
    // Takes off the radio column and the gap: a row 200 wide leaves 172 for text. The floor of 1
    // keeps the width positive when the row is narrower than those 28, as it can be during layout.
    return std::max(1.0, width - kRadioWidth - kRowGap);
}

int SpaceCleaningChoiceRow::heightForWidth(int width) const
{
    // The font, the width and the trailing 0 and 3 match the subtitle's drawing in `paintEvent`;
    // if they differed, the text could be cut off or leave a gap. A subtitle 27.5 high gives 74.5,
    // rounded up to 75.
    const double subtitle = Paint::wrappedHeight(m_subtitle, Paint::font(11), textWidth(width), 0, 3);
    return int(std::ceil(kRowInset + kTitleHeight + kTitleGap + subtitle + kRowInset));
}

QSize SpaceCleaningChoiceRow::sizeHint() const
{
    // The floor of 200 keeps a row that has not been laid out yet from asking for the height of a
    // very narrow, heavily wrapped subtitle.
    const int width = std::max(200, this->width());
    return QSize(width, heightForWidth(width));
}

QSize SpaceCleaningChoiceRow::minimumSizeHint() const
{
    // Layouts keep a minimum until they are told it changed, and a resize does not tell them: a minimum read at one
    // width would outlast it. The height at any width comes from `heightForWidth`; the minimum is the one-line row.
    return QSize(120, heightForWidth(QWIDGETSIZE_MAX));
}

void SpaceCleaningChoiceRow::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    ClickableButton::enterEvent(event);
}

void SpaceCleaningChoiceRow::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    ClickableButton::leaveEvent(event);
}

void SpaceCleaningChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // Hovering is checked together with the enabled state because a row can be disabled while the
    // pointer still rests on it.
    if (m_hovering && isEnabled())
        Paint::roundedFill(painter, QRectF(rect()), 6, Paint::withOpacity(palette.ink(), 0.04));
    const QColor radio = m_selected ? palette.accent() : palette.secondaryText();
    // The point comes to (9, 22.5): half the radio column across, and the inset of 13 plus 2 plus
    // half of the 15 glyph down.
    Paint::symbol(painter, QPointF(kRadioWidth / 2, kRowInset + 2 + 7.5), 15,
                  m_selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"), radio);
    const double x = kRadioWidth + kRowGap;
    const double width = textWidth(this->width());
    Paint::line(painter, QRectF(x, kRowInset, width, kTitleHeight), m_title, Paint::font(12, QFont::Medium),
                palette.ink());
    Paint::wrapped(painter, QRectF(x, kRowInset + kTitleHeight + kTitleGap, width, height()), m_subtitle,
                   Paint::font(11), palette.secondaryText(), 0, 3);
}

// ===== confirmation list =====

/// The rows of the list inside its scroll view: only those near the view are made, each placed at its pitch.
class SpaceCleaningConfirmationList::Rows final : public QWidget
{
public:
    // Keeps a reference, not a copy, so the vector must outlive the rows and must not shrink
    // beneath them. The list passes its own member for this reason.
    Rows(const std::vector<SpaceCleaningConfirmationItem> &items, QWidget *parent) : QWidget(parent), m_items(items) {}
    // Makes the rows from `first` up to but not including `last` exist, with two spare ones on
    // each side of the view. For a top of 340 and a height of 176, `first` is 10 - 2 = 8 and
    // `last` is 15 + 3 = 18, so rows 8 to 17 are built, fewer if the list ends sooner. Rows
    // already in that range are reused.
    void place(int top, int height)
    {
        const int first = std::max(0, top / kRowPitch - 2);
        const int last = std::min(int(m_items.size()), (top + height) / kRowPitch + 3);
        for (auto it = m_built.begin(); it != m_built.end();) {
            if (it->first < first || it->first >= last) {
                // Deleting the widget also takes it out of its parent, and `erase` hands back the
                // next entry, so the loop never steps from a removed one.
                delete it->second;
                it = m_built.erase(it);
            } else {
                ++it;
            }
        }
        for (int index = first; index < last; ++index) {
            // Indexing the map adds a null entry for a row not built yet. The reference names that
            // entry, so assigning to `row` stores the new widget in the map.
            QWidget *&row = m_built[index];
            if (!row) {
                row = new Row(m_items[std::size_t(index)], this);
                // A child created under a parent that is already visible stays hidden until it is
                // shown.
                row->show();
            }
            // Kept rows are placed again too, because the width may have changed since they were
            // made.
            row->setGeometry(0, index * kRowPitch, width(), kRowPitch);
        }
    }
    int built() const { return int(m_built.size()); }

private:
    class Row final : public QWidget
    {
    public:
        Row(const SpaceCleaningConfirmationItem &item, QWidget *parent) : QWidget(parent), m_item(item)
        {
            setObjectName(QStringLiteral("space-cleaning-confirmation-item-") + item.id);
            setAccessibleName(item.name + QLatin1Char(' ') + SpaceCleaningFormat::bytes(item.bytes));
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing, true);
            const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
            painter.fillRect(QRectF(0, 0, width(), 1), palette.separator());
            const QFont font = Paint::font(11);
            const QFont digits = Paint::font(11, QFont::Normal, true);
            const QString size = SpaceCleaningFormat::bytes(m_item.bytes);
            // The size is measured first and gets its full width; the name wraps in what remains
            // after a gap of 12. In a row 300 wide with a size text of 50, the name has 238 and
            // the size starts at 250.
            const double sizeWidth = std::ceil(QFontMetricsF(digits).horizontalAdvance(size));
            const double nameWidth = std::max(1.0, width() - sizeWidth - 12);
            const double nameHeight = Paint::wrappedHeight(m_item.name, font, nameWidth, 2);
            // Centres the name in the 33 below the separator: a name 20 high starts at 1 + 6.5 =
            // 7.5. A name taller than 33 starts right under the separator instead of above it.
            const double top = 1 + std::max(0.0, (kRowPitch - 1 - nameHeight) / 2);
            Paint::wrapped(painter, QRectF(0, top, nameWidth, nameHeight + 1), m_item.name, font, palette.text(), 2, 0,
                           true);
            // One line's height from the same top sets the size beside the first line of a
            // two-line name, not midway between the lines.
            const double line = QFontMetricsF(font).height();
            Paint::line(painter, QRectF(width() - sizeWidth, top, sizeWidth, line), size, digits,
                        palette.secondaryText(), Qt::AlignRight | Qt::AlignVCenter);
        }

    private:
        SpaceCleaningConfirmationItem m_item;
    };

    const std::vector<SpaceCleaningConfirmationItem> &m_items;
    std::map<int, QWidget *> m_built;
};

SpaceCleaningConfirmationList::SpaceCleaningConfirmationList(std::vector<SpaceCleaningConfirmationItem> items,
                                                             QWidget *parent)
    : QWidget(parent), m_items(std::move(items))
{
    setObjectName(QStringLiteral("space-cleaning-confirmation-list"));
    m_rows = new Rows(m_items, nullptr);
    m_scroll = new WorkbenchScrollView(m_rows, Qt::Vertical, true, this);
    // The list sizes the rows widget itself in `resizeEvent`, to the height of all items, so the
    // scroll range covers rows that have no widget yet.
    m_scroll->setWidgetResizable(false);
    // Scrolling moves the window of built rows. The first rows do not come from here but from
    // `resizeEvent`, since the bar emits nothing until its value changes.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_rows->place(value, m_scroll->viewport()->height()); });
    setFixedHeight(listHeight(m_items.size()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The count is capped before it is narrowed to `int`, so a huge list cannot overflow the product.
// The cap is 176 / 34 + 1 = 6 rows: 3 items give 104, 5 give 172, and 6 or more give 206, cut to
// 176. An empty list is 2 high.
int SpaceCleaningConfirmationList::listHeight(std::size_t count)
{
    const std::size_t capped = std::min<std::size_t>(count, kMaximumHeight / kRowPitch + 1);
    return std::min(int(capped) * kRowPitch + 2, kMaximumHeight);
}

int SpaceCleaningConfirmationList::builtRowCount() const
{
    return m_rows->built();
}

QSize SpaceCleaningConfirmationList::sizeHint() const
{
    return QSize(200, listHeight(m_items.size()));
}

void SpaceCleaningConfirmationList::resizeEvent(QResizeEvent *)
{
    m_scroll->setGeometry(rect());
    // The rows end with the last one's own line; the list's two extra points close it.
    m_rows->setFixedSize(width(), int(m_items.size()) * kRowPitch + 2);
    // This comes after the rows widget has its new size, because `place` gives each row that
    // widget's current width.
    m_rows->place(m_scroll->verticalScrollBar()->value(), height());
}

// ===== sub-page column =====

SpaceCleaningSubpageColumn::SpaceCleaningSubpageColumn(QWidget *dialog) : m_dialog(dialog)
{
    // The layout installs itself on the dialog, which must not have one already. The body is a
    // child of the dialog but joins the layout in `finish`, so parts can be added to it before
    // that.
    m_column = new QVBoxLayout(dialog);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_body = new QWidget(dialog);
    m_parts = new QVBoxLayout(m_body);
    m_parts->setContentsMargins(18, 18, 18, 18);
    m_parts->setSpacing(16);
}

// Call this once, after the buttons exist: each call adds another action bar. The widgets and
// layouts belong to the dialog, so this helper object may go away afterwards without deleting any
// of them.
void SpaceCleaningSubpageColumn::finish(const QList<QWidget *> &buttons)
{
    m_column->addWidget(m_body);
    m_column->addWidget(new SpaceCleaningSubpageActions(buttons, m_dialog));
}

// The button is returned without a parent. Placing it in an action bar's layout gives it one;
// until then the caller owns it.
WBButton *SpaceCleaningSubpageColumn::cancelButton(std::function<void()> dismiss)
{
    auto *cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    cancel->setAccessibleName(QStringLiteral("取消"));
    QObject::connect(cancel, &QAbstractButton::clicked, cancel, [dismiss = std::move(dismiss)] {
        if (dismiss)
            dismiss();
    });
    return cancel;
}

// ===== action bar =====

SpaceCleaningSubpageActions::SpaceCleaningSubpageActions(const QList<QWidget *> &buttons, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("space-cleaning-subpage-actions"));
    auto *row = new QHBoxLayout(this);
    // The additional 1 on top is reserved for the separator that `paintEvent` draws there, so the
    // buttons keep their full 14 below it.
    row->setContentsMargins(18, 1 + 14, 18, 14);
    row->setSpacing(8);
    // The stretch comes before the buttons and takes up the spare width, which pushes them to the
    // trailing edge. Adding a button to the row also makes this bar its parent.
    row->addStretch(1);
    for (QWidget *button : buttons)
        row->addWidget(button);
}

void SpaceCleaningSubpageActions::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
}

// ===== wrapped checkbox =====

SpaceCleaningWrappedCheck::SpaceCleaningWrappedCheck(const QString &label, int pixelSize, QWidget *parent)
    : QWidget(parent), m_box(new WBCheckbox(QString(), this)),
      m_label(new WBText(label, pixelSize, WBText::Role::text, true, this))
{
    // The box is created with an empty label, as the visible words sit in a separate text. The
    // accessible name gives them back to screen readers.
    m_box->setAccessibleName(label);
    m_box->setFixedWidth(m_box->minimumSizeHint().width());
    // Lets clicks on the text fall through to this widget, whose release handler toggles the box.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top, the box stays beside the first line when the label wraps; the stretch
    // gives the label the remaining width.
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
}

void SpaceCleaningWrappedCheck::mouseReleaseEvent(QMouseEvent *event)
{
    // The release has to happen inside the row, so pressing and then dragging away cancels the
    // click. `click` goes through the box itself, so its signals fire as for a direct click.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        m_box->click();
    QWidget::mouseReleaseEvent(event);
}

void SpaceCleaningWrappedCheck::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The label is switched explicitly in both directions. Qt does not enable a child along
        // with its parent once that child was disabled by its own call, so the call is needed on
        // the way back as well.
        m_label->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

// ===== rule and symbol text =====

SpaceCleaningSeparator::SpaceCleaningSeparator(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    // A rule only divides: a screen reader does not stop on it.
    WorkbenchDecoration::hideFromAccessibility(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SpaceCleaningSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
}

SpaceCleaningSymbolText::SpaceCleaningSymbolText(QString symbol, QString text, double pixelSize, bool medium, Tone tone,
                                                 QWidget *parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_text(std::move(text)), m_size(pixelSize), m_medium(medium),
      m_tone(tone)
{
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SpaceCleaningSymbolText::heightForWidth(int width) const
{
    const QFont font = Paint::font(m_size, m_medium ? QFont::Medium : QFont::Normal);
    // The symbol's column is the size plus 2, then a gap of 5, and must equal `x` in `paintEvent`.
    // At size 12 it takes 19, so a width of 160 leaves 141 for the text; without a symbol the text
    // has the full width.
    const double symbol = m_symbol.isEmpty() ? 0 : m_size + 2 + 5;
    return int(std::ceil(Paint::wrappedHeight(m_text, font, std::max(1.0, width - symbol))));
}

QSize SpaceCleaningSymbolText::sizeHint() const
{
    // As with the option row, a minimum width, here 160, stops a widget not yet laid out from
    // reporting the height of over-wrapped text.
    const int width = std::max(160, this->width());
    return QSize(width, heightForWidth(width));
}

QSize SpaceCleaningSymbolText::minimumSizeHint() const
{
    // As the choice row's: the one-line height, never a height read at the width of the moment.
    return QSize(40, heightForWidth(QWIDGETSIZE_MAX));
}

void SpaceCleaningSymbolText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // Starts with the text colour, which `Tone::text` keeps. Symbol and text share the result.
    QColor colour = palette.text();
    switch (m_tone) {
    case Tone::ink:
        colour = palette.ink();
        break;
    case Tone::text:
        break;
    case Tone::secondary:
        colour = palette.secondaryText();
        break;
    case Tone::accent:
        colour = palette.accent();
        break;
    case Tone::warning:
        colour = palette.warning();
        break;
    }
    const QFont font = Paint::font(m_size, m_medium ? QFont::Medium : QFont::Normal);
    double x = 0;
    if (!m_symbol.isEmpty()) {
        // Half of one line's height puts the symbol level with the first line of text, however
        // many lines follow.
        const double line = QFontMetricsF(font).height();
        Paint::symbol(painter, QPointF((m_size + 2) / 2, line / 2), m_size, m_symbol, colour);
        x = m_size + 2 + 5;
    }
    Paint::wrapped(painter, QRectF(x, 0, std::max(1.0, width() - x), height()), m_text, font, colour);
}

} // namespace QuorvelDarireri
