% The full crosshair: with Pointer fullcrosshair, moving the pointer draws
% a horizontal and a vertical line through it across the figure, with a
% gap of 3 pixels each side of the point, in a colour that shows on what
% lies beneath.  Rows and columns are getframe's: row 1 at the top.

f = figure('Position', [100 100 200 150], 'Color', [0 0 0], 'Pointer', 'fullcrosshair');
drawnow;

% cross-1: the pointer at [51 101] is column 51, row 50; on the black
% figure the lines are white, and nothing else is.
ws_motion(f, [51 101]);
drawnow;
w = lit(f);
check('cross-1 row', find(w(50, :)), [1:48 54:200]);
check('cross-1 column', find(w(:, 51))', [1:47 53:150]);
check('cross-1 nothing else', sum(w(:)), 48 + 147 + 47 + 98);

% cross-2: moving the pointer takes the old lines away.
ws_motion(f, [151 31]);
drawnow;
w = lit(f);
check('cross-2 old row gone', find(w(50, :)), 151);
check('cross-2 new row', find(w(120, :)), [1:148 154:200]);
check('cross-2 count', sum(w(:)), 148 + 47 + 117 + 28);

% cross-3: a redraw under the crosshair keeps it; over a white axes the
% lines are black, beyond it still white.
a = axes('Units', 'pixels', 'Position', [101 11 100 60], 'Color', [1 1 1]);
drawnow;
c = getframe(f).cdata;
r = c(:, :, 1);
check('cross-3 black on the axes', r(120, 145:160), uint8([0 0 0 0 255 255 255 255 255 0 0 0 0 0 0 0]));
check('cross-3 white on the figure', r(120, 50), uint8(255));
check('cross-3 vertical beyond the axes', r(10, 151), uint8(255));

% cross-4: another pointer takes the crosshair away; back to fullcrosshair
% it shows again at the next motion.
set(f, 'Pointer', 'arrow');
w = lit(f);
check('cross-4 gone', sum(sum(w(1:70, :))), 0);
set(f, 'Pointer', 'fullcrosshair');
ws_motion(f, [51 101]);
drawnow;
w = lit(f);
check('cross-4 back', find(w(50, :)), [1:48 54:200]);
close(f);

function w = lit(f)
    c = getframe(f).cdata;
    w = c(:, :, 1) > 128 & c(:, :, 2) > 128 & c(:, :, 3) > 128;
end
