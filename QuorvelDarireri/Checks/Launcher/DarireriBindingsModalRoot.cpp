/*
 * Ties the fixture's switch, a modal presenter and a modal host together in one widget. A change
 * of the switch reaches the presenter, whose content lambda calls the factory; the manager's
 * dismiss action goes back through the switch. The inspection is captured as a raw pointer, so it
 * must outlive every call of that lambda.
 */
#include "QuorvelDarireri/Checks/Launcher/DarireriBindingsModalRoot.h"

#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriBindingsModalFixture.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

namespace QuorvelDarireri {

DarireriBindingsModalRoot::DarireriBindingsModalRoot(DarireriBindingsModalFixture &fixture,
                                                     WorkbenchDarireriSettingsModel &model,
                                                     WorkbenchBindingInspection &inspection,
                                                     WorkbenchModalCoordinator &modals,
                                                     DarireriBindingsManagerFactory makeManager, QWidget *parent)
    : QWidget(parent), m_fixture(&fixture)
{
    setObjectName(QStringLiteral("qz.check.darireri-bindings.root"));
    WorkbenchModalEnvironment::setCoordinator(this, &modals);
    WorkbenchEnvironment::apply(this, checkFixtureLook());

    // The clear layer draws nothing; it only anchors the manager's dialog.
    m_layer = new QWidget(this);
    m_layer->setAttribute(Qt::WA_NoSystemBackground);
    // An empty factory is replaced before the lambda copies it, since calling an empty
    // std::function throws.
    if (!makeManager)
        makeManager = &DarireriBindingsModalRoot::makeProductionManager;
    // Weak pointers, because the lambdas may run after the fixture or model is gone: without a
    // model no content is built, and without a fixture dismissing does nothing.
    const QPointer<DarireriBindingsModalFixture> watched(&fixture);
    const QPointer<WorkbenchDarireriSettingsModel> watchedModel(&model);
    WorkbenchBindingInspection *hook = &inspection;
    m_presenter = new WorkbenchModalPresenter(m_layer, [watched, watchedModel, hook, makeManager]() -> QWidget * {
        if (!watchedModel)
            return nullptr;
        return makeManager(
            *watchedModel,
            [watched] {
                if (watched)
                    watched->setPresented(false);
            },
            *hook);
    });
    m_host = new WorkbenchModalHost(modals, this);

    // This connection and the next form a cycle that ends at the fixture: after it turns true, a
    // true sent back by the presenter equals the stored value and emits nothing.
    connect(&fixture, &DarireriBindingsModalFixture::presentedChanged, m_presenter,
            &WorkbenchModalPresenter::setPresented);
    // A close that came from the dialog layer (Escape, a click beside the dialog) turns the switch off too.
    connect(m_presenter, &WorkbenchModalPresenter::presentedChanged, &fixture,
            &DarireriBindingsModalFixture::setPresented);
    // The connections carry only later changes, so a fixture that is already true needs this first
    // push.
    m_presenter->setPresented(fixture.presented());
}

QWidget *DarireriBindingsModalRoot::makeProductionManager(WorkbenchDarireriSettingsModel &model,
                                                          std::function<void()> dismiss,
                                                          WorkbenchBindingInspection &inspection)
{
    return new WorkbenchBindingManager(model, std::move(dismiss), &inspection);
}

void DarireriBindingsModalRoot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layer->setGeometry(rect());
    m_host->setGeometry(rect());
    // Layer and host cover the same rectangle, so stacking decides which is on top; raising on
    // each resize also puts the host over siblings added since.
    m_host->raise();
}

} // namespace QuorvelDarireri
