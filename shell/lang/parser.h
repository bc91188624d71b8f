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

ProgramPtr parseProgram(std::string_view src, const std::string &label);

}  // namespace kdlang
