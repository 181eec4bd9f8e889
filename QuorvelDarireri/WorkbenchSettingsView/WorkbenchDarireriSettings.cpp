/*
 * Builds the launcher part of the settings page as a stack of cards and keeps its controls in step
 * with one model. A control's change goes to that model as one operation; the model's signals then
 * lead back to refreshFromModel, refreshError and showStatus, which put the result on screen.
 * Switches are held in one list and their readers in a second, matched by index, so both must grow
 * in the same order. The recovery card is the one card that comes and goes, rebuilt when the
 * storage problem or the warning colour changes. The owner is held weakly and tested before use
 * once construction is over.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettings.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriLabel.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriMoreButton.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriRescanButton.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriScanDirectoriesCard.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutDesktopNote.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// One width for the selects made by makeSelect, so that their edges line up down the cards
// whatever the length of their options.
constexpr int darireriSectionSelectWidth = 174;

QString darireriSectionText(const std::string &text)
{
    return QString::fromStdString(text);
}

WBCard *darireriSectionCard(std::optional<QString> title, std::optional<QString> symbol, QWidget *parent)
{
    return new WBCard(std::move(title), std::move(symbol), 0, QMarginsF(14, 14, 14, 14), parent);
}

/// A row of the section: divider on every row but the first of its card, trailing control fixed at its own width.
WBSettingRow *darireriSectionRow(const QString &title, const QString &subtitle, QWidget *trailing, bool first)
{
    // Fixed in both directions, so the row's spare width goes to the title and subtitle and the
    // control is not stretched. This replaces whatever policy the control was given before it was
    // passed in.
    trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A switch is named by its row's title; what a screen reader adds after the name is the row's help, not the
    // title a second time (the switch's tool tip, which it would read otherwise).
    if (qobject_cast<WBSettingSwitch *>(trailing) != nullptr)
        trailing->setAccessibleDescription(subtitle);
    WBSettingRow::Options options;
    // The caller says which row opens a card: 唤出快捷键 passes true and gets no line above it, 默认视图
    // below it passes false and gets one. A row put in front of the present first one must take
    // over the true.
    options.showsDivider = !first;
    auto *row = new WBSettingRow(title, subtitle, trailing, options);
    row->setAccessibleName(title);
    return row;
}

} // namespace

// The three build functions dereference m_owner without a test. That holds because they run only
// from here, where `owner` is a live reference; code that runs later has to test the weak pointer
// first.
WorkbenchDarireriSettings::WorkbenchDarireriSettings(LauncherSettingsOwner &owner, ToastPoster toast,
                                                     std::unique_ptr<FileChooser> chooser, QWidget *parent)
    : QWidget(parent), m_owner(&owner), m_toast(std::move(toast)),
      m_model(std::make_unique<WorkbenchDarireriSettingsModel>(&owner, std::move(chooser))),
      m_rescanCancellation(std::make_shared<WorkbenchTaskCancellation>())
{
    setObjectName(QStringLiteral("qz.settings.darireri"));
    setAccessibleName(QStringLiteral("启动器设置"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(12);
    // The order of these calls is both the order on the page and the order in which switches enter
    // m_switches: 数字快速启动 gets index 0, 隐藏未绑定按键 index 1, and the switches of the last card follow.
    // The recovery card is not made here; refreshRecoveryCard inserts it above these when it is
    // needed.
    m_stack->addWidget(buildMainCard());
    m_stack->addWidget(buildBindingsCard());
    m_stack->addWidget(buildMoreCard());

    // The manager is presented without handlers of its own: a close request of the workbench clears the flag.
    m_bindingsPresenter = new WorkbenchModalPresenter(this, [this]() -> QWidget * {
        // Read when the manager is made, not when this lambda is created, because the member is
        // assigned only after the presenter's constructor returns. The QPointer copy lets the
        // close callback do nothing if the presenter has gone by then.
        QPointer<WorkbenchModalPresenter> presenter = m_bindingsPresenter;
        return new WorkbenchBindingManager(*m_model, [presenter] {
            if (presenter)
                presenter->setPresented(false);
        });
    });

    connect(m_model.get(), &WorkbenchDarireriSettingsModel::configurationChanged, this,
            &WorkbenchDarireriSettings::refreshFromModel);
    connect(m_model.get(), &WorkbenchDarireriSettingsModel::errorChanged, this,
            &WorkbenchDarireriSettings::refreshError);
    connect(m_model.get(), &WorkbenchDarireriSettingsModel::statusChanged, this,
            &WorkbenchDarireriSettings::showStatus);
    // The busy look follows the model's state rather than the click, so the button also shows a
    // rescan that was not started from it and is released when the model reports the end.
    connect(m_model.get(), &WorkbenchDarireriSettingsModel::rescanningApplicationsChanged, this,
            [this] { m_rescanButton->setBusy(m_model->rescanningApplications()); });
    // The signals report only later changes, so the first state is fetched by hand. Until this
    // call the selects have no selection and the switches show the placeholder values given to
    // makeSwitch.
    refreshFromModel();
    refreshError();
    m_rescanButton->setBusy(m_model->rescanningApplications());
}

WorkbenchDarireriSettings::~WorkbenchDarireriSettings()
{
    // A rescan still waiting stops with the page; the manager closes before the model it shows goes.
    m_rescanCancellation->cancel();
    // Deleted by hand because, as a child of the page, the presenter would otherwise go in
    // QWidget's destructor, which runs after the members. The model would then already be
    // destroyed while the manager still refers to it.
    delete m_bindingsPresenter;
    m_bindingsPresenter = nullptr;
    // The model is destroyed after this body ends, when the page is only partly there. Cutting the
    // connections keeps a signal sent during that time from reaching slots that use the page's
    // members.
    disconnect(m_model.get(), nullptr, this, nullptr);
}

bool WorkbenchDarireriSettings::bindingsOpen() const
{
    // The null test covers the time in the destructor after the presenter has been deleted and its
    // pointer cleared.
    return m_bindingsPresenter != nullptr && m_bindingsPresenter->isPresented();
}

void WorkbenchDarireriSettings::openBindings()
{
    // The page and the manager work on the same model and so share its one error. Clearing it
    // first keeps an earlier refusal from standing there as if it came from the manager.
    m_model->setError(std::nullopt);
    m_bindingsPresenter->setPresented(true);
}

void WorkbenchDarireriSettings::setMoreOpen(bool open)
{
    // The flag, the button and the content change together here. Go through this method rather
    // than showing m_moreContent directly, because the next click negates m_moreOpen and would
    // otherwise act on an outdated value.
    m_moreOpen = open;
    m_moreButton->setOpen(open);
    m_moreContent->setVisible(open);
}

WBSettingSwitch *WorkbenchDarireriSettings::settingSwitch(const QString &title) const
{
    // The lookup goes by accessible name, so giving a switch another accessible name makes it
    // unreachable here. With two equal names the one created first is returned.
    for (WBSettingSwitch *control : m_switches)
        if (control->accessibleName() == title)
            return control;
    return nullptr;
}

QList<WBSelectOption> WorkbenchDarireriSettings::displayOptions(DisplayMode stored)
{
    QList<WBSelectOption> options{{int(DisplayMode::name), QStringLiteral("图标与名称")},
                                  {int(DisplayMode::icon), QStringLiteral("仅图标")},
                                  {int(DisplayMode::list), QStringLiteral("列表")}};
    // At most one older mode is added. With `key` stored the list has four entries and ends in
    // `key`; once the user picks 列表 and that is stored, the next refresh offers three entries and
    // `key` can no longer be chosen.
    if (stored == DisplayMode::full)
        options.append({int(DisplayMode::full), QStringLiteral("图标、按键与名称")});
    else if (stored == DisplayMode::key)
        options.append({int(DisplayMode::key), QStringLiteral("图标与按键")});
    return options;
}

QList<WBSelectOption> WorkbenchDarireriSettings::prefixOptions()
{
    QList<WBSelectOption> options;
    const auto &choices = WorkbenchDarireriSettingsModel::prefixChoices();
    for (int index = 0; index < int(choices.size()); ++index) {
        const auto &prefix = choices[std::size_t(index)];
        // Both an absent prefix and one with an empty title read as 关闭; without the second test an
        // empty title would show as a bare " + 键位".
        const QString title = prefix && !prefix->title().empty()
                                  ? darireriSectionText(prefix->title()) + QStringLiteral(" + 键位")
                                  : QStringLiteral("关闭");
        // The option's value is the position in prefixChoices, not the prefix itself. selectPrefix
        // receives the same number and selectedPrefixIndex returns it, so this list must neither
        // skip nor reorder a choice.
        options.append({index, title});
    }
    return options;
}

// Callers must append a reader to m_switchReads right after each call, before making another
// switch, since refreshFromModel pairs the two lists by index. `on` is only the state before the
// first refresh.
WBSettingSwitch *WorkbenchDarireriSettings::makeSwitch(const QString &title, const QString &identifier, bool on,
                                                       std::function<void(DarireriSettings &, bool)> write)
{
    auto *control = new WBSettingSwitch(title, on);
    control->setObjectName(QStringLiteral("qz.settings.darireri.") + identifier);
    connect(control, &WBSettingSwitch::switched, this, [this, write](bool value) {
        // `write` is captured by value at both levels: the connection outlives this call, and the
        // change handed to the model carries its own copy along with the new value.
        applySettings([write, value](DarireriSettings &settings) { write(settings, value); });
    });
    m_switches.append(control);
    return control;
}

WBSelect *WorkbenchDarireriSettings::makeSelect(const QString &title, const QString &identifier,
                                                const QList<WBSelectOption> &options)
{
    // Starts with an invalid QVariant, meaning no selection. refreshFromModel later selects by
    // int, which is why the options carry enum values cast to int and the handlers cast them back.
    auto *select = new WBSelect(title, QVariant(), options);
    select->setObjectName(QStringLiteral("qz.settings.darireri.") + identifier);
    select->setFixedWidth(darireriSectionSelectWidth);
    return select;
}

QWidget *WorkbenchDarireriSettings::buildMainCard()
{
    WBCard *card = darireriSectionCard(QStringLiteral("主面板"), QStringLiteral("command"), this);
    card->setObjectName(QStringLiteral("qz.settings.darireri.main"));
    m_darireriShortcut = new WorkbenchShortcutSetting(*m_owner, WorkbenchShortcutTarget::darireri);
    card->addContent(darireriSectionRow(QStringLiteral("唤出快捷键"), QStringLiteral("在任何应用中打开启动器"),
                                        m_darireriShortcut, true));
    card->addContent(new WorkbenchShortcutDesktopNote(*m_owner, WorkbenchShortcutTarget::darireri));

    m_defaultView = makeSelect(QStringLiteral("默认视图"), QStringLiteral("defaultView"),
                               {{int(DarireriDefaultView::keys), QStringLiteral("按键")},
                                {int(DarireriDefaultView::applications), QStringLiteral("应用")}});
    connect(m_defaultView, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        // The value is converted when the change is built, so the change carries a plain enum and
        // does not depend on the signal's argument, which is a reference.
        applySettings([view = DarireriDefaultView(value.toInt())](DarireriSettings &s) { s.defaultView = view; });
    });
    card->addContent(darireriSectionRow(
        QStringLiteral("默认视图"), QStringLiteral("Tab 键切换按键与应用，Ctrl F 进入文字输入"), m_defaultView, false));

    // The stored mode is not read yet, so the list starts with the three current layouts.
    // refreshFromModel replaces it if an older mode is stored.
    m_display = makeSelect(QStringLiteral("卡片布局"), QStringLiteral("display"), displayOptions(DisplayMode::name));
    connect(m_display, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        applySettings([mode = DisplayMode(value.toInt())](DarireriSettings &s) { s.display = mode; });
    });
    card->addContent(darireriSectionRow(QStringLiteral("卡片布局"), QStringLiteral("绑定与未绑定项目使用一致尺寸"),
                                        m_display, false));

    auto *quick = makeSwitch(QStringLiteral("数字快速启动"), QStringLiteral("quickLaunch"), true,
                             [](DarireriSettings &s, bool on) {
                                 // The setting is a mode, not a flag: on writes `quick`, off
                                 // writes `text`. The reader below tests for `quick` alone, so the
                                 // two must be changed together.
                                 s.defaultSearchInputMode = on ? SearchInputMode::quick : SearchInputMode::text;
                             });
    m_switchReads.append([](const DarireriSettings &s) { return s.defaultSearchInputMode == SearchInputMode::quick; });
    card->addContent(
        darireriSectionRow(QStringLiteral("数字快速启动"), QStringLiteral("搜索后用数字键打开候选应用"), quick, false));
    return card;
}

QWidget *WorkbenchDarireriSettings::buildBindingsCard()
{
    WBCard *card = darireriSectionCard(QStringLiteral("绑定与搜索"), QStringLiteral("keyboard"), this);
    card->setObjectName(QStringLiteral("qz.settings.darireri.bindings-card"));
    m_bindingsButton = new WBButton(QStringLiteral("管理绑定"), WBButtonStyle(false, false, true));
    m_bindingsButton->setObjectName(QStringLiteral("qz.settings.darireri.bindings"));
    m_bindingsButton->setAccessibleName(QStringLiteral("管理绑定"));
    connect(m_bindingsButton, &QAbstractButton::clicked, this, &WorkbenchDarireriSettings::openBindings);
    card->addContent(darireriSectionRow(QStringLiteral("按键绑定"), QStringLiteral("管理应用、网址、文件及快捷动作"),
                                        m_bindingsButton, true));

    m_rescanButton = new WorkbenchDarireriRescanButton;
    connect(m_rescanButton, &QAbstractButton::clicked, this,
            [this] { m_model->rescanApplications(m_rescanCancellation); });
    card->addContent(darireriSectionRow(QStringLiteral("应用列表"), QStringLiteral("未找到新安装的应用时，重新扫描"),
                                        m_rescanButton, false));

    auto *hide = makeSwitch(QStringLiteral("隐藏未绑定按键"), QStringLiteral("hideUnboundKeys"), false,
                            [](DarireriSettings &s, bool on) { s.hideUnboundKeys = on; });
    m_switchReads.append([](const DarireriSettings &s) { return s.hideUnboundKeys; });
    card->addContent(
        darireriSectionRow(QStringLiteral("隐藏未绑定按键"), QStringLiteral("仅影响启动器按键视图"), hide, false));

    // The label sits in a block of its own so that the 8 pixel gap above it belongs to the block.
    // refreshError hides the block through parentWidget(), and the gap goes with it; hiding the
    // label alone would leave an empty strip in the card.
    auto *errorBlock = new QWidget;
    auto *errorLayout = new QVBoxLayout(errorBlock);
    errorLayout->setContentsMargins(0, 8, 0, 0);
    m_errorLine = new WorkbenchDarireriLabel(QString(), 11, QFont::Normal,
                                             [](const ThemePalette &palette) { return palette.danger(); });
    m_errorLine->setObjectName(QStringLiteral("qz.settings.darireri.error"));
    m_errorLine->setWordWrap(true);
    m_errorLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    errorLayout->addWidget(m_errorLine);
    errorBlock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addContent(errorBlock);
    return card;
}

QWidget *WorkbenchDarireriSettings::buildMoreCard()
{
    WBCard *card = darireriSectionCard(std::nullopt, std::nullopt, this);
    card->setObjectName(QStringLiteral("qz.settings.darireri.more-card"));
    m_moreButton = new WorkbenchDarireriMoreButton;
    // The new state is worked out from the page's flag, and setMoreOpen then passes it to the
    // button, so a call to setMoreOpen from elsewhere and a click cannot disagree.
    connect(m_moreButton, &QAbstractButton::clicked, this, [this] { setMoreOpen(!m_moreOpen); });
    card->addContent(m_moreButton);

    m_moreContent = new QWidget;
    m_moreContent->setObjectName(QStringLiteral("qz.settings.darireri.more-content"));
    m_moreContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *rows = new QVBoxLayout(m_moreContent);
    rows->setContentsMargins(0, 10, 0, 0);
    rows->setSpacing(0);

    auto *actions = makeSwitch(QStringLiteral("按键面板"), QStringLiteral("actionsEnabled"), true,
                               [](DarireriSettings &s, bool on) { s.actionsEnabled = on; });
    m_switchReads.append([](const DarireriSettings &s) { return s.actionsEnabled; });
    rows->addWidget(
        darireriSectionRow(QStringLiteral("按键面板"), QStringLiteral("通过键位打开绑定的应用和内容"), actions, true));
    auto *applications = makeSwitch(QStringLiteral("应用面板"), QStringLiteral("applicationsEnabled"), true,
                                    [](DarireriSettings &s, bool on) { s.applicationsEnabled = on; });
    m_switchReads.append([](const DarireriSettings &s) { return s.applicationsEnabled; });
    rows->addWidget(
        darireriSectionRow(QStringLiteral("应用面板"), QStringLiteral("搜索和浏览已扫描的应用"), applications, false));
    auto *scroll = makeSwitch(QStringLiteral("滚动切换"), QStringLiteral("scrollSwitchesViews"), true,
                              [](DarireriSettings &s, bool on) { s.scrollSwitchesViews = on; });
    m_switchReads.append([](const DarireriSettings &s) { return s.scrollSwitchesViews; });
    rows->addWidget(darireriSectionRow(QStringLiteral("滚动切换"),
                                       QStringLiteral("横向翻页时，左右滚动在两个面板之间切换"), scroll, false));

    m_resultLayout = makeSelect(
        QStringLiteral("应用排列"), QStringLiteral("resultLayout"),
        {{int(ResultLayout::grid), QStringLiteral("横向翻页")}, {int(ResultLayout::list), QStringLiteral("纵向滚动")}});
    connect(m_resultLayout, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        const ResultLayout layout = ResultLayout(value.toInt());
        // Calls the model directly because the page's own applySettings drops the result, and this
        // handler needs to know whether the change was stored. The owner is tested after the
        // write, as the weak pointer may be empty.
        const bool saved = m_model->applySettings([layout](DarireriSettings &s) { s.resultLayout = layout; });
        // The launcher forgets its selection and scroll position only for an arrangement that was stored.
        if (saved && m_owner) {
            m_owner->resetSelection();
            m_owner->rebuildContent();
        }
    });
    rows->addWidget(darireriSectionRow(QStringLiteral("应用排列"), QStringLiteral("应用面板横向翻页或纵向滚动"),
                                       m_resultLayout, false));

    auto *hideOnLaunch = makeSwitch(QStringLiteral("启动后收起"), QStringLiteral("hideOnLaunch"), true,
                                    [](DarireriSettings &s, bool on) { s.hideOnLaunch = on; });
    m_switchReads.append([](const DarireriSettings &s) { return s.hideOnLaunch; });
    rows->addWidget(
        darireriSectionRow(QStringLiteral("启动后收起"), QStringLiteral("打开项目后收起启动器"), hideOnLaunch, false));

    m_applicationsShortcut = new WorkbenchShortcutSetting(*m_owner, WorkbenchShortcutTarget::applications);
    rows->addWidget(darireriSectionRow(QStringLiteral("应用面板快捷键"), QStringLiteral("在任何应用中直接打开应用面板"),
                                       m_applicationsShortcut, false));
    rows->addWidget(new WorkbenchShortcutDesktopNote(*m_owner, WorkbenchShortcutTarget::applications));

    m_prefix = makeSelect(QStringLiteral("键位直达前缀"), QStringLiteral("prefix"), prefixOptions());
    // Goes through selectPrefix rather than a settings change, because the value is an index into
    // the model's choices that the model has to translate.
    connect(m_prefix, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { m_model->selectPrefix(value.toInt()); });
    rows->addWidget(darireriSectionRow(QStringLiteral("键位直达"),
                                       QStringLiteral("按「前缀 + 键位」直接打开绑定；单独设置的键位快捷键优先"),
                                       m_prefix, false));

    m_scanCard = new WorkbenchDarireriScanDirectoriesCard(*m_model);
    rows->addWidget(m_scanCard);
    // Folded at first, in line with m_moreOpen starting as false. The controls inside exist and
    // are refreshed while hidden, so unfolding only has to change visibility.
    m_moreContent->hide();
    card->addContent(m_moreContent);
    return card;
}

// Serves the switches and the 默认视图 and 卡片布局 selects, which have nothing to do after the write.
// 应用排列 and 键位直达 call the model themselves.
void WorkbenchDarireriSettings::applySettings(const SettingsChange &change)
{
    // The result is not looked at: the model reloads either way, and a refused change snaps its control back.
    m_model->applySettings(change);
}

void WorkbenchDarireriSettings::refreshFromModel()
{
    const DarireriSettings &settings = m_model->configuration().settings;
    m_defaultView->setSelection(int(settings.defaultView));
    const QList<WBSelectOption> display = displayOptions(settings.display);
    // Size and last value are enough to tell the possible lists apart, since the first three
    // entries are fixed. Going from `full` to `key` keeps four entries but changes the last one;
    // going from `name` to `icon` changes neither, and the options are left alone.
    if (m_display->options().size() != display.size() || m_display->options().last().value != display.last().value)
        m_display->setOptions(display);
    m_display->setSelection(int(settings.display));
    m_resultLayout->setSelection(int(settings.resultLayout));
    m_prefix->setSelection(m_model->selectedPrefixIndex());
    // Switch and reader at one index belong together: index 1 is 隐藏未绑定按键 and reads
    // hideUnboundKeys. A switch without its reader would shift the later pairs and end in an index
    // past the list.
    for (int index = 0; index < m_switches.size(); ++index)
        m_switches[index]->setOn(m_switchReads[index](settings));
    refreshRecoveryCard();
}

void WorkbenchDarireriSettings::refreshRecoveryCard()
{
    // The problem comes from the owner, not from the model's configuration copy. With the owner
    // gone there is none to report, and a card still standing is removed below.
    const std::optional<std::string> problem = m_owner ? m_owner->storageProblem() : std::nullopt;
    // The subtitle's colour is fixed when the row is made: a new appearance makes the row anew.
    const QColor warning = WorkbenchEnvironment::paletteOf(this).warning();
    // This method runs on refreshes, shows and appearance changes, mostly with nothing new.
    // Leaving the card alone then keeps the keyboard focus on its button and avoids needless
    // rebuilding.
    if (m_recoveryCard != nullptr && problem == m_shownStorageProblem && warning == m_shownWarning)
        return;
    if (m_recoveryCard == nullptr && !problem)
        return;
    // 恢复配置 that cleared the problem goes with its card: the keyboard on it goes to the control now standing where
    // it stood, not round the window's Tab order to the header (the card was made after the section's controls).
    const WorkbenchRemake::Held held(m_recoveryCard);
    if (m_recoveryCard != nullptr) {
        // Taken out of the layout before it is retired, so the old card no longer holds a place in
        // the stack when the new one is inserted at the top.
        m_stack->removeWidget(m_recoveryCard);
        WorkbenchRemake::retire(m_recoveryCard);
        m_recoveryCard = nullptr;
    }
    // Both values are recorded even when no card follows, so the next comparison is made against
    // what the page shows now.
    m_shownStorageProblem = problem;
    m_shownWarning = warning;
    if (!problem) {
        held.restore(this);
        return;
    }
    m_recoveryCard = darireriSectionCard(QStringLiteral("配置恢复"), QStringLiteral("exclamationmark.triangle"), this);
    m_recoveryCard->setObjectName(QStringLiteral("qz.settings.darireri.recovery"));
    auto *restore = new WBButton(QStringLiteral("恢复配置"), WBButtonStyle(false, false, true));
    restore->setObjectName(QStringLiteral("qz.settings.darireri.restore"));
    restore->setAccessibleName(QStringLiteral("恢复配置"));
    // The restore can lead back through configurationChanged to refreshRecoveryCard, which takes
    // away the card holding this very button. After the model call the handler therefore uses only
    // the page's members, not the button or its row.
    connect(restore, &QAbstractButton::clicked, this, [this] {
        m_model->restoreLastValidConfiguration();
        // A refused restore answers under the bindings card, further down the page: it is brought into view.
        if (m_model->error())
            WorkbenchScrollView::revealInEnclosingSoon(m_errorLine, 12);
    });
    WBSettingRow::Options options;
    options.subtitleColor = warning;
    auto *row = new WBSettingRow(QStringLiteral("上一次有效配置"), darireriSectionText(*problem), restore, options);
    row->setAccessibleName(QStringLiteral("上一次有效配置"));
    m_recoveryCard->addContent(row);
    m_stack->insertWidget(0, m_recoveryCard);
    // Shown before the focus is handed back: a child added to a page already on screen is not
    // visible at once, and a hidden widget cannot hold the keyboard focus.
    m_recoveryCard->show();
    held.restore(m_recoveryCard);
}

void WorkbenchDarireriSettings::refreshError()
{
    const std::optional<std::string> &error = m_model->error();
    const QString message = error ? darireriSectionText(*error) : QString();
    // A refused switch or select snaps back where the focus is, while the reason appears under another card: a
    // screen reader says it at once.
    DarireriAccessibility::setAlertText(m_errorLine, message);
    m_errorLine->setText(message);
    // Visibility follows the presence of an error, not the length of its text. The parent is the
    // block made in buildBindingsCard, so the label must stay a direct child of it.
    m_errorLine->parentWidget()->setVisible(error.has_value());
}

void WorkbenchDarireriSettings::showStatus()
{
    const std::optional<std::string> status = m_model->status();
    // Clearing the status at the end may signal statusChanged again; the empty status ends that
    // second call here instead of posting another toast.
    if (!status)
        return;
    const QString message = darireriSectionText(*status);
    if (m_toast) {
        // 撤销 is offered when the message begins with 已移除 and the owner still has a removed binding
        // to bring back. The first test relies on the wording of the model's message: if that
        // prefix changes, the toast still appears but without its undo.
        if (message.startsWith(QStringLiteral("已移除")) && m_owner && m_owner->hasRemovedBinding()) {
            QPointer<WorkbenchDarireriSettings> self(this);
            WeakLauncherSettingsOwner owner = m_owner;
            // Both captures are weak. If the owner has gone as well as the page, pressing 撤销 does
            // nothing.
            m_toast(message, QStringLiteral("撤销"), [self, owner] {
                // The toast can outlive the page; the controller's own undo then stands in for the model's.
                if (self)
                    self->m_model->undoLastRemoval();
                else if (owner)
                    owner->undoRemoval();
            });
        } else {
            m_toast(message, std::nullopt, {});
        }
    }
    // Cleared at once, so that the same message posted again is shown again.
    m_model->setStatus(std::nullopt);
}

void WorkbenchDarireriSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Values changed elsewhere (the launcher panel, the menu) are shown each time the section comes on screen.
    if (!event->spontaneous()) {
        m_model->reload();
        // Asked for separately because the storage problem lives with the owner: it can have
        // changed even if the reload finds the same configuration.
        refreshRecoveryCard();
    }
}

bool WorkbenchDarireriSettings::event(QEvent *event)
{
    // The event type comes from a function call and so cannot be a case label. The event is still
    // passed on to QWidget, as the page only takes note of the new appearance and does not consume
    // it.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        refreshRecoveryCard();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
