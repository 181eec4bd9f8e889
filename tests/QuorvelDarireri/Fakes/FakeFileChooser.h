#pragma once

#include "QuorvelDarireri/Platform/FileChooser.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireriTests {

/// Answers the launcher settings' dialogs in the user's place: records each request and keeps its completion
/// until the test answers (or answers at once with `immediateAnswer`). The model owns the chooser, so what the
/// test reads and answers lives in a `State` the test keeps.
class FakeFileChooser : public QuorvelDarireri::FileChooser
{
public:
    struct State
    {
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
        /// The open dialog's completion, held until the test answers.
        Completion pending;
    };

    explicit FakeFileChooser(std::shared_ptr<State> state = std::make_shared<State>()) : m_state(std::move(state)) {}

    void open(const Request &request, QWidget *parent, Completion completion) override
    {
        m_state->requests.push_back(request);
        m_state->parents.push_back(parent);
        if (m_state->immediateAnswer) {
            completion(*m_state->immediateAnswer);
            return;
        }
        m_state->pending = std::move(completion);
    }

    void cancel() override
    {
        ++m_state->cancelCalls;
        m_state->pending = nullptr;
    }

    const std::shared_ptr<State> &state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

/// Makes `FakeFileChooser`s over the one `State` it was given (each a fresh one without), counting what it made.
class FakeFileChoosers : public QuorvelDarireri::FileChooserMaking
{
public:
    explicit FakeFileChoosers(std::shared_ptr<FakeFileChooser::State> state = nullptr) : m_state(std::move(state)) {}

    std::unique_ptr<QuorvelDarireri::FileChooser> makeFileChooser() override
    {
        ++made;
        return std::make_unique<FakeFileChooser>(m_state ? m_state : std::make_shared<FakeFileChooser::State>());
    }

    int made = 0;

private:
    std::shared_ptr<FakeFileChooser::State> m_state;
};

} // namespace QuorvelDarireriTests
