/* format.h — printf-style formatting as sprintf and fprintf do it, and
 * the number-to-text rules of num2str.
 */
#pragma once

#include <string>

#include "lang/value.h"

namespace kdlang {

/* Replaces \n, \t, \\, \r, \a, \b, \f, \v, \xHH and \NNN (octal). */
std::string processEscapes(const std::string &s);

/* Formats the arguments' elements through fmt (escapes already applied),
 * reusing the format while arguments remain; fn names the caller in errors. */
std::string formatValues(const std::string &fmt, const Values &args, const char *fn);

/* num2str: whole numbers as integers, others with 4 significant digits
 * beyond the integer part; a matrix gives one text row per row. */
Value num2str(const Value &v);
Value num2str(const Value &v, int precision);
Value num2strFormat(const Value &v, const std::string &fmt);

}  // namespace kdlang
