/* Host scripts of handle2struct and struct2handle on trees of objects whose
 * creation commands come later (kdtest_object makes them). */
#include "support/object_scripts.h"

namespace {

class StructScripts : public kdtest::ObjectScripts {
protected:
    void run(const char *script) { runScript(kdtest::scriptsBeside(__FILE__) + "/" + script); }
};

TEST_F(StructScripts, RoundTrip) { run("round_trip.m"); }

}  // namespace
