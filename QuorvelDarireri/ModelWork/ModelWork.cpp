/*
 * Pairs a busy flag with a counter: begin and drop both raise the counter, so a number handed out
 * earlier stops matching and its answer takes the late path.
 */
#include "QuorvelDarireri/ModelWork/ModelWork.h"

namespace QuorvelDarireri {

ModelWork::ModelWork(QObject &model, std::shared_ptr<ZazovoruVoda::SerialExecutor> executor)
    : m_model(&model), m_executor(executor ? std::move(executor) : newExecutor())
{
}

std::shared_ptr<ZazovoruVoda::SerialExecutor> ModelWork::newExecutor(const ExecutorMaker &maker)
{
    // A maker that returns null falls through to the default, so the constructor always ends up
    // with an executor.
    if (maker)
        if (std::shared_ptr<ZazovoruVoda::SerialExecutor> made = maker())
            return made;
    return std::make_shared<ZazovoruVoda::SerialExecutor>();
}

std::shared_ptr<ZazovoruVoda::ParallelExecutor>
ModelWork::newWorkers(std::shared_ptr<ZazovoruVoda::ParallelExecutor> given, std::size_t maximumWorkers)
{
    if (given)
        return given;
    return std::make_shared<ZazovoruVoda::ParallelExecutor>(maximumWorkers);
}

ModelWork::Generation ModelWork::begin()
{
    m_busy = true;
    return ++m_generation;
}

void ModelWork::drop()
{
    // With generation 3 running, this makes 4 current without handing it out, so the answer tagged
    // 3 is late.
    ++m_generation;
    m_busy = false;
}

} // namespace QuorvelDarireri
