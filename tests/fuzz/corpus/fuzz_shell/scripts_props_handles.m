% ishandle on every kind of input, reset and delete of the root and of
% values that name no object.

% handles-1: ishandle answers element by element, in the input's shape.
assert(isequal(ishandle(0), true), 'handles-1 root');
r = ishandle([0 1; 12345 0]);
assert(islogical(r) && isequal(r, logical([1 0; 0 1])), 'handles-1 matrix');
assert(isequal(ishandle([NaN Inf -Inf 0.5 -1]), false(1, 5)), 'handles-1 NaN, Inf, fractions, negatives');
assert(isequal(ishandle('abc'), false(1, 3)), 'handles-1 text is never a handle');
assert(isequal(ishandle({0, 0}), false(1, 2)), 'handles-1 a cell is never a handle');
assert(isequal(ishandle(struct('a', 0)), false), 'handles-1 a structure is never a handle');
assert(isequal(ishandle(uint8(0)), false), 'handles-1 only doubles name handles');
assert(isequal(ishandle(true), false), 'handles-1 logical');
e = ishandle([]);
assert(islogical(e) && isempty(e), 'handles-1 empty');
assert(isequal(size(ishandle(zeros(3, 0))), [3 0]), 'handles-1 empty keeps its shape');
big = ishandle(zeros(300, 400));
assert(all(big(:)) && isequal(size(big), [300 400]), 'handles-1 large input');
expect_error('handles-1 two inputs', 'ishandle(0, 0)', 'VORMEL:maxrhs', 'Too many input arguments.');

% handles-2: reset brings resettable properties back to their factory values.
set(0, 'Tag', 'changed', 'HitTest', 'off', 'UserData', 42);
reset(0);
assert(strcmp(get(0, 'Tag'), '') && strcmp(get(0, 'HitTest'), 'on'), 'handles-2 reset');
assert(isempty(get(0, 'UserData')), 'handles-2 reset UserData');
reset([]);
expect_error('handles-2 dead', 'reset(12345)', '', 'Invalid argument -- please use a valid object handle');
expect_error('handles-2 NaN', 'reset(NaN)', '', 'Invalid argument -- please use a valid object handle');
expect_error('handles-2 text', 'reset(''abc'')', '', 'Invalid argument -- please use a valid object handle');
expect_error('handles-2 vector', 'reset([0 0])', '', 'Invalid argument -- please use a valid object handle');
expect_error('handles-2 cell', 'reset({0})', '', 'Invalid argument -- please use a valid object handle');

% handles-3: delete refuses the root and values that name no object.
expect_error('handles-3 root', 'delete(0)', '', 'Root object may not be deleted');
expect_error('handles-3 dead', 'delete(12345)', '', 'Invalid handle');
expect_error('handles-3 dead in a vector', 'delete([0 12345])', '', 'Invalid handle');
expect_error('handles-3 NaN', 'delete(NaN)', '', 'Invalid handle');
expect_error('handles-3 text', 'delete(''abc'')', '', 'Invalid handle');
expect_error('handles-3 cell', 'delete({0})', '', 'Invalid handle');
delete([]);
delete(zeros(1, 0), []);
assert(ishandle(0), 'handles-3 the root lives on');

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
