// The save files' byte layout, decoding of what other writers may produce, and the reader's
// behaviour on damaged and hostile input.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "NrbfBytes.h"
#include "data/NrbfReader.h"
#include "data/NrbfWriter.h"
#include "data/SaveDataCodec.h"

namespace {

// The order is part of the layout: names are written in this sequence, and the types and values in
// the expected stream line up with it by position.
const std::vector<std::string> kSystemMembers = {
    "mNcmbUuid1",      "mNcmbUuid2",     "mPenaltyLevel",     "mLanguage",      "mPlayerName",
    "mTotalPlayTime",  "mTotalPlayNum",  "mBgmVolume",        "mSeVolume",      "mBestScore",
    "mSentScore",      "mInputTypeIndex", "mFlashTime",       "mFlashBrightness", "mSkinWeaponId",
    "mSkinArmorId",    "mNewWeaponId",   "mNewArmorId",       "mCoinNum",       "mTotalCoinNum",
    "mWeaponUnlockFlgArray", "mArmorUnlockFlgArray", "mBgmIndex", "mBgmPlusNum", "mMagmaGuardNum",
    "mAdGuardNum",     "mReviewRequestFlg"};

// Same rule as for the player members. mNameArray is the fifth entry, which is why the fifth
// binary type in RankingClassHeader is 6 and not 7.
const std::vector<std::string> kRankingMembers = {"mMaxRecordNum", "mUuid1Array", "mUuid2Array",
                                                  "mRankArray",    "mNameArray",  "mScoreArray",
                                                  "mTimeArray",    "mCoinArray",  "mPlayerInfoArray"};

SystemSaveData DefaultPlayer() {
    SystemSaveData d;
    // 2021-03-05 14:00 UTC, so that mNcmbUuid2 is known.
    using namespace std::chrono;
    // The expected id 1021030514 ends in 21 03 05 14, the year, month, day and hour of this
    // instant. A fixed time keeps the expected bytes the same on each run.
    d.InitSystemSaveData(sys_days{year{2021} / 3 / 5} + hours{14});
    return d;
}

// The default player record as the file layout prescribes it, spelled out field by field.
std::vector<uint8_t> ExpectedDefaultPlayerBytes(int32_t uuid2) {
    NrbfBytes b;
    b.Header().Library(2, NrbfWriter::LIBRARY_NAME);
    // 27 has to match the number of names in kSystemMembers and the type bytes below: 4 + 1 + 15 +
    // 2 + 5.
    b.U8(5).I32(1).Str("SystemSaveData").I32(27);
    for (const auto& n : kSystemMembers) b.Str(n);
    // binary types: 4 Primitive, String, 15 Primitive, 2 PrimitiveArray, 5 Primitive
    for (int i = 0; i < 4; ++i) b.U8(0);
    b.U8(1);
    for (int i = 0; i < 15; ++i) b.U8(0);
    b.U8(7).U8(7);
    for (int i = 0; i < 5; ++i) b.U8(0);
    // additional info: Int32 for the ints, Boolean for the flag arrays and the review flag
    for (int i = 0; i < 4; ++i) b.U8(8);
    for (int i = 0; i < 15; ++i) b.U8(8);
    b.U8(1).U8(1);
    for (int i = 0; i < 4; ++i) b.U8(8);
    b.U8(1);
    b.I32(2);
    // values
    b.I32(0).I32(uuid2).I32(0).I32(0);
    // Ids 1 and 2 already belong to the root object and the library, so the first new object gets
    // 3. The string is written in place, even though it is empty.
    b.String(3, "");
    // Fifteen values for mTotalPlayTime through mTotalCoinNum. Counting along, both volumes are
    // 50, both flash settings 75 and both skin ids 1.
    for (int32_t v : {0, 0, 50, 50, 0, 0, 0, 75, 75, 1, 1, 0, 0, 0, 0}) b.I32(v);
    // Arrays appear here as references only. Their bodies come after the last member value of the
    // root, in id order, which the loop over 4 and 5 below spells out.
    b.Ref(4).Ref(5);
    for (int i = 0; i < 4; ++i) b.I32(0);
    b.U8(0);
    for (int32_t id : {4, 5}) {
        // Record 15 carries the id, the length 37 and element type 1, Boolean, then one byte per
        // flag. Only index 1 is set, in line with the default skin id of 1 for both weapon and
        // armor.
        b.U8(15).I32(id).I32(37).U8(1);
        for (int i = 0; i < 37; ++i) b.U8(i == 1 ? 1 : 0);
    }
    b.End();
    return b.bytes;
}

// Everything up to the first member value, so each ranking test appends just its own values and
// array bodies. A copy is returned, and callers can go on chaining on it.
NrbfBytes RankingClassHeader() {
    NrbfBytes b;
    b.Header().Library(2, NrbfWriter::LIBRARY_NAME);
    b.U8(5).I32(1).Str("RankingSaveData").I32(9);
    for (const auto& n : kRankingMembers) b.Str(n);
    // Nine binary types but eight additional info bytes: the string array, type 6, has none, while
    // the leading Int32 and the seven Int32 arrays each add an 8.
    b.Raw({0, 7, 7, 7, 6, 7, 7, 7, 7});
    b.Raw({8, 8, 8, 8, 8, 8, 8, 8});
    b.I32(2);
    return b;
}

TEST(SaveDataCodec, DefaultPlayerRecordHasTheExactFileLayout) {
    const SystemSaveData d = DefaultPlayer();
    // Checked first with ASSERT, so a change in how the id is derived is reported as such and not
    // as a long byte mismatch.
    ASSERT_EQ(d.mNcmbUuid2, 1021030514);
    const std::vector<uint8_t> bytes = SaveDataCodec::Encode(d);
    EXPECT_EQ(bytes, ExpectedDefaultPlayerBytes(1021030514));

    SystemSaveData back;
    back.mCoinNum = 5;  // must be overwritten
    SaveDataCodec::Decode(bytes, back);
    // Comparing the generic records covers the members in one step, and a mismatch between the two
    // directions of the codec shows up here.
    EXPECT_EQ(SaveDataCodec::ToRecord(back), SaveDataCodec::ToRecord(d));
}

TEST(SaveDataCodec, FreshRankingCacheWritesNullArrays) {
    RankingSaveData r;
    r.InitRankingSaveData(30);
    NrbfBytes expected = RankingClassHeader();
    expected.I32(30);
    // An array that does not exist is a null record in the member's own place, so there are no ids
    // and no bodies after the root. Decoding must give an absent array back, not an empty one.
    for (int i = 0; i < 8; ++i) expected.Null();
    expected.End();
    EXPECT_EQ(SaveDataCodec::Encode(r), expected.bytes);

    RankingSaveData back;
    SaveDataCodec::Decode(expected.bytes, back);
    EXPECT_EQ(back.mMaxRecordNum, 30);
    EXPECT_FALSE(back.mUuid1Array.has_value());
    EXPECT_FALSE(back.mNameArray.has_value());
}

TEST(SaveDataCodec, RankingCacheSharesOneEmptyNameString) {
    RankingSaveData r;
    r.InitRankingSaveData(10);
    r.ResetRecordData(0);  // creates the arrays: empty rows
    RankingRecordData row;
    row.InitRankingRecordData(77, 1021030514, 1, "ナイト", 345, 61, 12, 1051208307);
    r.SetRecordData(1, row);

    NrbfBytes expected = RankingClassHeader();
    expected.I32(10);
    // The eight arrays take ids 3 to 10 before any of their contents is written. That is why the
    // first string inside the name array gets 11.
    for (int32_t id = 3; id <= 10; ++id) expected.Ref(id);
    // Expected column of ten Int32 values: the one filled row is row 1, the others hold zero.
    auto intArray = [&](int32_t id, int32_t second) {
        expected.U8(15).I32(id).I32(10).U8(8);
        for (int i = 0; i < 10; ++i) expected.I32(i == 1 ? second : 0);
    };
    intArray(3, 77);
    intArray(4, 1021030514);
    intArray(5, 1);
    expected.U8(17).I32(6).I32(10);
    // Row 0 is the first to use the empty name, so it is written there in full as object 11. Rows
    // 2 to 9 hold the same text and become references to 11, while the name of row 1 is a new
    // object, 12.
    expected.String(11, "").String(12, "ナイト");
    for (int i = 2; i < 10; ++i) expected.Ref(11);
    // Bodies follow in id order, so the columns after the names resume at 7. Swapping two of these
    // lines would change the bytes even though each reference still resolved.
    intArray(7, 345);
    intArray(8, 61);
    intArray(9, 12);
    intArray(10, 1051208307);
    expected.End();
    EXPECT_EQ(SaveDataCodec::Encode(r), expected.bytes);

    RankingSaveData back;
    SaveDataCodec::Decode(expected.bytes, back);
    EXPECT_EQ(SaveDataCodec::ToRecord(back), SaveDataCodec::ToRecord(r));
    RankingRecordData got;
    back.GetRecordData(1, got);
    EXPECT_EQ(got.mName, "ナイト");
    EXPECT_EQ(got.mPlayerInfo, 1051208307);
}

TEST(SaveDataCodec, PlayerRecordRoundTripsEveryField) {
    SystemSaveData d = DefaultPlayer();
    d.mNcmbUuid1 = -5;
    // Quotes and a multi-byte character make sure that the length prefix counts bytes and that the
    // text is passed through unescaped.
    d.mPlayerName = "Sir \"Tap\" ✓";
    d.mCoinNum = 999999999;
    d.mInputTypeIndex = 17;
    // Index 36 is the last of the 37 flags, so losing the final element would be noticed.
    d.SetWeaponUnlockFlg(WeaponId::ID(36), true);
    // Makes one array absent while the other stays, so the null and the reference form occur side
    // by side in one stream.
    d.mArmorUnlockFlgArray.reset();
    d.mReviewRequestFlg = true;
    d.mAdGuardNum = 2;
    SystemSaveData back;
    SaveDataCodec::Decode(SaveDataCodec::Encode(d), back);
    EXPECT_EQ(SaveDataCodec::ToRecord(back), SaveDataCodec::ToRecord(d));
    EXPECT_FALSE(back.mArmorUnlockFlgArray.has_value());
}

TEST(NrbfWriter, NullRunsInStringArraysUseTheShortestRecord) {
    // 1 null, a run of 255 and one of 256 (the int32 form), with strings in between.
    std::vector<std::optional<std::string>> names;
    names.emplace_back();
    names.emplace_back("a");
    // 255 is the largest count that fits the one-byte form, and 256 the smallest that needs the
    // four-byte form, so the two runs sit on either side of the switch.
    names.insert(names.end(), 255, std::nullopt);
    names.emplace_back("a");
    names.insert(names.end(), 256, std::nullopt);
    NrbfRecord rec;
    rec.className = "RankingSaveData";
    rec.AddStringArray("mNameArray", names);
    const std::vector<uint8_t> bytes = NrbfWriter::Write(rec);

    // With no other objects in this record, the array is object 3 and its first string object 4.
    // The single null takes a plain null record, the second "a" refers back to 4, and the total
    // length is 1 + 1 + 255 + 1 + 256 = 514.
    NrbfBytes tail;
    tail.U8(17).I32(3).I32(static_cast<int32_t>(names.size()));
    tail.Null().String(4, "a").U8(13).U8(255).Ref(4).U8(14).I32(256).End();
    // Only the end of the stream is compared, since the class header is covered elsewhere. The
    // size check has to come first: without it, stepping back from the end could leave the buffer.
    ASSERT_GE(bytes.size(), tail.bytes.size());
    EXPECT_TRUE(std::equal(tail.bytes.begin(), tail.bytes.end(), bytes.end() - static_cast<long>(tail.bytes.size())));
    EXPECT_EQ(NrbfReader::Read(bytes).members, rec.members);
}

TEST(NrbfWriter, RefusesAValueThatDoesNotFitItsDeclaredType) {
    NrbfRecord rec;
    rec.className = "X";
    rec.AddInt32("mCoinNum", 1);
    // AddInt32 sets both the declared type and a matching value. Replacing the value alone leaves
    // the member declared as Int32 while it holds a string.
    rec.members[0].value = NrbfValue::String("1");
    EXPECT_THROW(NrbfWriter::Write(rec), NrbfError);
}

// Streams that other writers (other versions of the game, .NET itself) may produce.
TEST(SaveDataCodec, AcceptsWhatTheFormatAllows) {
    struct Case {
        const char* name;
        NrbfBytes stream;
        std::function<void(const RankingSaveData&)> check;
    };
    std::vector<Case> cases;

    {  // names: a forward reference to a string written after the array, and all three null forms
        NrbfBytes b;
        b.Header().Library(2, "Another, Version=9.9.9.9");
        b.Class(1, "RankingSaveData", {IntMember("mMaxRecordNum"), StringArrayMember("mNameArray")});
        b.I32(8).Ref(3);
        // The eight slots are a reference to 20, one null, a run of two, "Bo" as object 4, another
        // run of two and a reference to 4: 1 + 1 + 2 + 1 + 2 + 1. Object 20 does not exist yet at
        // this point, so the reader cannot resolve references as it meets them. Nulls come out as
        // empty names.
        b.U8(17).I32(3).I32(8).Ref(20).Null().U8(13).U8(2).String(4, "Bo").U8(14).I32(2).Ref(4);
        b.String(20, "Al").End();
        cases.push_back({"shared strings and null runs", b, [](const RankingSaveData& r) {
                             EXPECT_EQ(r.mMaxRecordNum, 8);
                             ASSERT_TRUE(r.mNameArray.has_value());
                             EXPECT_EQ(*r.mNameArray, (std::vector<std::string>{"Al", "", "", "", "Bo", "", "", "Bo"}));
                             EXPECT_FALSE(r.mUuid1Array.has_value());
                         }});
    }
    {  // a newer file: members we do not know (a long, a nested object reused by ClassWithId, a string)
        NrbfBytes b;
        b.Header().Library(7, "Cindermount, Version=2.0.0.0");
        b.Class(1, "RankingSaveData",
                {{"mFutureLong", 0, 9}, {"mFutureObject", 2, 0}, IntMember("mMaxRecordNum"), {"mFutureList", 2, 0},
                 StringMember("mFutureText")},
                7);
        // Skipping still means reading each value at its right size. If the long were taken as
        // four bytes, everything after it would be shifted and mMaxRecordNum would not come out as
        // 12.
        b.I64(-1);
        // A library record may stand between two member values; it does not count as the value of
        // mFutureObject, which is the class that follows.
        b.Library(8, "System.Extra");
        b.Class(5, "Pos", {IntMember("x"), IntMember("y")}, 8).I32(1).I32(2);
        b.I32(12);
        // Gives object 6 the metadata of object 5, so no names or types are repeated. The reader
        // must remember the layout of Pos to know that two Int32 values, 3 and 4, follow.
        b.U8(1).I32(6).I32(5).I32(3).I32(4);  // ClassWithId reusing Pos
        b.String(9, "hello").End();
        cases.push_back({"unknown members are skipped", b, [](const RankingSaveData& r) {
                             EXPECT_EQ(r.mMaxRecordNum, 12);
                             EXPECT_FALSE(r.mUuid1Array.has_value());
                         }});
    }
    {  // arrays shorter and longer than the capacity, one as a BinaryArray, members in another order
        NrbfBytes b;
        b.Header().Library(2, "L");
        b.Class(1, "RankingSaveData", {IntArrayMember("mScoreArray"), IntArrayMember("mUuid1Array"), IntMember("mMaxRecordNum")});
        b.Ref(3).Ref(4).I32(30);
        b.U8(15).I32(3).I32(2).U8(8).I32(500).I32(400);
        // BinaryArray with id 4, array type 0 for a single dimension, rank 1 and length 40, then
        // the element type as 0 and 8, Primitive Int32. It must decode like the compact form used
        // for object 3.
        b.U8(7).I32(4).U8(0).I32(1).I32(40).U8(0).U8(8);
        // Element i holds i + 1, so a value tells which row it was read from: row 29 must give 30.
        for (int i = 0; i < 40; ++i) b.I32(i + 1);
        b.End();
        cases.push_back({"short, long and BinaryArray columns", b, [](const RankingSaveData& r) {
                             EXPECT_EQ(r.mMaxRecordNum, 30);
                             ASSERT_TRUE(r.mScoreArray && r.mUuid1Array);
                             EXPECT_EQ(*r.mScoreArray, (std::vector<int32_t>{500, 400}));
                             EXPECT_EQ(r.mUuid1Array->size(), 40u);
                             // The check gets a const record and reading a row may resize columns,
                             // so it works on a copy. Row 29 lies past the two scores, hence a
                             // score of 0.
                             RankingSaveData copy = r;
                             RankingRecordData row;
                             copy.GetRecordData(29, row);  // grows the short columns, keeps the long one
                             EXPECT_EQ(row.mUuid1, 30);
                             EXPECT_EQ(row.mScore, 0);
                         }});
    }

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        RankingSaveData r;
        // Catching here turns a refused stream into a failure of this case alone; the remaining
        // cases still run. The continue keeps the check from looking at a record that was not
        // filled.
        try {
            SaveDataCodec::Decode(c.stream.bytes, r);
        } catch (const NrbfError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        c.check(r);
    }
}

TEST(SaveDataCodec, OlderPlayerFileKeepsDefaultsForMissingMembers) {
    NrbfBytes b;
    b.Header().Library(2, "Old");
    b.Class(1, "SystemSaveData", {IntMember("mCoinNum"), StringMember("mPlayerName"), BoolArrayMember("mWeaponUnlockFlgArray")});
    b.I32(321).Null().Ref(3);
    // A shorter flag array than the 37 written today. Flags 1 and 19 are set, which gives two
    // owned weapons, and id 20 is the first one past the end: it must read as locked.
    b.U8(15).I32(3).I32(20).U8(1);
    for (int i = 0; i < 20; ++i) b.U8(i == 1 || i == 19 ? 1 : 0);
    b.End();
    SystemSaveData d;
    SaveDataCodec::Decode(b.bytes, d);
    EXPECT_EQ(d.mCoinNum, 321);
    EXPECT_EQ(d.mPlayerName, "");
    // The stream has three members, so this value was not read from it. The record was not passed
    // through InitSystemSaveData either: the defaults must be there without that call.
    EXPECT_EQ(d.mBgmVolume, SystemSaveData::DEFAULT_BGM_VOLUME);
    EXPECT_EQ(d.mSkinWeaponId, 1);
    EXPECT_EQ(d.CalcHasWeaponNum(), 2);
    EXPECT_FALSE(d.IsUnlockWeapon(WeaponId::ID(20)));
    EXPECT_FALSE(d.mArmorUnlockFlgArray.has_value());
}

// Damaged and hostile streams: each must fail cleanly with a message that says why.
TEST(NrbfReader, RejectsDamagedAndHostileStreams) {
    // A complete valid stream as the starting point, so that the cases derived from it differ from
    // a good file in a single byte.
    const std::vector<uint8_t> good = SaveDataCodec::Encode(DefaultPlayer());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected;  // part of the message
        bool asRanking = false;  // decode as a ranking cache instead of the player record
    };
    std::vector<Case> cases;
    // Runs a builder on a fresh NrbfBytes and returns the bytes, which lets each stream be written
    // inside its own case.
    auto stream = [](auto&& build) {
        NrbfBytes b;
        build(b);
        return b.bytes;
    };

    cases.push_back({"empty", {}, "unexpected end"});
    // The last byte is the MessageEnd record, so the objects are all complete and only the end
    // marker is gone.
    cases.push_back({"no MessageEnd", std::vector<uint8_t>(good.begin(), good.end() - 1), "without MessageEnd"});
    {
        auto b = good;
        b.push_back(0);
        cases.push_back({"bytes after MessageEnd", b, "follow MessageEnd"});
    }
    cases.push_back({"not a stream", {'{', '"', 'a', '"', '}'}, "does not start"});
    // Header() always writes version 1, so the fields are spelled out here with 2 as the major
    // version.
    cases.push_back({"version 2", stream([](NrbfBytes& b) { b.U8(0).I32(1).I32(-1).I32(2).I32(0).End(); }), "version"});
    // The stream itself is well formed. What is refused is the declared type, and the message must
    // name the member along with the found and the expected type.
    cases.push_back({"wrong type: int member declared Boolean", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {BoolMember("mCoinNum")}).U8(1).End();
                     }),
                     "mCoinNum is Primitive Boolean, expected Primitive Int32"});
    cases.push_back({"wrong type: name declared Int32", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {IntMember("mPlayerName")}).I32(4).End();
                     }),
                     "mPlayerName is Primitive Int32, expected String"});
    cases.push_back({"wrong type: flag array of Int32", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {IntArrayMember("mWeaponUnlockFlgArray")});
                         b.Ref(3).U8(15).I32(3).I32(1).U8(8).I32(1).End();
                     }),
                     "expected PrimitiveArray Boolean"});
    // Here the declaration is right, but the array record states its own element type, 8. The two
    // have to be compared once the reference is resolved; checking the declaration alone would let
    // Int32 data through as flags.
    cases.push_back({"declared Boolean array holds Int32", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {BoolArrayMember("mWeaponUnlockFlgArray")});
                         b.Ref(3).U8(15).I32(3).I32(1).U8(8).I32(1).End();
                     }),
                     "holds Int32"});
    // The array is empty but otherwise valid, so the kind of the referenced object is all that can
    // be wrong.
    cases.push_back({"string member refers to an array", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {StringMember("mPlayerName")});
                         b.Ref(3).U8(15).I32(3).I32(0).U8(1).End();
                     }),
                     "is not a string"});
    cases.push_back({"the other record class", SaveDataCodec::Encode(RankingSaveData{}), "not a SystemSaveData"});
    cases.push_back({"reference to a missing object", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {StringMember("mPlayerName")}).Ref(99).End();
                     }),
                     "missing object 99"});
    // Id 2 was taken by the library, which shows that libraries and objects share one set of ids.
    cases.push_back({"duplicate object id", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {StringMember("mPlayerName")}).String(2, "x").End();
                     }),
                     "used twice"});
    cases.push_back({"unknown library", stream([](NrbfBytes& b) {
                         b.Header().Class(1, "SystemSaveData", {IntMember("mCoinNum")}, 5).I32(1).End();
                     }),
                     "unknown library"});
    cases.push_back({"root is not a class", stream([](NrbfBytes& b) { b.Header().String(1, "x").End(); }), "root object"});
    // The prefix decodes to 0x7fffffff, the largest length allowed, with one byte of text behind
    // it. The length must be held against the remaining data before it is used.
    cases.push_back({"giant string length", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {StringMember("mPlayerName")});
                         b.U8(6).I32(3).Raw({0xff, 0xff, 0xff, 0xff, 0x07}).Raw({'a'});
                     }),
                     "unexpected end"});
    // Four bytes supply 28 bits, so the fifth may add three, at most 0x07. With 0x7f it sets bits
    // beyond the 31st, and the length is refused as such.
    cases.push_back({"string length over 31 bits", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {StringMember("mPlayerName")});
                         b.U8(6).I32(3).Raw({0xff, 0xff, 0xff, 0xff, 0x7f});
                     }),
                     "31 bits"});
    cases.push_back({"giant primitive array", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {BoolArrayMember("mWeaponUnlockFlgArray")});
                         b.Ref(3).U8(15).I32(3).I32(0x7fffffff).U8(1).Raw({1, 0, 1}).End();
                     }),
                     "longer than the data"});
    // A null run covers any number of slots in five bytes, so this stream is consistent and a
    // comparison with the remaining data cannot refuse it. A separate limit on the count has to.
    cases.push_back({"giant string array of nulls", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "RankingSaveData", {StringArrayMember("mNameArray")});
                         b.Ref(3).U8(17).I32(3).I32(0x7fffffff).U8(14).I32(0x7fffffff).End();
                     }),
                     "above the limit"});
    cases.push_back({"negative array length", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {BoolArrayMember("mWeaponUnlockFlgArray")});
                         b.Ref(3).U8(15).I32(3).I32(-1).U8(1).End();
                     }),
                     "negative"});
    // After the first null two of the three slots are left, and the run claims five.
    cases.push_back({"null run longer than the array", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "RankingSaveData", {StringArrayMember("mNameArray")});
                         b.Ref(3).U8(17).I32(3).I32(3).Null().U8(13).U8(5).End();
                     }),
                     "does not fit"});
    cases.push_back({"giant member count", stream([](NrbfBytes& b) {
                         // Written by hand because Class() takes the count from its member list
                         // and could not claim more members than it has.
                         b.Header().Library(2, "L").U8(5).I32(1).Str("SystemSaveData").I32(0x7fffffff).End();
                     }),
                     "member count"});
    cases.push_back({"member declared twice", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {IntMember("mCoinNum"), IntMember("mCoinNum")});
                         b.I32(1).I32(2).End();
                     }),
                     "declared twice"});
    cases.push_back({"boolean byte other than 0 or 1", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {BoolMember("mReviewRequestFlg")}).U8(2).End();
                     }),
                     "boolean byte"});
    // c3 opens a two-byte sequence and 28 is not a continuation byte. The length of 2 is correct,
    // so only the text is at fault.
    cases.push_back({"invalid UTF-8", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {StringMember("mPlayerName")});
                         b.U8(6).I32(3).U8(2).Raw({0xc3, 0x28}).End();
                     }),
                     "UTF-8"});
    // A valid Int32 in a valid stream: the refusal comes from the meaning of the member, not from
    // the format. It needs asRanking, as the player record has no such member.
    cases.push_back({"ranking capacity out of range", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "RankingSaveData", {IntMember("mMaxRecordNum")}).I32(2000000000).End();
                     }),
                     "capacity", true});
    cases.push_back({"nesting without end", stream([](NrbfBytes& b) {
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {{"mNext", 2, 0}});
                         // Each record reuses the metadata of object 1, whose one member is an
                         // object, so the next record becomes its value: 100 levels in 900 bytes.
                         // A reader that recurses needs a depth limit, or a longer chain would
                         // exhaust the stack.
                         for (int i = 0; i < 100; ++i) b.U8(1).I32(10 + i).I32(1);  // ClassWithId of the root's class
                         b.Null().End();
                     }),
                     "nested deeper"});
    cases.push_back({"ClassWithId of unknown metadata", stream([](NrbfBytes& b) {
                         b.Header().U8(1).I32(1).I32(42).End();
                     }),
                     "unknown class metadata"});
    cases.push_back({"member record that cannot be a value", stream([](NrbfBytes& b) {
                         // Record 13 is a run of nulls, which makes sense among array elements but
                         // not as the value of one member.
                         b.Header().Library(2, "L").Class(1, "SystemSaveData", {StringMember("mPlayerName")}).U8(13).U8(2).End();
                     }),
                     "cannot be a value"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSaveData d;
        // A marker in both records, so a decode that fills in fields before it fails is caught by
        // the checks after the catch. The record that a case does not decode keeps its marker
        // trivially.
        d.mCoinNum = 4242;
        RankingSaveData r;
        r.mMaxRecordNum = 4242;
        try {
            if (c.asRanking) {
                SaveDataCodec::Decode(c.bytes, r);
            } else {
                SaveDataCodec::Decode(c.bytes, d);
            }
            // Reached only when Decode returned normally.
            ADD_FAILURE() << "decoded without error";
        } catch (const NrbfError& e) {
            // Matching part of the message ties each case to its own reason; a stream refused for
            // some other defect fails the test.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(d.mCoinNum, 4242) << "a failed decode must leave the record alone";
        EXPECT_EQ(r.mMaxRecordNum, 4242) << "a failed decode must leave the record alone";
    }
}

TEST(NrbfReader, EveryTruncationOfARealFileFails) {
    RankingSaveData r;
    r.InitRankingSaveData(10);
    // Creates the arrays. Without it the file would hold nulls in their place, and cuts inside
    // array bodies and string references would go untested for this class.
    r.ResetRecordData(0);
    for (const std::vector<uint8_t>& file : {SaveDataCodec::Encode(DefaultPlayer()), SaveDataCodec::Encode(r)}) {
        // Covers the lengths from 0 to one byte short of the whole; the full length is left out
        // because it is valid. The span ends at the cut, so the reader is told of no bytes beyond
        // it.
        for (size_t len = 0; len < file.size(); ++len) {
            EXPECT_THROW(NrbfReader::Read(std::span(file.data(), len)), NrbfError) << "length " << len;
        }
    }
}

} // namespace
