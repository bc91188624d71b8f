% image: CData classes and sizes, XData and YData, the command's forms.
f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);
set(0, 'CurrentFigure', f);

% image-1: factory values.
im = image('Parent', a);
check('image-1 size', size(get(im, 'CData')), [64 64]);
check('image-1 xdata', get(im, 'XData'), [1 64]);
check('image-1 ydata', get(im, 'YData'), [1 64]);
check('image-1 mapping', get(im, 'CDataMapping'), 'direct');
check('image-1 alpha mapping', get(im, 'AlphaDataMapping'), 'none');
check('image-1 alpha', get(im, 'AlphaData'), 1);

% image-2: classes are kept or made double.
set(im, 'CData', uint8([1 2; 3 4]));
check('image-2 uint8', class(get(im, 'CData')), 'uint8');
check('image-2 xdata of two columns', get(im, 'XData'), [1 2]);
set(im, 'CData', logical([1 0 1]));
check('image-2 logical', class(get(im, 'CData')), 'logical');
check('image-2 ydata of one row', get(im, 'YData'), 1);

% image-3: checks and messages.
expect_error('image-3 char', @() set(im, 'CData', 'abc'), '', ...
             'Numeric or logical matrix required for image CData');
expect_error('image-3 shape', @() set(im, 'CData', ones(2, 2, 2)), '', ...
             'Indexed CData must be size [MxN], TrueColor CData must be size [MxNx3]');
expect_error('image-3 range', @() set(im, 'CData', 1.2 * ones(2, 2, 3)), '', ...
             'TrueColor CData contains element out of range 0.0 <= value <= 1.0');
set(im, 'CData', uint8(200 * ones(2, 2, 3)));
check('image-3 uint8 true colour', size(get(im, 'CData')), [2 2 3]);

% image-4: the command's forms.  Held, so that newplot keeps what the
% axes hold while the bad forms are refused.
set(a, 'NextPlot', 'add');
n = numel(get(a, 'Children'));
expect_error('image-4 two', @() image(1, 2), '', 'Incorrect number of arguments specified');
expect_error('image-4 xy', @() image(ones(2), ones(2), ones(3)), '', 'Image X and Y must be vectors');
check('image-4 nothing left', numel(get(a, 'Children')), n);
set(a, 'NextPlot', 'replace');
i3 = image([10 20], [1 2 3], [8 1 6; 3 5 7; 4 9 2]);
check('image-4 xdata', get(i3, 'XData'), [10 20]);
check('image-4 ydata', get(i3, 'YData'), [1 2 3]);
check('image-4 cdata', get(i3, 'CData'), [8 1 6; 3 5 7; 4 9 2]);
delete(f);
