#include "SmallBodyLoader.h"

#include "ModelState.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

TSmallBodyLoader::TSmallBodyLoader(TModelState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
}

TSmallBodyLoader::~TSmallBodyLoader()
{
    // The worker's last act is to post its result to this object, which is
    // still whole here; QObject's destructor then drops the posted call.
    if (m_worker.joinable())
        m_worker.join();
}

void TSmallBodyLoader::load(std::vector<std::string> files, Done done)
{
    m_jobs.push_back({std::move(files), std::move(done), nullptr});
    readNext();
}

void TSmallBodyLoader::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    addReady();
}

void TSmallBodyLoader::readNext()
{
    if (m_reading)
        return;
    const auto next = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Job& job) { return !job.read; });
    if (next == m_jobs.end())
        return;
    if (m_worker.joinable())
        m_worker.join(); // through already: it posted its result before ending
    m_reading = true;
    m_worker = std::thread([this, files = next->files] {
        auto read = std::make_shared<SmallBodyLoad>(LoadSmallBodyFiles(files));
        QMetaObject::invokeMethod(
            this,
            [this, read] {
                m_reading = false;
                const auto job = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return !j.read; });
                if (job != m_jobs.end())
                    job->read = read;
                readNext();
                addReady();
            },
            Qt::QueuedConnection);
    });
}

void TSmallBodyLoader::addReady()
{
    while (!m_held && !m_jobs.empty() && m_jobs.front().read) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        Outcome outcome;
        outcome.files = std::move(job.files);
        outcome.problems = std::move(job.read->problems);
        outcome.added = m_state.AddSmallBodies(std::move(job.read->bodies));
        if (job.done)
            job.done(outcome);
        emit loaded();
    }
}
