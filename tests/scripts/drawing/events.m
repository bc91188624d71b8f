% Window events posted as a user would make them, run by drawnow: their
% callbacks, the figure properties they set, hit testing, and handlers
% that outlive a callback deleting the figure.

set(0, 'UserData', {});
f = figure('Position', [100 100 400 300]);
drawnow;

% ev-1: a key press runs KeyPressFcn with the character stored first.
set(f, 'KeyPressFcn', @on_key);
ws_key(f, 'a');
check('ev-1 posted, not run', numel(get(0, 'UserData')), 0);
drawnow;
check('ev-1 ran', get(0, 'UserData'), {'key a'});
check('ev-1 CurrentCharacter', get(f, 'CurrentCharacter'), 'a');

% ev-2: the host runs single-byte text, so a byte above 127 is a
% character of its own.
set(0, 'UserData', {});
ws_key(f, 233);
drawnow;
check('ev-2 one byte, one callback', numel(get(0, 'UserData')), 1);
check('ev-2 the byte', double(get(f, 'CurrentCharacter')), 233);

% ev-3: F1 (key code 37) runs KeyPressFcn and then HelpFcn.
set(0, 'UserData', {});
set(f, 'HelpFcn', @on_help);
ws_key(f, '', {}, 37);
drawnow;
check('ev-3 key then help', get(0, 'UserData'), {'key ', 'help'});

% ev-4: a press on the empty figure: CurrentPoint, SelectionType and
% CurrentObject the figure; WindowButtonDownFcn sees them set.
set(0, 'UserData', {});
set(f, 'WindowButtonDownFcn', @on_down);
ws_button_down(f, [20 30], 'open');
drawnow;
check('ev-4 callback', get(0, 'UserData'), {'down open'});
check('ev-4 CurrentPoint', get(f, 'CurrentPoint'), [20 30]);
check('ev-4 CurrentObject', get(f, 'CurrentObject'), f);

% ev-5: a press inside an axes makes it CurrentObject and CurrentAxes; an
% invisible axes is not hit, and the press falls through to the figure.
a = axes('Units', 'pixels', 'Position', [101 101 100 100]);
b = axes('Units', 'pixels', 'Position', [251 101 100 100]);
ws_button_down(f, [150 150]);
drawnow;
check('ev-5 hit axes', get(f, 'CurrentObject'), a);
check('ev-5 current axes', get(f, 'CurrentAxes'), a);
set(b, 'Visible', 'off');
ws_button_down(f, [300 150]);
drawnow;
check('ev-5 invisible axes missed', get(f, 'CurrentObject'), f);
check('ev-5 current axes kept', get(f, 'CurrentAxes'), a);

% ev-6: an object's ButtonDownFcn runs after the figure's callback.
set(0, 'UserData', {});
set(a, 'ButtonDownFcn', @on_object);
ws_button_down(f, [150 150]);
drawnow;
check('ev-6 order', get(0, 'UserData'), {'down normal', 'object'});

% ev-7: motion moves CurrentPoint only while a motion callback is set.
ws_motion(f, [60 70]);
drawnow;
check('ev-7 no callback, no point', get(f, 'CurrentPoint'), [150 150]);
set(0, 'UserData', {});
set(f, 'WindowButtonMotionFcn', @on_motion);
ws_motion(f, [60 70]);
drawnow;
check('ev-7 point', get(f, 'CurrentPoint'), [60 70]);
check('ev-7 callback', get(0, 'UserData'), {'motion 60 70'});

% ev-8: a release runs WindowButtonUpFcn with the point stored.
set(0, 'UserData', {});
set(f, 'WindowButtonUpFcn', @on_up);
ws_button_up(f, [80 90]);
drawnow;
check('ev-8 callback', get(0, 'UserData'), {'up 80 90'});

% ev-9: the first size the window reports lays the figure out without
% ResizeFcn; each new size after it runs ResizeFcn once; moving runs none
% but Position follows the window.
set(0, 'UserData', {});
set(f, 'ResizeFcn', @on_resize);
ws_resize(f, [100 100 420 300]);
drawnow;
check('ev-9 first size', numel(get(0, 'UserData')), 0);
ws_resize(f, [100 100 440 300]);
drawnow;
check('ev-9 resized', get(0, 'UserData'), {'resize'});
ws_resize(f, [120 100 440 300]);
drawnow;
check('ev-9 moved only', get(0, 'UserData'), {'resize'});
check('ev-9 moved', get(f, 'Position'), [120 100 440 300]);

% ev-10: a WindowButtonDownFcn that deletes the figure ends the press:
% the axes' ButtonDownFcn does not run.
set(0, 'UserData', {});
set(f, 'WindowButtonDownFcn', 'delete(gcf)');
ws_button_down(f, [150 150]);
drawnow;
check('ev-10 figure gone', ishandle(f), false);
check('ev-10 no object callback', numel(get(0, 'UserData')), 0);

% ev-11: CloseRequestFcn runs once; closing again from inside it does not
% recurse.
g = figure('CloseRequestFcn', @on_close);
set(0, 'UserData', {});
check('ev-11 answer', ws_close(g), true);
check('ev-11 once', get(0, 'UserData'), {'close'});
check('ev-11 closed', ishandle(g), false);

% ev-12: an event posted to a figure deleted before it runs goes nowhere.
h = figure('KeyPressFcn', @on_key);
ws_key(h, 'z');
delete(h);
set(0, 'UserData', {});
drawnow;
check('ev-12 nothing ran', numel(get(0, 'UserData')), 0);

function on_key(src, ~)
    note(['key ' get(src, 'CurrentCharacter')]);
end

function on_help(~, ~)
    note('help');
end

function on_down(src, ~)
    note(['down ' get(src, 'SelectionType')]);
end

function on_object(~, ~)
    note('object');
end

function on_motion(src, ~)
    p = get(src, 'CurrentPoint');
    note(sprintf('motion %d %d', p(1), p(2)));
end

function on_up(src, ~)
    p = get(src, 'CurrentPoint');
    note(sprintf('up %d %d', p(1), p(2)));
end

function on_resize(~, ~)
    note('resize');
end

function on_close(src, ~)
    note('close');
    ws_close(src);
    delete(src);
end

function note(text)
    log = get(0, 'UserData');
    log{end + 1} = text;
    set(0, 'UserData', log);
end
