/* zo_internal.h — what the object model's own files share: the assertion
 * vocabulary, the message table, reference pins and name folding.
 */
#pragma once

#include "zo.h"

#include <string>

/* ZO_ASSERT: an invariant of the model (or a misuse by its caller, such as
 * releasing a reference nobody took); aborts in the dev build. */
void zoAssertFailed(const char *expr, const char *file, int line);
#ifndef NDEBUG
#define ZO_ASSERT(x) ((x) ? (void)0 : zoAssertFailed(#x, __FILE__, __LINE__))
#else
#define ZO_ASSERT(x) ((void)0)
#endif

/* Messages of the object model, one table, indexed by these ids. */
enum ZOMessageId : int {
    ZO_MSG_DUPLICATE_PROPERTY,          /* property, class */
    ZO_MSG_DUPLICATE_INSTANCE_PROPERTY, /* property */
    ZO_MSG_DUPLICATE_TYPE,              /* type */
    ZO_MSG_DUPLICATE_CLASS,             /* class, application */
    ZO_MSG_DUPLICATE_APPLICATION,       /* application */
    ZO_MSG_INVALID_PROPERTY,            /* property, class */
    ZO_MSG_DESTROYED,                   /* property */
    ZO_MSG_NO_CONVERSION,               /* type */
    ZO_MSG_NUMERIC_SCALAR,              /* type */
    ZO_MSG_NOT_A_NUMBER,                /* type */
    ZO_MSG_STRING,                      /* type */
    ZO_MSG_HANDLES,                     /* type */
    ZO_MSG_ONE_HANDLE,                  /* type */
    ZO_MSG_INVALID_HANDLE,              /* type */
    ZO_MSG_NULL_PROPERTY,
    ZO_MSG_HOLD_OVERFLOW,
    ZO_MSG_FIND_NEEDS_VALUE,            /* option */
    ZO_MSG_FIND_BAD_DEPTH,
    ZO_MSG_FIND_BAD_ARGUMENT,
    ZO_MSG_FIND_OPERATOR,               /* operator */
    ZO_MSG_FIND_REGEXP,                 /* what is wrong with the pattern */
    ZO_MSG_NO_METHOD,                   /* method */
    ZO_MSG_COUNT
};

const char *zoMessageText(ZOMessageId id);
/* The message's text formatted with the arguments (strings only). */
std::string zoFormatMessage(ZOMessageId id, const char *a = "", const char *b = "");
/* A GenericException with the formatted message, for addError. */
GenericException zoError(ZOMessageId id, const char *a = "", const char *b = "");
/* Throws that GenericException. */
[[noreturn]] void zoRaise(ZOMessageId id, const char *a = "", const char *b = "");

/* Keeps a record alive across a call that may run listeners. */
class ZOPin {
public:
    explicit ZOPin(ZOInterface *node) : node_(node) {
        if (node_) node_->getReference();
    }
    ~ZOPin() {
        if (node_) node_->releaseReference();
    }
    ZOPin(const ZOPin &) = delete;
    ZOPin &operator=(const ZOPin &) = delete;

private:
    ZOInterface *node_;
};

/* Property names are folded to lower case for lookup. */
std::string zoFoldName(const char *name);
