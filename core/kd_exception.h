/* kd_exception.h — the library's own exception: a message of the library's
 * message table, formatted when thrown.  A catcher that reports it to the
 * host raises "VORMEL:Kodavine:kdError" with its text. */
#pragma once

#include <cstdint>

namespace kd {

class CKDException {
public:
    CKDException(uint32_t id, ...);
    virtual ~CKDException();
    uint32_t GetId() const { return id_; }
    /* The exception's own text: each exception answers its own message. */
    const char *GetMessage() const { return text_; }

private:
    uint32_t id_;
    char text_[2048];
};

}  // namespace kd
