% Operators, ranges, concatenation and indexing: reads, growing
% assignments, deletion and end.

% arith-1: precedence and associativity
check('arith-1 power binds tighter than minus', -2^2, -4);
check('arith-1 power is left associative', 2^3^2, 64);
check('arith-1 sign after power', 2^-1, 0.5);
check('arith-1 unary not before comparison', ~0 == 1, true);
check('arith-1 range below comparison', 1:3 == [1 2 3], true(1, 3));

% arith-2: element-wise operators broadcast scalars, rows and columns
check('arith-2 scalar expansion', [1 2 3] .* 2, [2 4 6]);
check('arith-2 row with column', [1 2] + [10; 20], [11 12; 21 22]);
check('arith-2 matrix product', [1 2; 3 4] * [5; 6], [17; 39]);
check('arith-2 division by a scalar', [2 4] / 2, [1 2]);
check('arith-2 left division by a scalar', 2 \ [2 4], [1 2]);
check('arith-2 matrix power', [1 1; 0 1]^3, [1 3; 0 1]);
check('arith-2 transpose', [1 2; 3 4]', [1 3; 2 4]);
check('arith-2 char arithmetic', 'a' + 1, 98);
check('arith-2 integers saturate', uint8(250) + 10, uint8(255));
check('arith-2 integers round', uint8(2.5), uint8(3));
check('arith-2 logical and', [1 0 1] & [1 1 0], logical([1 0 0]));
check('arith-2 comparisons of strings', 'abc' == 'abd', logical([1 1 0]));
check('arith-2 inf and nan', [1/0, -1/0, 0/0 == 0/0], [Inf, -Inf, 0]);

% arith-3: short-circuit operators never evaluate the right side needlessly
check('arith-3 and short-circuits', false && undefined_name_here, false);
check('arith-3 or short-circuits', true || undefined_name_here, true);

% arith-4: ranges
check('arith-4 step range', 0:0.25:1, [0 0.25 0.5 0.75 1]);
check('arith-4 descending range', 5:-2:1, [5 3 1]);
check('arith-4 empty range', size(3:1), [1 0]);
check('arith-4 tenths end on the stop', numel(0:0.1:1), 11);
check('arith-4 char range', 'a':'e', 'abcde');

% arith-5: concatenation
check('arith-5 rows and columns', [1 2; 3 4], reshape([1 3 2 4], 2, 2));
check('arith-5 empty is neutral', [[], 1, [], 2], [1 2]);
check('arith-5 strings', ['ab', 'cd'], 'abcd');
check('arith-5 char rows', size(['ab'; 'cd']), [2 2]);
check('arith-5 numbers join text as characters', ['a', 66], 'aB');
check('arith-5 integers win', class([uint8(1), 2.7]), 'uint8');
check('arith-5 logical with double is double', class([true, 2]), 'double');
check('arith-5 cells', [{1}, {2, 3}], {1, 2, 3});
check('arith-5 newlines separate rows', [1 2
                                         3 4], [1 2; 3 4]);
check('arith-5 sign after space starts an element', [1 -2], [1, -2]);
check('arith-5 spaced operator joins', [1 - 2], -1);
check('arith-5 transpose inside brackets', [[1 2]' [3 4]'], [1 3; 2 4]);

% index-1: reads
m = [1 2 3; 4 5 6];
check('index-1 linear', m(4), 5);
check('index-1 two subscripts', m(2, 3), 6);
check('index-1 colon row', m(2, :), [4 5 6]);
check('index-1 colon column', m(:, 1), [1; 4]);
check('index-1 colon all', size(m(:)), [6 1]);
check('index-1 end', m(end, end), 6);
check('index-1 end arithmetic', m(end - 1, 1), 1);
check('index-1 end in a range', m(1, 2:end), [2 3]);
check('index-1 logical mask', m(m > 4)', [5 6]);
r = [10 20 30];
check('index-1 row keeps its orientation', r([3 1]), [30 10]);
rc = r';
check('index-1 column keeps its orientation', rc([3 1]), [30; 10]);
check('index-1 matrix index shape', size(m([1 2; 3 4])), [2 2]);
check('index-1 repeated', r(ones(1, 3)), [10 10 10]);

% index-2: assignment grows arrays and converts
x = [];
x(3) = 1;
check('index-2 grow empty into a row', x, [0 0 1]);
y = [1; 2];
y(4) = 4;
check('index-2 column grows as a column', y, [1; 2; 0; 4]);
z = zeros(2);
z(3, 3) = 9;
check('index-2 two subscripts grow both', size(z), [3 3]);
check('index-2 grown corner', z(3, 3), 9);
w = 1:5;
w(w > 3) = 0;
check('index-2 logical mask assignment', w, [1 2 3 0 0]);
w(:) = 7;
check('index-2 colon fill', w, 7 * ones(1, 5));
v = 1:3;
v(end + 1) = 4;
check('index-2 append with end', v, 1:4);
b = true(1, 2);
b(2) = 5;
check('index-2 logical takes numbers', b, [1 5]);
u = uint8([1 2]);
u(1) = 300;
check('index-2 integer target saturates', u, uint8([255 2]));
s = 'abc';
s(2) = 'X';
check('index-2 characters', s, 'aXc');
t = [];
t(:, 1) = [1; 2; 3];
check('index-2 colon on empty takes the right side', t, [1; 2; 3]);

% index-3: deletion
d = 1:5;
d([2 4]) = [];
check('index-3 linear deletion', d, [1 3 5]);
e = magic3();
e(2, :) = [];
check('index-3 row deletion', e, [8 1 6; 4 9 2]);
e(:, [1 3]) = [];
check('index-3 column deletion', e, [1; 9]);
f = 1:3;
f(:) = [];
check('index-3 delete everything', size(f), [0 0]);

% index-4: errors
expect_error('index-4 past the end', 'q = [1 2 3]; q(4)', 'VORMEL:badsubscript', 'Index exceeds matrix dimensions.');
expect_error('index-4 zero', 'q = 1:3; q(0)', 'VORMEL:badsubscript', ...
             'Subscript indices must either be real positive integers or logicals.');
expect_error('index-4 fraction', 'q = 1:3; q(1.5)', 'VORMEL:badsubscript');
expect_error('index-4 negative', 'q = 1:3; q(-1) = 2;', 'VORMEL:badsubscript');
expect_error('index-4 nan', 'q = 1:3; q(NaN)', 'VORMEL:badsubscript');
expect_error('index-4 ambiguous growth', 'q = ones(2); q(7) = 1;', 'VORMEL:subsassigndimmismatch');
expect_error('index-4 count mismatch', 'q = 1:3; q(1:2) = [1 2 3];', 'VORMEL:subsassignnumelmismatch');
expect_error('index-4 two non-colon deletion', 'q = ones(3); q(1, 2) = [];', 'VORMEL:subsdeldimmismatch');
expect_error('index-4 delete past the end', 'q = 1:3; q(5) = [];', 'VORMEL:badsubscript');
expect_error('index-4 end outside an index', 'q = end + 1;', 'VORMEL:parse');
expect_error('index-4 end of a function call', 'q = numel(end);', 'VORMEL:endOutsideIndex');
expect_error('index-4 dimensions', '[1 2] + [1 2 3]', 'VORMEL:dimagree', 'Matrix dimensions must agree.');
expect_error('index-4 inner dimensions', '[1 2] * [3 4]', 'VORMEL:innerdim');
expect_error('index-4 concatenation', '[1 2; 3]', 'VORMEL:catenate:dimensionMismatch');
expect_error('index-4 mixed integers', 'uint8(1) + zeros(1, ''int8'')', 'VORMEL:mixedClasses');
expect_error('index-4 cell arithmetic', '{1} + 1', 'VORMEL:UndefinedFunction');
expect_error('index-4 huge array', 'q = zeros(1e6, 1e6);', 'VORMEL:array:SizeLimitExceeded');
expect_error('index-4 huge range', 'q = 1:1e15;', 'VORMEL:array:SizeLimitExceeded');
expect_error('index-4 huge growth', 'q = []; q(1e12) = 1;', 'VORMEL:array:SizeLimitExceeded');

function m = magic3()
    m = [8 1 6; 3 5 7; 4 9 2];
end
