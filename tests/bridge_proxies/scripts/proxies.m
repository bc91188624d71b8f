% Instances of the foreign class "widget" (shop_widget) reach the graphics
% commands as "handle" values; the library wraps each in a proxy.

% proxies-1: get and set by name, abbreviated, without regard to case.
w = shop_widget();
check('proxies-1 class', class(w), 'handle');
check('proxies-1 factory', get(w, 'Count'), 12);
set(w, 'cou', 300, 'Label', 'hello');
check('proxies-1 short', get(w, 'COUNT'), 300);
check('proxies-1 string', get(w, 'lab'), 'hello');
set(w, 'Ratio', 0.1);
r = get(w, 'Ratio');
assert(r ~= 0.1 && abs(r - 0.1) < 1e-8, 'proxies-1 float precision');
set(w, 'Shape', [1 2; 3 4]);
check('proxies-1 array', get(w, 'Shape'), [1 2; 3 4]);
check('proxies-1 common', get(w, 'Visible'), 'on');
s = get(w);
assert(isfield(s, 'Count') && ~isfield(s, 'Secret'), 'proxies-1 all values');

% proxies-2: the errors users see.
expect_error('proxies-2 read-only', @() set(w, 'Total', 1), '', ...
             'Attempt to modify read-only widget property: ''Total''');
expect_error('proxies-2 unreadable', @() get(w, 'Secret'), '', 'Invalid widget property: ''Secret''');
expect_error('proxies-2 ambiguous', @() get(w, 'c'), '', 'Ambiguous widget property: ''c''');
expect_error('proxies-2 not a number', @() set(w, 'Count', 'many'), '', ...
             'Value must be a real numeric scalar (short)');
expect_error('proxies-2 not a string', @() set(w, 'Label', {1}), '', 'Value must be a string (string)');
check('proxies-2 unchanged', get(w, 'Count'), 300);

% proxies-3: u_convert_to_gobject gives the proxy's handle, the same each
% time; the handle reaches the proxy as any handle does.
p = u_convert_to_gobject(w);
check('proxies-3 one double', size(p), [1 1]);
check('proxies-3 the same', u_convert_to_gobject(w), p);
assert(ishandle(p), 'proxies-3 a handle');
check('proxies-3 type', get(p, 'Type'), 'widget');
check('proxies-3 same values', get(p, 'Count'), 300);
reset(p);
check('proxies-3 reset', get(w, 'Count'), 12);
check('proxies-3 reset string', get(w, 'Label'), 'plain');
check('proxies-3 a number', u_convert_to_gobject(5), []);
check('proxies-3 text', u_convert_to_gobject('w'), []);
check('proxies-3 first argument only', u_convert_to_gobject(w, 7), p);
expect_error('proxies-3 no argument', 'u_convert_to_gobject()', 'VORMEL:minrhs', 'Not enough input arguments.');

% proxies-4: a figure's "handle" value gives the figure's handle.
f = kdtest_object('figure', 'Parent', 0);
feature('DoubleHandles', 0);
hf = findobj('Type', 'figure');
feature('DoubleHandles', 1);
check('proxies-4 figure', u_convert_to_gobject(hf), f);

% proxies-5: the proxy lives as long as its instance, and the other way round.
shop_destroy(w);
assert(~ishandle(p), 'proxies-5 proxy gone');
assert(~ishandle(w), 'proxies-5 instance gone');
check('proxies-5 no new proxy', u_convert_to_gobject(w), []);
expect_error('proxies-5 stale', @() get(w, 'Count'), '', 'Invalid handle');
v = shop_widget();
q = u_convert_to_gobject(v);
set(q, 'Parent', f);
check('proxies-5 in the figure', get(f, 'Children'), q);
delete(f);
assert(~ishandle(q), 'proxies-5 gone with the figure');
assert(~ishandle(v), 'proxies-5 its instance too');
