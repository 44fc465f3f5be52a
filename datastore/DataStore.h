#pragma once

#include "datastore/HttpTransport.h"
#include "datastore/StoreObject.h"
#include "datastore/StoreQuery.h"
#include "datastore/StoreTypes.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace datastore {

// Keeps the installation's credentials somewhere lasting. Called on the thread that calls Drain.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual std::optional<Credentials> Load() = 0;
    virtual void Save(const std::optional<Credentials>& credentials) = 0;  // nullopt forgets them
};

// The client of the data store. Requests run one after another on a worker thread; their
// completions run on the caller's thread inside Drain(), which the game calls once per frame.
// Every request ends in exactly one completion, with an error when anything went wrong; nothing
// is retried. The first request of an installation without credentials registers it first.
class DataStore {
public:
    using SaveDone = std::function<void(const std::optional<StoreError>& error)>;
    using FindDone = std::function<void(const std::optional<StoreError>& error, std::vector<StoreObject> objects)>;
    using CountDone = std::function<void(const std::optional<StoreError>& error, int count)>;

    // transport may be null for the real libcurl one. credentials must outlive the client.
    DataStore(StoreConfig config, CredentialStore* credentials, std::unique_ptr<HttpTransport> transport = nullptr);
    ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // Creates the object, or updates its changed columns when it has an objectId. On success the
    // object takes the store's objectId and dates. The object is shared so it lives until then.
    void Save(std::shared_ptr<StoreObject> object, SaveDone done);
    void Find(const StoreQuery& query, FindDone done);
    void Count(const StoreQuery& query, CountDone done);

    // Runs the completions of finished requests, in the order the requests were made.
    void Drain();
    // Requests made and not yet completed by Drain.
    size_t Pending() const;
    // Blocks until every request made so far has finished on the worker (tests and shutdown).
    void WaitIdle();

private:
    struct Job {
        std::string method;
        std::string path;
        std::string body;
        std::function<void(const HttpResponse&)> complete;
        HttpResponse response;
    };

    void Enqueue(std::string method, std::string path, std::string body, std::function<void(const HttpResponse&)> complete);
    void WorkerLoop();
    HttpResponse Send(const std::string& method, const std::string& path, const std::string& body,
                      const Credentials* signer);
    bool EnsureRegistered(HttpResponse* failure);

    StoreConfig mConfig;
    std::string mHost;  // authority part of the endpoint, sent as the Host header
    CredentialStore* mCredentialStore;
    std::unique_ptr<HttpTransport> mTransport;

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<std::unique_ptr<Job>> mQueue;
    std::deque<std::unique_ptr<Job>> mDone;
    bool mBusy = false;
    bool mStop = false;
    size_t mPending = 0;

    // Worker-side copy of the credentials; changes travel to the main thread through mCredentialChange.
    std::optional<Credentials> mCredentials;
    std::optional<std::optional<Credentials>> mCredentialChange;

    std::thread mWorker;
};

// Turns a response into an error when it is not a success, with the store's code and message.
std::optional<StoreError> ErrorOf(const HttpResponse& response);

} // namespace datastore
