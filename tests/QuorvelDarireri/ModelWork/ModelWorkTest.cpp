// A model's work over a hand-stepped executor: the job runs when the test steps it, its answer on the next turn of
// the event loop.
#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::SerialExecutor;

namespace ModelWorkTestCases {

namespace {

/// A model owning its work, recording what reached it.
class RecordingModel : public QObject
{
public:
    explicit RecordingModel(std::shared_ptr<SerialExecutor> executor) : work(*this, std::move(executor)) {}

    /// Starts an operation whose job answers `answer`; a current answer ends the operation.
    ModelWork::Generation start(std::string answer)
    {
        const ModelWork::Generation generation = work.begin();
        work.run(
            generation, [answer] { return answer; },
            [this](std::string result) {
                answers.push_back(std::move(result));
                work.finish();
            },
            [this] { ++lateAnswers; });
        return generation;
    }

    ModelWork work;
    std::vector<std::string> answers;
    int lateAnswers = 0;
};

struct Stepped
{
    std::shared_ptr<SerialExecutor> executor = std::make_shared<SerialExecutor>(SerialExecutor::ManualStepping{});

    /// Runs the queued jobs and delivers their answers.
    void settle()
    {
        executor->runUntilIdle();
        QCoreApplication::sendPostedEvents(QCoreApplication::instance());
    }
};

} // namespace

TEST(ModelWork, AnAnswerReachesOnlyTheGenerationThatAskedForIt)
{
    enum class Between { nothing, drop, secondOperation };
    struct Case
    {
        const char *name;
        Between between;
        std::vector<std::string> expectedAnswers;
        int expectedLate;
        bool expectedBusy;
    };
    const Case cases[] = {
        {"an answer with nothing in between is taken and ends the operation", Between::nothing, {"first"}, 0, false},
        {"a drop (a lock) makes the answer late and leaves the model idle", Between::drop, {}, 1, false},
        {"a newer operation takes its own answer; the older one is late",
         Between::secondOperation,
         {"second"},
         1,
         false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Stepped stepped;
        RecordingModel model(stepped.executor);
        model.start("first");
        EXPECT_TRUE(model.work.busy());
        if (row.between == Between::drop)
            model.work.drop();
        if (row.between == Between::secondOperation)
            model.start("second");
        // The answer waits for the job, and the job for its executor.
        EXPECT_TRUE(model.answers.empty());
        stepped.settle();
        EXPECT_EQ(model.answers, row.expectedAnswers);
        EXPECT_EQ(model.lateAnswers, row.expectedLate);
        EXPECT_EQ(model.work.busy(), row.expectedBusy);
    }
}

TEST(ModelWork, ALateAnswerNeverEndsTheNewerOperation)
{
    Stepped stepped;
    RecordingModel model(stepped.executor);
    model.start("first");
    model.start("second");

    // Only the first job has run: its answer is late and the second operation is still under way.
    ASSERT_TRUE(stepped.executor->runNext());
    QCoreApplication::sendPostedEvents(QCoreApplication::instance());
    EXPECT_EQ(model.lateAnswers, 1);
    EXPECT_TRUE(model.answers.empty());
    EXPECT_TRUE(model.work.busy());

    stepped.settle();
    EXPECT_EQ(model.answers, std::vector<std::string>{"second"});
    EXPECT_FALSE(model.work.busy());
}

TEST(ModelWork, AnAnswerFindingItsModelDestroyedGoesNowhere)
{
    enum class Destroyed { beforeTheJobRuns, afterTheJobRanBeforeTheAnswer };
    for (const Destroyed when : {Destroyed::beforeTheJobRuns, Destroyed::afterTheJobRanBeforeTheAnswer}) {
        SCOPED_TRACE(int(when));
        Stepped stepped;
        auto answers = std::make_shared<int>(0);
        auto jobs = std::make_shared<int>(0);
        {
            QObject model;
            ModelWork work(model, stepped.executor);
            work.run(
                work.begin(), [jobs] { return ++*jobs; }, [answers](int) { ++*answers; }, [answers] { ++*answers; });
            if (when == Destroyed::afterTheJobRanBeforeTheAnswer)
                stepped.executor->runUntilIdle();
        }
        stepped.settle();
        // The job always runs (the executor outlives the model); its answer reaches neither handler.
        EXPECT_EQ(*jobs, 1);
        EXPECT_EQ(*answers, 0);
    }
}

TEST(ModelWork, OwnExecutorRunsTheJobOffTheGuiThreadAndAnswersOnIt)
{
    QObject model;
    ModelWork work(model);
    QEventLoop loop;
    QThread *jobThread = nullptr;
    QThread *answerThread = nullptr;
    work.run(
        work.begin(), [] { return QThread::currentThread(); },
        [&](QThread *thread) {
            jobThread = thread;
            answerThread = QThread::currentThread();
            loop.quit();
        },
        [] {});
    // Bounded only against a hang.
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_NE(answerThread, nullptr);
    EXPECT_EQ(answerThread, QCoreApplication::instance()->thread());
    EXPECT_NE(jobThread, answerThread);
}

TEST(ModelWork, PostRunsOnTheGuiThreadOnlyWhileTheModelLives)
{
    auto runs = std::make_shared<int>(0);
    auto model = std::make_unique<QObject>();
    ModelWork::post(QPointer<QObject>(model.get()), [runs](QObject &) { ++*runs; });
    EXPECT_EQ(*runs, 0);
    QCoreApplication::sendPostedEvents(QCoreApplication::instance());
    EXPECT_EQ(*runs, 1);

    ModelWork::post(QPointer<QObject>(model.get()), [runs](QObject &) { ++*runs; });
    model.reset();
    QCoreApplication::sendPostedEvents(QCoreApplication::instance());
    EXPECT_EQ(*runs, 1);
}

} // namespace ModelWorkTestCases
