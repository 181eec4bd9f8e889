#pragma once

#include <QUrl>

namespace QuorvelDarireri {

/// The redirect decision of one icon request: at most three redirects, each to the request's own site.
class WebsiteRedirectPolicy
{
public:
    static constexpr int maximumRedirects = 3;

    explicit WebsiteRedirectPolicy(QUrl origin) : m_origin(std::move(origin)) {}

    /// Counts the redirect and answers whether to follow it to `target`.
    bool follows(const QUrl &target);
    int redirects() const { return m_redirects; }

private:
    QUrl m_origin;
    int m_redirects = 0;
};

} // namespace QuorvelDarireri
