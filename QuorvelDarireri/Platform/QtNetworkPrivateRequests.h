#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QNetworkRequest>
#include <QUrl>
#include <chrono>
#include <mutex>
#include <optional>

class QNetworkAccessManager;
class QObject;

namespace QuorvelDarireri {

/// What the application's own HTTP transports (weather, usage) share: requests that carry no cookie, no cached
/// answer and no stored credential, and an access manager that keeps none of them either.
namespace QtNetworkPrivateRequests {

/// An access manager without cookie jar contents or cache, which answers no authentication request: a server that
/// asks for credentials gets its own answer back. With `manualRedirects` no redirection is followed.
QNetworkAccessManager *makeAccessManager(QObject *parent, bool manualRedirects);

/// A request for `url` that loads from the network only and saves, sends and reuses nothing.
QNetworkRequest request(const QUrl &url);

/// Points `url` at the test origin, keeping the host the caller named for the Host header. False when the origin is
/// not this machine's loopback address: a test origin never leads anywhere else.
bool redirectToLoopback(QUrl &url, const QUrl &origin);

/// Waits on the network thread's answer to `exchange` (its `mutex`, `ended` and `finished`), calling `cancel` once
/// when `cancellation` is set before the answer came.
template <class Exchange, class Cancel>
void waitForAnswer(Exchange &exchange, const ZazovoruVoda::CancellationToken &cancellation, Cancel cancel)
{
    std::unique_lock lock(exchange.mutex);
    bool cancelSent = false;
    while (!exchange.finished) {
        exchange.ended.wait_for(lock, std::chrono::milliseconds(20));
        if (!cancelSent && !exchange.finished && cancellation.isCancelled()) {
            cancelSent = true;
            cancel();
        }
    }
}

} // namespace QtNetworkPrivateRequests

} // namespace QuorvelDarireri
