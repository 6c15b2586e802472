#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace concordix {

// Work of a session that takes longer than a frame (a study, a laboratory,
// the analyses of a run), done once for everyone who asks for the same: a
// finished job is kept and given again; a job under way is shared by
// everyone who follows it, and stops as soon as nobody does. Each job runs
// in steps on a thread of its own.

// Called after each step of a job with everything done so far; the last call
// holds the whole result. Called on the job's thread, or at once on the
// caller's when the job is kept; it must not call the keeper nor the follower.
template <class Result> using JobStep = std::function<void(const Result& doneSoFar)>;

template <class Request, class Result> struct SharedJob {
    SharedJob(Request request, std::int64_t total) : request(std::move(request)), total(total) {}

    // Gives every follower what is done so far; last: the whole result.
    void publish(const Result& part, bool last) {
        std::lock_guard calling(stepping);
        {
            std::lock_guard lock(mutex);
            soFar = part;
            finished = last;
        }
        // The followers change only with stepping held.
        for (const auto& [id, step] : followers) {
            if (step) step(part);
        }
    }

    const Request request;
    // What the job counts its progress in (samples, random orders), and how
    // many are done, within a step too.
    const std::int64_t total;
    std::atomic<std::int64_t> done{0};
    std::stop_source stop;
    // Held while the followers' steps are called: a follower that cancels
    // waits for the call under way, and is called no more.
    std::mutex stepping;
    // Guards what follows; changed only with stepping held too.
    std::mutex mutex;
    std::optional<Result> soFar;
    bool finished = false;
    // Every follower, by its number; a follower may have no step.
    std::map<std::uint64_t, JobStep<Result>> followers;
    std::uint64_t lastFollower = 0;
    // Its thread has nothing more to do.
    std::atomic<bool> ended{false};
};

// One party that waits for a job. Not shared between threads.
template <class Request, class Result> class JobFollower {
  public:
    using Job = SharedJob<Request, Result>;

    JobFollower() = default;
    JobFollower(std::shared_ptr<Job> job, std::uint64_t id) : m_job(std::move(job)), m_id(id) {}
    JobFollower(JobFollower&& other) noexcept : m_job(std::move(other.m_job)), m_id(other.m_id) {}
    JobFollower& operator=(JobFollower&& other) noexcept {
        if (this != &other) {
            cancel();
            m_job = std::move(other.m_job);
            m_id = other.m_id;
        }
        return *this;
    }
    // Cancels.
    ~JobFollower() { cancel(); }

    // Until cancelled: a follower made by SharedJobs::follow.
    bool following() const { return m_job != nullptr; }
    std::int64_t total() const { return m_job ? m_job->total : 0; }
    // Rises as the work is done, within a step too; total once finished.
    std::int64_t done() const { return m_job ? m_job->done.load() : 0; }
    // Stops following: no step is called any more once this returns, and the
    // job stops when nobody else follows it.
    void cancel() {
        const std::shared_ptr<Job> job = std::move(m_job);
        if (!job) return;
        std::scoped_lock lock(job->stepping, job->mutex);
        job->followers.erase(m_id);
        if (job->followers.empty() && !job->finished) job->stop.request_stop();
    }

  private:
    std::shared_ptr<Job> m_job;
    std::uint64_t m_id = 0;
};

// The jobs of one kind: the last keep finished are kept.
template <class Request, class Result> class SharedJobs {
  public:
    using Job = SharedJob<Request, Result>;
    using Follower = JobFollower<Request, Result>;
    // Whether two requests ask for the same result.
    using Same = std::function<bool(const Request&, const Request&)>;
    // Does job's request, giving each step to job.publish and counting
    // job.done, until job.stop says to stop; returns whether it finished.
    using Work = std::function<bool(Job& job)>;

    SharedJobs(Same same, Work work, std::size_t keep)
        : m_same(std::move(same)), m_work(std::move(work)), m_keep(keep) {}
    // Stops every job under way and waits for it.
    ~SharedJobs() {
        std::list<Running> running;
        {
            std::lock_guard lock(m_mutex);
            running.swap(m_running);
        }
        for (Running& job : running) job.job->stop.request_stop();
        // The threads are joined as running goes, outside the lock that a
        // finishing job takes to be kept.
    }
    SharedJobs(const SharedJobs&) = delete;
    SharedJobs& operator=(const SharedJobs&) = delete;

    // The finished result of request, when one is kept.
    std::optional<Result> finished(const Request& request) {
        std::lock_guard lock(m_mutex);
        // One whose last step is done may not be among the kept ones yet.
        for (const std::shared_ptr<Job>& found : jobsOf(request)) {
            std::lock_guard jobLock(found->mutex);
            if (found->finished) return found->soFar;
        }
        return std::nullopt;
    }

    // Follows the job of request: the one kept or under way, or a new one of
    // total units. step, when given, is called after each step from now on;
    // for a job kept, once before this returns.
    Follower follow(const Request& request, std::int64_t total, JobStep<Result> step = {}) {
        std::shared_ptr<Job> followed;
        std::uint64_t id = 0;
        std::optional<Result> whole;
        {
            std::lock_guard lock(m_mutex);
            dropEnded();
            for (const std::shared_ptr<Job>& candidate : jobsOf(request)) {
                std::scoped_lock jobLock(candidate->stepping, candidate->mutex);
                // One that nobody followed any more is stopping.
                if (!candidate->finished && candidate->stop.stop_requested()) continue;
                followed = candidate;
                id = ++followed->lastFollower;
                followed->followers.emplace(id, step);
                if (followed->finished) whole = followed->soFar;
                break;
            }
            if (!followed) {
                followed = std::make_shared<Job>(request, total);
                // Followed before its thread starts, so that it does not stop at once.
                id = ++followed->lastFollower;
                followed->followers.emplace(id, step);
                m_running.push_back({followed, std::jthread([this, followed] { run(followed); })});
            }
        }
        // Its last step came before this follower: it gets it now.
        if (whole && step) step(*whole);
        return {followed, id};
    }

  private:
    struct Running {
        std::shared_ptr<Job> job;
        std::jthread thread;
    };

    // The kept jobs, then those under way, of request.
    std::vector<std::shared_ptr<Job>> jobsOf(const Request& request) const {
        std::vector<std::shared_ptr<Job>> found;
        for (const std::shared_ptr<Job>& kept : m_kept) {
            if (m_same(kept->request, request)) found.push_back(kept);
        }
        for (const Running& running : m_running) {
            if (m_same(running.job->request, request)) found.push_back(running.job);
        }
        return found;
    }

    void run(const std::shared_ptr<Job>& job) {
        if (m_work(*job)) {
            std::lock_guard lock(m_mutex);
            m_kept.push_back(job);
            if (m_kept.size() > m_keep) m_kept.pop_front();
        }
        job->ended = true;
    }

    // Joins the threads of jobs that ended: an ended job no longer takes m_mutex.
    void dropEnded() {
        m_running.remove_if([](const Running& running) { return running.job->ended.load(); });
    }

    const Same m_same;
    const Work m_work;
    const std::size_t m_keep;
    std::mutex m_mutex;
    // The newest last.
    std::deque<std::shared_ptr<Job>> m_kept;
    std::list<Running> m_running;
};

} // namespace concordix
