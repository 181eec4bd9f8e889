#pragma once

#include "QuorvelDarireri/AIUsagePage/AITokenHistorySelection.h"

#include <QString>
#include <QWidget>
#include <array>
#include <vector>

namespace QuorvelDarireri {

/// The 5-point bar of the sources' shares of the token history: one segment per source side by side in the
/// selection's order (Codex in the success colour, Claude in the info colour), each as wide as its share of the
/// width; with no tokens at all, a pale track in the accent wash takes the whole width. Clipped to a capsule.
class AIHistoryShareBar final : public QWidget
{
    Q_OBJECT

public:
    using Shares = std::array<AITokenHistorySelection::Share, 2>;

    explicit AIHistoryShareBar(const Shares &shares, QWidget *parent = nullptr);

    /// Each segment's width over `width`, in the shares' order: share × width / share total, or 0 for every
    /// segment when the total is below 1.
    static std::vector<double> segmentWidths(const Shares &shares, double width);
    /// The track after the segments: the whole width only when the share total is 0.
    static double trackWidth(const Shares &shares, double width);
    /// "Codex 63%": the provider's name and its whole-number share in the current locale, or "Claude 暂无记录" while
    /// the sources hold no tokens.
    static QString label(const AITokenHistorySelection::Share &share, std::int64_t shareTotal);

    const Shares &shares() const { return m_shares; }

    static constexpr int kHeight = 5;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shares m_shares;
};

/// The token history's "来源占比": the caption and each source's share label at the trailing end, over the share
/// bar, 8 apart. One element for assistive technology, `qz.ai.history.source-summary`, named by its labels.
class AIHistorySourceSummary final : public QWidget
{
    Q_OBJECT

public:
    explicit AIHistorySourceSummary(const AIHistoryShareBar::Shares &shares, QWidget *parent = nullptr);

    AIHistoryShareBar *bar() const { return m_bar; }
    QStringList labels() const { return m_labels; }

private:
    AIHistoryShareBar *m_bar = nullptr;
    QStringList m_labels;
};

} // namespace QuorvelDarireri
