/*
 * Builds the settings row once and from then on only mirrors the model. A click writes to the
 * model and then calls followModel, which is also the handler of three model signals; it reads the
 * motion setting, return route and shown tab afresh and pushes them into the children. The
 * children are placed by hand in layoutRow, which runs after a refresh, a resize or a child's
 * layout request.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"

#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsTab.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QEvent>

namespace QuorvelDarireri {

WorkbenchFluidSettingsNavigation::WorkbenchFluidSettingsNavigation(WorkbenchAppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("workbench-settings-navigation"));
    setAccessibleName(QStringLiteral("设置分类"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_returnButton =
        new WorkbenchFluidRoundButton(QStringLiteral("arrow.left"), returnTitle(), false, model.reduceMotion(), this);
    m_returnButton->setObjectName(QStringLiteral("settings-return"));
    connect(m_returnButton, &QAbstractButton::clicked, this, [this] {
        // Goes through the model's guarded navigation.
        m_model.returnFromSettings();
        followModel();
    });

    // The index is not checked against the array, and later loops dereference all six slots. The
    // enum therefore has to list exactly six tabs; adding or removing one means changing the
    // array's size too.
    std::size_t index = 0;
    for (const auto &[tab, raw] : ZazovoruVoda::EnumCases<ZazovoruVoda::WorkbenchSettingsTab>::values) {
        auto *capsule = new WorkbenchFluidSettingsTab(tab, tab == model.settingsTab(), model.reduceMotion(), this);
        // A copy for the lambda, which outlives this pass of the loop.
        const auto chosen = tab;
        connect(capsule, &QAbstractButton::clicked, this, [this, chosen] {
            // Written also when the tab is already shown: the model re-runs its visibility rule on every write.
            m_model.setSettingsTab(chosen);
            // Called directly, so the row is up to date even if the write emits no signal.
            followModel();
        });
        m_tabs[index++] = capsule;
    }

    connect(&model, &WorkbenchAppModel::changed, this, &WorkbenchFluidSettingsNavigation::followModel);
    connect(&model, &WorkbenchAppModel::navigationChanged, this, &WorkbenchFluidSettingsNavigation::followModel);
    connect(&model, &WorkbenchAppModel::lookChanged, this, &WorkbenchFluidSettingsNavigation::followModel);
    followModel();
}

// Returns null when no capsule stands for the tab.
WorkbenchFluidSettingsTab *WorkbenchFluidSettingsNavigation::tab(ZazovoruVoda::WorkbenchSettingsTab tab) const
{
    for (auto *capsule : m_tabs) {
        if (capsule->tab() == tab)
            return capsule;
    }
    return nullptr;
}

QString WorkbenchFluidSettingsNavigation::returnTitle() const
{
    return QStringLiteral("返回") + WorkbenchFluidNavigationMetrics::title(m_model.settingsReturnRoute());
}

// The motion setting goes first, so a selection change in the same pass already obeys it. The
// layout comes last because the new selection can change capsule widths.
void WorkbenchFluidSettingsNavigation::followModel()
{
    const bool suppress = m_model.reduceMotion();
    m_returnButton->setSuppressMotion(suppress);
    m_returnButton->setTitle(returnTitle());
    const auto shown = m_model.settingsTab();
    for (auto *capsule : m_tabs) {
        capsule->setSuppressMotion(suppress);
        capsule->setSelected(capsule->tab() == shown);
    }
    layoutRow();
}

// Centres the content width in the row, then packs from its left edge. If a row of 1100 by 48 has
// a content width of 1000, x starts at 50; a return button of 32 puts the first capsule at 50 + 32
// + 8 = 90, and both stand 8 below the top.
void WorkbenchFluidSettingsNavigation::layoutRow()
{
    const int contentWidth = WorkbenchFluidNavigationMetrics::contentWidth(width());
    int x = (width() - contentWidth) / 2;
    const int rowHeight = height();
    const int side = WorkbenchFluidNavigationMetrics::kRoundButtonSize;
    m_returnButton->setGeometry(x, (rowHeight - side) / 2, side, side);
    x += side + kSpacing;
    for (auto *capsule : m_tabs) {
        const QSize size = capsule->sizeHint();
        capsule->setGeometry(x, (rowHeight - size.height()) / 2, size.width(), size.height());
        x += size.width() + kSpacing;
    }
}

QSize WorkbenchFluidSettingsNavigation::sizeHint() const
{
    return {1100, 48};
}

// The narrowest row that still holds the side padding, the return button and all capsules at their
// present widths, with one gap before each capsule.
QSize WorkbenchFluidSettingsNavigation::minimumSizeHint() const
{
    int width = 2 * WorkbenchFluidNavigationMetrics::kSidePadding + WorkbenchFluidNavigationMetrics::kRoundButtonSize;
    for (auto *capsule : m_tabs)
        width += kSpacing + capsule->sizeHint().width();
    return {width, WorkbenchFluidSettingsTab::kHeight};
}

void WorkbenchFluidSettingsNavigation::resizeEvent(QResizeEvent *)
{
    layoutRow();
}

// The row has no QLayout to act on a child's updateGeometry(), so it answers the request itself
// and still passes the event on to QWidget.
bool WorkbenchFluidSettingsNavigation::event(QEvent *event)
{
    // A capsule's width follows its title's weight; it asks for a new layout when its selection changes.
    if (event->type() == QEvent::LayoutRequest)
        layoutRow();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
