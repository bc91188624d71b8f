/* parser.h — builds the syntax tree of a host-language source.
 *
 * A source is script statements followed by local functions.  Syntax
 * errors are host errors naming the source (label) and the line.
 */
#pragma once

#include <string>
#include <string_view>

#include "lang/ast.h"

namespace kdlang {

/* fromFile: label is the path of the file the source was read from. */
ProgramPtr parseProgram(std::string_view src, const std::string &label, bool fromFile = false);

}  // namespace kdlang
