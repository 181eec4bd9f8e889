#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"
#include "QuorvelDarireri/UsagePage/UsagePlainCell.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/ClaudeConnectionPresentation.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>
#include <variant>

namespace QuorvelDarireri {

using ZazovoruVoda::AIAccountPlan;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::UsageConnectionService;
namespace Sheet = UsageConnectionSheet;

namespace {

QString sheetUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// A 1-point line in the separator colour: across when `vertical` is false, down otherwise.
class SheetRule final : public QWidget
{
public:
    explicit SheetRule(bool vertical = false) { setVertical(vertical); }

    void setVertical(bool vertical)
    {
        if (vertical) {
            setFixedSize(1, QWIDGETSIZE_MAX);
            setMinimumHeight(0);
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        } else {
            setFixedHeight(1);
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

/// One row of the connection list: icon, name over detail, and the status glyph (a check when selected, a dot
/// otherwise, accent when connected or selected).
class ConnectionStatusGlyph final : public QWidget
{
public:
    ConnectionStatusGlyph(bool selected, bool connected, QWidget *parent)
        : QWidget(parent), m_selected(selected), m_on(connected)
    {
        setFixedSize(14, 14);
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = (m_on || m_selected) ? palette.accent() : palette.secondaryText();
        if (m_selected) {
            WorkbenchSymbol::paint(painter, QRectF(1, 1, 12, 12), QStringLiteral("checkmark"), color);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QPointF(7, 7), 2, 2);
        }
    }

private:
    bool m_selected;
    bool m_on;
};

/// A box of `Box` over `host` (none: a box to nest in another) with its spacing (-1: the style's) and margins:
/// the shape every block, row and column of the sheet is built on.
template <typename Box> Box *sheetBox(QWidget *host, int spacing, const QMargins &margins)
{
    auto *box = host != nullptr ? new Box(host) : new Box;
    box->setContentsMargins(margins);
    if (spacing >= 0)
        box->setSpacing(spacing);
    return box;
}

QVBoxLayout *sheetColumn(QWidget *host, int spacing, const QMargins &margins = {})
{
    return sheetBox<QVBoxLayout>(host, spacing, margins);
}

QHBoxLayout *sheetRow(QWidget *host, int spacing, const QMargins &margins = {})
{
    return sheetBox<QHBoxLayout>(host, spacing, margins);
}

WBText *sheetText(const QString &shown, int size, WBText::Role role, bool wraps, QWidget *parent)
{
    auto *made = new WBText(shown, size, role, wraps, parent);
    made->setTextFormat(Qt::PlainText);
    return made;
}

/// The labelled field arrangement of the form: the 12-point label above the control (a widget or a row).
QWidget *sheetLabelled(const QString &label, const std::variant<QWidget *, QLayout *> &control, QWidget *parent)
{
    auto *made = new QWidget(parent);
    auto *column = sheetColumn(made, 6);
    column->addWidget(sheetText(label, 12, WBText::Role::ink, false, made));
    if (QWidget *const *widget = std::get_if<QWidget *>(&control))
        column->addWidget(*widget);
    else
        column->addLayout(std::get<QLayout *>(control));
    return made;
}

WBButton *sheetButton(const QString &title, WBAnyButtonStyle style, const QString &identifier, QWidget *parent)
{
    auto *made = new WBButton(title, style, parent);
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

WBTextField *sheetField(const QString &placeholder, const QString &identifier, QWidget *parent)
{
    auto *made = new WBTextField(parent);
    made->setPlaceholderText(placeholder);
    if (!identifier.isEmpty()) {
        made->setObjectName(identifier);
        made->setAccessibleName(identifier);
    }
    return made;
}

/// Writes `value` into a field only when it differs, so typing keeps its cursor.
void showValue(QLineEdit *input, const std::string &value)
{
    const QString shown = QString::fromStdString(value);
    if (input->text() != shown)
        input->setText(shown);
}

void setButtonTitle(WBButton *made, const QString &title)
{
    made->setText(title);
    WBButtonLabel label = made->label();
    label.text = title;
    made->setLabel(label);
    made->setAccessibleName(title);
}

void setDisclosed(WBButton *made, bool open)
{
    WBButtonLabel label = made->label();
    label.symbol = open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
    made->setLabel(label);
}

QVariant sheetServiceValue(std::optional<UsageConnectionService> service)
{
    return service ? QVariant(sheetUtf8(ZazovoruVoda::rawValue(*service))) : QVariant();
}

std::optional<ZazovoruVoda::UsageBrandIcon> sheetDefaultBrand(std::optional<UsageConnectionService> service)
{
    if (service == UsageConnectionService::deepseek)
        return ZazovoruVoda::UsageBrandIcon::deepseek;
    return std::nullopt;
}

} // namespace

UsageConnectionManagerView::UsageConnectionManagerView(UsageConnectionManager &manager, Models models,
                                                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_manager(&manager), m_models(std::move(models)), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("qz.usage.manager"));
    setAccessibleName(QStringLiteral("配置用量"));
    auto *column = sheetColumn(this, 0);
    buildHeader(column);
    column->addWidget(new SheetRule);
    buildContent(column);
    column->addWidget(new SheetRule);
    buildFooter(column);

    m_discardPresenter = new WorkbenchModalPresenter(
        this, [this] { return discardPrompt(); }, kDiscardWidth);
    m_discardPresenter->setOnRequestDismiss([this] {
        if (m_manager)
            m_manager->keepEditing();
    });
    m_categoryPresenter = new WorkbenchModalPresenter(
        this, [this] { return categoryEditorDialog(); }, kCategoryEditorWidth);
    m_categoryPresenter->setOnRequestDismiss([this] { requestCategoryEditorDismissal(); });
    m_categoryDiscardPresenter = new WorkbenchModalPresenter(
        this, [this] { return categoryDiscardPrompt(); }, kCategoryDiscardWidth);
    m_categoryDiscardPresenter->setOnRequestDismiss([this] {
        m_categoryDiscard = false;
        scheduleSynchronize();
    });
    m_guidePresenter = new WorkbenchModalPresenter(
        this, [this] { return browserGuide(); }, kBrowserGuideWidth);
    m_guidePresenter->setOnRequestDismiss([this] { setShowingBrowserGuide(false); });

    connect(&manager, &UsageConnectionManager::changed, this, &UsageConnectionManagerView::scheduleSynchronize);
    if (m_models.ai)
        connect(m_models.ai, &AIUsageModel::changed, this, &UsageConnectionManagerView::scheduleSynchronize);
    if (m_models.api) {
        connect(m_models.api, &APIBalanceModel::sourcesChanged, this, &UsageConnectionManagerView::scheduleSynchronize);
        connect(m_models.api, &APIBalanceModel::messagesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
    }
    if (m_models.traffic) {
        connect(m_models.traffic, &ProviderUsageModel::sourcesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
        connect(m_models.traffic, &ProviderUsageModel::messagesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
    }
    if (m_models.appearance) {
        connect(m_models.appearance, &UsagePresentationModel::preferencesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
        connect(m_models.appearance, &UsagePresentationModel::messagesChanged, this,
                &UsageConnectionManagerView::scheduleSynchronize);
    }
    // The manager opens its first connection once, when the sheet first shows.
    manager.prepare();
    synchronize();
}

UsageConnectionManagerView::~UsageConnectionManagerView()
{
    // No typed key stays behind in the field's own memory.
    if (m_secret)
        m_secret->clear();
}

// ----- building -----

void UsageConnectionManagerView::buildHeader(QVBoxLayout *column)
{
    auto *header = sheetRow(nullptr, -1, {18, 18, 18, 18});
    auto *titles = sheetColumn(nullptr, 5);
    auto *title = sheetText(QStringLiteral("配置用量"), 15, WBText::Role::ink, false, this);
    title->setMedium(true);
    titles->addWidget(title);
    titles->addWidget(sheetText(QStringLiteral("管理连接与卡片显示"), 11, WBText::Role::text, false, this));
    header->addLayout(titles);
    header->addStretch(1);
    m_close = WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(32), this);
    m_close->setObjectName(QStringLiteral("qz.usage.manager.close"));
    m_close->setAccessibleName(QStringLiteral("关闭配置用量"));
    connect(m_close, &WBButton::clicked, this, &UsageConnectionManagerView::requestClose);
    header->addWidget(m_close);
    column->addLayout(header);
}

void UsageConnectionManagerView::buildContent(QVBoxLayout *column)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("qz.usage.manager.content"));
    m_contentLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_listColumn = new QWidget(m_content);
    m_listColumn->setFixedWidth(int(Sheet::kListWidth));
    auto *list = sheetColumn(m_listColumn, 0);
    auto *heading = sheetRow(nullptr, -1, {18, 18, 18, 18});
    heading->addWidget(sheetText(QStringLiteral("我的连接"), 11, WBText::Role::text, false, m_listColumn));
    heading->addStretch(1);
    m_listCount = sheetText(QString(), 11, WBText::Role::text, false, m_listColumn);
    m_listCount->setObjectName(QStringLiteral("qz.usage.manager.count"));
    heading->addWidget(m_listCount);
    list->addLayout(heading);
    auto *rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(10, 0, 10, 0);
    m_rows->setSpacing(4);
    m_rows->addStretch(1);
    auto *rowsScroll = new WorkbenchScrollView(rowsHost, Qt::Vertical, m_listColumn);
    list->addWidget(rowsScroll, 1);
    auto *newHost = sheetRow(nullptr, -1, {10, 10, 10, 10});
    m_listNew =
        sheetButton(QStringLiteral("新增连接"), WBButtonStyle(), QStringLiteral("qz.usage.manager.new"), m_listColumn);
    m_listNew->setLabel(WBButtonLabel{QStringLiteral("新增连接"), QStringLiteral("plus"), {}, {}});
    m_listNew->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_listNew, &WBButton::clicked, this, [this] {
        if (m_manager)
            m_manager->beginNewConnection();
    });
    newHost->addWidget(m_listNew);
    list->addLayout(newHost);
    m_contentLayout->addWidget(m_listColumn);

    m_pickerRow = new QWidget(m_content);
    auto *picker = sheetRow(m_pickerRow, 10, {14, 14, 14, 14});
    m_picker = new WBSelect(QStringLiteral("选择已有连接"), QVariant(), {}, WBSelectTrigger::standard(), m_pickerRow);
    m_picker->setObjectName(QStringLiteral("qz.usage.manager.picker"));
    connect(m_picker, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        if (m_manager && picked.isValid())
            m_manager->select(picked.toString().toStdString());
    });
    picker->addWidget(m_picker, 1);
    m_pickerNew =
        sheetButton(QStringLiteral("新增"), WBButtonStyle(), QStringLiteral("qz.usage.manager.new"), m_pickerRow);
    m_pickerNew->setLabel(WBButtonLabel{QStringLiteral("新增"), QStringLiteral("plus"), {}, {}});
    connect(m_pickerNew, &WBButton::clicked, this, [this] {
        if (m_manager)
            m_manager->beginNewConnection();
    });
    picker->addWidget(m_pickerNew);
    m_contentLayout->addWidget(m_pickerRow);

    m_contentRule = new SheetRule(true);
    m_contentLayout->addWidget(m_contentRule);

    m_form = buildForm();
    m_scroll = new WorkbenchScrollView(m_form, Qt::Vertical, m_content);
    m_scroll->setObjectName(QStringLiteral("qz.usage.manager.form-scroll"));
    m_contentLayout->addWidget(m_scroll, 1);
    column->addWidget(m_content);
}

QWidget *UsageConnectionManagerView::buildForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("qz.usage.manager.form"));
    auto *column = sheetColumn(form, 16, {22, 22, 22, 22});
    m_heading = sheetText(QString(), 15, WBText::Role::ink, false, form);
    m_heading->setMedium(true);
    m_heading->setObjectName(QStringLiteral("qz.usage.manager.heading"));
    column->addWidget(m_heading);

    // The identity card and the category card: side by side when both minimum widths fit, else stacked.
    m_cards = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cards->setSpacing(12);
    auto *identity = new QWidget(form);
    identity->setMinimumWidth(240);
    auto *identityColumn = sheetColumn(identity, 6);
    auto *identityLabel = sheetText(QStringLiteral("名称与图标"), 12, WBText::Role::ink, false, identity);
    identityLabel->setFixedHeight(24);
    identityColumn->addWidget(identityLabel);
    auto *identityRow = sheetRow(nullptr, 8);
    UsageIconPicker::Inputs iconInputs;
    iconInputs.compact = true;
    m_icon = new UsageIconPicker({}, iconInputs, m_models.appearance, images(), identity);
    m_icon->setObjectName(QStringLiteral("qz.usage.manager.icon"));
    m_icon->button()->setObjectName(QStringLiteral("qz.usage.manager.icon"));
    connect(m_icon, &UsageIconPicker::selectionChanged, this, [this](const ZazovoruVoda::UsageCardIcon &icon) {
        editDraft([&](UsageConnectionDraft &draft) { draft.appearance.icon = icon; });
    });
    identityRow->addWidget(m_icon);
    m_name = sheetField(QStringLiteral("为这张卡片起个名字"), QStringLiteral("qz.usage.manager.name"), identity);
    m_name->setAccessibleName(QStringLiteral("卡片名称"));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &typed) {
        editDraft([&](UsageConnectionDraft &draft) { draft.name = typed.toStdString(); });
    });
    identityRow->addWidget(m_name, 1);
    identityColumn->addLayout(identityRow);
    m_cards->addWidget(identity, 1, Qt::AlignTop);

    auto *category = new QWidget(form);
    category->setMinimumWidth(190);
    auto *categoryColumn = sheetColumn(category, 6);
    auto *categoryHeading = new QHBoxLayout;
    auto *categoryLabel = sheetText(QStringLiteral("分类"), 12, WBText::Role::ink, false, category);
    categoryLabel->setFixedHeight(24);
    categoryHeading->addWidget(categoryLabel);
    categoryHeading->addStretch(1);
    auto *manage = sheetButton(QStringLiteral("管理分类"), WBQuietButtonStyle(),
                               QStringLiteral("qz.usage.manager.categories"), category);
    connect(manage, &WBButton::clicked, this, &UsageConnectionManagerView::openCategoryEditor);
    categoryHeading->addWidget(manage);
    categoryColumn->addLayout(categoryHeading);
    m_category = new WBSelect(QStringLiteral("分类"), QVariant(), {}, WBSelectTrigger::standard(), category);
    m_category->setObjectName(QStringLiteral("qz.usage.manager.category"));
    connect(m_category, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        if (!picked.isValid())
            return;
        editDraft([&](UsageConnectionDraft &draft) { draft.appearance.categoryID = picked.toString().toStdString(); });
    });
    categoryColumn->addWidget(m_category);
    m_cards->addWidget(category, 1, Qt::AlignTop);
    column->addLayout(m_cards);
    column->addWidget(new SheetRule);

    QList<WBSelectOption> services;
    for (const UsageConnectionService service : ZazovoruVoda::allCases<UsageConnectionService>())
        services.push_back({sheetServiceValue(service), sheetUtf8(ZazovoruVoda::title(service))});
    m_service = new WBSelect(QStringLiteral("选择连接服务"), QVariant(), services, WBSelectTrigger::standard(), form);
    m_service->setObjectName(QStringLiteral("qz.usage.manager.service"));
    connect(m_service, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        if (m_manager && picked.isValid())
            m_manager->selectService(ZazovoruVoda::usageConnectionServiceFromText(picked.toString().toStdString()));
    });
    column->addWidget(sheetLabelled(QStringLiteral("连接服务"), m_service, form));

    m_paused = sheetText(sheetUtf8(UsageConnectionManager::kPausedMessage), 11, WBText::Role::text, true, form);
    m_paused->setObjectName(QStringLiteral("qz.usage.manager.paused"));
    column->addWidget(m_paused);

    m_subscription = buildSubscriptionSection();
    column->addWidget(m_subscription);
    m_iproyal = buildIPRoyalSection();
    column->addWidget(m_iproyal);
    m_bandwagon = buildBandwagonSection();
    column->addWidget(m_bandwagon);
    m_deepseek = buildDeepSeekSection();
    column->addWidget(m_deepseek);
    m_hint = new QWidget(form);
    auto *hint = sheetRow(m_hint, 6, {0, 10, 0, 10});
    hint->addWidget(new WBSymbolView(
        QStringLiteral("powerplug"), 12, [](const ThemePalette &palette) { return palette.text(); }, m_hint));
    hint->addWidget(sheetText(QStringLiteral("选择服务后，显示相应的连接信息"), 12, WBText::Role::text, false, m_hint));
    hint->addStretch(1);
    column->addWidget(m_hint);

    column->addWidget(new SheetRule);
    column->addWidget(buildRefreshBlock());

    m_error = sheetText(QString(), 11, WBText::Role::warning, true, form);
    m_error->setObjectName(QStringLiteral("qz.usage.manager.error"));
    column->addWidget(m_error);
    m_notice = sheetText(QString(), 11, WBText::Role::text, true, form);
    m_notice->setObjectName(QStringLiteral("qz.usage.manager.notice"));
    column->addWidget(m_notice);
    column->addStretch(1);
    return form;
}

WBButton *UsageConnectionManagerView::disclosure(const QString &title, const QString &identifier,
                                                 bool UsageConnectionManagerView::*shown, QWidget *parent)
{
    auto *made = new WBButton(title, WBQuietButtonStyle(), parent);
    made->setLabel(WBButtonLabel{title, QStringLiteral("chevron.right"), {}, {}});
    made->setAccessibleName(title);
    made->setObjectName(identifier);
    connect(made, &WBButton::clicked, this, [this, shown] {
        this->*shown = !(this->*shown);
        scheduleSynchronize();
    });
    return made;
}

QWidget *UsageConnectionManagerView::buildSubscriptionSection()
{
    auto *section = new QWidget;
    auto *column = sheetColumn(section, 12);

    auto *connectRow = sheetRow(nullptr, 12);
    auto *titles = sheetColumn(nullptr, 4);
    m_subscriptionTitle = sheetText(QString(), 12, WBText::Role::ink, false, section);
    titles->addWidget(m_subscriptionTitle);
    m_subscriptionStatus = sheetText(QString(), 11, WBText::Role::text, true, section);
    m_subscriptionStatus->setObjectName(QStringLiteral("qz.usage.manager.subscription-status"));
    titles->addWidget(m_subscriptionStatus);
    connectRow->addLayout(titles, 1);
    m_connect = sheetButton(QStringLiteral("连接本机订阅"), WBButtonStyle(true),
                            QStringLiteral("qz.usage.manager.connect-subscription"), section);
    connect(m_connect, &WBButton::clicked, this, [this] {
        if (m_manager)
            m_manager->connectSubscription(true, m_manager->connectionAction());
    });
    connectRow->addWidget(m_connect, 0, Qt::AlignVCenter);
    column->addLayout(connectRow);

    m_terminalNotice = new ClaudeTerminalSwitchNotice(
        [copy = m_models.copyAndOpenTerminal] {
            if (copy)
                copy();
        },
        section);
    m_terminalNotice->setObjectName(QStringLiteral("qz.usage.manager.terminal-notice"));
    column->addWidget(m_terminalNotice);

    m_subscriptionIntro = sheetText(QString(), 11, WBText::Role::text, true, section);
    column->addWidget(m_subscriptionIntro);

    m_claudeAdvancedToggle =
        disclosure(QStringLiteral("高级连接方式"), QStringLiteral("qz.usage.manager.claude-advanced"),
                   &UsageConnectionManagerView::m_showingClaudeAdvanced, section);
    column->addWidget(m_claudeAdvancedToggle, 0, Qt::AlignLeading);
    m_claudeAdvanced = new QWidget(section);
    auto *member = sheetRow(m_claudeAdvanced, 12, {0, 8, 0, 0});
    auto *memberTexts = sheetColumn(nullptr, 4);
    m_memberTitle = sheetText(QString(), 12, WBText::Role::ink, false, m_claudeAdvanced);
    m_memberDetail = sheetText(QString(), 11, WBText::Role::text, true, m_claudeAdvanced);
    memberTexts->addWidget(m_memberTitle);
    memberTexts->addWidget(m_memberDetail);
    member->addLayout(memberTexts, 1);
    m_member = sheetButton(QStringLiteral("官方登录"), WBButtonStyle(),
                           QStringLiteral("qz.usage.manager.claude-member"), m_claudeAdvanced);
    connect(m_member, &WBButton::clicked, this, [this] {
        if (m_manager)
            m_manager->connectSubscription(false, m_manager->separateLoginAction());
    });
    member->addWidget(m_member, 0, Qt::AlignVCenter);
    column->addWidget(m_claudeAdvanced);

    m_planLine = sheetText(QString(), 12, WBText::Role::text, false, section);
    m_planLine->setObjectName(QStringLiteral("qz.usage.manager.plan-line"));
    column->addWidget(m_planLine);

    m_optionsToggle =
        disclosure(QStringLiteral("会员显示设置（可选）"), QStringLiteral("qz.usage.manager.subscription-options"),
                   &UsageConnectionManagerView::m_showingSubscriptionOptions, section);
    column->addWidget(m_optionsToggle, 0, Qt::AlignLeading);
    m_options = new QWidget(section);
    auto *options = sheetColumn(m_options, 6, {0, 8, 0, 0});
    QList<WBSelectOption> plans{{QStringLiteral("none"), QStringLiteral("由来源提供")}};
    for (const AIAccountPlan plan :
         {AIAccountPlan::pro, AIAccountPlan::max, AIAccountPlan::team, AIAccountPlan::enterprise})
        plans.push_back({sheetUtf8(ZazovoruVoda::rawValue(plan)),
                         sheetUtf8(ZazovoruVoda::displayName(plan)) + QStringLiteral("（用户设置）")});
    m_plan =
        new WBSelect(QStringLiteral("会员计划"), QStringLiteral("none"), plans, WBSelectTrigger::standard(), m_options);
    m_plan->setObjectName(QStringLiteral("qz.usage.manager.plan"));
    connect(m_plan, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        const std::string raw = picked.toString().toStdString();
        editDraft([&](UsageConnectionDraft &draft) {
            draft.declaredPlan = raw == "none" ? std::nullopt : ZazovoruVoda::enumFromRawValue<AIAccountPlan>(raw);
        });
    });
    options->addWidget(sheetLabelled(QStringLiteral("来源未提供会员信息时显示"), m_plan, m_options));
    options->addWidget(sheetText(QStringLiteral("优先采用来源提供的信息，手动选择只影响会员名称。"), 11,
                                 WBText::Role::secondary, true, m_options));
    column->addWidget(m_options);
    return section;
}

QWidget *UsageConnectionManagerView::buildIPRoyalSection()
{
    auto *section = new QWidget;
    auto *column = sheetColumn(section, 12);
    auto *top = new QHBoxLayout;
    top->addWidget(sheetText(QStringLiteral("通过 Chrome 连接器读取订单"), 11, WBText::Role::text, false, section));
    top->addStretch(1);
    auto *guide = sheetButton(QStringLiteral("连接指南"), WBQuietButtonStyle(),
                              QStringLiteral("qz.usage.manager.guide"), section);
    connect(guide, &WBButton::clicked, this, [this] { setShowingBrowserGuide(true); });
    top->addWidget(guide);
    column->addLayout(top);
    auto *orderRow = sheetRow(nullptr, 10);
    m_order = sheetField(QStringLiteral("订单详情中的编号"), QStringLiteral("qz.usage.manager.resource"), section);
    connect(m_order, &QLineEdit::textEdited, this, [this](const QString &typed) {
        editDraft([&](UsageConnectionDraft &draft) { draft.resourceID = typed.toStdString(); });
    });
    orderRow->addWidget(m_order, 1);
    m_browserCheck = sheetButton(QStringLiteral("检测连接"), WBButtonStyle(),
                                 QStringLiteral("qz.usage.manager.browser-check"), section);
    connect(m_browserCheck, &WBButton::clicked, this, [this] {
        if (m_manager)
            m_manager->checkConnector();
    });
    orderRow->addWidget(m_browserCheck);
    column->addWidget(sheetLabelled(QStringLiteral("静态 ISP 订单编号"), orderRow, section));
    auto *readRow = new QHBoxLayout;
    readRow->addWidget(
        sheetText(QStringLiteral("更换订单后重新读取额度。"), 11, WBText::Role::secondary, false, section));
    readRow->addStretch(1);
    m_readOrder = sheetButton(QStringLiteral("读取订单"), WBButtonStyle(),
                              QStringLiteral("qz.usage.manager.read-order"), section);
    connect(m_readOrder, &WBButton::clicked, this, [this] {
        if (m_manager)
            m_manager->readOrder();
    });
    readRow->addWidget(m_readOrder);
    column->addLayout(readRow);
    return section;
}

QWidget *UsageConnectionManagerView::buildBandwagonSection()
{
    auto *section = new QWidget;
    auto *column = sheetColumn(section, 12);
    m_instance = sheetField(QStringLiteral("KiwiVM 中的 VEID"), QStringLiteral("qz.usage.manager.resource"), section);
    connect(m_instance, &QLineEdit::textEdited, this, [this](const QString &typed) {
        editDraft([&](UsageConnectionDraft &draft) { draft.resourceID = typed.toStdString(); });
    });
    column->addWidget(sheetLabelled(QStringLiteral("实例编号 · VEID"), m_instance, section));
    m_bandwagonKeyHost = new QVBoxLayout;
    m_bandwagonKeyHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sheetLabelled(QStringLiteral("API Key"), m_bandwagonKeyHost, section));
    auto *note = sheetRow(nullptr, 12);
    note->addWidget(sheetText(QStringLiteral("在 KiwiVM → API → Show API Key 获取此实例信息，验证后保存在本机密钥环。"),
                              11, WBText::Role::text, true, section),
                    1, Qt::AlignTop);
    auto *services = sheetButton(QStringLiteral("打开服务"), WBButtonStyle(false, false, true),
                                 QStringLiteral("qz.usage.manager.open-services"), section);
    connect(services, &WBButton::clicked, this, [this] {
        if (m_models.openPage)
            m_models.openPage(QString::fromUtf8(kBandwagonServicesAddress));
    });
    note->addWidget(services, 0, Qt::AlignTop);
    column->addLayout(note);
    return section;
}

QWidget *UsageConnectionManagerView::buildDeepSeekSection()
{
    auto *section = new QWidget;
    auto *column = sheetColumn(section, 16);
    m_deepseekKeyHost = new QVBoxLayout;
    m_deepseekKeyHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sheetLabelled(QStringLiteral("API Key"), m_deepseekKeyHost, section));
    column->addWidget(sheetText(QStringLiteral("验证后读取 DeepSeek 官方余额，密钥仅保存在本机密钥环。"), 11,
                                WBText::Role::text, true, section));

    // The one key field, moved between the two sections: typed, never shown, copied, dragged or predicted.
    m_secret = sheetField(QString(), QStringLiteral("qz.usage.manager.secret"), section);
    m_secret->setAccessibleName(QStringLiteral("API Key"));
    m_secret->setEchoMode(QLineEdit::Password);
    m_secret->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    m_secret->setContextMenuPolicy(Qt::NoContextMenu);
    m_secret->setDragEnabled(false);
    connect(m_secret, &QLineEdit::textEdited, this, [this](const QString &typed) {
        editDraft([&](UsageConnectionDraft &draft) { draft.secret = typed.toStdString(); });
    });
    m_deepseekKeyHost->addWidget(m_secret);
    return section;
}

QWidget *UsageConnectionManagerView::buildRefreshBlock()
{
    auto *block = new QWidget;
    auto *column = sheetColumn(block, 12);
    auto *top = sheetRow(nullptr, 16);
    m_refreshChoiceHost = new QWidget(block);
    auto *choice = sheetColumn(m_refreshChoiceHost, 6);
    choice->addWidget(sheetText(QStringLiteral("刷新频率"), 12, WBText::Role::ink, false, m_refreshChoiceHost));
    QList<WBSelectOption> frequencies;
    for (const Sheet::RefreshOption &option : Sheet::refreshOptions())
        frequencies.push_back({sheetUtf8(option.id), sheetUtf8(option.title)});
    m_frequency = new WBSelect(QStringLiteral("刷新频率"), QStringLiteral("smart"), frequencies,
                               WBSelectTrigger::standard(), block);
    m_frequency->setObjectName(QStringLiteral("qz.usage.manager.frequency"));
    connect(m_frequency, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        const std::string chosen = picked.toString().toStdString();
        editDraft([&](UsageConnectionDraft &draft) { Sheet::applyRefreshChoice(draft, chosen); });
    });
    choice->addWidget(m_frequency);
    m_refreshDescription = sheetText(QString(), 12, WBText::Role::text, false, block);
    m_refreshDescription->setMinimumHeight(32);
    m_refreshDescription->setObjectName(QStringLiteral("qz.usage.manager.frequency-text"));
    choice->addWidget(m_refreshDescription);
    top->addWidget(m_refreshChoiceHost, 1, Qt::AlignBottom);
    m_visible = new WBCheckbox(QStringLiteral("在列表中显示"), block);
    m_visible->setObjectName(QStringLiteral("qz.usage.manager.visible"));
    m_visible->setAccessibleName(QStringLiteral("在列表中显示"));
    m_visible->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_visible, &QCheckBox::clicked, this, [this](bool checked) {
        editDraft([&](UsageConnectionDraft &draft) { draft.appearance.visible = checked; });
    });
    auto *visibleHost = sheetColumn(nullptr, -1, {0, 0, 0, 8});
    visibleHost->addWidget(m_visible);
    top->addLayout(visibleHost);
    top->setAlignment(visibleHost, Qt::AlignBottom);
    column->addLayout(top);

    m_numbers = new QWidget(block);
    auto *numbers = sheetColumn(m_numbers, 12);
    auto *fields = sheetRow(nullptr, 10);
    const auto number = [this, fields](const QString &label, const QString &placeholder, const QString &identifier,
                                       std::string UsageConnectionDraft::*member) {
        auto *made = sheetField(placeholder, identifier, m_numbers);
        connect(made, &QLineEdit::textEdited, this, [this, member](const QString &typed) {
            editDraft([&](UsageConnectionDraft &draft) { draft.*member = typed.toStdString(); });
        });
        fields->addWidget(sheetLabelled(label, made, m_numbers), 1);
        return made;
    };
    m_threshold = number(QStringLiteral("累计阈值 · MB"), QStringLiteral("1000"),
                         QStringLiteral("qz.usage.manager.threshold"), &UsageConnectionDraft::thresholdMB);
    m_minimum = number(QStringLiteral("最短间隔 · 小时"), QStringLiteral("1"),
                       QStringLiteral("qz.usage.manager.minimum"), &UsageConnectionDraft::minimumHours);
    m_maximum = number(QStringLiteral("最长间隔 · 小时"), QStringLiteral("6"),
                       QStringLiteral("qz.usage.manager.maximum"), &UsageConnectionDraft::maximumHours);
    numbers->addLayout(fields);
    numbers->addWidget(sheetText(QStringLiteral("达到累计流量阈值且经过最短间隔，或到达最长间隔时更新。"), 11,
                                 WBText::Role::secondary, true, m_numbers));
    column->addWidget(m_numbers);
    return block;
}

void UsageConnectionManagerView::buildFooter(QVBoxLayout *column)
{
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("qz.usage.manager.footer"));
    auto *row = sheetRow(m_footer, 8, {22, 13, 22, 13});
    m_progress = new WBSymbolView(
        QStringLiteral("arrow.triangle.2.circlepath"), 12, [](const ThemePalette &palette) { return palette.text(); },
        m_footer);
    row->addWidget(m_progress);
    m_status = sheetText(QString(), 11, WBText::Role::text, false, m_footer);
    m_status->setObjectName(QStringLiteral("qz.usage.manager.status"));
    row->addWidget(m_status);
    row->addSpacing(8);
    row->addStretch(1);
    m_cancelLogin = sheetButton(QStringLiteral("取消连接"), WBButtonStyle(),
                                QStringLiteral("qz.usage.manager.cancel-member-login"), m_footer);
    connect(m_cancelLogin, &WBButton::clicked, this, [this] {
        if (!m_models.ai)
            return;
        // A member login in the browser is the model's own wait; a connection through the manager is the manager's.
        if (m_models.ai->connections().isConnectingClaudeSubscriptionAccount())
            m_models.ai->connections().cancelClaudeSubscriptionLogin();
        else
            m_models.ai->connections().cancelLocalSubscriptionConnection(AIProvider::claude);
    });
    row->addWidget(m_cancelLogin);
    m_cancel =
        sheetButton(QStringLiteral("取消"), WBButtonStyle(), QStringLiteral("qz.usage.manager.cancel"), m_footer);
    connect(m_cancel, &WBButton::clicked, this, &UsageConnectionManagerView::requestClose);
    row->addWidget(m_cancel);
    m_save =
        sheetButton(QStringLiteral("添加连接"), WBButtonStyle(true), QStringLiteral("qz.usage.manager.save"), m_footer);
    connect(m_save, &WBButton::clicked, this, [this] {
        if (m_manager)
            m_manager->save();
    });
    row->addWidget(m_save);
    column->addWidget(m_footer);
}

// ----- the prompts -----

QWidget *UsageConnectionManagerView::discardPrompt()
{
    if (!m_manager)
        return nullptr;
    auto *keep = sheetButton(QStringLiteral("继续编辑"), WBButtonStyle(),
                             QStringLiteral("qz.usage.manager.keep-editing"), nullptr);
    auto *drop = sheetButton(QStringLiteral("放弃修改"), WBButtonStyle(false, true),
                             QStringLiteral("qz.usage.manager.discard"), nullptr);
    QPointer<UsageConnectionManager> manager = m_manager;
    connect(keep, &WBButton::clicked, this, [manager] {
        if (manager)
            manager->keepEditing();
    });
    connect(drop, &WBButton::clicked, this, [manager] {
        if (manager)
            manager->discardAndContinue();
    });
    return new WorkbenchDialogFrame(
        sheetUtf8(m_manager->discardTitle()),
        [manager] {
            if (manager)
                manager->keepEditing();
        },
        sheetText(sheetUtf8(m_manager->discardDetail()), 12, WBText::Role::text, true, nullptr), {nullptr, keep, drop});
}

QWidget *UsageConnectionManagerView::categoryEditorDialog()
{
    if (!m_categoryEditor)
        return nullptr;
    return UsageCategoryEditorView::dialog(
        *m_categoryEditor, m_models.presentation, m_models.appearance,
        [self = QPointer(this)] {
            if (self)
                self->requestCategoryEditorDismissal();
        },
        [self = QPointer(this)] {
            if (!self)
                return;
            self->m_categoryEditor.reset();
            self->scheduleSynchronize();
        });
}

QWidget *UsageConnectionManagerView::categoryDiscardPrompt()
{
    auto *keep = sheetButton(QStringLiteral("继续编辑"), WBButtonStyle(),
                             QStringLiteral("qz.usage.category.discard.keep"), nullptr);
    auto *drop = sheetButton(QStringLiteral("放弃修改"), WBButtonStyle(false, true),
                             QStringLiteral("qz.usage.category.discard.confirm"), nullptr);
    QPointer<UsageConnectionManagerView> self(this);
    connect(keep, &WBButton::clicked, this, [self] {
        if (!self)
            return;
        self->m_categoryDiscard = false;
        self->scheduleSynchronize();
    });
    connect(drop, &WBButton::clicked, this, [self] {
        if (!self)
            return;
        self->m_categoryDiscard = false;
        self->m_categoryEditor.reset();
        self->scheduleSynchronize();
    });
    return new WorkbenchDialogFrame(
        QStringLiteral("放弃分类修改？"),
        [self] {
            if (!self)
                return;
            self->m_categoryDiscard = false;
            self->scheduleSynchronize();
        },
        sheetText(QStringLiteral("分类修改尚未保存，连接表单会继续保留。"), 12, WBText::Role::text, true, nullptr),
        {nullptr, keep, drop});
}

QWidget *UsageConnectionManagerView::browserGuide()
{
    auto *body = new QWidget;
    auto *column = sheetColumn(body, 14);
    column->addWidget(
        sheetText(QStringLiteral("安装并启用 Chrome 网页助手，在浏览器登录 IPRoyal，打开静态 ISP 订单详情。"), 12,
                  WBText::Role::ink, true, body));
    column->addWidget(sheetText(
        QStringLiteral("将订单编号填入表单，检测连接后点击读取订单。已有登录会话留在 Chrome 中，无需提供密码。"), 12,
        WBText::Role::ink, true, body));
    if (m_browserGuideMessage) {
        auto *message = sheetText(*m_browserGuideMessage, 12, WBText::Role::text, true, body);
        message->setObjectName(QStringLiteral("qz.usage.manager.guide-message"));
        column->addWidget(message);
    }
    QPointer<UsageConnectionManagerView> self(this);
    // A new message rebuilds the guide's body, so it is shown at once.
    const auto showMessage = [self](QString message) {
        if (!self)
            return;
        self->m_browserGuideMessage = std::move(message);
        if (self->m_guidePresenter->isPresented()) {
            self->m_guidePresenter->setPresented(false);
            self->m_guidePresenter->setPresented(true);
        }
    };
    auto *install = sheetButton(QStringLiteral("安装本机连接"), WBButtonStyle(),
                                QStringLiteral("qz.usage.manager.install-host"), nullptr);
    connect(install, &WBButton::clicked, this, [this, showMessage] {
        showMessage(m_models.installBrowserHost ? m_models.installBrowserHost()
                                                : QStringLiteral("安装失败：当前构建未包含网页助手资源。"));
    });
    QList<QWidget *> actions{install};
    if (m_models.exportConnector) {
        auto *exporting = sheetButton(QStringLiteral("导出连接器"), WBButtonStyle(),
                                      QStringLiteral("qz.usage.manager.export-connector"), nullptr);
        connect(exporting, &WBButton::clicked, this, [this, showMessage] { m_models.exportConnector(showMessage); });
        actions << exporting;
    }
    auto *done = sheetButton(QStringLiteral("完成"), WBButtonStyle(true), QStringLiteral("qz.usage.manager.guide-done"),
                             nullptr);
    connect(done, &WBButton::clicked, this, [self] {
        if (self)
            self->setShowingBrowserGuide(false);
    });
    actions << nullptr << done;
    return new WorkbenchDialogFrame(
        QStringLiteral("连接 IPRoyal"),
        [self] {
            if (self)
                self->setShowingBrowserGuide(false);
        },
        body, actions);
}

// ----- the view state -----

void UsageConnectionManagerView::requestClose()
{
    if (!m_manager)
        return;
    m_manager->confirmDiscardIfNeeded([onClose = m_onClose] {
        if (onClose)
            onClose();
    });
}

void UsageConnectionManagerView::openCategoryEditor()
{
    if (m_categoryEditor)
        return;
    std::vector<ZazovoruVoda::UsageCardCategory> categories = m_models.appearance
                                                                  ? m_models.appearance->preferences().categories
                                                                  : ZazovoruVoda::UsageCardCategory::defaults();
    m_categoryEditor = std::make_unique<UsageCategoryEditor>(std::move(categories));
    synchronize();
}

void UsageConnectionManagerView::requestCategoryEditorDismissal()
{
    if (m_categoryEditor && m_categoryEditor->hasChanges())
        m_categoryDiscard = true;
    else
        m_categoryEditor.reset();
    scheduleSynchronize();
}

void UsageConnectionManagerView::setShowingBrowserGuide(bool showing)
{
    m_showingBrowserGuide = showing;
    scheduleSynchronize();
}

double UsageConnectionManagerView::availableHeight() const
{
    if (m_heightOverride)
        return *m_heightOverride;
    const double limit = WorkbenchModalEnvironment::bodyLimitOf(this);
    if (!std::isfinite(limit))
        return 0;
    // The host's body limit is its height less the side room and a dialog frame's chrome: the sheet has no frame
    // of its own around it, so it is offered both back.
    return limit + WorkbenchModalHost::kDialogChrome;
}

void UsageConnectionManagerView::setAvailableHeightOverride(std::optional<double> height)
{
    m_heightOverride = height;
    synchronize();
}

bool UsageConnectionManagerView::wideLayout() const
{
    return Sheet::isWide(m_availableWidth);
}

QSize UsageConnectionManagerView::sizeHint() const
{
    return QSize(int(Sheet::kWidth), layout()->sizeHint().height());
}

bool UsageConnectionManagerView::event(QEvent *event)
{
    if (event->type() == WorkbenchModalEnvironment::bodyLimitChangeEventType())
        scheduleSynchronize();
    return QWidget::event(event);
}

void UsageConnectionManagerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() > 0 && event->size().width() != int(m_availableWidth)) {
        m_availableWidth = event->size().width();
        syncLayout();
    }
}

// ----- keeping in step -----

template <typename Edit> void UsageConnectionManagerView::editDraft(Edit &&edit)
{
    if (!m_manager || m_synchronizing)
        return;
    UsageConnectionDraft draft = m_manager->draft();
    edit(draft);
    m_manager->setDraft(std::move(draft));
}

UsageSourceIcon::ImageLookup UsageConnectionManagerView::images() const
{
    if (!m_models.appearance)
        return {};
    return [appearance = QPointer(m_models.appearance)](const ZazovoruVoda::UsageCardIcon &icon) {
        if (!appearance)
            return QPixmap();
        const std::optional<QImage> image = appearance->iconImage(icon);
        return image ? QPixmap::fromImage(*image) : QPixmap();
    };
}

bool UsageConnectionManagerView::claudeLoginWaiting() const
{
    if (!m_models.ai)
        return false;
    return m_models.ai->connections().isConnectingClaudeSubscriptionAccount() ||
           (m_models.ai->connections().connectingSubscriptions().contains(AIProvider::claude) && m_manager &&
            m_manager->waitingForSubscription() == AIProvider::claude);
}

std::optional<std::string> UsageConnectionManagerView::serviceStorageError() const
{
    if (!m_manager || !m_manager->draft().service)
        return std::nullopt;
    switch (*m_manager->draft().service) {
    case UsageConnectionService::deepseek:
        return m_models.api ? m_models.api->storageError() : std::nullopt;
    case UsageConnectionService::iproyal:
    case UsageConnectionService::bandwagon:
        return m_models.traffic ? m_models.traffic->storageError() : std::nullopt;
    case UsageConnectionService::codex:
    case UsageConnectionService::claude:
        if (m_models.ai) {
            const auto &errors = m_models.ai->sources().storageReadErrors();
            if (const auto found = errors.find("sources.json"); found != errors.end())
                return found->second;
        }
        break;
    }
    return std::nullopt;
}

void UsageConnectionManagerView::scheduleSynchronize()
{
    if (m_synchronizePending)
        return;
    m_synchronizePending = true;
    QTimer::singleShot(0, this, [this] {
        m_synchronizePending = false;
        synchronize();
    });
}

void UsageConnectionManagerView::synchronize()
{
    if (!m_manager || m_synchronizing)
        return;
    m_synchronizing = true;
    syncLayout();
    syncList();
    syncForm();
    syncFooter();
    m_synchronizing = false;
    syncDialogs();
}

void UsageConnectionManagerView::syncLayout()
{
    const bool wide = wideLayout();
    m_contentLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_listColumn->setVisible(wide);
    m_pickerRow->setVisible(!wide);
    static_cast<SheetRule *>(m_contentRule)->setVertical(wide);
    m_content->setFixedHeight(int(Sheet::contentHeight(availableHeight())));
    // Both cards side by side when their minimum widths and the gap fit in the form column.
    const int formWidth = (wide ? int(m_availableWidth - Sheet::kListWidth - 1) : int(m_availableWidth)) - 44;
    m_cards->setDirection(formWidth >= 240 + 12 + 190 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void UsageConnectionManagerView::syncList()
{
    const std::vector<ZazovoruVoda::UsageManagedConnection> rows = m_manager->connections();
    const bool busy = m_manager->busy();
    m_listCount->setContent(QString::number(rows.size()));
    std::vector<std::string> keys;
    QList<WBSelectOption> options;
    const std::optional<std::string> &selected = m_manager->selectedSourceID();
    for (const auto &row : rows) {
        // The key tells when a row must be drawn anew: what it shows, and whether it is selected.
        keys.push_back(row.id + '\x1f' + row.name + '\x1f' + row.detail + '\x1f' + (row.connected ? "1" : "0") +
                       (selected == row.id ? "s" : "") + row.appearance.icon.toJson().dump());
        options.push_back({QString::fromStdString(row.id), QString::fromStdString(row.name)});
    }
    m_picker->setOptions(options);
    m_picker->setSelection(selected ? QVariant(QString::fromStdString(*selected)) : QVariant());
    m_pickerRow->setEnabled(!busy);
    m_listNew->setEnabled(!busy);
    m_close->setEnabled(!busy);
    if (keys == m_rowKeys) {
        for (int index = 0; index < m_rows->count(); ++index)
            if (QWidget *row = m_rows->itemAt(index)->widget())
                row->setEnabled(!busy);
        return;
    }
    m_rowKeys = keys;
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    int index = 0;
    for (const auto &connection : rows) {
        const bool isSelected = selected == connection.id;
        auto *row = new UsagePlainCell(UsagePlainCell::Surface::none);
        row->setSelectionFill(true);
        row->setFixedHeight(int(Sheet::kRowHeight));
        row->row()->setSpacing(10);
        row->setObjectName(QStringLiteral("qz.usage.manager.source.") + QString::fromStdString(connection.id));
        row->setAccessibleName(QString::fromStdString(connection.name) + QStringLiteral("，") +
                               QString::fromStdString(connection.detail));
        const std::optional<AIProvider> provider = ZazovoruVoda::aiProvider(connection.service);
        row->addContent(new UsageSourceIcon({connection.appearance.icon, provider,
                                             ZazovoruVoda::providerUsageKind(connection.service),
                                             sheetDefaultBrand(connection.service), 24},
                                            images()));
        auto *texts = new QWidget;
        auto *textColumn = sheetColumn(texts, 3);
        auto *name = sheetText(QString::fromStdString(connection.name), 13, WBText::Role::ink, false, texts);
        name->setMedium(true);
        textColumn->addWidget(name);
        textColumn->addWidget(
            sheetText(QString::fromStdString(connection.detail), 11, WBText::Role::text, false, texts));
        texts->setMinimumWidth(0);
        texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addContent(texts, 1);
        row->addContent(new ConnectionStatusGlyph(isSelected, connection.connected, row));
        row->setSelected(isSelected);
        row->setEnabled(!busy);
        const std::string id = connection.id;
        connect(row, &QPushButton::clicked, this, [this, id] {
            if (m_manager)
                m_manager->select(id);
        });
        m_rows->insertWidget(index++, row);
    }
}

void UsageConnectionManagerView::syncForm()
{
    const UsageConnectionManager &manager = *m_manager;
    const UsageConnectionDraft &draft = manager.draft();
    const bool busy = manager.busy();
    m_form->setEnabled(!busy);
    m_heading->setContent(manager.isNewConnection() ? QStringLiteral("新增连接") : QStringLiteral("编辑连接"));

    UsageIconPicker::Inputs inputs;
    inputs.compact = true;
    if (draft.service) {
        inputs.aiProvider = ZazovoruVoda::aiProvider(*draft.service);
        inputs.serviceKind = ZazovoruVoda::providerUsageKind(*draft.service);
    }
    inputs.defaultBrand = sheetDefaultBrand(draft.service);
    m_icon->setInputs(inputs);
    m_icon->setSelection(draft.appearance.icon);
    showValue(m_name, draft.name);

    QList<WBSelectOption> categories;
    if (m_models.appearance)
        for (const auto &category : m_models.appearance->preferences().categories)
            categories.push_back({QString::fromStdString(category.id), QString::fromStdString(category.title)});
    m_category->setOptions(categories);
    m_category->setSelection(QString::fromStdString(
        draft.appearance.categoryID.value_or(std::string(ZazovoruVoda::UsageCardCategory::kUncategorizedID))));

    m_service->setSelection(sheetServiceValue(draft.service));
    m_service->setEnabled(manager.isNewConnection());
    m_paused->setVisible(manager.isSourcePaused());

    const std::optional<UsageConnectionService> service = draft.service;
    const bool subscription = service == UsageConnectionService::codex || service == UsageConnectionService::claude;
    m_subscription->setVisible(subscription);
    m_iproyal->setVisible(service == UsageConnectionService::iproyal);
    m_bandwagon->setVisible(service == UsageConnectionService::bandwagon);
    m_deepseek->setVisible(service == UsageConnectionService::deepseek);
    m_hint->setVisible(!service);
    if (subscription)
        syncSubscription();
    syncTraffic();
    syncRefresh();

    const std::optional<std::string> error =
        Sheet::displayedError(manager.error(), m_models.appearance ? m_models.appearance->storageError() : std::nullopt,
                              serviceStorageError());
    m_error->setContent(QString::fromStdString(error.value_or("")));
    m_error->setVisible(error.has_value());
    m_notice->setContent(QString::fromStdString(manager.notice().value_or("")));
    m_notice->setVisible(manager.notice().has_value());
}

void UsageConnectionManagerView::syncSubscription()
{
    const UsageConnectionManager &manager = *m_manager;
    const AIProvider provider =
        manager.draft().service == UsageConnectionService::claude ? AIProvider::claude : AIProvider::codex;
    const bool claude = provider == AIProvider::claude;
    const bool paused = manager.isSourcePaused();
    const bool busy = manager.busy();
    const bool separate = m_models.ai && m_models.ai->quotas().claudeUsesSeparateLogin();
    const std::optional<ZazovoruVoda::ClaudeLoginRemedy> remedy =
        m_models.ai ? m_models.ai->quotas().claudeLoginRemedy() : std::nullopt;

    Sheet::SubscriptionReading reading;
    reading.provider = provider;
    reading.paused = paused;
    if (m_models.ai) {
        reading.refreshingClaude = m_models.ai->connections().isRefreshingClaudeSubscription();
        reading.refreshing = m_models.ai->isRefreshing();
        for (const auto &summary : m_models.ai->quotas().providerSummaries())
            if (summary.provider == provider) {
                reading.summary = summary;
                break;
            }
        if (const auto found = m_models.ai->tokens().coverage().find(provider);
            found != m_models.ai->tokens().coverage().end())
            reading.sourceAvailable = found->second.sourceAvailable;
    }
    m_subscriptionTitle->setContent(!claude    ? QStringLiteral("本机 Codex 订阅")
                                    : separate ? QStringLiteral("Claude 会员 · Quorvel 单独登录")
                                               : QStringLiteral("本机 Claude 订阅"));
    m_subscriptionStatus->setContent(QString::fromStdString(Sheet::subscriptionStatus(reading)));
    setButtonTitle(m_connect, busy     ? sheetUtf8(ZazovoruVoda::ClaudeConnectionPresentation::kConnecting)
                              : claude ? sheetUtf8(ZazovoruVoda::ClaudeConnectionPresentation::actionTitle(remedy))
                                       : QStringLiteral("连接本机订阅"));
    m_connect->setEnabled(!busy && !paused);
    m_terminalNotice->setVisible(claude && !paused && remedy == ZazovoruVoda::ClaudeLoginRemedy::switchInTerminal);
    m_subscriptionIntro->setContent(
        claude ? QStringLiteral("通过本机 Claude Code 查询五小时和每周额度。登录由官方客户端完成，Quorvel 不读取凭据。")
               : QStringLiteral("自动读取本机登录来源并配置额度同步，无需填写密钥或选择额度文件。"));
    m_claudeAdvancedToggle->setVisible(claude);
    setDisclosed(m_claudeAdvancedToggle, m_showingClaudeAdvanced);
    m_claudeAdvanced->setVisible(claude && m_showingClaudeAdvanced);
    m_memberTitle->setContent(separate ? QStringLiteral("改回本机登录") : QStringLiteral("为 Quorvel 单独登录会员"));
    m_memberDetail->setContent(separate ? QStringLiteral("退出 Quorvel 单独保存的会员登录，改为读取本机 Claude Code")
                                        : QStringLiteral("终端需要保留 API 或其他登录时使用，不改变本机 Claude Code"));
    setButtonTitle(m_member, separate ? QStringLiteral("改回") : QStringLiteral("官方登录"));
    m_member->setEnabled(!busy && !paused);
    const std::optional<AIAccountPlan> plan = Sheet::planOf(reading.summary);
    m_planLine->setVisible(plan.has_value());
    if (plan)
        m_planLine->setContent(QStringLiteral("会员计划 · ") + sheetUtf8(ZazovoruVoda::displayName(*plan)));
    setDisclosed(m_optionsToggle, m_showingSubscriptionOptions);
    m_options->setVisible(m_showingSubscriptionOptions);
    const std::optional<AIAccountPlan> declared = manager.draft().declaredPlan;
    m_plan->setSelection(declared ? QVariant(sheetUtf8(ZazovoruVoda::rawValue(*declared)))
                                  : QVariant(QStringLiteral("none")));
}

void UsageConnectionManagerView::syncTraffic()
{
    const UsageConnectionManager &manager = *m_manager;
    const UsageConnectionDraft &draft = manager.draft();
    const bool paused = manager.isSourcePaused();
    showValue(m_order, draft.resourceID);
    showValue(m_instance, draft.resourceID);
    m_readOrder->setEnabled(!manager.busy() && !paused);
    // The key field sits in the section of the draft's service.
    const bool bandwagon = draft.service == UsageConnectionService::bandwagon;
    QVBoxLayout *host = bandwagon ? m_bandwagonKeyHost : m_deepseekKeyHost;
    if (host->indexOf(m_secret) < 0) {
        host->addWidget(m_secret);
        m_secret->setParent(host->parentWidget());
        m_secret->show();
    }
    showValue(m_secret, draft.secret);
    if (bandwagon)
        m_secret->setPlaceholderText(manager.keepsStoredTrafficCredential() ? QStringLiteral("留空保留现有 Key")
                                                                            : QStringLiteral("填写此实例的 API Key"));
    else
        m_secret->setPlaceholderText(manager.isNewConnection() ? QStringLiteral("填写 DeepSeek API Key")
                                                               : QStringLiteral("留空保留现有 Key"));
    m_secret->setEnabled(!(paused && draft.secret.empty()));
}

void UsageConnectionManagerView::syncRefresh()
{
    const UsageConnectionDraft &draft = m_manager->draft();
    const std::optional<std::string_view> description = Sheet::refreshDescription(draft.service);
    m_frequency->setVisible(!description);
    m_refreshDescription->setVisible(description.has_value());
    if (description)
        m_refreshDescription->setContent(sheetUtf8(*description));
    const std::string choice = Sheet::refreshChoice(draft);
    m_frequency->setSelection(QString::fromStdString(choice));
    m_numbers->setVisible(!description && (choice == "smart" || choice == "custom"));
    showValue(m_threshold, draft.thresholdMB);
    showValue(m_minimum, draft.minimumHours);
    showValue(m_maximum, draft.maximumHours);
    m_visible->setChecked(draft.appearance.visible);
}

void UsageConnectionManagerView::syncFooter()
{
    const UsageConnectionManager &manager = *m_manager;
    const bool busy = manager.busy();
    const bool waiting = claudeLoginWaiting();
    m_progress->setVisible(busy);
    m_status->setContent(sheetUtf8(Sheet::footerStatus(waiting, busy, manager.hasUnsavedChanges())));
    m_cancelLogin->setVisible(waiting);
    m_cancel->setEnabled(!busy);
    setButtonTitle(m_save, QString::fromStdString(manager.primaryActionTitle()));
    m_save->setEnabled(Sheet::saveEnabled(busy, manager.draft(), manager.newSubscriptionServiceID().has_value(),
                                          m_models.appearance && m_models.appearance->storageError()));
}

void UsageConnectionManagerView::syncDialogs()
{
    if (!m_manager)
        return;
    m_discardPresenter->setPresented(m_manager->confirmingDiscard());
    m_categoryPresenter->setPresented(m_categoryEditor != nullptr);
    m_categoryDiscardPresenter->setPresented(m_categoryEditor && m_categoryDiscard);
    if (!m_categoryEditor)
        m_categoryDiscard = false;
    m_guidePresenter->setPresented(m_showingBrowserGuide);
}

} // namespace QuorvelDarireri
