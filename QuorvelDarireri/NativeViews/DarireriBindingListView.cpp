/*
 * Builds the scrollable column of key rows once, in the constructor, from the owner's
 * configuration, bindings and edit mode. The rows are children of m_document, which the scroll
 * area takes over through setWidget, while m_rows keeps plain pointers to them in display order
 * for resizing and lookup. Later size changes adjust widths and the document height without making
 * new rows. User actions leave through the callbacks installed on each row, which end in the
 * controller or the card host, and activation reads the bindings at that moment rather than those
 * seen at build time.
 */
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/DarireriPresentationPolicy.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

namespace QuorvelDarireri {

DarireriBindingListView::DarireriBindingListView(DarireriPanelOwner &owner, DarireriEditing &cards, const QRect &frame,
                                                 QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("qz.darireri.bindingList"));
    setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The document is sized by hand, here and in resizeEvent; with a resizable widget the scroll
    // area would set the size itself.
    setWidgetResizable(false);
    // No background of its own: the rows lie on the panel's glass.
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setAutoFillBackground(false);
    viewport()->setPalette(clear);
    viewport()->setAutoFillBackground(false);
    // The launcher lists' own thin scroller, shown only when the rows do not fit.
    setVerticalScrollBar(new DarireriScroller(this));

    const ZazovoruVoda::DarireriConfiguration &configuration = owner.currentConfiguration();
    const ZazovoruVoda::DarireriSettings &settings = configuration.settings;
    const ThemePalette palette(settings.workbenchTheme,
                               ThemePalette::isLight(settings.workbenchAppearance, Palette::light()),
                               settings.workbenchAppearance, settings.glassOpacity);
    const auto &bindings = owner.editingBindings();
    const bool editing = owner.isEditingBindings();
    const std::vector<std::string> keys =
        ZazovoruVoda::DarireriPresentationPolicy::visibleKeys(settings, bindings, editing);
    const auto hotKeys = configuration.effectiveBindingHotKeys();

    const int width = frame.width();
    // Each row takes 52 and 8 are added: five rows need 268, the last one spanning 212 to 260. A
    // taller frame wins, so a short list still fills the view.
    const int height = std::max(frame.height(), kRowPitch * int(keys.size()) + 8);
    m_document = new FlippedView(QRect(0, 0, width, height), nullptr);
    m_document->setAutoFillBackground(false);

    for (std::size_t index = 0; index < keys.size(); ++index) {
        const std::string &key = keys[index];
        // Stays empty for a visible key without a binding; such a key still gets a row.
        std::optional<ZazovoruVoda::KeyBinding> binding;
        if (const auto found = bindings.find(key); found != bindings.end())
            binding = found->second;
        std::optional<QString> shortcut;
        if (const auto found = hotKeys.find(key); found != hotKeys.end())
            shortcut = QString::fromStdString(found->second.title());
        // Leaves 8 free on either side, and a frame narrower than 16 gives width 0, not a negative
        // one. Index 2 starts at 108 and ends at 156, 4 above the next row at 160.
        const QRect rowFrame(8, kRowPitch * int(index) + 4, std::max(width - 16, 0), kRowHeight);
        auto *row = new DarireriBindingListRow(key, binding, editing, shortcut, palette, rowFrame, m_document);
        installCallbacks(*row, owner, cards);
        m_rows.push_back(row);
    }
    if (keys.empty()) {
        auto *label = new QLabel(QStringLiteral("没有已绑定的按键，可从设置中的「管理绑定」添加。"), m_document);
        label->setGeometry(20, 30, std::max(width - 40, 0), 24);
        label->setFont(darireriFont(12));
        label->setAlignment(Qt::AlignCenter);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, palette.secondaryText());
        label->setPalette(colours);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The document was made without a parent because this call reparents it and gives the scroll
    // area its ownership.
    setWidget(m_document);
}

void DarireriBindingListView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The pointer is null until the constructor has made the document, so an earlier resize has
    // nothing to lay out.
    if (m_document == nullptr)
        return;
    // The document and its rows follow the list's width; the height stays what the rows need.
    const int width = viewport()->width();
    // The viewport's width leaves out any room reserved for a scroll bar, so rows sized from it
    // are not cut off at the right.
    m_document->resize(width, std::max(viewport()->height(), kRowPitch * int(m_rows.size()) + 8));
    for (DarireriBindingListRow *row : m_rows)
        row->resize(std::max(width - 16, 0), kRowHeight);
    // Reaches the hint shown for an empty list. The search stops at direct children so that a
    // label inside a row would keep its own width.
    for (QWidget *child : m_document->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        child->resize(std::max(width - 40, 0), child->height());
}

DarireriBindingListRow *DarireriBindingListView::row(const std::string &key) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](auto *row) { return row->key() == key; });
    // A key that is not shown has no row, so callers must be ready for null.
    return found == m_rows.end() ? nullptr : *found;
}

void DarireriBindingListView::installCallbacks(DarireriBindingListRow &row, DarireriPanelOwner &owner,
                                               DarireriEditing &cards)
{
    // The owner object guards both the controller and its card host, which the controller owns.
    QPointer<QObject> guard(owner.ownerObject());
    QPointer<DarireriBindingListRow> weakRow(&row);
    DarireriPanelOwner *controller = &owner;
    DarireriEditing *host = &cards;
    // Copied into the lambdas, so they hold no reference to this local or to the row's own string.
    const std::string key = row.key();

    // Launches a bound key outside edit mode if its target is not missing. An unbound key opens
    // the key card, in edit mode too. What remains, a bound key that is being edited or whose
    // target is missing, goes to the binding editor.
    row.activate = [guard, weakRow, controller, host, key] {
        if (!guard || !weakRow)
            return;
        const auto &bindings = controller->editingBindings();
        const auto found = bindings.find(key);
        if (found != bindings.end() && !controller->isEditingBindings() && !weakRow->missing()) {
            controller->launch(found->second.target);
        } else if (found == bindings.end()) {
            host->showKeyCard(key, weakRow);
        } else {
            host->showBindingEditor(key, std::nullopt, std::nullopt, weakRow);
        }
    };
    row.context = [guard, weakRow, host, key] {
        if (guard && weakRow)
            host->showKeyCard(key, weakRow);
    };
    row.remove = [guard, weakRow, controller, key] {
        if (guard && weakRow)
            controller->removeBinding(key);
    };
    // The edit mode is checked at the drop, since it may have ended after the row was built.
    row.swap = [guard, weakRow, controller](const std::string &a, const std::string &b) {
        // A drop on the dragged row itself changes nothing, so it neither rebuilds nor says "swapped".
        if (!guard || !weakRow || !controller->isEditingBindings() || a == b)
            return;
        controller->swapDraftBindings(a, b);
    };
}

} // namespace QuorvelDarireri
