#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMenu.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

WorkbenchBrandMenu::WorkbenchBrandMenu(WorkbenchAppModel &model, QWidget *anchor)
    : QObject(anchor), m_model(model), m_anchor(anchor)
{
    setObjectName(QStringLiteral("workbench-brand-menu"));
    m_popover = workbenchPopover(
        anchor, [this] { return buildContent(); }, 200, Qt::AlignLeading);
    connect(m_popover, &WBPopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (m_model.brandMenuPresented() != presented)
            m_model.setBrandMenuPresented(presented);
    });
    connect(&m_model, &WorkbenchAppModel::changed, this, &WorkbenchBrandMenu::sync);
    sync();
}

WorkbenchBrandMenu::~WorkbenchBrandMenu() = default;

void WorkbenchBrandMenu::sync()
{
    if (m_popover->isPresented() != m_model.brandMenuPresented())
        m_popover->setPresented(m_model.brandMenuPresented());
}

std::vector<WorkbenchBrandMenu::Item> WorkbenchBrandMenu::items() const
{
    std::vector<Item> result;
    result.push_back({QStringLiteral("workbench-brand-menu-launcher"), QStringLiteral("打开启动器"),
                      [](WorkbenchAppModel &model) { model.showDarireri(); }});
    if (m_model.minimizeWindow) {
        result.push_back({QStringLiteral("workbench-brand-menu-minimize"), QStringLiteral("最小化窗口"),
                          [](WorkbenchAppModel &model) {
                              if (model.minimizeWindow)
                                  model.minimizeWindow();
                          }});
    }
    if (m_model.closeWindow) {
        result.push_back(
            {QStringLiteral("workbench-brand-menu-close"), QStringLiteral("关闭窗口"), [](WorkbenchAppModel &model) {
                 if (model.closeWindow)
                     model.closeWindow();
             }});
    }
    result.push_back({QStringLiteral("workbench-brand-menu-quit"), QStringLiteral("退出 Quorvel…"),
                      [](WorkbenchAppModel &model) { model.requestQuit(); }});
    return result;
}

bool WorkbenchBrandMenu::choose(const QString &identifier)
{
    for (const Item &item : items()) {
        if (item.identifier != identifier)
            continue;
        m_model.setBrandMenuPresented(false);
        m_popover->setPresented(false);
        item.perform(m_model);
        return true;
    }
    return false;
}

QWidget *WorkbenchBrandMenu::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("workbench-brand-menu-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    WBSelectableButtonStyle style;
    style.selected = false;
    style.showsBorder = false;
    for (const Item &item : items()) {
        auto *button = new WBButton(item.title, style, content);
        button->setObjectName(item.identifier);
        button->setAccessibleName(item.title);
        const QString identifier = item.identifier;
        QPointer<WorkbenchBrandMenu> menu(this);
        connect(button, &QAbstractButton::clicked, content, [menu, identifier] {
            if (menu)
                menu->choose(identifier);
        });
        column->addWidget(button);
    }
    return content;
}

} // namespace QuorvelDarireri
