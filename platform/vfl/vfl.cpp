/* vfl.cpp — the variable-file library: named host arrays in a small binary
 * file (the format is described in vfl.h).
 *
 * Divisions: the handle; class facts; encoding; decoding; the interface.
 */
#include "vfl.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "vx.h"

/* ============================================================= the handle */

struct vflFile {
    std::FILE *fp = nullptr;
    bool writing = false;
    bool failed = false;     /* a fault: reading stops, writing refuses */
    // Set from the file size in vflOpen and lowered by readExactly alone. Zero where a record
    // would start is the normal end of the file, not a fault.
    uint64_t remaining = 0;  /* reading: bytes after the current position */
    // Backs the pointer that vflGetNextVariable hands out, so that pointer lasts until the next
    // successful read or vflClose.
    std::string name;        /* the last variable's name */
};

namespace {

// Written first by vflOpen and compared whole on reading, so changing one byte makes existing
// files unreadable.
constexpr unsigned char kMagic[8] = {'K', 'D', 'V', 'F', 'L', 0, 1, 0};

/* ============================================================ class facts */

/* Bytes per element of the classes stored as raw elements; 0 for others. */
size_t rawElementSize(vxClassID c) {
    switch (c) {
    case vxDOUBLE_CLASS:
    case vxINT64_CLASS:
    case vxUINT64_CLASS: return 8;
    case vxSINGLE_CLASS:
    case vxINT32_CLASS:
    case vxUINT32_CLASS: return 4;
    case vxINT16_CLASS:
    case vxUINT16_CLASS: return 2;
    case vxINT8_CLASS:
    case vxUINT8_CLASS:
    case vxLOGICAL_CLASS: return 1;
    // Zero tells Encoder::value and Decoder::valueInto that the class has a layout of its own or
    // cannot be stored.
    default: return 0;
    }
}

// Relies on the order of the enumerators: the numeric classes must lie together from
// vxDOUBLE_CLASS to vxUINT64_CLASS. Only classes in this range may carry an imaginary part in the
// file.
bool isNumeric(vxClassID c) { return c >= vxDOUBLE_CLASS && c <= vxUINT64_CLASS; }

using CharCode = std::make_unsigned_t<vxChar>;
// Codes are stored in 16 bits. Where vxChar has one byte the limit is 255, so a stored 300 is
// refused in valueInto instead of being cut to 44.
constexpr uint32_t kMaxCharCode = sizeof(CharCode) >= 2 ? 0xFFFFu : static_cast<uint32_t>(static_cast<CharCode>(~0u));

/* ================================================================ encoding */

class Encoder {
public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) { le(v, 2); }
    void u32(uint32_t v) { le(v, 4); }
    void u64(uint64_t v) { le(v, 8); }
    // The length comes first and no terminator is stored: "ab" becomes 2, 0, 0, 0, 'a', 'b'.
    // Callers pass lengths that validName has accepted.
    void text(const char *s, size_t n) {
        u32(static_cast<uint32_t>(n));
        bytes.insert(bytes.end(), s, s + n);
    }
    /* count elements of size bytes each, from native to little-endian. */
    void elements(const void *data, size_t count, size_t size) {
        // Returns before the pointer is used, so an empty array may come with null data.
        if (count == 0) return;
        const auto *p = static_cast<const uint8_t *>(data);
        if constexpr (std::endian::native == std::endian::little) {
            bytes.insert(bytes.end(), p, p + count * size);
        } else {
            for (size_t k = 0; k < count; ++k)
                for (size_t b = size; b-- > 0;) bytes.push_back(p[k * size + b]);
        }
    }

    // Appends a header and then the contents, calling itself for nested values. After false, bytes
    // holds a partial value and must be thrown away.
    bool value(const vxArray *a, int depth);

private:
    // Lowest byte first whatever the host's order: 0x0102 with n = 2 appends 0x02, then 0x01.
    void le(uint64_t v, int n) {
        for (int k = 0; k < n; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
};

bool validName(const char *s, size_t *length) {
    if (!s) return false;
    size_t n = std::strlen(s);
    *length = n;
    return n >= 1 && n <= vflMAX_NAME;
}

bool Encoder::value(const vxArray *a, int depth) {
    // The outermost value has depth 1. valueInto applies the same limit, which also bounds the
    // recursion.
    if (!a || depth > vflMAX_DEPTH) return false;
    const vxClassID cls = vxGetClassID(a);
    const size_t raw = rawElementSize(cls);
    // Classes outside the numeric range are written with a complex byte of 0, since valueInto
    // refuses a 1 there.
    const bool complex = isNumeric(cls) && vxIsComplex(a);
    if (!raw && cls != vxCHAR_CLASS && cls != vxCELL_CLASS && cls != vxSTRUCT_CLASS && cls != vxFUNCTION_CLASS)
        return false;
    const size_t ndim = vxGetNumberOfDimensions(a);
    const size_t *dims = vxGetDimensions(a);
    if (ndim < 2 || ndim > vflMAX_DIMS || !dims) return false;
    // valueInto reads these header fields in the same order. A real 2-by-3 double array takes 1 +
    // 1 + 4 + 16 = 22 header bytes, then 48 bytes of elements.
    u8(static_cast<uint8_t>(cls));
    u8(complex ? 1 : 0);
    u32(static_cast<uint32_t>(ndim));
    for (size_t k = 0; k < ndim; ++k) u64(dims[k]);
    const size_t n = vxGetNumberOfElements(a);

    if (raw) {
        elements(vxGetData(a), n, raw);
        // The imaginary parts follow as a second block after all the real parts; they are not
        // interleaved.
        if (complex) elements(vxGetImagData(a), n, raw);
        return true;
    }
    switch (cls) {
    case vxCHAR_CLASS: {
        const vxChar *chars = vxGetChars(a);
        for (size_t k = 0; k < n; ++k) {
            // Going through the unsigned type avoids sign extension: a one-byte character of -1
            // becomes 255, not 0xFFFFFFFF.
            uint32_t code = static_cast<CharCode>(chars[k]);
            if (code > 0xFFFFu) return false;
            u16(static_cast<uint16_t>(code));
        }
        return true;
    }
    case vxCELL_CLASS:
        for (size_t k = 0; k < n; ++k) {
            const vxArray *e = vxGetCell(a, k);
            // A null cell is stored as a single 0 byte; a 1 announces a complete nested value with
            // its own header.
            u8(e ? 1 : 0);
            if (e && !value(e, depth + 1)) return false;
        }
        return true;
    case vxSTRUCT_CLASS: {
        const int nfields = vxGetNumberOfFields(a);
        if (nfields < 0) return false;
        // Field names are stored once for the whole array, ahead of the values.
        u32(static_cast<uint32_t>(nfields));
        for (int f = 0; f < nfields; ++f) {
            size_t len = 0;
            const char *field = vxGetFieldNameByNumber(a, f);
            if (!validName(field, &len)) return false;
            text(field, len);
        }
        /* elements without fields hold nothing, however many they are */
        for (size_t k = 0; nfields && k < n; ++k)
            for (int f = 0; f < nfields; ++f) {
                // Values go element by element: all fields of element 0, then all fields of
                // element 1. The decoder fills them in the same order.
                const vxArray *e = vxGetFieldByNumber(a, k, f);
                u8(e ? 1 : 0);
                if (e && !value(e, depth + 1)) return false;
            }
        return true;
    }
    case vxFUNCTION_CLASS: {
        size_t len = 0;
        const char *fn = vxGetFunctionHandleName(a);
        // Only the name of the function is stored, so the array must hold exactly one handle.
        if (n != 1 || !validName(fn, &len)) return false;
        text(fn, len);
        return true;
    }
    default: return false;
    }
}

/* ================================================================ decoding */

/* Reads a value from one record's bytes.  Any inconsistency makes the
 * result null; nothing in the bytes is trusted before it is checked
 * against what is left. */
class Decoder {
public:
    // The bytes are borrowed, not copied, so the buffer must outlive the decoder.
    Decoder(const uint8_t *p, size_t n) : p_(p), left_(n) {}
    size_t left() const { return left_; }

    bool u8(uint8_t *v) {
        if (left_ < 1) return false;
        *v = *p_++;
        --left_;
        return true;
    }
    bool u16(uint16_t *v) {
        uint64_t x;
        if (!le(&x, 2)) return false;
        *v = static_cast<uint16_t>(x);
        return true;
    }
    bool u32(uint32_t *v) {
        uint64_t x;
        if (!le(&x, 4)) return false;
        *v = static_cast<uint32_t>(x);
        return true;
    }
    bool u64(uint64_t *v) { return le(v, 8); }
    bool text(std::string *out) {
        uint32_t n;
        // The length is checked against the name limit and the bytes left before any character is
        // read. An empty name is a fault.
        if (!u32(&n) || n < 1 || n > vflMAX_NAME || n > left_) return false;
        out->assign(reinterpret_cast<const char *>(p_), n);
        // Names are later passed on as C strings, where a zero byte would cut them short and could
        // make two different names equal.
        if (out->find('\0') != std::string::npos) return false;
        p_ += n;
        left_ -= n;
        return true;
    }
    bool elements(void *data, size_t count, size_t size) {
        if (count == 0) return true;
        const size_t total = count * size; /* checked by the caller */
        if (total > left_) return false;
        auto *out = static_cast<uint8_t *>(data);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, p_, total);
        } else {
            // On a big-endian host the bytes of each element are turned round, undoing what
            // Encoder::elements did.
            for (size_t k = 0; k < count; ++k)
                for (size_t b = 0; b < size; ++b) out[k * size + b] = p_[k * size + size - 1 - b];
        }
        p_ += total;
        left_ -= total;
        return true;
    }

    /* A new array, or null for a fault of the file; running out of memory
     * while making it raises, after what was made is freed. */
    vxArray *value(int depth) {
        vxArray *a = nullptr;
        try {
            // valueInto stores its array in a as soon as it exists, so a partly filled one can be
            // destroyed on either way out.
            if (!valueInto(depth, &a)) {
                vxDestroyArray(a);
                return nullptr;
            }
            return a;
        } catch (...) {
            vxDestroyArray(a);
            throw;
        }
    }

private:
    bool le(uint64_t *v, int n) {
        if (left_ < static_cast<size_t>(n)) return false;
        uint64_t x = 0;
        // The byte is widened before the shift, because shifts of up to 56 bits do not fit an int.
        for (int k = 0; k < n; ++k) x |= static_cast<uint64_t>(p_[k]) << (8 * k);
        p_ += n;
        left_ -= static_cast<size_t>(n);
        *v = x;
        return true;
    }

    /* An element of a cell or struct: present byte, then the value. */
    bool element(int depth, vxArray **out) {
        uint8_t present;
        *out = nullptr;
        // Only 0 and 1 are valid present bytes. A 0 is a success that leaves *out null, which the
        // callers treat as an empty slot.
        if (!u8(&present) || present > 1) return false;
        if (!present) return true;
        *out = value(depth);
        return *out != nullptr;
    }

    // May return false with *out already set. Freeing that array is left to value, so call this
    // only through it.
    bool valueInto(int depth, vxArray **out);

    // p_ and left_ move together, so p_ + left_ stays the end of the record.
    const uint8_t *p_;
    size_t left_;
};

bool Decoder::valueInto(int depth, vxArray **out) {
    // Stops deeply nested bytes from using up the stack.
    if (depth > vflMAX_DEPTH) return false;
    uint8_t clsByte, complexByte;
    uint32_t ndim;
    if (!u8(&clsByte) || !u8(&complexByte) || !u32(&ndim)) return false;
    if (complexByte > 1 || ndim < 2 || ndim > vflMAX_DIMS) return false;
    const auto cls = static_cast<vxClassID>(clsByte);
    const size_t raw = rawElementSize(cls);
    if (!raw && cls != vxCHAR_CLASS && cls != vxCELL_CLASS && cls != vxSTRUCT_CLASS && cls != vxFUNCTION_CLASS)
        return false;
    const bool complex = complexByte == 1;
    if (complex && !isNumeric(cls)) return false;

    size_t dims[vflMAX_DIMS];
    size_t n = 1; /* multiplied in the order the array layer does */
    for (uint32_t k = 0; k < ndim; ++k) {
        uint64_t d;
        // Matters where size_t is narrower than 64 bits; the cast below would otherwise drop the
        // high bits.
        if (!u64(&d) || d > SIZE_MAX) return false;
        dims[k] = static_cast<size_t>(d);
        // The order counts when an extent is zero. With a 64-bit size_t, 0 x 2^32 x 2^32 passes as
        // empty, while 2^32 x 2^32 x 0 overflows at the second step and is refused.
        if (__builtin_mul_overflow(n, dims[k], &n)) return false;
    }

    if (raw) {
        size_t bytes;
        // Compares the size with the bytes left before anything is allocated, so a short record
        // cannot claim a huge array. A complex 10-by-10 double array needs 10 * 10 * 8 * 2 = 1600
        // bytes.
        if (__builtin_mul_overflow(n, raw, &bytes) || (complex && __builtin_mul_overflow(bytes, size_t{2}, &bytes)) ||
            bytes > left_)
            return false;
        *out = cls == vxLOGICAL_CLASS ? vxCreateLogicalArray(ndim, dims)
                                      : vxCreateNumericArray(ndim, dims, cls, complex ? vxCOMPLEX : vxREAL);
        if (!elements(vxGetData(*out), n, raw)) return false;
        if (complex && !elements(vxGetImagData(*out), n, raw)) return false;
        // The elements were copied as raw bytes, so any logical other than 0 or 1 has to be
        // refused here.
        if (cls == vxLOGICAL_CLASS) {
            const vxLogical *l = vxGetLogicals(*out);
            for (size_t k = 0; k < n; ++k)
                if (l[k] > 1) return false;
        }
        return true;
    }
    switch (cls) {
    case vxCHAR_CLASS: {
        size_t bytes;
        if (__builtin_mul_overflow(n, size_t{2}, &bytes) || bytes > left_) return false;
        *out = vxCreateCharArray(ndim, dims);
        vxChar *chars = vxGetChars(*out);
        for (size_t k = 0; k < n; ++k) {
            uint16_t code;
            if (!u16(&code) || code > kMaxCharCode) return false;
            chars[k] = static_cast<vxChar>(static_cast<CharCode>(code));
        }
        return true;
    }
    case vxCELL_CLASS: {
        if (n > left_) return false; /* a present byte at least per element */
        *out = vxCreateCellArray(ndim, dims);
        for (size_t k = 0; k < n; ++k) {
            vxArray *e = nullptr;
            if (!element(depth + 1, &e)) return false;
            // An absent element is skipped, leaving the cell as vxCreateCellArray made it.
            if (e) vxSetCell(*out, k, e);
        }
        return true;
    }
    case vxSTRUCT_CLASS: {
        uint32_t nfields;
        // A field name takes at least 5 bytes, four for the length and one character, so 17 bytes
        // left allow at most 3 fields. The last test keeps the count within the int passed to
        // vxCreateStructArray.
        if (!u32(&nfields) || nfields > left_ / 5 || nfields > INT32_MAX) return false;
        std::vector<std::string> names(nfields);
        // The views point into names, which has its full size already; resizing it while seen is
        // in use would leave them dangling. Duplicate field names are a fault.
        std::unordered_set<std::string_view> seen;
        for (uint32_t f = 0; f < nfields; ++f)
            if (!text(&names[f]) || !seen.insert(names[f]).second) return false;
        size_t slots;
        // Each slot needs at least its present byte, so this bounds the array by the size of the
        // record.
        if (__builtin_mul_overflow(n, static_cast<size_t>(nfields), &slots) || slots > left_) return false;
        std::vector<const char *> pointers(nfields);
        for (uint32_t f = 0; f < nfields; ++f) pointers[f] = names[f].c_str();
        *out = vxCreateStructArray(ndim, dims, static_cast<int>(nfields), pointers.data());
        // Without fields, slots is 0 whatever n is, so n may be huge here and the loop must not
        // run.
        for (size_t k = 0; nfields && k < n; ++k)
            for (uint32_t f = 0; f < nfields; ++f) {
                vxArray *e = nullptr;
                if (!element(depth + 1, &e)) return false;
                if (e) vxSetFieldByNumber(*out, k, static_cast<int>(f), e);
            }
        return true;
    }
    case vxFUNCTION_CLASS: {
        std::string fn;
        if (ndim != 2 || dims[0] != 1 || dims[1] != 1 || !text(&fn)) return false;
        *out = vxCreateFunctionHandle(fn.c_str());
        return true;
    }
    default: return false;
    }
}

bool readExactly(vflFile *f, void *buf, size_t n) {
    // Refuses before touching the stream. After a short read remaining is left as it was, and the
    // callers give up on the handle.
    if (n > f->remaining) return false;
    if (n && std::fread(buf, 1, n, f->fp) != n) return false;
    f->remaining -= n;
    return true;
}

bool readLE(vflFile *f, uint64_t *v, int n) {
    // Room for the widest field, so n must not exceed 8.
    uint8_t b[8];
    if (!readExactly(f, b, static_cast<size_t>(n))) return false;
    uint64_t x = 0;
    for (int k = 0; k < n; ++k) x |= static_cast<uint64_t>(b[k]) << (8 * k);
    *v = x;
    return true;
}

}  // namespace

/* =========================================================== the interface */

vflFile *vflOpen(const char *path, const char *mode) {
    if (!path || !mode) return nullptr;
    const bool writing = std::strcmp(mode, "w") == 0;
    // Only exactly "r" or "w" is accepted; "rb" gives null. The test comes before fopen so that a
    // bad mode neither creates nor empties a file.
    if (!writing && std::strcmp(mode, "r") != 0) return nullptr;
    std::FILE *fp = std::fopen(path, writing ? "wb" : "rb");
    if (!fp) return nullptr;
    // Does not throw, so the stream can still be closed when memory runs out.
    auto *f = new (std::nothrow) vflFile;
    if (!f) {
        std::fclose(fp);
        return nullptr;
    }
    f->fp = fp;
    f->writing = writing;
    bool ok;
    if (writing) {
        ok = std::fwrite(kMagic, 1, sizeof kMagic, fp) == sizeof kMagic;
    } else {
        off_t size = -1;
        // The size is found by seeking, so a stream that cannot seek is refused.
        if (fseeko(fp, 0, SEEK_END) == 0) size = ftello(fp);
        ok = size >= 0 && fseeko(fp, 0, SEEK_SET) == 0;
        // Counts the whole file, and reading the magic below takes 8 off. A file of just those 8
        // bytes opens with 0 remaining and holds no variables.
        f->remaining = ok ? static_cast<uint64_t>(size) : 0;
        unsigned char magic[sizeof kMagic];
        ok = ok && readExactly(f, magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) == 0;
    }
    if (!ok) {
        std::fclose(fp);
        delete f;
        return nullptr;
    }
    return f;
}

bool vflPutVariable(vflFile *file, const char *name, const vxArray *value) {
    size_t nameLength = 0;
    if (!file || !file->writing || file->failed || !validName(name, &nameLength) || !value) return false;
    try {
        /* The whole record is made first, so a value that cannot be stored
         * leaves nothing behind in the file. */
        Encoder body;
        if (!body.value(value, 1)) return false;
        Encoder record;
        // A record is the name's length in 4 bytes, the name, the value's length in 8 bytes, then
        // the value. For the name "x" that is 13 bytes ahead of the value.
        record.text(name, nameLength);
        record.u64(body.bytes.size());
        if (std::fwrite(record.bytes.data(), 1, record.bytes.size(), file->fp) != record.bytes.size() ||
            std::fwrite(body.bytes.data(), 1, body.bytes.size(), file->fp) != body.bytes.size()) {
            file->failed = true; /* a partial record: nothing more may follow it */
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        // Memory can only run out while the record is being built, before the first fwrite, so the
        // file is unchanged and the handle stays usable.
        return false;
    }
}

vxArray *vflGetNextVariable(vflFile *file, const char **name) {
    if (name) *name = nullptr;
    // The end of the file, a handle opened for writing and an earlier fault all give null.
    if (!file || file->writing || file->failed || file->remaining == 0) return nullptr;
    vxArray *value = nullptr;
    try {
        uint64_t nameLength = 0, valueLength = 0;
        std::string varName;
        bool ok = readLE(file, &nameLength, 4) && nameLength >= 1 && nameLength <= vflMAX_NAME &&
                  nameLength <= file->remaining;
        if (ok) {
            varName.resize(static_cast<size_t>(nameLength));
            ok = readExactly(file, varName.data(), varName.size()) && varName.find('\0') == std::string::npos;
        }
        // The length is held against the rest of the file before the buffer is allocated, so a
        // false length cannot ask for more memory than the file has bytes.
        ok = ok && readLE(file, &valueLength, 8) && valueLength <= file->remaining;
        if (ok) {
            std::vector<uint8_t> bytes(static_cast<size_t>(valueLength));
            ok = readExactly(file, bytes.data(), bytes.size());
            if (ok) {
                Decoder d(bytes.data(), bytes.size());
                // The whole record has been read by now, so the decoder works on memory and never
                // moves the file position.
                value = d.value(1);
                /* The value must fill its record exactly. */
                if (value && d.left() != 0) {
                    vxDestroyArray(value);
                    value = nullptr;
                }
                ok = value != nullptr;
            }
        }
        if (!ok) {
            // Once a record is faulty the start of the next one is unknown, so the handle reads
            // nothing more.
            file->failed = true;
            return nullptr;
        }
        // Replaced only after a value was decoded; this is what ends the life of the name returned
        // before.
        file->name = std::move(varName);
    } catch (const std::bad_alloc &) {
        vxDestroyArray(value);
        file->failed = true;
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    } catch (...) {
        vxDestroyArray(value);
        // Set before the exception leaves, so a caller that catches it cannot read on with this
        // handle.
        file->failed = true;
        throw;
    }
    if (name) *name = file->name.c_str();
    return value;
}

bool vflClose(vflFile *file) {
    if (!file) return true;
    // Earlier faults count only for writing; a handle that read a faulty file still closes with
    // true.
    bool ok = !file->failed || !file->writing;
    // Buffered bytes may reach the disk only now, so a full disk can first show here. The result
    // of closing matters for written files alone.
    if (file->writing && std::fflush(file->fp) != 0) ok = false;
    if (std::fclose(file->fp) != 0 && file->writing) ok = false;
    delete file;
    return ok;
}
