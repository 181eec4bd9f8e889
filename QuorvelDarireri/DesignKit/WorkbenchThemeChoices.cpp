/*
 * Builds the appearance picker from one self-painting button class: two titled rows of three
 * preview tiles, then a full-width row. The constructor creates the buttons, gathers them in
 * `m_buttons` and connects their clicks to the caller's callback. The click handler only calls
 * back; the mark moves when `setSelection` runs over that list. Painting reads the palette afresh
 * and keeps one preview picture per tile between paints.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriAppearance;

namespace {

// Shared by surface, clip, border and hit test, so that they agree on the corners.
constexpr qreal kChoiceRadius = 8;
// The strip under a preview, and the whole height of the row without one.
constexpr int kCaptionHeight = 32;

} // namespace

/// One choice: a preview tile (preview over the caption row) or, without a preview, the full-width system row.
/// Paints its own frame: the control surface, the clip, the border (accent 2 when selected, highlight 1 otherwise).
class WorkbenchThemeChoiceButton final : public ClickableButton
{
public:
    WorkbenchThemeChoiceButton(DarireriAppearance appearance, bool tile, int previewHeight, QWidget *parent)
        : ClickableButton(parent), m_appearance(appearance), m_tile(tile), m_previewHeight(previewHeight)
    {
        // Focus comes by the Tab key; a click does not take it.
        setFocusPolicy(Qt::TabFocus);
        // Also the caption that `paintEvent` draws, so changing it changes the visible text.
        setAccessibleName(WorkbenchThemeChoices::displayName(appearance));
        // One look of the seven and the system's: a radio button, checked while it is the chosen look.
        WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::oneOfGroup);
        // Only the width stretches. A tile is 72 + 32 = 104 high in the full form and 46 + 32 = 78
        // in the compact one.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(tile ? previewHeight + kCaptionHeight : kCaptionHeight);
    }

    DarireriAppearance appearance() const { return m_appearance; }

    // Changes the look and the accessible state together; `setSelection` calls it on every button,
    // so the old mark is cleared in the same pass.
    void setSelectedChoice(bool selected)
    {
        m_selected = selected;
        // The chosen look is the checked state; the description carries help only.
        WorkbenchAccessibleChoice::setChosen(this, selected);
        WorkbenchAccessibleChoice::setValue(this, selected ? QStringLiteral("已选择") : QString());
        update();
    }
    bool isSelectedChoice() const { return m_selected; }

    // `height()` is already the fixed height set in the constructor, so the hints differ in width
    // alone.
    QSize sizeHint() const override { return {m_tile ? 120 : 240, height()}; }
    QSize minimumSizeHint() const override { return {m_tile ? 40 : 80, height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect());
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, kChoiceRadius).paint(painter, frame, palette);

        QPainterPath shape;
        shape.addRoundedRect(frame, kChoiceRadius, kChoiceRadius);
        // The clip holds for the preview alone: its square picture would otherwise cover the
        // rounded top corners.
        painter.save();
        painter.setClipPath(shape);
        if (m_tile) {
            const QSize previewSize(width(), m_previewHeight);
            const qreal ratio = devicePixelRatioF();
            // A null picture has size 0 x 0, so the first paint of a tile fills it. Sizes are
            // compared in device pixels: 120 x 72 at ratio 2 needs a picture of 240 x 144.
            if (m_preview.size() != previewSize * ratio || m_previewLook != palette.light()) {
                // The preview is the appearance's own background, whatever look is in force; drawn once per size.
                const bool light = ZazovoruVoda::prefersLight(m_appearance).value_or(palette.light());
                m_preview = WorkbenchFluidBackground::previewPicture(m_appearance, light, previewSize, ratio);
                // Keeps the palette's look, not `light`, because the test above compares with the
                // palette. With `light`, a dark appearance under a light palette would be redrawn
                // on every paint.
                m_previewLook = palette.light();
            }
            painter.drawImage(QPointF(0, 0), m_preview);
        }
        painter.restore();

        // Caption: the name (one line, cut) and the mark at the trailing edge.
        const QRectF caption = m_tile ? QRectF(8, m_previewHeight, width() - 16, kCaptionHeight)
                                      : QRectF(10, 0, width() - 20, kCaptionHeight);
        // In the row without a preview the text starts after the symbol: 10 + 14 + 8 = 32.
        qreal textLeft = caption.left();
        if (!m_tile) {
            const QRectF symbol(caption.left(), caption.center().y() - 7, 14, 14);
            WorkbenchSymbol::paint(painter, symbol, QStringLiteral("circle.lefthalf.filled"), palette.ink());
            textLeft = symbol.right() + 8;
        }
        // At a width of 120 the caption spans 8 to 112, the mark 98 to 112, and the text 8 to 94.
        const QRectF mark(caption.right() - 14, caption.center().y() - 7, 14, 14);
        WorkbenchSymbol::paint(painter, mark,
                               m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                               m_selected ? palette.accent() : palette.secondaryText());
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(palette.ink());
        // A tile narrower than 34 would give a negative text width, hence the floor at 0.
        const QRectF textRect(textLeft, caption.top(), std::max<qreal>(0, mark.left() - 4 - textLeft),
                              caption.height());
        // Measured with the same font the painter uses, so the cut fits the drawn text.
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(accessibleName(), Qt::ElideRight, int(textRect.width())));

        const qreal line = m_selected ? 2 : 1;
        painter.setPen(QPen(m_selected ? palette.accent() : palette.glassHighlight(), line));
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the rectangle and the radius shrink by half the line. A
        // line of 2 gives an inset of 1 and a radius of 7, which keeps the outer edge on the
        // frame.
        const QRectF inner = frame.adjusted(line / 2, line / 2, -line / 2, -line / 2);
        painter.drawRoundedRect(inner, kChoiceRadius - line / 2, kChoiceRadius - line / 2);
    }

    // Qt asks this for mouse presses; the corners outside the rounding do not count as the button.
    bool hitButton(const QPoint &position) const override
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kChoiceRadius, kChoiceRadius);
        return shape.contains(QPointF(position));
    }

private:
    DarireriAppearance m_appearance;
    bool m_tile;
    int m_previewHeight;
    bool m_selected = false;
    // Stays null in the row without a preview.
    QImage m_preview;
    bool m_previewLook = false;
};

// Gives both the caption and the accessible name; a value outside the enumerators yields an empty
// string.
QString WorkbenchThemeChoices::displayName(DarireriAppearance appearance)
{
    switch (appearance) {
    case DarireriAppearance::light:
        return QStringLiteral("青蓝琥珀");
    case DarireriAppearance::mistJade:
        return QStringLiteral("雾青绢光");
    case DarireriAppearance::peachDune:
        return QStringLiteral("杏桃云砂");
    case DarireriAppearance::dark:
        return QStringLiteral("墨金");
    case DarireriAppearance::indigoTide:
        return QStringLiteral("靛海微光");
    case DarireriAppearance::amethystNight:
        return QStringLiteral("紫晶夜幕");
    case DarireriAppearance::system:
        return QStringLiteral("跟随系统");
    }
    return {};
}

QString WorkbenchThemeChoices::identifier(DarireriAppearance appearance, bool compact)
{
    // A view need not end in a null character, so its length is passed on.
    const std::string_view raw = ZazovoruVoda::rawValue(appearance);
    return (compact ? QStringLiteral("qz.theme.choice.") : QStringLiteral("qz.settings.appearance.")) +
           QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

WorkbenchThemeChoices::WorkbenchThemeChoices(DarireriAppearance selection, bool compact,
                                             std::function<void(DarireriAppearance)> choose, QWidget *parent)
    : QWidget(parent), m_selection(selection), m_compact(compact), m_choose(std::move(choose))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    const int previewHeight = compact ? 46 : 72;

    // Every button must pass through here: `setSelection` and `choice` see only what is in
    // `m_buttons`. The list does not own the buttons; their Qt parents do. An empty callback makes
    // a click do nothing.
    const auto addChoice = [this](WorkbenchThemeChoiceButton *button) {
        button->setObjectName(identifier(button->appearance(), m_compact));
        connect(button, &QAbstractButton::clicked, this, [this, appearance = button->appearance()] {
            if (m_choose)
                m_choose(appearance);
        });
        m_buttons.push_back(button);
    };
    // Tiles are taken by position, so reordering these values would put a tile under the wrong
    // title.
    const auto &cases = ZazovoruVoda::EnumCases<DarireriAppearance>::values;
    for (const bool light : {true, false}) {
        auto *group = new QWidget(this);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(0, 0, 0, 0);
        groupLayout->setSpacing(6);
        auto *title =
            new WBText(light ? QStringLiteral("浅色") : QStringLiteral("深色"), 11, WBText::Role::text, false, group);
        title->setObjectName(QStringLiteral("theme-group-title"));
        groupLayout->addWidget(title);
        auto *row = new QHBoxLayout;
        row->setSpacing(compact ? 8 : 12);
        // The first three appearances are the light ones, the next three the dark ones.
        for (std::size_t index = light ? 0 : 3; index < (light ? 3u : 6u); ++index) {
            auto *tile = new WorkbenchThemeChoiceButton(cases[index].first, true, previewHeight, group);
            addChoice(tile);
            // Equal stretch shares the row's width evenly among the three tiles.
            row->addWidget(tile, 1);
        }
        groupLayout->addLayout(row);
        stack->addWidget(group);
    }
    auto *system = new WorkbenchThemeChoiceButton(DarireriAppearance::system, false, 0, this);
    addChoice(system);
    stack->addWidget(system);
    // Comes last, since it marks only buttons already in the list.
    setSelection(selection);
}

// Does not call `m_choose`, so the callback may call it without starting a loop.
void WorkbenchThemeChoices::setSelection(DarireriAppearance selection)
{
    m_selection = selection;
    for (WorkbenchThemeChoiceButton *button : m_buttons)
        button->setSelectedChoice(button->appearance() == selection);
}

// Null when no button carries the appearance; the returned button stays owned by the widget tree.
QAbstractButton *WorkbenchThemeChoices::choice(DarireriAppearance appearance) const
{
    for (WorkbenchThemeChoiceButton *button : m_buttons)
        if (button->appearance() == appearance)
            return button;
    return nullptr;
}

} // namespace QuorvelDarireri
