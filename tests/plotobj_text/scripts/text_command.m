% The text command: its argument forms, splitting and errors.
f = kdtest_object('figure');
ax = kdtest_object('axes', 'Parent', f);

% text-1: one text at (1, 2); a bar stays in its single string.
t = text(1, 2, 'a|b', 'Parent', ax);
check('text-1 one', numel(t), 1);
check('text-1 string', get(t, 'String'), 'a|b');
check('text-1 position', get(t, 'Position'), [1 2 0]);
check('text-1 parent', get(t, 'Parent'), ax);
check('text-1 type', get(t, 'Type'), 'text');

% text-2: two texts split the string at the bar.
t2 = text([1 2], [3 4], 'a|b', 'Parent', ax);
check('text-2 two', size(t2), [2 1]);
check('text-2 first', get(t2(1), 'String'), 'a');
check('text-2 second', get(t2(2), 'String'), 'b');
check('text-2 positions', get(t2(2), 'Position'), [2 4 0]);

% text-3: x, y, z and a cell of strings for one text.
t3 = text(1, 2, 3, 'z', 'Parent', ax);
check('text-3 position', get(t3, 'Position'), [1 2 3]);
t4 = text(0.5, 0.5, {'one', 'two'}, 'Parent', ax);
check('text-3 cell', get(t4, 'String'), {'one'; 'two'});

% text-4: 'sc' gives normalized Units without conversion.
t5 = text(0.5, 0.25, 'c', 'sc', 'Parent', ax);
check('text-4 units', get(t5, 'Units'), 'normalized');
check('text-4 position', get(t5, 'Position'), [0.5 0.25 0]);

% text-5: the argument errors; nothing is left behind.
before = numel(get(ax, 'Children'));
expect_error('text-5 strings', @() text([1 2 3], [1 2 3], {'a', 'b'}, 'Parent', ax), '', ...
             'Each string specified must have a corresponding set of coordinates');
expect_error('text-5 lengths', @() text([1 2], [1 2 3], 'a'), '', 'X and Y must be the same length');
expect_error('text-5 xyz lengths', @() text([1 2], [1 2], [1 2 3], 'a'), '', 'X, Y, and Z must be the same length');
expect_error('text-5 no string', @() text(1, 2, 3, 4), '', ...
             'String argument expected after 2 or 3 numeric arguments');
expect_error('text-5 bad pair', @() text(1, 2, 'a', 'Parent', ax, 'Rotation', 'x'), '', 'Value must be numeric');
check('text-5 nothing left', numel(get(ax, 'Children')), before);

% text-6: a text made by pairs alone.
t6 = text('Parent', ax, 'String', 'pairs', 'Position', [4 5]);
check('text-6 string', get(t6, 'String'), 'pairs');
check('text-6 position', get(t6, 'Position'), [4 5 0]);

% text-7: an empty coordinate list makes no text.
t7 = text([], [], 'a', 'Parent', ax);
check('text-7 none', size(t7), [0 1]);
