% The basic functions: results on ordinary and edge inputs, and the
% errors they raise for bad arguments.

% size-1: sizes and shapes
m = zeros(2, 3, 4);
check('size-1 size', size(m), [2 3 4]);
check('size-1 size of a dimension', [size(m, 2), size(m, 5)], [3 1]);
[r, c] = size(m);
check('size-1 two outputs fold the rest', [r c], [2 12]);
check('size-1 numel', numel(m), 24);
check('size-1 length', [length(m), length([]), length(zeros(3, 0))], [4 0 0]);
check('size-1 isempty', [isempty([]), isempty(zeros(0, 3)), isempty(0)], logical([1 1 0]));

% make-1: constructors
check('make-1 zeros square', zeros(2), [0 0; 0 0]);
check('make-1 ones from a size vector', ones([1 3]), [1 1 1]);
check('make-1 negative size is empty', size(zeros(-2, 3)), [0 3]);
check('make-1 class argument', class(zeros(2, 'uint8')), 'uint8');
check('make-1 eye', eye(2, 3), [1 0 0; 0 1 0]);
check('make-1 linspace', linspace(0, 1, 5), [0 0.25 0.5 0.75 1]);
check('make-1 linspace default count', numel(linspace(0, 1)), 100);
check('make-1 linspace of one point', linspace(3, 7, 1), 7);
[X, Y] = meshgrid(1:3, [10 20]);
check('make-1 meshgrid x', X, [1 2 3; 1 2 3]);
check('make-1 meshgrid y', Y, [10 10 10; 20 20 20]);
check('make-1 reshape', reshape(1:6, 3, 2), [1 4; 2 5; 3 6]);
check('make-1 reshape with a placeholder', size(reshape(1:12, [], 3)), [4 3]);
check('make-1 repmat', repmat([1 2], 2, 2), [1 2 1 2; 1 2 1 2]);
check('make-1 repmat of a cell', repmat({'a'}, 1, 2), {'a', 'a'});
check('make-1 true and false', [true(1, 2), false], logical([1 1 0]));
check('make-1 constants', [pi > 3.14, isinf(Inf), isnan(NaN), eps < 1e-15], true(1, 4));
check('make-1 nan matrix', isnan(NaN(2)), true(2));

% math-1: element-wise functions
check('math-1 rounding', [floor(-1.5), ceil(-1.5), round(-1.5), fix(-1.5)], [-2 -1 -2 -1]);
check('math-1 round half away from zero', round([0.5 1.5 2.5]), [1 2 3]);
check('math-1 abs keeps integers', abs(uint8(3)), uint8(3));
check('math-1 sqrt and exp', [sqrt(16), exp(0), log(1)], [4 1 0]);
check('math-1 trigonometry', [sin(0), cos(0)], [0 1]);
check('math-1 mod follows the divisor', [mod(-1, 3), mod(5, -3), mod(5, 0)], [2 -1 5]);
check('math-1 rem follows the dividend', [rem(-1, 3), rem(5, -3)], [-1 2]);
check('math-1 isnan and isinf', [isnan([1 NaN]), isinf([Inf 1])], logical([0 1 1 0]));

% math-2: reductions work down the first non-singleton dimension
check('math-2 sum of a matrix', sum([1 2; 3 4]), [4 6]);
check('math-2 sum along rows', sum([1 2; 3 4], 2), [3; 7]);
check('math-2 sum of a row', sum([1 2 3]), 6);
check('math-2 sum of []', sum([]), 0);
check('math-2 any and all', [any([0 0 1]), all([1 1 0]), any([]), all([])], logical([1 0 0 1]));
check('math-2 max with index', maxWithIndex([3 9 2]), [9 2]);
check('math-2 min of a matrix', min([4 2; 1 5]), [1 2]);
check('math-2 min along a dimension', min([4 2; 1 5], [], 2), [2; 1]);
check('math-2 max of two arrays', max([1 5 3], 2), [2 5 3]);
check('math-2 max skips NaN', max([NaN 1 3]), 3);
check('math-2 max of []', max([]), []);
check('math-2 find', find([0 3 0 4]), [2 4]);
check('math-2 find of a column', find([0; 1]), 2);
check('math-2 find first', find([1 1 1], 2), [1 2]);
[fr, fc] = find([0 1; 1 0]);
check('math-2 find with subscripts', [fr fc], [2 1; 1 2]);

% type-1: classes and conversions
check('type-1 class names', {class(1), class('a'), class(true), class({}), class(struct()), class(@sin), class(uint8(1))}, ...
      {'double', 'char', 'logical', 'cell', 'struct', 'function_handle', 'uint8'});
check('type-1 tests', [isnumeric(1), isnumeric('a'), islogical(true), iscell({}), isstruct(struct())], ...
      logical([1 0 1 1 1]));
check('type-1 double of text', double('AB'), [65 66]);
check('type-1 logical of numbers', logical([0 2 -1]), [false true true]);
check('type-1 uint8 saturates and rounds', uint8([-5 3.5 1000]), uint8([0 4 255]));
check('type-1 isequal across numeric classes', isequal(uint8(3), 3), true);
check('type-1 isequal nested', isequal({1, {'a'}}, {1, {'a'}}), true);
check('type-1 isequal of unequal sizes', isequal([1 2], [1 2 3]), false);
check('type-1 isequal of several', isequal(1, 1, 2), false);
check('type-1 isequal of NaN', isequal(NaN, NaN), false);

% time-1: pause and tic/toc
t = tic;
pause(0.01);
check('time-1 toc of a timer', toc(t) >= 0.005, true);
tic;
check('time-1 toc', toc < 60, true);
pause(0);
pause();

% args-1: bad arguments raise clear errors
expect_error('args-1 zeros of NaN', 'zeros(NaN)', 'VORMEL:badSize', 'zeros: size inputs must be finite real integers.');
expect_error('args-1 zeros of a fraction', 'ones(1.5)', 'VORMEL:badSize');
expect_error('args-1 zeros of text', 'zeros(''a'')', 'VORMEL:invalidInput');
expect_error('args-1 huge ones', 'ones(1e5, 1e5, 1e5)', 'VORMEL:array:SizeLimitExceeded');
expect_error('args-1 reshape count', 'reshape(1:6, 4, 2)', 'VORMEL:getReshapeDims:notSameNumel');
expect_error('args-1 reshape placeholder', 'reshape(1:7, [], 2)', 'VORMEL:getReshapeDims:notSameNumel');
expect_error('args-1 huge repmat', 'repmat(1:10, 1e9, 1e9)', 'VORMEL:array:SizeLimitExceeded');
expect_error('args-1 huge linspace', 'linspace(0, 1, 1e12)', 'VORMEL:array:SizeLimitExceeded');
expect_error('args-1 sqrt of a negative', 'sqrt(-1)', 'VORMEL:complexUnsupported');
expect_error('args-1 sin of a cell', 'sin({1})', 'VORMEL:invalidInput');
expect_error('args-1 sum of a struct', 'sum(struct())', 'VORMEL:invalidInput');
expect_error('args-1 dimension of zero', 'sum(1, 0)', 'VORMEL:invalidInput');
expect_error('args-1 size of a dimension NaN', 'size(1, NaN)', 'VORMEL:invalidInput');
expect_error('args-1 logical of NaN', 'logical(NaN)', 'VORMEL:nologicalnan');
expect_error('args-1 logical of text', 'logical(''a'')', 'VORMEL:invalidConversion');
expect_error('args-1 double of a cell', 'double({1})', 'VORMEL:invalidInput');
expect_error('args-1 fieldnames of a number', 'fieldnames(1)', 'VORMEL:invalidInput');
expect_error('args-1 cell of a string', 'cell(''a'')', 'VORMEL:invalidInput');
expect_error('args-1 pause of a negative', 'pause(-1)', 'VORMEL:invalidInput');
expect_error('args-1 pause of NaN', 'pause(NaN)', 'VORMEL:invalidInput');
expect_error('args-1 toc of a number', 'toc(5)', 'VORMEL:invalidInput');
expect_error('args-1 unknown feature', 'feature(''NoSuchSwitchAtAll'')', 'VORMEL:feature:unknown');
expect_error('args-1 feature value', 'feature(''NoSuchSwitchAtAll'', NaN)', 'VORMEL:invalidInput');
expect_error('args-1 feature name', 'feature(3)', 'VORMEL:invalidInput');
expect_error('args-1 imwrite of a cell', 'imwrite({1}, ''x.png'')', 'VORMEL:imwrite');
expect_error('args-1 imwrite of a vector image', 'imwrite(zeros(2, 2, 2), ''x.png'')', 'VORMEL:imwrite');
expect_error('args-1 imwrite format', 'imwrite(zeros(2), ''x.jpg'')', 'VORMEL:imwrite');
expect_error('args-1 imwrite into a missing folder', 'imwrite(zeros(2), ''/no/such/folder/x.png'')', 'VORMEL:fileOpen');

function v = maxWithIndex(x)
    [m, i] = max(x);
    v = [m i];
end
