#pragma once

#include "QuorvelDarireri/Mini/WorkbenchMiniPanelData.h"

#include "ZazovoruVoda/ServiceUsage/UsageBrandIcon.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardIcon.h"

#include <QString>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The texts of the Mini cards as the panel and assistive technology read them: titles, help texts and the
/// accessibility values, all from the data values (the cards format nothing but percentages).
namespace WorkbenchMiniCards {

/// The key of a usage card's display choices: "ai.codex", "ai.claude", "service." or "api." and the source's
/// UUID in lower case; none for the device and to-do cards.
std::optional<std::string> usageAppearanceKey(const ZazovoruVoda::WorkbenchMiniCardID &card);
/// The name the user gave the usage card, else the usage source's name, else the default title.
QString title(const ZazovoruVoda::WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data);
/// The tooltip over a card's content; empty for none.
QString help(const ZazovoruVoda::WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data);
/// The help of the storage and capacity card's storage block ("存储空间 · 412 GB / 1 TB · …") or memory block,
/// its title, value and status joined, empty parts left out.
QString storageHelp(const WorkbenchMiniPanelData &data);
QString memoryHelp(const WorkbenchMiniPanelData &data);
QString accessibilityValue(const ZazovoruVoda::WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data);
/// A fraction as a whole percentage: "—" without one, "<1%" strictly between 0 and 1 %, rounded down otherwise.
QString percentText(std::optional<double> fraction);
/// The card whose source is gone (a usage card naming no configured source, or an unknown id).
bool isRemoved(const ZazovoruVoda::WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data);
/// The trailing text of the AI card's header: "未接入" without an entry, none for "已用".
QString aiHeaderTrailing(const WorkbenchMiniAIData *entry);
/// The used share of a provider card: its own percentage when given, else the fraction's.
QString providerPercent(const WorkbenchMiniExternalProviderData &provider);
/// The updated line of a provider card at `now`.
QString providerUpdatedLine(const WorkbenchMiniExternalProviderData &provider, ZazovoruVoda::Date now);
/// What a card's 16-point icon shows, as the usage pages choose it: the brand the user chose or the balance
/// card's DeepSeek (its letter), the chosen symbol or picture, else the AI provider's mark or the service's symbol;
/// without the usage display choices the card's own symbol, or the AI provider's mark.
struct IconChoice
{
    std::optional<ZazovoruVoda::UsageBrandIcon> brand;
    std::optional<ZazovoruVoda::AIProvider> provider;
    /// A picture the user imported, by its icon; drawn when it decodes.
    std::optional<ZazovoruVoda::UsageCardIcon> picture;
    QString symbol;
    /// The symbol in the Mini accent, else in the text colour.
    bool accent = true;
};
IconChoice iconChoice(const ZazovoruVoda::WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data);
/// The letter a brand mark shows: "G", "C" or "D".
QString brandLetter(ZazovoruVoda::UsageBrandIcon brand);
/// The status text of the network curve area when there is no segment to draw.
QString networkCurveStatus(const WorkbenchMiniDeviceData &device);

} // namespace WorkbenchMiniCards
} // namespace QuorvelDarireri
