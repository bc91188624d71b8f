% Labels and title: made on demand, hidden, replaced, released, copied.
f = kdtest_object('figure');
ax = kdtest_object('axes', 'Parent', f);
ax2 = kdtest_object('axes', 'Parent', f);

% labels-1: XLabel makes a hidden, centred, unclipped text once.
xl = get(ax, 'XLabel');
check('labels-1 type', get(xl, 'Type'), 'text');
check('labels-1 parent', get(xl, 'Parent'), ax);
check('labels-1 string', get(xl, 'String'), '');
check('labels-1 halign', get(xl, 'HorizontalAlignment'), 'center');
check('labels-1 clipping', get(xl, 'Clipping'), 'off');
check('labels-1 hidden', get(xl, 'HandleVisibility'), 'off');
check('labels-1 same', get(ax, 'XLabel'), xl);

% labels-2: Children makes all four and lists none of them.
check('labels-2 none listed', size(get(ax2, 'Children')), [0 1]);
set(0, 'ShowHiddenHandles', 'on');
check('labels-2 four made', numel(get(ax2, 'Children')), 4);
set(0, 'ShowHiddenHandles', 'off');

% labels-3: a text child becomes the title; the old title goes.
old = get(ax, 'Title');
t = text('Parent', ax, 'String', 'mine');
set(ax, 'Title', t);
check('labels-3 title', get(ax, 'Title'), t);
check('labels-3 hidden', get(t, 'HandleVisibility'), 'off');
check('labels-3 old gone', ishandle(old), false);
other = text('Parent', ax2, 'String', 'elsewhere');
expect_error('labels-3 other axes', @() set(ax, 'Title', other), '', 'Title must be an existing text child of axes');
expect_error('labels-3 not a text', @() set(ax, 'XLabel', ax2), '', 'XLabel must be an existing text child of axes');

% labels-4: the YLabel taken as XLabel leaves the YLabel slot empty.
yl = get(ax, 'YLabel');
set(ax, 'XLabel', yl);
check('labels-4 moved', get(ax, 'XLabel'), yl);
check('labels-4 old x gone', ishandle(xl), false);
yl2 = get(ax, 'YLabel');
check('labels-4 new y', yl2 ~= yl, true);

% labels-5: a label moved to other axes is an ordinary text there.
zl = get(ax, 'ZLabel');
set(zl, 'Parent', ax2);
check('labels-5 shown', get(zl, 'HandleVisibility'), 'on');
check('labels-5 listed', any(get(ax2, 'Children') == zl), true);
check('labels-5 new label', get(ax, 'ZLabel') ~= zl, true);

% labels-6: deleting a label empties its slot.
tl = get(ax, 'Title');
delete(tl);
t2 = get(ax, 'Title');
check('labels-6 new title', ishandle(t2), true);
check('labels-6 differs', t2 ~= tl, true);

% labels-7: a copy of the axes has the copies of its labels as labels.
set(get(ax, 'XLabel'), 'String', 'x axis');
c = copyobj(ax, f);
check('labels-7 copied label', get(get(c, 'XLabel'), 'String'), 'x axis');
check('labels-7 its own', get(c, 'XLabel') ~= get(ax, 'XLabel'), true);
check('labels-7 hidden', get(get(c, 'XLabel'), 'HandleVisibility'), 'off');
check('labels-7 children', size(get(c, 'Children')), [0 1]);

% labels-8: hiding the axes hides its labels.
set(ax, 'Visible', 'off');
check('labels-8 label', get(get(ax, 'XLabel'), 'Visible'), 'off');
set(ax, 'Visible', 'on');
check('labels-8 back', get(get(ax, 'XLabel'), 'Visible'), 'on');

% labels-9: deleting the axes takes its labels with it.
keep = get(c, 'YLabel');
delete(c);
check('labels-9 gone', ishandle(keep), false);
