#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceHost.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {

SpaceCleaningWorkspaceHost::SpaceCleaningWorkspaceHost(QSize contentSize)
    : m_window(std::make_unique<NativeUIFixtureWindow>(nullptr, Qt::Window | Qt::FramelessWindowHint))
{
    m_window->setGeometry(QRect(QPoint(80, 80), contentSize));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new QWidget(m_window.get());
    m_host->setObjectName(QStringLiteral("space-cleaning-workspace-host"));
    layout->addWidget(m_host);
    auto *hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
}

SpaceCleaningWorkspaceHost::~SpaceCleaningWorkspaceHost()
{
    close();
}

void SpaceCleaningWorkspaceHost::setContentSize(QSize size)
{
    m_window->resize(size);
}

void SpaceCleaningWorkspaceHost::setRoot(QWidget *content, bool light, int inset, bool centred)
{
    auto *root = new QWidget(m_host);
    WorkbenchEnvironmentValues look;
    look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
    look.opacity = 0.7;
    look.backgroundMotion = false;
    look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
    look.systemLight = light;
    // A workbench page keeps the scene's page margins itself (the cleaning module lays its regions out inside
    // them), so the room around the content is handed down as those margins rather than added around the page.
    look.page.insets = QMarginsF(inset, inset, inset, inset);
    WorkbenchEnvironment::apply(root, look);
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *background = new WorkbenchFluidBackground(root);
    grid->addWidget(background, 0, 0);
    auto *frame = new QWidget(root);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    content->setParent(frame);
    if (centred)
        frameLayout->addWidget(content, 0, Qt::AlignCenter);
    else
        frameLayout->addWidget(content);
    grid->addWidget(frame, 0, 0);
    // The content was built outside this look; everything in it reads the look again now that it lives here.
    WorkbenchEnvironment::announceAdoption(content);
    if (m_root != nullptr) {
        m_host->layout()->removeWidget(m_root);
        delete m_root;
    }
    m_root = root;
    m_host->layout()->addWidget(root);
    root->show();
}

void SpaceCleaningWorkspaceHost::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_window->hide();
    if (m_root != nullptr) {
        delete m_root;
        m_root = nullptr;
    }
    m_window->close();
}

} // namespace QuorvelDarireri
