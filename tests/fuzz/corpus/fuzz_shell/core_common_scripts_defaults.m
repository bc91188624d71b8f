% Defaults held by objects: applied at creation, nearest first, read back
% through the chain, restored by reset.

f = kdfuzz_object('figure', 'Parent', 0);
a = kdfuzz_object('axes', 'Parent', f);

% defaults-1: the nearest default along the parent chain wins at creation.
set(0, 'DefaultLineTag', 'from-root');
l1 = kdfuzz_object('line', 'Parent', a);
assert(strcmp(get(l1, 'Tag'), 'from-root'), 'defaults-1 root default');
set(f, 'DefaultLineTag', 'from-figure');
l2 = kdfuzz_object('line', 'Parent', a);
assert(strcmp(get(l2, 'Tag'), 'from-figure'), 'defaults-1 figure default wins');
assert(strcmp(get(l1, 'Tag'), 'from-root'), 'defaults-1 existing objects keep their value');
l3 = kdfuzz_object('line', 'Parent', a, 'Tag', 'own');
assert(strcmp(get(l3, 'Tag'), 'own'), 'defaults-1 a given value wins over defaults');

% defaults-2: reading defaults through an object's chain.
assert(strcmp(get(a, 'DefaultLineTag'), 'from-figure'), 'defaults-2 nearest from the axes');
assert(strcmp(get(f, 'DefaultLineTag'), 'from-figure'), 'defaults-2 the figure''s own');
assert(strcmp(get(0, 'DefaultLineTag'), 'from-root'), 'defaults-2 the root''s own');
d = get(f, 'Default');
assert(isequal(fieldnames(d), {'defaultLineTag'}), 'defaults-2 only the own defaults are listed');

% defaults-3: reset goes to the nearest inherited default, else the
% factory value; "default" as a value does the same.
set(l2, 'Tag', 'changed', 'HitTest', 'off');
reset(l2);
assert(strcmp(get(l2, 'Tag'), 'from-figure') && strcmp(get(l2, 'HitTest'), 'on'), 'defaults-3 reset');
set(l2, 'Tag', 'changed');
set(l2, 'Tag', 'default');
assert(strcmp(get(l2, 'Tag'), 'from-figure'), 'defaults-3 default value');
set(l2, 'Tag', 'factory');
assert(strcmp(get(l2, 'Tag'), ''), 'defaults-3 factory value');

% defaults-4: removing the figure's default uncovers the root's; moving a
% line to another figure takes that figure's chain.
set(f, 'DefaultLineTag', 'remove');
assert(strcmp(get(a, 'DefaultLineTag'), 'from-root'), 'defaults-4 uncovered');
f2 = kdfuzz_object('figure', 'Parent', 0);
a2 = kdfuzz_object('axes', 'Parent', f2);
set(f2, 'DefaultLineTag', 'second');
set(l1, 'Parent', a2);
set(l1, 'Tag', 'default');
assert(strcmp(get(l1, 'Tag'), 'second'), 'defaults-4 default from the new chain');
set(0, 'DefaultLineTag', 'remove');
delete(f);
delete(f2);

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
