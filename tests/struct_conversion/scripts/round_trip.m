% Trees written with handle2struct and made again with struct2handle, as a
% host user does it: under another parent, with the context menus, the
% defaults, the handles inside values and the Serializable rule.

f = kdtest_object('figure', 'Parent', 0, 'Tag', 'saved');
set(f, 'DefaultLineTag', 'from-figure');
m = kdtest_object('uicontextmenu', 'Parent', f, 'Tag', 'menu');
a = kdtest_object('axes', 'Parent', f, 'Tag', 'ax');
l1 = kdtest_object('line', 'Parent', a, 'Tag', 'one', 'UIContextMenu', m, 'UserData', a);
l2 = kdtest_object('line', 'Parent', a, 'Tag', 'hidden', 'Serializable', 'off');

% rt-1: the figure comes back under the root as a new tree.
s = handle2struct(f);
n = numel(get(0, 'Children'));
g = struct2handle(s, 0, 'convert');
check('rt-1 one figure', numel(g), 1);
check('rt-1 added', numel(get(0, 'Children')), n + 1);
assert(g ~= f, 'rt-1 a new figure');
check('rt-1 tag', get(g, 'Tag'), 'saved');
check('rt-1 default', get(g, 'DefaultLineTag'), 'from-figure');
ga = findobj(g, 'Type', 'axes');
gm = findobj(g, 'Type', 'uicontextmenu');
gl = findobj(ga, 'Type', 'line');
check('rt-1 one line (the hidden one stays out)', numel(gl), 1);
check('rt-1 line tag', get(gl, 'Tag'), 'one');
check('rt-1 menu link', get(gl, 'UIContextMenu'), gm);
check('rt-1 handle in a value', get(gl, 'UserData'), ga);
check('rt-1 the original', get(l1, 'UIContextMenu'), m);

% rt-2: without 'convert' the saved handle stays as it was.
g2 = struct2handle(s, 0);
check('rt-2 unconverted', get(findobj(g2, 'Type', 'line'), 'UserData'), a);

% rt-3: the axes alone, under another figure: the menu it used was not
% saved with it, so the copy has none.
f3 = kdtest_object('figure', 'Parent', 0);
b = struct2handle(handle2struct(a), f3);
check('rt-3 parent', get(b, 'Parent'), f3);
bl = get(b, 'Children');
check('rt-3 one line', numel(bl), 1);
check('rt-3 no menu', get(bl, 'UIContextMenu'), []);

% rt-4: with 'all' the hidden line is written, and read back with 'all'.
s4 = handle2struct(a, 'all');
check('rt-4 written', numel(s4.children), 2);
c = struct2handle(s4, f3);
check('rt-4 skipped', numel(get(c, 'Children')), 1);
c = struct2handle(s4, f3, 'all');
check('rt-4 kept', numel(get(c, 'Children')), 2);

% rt-5: two figures at once, one parent each.
s5 = handle2struct([f; f3]);
check('rt-5 elements', size(s5), [2 1]);
h5 = struct2handle(s5, [0; 0]);
check('rt-5 handles', size(h5), [2 1]);
check('rt-5 order', get(h5(1), 'Tag'), 'saved');

delete(get(0, 'Children'));
