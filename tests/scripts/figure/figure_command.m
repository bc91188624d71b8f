% The figure command: numbering, selection, integer handles and its errors;
% closing by close, delete and the close request.

% fig-1: new figures take the lowest free integer handle and become current.
f1 = figure;
f2 = figure;
check('fig-1 first', f1, 1);
check('fig-1 second', f2, 2);
check('fig-1 current', get(0, 'CurrentFigure'), 2);
figure(f1);
check('fig-1 selected', get(0, 'CurrentFigure'), 1);
set(f2, 'Visible', 'off');
figure(f2);
check('fig-1 selection shows it', get(f2, 'Visible'), 'on');
delete(f1);
f3 = figure;
check('fig-1 lowest free', f3, 1);

% fig-2: a number asked for, and the arguments refused.
f7 = figure(7);
check('fig-2 seven', f7, 7);
check('fig-2 integer', get(f7, 'IntegerHandle'), 'on');
msg = 'Argument must be a valid figure handle';
expect_error('fig-2 fraction', 'figure(2.5)', '', msg);
expect_error('fig-2 root', 'figure(0)', '', msg);
expect_error('fig-2 string', 'figure(''x'')', '', msg);
expect_error('fig-2 vector', 'figure([1 2])', '', msg);
expect_error('fig-2 NaN', 'figure(NaN)', '', msg);
expect_error('fig-2 limit', 'figure(2147483647)', '', 'Figure integer handles can not exceed 2147483646');
n = numel(get(0, 'Children'));
expect_error('fig-2 negative', 'figure(-3)', '', 'Handle value may not be negative');
check('fig-2 nothing left', numel(get(0, 'Children')), n);
expect_error('fig-2 handle and pairs', 'figure(1, ''Name'', ''x'')', 'VORMEL:maxrhs', 'Too many input arguments.');
f = figure('Name', 'Data', 'NumberTitle', 'off');
check('fig-2 pairs', get(f, 'Name'), 'Data');
w = ws_window(f);
check('fig-2 title', w.Title, 'Data');

% fig-3: IntegerHandle off gives a fractional handle, on the lowest free again.
g = figure;
set(g, 'IntegerHandle', 'off');
h = get(0, 'CurrentFigure');
assert(h ~= floor(h), 'fig-3 fractional');
w = ws_window(h);
check('fig-3 title', w.Title, sprintf('Figure No. %.9g', h));
set(h, 'IntegerHandle', 'on');
h2 = get(0, 'CurrentFigure');
assert(h2 == floor(h2), 'fig-3 integer again');

% fig-4: a CreateFcn that deletes its own figure.
set(0, 'DefaultFigureCreateFcn', 'delete(get(0, ''CallbackObject''))');
k = figure;
set(0, 'DefaultFigureCreateFcn', '');
assert(~ishandle(k), 'fig-4 gone');

% fig-5: close runs CloseRequestFcn, which may veto; closereq deletes.
c = figure;
set(c, 'CloseRequestFcn', '');
close(c);
assert(ishandle(c), 'fig-5 veto');
set(c, 'CloseRequestFcn', 'closereq');
close(c);
assert(~ishandle(c), 'fig-5 closed');
c = figure;
assert(ws_close(c), 'fig-5 window close');
assert(~ishandle(c), 'fig-5 window closed');
c = figure;
set(c, 'CloseRequestFcn', 'error(''no'')');
assert(~ws_close(c), 'fig-5 failed request');
assert(ishandle(c), 'fig-5 still there');
delete(c);
close('all');
check('fig-5 close all', numel(get(0, 'Children')), 0);

% fig-6: the renderer queries make a figure of their own and leave none.
keep = figure;
d = feature('GetOpenGLData');
assert(isstruct(d), 'fig-6 data');
check('fig-6 info', feature('GetOpenGLInfo'), 1);
feature('GetOpenGLInfo');
check('fig-6 no figure left', get(0, 'Children'), keep);
close('all');
