#pragma once

#include <atomic>
#include <memory>

// Set by whoever asked for a request once its answer is no longer wanted (a newer request of
// its kind has overtaken it). A whole-list read asks for no further page once it is set; the
// pages already asked for finish, as nothing is aborted. Read on the request pool, set on the
// GUI thread.
class RequestStop
{
public:
    RequestStop()
        : m_flag(std::make_shared<std::atomic_bool>(false))
    {}

    void stop() const { m_flag->store(true); }
    bool stopped() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};
