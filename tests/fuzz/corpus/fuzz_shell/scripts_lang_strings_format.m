% Strings: quoting, comparison, search and replace, case, sprintf and
% num2str.

% str-1: quotes and transposes
check('str-1 doubled quote', 'it''s', ['it' 39 's']);
check('str-1 transpose after a name', numel('ab''' ), 3);
v = [1 2];
check('str-1 quote after a value is a transpose', size(v'), [2 1]);
check('str-1 empty string', size(''), [0 0]);
check('str-1 ischar', [ischar('a'), ischar(1)], logical([1 0]));

% str-2: comparison
check('str-2 strcmp', [strcmp('abc', 'abc'), strcmp('abc', 'abd'), strcmp('abc', 'ab')], logical([1 0 0]));
check('str-2 strcmp of non-strings', strcmp(1, 1), false);
check('str-2 strcmp with a cell', strcmp({'a', 'b', 'a'}, 'a'), logical([1 0 1]));
check('str-2 strcmp two cells', strcmp({'a', 'b'}, {'a', 'c'}), logical([1 0]));
check('str-2 strcmpi', strcmpi('ABC', 'abc'), true);
check('str-2 strncmp', [strncmp('abcdef', 'abcxyz', 3), strncmp('ab', 'abc', 3)], logical([1 0]));

% str-3: search, replace and case
check('str-3 strfind overlapping', strfind('aaaa', 'aa'), [1 2 3]);
check('str-3 strfind none', isempty(strfind('abc', 'z')), true);
check('str-3 strrep', strrep('a-b-c', '-', '+'), 'a+b+c');
check('str-3 strrep in a cell', strrep({'x1', 'x2'}, 'x', 'y'), {'y1', 'y2'});
check('str-3 upper', upper('mixed Case 1'), 'MIXED CASE 1');
check('str-3 lower', lower({'A', 'Bc'}), {'a', 'bc'});

% fmt-1: sprintf conversions
check('fmt-1 integers', sprintf('%d|%5d|%-3d|%03d', 7, 42, 1, 5), '7|   42|1  |005');
check('fmt-1 fixed and exponent', sprintf('%.2f %e', pi, 12345.678), '3.14 1.234568e+04');
check('fmt-1 general', sprintf('%g %g', 0.0001, 1e10), '0.0001 1e+10');
check('fmt-1 strings and chars', sprintf('[%s] [%5s] [%c]', 'ab', 'cd', 'x'), '[ab] [   cd] [x]');
check('fmt-1 escapes', sprintf('a\tb\\n%%'), ['a' 9 'b\n%']);
check('fmt-1 newline', double(sprintf('\n')), 10);
check('fmt-1 hex', sprintf('%x %X', 255, 255), 'ff FF');
check('fmt-1 non-integer with %d', sprintf('%d', 1.5), '1.500000e+00');
check('fmt-1 specials', sprintf('%d %f %g', Inf, -Inf, NaN), 'Inf -Inf NaN');
check('fmt-1 star width', sprintf('%*d', 4, 7), '   7');

% fmt-2: the format repeats while arguments remain, and stops where they end
check('fmt-2 recycling', sprintf('%d,', [1 2 3]), '1,2,3,');
check('fmt-2 matrix goes column by column', sprintf('%d', [1 2; 3 4]), '1324');
check('fmt-2 stops at the first missing argument', sprintf('%d and %d;', 1, 2, 3), '1 and 2;3 and ');
check('fmt-2 no arguments', sprintf('only %d text'), 'only  text');
check('fmt-2 text with a number conversion reads codes', sprintf('%d ', 'AB'), '65 66 ');
check('fmt-2 a number with %s', sprintf('%s', 65), 'A');

% fmt-3: num2str
check('fmt-3 integer', num2str(42), '42');
check('fmt-3 fraction', num2str(pi), '3.1416');
check('fmt-3 negative fraction', num2str(-0.5), '-0.5');
check('fmt-3 large', num2str(123456.789), '123456.789');
check('fmt-3 precision', num2str(pi, 8), '3.1415927');
check('fmt-3 format', num2str(2.5, '%6.2f'), '  2.50');
check('fmt-3 row', num2str([1 2 3]), '1  2  3');
check('fmt-3 matrix rows', num2str([1 2; 10 20]), [' 1   2'; '10  20']);
check('fmt-3 logical', num2str(true), '1');
check('fmt-3 specials', num2str([NaN Inf]), 'NaN  Inf');
check('fmt-3 text is kept', num2str('abc'), 'abc');

% fmt-4: errors
expect_error('fmt-4 sprintf of a cell', 'sprintf(''%d'', {1})', 'VORMEL:invalidInput');
expect_error('fmt-4 format must be text', 'sprintf(5)', 'VORMEL:invalidInput');
expect_error('fmt-4 bad file identifier', 'fprintf(7, ''x'')', 'VORMEL:badfid', 'Invalid file identifier.');
expect_error('fmt-4 strfind of a number', 'strfind(1, ''a'')', 'VORMEL:invalidInput');
expect_error('fmt-4 num2str of a cell', 'num2str({1})', 'VORMEL:invalidInput');
expect_error('fmt-4 strncmp count', 'strncmp(''a'', ''b'', -1)', 'VORMEL:invalidInput');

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
