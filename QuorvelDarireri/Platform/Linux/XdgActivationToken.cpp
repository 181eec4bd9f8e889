#include "QuorvelDarireri/Platform/Linux/XdgActivationToken.h"

#include <QCoreApplication>
#include <QTimer>

namespace QuorvelDarireri::XdgActivationToken {

namespace {

constexpr const char *kVariable = "XDG_ACTIVATION_TOKEN";

/// Removes `token` from the environment unless a window took it already, or another one replaced it.
void withdraw(const QByteArray &token)
{
    if (qgetenv(kVariable) == token)
        qunsetenv(kVariable);
}

} // namespace

bool isValid(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > kMaximumLength)
        return false;
    for (const char character : token) {
        const bool safe = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                          (character >= '0' && character <= '9') || character == '.' || character == '-' ||
                          character == '_' || character == ':' || character == '/' || character == '=' ||
                          character == '+';
        if (!safe)
            return false;
    }
    return true;
}

void offerDuring(const QByteArray &token, const std::function<void()> &deliver)
{
    if (!isValid(token)) {
        deliver();
        return;
    }
    qputenv(kVariable, token);
    deliver();
    if (QCoreApplication::instance() == nullptr) {
        withdraw(token);
        return;
    }
    // A window shown by the request may ask for the focus on the next turn (the workbench does): that request was
    // posted during `deliver`, so it runs before this turn, and this one leaves one turn more before the token
    // goes.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [token] { QTimer::singleShot(0, QCoreApplication::instance(), [token] { withdraw(token); }); });
}

} // namespace QuorvelDarireri::XdgActivationToken
