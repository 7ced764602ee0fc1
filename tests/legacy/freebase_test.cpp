/*
 * Tests the legacy store format, from its checksum and 80-bit float helpers up to the TFreeBase
 * object. ParseStore and SerialiseStore turn file bytes into a TFBImage tree and back, and these
 * tests pin the byte layout against hand-built fixture files. TFreeBase wraps them with a file
 * name, an open flag and SetActive: true opens and parses the file, false writes it back unless it
 * was opened read-only. After each SetActive call the result is read from LastError, and an
 * OnError handler sees the code first and may replace it. Paths given to the Read, Write and Find
 * calls are backslash-separated and are looked up from the root.
 */
#include "legacy/freebase.hpp"

#include "legacy_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace corvane::legacy {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Fixture;
using test::TempDir;

// The whole nine-byte text is checked in one call against its known check value.
TEST(StoreCrc, CheckValueOfTheStandardText) {
    const std::string text = "123456789";
    EXPECT_EQ(StoreCrc({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0x340BC6D9u);
    // A run split in two gives the same register.
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    // The second argument seeds the register. The value from the first four bytes is fed in while
    // the remaining five are processed, and the result must equal the one-shot value, so a file
    // can be checked in pieces.
    EXPECT_EQ(StoreCrc({p + 4, 5}, StoreCrc({p, 4})), 0x340BC6D9u);
}

// Each case gives the 10-byte extended value as a 64-bit mantissa and a 16-bit sign-and-exponent
// word. The loop stores them little-endian in bytes 0–7 and 8–9 and checks both conversions. For
// "one" only the top mantissa bit is set and the word is 0x3FFF. For "minus one half" the word is
// 0xBFFE, which is 0x3FFE with the sign bit set.
TEST(Extended, KnownBytePatterns) {
    struct Case {
        const char* what;
        std::uint64_t mantissa;
        std::uint16_t signExp;
        long double value;
    };
    const Case cases[] = {
        {"one", 0x8000000000000000ull, 0x3FFF, 1.0L},
        {"minus one half", 0x8000000000000000ull, 0xBFFE, -0.5L},
        {"reform Julian day", 0x8C54620000000000ull, 0x4014, 2299160.5L},
        {"zero", 0, 0, 0.0L},
        {"smallest denormal", 1, 0, std::numeric_limits<long double>::denorm_min()},
        {"largest", 0xFFFFFFFFFFFFFFFFull, 0x7FFE, std::numeric_limits<long double>::max()},
        {"a tenth (not representable in double)", 0xCCCCCCCCCCCCCCCDull, 0x3FFB, 0.1L},
    };
    // Equality, not nearness, is demanded in both directions. The tenth case is marked as not
    // representable in double, so a conversion passing through double would change it.
    for (const Case& c : cases) {
        TExtended bytes{};
        for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(c.mantissa >> (8 * i));
        bytes[8] = static_cast<std::uint8_t>(c.signExp);
        bytes[9] = static_cast<std::uint8_t>(c.signExp >> 8);
        EXPECT_EQ(ExtendedToLongDouble(bytes), c.value) << c.what;
        EXPECT_EQ(LongDoubleToExtended(c.value), bytes) << c.what;
    }
    // All exponent bits set with only the top mantissa bit gives an infinity. The word 0xFFFF also
    // sets the sign bit, so the result must read as negative.
    TExtended inf{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF};
    EXPECT_TRUE(std::isinf(ExtendedToLongDouble(inf)) && ExtendedToLongDouble(inf) < 0);
    // All exponent bits set with further mantissa bits gives a NaN. Only isnan is checked, because
    // a NaN never compares equal to anything.
    TExtended nan{1, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    EXPECT_TRUE(std::isnan(ExtendedToLongDouble(nan)));
}

// The hand-made file (written by make-store-fixtures, not by our writer) reads as built.
TEST(StoreReader, ReadsHandMadeVersion2File) {
    // The loop runs the same expectations over both fixtures, one in each format version.
    for (const char* name : {"sample-v2.qel", "sample-v1.qel"}) {
        SCOPED_TRACE(name);
        TFreeBase store;
        store.SetFileName(Fixture(name));
        store.SetOpenFlag(TFBOpenFlag::ReadOnly);
        store.SetActive(true);
        ASSERT_EQ(store.LastError(), 0);
        ASSERT_TRUE(store.Active());
        EXPECT_EQ(store.Title(), "Sample store");
        EXPECT_EQ(store.RootTag(), 1234);
        // The reported size is the full size of the opened file on disk.
        EXPECT_EQ(store.CurrentFileSize(), fs::file_size(Fixture(name)));
        EXPECT_EQ(store.ReadInteger("Version\\Major", 0), 3);
        EXPECT_EQ(store.ReadInteger("Version\\Minor", 0), 1);
        // A string and an integer can share one path. Main\Layout holds both, and the Read call's
        // kind picks which entry is found.
        EXPECT_EQ(store.ReadString("Main\\Layout", "x"), "  ");
        EXPECT_EQ(store.ReadInteger("Main\\Layout", 0), 42);
        EXPECT_EQ(store.ReadFloat("Main\\Scale", 0), 1.0L);
        EXPECT_EQ(store.ReadFloat("Main\\JD", 0), 2299160.5L);
        EXPECT_EQ(store.ReadFloat("Main\\Tiny", 1), std::numeric_limits<long double>::denorm_min());
        EXPECT_EQ(store.ReadString("Main\\Empty", "default"), "");
        // A value with no node above it is found by its bare name.
        EXPECT_EQ(store.ReadInteger("Form_02", 0), 1);
        // With false as the third argument FindEntry only looks the entry up. With true it adds
        // the entry, as the round-trip test does for "Empty node".
        const TFBEntry* blob = store.FindEntry("Main\\Blob", TFBKind::Binary, false);
        ASSERT_NE(blob, nullptr);
        // Binary data comes back as raw bytes in a std::string. The explicit length 4 keeps the
        // leading zero byte in the expected value.
        EXPECT_EQ(blob->Bytes, std::string("\0\1\2\xff", 4));
        const TFBEntry* sub = store.FindEntry("Main\\Sub", TFBKind::Node, false);
        ASSERT_NE(sub, nullptr);
        // A node carries its own integer tag, which may be negative.
        EXPECT_EQ(sub->Tag, -5);
        EXPECT_TRUE(sub->Children.empty());
        // Version is itself a node with a tag of 7, besides being the parent of Major and Minor.
        EXPECT_EQ(store.FindEntry("Version", TFBKind::Node, false)->Tag, 7);
    }
}

// Our writer produces exactly the bytes of the independently built file (same tree, same times),
// including the index and the three check values.
TEST(StoreWriter, SerialisesTheHandMadeFileByteForByte) {
    // Each parsed image is written again in its fixture's version. Passing the header's own save
    // time makes the output's time match the fixture, so any difference in layout, index or check
    // values shows up as a byte mismatch.
    for (const auto& [name, version] : {std::pair{"sample-v2.qel", 2}, std::pair{"sample-v1.qel", 1}}) {
        const auto bytes = Bytes(Fixture(name));
        TFBImage image;
        ASSERT_EQ(ParseStore(bytes, image), 0) << name;
        EXPECT_EQ(SerialiseStore(image, version, image.Header.Saved), bytes) << name;
    }
}

// A version 1 store with no entries opens without error, and every lookup gives the caller's
// default.
TEST(StoreReader, EmptyVersion1Store) {
    TFreeBase store;
    store.SetFileName(Fixture("empty-v1.zr"));
    store.SetOpenFlag(TFBOpenFlag::ReadOnly);
    store.SetActive(true);
    EXPECT_EQ(store.LastError(), 0);
    EXPECT_TRUE(store.Active());
    EXPECT_EQ(store.Title(), "Empty store");
    EXPECT_EQ(store.ReadInteger("Version\\Major", -7), -7);
    // Deactivating drops the loaded header, so Title reads empty afterwards.
    store.SetActive(false);
    EXPECT_EQ(store.Title(), "");
}

// The header title holds at most 31 significant bytes: a 32nd byte in place of the terminating zero
// is not part of the title.
TEST(StoreReader, TitleOfThirtyTwoBytesWithoutTerminator) {
    // The 32-byte title field starts at offset 26. Filling all 32 bytes with text leaves no
    // terminating zero inside the field.
    auto bytes = Bytes(Fixture("empty-v1.zr"));
    ASSERT_GE(bytes.size(), 64u);
    const char full[] = "Corvane Ephemeris Document FileX";  // 32 bytes, no zero byte left
    std::memcpy(bytes.data() + 26, full, 32);
    TFBImage image;
    ASSERT_EQ(ParseStore(bytes, image), 0);
    // The root entry is named after the header title and is cut to the same 31 bytes.
    EXPECT_EQ(image.Root().Name, "Corvane Ephemeris Document File");
    EXPECT_EQ(image.Header.Title, "Corvane Ephemeris Document File");
}

// Corrupt files: hand-made fixtures and bytes changed in a good file.
TEST(StoreReader, CorruptFilesGiveTheirErrorCode) {
    const auto good = Bytes(Fixture("sample-v2.qel"));
    auto changed = [&](std::size_t pos, std::uint8_t value) {
        auto b = good;
        b[pos] = value;
        return b;
    };
    // Bytes 76–79 of the version 2 header hold the index offset, little-endian. The cuts below are
    // placed relative to it.
    const std::size_t indexOffset =
        good[76] | (good[77] << 8) | (good[78] << 16) | (static_cast<std::size_t>(good[79]) << 24);
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
    };
    // Code 5 means the bytes are no well-formed store, 7 a failed header check and 8 a failed data
    // check. The entry data ends with the root list's zero byte followed by one extra zero just
    // before the index. Cutting both is a format error. Cutting only the extra byte still parses.
    // A changed save time trips the header check, which shows the check covers byte 20. A byte
    // changed in the index still parses.
    const Case cases[] = {
        {"hand-made: a changed data byte", Bytes(Fixture("bad-data-check.qel")), 8},
        {"hand-made: a changed header byte", Bytes(Fixture("bad-header-check.qel")), 7},
        {"hand-made: truncated in the entry data", Bytes(Fixture("truncated.qel")), 5},
        {"hand-made: a string length of almost 2 GiB", Bytes(Fixture("huge-length.qel")), 5},
        {"empty file", {}, 5},
        {"exactly 8 bytes", cut(8), 5},
        {"header cut short", cut(40), 5},
        {"check block cut short", cut(70), 5},
        {"wrong magic", changed(0, 'X'), 5},
        {"version 3", changed(6, 3), 5},
        {"header size not matching the version", changed(4, 64), 5},
        {"unknown entry kind", changed(80, 9), 5},
        {"root list without its terminating zero byte", cut(indexOffset - 2), 5},
        {"the final extra zero byte missing (the check counts it anyway)", cut(indexOffset - 1), 0},
        {"a changed save time (header byte)", changed(20, 0x55), 7},
        {"a changed check value", changed(68, 0), 8},
        {"the index is not checked", changed(good.size() - 1, 0x77), 0},
    };
    for (const Case& c : cases) {
        TFBImage image;
        EXPECT_EQ(ParseStore(c.bytes, image), c.code) << c.what;
        if (c.code != 0) {
            // After a failed parse the image holds no entries, so no half-read tree reaches the
            // caller.
            EXPECT_TRUE(image.Entries.empty()) << c.what << ": no partial tree";
        }
    }
}

TEST(StoreReader, NegativeAndHugeLengths) {
    // A version 1 store built by hand: one string entry whose name and value lengths are given.
    auto store = [](std::int32_t nameLength, std::int32_t valueLength) {
        // Bytes 0–63 of the empty store hold its version 1 header, and the entry data is appended
        // after them.
        std::vector<std::uint8_t> b = Bytes(Fixture("empty-v1.zr"));
        // The appended entry is a kind byte 3, the name length and name, a zero 32-bit field, then
        // the value length and value. Two zero bytes follow: the root list's terminator and the
        // extra trailing zero.
        b.resize(64);
        auto put32 = [&](std::int32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        };
        b.push_back(3);
        put32(nameLength);
        // At most four bytes are written whatever the length says, so a large length points past
        // the end of the data.
        if (nameLength > 0) b.insert(b.end(), static_cast<std::size_t>(std::min(nameLength, 4)), 'N');
        put32(0);
        put32(valueLength);
        if (valueLength > 0) b.insert(b.end(), static_cast<std::size_t>(std::min(valueLength, 4)), 'v');
        b.push_back(0);
        b.push_back(0);
        return b;
    };
    struct Case {
        const char* what;
        std::int32_t name, value;
        int code;
    };
    // In the last case the value length is followed by four value bytes and two zero bytes, six in
    // all. A length of 7 runs one byte past the end and must be refused with 5. Negative lengths
    // are read as empty, not as errors.
    const Case cases[] = {
        {"plain", 4, 4, 0},
        {"negative value length is an empty value", 4, -1, 0},
        {"negative name length is an empty name", -20, 4, 0},
        {"value length beyond the file", 4, 0x7FFFFFFF, 5},
        {"name length beyond the file", 0x7FFFFFFF, 4, 5},
        {"value length one more than the bytes left", 4, 7, 5},
    };
    for (const Case& c : cases) {
        TFBImage image;
        EXPECT_EQ(ParseStore(store(c.name, c.value), image), c.code) << c.what;
    }
    TFBImage image;
    // Both lengths negative at once still parse, giving an empty name and an empty value.
    ASSERT_EQ(ParseStore(store(-20, -1), image), 0);
    EXPECT_EQ(image.Root().Children.at(0)->Name, "");
    EXPECT_EQ(image.Root().Children.at(0)->Bytes, "");
}

TEST(StoreReader, DeepNestingDoesNotExhaustTheStack) {
    std::vector<std::uint8_t> b = Bytes(Fixture("empty-v1.zr"));
    b.resize(64);
    const int depth = 200000;
    // Each 9-byte record opens a kind-1 entry with an empty name and a zero 32-bit field. Its
    // child list starts with the next record, so the entries nest 200000 deep.
    for (int i = 0; i < depth; ++i) b.insert(b.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0});
    // The depth + 2 zeros are one terminator per nested child list, one for the root list and the
    // extra trailing zero. Both parsing and writing must handle this depth and reproduce the bytes
    // exactly.
    b.insert(b.end(), static_cast<std::size_t>(depth + 2), 0);
    TFBImage image;
    ASSERT_EQ(ParseStore(b, image), 0);
    EXPECT_EQ(SerialiseStore(image, 1, image.Header.Saved), b);
}

TEST(StorePath, LookupRules) {
    TempDir dir;
    const std::string file = dir.Path("paths.zr");
    TFreeBase store;
    store.SetFileName(file);
    // CreateNotExists creates the file because it does not yet exist.
    store.SetOpenFlag(TFBOpenFlag::CreateNotExists);
    store.SetActive(true);
    ASSERT_EQ(store.LastError(), 0);
    store.WriteInteger("Version\\Major", 3);
    // Writing a string to a path that holds an integer adds a second entry of the other kind. Both
    // values are read back below.
    store.WriteString("Version\\Major", "three");
    store.WriteInteger("Ephemeris\\Observer\\Height", 50);
    struct Case {
        const char* path;
        std::int32_t expected;
    };
    // Leading backslashes are skipped and ASCII letters match in any case. A trailing backslash, a
    // doubled inner backslash, an empty path and a bare node path all miss. Lookups start at the
    // root, so Observer\Height does not find the nested entry.
    const Case cases[] = {
        {"Version\\Major", 3},
        {"\\Version\\Major", 3},
        {"\\\\\\Version\\Major", 3},
        {"version\\MAJOR", 3},
        {"Version\\Major\\", -1},
        {"", -1},
        {"\\\\", -1},
        {"Version", -1},
        {"Version\\Minor", -1},
        {"Ephemeris\\observer\\height", 50},
        {"Observer\\Height", -1},
        {"Version\\\\Major", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(store.ReadInteger(c.path, -1), c.expected) << '"' << c.path << '"';
    EXPECT_EQ(store.ReadString("VERSION\\major", ""), "three");
    EXPECT_EQ(store.ReadString("Version\\Major\\", "none"), "none");
    // The path exists, but not as a Float, so nothing of that kind is found.
    EXPECT_EQ(store.FindEntry("Version\\Major", TFBKind::Float, false), nullptr);
    // Only ASCII letters are folded.
    store.WriteInteger("\xC4pfel", 1);
    // 0xC4 and 0xE4 differ only in bit 5, as an ASCII upper- and lower-case pair does, but they
    // are not folded.
    EXPECT_EQ(store.ReadInteger("\xE4pfel", 0), 0);
    // Closing writes the store back. Code 0 means the write succeeded.
    store.SetActive(false);
    ASSERT_EQ(store.LastError(), 0);
    // Reading an inactive store gives the defaults.
    EXPECT_EQ(store.ReadInteger("Version\\Major", -2), -2);
    EXPECT_EQ(store.ReadString("Version\\Major", "d"), "d");
    EXPECT_EQ(store.ReadFloat("Version\\Major", 1.5L), 1.5L);
    // Even with creation requested, an inactive store hands out no entry.
    EXPECT_EQ(store.FindEntry("Version\\Major", TFBKind::Integer, true), nullptr);
}

TEST(StoreWriter, RoundTripInBothVersions) {
    // The expectations below assume that current saves as version 2.
    for (auto version : {TSaveAsVersion::Version1, TSaveAsVersion::Version2, TSaveAsVersion::current}) {
        TempDir dir;
        const std::string file = dir.Path("round.zr");
        TFreeBase store;
        store.SetFileName(file);
        store.SetOpenFlag(TFBOpenFlag::CreateNotExists);
        store.SaveAsVersion = version;
        store.SetActive(true);
        ASSERT_EQ(store.LastError(), 0);
        // A newly created store starts with this default title.
        EXPECT_EQ(store.Title(), "unbenannt");
        // The title is longer than 31 bytes, so its truncation on save can be seen.
        store.SetTitle("A title that is longer than thirty-one bytes");
        store.WriteInteger("A\\B\\C", -123456);
        // The explicit length 9 keeps the embedded zero byte, which must survive the round trip.
        store.WriteString("A\\S", std::string("with\0zero", 9));
        store.WriteFloat("A\\F", 0.1L);
        store.WriteBinary("Bin", "xyz");
        // The create flag makes FindEntry add the node. It has no children and must still be there
        // after reopening.
        store.FindEntry("Empty node", TFBKind::Node, true);
        store.SetActive(false);
        ASSERT_EQ(store.LastError(), 0);

        const auto bytes = Bytes(file);
        const int expectedVersion = version == TSaveAsVersion::Version1 ? 1 : 2;
        // Byte 6 holds the format version and byte 4 the header size: 64 for version 1, 80 for
        // version 2.
        EXPECT_EQ(bytes.at(6), expectedVersion);
        EXPECT_EQ(bytes.at(4), expectedVersion == 1 ? 64 : 80);
        // Once inactive, the same object accepts a new open flag and reopens the file it has just
        // written.
        store.SetOpenFlag(TFBOpenFlag::ReadOnly);
        store.SetActive(true);
        ASSERT_EQ(store.LastError(), 0);
        // Only the first 31 bytes of the title are kept.
        EXPECT_EQ(store.Title(), "A title that is longer than thi");
        EXPECT_EQ(store.ReadInteger("a\\b\\c", 0), -123456);
        EXPECT_EQ(store.ReadString("A\\S", ""), std::string("with\0zero", 9));
        // Exact equality checks the 10-byte float round trip of 0.1.
        EXPECT_EQ(store.ReadFloat("A\\F", 0), 0.1L);
        EXPECT_EQ(store.FindEntry("Bin", TFBKind::Binary, false)->Bytes, "xyz");
        EXPECT_NE(store.FindEntry("Empty node", TFBKind::Node, false), nullptr);
        store.SetActive(false);
    }
}

// Opening and closing without changes rewrites the same entries with a new save time.
TEST(StoreWriter, ReopenRewritesSameEntriesWithNewSaveTime) {
    TempDir dir;
    const std::string file = dir.Path("same.qel");
    // The copy keeps the fixture itself from being rewritten, because this open writes back on
    // close.
    fs::copy_file(Fixture("sample-v2.qel"), file);
    const auto before = Bytes(file);
    TFreeBase store;
    store.SetFileName(file);
    store.SetActive(true);
    ASSERT_EQ(store.LastError(), 0);
    store.SetActive(false);
    ASSERT_EQ(store.LastError(), 0);
    const auto after = Bytes(file);
    ASSERT_EQ(after.size(), before.size());
    // Bytes 10–17 and 18–25 of the header hold the creation and save times as 8-byte doubles.
    double savedBefore = 0, savedAfter = 0, createdAfter = 0, createdBefore = 0;
    std::memcpy(&createdBefore, before.data() + 10, 8);
    std::memcpy(&createdAfter, after.data() + 10, 8);
    std::memcpy(&savedBefore, before.data() + 18, 8);
    std::memcpy(&savedAfter, after.data() + 18, 8);
    EXPECT_EQ(createdAfter, createdBefore);
    EXPECT_NE(savedAfter, savedBefore);
    EXPECT_NEAR(savedAfter, StoreTimeNow(), 1.0 / 24) << "the save time is now";
    // Only the save time and the header check differ.
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Two ranges are skipped: the save time and the header check at bytes 64–67, which covers
        // the save time. Every other byte, including the data check and the index, must be
        // unchanged.
        if ((i >= 18 && i < 26) || (i >= 64 && i < 68)) continue;
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
}

TEST(StoreLifecycle, ErrorCodesAndEvent) {
    TempDir dir;
    std::vector<int> events;
    auto handler = [&](TFreeBase&, int& code) { events.push_back(code); };

    TFreeBase noName;
    noName.OnError = handler;
    noName.SetActive(true);
    // With no file name, SetActive(true) fails with 2 and the store stays inactive.
    EXPECT_EQ(noName.LastError(), 2);
    EXPECT_FALSE(noName.Active());

    TFreeBase missing;
    missing.OnError = handler;
    missing.SetFileName(dir.Path("missing.zr"));
    missing.SetActive(true);
    EXPECT_EQ(missing.LastError(), 3);
    EXPECT_FALSE(missing.Active());
    // With the default open flag a missing file is error 3, and the file is not created.
    EXPECT_FALSE(fs::exists(dir.Path("missing.zr"))) << "ReadWrite must not create the file";

    TFreeBase cannotCreate;
    // The parent folder does not exist, so even CreateNotExists fails with 3. No handler is set
    // here, so this 3 never reaches events.
    cannotCreate.SetFileName(dir.Path("no folder/new.zr"));
    cannotCreate.SetOpenFlag(TFBOpenFlag::CreateNotExists);
    cannotCreate.SetActive(true);
    EXPECT_EQ(cannotCreate.LastError(), 3);

    TFreeBase twice;
    twice.OnError = handler;
    twice.SetFileName(Fixture("sample-v2.qel"));
    twice.SetOpenFlag(TFBOpenFlag::ReadOnly);
    twice.SetActive(true);
    ASSERT_EQ(twice.LastError(), 0);
    twice.SetFileName("other");  // ignored while active
    twice.SetOpenFlag(TFBOpenFlag::ReadWrite);
    EXPECT_EQ(twice.FileName(), Fixture("sample-v2.qel"));
    EXPECT_EQ(twice.OpenFlag(), TFBOpenFlag::ReadOnly);
    // Activating a store that is already active is error 1, and the store stays open.
    twice.SetActive(true);
    EXPECT_EQ(twice.LastError(), 1);
    EXPECT_TRUE(twice.Active());
    twice.SetActive(false);
    // A successful close resets LastError to 0.
    EXPECT_EQ(twice.LastError(), 0);
    twice.SetActive(false);  // while inactive: only resets the code
    EXPECT_EQ(twice.LastError(), 0);

    TFreeBase corrupt;
    corrupt.OnError = [&](TFreeBase&, int& code) {
        events.push_back(code);
        // The code is passed by reference, and whatever the handler leaves in it becomes
        // LastError.
        code = 42;  // the handler may change the code
    };
    corrupt.SetFileName(Fixture("bad-data-check.qel"));
    corrupt.SetActive(true);
    EXPECT_EQ(corrupt.LastError(), 42);
    EXPECT_FALSE(corrupt.Active());
    // After a failed open no file size is kept.
    EXPECT_EQ(corrupt.CurrentFileSize(), 0u);

    // The events come from noName (2), missing (3) and the second activation of twice (1).
    // Corrupt's handler records 8 before replacing it with 42. CannotCreate has no handler.
    EXPECT_EQ(events, (std::vector<int>{2, 3, 1, 8}));

    // A folder given as the file cannot be read as a store.
    TFreeBase folder;
    // Path("") ends in a separator and names the folder itself. Opening it gives 5, not 3.
    folder.SetFileName(dir.Path(""));
    folder.SetActive(true);
    EXPECT_EQ(folder.LastError(), 5);
}

TEST(StoreLifecycle, WriteBackFailureIsError4AndLeavesStoreInactive) {
    TempDir dir;
    const fs::path sub = fs::path(dir.Path("sub"));
    fs::create_directory(sub);
    const std::string file = (sub / "gone.zr").string();
    TFreeBase store;
    store.SetFileName(file);
    store.SetOpenFlag(TFBOpenFlag::CreateNotExists);
    store.SetActive(true);
    ASSERT_EQ(store.LastError(), 0);
    // Removing the folder after a successful open makes the write-back on close fail.
    fs::remove_all(sub);
    int reported = 0;
    store.OnError = [&](TFreeBase&, int& code) { reported = code; };
    // The failed write is code 4, it is passed to the handler, and the store still ends inactive.
    store.SetActive(false);
    EXPECT_EQ(store.LastError(), 4);
    EXPECT_EQ(reported, 4);
    EXPECT_FALSE(store.Active());
}

TEST(StoreLifecycle, OverwriteCrashedStartsANewStore) {
    TempDir dir;
    const std::string file = dir.Path("crashed.zr");
    fs::copy_file(Fixture("truncated.qel"), file);
    TFreeBase store;
    store.SetFileName(file);
    store.SetOpenFlag(TFBOpenFlag::OverwriteCrashed);
    // With OverwriteCrashed a parse failure is still reported as 5. The store then opens empty
    // with the default title instead of staying inactive, and its size is 0 because nothing was
    // loaded.
    store.SetActive(true);
    EXPECT_EQ(store.LastError(), 5);
    EXPECT_TRUE(store.Active());
    EXPECT_EQ(store.Title(), "unbenannt");
    EXPECT_EQ(store.CurrentFileSize(), 0u);
    // Closing writes a fresh version 2 store with no entries over the damaged file.
    store.SetActive(false);
    ASSERT_EQ(store.LastError(), 0);
    TFBImage image;
    ASSERT_EQ(ParseStore(Bytes(file), image), 0);
    EXPECT_EQ(image.Header.Version, 2);
    EXPECT_TRUE(image.Root().Children.empty());
}

TEST(StoreLifecycle, ReadOnlyNeverWritesTheFile) {
    TempDir dir;
    const std::string file = dir.Path("keep.qel");
    fs::copy_file(Fixture("sample-v1.qel"), file);
    const auto before = Bytes(file);
    const auto stamp = fs::last_write_time(file);
    TFreeBase store;
    store.SetFileName(file);
    store.SetOpenFlag(TFBOpenFlag::ReadOnly);
    store.SetActive(true);
    // The write is made on a read-only store, so the check below shows that nothing reaches the
    // file.
    store.WriteInteger("Changed", 1);
    store.SetActive(false);
    EXPECT_EQ(store.LastError(), 0);
    EXPECT_EQ(Bytes(file), before);
    // An unchanged write time shows the file was not rewritten at all, not even with the same
    // bytes.
    EXPECT_EQ(fs::last_write_time(file), stamp);
}

}  // namespace
}  // namespace corvane::legacy
