/*
 * Builds the settings page whose panels hold the controls and a live preview of the desktop cards,
 * and reflows the panels into one, two or three columns with the width. A control never edits the
 * view's own cards: it sends a changed copy out through the update hook, and the page follows once
 * setCards() brings that card back. setCards() remakes the panels when a card differs and only
 * refreshes the previews when none does. The hooks may be empty; each is tested before its call.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardsView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopCardsViewDetail {

constexpr int kSpacing = 12;
// Fixes the order of the panels whatever order the cards come in; a kind not listed here gets no
// panel.
constexpr DesktopCardKind kPanelOrder[] = {DesktopCardKind::device, DesktopCardKind::today, DesktopCardKind::ai};

QString titleOf(DesktopCardKind kind)
{
    const std::string_view text = ZazovoruVoda::title(kind);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The kind's key within the page: it ends the object names and is kept on the panel as
// desktopCardKind, by which panel() and rebuild() find it again, so two kinds must not share one.
QString suffixOf(DesktopCardKind kind)
{
    const std::string_view text = ZazovoruVoda::rawValue(kind);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

WBText *label(const QString &text, int size, WBText::Role role)
{
    auto *made = new WBText(text, size, role, false);
    made->setMedium(true);
    return made;
}

// Callers put the card's title into `title`, since a row such as 锁定位置 reads the same in each
// panel; the accessible name then tells which card the switch acts on.
WBSettingSwitch *cardSwitch(const QString &title, bool on)
{
    auto *made = new WBSettingSwitch(title, on);
    made->setAccessibleName(title);
    return made;
}

WBSelect *cardSelect(const QString &title, const QVariant &selection, const QList<WBSelectOption> &options)
{
    auto *made = new WBSelect(title, selection, options);
    made->setFixedWidth(112);
    return made;
}

} // namespace DesktopCardsViewDetail

using namespace DesktopCardsViewDetail;

DesktopCardsView::DesktopCardsView(std::vector<DesktopCardPreference> cards, Hooks hooks, bool showsHeader,
                                   QWidget *parent)
    : QWidget(parent), m_cards(std::move(cards)), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("qz.settings.widgets.cards"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (showsHeader) {
        auto *show = new WBButton(QStringLiteral("查看桌面"));
        show->setLabel(WBButtonLabel{QStringLiteral("查看桌面"), QStringLiteral("macwindow.on.rectangle"), std::nullopt,
                                     std::nullopt});
        show->setObjectName(QStringLiteral("qz.settings.widgets.show-desktop"));
        connect(show, &QAbstractButton::clicked, this, [this] {
            if (m_hooks.openDesktop)
                m_hooks.openDesktop();
        });
        m_header = new WBPageHeader(QStringLiteral("桌面组件"), QStringLiteral("把常用信息留在桌面，也可设为悬浮显示"),
                                    std::nullopt, show);
        stack->addWidget(m_header);
    }
    m_panelArea = new QWidget(this);
    m_grid = new QGridLayout(m_panelArea);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(kSpacing);
    stack->addWidget(m_panelArea);
    stack->addSpacing(kSpacing);
    auto *note = new WBPageNote(
        QStringLiteral("开启鼠标穿透后，可从这里关闭穿透并恢复操作。桌面组件与工作台使用同一套材质设置。"));
    note->setObjectName(QStringLiteral("qz.settings.widgets.note"));
    stack->addWidget(note);
    stack->addStretch(1);
    // Comes last, as it needs m_panelArea as the panels' parent and m_grid to place them in.
    rebuild();
}

// Both limits are inclusive and the wider is tested first: a view exactly kRowWidth wide gets
// three columns, one pixel less gets two as long as that still reaches kGridWidth.
int DesktopCardsView::columnsFor(int width)
{
    if (width >= kRowWidth)
        return 3;
    if (width >= kGridWidth)
        return 2;
    return 1;
}

// Returns copies in the order of kPanelOrder. A kind without a card is left out, and of two cards
// of one kind the first counts: ai, device, ai gives device and then the first ai.
std::vector<DesktopCardPreference> DesktopCardsView::panelCards(const std::vector<DesktopCardPreference> &cards)
{
    std::vector<DesktopCardPreference> shown;
    for (const DesktopCardKind kind : kPanelOrder) {
        const auto found = std::find_if(cards.begin(), cards.end(),
                                        [kind](const DesktopCardPreference &card) { return card.id == kind; });
        if (found != cards.end())
            shown.push_back(*found);
    }
    return shown;
}

QString DesktopCardsView::positionText(const DesktopCardPreference &card, bool atDefaultPlace)
{
    // A card never dragged has the place it was first shown at stored: it still stands at its default place.
    return atDefaultPlace || (!card.x && !card.y) ? QStringLiteral("默认位置") : QStringLiteral("已拖动到自定位置");
}

// Equal cards keep their panels, and with them the keyboard focus; only what the previews show may
// have moved on. A difference in a single field remakes the panels, which also renews the card
// copies their controls hold.
void DesktopCardsView::setCards(std::vector<DesktopCardPreference> cards)
{
    if (cards == m_cards)
        return refreshPreviews();
    m_cards = std::move(cards);
    rebuild();
}

void DesktopCardsView::refreshPreviews()
{
    if (!m_hooks.preview)
        return;
    for (const DesktopCardPreference &card : panelCards(m_cards))
        if (const auto found = m_previews.find(card.id); found != m_previews.end() && found->second)
            found->second->setContent(m_hooks.preview(card));
}

QWidget *DesktopCardsView::panel(DesktopCardKind kind) const
{
    for (const QPointer<QWidget> &made : m_panels)
        if (made && made->property("desktopCardKind").toString() == suffixOf(kind))
            return made;
    return nullptr;
}

// Hands the changed card on and leaves m_cards as it is, so that setCards() sees the difference
// when the card comes back and remakes the panels.
void DesktopCardsView::send(DesktopCardPreference card) const
{
    if (m_hooks.update)
        m_hooks.update(card);
}

void DesktopCardsView::rebuild()
{
    // The control the keyboard is on, by its card's panel and its place there: the panel made anew puts it back on
    // the same control, so a switch just pressed keeps the focus. A select whose list just closed holds it too,
    // though the list's window still had the keys.
    std::optional<std::pair<QString, qsizetype>> focus;
    // Read before the panels are taken down. The place is the control's index among the panel's
    // descendants, which carries over because makePanel() adds the same controls in the same order
    // for a kind.
    for (const QPointer<QWidget> &old : m_panels)
        if (QWidget *held = old ? WorkbenchRemake::heldControl(old) : nullptr)
            focus.emplace(old->property("desktopCardKind").toString(), old->findChildren<QWidget *>().indexOf(held));
    for (const QPointer<QWidget> &old : m_panels)
        if (old) {
            // The control that sent the change may be inside: it goes once its signal has returned, and leaves
            // the list at once.
            m_grid->removeWidget(old);
            // Without a parent the panel would be a window of its own, so it is hidden before it
            // is let go.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    m_panels.clear();
    m_previews.clear();
    for (const DesktopCardPreference &card : panelCards(m_cards))
        m_panels.emplace_back(makePanel(card));
    // columnsFor() never gives 0, so arrange() cannot take its early return and places the new
    // panels even when the column count stays the same.
    m_columns = 0;
    arrange();
    // If the card of that kind is gone from the new list, no panel matches and the focus is not
    // set.
    if (focus)
        for (const QPointer<QWidget> &made : m_panels)
            if (made && made->property("desktopCardKind").toString() == focus->first)
                if (QWidget *control = focusPlace(made->findChildren<QWidget *>(), focus->second))
                    control->setFocus(Qt::OtherFocusReason);
}

QWidget *DesktopCardsView::focusPlace(const QList<QWidget *> &controls, qsizetype index)
{
    // indexOf() gives -1 for a control it did not find, and the new panel may hold fewer controls
    // than the old one.
    if (index < 0 || index >= controls.size())
        return nullptr;
    // The control pressed may not take the keyboard in the panel made anew ("重置位置" once the card is back at its
    // place): the one before it in the same panel does, else the one after, so the focus stays in the card's panel
    // instead of running on to the next card or the page header.
    const auto takes = [](const QWidget *control) {
        // isHidden() looks at the control's own state; isVisible() would also need its parents
        // shown, which a panel just made may not be yet. A control with a focus proxy passes the
        // keyboard on, so it is not the one to pick.
        return !control->isHidden() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) &&
               control->focusProxy() == nullptr;
    };
    // With index 6 the search goes 6, 5 and so on down to 0, then from 7 upwards.
    for (qsizetype at = index; at >= 0; --at)
        if (takes(controls[at]))
            return controls[at];
    for (qsizetype at = index + 1; at < controls.size(); ++at)
        if (takes(controls[at]))
            return controls[at];
    return nullptr;
}

void DesktopCardsView::arrange()
{
    // A width of 0 tells nothing yet: the row of three that sizeHint() asks for is assumed, and
    // resizeEvent() corrects it.
    const int wanted = columnsFor(width() > 0 ? width() : kRowWidth);
    // Resizing within one column count ends here, so the grid is touched only when a limit is
    // crossed or rebuild() has reset m_columns.
    if (wanted == m_columns)
        return;
    m_columns = wanted;
    for (const QPointer<QWidget> &made : m_panels)
        if (made)
            m_grid->removeWidget(made);
    // All three columns are set each time: one no longer in use would otherwise keep its stretch
    // and hold a share of the width empty.
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnStretch(column, column < wanted ? 1 : 0);
    // Three panels in two columns land at row 0 column 0, row 0 column 1 and row 1 column 0.
    int index = 0;
    for (const QPointer<QWidget> &made : m_panels) {
        if (!made)
            continue;
        // Side by side the panels share the row's height; in columns each keeps its own, its content at the top.
        m_grid->addWidget(made, index / wanted, index % wanted, wanted == 3 ? Qt::Alignment() : Qt::AlignTop);
        ++index;
    }
}

void DesktopCardsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Asks for the width of three columns; the height comes from the layout as it now stands.
QSize DesktopCardsView::sizeHint() const
{
    return {kRowWidth, QWidget::sizeHint().height()};
}

// Builds one card's panel from top to bottom and stores its preview under the kind; arrange()
// places the panel later. The handler of each switch and select holds a copy of the card from this
// moment, changes one field and sends the whole card, so setCards() must bring a change back
// before the next control is used, or that control would send the old value along.
QWidget *DesktopCardsView::makePanel(const DesktopCardPreference &card)
{
    const QString title = titleOf(card.id);
    const QString suffix = suffixOf(card.id);
    auto *made = new WBCard(std::nullopt, std::nullopt, 0, QMarginsF(14, 14, 14, 14), m_panelArea);
    made->setObjectName(QStringLiteral("qz.settings.widgets.panel.") + suffix);
    made->setProperty("desktopCardKind", suffix);
    made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Header: symbol, title, the visibility switch.
    auto *header = new QWidget;
    header->setFixedHeight(22);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(7);
    headerRow->addWidget(new WBSymbolView(DesktopCardPanel::symbolOf(card.id), 16,
                                          [](const ThemePalette &palette) { return palette.accent(); }));
    headerRow->addWidget(label(title, 13, WBText::Role::ink));
    headerRow->addStretch(1);
    WBSettingSwitch *visible = cardSwitch(QStringLiteral("显示") + title, card.visible);
    visible->setObjectName(QStringLiteral("qz.settings.widgets.visible.") + suffix);
    connect(visible, &WBSettingSwitch::switched, this, [this, card](bool on) {
        DesktopCardPreference changed = card;
        changed.visible = on;
        send(changed);
    });
    headerRow->addWidget(visible);
    made->addContent(header);
    made->bodyLayout()->addSpacing(12);

    // The live preview, on a card surface.
    auto *previewArea = new QWidget;
    previewArea->setMinimumHeight(196);
    previewArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *centred = new QHBoxLayout(previewArea);
    centred->setContentsMargins(0, 0, 0, 0);
    auto *surface =
        new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 11));
    surface->setObjectName(QStringLiteral("qz.settings.widgets.preview.") + suffix);
    // 174 for the content plus 13 of margin on each side, 200 in all; a change to the margins
    // below has to be made here too.
    surface->setFixedWidth(174 + 26);
    auto *previewStack = new QVBoxLayout(surface);
    previewStack->setContentsMargins(13, 13, 13, 13);
    previewStack->setSpacing(12);
    auto *previewTitle = new QWidget;
    previewTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *previewTitleRow = new QHBoxLayout(previewTitle);
    previewTitleRow->setContentsMargins(0, 0, 0, 0);
    previewTitleRow->addWidget(label(title, 12, WBText::Role::text));
    previewTitleRow->addStretch(1);
    previewTitleRow->addWidget(new WBSymbolView(DesktopCardPanel::symbolOf(card.id), 16,
                                                [](const ThemePalette &palette) { return palette.text(); }));
    previewStack->addWidget(previewTitle);
    auto *preview = new DesktopCardContentView;
    if (m_hooks.preview)
        preview->setContent(m_hooks.preview(card));
    m_previews[card.id] = preview;
    previewStack->addWidget(preview);
    previewStack->addStretch(1);
    centred->addStretch(1);
    centred->addWidget(surface);
    centred->addStretch(1);
    made->addContent(previewArea);
    made->bodyLayout()->addSpacing(8);

    // The setting rows, each changing one field of the card.
    WBSettingRow::Options rowOptions;
    rowOptions.showsDivider = true;
    const auto addRow = [&](const QString &rowTitle, const QString &subtitle, QWidget *control) {
        made->addContent(new WBSettingRow(rowTitle, subtitle, control, rowOptions));
    };
    // The options carry the field's own values, so card.floating picks the one shown and toBool()
    // turns the choice back into the field: false is 桌面, true is 悬浮置顶.
    WBSelect *layer = cardSelect(QStringLiteral("显示方式"), card.floating,
                                 {{false, QStringLiteral("桌面")}, {true, QStringLiteral("悬浮置顶")}});
    layer->setObjectName(QStringLiteral("qz.settings.widgets.floating.") + suffix);
    connect(layer, &WBSelect::selectionChanged, this, [this, card](const QVariant &value) {
        DesktopCardPreference changed = card;
        changed.floating = value.toBool();
        send(changed);
    });
    addRow(QStringLiteral("显示方式"), QStringLiteral("桌面层或悬浮置顶"), layer);
    WBSelect *size = cardSelect(QStringLiteral("组件大小"), card.small,
                                {{false, QStringLiteral("标准")}, {true, QStringLiteral("小号")}});
    size->setObjectName(QStringLiteral("qz.settings.widgets.small.") + suffix);
    // The row reads "大小"; the select is heard by its own title, which says what it sizes, as its tooltip does.
    size->button()->setProperty(WBPopUpButton::kNamedByOwnTitleProperty, true);
    connect(size, &WBSelect::selectionChanged, this, [this, card](const QVariant &value) {
        DesktopCardPreference changed = card;
        changed.small = value.toBool();
        send(changed);
    });
    addRow(QStringLiteral("大小"), QStringLiteral("标准或小号"), size);
    if (card.id == DesktopCardKind::ai) {
        // Only the ai panel has this row. The first string of an option is the value card.source
        // holds and the second is for reading, so renaming a first one breaks the match with cards
        // that carry it.
        WBSelect *source = cardSelect(QStringLiteral("额度来源"), QString::fromStdString(card.source),
                                      {{QStringLiteral("both"), QStringLiteral("全部")},
                                       {QStringLiteral("codex"), QStringLiteral("Codex")},
                                       {QStringLiteral("claude"), QStringLiteral("Claude")}});
        source->setObjectName(QStringLiteral("qz.settings.widgets.source.") + suffix);
        connect(source, &WBSelect::selectionChanged, this, [this, card](const QVariant &value) {
            DesktopCardPreference changed = card;
            changed.source = value.toString().toStdString();
            send(changed);
        });
        addRow(QStringLiteral("额度来源"), QStringLiteral("显示哪些 AI 来源"), source);
    }
    WBSettingSwitch *locked = cardSwitch(QStringLiteral("锁定") + title + QStringLiteral("位置"), card.locked);
    locked->setObjectName(QStringLiteral("qz.settings.widgets.locked.") + suffix);
    connect(locked, &WBSettingSwitch::switched, this, [this, card](bool on) {
        DesktopCardPreference changed = card;
        changed.locked = on;
        send(changed);
    });
    addRow(QStringLiteral("锁定位置"), QStringLiteral("不能拖动组件"), locked);
    WBSettingSwitch *through = cardSwitch(title + QStringLiteral("鼠标穿透"), card.clickThrough);
    through->setObjectName(QStringLiteral("qz.settings.widgets.click-through.") + suffix);
    connect(through, &WBSettingSwitch::switched, this, [this, card](bool on) {
        DesktopCardPreference changed = card;
        changed.clickThrough = on;
        send(changed);
    });
    addRow(QStringLiteral("鼠标穿透"), QStringLiteral("点击会穿过组件"), through);
    auto *reset = new WBButton(QStringLiteral("重置位置"), WBButtonStyle(false, false, true));
    reset->setObjectName(QStringLiteral("qz.settings.widgets.reset.") + suffix);
    // Without the hook this is false, and the card's own x and y alone decide both the text and
    // the button.
    const bool atDefaultPlace = m_hooks.atDefaultPlace && m_hooks.atDefaultPlace(card);
    // A card that stands at its default place, stored or not, has nothing to reset: the row says 默认位置 and the
    // button agrees with it.
    reset->setEnabled((card.x || card.y) && !atDefaultPlace);
    connect(reset, &QAbstractButton::clicked, this, [this, card] { send(DesktopCardActions::positionReset(card)); });
    addRow(QStringLiteral("位置"), positionText(card, atDefaultPlace), reset);
    // Side by side a panel may be taller than its content; the stretch takes the surplus below the
    // last row instead of letting it spread the rows apart.
    made->bodyLayout()->addStretch(1);
    return made;
}

} // namespace QuorvelDarireri
