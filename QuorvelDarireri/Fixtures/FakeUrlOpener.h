#pragma once

#include "QuorvelDarireri/Platform/UrlOpening.h"

#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// Records the URLs handed to the desktop in its place and answers `accepts` for each. With `laterAnswer` set, a
/// URL handed on with an answer wanted is taken at once and answered `laterAnswer` on a later turn of the event
/// loop, as the desktop's opener answers once its handler has exited; with `holdsAnswers` too, it is answered only
/// when `releaseAnswers` is called.
class FakeUrlOpener : public UrlOpening
{
public:
    bool open(const QUrl &url) override
    {
        opened.push_back(url);
        return accepts;
    }

    void openThen(const QUrl &url, Answer answered) override
    {
        if (!laterAnswer) {
            UrlOpening::openThen(url, std::move(answered));
            return;
        }
        opened.push_back(url);
        if (holdsAnswers) {
            held.push_back([answered = std::move(answered), answer = *laterAnswer] {
                if (answered)
                    answered(answer);
            });
            return;
        }
        QTimer::singleShot(0, [answered = std::move(answered), answer = *laterAnswer] {
            if (answered)
                answered(answer);
        });
    }

    /// Answers every held URL, in order.
    void releaseAnswers()
    {
        const std::vector<std::function<void()>> answers = std::move(held);
        held.clear();
        for (const auto &answer : answers)
            answer();
    }

    std::vector<QUrl> opened;
    bool accepts = true;
    std::optional<bool> laterAnswer;
    bool holdsAnswers = false;
    std::vector<std::function<void()>> held;
};

} // namespace QuorvelDarireri
