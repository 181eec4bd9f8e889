/*
 * Shows one provider's quota as a card, in two steps: the presentation turns the input into texts,
 * flags and rows without touching a widget, and the card then lays these out. The constructor runs
 * both steps once, choosing between window rows with a footer and an empty state. Later events do
 * not rebuild the content; they recolour the progress bars, whose percentages are kept for that
 * purpose, and register named parts for layout checks. When the input asks for an action, the
 * whole card behaves as a button, and mouse, keyboard and assistive technology reach the same
 * callback.
 */
#include "QuorvelDarireri/AIUsagePage/AIProviderQuotaCard.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageObservationAgeLabel.h"
#include "QuorvelDarireri/DesignKit/UsageResetLabel.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaSource;
using ZazovoruVoda::AIQuotaWindow;
using ZazovoruVoda::AIUsageState;
using Presentation = AIProviderQuotaCardPresentation;

namespace {

/// Keeps a one-line text cut in its middle to the width its label is given, so that both ends of a source's name
/// stay readable; the whole text stays the label's accessible name and tooltip.
class MiddleElision final : public QObject
{
public:
    // The label becomes the parent, so Qt deletes the filter together with the label and the bare
    // pointer kept here does not outlive its target.
    MiddleElision(WBText *label, QString full) : QObject(label), m_label(label), m_full(std::move(full))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The width changes with a resize and the text's own width with the font, so either one
        // calls for a new cut. It is made from the full text, so a label that grows again gets its
        // lost letters back.
        if (watched == m_label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
            const int room = m_label->contentsRect().width();
            // The room can come out negative when the margins exceed the label's width; it is then
            // counted as 0.
            m_label->setContent(QFontMetrics(m_label->font()).elidedText(m_full, Qt::ElideMiddle, std::max(room, 0)));
            // Set along with the shortened text, so that a screen reader gets the full source name
            // and not the one with the gap.
            m_label->setAccessibleName(m_full);
        }
        // False lets the event go on to the label, which still has to handle its own resize or
        // font change.
        return false;
    }

private:
    WBText *m_label;
    QString m_full;
};

/// The text role of a used percentage's level colour.
WBText::Role levelRole(double percent)
{
    // The level is worked out from the used share, not from what remains, so callers must pass the
    // used percentage.
    switch (ZazovoruVoda::UsageConsumptionLevels::fromPercent(percent)) {
    case ZazovoruVoda::UsageConsumptionLevel::unknown:
        return WBText::Role::secondary;
    case ZazovoruVoda::UsageConsumptionLevel::normal:
        return WBText::Role::success;
    case ZazovoruVoda::UsageConsumptionLevel::warning:
        return WBText::Role::warning;
    case ZazovoruVoda::UsageConsumptionLevel::critical:
        return WBText::Role::danger;
    }
    // Reached only by a value outside the four levels; it is treated like an unknown one.
    return WBText::Role::secondary;
}

/// The height of one metric row; the note that stands for a missing window takes a row of the same height.
constexpr int kMetricRowHeight = 64;

QString percentText(double percent)
{
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(percent));
}

} // namespace

// The result depends on the input alone, so equal inputs give equal cards. The order of the steps
// matters: isReading feeds the pill and the empty state, and the single-window note needs the
// finished rows.
AIProviderQuotaCardPresentation AIProviderQuotaCardPresentation::make(const Input &input)
{
    const ZazovoruVoda::AIProviderSummary &summary = input.summary;
    Presentation made;
    const bool hasSnapshot = summary.snapshot.has_value();
    // Without a snapshot the list is empty, so the tests further down treat "no reading" and "a
    // reading without windows" alike.
    const std::vector<AIQuotaWindow> windows = hasSnapshot ? summary.snapshot->windows() : std::vector<AIQuotaWindow>{};
    const QString source = utf8(summary.sourceText());
    // With reading switched off and no snapshot neither branch applies: the subtitle stays unset
    // and the header leaves the line out.
    if (input.automaticReadingEnabled)
        made.subtitle = summary.state == AIUsageState::disconnected ? QStringLiteral("来源已断开") : source;
    else if (hasSnapshot)
        made.subtitle = source + QStringLiteral(" · 自动读取已关闭");
    // A snapshot rules this out, so a refresh over existing figures keeps them on show without a
    // reading pill. Without one, either the input's flag or the reading text in the summary's
    // detail is enough.
    made.isReading = input.automaticReadingEnabled && !hasSnapshot &&
                     (input.reading || summary.detail == AIUsageModel::kReadingDetail);
    if (const auto plan = summary.effectivePlan())
        made.planPill = utf8(ZazovoruVoda::displayName(*plan));

    // Counts for the pill only while there are no windows. A disconnected source that still has
    // its last figures gets no pill, and the subtitle alone says that it is disconnected.
    const bool unreadable = summary.state == AIUsageState::unavailable || summary.state == AIUsageState::disconnected;
    // The first match wins: switched off comes before reading, and reading before the failures. An
    // error is shown even beside existing windows. When nothing matches, the header has no pill.
    if (!input.automaticReadingEnabled)
        made.statusPill = QStringLiteral("已关闭");
    else if (made.isReading)
        made.statusPill = QStringLiteral("读取中");
    else if (unreadable && windows.empty())
        made.statusPill = QStringLiteral("不可用");
    else if (summary.state == AIUsageState::error)
        made.statusPill = QStringLiteral("读取失败");

    for (std::size_t index = 0; index < windows.size(); ++index) {
        const AIQuotaWindow &window = windows[index];
        Row row;
        // A weekly window takes position 1 wherever it stands, so its object name stays the same
        // when it is the only one: at index 0 it still ends in ".1". Other windows are named by
        // their index.
        const std::size_t position = window.durationMinutes == AIQuotaWindow::kWeeklyDurationMinutes ? 1 : index;
        row.identifier = QStringLiteral("qz.ai.quota.%1.%2").arg(utf8(summary.id())).arg(position);
        row.durationText = QString::fromStdString(window.durationText());
        row.usedPercent = window.usedPercent;
        row.percentText = percentText(window.usedPercent);
        // 30 used leaves 70, and 120 used leaves 0 instead of -20. A value that is not finite
        // stays unknown: without the test std::max would turn a NaN into 0, and the card would
        // claim that nothing remains.
        const double remaining = std::isfinite(window.usedPercent) ? std::max(0.0, 100 - window.usedPercent) : NAN;
        row.remainingText = QStringLiteral("剩余 ") + percentText(remaining);
        row.accessibleLabel = row.durationText + QStringLiteral("已用 ") + row.percentText;
        row.reset = ZazovoruVoda::UsageResetTime::fromWindow(window);
        made.rows.push_back(std::move(row));
    }
    // The note fills the second row's place, so it is set only for exactly one row. Two rows leave
    // no room for it, and with none the empty state takes over.
    if (made.rows.size() == 1)
        made.note = summary.lacksFiveHourWindow() ? Note::proWithoutFiveHours : Note::sourceWindowsOnly;

    made.emptySymbol = made.isReading ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("info.circle");
    // Follows the order of the status pill, so that title and pill agree when several conditions
    // hold. These texts are filled in even when rows exist; the card then does not use them.
    if (!input.automaticReadingEnabled)
        made.emptyTitle = QStringLiteral("自动读取已关闭");
    else if (made.isReading)
        made.emptyTitle = QStringLiteral("读取中");
    else if (summary.state == AIUsageState::error)
        made.emptyTitle = QStringLiteral("读取失败");
    else
        made.emptyTitle = QStringLiteral("暂无可用额度窗口");
    // While reading or after an error the summary's own detail is the explanation; otherwise a
    // fixed text tells the user what connecting or switching on will bring.
    if (input.automaticReadingEnabled && (made.isReading || summary.state == AIUsageState::error))
        made.emptyExplanation = QString::fromStdString(summary.detail);
    else if (input.automaticReadingEnabled)
        made.emptyExplanation = QStringLiteral("连接来源后显示实际提供的周期；不会把缺失窗口记作 0%。");
    else
        made.emptyExplanation =
            QStringLiteral("开启后显示") +
            (summary.provider == AIProvider::codex ? QStringLiteral("本机会话") : QStringLiteral("官方客户端")) +
            QStringLiteral("提供的额度窗口；缺失的窗口不会记作 0%。");
    // A card that is itself a button gets no buttons inside, so showsAction rules this out even
    // when reading is off and can be enabled.
    made.showsEnable = !input.automaticReadingEnabled && input.hasEnable && !input.showsAction;
    // The title has to fit the callback the button runs: makeEmptyState prefers connect and falls
    // back to the card's action.
    made.secondaryActionTitle = input.hasConnect ? QStringLiteral("连接设置") : QStringLiteral("管理来源");

    made.dot = summary.state == AIUsageState::ready   ? Dot::success
               : summary.state == AIUsageState::error ? Dot::warning
                                                      : Dot::secondary;
    made.statusText = utf8(ZazovoruVoda::title(summary.state));
    // Besides imported and manual readings, which are named as such, everything counts as local, a
    // missing snapshot included.
    made.origin = !hasSnapshot                                          ? QStringLiteral("本机来源")
                  : summary.snapshot->source == AIQuotaSource::imported ? QStringLiteral("导入读数")
                  : summary.snapshot->source == AIQuotaSource::manual   ? QStringLiteral("手动记录")
                                                                        : QStringLiteral("本机来源");
    // A ready source has nothing to explain, so the line is free for the plan; in the other states
    // it carries the detail instead.
    made.detailLine = summary.state == AIUsageState::ready ? QString::fromStdString(summary.planText())
                                                           : QString::fromStdString(summary.detail);
    made.detailWarns = summary.state == AIUsageState::error;
    return made;
}

// The presentation is made from m_input and not from the parameter, which has been moved from by
// then. Members are initialised in the order of their declaration, so m_input must stay declared
// before m_presentation.
AIProviderQuotaCard::AIProviderQuotaCard(AIProviderQuotaCardPresentation::Input input, Actions actions, Context context,
                                         QWidget *parent)
    : QWidget(parent), m_input(std::move(input)), m_presentation(Presentation::make(m_input)),
      m_actions(std::move(actions)), m_context(std::move(context))
{
    const QString provider = utf8(m_input.summary.id());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new WBCard(std::nullopt, std::nullopt, 0);
    // A fractional minimum is rounded up, so 283.2 becomes 284 and the card is never lower than
    // the context asks.
    card->setMinimumHeight(int(std::ceil(m_context.minimumHeight)));
    outer->addWidget(card);
    QVBoxLayout *body = card->bodyLayout();
    body->addWidget(makeHeader());
    body->addSpacing(14);
    QWidget *windows = m_presentation.rows.empty() ? makeEmptyState() : makeWindows();
    // Room for two metric rows and the space between them: 64 + 18 + 64 = 146 when expanded, 64 +
    // 14 + 64 = 142 otherwise. The empty state gets the same height, so cards with and without
    // figures line up. A change of the row height or of the spacing in makeWindows has to be
    // followed here.
    windows->setFixedHeight(m_context.expanded ? 146 : 142);
    body->addWidget(windows);
    // The stretch pushes what follows to the foot of a taller card, and the 12 after it remain as
    // the least distance.
    body->addStretch(1);
    body->addSpacing(12);
    // Without rows the footer and the detail line are left out; the empty state has its own title
    // and explanation.
    if (!m_presentation.rows.empty()) {
        body->addWidget(makeFooter());
        body->addSpacing(6);
        auto *detail = new WBText(m_presentation.detailLine, 11,
                                  m_presentation.detailWarns ? WBText::Role::warning : WBText::Role::secondary, false);
        detail->setTextFormat(Qt::PlainText);
        detail->setToolTip(m_presentation.detailLine);
        body->addWidget(detail);
    }
    // Name, role, pointer and focus are given only to a card with an action. Any other card stays
    // unnamed here, and its owner may name it.
    if (m_input.showsAction) {
        const QString name = utf8(ZazovoruVoda::displayName(m_input.summary.provider));
        setObjectName(QStringLiteral("qz.ai.provider.") + provider);
        // The whole card opens the detail: a button to assistive technology, pressed as a click presses it.
        DarireriAccessibility::setRole(this, QAccessible::Button);
        setAccessibleName(QStringLiteral("查看 ") + name + QStringLiteral(" 用量详情"));
        setToolTip(accessibleName());
        setCursor(Qt::PointingHandCursor);
        // The card can be reached with the Tab key, while a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }
}

QWidget *AIProviderQuotaCard::makeHeader()
{
    const QString provider = utf8(m_input.summary.id());
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("qz.ai.quota.header.") + provider);
    header->setFixedHeight(40);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new AIProviderLogo(m_input.summary.provider, 34));
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *name = new WBText(utf8(ZazovoruVoda::displayName(m_input.summary.provider)), 13, WBText::Role::ink, false);
    name->setMedium(true);
    titleRow->addWidget(name);
    if (m_presentation.planPill) {
        auto *plan = new WBStatusPill(*m_presentation.planPill, false);
        plan->setObjectName(QStringLiteral("qz.ai.plan.") + provider);
        // The pill shows the plan's display name; the summary's full plan text goes into the
        // tooltip.
        plan->setToolTip(QString::fromStdString(m_input.summary.planText()));
        titleRow->addWidget(plan);
    }
    titleRow->addStretch(1);
    names->addLayout(titleRow);
    if (m_presentation.subtitle) {
        auto *subtitle = new WBText(*m_presentation.subtitle, 11, WBText::Role::secondary, false);
        subtitle->setObjectName(QStringLiteral("qz.ai.quota.subtitle.") + provider);
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setToolTip(*m_presentation.subtitle);
        // One line 16 high, as wide as the header leaves it, cut in the middle where it does not fit.
        subtitle->setFixedHeight(16);
        // With the Ignored policy the text does not ask for width. Otherwise each cut would change
        // the width the label wants and could set off another resize, which the elision answers
        // with another cut.
        subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Owned by the label, so the pointer need not be kept.
        new MiddleElision(subtitle, *m_presentation.subtitle);
        names->addWidget(subtitle);
    }
    // The stretch gives the names the width that logo and pill leave, which keeps the pill at the
    // right edge.
    row->addLayout(names, 1);
    if (m_presentation.statusPill)
        row->addWidget(new WBStatusPill(*m_presentation.statusPill, false));
    return header;
}

QWidget *AIProviderQuotaCard::makeRow(const AIProviderQuotaCardPresentation::Row &row)
{
    // At this point the card may not yet stand beneath its window, so the colour can be a
    // provisional one; event() sets it again when the card is shown.
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QColor level = palette.usageLevelColor(row.usedPercent);
    auto *widget = new QWidget;
    widget->setObjectName(row.identifier);
    widget->setFixedHeight(kMetricRowHeight);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new WBText(row.durationText, 12, WBText::Role::text, false), 0, Qt::AlignBottom);
    title->addStretch(1);
    auto *percent = new WBText(row.percentText, 24, WBText::Role::ink, false);
    title->addWidget(percent, 0, Qt::AlignBottom);
    column->addLayout(title);
    // The bar takes a share and not a percentage: 45 used becomes 0.45.
    auto *bar = new WBProgress(row.usedPercent / 100, level, 5);
    // The percentage is stored beside the bar because event() needs it to find the level's colour
    // in another palette.
    m_bars.push_back({bar, row.usedPercent});
    bar->setObjectName(row.identifier + QStringLiteral(".progress"));
    bar->setAccessibleName(row.accessibleLabel);
    column->addWidget(bar);
    auto *reset = new QHBoxLayout;
    reset->setSpacing(6);
    reset->addWidget(new UsageResetLabel(row.reset, m_context.clock, m_context.timeZone));
    reset->addStretch(1);
    // Coloured by the used share although it shows the remainder: at 95 used, the text about the 5
    // that remain takes the role of 95.
    reset->addWidget(new WBText(row.remainingText, 11, levelRole(row.usedPercent), false));
    column->addLayout(reset);
    return widget;
}

// Fills the fixed area that the constructor sets: two rows, or one row and the note in the place
// of the second.
QWidget *AIProviderQuotaCard::makeWindows()
{
    auto *area = new QWidget;
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_context.expanded ? 18 : 14);
    for (const auto &row : m_presentation.rows)
        column->addWidget(makeRow(row));
    if (m_presentation.note != Presentation::Note::none) {
        const bool pro = m_presentation.note == Presentation::Note::proWithoutFiveHours;
        auto *note = new QWidget;
        note->setObjectName(QStringLiteral("qz.ai.quota.%1.availability").arg(utf8(m_input.summary.id())));
        // It fills the row the missing window would have, so the neighbour card's rows stay level with this one's.
        note->setFixedHeight(kMetricRowHeight);
        auto *noteColumn = new QVBoxLayout(note);
        noteColumn->setContentsMargins(0, 0, 0, 0);
        noteColumn->setSpacing(7);
        auto *label = new QHBoxLayout;
        label->setSpacing(6);
        label->addWidget(new WBSymbolView(pro ? QStringLiteral("checkmark.shield") : QStringLiteral("info.circle"), 12,
                                          [](const ThemePalette &p) { return p.secondaryText(); }));
        label->addWidget(
            new WBText(pro ? QStringLiteral("Pro 不设 5 小时限制") : QStringLiteral("按来源提供的窗口展示"), 12,
                       WBText::Role::secondary, false));
        label->addStretch(1);
        noteColumn->addLayout(label);
        auto *explanation = new WBText(pro ? QStringLiteral("每周额度仍以实际读数为准。")
                                           : QStringLiteral("其他周期暂未提供；缺失值不代表已用 0%。"),
                                       11, WBText::Role::secondary);
        // A narrow card wraps it: its lines stand 3 apart.
        explanation->setLineSpacing(3);
        noteColumn->addWidget(explanation);
        noteColumn->addStretch(1);
        column->addWidget(note);
    }
    column->addStretch(1);
    return area;
}

QWidget *AIProviderQuotaCard::makeEmptyState()
{
    const QString provider = utf8(m_input.summary.id());
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("qz.ai.quota.empty.") + provider);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(7);
    titleRow->addWidget(
        new WBSymbolView(m_presentation.emptySymbol, 14, [](const ThemePalette &p) { return p.secondaryText(); }));
    auto *title = new WBText(m_presentation.emptyTitle, 13, WBText::Role::ink, false);
    title->setMedium(true);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    auto *explanation = new WBText(m_presentation.emptyExplanation, 11, WBText::Role::text);
    // The explanation can be the summary's detail, which is not fixed text; as plain text, any
    // markup in it is shown as it stands.
    explanation->setTextFormat(Qt::PlainText);
    column->addWidget(explanation);
    if (m_presentation.showsEnable) {
        column->addSpacing(2);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        auto *enable = new WBButton(QStringLiteral("开启读取"), WBButtonStyle(false, false, true));
        enable->setObjectName(QStringLiteral("qz.ai.quota.enable.") + provider);
        connect(enable, &WBButton::clicked, this, [this] {
            // Whether the button exists follows from the input's flag, while the callback comes
            // separately with the actions, so it is tested at the click.
            if (m_actions.enable)
                m_actions.enable();
        });
        buttons->addWidget(enable);
        auto *second = new WBButton(m_presentation.secondaryActionTitle, WBQuietButtonStyle());
        connect(second, &WBButton::clicked, this, [this] {
            // The preference is the same as for the button's title: connect if it is set,
            // otherwise the card's action. If neither is set, the click does nothing.
            const auto &run = m_actions.connect ? m_actions.connect : m_actions.action;
            if (run)
                run();
        });
        buttons->addWidget(second);
        buttons->addStretch(1);
        column->addLayout(buttons);
    }
    column->addStretch(1);
    return area;
}

QWidget *AIProviderQuotaCard::makeFooter()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("qz.ai.quota.footer.") + utf8(m_input.summary.id()));
    footer->setFixedHeight(16);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Copied so that the colour function holds the value itself and does not depend on the card.
    const Presentation::Dot dot = m_presentation.dot;
    row->addWidget(new WBSymbolView(QStringLiteral("circle.fill"), 5, [dot](const ThemePalette &p) {
        return dot == Presentation::Dot::success   ? p.success()
               : dot == Presentation::Dot::warning ? p.warning()
                                                   : p.secondaryText();
    }));
    row->addWidget(new WBText(m_presentation.statusText, 11, WBText::Role::secondary, false));
    // The separating dot is handed to the age label, so it goes away with the label when there is
    // no reading time.
    if (const auto observed = m_input.summary.observedAt())
        row->addWidget(new UsageObservationAgeLabel(*observed, m_context.clock, m_context.timeZone, m_context.location,
                                                    QStringLiteral("· ")));
    row->addStretch(1);
    row->addWidget(new WBText(m_presentation.origin, 11, WBText::Role::secondary, false));
    Q_UNUSED(palette);
    return footer;
}

// Adds to the normal handling and does not replace it: the event is passed on to QWidget in any
// case, so showing the card works as usual.
bool AIProviderQuotaCard::event(QEvent *event)
{
    // The bars were coloured with the look the card was made in; a card adopted beneath the window, or a look
    // changed, reads the window's palette again.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::Show) {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        for (const auto &[bar, percent] : m_bars)
            if (bar)
                bar->setColor(palette.usageLevelColor(percent));
    }
    // A check's layout registry measures the card and its named rows; without one nothing is registered.
    if (event->type() == QEvent::Show)
        if (AIQuotaLayoutInspection *inspection = AIQuotaLayoutInspection::of(this)) {
            // An unnamed card is passed over, but its parts are still registered under their own
            // names.
            if (!objectName().isEmpty())
                inspection->registerWidget(objectName(), this);
            // The search covers all depths. The prefix takes in the header, subtitle, rows with
            // their bars, the empty state and the footer, but not the plan pill, whose name begins
            // differently.
            for (QWidget *part : findChildren<QWidget *>())
                if (part->objectName().startsWith(QStringLiteral("qz.ai.quota.")))
                    inspection->registerWidget(part->objectName(), part);
        }
    return QWidget::event(event);
}

// Acts on release and only inside the card, so a press can be called off by dragging away. After
// the action the method returns at once without using the card again, which matters if the action
// replaces it.
void AIProviderQuotaCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_input.showsAction && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_actions.action) {
        m_actions.action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AIProviderQuotaCard::accessiblePress()
{
    // An assistive press arrives as a direct call and not as an input event, which Qt would
    // withhold from a disabled widget; so the enabled state is tested here.
    if (m_input.showsAction && m_actions.action && isEnabled())
        m_actions.action();
}

void AIProviderQuotaCard::keyPressEvent(QKeyEvent *event)
{
    // Space and Return stand for a click while the card has the focus. Other keys go to QWidget,
    // which leaves them to the parent.
    if (m_input.showsAction && m_actions.action && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        m_actions.action();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
