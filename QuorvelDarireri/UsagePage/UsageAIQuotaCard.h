#pragma once

#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"
#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include <QString>
#include <optional>
#include <string>

class QVBoxLayout;

namespace QuorvelDarireri {

class UsageCardHeader;
class UsageResetClock;
class WBText;

/// The card of one AI subscription (Codex, Claude) in the usage grid: plan and reading source, a pill, its one or two
/// quota windows with the used share, a bar, the reset and what is left, and the age of the reading. A pure view of
/// one provider summary; the page lays the enable switch over it.
class UsageAIQuotaCard final : public UsageCardSurface
{
    Q_OBJECT

public:
    struct Inputs
    {
        ZazovoruVoda::AIProviderSummary summary;
        ZazovoruVoda::UsageCardAppearance display;
        bool enabled = true;
        std::string timeZone = "UTC";
        /// The place the time zone is named by in the footer's tooltip (the workbench's city, else "系统时间").
        std::string location = "系统时间";
        QString categoryTitle = QStringLiteral("订阅");
        QString categoryID = QStringLiteral("ai-subscription");
        /// A read of the AI usage sources is running.
        bool reading = false;
    };

    /// Enabled, no snapshot, and a read runs or the summary says exactly that one runs.
    static bool isLoading(const Inputs &inputs);
    static std::optional<QString> pillText(const Inputs &inputs);
    /// "Pro（用户设置） · 本机会话": the plan (marked when only declared) before the reading's source.
    static QString sourceLine(const Inputs &inputs);
    /// The empty state's headline and explanation.
    static QString emptyTitle(const Inputs &inputs);
    static QString emptyExplanation(const Inputs &inputs);
    /// The footer at `now`; none without a snapshot.
    static std::optional<QString> footerText(const Inputs &inputs, ZazovoruVoda::Date now);
    /// "42%", "<1%", "—": the used and the remaining share of a window.
    static QString usedText(double usedPercent);
    static QString remainingText(double usedPercent);

    UsageAIQuotaCard(const Inputs &inputs, ZazovoruVoda::Date now, UsageResetClock *clock = nullptr,
                     UsageSourceIcon::ImageLookup images = {}, QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    void setInputs(const Inputs &inputs, ZazovoruVoda::Date now);
    /// Brings the footer's age to `now`.
    void tick(ZazovoruVoda::Date now);

    UsageCardHeader *header() const { return m_header; }
    WBText *footer() const { return m_footer; }
    int windowRowCount() const { return m_windowRows; }

protected:
    bool event(QEvent *event) override;

private:
    void fill(ZazovoruVoda::Date now);
    /// The window rows' bars in the level colours of the look the card is shown in.
    void colourBars();

    Inputs m_inputs;
    UsageResetClock *m_clock;
    UsageCardHeader *m_header;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    int m_windowRows = 0;
    WBText *m_footer;
};

} // namespace QuorvelDarireri
