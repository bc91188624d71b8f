/* ut_messages.cpp — the process's message context: components' message
 * tables by facility, lookup and printf-style formatting of a message; and
 * the utility library's own message table.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "ut.h"
#include "ut/ut_own_messages.h"
#include "vx.h"

/* ================================================== own message table */

namespace utx {

namespace {
/* ORDER Msg */
constexpr Message kMessages[] = {
    {"VORMEL:interrupt", "Interrupt"},
    {"VORMEL:ut:messageTableMissing", "A message table or its context is missing."},
    {"VORMEL:ut:malformedMessageTable", "The message table of facility %d is malformed at entry %d."},
    {"VORMEL:ut:duplicateMessageFacility", "A message table of facility %d is already registered."},
    {"VORMEL:nomem", "Out of memory. Type HELP MEMORY for your options"},
    {"VORMEL:ut:messageContextError", "Message table error %d."},
    {"VORMEL:ut:unknownMessage", "Unknown message id 0x%08x"},
};
// Catches a missing or extra row, but not two rows in the wrong order: message() indexes by the
// enum's value alone.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<size_t>(Msg::Count),
              "kMessages must have one row per Msg");
}  // namespace

const Message &message(Msg m) { return kMessages[static_cast<int>(m)]; }

}  // namespace utx

/* ====================================================== message context */

struct utMessageContext {
    // Only the array belongs to the context. The tables are kept by pointer, so they must outlive
    // their registration.
    const utMessageTable **tables = nullptr;
    int count = 0;
    int capacity = 0;
};

namespace {

const utMessageTable *tableOf(const utMessageContext *ctx, int32_t id) {
    if (!ctx) return nullptr;
    // The upper 16 bits of an id are its facility: 0x00050003 belongs to facility 5. The unsigned
    // cast keeps ids with the top bit set from giving a negative number, so 0x80010002 gives
    // 32769.
    int facility = static_cast<int>(static_cast<uint32_t>(id) >> 16);
    for (int i = 0; i < ctx->count; ++i)
        if (ctx->tables[i]->facility == facility) return ctx->tables[i];
    return nullptr;
}

// A null table gives -1, so the lookups below can pass on the result of tableOf unchecked.
int indexOf(const utMessageTable *t, int32_t id) {
    for (int k = 0; t && k < t->count; ++k)
        if (t->ids[k] == id) return k;
    return -1;
}

int fail(utMessageDetail *detail, int code, int facility, int index, int32_t id) {
    if (detail) *detail = {facility, index, id};
    return code;
}

}  // namespace

/* Never destroyed: messages may be formatted by static destructors. */
utMessageContext *utGetMessageContext() {
    static utMessageContext *ctx = new utMessageContext;
    return ctx;
}

// Checks the whole table before touching the context, so a refused table leaves the registered
// ones as they were. detail, if given, names the facility and the faulty entry, with index -1 when
// no single entry is to blame.
int ut_add_primary_message_table(utMessageContext *ctx, const utMessageTable *t, utReallocFcn reallocFcn,
                                 utMessageDetail *detail) {
    if (!ctx || !t) return fail(detail, utMC_NULL_ARGUMENT, t ? t->facility : 0, -1, 0);
    if (t->count < 0 || t->facility < 0 || t->facility > 0xffff ||
        (t->count > 0 && (!t->ids || !t->names || !t->texts)))
        return fail(detail, utMC_MALFORMED_TABLE, t->facility, -1, 0);
    for (int k = 0; k < t->count; ++k) {
        int32_t id = t->ids[k];
        bool foreign = static_cast<int>(static_cast<uint32_t>(id) >> 16) != t->facility;
        // indexOf finds the first entry with this id, so a different position means an earlier
        // entry already has it; the later one is reported.
        bool repeated = indexOf(t, id) != k;
        if (foreign || repeated || !t->names[k] || !t->texts[k])
            return fail(detail, utMC_MALFORMED_TABLE, t->facility, k, id);
    }
    for (int i = 0; i < ctx->count; ++i)
        if (ctx->tables[i]->facility == t->facility) return fail(detail, utMC_DUPLICATE_FACILITY, t->facility, -1, 0);

    if (ctx->count == ctx->capacity) {
        int cap = ctx->capacity ? 2 * ctx->capacity : 8;
        void *grown = nullptr;
        try {
            // The first call passes a null array, so reallocFcn must then allocate.
            // utResetMessageContext releases the array with utFree, so the block must be one that
            // utFree can release.
            grown = (reallocFcn ? reallocFcn : utTryRealloc)(ctx->tables, static_cast<size_t>(cap) * sizeof *ctx->tables);
        } catch (const HostError &) {
            grown = nullptr;
        }
        if (!grown) return fail(detail, utMC_NO_MEMORY, t->facility, -1, 0);
        ctx->tables = static_cast<const utMessageTable **>(grown);
        ctx->capacity = cap;
    }
    ctx->tables[ctx->count++] = t;
    if (detail) *detail = {t->facility, -1, 0};
    return utMC_OK;
}

void ut_error(void *, const char *identifier, const char *message) {
    // The finished text goes through "%s" so that percent signs in it are not read as conversions.
    vxErrMsgIdAndTxt(identifier ? identifier : "", "%s", message ? message : "");
}

// Turns a code from ut_add_primary_message_table into a message for errorFcn, or for ut_error when
// none is given. An errorFcn that returns brings control back to the caller.
void ut_handle_message_context_error(utMessageContext *, utErrorFcn errorFcn, void *errorContext, int code,
                                     const utMessageDetail *detail) {
    if (code == utMC_OK) return;
    int facility = detail ? detail->facility : 0;
    int index = detail ? detail->index : -1;
    utx::Msg m = utx::Msg::MessageContextError;
    switch (code) {
    case utMC_NULL_ARGUMENT: m = utx::Msg::MessageTableMissing; break;
    case utMC_MALFORMED_TABLE: m = utx::Msg::MessageTableMalformed; break;
    case utMC_DUPLICATE_FACILITY: m = utx::Msg::MessageFacilityTaken; break;
    case utMC_NO_MEMORY: m = utx::Msg::MessageTableNoMemory; break;
    default: break;
    }
    const utx::Message &msg = utx::message(m);
    char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The general text takes the code; the others take facility and then index. Texts with fewer
    // conversions ignore the extra arguments, so a new text must keep this order.
    if (m == utx::Msg::MessageContextError) std::snprintf(text, sizeof text, msg.text, code);
    else std::snprintf(text, sizeof text, msg.text, facility, index);
#pragma GCC diagnostic pop
    (errorFcn ? errorFcn : ut_error)(errorContext, msg.identifier, text);
}

const char *utGetMessageText(utMessageContext *ctx, int32_t id) {
    const utMessageTable *t = tableOf(ctx, id);
    int k = indexOf(t, id);
    return k < 0 ? nullptr : t->texts[k];
}

const char *utGetMessageName(utMessageContext *ctx, int32_t id) {
    const utMessageTable *t = tableOf(ctx, id);
    int k = indexOf(t, id);
    return k < 0 ? nullptr : t->names[k];
}

std::string utGetMessageIdentifier(utMessageContext *ctx, int32_t id) {
    const utMessageTable *t = tableOf(ctx, id);
    int k = indexOf(t, id);
    if (k < 0) return {};
    // Component "abc" and name "def" give "abc:def".
    return std::string(t->component ? t->component : "") + ":" + t->names[k];
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// Returns the full length as vsnprintf does, so a result of size or more means the text was cut.
// The arguments must match the conversions in the registered text, which the compiler cannot
// check.
int ut_vsprintm(char *buf, size_t size, utMessageContext *ctx, uint32_t id, va_list ap) {
    const char *text = utGetMessageText(ctx, static_cast<int32_t>(id));
    if (!text) {
        // The buffer gets a readable text even though the result is -1; id 5 reads as 0x00000005.
        if (buf && size) std::snprintf(buf, size, utx::message(utx::Msg::UnknownMessage).text, id);
        return -1;
    }
    if (!buf || size == 0) {
        char none[1];
        // With size 0 nothing is written and only the length is measured.
        return std::vsnprintf(none, 0, text, ap);
    }
    int n = std::vsnprintf(buf, size, text, ap);
    if (n < 0) buf[0] = '\0';
    return n;
}
#pragma GCC diagnostic pop

int ut_sprintm(char *buf, size_t size, utMessageContext *ctx, uint32_t id, ...) {
    va_list ap;
    va_start(ap, id);
    int n = ut_vsprintm(buf, size, ctx, id, ap);
    va_end(ap);
    return n;
}

std::string utFormatMessage(utMessageContext *ctx, uint32_t id, ...) {
    va_list ap, again;
    va_start(ap, id);
    // The first formatting uses up ap, so a second pass needs its own copy.
    va_copy(again, ap);
    char small[256];
    int n = ut_vsprintm(small, sizeof small, ctx, id, ap);
    std::string out;
    // A length of 255 still fits with its terminator. A length of 300 does not: out is sized to
    // 300 and formatted again with room for 301, the last byte being the string's own terminator.
    if (n >= 0 && static_cast<size_t>(n) >= sizeof small) {
        out.resize(static_cast<size_t>(n));
        ut_vsprintm(out.data(), out.size() + 1, ctx, id, again);
    } else {
        // Also taken for an unknown id, where small holds the text saying so.
        out = small;
    }
    va_end(again);
    va_end(ap);
    return out;
}

void utResetMessageContext(utMessageContext *ctx) {
    if (!ctx) return;
    // Frees the array but not the tables it points to. With capacity back at 0 the context can be
    // filled again.
    utFree(ctx->tables);
    ctx->tables = nullptr;
    ctx->count = ctx->capacity = 0;
}
