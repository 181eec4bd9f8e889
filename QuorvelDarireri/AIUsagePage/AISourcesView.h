#pragma once

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

class QAbstractButton;

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;
class WBPopoverAnchor;

/// The AI sources page: the header's "更多" menu of one-off quota files and "添加记录", the recovery card while an
/// AI file is unreadable, one card per provider source with its automatic-reading switch, state and connection,
/// and the note on what is read and kept. Every control calls one model operation; switching a source off asks
/// first through the disconnect dialog. Whether the menu is open is page state and outlives a rebuild.
class AISourcesView final : public QWidget
{
    Q_OBJECT

public:
    AISourcesView(AIUsageModuleView &page, AIUsageModel &model);

    /// The "来源状态" line of a source: the model's diagnostic (or "尚无采样，等待首次读取"), the manual reading
    /// as its label and reading time, and the rule of a switched-off source.
    static QString sourceStateLine(const ZazovoruVoda::AIUsageSourceConfiguration &configuration,
                                   const std::optional<std::string> &diagnostic, const std::string &timeZone);
    /// The Claude "额度快照" pill: its text and whether it reads as good.
    static std::pair<QString, bool> claudePill(const ZazovoruVoda::AIProviderSummary &summary,
                                               const std::string &timeZone);

    /// The menu of "更多" (for tests and checks; none before the page is built).
    WBPopoverAnchor *menu() const { return m_menu; }
    /// The menu's rows as the popover shows them, built afresh; the fourth only with a Codex quota file.
    QWidget *buildMenu();

private:
    QWidget *sourceCard(ZazovoruVoda::AIProvider provider);
    QWidget *pageNote();
    /// The status-line route: how Claude Code is pointed at the program's own status-line mode.
    QWidget *statusLineBlock();
    void chooseMenuRow(int row);
    /// Opens or closes the "更多" menu, in the page state, on screen and as the button's expanded state.
    void setMenuOpen(bool open);

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
    WBPopoverAnchor *m_menu = nullptr;
    QAbstractButton *m_more = nullptr;
};

} // namespace QuorvelDarireri
