/*
 * Tests the card id against the built-in ids one after another and answers with a fixed title at
 * the first match, reading nothing but the id.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniCardTitle.h"

namespace QuorvelDarireri {

QString workbenchMiniCardTitle(const ZazovoruVoda::WorkbenchMiniCardID &card)
{
    using ZazovoruVoda::WorkbenchMiniCardID;
    if (card == WorkbenchMiniCardID::codex)
        return QStringLiteral("Codex");
    if (card == WorkbenchMiniCardID::claude)
        return QStringLiteral("Claude");
    if (card == WorkbenchMiniCardID::traffic)
        return QStringLiteral("今日流量");
    if (card == WorkbenchMiniCardID::capacity)
        return QStringLiteral("存储与内存");
    if (card == WorkbenchMiniCardID::cpu)
        return QStringLiteral("CPU 使用率");
    if (card == WorkbenchMiniCardID::todo)
        return QStringLiteral("最近待办");
    if (card == WorkbenchMiniCardID::network)
        return QStringLiteral("网络速度");
    if (card == WorkbenchMiniCardID::thermal)
        return QStringLiteral("散热状态");
    // Reached by falling through each test, so a new built-in id without a test of its own above
    // would silently get this title.
    return QStringLiteral("外部用量");
}

} // namespace QuorvelDarireri
