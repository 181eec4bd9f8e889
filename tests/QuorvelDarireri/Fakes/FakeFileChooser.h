#pragma once

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace QuorvelDarireriTests {

/// Answers the launcher settings' dialogs in the user's place: records each request and keeps its completion
/// until the test answers (or answers at once with `immediateAnswer`).
class FakeFileChooser : public QuorvelDarireri::FileChooser
{
public:
    void open(const Request &request, QWidget *parent, Completion completion) override
    {
        requests.push_back(request);
        parents.push_back(parent);
        if (immediateAnswer) {
            completion(*immediateAnswer);
            return;
        }
        pending = std::move(completion);
    }

    void cancel() override
    {
        ++cancelCalls;
        pending = nullptr;
    }

    bool isOpen() const { return static_cast<bool>(pending); }

    /// The user confirms `paths` (none: the user cancelled) in the open dialog.
    void answer(std::optional<QStringList> paths)
    {
        Completion completion = std::move(pending);
        pending = nullptr;
        if (completion)
            completion(std::move(paths));
    }

    /// Answers every later request at once with this.
    std::optional<std::optional<QStringList>> immediateAnswer;
    std::vector<Request> requests;
    std::vector<QPointer<QWidget>> parents;
    int cancelCalls = 0;
    Completion pending;
};

} // namespace QuorvelDarireriTests
