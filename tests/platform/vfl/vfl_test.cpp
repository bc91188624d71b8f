/* vfl_test.cpp — the variable-file library: every class written and read
 * back exactly, what it refuses to store, and files that are truncated,
 * corrupted or crafted to mislead the reader. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "vfl.h"
#include "vx.h"

namespace {

namespace fs = std::filesystem;

/* Same class, shape, complexity, bytes, empty elements and field order:
 * stricter than the host's equality, which takes -0 for 0 and an unset
 * element for []. */
bool identical(const vxArray *a, const vxArray *b) {
    // Unset cells and fields arrive here as null: two nulls match, while null against an array,
    // even an empty one, does not.
    if (!a || !b) return a == b;
    if (vxGetClassID(a) != vxGetClassID(b) || vxIsComplex(a) != vxIsComplex(b)) return false;
    const size_t nd = vxGetNumberOfDimensions(a);
    // The counts are compared first, so memcmp reads no further than both dimension lists reach.
    if (nd != vxGetNumberOfDimensions(b) || std::memcmp(vxGetDimensions(a), vxGetDimensions(b), nd * sizeof(size_t)))
        return false;
    const size_t n = vxGetNumberOfElements(a);
    switch (vxGetClassID(a)) {
    case vxCELL_CLASS:
        for (size_t k = 0; k < n; ++k)
            if (!identical(vxGetCell(a, k), vxGetCell(b, k))) return false;
        return true;
    case vxSTRUCT_CLASS: {
        // Names are compared position by position, so the same fields in another order count as a
        // difference.
        const int nf = vxGetNumberOfFields(a);
        if (nf != vxGetNumberOfFields(b)) return false;
        for (int f = 0; f < nf; ++f)
            if (std::strcmp(vxGetFieldNameByNumber(a, f), vxGetFieldNameByNumber(b, f)) != 0) return false;
        // Visits each field of each element; a 1-by-2 structure with two fields takes four
        // comparisons.
        for (size_t k = 0; k < n; ++k)
            for (int f = 0; f < nf; ++f)
                if (!identical(vxGetFieldByNumber(a, k, f), vxGetFieldByNumber(b, k, f))) return false;
        return true;
    }
    case vxFUNCTION_CLASS: return std::strcmp(vxGetFunctionHandleName(a), vxGetFunctionHandleName(b)) == 0;
    default: {
        // Comparing bytes makes a NaN equal to the same NaN and keeps -0 apart from 0, which ==
        // would get the other way round.
        const size_t bytes = n * vxGetElementSize(a);
        // An empty array has no bytes to compare, so its data pointer is not handed to memcmp.
        if (bytes && std::memcmp(vxGetData(a), vxGetData(b), bytes) != 0) return false;
        return !vxIsComplex(a) || !bytes || std::memcmp(vxGetImagData(a), vxGetImagData(b), bytes) == 0;
    }
    }
}

// Builds a row vector by copying raw bytes. T must have the element size of cls, and im must be
// empty or as long as re, because the imaginary part has room for re.size() elements.
template <typename T>
vxArray *numeric(vxClassID cls, std::vector<T> re, std::vector<T> im = {}) {
    vxArray *a = vxCreateNumericMatrix(1, re.size(), cls, im.empty() ? vxREAL : vxCOMPLEX);
    std::memcpy(vxGetData(a), re.data(), re.size() * sizeof(T));
    if (!im.empty()) std::memcpy(vxGetImagData(a), im.data(), im.size() * sizeof(T));
    return a;
}

// The struct does not free its value: copies share the pointer, and the test that built the list
// destroys each array once at its end.
struct Variable {
    std::string name;
    vxArray *value;
};

/* One variable of every class and of the shapes that need care; the name
 * of the longest length is left out where every byte is walked. */
std::vector<Variable> everyClass(bool longName = true) {
    std::vector<Variable> v;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    v.push_back({"scalar", vxCreateDoubleScalar(0.1)});
    // Values that decimal text or a narrower type could lose: NaN, both infinities, negative zero,
    // the smallest subnormal and the largest finite double.
    v.push_back({"specials", numeric<double>(vxDOUBLE_CLASS, {nan, inf, -inf, -0.0, 5e-324, 1.7976931348623157e308})});
    vxArray *cplx = vxCreateDoubleMatrix(2, 3, vxCOMPLEX);
    // The comma keeps both assignments in the loop body; element 5 becomes 5 - 2.5i.
    for (int k = 0; k < 6; ++k) vxGetPr(cplx)[k] = k, vxGetPi(cplx)[k] = -k * 0.5;
    v.push_back({"complex", cplx});
    v.push_back({"empty", vxCreateDoubleMatrix(0, 0, vxREAL)});
    size_t dims3[3] = {2, 3, 4};
    vxArray *cube = vxCreateNumericArray(3, dims3, vxDOUBLE_CLASS, vxREAL);
    for (int k = 0; k < 24; ++k) vxGetPr(cube)[k] = k * k;
    v.push_back({"cube", cube});
    // The product is zero, yet the 7 and the 3 must survive the round trip along with the class.
    size_t zeroDims[3] = {0, 7, 3};
    v.push_back({"emptyCube", vxCreateNumericArray(3, zeroDims, vxUINT16_CLASS, vxREAL)});
    v.push_back({"single", numeric<float>(vxSINGLE_CLASS, {1.5f, -2.25f}, {3.0f, 0.0f})});
    v.push_back({"i8", numeric<int8_t>(vxINT8_CLASS, {-128, 127, 0})});
    v.push_back({"u8", numeric<uint8_t>(vxUINT8_CLASS, {0, 255})});
    v.push_back({"i16", numeric<int16_t>(vxINT16_CLASS, {-32768, 32767})});
    v.push_back({"u16", numeric<uint16_t>(vxUINT16_CLASS, {65535, 1})});
    v.push_back({"i32", numeric<int32_t>(vxINT32_CLASS, {INT32_MIN, INT32_MAX}, {7, -7})});
    v.push_back({"u32", numeric<uint32_t>(vxUINT32_CLASS, {UINT32_MAX})});
    v.push_back({"i64", numeric<int64_t>(vxINT64_CLASS, {INT64_MIN, INT64_MAX})});
    // 2^53 + 1 has no exact double, so a detour through double would change it.
    v.push_back({"u64", numeric<uint64_t>(vxUINT64_CLASS, {UINT64_MAX, 1ull << 53 | 1})});
    vxArray *logical = vxCreateLogicalMatrix(2, 2);
    // Elements 1 and 2 are the off-diagonal pair, so the pattern is not uniform.
    vxGetLogicals(logical)[1] = vxGetLogicals(logical)[2] = 1;
    v.push_back({"logical", logical});
    // The byte 0xe9 lies above 127 and so shows up a character code that is mangled by sign
    // extension.
    const char *rows[] = {"ab'c", "d\xe9"};
    vxArray *text = vxCreateCharMatrixFromStrings(2, rows); /* padded with a NUL */
    v.push_back({"text", text});
    size_t emptyText[2] = {0, 5};
    v.push_back({"emptyText", vxCreateCharArray(2, emptyText)});
    vxArray *cell = vxCreateCellMatrix(2, 2);
    // The elements are handed over to the cell; the tests later destroy the outer array alone.
    vxSetCell(cell, 0, vxCreateString("first"));
    vxArray *inner = vxCreateCellMatrix(1, 1);
    vxSetCell(inner, 0, vxCreateFunctionHandle("sin"));
    vxSetCell(cell, 3, inner); /* elements 1 and 2 stay empty */
    v.push_back({"cell", cell});
    const char *fields[] = {"alpha", "b_2"};
    // Element 0 gets only "alpha" and element 1 only "b_2", so two of the four values stay unset
    // and must come back unset.
    vxArray *st = vxCreateStructMatrix(1, 2, 2, fields);
    vxSetField(st, 0, "alpha", vxCreateDoubleScalar(1));
    // The field count of 1 takes just "alpha" from the shared name list.
    vxArray *nested = vxCreateStructMatrix(1, 1, 1, fields);
    vxSetField(nested, 0, "alpha", vxCreateLogicalScalar(true));
    vxSetField(st, 1, "b_2", nested);
    v.push_back({"structs", st});
    // Three elements without a field: the shape has to be stored although no values follow it.
    v.push_back({"noFields", vxCreateStructMatrix(3, 1, 0, nullptr)});
    v.push_back({"handle", vxCreateFunctionHandle("my_callback")});
    // Exactly vflMAX_NAME characters, the longest name accepted; one more is refused in a later
    // test.
    if (longName) v.push_back({std::string(vflMAX_NAME, 'n'), vxCreateDoubleScalar(2)});
    return v;
}

// Gives each test its own directory and the steps of a round trip: writeAll produces a file,
// bytesOf and writeBytes make altered copies of it, and readPrefix compares what can be read with
// the variables that went in.
class Vfl : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and the process id keep tests that run at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("kd_vfl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char *name) const { return (dir_ / name).string(); }

    // Writes the variables in vector order, which readPrefix relies on when it matches them by
    // position.
    std::string writeAll(const std::vector<Variable> &vars, const char *name = "all.vfl") {
        std::string p = path(name);
        vflFile *f = vflOpen(p.c_str(), "w");
        EXPECT_NE(f, nullptr);
        for (const Variable &v : vars) EXPECT_TRUE(vflPutVariable(f, v.name.c_str(), v.value)) << v.name;
        EXPECT_TRUE(vflClose(f));
        return p;
    }

    static std::vector<uint8_t> bytesOf(const std::string &p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeBytes(const std::string &p, const std::vector<uint8_t> &bytes) {
        // Truncating matters because the loops below reuse one file name, and leftovers of a
        // longer version would change the case.
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    /* Reads every variable; checks that what comes back is a prefix of
     * vars, each one identical; returns how many came back. */
    static size_t readPrefix(const std::string &p, const std::vector<Variable> &vars) {
        vflFile *f = vflOpen(p.c_str(), "r");
        // A file that will not open counts as zero variables, which is what a cut inside the eight
        // header bytes gives.
        if (!f) return 0;
        size_t k = 0;
        const char *name = nullptr;
        while (vxArray *a = vflGetNextVariable(f, &name)) {
            EXPECT_LT(k, vars.size());
            // EXPECT_LT records a failure but carries on, so this check keeps a surplus variable
            // from indexing past the vector.
            if (k < vars.size()) {
                // The right side is a std::string, so the characters are compared and not the
                // pointers.
                EXPECT_EQ(name, vars[k].name);
                EXPECT_TRUE(identical(a, vars[k].value)) << vars[k].name;
            }
            vxDestroyArray(a);
            ++k;
        }
        EXPECT_EQ(vflGetNextVariable(f, &name), nullptr) << "the end stays the end";
        EXPECT_EQ(name, nullptr);
        vflClose(f);
        return k;
    }

    fs::path dir_;
};

TEST_F(Vfl, EveryClassReadsBackExactlyInOrder) {
    std::vector<Variable> vars = everyClass();
    std::string p = writeAll(vars);
    // readPrefix accepts a shorter result, so the count is what shows that no variable was lost.
    EXPECT_EQ(readPrefix(p, vars), vars.size());
    for (Variable &v : vars) vxDestroyArray(v.value);
}

TEST_F(Vfl, OpenAcceptsOnlyItsModesAndItsOwnFiles) {
    EXPECT_EQ(vflOpen(path("x").c_str(), "a"), nullptr);
    EXPECT_EQ(vflOpen(path("x").c_str(), "rw"), nullptr);
    EXPECT_EQ(vflOpen(nullptr, "w"), nullptr);
    EXPECT_EQ(vflOpen(path("missing").c_str(), "r"), nullptr);
    EXPECT_EQ(vflOpen(path("no/such/dir/x").c_str(), "w"), nullptr);
    // Without the eight header bytes the file is not recognised, even though it exists and can be
    // opened.
    writeBytes(path("empty"), {});
    EXPECT_EQ(vflOpen(path("empty").c_str(), "r"), nullptr);
    writeBytes(path("other"), {'K', 'D', 'V', 'F', 'L', 0, 2, 0}); /* another version */
    EXPECT_EQ(vflOpen(path("other").c_str(), "r"), nullptr);
    // Differs from the refused header above in byte 6 alone. A header without records is a valid,
    // empty file.
    writeBytes(path("magicOnly"), {'K', 'D', 'V', 'F', 'L', 0, 1, 0});
    vflFile *f = vflOpen(path("magicOnly").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // The preset text shows that reaching the end sets the name to null and does not merely leave
    // it alone.
    const char *name = "unset";
    EXPECT_EQ(vflGetNextVariable(f, &name), nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_FALSE(vflPutVariable(f, "x", vxCreateDoubleScalar(1))) << "open for reading";
    EXPECT_TRUE(vflClose(f));
    // Closing null counts as success.
    EXPECT_TRUE(vflClose(nullptr));
}

TEST_F(Vfl, WhatCannotBeStoredLeavesTheFileAsItWas) {
    vxArray *deep = vxCreateDoubleScalar(1);
    // Each pass wraps the previous array in a 1-by-1 cell, so the scalar ends up inside
    // vflMAX_DEPTH cells.
    for (int k = 0; k < vflMAX_DEPTH; ++k) {
        vxArray *c = vxCreateCellMatrix(1, 1);
        vxSetCell(c, 0, deep);
        deep = c;
    }
    vxArray *ok = vxCreateString("kept");
    vflFile *f = vflOpen(path("refused.vfl").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The refused calls come before the accepted one on purpose: a partial record left by any of
    // them would stand in front of "ok" and spoil the reading below.
    EXPECT_FALSE(vflPutVariable(f, "deep", deep)) << "nested one level past the limit";
    EXPECT_FALSE(vflPutVariable(f, "", ok));
    EXPECT_FALSE(vflPutVariable(f, std::string(vflMAX_NAME + 1, 'n').c_str(), ok));
    EXPECT_FALSE(vflPutVariable(f, nullptr, ok));
    EXPECT_FALSE(vflPutVariable(f, "none", nullptr));
    EXPECT_FALSE(vflPutVariable(nullptr, "x", ok));
    EXPECT_FALSE(vflGetNextVariable(f, nullptr)) << "open for writing";
    EXPECT_TRUE(vflPutVariable(f, "ok", ok));
    EXPECT_TRUE(vflClose(f));
    // Finding "ok" first and nothing after it shows that the refusals left no trace in the file.
    EXPECT_EQ(readPrefix(path("refused.vfl"), {{"ok", ok}}), 1u);
    /* One level less is stored. */
    vxArray *shallower = vxGetCell(deep, 0);
    f = vflOpen(path("deep.vfl").c_str(), "w");
    EXPECT_TRUE(vflPutVariable(f, "deep", shallower));
    EXPECT_TRUE(vflClose(f));
    EXPECT_EQ(readPrefix(path("deep.vfl"), {{"deep", shallower}}), 1u);
    // shallower is the element inside deep, not a copy, so it goes with it here and must not be
    // destroyed separately or used afterwards.
    vxDestroyArray(deep);
    vxDestroyArray(ok);
}

TEST_F(Vfl, ATruncatedFileGivesTheWholeVariablesBeforeTheCut) {
    // The loop writes and reads the file once per byte of its length, so the work grows with the
    // square of the size; the long name would add to it.
    std::vector<Variable> vars = everyClass(false);
    const std::vector<uint8_t> whole = bytesOf(writeAll(vars));
    size_t last = 0;
    // n stops one short of the full size, so at least the last byte is missing and the last
    // variable can't be complete.
    for (size_t n = 0; n < whole.size(); ++n) {
        writeBytes(path("cut.vfl"), std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
        const size_t got = readPrefix(path("cut.vfl"), vars);
        ASSERT_LT(got, vars.size()) << "cut at " << n;
        ASSERT_GE(got, last) << "a longer file gives no fewer";
        last = got;
    }
    // The longest cut lacks a single byte, which costs the last variable and no other.
    EXPECT_EQ(last, vars.size() - 1);
    for (Variable &v : vars) vxDestroyArray(v.value);
}

TEST_F(Vfl, EveryCorruptedByteIsReadSafely) {
    std::vector<Variable> vars = everyClass(false);
    const std::vector<uint8_t> whole = bytesOf(writeAll(vars));
    for (size_t k = 0; k < whole.size(); ++k)
        for (uint8_t flip : {uint8_t{0xff}, uint8_t{0x80}, uint8_t{0x01}}) {
            // Starting from a fresh copy keeps the damage to one byte at a time. The three masks
            // turn a byte of 8 into 0xf7, 0x88 and 0x09, so a length becomes far too large or just
            // slightly wrong.
            std::vector<uint8_t> bad = whole;
            bad[k] ^= flip;
            writeBytes(path("bad.vfl"), bad);
            vflFile *f = vflOpen(path("bad.vfl").c_str(), "r");
            // Damage to the header makes vflOpen refuse the file, which is an accepted outcome.
            if (!f) continue;
            int count = 0;
            // The contents are not compared, since a changed data byte can still form a valid
            // value. What counts is that reading ends and that each array returned can be
            // destroyed.
            while (vxArray *a = vflGetNextVariable(f, nullptr)) {
                vxDestroyArray(a);
                // The limit also stops the loop if a damaged length were to make the reader go
                // round without end.
                ASSERT_LE(++count, static_cast<int>(vars.size()));
            }
            vflClose(f);
        }
    for (Variable &v : vars) vxDestroyArray(v.value);
}

/* Hand-made records that claim more than the file holds or break the
 * format's rules: each one gives null, and so does every later call. */
class Bytes {
public:
    // Returning the object lets the calls be chained in the order in which the bytes appear in the
    // file.
    Bytes &u8(uint8_t v) { return b_.push_back(v), *this; }
    Bytes &u32(uint32_t v) { return le(v, 4); }
    Bytes &u64(uint64_t v) { return le(v, 8); }
    // A four-byte length and then the characters, without a terminator: "ab" becomes 2, 0, 0, 0,
    // 'a', 'b'.
    Bytes &text(const std::string &s) {
        u32(static_cast<uint32_t>(s.size()));
        b_.insert(b_.end(), s.begin(), s.end());
        return *this;
    }
    /* class, complex byte and dims */
    Bytes &head(vxClassID cls, uint8_t complex, std::vector<uint64_t> dims) {
        // The count of dimensions takes four bytes and each dimension eight, so the head of a
        // 1-by-1 value is 1 + 1 + 4 + 16 = 22 bytes.
        u8(static_cast<uint8_t>(cls)).u8(complex).u32(static_cast<uint32_t>(dims.size()));
        for (uint64_t d : dims) u64(d);
        return *this;
    }
    Bytes &append(const Bytes &o) {
        b_.insert(b_.end(), o.b_.begin(), o.b_.end());
        return *this;
    }
    size_t size() const { return b_.size(); }
    const std::vector<uint8_t> &bytes() const { return b_; }

private:
    // Lowest byte first: 0x0102 written with n = 4 gives 02 01 00 00.
    Bytes &le(uint64_t v, int n) {
        for (int k = 0; k < n; ++k) b_.push_back(static_cast<uint8_t>(v >> (8 * k)));
        return *this;
    }
    std::vector<uint8_t> b_;
};

// Builds a whole file around one value. lengthDelta shifts only the stored length, not the bytes:
// a scalar takes 30 bytes, so -1 claims 29 and cuts into the number, while 1 claims a byte that
// belongs to the next record.
std::vector<uint8_t> fileWith(const std::string &name, const Bytes &value, int64_t lengthDelta = 0) {
    Bytes f;
    for (uint8_t c : std::initializer_list<uint8_t>{'K', 'D', 'V', 'F', 'L', 0, 1, 0}) f.u8(c);
    f.text(name).u64(static_cast<uint64_t>(static_cast<int64_t>(value.size()) + lengthDelta)).append(value);
    Bytes good; /* a good record after the bad one must not be reached */
    // The zero bits are the double 0.0, which the sound file at the end of the crafted test
    // expects under "after".
    good.head(vxDOUBLE_CLASS, 0, {1, 1}).u64(0);
    f.text("after").u64(good.size()).append(good);
    return f.bytes();
}

TEST_F(Vfl, CraftedRecordsGiveNull) {
    const double one = 1.0;
    uint64_t oneBits;
    // Copying the bytes gives the bit pattern of 1.0; a cast would convert the number to the
    // integer 1.
    std::memcpy(&oneBits, &one, 8);
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
    };
    Bytes scalar;
    scalar.head(vxDOUBLE_CLASS, 0, {1, 1}).u64(oneBits);
    Bytes deep;
    // The <= makes vflMAX_DEPTH + 1 cells, each followed by a present byte of 1 that announces the
    // cell or scalar inside it.
    for (int k = 0; k <= vflMAX_DEPTH; ++k) deep.head(vxCELL_CLASS, 0, {1, 1}).u8(1);
    deep.append(scalar);
    // Each entry breaks one rule and is otherwise well formed. In the overflow case 2^32 times
    // 2^32 wraps to 0 in 64 bits and the last dimension is 0 as well, so looking at the final
    // product alone would show nothing wrong. The huge counts must be checked against the bytes at
    // hand before memory is reserved for them.
    std::vector<Case> cases = {
        {"value longer than the file", fileWith("x", scalar, 1000)},
        {"value shorter than its record", fileWith("x", scalar, -1)},
        {"a record with bytes after its value", fileWith("x", scalar, 1)},
        {"value length beyond any file", fileWith("x", scalar, INT64_MAX / 2)},
        {"dimensions whose product overflows",
         fileWith("x", Bytes().head(vxDOUBLE_CLASS, 0, {1ull << 32, 1ull << 32, 0}))},
        {"more elements than bytes", fileWith("x", Bytes().head(vxDOUBLE_CLASS, 0, {1u << 20, 1u << 20}).u64(0))},
        {"a cell of a trillion elements", fileWith("x", Bytes().head(vxCELL_CLASS, 0, {1000000, 1000000}).u8(0))},
        {"fields beyond the bytes", fileWith("x", Bytes().head(vxSTRUCT_CLASS, 0, {1, 1}).u32(0x7fffffff))},
        {"a field name beyond the bytes", fileWith("x", Bytes().head(vxSTRUCT_CLASS, 0, {1, 1}).u32(1).u32(1u << 30))},
        {"duplicate field names",
         fileWith("x", Bytes().head(vxSTRUCT_CLASS, 0, {1, 1}).u32(2).text("a").text("a").u8(0).u8(0))},
        {"an empty field name", fileWith("x", Bytes().head(vxSTRUCT_CLASS, 0, {1, 1}).u32(1).text("").u8(0))},
        {"too many dimensions", fileWith("x", Bytes().head(vxDOUBLE_CLASS, 0, std::vector<uint64_t>(33, 1)))},
        {"one dimension", fileWith("x", Bytes().head(vxDOUBLE_CLASS, 0, {1}).u64(oneBits))},
        {"an unknown class", fileWith("x", Bytes().head(vxOBJECT_CLASS, 0, {1, 1}).u64(0))},
        {"a complex text", fileWith("x", Bytes().head(vxCHAR_CLASS, 1, {1, 1}).u8(65).u8(0).u8(65).u8(0))},
        {"a complex byte of 2", fileWith("x", Bytes().head(vxDOUBLE_CLASS, 2, {1, 1}).u64(oneBits))},
        {"a logical of 2", fileWith("x", Bytes().head(vxLOGICAL_CLASS, 0, {1, 1}).u8(2))},
        {"a present byte of 2", fileWith("x", Bytes().head(vxCELL_CLASS, 0, {1, 1}).u8(2))},
        {"a function handle array", fileWith("x", Bytes().head(vxFUNCTION_CLASS, 0, {1, 2}).text("f"))},
        {"nesting past the limit", fileWith("x", deep)},
        {"an empty variable name", fileWith("", scalar)},
        {"a name with a NUL", fileWith(std::string("a\0b", 3), scalar)},
        {"a name longer than the limit", fileWith(std::string(vflMAX_NAME + 1, 'n'), scalar)},
    };
    // The two bytes 0 and 1 form the code 256, which does not fit a one-byte vxChar. With a wider
    // vxChar the code is valid, so the case is added only here.
    if (sizeof(vxChar) == 1)
        cases.push_back({"a character code beyond the host's",
                         fileWith("x", Bytes().head(vxCHAR_CLASS, 0, {1, 1}).u8(0).u8(1))});
    for (const Case &c : cases) {
        writeBytes(path("crafted.vfl"), c.file);
        vflFile *f = vflOpen(path("crafted.vfl").c_str(), "r");
        // The header is intact in each case, so opening succeeds and the fault appears only when
        // the record is read.
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(vflGetNextVariable(f, nullptr), nullptr) << c.what;
        // A reader that skipped the bad record would return "after" here.
        EXPECT_EQ(vflGetNextVariable(f, nullptr), nullptr) << c.what << ": a fault ends the reading";
        vflClose(f);
    }
    /* The same frame around a sound value reads, so each case failed for
     * the reason it names. */
    writeBytes(path("sound.vfl"), fileWith("x", scalar));
    vxArray *expected = vxCreateDoubleScalar(1);
    vxArray *after = vxCreateDoubleScalar(0);
    EXPECT_EQ(readPrefix(path("sound.vfl"), {{"x", expected}, {"after", after}}), 2u);
    vxDestroyArray(expected);
    vxDestroyArray(after);
}

}  // namespace

namespace {

/* A structure without fields holds nothing per element, so a trillion of
 * them is a few bytes: it reads, writes and reads again without walking
 * its elements (writing it used to walk them all; found by fuzz_vfl). */
TEST_F(Vfl, AFieldlessStructureOfATrillionElementsIsCheap) {
    // The value is 26 bytes: a head of 22 and a field count of 0. Its dimensions multiply to 10^12
    // elements, with nothing stored for them.
    writeBytes(path("fieldless.vfl"), fileWith("s", Bytes().head(vxSTRUCT_CLASS, 0, {1000000, 1000000}).u32(0)));
    vflFile *in = vflOpen(path("fieldless.vfl").c_str(), "r");
    ASSERT_NE(in, nullptr);
    vxArray *s = vflGetNextVariable(in, nullptr);
    vflClose(in);
    // The array is used after its file was closed, so it must not depend on the file.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(vxIsStruct(s));
    EXPECT_EQ(vxGetNumberOfFields(s), 0);
    EXPECT_EQ(vxGetNumberOfElements(s), 1000000000000u);
    vflFile *out = vflOpen(path("again.vfl").c_str(), "w");
    ASSERT_TRUE(vflPutVariable(out, "s", s));
    ASSERT_TRUE(vflClose(out));
    in = vflOpen(path("again.vfl").c_str(), "r");
    vxArray *again = vflGetNextVariable(in, nullptr);
    vflClose(in);
    ASSERT_NE(again, nullptr);
    // identical would run its outer loop 10^12 times even with no fields to compare, so it does
    // not suit this array; the host's comparison is used instead.
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(s, again, 1));
    vxDestroyArray(s);
    vxDestroyArray(again);
}

}  // namespace
