#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/WebAddress.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMaximumTemplateCharacters = 8192;
constexpr std::size_t kMaximumVariableNameCharacters = 64;
constexpr std::size_t kMaximumVariables = 16;
constexpr std::size_t kMaximumValueCharacters = 4096;
constexpr std::size_t kMaximumResolvedBytes = 131072;

// Every variable stands for this while a template is checked, so the check sees a realistic address.
constexpr std::string_view kSampleValue = "quorvel-value";
constexpr std::string_view kUnreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

const char *const kSpecialCharactersMessage = "网页地址无效，请检查地址中的换行或特殊字符。";
const char *const kIncompleteAddressMessage = "请填写完整的 http:// 或 https:// 网页地址。";
const char *const kVariableInHostMessage = "网址变量只能用于路径、查询参数或片段，不能改变网站域名。";
const char *const kUnpairedBracesMessage = "网址变量请使用成对的大括号，例如 {ID} 或 {名字}。";
const char *const kTooManyVariablesMessage = "每个网页最多使用 16 个变量。";
const char *const kResolvedTooLongMessage = "生成的网页地址过长，请缩短变量内容。";

[[noreturn]] void fail(std::string message)
{
    throw DarireriError::invalidTarget(std::move(message));
}

WebAddress checkedWebAddress(std::string_view text)
{
    auto address = WebAddress::parseWeb(text);
    if (!address)
        fail(kIncompleteAddressMessage);
    return *address;
}

std::string percentEncoded(std::string_view value)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (kUnreserved.find(c) != std::string_view::npos) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        }
    }
    return out;
}

/// The segments joined with every variable standing for the sample value.
std::string sampleAddress(const std::vector<WebURLTemplate::Segment> &segments)
{
    std::string sample;
    for (const auto &segment : segments)
        sample +=
            segment.kind == WebURLTemplate::Segment::Kind::variable ? kSampleValue : std::string_view(segment.text);
    return sample;
}

} // namespace

WebURLTemplate::WebURLTemplate(std::string_view text)
{
    std::string source = Text::trimmed(text);
    if (source.empty() || Text::containsControlOrFormatCharacter(source) ||
        Text::characterCount(source) > kMaximumTemplateCharacters)
        fail(kSpecialCharactersMessage);

    const auto separator = source.find("://");
    if (separator == std::string::npos)
        fail(kIncompleteAddressMessage);

    // Scheme, host and port: a variable there could send the filled address to another site.
    const auto siteEnd = source.find_first_of("/?#", separator + 3);
    const std::string_view site = std::string_view(source).substr(0, siteEnd);
    if (site.find_first_of("{}") != std::string_view::npos)
        fail(kVariableInHostMessage);

    std::vector<std::string> variables;
    std::vector<Segment> segments;
    std::string_view rest = source;
    while (!rest.empty()) {
        const auto open = rest.find('{');
        const std::string_view literal = rest.substr(0, open);
        if (literal.find('}') != std::string_view::npos)
            fail(kUnpairedBracesMessage);
        if (!literal.empty())
            segments.push_back({Segment::Kind::literal, std::string(literal)});
        if (open == std::string_view::npos)
            break;

        const auto close = rest.find('}', open + 1);
        if (close == std::string_view::npos)
            fail(kUnpairedBracesMessage);
        const std::string_view name = rest.substr(open + 1, close - open - 1);
        if (name.empty() || Text::characterCount(name) > kMaximumVariableNameCharacters ||
            name.find('{') != std::string_view::npos || Text::trimmed(name) != name)
            fail(kUnpairedBracesMessage);

        if (std::find(variables.begin(), variables.end(), name) == variables.end()) {
            variables.emplace_back(name);
            if (variables.size() > kMaximumVariables)
                fail(kTooManyVariablesMessage);
        }
        segments.push_back({Segment::Kind::variable, std::string(name)});
        rest.remove_prefix(close + 1);
    }

    (void)checkedWebAddress(sampleAddress(segments));

    m_source = std::move(source);
    m_variables = std::move(variables);
    m_segments = std::move(segments);
}

std::string WebURLTemplate::resolvedURL(const std::map<std::string, std::string> &values) const
{
    std::string resolved;
    for (const Segment &segment : m_segments) {
        if (segment.kind == Segment::Kind::literal) {
            resolved += segment.text;
            continue;
        }
        const auto found = values.find(segment.text);
        if (found == values.end())
            fail("请填写网址变量「" + segment.text + "」。");
        if (Text::characterCount(found->second) > kMaximumValueCharacters)
            fail("网址变量「" + segment.text + "」的内容过长。");
        resolved += percentEncoded(found->second);
    }
    if (resolved.size() > kMaximumResolvedBytes)
        fail(kResolvedTooLongMessage);
    return checkedWebAddress(resolved).text();
}

std::string WebURLTemplate::originURL() const
{
    // A constructed template passed this very check, so it cannot fail here.
    return checkedWebAddress(sampleAddress(m_segments)).origin();
}

} // namespace ZazovoruVoda
