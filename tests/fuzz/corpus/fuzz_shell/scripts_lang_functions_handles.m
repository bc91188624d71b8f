% Local functions, nargin/nargout, varargin/varargout, multiple
% assignment, function handles, anonymous functions, feval and eval.

% fn-1: calls and outputs
check('fn-1 one output', square(3), 9);
[q, r] = divide(7, 2);
check('fn-1 two outputs', [q r], [3 1]);
[~, r2] = divide(9, 4);
check('fn-1 placeholder output', r2, 1);
check('fn-1 only the first output in an expression', divide(7, 2) + 1, 4);
check('fn-1 nargin', countArgs(), 0);
check('fn-1 nargin with two', countArgs(1, 2), 2);
[o1, o2, o3] = countOuts();
check('fn-1 nargout', [o1 o2 o3], [3 3 3]);
check('fn-1 nargout of one', countOuts(), 1);
check('fn-1 varargin', collect(1, 'a', {}), {1, 'a', {}});
check('fn-1 varargin empty', collect(), cell(1, 0));
[v1, v2] = spread(5);
check('fn-1 varargout', [v1 v2], [5 10]);
check('fn-1 optional argument', withDefault(), 10);
check('fn-1 recursion', factorial5(5), 120);
check('fn-1 functions see only their arguments', isolated(), false);
noOutput(1);
check('fn-1 call without outputs as a statement', true, true);

% fn-2: function handles
h = @square;
check('fn-2 call a handle', h(4), 16);
check('fn-2 class', class(h), 'function_handle');
check('fn-2 handle to a built-in', feval(@numel, [1 2 3]), 3);
check('fn-2 feval by name', feval('square', 5), 25);
check('fn-2 handles in a cell', cellfunLike({@square, @numel}, 3), [9 1]);
check('fn-2 isequal handles', isequal(@square, @square), true);
g = @divide;
[a, b] = g(10, 3);
check('fn-2 handle with two outputs', [a b], [3 1]);

% fn-3: anonymous functions capture values when made
k = 3;
addk = @(x) x + k;
k = 100;
check('fn-3 captured value', addk(1), 4);
twoArgs = @(a, b) a * b;
check('fn-3 two parameters', twoArgs(3, 4), 12);
noArgs = @() 42;
check('fn-3 no parameters', noArgs(), 42);
compose = @(f, x) f(f(x));
check('fn-3 handles as arguments', compose(@square, 2), 16);
makers = {@(x) x + 1, @(x) x * 2};
check('fn-3 anonymous in a cell', makers{2}(5), 10);
check('fn-3 nested anonymous', feval(@(y) feval(@(z) z + y, 1), 10), 11);

% fn-4: eval works in the current workspace
eval('madeByEval = 5;');
check('fn-4 eval assigns here', madeByEval, 5);
check('fn-4 eval inside a function stays there', evalInside(), 7);
check('fn-4 eval value', eval('square(6)'), 36);
[e1, e2] = eval('divide(9, 2)');
check('fn-4 eval with two outputs', [e1 e2], [4 1]);

% fn-5: errors of calls
expect_error('fn-5 too many inputs', 'square(1, 2)', 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('fn-5 too many outputs', '[a, b] = square(1);', 'VORMEL:maxlhs', 'Too many output arguments.');
expect_error('fn-5 output never set', 'x = forgetful();', 'VORMEL:unassignedOutputs', ...
             'Output argument "r" (and maybe others) not assigned during call to "forgetful".');
expect_error('fn-5 value of a function without outputs', 'x = noOutput(1);', 'VORMEL:maxlhs');
expect_error('fn-5 missing argument used', 'square()', 'VORMEL:UndefinedFunction', 'Undefined function or variable ''x''.');
expect_error('fn-5 undefined function', 'nosuchfunction(1)', 'VORMEL:UndefinedFunction', ...
             'Undefined function or variable ''nosuchfunction''.');
expect_error('fn-5 handle to nothing', 'h = @nosuchfunction; h(1)', 'VORMEL:UndefinedFunction');
expect_error('fn-5 anonymous with too many arguments', 'f = @(x) x; f(1, 2)', 'VORMEL:maxrhs');
expect_error('fn-5 feval of a number', 'feval(5)', 'VORMEL:notAFunction');
expect_error('fn-5 built-in argument count', 'numel()', 'VORMEL:minrhs');
expect_error('fn-5 eval with outputs needs an expression', 'x = eval(''y = 1'');', 'VORMEL:invalidInput');
try
    nargin;
    outside = '';
catch err
    outside = err.identifier;
end
check('fn-5 nargin outside a function', outside, 'VORMEL:invalidInput');

function y = square(x)
    y = x .^ 2;
end

function [q, r] = divide(a, b)
    q = floor(a / b);
    r = mod(a, b);
end

function n = countArgs(a, b)
    n = nargin;
end

function [a, b, c] = countOuts()
    a = nargout;
    b = nargout;
    c = nargout;
end

function c = collect(varargin)
    c = varargin;
end

function varargout = spread(x)
    varargout{1} = x;
    varargout{2} = 2 * x;
end

function y = withDefault(x)
    if nargin < 1
        x = 10;
    end
    y = x;
end

function f = factorial5(n)
    if n <= 1
        f = 1;
    else
        f = n * factorial5(n - 1);
    end
end

function seen = isolated()
    seen = exist_in_workspace();
end

function t = exist_in_workspace()
    t = false;
    try
        k; %#ok: only the caller of the script has k
        t = true;
    end
end

function noOutput(x)
end

function r = forgetful()
end

function v = cellfunLike(fs, x)
    v = zeros(1, numel(fs));
    for i = 1:numel(fs)
        v(i) = fs{i}(x);
    end
end

function y = evalInside()
    eval('local = 7;');
    y = local;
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
