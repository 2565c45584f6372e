#pragma once
// Loads element files into the model's catalogue of small bodies without
// holding up the windows: each file is read on a thread of its own
// (LoadSmallBodyFiles, no Qt), and what it held is added to the state on the
// GUI thread. Loads run one after another in the order asked, so that a
// user's file read after the default set corrects the default set's
// elements and not the other way round.

#include "SmallBodyCatalog.h"
#include "SmallBodyData.h"
#include "SmallBodyFiles.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TModelState;

class TSmallBodyLoader : public QObject {
    Q_OBJECT

public:
    // What one load came to.
    struct Outcome {
        std::vector<std::string> files;            // as asked for
        SmallBodyCatalog::AddResult added;         // what the catalogue did with the bodies read
        std::vector<SmallBodyFileProblem> problems; // every bad record, and every file not read
    };
    using Done = std::function<void(const Outcome& outcome)>;

    // `state` must outlive the loader.
    explicit TSmallBodyLoader(TModelState& state, QObject* parent = nullptr);
    // Waits for a reading under way; what it read is dropped.
    ~TSmallBodyLoader() override;

    // Reads `files` after every load asked for before, adds their bodies to
    // the state, then calls `done` (on the GUI thread) and emits loaded.
    void load(std::vector<std::string> files, Done done = {});

    // While held, bodies already read wait to be added; reading goes on.
    // The first frame is drawn while held, so that the catalogue's work is
    // not done before it.
    void setHeld(bool held);
    bool held() const { return m_held; }
    // Loads asked for and not yet added.
    std::size_t pending() const { return m_jobs.size(); }

signals:
    // A load's bodies were added and its `done` called.
    void loaded();

private:
    struct Job {
        std::vector<std::string> files;
        Done done;
        std::shared_ptr<SmallBodyLoad> read; // set once the worker is through
    };

    TModelState& m_state;
    std::deque<Job> m_jobs;
    std::thread m_worker;
    bool m_reading = false;
    bool m_held = false;

    void readNext();
    void addReady();
};
