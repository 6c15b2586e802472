#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <future>
#include <memory>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace concordix::python {

// How often a study under way lets Python run its signal handlers: Ctrl+C
// stops it within this and the time the study takes to notice its stop.
inline constexpr std::chrono::milliseconds SignalPollInterval{50};

// Runs study(stop_token), which gives an optional result (none once
// stopped), on a thread of its own with the GIL released, so that other
// Python threads run meanwhile. Every SignalPollInterval the waiting thread
// takes the GIL back to run the signal handlers; when one raises (Ctrl+C's
// KeyboardInterrupt), the study is stopped and that exception is raised at
// once: the study must own what it reads (it is taken by value), since its
// threads, each in the middle of a sample, may end a little later, and a
// thousand of them take longer to end than the user waits. An exception of
// the study itself is raised as pybind11 translates it.
template <typename Study>
auto RunInterruptibly(Study study) ->
    typename std::invoke_result_t<Study, std::stop_token>::value_type {
    namespace py = pybind11;
    std::stop_source stop;
    bool interrupted = false;
    using Outcome = std::invoke_result_t<Study, std::stop_token>;
    auto done = std::make_shared<std::future<Outcome>>();
    {
        py::gil_scoped_release release;
        *done = std::async(std::launch::async, std::move(study), stop.get_token());
        while (done->wait_for(SignalPollInterval) != std::future_status::ready) {
            py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                stop.request_stop();
                // Its end is waited for out of the caller's way.
                std::thread([done] { done->wait(); }).detach();
                break;
            }
        }
    }
    // The handler's exception is still set: raised now, with the GIL held.
    if (interrupted) throw py::error_already_set();
    // Never stopped but by a signal: the result is there.
    return *done->get();
}

} // namespace concordix::python
