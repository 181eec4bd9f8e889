#pragma once

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"

#include <QWidget>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class UsageResetClock;
class WBText;

/// The block that explains a reset time: the countdown, the reset in the workbench's zone (captioned with the
/// place and its offset), the provider's own time when it reads differently, and the explanation. It follows the
/// shared clock's minute tick in place (or stays at `now` when one is given).
class UsageResetDetailsView final : public QWidget
{
    Q_OBJECT

public:
    UsageResetDetailsView(ZazovoruVoda::UsageResetTime reset, UsageResetClock *clock, std::string timeZone,
                          std::string location, std::optional<ZazovoruVoda::Date> now = std::nullopt,
                          QWidget *parent = nullptr);

    /// Everything the block says now, line by line.
    QString text() const;
    /// The caption under the workbench value.
    static QString workbenchCaption(const ZazovoruVoda::UsageResetTime &reset, const std::string &timeZone,
                                    const std::string &location);

private:
    void render(ZazovoruVoda::Date now);

    ZazovoruVoda::UsageResetTime m_reset;
    std::string m_timeZone;
    std::string m_location;
    WBText *m_summary = nullptr;
    QWidget *m_workbenchRow = nullptr;
    WBText *m_workbenchTitle = nullptr;
    WBText *m_workbenchValue = nullptr;
    WBText *m_workbenchCaption = nullptr;
    QWidget *m_sourceRow = nullptr;
    WBText *m_sourceTitle = nullptr;
    WBText *m_sourceValue = nullptr;
    WBText *m_sourceCaption = nullptr;
    WBText *m_explanation = nullptr;
};

} // namespace QuorvelDarireri
