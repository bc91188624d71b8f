% waitforbuttonpress waits for a key or a button press over a figure: the
% events before it run, the press sets the figure's state without its
% callbacks; gs_get_buttonmotion follows the pointer until release.

set(0, 'UserData', {});
f = figure('Position', [100 100 300 200], 'WindowButtonDownFcn', @on_down, 'KeyPressFcn', @on_key);
drawnow;

% wb-1: a button press: 0, CurrentPoint, SelectionType and CurrentObject
% set, WindowButtonDownFcn not run.
a = axes('Units', 'pixels', 'Position', [101 51 100 100]);
drawnow;
ws_button_down(f, [150 100], 'extend');
check('wb-1 button', waitforbuttonpress, 0);
check('wb-1 CurrentPoint', get(f, 'CurrentPoint'), [150 100]);
check('wb-1 SelectionType', get(f, 'SelectionType'), 'extend');
check('wb-1 CurrentObject', get(f, 'CurrentObject'), a);
check('wb-1 CurrentAxes', get(f, 'CurrentAxes'), a);
check('wb-1 no callback', get(0, 'UserData'), {});

% wb-2: a key with the pointer over the figure: 1, the key stored,
% KeyPressFcn not run.
ws_key(f, 'q', 'shift');
check('wb-2 key', waitforbuttonpress, 1);
check('wb-2 CurrentCharacter', get(f, 'CurrentCharacter'), 'q');
check('wb-2 CurrentModifier', get(f, 'CurrentModifier'), {'shift'});
check('wb-2 no callback', get(0, 'UserData'), {});

% wb-3: the events before the press run as usual: a release runs
% WindowButtonUpFcn; the press after the one taken waits.
set(f, 'WindowButtonUpFcn', @on_up);
ws_button_up(f, [10 10]);
ws_button_down(f, [20 30]);
ws_button_down(f, [40 50]);
check('wb-3 button', waitforbuttonpress, 0);
check('wb-3 the release ran', get(0, 'UserData'), {'up'});
check('wb-3 the first press', get(f, 'CurrentPoint'), [20 30]);
check('wb-3 the second waits', ws_pending(), 1);
check('wb-3 the second', waitforbuttonpress, 0);
check('wb-3 its point', get(f, 'CurrentPoint'), [40 50]);
set(0, 'UserData', {});

% wb-4: presses with no figure under the pointer are passed over, and so
% are keys while the pointer is away.
ws_button_down(f, [-50 -50]);
ws_motion(f, [-60 -60]);
ws_key(f, 'x');
ws_button_down(f, [30 30]);
check('wb-4 the press inside', waitforbuttonpress, 0);
check('wb-4 its point', get(f, 'CurrentPoint'), [30 30]);
check('wb-4 the key passed over', get(f, 'CurrentCharacter'), 'q');

% wb-5: the figure under the pointer becomes the current figure.
g = figure('Position', [500 100 200 150]);
drawnow;
figure(f);
ws_button_down(g, [10 20]);
check('wb-5 button in g', waitforbuttonpress, 0);
check('wb-5 g current', get(0, 'CurrentFigure'), g);
check('wb-5 g CurrentPoint', get(g, 'CurrentPoint'), [10 20]);

% wb-6: with nothing to come the wait ends as Ctrl-C would end it.
expect_error('wb-6 nothing', @() waitforbuttonpress, 'VORMEL:interrupt', 'Interrupt');
ws_expose(f);
expect_error('wb-6 only an expose', @() waitforbuttonpress, 'VORMEL:interrupt', 'Interrupt');
check('wb-6 the expose ran', ws_pending(), 0);
close('all');
expect_error('wb-6 no figure', @() waitforbuttonpress, 'VORMEL:interrupt', 'Interrupt');
check('wb-6 one was made', numel(get(0, 'Children')), 1);

% wb-7: the counts of arguments and outputs.
expect_error('wb-7 input', 'waitforbuttonpress(1)', 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('wb-7 outputs', '[a, b] = waitforbuttonpress', 'VORMEL:maxlhs', 'Too many output arguments.');

% bm-1: gs_get_buttonmotion takes the motions and the release.
f = gcf;
ws_button_down(f, [10 10]);
drawnow;
ws_motion(f, [20 20]);
ws_button_up(f, [30 30]);
gs_get_buttonmotion;
check('bm-1 taken', ws_pending(), 0);
ws_answer('drag', [5 5]);
gs_get_buttonmotion();
expect_error('bm-1 nothing', @() gs_get_buttonmotion, 'VORMEL:interrupt', 'Interrupt');
expect_error('bm-1 input', 'gs_get_buttonmotion(1)', 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('bm-1 output', 'x = gs_get_buttonmotion', 'VORMEL:maxlhs', 'Too many output arguments.');
close('all');

function on_down(~, ~)
    note('down');
end

function on_key(~, ~)
    note('key');
end

function on_up(~, ~)
    note('up');
end

function note(text)
    log = get(0, 'UserData');
    log{end + 1} = text;
    set(0, 'UserData', log);
end
