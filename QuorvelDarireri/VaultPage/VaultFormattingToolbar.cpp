/*
 * Shows the text style controls in one of two rows, a wide one or a compact one, and passes what
 * the user picks to the formatting controller. Both rows are built once and kept; chooseRow()
 * shows the one that suits the current width. The controller's styleChanged signal leads to
 * sync(), which writes the style into both rows, so the hidden one is already right when it
 * appears. Colour lists and the panel of further actions are created by popover callbacks and
 * closed through present(). The controller is held by reference and must outlive the toolbar.
 */
#include "QuorvelDarireri/VaultPage/VaultFormattingToolbar.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/VaultPage/VaultColorPickerButton.h"
#include "QuorvelDarireri/VaultPage/VaultColorRow.h"
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"
#include "QuorvelDarireri/VaultPage/VaultStyleTitles.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::VaultFontFamily;
using ZazovoruVoda::VaultHighlightColor;
using ZazovoruVoda::VaultTextColor;

namespace {

constexpr int kRowHeight = 32;
constexpr int kGap = 6;

/// 1 × 18 in the separator colour with 2 points on either side.
class ToolbarSeparator final : public QWidget
{
public:
    explicit ToolbarSeparator(QWidget *parent) : QWidget(parent) { setFixedSize(5, kRowHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // At the row height of 32 the line starts at (32 - 18) / 2 = 7 and ends at 25. Dividing by
        // 2.0 keeps it centred for an odd height too.
        painter.fillRect(QRectF(2, (height() - 18) / 2.0, 1, 18), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

/// The rounded fill behind a style button while its style is on.
class StyleButtonBack final : public QWidget
{
public:
    // The same 28 × 28 as the icon button that build() places inside it, so the fill lies exactly
    // behind the button.
    explicit StyleButtonBack(QWidget *parent) : QWidget(parent) { setFixedSize(28, 28); }

    void setOn(bool on)
    {
        // sync() calls this for each style button on every style change; only a real change asks
        // for a repaint.
        if (m_on == on)
            return;
        m_on = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_on)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(shape, WorkbenchEnvironment::paletteOf(this).accentFill());
    }

private:
    bool m_on = false;
};

// The fixed texts of one style button. The symbol and identifier are read as Latin-1 and must stay
// in that range, while the title is read as UTF-8.
struct StyleButtonFace
{
    const char *symbol;
    const char *title;
    const char *identifier;
};

// The order is a contract: the click handler in build() picks its action by index, and sync()
// fills its array of states in the same order. Moving an entry means changing both.
constexpr StyleButtonFace kStyleButtons[] = {
    {"bold", "加粗", "qz.vault.editor.bold"},
    {"italic", "斜体", "qz.vault.editor.italic"},
    {"underline", "下划线", "qz.vault.editor.underline"},
    {"strikethrough", "删除线", "qz.vault.editor.strikethrough"},
};

// The button shows only a symbol, so the title is given both as tooltip and as accessible name.
WBButton *iconButton(const QString &symbol, const QString &title, const QString &identifier, QWidget *parent)
{
    WBButton *button = WBButton::icon(symbol, WBIconButtonStyle(28), parent);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setObjectName(identifier);
    return button;
}

// Compares value and title position by position, so the same entries in another order count as
// different.
bool sameOptions(const QList<WBSelectOption> &a, const QList<WBSelectOption> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype index = 0; index < a.size(); ++index)
        if (a[index].value != b[index].value || a[index].title != b[index].title)
            return false;
    return true;
}

// Returned without a parent; the layout in moreContent() takes it into the panel. The caller also
// sets its colour.
QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(WorkbenchFonts::pixelFont(11));
    label->setContentsMargins(10, 0, 10, 0);
    return label;
}

} // namespace

VaultFormattingToolbar::VaultFormattingToolbar(VaultEditorFormatting &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("qz.vault.editor.toolbar"));
    // The rows come before the popovers, which are anchored to buttons of these rows.
    m_wide = build(Row::wide);
    m_compact = build(Row::compact);
    // The list needs its own popover as the one to close. The lambda captures this and reads the
    // member when it runs, so it must not run before the assignment is done.
    m_textColorPopover = workbenchPopover(
        m_wide.textColor, [this] { return textColorList(m_textColorPopover); }, 150, Qt::AlignLeading);
    m_highlightPopover = workbenchPopover(
        m_wide.highlight, [this] { return highlightList(m_highlightPopover); }, 150, Qt::AlignLeading);
    m_morePopover = workbenchPopover(
        m_compact.more, [this] { return moreContent(); }, 180, Qt::AlignLeading);
    connect(m_wide.textColor, &QAbstractButton::clicked, this,
            [this] { present(m_textColorPopover, !m_textColorPopover->isPresented()); });
    connect(m_wide.highlight, &QAbstractButton::clicked, this,
            [this] { present(m_highlightPopover, !m_highlightPopover->isPresented()); });
    connect(m_compact.more, &QAbstractButton::clicked, this,
            [this] { present(m_morePopover, !m_morePopover->isPresented()); });
    // Each of the three opens its list below it: it reads as expanded while the list is shown.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_wide.textColor), static_cast<QAbstractButton *>(m_wide.highlight),
          static_cast<QAbstractButton *>(m_compact.more)})
        WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::disclosure);
    // Covers changes of a popover that do not pass through present(), so the buttons' expanded
    // state still follows.
    for (WBPopoverAnchor *popover : {m_textColorPopover, m_highlightPopover, m_morePopover})
        connect(popover, &WBPopoverAnchor::presentedChanged, this, &VaultFormattingToolbar::reflectOpenLists);
    connect(&m_controller, &VaultEditorFormatting::styleChanged, this, &VaultFormattingToolbar::sync);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sync();
    // Needs all three popovers in place: a change of row calls present(), and that reads the state
    // of each of them through reflectOpenLists().
    chooseRow();
}

VaultFormattingToolbar::~VaultFormattingToolbar() = default;

// Each value is the family's enum number as an int. sync() builds its selection in the same form,
// and the selection handler casts it back.
QList<WBSelectOption> VaultFormattingToolbar::fontOptions()
{
    QList<WBSelectOption> options;
    for (const VaultFontFamily family : VaultEditorFormatting::availableFamilies())
        options.append({QVariant(int(family)), vaultTitle(family)});
    return options;
}

QList<WBSelectOption> VaultFormattingToolbar::sizeOptions()
{
    QList<WBSelectOption> options;
    for (int size = 10; size <= 28; size += 2)
        options.append({QVariant(double(size)), QString::number(size)});
    return options;
}

// Makes one complete row and wires its controls to the controller. Font, size and the four styles
// are in both rows; the colour buttons and the clear button exist only in the wide one, the button
// for more only in the compact one. Code that handles both rows has to test for these, as sync()
// does.
VaultFormattingToolbar::Controls VaultFormattingToolbar::build(Row row)
{
    Controls controls;
    controls.row = new QWidget(this);
    auto *line = new QHBoxLayout(controls.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kGap);
    controls.font = new WBSelect(QStringLiteral("字体"), QVariant(int(VaultFontFamily::system)), fontOptions(),
                                 WBSelectTrigger::standard(), controls.row);
    controls.font->setFixedWidth(132);
    controls.font->setObjectName(QStringLiteral("qz.vault.editor.font"));
    connect(controls.font, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { m_controller.setFamily(static_cast<VaultFontFamily>(value.toInt())); });
    controls.size =
        new WBSelect(QStringLiteral("字号"), QVariant(14.0), sizeOptions(), WBSelectTrigger::standard(), controls.row);
    controls.size->setFixedWidth(66);
    controls.size->setObjectName(QStringLiteral("qz.vault.editor.size"));
    connect(controls.size, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { m_controller.setSize(value.toDouble()); });
    line->addWidget(controls.font);
    line->addWidget(controls.size);
    line->addWidget(new ToolbarSeparator(controls.row));
    for (std::size_t index = 0; index < 4; ++index) {
        const StyleButtonFace &face = kStyleButtons[index];
        // The back is the button's parent, and sync() reaches it again through parentWidget() and
        // a static cast. Putting another widget between the two would break that cast.
        auto *back = new StyleButtonBack(controls.row);
        WBButton *button = iconButton(QString::fromLatin1(face.symbol), QString::fromUtf8(face.title),
                                      QString::fromLatin1(face.identifier), back);
        button->setGeometry(0, 0, 28, 28);
        // Each style is a switch of its own: it reads as checked while the text at the cursor has it.
        WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::onOff);
        controls.styles[index] = button;
        // The index is captured by value, since each handler runs long after the loop variable has
        // moved on.
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            // Cases follow kStyleButtons: 0 is bold, 1 is italic, 2 is underline, and the default
            // is the remaining index 3, strikethrough.
            switch (index) {
            case 0:
                m_controller.toggleFontTrait(2);
                break;
            case 1:
                m_controller.toggleFontTrait(1);
                break;
            case 2:
                m_controller.toggleUnderline();
                break;
            default:
                m_controller.toggleStrikethrough();
                break;
            }
        });
        line->addWidget(back);
    }
    // The wide row offers colours and clearing directly; the compact row leaves them to the panel
    // made by moreContent().
    if (row == Row::wide) {
        line->addWidget(new ToolbarSeparator(controls.row));
        controls.textColor =
            new VaultColorPickerButton(VaultColorPickerButton::Glyph::letter, QStringLiteral("文字颜色"), controls.row);
        controls.textColor->setObjectName(QStringLiteral("qz.vault.editor.text-color"));
        controls.highlight = new VaultColorPickerButton(VaultColorPickerButton::Glyph::highlighter,
                                                        QStringLiteral("高亮"), controls.row);
        controls.highlight->setObjectName(QStringLiteral("qz.vault.editor.highlight"));
        line->addWidget(controls.textColor);
        line->addWidget(controls.highlight);
        line->addWidget(new ToolbarSeparator(controls.row));
        controls.clear = iconButton(QStringLiteral("eraser"), QStringLiteral("清除格式"),
                                    QStringLiteral("qz.vault.editor.clear"), controls.row);
        connect(controls.clear, &QAbstractButton::clicked, this, [this] { m_controller.clearFormatting(); });
        line->addWidget(controls.clear);
    } else {
        controls.more = iconButton(QStringLiteral("ellipsis"), QStringLiteral("更多格式"),
                                   QStringLiteral("qz.vault.editor.more"), controls.row);
        line->addWidget(controls.more);
    }
    // Takes up the spare width, so the controls keep together at the leading edge when the bar is
    // wider than they need.
    line->addStretch(1);
    return controls;
}

// Builds a new list on each call, so the current mark and the swatches show the controller's state
// and the look at that moment. The popover passed in has two uses: it is closed after a choice,
// and it decides the margins. Inside the panel for more they are 0, because that panel already has
// a margin of 6; in a popover of its own the list brings the 6 itself.
QWidget *VaultFormattingToolbar::textColorList(WBPopoverAnchor *closes)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("qz.vault.editor.text-color.list"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(closes == m_morePopover ? 0 : 6, closes == m_morePopover ? 0 : 6,
                               closes == m_morePopover ? 0 : 6, closes == m_morePopover ? 0 : 6);
    column->setSpacing(2);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    for (const VaultTextColor color : ZazovoruVoda::allCases<VaultTextColor>()) {
        // The automatic colour has no fixed swatch of its own here, so it is shown in the ink of
        // the current look, as sync() does for the bar on the button.
        const QColor swatch = color == VaultTextColor::automatic
                                  ? palette.ink()
                                  : VaultEditorFormatting::foregroundColor(color, palette.ink());
        auto *row = new VaultColorRow(vaultTitle(color), swatch, color == m_controller.textColor(), list);
        row->setObjectName(QStringLiteral("qz.vault.editor.text-color.") + VaultEditorFormatting::rawText(color));
        // The check mark is the list's choice: a screen reader hears which colour the text has.
        WorkbenchAccessibleChoice::mark(row, WorkbenchAccessibleChoice::Kind::oneOfGroup, row->isCurrent());
        // Colour and popover are captured by value, so the row works the same from either place.
        // The controller is told first, then the popover closes.
        connect(row, &QAbstractButton::clicked, this, [this, color, closes] {
            m_controller.setTextColor(color);
            present(closes, false);
        });
        column->addWidget(row);
    }
    return list;
}

// The highlight counterpart of textColorList(), with the same rule for margins and closing. Its
// swatches come straight from backgroundColor() and need no ink from the palette.
QWidget *VaultFormattingToolbar::highlightList(WBPopoverAnchor *closes)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("qz.vault.editor.highlight.list"));
    auto *column = new QVBoxLayout(list);
    const int inset = closes == m_morePopover ? 0 : 6;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(2);
    for (const VaultHighlightColor color : ZazovoruVoda::allCases<VaultHighlightColor>()) {
        auto *row = new VaultColorRow(vaultTitle(color), VaultEditorFormatting::backgroundColor(color),
                                      color == m_controller.highlightColor(), list);
        row->setObjectName(QStringLiteral("qz.vault.editor.highlight.") + VaultEditorFormatting::rawText(color));
        WorkbenchAccessibleChoice::mark(row, WorkbenchAccessibleChoice::Kind::oneOfGroup, row->isCurrent());
        connect(row, &QAbstractButton::clicked, this, [this, color, closes] {
            m_controller.setHighlightColor(color);
            present(closes, false);
        });
        column->addWidget(row);
    }
    return list;
}

// Gathers what the compact row leaves out: both colour lists, each under a heading, then a rule
// and the clearing action. It passes m_morePopover to the lists, so a choice in either closes this
// panel and the lists add no second margin.
QWidget *VaultFormattingToolbar::moreContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("qz.vault.editor.more.content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPalette headingPalette;
    headingPalette.setColor(QPalette::WindowText, palette.secondaryText());
    // Both lists are built before the first pass of the loop and come back without a parent;
    // setParent() hands each one to the panel.
    for (const auto &[title, list] : {std::pair{QStringLiteral("文字颜色"), textColorList(m_morePopover)},
                                      std::pair{QStringLiteral("高亮"), highlightList(m_morePopover)}}) {
        QLabel *label = heading(title);
        label->setPalette(headingPalette);
        column->addWidget(label);
        list->setParent(content);
        column->addWidget(list);
    }
    auto *rule = new QWidget(content);
    rule->setFixedHeight(1);
    // A plain QWidget does not paint its own Window colour by default; without this the rule would
    // not show the separator colour set below.
    rule->setAutoFillBackground(true);
    QPalette rulePalette;
    rulePalette.setColor(QPalette::Window, palette.separator());
    rule->setPalette(rulePalette);
    column->addWidget(rule);
    // An action rather than a choice: it gets no swatch and is never the current row.
    auto *clear = new VaultColorRow(QStringLiteral("清除格式"), std::nullopt, false, content);
    clear->setObjectName(QStringLiteral("qz.vault.editor.more.clear"));
    connect(clear, &QAbstractButton::clicked, this, [this] {
        m_controller.clearFormatting();
        present(m_morePopover, false);
    });
    column->addWidget(clear);
    return content;
}

bool VaultFormattingToolbar::textColorOpen() const
{
    return m_textColorPopover->isPresented();
}

bool VaultFormattingToolbar::highlightOpen() const
{
    return m_highlightPopover->isPresented();
}

bool VaultFormattingToolbar::moreOpen() const
{
    return m_morePopover->isPresented();
}

// Copies the controller's style into both rows. It runs at construction, on styleChanged and on a
// look change, and reads everything afresh, so calling it more often than needed does no harm.
void VaultFormattingToolbar::sync()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const std::array<bool, 4> on{m_controller.bold(), m_controller.italic(), m_controller.underline(),
                                 m_controller.strikethrough()};
    // The options are asked for again each time: a font installed meanwhile is offered at once.
    const QList<WBSelectOption> families = fontOptions();
    for (Controls *controls : {&m_wide, &m_compact}) {
        // An unchanged list is left alone rather than set again on every style change. A changed
        // one is set before the selection, so a newly offered family is in the list when it is
        // selected.
        if (!sameOptions(controls->font->options(), families))
            controls->font->setOptions(families);
        controls->font->setSelection(QVariant(int(m_controller.family())));
        controls->size->setSelection(QVariant(m_controller.size()));
        for (std::size_t index = 0; index < 4; ++index) {
            WBButton *button = controls->styles[index];
            // The cast holds because build() gives every style button a StyleButtonBack as its
            // parent.
            static_cast<StyleButtonBack *>(button->parentWidget())->setOn(on[index]);
            WorkbenchAccessibleChoice::setChosen(button, on[index]);
            WorkbenchAccessibleChoice::setValue(button,
                                                on[index] ? QStringLiteral("已开启") : QStringLiteral("未开启"));
        }
        // Null in the compact row. The highlight button is made together with this one, so a
        // single test covers both.
        if (controls->textColor) {
            controls->textColor->setBarColor(
                m_controller.textColor() == VaultTextColor::automatic
                    ? palette.ink()
                    : VaultEditorFormatting::foregroundColor(m_controller.textColor(), palette.ink()));
            controls->highlight->setBarColor(VaultEditorFormatting::backgroundColor(m_controller.highlightColor()));
        }
    }
}

// The toolbar opens and closes its popovers through this method. The buttons are updated here as
// well as on presentedChanged; a second update is harmless, since it only writes the state the
// popovers report.
void VaultFormattingToolbar::present(WBPopoverAnchor *popover, bool presented)
{
    popover->setPresented(presented);
    reflectOpenLists();
}

// Writes all three buttons whichever popover changed, so callers need not say which one it was.
void VaultFormattingToolbar::reflectOpenLists()
{
    WorkbenchAccessibleChoice::setChosen(m_wide.textColor, m_textColorPopover->isPresented());
    WorkbenchAccessibleChoice::setChosen(m_wide.highlight, m_highlightPopover->isPresented());
    WorkbenchAccessibleChoice::setChosen(m_compact.more, m_morePopover->isPresented());
}

void VaultFormattingToolbar::chooseRow()
{
    // An exact fit still counts as wide: with a wide row asking for 500, a bar of 500 shows it and
    // a bar of 499 shows the compact row.
    const Row row = m_wide.row->sizeHint().width() <= width() ? Row::wide : Row::compact;
    // Compared before m_row is overwritten below, since only an actual switch may close a popover;
    // a resize that keeps the row leaves an open list alone.
    if (row != m_row) {
        // A popover of the row going away closes with it.
        if (row == Row::compact) {
            present(m_textColorPopover, false);
            present(m_highlightPopover, false);
        } else {
            present(m_morePopover, false);
        }
    }
    m_row = row;
    // Both rows get their geometry at the top left, the hidden one too; they overlap, and
    // visibility alone decides which is seen.
    for (const Row candidate : {Row::wide, Row::compact}) {
        QWidget *widget = controls(candidate).row;
        // A bar narrower than even the compact row cuts it at its edge rather than pressing controls together.
        widget->setGeometry(0, 0, std::max(width(), widget->sizeHint().width()), kRowHeight);
        widget->setVisible(candidate == row);
    }
}

QSize VaultFormattingToolbar::sizeHint() const
{
    // The height is 32 + 8 + 1 = 41: the row at the top, 8 of space, and the line that
    // paintEvent() draws at the bottom. The width is that of the wide row even while the compact
    // one is shown, so a layout with room to spare can bring the wide row back.
    return {m_wide.row->sizeHint().width(), kRowHeight + 8 + 1};
}

QSize VaultFormattingToolbar::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout narrow the bar below the wide row. Asking for the wide
    // row's width here would keep such a layout from ever reaching the compact one.
    return {0, kRowHeight + 8 + 1};
}

void VaultFormattingToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    chooseRow();
}

void VaultFormattingToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Draws the separator over the full width in the last pixel row, below the controls, which end
    // at 32.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
}

bool VaultFormattingToolbar::event(QEvent *event)
{
    // The bars on the colour buttons hold colours taken from the palette, so a look change has to
    // set them again. The event still goes on to QWidget.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        sync();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
