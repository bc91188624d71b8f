% copyobj: copies of objects and their subtrees under new parents.

f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f, 'Tag', 'ax');
l = kdtest_object('line', 'Parent', a, 'Tag', 'orig', 'UserData', [1 2 3]);
a2 = kdtest_object('axes', 'Parent', f);
a3 = kdtest_object('axes', 'Parent', f);

% copyobj-1: one object under one parent; the copy stacks on top.
c = copyobj(l, a);
check('copyobj-1 one handle', size(c), [1 1]);
assert(c ~= l, 'copyobj-1 a new object');
check('copyobj-1 tag', get(c, 'Tag'), 'orig');
check('copyobj-1 user data', get(c, 'UserData'), [1 2 3]);
check('copyobj-1 parent', get(c, 'Parent'), a);
check('copyobj-1 on top', get(a, 'Children'), [c; l]);

% copyobj-2: nothing to copy or nowhere to go.
check('copyobj-2 no parents', copyobj(l, []), zeros(0, 0));
check('copyobj-2 no objects', copyobj([], a), zeros(0, 0));
check('copyobj-2 nothing made', numel(get(a, 'Children')), 2);

% copyobj-3: sizes must pair up.
msg = 'Matrix sizes must match when both arguments are not scalar';
expect_error('copyobj-3 two under three', @() copyobj([l c], [a a2 a3]), '', msg);

% copyobj-4: one object under every parent, or every object under one.
three = copyobj(l, [a a2 a3]);
check('copyobj-4 three copies', size(three), [3 1]);
check('copyobj-4 parents in order', [get(three(1), 'Parent'); get(three(2), 'Parent'); get(three(3), 'Parent')], [a; a2; a3]);
delete(three);
pair = copyobj([l c], a2);
check('copyobj-4 two under one', numel(get(a2, 'Children')), 2);
pairwise = copyobj([l c], [a2 a3]);
check('copyobj-4 pairwise', get(pairwise(2), 'Parent'), a3);
delete([pair; pairwise]);

% copyobj-5: classes must fit, checked for every pair before any copy.
before = numel(get(f, 'Children'));
expect_error('copyobj-5 line under figure', @() copyobj(l, f), '', 'Object l[1] can not be a child of parent f[1]');
ls = [l c];
parents = [a f];
expect_error('copyobj-5 second pair', @() copyobj(ls, parents), '', ...
             'Object ls[2] can not be a child of parent parents[2]');
check('copyobj-5 nothing copied', numel(get(a, 'Children')), 2);
check('copyobj-5 figure untouched', numel(get(f, 'Children')), before);

% copyobj-6: never under itself or under one of its own descendants.
cm = kdtest_object('uicontextmenu', 'Parent', f);
m1 = kdtest_object('uimenu', 'Parent', cm);
m2 = kdtest_object('uimenu', 'Parent', m1);
expect_error('copyobj-6 under itself', @() copyobj(m1, m1), '', 'Object m1[1] can not be a child of parent m1[1]');
expect_error('copyobj-6 under a child', @() copyobj(m1, m2), '', 'Object m1[1] can not be a child of parent m2[1]');
expect_error('copyobj-6 no names', @() copyobj(m1 + 0, [m2 m1]), '', 'Object [1] can not be a child of parent [1]');
check('copyobj-6 tree unchanged', get(m2, 'Children'), zeros(0, 1));
mc = copyobj(m2, m1);
check('copyobj-6 a sibling copy is fine', get(m1, 'Children'), [mc; m2]);

% copyobj-7: a subtree comes along, children in their order, except those
% that are not serializable.
l2 = kdtest_object('line', 'Parent', a, 'Tag', 'second');
hidden = kdtest_object('line', 'Parent', a, 'Tag', 'unsaved', 'Serializable', 'off');
f2 = kdtest_object('figure', 'Parent', 0);
ac = copyobj(a, f2);
check('copyobj-7 axes tag', get(ac, 'Tag'), 'ax');
kids = get(ac, 'Children');
check('copyobj-7 serializable children only', numel(kids), 3);
check('copyobj-7 order kept', {get(kids(1), 'Tag'), get(kids(2), 'Tag'), get(kids(3), 'Tag')}, ...
      {'second', 'orig', 'orig'});
fc = copyobj(f2, 0);
check('copyobj-7 figure under root', get(fc, 'Parent'), 0);
check('copyobj-7 whole figure', numel(get(get(fc, 'Children'), 'Children')), 3);

% copyobj-8: CreateFcn runs on every copy (in the base workspace, where
% this script's variables live).
created = 0;
set(l2, 'CreateFcn', 'created = created + 1;');
copies = copyobj(l2, [a2 a3]);
check('copyobj-8 CreateFcn per copy', created, 2);
delete(copies);

% copyobj-9: bad handles.
expect_error('copyobj-9 dead object', @() copyobj(12345, a), '', 'Invalid handle');
expect_error('copyobj-9 dead parent', @() copyobj(l, [a 12345]), '', 'Invalid handle');
expect_error('copyobj-9 NaN', @() copyobj(NaN, a), '', 'Invalid handle');
delete([f f2 fc]);
