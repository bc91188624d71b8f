#!/bin/sh
# kdsh as a new user meets it: a terminal session with a prompt and exit,
# files it cannot run, output it cannot write, where a run-time error
# happened, and a shut-down whose DeleteFcn keeps making objects.
kdsh=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A terminal session: a prompt, statements run as entered (blocks and
# brackets wait for their end), errors do not end it, exit(n) does.
printf 'x = 2\nfor k = 1:2\n  disp(10 * k)\nend\nw = [1 2\n3 4];\nerror(%s)\ndisp(size(w))\nexit(5)\ndisp(99)\n' "'boom'" \
    >"$work/typed"
out=$(timeout 60 script -qec "$kdsh" /dev/null <"$work/typed")
status=$?
[ "$status" -eq 5 ] || fail "terminal session exited $status: $out"
echo "$out" | grep -q '>> x = 2' || fail "no prompt before the first result: $out"
echo "$out" | grep -q '^20' || fail "the loop did not run: $out"
echo "$out" | grep -q 'error: boom' || fail "the error was not shown: $out"
echo "$out" | grep -q '2 *2' || fail "the session stopped after an error: $out"
echo "$out" | grep -qE '^(>> )* *99\s*$' && fail "statements after exit ran: $out"

# exit and quit in scripts and code; try/catch does not stop them.
"$kdsh" -e "try, exit(4), catch, disp('caught'), end; disp('after')" >"$work/out"
status=$?
[ "$status" -eq 4 ] || fail "exit(4) exited $status"
[ -s "$work/out" ] && fail "code after exit ran: $(cat "$work/out")"
printf 'disp(1)\nquit\ndisp(2)\n' | "$kdsh" >"$work/out" || fail "quit exited $?"
[ "$(cat "$work/out")" = "1" ] || fail "quit printed: $(cat "$work/out")"

# What cannot be run or written is a failure with a message.
err=$("$kdsh" "$work" 2>&1 >/dev/null) && fail "a folder exited 0"
echo "$err" | grep -q "folder" || fail "a folder printed: $err"
err=$("$kdsh" "$work/none.m" 2>&1 >/dev/null) && fail "a missing file exited 0"
echo "$err" | grep -q "Unable to open file" || fail "a missing file printed: $err"
if [ -w /dev/full ]; then
    err=$("$kdsh" -e "disp(1)" 2>&1 >/dev/full) && fail "a full disk exited 0"
    echo "$err" | grep -q "could not write the output" || fail "a full disk printed: $err"
fi
err=$("$kdsh" -e "disp(1)" 2>&1 >&-) && fail "a closed standard output exited 0"
echo "$err" | grep -q "could not write the output" || fail "a closed standard output printed: $err"

# A run-time error names the file and line, after the usual first line.
printf 'function r = helper()\n  r = 1;\n  r = [1 2] + [1 2 3];\nend\n' >"$work/helper.m"
printf 'a = 1;\n\nb = helper();\n' >"$work/main.m"
err=$("$kdsh" "$work/main.m" 2>&1 >/dev/null) && fail "a run-time error exited 0"
first=$(echo "$err" | head -n 1)
[ "$first" = "error: Matrix dimensions must agree. (VORMEL:dimagree)" ] || fail "first line: $first"
echo "$err" | grep -q "in $work/helper.m, line 3" || fail "no place of the error: $err"
printf 'x = 1;\ny = undefined_name + 1;\n' >"$work/plain.m"
err=$("$kdsh" "$work/plain.m" 2>&1 >/dev/null)
echo "$err" | grep -q "in $work/plain.m, line 2" || fail "no place in the script: $err"
err=$("$kdsh" -e "try, [1 2] + [1 2 3]; catch, end; error('later')" 2>&1 >/dev/null)
[ "$err" = "error: later" ] || fail "-e code printed a place: $err"

# Shut-down ends when each DeleteFcn makes a new object with the same DeleteFcn.
cat >"$work/respawn.m" <<'M'
hregister('gizmo', 'bean', 'com.quintaris.beans.SampleBean');
h = hcreate('gizmo');
set(h, 'DeleteFcn', 'struct2handle(s, 0);');
s = handle2struct(h);
M
err=$(timeout 60 "$kdsh" "$work/respawn.m" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 0 ] || fail "shut-down with a respawning DeleteFcn exited $status: $err"
echo "$err" | grep -q "Too many objects created while deleting root children" || fail "no warning: $err"
# pause(t) waits t seconds, past ten too, or until interrupted.
"$kdsh" -e "tic; pause(10.2); t = toc; assert(t >= 10.2, sprintf('waited %g s', t))" || fail "pause(10.2) did not wait"
"$kdsh" -e "pause(Inf); disp('after')" >"$work/out" 2>"$work/err" &
pid=$!
sleep 2
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 1 ] || fail "an interrupted pause exited $status"
grep -q "Interrupt" "$work/err" || fail "an interrupted pause printed: $(cat "$work/err")"
[ -s "$work/out" ] && fail "code after an interrupted pause ran"
echo ok
