#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchMiniDisplaySettings.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// A text of the card; its colour role ("ink", "secondary", "warning") is applied by `recolour`.
QLabel *miniDisplayText(const QString &text, double size, bool medium, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(int(size));
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    label->setFont(font);
    label->setProperty("miniDisplayRole", QString::fromLatin1(role));
    return label;
}

QWidget *stretched(QWidget *widget)
{
    widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
    return widget;
}

} // namespace

const std::vector<WorkbenchMiniDisplaySettings::BuiltInCard> &WorkbenchMiniDisplaySettings::builtInCards()
{
    static const std::vector<BuiltInCard> cards{
        {QStringLiteral("network"), QStringLiteral("网络速度")},
        {QStringLiteral("thermal"), QStringLiteral("散热状态")},
        {QStringLiteral("capacity"), QStringLiteral("存储与内存")},
        {QStringLiteral("todo"), QStringLiteral("最近待办")},
        {QStringLiteral("codex"), QStringLiteral("Codex")},
        {QStringLiteral("claude"), QStringLiteral("Claude")},
        {QStringLiteral("cpu"), QStringLiteral("CPU 使用率")},
        {QStringLiteral("traffic"), QStringLiteral("今日流量")},
    };
    return cards;
}

int WorkbenchMiniDisplaySettings::columnCount(double pageWidth)
{
    if (!std::isfinite(pageWidth))
        pageWidth = 0;
    const int columns = int(std::floor((std::max(pageWidth - 28, 0.0) + 12) / 172));
    return std::min(columns < 2 ? 1 : columns, 4);
}

WorkbenchMiniDisplaySettings::WorkbenchMiniDisplaySettings(WorkbenchTopEntrySettingsController &controller,
                                                           std::function<WorkbenchMiniUsageSources()> sources,
                                                           QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("mini-display-settings"));
    setAccessibleName(QStringLiteral("Mini 显示内容"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&controller, &WorkbenchTopEntrySettingsController::changed, this, &WorkbenchMiniDisplaySettings::rebuild);
    rebuild();
}

WBCheckbox *WorkbenchMiniDisplaySettings::toggle(const QString &identifier) const
{
    return findChild<WBCheckbox *>(identifier);
}

bool WorkbenchMiniDisplaySettings::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The page width decides the grids' columns; the look decides the text colours. The card may also be made
    // before it joins the page, whose look it learns when it is shown.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::Show) {
        if (columnCount(WorkbenchEnvironment::of(this).page.width) != m_columns)
            rebuild();
        else
            recolour();
    }
    return handled;
}

void WorkbenchMiniDisplaySettings::recolour()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString role = label->property("miniDisplayRole").toString();
        if (role.isEmpty())
            continue;
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, role == QLatin1String("warning")     ? palette.warning()
                                               : role == QLatin1String("secondary") ? palette.secondaryText()
                                                                                    : palette.ink());
        label->setPalette(colours);
    }
}

void WorkbenchMiniDisplaySettings::rebuild()
{
    if (!m_controller)
        return;
    WorkbenchTopEntrySettingsController &controller = *m_controller;
    m_columns = columnCount(WorkbenchEnvironment::of(this).page.width);
    const WorkbenchTopEntryPreferences preferences = controller.preferences();
    const QStringList displayed = controller.displayedCards();
    QPointer<WorkbenchTopEntrySettingsController> guard = m_controller;

    auto *card = new WBCard(QStringLiteral("Mini 显示内容"), QStringLiteral("rectangle.topthird.inset.filled"), 12);
    const auto makeGrid = [this] {
        auto *grid = new QWidget;
        auto *layout = new QGridLayout(grid);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setHorizontalSpacing(12);
        layout->setVerticalSpacing(8);
        // Each column takes its equal share even where this grid has no toggle in it (the three header toggles,
        // two sources): an empty column of a grid layout would give its width and its spacing to the others.
        for (int column = 0; column < m_columns; ++column) {
            layout->setColumnStretch(column, 1);
            // A hidden placeholder that keeps its (empty) place: the layout counts the column as taken.
            auto *keep = new QWidget(grid);
            QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            policy.setRetainSizeWhenHidden(true);
            keep->setSizePolicy(policy);
            keep->setFixedHeight(0);
            keep->hide();
            layout->addWidget(keep, 0, column);
        }
        stretched(grid);
        return std::pair{grid, layout};
    };
    const auto place = [this](QGridLayout *layout, QWidget *toggle, int index) {
        // Every column is an equal share of the width, whatever its labels ask for, so the columns of the three
        // grids line up; a label too long for its share is cut.
        toggle->setSizePolicy(QSizePolicy::Ignored, toggle->sizePolicy().verticalPolicy());
        layout->addWidget(toggle, index / m_columns, index % m_columns);
    };
    const auto cardToggle = [&](const QString &cardID, const QString &title) {
        auto *toggle = new WBCheckbox(title);
        toggle->setObjectName(QStringLiteral("mini-display-card-") + cardID);
        toggle->setToolTip(title);
        toggle->setChecked(displayed.contains(cardID));
        connect(toggle, &QAbstractButton::toggled, this, [guard, cardID](bool on) {
            if (guard)
                guard->setCard(cardID, on);
        });
        return toggle;
    };

    // 1: the header row.
    auto *headerRow = new QWidget;
    auto *headerLayout = new QHBoxLayout(headerRow);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(miniDisplayText(QStringLiteral("顶部信息"), 13, true, "ink", headerRow));
    headerLayout->addStretch(1);
    auto *restore = new WBButton(QStringLiteral("恢复默认"), WBButtonStyle(false, false, true));
    restore->setObjectName(QStringLiteral("mini-display-restore-defaults"));
    restore->setAccessibleName(QStringLiteral("恢复默认"));
    connect(restore, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->restoreDefaultLayout();
    });
    headerLayout->addWidget(restore);
    card->addContent(stretched(headerRow));
    // The Mini window opens from the top-edge entry's island: a session without the entry has no Mini either.
    if (controller.unavailableReason()) {
        auto *line = miniDisplayText(QStringLiteral("当前桌面会话不提供全局指针位置，顶部感知入口与 Mini 窗口不可用。"),
                                     11, false, "warning", nullptr);
        line->setObjectName(QStringLiteral("mini-display-unavailable"));
        line->setWordWrap(true);
        card->addContent(stretched(line));
    }

    // 2: date and weather, each keeping the other's current value (the seconds of the time are set in the Mini's own
    // layout editing, and a header change leaves them as stored). Every box here acts on its
    // state, not its clicks: a screen reader's toggle flips it without a click.
    {
        auto [grid, layout] = makeGrid();
        auto *date = new WBCheckbox(QStringLiteral("日期时间"));
        date->setObjectName(QStringLiteral("mini-display-date"));
        date->setChecked(preferences.showDate);
        connect(date, &QAbstractButton::toggled, this, [guard](bool on) {
            if (guard)
                guard->setHeader(on, guard->preferences().showWeather);
        });
        auto *weather = new WBCheckbox(QStringLiteral("城市天气"));
        weather->setObjectName(QStringLiteral("mini-display-weather"));
        weather->setChecked(preferences.showWeather);
        connect(weather, &QAbstractButton::toggled, this, [guard](bool on) {
            if (guard)
                guard->setHeader(guard->preferences().showDate, on);
        });
        place(layout, date, 0);
        place(layout, weather, 1);
        card->addContent(grid);
    }

    // 3, 4: the built-in cards.
    card->addContent(miniDisplayText(QStringLiteral("卡片内容"), 13, true, "ink", nullptr));
    {
        auto [grid, layout] = makeGrid();
        int index = 0;
        for (const BuiltInCard &builtIn : builtInCards())
            place(layout, cardToggle(builtIn.cardID, builtIn.title), index++);
        card->addContent(grid);
    }

    // 5: the usage sources, only when there are any.
    const WorkbenchMiniUsageSources sources = m_sources ? m_sources() : WorkbenchMiniUsageSources{};
    if (!sources.providers.empty() || !sources.balances.empty()) {
        card->addContent(miniDisplayText(QStringLiteral("服务额度"), 13, true, "ink", nullptr));
        auto [grid, layout] = makeGrid();
        layout->setContentsMargins(0, 2, 0, 2);
        int index = 0;
        for (const auto *list : {&sources.providers, &sources.balances})
            for (const WorkbenchMiniCardSource &source : *list)
                place(layout, cardToggle(source.cardID, source.name), index++);
        // The workbench's own scroll view: its thin indicators lie over the list and reserve no track beside it.
        auto *scroll = new WorkbenchScrollView(grid, Qt::Vertical, true);
        scroll->setObjectName(QStringLiteral("mini-display-sources"));
        grid->setAutoFillBackground(false);
        scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        scroll->setFixedHeight(std::min(180, grid->sizeHint().height()));
        card->addContent(scroll);
    }

    // 6, 7: the footnote and the last save's error.
    auto *footnote = miniDisplayText(
        QStringLiteral(
            "在 Mini 的编辑模式中拖动卡片调整顺序。已配置的 IPRoyal 需单独勾选。城市、时区和温度单位沿用首页设置。"),
        11, false, "secondary", nullptr);
    footnote->setWordWrap(true);
    card->addContent(stretched(footnote));
    if (const std::optional<QString> error = controller.error()) {
        auto *line = miniDisplayText(*error, 11, false, "warning", nullptr);
        line->setObjectName(QStringLiteral("mini-display-error"));
        // The refusal appears under the switch just pressed: a screen reader says it as it shows, wherever the
        // focus is.
        DarireriAccessibility::setAlertText(line, *error);
        line->setWordWrap(true);
        card->addContent(stretched(line));
    }

    // Every switch remakes the card: the control that held the keyboard focus gets it again in the new card, so a
    // keyboard user stays where they were instead of being sent past the card.
    QPointer<WBCard> old = m_card;
    const WorkbenchRemake::Held held = old ? WorkbenchRemake::Held(old) : WorkbenchRemake::Held();
    m_card = card;
    m_layout->addWidget(card);
    recolour();
    if (old) {
        m_layout->removeWidget(old);
        WorkbenchRemake::retire(old);
    }
    held.restore(card);
    Q_EMIT remade();
}

} // namespace QuorvelDarireri
