% The current figure: the first figure child of the root whose handle the
% caller may see; set(0, 'CurrentFigure', h) puts h first.  kdtest_object
% (class, pairs...) makes an object as a creation command does.

% cf-1: no figure: CurrentFigure is empty, and setting it empty changes nothing.
check('cf-1 none', get(0, 'CurrentFigure'), zeros(0, 0));
set(0, 'CurrentFigure', []);
check('cf-1 still none', get(0, 'CurrentFigure'), zeros(0, 0));

% cf-2: the newest figure is current; setting another makes it first.
f1 = kdtest_object('figure', 'Parent', 0);
f2 = kdtest_object('figure', 'Parent', 0);
check('cf-2 newest', get(0, 'CurrentFigure'), f2);
set(0, 'CurrentFigure', f1);
check('cf-2 set', get(0, 'CurrentFigure'), f1);
check('cf-2 children in stacking order', get(0, 'Children'), [f1; f2]);
set(0, 'CurrentFigure', []);
check('cf-2 empty keeps it', get(0, 'CurrentFigure'), f1);

% cf-3: a figure whose handle is hidden is not current unless hidden
% handles are shown.
set(f1, 'HandleVisibility', 'off');
check('cf-3 hidden', get(0, 'CurrentFigure'), f2);
set(0, 'ShowHiddenHandles', 'on');
check('cf-3 shown', get(0, 'CurrentFigure'), f1);
set(0, 'ShowHiddenHandles', 'off');
set(f1, 'HandleVisibility', 'on');

% cf-4: the messages.
a = kdtest_object('axes', 'Parent', f2);
expect_error('cf-4 not a handle', 'set(0, ''CurrentFigure'', 12345.5)', '', ...
             'Argument specifed must be a valid figure handle');
expect_error('cf-4 text', 'set(0, ''CurrentFigure'', ''f'')', '', ...
             'Argument specifed must be a valid figure handle');
expect_error('cf-4 axes', sprintf('set(0, ''CurrentFigure'', %.17g)', a), '', ...
             'axes handle passed to ''CurrentFigure'' property - valid figure handle required');
expect_error('cf-4 root', 'set(0, ''CurrentFigure'', 0)', '', ...
             'root handle passed to ''CurrentFigure'' property - valid figure handle required');
check('cf-4 unchanged', get(0, 'CurrentFigure'), f1);

% cf-5: a deleted current figure hands over to the next.
delete(f1);
check('cf-5 next', get(0, 'CurrentFigure'), f2);
delete(f2);
check('cf-5 none left', get(0, 'CurrentFigure'), zeros(0, 0));
