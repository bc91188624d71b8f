% dragrect: outlines dragged from the current figure's CurrentPoint to
% where the button is released, the rows moved by the drag (y upwards),
% and with two outputs the figure the drag ended in.

f = figure('Position', [100 100 300 200]);
drawnow;
ws_button_down(f, [50 50]);
drawnow;

% dr-1: no output moves nothing and returns nothing; the release is taken.
ws_button_up(f, [70 40]);
dragrect([10 10 20 20]);
check('dr-1 release taken', ws_pending(), 0);

% dr-2: one output: every row moved by the drag.
ws_button_up(f, [70 40]);
r = dragrect([10 10 20 20; 1 2 3 4]);
check('dr-2 moved', r, [30 0 20 20; 21 -8 3 4]);

% dr-3: the motions before the release go with the drag; other events stay.
ws_motion(f, [90 90]);
ws_key(f, 'a');
ws_button_up(f, [51 52]);
r = dragrect([0 0 1 1]);
check('dr-3 moved', r, [1 2 1 1]);
check('dr-3 the key waits', ws_pending(), 1);
drawnow;

% dr-4: a step moves in whole steps.
ws_button_up(f, [73 43]);
check('dr-4 step 5', dragrect([0 0 10 10], 5), [25 -5 10 10]);

% dr-5: a scripted answer is the release point, in the figure's pixels.
ws_answer('drag', [60 45]);
check('dr-5 answer', dragrect([10 10 20 20]), [20 5 20 20]);

% dr-6: not 4 columns: a warning, and only the columns there are read
% and moved; more than 4 keep the rest.
cases = {[10 10 20], [20 5 20]; [7; 8], [17; 18]; zeros(2, 0), zeros(2, 0); [1 2 3 4 5], [11 -3 3 4 5]};
for k = 1:size(cases, 1)
    lastwarn('');
    ws_button_up(f, [60 45]);
    r = dragrect(cases{k, 1});
    name = sprintf('dr-6 %d columns', size(cases{k, 1}, 2));
    check([name ' warned'], lastwarn(), sprintf('Drag rectangle should have 4 columns, not %d', size(cases{k, 1}, 2)));
    check([name ' moved'], r, cases{k, 2});
end

% dr-7: two outputs: a drag within the figure gives the figure.
ws_button_up(f, [60 45]);
[r, t] = dragrect([10 10 20 20]);
check('dr-7 rows', r, [20 5 20 20]);
check('dr-7 target', t, f);

% dr-8: dropped in another figure: that figure, the rows in its pixels.
g = figure('Position', [500 100 200 150]);
drawnow;
figure(f);
ws_button_up(g, [20 30]);
[r, t] = dragrect([10 10 20 20]);
check('dr-8 target', t, g);
check('dr-8 rows', r, [-20 -10 20 20]);

% dr-9: dropped outside every window: the root, the rows on the screen;
% with one output the rows stay in the figure's pixels.
ws_button_up(f, [-50 -50]);
[r, t] = dragrect([10 10 20 20]);
check('dr-9 root', t, 0);
check('dr-9 screen rows', r, [9 9 20 20]);
ws_button_up(f, [-50 -50]);
check('dr-9 figure rows', dragrect([10 10 20 20]), [-90 -90 20 20]);

% dr-10: a callback that drags: the press runs it, the release ends it.
set(f, 'WindowButtonDownFcn', 'set(gcf, ''UserData'', dragrect([10 10 20 20]))');
ws_button_down(f, [50 50]);
ws_button_up(f, [60 70]);
drawnow;
check('dr-10 from the callback', get(f, 'UserData'), [20 30 20 20]);
set(f, 'WindowButtonDownFcn', '');

% dr-11: with nothing scripted the user has pressed Ctrl-C; so has a
% release answer that is no point.
expect_error('dr-11 nothing to end it', @() dragrect([10 10 20 20]), 'VORMEL:interrupt', 'Interrupt');
ws_answer('drag', 'cancel');
expect_error('dr-11 cancelled', @() dragrect([10 10 20 20]), 'VORMEL:interrupt', 'Interrupt');

% dr-12: the counts of arguments and outputs.
expect_error('dr-12 none', 'dragrect()', 'VORMEL:minrhs', 'Not enough input arguments.');
expect_error('dr-12 three', 'dragrect([1 2 3 4], 1, 2)', 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('dr-12 outputs', '[a, b, c] = dragrect([1 2 3 4])', 'VORMEL:maxlhs', 'Too many output arguments.');
expect_error('dr-12 cell', 'dragrect({1})', 'VORMEL:invalidConversion');
check('dr-12 nothing left waiting', ws_pending(), 0);
close('all');
