% Where the layout puts the labels and the title, and what it leaves to
% the user.
f = kdtest_object('figure');
ax = kdtest_object('axes', 'Parent', f);
set(ax, 'XLim', [0 10], 'YLim', [0 10]);
xl = get(ax, 'XLabel');
yl = get(ax, 'YLabel');
zl = get(ax, 'ZLabel');
ti = get(ax, 'Title');
set(xl, 'String', 'x');
set(yl, 'String', 'y');
set(ti, 'String', 'title');
get(ax, 'XTick'); % lays out

% place-1: the standard 2-D view.
check('place-1 x valign', get(xl, 'VerticalAlignment'), 'cap');
check('place-1 x halign', get(xl, 'HorizontalAlignment'), 'center');
check('place-1 x rotation', get(xl, 'Rotation'), 0);
check('place-1 y rotation', get(yl, 'Rotation'), 90);
check('place-1 y valign', get(yl, 'VerticalAlignment'), 'bottom');
check('place-1 z hidden', get(zl, 'Visible'), 'off');
check('place-1 title halign', get(ti, 'HorizontalAlignment'), 'center');
check('place-1 title valign', get(ti, 'VerticalAlignment'), 'bottom');
p = get(xl, 'Position');
check('place-1 x centred', abs(p(1) - 5) < 0.2, true);
check('place-1 x below', p(2) < 0, true);
q = get(yl, 'Position');
check('place-1 y left', q(1) < 0, true);
check('place-1 y centred', abs(q(2) - 5) < 0.2, true);
t = get(ti, 'Position');
check('place-1 title above', t(2) > 10, true);

% place-2: X on top moves its label above the box, the title above it.
set(ax, 'XAxisLocation', 'top');
get(ax, 'XTick');
check('place-2 x valign', get(xl, 'VerticalAlignment'), 'bottom');
p2 = get(xl, 'Position');
check('place-2 x above', p2(2) > 10, true);
t2 = get(ti, 'Position');
check('place-2 title over the label', t2(2) > p2(2), true);
set(ax, 'XAxisLocation', 'bottom');

% place-3: what the user sets stays; the rest follows the layout.
set(xl, 'Rotation', 45);
set(ax, 'XAxisLocation', 'top');
get(ax, 'XTick');
check('place-3 rotation kept', get(xl, 'Rotation'), 45);
check('place-3 alignment follows', get(xl, 'VerticalAlignment'), 'bottom');
set(ax, 'XAxisLocation', 'bottom');

% place-4: in 3-D the z label is turned and shown; looking down it hides.
set(ax, 'View', [30 30]);
get(ax, 'XTick');
check('place-4 z shown', get(zl, 'Visible'), 'on');
check('place-4 z rotation', get(zl, 'Rotation'), 90);
set(ax, 'View', [30 90]);
get(ax, 'XTick');
check('place-4 z hidden from above', get(zl, 'Visible'), 'off');
