/*
 * Draws the service-specific part of the connection form from a table, one row per service, so
 * that services differ by data and not by code. The constructor turns a row into texts, fields and
 * buttons and skips what the row leaves out. A button carries an action that run maps to a call on
 * the manager, the sheet or the URL opener. Typed text goes to the draft through the sheet's
 * editDraft, and synchronize brings the draft and the busy state back to the widgets.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionServiceSection.h"

#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"

#include <QBoxLayout>
#include <QUrl>

namespace QuorvelDarireri {

namespace Kit = UsageConnectionSheetKit;
using ZazovoruVoda::UsageConnectionService;
using Section = UsageConnectionServiceSection;

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Its texts are string literals held as plain pointers; a text put here must live as long.
const std::vector<Section::Row> &Section::rows()
{
    static const std::vector<Row> table = [] {
        Row iproyal(UsageConnectionService::iproyal);
        iproyal.lead = "通过 Chrome 连接器读取订单";
        iproyal.leadButton = {"连接指南", "qz.usage.manager.guide", Action::guide, Look::quiet};
        iproyal.resourceLabel = "静态 ISP 订单编号";
        iproyal.resourcePlaceholder = "订单详情中的编号";
        iproyal.resourceButton = {"检测连接", "qz.usage.manager.browser-check", Action::checkConnector, Look::plain};
        iproyal.followUp = "更换订单后重新读取额度。";
        iproyal.followUpButton = {"读取订单", "qz.usage.manager.read-order", Action::readOrder, Look::plain};

        Row bandwagon(UsageConnectionService::bandwagon);
        bandwagon.resourceLabel = "实例编号 · VEID";
        bandwagon.resourcePlaceholder = "KiwiVM 中的 VEID";
        bandwagon.key = true;
        bandwagon.note = "在 KiwiVM → API → Show API Key 获取此实例信息，验证后保存在本机密钥环。";
        bandwagon.noteButton = {"打开服务", "qz.usage.manager.open-services", Action::openServices, Look::compact};

        // The shortest row: no resource field and no button, only the key and a note, set with a
        // spacing of 16.
        Row deepseek(UsageConnectionService::deepseek);
        deepseek.spacing = 16;
        deepseek.key = true;
        deepseek.note = "验证后读取 DeepSeek 官方余额，密钥仅保存在本机密钥环。";
        return std::vector<Row>{iproyal, bandwagon, deepseek};
    }();
    return table;
}

// The parts are added from top to bottom as lead, resource, key, note and follow-up. The bandwagon
// row, for example, has no lead and no follow-up: it gives a resource field without a button, the
// key, and a note with a compact button.
Section::UsageConnectionServiceSection(const Row &row, UsageConnectionManagerView &sheet, QWidget *parent)
    : QWidget(parent), m_sheet(sheet), m_service(row.service)
{
    auto *column = Kit::column(this, row.spacing);
    // A text with its button at the end of the line; the text wraps when `wraps`.
    const auto line = [this](const char *shown, WBText::Role role, bool wraps, const Button &button) {
        auto *made = Kit::row(nullptr, 12);
        // A wrapping text takes the free width, and its button stays level with the first line. A
        // text that does not wrap keeps its own width, and the stretch after it pushes the button
        // to the end.
        const Qt::Alignment alignment = wraps ? Qt::AlignTop : Qt::Alignment();
        made->addWidget(Kit::text(QString::fromUtf8(shown), 11, role, wraps, this), wraps ? 1 : 0, alignment);
        if (!wraps)
            made->addStretch(1);
        if (button.title)
            made->addWidget(makeButton(button), 0, alignment);
        return made;
    };
    if (row.lead)
        column->addLayout(line(row.lead, WBText::Role::text, false, row.leadButton));
    if (row.resourceLabel) {
        // Created only for a row with a resource label, which is why synchronize tests the pointer
        // first.
        m_resource =
            Kit::field(QString::fromUtf8(row.resourcePlaceholder), QStringLiteral("qz.usage.manager.resource"), this);
        connect(m_resource, &QLineEdit::textEdited, this, [this](const QString &typed) {
            m_sheet.editDraft([&](UsageConnectionDraft &draft) { draft.resourceID = typed.toStdString(); });
        });
        if (row.resourceButton.title) {
            // Field and button share one row under the label, and the field takes the spare width.
            auto *resourceRow = Kit::row(nullptr, 10);
            resourceRow->addWidget(m_resource, 1);
            resourceRow->addWidget(makeButton(row.resourceButton));
            column->addWidget(Kit::labelled(QString::fromUtf8(row.resourceLabel), resourceRow, this));
        } else {
            column->addWidget(Kit::labelled(QString::fromUtf8(row.resourceLabel), m_resource, this));
        }
    }
    if (row.key) {
        // The column starts empty and is set only for a row with a key; this constructor puts no
        // field into it.
        m_keyHost = Kit::column(nullptr, 0);
        column->addWidget(Kit::labelled(QStringLiteral("API Key"), m_keyHost, this));
    }
    if (row.note)
        column->addLayout(line(row.note, WBText::Role::text, true, row.noteButton));
    if (row.followUp)
        column->addLayout(line(row.followUp, WBText::Role::secondary, false, row.followUpButton));
}

WBButton *Section::makeButton(const Button &button)
{
    // Look::plain has no test of its own: it is what remains when the look is neither quiet nor
    // compact.
    const WBAnyButtonStyle style = button.look == Look::quiet     ? WBAnyButtonStyle(WBQuietButtonStyle())
                                   : button.look == Look::compact ? WBAnyButtonStyle(WBButtonStyle(false, false, true))
                                                                  : WBAnyButtonStyle(WBButtonStyle());
    auto *made = Kit::button(QString::fromUtf8(button.title), style, QString::fromUtf8(button.identifier), this);
    // The action is copied into the connection, so a click does not depend on the Button still
    // existing.
    connect(made, &WBButton::clicked, this, [this, action = button.action] { run(action); });
    // One button is kept per action. The table uses each action once; a second button with the
    // same action in a row would replace the first here, and synchronize would no longer reach
    // that one.
    m_buttons[button.action] = made;
    return made;
}

void Section::run(Action action)
{
    // The sheet's pointer becomes null when the manager is destroyed, so a late click on a manager
    // action does nothing.
    UsageConnectionManager *manager = m_sheet.manager();
    switch (action) {
    case Action::none:
        break;
    case Action::guide:
        m_sheet.setShowingBrowserGuide(true);
        break;
    case Action::checkConnector:
        if (manager)
            manager->checkConnector();
        break;
    case Action::readOrder:
        if (manager)
            manager->readOrder();
        break;
    case Action::openServices:
        // The opener is optional; without one the click has no effect.
        if (m_sheet.models().urlOpener)
            m_sheet.models().urlOpener->open(
                QUrl(QString::fromUtf8(UsageConnectionManagerView::kBandwagonServicesAddress)));
        break;
    }
}

void Section::synchronize()
{
    // Unlike run, this needs a live manager and dereferences it at once.
    const UsageConnectionManager &manager = *m_sheet.manager();
    if (m_resource)
        Kit::showValue(m_resource, manager.draft().resourceID);
    // Looked up with find because only the iproyal row has this button, and operator[] would
    // insert a null entry for the others. Reading waits for both conditions: an idle manager with
    // a paused source still leaves the button disabled.
    if (const auto found = m_buttons.find(Action::readOrder); found != m_buttons.end())
        found->second->setEnabled(!manager.busy() && !manager.isSourcePaused());
}

} // namespace QuorvelDarireri
