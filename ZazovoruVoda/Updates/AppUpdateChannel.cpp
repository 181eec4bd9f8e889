/*
 * Checks the update settings of an info document and decides which release links may be opened.
 * The configuration check gives one yes or no, so a single wrong entry fails it, whereas
 * releasePages merely skips a malformed page. Its result is the allow list for
 * allowedInformationURL, which relies on the hosts already being lower case. With an empty list no
 * link passes.
 */
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Updates/UpdateURL.h"

#include <algorithm>
#include <cctype>

namespace ZazovoruVoda::AppUpdateChannel {

namespace {

// A missing entry, a null, a 0 or the text "false" matches neither expectation, so each switch
// must be written out as a boolean.
bool booleanIs(const Json &info, const char *key, bool expected)
{
    const auto found = info.find(key);
    return found != info.end() && found->is_boolean() && found->get<bool>() == expected;
}

std::string lowercasedASCII(std::string text)
{
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Compares whole components, so "/a/../b" is caught while "/a/..b" is not.
bool hasDotDotComponent(const std::string &path)
{
    std::size_t start = 0;
    // For a path ending in "/", `start` reaches size(), where substr still validly gives an empty
    // component.
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const std::string component = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..")
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// For the page "/notes", both "/notes" and "/notes/2" fit, but "/notes-old" does not, because "-"
// follows the prefix. The size test comes first so that the index is in range.
bool pathFits(const std::string &path, const std::string &page)
{
    return path == page ||
           (path.size() > page.size() && path.compare(0, page.size(), page) == 0 && path[page.size()] == '/');
}

} // namespace

bool hasValidFeedConfiguration(const Json &info)
{
    if (!info.is_object() || info.empty())
        return false;
    const auto feed = info.find(kFeedKey);
    if (feed == info.end() || !feed->is_string())
        return false;
    const auto url = UpdateURL::parse(feed->get<std::string>());
    if (!url || url->scheme != "https" || !url->hasAuthority || url->host.empty() || url->user || url->password)
        return false;
    const auto key = info.find(kPublicKeyKey);
    if (key == info.end() || !key->is_string())
        return false;
    const auto keyBytes = Base64::decode(key->get<std::string>());
    // The length is counted after decoding, so the limit applies to key bytes and not to Base64
    // characters.
    if (!keyBytes || keyBytes->size() != kPublicKeyBytes)
        return false;
    return booleanIs(info, kAutomaticChecksKey, false) && booleanIs(info, kAutomaticUpdatingKey, false) &&
           booleanIs(info, kAllowsAutomaticUpdatesKey, false) && booleanIs(info, kVerifyBeforeExtractionKey, true) &&
           booleanIs(info, kRequireSignedFeedKey, true);
}

std::vector<AppUpdateReleasePage> releasePages(const Json &info)
{
    std::vector<AppUpdateReleasePage> pages;
    if (!info.is_object())
        return pages;
    const auto list = info.find(kReleasePagesKey);
    if (list == info.end() || !list->is_array())
        return pages;
    for (const Json &entry : *list) {
        if (!entry.is_object())
            continue;
        const auto host = entry.find("host");
        const auto path = entry.find("path");
        if (host == entry.end() || !host->is_string() || path == entry.end() || !path->is_string())
            continue;
        const std::string pagePath = path->get<std::string>();
        // An empty page path would be a prefix of everything, and pathFits would then accept any
        // path starting with "/".
        if (host->get<std::string>().empty() || pagePath.empty() || pagePath.front() != '/')
            continue;
        const auto www = entry.find("alsoWithWww");
        // Only the host is lowered; the path keeps its case for an exact comparison. A missing or
        // non-boolean "alsoWithWww" counts as false.
        pages.push_back({lowercasedASCII(host->get<std::string>()), pagePath,
                         www != entry.end() && www->is_boolean() && www->get<bool>()});
    }
    return pages;
}

std::optional<std::string> allowedInformationURL(const std::optional<std::string> &link,
                                                 const std::vector<AppUpdateReleasePage> &pages)
{
    if (!link)
        return std::nullopt;
    const auto url = UpdateURL::parse(*link);
    if (!url || url->scheme != "https" || !url->hasAuthority || url->user || url->password)
        return std::nullopt;
    // No port and an explicit 443 pass; 8443 is refused.
    if (url->port && *url->port != 443)
        return std::nullopt;
    if (url->query || url->fragment)
        return std::nullopt;
    // Refusing "%" anywhere in the link means an escaped form such as "%2e%2e" cannot pass the
    // component test, which sees only literal dots.
    if (link->find('%') != std::string::npos || hasDotDotComponent(url->path))
        return std::nullopt;
    const std::string host = lowercasedASCII(url->host);
    for (const auto &page : pages) {
        const bool hostMatches = host == page.host || (page.alsoWithWww && host == "www." + page.host);
        // The lowered host serves only the comparison; the caller gets the link's original text.
        if (hostMatches && pathFits(url->path, page.path))
            return link;
    }
    return std::nullopt;
}

} // namespace ZazovoruVoda::AppUpdateChannel
