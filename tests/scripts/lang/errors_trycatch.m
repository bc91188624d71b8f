% error, try/catch, lasterr, warnings and assert.

% catch-1: the caught error carries identifier and message
try
    error('kd:test:first', 'value %d of %s', 3, 'seven');
catch err
end
check('catch-1 message is formatted', err.message, 'value 3 of seven');
check('catch-1 identifier', err.identifier, 'kd:test:first');
check('catch-1 fields', fieldnames(err), {'message'; 'identifier'});
check('catch-1 lasterr', lasterr, 'value 3 of seven');
[msg, id] = lasterr;
check('catch-1 lasterr identifier', id, 'kd:test:first');

% catch-2: the kinds of error call
expect_error('catch-2 one argument is the text as written', 'error(''100% sure\n'')', '', '100% sure\n');
expect_error('catch-2 format without identifier', 'error(''n = %d'', 4)', '', 'n = 4');
expect_error('catch-2 identifier and escapes', 'error(''a:b'', ''tab\there'')', 'a:b', sprintf('tab\there'));
expect_error('catch-2 a colon with spaces is not an identifier', 'error(''see: this %d'', 1)', '', 'see: this 1');
expect_error('catch-2 struct', 'error(struct(''message'', ''from a struct'', ''identifier'', ''kd:struct''))', ...
             'kd:struct', 'from a struct');
error('');
error(struct('message', '', 'identifier', 'kd:none'));
check('catch-2 empty messages raise nothing', true, true);

% catch-3: a catch without a name; nested try; errors inside catch
hit = 0;
try
    undefined_function_xyz(1);
catch
    hit = 1;
end
check('catch-3 bare catch', hit, 1);
check('catch-3 undefined name', lastIdentifier('undefined_function_xyz(1)'), 'VORMEL:UndefinedFunction');
try
    try
        error('inner:id', 'inner');
    catch e1
        error('outer:id', '%s then outer', e1.message);
    end
catch e2
end
check('catch-3 error raised in a catch', e2.message, 'inner then outer');
check('catch-3 try without catch swallows', swallow(), 'after');

% catch-4: errors unwind function calls, and workspaces come back
x = 1;
try
    failDeep(3);
catch e
end
check('catch-4 deep error reaches the caller', e.identifier, 'kd:deep');
check('catch-4 caller workspace is intact', x, 1);

% catch-5: eval with a catch string
eval('error(''kd:eval'', ''in eval'')', 'caught = lasterr;');
check('catch-5 eval catch', caught, 'in eval');
check('catch-5 eval value', eval('1 + 1'), 2);

% catch-6: warnings print, are remembered and can be turned off by identifier
warning('kd:warn:one', 'careful %d', 1);
[wmsg, wid] = lastwarn;
check('catch-6 last warning', wmsg, 'careful 1');
check('catch-6 last warning identifier', wid, 'kd:warn:one');
lastwarn('');
warning('off', 'kd:warn:one');
warning('kd:warn:one', 'silenced');
check('catch-6 a disabled warning is not recorded', lastwarn, '');
warning('on', 'kd:warn:one');
warning('kd:warn:one', 'loud again');
check('catch-6 enabled again', lastwarn, 'loud again');

% catch-7: assert
assert(true);
assert([1 2 3]);
expect_error('catch-7 false', 'assert(false)', 'VORMEL:assertion:failed', 'Assertion failed.');
expect_error('catch-7 empty', 'assert([])', 'VORMEL:assertion:failed');
expect_error('catch-7 any zero', 'assert([1 0])', 'VORMEL:assertion:failed');
expect_error('catch-7 message', 'assert(1 == 2, ''got %d'', 5)', '', 'got 5');
expect_error('catch-7 identifier and message', 'assert(false, ''kd:assert'', ''bad %s'', ''x'')', 'kd:assert', 'bad x');
expect_error('catch-7 condition must be a value', 'assert(''text'')', 'VORMEL:invalidInput');

% catch-8: recursion is bounded by the root's RecursionLimit
set(0, 'RecursionLimit', 500);
expect_error('catch-8 runaway recursion', 'forever(1)', 'VORMEL:recursionLimit', 'Maximum recursion limit of 500 reached.');
expect_error('catch-8 runaway anonymous recursion', 'g = @(h, n) h(h, n + 1); g(g, 1)', 'VORMEL:recursionLimit');
check('catch-8 the shell goes on after it', 1 + 1, 2);

function r = swallow()
    try
        error('kd:x', 'ignored');
    end
    r = 'after';
end

function failDeep(n)
    x = 99; %#ok: a local of its own
    if n == 0
        error('kd:deep', 'bottom');
    end
    failDeep(n - 1);
end

function forever(n)
    forever(n + 1);
end

function id = lastIdentifier(code)
    id = '';
    try
        eval(code);
    catch err
        id = err.identifier;
    end
end
