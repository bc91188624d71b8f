% The commands uimenu, uimenufcn and uicontextmenu: their forms, checks
% and exact messages.

f = figure('MenuBar', 'none');
a = axes;
l = line([0 1], [0 1]);

% cmd-1: uimenu takes a figure, a uimenu or a uicontextmenu as parent,
% else the current figure.
m = uimenu('Label', 'top');
check('cmd-1 current figure', get(m, 'Parent'), f);
s = uimenu(m, 'Label', 'sub');
check('cmd-1 uimenu parent', get(s, 'Parent'), m);
c = uicontextmenu;
check('cmd-1 uicontextmenu in the current figure', get(c, 'Parent'), f);
i = uimenu(c, 'Label', 'item');
check('cmd-1 context parent', get(i, 'Parent'), c);
check('cmd-1 Type', get(c, 'Type'), 'uicontextmenu');

% cmd-2: the leading argument must name such an object.
expect_error('cmd-2 axes', @() uimenu(a), '', 'Invalid object handle');
expect_error('cmd-2 line', @() uimenu(l, 'Label', 'x'), '', 'Invalid object handle');
expect_error('cmd-2 stale', @() uimenu(12345.5), '', 'Invalid object handle');
expect_error('cmd-2 two leading', @() uimenu(f, f), 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('cmd-2 outputs', '[x, y] = uimenu;', 'VORMEL:maxlhs', 'Too many output arguments.');
expect_error('cmd-2 context leading', @() uicontextmenu(f), 'VORMEL:maxrhs', 'Too many input arguments.');

% cmd-3: a failed creation leaves no object behind, uicontextmenu and
% uimenu alike.
before = numel(get(f, 'Children'));
expect_error('cmd-3 context bad pair', @() uicontextmenu('Position', [1 2 3]), '');
expect_error('cmd-3 context bad name', @() uicontextmenu('NoSuchProperty', 1), '');
expect_error('cmd-3 menu bad value', @() uimenu(f, 'Checked', 'maybe'), '');
check('cmd-3 nothing left', numel(get(f, 'Children')), before);

% cmd-4: CreateFcn runs once the menu is made, with the handle returned.
set(0, 'UserData', 0);
h = uimenu(f, 'CreateFcn', 'set(0, ''UserData'', get(0, ''UserData'') + 1);');
check('cmd-4 CreateFcn', get(0, 'UserData'), 1);
h = uicontextmenu('CreateFcn', 'set(0, ''UserData'', get(0, ''UserData'') + 1);');
check('cmd-4 context CreateFcn', get(0, 'UserData'), 2);

% cmd-5: uimenufcn asks the window of a figure; its second argument is
% the request when it is text.
uimenufcn(f, 'copy');
check('cmd-5 request', ws_menu(f, 'command'), 'copy');
uimenufcn(f, 42);
check('cmd-5 not text', ws_menu(f, 'command'), '');
uimenufcn(f, 'paste');
uimenufcn(f);
check('cmd-5 none', ws_menu(f, 'command'), '');
expect_error('cmd-5 not a figure', @() uimenufcn(a, 'copy'), '', 'first argument must be a figure handle');
expect_error('cmd-5 stale', @() uimenufcn(12345.5), '', 'first argument must be a figure handle');
expect_error('cmd-5 root', @() uimenufcn(0), '', 'first argument must be a figure handle');
expect_error('cmd-5 no input', @() uimenufcn(), 'VORMEL:minrhs', 'Not enough input arguments.');
expect_error('cmd-5 three inputs', @() uimenufcn(f, 'a', 'b'), 'VORMEL:maxrhs', 'Too many input arguments.');

% cmd-6: the Parent of a uimenu follows only to an object that may hold it.
set(s, 'Parent', f);
check('cmd-6 moved', get(s, 'Parent'), f);
expect_error('cmd-6 to an axes', @() set(s, 'Parent', a), '');
check('cmd-6 unchanged', get(s, 'Parent'), f);
set(s, 'Parent', f);
check('cmd-6 same parent', get(s, 'Parent'), f);
