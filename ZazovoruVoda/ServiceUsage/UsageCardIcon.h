#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/UsageBrandIcon.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The icon of one usage card: the application's pick for the source's kind, a built-in brand mark, a symbol from
/// a fixed list, or a custom image copied into the application's own icon folder.
///
/// JSON: an object with exactly one key naming the case, holding the payload under "_0":
/// {"automatic": {}}, {"brand": {"_0": "claude"}}, {"symbol": {"_0": "cpu"}}, {"image": {"_0": "<uuid>.png"}}.
class UsageCardIcon
{
public:
    enum class Kind { automatic, brand, symbol, image };

    /// `automatic`.
    UsageCardIcon() = default;

    static UsageCardIcon automatic() { return UsageCardIcon(); }
    static UsageCardIcon brand(UsageBrandIcon brand);
    static UsageCardIcon symbol(std::string name);
    /// `fileName` is the image's name inside the icon folder.
    static UsageCardIcon image(std::string fileName);

    Kind kind() const { return m_kind; }
    /// The brand mark of `brand`; none for the other cases.
    std::optional<UsageBrandIcon> brandIcon() const;
    /// The symbol name of `symbol` or the file name of `image`; empty for the other cases.
    const std::string &name() const { return m_name; }

    /// The symbol names a card may use, in the order they are offered.
    static const std::vector<std::string> &symbolChoices();

    /// True for "<uuid>.png" exactly: 40 characters, the first 36 a UUID in canonical lower-case text. So a
    /// stored icon can never name a file outside the icon folder.
    static bool isManagedImageName(std::string_view name);

    /// Throws `UsagePresentationError::invalid` for a symbol not among `symbolChoices()` (exact match) or an image
    /// whose name is not a managed image name.
    void validate() const;

    /// Exactly one of the four case keys (others are ignored), else a type-mismatch `DecodingError`.
    static UsageCardIcon fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const UsageCardIcon &, const UsageCardIcon &) = default;

private:
    UsageCardIcon(Kind kind, UsageBrandIcon brand, std::string name)
        : m_kind(kind), m_brand(brand), m_name(std::move(name))
    {
    }

    Kind m_kind = Kind::automatic;
    /// Meaningful for `brand` only; the other cases keep the first mark so that equality is by case and payload.
    UsageBrandIcon m_brand = UsageBrandIcon::chatgpt;
    std::string m_name;
};

} // namespace ZazovoruVoda
