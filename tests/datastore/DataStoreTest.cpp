/*
 * Drives the store client against a scripted transport and an in-memory credential store, so no
 * network or file is touched. A test lists the answers in the order the requests will go out,
 * queues calls on the store, waits until it is idle and then drains it, which is when the
 * completions run. Afterwards it inspects the recorded requests and the stored credentials. If a
 * test starts without credentials, the first answer is used up by the registration that precedes
 * its own request.
 */
#include "datastore/DataStore.h"
#include "datastore/Signer.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace datastore;

namespace {

// Answers from a script and records what was asked, so tests see the requests in order.
class ScriptedTransport final : public HttpTransport {
public:
    // Keeps the request as sent, plus its headers as a map for lookup by name.
    struct Seen {
        HttpRequest request;
        std::map<std::string, std::string> headers;
    };

    // Takes answers strictly from the front, one per request, whatever was asked. The lock covers
    // the script and the record together, so request n always pairs with answer n.
    HttpResponse Perform(const HttpRequest& request) override {
        std::lock_guard<std::mutex> lock(mutex);
        Seen s{request, {}};
        for (const auto& [k, v] : request.headers) s.headers[k] = v;
        seen.push_back(s);
        // Status 0 is how a transport reports that no HTTP answer came. A test that scripts too
        // few answers thus sees a transport error instead of a hang.
        if (answers.empty()) return HttpResponse{0, "", "no scripted answer"};
        HttpResponse r = answers.front();
        answers.erase(answers.begin());
        return r;
    }

    std::mutex mutex;
    std::vector<HttpResponse> answers;
    std::vector<Seen> seen;
};

class MemoryCredentials final : public CredentialStore {
public:
    std::optional<Credentials> Load() override { return stored; }
    // An empty optional is a valid value here and erases the identity. The counter also goes up
    // for that, so it counts writes, not registrations.
    void Save(const std::optional<Credentials>& c) override {
        stored = c;
        ++saves;
    }
    std::optional<Credentials> stored;
    int saves = 0;
};

const HttpResponse kRegistered{201, R"({"installationId":"INST000000000000000000001","secret":"s3cret"})", ""};

// Member order matters: the store holds a pointer to creds, so creds is declared first and
// destroyed last. The transport pointer is only borrowed, since the store owns the object, and is
// valid as long as the store lives.
struct Fixture {
    MemoryCredentials creds;
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<DataStore> store;

    explicit Fixture(std::vector<HttpResponse> answers, std::optional<Credentials> initial = std::nullopt) {
        creds.stored = initial;
        auto t = std::make_unique<ScriptedTransport>();
        t->answers = std::move(answers);
        // Taken before the move below, after which t is empty.
        transport = t.get();
        // The base address ends in a slash, yet the expected URLs have a single one before v1, so
        // the client has to join the two without doubling it.
        store = std::make_unique<DataStore>(StoreConfig{"http://127.0.0.1:8750/", "appkey", 1000, 1000}, &creds,
                                            std::move(t));
    }
    // Both steps are needed, in this order: draining before the store is idle could miss a
    // completion that isn't ready yet.
    void Finish() {
        store->WaitIdle();
        store->Drain();
    }
};

} // namespace

// Both counts are queued before an identity exists, yet a single registration must serve them:
// three requests in total, and one write of the credentials.
TEST(DataStore, RegistersOnceThenSignsWithTheInstallationSecret) {
    Fixture f({kRegistered, {200, R"({"count":3})", ""}, {200, R"({"count":4})", ""}});
    std::vector<int> counts;
    StoreQuery q("RankingDataClass");
    q.WhereGreaterThan("score", 10);
    f.store->Count(q, [&](const std::optional<StoreError>& e, int n) {
        EXPECT_FALSE(e);
        counts.push_back(n);
    });
    f.store->Count(q, [&](const std::optional<StoreError>& e, int n) {
        EXPECT_FALSE(e);
        counts.push_back(n);
    });
    // Waiting alone must not run completions. Game code can rely on its callbacks running at the
    // point where it calls Drain.
    f.store->WaitIdle();
    EXPECT_TRUE(counts.empty()) << "completions run only inside Drain";
    f.store->Drain();
    EXPECT_EQ(counts, (std::vector<int>{3, 4}));

    ASSERT_EQ(f.transport->seen.size(), 3u);
    const auto& reg = f.transport->seen[0];
    EXPECT_EQ(reg.request.url, "http://127.0.0.1:8750/v1/installations");
    EXPECT_EQ(reg.headers.count("X-CM-Installation-Id"), 0u);
    // The test signs the same input again with the timestamp and nonce that were sent and compares
    // the results. Registration has no installation yet, so its id is empty and the key is the app
    // key.
    Signer::Input in{"POST", "127.0.0.1:8750", "/v1/installations", "", "{}", reg.headers.at("X-CM-Timestamp"),
                     reg.headers.at("X-CM-Nonce"), ""};
    EXPECT_EQ(reg.headers.at("X-CM-Signature"), Signer::Sign("appkey", in));

    const auto& count = f.transport->seen[1];
    EXPECT_EQ(count.request.url, "http://127.0.0.1:8750/v1/classes/RankingDataClass/count");
    EXPECT_EQ(count.headers.at("Host"), "127.0.0.1:8750");
    EXPECT_EQ(count.headers.at("X-CM-Installation-Id"), "INST000000000000000000001");
    // Compared as parsed JSON, so the order of keys and the spacing don't matter here. The
    // signature below uses the raw body, where every byte counts.
    EXPECT_EQ(nlohmann::json::parse(count.request.body), nlohmann::json::parse(R"({"where":{"score":{"$gt":10}}})"));
    Signer::Input in2{"POST", "127.0.0.1:8750", "/v1/classes/RankingDataClass/count", "", count.request.body,
                      count.headers.at("X-CM-Timestamp"), count.headers.at("X-CM-Nonce"), "INST000000000000000000001"};
    // From here on the key is the secret from the registration answer, and the installation id is
    // part of the signed input.
    EXPECT_EQ(count.headers.at("X-CM-Signature"), Signer::Sign("s3cret", in2));
    EXPECT_NE(count.headers.at("X-CM-Nonce"), f.transport->seen[2].headers.at("X-CM-Nonce"));

    ASSERT_TRUE(f.creds.stored);
    EXPECT_EQ(f.creds.stored->secret, "s3cret");
    EXPECT_EQ(f.creds.saves, 1);
}

// Without an object id a save is a POST with the columns put so far; the answer supplies the id,
// and the next save is a PUT to that object. Credentials are given up front, so no registration
// takes up an answer.
TEST(DataStore, SaveCreatesThenUpdatesOnlyChangedColumns) {
    Fixture f({{201, R"({"objectId":"abcdefgh12345678","createDate":"d1","updateDate":"d1"})", ""},
               {200, R"({"objectId":"abcdefgh12345678","updateDate":"d2"})", ""}},
              Credentials{"INST", "k"});
    auto obj = std::make_shared<StoreObject>("RankingDataClass");
    obj->Put("uuid1", 1234567890);
    obj->Put("ng_flg", false);
    obj->Put("name", "ケン");
    int ok = 0;
    f.store->Save(obj, [&](const std::optional<StoreError>& e) { ok += e ? 0 : 1; });
    // The first save has to finish before the second is queued, because the id it brings decides
    // between POST and PUT.
    f.Finish();
    EXPECT_EQ(obj->ObjectId(), "abcdefgh12345678");
    obj->Put("score", 250);
    f.store->Save(obj, [&](const std::optional<StoreError>& e) { ok += e ? 0 : 1; });
    f.Finish();
    EXPECT_EQ(ok, 2);

    ASSERT_EQ(f.transport->seen.size(), 2u);
    EXPECT_EQ(f.transport->seen[0].request.method, "POST");
    EXPECT_EQ(nlohmann::json::parse(f.transport->seen[0].request.body),
              nlohmann::json::parse(R"({"uuid1":1234567890,"ng_flg":false,"name":"ケン"})"));
    EXPECT_EQ(f.transport->seen[1].request.method, "PUT");
    EXPECT_EQ(f.transport->seen[1].request.url,
              "http://127.0.0.1:8750/v1/classes/RankingDataClass/objects/abcdefgh12345678");
    // Columns already saved are not sent again: only score was put since the first save.
    EXPECT_EQ(nlohmann::json::parse(f.transport->seen[1].request.body), nlohmann::json::parse(R"({"score":250})"));
    EXPECT_EQ(obj->Get("updateDate")->get<std::string>(), "d2");
}

// Covers the ways an answer can fail: no answer, an error with the server's own code, an error
// whose body isn't JSON, and a 200 whose body isn't JSON or has results that aren't an array. Each
// must give one completion with an error and no objects, and leave nothing pending.
TEST(DataStore, EveryFailureEndsInOneErrorCompletion) {
    struct Case {
        HttpResponse answer;
        int status;
        const char* code;
    } cases[] = {
        {{0, "", "Connection refused"}, 0, "transport"},
        {{400, R"({"error":{"code":"invalid_value","message":"limit must be 1..1000"}})", ""}, 400, "invalid_value"},
        {{500, "oops", ""}, 500, "http_error"},
        {{200, "not json", ""}, 200, "bad_response"},
        {{200, R"({"results":5})", ""}, 200, "bad_response"},
    };
    for (const auto& c : cases) {
        Fixture f({c.answer}, Credentials{"INST", "k"});
        int calls = 0;
        std::optional<StoreError> seen;
        f.store->Find(StoreQuery("RankingDataClass").SetLimit(10), [&](const std::optional<StoreError>& e, auto objs) {
            ++calls;
            seen = e;
            EXPECT_TRUE(objs.empty());
        });
        f.Finish();
        ASSERT_EQ(calls, 1);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->status, c.status);
        EXPECT_EQ(seen->code, c.code);
        EXPECT_EQ(f.store->Pending(), 0u);
    }
}

// The first Find is never sent, as its registration fails, but its completion still runs with the
// error. The failure isn't remembered: the second Find registers again and goes through. That
// makes three requests, two registrations and one Find.
TEST(DataStore, FailedRegistrationFailsTheRequestAndTriesAgainNextTime) {
    Fixture f({{0, "", "Connection refused"}, kRegistered, {200, R"({"results":[{"objectId":"x","score":5}]})", ""}});
    std::vector<bool> failed;
    std::vector<StoreObject> found;
    auto done = [&](const std::optional<StoreError>& e, std::vector<StoreObject> objs) {
        failed.push_back(e.has_value());
        if (!e) found = std::move(objs);
    };
    f.store->Find(StoreQuery("RankingDataClass"), done);
    f.Finish();
    f.store->Find(StoreQuery("RankingDataClass"), done);
    f.Finish();
    EXPECT_EQ(failed, (std::vector<bool>{true, false}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Get("score")->get<int>(), 5);
    EXPECT_FALSE(found[0].Has("name"));
    EXPECT_EQ(f.transport->seen.size(), 3u);
}

// The request that meets the 401 reports the error and isn't repeated by itself. It does clear the
// stored identity, so the next request registers anew and succeeds, which keeps the error count at
// 1.
TEST(DataStore, ForgetsCredentialsTheStoreNoLongerKnows) {
    Fixture f({{401, R"({"error":{"code":"unknown_installation","message":"?"}})", ""}, kRegistered,
               {200, R"({"count":0})", ""}},
              Credentials{"OLD", "old"});
    int errors = 0;
    auto done = [&](const std::optional<StoreError>& e, int) { errors += e ? 1 : 0; };
    f.store->Count(StoreQuery("RankingDataClass"), done);
    f.Finish();
    EXPECT_FALSE(f.creds.stored) << "the stale identity is dropped from the credentials file";
    f.store->Count(StoreQuery("RankingDataClass"), done);
    f.Finish();
    EXPECT_EQ(errors, 1);
    ASSERT_TRUE(f.creds.stored);
    EXPECT_EQ(f.creds.stored->installationId, "INST000000000000000000001");
}

TEST(StoreQuery, BuildsTheRankingQueries) {
    StoreQuery q("RankingDataClass");
    q.WhereEqualTo("ng_flg", false)
        .WhereLessThanOrEqualTo("penalty_level", 2)
        .OrderByDescending("score")
        .AddOrderByDescending("coin")
        .AddOrderByDescending("updateDate")
        .SetLimit(30)
        .SetSkip(84);
    // Descending columns carry a minus sign and keep the order in which they were added, so later
    // ones break ties.
    EXPECT_EQ(q.FindBody(), nlohmann::json::parse(R"({"where":{"ng_flg":{"$eq":false},"penalty_level":{"$lte":2}},
        "order":["-score","-coin","-updateDate"],"limit":30,"skip":84})"));
    // A count sends the conditions alone; order, limit and skip are left out.
    EXPECT_EQ(q.CountBody(),
              nlohmann::json::parse(R"({"where":{"ng_flg":{"$eq":false},"penalty_level":{"$lte":2}}})"));
    // A second condition on the same column joins the first in one object instead of replacing it,
    // which is how a range is written.
    q.WhereGreaterThan("score", 10).WhereLessThanOrEqualTo("score", 20);
    EXPECT_EQ(q.CountBody()["where"]["score"], nlohmann::json::parse(R"({"$gt":10,"$lte":20})"));
}
