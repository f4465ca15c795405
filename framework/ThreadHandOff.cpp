/*
 * A call becomes a shared request that is both queued to the receiver's event loop and listed in
 * FPending, where Cancel can find it. The caller sleeps on the request's own condition until the
 * receiver marks it done or Cancel marks it cancelled. FSection and a request's Section are never
 * held together.
 */
#include "ThreadHandOff.h"

#include <condition_variable>
#include <exception>

// One call waiting for the receiver's thread.
struct TThreadHandOff::TRequest
{
    std::function<void()> Method;
    std::mutex Section;
    std::condition_variable Wake;
    bool Done = false;
    bool Cancelled = false;
    std::exception_ptr Error;
};

void TThreadHandOff::Call(QObject *Receiver, const std::function<void()> &Method)
{
    // Shared, because after a cancel the queued lambda can outlive this call.
    auto request = std::make_shared<TRequest>();
    request->Method = Method;
    {
        std::lock_guard<std::mutex> lock(FSection);
        // Checked and listed under one lock, so a concurrent Cancel either is seen here or finds
        // the request.
        if (FCancelled)
            return;
        FPending.push_back(request);
    }
    QMetaObject::invokeMethod(
        Receiver,
        [request]() {
            {
                // Released before Method runs, so Cancel can end the wait even while Method is
                // running.
                std::lock_guard<std::mutex> lock(request->Section);
                if (request->Cancelled)
                    return;
            }
            std::exception_ptr error;
            try {
                request->Method();
            } catch (...) {
                // Kept for the waiting caller, so that it does not escape into the receiver's
                // event loop.
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(request->Section);
            request->Error = error;
            request->Done = true;
            request->Wake.notify_all();
        },
        Qt::QueuedConnection);
    {
        std::unique_lock<std::mutex> lock(request->Section);
        // The condition also covers a wake that came before the wait began.
        request->Wake.wait(lock, [&] { return request->Done || request->Cancelled; });
    }
    {
        std::lock_guard<std::mutex> lock(FSection);
        std::erase(FPending, request);
    }
    if (request->Done && request->Error)
        std::rethrow_exception(request->Error);
}

void TThreadHandOff::Cancel()
{
    std::vector<std::shared_ptr<TRequest>> pending;
    {
        std::lock_guard<std::mutex> lock(FSection);
        FCancelled = true;
        pending.swap(FPending);
    }
    for (const auto &request : pending) {
        std::lock_guard<std::mutex> lock(request->Section);
        request->Cancelled = true;
        request->Wake.notify_all();
    }
}

bool TThreadHandOff::Cancelled() const
{
    std::lock_guard<std::mutex> lock(FSection);
    return FCancelled;
}

bool TThreadHandOff::Pending() const
{
    std::lock_guard<std::mutex> lock(FSection);
    return !FPending.empty();
}
