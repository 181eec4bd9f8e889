/*
 * Shows the current card icon in a button and offers the alternatives in a popover panel built on
 * demand by choicesPanel. Picks made in the panel, and a picture imported through the appearance
 * model, all end in choose, which stores the icon, redraws the button, emits selectionChanged and
 * closes the panel. The owner's updates come in through setSelection and setInputs, which redraw
 * without emitting, so feeding a value back cannot start a loop. m_selection and m_inputs are the
 * shared state that both the button and the panel are drawn from.
 */
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/UsagePage/UsageBrandLogo.h"
#include "QuorvelDarireri/UsagePage/UsagePlainCell.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::UsageBrandIcon;
using ZazovoruVoda::UsageCardIcon;

namespace {

/// The 1-point separator line of the panel.
class IconPanelRule final : public QWidget
{
public:
    IconPanelRule()
    {
        // It only divides: a screen reader does not stop on it.
        WorkbenchDecoration::hideFromAccessibility(this);
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at paint time rather than stored, so a repaint picks up the
        // palette then in force.
        QPainter(this).fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

} // namespace

QString UsageIconPicker::title(const UsageCardIcon &icon)
{
    // The switch has no default, and the automatic kind breaks out to the shared return below it.
    // Only the brand kind dereferences brandIcon(), so an icon of that kind must carry a brand.
    switch (icon.kind()) {
    case UsageCardIcon::Kind::brand:
        return UsageBrandLogo::displayName(*icon.brandIcon());
    case UsageCardIcon::Kind::symbol:
        return symbolTitle(icon.name());
    case UsageCardIcon::Kind::image:
        return QStringLiteral("自定义图片");
    case UsageCardIcon::Kind::automatic:
        break;
    }
    return QStringLiteral("服务默认图标");
}

QString UsageIconPicker::symbolTitle(const std::string &name)
{
    // The table is built on the first call and kept. Its views point at string literals, which
    // live as long as the program, so nothing dangles. A name missing from it falls through to the
    // generic title, so a newly offered symbol needs an entry here to get its own name.
    static const std::vector<std::pair<std::string_view, const char *>> titles{
        {"sparkles", "星光"}, {"terminal", "终端"},          {"server.rack", "服务器"}, {"globe", "地球"},
        {"network", "网络"},  {"externaldrive", "磁盘"},     {"cpu", "芯片"},           {"bolt", "闪电"},
        {"cloud", "云朵"},    {"square.stack.3d.up", "层叠"}};
    for (const auto &[symbol, shown] : titles)
        if (symbol == name)
            return QString::fromUtf8(shown);
    return QStringLiteral("通用图标");
}

// The popover and the button content are created here, and the button is filled last because
// rebuildButton needs m_button to be set. appearance may be null: the panel still works, but
// choosing a local image then only closes it.
UsageIconPicker::UsageIconPicker(UsageCardIcon selection, Inputs inputs, UsagePresentationModel *appearance,
                                 UsageSourceIcon::ImageLookup images, QWidget *parent)
    : QWidget(parent), m_selection(std::move(selection)), m_inputs(inputs), m_appearance(appearance),
      m_images(std::move(images))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!m_inputs.compact)
        column->addWidget(new WBText(QStringLiteral("卡片图标"), 12, WBText::Role::ink, false, this));
    auto *button = new UsagePlainCell(UsagePlainCell::Surface::control, false, this);
    // The compact form halves the side margins from 10 to 5 points, in keeping with a button that
    // holds the icon alone.
    button->row()->setContentsMargins(m_inputs.compact ? 5 : 10, 0, m_inputs.compact ? 5 : 10, 0);
    button->setFixedHeight(32);
    button->setObjectName(QStringLiteral("qz.usage.icon.picker"));
    button->setAccessibleName(QStringLiteral("选择卡片图标"));
    m_button = button;
    m_buttonRow = qobject_cast<QHBoxLayout *>(button->row());
    column->addWidget(button, 0, Qt::AlignLeading);
    connect(button, &QPushButton::clicked, this, [this] { setShowingChoices(true); });
    // The popover gets a function rather than a finished panel, so the choices are drawn from the
    // selection and inputs held at the time it calls that function.
    m_popover = workbenchPopover(
        button, [this] { return choicesPanel(); }, kPanelWidth, Qt::AlignLeading);
    rebuildButton();
}

// Empties the button and fills it again from m_selection and m_inputs. The accessible value and
// the tooltip are set here as well, so even a compact button, which shows no title, still tells
// which icon is chosen.
void UsageIconPicker::rebuildButton()
{
    auto *button = static_cast<UsagePlainCell *>(m_button);
    // takeAt removes the item from the layout and hands over its ownership, so the item is deleted
    // here. Its widget is a separate object and goes through deleteLater, which keeps it alive
    // until control returns to the event loop, in case one of its events is still being handled.
    while (QLayoutItem *item = button->row()->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    button->addContent(new UsageSourceIcon(
        {m_selection, m_inputs.aiProvider, m_inputs.serviceKind, m_inputs.defaultBrand, 22}, m_images, button));
    if (!m_inputs.compact) {
        button->addContent(new WBText(title(m_selection), 12, WBText::Role::ink, false, button), 1);
        button->addContent(new WBSymbolView(
            QStringLiteral("chevron.down"), 10, [](const ThemePalette &palette) { return palette.text(); }, button));
    }
    WorkbenchAccessibleChoice::setValue(button, title(m_selection));
    button->setToolTip(title(m_selection));
    button->updateGeometry();
}

void UsageIconPicker::setSelection(const UsageCardIcon &selection)
{
    // An equal icon leaves the button as it is, which spares a rebuild when the owner returns the
    // value it has just received.
    if (m_selection == selection)
        return;
    m_selection = selection;
    rebuildButton();
}

// Compares and copies three of the four inputs. compact is left out on purpose of layout: the
// title label and the margins are decided by it once in the constructor, so a different value
// passed here has no effect.
void UsageIconPicker::setInputs(const Inputs &inputs)
{
    if (inputs.aiProvider == m_inputs.aiProvider && inputs.serviceKind == m_inputs.serviceKind &&
        inputs.defaultBrand == m_inputs.defaultBrand)
        return;
    m_inputs.aiProvider = inputs.aiProvider;
    m_inputs.serviceKind = inputs.serviceKind;
    m_inputs.defaultBrand = inputs.defaultBrand;
    rebuildButton();
}

void UsageIconPicker::choose(const UsageCardIcon &icon)
{
    // The selection is stored before the signal goes out, so a listener that reads selection()
    // sees the new icon. The signal is emitted even when the icon equals the current one, because
    // the check in setSelection skips only the redraw.
    setSelection(icon);
    Q_EMIT selectionChanged(icon);
    setShowingChoices(false);
}

bool UsageIconPicker::showingChoices() const
{
    return m_popover->isPresented();
}

void UsageIconPicker::setShowingChoices(bool showing)
{
    m_popover->setPresented(showing);
}

// Returns a panel without a parent for the popover to take. The marks for the chosen entry are
// worked out while building, so a panel already made does not follow a later change of
// m_selection.
QWidget *UsageIconPicker::choicesPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("qz.usage.icon.choices"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    const auto text = [panel](const QString &shown, int size, WBText::Role role) {
        auto *made = new WBText(shown, size, role, false, panel);
        return made;
    };

    auto *header = new QHBoxLayout;
    auto *heading = text(QStringLiteral("选择图标"), 13, WBText::Role::ink);
    heading->setMedium(true);
    header->addWidget(heading);
    header->addStretch(1);
    auto *close = WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(28), panel);
    close->setAccessibleName(QStringLiteral("关闭图标选择"));
    // The picker is the connection's context, here and for the other buttons of the panel, so no
    // handler runs after the picker is destroyed.
    connect(close, &WBButton::clicked, this, [this] { setShowingChoices(false); });
    header->addWidget(close);
    column->addLayout(header);

    const Inputs inputs = m_inputs;
    auto *automatic = new UsagePlainCell(UsagePlainCell::Surface::control, false, panel);
    automatic->setObjectName(QStringLiteral("qz.usage.icon.automatic"));
    automatic->setAccessibleName(QStringLiteral("服务默认图标"));
    automatic->setFixedHeight(32);
    // The icon is drawn with the automatic kind rather than m_selection, so this entry previews
    // the default for the service whatever is chosen now.
    automatic->addContent(new UsageSourceIcon(
        {UsageCardIcon::automatic(), inputs.aiProvider, inputs.serviceKind, inputs.defaultBrand, 22}, m_images));
    automatic->addContent(text(QStringLiteral("服务默认图标"), 12, WBText::Role::ink), 1);
    // A checkmark is added only to this wide entry; the brand and symbol cells show the choice
    // through setSelected alone.
    if (m_selection == UsageCardIcon::automatic()) {
        automatic->addContent(new WBSymbolView(QStringLiteral("checkmark"), 12,
                                               [](const ThemePalette &palette) { return palette.accent(); }));
    }
    automatic->setSelected(m_selection == UsageCardIcon::automatic());
    connect(automatic, &QPushButton::clicked, this, [this] { choose(UsageCardIcon::automatic()); });
    column->addWidget(automatic);

    column->addWidget(text(QStringLiteral("常用品牌"), 11, WBText::Role::text));
    auto *brands = new QHBoxLayout;
    brands->setSpacing(8);
    // Walks all cases of the enum, so a new brand gets a cell without a change here. The equal
    // stretch of 1 lets the cells share the row's width.
    for (const UsageBrandIcon brand : ZazovoruVoda::allCases<UsageBrandIcon>()) {
        const UsageCardIcon icon = UsageCardIcon::brand(brand);
        auto *cell = new UsagePlainCell(UsagePlainCell::Surface::control, true, panel);
        cell->row()->setContentsMargins(4, 6, 4, 6);
        cell->row()->setSpacing(6);
        cell->setFixedHeight(62);
        cell->setObjectName(QStringLiteral("qz.usage.icon.brand.") +
                            QString::fromStdString(std::string(ZazovoruVoda::rawValue(brand))));
        cell->setAccessibleName(UsageBrandLogo::displayName(brand));
        auto *logo = new UsageBrandLogo(brand, 27);
        logo->setFixedHeight(28);
        cell->addContent(logo, 0, Qt::AlignHCenter);
        cell->addContent(text(UsageBrandLogo::displayName(brand), 11, WBText::Role::ink), 0, Qt::AlignHCenter);
        cell->setSelected(m_selection == icon);
        // icon is captured by value, as the loop variable is gone by the time of the click.
        connect(cell, &QPushButton::clicked, this, [this, icon] { choose(icon); });
        brands->addWidget(cell, 1);
    }
    column->addLayout(brands);

    column->addWidget(text(QStringLiteral("通用图标"), 11, WBText::Role::text));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int index = 0;
    for (const std::string &symbol : UsageCardIcon::symbolChoices()) {
        const UsageCardIcon icon = UsageCardIcon::symbol(symbol);
        auto *cell = new UsagePlainCell(UsagePlainCell::Surface::control, false, panel);
        cell->setFixedHeight(36);
        // The low minimum lets the grid squeeze five columns into the panel's fixed width instead
        // of being held open by the cells.
        cell->setMinimumWidth(10);
        cell->setObjectName(QStringLiteral("qz.usage.icon.symbol.") + QString::fromStdString(symbol));
        cell->setAccessibleName(symbolTitle(symbol));
        cell->setToolTip(symbolTitle(symbol));
        cell->row()->setContentsMargins(0, 0, 0, 0);
        cell->addContent(new WBSymbolView(QString::fromStdString(symbol), 19,
                                          [](const ThemePalette &palette) { return palette.text(); }),
                         1, Qt::AlignCenter);
        cell->setSelected(m_selection == icon);
        connect(cell, &QPushButton::clicked, this, [this, icon] { choose(icon); });
        // Five cells to a row: index 0 goes to row 0, column 0, and index 7 to row 7 / 5 = 1,
        // column 7 % 5 = 2.
        grid->addWidget(cell, index / 5, index % 5);
        ++index;
    }
    column->addLayout(grid);
    column->addWidget(new IconPanelRule);

    auto *chooseImage = new WBButton(QStringLiteral("选择本地图片"), WBButtonStyle(), panel);
    chooseImage->setLabel(WBButtonLabel{QStringLiteral("选择本地图片"), QStringLiteral("photo"), {}, {}});
    chooseImage->setObjectName(QStringLiteral("qz.usage.icon.choose"));
    chooseImage->setAccessibleName(QStringLiteral("选择本地图片"));
    connect(chooseImage, &WBButton::clicked, this, [this] {
        // The panel closes before the open dialog shows. The dialog sits on the picker's own window: the panel is
        // the active window at this moment, and a dialog on it would go with it.
        setShowingChoices(false);
        if (!m_appearance)
            return;
        // The icon may arrive after the picker has been destroyed, so the callback checks a
        // guarded pointer first. It then goes through choose like any other pick; closing the
        // panel again there is harmless because it is already closed.
        m_appearance->chooseIcon(window(), [self = QPointer(this)](UsageCardIcon icon) {
            if (self)
                self->choose(icon);
        });
    });
    column->addWidget(chooseImage, 0, Qt::AlignLeading);
    column->addWidget(text(QStringLiteral("PNG、JPEG 或 WebP · 图标仅用于显示"), 11, WBText::Role::secondary));
    return panel;
}

} // namespace QuorvelDarireri
