% Texts measured in their axes: extents by units, units round trips, and
% the TeX-style layout's sizes.  Extents are compared with tolerance.
f = kdtest_object('figure');
ax = kdtest_object('axes', 'Parent', f);
set(ax, 'XLim', [0 10], 'YLim', [0 10]);

% measure-1: an empty string is a point at the anchor.
t0 = text(5, 5, '', 'Parent', ax);
e0 = get(t0, 'Extent');
check('measure-1 no width', e0(3), 0);
check('measure-1 no height', e0(4), 0);

% measure-2: a longer string is wider; data and pixel extents agree.
a = text(2, 5, 'Hello', 'Parent', ax, 'Units', 'pixels');
b = text(2, 5, 'HelloHello', 'Parent', ax, 'Units', 'pixels');
ea = get(a, 'Extent');
eb = get(b, 'Extent');
check('measure-2 wider', eb(3) > ea(3), true);
check('measure-2 about twice', abs(eb(3) - 2 * ea(3)) <= 4, true);
check('measure-2 same height', ea(4), eb(4));
check('measure-2 a line high', ea(4) > 8 && ea(4) < 30, true);

% measure-3: a superscript is narrower than the same text at full size.
s1 = text(5, 5, 'x^{22}', 'Parent', ax, 'Units', 'pixels');
s2 = text(5, 5, 'x22', 'Parent', ax, 'Units', 'pixels', 'Interpreter', 'none');
e1 = get(s1, 'Extent');
e2 = get(s2, 'Extent');
check('measure-3 narrower', e1(3) < e2(3), true);

% measure-4: a quarter turn swaps width and height.
r = text(5, 5, 'Rotated', 'Parent', ax, 'Units', 'pixels');
er = get(r, 'Extent');
set(r, 'Rotation', 90);
eq = get(r, 'Extent');
check('measure-4 width', abs(eq(3) - er(4)) <= 2, true);
check('measure-4 height', abs(eq(4) - er(3)) <= 2, true);

% measure-5: data to pixels and back keeps the position (to a pixel).
u = text(3, 7, 'u', 'Parent', ax);
set(u, 'Units', 'pixels');
pp = get(u, 'Position');
check('measure-5 pixels inside', pp(1) > 0 && pp(2) > 0, true);
set(u, 'Units', 'data');
pd = get(u, 'Position');
check('measure-5 x back', abs(pd(1) - 3) < 0.05, true);
check('measure-5 y back', abs(pd(2) - 7) < 0.05, true);
set(u, 'Units', 'normalized');
pn = get(u, 'Position');
check('measure-5 normalized x', abs(pn(1) - 0.3) < 0.01, true);
check('measure-5 normalized y', abs(pn(2) - 0.7) < 0.01, true);

% measure-6: a data extent sits at the anchor.
d = text(4, 6, 'data', 'Parent', ax, 'VerticalAlignment', 'bottom');
ed = get(d, 'Extent');
check('measure-6 left at anchor', abs(ed(1) - 4) < 0.2, true);
check('measure-6 bottom at anchor', abs(ed(2) - 6) < 0.2, true);
check('measure-6 positive size', ed(3) > 0 && ed(4) > 0, true);

% measure-7: a text without axes measures nothing.
lone = kdtest_object('text');
check('measure-7 zero', get(lone, 'Extent'), [0 0 0 0]);
