#pragma once

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/UsageResetTime.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class UsageResetClock;
class WBProgress;

/// Everything a provider's quota card says, decided from the summary alone: never a figure the summary does not
/// hold (a missing window shows no bar, never 0 %).
struct AIProviderQuotaCardPresentation
{
    struct Input
    {
        ZazovoruVoda::AIProviderSummary summary;
        bool automaticReadingEnabled = true;
        /// The model is reading now.
        bool reading = false;
        /// The whole card opens the provider's page.
        bool showsAction = false;
        bool hasEnable = false;
        bool hasConnect = false;
    };

    struct Row
    {
        /// "qz.ai.quota.codex.1": 1 for the weekly window, else the window's position.
        QString identifier;
        QString durationText;
        double usedPercent = 0;
        QString percentText;
        QString remainingText;
        /// "每周额度已用 42%".
        QString accessibleLabel;
        ZazovoruVoda::UsageResetTime reset;
    };

    enum class Note { none, proWithoutFiveHours, sourceWindowsOnly };
    enum class Dot { success, warning, secondary };

    std::optional<QString> subtitle;
    std::optional<QString> planPill;
    std::optional<QString> statusPill;
    bool isReading = false;
    std::vector<Row> rows;
    Note note = Note::none;
    // Without windows.
    QString emptySymbol;
    QString emptyTitle;
    QString emptyExplanation;
    bool showsEnable = false;
    /// "连接设置" or "管理来源", beside "开启读取".
    QString secondaryActionTitle;
    // With windows.
    Dot dot = Dot::secondary;
    QString statusText;
    QString origin;
    QString detailLine;
    bool detailWarns = false;

    static AIProviderQuotaCardPresentation make(const Input &input);
};

/// The account quota card of one provider: logo, name, plan and source above; a bar per quota window (or the
/// empty state and its actions); the reading's status, age and origin below. The card draws only its inputs.
class AIProviderQuotaCard final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> action;
        std::function<void()> enable;
        std::function<void()> connect;
    };

    struct Context
    {
        UsageResetClock *clock = nullptr;
        std::string timeZone = "UTC";
        std::string location = "系统时间";
        bool expanded = false;
        double minimumHeight = 260.83;
    };

    AIProviderQuotaCard(AIProviderQuotaCardPresentation::Input input, Actions actions, Context context,
                        QWidget *parent = nullptr);

    const AIProviderQuotaCardPresentation &presentation() const { return m_presentation; }
    /// What an assistive client's press runs: the card's action, as a click does.
    Q_INVOKABLE void accessiblePress();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeWindows();
    QWidget *makeEmptyState();
    QWidget *makeFooter();
    QWidget *makeRow(const AIProviderQuotaCardPresentation::Row &row);

    AIProviderQuotaCardPresentation::Input m_input;
    AIProviderQuotaCardPresentation m_presentation;
    Actions m_actions;
    Context m_context;
    std::vector<std::pair<QPointer<WBProgress>, double>> m_bars;
};

} // namespace QuorvelDarireri
