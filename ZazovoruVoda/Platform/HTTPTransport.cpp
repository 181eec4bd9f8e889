#include "ZazovoruVoda/Platform/HTTPTransport.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>

namespace ZazovoruVoda {

namespace {

bool sameHeaderName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// The answer a blocked caller waits for, filled in on the transport's thread.
struct HTTPWaitedAnswer
{
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    HTTPResponse response;
    std::exception_ptr error;
};

} // namespace

std::optional<std::string> HTTPResponse::header(std::string_view name) const
{
    for (const auto &[key, value] : headers)
        if (sameHeaderName(key, name))
            return value;
    return std::nullopt;
}

HTTPTransportError::HTTPTransportError(Kind kind, std::string detail)
    : Error("网络请求失败。"), m_kind(kind), m_detail(std::move(detail))
{
}

HTTPResponse HTTPTransport::response(HTTPRequest request, const CancellationToken &cancellation)
{
    if (cancellation.isCancelled())
        throw CancellationError();
    auto answer = std::make_shared<HTTPWaitedAnswer>();
    Handlers handlers;
    handlers.finished = [answer](HTTPResponse response, std::exception_ptr error) {
        {
            std::lock_guard lock(answer->mutex);
            answer->response = std::move(response);
            answer->error = std::move(error);
            answer->finished = true;
        }
        answer->ended.notify_all();
    };
    std::shared_ptr<HTTPExchange> exchange = start(std::move(request), std::move(handlers));

    // The token has no way to wake this thread, so it is looked at between short waits.
    std::unique_lock lock(answer->mutex);
    bool cancelSent = false;
    while (!answer->finished) {
        answer->ended.wait_for(lock, std::chrono::milliseconds(20));
        if (!cancelSent && !answer->finished && cancellation.isCancelled()) {
            cancelSent = true;
            lock.unlock();
            exchange->cancel();
            lock.lock();
        }
    }
    if (answer->error)
        std::rethrow_exception(answer->error);
    return std::move(answer->response);
}

} // namespace ZazovoruVoda
