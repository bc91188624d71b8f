% Structures and cells: field access and assignment, dynamic fields,
% struct arrays, cell indexing, comma-separated lists.

% struct-1: assignment builds structures, nested ones too
p.name = 'line';
p.width = 2;
check('struct-1 fields in order', fieldnames(p), {'name'; 'width'});
check('struct-1 read', p.width, 2);
q.a.b.c = 5;
check('struct-1 nested build', q.a.b.c, 5);
q.a.b.d = 6;
check('struct-1 nested add keeps siblings', q.a.b.c + q.a.b.d, 11);
f = 'width';
check('struct-1 dynamic read', p.(f), 2);
p.([f 'X']) = 3;
check('struct-1 dynamic write', p.widthX, 3);
check('struct-1 isfield', isfield(p, {'name', 'nope'}), logical([1 0]));
check('struct-1 isstruct', [isstruct(p), isstruct(1)], logical([1 0]));
e = [];
e.x = 1;
check('struct-1 [] becomes a struct', isstruct(e), true);

% struct-2: struct arrays
s(3).v = 30;
check('struct-2 growth', size(s), [1 3]);
check('struct-2 new elements are empty', isempty(s(1).v), true);
s(1).v = 10;
check('struct-2 comma list into brackets', [s.v], [10 30]);
t = struct('k', {1, 2, 3});
check('struct-2 struct with a cell of values', size(t), [1 3]);
check('struct-2 element field', t(2).k, 2);
u = struct('k', {{1, 2}});
check('struct-2 a cell in a cell is one value', u.k, {1, 2});
t(2) = [];
check('struct-2 deletion', [t.k], [1 3]);
[a, b] = t.k;
check('struct-2 comma list into outputs', [a b], [1 3]);
w = [struct('z', 1), struct('z', 2)];
check('struct-2 concatenation', [w.z], [1 2]);
r = struct();
check('struct-2 no fields', isempty(fieldnames(r)), true);

% cell-1: cells and their contents
c = {1, 'two', [3 4]};
check('cell-1 brace read', c{2}, 'two');
check('cell-1 paren read is a cell', c(3), {[3 4]});
check('cell-1 nested read', c{3}(2), 4);
c{5} = 'five';
check('cell-1 growth fills with []', isempty(c{4}), true);
check('cell-1 size after growth', size(c), [1 5]);
c(4) = [];
check('cell-1 deletion', numel(c), 4);
d = cell(2, 3);
check('cell-1 cell() makes empty cells', [size(d), isempty(d{2, 3})], [2 3 1]);
d{2, 3} = {7};
d{2, 3}{1} = 8;
check('cell-1 nested cell assignment', d{2, 3}, {8});
n = {};
n{end + 1} = 'a';
n{end + 1} = 'b';
check('cell-1 append with end', n, {'a', 'b'});
check('cell-1 rows', size({1, 2; 3, 4}), [2 2]);
nested = {{1}};
check('cell-1 a cell literal nests cells', class(nested{1}), 'cell');

% cell-2: comma-separated lists expand into calls and brackets
args = {2, 3};
check('cell-2 into a call', zeros(args{:}), zeros(2, 3));
check('cell-2 into brackets', [args{:}], [2 3]);
check('cell-2 into a cell', {args{:}, 4}, {2, 3, 4});
m = {};
check('cell-2 empty list', [m{:}], []);

% struct-3: errors
expect_error('struct-3 missing field', 'x.a = 1; x.b', 'VORMEL:nonExistentField', 'Reference to non-existent field ''b''.');
expect_error('struct-3 field of a number', 'x = 5; x.a', 'VORMEL:nonStrucReference');
expect_error('struct-3 field assignment to a number', 'x = 5; x.a = 1;', 'VORMEL:fieldAssignNonStruct');
expect_error('struct-3 bad dynamic name', 'x.(''not valid'') = 1;', 'VORMEL:badFieldName');
expect_error('struct-3 brace on a number', 'x = 5; x{1}', 'VORMEL:cellRefFromNonCell');
expect_error('struct-3 brace assignment to a number', 'x = 5; x{2} = 1;', 'VORMEL:cellAssToNonCell');
expect_error('struct-3 number into a cell', 'x = {1}; x(2) = 5;', 'VORMEL:invalidConversion');
expect_error('struct-3 dot on a struct array', 'x = struct(''a'', {1, 2}); x.a = 3;', 'VORMEL:scalarStructRequired');
expect_error('struct-3 unmatched fields', 'y = [struct(''a'', 1), struct(''b'', 2)];', 'VORMEL:catenate:structFieldBad');
expect_error('struct-3 struct pairs', 'struct(''a'')', 'VORMEL:invalidInput');
expect_error('struct-3 too few outputs', 'x = {1}; [p1, p2] = x{:};', 'VORMEL:needMoreRhsOutputs');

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
