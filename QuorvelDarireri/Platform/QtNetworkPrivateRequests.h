#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;
class QObject;

namespace QuorvelDarireri {

/// What the program's HTTP transport and the website icon lookup share: requests that carry no cookie, no cached
/// answer and no stored credential, and an access manager that keeps none of them either.
namespace QtNetworkPrivateRequests {

/// An access manager without cookie jar contents or cache, which answers no authentication request: a server that
/// asks for credentials gets its own answer back. With `manualRedirects` no redirection is followed.
QNetworkAccessManager *makeAccessManager(QObject *parent, bool manualRedirects);

/// A request for `url` that loads from the network only and saves, sends and reuses nothing.
QNetworkRequest request(const QUrl &url);

} // namespace QtNetworkPrivateRequests

} // namespace QuorvelDarireri
