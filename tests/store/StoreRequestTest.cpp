// The request gate and the signing scheme, without a server.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "BuiltinSchema.h"
#include "NonceCache.h"
#include "Dates.h"
#include "RequestParser.h"
#include "Schema.h"
#include "Signer.h"

using namespace cmstore;

namespace {

// The schema is parsed on the first call and kept in a function-local static, so a parse error is
// thrown inside the test that needs it, not before main. Returning a reference keeps the ClassDef
// pointers taken from it valid for the whole run.
const Schema& Ranking() {
  static Schema schema = Schema::Parse(kBuiltinSchema);
  return schema;
}

// The result of FindClass is dereferenced unchecked, so the built-in schema must keep a class of
// exactly this name.
const ClassDef& RankingClass() { return *Ranking().FindClass("RankingDataClass"); }

}  // namespace

TEST(StoreSigner, MatchesTheDocumentedExample) {
  // The method is given in lower case on purpose: StringToSign must upper-case it. Eight parts are
  // joined by seven newlines, so the empty query leaves a blank line and the empty last part
  // leaves a trailing newline. Dropping empty parts would shift the others and change the
  // signature.
  SignedParts p{"post", "127.0.0.1:8750", "/v1/installations", "", Signer::Sha256Hex("{}"), "1766503200",
                "n0nce-0000000001", ""};
  EXPECT_EQ(Signer::StringToSign(p),
            "POST\n127.0.0.1:8750\n/v1/installations\n\n"
            "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a\n1766503200\nn0nce-0000000001\n");
  // The expected digests are written out as literals, not recomputed, so a change to the key, the
  // order of the parts or the joining shows up here even when signer and verifier change together.
  EXPECT_EQ(Signer::Sign("appkey-example", p), "24114a32275766028908ae8e69aa4883857221df512a15ef38556f8bc81a56e4");
  // Empty input has a digest of its own, the standard SHA-256 of zero bytes, and must not come
  // back as an empty string.
  EXPECT_EQ(Signer::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(StoreSigner, CanonicalQuerySortsAndEncodes) {
  // A multimap sorts by key but keeps equal keys in insertion order, so "x y" comes before "!"
  // here. The expected text has a=%21 first, which shows that CanonicalQuery must order by value
  // too. A space becomes %20, not a plus; the two UTF-8 bytes of é are escaped one by one, and
  // ~._- stay as they are.
  std::multimap<std::string, std::string> q{{"b", "2"}, {"a", "x y"}, {"a", "!"}, {"é", "~._-"}};
  EXPECT_EQ(Signer::CanonicalQuery(q), "a=%21&a=x%20y&b=2&%C3%A9=~._-");
  EXPECT_EQ(Signer::CanonicalQuery({}), "");
}

TEST(StoreSigner, ConstantTimeEqualAndRandomTokens) {
  EXPECT_TRUE(Signer::ConstantTimeEqual("abc", "abc"));
  EXPECT_FALSE(Signer::ConstantTimeEqual("abc", "abd"));
  // "abc" is a prefix of "abcd", so a comparison that stopped at the shorter length would wrongly
  // report a match.
  EXPECT_FALSE(Signer::ConstantTimeEqual("abc", "abcd"));
  std::string a = Signer::RandomAlnum(24), b = Signer::RandomAlnum(24);
  EXPECT_EQ(a.size(), 24u);
  EXPECT_NE(a, b);
  // The cast is needed because std::isalnum has undefined behaviour for a negative char.
  for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << a;
  // RandomHex counts bytes and gives two digits for each, so 32 yields 64; RandomAlnum above
  // counts characters.
  EXPECT_EQ(Signer::RandomHex(32).size(), 64u);
}

TEST(StoreDates, FormatAndParseRoundTrip) {
  // Times are microseconds since 1970 in UTC, while the text stops at milliseconds. The cases that
  // must round-trip therefore end in three zeros: 1766503200123000 becomes .123Z and parses back
  // to the same number.
  struct Case {
    std::int64_t micros;
    const char* text;
  } cases[] = {{0, "1970-01-01T00:00:00.000Z"},
               {1766503200123000, "2025-12-23T15:20:00.123Z"},
               {951782400000000, "2000-02-29T00:00:00.000Z"},
               {253402300799999000, "9999-12-31T23:59:59.999Z"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Dates::Format(c.micros), c.text);
    EXPECT_EQ(Dates::Parse(c.text), c.micros) << c.text;
  }
  // Sub-millisecond digits are not shown.
  EXPECT_EQ(Dates::Format(1766503200123999), "2025-12-23T15:20:00.123Z");
  // Near misses of the one accepted form: 29 February in a year that is not a leap year (2000
  // above is one), a space for the T, hour 24, no closing Z, a time before 1970, empty text and a
  // letter among the digits.
  for (const char* bad : {"2025-02-29T00:00:00.000Z", "2025-12-23 15:20:00.123Z", "2025-12-23T24:00:00.000Z",
                          "2025-12-23T15:20:00.123", "1969-12-31T23:59:59.999Z", "", "2025-1a-23T15:20:00.123Z"}) {
    EXPECT_FALSE(Dates::Parse(bad).has_value()) << bad;
  }
}

TEST(StoreSchema, ShippedRankingClassHasItsFifteenColumns) {
  const ClassDef& cls = RankingClass();
  const char* names[] = {"uuid1",          "uuid2",          "ng_flg", "penalty_level", "eng_flg",
                         "version_code",   "total_play_time", "total_play_num", "total_coin_num",
                         "name",           "score",          "coin",   "time",          "info",
                         "updateDate"};
  for (const char* n : names) EXPECT_NE(cls.Find(n), nullptr) << n;
  EXPECT_EQ(cls.columns.size(), 17u);  // plus objectId and createDate
  EXPECT_TRUE(cls.Find("ng_flg")->moderated);
  EXPECT_TRUE(cls.Find("penalty_level")->moderated);
  EXPECT_EQ(cls.Find("ng_flg")->defaultValue, Value(false));
  // The braces force a 64-bit integer, so the default is compared as an integer Value and not as
  // the bool kind used for ng_flg.
  EXPECT_EQ(cls.Find("penalty_level")->defaultValue, Value(std::int64_t{0}));
  EXPECT_EQ(cls.Find("name")->maxLength, 64);
  EXPECT_TRUE(cls.Find("updateDate")->system);
  // This must be an ASSERT, since the lines below dereference the optional.
  ASSERT_TRUE(cls.rankIndex.has_value());
  // The keys are bare column names. The minus signs and the closing objectId, which a rank index
  // must have in the schema text, do not appear in this list.
  EXPECT_EQ(cls.rankIndex->keys, (std::vector<std::string>{"score", "coin", "updateDate"}));
  EXPECT_EQ(cls.rankIndex->filterColumn, "ng_flg");
  EXPECT_FALSE(cls.rankIndex->filterValue);
  EXPECT_EQ(cls.rankIndex->levelColumn, "penalty_level");
}

TEST(StoreSchema, RefusesBadSchemas) {
  // The rank index cases start from a valid shape, order -s then -objectId, filter on the bool b,
  // partition on the int l, and spoil one thing at a time: no closing key, an ascending key, a
  // string key, a repeated key, an int filter, a bool partition and an unknown member.
  const char* bad[] = {
      "not json",
      R"({"classes":[]})",
      R"({"classes":[{"name":"a b","columns":[]}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"x\"; DROP","type":"int"}]}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"x","type":"float"}]}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"x","type":"int"},{"name":"x","type":"int"}]}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"x","type":"int"}],"indexes":[["y"]]}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"x","type":"int","default":"zero"}]}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"objectId","type":"int"}]}]})",
      // Rank indexes: descending numeric keys closed by -objectId, one bool filter, an int level.
      R"({"classes":[{"name":"C","columns":[{"name":"s","type":"int"},{"name":"b","type":"bool"},{"name":"l","type":"int"}],
          "rankIndex":{"order":["-s"],"filter":{"b":false},"partition":"l"}}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"s","type":"int"},{"name":"b","type":"bool"},{"name":"l","type":"int"}],
          "rankIndex":{"order":["s","-objectId"],"filter":{"b":false},"partition":"l"}}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"s","type":"string"},{"name":"b","type":"bool"},{"name":"l","type":"int"}],
          "rankIndex":{"order":["-s","-objectId"],"filter":{"b":false},"partition":"l"}}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"s","type":"int"},{"name":"b","type":"bool"},{"name":"l","type":"int"}],
          "rankIndex":{"order":["-s","-s","-objectId"],"filter":{"b":false},"partition":"l"}}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"s","type":"int"},{"name":"b","type":"bool"},{"name":"l","type":"int"}],
          "rankIndex":{"order":["-s","-objectId"],"filter":{"l":0},"partition":"l"}}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"s","type":"int"},{"name":"b","type":"bool"},{"name":"l","type":"int"}],
          "rankIndex":{"order":["-s","-objectId"],"filter":{"b":false},"partition":"b"}}]})",
      R"({"classes":[{"name":"C","columns":[{"name":"s","type":"int"},{"name":"b","type":"bool"},{"name":"l","type":"int"}],
          "rankIndex":{"order":["-s","-objectId"],"filter":{"b":false},"partition":"l","extra":1}}]})",
  };
  // The JSON library's own exceptions do not derive from std::runtime_error, so Parse has to turn
  // a syntax error such as "not json" into one.
  for (const char* text : bad) EXPECT_THROW(Schema::Parse(text), std::runtime_error) << text;
}

namespace {

// One refused body: query picks ParseQuery over ParseWrite, and status and code are what the
// ApiError must carry. The body is a std::string because some cases are put together at run time.
struct BadCase {
  const char* name;
  bool query;
  std::string body;
  int status;
  const char* code;
};

// Builds valid JSON that is merely deep. Deep(1) is {"where":{"score":1}}; Deep(10) opens eleven
// objects, and the closing loop runs depth + 1 times to match the outer one.
std::string Deep(int depth) {
  std::string s = R"({"where":)";
  for (int i = 0; i < depth; ++i) s += R"({"score":)";
  s += "1";
  for (int i = 0; i < depth + 1; ++i) s += "}";
  return s;
}

// Starts with three conditions on score and adds two per column until n is reached. For 17 that
// takes all seven columns, 3 + 7 * 2. An even n is overshot by one, and a larger n still stops at
// 17.
std::string ManyConditions(int n) {
  nlohmann::json where = nlohmann::json::object();
  nlohmann::json ops = nlohmann::json::object();
  where["score"] = {{"$gt", 1}, {"$lte", 2}, {"$eq", 3}};
  const char* cols[] = {"uuid1", "uuid2", "coin", "time", "info", "version_code", "total_play_num"};
  int count = 3;
  for (const char* c : cols) {
    if (count >= n) break;
    where[c] = {{"$gt", 1}, {"$lte", 2}};
    count += 2;
  }
  return nlohmann::json{{"where", where}}.dump();
}

}  // namespace

TEST(StoreRequestParser, RefusesBadBodies) {
  // Some rows also pin the order of the checks. The 70000-character name is refused as
  // body_too_large, so size is tested before the name's length; nine unknown order keys give
  // invalid_request, so their number is tested before their names. 1e3 is refused although it
  // equals 1000, because the JSON library reads an exponent as a float.
  const BadCase cases[] = {
      {"truncated JSON", false, R"({"score":)", 400, "invalid_json"},
      {"invalid UTF-8", false, "{\"name\":\"\xff\xfe\"}", 400, "invalid_json"},
      {"array body", false, "[1,2]", 400, "invalid_request"},
      {"string for int", false, R"({"score":"high"})", 400, "invalid_value"},
      {"float for int", false, R"({"score":1.5})", 400, "invalid_value"},
      {"exponent for int", false, R"({"score":1e3})", 400, "invalid_value"},
      {"bool for int", false, R"({"score":true})", 400, "invalid_value"},
      {"int for bool", false, R"({"eng_flg":1})", 400, "invalid_value"},
      {"int above 32 bits", false, R"({"score":2147483648})", 400, "invalid_value"},
      {"int below 32 bits", false, R"({"score":-2147483649})", 400, "invalid_value"},
      {"huge unsigned", false, R"({"score":18446744073709551615})", 400, "invalid_value"},
      {"unknown column", false, R"({"nope":1})", 400, "unknown_column"},
      {"SQL as column", false, R"({"score\"; DROP TABLE x; --":1})", 400, "unknown_column"},
      {"name of 65", false, R"({"name":")" + std::string(65, 'a') + "\"}", 400, "invalid_value"},
      {"U+0000 in string", false, R"({"name":"a\u0000b"})", 400, "invalid_value"},
      {"objectId in body", false, R"({"objectId":"aaaaaaaaaaaaaaaa"})", 400, "read_only_column"},
      {"updateDate in body", false, R"({"updateDate":"2026-01-01T00:00:00.000Z"})", 400, "read_only_column"},
      {"nested value", false, R"({"name":{"$gt":"a"}})", 400, "invalid_value"},
      {"limit 10000", true, R"({"limit":10000})", 400, "invalid_value"},
      {"limit 0", true, R"({"limit":0})", 400, "invalid_value"},
      {"limit -1", true, R"({"limit":-1})", 400, "invalid_value"},
      {"limit string", true, R"({"limit":"10"})", 400, "invalid_value"},
      {"negative skip", true, R"({"skip":-1})", 400, "invalid_value"},
      {"skip above bound", true, R"({"skip":2147483648})", 400, "invalid_value"},
      {"unknown operator", true, R"({"where":{"score":{"$ne":1}}})", 400, "invalid_request"},
      {"SQL as operator", true, R"({"where":{"score":{"$gt; DROP":1}}})", 400, "invalid_request"},
      {"empty operator object", true, R"({"where":{"score":{}}})", 400, "invalid_request"},
      {"null condition", true, R"({"where":{"score":null}})", 400, "invalid_value"},
      {"unknown where column", true, R"({"where":{"nope":1}})", 400, "unknown_column"},
      {"SQL as order key", true, R"({"order":["-score DESC; DROP TABLE x"]})", 400, "unknown_column"},
      {"order twice", true, R"({"order":["score","-score"]})", 400, "invalid_request"},
      {"order not a list", true, R"({"order":"-score"})", 400, "invalid_request"},
      {"too many order keys", true, R"({"order":["a","b","c","d","e","f","g","h","i"]})", 400, "invalid_request"},
      {"unknown query key", true, R"({"wher":{}})", 400, "invalid_request"},
      {"bad date", true, R"({"where":{"updateDate":{"$gt":"yesterday"}}})", 400, "invalid_value"},
      {"too deep", true, Deep(10), 400, "invalid_json"},
      {"too many conditions", true, ManyConditions(17), 400, "invalid_request"},
      {"body too large", false, R"({"name":")" + std::string(70000, 'a') + "\"}", 413, "body_too_large"},
  };
  RequestParser parser(RankingClass(), RequestLimits());
  for (const auto& c : cases) {
    try {
      if (c.query) {
        parser.ParseQuery(c.body, false);
      } else {
        parser.ParseWrite(c.body);
      }
      // Reached only if the parser accepted the body. An exception of another type is not caught
      // below and fails the test through the framework.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.Status(), c.status) << c.name;
      EXPECT_EQ(e.Code(), c.code) << c.name << ": " << e.what();
    }
  }
}

TEST(StoreRequestParser, AcceptsWellFormedRequests) {
  RequestParser parser(RankingClass(), RequestLimits());
  // 64 Japanese characters are 192 bytes but 64 code points: allowed.
  std::string name;
  for (int i = 0; i < 64; ++i) name += "ケ";
  // Both ends of the 32-bit range must pass; the refused cases above lie one step outside them.
  WriteRequest w = parser.ParseWrite(nlohmann::json{{"name", name}, {"score", -2147483648LL}, {"coin", 2147483647},
                                                    {"eng_flg", true}, {"info", nullptr}}
                                         .dump());
  ASSERT_EQ(w.values.size(), 5u);
  EXPECT_EQ(*w.Get("name"), Value(name));
  EXPECT_EQ(*w.Get("score"), Value(std::int64_t{-2147483648LL}));
  // An explicit null is kept as a value of its own, which is why five values are counted. Dropping
  // it would make "unset this column" look like "not mentioned".
  EXPECT_TRUE(IsNull(*w.Get("info")));

  QueryRequest q = parser.ParseQuery(
      R"({"where":{"ng_flg":false,"penalty_level":{"$lte":2},"score":{"$gt":10,"$lte":99},"updateDate":{"$gt":"2026-01-01T00:00:00.000Z"}},
          "order":["-score","-coin","-updateDate"],"limit":1000,"skip":1000000})",
      false);
  // Four columns give five conditions, because score carries two operators. The columns are
  // written in alphabetical order, so the indexes below hold whether the parser follows the text
  // or the sorted order of a JSON object.
  ASSERT_EQ(q.where.size(), 5u);
  EXPECT_EQ(q.where[0].column->name, "ng_flg");
  EXPECT_EQ(q.where[0].op, CompareOp::Eq);
  EXPECT_EQ(q.where[1].op, CompareOp::Lte);
  ASSERT_EQ(q.order.size(), 3u);
  EXPECT_TRUE(q.order[0].desc);
  EXPECT_EQ(q.order[1].column->name, "coin");
  EXPECT_EQ(q.limit, 1000);
  EXPECT_EQ(q.skip, 1000000);
  // The parser turns the date text into the microsecond number that Dates::Parse gives, so the
  // condition holds a number, not text.
  EXPECT_EQ(q.where[4].value, Value(*Dates::Parse("2026-01-01T00:00:00.000Z")));

  QueryRequest defaults = parser.ParseQuery("{}", false);
  EXPECT_EQ(defaults.limit, 100);
  EXPECT_EQ(defaults.skip, 0);
  // A count has no order, limit or skip.
  EXPECT_THROW(parser.ParseQuery(R"({"limit":10})", true), ApiError);
  // The second argument marks a count, which still takes a where.
  EXPECT_NO_THROW(parser.ParseQuery(R"({"where":{"score":{"$gt":3}}})", true));
}

// Insert takes the key, the request's own stamp and the current time, and returns false for a key
// it still remembers. Entries expire by the stamp, not by arrival: a request stamped 300 s ahead
// passes a 300 s window until now + 600, so forgetting it 300 s after arrival would let it be
// repeated.
TEST(StoreNonceCache, RefusesRepeatsUntilTheTimestampLeavesTheWindow) {
  NonceCache cache(300);
  const std::int64_t now = 1766503200;
  EXPECT_TRUE(cache.Insert("i:A:n1", now, now));
  EXPECT_FALSE(cache.Insert("i:A:n1", now, now + 1));
  EXPECT_TRUE(cache.Insert("i:B:n1", now, now + 1));  // the same nonce under another key owner
  // A request stamped 300 s ahead stays remembered until 300 s after its stamp.
  EXPECT_TRUE(cache.Insert("i:A:future", now + 300, now));
  // At now + 600 the stamp is exactly 300 s old, so the edge of the window still counts as inside.
  EXPECT_FALSE(cache.Insert("i:A:future", now + 300, now + 600));
  // Once its stamp is out of the window the entry may go (the timestamp check refuses it anyway).
  EXPECT_TRUE(cache.Insert("i:A:n1", now, now + 601));
}
