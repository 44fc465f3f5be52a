/*
 * Pins the request signature to fixed values, from the text that gets signed to the final
 * signature, along with the query normalisation and nonces it builds on. Client and server must
 * build the same text byte for byte, so a change that breaks these values breaks signing with the
 * store.
 */
#include "datastore/Signer.h"

#include <gtest/gtest.h>

#include <set>

using datastore::Signer;

TEST(Signer, MatchesTheStoresPublishedExample) {
    Signer::Input in;
    in.method = "POST";
    in.host = "127.0.0.1:8750";
    in.path = "/v1/installations";
    in.body = "{}";
    in.timestamp = "1766503200";
    in.nonce = "n0nce-0000000001";
    // The empty line is the query, which keeps its place even when there is none. The body goes in
    // as a hash, not as text.
    EXPECT_EQ(Signer::StringToSign(in),
              "POST\n127.0.0.1:8750\n/v1/installations\n\n"
              "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a\n1766503200\nn0nce-0000000001\n");
    EXPECT_EQ(Signer::Sign("appkey-example", in), "24114a32275766028908ae8e69aa4883857221df512a15ef38556f8bc81a56e4");
}

TEST(Signer, HostIsLowerCasedAndEmptyBodyHashIsKnown) {
    Signer::Input in;
    in.method = "GET";
    in.host = "Store.Example:80";
    in.path = "/v1/x";
    std::string s = Signer::StringToSign(in);
    EXPECT_NE(s.find("\nstore.example:80\n"), std::string::npos);
    EXPECT_NE(s.find("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"), std::string::npos);
}

// Pairs are sorted by key, then value, and escapes are rewritten in one form, so %e3 becomes %E3.
// A bare name gains an equals sign and empty pairs vanish.
TEST(Signer, CanonicalQuerySortsDecodesAndReencodes) {
    struct Case {
        const char* raw;
        const char* canonical;
    } cases[] = {
        {"", ""},
        {"b=2&a=1", "a=1&b=2"},
        {"a=2&a=1", "a=1&a=2"},
        {"name=%e3%81%82", "name=%E3%81%82"},
        {"k=a b", "k=a%20b"},
        {"x=~-._", "x=~-._"},
        {"flag", "flag="},
        {"a=1&&b=2", "a=1&b=2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Signer::CanonicalQuery(c.raw), c.canonical) << c.raw;
}

TEST(Signer, NoncesAreFreshAndWellFormed) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string n = Signer::NewNonce();
        ASSERT_EQ(n.size(), 32u);
        // The cast matters: isalnum is undefined for negative char values.
        for (char c : n) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << n;
        EXPECT_TRUE(seen.insert(n).second);
    }
}
