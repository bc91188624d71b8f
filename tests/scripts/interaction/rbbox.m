% rbbox: a rubber-band box in the figure's Units, its free corner moved by
% the pointer from where the last button or motion event left it to where
% the button is released.

f = figure('Position', [100 100 300 200]);
drawnow;

% rb-1: no arguments: from CurrentPoint to the release.
press(f, [50 50]);
ws_motion(f, [60 45]);
ws_button_up(f, [70 40]);
check('rb-1 down and right', rbbox, [50 40 20 10]);
press(f, [50 50]);
ws_button_up(f, [30 80]);
check('rb-1 up and left', rbbox, [30 50 20 30]);

% rb-2: released without moving: the zero box at CurrentPoint.
press(f, [50 50]);
ws_button_up(f, [50 50]);
check('rb-2 not moved', rbbox, [50 50 0 0]);

% rb-3: a box partly off the screen comes back whole when nothing moved,
% and is dragged from its part on the screen when something did.
ws_button_up(f, [50 50]);
check('rb-3 unclamped', rbbox([-200 10 300 20], [100 30]), [-200 10 300 20]);
ws_button_up(f, [60 50]);
check('rb-3 clamped and dragged', rbbox([-200 10 300 20], [100 30]), [-88 10 188 20]);

% rb-4: a fixed point of its own: the opposite corner moves.
press(f, [50 50]);
ws_button_up(f, [80 70]);
check('rb-4 fixed point', rbbox([10 10 20 20], [10 10]), [10 10 50 40]);

% rb-5: a step moves the corner in whole steps.
press(f, [50 50]);
ws_button_up(f, [73 56]);
check('rb-5 step 10', rbbox([10 10 20 20], [10 10], 10), [10 10 40 30]);

% rb-6: a scripted answer is the release point.
press(f, [50 50]);
ws_answer('rubberband', [80 70]);
check('rb-6 answer', rbbox([10 10 20 20], [10 10]), [10 10 50 40]);

% rb-7: the figure argument is a last argument that is one double naming
% a live figure; a rectangle or point starting with a figure's handle is
% not one, nor is an empty array.
g = figure('Position', [500 100 200 150]);
drawnow;
forms = {{g}, [40 40 20 10]; {[10 10 20 20], g}, [10 10 40 30]; {[10 10 20 20], [10 10], g}, [10 10 40 30];
         {[10 10 20 20], [10 10], 1, g}, [10 10 40 30]};
for k = 1:size(forms, 1)
    press(g, [40 40]);
    figure(f);
    ws_button_up(g, [60 50]);
    check(sprintf('rb-7 in g, form %d', k), rbbox(forms{k, 1}{:}), forms{k, 2});
    check(sprintf('rb-7 form %d leaves f current', k), get(0, 'CurrentFigure'), f);
end
press(f, [50 50]);
ws_button_up(f, [70 60]);
check('rb-7 a rect starting with a handle', rbbox([g 10 20 20]), [g 10 40 30]);
press(f, [50 50]);
ws_button_up(f, [70 60]);
check('rb-7 rect and point starting with a handle', rbbox([g 1 30 30], [g 1]), [g 1 50 40]);
expect_error('rb-7 empty last', @() rbbox([]), '', 'First arg to rbbox must be a valid rectangle');
check('rb-7 nothing taken by the refusal', ws_pending(), 0);
close(g);

% rb-8: in the figure's Units.
set(f, 'Units', 'normalized');
press(f, [50 50]);
ws_button_up(f, [80 70]);
r = rbbox;
check('rb-8 normalized', max(abs(r - [49 / 300, 49 / 200, 0.1, 0.1])) < 1e-12, true);
ws_button_up(f, [80 70]);
r = rbbox([0.1 0.1 0.2 0.2], [0.1 0.1]);
check('rb-8 normalized arguments', max(abs(r - [0.1, 0.1, 0.2, 0.2])) < 1e-12, true);
set(f, 'Units', 'pixels');

% rb-9: nothing scripted, or a cancelling answer: the user's Ctrl-C.
expect_error('rb-9 nothing', @() rbbox, 'VORMEL:interrupt', 'Interrupt');
ws_answer('rubberband', []);
expect_error('rb-9 cancelled', @() rbbox([1 1 2 2]), 'VORMEL:interrupt', 'Interrupt');

% rb-10: the checks, the point's first.
rect = 'First arg to rbbox must be a valid rectangle';
point = 'Second arg to rbbox must be a valid point';
expect_error('rb-10 text', @() rbbox('abcd'), '', rect);
expect_error('rb-10 three numbers', @() rbbox([1 2 3]), '', rect);
expect_error('rb-10 NaN', @() rbbox([1 2 NaN 4]), '', rect);
expect_error('rb-10 point size', @() rbbox([1 2 3 4], [1 2 3]), '', point);
expect_error('rb-10 point text', @() rbbox([1 2 3 4], 'ab'), '', point);
expect_error('rb-10 point first', @() rbbox('abc', [1 2 3]), '', point);
expect_error('rb-10 step', @() rbbox([1 2 3 4], [1 2], 'x'), '', 'Value must be numeric');
expect_error('rb-10 five', 'rbbox(1, 2, 3, 4, 5)', 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('rb-10 outputs', '[a, b] = rbbox', 'VORMEL:maxlhs', 'Too many output arguments.');
check('rb-10 nothing left waiting', ws_pending(), 0);
close('all');

function press(fig, at)
    ws_button_down(fig, at);
    drawnow;
end
