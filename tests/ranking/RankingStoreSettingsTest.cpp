/*
 * Runs the ranking store settings parser over a table of file texts and environment values. A
 * non-empty environment value wins over the file, a missing endpoint falls back to a loopback
 * default, and a missing or empty key leaves the store off with no config returned.
 */
#include "ranking/RankingStoreSettings.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(RankingStoreSettings, FileThenEnvironmentAndOffWithoutAKey) {
    engine::Log::SetConsole(false);
    struct Case {
        const char* file;
        const char* envEndpoint;
        const char* envKey;
        bool on;
        // Compared only when a config is returned, so rows that are off leave endpoint and key
        // empty.
        const char* endpoint;
        const char* key;
    } cases[] = {
        {"", nullptr, nullptr, false, "", ""},
        {R"({"endpoint":"http://store.example:9000","appKey":"k1"})", nullptr, nullptr, true,
         "http://store.example:9000", "k1"},
        {R"({"appKey":"k1"})", nullptr, nullptr, true, "http://127.0.0.1:8750", "k1"},
        {R"({"endpoint":"http://a:1","appKey":"k1"})", "http://b:2", "k2", true, "http://b:2", "k2"},
        {R"({"endpoint":"http://a:1","appKey":"k1"})", "", "", true, "http://a:1", "k1"},
        {"", "http://127.0.0.1:8750", "local", true, "http://127.0.0.1:8750", "local"},
        {R"({"endpoint":"http://a:1","appKey":""})", nullptr, nullptr, false, "", ""},
        {"not json", nullptr, "k", false, "", ""},
        {R"({"endpoint":"file:///etc/passwd","appKey":"k"})", nullptr, nullptr, false, "", ""},
    };
    for (const auto& c : cases) {
        // Text that is not JSON turns the store off even with a key in the environment, and so
        // does an endpoint with a file scheme. Empty text is accepted when the environment
        // supplies the values.
        auto config = RankingStoreSettings::Parse(c.file, c.envEndpoint, c.envKey);
        ASSERT_EQ(config.has_value(), c.on) << c.file;
        if (config) {
            EXPECT_EQ(config->endpoint, c.endpoint) << c.file;
            EXPECT_EQ(config->appKey, c.key) << c.file;
        }
    }
    engine::Log::SetConsole(true);
}
