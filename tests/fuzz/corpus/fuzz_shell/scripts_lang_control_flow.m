% if/elseif/else, for over columns, while, break, continue and return.

% flow-1: if chains take the first true branch; empty and all-zero are false
check('flow-1 elseif', pick(2), 'two');
check('flow-1 else', pick(7), 'other');
check('flow-1 empty condition is false', truth([]), false);
check('flow-1 any zero makes a matrix false', truth([1 0 1]), false);
check('flow-1 all non-zero matrix is true', truth([1 2; 3 4]), true);
check('flow-1 strings are conditions', truth('yes'), true);
if 1, a = 1; else, a = 2; end
check('flow-1 one-line form', a, 1);

% flow-2: for walks the columns of what it is given
total = 0;
for k = 1:4
    total = total + k;
end
check('flow-2 range', total, 10);
cols = {};
for c = [1 2; 3 4]
    cols{end + 1} = c;
end
check('flow-2 matrix columns', cols, {[1; 3], [2; 4]});
items = {};
for e = {'a', 7}
    items{end + 1} = class(e);
end
check('flow-2 cell columns are cells', items, {'cell', 'cell'});
n = 0;
for k = []
    n = n + 1;
end
check('flow-2 empty runs no turn', n, 0);
for k = 1:3
end
check('flow-2 variable keeps the last value', k, 3);
for (j = 1:2)
    last = j;
end
check('flow-2 parenthesised header', last, 2);

% flow-3: while, break and continue
i = 0;
odd = [];
while true
    i = i + 1;
    if i > 7, break; end
    if mod(i, 2) == 0, continue; end
    odd(end + 1) = i;
end
check('flow-3 while with break and continue', odd, [1 3 5 7]);
hits = 0;
for a = 1:3
    for b = 1:3
        if b == 2, break; end
        hits = hits + 1;
    end
end
check('flow-3 break leaves the inner loop only', hits, 3);

% flow-4: return leaves the function at once
check('flow-4 return', early(5), 'small');
check('flow-4 return inside a loop', firstAbove([1 4 9 16], 5), 3);

% flow-5: syntax errors name the line
expect_error('flow-5 missing end', 'if true, x = 1;', 'VORMEL:parse');
expect_error('flow-5 stray end', 'x = 1; end', 'VORMEL:parse');
expect_error('flow-5 unbalanced parenthesis', 'x = (1 + 2;', 'VORMEL:parse');
expect_error('flow-5 double-quoted string', 'x = "text";', 'VORMEL:parse');
expect_error('flow-5 unterminated string', 'x = ''abc;', 'VORMEL:parse');
expect_error('flow-5 condition of a cell', 'if {1}, end', 'VORMEL:nonLogicalCondition');
expect_error('flow-5 nan condition', 'if NaN, end', 'VORMEL:nologicalnan');
expect_error('flow-5 non-scalar with &&', 'x = [1 1] && true;', 'VORMEL:nonLogicalScalar');

function r = pick(x)
    if x == 1
        r = 'one';
    elseif x == 2
        r = 'two';
    else
        r = 'other';
    end
end

function t = truth(v)
    t = false;
    if v
        t = true;
    end
end

function r = early(x)
    r = 'small';
    if x < 10
        return
    end
    r = 'large';
end

function k = firstAbove(v, limit)
    for k = 1:numel(v)
        if v(k) > limit
            return
        end
    end
    k = 0;
end

% check(name, got, want): got must equal want, class included.  A failure
% is an error test:failed naming the case.
function check(name, got, want)
    if ~isequal(got, want) || ~strcmp(class(got), class(want))
        error('test:failed', '%s: got %s (%s), want %s (%s)', name, describe(got), class(got), ...
              describe(want), class(want));
    end
end

function s = describe(v)
    if ischar(v)
        s = ['''' v ''''];
    elseif isnumeric(v) || islogical(v)
        s = ['[' sprintf('%g ', v) ']'];
    else
        s = class(v);
    end
end

% expect_error(name, code, id, message): code must raise an error with the
% identifier id ('' for none) and, when given, the message.  code is text,
% run by eval in a workspace of its own, or a function handle, called
% without arguments.  A failure is an error test:failed naming the case.
function expect_error(name, code, id, message)
    try
        if ischar(code)
            run_isolated(code);
        else
            code();
        end
    catch err
        if ~strcmp(err.identifier, id)
            error('test:failed', '%s: identifier ''%s'', want ''%s'' (message: %s)', name, ...
                  err.identifier, id, err.message);
        end
        if nargin > 3 && ~strcmp(err.message, message)
            error('test:failed', '%s: message ''%s'', want ''%s''', name, err.message, message);
        end
        return
    end
    error('test:failed', '%s: no error was raised', name);
end

% Keeps the names of expect_error's own variables out of reach of the code.
function run_isolated(code)
    eval(code);
end
