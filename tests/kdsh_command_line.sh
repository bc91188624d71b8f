#!/bin/sh
# kdsh's command line: -e code, a script file, standard input, and the exit
# status and message of an uncaught error.
kdsh=$1
tour=$2
fail() { echo "FAIL: $*"; exit 1; }

out=$("$kdsh" -e "x = 1:3; disp(x)") || fail "-e exited $?"
echo "$out" | grep -q "1 *2 *3" || fail "-e printed: $out"

err=$("$kdsh" -e "error('kd:test', 'it broke %d', 7)" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "uncaught error exited $status"
[ "$err" = "error: it broke 7 (kd:test)" ] || fail "uncaught error printed: $err"

err=$("$kdsh" -e "error('plain')" 2>&1 >/dev/null)
[ "$err" = "error: plain" ] || fail "error without identifier printed: $err"

out=$(echo "y = 2 + 3;
disp(y)" | "$kdsh") || fail "stdin exited $?"
[ "$out" = "5" ] || fail "stdin printed: $out"

"$kdsh" "$tour" >/dev/null || fail "the tour exited $?"
echo ok
