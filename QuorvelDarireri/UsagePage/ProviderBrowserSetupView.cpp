#include "QuorvelDarireri/UsagePage/ProviderBrowserSetupView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Platform/ChromePageOpening.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchShell/BrowserConnectorSetup.h"

#include <QVBoxLayout>
#include <string>

namespace QuorvelDarireri {

ProviderBrowserSetupView::ProviderBrowserSetupView(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("qz.usage.browser"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(13);
    auto *heading = new WBText(QStringLiteral("在 Chrome 中继续使用 Google 登录"), 13, WBText::Role::ink, false, this);
    heading->setMedium(true);
    column->addWidget(heading);
    column->addWidget(
        new WBText(QStringLiteral("浏览器助手只在 IPRoyal 控制台读取订单额度，再交给本机 Quorvel。不会读取 "
                                  "Google 页面、密码、Cookie 或 API Token。"),
                   12, WBText::Role::text, true, this));
    // One text of four lines, as one block to read and to select.
    auto *steps =
        new WBText(QStringLiteral("1. 点击「安装本机连接」，由 Quorvel 为当前用户注册 Chrome 连接，无需打开安装脚本。\n"
                                  "2. 导出连接包，在 Chrome 扩展管理页启用开发者模式，并加载包内 Extension 文件夹。\n"
                                  "3. 在 Chrome 登录 IPRoyal、打开静态 ISP 订单，并在扩展弹窗启用连接。\n"
                                  "4. 在 Quorvel 添加订单编号，执行首次查询并核对额度。"),
                   12, WBText::Role::ink, true, this);
    steps->setObjectName(QStringLiteral("qz.usage.browser.steps"));
    steps->setLineSpacing(5);
    column->addWidget(steps);
    column->addWidget(new WBText(
        QStringLiteral("安装本机连接只写入当前用户的连接配置，不需要管理员权限；移动 Quorvel App 后请再次安装。"), 11,
        WBText::Role::secondary, true, this));
    column->addWidget(
        new WBText(QStringLiteral("登录状态由服务商决定。浏览器关闭或会话失效时，自动查询可能暂停；重新登录后"
                                  "可继续更新，最后有效读数和查询时间会保留。"),
                   11, WBText::Role::secondary, true, this));
    m_messageLine = new WBText(QString(), 11, WBText::Role::text, true, this);
    m_messageLine->setObjectName(QStringLiteral("qz.usage.browser.result"));
    m_messageLine->setTextFormat(Qt::PlainText);
    m_messageLine->hide();
    column->addWidget(m_messageLine);

    auto *open = new WBButton(QStringLiteral("打开 IPRoyal"), WBButtonStyle(), this);
    open->setAccessibleName(QStringLiteral("打开 IPRoyal"));
    connect(open, &WBButton::clicked, this, &ProviderBrowserSetupView::openIPRoyal);
    auto *exporting = new WBButton(QStringLiteral("导出连接包"), WBButtonStyle(), this);
    exporting->setAccessibleName(QStringLiteral("导出连接包"));
    connect(exporting, &WBButton::clicked, this, &ProviderBrowserSetupView::exportPackage);
    auto *install = new WBButton(QStringLiteral("安装本机连接"), WBButtonStyle(true), this);
    install->setObjectName(QStringLiteral("qz.usage.browser.install-host"));
    install->setAccessibleName(QStringLiteral("安装本机连接"));
    connect(install, &WBButton::clicked, this, &ProviderBrowserSetupView::installHost);
    m_actionRow = {open, nullptr, exporting, install};
}

QWidget *ProviderBrowserSetupView::dialog(Actions actions, std::function<void()> close)
{
    auto *view = new ProviderBrowserSetupView(std::move(actions));
    auto *frame =
        new WorkbenchDialogFrame(QStringLiteral("IPRoyal 浏览器连接"), std::move(close), view, view->actions());
    // The primary 安装本机连接 is the dialog's default, as in every dialog of the page.
    frame->setDefaultToPrimaryAction();
    return frame;
}

void ProviderBrowserSetupView::setMessage(QString message)
{
    m_message = std::move(message);
    // The outcome of the button just pressed (a failure among them) is said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_messageLine, *m_message);
    m_messageLine->setContent(*m_message);
    m_messageLine->show();
}

void ProviderBrowserSetupView::openIPRoyal()
{
    // The message to show, empty when the page opened.
    const QString message = m_actions.chromePages
                                ? QString::fromStdString(ChromePageOpening::message(
                                      m_actions.chromePages->openInChrome(std::string(kDashboardAddress))))
                                : QStringLiteral("未找到 Google Chrome。请先安装 Chrome，再按连接包说明启用助手。");
    // A page that opened leaves the earlier text as it was.
    if (!message.isEmpty())
        setMessage(message);
}

void ProviderBrowserSetupView::exportPackage()
{
    if (m_actions.connector == nullptr)
        return;
    m_actions.connector->chooseBrowserBridgeExportFolder([self = QPointer(this)](QString message) {
        if (self)
            self->setMessage(std::move(message));
    });
}

void ProviderBrowserSetupView::installHost()
{
    setMessage(m_actions.connector ? m_actions.connector->installBrowserNativeHost()
                                   : QStringLiteral("安装失败：当前构建未包含网页助手资源。"));
}

} // namespace QuorvelDarireri
