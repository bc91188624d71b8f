% delete with DeleteFcn, deleted handles afterwards, and ishandle on them.

f = kdfuzz_object('figure', 'Parent', 0);
a = kdfuzz_object('axes', 'Parent', f);
l1 = kdfuzz_object('line', 'Parent', a, 'DeleteFcn', 'set(0, ''UserData'', [get(0, ''UserData'') 1]);');
l2 = kdfuzz_object('line', 'Parent', a, 'DeleteFcn', 'set(0, ''UserData'', [get(0, ''UserData'') 2]);');
l3 = kdfuzz_object('line', 'Parent', a, 'DeleteFcn', 'set(0, ''UserData'', [get(0, ''UserData'') 3]);');
set(0, 'UserData', []);

% delete-1: several arguments are deleted in argument order, each running
% its DeleteFcn once.
delete(l2, l1);
assert(isequal(get(0, 'UserData'), [2 1]), 'delete-1 order of DeleteFcn');
assert(isequal(ishandle([l1 l2 l3]), [false false true]), 'delete-1 ishandle');
assert(isequal(get(a, 'Children'), l3), 'delete-1 the survivor');

% delete-2: deleted handles are refused everywhere, also inside vectors,
% and nothing in a refused vector is deleted.
expect_error('delete-2 get', @() get(l1, 'Tag'), '', 'Invalid handle');
expect_error('delete-2 set', @() set(l1, 'Tag', 'x'), '', 'Invalid handle');
expect_error('delete-2 set vector', @() set([l3 l1], 'Tag', 'x'), '', 'Invalid handle');
expect_error('delete-2 get vector', @() get([l3 l1], 'Tag'), '', 'Invalid handle');
expect_error('delete-2 delete again', @() delete(l1), '', 'Invalid handle');
expect_error('delete-2 delete vector', @() delete([l3 l1]), '', 'Invalid handle');
expect_error('delete-2 reset', @() reset(l1), '', 'Invalid argument -- please use a valid object handle');
expect_error('delete-2 as parent', @() set(l3, 'Parent', l1), '', 'Bad value for line property: ''Parent''');
assert(ishandle(l3) && strcmp(get(l3, 'Tag'), ''), 'delete-2 the live one untouched');

% delete-3: a parent's deletion takes its subtree, running the children's
% DeleteFcn; the root in a vector is refused after the objects before it.
set(0, 'UserData', []);
l4 = kdfuzz_object('line', 'Parent', a);
delete([l4 l4]);
assert(~ishandle(l4), 'delete-3 a handle given twice');
expect_error('delete-3 root in a vector', @() delete([f 0]), '', 'Root object may not be deleted');
assert(~any(ishandle([f a l3])), 'delete-3 the figure went first');
assert(isequal(get(0, 'UserData'), 3), 'delete-3 the child''s DeleteFcn ran');
assert(isempty(get(0, 'Children')), 'delete-3 nothing left');

% delete-4: a DeleteFcn that deletes its own parent, and one that fails.
f = kdfuzz_object('figure', 'Parent', 0);
cm = kdfuzz_object('uicontextmenu', 'Parent', f);
set(0, 'UserData', f);
m = kdfuzz_object('uimenu', 'Parent', cm, 'DeleteFcn', 'delete(get(0, ''UserData''));');
delete(m);
assert(~ishandle(f) && ~ishandle(cm), 'delete-4 the DeleteFcn took the figure');
f = kdfuzz_object('figure', 'Parent', 0, 'DeleteFcn', 'error(''kd:x'', ''broken'');');
delete(f);
assert(~ishandle(f), 'delete-4 a failing DeleteFcn does not stop the deletion');
set(0, 'UserData', []);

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
