/* display.h — how values look when a statement shows them ("x = ...") and
 * when disp prints them.  Every display rule of the shell lives in
 * display.cpp; the format (short or long) and the spacing (loose or
 * compact) are the only settings.
 */
#pragma once

#include <string>

#include "vx.h"

namespace kdlang {

struct DisplayFormat {
    bool longFormat = false; /* 15 decimals instead of 4 */
    bool compact = false;    /* no blank lines around matrices */
};

/* The format the host's settings ask for now (display format and newline). */
DisplayFormat hostDisplayFormat();

/* "x = 5\n", "x =\n\n     1     2\n\n", ... */
std::string displayNamed(const std::string &name, const vxArray *a, const DisplayFormat &f);
/* What disp prints: the value without its name. */
std::string displayBare(const vxArray *a, const DisplayFormat &f);

/* The text of a function handle (the shell knows anonymous functions). */
using HandleTextFn = std::string (*)(const vxArray *handle);
void setHandleTextFunction(HandleTextFn fn);
std::string handleText(const vxArray *handle);

/* One number as a scalar display shows it ("5", "3.1416", "1.0000e-05"). */
std::string formatScalar(double v, const DisplayFormat &f);

}  // namespace kdlang
