#include "QuorvelDarireri/Platform/QtNetworkPrivateRequests.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace QuorvelDarireri::QtNetworkPrivateRequests {

namespace {

/// A jar that keeps nothing and offers nothing.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

QNetworkAccessManager *makeAccessManager(QObject *parent, bool manualRedirects)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setCookieJar(new NoCookieJar(manager));
    manager->setCache(nullptr);
    if (manualRedirects)
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QObject::connect(manager, &QNetworkAccessManager::authenticationRequired, manager,
                     [](QNetworkReply *, QAuthenticator *) {});
    QObject::connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, manager,
                     [](const QNetworkProxy &, QAuthenticator *) {});
    return manager;
}

QNetworkRequest request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return request;
}

} // namespace QuorvelDarireri::QtNetworkPrivateRequests
