/*
 * Turns save, find and count calls into signed HTTP requests that one worker thread sends in
 * order. The calling thread serialises the request and queues a job; WorkerLoop registers the
 * installation if it has no credentials, sends the job and moves it to mDone; Drain then runs the
 * completion on its own caller's thread. mMutex guards both queues, the flags, the pending count
 * and mCredentialChange, while mCredentials belongs to the worker once that thread has started.
 * New or dropped credentials reach the CredentialStore at the next Drain.
 */
#include "datastore/DataStore.h"

#include "datastore/Signer.h"

#include <chrono>
#include <utility>

namespace datastore {
namespace {

std::string AuthorityOf(const std::string& endpoint) {
    size_t start = endpoint.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = endpoint.find('/', start);
    return endpoint.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Request paths begin with a slash, so the endpoint must not end in one when Send joins the two.
std::string TrimSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Malformed JSON gives a discarded value instead of an exception. is_object() is false for it, so
// callers must test that before reading members.
nlohmann::json ParseOrNull(const std::string& body) {
    return nlohmann::json::parse(body, nullptr, false);
}

} // namespace

// Status 0 means that no answer arrived, and any 2xx is success. Otherwise generic values are set
// first and replaced one by one by what the body supplies: a 404 whose error object holds just the
// code "x" becomes {404, "x", "HTTP 404"}.
std::optional<StoreError> ErrorOf(const HttpResponse& response) {
    if (response.status == 0) {
        return StoreError{0, "transport", response.error.empty() ? "no answer" : response.error};
    }
    if (response.status >= 200 && response.status < 300) return std::nullopt;
    StoreError error{response.status, "http_error", "HTTP " + std::to_string(response.status)};
    nlohmann::json body = ParseOrNull(response.body);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const auto& e = body["error"];
        if (e.contains("code") && e["code"].is_string()) error.code = e["code"].get<std::string>();
        if (e.contains("message") && e["message"].is_string()) error.message = e["message"].get<std::string>();
    }
    return error;
}

DataStore::DataStore(StoreConfig config, CredentialStore* credentials, std::unique_ptr<HttpTransport> transport)
    : mConfig(std::move(config)), mCredentialStore(credentials), mTransport(std::move(transport)) {
    mConfig.endpoint = TrimSlash(mConfig.endpoint);
    mHost = AuthorityOf(mConfig.endpoint);
    if (!mTransport) mTransport = std::make_unique<CurlTransport>();
    // Loaded before the thread starts, so the worker can use mCredentials afterwards without a
    // lock.
    if (mCredentialStore != nullptr) mCredentials = mCredentialStore->Load();
    // Started last, because WorkerLoop uses the members set up above.
    mWorker = std::thread([this] { WorkerLoop(); });
}

DataStore::~DataStore() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the mutex so that the worker cannot miss it between testing its wait condition
        // and going to sleep.
        mStop = true;
    }
    mWake.notify_all();
    // Waits for a request in flight to finish, since the worker still uses the transport and the
    // queues.
    if (mWorker.joinable()) mWorker.join();
}

void DataStore::Enqueue(std::string method, std::string path, std::string body,
                        std::function<void(const HttpResponse&)> complete) {
    auto job = std::make_unique<Job>();
    job->method = std::move(method);
    job->path = std::move(path);
    job->body = std::move(body);
    job->complete = std::move(complete);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(std::move(job));
        // Counted under the same lock as the push, so Drain cannot decrement for this job before
        // it has been added.
        ++mPending;
    }
    mWake.notify_one();
}

void DataStore::Save(std::shared_ptr<StoreObject> object, SaveDone done) {
    std::string objectId = object->ObjectId();
    std::string base = "/v1/classes/" + object->ClassName() + "/objects";
    // Dumped on the calling thread, so the worker handles just the text and never touches the
    // object, which needs no lock of its own.
    std::string body = object->SaveBody().dump();
    bool isNew = objectId.empty();
    // An empty objectId means create, with POST to the collection; otherwise PUT goes to the
    // object's own path. The lambda's shared pointer keeps the object alive until the completion
    // has run.
    Enqueue(isNew ? "POST" : "PUT", isNew ? base : base + "/" + objectId, std::move(body),
            [object, done = std::move(done)](const HttpResponse& response) {
                auto error = ErrorOf(response);
                if (!error) {
                    nlohmann::json answer = ParseOrNull(response.body);
                    // A 2xx answer without a JSON object carries no objectId to take over, so it
                    // is reported as an error and the object keeps its pending changes.
                    if (!answer.is_object()) {
                        error = StoreError{response.status, "bad_response", "the store's answer is not an object"};
                    } else {
                        object->ApplySaveResult(answer);
                    }
                }
                if (done) done(error);
            });
}

void DataStore::Find(const StoreQuery& query, FindDone done) {
    // Copied because the completion runs later, when the caller's query may be gone, and each
    // found object needs its class name.
    std::string className = query.ClassName();
    Enqueue("POST", "/v1/classes/" + className + "/query", query.FindBody().dump(),
            [className, done = std::move(done)](const HttpResponse& response) {
                auto error = ErrorOf(response);
                std::vector<StoreObject> objects;
                if (!error) {
                    nlohmann::json answer = ParseOrNull(response.body);
                    if (answer.is_object() && answer.contains("results") && answer["results"].is_array()) {
                        for (const auto& item : answer["results"]) objects.emplace_back(className, item);
                    } else {
                        error = StoreError{response.status, "bad_response", "no results in the store's answer"};
                    }
                }
                // On an error the vector is empty, so done can tell "nothing found" from a failure
                // by the error alone.
                if (done) done(error, std::move(objects));
            });
}

void DataStore::Count(const StoreQuery& query, CountDone done) {
    Enqueue("POST", "/v1/classes/" + query.ClassName() + "/count", query.CountBody().dump(),
            [done = std::move(done)](const HttpResponse& response) {
                auto error = ErrorOf(response);
                int count = 0;
                if (!error) {
                    nlohmann::json answer = ParseOrNull(response.body);
                    // Accepts JSON integers only: 3 passes, while 3.5 or "3" ends as bad_response
                    // with a count of 0.
                    if (answer.is_object() && answer.contains("count") && answer["count"].is_number_integer()) {
                        count = answer["count"].get<int>();
                    } else {
                        error = StoreError{response.status, "bad_response", "no count in the store's answer"};
                    }
                }
                if (done) done(error, count);
            });
}

// Takes everything finished so far in one swap and then works without the lock. Completions may
// therefore call Save, Find or Pending without deadlocking; the requests they make are left for a
// later Drain.
void DataStore::Drain() {
    std::deque<std::unique_ptr<Job>> done;
    std::optional<std::optional<Credentials>> change;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        done.swap(mDone);
        change.swap(mCredentialChange);
    }
    // The outer optional says whether there is a change, the inner one what it is: credentials to
    // keep, or nullopt to forget them. If several changes happened since the last Drain, just the
    // latest arrives here.
    if (change && mCredentialStore != nullptr) mCredentialStore->Save(*change);
    for (auto& job : done) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Decremented before the completion runs, so a completion that asks Pending() does not
            // count its own request.
            --mPending;
        }
        job->complete(job->response);
    }
}

size_t DataStore::Pending() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPending;
}

void DataStore::WaitIdle() {
    std::unique_lock<std::mutex> lock(mMutex);
    // mBusy covers the time when a job has left mQueue but is not yet in mDone. Completions still
    // need a Drain afterwards.
    mIdle.wait(lock, [this] { return mQueue.empty() && !mBusy; });
}

// Builds, signs and performs one request on the worker. With a signer, its secret is the key and
// its id is signed and sent as a header; a null signer, used for registration, signs with the
// application key and an empty id.
HttpResponse DataStore::Send(const std::string& method, const std::string& path, const std::string& body,
                             const Credentials* signer) {
    HttpRequest request;
    request.method = method;
    request.url = mConfig.endpoint + path;
    request.body = body;
    request.timeoutMs = mConfig.timeoutMs;
    request.connectTimeoutMs = mConfig.connectTimeoutMs;

    Signer::Input input;
    input.method = method;
    input.host = mHost;
    input.path = path;
    input.body = body;
    input.timestamp = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    input.nonce = Signer::NewNonce();
    input.installationId = signer != nullptr ? signer->installationId : std::string();
    std::string signature = Signer::Sign(signer != nullptr ? signer->secret : mConfig.appKey, input);

    // Timestamp, nonce and host must be the very values that were signed, as the signature covers
    // them. Host is therefore set explicitly rather than left to the transport.
    request.headers = {
        {"Host", mHost},
        {"Content-Type", "application/json"},
        {"X-CM-Application-Key", mConfig.appKey},
        {"X-CM-Timestamp", input.timestamp},
        {"X-CM-Nonce", input.nonce},
        {"X-CM-Signature", signature},
    };
    if (signer != nullptr) request.headers.emplace_back("X-CM-Installation-Id", signer->installationId);
    return mTransport->Perform(request);
}

// Runs before each job and returns at once while credentials are held. On failure the caller's job
// ends with this response, and the next job tries to register again.
bool DataStore::EnsureRegistered(HttpResponse* failure) {
    if (mCredentials) return true;
    HttpResponse response = Send("POST", "/v1/installations", "{}", nullptr);
    if (auto error = ErrorOf(response)) {
        *failure = response;
        return false;
    }
    nlohmann::json answer = ParseOrNull(response.body);
    if (!answer.is_object() || !answer.contains("installationId") || !answer["installationId"].is_string() ||
        !answer.contains("secret") || !answer["secret"].is_string()) {
        // Status 0 makes ErrorOf report a transport error with this text. Passing on the 2xx
        // status would make the waiting job look successful.
        failure->status = 0;
        failure->error = "the store's registration answer is malformed";
        return false;
    }
    mCredentials = Credentials{answer["installationId"].get<std::string>(), answer["secret"].get<std::string>()};
    // The lock is for mCredentialChange, which Drain swaps out on another thread.
    std::lock_guard<std::mutex> lock(mMutex);
    mCredentialChange = mCredentials;
    return true;
}

void DataStore::WorkerLoop() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // The predicate is tested before sleeping, so a job queued while the worker was busy
            // is picked up without a new notification.
            mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
            if (mStop) return;
            job = std::move(mQueue.front());
            mQueue.pop_front();
            // Set in the same locked section as the pop; otherwise WaitIdle could see an empty
            // queue and return while this job is still to be sent.
            mBusy = true;
        }
        HttpResponse failure;
        if (EnsureRegistered(&failure)) {
            job->response = Send(job->method, job->path, job->body, &*mCredentials);
            auto error = ErrorOf(job->response);
            // The job that hit this still completes with the error; it is not sent again.
            if (error && error->code == "unknown_installation") {
                // The store no longer knows us (it was reset): register afresh on the next request.
                mCredentials.reset();
                std::lock_guard<std::mutex> lock(mMutex);
                // An engaged outer optional holding an empty inner one tells Drain to forget the
                // stored credentials. Assigning std::nullopt would instead mean "no change".
                mCredentialChange = std::optional<Credentials>();
            }
        } else {
            job->response = failure;
        }
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Stored before mBusy is cleared, under one lock, so that once WaitIdle returns the
            // next Drain finds this job.
            mDone.push_back(std::move(job));
            mBusy = false;
        }
        mIdle.notify_all();
    }
}

} // namespace datastore
